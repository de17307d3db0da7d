// The import wizard's list files: loading plain, delimited, spreadsheet and music scheduler
// lists into the file list, and saving the list of files.
#include "breakfill/audio_import/ImportAudioWizard.h"
#include "services/modFiles.h"

#include "breakfill/audio_files/MultimediaAPI.h"
#include "services/cCSVFile.h"
#include "services/modCommandLine.h"
#include "services/modErrors.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

int ask(const QString& text, int style)
{
    return platform::Ui().MsgBox(text, style, cGeneralFunctions::AppTitle());
}

// The order matters: the position, counted from 1, is what the ImportAudioWizardFilterIndex
// setting stores, so inserting a filter in the middle changes what a saved number selects.
const QStringList kListFilters = {"Files List (*.txt)",
                                  "Comma Separated Value Files (*.csv)",
                                  "Tab Separated Value Files (*.tsv)",
                                  "Excel Files (*.xls)",
                                  "RCS XML Song/Link Export Files (*.xml)",
                                  "All files (*.*)"};

// Gives the part before the last slash, without that slash. On Windows "D:\Music\a.wav" gives
// "D:/Music". A bare file name gives an empty string, which ResolveListPath takes as the sign that
// a folder must be supplied.
QString folderPart(const QString& path)
{
    QString p = QDir::fromNativeSeparators(path);
    const qsizetype slash = p.lastIndexOf('/');
    return slash < 0 ? QString() : p.left(slash);
}

} // namespace

QString cImportAudioWizard::BrowseForFolder(const QString& Title, const QString& Start)
{
    // New-style chooser with an edit box.
    return modFiles::BrowseForFolder(nullptr, Title, Start, 80);
}

void cImportAudioWizard::cmdFilesLoadList()
{
    // The question is put only when there is something to lose. No keeps the rows, and the loaded
    // list is added after them.
    if (lvwFiles.Count() > 0) {
        const int a = ask("Do you want to clear all the existing item from the list before loading the pre-saved list?",
                          platform::vbYesNoCancel | platform::vbQuestion);
        if (a == platform::vbCancel)
            return;
        if (a == platform::vbYes) {
            lvwFiles.Clear();
            CountList(lvwFiles);
        }
    }
    platform::FileRequest r;
    r.mode = platform::FileRequest::Open;
    r.title = "Select the pre-saved list of files...";
    r.folder = GetLastImportFolder();
    r.filter = kListFilters.join(";;");
    // The filter last used opens first (1 the first; 0 or a number out of range the first too).
    const qint32 filter = User ? cGeneralFunctions::WholeNumberOf<qint32>(
                                     cGeneralFunctions::Val(User->ReadSetting("ImportAudioWizardFilterIndex", "0")))
                                     .value_or(0)
                               : 0;
    // The setting counts from 1 and the list from 0, so a stored 2 picks index 1, the CSV filter.
    // A stored 0 is raised to index 0, and a stored 9 runs past the end and falls back to the
    // first filter.
    r.selectedFilter = kListFilters.value(std::max(0, filter - 1), kListFilters.first());
    QString chosen;
    r.chosenFilter = &chosen;
    const QStringList got = platform::Ui().ChooseFiles(r);
    if (got.isEmpty() || got.first().contains('*'))
        return;
    const QString file = got.first();
    // QFileInfo reports size 0 for a file that does not exist, so this turns away missing files as
    // well as empty ones.
    if (QFileInfo(file).size() <= 0)
        return;
    // The filter the user left the dialog on opens first next time (1 for the first).
    const qsizetype shown = kListFilters.indexOf(chosen);
    // When the dialog hands back no known filter, indexOf gives -1 and the earlier setting is left
    // alone.
    if (User && shown >= 0)
        User->SaveSetting("ImportAudioWizardFilterIndex", QString::number(shown + 1), "0");
    // Stored before the load starts, because LoadSelectorList may ask GetLastImportFolder for a
    // starting folder while it runs.
    SaveLastImportFolder(folderPart(file));
    LoadListFile(file);
}

