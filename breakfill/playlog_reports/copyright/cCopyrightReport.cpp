/*
 * Collects the plays of a range of carts from the play logs, shows them as report rows and exports
 * those rows as CSV. UpdateDisplay checks the settings, empties the scratch files, has gather
 * write the kept plays and the counts per cart into them, and then has ShowCopyrightResults turn
 * them into Rows through FillCopyrightRow. ExportToCSV works from the finished Rows, either
 * through ReturnsFile or through a writer handed in by the caller. The long loops let events run,
 * so mBusy and mClosing are shared signals: clearing mBusy stops the work early, while mClosing
 * makes the methods return without touching the view again.
 */
#include "breakfill/playlog_reports/copyright/cCopyrightReport.h"

#include "breakfill/playlog_reports/copyright/CopyrightFormatFN.h"
#include "services/Globals.h"
#include "services/modDebug.h"
#include "services/modErrors.h"
#include "services/modFiles.h"
#include "platform/directory/IDirectory.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/directory/IUserPreferences.h"
#include "platform/playout/IHardDiskItem.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"
#include "platform/ui/UiService.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSaveFile>
#include <QRegularExpression>
#include <QSqlField>
#include <QtEndian>
#include <cmath>
#include <optional>
#include <sys/file.h>

namespace {

// Raised and reported both when the export file cannot be opened and when it cannot be written.
constexpr qint32 kErrDeviceIO = 57;
const QString kExportPathPreference = QStringLiteral("CopyrightReport.CSVExportPath");

// The cart item's members that a column may name, with the kind of value each holds.
struct ItemMember {
    const char* name;   // lower case, as a column names it
    const char* member; // the item's member
    char kind;          // 't' text, 'f' single, 'i' whole number
    // When true, itemValue passes an index of at least 1; for the others it passes 0.
    bool indexed;
};

// itemValue compares a lower-cased column name with these entries, so a new name must be in lower
// case to be found. Two names may lead to one member, as "title" and "itemtitle" do. Names that
// itemValue answers itself do not get as far as this table.
const ItemMember kItemMembers[] = {
    {"itemreference", "ItemReference", 't', false}, {"audiofilename", "AudioFileName", 't', false},
    {"originalfilename", "OriginalFileName", 't', false}, {"itemtitle", "ItemTitle", 't', false},
    {"title", "ItemTitle", 't', false}, {"itemartist", "ItemArtist", 't', true},
    {"itemdescription", "ItemDescription", 't', true}, {"itemnotes", "ItemNotes", 't', false},
    {"webnotes", "WebNotes", 't', false}, {"dabtext", "DABText", 't', false}, {"itemurl", "ItemURL", 't', false},
    {"onlinestoreref", "OnlineStoreRef", 't', false}, {"producttitle", "ProductTitle", 't', false},
    {"musictitle", "MusicTitle", 't', false}, {"recordlabel", "RecordLabel", 't', false},
    {"recordnumber", "RecordNumber", 't', false}, {"recordingnumber", "RecordNumber", 't', false},
    {"isrc", "ISRC", 't', false}, {"composer", "Composer", 't', false}, {"performer", "Performer", 't', false},
    {"publisher", "Publisher", 't', false}, {"rightsmanagementref", "RightsManagementRef", 't', false},
    {"customfield", "CustomField", 't', true}, {"copyrightcode", "CopyrightCode", 't', false},
    {"cutidentifier", "CutIdentifier", 't', false}, {"contenttypetext", "ContentTypeText", 't', false},
    {"categorytext", "CategoryText", 't', false}, {"typetext", "TypeText", 't', false},
    {"endingtext", "EndingText", 't', false}, {"audiofiletype", "AudioFileType", 'i', false},
    {"length", "Length", 'f', false}, {"killdate", "KillDate", 'i', false}, {"contenttype", "ContentType", 'i', false},
    {"itemendtype", "ItemEndType", 'i', false}, {"startpoint", "StartPoint", 'f', true},
    {"endpoint", "EndPoint", 'f', true}, {"introstart", "IntroStart", 'f', true}, {"intromid", "IntroMid", 'f', true},
    {"introend", "IntroEnd", 'f', true}, {"hookstart", "HookStart", 'f', true}, {"hookend", "HookEnd", 'f', true},
    {"extro", "Extro", 'f', true}, {"partlength", "PartLength", 'f', true}, {"playcount", "PlayCount", 'i', false},
};

// Returns fields hold no separator and no line break, whatever the value held.
QString cleaned(const QString& value)
{
    // The first pass only looks, so a value with nothing to replace is returned without a copy
    // being changed. Each unwanted character becomes one space, which keeps the length: "A,B"
    // gives "A B".
    bool breaks = false;
    for (const QChar c : value)
        breaks |= c == ',' || c == '\r' || c == '\n';
    if (!breaks)
        return value;
    QString v = value;
    for (QChar& c : v)
        if (c == ',' || c == '\r' || c == '\n')
            c = ' ';
    return v;
}

// Reads a date back from the text of a report cell. The formats are tried in order and the first
// that gives a valid date wins; empty text or text that fits none gives an invalid date, which
// ReturnsFile writes as "n/a".
QDate readDate(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    const QLocale loc;
    QString f = loc.dateFormat(QLocale::ShortFormat);
    QStringList formats;
    // A short format with a two-digit year is tried with four digits first: "dd/MM/yy" becomes
    // "dd/MM/yyyy", so "05/03/2024" is read with its full year.
    if (!f.contains("yyyy"))
        formats << QString(f).replace("yy", "yyyy");
    formats << f << loc.dateFormat(QLocale::LongFormat) << "yyyy-MM-dd";
    for (const QString& fmt : formats) {
        QDate d = loc.toDate(t, fmt);
        if (d.isValid()) {
            // Qt reads a two-digit year as 19xx. Years below 1950 are moved on a century: "24" is
            // read as 1924 and becomes 2024, while "50" stays 1950.
            if (!fmt.contains("yyyy") && d.year() < 1950)
                d = d.addYears(100);
            return d;
        }
    }
    return {};
}

} // namespace

