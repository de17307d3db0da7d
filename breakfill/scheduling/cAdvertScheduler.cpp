/*
 * Chooses adverts for the breaks of a range of hours and writes them as lines into one advert log
 * file per day. ScheduleAdverts first clears the range's old lines from the day files, then walks
 * an outline of the scheduled log hour by hour, finds the breaks and has ScheduleBreaks fill them.
 * The finished lines of an hour stay in memory until FinishDayFile writes the whole day at once,
 * so an hour's success is known only then. The adverts, the plays of the current day and the cart
 * lengths are cached for one run, and the counts and the first problem gather in mSummary. Hours
 * marked as holding adverts are left alone throughout.
 */
#include "breakfill/scheduling/cAdvertScheduler.h"

#include "breakfill/adverts/AdvertHelpers.h"
#include "breakfill/adverts/RowSet.h"
#include "breakfill/adverts/cAdvert.h"
#include "breakfill/scheduling/AdvertLog_FN.h"
#include "breakfill/scheduling/AdvertLogFile.h"
#include "breakfill/scheduling/ScheduledLogFN.h"
#include "breakfill/scheduling/iScheduleCallback.h"
#include "services/Globals.h"
#include "services/Tools4_Common.h"
#include "services/modErrors.h"
#include "platform/base/Clock.h"
#include "platform/base/StopSignals.h"
#include "platform/playout/IHardDiskItem.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/stationdb/IStationDatabase.h"
#include "platform/stationdb/StationSqlDialect.h"
#include "platform/ui/UiService.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

using namespace ScheduledLogFN;

namespace {

// Rounds to a whole percent, so 1 of 3 gives 33. A zero denominator gives 0, which covers a run
// that starts and ends at the same moment.
qint16 percentOf(double numerator, double denominator)
{
    if (denominator == 0)
        return 0;
    return static_cast<qint16>(std::nearbyint(100.0 * numerator / denominator));
}

void appLog(const QString& text)
{
    WriteApplicationLog(QString(), text);
}

// Whole hour of a time in seconds: 3599 gives 0 and 3600 gives 1. A time of 86400 gives 24, which
// is why callers cap the end of a range at 23.
int hourOf(float seconds)
{
    return static_cast<int>(std::floor(seconds / 3600.0f));
}

// Why the push would refuse the advert's day-file lines, or nothing: a line holding neither
// a title nor a cart (as the push reads them back) is taken for a corrupt log.
QString unplayableReason(const cAdvert& advert, const IStationDatabaseSettings* settings)
{
    // Without settings the offset is 0, so the check still runs on a database that has none to
    // give.
    const qint32 offset = settings ? settings->CartOffset() : 0;
    // Reference 2 is tested only when the advert uses tail audio, so an empty second reference
    // does not bar an ordinary advert.
    for (int k = 1; k <= (advert.UseTailAudio() ? 2 : 1); ++k) {
        // The line is built and read back with the log's own functions, so the test sees what
        // survives the round trip and not just what the advert holds.
        const QString line =
            AdvertLog_FN::BuildAdvertLogLine(0, QString(), advert.HDReference(k), advert.ItemTitle(), "R", 0, QString());
        if (AdvertLog_FN::GetAdvertLogLineTitle(line).isEmpty() && AdvertLog_FN::GetAdvertLogLineCart(line, offset).isEmpty())
            return k == 1 ? QString("it has neither a title nor a cart")
                          : QString("it has no title and plays a tail without a cart");
    }
    // Filled by FindOversizedPlays and used only for the message. The limit quoted there is 32767,
    // the largest qint16, the type in which an hour's plays are held.
    int day = 0, hour = 0;
    double plays = 0;
    if (advert.FindOversizedPlays(day, hour, plays))
        return QString("it asks for %1 plays on %2 at %3:00, more than an hour can be given (at most %4)")
            .arg(QString::number(plays, 'f', 0), QLocale::c().dayName(day, QLocale::LongFormat))
            .arg(hour, 2, 10, QChar('0'))
            .arg(std::numeric_limits<qint16>::max());
    return {};
}

} // namespace

cAdvertScheduler::cAdvertScheduler() = default;
cAdvertScheduler::~cAdvertScheduler() = default;

