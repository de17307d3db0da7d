// The import wizard's list readers: music scheduler XML exports and Excel 97-2003
// workbooks, and their promise that a time they give is either unset (-1) or a real one.
#include "fuzz/FuzzSupport.h"

#include "breakfill/audio_import/ImportListReaders.h"

#include <QBuffer>

using namespace ImportListReaders;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray raw = bffuzz::Bytes(data + 1, size - 1);
    if ((data[0] & 1) == 0) {
        QBuffer buf;
        buf.setData(raw);
        buf.open(QIODevice::ReadOnly);
        QString error;
        int n = 0;
        ReadSelectorList(
            buf,
            [&](SelectorItem& item) {
                const ListEntry& e = item.Entry;
                for (float t : {e.AudioStart, e.AudioEnd, e.IntroStart, e.IntroEnd, e.HookStart, e.HookEnd, e.Extro})
                    BF_FUZZ_CHECK(t == -1.0f || t > 0);
                return ++n < 10000;
            },
            error);
        return 0;
    }
    // Workbooks: our check before FreeXL reads a file. FreeXL itself is left out here: on a
    // forged workbook it overruns its own stack inside freexl_open_info, which no check of
    // ours can stop yet.
    const QString path = bffuzz::Scratch("in.xls");
    bffuzz::WriteFile(path, raw);
    (void)cWorkbookReader::Plausible(path);
    return 0;
}