// --- scratch files -----------------------------------------------------------------------

namespace {

// A report holds its files locked for as long as it lives.
bool lockFile(QFile& f)
{
    // The lock belongs to the open file, so it also conflicts with a second handle in the same
    // process, and it goes when the file is closed or the process dies. LOCK_NB makes a file held
    // elsewhere answer false at once instead of waiting.
    return ::flock(f.handle(), LOCK_EX | LOCK_NB) == 0;
}

// Files of this kind that no report holds were left by a run that ended without unloading
// its report (a crash): they would stay for ever, so the next report takes them away.
void removeLeftovers()
{
    const QString folder = cFileFunctions::GetTempFolder();
    // The directory filter below is loose, so this pattern decides: after the prefix come one to
    // four upper-case hex digits and nothing else. A name ending in "1A2F.TMP" fits, one ending in
    // "notes.TMP" does not and is left alone. The prefix is escaped so that its characters count
    // as plain text.
    const QRegularExpression ours("^" + QRegularExpression::escape(modFiles::TempFilePrefix()) + "[0-9A-F]{1,4}\\.TMP$");
    for (const QString& name : QDir(folder).entryList({modFiles::TempFilePrefix() + "*.TMP"}, QDir::Files)) {
        if (!ours.match(name).hasMatch())
            continue;
        QFile f(folder + QLatin1Char('/') + name);
        // A refused lock means that a living report still holds the file, so it stays. Opening for
        // reading is enough, because flock needs no write access.
        if (f.open(QIODevice::ReadOnly) && lockFile(f))
            f.remove();
    }
}

} // namespace

cCopyrightTempFiles::cCopyrightTempFiles()
{
    // This must come before the report's own files are made: until they are locked, the sweep
    // would take them for leftovers and delete them.
    removeLeftovers();
    const QString plays = GetTempFile(QString(), "TMP");
    const QString index = plays.isEmpty() ? QString() : GetTempFile(QString(), "TMP");
    mPlays.setFileName(plays);
    mIndex.setFileName(index);
    // The locks come last because they need open files. If any step fails, Remove clears away
    // whatever was made, and the report's constructor then drops the object.
    if (plays.isEmpty() || index.isEmpty() || !mPlays.open(QIODevice::ReadWrite | QIODevice::Truncate)
        || !mIndex.open(QIODevice::ReadWrite | QIODevice::Truncate) || !lockFile(mPlays) || !lockFile(mIndex))
        Remove();
}

cCopyrightTempFiles::~cCopyrightTempFiles()
{
    Remove();
}

void cCopyrightTempFiles::Remove()
{
    // The mapping goes before the file it belongs to is closed. The constructor also comes here
    // after a failure, so a file may be closed already or have no name; both cases pass through
    // without harm.
    unmapIndex();
    for (QFile* f : {&mIndex, &mPlays}) {
        f->close();
        if (!f->fileName().isEmpty() && QFileInfo::exists(f->fileName()))
            QFile::remove(f->fileName());
    }
}

bool cCopyrightTempFiles::Reset(QString& error)
{
    // Both files are deleted and made anew for each gathering. CountCart adds to what the index
    // already holds, so counts left from an earlier run would be added to the new ones. On failure
    // the error text is handed back and UpdateDisplay gives up the run.
    unmapIndex();
    for (QFile* f : {&mPlays, &mIndex}) {
        f->close();
        if (QFileInfo::exists(f->fileName()) && !f->remove()) {
            error = f->errorString();
            return false;
        }
    }
    for (QFile* f : {&mPlays, &mIndex}) {
        if (!f->open(QIODevice::ReadWrite | QIODevice::Truncate)) {
            error = f->errorString();
            return false;
        }
        // Closing the old file gave up its lock. The new one has to be locked again, or the next
        // report to start would sweep it away as a leftover.
        lockFile(*f);
    }
    return true;
}

void cCopyrightTempFiles::unmapIndex()
{
    // A null mCounts means that nothing is mapped, so a repeated call does nothing. Setting
    // mMapped to 0 sends CartCount back to reading the file and makes the next CountCart map it
    // again.
    if (mCounts) {
        mIndex.unmap(mCounts);
        mCounts = nullptr;
        mMapped = 0;
    }
}

// Records are numbered from 1 and have a fixed size, so record 3 starts at byte 2 * 46 = 92. A
// short write counts as failure.
bool cCopyrightTempFiles::WritePlay(qint64 record, const tyCopyrightPlay& play)
{
    // Records come in order: a write at the end needs no seek, which would empty the buffer.
    const qint64 at = (record - 1) * tyCopyrightPlay::RecordSize;
    if (mPlays.pos() != at && !mPlays.seek(at))
        return false;
    return mPlays.write(play.ToRecord()) == tyCopyrightPlay::RecordSize;
}

bool cCopyrightTempFiles::ReadPlay(qint64 record, tyCopyrightPlay& play)
{
    char buf[tyCopyrightPlay::RecordSize];
    const qint64 at = (record - 1) * tyCopyrightPlay::RecordSize;
    // After gathering, the position stands at the end, so the first read seeks back; reads in
    // order then find it already right. A short read returns false and leaves the caller's play as
    // it was.
    if ((mPlays.pos() != at && !mPlays.seek(at)) || mPlays.read(buf, sizeof buf) != sizeof buf)
        return false;
    play = tyCopyrightPlay::FromRecord(buf);
    return true;
}