// Loads the adverts that may play in the run into mRunAdverts. On a failed query it returns before
// mAdvertsRead is set, so the next hour with breaks tries again. A single bad row does not fail
// the read: it is counted, logged and skipped.
bool cAdvertScheduler::ReadRunAdverts(IStationDatabase& db, QString& error)
{
    QSqlDatabase connection = db.Connection();
    platform::StationSqlDialect dialect = platform::StationSqlDialect::For(connection);
    // Both bounds are starts of hours. For a run from 10:00 to 14:30 they are 10:00 and 14:00, so
    // an advert starting at 14:15 is not fetched; it could not fill any hour of the run from its
    // first second.
    const double firstHour = ToSerial(tyDateTime{mRunStart.Date, static_cast<float>(hourOf(mRunStart.Time) * 3600)});
    const double lastHour = ToSerial(tyDateTime{mRunEnd.Date, static_cast<float>(std::min(hourOf(mRunEnd.Time), 23) * 3600)});
    // Rows whose dates are not numbers are fetched too, so that they are named as skipped
    // instead of vanishing in the comparison (text sorts above every number in SQLite).
    constexpr double kAnyNumber = 1e300;
    RowSet rows;
    // The placeholders are bound in order: the last hour goes against the start date and the first
    // hour against the end date, which together test for overlap. NULL dates need their own
    // conditions because a comparison with NULL is not true in SQL and would drop the row.
    if (!rows.Open(connection,
                   dialect.Sql("SELECT * FROM [Adverts] WHERE ([StartDate] <= ? AND [EndDate] >= ?)"
                               " OR [StartDate] IS NULL OR [EndDate] IS NULL"
                               " OR NOT ([StartDate] BETWEEN ? AND ? AND [EndDate] BETWEEN ? AND ?)"
                               " ORDER BY [StartDate] DESC"),
                   {lastHour, firstHour, -kAnyNumber, kAnyNumber, -kAnyNumber, kAnyNumber})) {
        error = rows.LastError();
        return false;
    }
    mRunAdverts.clear();
    for (; !rows.EndOfSet(); rows.MoveNext()) {
        auto advert = std::make_shared<cAdvert>();
        // Rows that cannot be read count as skipped and not as read. ScheduleAdverts relies on
        // that split to tell a range with some bad adverts from one in which none could be read.
        if (!advert->ReadFromRecordSet(&rows)) {
            ++mSummary.AdvertsSkipped;
            appLog("Skipped advert " + rows.Value("Reference").toString() + ": " + advert->ReadProblem());
            continue;
        }
        ++mSummary.AdvertsRead;
        // Held and unplayable adverts have already been counted as read, so they do not make the
        // run fail, even when nothing else is left to schedule.
        if (advert->Category() <= 0) {
            ++mSummary.AdvertsHeld;
            appLog("Passed over " + BreakFilling::AdvertText(*advert) + ": its category is " +
                   QString::number(advert->Category()));
            continue;
        }
        if (const QString why = unplayableReason(*advert, db.Settings().get()); !why.isEmpty()) {
            ++mSummary.AdvertsUnplayable;
            appLog("Passed over " + BreakFilling::AdvertText(*advert) + ": " + why);
            continue;
        }
        // The dates are copied out of the advert because AdvertsOfDay and ScheduleBreaks compare
        // them again for the days and hours they handle.
        RunAdvert run;
        run.Advert = advert;
        run.StartDate = advert->StartDate();
        run.EndDate = advert->EndDate();
        mRunAdverts.push_back(std::move(run));
    }
    if (mSummary.AdvertsSkipped > 0)
        appLog(QString::number(mSummary.AdvertsSkipped) + " advert(s) could not be read and were skipped");
    if (mSummary.AdvertsHeld > 0)
        appLog(QString::number(mSummary.AdvertsHeld) + " advert(s) passed over for a category of 0");
    if (mSummary.AdvertsUnplayable > 0)
        appLog(QString::number(mSummary.AdvertsUnplayable) + " advert(s) passed over as they cannot be played");
    mAdvertsRead = true;
    return true;
}

