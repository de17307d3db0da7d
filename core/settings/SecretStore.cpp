// glib's headers use the word Qt takes for its signals.
#ifdef BF_HAVE_LIBSECRET
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")
#endif

#include "core/settings/SecretStore.h"

namespace {

// Without libsecret in the build both methods return false, so a caller learns that nothing was
// kept.
class DesktopSecretStore : public ISecretStore {
public:
    bool Available() override
    {
#ifdef BF_HAVE_LIBSECRET
        GError* error = nullptr;
        // Only reaching the service is tried; the reference and any error are released at once,
        // since just the answer is wanted.
        SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
        if (error)
            g_error_free(error);
        if (!service)
            return false;
        g_object_unref(service);
        return true;
#else
        return false;
#endif
    }

    bool Store(const QString& name, const QString& account, const QString& secret) override
    {
#ifdef BF_HAVE_LIBSECRET
        // The two attributes identify an item, so storing again under the same name and account
        // replaces its secret.
        static const SecretSchema schema = {"org.velmora.SignOnHelper",
                                            SECRET_SCHEMA_NONE,
                                            {{"name", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                             {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                             {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                            0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
        GError* error = nullptr;
        // The UTF-8 copies are held in variables because the pointers taken from them must stay
        // valid until the call returns.
        const QByteArray n = name.toUtf8(), a = account.toUtf8(), s = secret.toUtf8();
        // The name serves both as the item's label and as an attribute; the closing nullptr ends
        // the attribute pairs.
        const gboolean ok = secret_password_store_sync(&schema, SECRET_COLLECTION_DEFAULT, n.constData(), s.constData(),
                                                       nullptr, &error, "name", n.constData(), "account", a.constData(),
                                                       nullptr);
        if (error)
            g_error_free(error);
        return ok;
#else
        (void)name;
        (void)account;
        (void)secret;
        return false;
#endif
    }
};

std::shared_ptr<ISecretStore>& slot()
{
    static std::shared_ptr<ISecretStore> store;
    return store;
}

} // namespace

namespace SecretStore {

ISecretStore& Current()
{
    // An empty slot is filled with the desktop's store at the first use, also after
    // Install(nullptr).
    if (!slot())
        slot() = std::make_shared<DesktopSecretStore>();
    return *slot();
}

void Install(std::shared_ptr<ISecretStore> store)
{
    // References obtained from Current before this may dangle, as the slot gives up the earlier
    // store.
    slot() = std::move(store);
}

} // namespace SecretStore