qint64 cCopyrightTempFiles::PlayCount() const
{
    // Whole-number division leaves out an unfinished record at the end: 100 bytes hold 2 plays.
    return mPlays.size() / tyCopyrightPlay::RecordSize;
}

bool cCopyrightTempFiles::CountCart(qint64 n)
{
    // The counts stay in the file: it is mapped, and grown (with zero counts) to take cart n.
    if (n > mMapped) {
        // The old mapping covers only the old length, so it is dropped before the file grows. With
        // 10 counts in the file, cart 500 grows it to 2000 bytes and maps 500 counts; cart 300
        // then uses that mapping as it is, and cart 501 starts the step again.
        unmapIndex();
        if (IndexLength() < n && !mIndex.resize(n * 4))
            return false;
        // Only what the file holds is mapped, its length read again after the resize.
        const qint64 records = IndexLength();
        if (records < n)
            return false;
        mCounts = mIndex.map(0, records * 4);
        if (!mCounts)
            return false;
        mMapped = records;
    }
    // Cart n has its 32-bit count at byte (n - 1) * 4, so cart 1 is at 0 and cart 500 at 1996. The
    // caller must pass n of at least 1, since 0 would point before the mapping; gather tests for
    // this. Counts are little-endian here and in CartCount, and both must change together.
    uchar* at = mCounts + (n - 1) * 4;
    qToLittleEndian(qFromLittleEndian<qint32>(at) + 1, at);
    return true;
}

qint32 cCopyrightTempFiles::CartCount(qint64 n)
{
    // A cart beyond the index has no plays and gives 0, as does a failed read further down;
    // ShowCopyrightResults makes no row for such a cart.
    if (n < 1 || n > IndexLength())
        return 0;
    // Mapped counts are read from memory; the file itself is read only for carts outside the
    // mapping.
    if (n <= mMapped)
        return qFromLittleEndian<qint32>(mCounts + (n - 1) * 4);
    char buf[4];
    if (!mIndex.seek((n - 1) * 4) || mIndex.read(buf, 4) != 4)
        return 0;
    return qFromLittleEndian<qint32>(buf);
}

qint64 cCopyrightTempFiles::IndexLength() const
{
    return mIndex.size() / 4;
}

// --- the report --------------------------------------------------------------------------

cCopyrightReport::cCopyrightReport(std::shared_ptr<IPlayoutSystem> system, std::shared_ptr<IPlayoutSystemAudio> audio)
    : Model(audio.get()), mSystem(std::move(system)), mAudio(std::move(audio))
{
    // The empty first name makes the list count from 1, as the system's computers do: a play's
    // computer number is used directly as the index, and 0 gives an empty name.
    ComputerNames << QString();
    if (mSystem) {
        const qint32 n = mSystem->ComputerCount();
        for (qint32 i = 1; i <= n; ++i)
            ComputerNames << mSystem->Computer(i).value(0);
    }
    // Without scratch files the report still exists, with mFiles null. UpdateDisplay then shows a
    // message instead of gathering, and ShowCopyrightResults does nothing.
    mFiles = std::make_unique<cCopyrightTempFiles>();
    if (!mFiles->IsOpen())
        mFiles.reset();
}

void cCopyrightReport::doEvents()
{
    // Code run by these events can change mBusy or mClosing before the call returns, which is why
    // the loops test them again afterwards.
    platform::Ui().DoEvents();
}

void cCopyrightReport::idle()
{
    mBusy = false;
    if (mView)
        mView->GatherEnded();
}

void cCopyrightReport::UpdateDisplay()
{
    // Events run during a gathering, so a second request can arrive in the middle of the first; it
    // is dropped.
    if (mBusy)
        return;
    const tyCopyrightSettings& s = Model.Settings;
    // A missing mAudio gets the same answer as a bad cart number, so gather can use mAudio without
    // testing it.
    if (!mAudio || !mAudio->IsValidCartNumber(s.HDStart)) {
        platform::Ui().MsgBox("You must enter a valid 'From' cart number", platform::vbExclamation, QString());
        return;
    }
    if (!mAudio->IsValidCartNumber(s.HDEnd)) {
        platform::Ui().MsgBox("You must enter a valid 'To' cart number", platform::vbExclamation, QString());
        return;
    }
    // The carts are compared as numbers: as text, "900" would come after "1000". Equal numbers
    // pass and give a report on one cart.
    if (cGeneralFunctions::Val(s.HDStart) > cGeneralFunctions::Val(s.HDEnd)) {
        platform::Ui().MsgBox("You must enter an End Cart number that is higher than the Start Cart Number",
                              platform::vbInformation, QString());
        return;
    }
    if (!mFiles) {
        platform::Ui().MsgBox("There was a problem deleting a temp file. The error returned was : the temporary files "
                              "could not be made",
                              platform::vbInformation, QString());
        return;
    }
    // Set before the first events run, so that a new request made by one of them is refused above.
    mBusy = true;
    Rows.clear();
    if (mView)
        mView->GatherStarted();
    doEvents();
    if (mClosing)
        return;
    QString error;
    if (!mFiles->Reset(error)) {
        platform::Ui().MsgBox("There was a problem deleting a temp file. The error returned was : " + error,
                              platform::vbInformation, QString());
        idle();
        return;
    }
    if (!gather())
        return; // the window is closing: nothing more is touched
    // If mBusy is still set, gathering ran to its end; if something cleared it, the run was
    // stopped and no rows are shown. It has to be cleared before the call because
    // ShowCopyrightResults refuses to start while it is set.
    if (mBusy) {
        mBusy = false;
        ShowCopyrightResults();
        if (mClosing)
            return;
    }
    idle();
}