// Gives the adverts near a day with their plays for its hours, worked out when the day changes and
// reused by its other hours. The returned reference is to the one cached list, so it holds another
// day's adverts after a call for another day.
const std::vector<cAdvertScheduler::DayAdvert>& cAdvertScheduler::AdvertsOfDay(qint32 day)
{
    if (mAdvertsDay == day)
        return mDayAdverts;
    mAdvertsDay = day;
    mDayAdverts.clear();
    const int weekday = AdvertHelpers::Weekday(day);
    for (size_t i = 0; i < mRunAdverts.size(); ++i) {
        RunAdvert& run = mRunAdverts[i];
        // Wide of the day on both sides: each hour makes its own exact test.
        if (!(run.StartDate < day + 2.0 && run.EndDate > day - 1.0))
            continue;
        const cAdvert& a = *run.Advert;
        DayAdvert d;
        // An index into mRunAdverts, not a copy: that list must not be reordered or refilled while
        // the day's list is in use.
        d.Index = i;
        if (weekday >= 1 && weekday <= cAdvert::kDays) {
            // The weekday's plays are worked out once per advert and kept, so a run of several
            // weeks reuses them; ActualPlaysOfDay then fits them to the date.
            auto& plays = run.Weekdays[static_cast<size_t>(weekday - 1)];
            if (!plays)
                plays = std::make_unique<cAdvert::WeekdayPlays>(a.PlaysOfWeekday(weekday));
            d.Plays = a.ActualPlaysOfDay(day, *plays);
        } else {
            // A weekday number outside the table has no slot to cache in, so the hours are asked
            // for one at a time.
            for (int h = 0; h < cAdvert::kHours; ++h)
                d.Plays[static_cast<size_t>(h)] = a.ActualPlays(day, static_cast<qint16>(h));
        }
        mDayAdverts.push_back(d);
    }
    return mDayAdverts;
}

// Length of a cart, looked up once a run. An unknown cart, or no playout system, gives 0, and that
// 0 is remembered too, so a missing cart is not looked up again for the next advert using it.
float cAdvertScheduler::CartLength(const QString& cart)
{
    auto known = mCartLengths.constFind(cart);
    if (known != mCartLengths.constEnd())
        return *known;
    float length = 0;
    if (auto audio = Globals().gPlayoutSystemAudio)
        if (auto item = audio->HardDiskItem(cart, 3))
            length = std::max(0.0f, item->PlayLength(1));
    mCartLengths.insert(cart, length);
    return length;
}

// Asks the database whether the hour is marked as holding adverts. An hour absent from the log has
// reference 0 and counts as not pushed, so PrepareDayFile removes its old lines.
bool cAdvertScheduler::HourAlreadyPushed(IStationDatabase& db, const tyDateTime& hour)
{
    double reference = db.HourReference(ToSerial(hour));
    if (reference == 0)
        return false;
    IScheduledLogItemPtr start = db.HourStartItem(reference);
    return start && (start->ItemStatus() & IScheduledLogItem::StatusHourHasAdverts) != 0;
}

// The same test as HourAlreadyPushed, made on outline rows already in memory. Only an hour start
// whose time is the hour's own counts; without one the hour is taken as unmarked.
bool cAdvertScheduler::HourMarked(std::span<const tyLogOutline> items, const tyDateTime& hour)
{
    for (const tyLogOutline& item : items)
        if (item.ItemType == IScheduledLogItem::TypeHourStart && item.ReferenceTime == hour.Time)
            return (item.ItemStatus & IScheduledLogItem::StatusHourHasAdverts) != 0;
    return false;
}

// Keeps the first problem and drops later ones, since those often follow from it. The log still
// gets its own messages.
void cAdvertScheduler::noteProblem(const QString& text)
{
    if (mSummary.Problem.isEmpty())
        mSummary.Problem = text;
}

// Removes the range's hours from a day's file so they can be written anew. A missing file is
// success, as there is nothing to remove. False means the file could not be read or rewritten, and
// ScheduleAdverts then gives up before scheduling any hour.
bool cAdvertScheduler::PrepareDayFile(IStationDatabase& db, qint32 day, int firstHour, int lastHour)
{
    const QString path = db.AdvertLogFileName(day, 0);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return true;
    AdvertLogFile file;
    if (!file.Load(path)) {
        noteProblem("the advert log file " + path + " could not be read: " + file.LastError());
        modErrors::Err().Raise(5, file.LastError());
        ReportError("deleting the existing log file : " + path, 5, false);
        return false;
    }
    // Hours outside the range, and hours already in the running order, keep their lines.
    bool changed = file.Torn();
    for (int h = firstHour; h <= lastHour; ++h) {
        if (!file.HasHour(h))
            continue;
        if (HourAlreadyPushed(db, tyDateTime{day, static_cast<float>(h * 3600)}))
            continue;
        file.RemoveHour(h);
        changed = true;
    }
    // A file whose hours all stay is left as it is (a re-run over pushed days writes nothing).
    if (!changed && !file.IsEmpty())
        return true;
    // A file left without content is deleted instead of saved empty. This also catches one that
    // was empty when loaded and had nothing removed.
    if (file.IsEmpty() ? file.Remove() : file.Save())
        return true;
    noteProblem("the advert log file " + path + " could not be rewritten: " + file.LastError());
    modErrors::Err().Raise(75, file.LastError());
    ReportError("deleting the existing log file : " + path, 75, false);
    return false;
}

