#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

class QIODevice;

// The values one row of an import list gives one audio file; unset texts are empty and unset
// times -1, so the file's own details stay.
struct ListEntry {
    QString Path, CartID, Title, Artist, Description;
    float AudioStart = -1, AudioEnd = -1, IntroStart = -1, IntroEnd = -1, Extro = -1;
    QString EndType;
    float HookStart = -1, HookEnd = -1;
    QString Category;
};

namespace ImportListReaders {

// --- music scheduler XML song, link and spot exports ----------------------------------------

struct SelectorItem {
    ListEntry Entry;
    QString FileName; // the media element's file name (may be empty)
    QString Location; // the folder its location element names
};

enum SelectorResult { SelectorRead = 0, SelectorNotLoaded, SelectorNotSupported, SelectorStopped };

// Streams the file twice: once to see that it is well formed and which kind of item it holds,
// then to hand each item that has a media element to Each, in document order. Each returns
// false to stop. Idle runs now and then so the caller's window stays alive on long lists.
SelectorResult ReadSelectorList(QIODevice& device, const std::function<bool(SelectorItem&)>& Each,
                                QString& error, const std::function<void()>& Idle = {});
SelectorResult ReadSelectorList(const QString& path, const std::function<bool(SelectorItem&)>& Each,
                                QString& error, const std::function<void()>& Idle = {});
// First letter of each word upper case, the rest lower case.
QString ProperCase(const QString& text);

// --- Excel 97-2003 workbooks -------------------------------------------------------------------

struct SheetCell {
    bool IsNumber = false;
    double Number = 0;
    QString Text;
};
// One row of a sheet by column name (lower case, as the heading row gives it); empty cells absent.
using SheetRow = QHash<QString, SheetCell>;

// The cells of one sheet as the workbook reader process gave them: its grid, and each row
// that has cells, rows and columns in ascending order.
struct SheetLine {
    qint32 Row = 0;
    QList<QPair<qint32, SheetCell>> Cells;
};
struct SheetCells {
    qint32 Rows = 0, Columns = 0;
    QList<SheetLine> Lines;
};

// Strict readers of the reader process's output (workbook_reader/WorkbookOutput.h): false with
// a reason at the first thing out of place, and nothing handed back then.
bool ParseSheetNames(const QByteArray& output, QStringList& names, QString& error);
bool ParseSheetCells(const QByteArray& output, SheetCells& cells, QString& error);
// The rows below the heading row, every one of them, by the heading row's column names (lower
// case); Each returns false to stop. Cells must be as ParseSheetCells hands them back.
void ForEachSheetRow(const SheetCells& cells, const std::function<bool(const SheetRow&)>& Each);

// Reads Excel 97-2003 workbooks through the workbook reader process, so that a file that
// crashes or hangs the library costs only that process.
class cWorkbookReader {
public:
    // Names the reader program in place of the one beside this program.
    static constexpr const char* ProgramVariable = "BREAKFILL_WORKBOOK_READER";

    cWorkbookReader() = default;
    cWorkbookReader(const cWorkbookReader&) = delete;
    cWorkbookReader& operator=(const cWorkbookReader&) = delete;

    // False with a reason when the file is no readable Excel 97-2003 workbook.
    bool Open(const QString& path, QString& error);
    // The check made before the library reads a file: a compound file whose header fits
    // the file's own size.
    static bool Plausible(const QString& path);
    void Close();
    // The workbook's own list of sheets, in its order.
    QStringList SheetNames() const { return mSheets; }
    // The rows below the heading row of one sheet; Each returns false to stop. False with a
    // reason when the sheet cannot be read; no row is handed over then.
    bool ReadSheet(qint32 index, const std::function<bool(const SheetRow&)>& Each, QString& error);

    // The reader program: ProgramVariable, or the one beside the running program.
    static QString ReaderProgram();
    // How long one run of the reader may take and how much it may write.
    void SetLimits(qint32 milliseconds, qint64 outputBytes);

private:
    bool run(const QStringList& arguments, QByteArray& output, QString& error) const;

    QString mPath;
    QStringList mSheets;
    qint32 mTimeLimit = 30000;
    qint64 mOutputLimit = 64 << 20;
};

// A sheet row's values by the columns the wizard looks for.
ListEntry SpreadsheetRowEntry(const SheetRow& row);

} // namespace ImportListReaders