// Picks the loader from the file's extension, ignoring case; the filter chosen in the dialog plays
// no part. An extension not handled here adds nothing. The loaders report an abandoned load
// through mListLoadCut, since they return no result of their own.
void cImportAudioWizard::LoadListFile(const QString& ListFileName)
{
    platform::Ui().SetWaitCursor(true);
    // Stays set for the whole load, through any questions the loaders ask, and is cleared before
    // the rows are counted and the pending device changes are applied.
    mbAddingFiles = true;
    mListLoadCut = false;
    const QString ext = QFileInfo(ListFileName).suffix().toUpper();
    if (ext == "TXT")
        LoadTextList(ListFileName);
    else if (ext == "CSV" || ext == "TSV")
        LoadDelimitedList(ListFileName);
    else if (ext == "XLS")
        LoadSpreadsheetList(ListFileName);
    else if (ext == "XML")
        LoadSelectorList(ListFileName);
    mbAddingFiles = false;
    // An abandoned load skips the count, though rows handed over before the stop are not taken out
    // again. A CSV file that fails to open or an unsupported XML format leaves the flag false, so
    // the count still runs.
    if (!mListLoadCut)
        CountList(lvwFiles);
    platform::Ui().SetWaitCursor(false);
    applyPendingDeviceChanges();
}

// The loaders pass their entries through here, so this is where the existence test is made for all
// four list kinds. An empty path, a folder or a missing file is dropped without a message, and the
// load goes on with the next entry.
void cImportAudioWizard::HandOverListEntry(const ListEntry& e)
{
    if (e.Path.isEmpty() || !QFileInfo(e.Path).isFile())
        return;
    AddFileToImportList(e.Path, e.CartID, e.Title, e.Artist, e.Description, e.AudioStart, e.AudioEnd, e.IntroStart,
                        e.IntroEnd, e.Extro, e.EndType, e.HookStart, e.HookEnd, e.Category);
}

// Reads one path per line as UTF-8, the form SaveFileList writes. Paths are used as they stand: no
// folder is asked for and no extension is completed, so a line that names no existing file is
// dropped by HandOverListEntry.
void cImportAudioWizard::LoadTextList(const QString& ListFileName)
{
    QFile f(ListFileName);
    if (!f.open(QIODevice::ReadOnly))
        return;
    while (!f.atEnd()) {
        QString line = QString::fromUtf8(f.readLine());
        line.remove('\r');
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        // For a quoted line the text between the first two quotes is the path, so "D:/a.wav",5
        // gives D:/a.wav and the rest is ignored. An unquoted line is taken whole.
        ListEntry e;
        // Every time unset, the hooks too, so a file's own hook is kept.
        e.Path = line.startsWith('"') ? line.section('"', 1, 1) : line;
        HandOverListEntry(e);
    }
}

// Completes a listed name in two steps: a folder if it has none, then an extension if the name has
// no dot. BaseFolder belongs to the caller and keeps the answer, so the user is asked once per
// load. False means the user gave no folder and the load must end; true does not promise that the
// file exists.
bool cImportAudioWizard::ResolveListPath(QString& Path, const QString& ListFileName, QString& BaseFolder,
                                         bool AudioOnly)
{
    if (folderPart(Path).isEmpty()) {
        if (BaseFolder.isEmpty()) {
            platform::Ui().SetWaitCursor(false);
            BaseFolder = BrowseForFolder("Where is the file '" + Path + "' stored?", folderPart(ListFileName));
            if (BaseFolder.isEmpty()) {
                mListLoadCut = true;
                return false;
            }
            platform::Ui().SetWaitCursor(true);
        }
        Path = BaseFolder + "/" + Path;
    }
    const QFileInfo fi(Path);
    if (!fi.fileName().contains('.')) {
        // For "Track01" this looks for "Track01.*" in the folder. The entries are unsorted, so
        // with both a .wav and an .mp3 present, whichever the file system lists first is taken.
        // With no match the path stays without an extension.
        const QStringList matches = QDir(fi.path()).entryList({fi.fileName() + ".*"}, QDir::Files, QDir::NoSort);
        if (!matches.isEmpty()) {
            const QString match = matches.first();
            // Without AudioOnly the match's extension is appended whatever the type. With it, a
            // match for which GetAudioFormatFromFileName gives 1 is refused and the path stays as
            // listed; other matches entries after the first are not tried.
            if (!AudioOnly)
                Path += "." + QFileInfo(match).suffix();
            else if (MultimediaAPI::GetAudioFormatFromFileName(match) != 1)
                Path = fi.path() + "/" + match;
        }
    }
    return true;
}