// Collects the hour's breaks in row order. Break rows that follow one another with the same time
// are taken as one break. It may change times both in the database and in the caller's outline
// rows.
void cAdvertScheduler::FindBreaks(IStationDatabase& db, const tyDateTime& hour, std::span<tyLogOutline> items,
                                  std::vector<tyBreak>& breaks)
{
    const float hourStart = hour.Time;
    // A value no time of day has, so the first break row cannot look like a repeat.
    float lastBreakTime = -100;
    for (tyLogOutline& item : items) {
        if (ScheduledLogFN::IsAdvertBreak(item.ItemType, item.ItemSubType, item.ItemStatus)) {
            // Two neighbouring rows at 1800 give one break. With another item between them they
            // give two, because the last branch of this loop resets lastBreakTime.
            if (item.ReferenceTime == lastBreakTime)
                continue;
            if (mProgress)
                mProgress->SetCurrentTaskName(" Found Break " + ShortDate(hour.Date) + " " + TimeOfDayText(hourStart));
            tyBreak b;
            b.BreakTime = item.ReferenceTime;
            const int n = static_cast<int>(breaks.size()) + 1;
            // In the 10:00 hour, which starts at 36000, a first break without its own time becomes
            // 36060 and a second 36120. The number counts all breaks found so far, including those
            // that had a time.
            if (b.BreakTime == hourStart || b.BreakTime == 0) {
                // A break without its own time gets one a minute apart, stored back.
                b.BreakTime = hourStart + static_cast<float>(n * 60);
                if (IScheduledLogItemPtr stored = db.GetItem(item.Reference, false)) {
                    stored->SetReferenceTime(b.BreakTime);
                    db.SaveItem(item.Reference, *stored, false);
                }
                // The outline row must take the new time too, as the next statement reads it from
                // there to recognise repeats.
                item.ReferenceTime = b.BreakTime;
            }
            lastBreakTime = item.ReferenceTime;
            b.BreakTime = BreakSeconds(b.BreakTime);
            b.BreakCategory = item.BreakCategory;
            breaks.push_back(b);
        } else if (item.ItemType == IScheduledLogItem::TypeHourStart) {
            // The start of another hour ends the walk, so breaks after it are not credited to this
            // one. The hour's own start is passed over.
            if (item.ReferenceTime != hourStart)
                break;
        } else {
            lastBreakTime = -100;
        }
    }
}

