#pragma once

#include <QHash>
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

class cWorkbookReader {
public:
    cWorkbookReader() = default;
    ~cWorkbookReader();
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
    // The rows below the heading row of one sheet; Each returns false to stop. False when the
    // sheet cannot be read.
    bool ReadSheet(qint32 index, const std::function<bool(const SheetRow&)>& Each);

private:
    const void* mHandle = nullptr;
    QStringList mSheets;
};

// A sheet row's values by the columns the wizard looks for.
ListEntry SpreadsheetRowEntry(const SheetRow& row);

} // namespace ImportListReaders