// Serves both CSV and TSV files. Columns are found by heading, and each value has several accepted
// headings tried in the order given, so a record filled under both "Artist" and "Agency" takes the
// first.
void cImportAudioWizard::LoadDelimitedList(const QString& ListFileName)
{
    cCSVFile csv;
    if (csv.OpenFile(ListFileName, QString()) != 0) {
        platform::Ui().SetWaitCursor(false);
        ask("The CSV File '" + ListFileName + "' could not be opened for import", platform::vbExclamation);
        return;
    }
    csv.SetOptionalFieldSuffix("-");
    // 0 means not asked yet, 1 keep titles whole, 2 crop them. The question comes up at the first
    // title with a slash and the answer holds for the rest of the load. When cropping, "Song
    // A/Song B" becomes "Song A".
    qint32 crop = 0;
    QString base;
    QStringList rec;
    while (csv.ReadRecord(rec) != cCSVFile::csvEndOfFile) {
        ListEntry e;
        auto text = [&](std::initializer_list<const char*> names) {
            for (const char* n : names) {
                const QString v = csv.GetFieldFromRecordData(n, rec);
                if (!v.isEmpty())
                    return v;
            }
            return QString();
        };
        e.Title = text({"Title"});
        e.Artist = text({"Artist", "ArtistName", "ArtistID", "Artist1", "Artist 1", "Agency"});
        e.Description = text({"Description", "Desc"});
        e.Category = text({"Genre", "ItemGenre", "Category", "ItemCategory", "CAT", "CT"});
        e.CartID = text({"CartNumber", "Cart", "CutID", "Cut", "ID"});
        if (e.Title.contains('/')) {
            if (crop == 0) {
                platform::Ui().SetWaitCursor(false);
                crop = ask("Do you want the Titles to be cropped at the '/' character?",
                           platform::vbYesNo | platform::vbQuestion) == platform::vbYes
                           ? 2
                           : 1;
                platform::Ui().SetWaitCursor(true);
            }
            if (crop == 2)
                e.Title = e.Title.section('/', 0, 0);
        }
        // Tries the headings until one gives a time above zero; later headings are then not read.
        // The mark is passed to the reader along with each heading, so the caller sees what the
        // reader left in it.
        auto time = [&](std::initializer_list<const char*> names, bool& marked) {
            float v = 0;
            for (const char* n : names)
                if (v <= 0)
                    v = csv.GetFieldAsTimeFromRecordData(n, rec, marked);
            return v;
        };
        bool unusedMark = false;
        const float start = time({"AudioStart", "Audio Start", "StartTime", "TrimStart", "Trim Start"}, unusedMark);
        // -1 stands for an unset time, so a start of 0 counts as unset too. This must be settled
        // before the times below, which add AudioStart to marked values.
        e.AudioStart = start > 0 ? start : -1;
        // A marked time is counted from the audio start, an unmarked one from the start of the
        // file. With AudioStart at 2.5, a marked 10 becomes 12.5 and an unmarked 10 stays 10.
        auto relative = [&](std::initializer_list<const char*> names) {
            bool marked = false;
            float v = time(names, marked);
            if (marked && e.AudioStart > 0)
                v += e.AudioStart;
            return v > 0 ? v : -1.0f;
        };
        e.AudioEnd = relative({"AudioEnd", "Audio End", "EndTime", "TrimEnd", "Trim End"});
        e.IntroStart = relative({"IntroStart", "Intro Start", "StartTalk", "Intro1", "Intro 1", "I1"});
        e.IntroEnd = relative({"IntroEnd", "Intro End", "EndTalk", "Intro3", "Intro 3", "I3", "Intro"});
        e.HookStart = relative({"HookStart", "Hook Start"});
        e.HookEnd = relative({"HookEnd", "Hook End"});
        e.Extro = relative({"Extro", "Segue Start", "SegueStart", "RunTime", "Time"});
        e.EndType = text({"EndType", "Ending", "AudioEnding", "ED"}).trimmed();
        e.Path = text({"FileName", "File"});
        if (e.Path.isEmpty())
            continue;
        // A refused folder question ends the whole load, not just this record, as later bare names
        // would raise it again. Records already handed over stay in the list.
        if (!ResolveListPath(e.Path, ListFileName, base, true))
            return;
        HandOverListEntry(e);
    }
}