// Runs the whole job. False means that the run could not begin, was stopped, or left hours failed
// or refused, or that none of its adverts could be read; hours written before that stay written.
// Missing hours and hours kept because they were marked do not make it false.
bool cAdvertScheduler::ScheduleAdverts(const tyDateTime& startDateTime, const tyDateTime& endDateTime, bool forceFull,
                                       bool diagnosticMode)
{
    mSummary = RunSummary();
    // Takes the random source set from outside, if there is one; otherwise ScheduleBreaks makes
    // its own when first needed. Starting again from mRandom keeps a source made in an earlier run
    // from being carried over.
    mRunRandom = mRandom;
    mRunStart = startDateTime;
    mRunEnd = endDateTime;
    mAdvertsRead = false;
    mRunAdverts.clear();
    mAdvertsDay = 0;
    mDayAdverts.clear();
    mCartLengths.clear();
    mDayHours.clear();
    mDayFilePath.clear();
    std::shared_ptr<IStationDatabase> db = Globals().gStationDatabase;
    if (!db || !db->IsOpen())
        return false;
    ScheduleLog log;
    log.Diagnostic = diagnosticMode;
    log.Write = appLog;

    if (mProgress) {
        mProgress->SetCurrentTaskName(QString());
        mProgress->SetCurrentProcessName(QString());
        mProgress->SetOverallProcessName("Creating Advert Logs");
        mProgress->SetOverallProcessProgressPercent(0);
    }
    log.Diag("Deleting / renaming existing Advert Logs");
    if (mProgress)
        mProgress->SetCurrentProcessName("Erasing old Advert Logs");

    const qint32 firstDay = startDateTime.Date;
    const qint32 lastDay = endDateTime.Date;
    const int startHour = hourOf(startDateTime.Time);
    const int endHour = hourOf(endDateTime.Time);
    // For a run from 10:00 on day 100 to 24:00 on day 102, day 100 covers hours 10 to 23 and the
    // other two cover 0 to 23, the 24 being capped.
    auto firstHourOf = [&](qint32 d) { return d == firstDay ? startHour : 0; };
    auto lastHourOf = [&](qint32 d) { return d == lastDay ? std::min(endHour, 23) : 23; };
    const qint32 dayCount = lastDay - firstDay + 1;

    // All day files are prepared before the first hour is scheduled, so one that cannot be
    // rewritten stops the run early. Files prepared before it stay as rewritten.
    for (qint32 d = firstDay; d <= lastDay; ++d) {
        if (mProgress) {
            mProgress->SetCurrentTaskName(LongDate(d));
            mProgress->SetCurrentProcessProgressPercent(percentOf(d - firstDay, dayCount));
        }
        if (!PrepareDayFile(*db, d, firstHourOf(d), lastHourOf(d)))
            return false;
    }

    log.Diag("");
    if (mProgress) {
        mProgress->SetCurrentProcessName(" Preparing to Schedule");
        mProgress->SetOverallProcessProgressPercent(10);
    }
    log.Diag("Scanning Log for Ad Breaks");
    if (mProgress)
        mProgress->SetCurrentProcessName(" Finding Advert Breaks in Log");

    const double span = Difference(startDateTime, endDateTime);
    // The log's rows in reads of a month or so (not per hour or day): an outline of each
    // row, as the hours' walk needs no texts. Scheduling an hour writes only that hour's rows.
    constexpr qint32 kDaysARead = 31;
    std::vector<tyLogOutline> outline;
    size_t at = 0;
    qint32 readTo = firstDay - 1;
    bool outlineRead = true;
    constexpr qint64 kEventsEveryMs = 40;
    QElapsedTimer sinceEvents;
    for (qint32 d = firstDay; d <= lastDay; ++d) {
        if (mProgress)
            mProgress->SetCurrentProcessName("Opening Log for " + LongDate(d));
        const int first = firstHourOf(d);
        const int last = lastHourOf(d);
        // With a first day of 100 and a long run, this reads days 100 to 130, then reads again at
        // 131. A failed read costs all the hours of its block, but the next block is still tried.
        if (d > readTo) {
            readTo = std::min(lastDay, d + kDaysARead - 1);
            at = 0;
            outlineRead = db->LogOutline(HourKeyNumber(tyDateTime{d, static_cast<float>(first * 3600)}),
                                         HourKeyNumber(tyDateTime{readTo, static_cast<float>(lastHourOf(readTo) * 3600)}),
                                         outline);
            if (!outlineRead) {
                const QString why = db->LastError();
                appLog("Cannot read the Scheduled Log from " + LongDate(d) + " to " + LongDate(readTo) + " : " + why);
                noteProblem("the scheduled log could not be read: " + why);
            }
        }
        for (int h = first; h <= last; ++h) {
            tyDateTime hour{d, static_cast<float>(h * 3600)};
            // Checked between hours, so an hour is either finished or not begun. The break leaves
            // the hour loop alone; FinishDayFile still runs below and writes the hours already
            // taken.
            if (const int signal = platform::StopSignals::Received()) {
                mSummary.StoppedBy = signal;
                mSummary.StoppedAt = hour;
                break;
            }
            if (mProgress) {
                mProgress->SetCurrentProcessProgressPercent(percentOf(h - first, last - first + 1));
                mProgress->SetOverallProcessProgressPercent(percentOf(Difference(startDateTime, hour), span));
                mProgress->SetCurrentProcessName("Pushing Adverts for " + LongDate(d) + " " +
                                                 QString("%1").arg(h, 2, 10, QChar('0')) + ":00");
                platform::Ui().DoEvents();
                mProgress->SetCurrentTaskName("Finding " + QString::number(h) + ":00 in the Scheduled Log");
                platform::Ui().DoEvents();
            } else if (!sinceEvents.isValid() || sinceEvents.elapsed() >= kEventsEveryMs) {
                // Nothing shows the hours: events are let through a few times a second.
                platform::Ui().DoEvents();
                sinceEvents.start();
            }

            if (!outlineRead) {
                // Counted hour by hour, not once for the read, so the summary shows how much of
                // the range was lost.
                ++mSummary.HoursFailed;
                continue;
            }
            // The rows come by hour key; keys between the hours (no hour's) are passed over.
            const qint64 key = HourKeyNumber(hour);
            // The position only moves forward within a block, which relies on the rows being in
            // ascending order of hour key. The whole block is thus walked once, not searched for
            // each hour.
            while (at < outline.size() && outline[at].ScheduledHour < key)
                ++at;
            size_t end = at;
            while (end < outline.size() && outline[end].ScheduledHour == key)
                ++end;
            const std::span<tyLogOutline> items(outline.data() + at, end - at);
            // Moved on before any of the checks below, so an hour that is skipped does not leave
            // its rows for the next one.
            at = end;
            if (items.empty()) {
                appLog(DateTimeText(hour) + " - was not in the Scheduled log, so adverts were not sent");
                ++mSummary.HoursMissing;
                continue;
            }
            // A row read as something it does not hold would put the hour's adverts in the
            // wrong places.
            if (const auto bad = std::find_if(items.begin(), items.end(), [](const tyLogOutline& i) { return !i.ReadProblem.isEmpty(); });
                bad != items.end()) {
                const QString why = DateTimeText(hour) + " - the Scheduled Log row " + QString::number(bad->Reference, 'g', 15) +
                                    " cannot be read: " + bad->ReadProblem;
                appLog(why + ", so the hour was refused");
                noteProblem(why);
                ++mSummary.HoursRefused;
                continue;
            }
            if (HourMarked(items, hour)) {
                appLog(DateTimeText(hour) + " - already had adverts in the Scheduled Log so was not re-scheduled");
                ++mSummary.HoursKept;
                continue;
            }
            std::vector<tyBreak> breaks;
            FindBreaks(*db, hour, items, breaks);
            // An hour without breaks needs no adverts and is entered in none of the counts.
            if (breaks.empty())
                continue;
            if (mProgress) {
                mProgress->SetCurrentTaskName(" Scheduling Breaks for " + ShortDate(d) + " " + TimeOfDayText(hour.Time));
                mProgress->SetCurrentProcessProgressPercent(100);
            }
            // Written here means that no advert was due, so there is nothing to wait for. Taken
            // hours are counted by FinishDayFile; counting them here as well would count them
            // twice.
            switch (ScheduleBreaks(*db, hour, breaks, forceFull, log)) {
            case HourResult::Failed: ++mSummary.HoursFailed; break;
            case HourResult::Written: ++mSummary.HoursScheduled; break;
            case HourResult::Taken: break; // counted once its day file is written
            }
        }
        // Must come before the test for a stop, or the hours of the day taken so far would be
        // lost.
        FinishDayFile();
        if (mSummary.StoppedBy)
            break;
    }
    if (mSummary.StoppedBy) {
        const QString why = "Scheduling was stopped by " + platform::StopSignals::Name(mSummary.StoppedBy) + " at " +
                            DateTimeText(mSummary.StoppedAt) + ": the hours before it were scheduled, the others were left as they were";
        appLog(why);
        mRunAdverts.clear();
        mDayAdverts.clear();
        mCartLengths.clear();
        return false;
    }

    if (mProgress) {
        mProgress->SetCurrentTaskName("Closing Scheduled Log");
        mProgress->SetCurrentProcessName("Tidying Up");
        mProgress->SetOverallProcessName(" Completed Pushing Advert Logs");
        mProgress->SetCurrentProcessProgressPercent(100);
        mProgress->SetOverallProcessProgressPercent(100);
    }
    // Set only when no signal stopped the walk. It says nothing about whether the hours succeeded,
    // which the return value covers.
    mSummary.WalkedRange = true;
    mRunAdverts.clear();
    mDayAdverts.clear();
    mAdvertsDay = 0;
    mCartLengths.clear();
    bool ok = true;
    if (mSummary.HoursFailed > 0) {
        appLog(QString::number(mSummary.HoursFailed) + " hour(s) could not be scheduled");
        ok = false;
    }
    if (mSummary.HoursRefused > 0) {
        appLog(QString::number(mSummary.HoursRefused) + " hour(s) were refused: rows of theirs in the Scheduled Log could not be read");
        ok = false;
    }
    // Some unreadable adverts are tolerated as long as at least one could be read.
    if (mSummary.AdvertsSkipped > 0 && mSummary.AdvertsRead == 0) {
        appLog("None of the " + QString::number(mSummary.AdvertsSkipped) +
               " advert(s) of the range could be read, so nothing was scheduled");
        noteProblem("none of the " + QString::number(mSummary.AdvertsSkipped) + " advert(s) of the range could be read");
        ok = false;
    }
    return ok;
}

