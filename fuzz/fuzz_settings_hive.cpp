// The settings hives: any bytes in a hive file read without harm, and nothing of them is
// ever lost: either the file stays as it was, or it is kept beside, byte for byte. A value
// written then reads back, also in a second store reading the same folder.
#include "fuzz/FuzzSupport.h"

#include "platform/registry/SettingsStore.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using platform::Hive;
    using platform::SettingsStore;
    const QString folder = bffuzz::Scratch("hives");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QByteArray bytes = bffuzz::Bytes(data, size);
    SettingsStore store(folder);
    const QString file = store.HiveFile(Hive::CurrentUser);
    bffuzz::WriteFile(file, bytes);

    // Every key and value the file gave.
    int n = 0;
    QStringList keys{QString()};
    while (!keys.isEmpty() && n < 512) {
        const QString key = keys.takeFirst();
        for (const QString& name : store.ValueNames(Hive::CurrentUser, key)) {
            ++n;
            (void)store.Kind(Hive::CurrentUser, key, name);
            (void)store.GetString(Hive::CurrentUser, key, name);
            (void)store.GetDword(Hive::CurrentUser, key, name);
        }
        for (const QString& sub : store.SubKeys(Hive::CurrentUser, key))
            keys << (key.isEmpty() ? sub : key + '\\' + sub);
    }

    const QStringList aside = QDir(folder).entryList({"HKEY_CURRENT_USER.ini.unreadable-*"}, QDir::Files);
    BF_FUZZ_CHECK(aside.size() <= 1);
    if (aside.isEmpty())
        BF_FUZZ_CHECK(bffuzz::ReadFile(file) == bytes);
    else
        BF_FUZZ_CHECK(bffuzz::ReadFile(folder + '/' + aside.first()) == bytes);

    // A value from the input's first bytes, written and read back.
    const QString value = QString::fromUtf8(bytes.left(48));
    const QString key = "Software\\Fuzz\\" + QString::number(size % 7);
    if (store.SetString(Hive::CurrentUser, key, "Value", value)) {
        BF_FUZZ_CHECK(store.GetString(Hive::CurrentUser, key, "Value") == value);
        BF_FUZZ_CHECK(store.SetDword(Hive::CurrentUser, key, "Number", quint32(size)));
        SettingsStore again(folder);
        BF_FUZZ_CHECK(again.GetString(Hive::CurrentUser, key, "Value") == value);
        BF_FUZZ_CHECK(again.GetDword(Hive::CurrentUser, key, "Number") == quint32(size));
        // Nothing of the second reading is set aside: the store writes only what it reads.
        BF_FUZZ_CHECK(QDir(folder).entryList({"HKEY_CURRENT_USER.ini.unreadable-*"}, QDir::Files).size() == aside.size());
    }
    return 0;
}