// Offers the sheets one after another, with No as the default button, and imports those the user
// accepts. The base folder is declared outside the loop, so one answer about where files are
// stored serves all the sheets.
void cImportAudioWizard::LoadSpreadsheetList(const QString& ListFileName)
{
    ImportListReaders::cWorkbookReader book;
    QString why;
    if (!book.Open(ListFileName, why)) {
        platform::Ui().SetWaitCursor(false);
        mListLoadCut = true;
        ReportProblem("opening the Excel file '" + ListFileName + "'", why, false);
        return;
    }
    QString base;
    const QStringList sheets = book.SheetNames();
    for (qint32 i = 0; i < sheets.size(); ++i) {
        platform::Ui().SetWaitCursor(false);
        QString name = sheets[i];
        // The '$' is removed for the messages only; the sheet itself is read by its index.
        name.remove('$');
        if (ask("Do you want to import from " + name + " table in the spreadsheet?",
                platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2) != platform::vbYes)
            continue;
        platform::Ui().SetWaitCursor(true);
        // Tells a user's refusal from a reading failure. It is tested before the read result, so a
        // user who cancels the folder question gets no error message.
        bool stopped = false;
        const bool read = book.ReadSheet(i, [&](const ImportListReaders::SheetRow& row) {
            ListEntry e = ImportListReaders::SpreadsheetRowEntry(row);
            if (e.Path.isEmpty())
                return true;
            if (!ResolveListPath(e.Path, ListFileName, base, false)) {
                stopped = true;
                return false;
            }
            HandOverListEntry(e);
            return true;
        }, why);
        if (stopped)
            return;
        // A sheet the reader could not give ends the load; rows of earlier sheets stay.
        if (!read) {
            platform::Ui().SetWaitCursor(false);
            ReportProblem("reading the " + name + " table of the Excel file '" + ListFileName + "'", why, false);
            return;
        }
    }
}