// Returns false only when the window is closing. A stopped run returns true with mBusy cleared,
// and UpdateDisplay tells the two apart by that.
bool cCopyrightReport::gather()
{
    const tyCopyrightSettings& s = Model.Settings;
    tyDateTime from, to;
    if (s.ExplicitPeriod()) {
        from = s.PlayedStart;
        to = s.PlayedEnd;
    } else {
        const tyDateTime now = cTimeFunctions::NowDateTime();
        // With RecentHours at 24, a run at 10:00 starts at 10:00 on the day before, so the loop
        // covers two calendar days.
        from = cTimeFunctions::AddSeconds(now, -3600.0 * s.RecentHours);
        to = now;
    }
    // Both end days count, so a period within one day gives 1. Inside the loop the value is at
    // least 1 and can be divided by.
    const qint32 days = to.Date - from.Date + 1;
    const QString settings = Model.GetLegacySettings(false);
    qint64 record = 0;
    for (qint32 d = from.Date; d <= to.Date; ++d) {
        if (mClosing) {
            mBusy = false;
            return false;
        }
        if (!mBusy)
            break;
        if (mView) {
            mView->SetStatusText("Checking " + CopyrightFormatFN::FormatPattern(QVariant(double(d)), "ddddd"));
            mView->SetProgress(static_cast<int>(double(d - from.Date) / days * 100));
        }
        // The log is read day by day; only the first day starts at the period's time and only the
        // last ends at it. From 36000 seconds on day 100 to 7200 on day 102, the parts are 36000
        // to the day's end, the whole of day 101, and 0 to 7200.
        const tyDateTime dayFrom{d, d == from.Date ? from.Time : 0.0f};
        const tyDateTime dayTo{d, d == to.Date ? to.Time : cCopyrightReportModel::EndOfDaySeconds};
        std::vector<IPlayLogEntryPtr> entries;
        const std::shared_ptr<IPlayLogReader> reader = mSystem ? mSystem->NewPlayLogReader() : nullptr;
        const qint32 count = reader ? reader->Entries(dayFrom, dayTo, settings, entries) : 0;
        if (count < 1)
            continue;
        const size_t total = entries.size();
        for (size_t i = 0; i < total; ++i) {
            // Progress is the days done plus the share of this one: at entry 100 of 200 on the
            // second of three days it is (0.5 + 1) / 3, or 50 percent.
            if (mView && i % 100 == 0)
                mView->SetProgress(static_cast<int>((double(i) / total + (d - from.Date)) / days * 100));
            if (i % 100 == 0)
                doEvents();
            if (mClosing) {
                mBusy = false;
                return false;
            }
            // This leaves only the entry loop; the test at the top of the day loop then ends the
            // rest.
            if (!mBusy)
                break;
            const IPlayLogEntryPtr& e = entries[i];
            // Skipped entries do not raise the record number, so the kept plays lie in the play
            // file without gaps.
            if (!e || !mAudio->CartInRange(e->CartReference(), s.HDStart, s.HDEnd))
                continue;
            ++record;
            tyCopyrightPlay play;
            play.Cart = e->CartReference();
            play.Duration = e->PlayedLength();
            play.PlayDate = cTimeFunctions::ToDate(cTimeFunctions::MakeDateTime(e->PlayDate(), e->PlayTime()));
            play.ComputerNumber = static_cast<qint16>(e->LocationNumber());
            mFiles->WritePlay(record, play);
            // Counts are filed by cart number, so a cart whose text gives no whole number above
            // zero gets none. Its play is still in the play file: it appears in the list of single
            // plays but not in the collated one.
            const double n = cGeneralFunctions::Val(play.Cart.left(32));
            if (n > 0) {
                bool ok = false;
                const qint32 whole = cGeneralFunctions::CLng(n, &ok);
                if (ok && whole > 0)
                    mFiles->CountCart(whole);
            }
        }
    }
    return true;
}

