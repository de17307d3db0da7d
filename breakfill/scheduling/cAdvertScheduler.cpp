#include "breakfill/scheduling/cAdvertScheduler.h"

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
#include "platform/playout/IHardDiskItem.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/stationdb/IStationDatabase.h"
#include "platform/stationdb/StationSqlDialect.h"
#include "platform/ui/UiService.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QFileInfo>
#include <QLocale>
#include <cmath>
#include <limits>

using namespace ScheduledLogFN;

namespace {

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

int hourOf(float seconds)
{
    return static_cast<int>(std::floor(seconds / 3600.0f));
}

// Why the push would refuse the advert's day-file lines, or nothing: a line holding neither
// a title nor a cart (as the push reads them back) is taken for a corrupt log.
QString unplayableReason(const cAdvert& advert, const IStationDatabaseSettings* settings)
{
    const qint32 offset = settings ? settings->CartOffset() : 0;
    for (int k = 1; k <= (advert.UseTailAudio() ? 2 : 1); ++k) {
        const QString line =
            AdvertLog_FN::BuildAdvertLogLine(0, QString(), advert.HDReference(k), advert.ItemTitle(), "R", 0, QString());
        if (AdvertLog_FN::GetAdvertLogLineTitle(line).isEmpty() && AdvertLog_FN::GetAdvertLogLineCart(line, offset).isEmpty())
            return k == 1 ? QString("it has neither a title nor a cart")
                          : QString("it has no title and plays a tail without a cart");
    }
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

bool cAdvertScheduler::ReadRunAdverts(IStationDatabase& db, QString& error)
{
    QSqlDatabase connection = db.Connection();
    platform::StationSqlDialect dialect = platform::StationSqlDialect::For(connection);
    const double firstHour = ToSerial(tyDateTime{mRunStart.Date, static_cast<float>(hourOf(mRunStart.Time) * 3600)});
    const double lastHour = ToSerial(tyDateTime{mRunEnd.Date, static_cast<float>(std::min(hourOf(mRunEnd.Time), 23) * 3600)});
    // Rows whose dates are not numbers are fetched too, so that they are named as skipped
    // instead of vanishing in the comparison (text sorts above every number in SQLite).
    constexpr double kAnyNumber = 1e300;
    RowSet rows;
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
        if (!advert->ReadFromRecordSet(&rows)) {
            ++mSummary.AdvertsSkipped;
            appLog("Skipped advert " + rows.Value("Reference").toString() + ": " + advert->ReadProblem());
            continue;
        }
        ++mSummary.AdvertsRead;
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
        mRunAdverts.push_back(advert);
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

void cAdvertScheduler::AdvertsOfHour(const tyDateTime& hour, std::vector<cAdvertPtr>& adverts) const
{
    // Valid for the whole hour: started by its first second, not ended before its last
    // (an advert ending 23:59:59 still plays in the last hour of the day).
    const double hourStart = ToSerial(hour);
    const double hourLastSecond = ToSerial(AddSeconds(hour, 3599)) - 0.5 / 86400.0;
    adverts.clear();
    for (const cAdvertPtr& a : mRunAdverts)
        if (a->StartDate() <= hourStart && a->EndDate() >= hourLastSecond)
            adverts.push_back(a);
}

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

bool cAdvertScheduler::HourAlreadyPushed(IStationDatabase& db, const tyDateTime& hour)
{
    double reference = db.HourReference(ToSerial(hour));
    if (reference == 0)
        return false;
    IScheduledLogItemPtr start = db.HourStartItem(reference);
    return start && (start->ItemStatus() & IScheduledLogItem::StatusHourHasAdverts) != 0;
}

bool cAdvertScheduler::HourMarked(const IScheduledLogItems& items, const tyDateTime& hour)
{
    for (const IScheduledLogItemPtr& item : items.Items())
        if (item->ItemType() == IScheduledLogItem::TypeHourStart && item->ReferenceTime() == hour.Time)
            return (item->ItemStatus() & IScheduledLogItem::StatusHourHasAdverts) != 0;
    return false;
}

void cAdvertScheduler::noteProblem(const QString& text)
{
    if (mSummary.Problem.isEmpty())
        mSummary.Problem = text;
}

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
    if (file.IsEmpty() ? file.Remove() : file.Save())
        return true;
    noteProblem("the advert log file " + path + " could not be rewritten: " + file.LastError());
    modErrors::Err().Raise(75, file.LastError());
    ReportError("deleting the existing log file : " + path, 75, false);
    return false;
}

void cAdvertScheduler::FindBreaks(IStationDatabase& db, const tyDateTime& hour, const IScheduledLogItems& items,
                                  std::vector<tyBreak>& breaks)
{
    const float hourStart = hour.Time;
    float lastBreakTime = -100;
    for (const IScheduledLogItemPtr& item : items.Items()) {
        if (ScheduledLogFN::IsAdvertBreak(*item)) {
            if (item->ReferenceTime() == lastBreakTime)
                continue;
            if (mProgress)
                mProgress->SetCurrentTaskName(" Found Break " + ShortDate(hour.Date) + " " + TimeOfDayText(hourStart));
            tyBreak b;
            b.BreakTime = item->ReferenceTime();
            const int n = static_cast<int>(breaks.size()) + 1;
            if (b.BreakTime == hourStart || b.BreakTime == 0) {
                // A break without its own time gets one a minute apart, stored back.
                b.BreakTime = hourStart + static_cast<float>(n * 60);
                if (IScheduledLogItemPtr stored = db.GetItem(item->Reference(), false)) {
                    stored->SetReferenceTime(b.BreakTime);
                    db.SaveItem(item->Reference(), *stored, false);
                }
                item->SetReferenceTime(b.BreakTime);
            }
            lastBreakTime = item->ReferenceTime();
            b.BreakTime = BreakSeconds(b.BreakTime);
            b.BreakCategory = item->BreakCategory();
            breaks.push_back(b);
        } else if (item->ItemType() == IScheduledLogItem::TypeHourStart) {
            if (item->ReferenceTime() != hourStart)
                break;
        } else {
            lastBreakTime = -100;
        }
    }
}

bool cAdvertScheduler::ScheduleAdverts(const tyDateTime& startDateTime, const tyDateTime& endDateTime, bool forceFull,
                                       bool diagnosticMode)
{
    mSummary = RunSummary();
    mRunStart = startDateTime;
    mRunEnd = endDateTime;
    mAdvertsRead = false;
    mRunAdverts.clear();
    mCartLengths.clear();
    mDayFile.reset();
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
    auto firstHourOf = [&](qint32 d) { return d == firstDay ? startHour : 0; };
    auto lastHourOf = [&](qint32 d) { return d == lastDay ? std::min(endHour, 23) : 23; };
    const qint32 dayCount = lastDay - firstDay + 1;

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
    for (qint32 d = firstDay; d <= lastDay; ++d) {
        if (mProgress)
            mProgress->SetCurrentProcessName("Opening Log for " + LongDate(d));
        const int first = firstHourOf(d);
        const int last = lastHourOf(d);
        // The day's hours in one read: scheduling an hour writes only that hour's rows.
        const std::map<qint64, IScheduledLogItemsPtr> dayItems =
            db->ItemsOfHours(HourKeyNumber(tyDateTime{d, static_cast<float>(first * 3600)}),
                             HourKeyNumber(tyDateTime{d, static_cast<float>(last * 3600)}));
        for (int h = first; h <= last; ++h) {
            tyDateTime hour{d, static_cast<float>(h * 3600)};
            if (mProgress) {
                mProgress->SetCurrentProcessProgressPercent(percentOf(h - first, last - first + 1));
                mProgress->SetOverallProcessProgressPercent(percentOf(Difference(startDateTime, hour), span));
                mProgress->SetCurrentProcessName("Pushing Adverts for " + LongDate(d) + " " +
                                                 QString("%1").arg(h, 2, 10, QChar('0')) + ":00");
                platform::Ui().DoEvents();
                mProgress->SetCurrentTaskName("Finding " + QString::number(h) + ":00 in the Scheduled Log");
            }
            platform::Ui().DoEvents();

            const auto found = dayItems.find(HourKeyNumber(hour));
            IScheduledLogItemsPtr items = found != dayItems.end() ? found->second : nullptr;
            if (!items || items->Count() == 0) {
                appLog(DateTimeText(hour) + " - was not in the Scheduled log, so adverts were not sent");
                ++mSummary.HoursMissing;
                continue;
            }
            if (HourMarked(*items, hour)) {
                appLog(DateTimeText(hour) + " - already had adverts in the Scheduled Log so was not re-scheduled");
                ++mSummary.HoursKept;
                continue;
            }
            std::vector<tyBreak> breaks;
            FindBreaks(*db, hour, *items, breaks);
            if (breaks.empty())
                continue;
            if (mProgress) {
                mProgress->SetCurrentTaskName(" Scheduling Breaks for " + ShortDate(d) + " " + TimeOfDayText(hour.Time));
                mProgress->SetCurrentProcessProgressPercent(100);
            }
            if (ScheduleBreaks(*db, hour, breaks, forceFull, log) == HourResult::Failed)
                ++mSummary.HoursFailed;
            else
                ++mSummary.HoursScheduled;
        }
    }

    if (mProgress) {
        mProgress->SetCurrentTaskName("Closing Scheduled Log");
        mProgress->SetCurrentProcessName("Tidying Up");
        mProgress->SetOverallProcessName(" Completed Pushing Advert Logs");
        mProgress->SetCurrentProcessProgressPercent(100);
        mProgress->SetOverallProcessProgressPercent(100);
    }
    mSummary.WalkedRange = true;
    mRunAdverts.clear();
    mCartLengths.clear();
    bool ok = true;
    if (mSummary.HoursFailed > 0) {
        appLog(QString::number(mSummary.HoursFailed) + " hour(s) could not be scheduled");
        ok = false;
    }
    if (mSummary.AdvertsSkipped > 0 && mSummary.AdvertsRead == 0) {
        appLog("None of the " + QString::number(mSummary.AdvertsSkipped) +
               " advert(s) of the range could be read, so nothing was scheduled");
        noteProblem("none of the " + QString::number(mSummary.AdvertsSkipped) + " advert(s) of the range could be read");
        ok = false;
    }
    return ok;
}

cAdvertScheduler::HourResult cAdvertScheduler::ScheduleBreaks(IStationDatabase& db, const tyDateTime& hour,
                                                             std::vector<tyBreak>& breaks, bool forceFull,
                                                             const ScheduleLog& log)
{
    const QString hourText = DateTimeText(hour);
    const QString dashes(50, '-');
    if (mProgress) {
        mProgress->SetCurrentTaskName("Selecting Valid Adverts");
        mProgress->SetCurrentProcessName("Scheduling Adverts for " + hourText);
        mProgress->SetCurrentProcessProgressPercent(0);
    }
    log.Diag(dashes);
    log.Diag("Found " + QString::number(breaks.size()) + " Breaks for : " + hourText);

    QString error;
    if (!mAdvertsRead && !ReadRunAdverts(db, error)) {
        appLog("Cannot perform ALC : " + error);
        noteProblem("the adverts could not be read: " + error);
        return HourResult::Failed;
    }
    std::vector<cAdvertPtr> valid;
    AdvertsOfHour(hour, valid);
    for (tyBreak& b : breaks)
        b.BreakAdverts.clear();

    std::vector<tyAdvertDue> due;
    int totalPlays = 0;
    const qint16 hourOfDay = static_cast<qint16>(hourOf(hour.Time));
    for (const cAdvertPtr& advert : valid) {
        qint16 plays = advert->ActualPlays(hour.Date, hourOfDay);
        if (plays <= 0)
            continue;
        tyAdvertDue d;
        d.AdvertObject = advert;
        d.PlaysDue = plays;
        for (int k = 1; k <= 2; ++k)
            d.CartLength[k - 1] = CartLength(advert->HDReference(k).trimmed());
        totalPlays += plays;
        due.push_back(d);
    }

    if (mProgress)
        mProgress->SetCurrentProcessProgressPercent(20);
    log.Diag("Found " + QString::number(due.size()) + " Adverts with " + QString::number(totalPlays) + " total plays");
    if (due.empty())
        return HourResult::Written;

    log.Diag(dashes);
    log.Diag("Found Breaks:");
    for (const tyBreak& b : breaks)
        log.Diag("Break : " + ClockText(b.BreakTime));
    log.Diag("");

    std::shared_ptr<IRandomSource> random = mRandom;
    if (!random) {
        QTime now = platform::Clock::Now().time();
        random = std::make_shared<SeededRandomSource>(static_cast<quint64>(now.msecsSinceStartOfDay()) ^
                                                      static_cast<quint64>(reinterpret_cast<quintptr>(this)));
    }
    BreakFilling::PlaceAdverts(breaks, due, forceFull, *random, log, mProgress);
    BreakFilling::DumpBreaks(breaks, log);
    BreakFilling::MoveTopAndTailFirst(breaks, log, mProgress);
    BreakFilling::SeparateNeighbours(breaks, log, mProgress);
    BreakFilling::AppendTails(breaks, log, mProgress);

    const QString path = db.AdvertLogFileName(hour.Date, 0);
    log.Diag("Opening Log File for ADI : " + path + "\n");
    if (mProgress) {
        mProgress->SetCurrentProcessProgressPercent(80);
        mProgress->SetCurrentTaskName("Opening Log File: " + QFileInfo(path).fileName());
    }
    QString itemType;
    if (auto settings = db.Settings())
        itemType = settings->AdvertItemType();
    QStringList lines = BreakFilling::HourLines(breaks, IsoText(hour), itemType);
    if (!WriteHour(path, hourOfDay, lines)) {
        noteProblem("the advert log file " + path + " could not be written" +
                    (mDayFileError.isEmpty() ? QString() : ": " + mDayFileError));
        modErrors::Err().Raise(75, "The file could not be written");
        ReportError("opening the advert log file: " + path, 75, false);
        return HourResult::Failed;
    }
    if (mProgress) {
        // The hour is written in one go; the bar still steps break by break.
        const int n = static_cast<int>(breaks.size());
        for (int b = 1; b <= n; ++b)
            mProgress->SetCurrentProcessProgressPercent(
                static_cast<qint16>(std::nearbyint(80.0 + 15.0 * b / n)));
        mProgress->SetCurrentProcessProgressPercent(95);
    }
    for (const tyAdvertDue& d : due) {
        if (d.PlaysScheduled < d.PlaysDue)
            appLog(hourText + " - Only scheduled " + QString::number(d.PlaysScheduled) + " of " +
                   QString::number(d.PlaysDue) + " for " + BreakFilling::AdvertText(*d.AdvertObject));
    }
    if (mProgress) {
        mProgress->SetCurrentProcessProgressPercent(100);
        mProgress->SetCurrentTaskName("Closing Log File: " + path);
    }
    log.Diag(dashes);
    return HourResult::Written;
}

bool cAdvertScheduler::WriteHour(const QString& path, int hour, const QStringList& lines)
{
    if (path.isEmpty())
        return false;
    if (!mDayFile || mDayFilePath != path) {
        mDayFile = std::make_unique<AdvertLogFile>();
        mDayFilePath = path;
        if (!mDayFile->Load(path)) {
            mDayFileError = mDayFile->LastError();
            mDayFile.reset();
            return false;
        }
    }
    if (mDayFile->WriteHour(hour, lines))
        return true;
    mDayFileError = mDayFile->LastError();
    return false;
}