// Fills one hour's breaks and hands the lines to TakeHour. The caller passes at least one break.
// Taken means the lines are waiting in memory, Written that nothing was due, Failed that the
// adverts could not be read or there was no file to write to.
cAdvertScheduler::HourResult cAdvertScheduler::ScheduleBreaks(IStationDatabase& db, const tyDateTime& hour,
                                                             std::vector<tyBreak>& breaks, bool forceFull,
                                                             const ScheduleLog& log)
{
    // Texts for the log and the progress are made only when something shows them.
    const bool shown = log.Diagnostic || mProgress;
    const QString hourText = shown ? DateTimeText(hour) : QString();
    const QString dashes(50, '-');
    if (mProgress) {
        mProgress->SetCurrentTaskName("Selecting Valid Adverts");
        mProgress->SetCurrentProcessName("Scheduling Adverts for " + hourText);
        mProgress->SetCurrentProcessProgressPercent(0);
    }
    if (log.Diagnostic) {
        log.Diag(dashes);
        log.Diag("Found " + QString::number(breaks.size()) + " Breaks for : " + hourText);
    }

    QString error;
    // The adverts are read at the first hour that has breaks to fill, so a run over hours that are
    // all marked does not read them.
    if (!mAdvertsRead && !ReadRunAdverts(db, error)) {
        appLog("Cannot perform ALC : " + error);
        noteProblem("the adverts could not be read: " + error);
        return HourResult::Failed;
    }
    for (tyBreak& b : breaks)
        b.BreakAdverts.clear();

    // Valid for the whole hour: started by its first second, not ended before its last
    // (an advert ending 23:59:59 still plays in the last hour of the day).
    const double hourStart = ToSerial(hour);
    // Serial values count in days, so 0.5 / 86400 is half a second, a margin for rounding. For the
    // 23:00 hour the limit is 23:59:58.5: an advert ending at 23:59:59 passes, one ending at 23:30
    // does not.
    const double hourLastSecond = ToSerial(AddSeconds(hour, 3599)) - 0.5 / 86400.0;
    std::vector<tyAdvertDue> due;
    int totalPlays = 0;
    const qint16 hourOfDay = static_cast<qint16>(hourOf(hour.Time));
    for (const DayAdvert& today : AdvertsOfDay(hour.Date)) {
        RunAdvert& run = mRunAdverts[today.Index];
        if (!(run.StartDate <= hourStart && run.EndDate >= hourLastSecond))
            continue;
        const cAdvert& advert = *run.Advert;
        const qint16 plays = hourOfDay >= 0 && hourOfDay < cAdvert::kHours ? today.Plays[static_cast<size_t>(hourOfDay)] : 0;
        if (plays <= 0)
            continue;
        // Lengths are looked up when an advert is first due, not when it is read, so adverts that
        // are not due in any hour cost no cart lookup.
        if (!run.CartsKnown) {
            for (int k = 1; k <= 2; ++k)
                run.CartLength[k - 1] = CartLength(advert.HDReference(k).trimmed());
            run.CartsKnown = true;
        }
        tyAdvertDue d;
        d.AdvertObject = run.Advert;
        d.PlaysDue = plays;
        d.CartLength[0] = run.CartLength[0];
        d.CartLength[1] = run.CartLength[1];
        totalPlays += plays;
        due.push_back(d);
    }

    if (mProgress)
        mProgress->SetCurrentProcessProgressPercent(20);
    if (log.Diagnostic)
        log.Diag("Found " + QString::number(due.size()) + " Adverts with " + QString::number(totalPlays) + " total plays");
    if (due.empty())
        return HourResult::Written;

    if (log.Diagnostic) {
        log.Diag(dashes);
        log.Diag("Found Breaks:");
        for (const tyBreak& b : breaks)
            log.Diag("Break : " + ClockText(b.BreakTime));
        log.Diag("");
    }

    if (!mRunRandom) {
        // Seeded once a run: hours seeded apart from the clock within the same millisecond
        // would all draw alike.
        QTime now = platform::Clock::Now().time();
        mRunRandom = std::make_shared<SeededRandomSource>(static_cast<quint64>(now.msecsSinceStartOfDay()) ^
                                                          static_cast<quint64>(reinterpret_cast<quintptr>(this)));
    }
    // The only step given the due list, so the PlaysScheduled counts reported further down come
    // from here. The steps after it work on the filled breaks, and HourLines must follow them all
    // to write the final order.
    BreakFilling::PlaceAdverts(breaks, due, forceFull, *mRunRandom, log, mProgress);
    BreakFilling::DumpBreaks(breaks, log);
    BreakFilling::MoveTopAndTailFirst(breaks, log, mProgress);
    BreakFilling::SeparateNeighbours(breaks, log, mProgress);
    BreakFilling::AppendTails(breaks, log, mProgress);

    const QString path = db.AdvertLogFileName(hour.Date, 0);
    if (log.Diagnostic)
        log.Diag("Opening Log File for ADI : " + path + "\n");
    if (mProgress) {
        mProgress->SetCurrentProcessProgressPercent(80);
        mProgress->SetCurrentTaskName("Opening Log File: " + QFileInfo(path).fileName());
    }
    QString itemType;
    if (auto settings = db.Settings())
        itemType = settings->AdvertItemType();
    // TakeHour refuses only an empty path. Errors in writing the file itself show up later, in
    // FinishDayFile.
    if (!TakeHour(path, hour.Date, hourOfDay, BreakFilling::HourLines(breaks, IsoText(hour), itemType))) {
        noteProblem("the advert log file " + path + " could not be written");
        modErrors::Err().Raise(75, "The file could not be written");
        ReportError("opening the advert log file: " + path, 75, false);
        return HourResult::Failed;
    }
    if (mProgress) {
        // The hour's lines are made in one go; the bar still steps break by break.
        const int n = static_cast<int>(breaks.size());
        for (int b = 1; b <= n; ++b)
            mProgress->SetCurrentProcessProgressPercent(
                static_cast<qint16>(std::nearbyint(80.0 + 15.0 * b / n)));
        mProgress->SetCurrentProcessProgressPercent(95);
    }
    // Reports adverts that got fewer plays than they were due, for instance 2 of 3. This is a note
    // in the log and does not fail the hour.
    for (const tyAdvertDue& d : due) {
        if (d.PlaysScheduled < d.PlaysDue)
            appLog(DateTimeText(hour) + " - Only scheduled " + QString::number(d.PlaysScheduled) + " of " +
                   QString::number(d.PlaysDue) + " for " + BreakFilling::AdvertText(*d.AdvertObject));
    }
    if (mProgress) {
        mProgress->SetCurrentProcessProgressPercent(100);
        mProgress->SetCurrentTaskName("Closing Log File: " + path);
    }
    log.Diag(dashes);
    return HourResult::Taken;
}