void cCopyrightReport::ShowCopyrightResults()
{
    // Works from the scratch files alone and adds to Rows, which the caller must have emptied
    // first.
    if (mBusy || !mFiles)
        return;
    mBusy = true;
    if (mView) {
        mView->DisplayStarted();
        mView->SetProgress(0);
    }
    // The first column is the row's Text and has no cell, so definition k fills cell k - 1. The
    // test keeps an empty definition list from wrapping the unsigned size below zero.
    const size_t cells = Model.Defs.size() > 0 ? Model.Defs.size() - 1 : 0;
    // Lower-cased once, by definition index, because FillCopyrightRow needs the names for each
    // row. It lowers a name itself when this list is too short.
    mLowerNames.clear();
    for (const tyCopyrightColumn& def : Model.Defs)
        mLowerNames.push_back(def.FieldName.toLower());
    // Hands back the row's index and not a reference, because a later push_back may move the rows
    // in memory.
    const auto addRow = [&](const QString& cart) {
        tyCopyrightRow r;
        r.Text = cart;
        r.Cells = QStringList(QList<QString>(static_cast<qsizetype>(cells)));
        Rows.push_back(std::move(r));
        return Rows.size() - 1;
    };
    // Events run at each tenth row and progress moves at each hundredth. Dividing by total + 1
    // keeps the bar below 100 until the end: row 100 of 199 shows 50.
    const auto tick = [&](qint64 n, qint64 total, const char* what) {
        if (n % 10 == 0) {
            if (mView)
                mView->SetStatusText(QString("%1 %2 of %3").arg(QLatin1String(what)).arg(n).arg(total));
            doEvents();
        }
        if (mView && n % 100 == 0)
            mView->SetProgress(static_cast<int>(double(n) / (total + 1) * 100));
    };
    bool stopped = false;
    if (Model.Settings.Collate) {
        // The index holds a count for each number up to the highest cart played, so most of the
        // work may be skipping zeros. The play passed on is empty, and FillCopyrightRow then takes
        // the cart from the row's text.
        const qint64 total = mFiles->IndexLength();
        for (qint64 n = 1; n <= total; ++n) {
            if (!mBusy) { stopped = true; break; }
            if (mClosing) return;
            tick(n, total, "Displaying");
            if (mClosing) return;
            const qint32 count = mFiles->CartCount(n);
            if (count > 0)
                FillCopyrightRow(tyCopyrightPlay{}, count, MaskOthers, addRow(QString::number(n)), false);
        }
    } else {
        const qint64 total = mFiles->PlayCount();
        for (qint64 r = 1; r <= total; ++r) {
            if (!mBusy) { stopped = true; break; }
            if (mClosing) return;
            tick(r, total, "Displaying");
            if (mClosing) return;
            tyCopyrightPlay play;
            // An unreadable record ends this pass, but the rows made so far still go through the
            // second one.
            if (!mFiles->ReadPlay(r, play))
                break;
            FillCopyrightRow(play, 1, MaskPlayLog, addRow(play.Cart.trimmed()), false);
        }
        // The first pass filled only what the play record gives. This one adds the values that
        // depend on the cart, and passes them to the later rows of the same cart so that its item
        // is loaded once.
        for (size_t i = 0; !stopped && i < Rows.size(); ++i) {
            if (!mBusy) break;
            if (mClosing) return;
            tick(static_cast<qint64>(i) + 1, static_cast<qint64>(Rows.size()), "Updating");
            if (mClosing) return;
            // A row already reached from an earlier row carries both masks in its Tag and is
            // passed over. With carts 10, 20, 10, the first row fills itself and the third, the
            // second fills itself, and the third is skipped.
            if (Rows[i].Tag == MaskPlayLog)
                FillCopyrightRow(tyCopyrightPlay{}, 1, MaskOthers, i, true);
        }
    }
    // These are positions in the present Rows and would point to wrong rows after the next
    // gathering.
    mCartRows.clear();
    mLowerNames.clear();
    if (mView)
        mView->DisplayEnded();
    mBusy = false;
}

QString cCopyrightReport::itemValue(IHardDiskItem& item, const tyCopyrightColumn& def) const
{
    const QString name = def.FieldName.toLower();
    if (name == "copyrightmusicduration" || name == "musicduration")
        return CopyrightFormatFN::GetTextByFormat(QVariant(item.CopyrightMusicDuration()), def.FieldFormat);
    if (name == "totalduration" || name == "copyrighttotalduration")
        return CopyrightFormatFN::GetTextByFormat(QVariant(item.CopyrightTotalDuration()), def.FieldFormat);
    // From here to the second artist name the value is returned as it stands, without the column's
    // format.
    if (name == "categoryno" || name == "categorynumber" || name == "category")
        return QString::number(item.Category());
    if (name == "categoryname" || name == "categoryinfo")
        return item.CategoryText();
    if (name == "typeno" || name == "typenumber" || name == "type")
        return QString::number(item.TypeNumber());
    if (name == "typename" || name == "typeinfo")
        return item.TypeText();
    if (name == "artistname1")
        return item.ItemArtist(1);
    if (name == "artistname2")
        return item.ItemArtist(2);
    // Any other member only through the fixed table: a settings file names no code.
    QString member = name;
    int index = 0;
    // An index may follow the name in brackets: "customfield(3)" gives member "customfield" and
    // index 3. If the closing bracket is missing, the rest of the text is read as the index.
    if (const int open = name.indexOf('('); open >= 0) {
        member = name.left(open).trimmed();
        const int close = name.indexOf(')', open);
        index = static_cast<int>(cGeneralFunctions::Val(name.mid(open + 1, close < 0 ? -1 : close - open - 1)));
    }
    for (const ItemMember& m : kItemMembers) {
        if (member != QLatin1String(m.name))
            continue;
        // An indexed member named without an index, or with one below 1, gives its first value, so
        // "itemartist" reads artist 1.
        const QVariant v = item.Property(QLatin1String(m.member), m.indexed ? std::max(index, 1) : 0);
        if (!v.isValid())
            return {};
        // The value takes the type that the table names before it is formatted; a whole number
        // drops its fraction, so 3.7 becomes 3.
        QVariant typed = v;
        if (m.kind == 'f')
            typed = QVariant(static_cast<float>(v.toDouble()));
        else if (m.kind == 'i')
            typed = QVariant(static_cast<qint32>(v.toDouble()));
        else
            typed = QVariant(v.toString());
        return CopyrightFormatFN::GetTextByFormat(typed, def.FieldFormat);
    }
    // An unknown name leaves the cell empty and a line in the trace; the other columns are filled
    // as usual.
    DebugTrace("Copyright report: no cart item value is called '" + def.FieldName + "'", 5);
    return {};
}