// Asks at most once where the audio is, at the first item that has a file name, and applies the
// answer to all items. Unlike the delimited and spreadsheet loaders it does not use
// ResolveListPath, so names must carry their extension.
void cImportAudioWizard::LoadSelectorList(const QString& ListFileName)
{
    QString base, why;
    bool asked = false;
    const auto result = ImportListReaders::ReadSelectorList(
        ListFileName,
        [&](ImportListReaders::SelectorItem& item) {
            if (item.FileName.isEmpty())
                return true;
            if (!asked) {
                asked = true;
                platform::Ui().SetWaitCursor(false);
                if (item.Location.isEmpty()) {
                    base = BrowseForFolder("Where is the file '" + item.FileName + "' stored?", QString());
                    if (base.isEmpty())
                        return false;
                } else {
                    const int a = ask("Do you want to use the audio file locations in the XML File (e.g. '" +
                                          item.Location + "')?",
                                      platform::vbYesNoCancel | platform::vbQuestion);
                    if (a == platform::vbCancel)
                        return false;
                    if (a == platform::vbNo) {
                        base = BrowseForFolder("Where are the files (e.g. '" + item.FileName + "') stored?",
                                               GetLastImportFolder());
                        if (base.isEmpty())
                            return false;
                    }
                }
                platform::Ui().SetWaitCursor(true);
            }
            // An empty base means the user accepted the locations in the XML file, so each item's
            // own location is used. A chosen folder replaces them for every item.
            QString location = base.isEmpty() ? item.Location : base;
            location = QDir::fromNativeSeparators(location);
            item.Entry.Path = location + "/" + item.FileName;
            HandOverListEntry(item.Entry);
            return true;
        },
        why, [] { platform::Ui().DoEvents(); });
    // A user's stop ends silently, since the user caused it, but like a file that could not be
    // loaded it sets mListLoadCut, which makes LoadListFile skip the count.
    switch (result) {
    case ImportListReaders::SelectorNotLoaded:
        platform::Ui().SetWaitCursor(false);
        mListLoadCut = true;
        ReportProblem("opening the XML file to read the contents", why, false);
        break;
    case ImportListReaders::SelectorNotSupported:
        platform::Ui().SetWaitCursor(false);
        ask("This XML Format is not supported", platform::vbExclamation);
        break;
    case ImportListReaders::SelectorStopped:
        mListLoadCut = true;
        break;
    case ImportListReaders::SelectorRead:
        break;
    }
}

// --- saving ---------------------------------------------------------------------------------

void cImportAudioWizard::cmdFilesSaveList()
{
    if (lvwFiles.Count() == 0) {
        ask("You must add at least one file before you can save the list", platform::vbExclamation);
        return;
    }
    // The question about selected files appears only if at least one row is selected. No saves the
    // full list, and Cancel leaves before a file name is asked for.
    bool selectedOnly = false;
    qint32 selected = 0;
    for (const auto& r : lvwFiles.Rows())
        selected += r.Selected ? 1 : 0;
    if (selected > 0) {
        const int a = ask("Do you want to save only the selected files?", platform::vbYesNoCancel | platform::vbQuestion);
        if (a == platform::vbCancel)
            return;
        selectedOnly = a == platform::vbYes;
    }
    platform::FileRequest r;
    r.mode = platform::FileRequest::Save;
    r.title = "Save the list of files to...";
    r.folder = GetLastImportFolder();
    r.filter = "Files List (*.txt);;All files (*.*)";
    const QStringList got = platform::Ui().ChooseFiles(r);
    if (got.isEmpty() || got.first().isEmpty() || got.first().contains('*'))
        return;
    QString why;
    if (!SaveFileList(got.first(), selectedOnly, &why))
        ReportProblem("saving the list of files to '" + got.first() + "'", why, false);
}

// Writes one quoted path per line, ending in CR LF, so that LoadTextList can read it back. The
// path is the row's key without its first character. Error may be null, and is filled only on
// failure.
bool cImportAudioWizard::SaveFileList(const QString& FileName, bool SelectedOnly, QString* Error)
{
    platform::Ui().SetWaitCursor(true);
    // The old list stays whole until the new one is complete.
    QSaveFile out(FileName);
    bool ok = out.open(QIODevice::WriteOnly);
    if (ok) {
        for (const auto& r : lvwFiles.Rows())
            if (!SelectedOnly || r.Selected)
                out.write(("\"" + r.Key.mid(1) + "\"\r\n").toUtf8());
        // QSaveFile writes to a temporary file and replaces the target here. A failed write inside
        // the loop makes commit return false, which is why the single writes are not checked.
        ok = out.commit();
    }
    if (!ok && Error)
        *Error = out.errorString();
    platform::Ui().SetWaitCursor(false);
    return ok;
}