// Keeps an hour's lines for the day file. One file is gathered at a time, so a different path
// first writes out the hours held for the former one. An hour with no lines is kept too, and
// counts as scheduled once the file is written.
bool cAdvertScheduler::TakeHour(const QString& path, qint32 day, int hour, QStringList lines)
{
    if (path.isEmpty())
        return false;
    if (path != mDayFilePath)
        FinishDayFile();
    mDayFilePath = path;
    mDayFileDay = day;
    mDayHours.emplace_back(hour, std::move(lines));
    ScheduledLogFN::TestKillPoint("day-file-hour");
    return true;
}

// Writes the held hours to their day file and settles their counts. With nothing held it returns
// at once, so it may be called at every day's end and again by TakeHour.
void cAdvertScheduler::FinishDayFile()
{
    // Path and count are copied first because the members are cleared before the write. Whatever
    // its outcome, the same hours are not tried or counted again.
    const QString path = mDayFilePath;
    const int hours = static_cast<int>(mDayHours.size());
    mDayFilePath.clear();
    if (hours == 0)
        return;
    AdvertLogFile file;
    // The file is loaded before the hours are put in, so hours it already holds are known to the
    // write. If loading fails, nothing is written over it.
    const bool written = file.Load(path) && file.WriteHours(mDayHours);
    // Must be worked out before mDayHours is cleared. A day whose hours all came out empty is not
    // listed as written, so nobody expects lines in its file.
    const bool anyLine = std::any_of(mDayHours.begin(), mDayHours.end(), [](const auto& h) { return !h.second.isEmpty(); });
    mDayHours.clear();
    if (written) {
        mSummary.HoursScheduled += hours;
        // The push must find these lines in the file.
        if (anyLine)
            mSummary.DaysWritten.insert(mDayFileDay);
        return;
    }
    // The day succeeds or fails as a whole: if 24 hours were held, all 24 count as failed.
    mSummary.HoursFailed += hours;
    noteProblem("the advert log file " + path + " could not be written" +
                (file.LastError().isEmpty() ? QString() : ": " + file.LastError()));
    modErrors::Err().Raise(75, "The file could not be written");
    ReportError("opening the advert log file: " + path, 75, false);
}