// Fills the empty cells of one row from the sources in SourceMask and, with SameCartRows, those of
// the later rows of the same cart. Each column tries its sources in a fixed order: play log,
// database, cart item, other. The first text found stays, so a second call with another mask only
// adds what is still missing.
void cCopyrightReport::FillCopyrightRow(const tyCopyrightPlay& Play, qint32 PlayCount, qint32 SourceMask, size_t Row,
                                        bool SameCartRows)
{
    if (Row >= Rows.size())
        return;
    QString cart = Play.Cart.trimmed();
    if (cart.isEmpty())
        cart = Rows[Row].Text;
    std::shared_ptr<IHardDiskItem> item;
    if (!cart.isEmpty() && (SourceMask & csHDItem) && mAudio) {
        qint32 flag = 0;
        if (auto stored = mAudio->HardDiskItem(cart, ItemLoadFlags, flag)) {
            // Completed for the report only; the cart is not saved.
            item = std::make_shared<IHardDiskItem>(*stored);
            if (item->CopyrightMusicDuration() == 0) item->SetCopyrightMusicDuration(item->Length());
            if (item->CopyrightTotalDuration() == 0) item->SetCopyrightTotalDuration(item->Length());
            if (item->ProductTitle().isEmpty()) item->SetProductTitle(item->ItemTitle());
            if (item->MusicTitle().isEmpty()) item->SetMusicTitle(item->ItemTitle());
            if (item->Performer().isEmpty()) item->SetPerformer(item->ItemArtist(1));
        }
    }
    QSqlRecord dbRow;
    // The tests run from left to right, so the database is asked only when the mask wants it, the
    // lists are present and a reader is set.
    const bool haveDb = !cart.isEmpty() && (SourceMask & csDBItem) && Model.DbLists.Present && mDbReader
                        && mDbReader(cart, dbRow);
    const QVariant playDate = CopyrightFormatFN::DateValue(Play.PlayDate);

    // The later rows of the same cart, in order.
    std::vector<size_t> sameRows;
    // The map from cart to row positions is built at the first call and used until
    // ShowCopyrightResults clears it, so Rows must not be reordered in between. Only later rows
    // are taken, as the earlier ones have had their turn.
    if (SameCartRows && !cart.isEmpty()) {
        if (mCartRows.isEmpty())
            for (size_t i = 0; i < Rows.size(); ++i)
                mCartRows[Rows[i].Text.toLower()].push_back(i);
        for (size_t i : mCartRows.value(cart.toLower()))
            if (i > Row)
                sameRows.push_back(i);
    }
    // Without the play record every row of the cart takes the same values: work them out once.
    const bool sameValues = !(SourceMask & csPlayLog);
    // An unset entry means not worked out yet. An empty text is also a known result and spares the
    // later rows a useless search.
    std::vector<std::optional<QString>> known(Model.Defs.size());
    size_t next = 0;
    for (size_t r = Row;;) {
        tyCopyrightRow& row = Rows[r];
        if (!cart.isEmpty())
            row.Text = cart;
        for (size_t k = 1; k < Model.Defs.size() && k - 1 < static_cast<size_t>(row.Cells.size()); ++k) {
            const tyCopyrightColumn& def = Model.Defs[k];
            if (!(def.Sources & SourceMask))
                continue;
            QString& cell = row.Cells[static_cast<qsizetype>(k - 1)];
            if (sameValues && known[k]) {
                if (cell.isEmpty())
                    cell = *known[k];
                continue;
            }
            const bool wasEmpty = cell.isEmpty();
            const QString name = k < mLowerNames.size() ? mLowerNames[k] : def.FieldName.toLower();
            if (cell.isEmpty() && (def.Sources & csPlayLog) && (SourceMask & csPlayLog)) {
                if (name == "hdreference")
                    cell = cart;
                else if (name == "playdate" || name == "playtime")
                    cell = CopyrightFormatFN::GetTextByFormat(playDate, def.FieldFormat);
                else if (name == "duration")
                    cell = CopyrightFormatFN::GetTextByFormat(QVariant(Play.Duration), def.FieldFormat);
                else if (name == "computerid")
                    cell = CopyrightFormatFN::FormatPattern(QVariant(qint32(Play.ComputerNumber)), def.FieldFormat);
                else if (name == "computername")
                    cell = (Play.ComputerNumber >= 0 && Play.ComputerNumber < ComputerNames.size())
                               ? ComputerNames.at(Play.ComputerNumber)
                               : QString();
            }
            // When the named field is missing or empty, a related one takes its place: an empty
            // MusicTitle shows the ItemTitle. If the field read last is not in the record at all,
            // the cell stays empty and the cart item below gets its chance.
            if (cell.isEmpty() && haveDb && (def.Sources & csDBItem)) {
                static const QHash<QString, QString> fallBack = {
                    {"musictitle", "ItemTitle"},      {"producttitle", "ItemTitle"},   {"categoryinfo", "CategoryName"},
                    {"typeinfo", "TypeName"},         {"genderinfo", "GenderName"},    {"performer", "ArtistName1"},
                    {"artistname(1)", "ArtistName1"}, {"artistname(2)", "ArtistName2"}, {"artistname(3)", "ArtistName3"}};
                bool failed = dbRow.indexOf(def.FieldName) < 0;
                QVariant v = failed ? QVariant() : dbRow.value(def.FieldName);
                if (v.isNull() || v.toString().isEmpty()) {
                    const QString other = fallBack.value(name);
                    if (!other.isEmpty()) {
                        failed = dbRow.indexOf(other) < 0;
                        v = failed ? QVariant() : dbRow.value(other);
                    }
                }
                if (!failed)
                    cell = CopyrightFormatFN::GetTextByFormat(v, def.FieldFormat);
            }
            if (cell.isEmpty() && item && (def.Sources & csHDItem))
                cell = itemValue(*item, def);
            if (cell.isEmpty() && (def.Sources & csOther) && (SourceMask & csOther)) {
                if (name == "playcount" && PlayCount >= 0)
                    cell = CopyrightFormatFN::FormatPattern(QVariant(PlayCount), def.FieldFormat.isEmpty() ? "0" : def.FieldFormat);
                else if (name == "literal")
                    cell = def.FieldFormat;
            }
            // Kept only if the cell was empty at the start; otherwise the text was this row's own
            // and must not spread to the others.
            if (sameValues && wasEmpty)
                known[k] = cell;
        }
        // Marks which sources this row has been through, even where they gave nothing;
        // ShowCopyrightResults relies on it to skip finished rows.
        row.Tag |= SourceMask;
        if (next >= sameRows.size())
            break;
        r = sameRows[next++];
    }
}

