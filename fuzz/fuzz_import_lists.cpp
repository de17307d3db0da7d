// The import wizard's list readers: music scheduler XML exports, with their promise that a time
// they give is either unset (-1) or a real one; and for Excel 97-2003 workbooks our check
// before the reader process opens a file and our reading of what that process writes back.
// The first byte chooses: 0 XML, 1 workbook check, 2 sheet names, 3 sheet cells.
#include "fuzz/FuzzSupport.h"

#include "breakfill/audio_import/ImportListReaders.h"

#include <QBuffer>
#include <cmath>

using namespace ImportListReaders;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray raw = bffuzz::Bytes(data + 1, size - 1);
    switch (data[0] & 3) {
    case 0: {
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
    case 1: {
        // FreeXL itself runs only in the reader process, never here.
        const QString path = bffuzz::Scratch("in.xls");
        bffuzz::WriteFile(path, raw);
        (void)cWorkbookReader::Plausible(path);
        return 0;
    }
    case 2: {
        QStringList names;
        QString error;
        if (!ParseSheetNames(raw, names, error))
            BF_FUZZ_CHECK(names.isEmpty() && !error.isEmpty());
        else
            BF_FUZZ_CHECK(names.size() < 0x10000 && error.isEmpty());
        return 0;
    }
    default: {
        SheetCells cells;
        QString error;
        if (!ParseSheetCells(raw, cells, error)) {
            BF_FUZZ_CHECK(cells.Rows == 0 && cells.Lines.isEmpty() && !error.isEmpty());
            return 0;
        }
        // What is handed on fits the grid it names, in order, so reading it by index is safe.
        BF_FUZZ_CHECK(cells.Rows <= 65536 && cells.Columns <= 256);
        qint32 lastRow = -1;
        for (const SheetLine& line : cells.Lines) {
            BF_FUZZ_CHECK(line.Row > lastRow && line.Row < cells.Rows && !line.Cells.isEmpty());
            lastRow = line.Row;
            qint32 lastColumn = -1;
            for (const auto& [c, cell] : line.Cells) {
                BF_FUZZ_CHECK(c > lastColumn && c < cells.Columns);
                lastColumn = c;
                BF_FUZZ_CHECK(cell.IsNumber ? std::isfinite(cell.Number) : !cell.Text.isEmpty());
            }
        }
        qint32 rows = 0;
        ForEachSheetRow(cells, [&](const SheetRow& row) {
            (void)SpreadsheetRowEntry(row);
            ++rows;
            return true;
        });
        BF_FUZZ_CHECK(rows == qMax(cells.Rows - 1, 0));
        return 0;
    }
    }
}
