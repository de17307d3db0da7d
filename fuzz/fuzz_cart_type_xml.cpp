// The players' look at a transport ZIP file's XML before importing it into a cart: the XML
// (packed into an archive here when the first byte is even) or a whole archive (odd). Any
// bytes give a song, a link or nothing, and leave no temporary folder behind.
#include "fuzz/FuzzSupport.h"

#include "breakfill/players/AudioManipulation_FN.h"
#include "platform/vmfunctions/cFileFunctions.h"

#include <QDir>

namespace {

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
    else if (!bffuzz::WriteZip(path, {{"ITEM.XML", body}}))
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