QString cCopyrightReport::RowValue(const tyCopyrightRow& row, const QString& key, bool* found) const
{
    const int c = Model.ColumnIndex(key);
    // Lets the caller tell a missing column from an empty value, since both return an empty text.
    if (found)
        *found = c >= 0;
    if (c < 0)
        return {};
    if (c == 0)
        return row.Text;
    return row.Cells.value(c - 1);
}

bool cCopyrightReport::IsReturnsFormat(const QString& format)
{
    const QString f = format.toUpper();
    return f == "UKPPL" || f == "UKPRS" || f == "IMROCOMM" || f == "IMROMUS";
}

// Builds the whole file in memory: the header, then one line for each index in order, so the
// caller decides which rows go out and in what sequence. Indexes beyond Rows are skipped, and a
// format it does not know gives no bytes.
QByteArray cCopyrightReport::ReturnsFile(const QString& format, const std::vector<size_t>& order) const
{
    const QString f = format.toUpper();
    QStringList header;
    if (f == "UKPPL")
        header = {"AirDate", "AirTime", "ProgrammeName", "MusicTitle", "Performer", "Composers", "RecordLabel",
                  "RecordNumber", "ISRC", "Duration", "NumberOfPlays"};
    else if (f == "UKPRS")
        header = {"Station Name", "TransmissionDate", "ProgrammeName", "ProgrammeStartTime", "UsageIndicator",
                  "MusicTitle", "Artist", "Composers", "Publishers", "Arrangers", "RecordLabel", "RecordNumber",
                  "Duration", "NumberOfPlays", "TuneCode", "ISRC"};
    else if (f == "IMROCOMM")
        header = {"CartNumber", "PlayedDate", "PlayedTime", "ProductTitle", "Title", "Artist", "Composers",
                  "Publishers", "Arrangers", "RecordLabel", "RecordNumber", "FullDuration", "PlayedDuration"};
    else if (f == "IMROMUS")
        header = {"PlayedDate", "PlayedTime", "Type", "Title", "Artist", "Composers", "Publishers", "Arrangers",
                  "RecordLabel", "RecordNumber", "FullDuration", "PlayedDuration"};
    else
        return {};
    QHash<QString, QString> dates;
    QHash<QString, int> columns;
    // If a key occurs twice, its first column is the one used.
    for (size_t i = 0; i < Model.Columns.size(); ++i)
        if (!columns.contains(Model.Columns[i].Key))
            columns.insert(Model.Columns[i].Key, static_cast<int>(i));
    // The columns of the keys, found once; -1 for a key the report has no column for.
    QHash<const char*, int> keyColumns;
    for (const char* key : {"AIRDATE", "AIRTIME", "CODE", "PRODUCTTITLE", "MUSICTITLE", "PERFORMER", "COMPOSER",
                            "PUBLISHER", "RECORDLABEL", "RECORDINGNUMBER", "ISRC", "PLAYEDDURATION", "MUSICDURATION",
                            "PLAYCOUNT"})
        keyColumns.insert(key, columns.value(QLatin1String(key), -1));
    const auto value = [&](const tyCopyrightRow& row, const char* key) {
        const int c = keyColumns.value(key, -1);
        return c < 0 ? QString() : c == 0 ? row.Text : row.Cells.value(c - 1);
    };
    QString out = header.join(',') + "\r\n";
    for (size_t index : order) {
        if (index >= Rows.size())
            continue;
        const tyCopyrightRow& row = Rows[index];
        // A value the report has no column for is an empty field: later fields keep their places.
        const auto v = [&](const char* key) { return cleaned(value(row, key)); };
        // A period holds few days: each date text is read once.
        const QString airDate = value(row, "AIRDATE");
        auto known = dates.constFind(airDate);
        if (known == dates.constEnd()) {
            const QDate d = readDate(airDate);
            // The licensing bodies read day, month and year between slashes, whatever the
            // computer's own date form (a timer's run in the C locale has none).
            known = dates.insert(airDate, d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("n/a"));
        }
        const QString& date = *known;
        const QString code = value(row, "CODE");
        QStringList fields;
        if (f == "UKPPL") {
            fields = {date, v("AIRTIME"), "Programme", v("MUSICTITLE"), v("PERFORMER"), v("COMPOSER"),
                      v("RECORDLABEL"), v("RECORDINGNUMBER"), v("ISRC"), v("PLAYEDDURATION"), "1"};
        } else if (f == "UKPRS") {
            // The empty fields hold the places of the station name, arrangers and tune code, so
            // that the line keeps the header's sixteen. A collated row stands for many plays and
            // has no single played duration, so the music duration goes out instead.
            fields = {QString(), date, "Programme", v("AIRTIME"), code == "D" ? "S" : "I", v("MUSICTITLE"),
                      v("PERFORMER"), v("COMPOSER"), v("PUBLISHER"), QString(), v("RECORDLABEL"),
                      v("RECORDINGNUMBER"), Model.Settings.Collate ? v("MUSICDURATION") : v("PLAYEDDURATION"),
                      v("PLAYCOUNT"), QString(), v("ISRC")};
        } else {
            // The two remaining formats share most of the line. IMROCOMM starts with the cart
            // number and has the product title where IMROMUS has a type letter.
            if (f == "IMROCOMM")
                fields << cleaned(row.Text);
            fields << date << v("AIRTIME");
            if (f == "IMROCOMM")
                fields << v("PRODUCTTITLE");
            else
                fields << (code == "C" ? "C" : code == "D" ? "S" : "I");
            fields << v("MUSICTITLE") << v("PERFORMER") << v("COMPOSER") << v("PUBLISHER") << QString()
                   << v("RECORDLABEL") << v("RECORDINGNUMBER") << v("MUSICDURATION") << v("PLAYEDDURATION");
        }
        out += fields.join(',') + "\r\n";
    }
    return out.toLatin1();
}

