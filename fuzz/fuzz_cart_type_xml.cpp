// The players' look at a transport ZIP file's XML before importing it into a cart: the XML
// (packed into an archive here when the first byte is even) or a whole archive (odd). Any
// bytes give a song, a link or nothing, and leave no temporary folder behind.
#include "fuzz/FuzzSupport.h"

#include "breakfill/players/AudioManipulation_FN.h"
#include "platform/vmfunctions/cFileFunctions.h"

#include <QDir>
#include <QFile>
#include <zip.h>

namespace {

bool packXml(const QString& path, const QByteArray& xml)
{
    QFile::remove(path);
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        return false;
    zip_source_t* src = zip_source_buffer(z, xml.constData(), zip_uint64_t(xml.size()), 0);
    if (!src || zip_file_add(z, "ITEM.XML", src, ZIP_FL_OVERWRITE) < 0) {
        zip_source_free(src);
        zip_discard(z);
        return false;
    }
    return zip_close(z) == 0;
}

int entriesIn(const QString& folder)
{
    return int(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray body = bffuzz::Bytes(data + 1, size - 1);
    QString path = bffuzz::Scratch("cart.zip");
    if (data[0] & 1)
        bffuzz::WriteFile(path, body);
    else if (!packXml(path, body))
        return 0;
    const QString temp = cFileFunctions::GetTempFolder();
    const int before = entriesIn(temp);
    bool fromTransport = false;
    qint32 category = 0;
    const qint32 type = AudioManipulation_FN::GetItemTypeFromAudioFile(path, true, fromTransport, category);
    BF_FUZZ_CHECK(type == 0 || type == 3 || type == 7);
    BF_FUZZ_CHECK(fromTransport == (type != 0));
    BF_FUZZ_CHECK(entriesIn(temp) == before);
    return 0;
}
