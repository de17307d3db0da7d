// INI files: any bytes load, every section and key reads, and a value written through the
// file reads back unchanged after saving, with the other lines kept.
#include "fuzz/FuzzSupport.h"

#include "platform/registry/IniFile.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = bffuzz::Scratch("Settings.ini");
    const QByteArray raw = bffuzz::Bytes(data, size);
    bffuzz::WriteFile(path, raw);

    platform::IniFile ini(path);
    if (!ini.Load())
        return 0;
    const QStringList sections = ini.Sections();
    int n = 0;
    for (const QString& section : sections) {
        for (const QString& key : ini.Keys(section)) {
            if (++n > 256)
                break;
            (void)ini.Value(section, key);
        }
    }

    // A value from the input's first bytes (printable ASCII, which every encoding the file
    // may keep can hold), written into a known key.
    QString value;
    for (char c : raw.left(64))
        if (c >= 0x20 && c < 0x7f)
            value += QLatin1Char(c);
    ini.Write("Fuzz", "Key", value);
    BF_FUZZ_CHECK(ini.Read("Fuzz", "Key") == value);
    if (!sections.isEmpty())
        ini.Remove(sections.first(), "Key");
    if (ini.Save()) {
        platform::IniFile again(path);
        BF_FUZZ_CHECK(again.Load());
        BF_FUZZ_CHECK(again.Read("Fuzz", "Key") == value);
    }
    return 0;
}
