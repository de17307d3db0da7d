// What a transport archive says it holds: the XML of an entry (the input, packed into an
// archive here when the first byte is even) or a whole archive (odd). Any bytes give a song,
// a link or nothing, and a category only with one of them.
#include "fuzz/FuzzSupport.h"

#include "breakfill/audio_import/TransportFileInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray body = bffuzz::Bytes(data + 1, size - 1);
    const QString path = bffuzz::Scratch("transport.zip");
    if (data[0] & 1)
        bffuzz::WriteFile(path, body);
    else if (!bffuzz::WriteZip(path, {{"Item.xml", body}}))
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
