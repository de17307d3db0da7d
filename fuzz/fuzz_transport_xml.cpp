// What a transport archive says it holds: the XML of an entry (the input, packed into an
// archive here when the first byte is even) or a whole archive (odd). Any bytes give a song,
// a link or nothing, and a category only with one of them.
#include "fuzz/FuzzSupport.h"

#include "breakfill/audio_import/TransportFileInfo.h"

#include <QFile>
#include <zip.h>

namespace {

// An archive holding the bytes as "Item.xml"; false when libzip would not make one.
bool packXml(const QString& path, const QByteArray& xml)
{
    QFile::remove(path);
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        return false;
    zip_source_t* src = zip_source_buffer(z, xml.constData(), zip_uint64_t(xml.size()), 0);
    if (!src || zip_file_add(z, "Item.xml", src, ZIP_FL_OVERWRITE) < 0) {
        zip_source_free(src);
        zip_discard(z);
        return false;
    }
    return zip_close(z) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray body = bffuzz::Bytes(data + 1, size - 1);
    const QString path = bffuzz::Scratch("transport.zip");
    if (data[0] & 1)
        bffuzz::WriteFile(path, body);
    else if (!packXml(path, body))
        return 0;
    bool isTransport = true;
    qint32 category = -1;
    const qint16 type = TransportFileInfo::GetItemTypeFromAudioFile(path, true, isTransport, category);
    BF_FUZZ_CHECK(type == 0 || type == 3 || type == 7);
    BF_FUZZ_CHECK(isTransport == (type != 0));
    if (type == 0)
        BF_FUZZ_CHECK(category == 0);
    return 0;
}
