/*
 * Reads and writes settings through two stores: registry-style values go to the one SettingsStore,
 * profile values to an INI file named by the caller. For the registry calls the numeric root is
 * first reduced to one of two hives. The two typed getters ask the store which kind of value is
 * there before reading it, so a number saved as text and text saved as a number can both be read
 * either way. The flag getter builds on the string getter, and the writers return the store's own
 * success result.
 */
#include "platform/vmfunctions/cRegistryFunctions.h"

#include "platform/vmfunctions/cGeneralFunctions.h"

#include "platform/registry/IniFile.h"
#include "platform/registry/SettingsStore.h"

using platform::Hive;
using platform::SettingsStore;
using platform::ValueKind;

namespace {

Hive hiveOf(quint32 root)
{
    return root == HKEY_CURRENT_USER ? Hive::CurrentUser : Hive::LocalMachine;
}

} // namespace

QString cRegistryFunctions::GetRegistryString(quint32 root, const QString& key, const QString& name,
                                              const QString& def)
{
    SettingsStore& store = SettingsStore::Instance();
    const Hive hive = hiveOf(root);
    switch (store.Kind(hive, key, name)) {
    case ValueKind::String:
        return store.ReadString(hive, key, name).value_or(def);
    case ValueKind::Dword:
        // The stored bits are shown as a signed number: 4294967295 comes back as "-1", matching
        // what GetRegistryDWORD returns for the same value.
        return QString::number(static_cast<qint32>(store.ReadDword(hive, key, name).value_or(0)));
    case ValueKind::Missing:
        break;
    }
    return def;
}

qint32 cRegistryFunctions::GetRegistryDWORD(quint32 root, const QString& key, const QString& name, qint32 def)
{
    SettingsStore& store = SettingsStore::Instance();
    const Hive hive = hiveOf(root);
    switch (store.Kind(hive, key, name)) {
    case ValueKind::Dword:
        return static_cast<qint32>(store.ReadDword(hive, key, name).value_or(static_cast<quint32>(def)));
    case ValueKind::String: {
        bool ok = false;
        const QString text = store.ReadString(hive, key, name).value_or(QString()).trimmed();
        const qint64 n = text.toLongLong(&ok);
        // The range covers signed and unsigned spellings of 32 bits. "-1" and "4294967295" both
        // end as -1, while "4294967296", an empty text or one with letters gives the default.
        // Parsing in 64 bits is what lets the upper half through.
        if (ok && n >= -2147483648LL && n <= 4294967295LL)
            return static_cast<qint32>(static_cast<quint32>(n));
        return def;
    }
    case ValueKind::Missing:
        break;
    }
    return def;
}

bool cRegistryFunctions::GetRegistryFlag(quint32 root, const QString& key, const QString& name, bool def)
{
    // A DWORD arrives here as decimal text and a missing value as the empty string, so one parser
    // serves all three cases.
    return cGeneralFunctions::StoredFlag(GetRegistryString(root, key, name), def);
}

bool cRegistryFunctions::SetRegistryString(quint32 root, const QString& key, const QString& name,
                                           const QString& value)
{
    return SettingsStore::Instance().SetString(hiveOf(root), key, name, value);
}

bool cRegistryFunctions::SetRegistryDWORD(quint32 root, const QString& key, const QString& name, qint32 value)
{
    return SettingsStore::Instance().SetDword(hiveOf(root), key, name, static_cast<quint32>(value));
}

bool cRegistryFunctions::DeleteRegistryValue(quint32 root, const QString& key, const QString& name)
{
    return SettingsStore::Instance().DeleteValue(hiveOf(root), key, name);
}

bool cRegistryFunctions::DeleteRegistryKey(quint32 root, const QString& key)
{
    return SettingsStore::Instance().DeleteTree(hiveOf(root), key);
}

bool cRegistryFunctions::RegistryKeyExists(quint32 root, const QString& key)
{
    return SettingsStore::Instance().KeyExists(hiveOf(root), key);
}

QStringList cRegistryFunctions::GetRegistrySubKeys(quint32 root, const QString& key)
{
    return SettingsStore::Instance().SubKeys(hiveOf(root), key);
}

QString cRegistryFunctions::GetProfileString(const QString& section, const QString& key, const QString& def,
                                             const QString& file)
{
    // Without a file name there is nothing to read, so the INI reader is not called.
    if (file.isEmpty())
        return def;
    return platform::IniFile::ReadString(file, section, key, def);
}

bool cRegistryFunctions::WriteProfileString(const QString& section, const QString& key, const QString& value,
                                            const QString& file)
{
    if (file.isEmpty())
        return false;
    return platform::IniFile::WriteString(file, section, key, value);
}
