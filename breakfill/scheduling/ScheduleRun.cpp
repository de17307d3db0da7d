/*
 * Runs the scheduling of adverts over a range of hours, from the first checks to the exit status.
 * RunScheduling refuses what cannot run, takes the station database's run lock, narrows the range
 * to the log, has the scheduler write the day files and then has the importer push them into the
 * log. The Outcome it fills is the shared record: ExitStatus turns it into a number and Problem
 * into a sentence. RunUnattendedSchedule wraps this for dates given as text, taking an end that
 * was not given from DefaultRange. ReadLogDetails gathers the log's dates and presets for display,
 * reporting progress as it goes.
 */
#include "breakfill/scheduling/ScheduleRun.h"

#include "breakfill/scheduling/ScheduledLogFN.h"
#include "breakfill/scheduling/iScheduleCallback.h"
#include "services/Globals.h"
#include "services/Tools4_Common.h"
#include "services/Tools4_DirectoryEvents.h"
#include "services/modDebug.h"
#include "platform/base/Clock.h"
#include "platform/base/DataRoot.h"
#include "platform/base/StopSignals.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/stationdb/IStationDatabase.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>

using namespace ScheduledLogFN;

namespace ScheduleRun {

namespace {

// Fills the outcome before the box opens, so the reason is recorded however long the box stays up.
// Started stays false, which makes ExitStatus judge by RefusedFor; the default, Checks, ends as
// usRefused.
void refuse(Outcome& outcome, const QString& text, int icon, Refusal why = Refusal::Checks)
{
    outcome.Refusal = text;
    outcome.RefusedFor = why;
    platform::Ui().MsgBox(text, icon, cGeneralFunctions::AppTitle());
    DebugTrace("Scheduling refused - " + text, dbmNormal);
}

// Cuts a time back to its hour: 07:45:30 is 27930 seconds, 7.76 hours, so it becomes 25200,
// 07:00:00.
tyDateTime hourStartOf(const tyDateTime& t)
{
    return tyDateTime{t.Date, static_cast<float>(std::floor(t.Time / 3600.0f) * 3600.0f)};
}

// A folder can be written when a file can be made in it (this holds for every user,
// including one whose rights the permission bits do not tell).
bool folderWritable(const QString& folder)
{
    // Opening creates the file under a unique name, and the probe's destructor removes it again.
    QTemporaryFile probe(folder + "/.write-check-XXXXXX");
    return probe.open();
}

const char* const kNoStationDatabase = "You must select a valid Station Database";

// A station database that was open and is no longer: its server went away.
QString lostText(const IStationDatabase& db)
{
    return "The station database's server was lost: " + db.LastError();
}

// Holds the run's lock of the station database while the run lasts.
struct RunLock {
    // Stays empty until LockRun has succeeded, so the destructor cannot unlock a run held by
    // someone else.
    std::shared_ptr<IStationDatabase> db;
    ~RunLock() { Release(); }
    // Before a refusal's box: one left unanswered must not keep the next run out.
    void Release()
    {
        if (db)
            db->UnlockRun();
        // Makes a second Release harmless, such as the destructor's after an early one.
        db.reset();
    }
};

} // namespace

// Builds the default folder for the day files from the playout system's data path, or from the
// data root when there is no playout system or its path is empty. Trailing slashes are cut first:
// "/data//" with short name "ABC" gives "/data/Adverts/ABC".
QString GetAdvertsFolder(const IPlayoutSystem* playoutSystem, const IStationDatabase& stationDatabase)
{
    QString base = playoutSystem ? playoutSystem->DataPath(4) : QString();
    if (base.isEmpty())
        base = platform::DataRoot::Path();
    while (base.endsWith('/') && base.size() > 1)
        base.chop(1);
    QString shortName = stationDatabase.DatabaseInfo() ? stationDatabase.DatabaseInfo()->ShortName() : QString();
    return base + "/Adverts/" + shortName;
}

// Each refusal returns with Started still false and before anything is scheduled. Once Started is
// set, failures are told by the Scheduling and Push summaries instead. The progress callback may
// be null, as it is for an unattended run.
Outcome RunScheduling(const Request& request, iScheduleCallback* progress)
{
    Outcome outcome;
    // This copy keeps the database object alive for the whole run, even if the global is set to
    // another one meanwhile.
    std::shared_ptr<IStationDatabase> db = Globals().gStationDatabase;
    if (!db) {
        refuse(outcome, kNoStationDatabase, platform::vbInformation, Refusal::NoStationDatabase);
        return outcome;
    }
    // A check that failed for a server that went away says so, not what it checked.
    auto lost = [&] {
        if (db->IsOpen())
            return false;
        refuse(outcome, lostText(*db), platform::vbExclamation, Refusal::ServerLost);
        return true;
    };
    if (lost())
        return outcome;
    // Difference is positive when its second time is the later one, so equal times are refused as
    // well.
    if (request.Start.IsEmpty() || request.End.IsEmpty() || Difference(request.Start, request.End) <= 0) {
        refuse(outcome, "The start time must be before the end time", platform::vbExclamation);
        return outcome;
    }
    // One run at a time on a station database: a second would push the same hours again.
    RunLock runLock;
    // LockRun can also fail because the server has gone, so that is asked before blaming another
    // run. The holder's text, filled in by LockRun, goes into the message.
    if (QString holder; !db->LockRun(holder)) {
        if (lost())
            return outcome;
        const QString name = db->DatabaseInfo() ? db->DatabaseInfo()->ShortName() : QString();
        refuse(outcome, "Another scheduling run is working on the Station Database '" + name + "' (" + holder +
                            "); this run changed nothing. Try again when it has finished",
               platform::vbExclamation, Refusal::AnotherRun);
        return outcome;
    }
    // From here on, each return gives the lock back through RunLock's destructor.
    runLock.db = db;
    auto settings = db->Settings();
    QString folder = settings ? settings->AdvertsLogsDirectory() : QString();
    // An unset folder gets the default, which is created and saved in the settings so that later
    // runs find it there.
    if (folder.isEmpty() && settings) {
        folder = GetAdvertsFolder(Globals().gPlayoutSystem.get(), *db);
        QDir().mkpath(folder);
        settings->SetAdvertsLogsDirectory(folder);
        settings->Save();
    }
    const bool folderThere = !folder.isEmpty() && QFileInfo(folder).isDir();
    // Without this the run would go on to fail every hour, after clearing the range.
    const bool folderWrites = folderThere && folderWritable(folder);
    // Covers both folder refusals below, since a missing folder also counts as not writable. The
    // lock has to go before their boxes open.
    if (!folderWrites)
        runLock.Release();
    // A lost server can leave the settings, and so the folder, empty; the message should then name
    // the server.
    if (!folderThere && lost())
        return outcome;
    if (!folderThere) {
        refuse(outcome, "You must select a valid Advert Logs Directory in Station Database Settings",
               platform::vbExclamation);
        return outcome;
    }
    if (!folderWrites) {
        refuse(outcome, "The Advert Logs Directory \"" + folder + "\" cannot be written to; check its permissions",
               platform::vbExclamation);
        return outcome;
    }

    // A range wider than the log would walk hours that cannot be there, one line each: the run
    // takes the log's own first and last hour.
    tyDateTime start = request.Start;
    tyDateTime end = request.End;
    // Clips both ends to whole hours of the log. With a log from 1 May 06:00 to 3 May 05:20, a
    // request from 30 April 00:00 to 3 May 23:59:59 becomes 1 May 06:00 to 3 May 05:59:59. An
    // answer of 0 for either end skips the narrowing.
    if (const double earliest = db->EarliestItemTime(), latest = db->LatestItemTime(); earliest > 0 && latest > 0) {
        const tyDateTime first = hourStartOf(FromSerial(earliest));
        const tyDateTime last = AddSeconds(hourStartOf(FromSerial(latest)), 3599);
        if (Difference(start, first) > 0)
            start = first;
        if (Difference(last, end) > 0)
            end = last;
        if (Difference(start, end) <= 0) {
            // No hour of the log in it: the hours are walked as asked, and each is said missing.
            start = request.Start;
            end = request.End;
        } else if (Difference(start, request.Start) != 0 || Difference(end, request.End) != 0) {
            // Set only when an end really moved; callers can show it, and it is written to the
            // application log once that is started.
            outcome.RangeNote = "The range " + DateTimeText(request.Start) + " to " + DateTimeText(request.End) +
                                " was narrowed to the Scheduled Log's " + DateTimeText(start) + " to " + DateTimeText(end);
        }
    }

    QString playoutData = Globals().gPlayoutSystem ? Globals().gPlayoutSystem->DataPath(4) : QString();
    if (playoutData.isEmpty())
        playoutData = platform::DataRoot::Path();
    // Must come before the range note is written, as the note belongs in this run's log.
    StartApplicationLog(playoutData + "/Breakfill v4", Tools4_Common::alNumbered | Tools4_Common::alComputerName);
    if (!outcome.RangeNote.isEmpty()) {
        WriteApplicationLog("", outcome.RangeNote);
        DebugTrace(outcome.RangeNote, dbmNormal);
    }
    // The dividing line for ExitStatus and Problem: from here the outcome is judged by what was
    // done, not by RefusedFor.
    outcome.Started = true;
    if (request.Started)
        request.Started();

    const QString rangeText = DateTimeText(start) + " to " + DateTimeText(end);
    cAdvertScheduler scheduler;
    cAdvertLogImporter importer;
    importer.SetStationDatabase(db);
    scheduler.SetProgressCallback(progress);
    // Uses the narrowed range, and so does the push below; both have to walk the same hours.
    outcome.Scheduled = scheduler.ScheduleAdverts(start, end, request.ForceFull, request.DiagnosticMode);
    outcome.Scheduling = scheduler.LastSummary();
    outcome.StoppedBy = outcome.Scheduling.StoppedBy;
    outcome.StoppedAt = outcome.Scheduling.StoppedAt;
    QString area = rangeText;
    if (outcome.Scheduling.HoursFailed > 0)
        area += " (" + QString::number(outcome.Scheduling.HoursFailed) + " hour(s) failed)";
    // Recorded before the push starts, so a failure in scheduling has its own entry whatever the
    // push does.
    LogActionToDirectory(kEventCategory, kEventType, "Scheduled Adverts for Log", area, outcome.Scheduled ? 1 : 0);

    // Hours that did get their lines are pushed even when others failed: they are already
    // in the day files, and the failure is recorded above.
    if (outcome.Scheduled || outcome.Scheduling.WalkedRange) {
        importer.SetProgressCallback(progress);
        // Tells the importer which days this run's scheduler wrote.
        importer.SetScheduledDays(outcome.Scheduling.DaysWritten);
        outcome.Pushed = importer.ImportLogFiles(start, end, true);
        outcome.Push = importer.LastSummary();
        QString pushArea = rangeText;
        if (outcome.Push.HoursFailed > 0)
            pushArea += " (" + QString::number(outcome.Push.HoursFailed) + " hour(s) could not be pushed)";
        LogActionToDirectory(kEventCategory, kEventType, "Log Adverts Added", pushArea, outcome.Pushed ? 1 : 0);
        // The push's stop replaces the one noted after scheduling; that one stands when no push
        // follows.
        outcome.StoppedBy = outcome.Push.StoppedBy;
        outcome.StoppedAt = outcome.Push.StoppedAt;
    }
    // Asked last, so a server lost at any point of the run is noted, even after some hours were
    // done.
    if (!db->IsOpen())
        outcome.ServerLost = db->LastError();
    return outcome;
}

// Gives -1 when no station database is open, which keeps that case apart from a removal that found
// nothing and gives 0.
qint32 RunRemoval(const tyDateTime& start, const tyDateTime& end)
{
    std::shared_ptr<IStationDatabase> db = Globals().gStationDatabase;
    if (!db || !db->IsOpen())
        return -1;
    return db->RemoveScheduledAdverts(ToSerial(start), ToSerial(end));
}

// Proposes the hours that still need adverts: from the hour after the last marked one to the end
// of that day, or the whole log when no hour is marked. False means the first or last log item
// could not be read, and start and end are then left untouched.
bool DefaultRange(IStationDatabase& db, tyDateTime& start, tyDateTime& end)
{
    IScheduledLogItemPtr firstItem = db.FirstItem();
    IScheduledLogItemPtr lastItem = db.LastItem();
    if (!firstItem || !lastItem)
        return false;
    const tyDateTime first = hourStartOf(FromSerial(db.ReferenceDateTime(firstItem->Reference())));
    const tyDateTime last = AddSeconds(hourStartOf(FromSerial(db.ReferenceDateTime(lastItem->Reference()))), 3599);

    // Day 0 stands for "no marked hour" in the test below.
    tyDateTime lastAdvertHour{0, 0};
    if (const double marked = db.LastMarkedHourReference(); marked != 0)
        lastAdvertHour = hourStartOf(FromSerial(db.ReferenceDateTime(marked)));
    start = first;
    end = last;
    if (lastAdvertHour.Date > 0) {
        // The end takes its day from the moved start: a marked hour of 2 May 14:00 gives 2 May
        // 15:00 to 23:59:59, while 2 May 23:00 gives the whole of 3 May.
        start = AddSeconds(lastAdvertHour, 3600);
        end = tyDateTime{start.Date, 86399};
    }
    // Kept within the hours the log covers.
    if (Difference(start, last) < 0)
        start = hourStartOf(last);
    // When the log's last hour is already marked, that hour is proposed again: with a log ending
    // at 17:59:59 and 17:00 marked, the start comes back from 18:00 to 17:00 and the end from
    // 23:59:59 to 17:59:59.
    if (Difference(end, last) < 0)
        end = last;
    if (Difference(first, start) < 0)
        start = first;
    return true;
}

// Tries the forms with a time first, then the dates alone; the whole text has to fit a form.
// Slashed dates are read day first, so 03/04/2024 is 3 April. When no form fits, the result is
// false and value keeps what it had.
bool ParseDateTimeText(const QString& text, tyDateTime& value)
{
    const QString t = text.trimmed();
    static const char* dateTimeFormats[] = {"yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm",
                                            "yyyy-MM-dd HH:mm",    "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm"};
    for (const char* f : dateTimeFormats) {
        QDateTime dt = QDateTime::fromString(t, f);
        if (dt.isValid()) {
            // The whole-number division drops milliseconds; 07:30 becomes 27000 seconds.
            value = tyDateTime{DayOf(dt.date()), static_cast<float>(dt.time().msecsSinceStartOfDay() / 1000)};
            return value.Date > 0;
        }
    }
    for (const char* f : {"yyyy-MM-dd", "dd/MM/yyyy", "yyyyMMdd"}) {
        QDate d = QDate::fromString(t, f);
        if (d.isValid()) {
            // A date alone means its midnight; ReadUnattendedRange stretches it to the end of the
            // day when it is the range's end.
            value = tyDateTime{DayOf(d), 0};
            return value.Date > 0;
        }
    }
    return false;
}

// Checks the texts before it asks the log anything, so a mistyped date is reported as such even
// when the log is empty. usDone means the range can be used; an end that was not given stays unset
// for the caller to fill.
int ReadUnattendedRange(IStationDatabase& db, const QString& startText, const QString& endText,
                        UnattendedRange& range)
{
    // Shows and traces the reason, then hands the status back so that a check can refuse in one
    // return.
    auto refuseRange = [](const QString& text, int status) {
        platform::Ui().MsgBox(text, platform::vbExclamation, cGeneralFunctions::AppTitle());
        DebugTrace("Unattended scheduling refused - " + text, dbmNormal);
        return status;
    };
    range = UnattendedRange{};
    tyDateTime given{};
    if (!startText.trimmed().isEmpty()) {
        if (!ParseDateTimeText(startText, given))
            return refuseRange("The start \"" + startText.trimmed() + "\" is not a valid date", usRefused);
        // A start inside an hour takes in the whole hour: 07:30 becomes 07:00.
        range.Start = hourStartOf(given);
        range.StartGiven = true;
    }
    if (!endText.trimmed().isEmpty()) {
        if (!ParseDateTimeText(endText, given))
            return refuseRange("The end \"" + endText.trimmed() + "\" is not a valid date", usRefused);
        // A date alone ends with that day; a time ends with its hour.
        const bool dateOnly = !endText.contains(':');
        // The forms with a time all hold a colon and the plain dates do not. "2024-05-01" ends at
        // 23:59:59 and "2024-05-01 07:30" at 07:59:59.
        range.End = dateOnly ? tyDateTime{given.Date, 86399} : AddSeconds(hourStartOf(given), 3599);
        range.EndGiven = true;
    }
    // Compares the rounded ends, so 07:30 to 07:40 is accepted as 07:00 to 07:59:59.
    if (range.StartGiven && range.EndGiven && Difference(range.Start, range.End) <= 0)
        return refuseRange("The start time must be before the end time", usRefused);

    const double earliest = db.EarliestItemTime();
    const double latest = db.LatestItemTime();
    // The caller says why a database that went away answered nothing.
    if ((earliest <= 0 || latest <= 0) && !db.IsOpen())
        return usNoDatabase;
    // The database is still open at this point, so 0 really means a log without items.
    if (earliest <= 0 || latest <= 0)
        return refuseRange("The Scheduled Log is empty, so there is nothing to schedule", usNoScheduledLog);
    if (range.StartGiven || range.EndGiven) {
        const tyDateTime first = hourStartOf(FromSerial(earliest));
        const tyDateTime last = AddSeconds(hourStartOf(FromSerial(latest)), 3599);
        // An end that was not given is borrowed from the log for this check alone; range itself is
        // not changed.
        const tyDateTime s = range.StartGiven ? range.Start : first;
        const tyDateTime e = range.EndGiven ? range.End : last;
        // Refuses only a range wholly before or after the log. One that overlaps in part goes
        // through, and RunScheduling narrows it.
        if (Difference(s, last) < 0 || Difference(first, e) < 0)
            return refuseRange("There is no Scheduled Log for " + DateTimeText(s) + " to " + DateTimeText(e) +
                                   " (the Scheduled Log covers " + DateTimeText(first) + " to " + DateTimeText(last) +
                                   ")",
                               usNoScheduledLog);
    }
    return usDone;
}

// The first case that fits decides, so the order matters: a stop or a lock is reported as itself
// before success or failure is looked at.
int ExitStatus(const Outcome& outcome)
{
    if (!outcome.Started) {
        switch (outcome.RefusedFor) {
        case Refusal::NoStationDatabase: return usNoStationDatabase;
        case Refusal::ServerLost: return usNoDatabase;
        case Refusal::AnotherRun: return usAnotherRun;
        default: return usRefused;
        }
    }
    if (outcome.StoppedBy)
        return usStopped;
    // Another program's lock refused the rest of the run.
    if (outcome.Push.Locked)
        return usRefused;
    if (outcome.Succeeded())
        return usDone;
    // A lost server gives usPushFailed even when the scheduling had failed too, so this has to
    // stand before the next line.
    if (!outcome.ServerLost.isEmpty())
        return usPushFailed;
    return outcome.Scheduled ? usPushFailed : usFailed;
}

// Gives one sentence for a run that started and did not succeed, and an empty text otherwise. The
// most basic cause is tried first, since a stop or a lost server also leaves the later summaries
// incomplete.
QString Outcome::Problem() const
{
    // A refused run has said why already (Refusal).
    if (!Started || Succeeded())
        return {};
    if (StoppedBy)
        return "stopped by " + platform::StopSignals::Name(StoppedBy) + " at " + DateTimeText(StoppedAt) +
               ": the hours before it are whole, the others were left as they were";
    if (!ServerLost.isEmpty())
        return "the station database's server was lost: " + ServerLost;
    // Scheduling comes before the push: when it failed, its own problem is the one to tell.
    if (!Scheduled)
        return !Scheduling.Problem.isEmpty() ? Scheduling.Problem : QString("the adverts could not be scheduled");
    if (!Push.Problem.isEmpty())
        return Push.Problem;
    return Push.Text.isEmpty() ? QString("the push did not run to its end") : Push.Text;
}

// Returns an exit status on every path. The result, when wanted, is filled only if RunScheduling
// was reached; after an earlier return it holds whatever the caller put there.
int RunUnattendedSchedule(const QString& startText, const QString& endText, Outcome* result)
{
    std::shared_ptr<IStationDatabase> db = Globals().gStationDatabase;
    if (!db) {
        platform::Ui().MsgBox(kNoStationDatabase, platform::vbInformation, cGeneralFunctions::AppTitle());
        DebugTrace("Unattended scheduling - no station database is open", dbmNormal);
        return usNoStationDatabase;
    }
    // Lost with its server before the run: whatever was being read, that is the reason.
    auto lost = [&] {
        const QString text = lostText(*db);
        platform::Ui().MsgBox(text, platform::vbExclamation, cGeneralFunctions::AppTitle());
        DebugTrace("Unattended scheduling - " + text, dbmNormal);
        return usNoDatabase;
    };
    if (!db->IsOpen())
        return lost();
    UnattendedRange range;
    // The server may go away while the range is read; the lost database is then reported instead
    // of the status.
    if (const int status = ReadUnattendedRange(*db, startText, endText, range); status != usDone)
        return db->IsOpen() ? status : lost();
    tyDateTime start{}, end{};
    // Both ends given: the preset range is not needed.
    if (!(range.StartGiven && range.EndGiven) && !DefaultRange(*db, start, end)) {
        if (!db->IsOpen())
            return lost();
        DebugTrace("Unattended scheduling - the scheduled log is empty", dbmNormal);
        return usNoScheduledLog;
    }
    // A given end replaces the preset one and the other stays. Should a given start fall after the
    // preset end, RunScheduling's check of the order refuses the pair.
    if (range.StartGiven)
        start = range.Start;
    if (range.EndGiven)
        end = range.End;
    // ForceFull, DiagnosticMode and the Started callback are left at the defaults of Request.
    Request request;
    request.Start = start;
    request.End = end;
    DebugTrace("Unattended scheduling from " + DateTimeText(start) + " to " + DateTimeText(end), dbmNormal);
    Outcome outcome = RunScheduling(request, nullptr);
    if (result)
        *result = outcome;
    if (outcome.Started)
        DebugTrace("Unattended scheduling " + QString(outcome.Succeeded() ? "succeeded" : "failed") + ": " +
                       outcome.Push.Text,
                   dbmNormal);
    return ExitStatus(outcome);
}

// Uses the locale's short day name and date. The seconds are floored, so 23:59:59.99 shows as
// 23:59 and does not round up to midnight; the remainder keeps 86400 within what a clock time can
// hold.
QString SummaryText(const tyDateTime& when)
{
    const QDate date = DateOfDay(when.Date);
    const QTime time = QTime(0, 0).addSecs(static_cast<int>(std::floor(when.Time)) % 86400);
    const QLocale locale;
    return locale.dayName(date.dayOfWeek(), QLocale::ShortFormat) + " " + locale.toString(date, QLocale::ShortFormat) +
           " " + time.toString("hh:mm");
}

// Reads the first item, the last item and the last hour marked as having adverts, then derives the
// bounds and presets from them. An empty log is a normal answer, with Empty left as it was and
// text to show for it. Progress may be null; the small helpers below test for that.
LogDetails ReadLogDetails(IStationDatabase& database, iScheduleCallback* progress)
{
    LogDetails d;
    IStationDatabase* db = &database;
    auto task = [progress](const QString& t) {
        if (progress)
            progress->SetCurrentTaskName(t);
    };
    auto current = [progress](double percent) {
        // Clamped before the cast, so an odd span cannot overflow the 16-bit percent.
        if (progress)
            progress->SetCurrentProcessProgressPercent(static_cast<qint16>(std::clamp(std::nearbyint(percent), 0.0, 100.0)));
    };
    auto overall = [progress](qint16 percent) {
        if (progress)
            progress->SetOverallProcessProgressPercent(percent);
    };
    if (progress)
        progress->SetCurrentProcessName("Searching for Date ranges");
    task("Finding first log item");

    DebugTrace("Reading first Log Item", dbmNormal);
    IScheduledLogItemPtr firstItem = db->FirstItem();
    current(50);
    IScheduledLogItemPtr lastItem;
    if (!firstItem) {
        DebugTrace("No Log item read", dbmNormal);
        d.MusicScheduled = "(Log is Empty)";
    } else {
        d.First = FromSerial(db->ReferenceDateTime(firstItem->Reference()));
        task("Finding last log item");
        DebugTrace("Reading Last Log Item", dbmNormal);
        lastItem = db->LastItem();
        current(100);
        if (!lastItem) {
            DebugTrace("No Log item read", dbmNormal);
            d.MusicScheduled = "(Log is Empty)";
        } else {
            // The end of the last item's hour: the log's last item need not start its hour.
            d.Last = AddSeconds(hourStartOf(FromSerial(db->ReferenceDateTime(lastItem->Reference()))), 3599.99);
            d.MusicScheduled = SummaryText(d.First) + " to " + SummaryText(d.Last);
            d.Empty = false;
        }
    }

    // Both items are needed: the span, and the percentage made from it, make no sense with one end
    // missing.
    if (d.First.Date >= 1 && lastItem) {
        overall(20);
        current(0);
        const double span = Difference(d.First, d.Last);
        task(QString());
        DebugTrace("Starting looking for Log Items", dbmNormal, vmIndent);
        DebugTrace("Finding the latest Hour Start with Adverts", dbmNormal);
        const double marked = db->LastMarkedHourReference();
        // No mark, or a mark whose item cannot be read, both count as no adverts scheduled.
        IScheduledLogItemPtr item = marked != 0 ? db->GetItem(marked) : nullptr;
        if (!item) {
            DebugTrace("No Hour Start with Adverts found", dbmNormal);
        } else {
            // Takes the day from the item's date and time and the seconds from its reference time:
            // an hour start at 14:00 gives 50400 + 3599.99, just before 15:00.
            const tyDateTime hourEnd = AddSeconds(
                tyDateTime{static_cast<qint32>(std::nearbyint(std::floor(item->ItemDateTime()))), item->ReferenceTime()},
                3599.99);
            task(DateTimeText(hourEnd));
            // Shows the share of the log after the last advert hour: 4 hours done out of 10 gives
            // 60. A log without length gives 100 rather than a division by zero.
            current(span > 0 ? 100.0 * (span - Difference(d.First, hourEnd)) / span : 100.0);
            d.LastAdvertHour = tyDateTime{hourEnd.Date, std::floor(hourEnd.Time)};
            DebugTrace("Found Log item with Adverts " + DateTimeText(d.LastAdvertHour), dbmNormal);
            d.AdvertsScheduled = SummaryText(d.LastAdvertHour);
        }
        DebugTrace("Finished looking for Log Items", dbmNormal, vmOutdent);
        current(100);
    }
    overall(60);

    // Without a log, the bounds run from today's midnight for a week: 604800 seconds are 7 days.
    if (d.Last.Date > 0 && d.First.Date > 0) {
        d.Latest = d.Last;
        d.Earliest = d.First;
    } else {
        const qint32 today = DayOf(platform::Clock::Today());
        d.Latest = AddSeconds(tyDateTime{today, 0}, 604800);
        d.Earliest = tyDateTime{today, 0};
    }
    // The whole log is the preset until a marked hour is known. After that the end takes its day
    // from the moved start, so when the last advert hour closes a day, both presets fall on the
    // next one.
    d.PresetStart = d.First;
    d.PresetEnd = d.Last;
    if (d.LastAdvertHour.Date > 0) {
        d.PresetStart = AddSeconds(d.LastAdvertHour, 3600);
        d.PresetEnd = tyDateTime{d.PresetStart.Date, 86399.99f};
    }
    return d;
}

} // namespace ScheduleRun