QString cCopyrightReport::FillFileName(const QString& name) const
{
    const tyCopyrightSettings& s = Model.Settings;
    // Without a fixed period there are no days to name: the placeholders stay empty.
    const auto day = [&](const tyDateTime& t) {
        return s.ExplicitPeriod() ? cTimeFunctions::DateFromDay(t.Date).toString("yyyyMMdd") : QString();
    };
    // Placeholders match in either case: with a period starting on 1 March 2024,
    // "Report_<startdate>.csv" becomes "Report_20240301.csv".
    QString out = name;
    out.replace("<STARTDATE>", day(s.PlayedStart), Qt::CaseInsensitive);
    out.replace("<ENDDATE>", day(s.PlayedEnd), Qt::CaseInsensitive);
    return out;
}

// Returns true only once the file is written; an empty order or a cancelled dialog gives false
// without a message. With a file name given, no dialog appears. The silent flag drops the message
// of success, while failures of the returns file are still reported.
bool cCopyrightReport::ExportToCSV(const QString& formatIn, const QString& fileNameIn, bool silent,
                                   const std::vector<size_t>& order, const GenericWriter& generic)
{
    QString format = formatIn.toUpper();
    if (order.empty())
        return false;
    QString fileName = fileNameIn;
    if (!fileName.isEmpty()) {
        // The settings' format is a fallback for a given file name only. In the dialog branch an
        // empty format counts as generic.
        if (format.isEmpty())
            format = Model.Settings.CsvFormat.toUpper();
    } else {
        const QString suggested = FillFileName(Model.Settings.CsvFilename);
        static const QHash<QString, QString> filters = {
            {"UKPPL", "UK PPL File Format (*.CSV)"},
            {"UKPRS", "UK PRS File Format (*.CSV)"},
            {"IMROCOMM", "IMRO Commercial+Ident Copyright format (*.CSV)"},
            {"IMROMUS", "IMRO Music Copyright format (*.CSV)"}};
        const QString genericFilter = QStringLiteral("Generic Comma Separated Variables (*.CSV)");
        const bool returns = filters.contains(format);
        std::shared_ptr<IDirectoryEntry> user = Globals().gDirectory ? Globals().gDirectory->CurrentUser() : nullptr;
        const QString documents = cFileFunctions::GetSpecialFolder(5);
        const QString folder = user ? user->Preferences().ReadFolder(kExportPathPreference, documents) : documents;
        platform::FileRequest req;
        req.mode = platform::FileRequest::Save;
        req.title = "Export Results to CSV File...";
        req.folder = folder;
        req.fileName = suggested.isEmpty() ? QStringLiteral("*.CSV") : suggested;
        req.filter = returns ? filters.value(format) + ";;" + genericFilter : genericFilter;
        QString chosenFilter;
        req.chosenFilter = &chosenFilter;
        const QStringList chosen = platform::Ui().ChooseFiles(req);
        if (chosen.isEmpty())
            return false;
        fileName = chosen.first();
        // The file type picked in the dialog decides: choosing the generic filter overrides the
        // returns format that was asked for.
        if (!returns || chosenFilter == genericFilter)
            format = "GENERIC";
        if (user)
            user->Preferences().SaveFolder(kExportPathPreference, QFileInfo(fileName).absolutePath());
    }
    // A name passed in or typed by the user may hold placeholders too. A suggested name was filled
    // before the dialog and passes through unchanged.
    fileName = FillFileName(fileName);
    const QString done = "Your Copyright Report has been saved into " + fileName;
    if (!IsReturnsFormat(format)) {
        if (!generic || !generic(fileName))
            return false;
        if (!silent)
            platform::Ui().MsgBox(done, platform::vbInformation, QString());
        return true;
    }
    // QSaveFile writes beside the target and replaces it at commit, so a failed export leaves an
    // earlier file of that name as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        modErrors::Err().Raise(kErrDeviceIO, file.errorString());
        ReportError("opening the file '" + fileName + "' to export to", kErrDeviceIO, false);
        modErrors::Err().Clear();
        return false;
    }
    const QByteArray bytes = ReturnsFile(format, order);
    // The commit is tried only after all bytes were taken; a failure of either step is reported
    // and nothing is put in place.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        modErrors::Err().Raise(kErrDeviceIO, file.errorString());
        ReportError("writing the file '" + fileName + "' to export to", kErrDeviceIO, false);
        modErrors::Err().Clear();
        return false;
    }
    if (!silent)
        platform::Ui().MsgBox(done, platform::vbInformation, QString());
    return true;
}
