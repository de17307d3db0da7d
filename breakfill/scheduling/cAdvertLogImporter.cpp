#include "breakfill/scheduling/cAdvertLogImporter.h"

#include "breakfill/scheduling/AdvertLogFile.h"
#include "breakfill/scheduling/AdvertLog_FN.h"
#include "breakfill/scheduling/ScheduledLogFN.h"
#include "breakfill/scheduling/iScheduleCallback.h"
#include "services/Globals.h"
#include "services/Tools4_Common.h"
#include "services/modDebug.h"
#include "platform/base/Clock.h"
#include "platform/base/StopSignals.h"
#include "platform/playout/IHardDiskItem.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/stationdb/IStationDatabase.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QFile>
#include <QFileInfo>
#include <cmath>

using namespace ScheduledLogFN;

namespace {

const char* kScheduledLog = "ScheduledLog";
const char* kAdLog = "AdLog";

int wholeSeconds(float seconds)
{
    return static_cast<int>(std::nearbyint(static_cast<double>(seconds)));
}

qint16 percentOf(double numerator, double denominator)
{
    if (denominator == 0)
        return 0;
    return static_cast<qint16>(std::nearbyint(100.0 * numerator / denominator));
}

QString programVersionText()
{
    QString title = cGeneralFunctions::AppTitle();
    if (title.isEmpty())
        title = QCoreApplication::applicationName();
    QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty())
        version = "4.0.0";
    return title + " v" + version;
}

} // namespace

cAdvertLogImporter::~cAdvertLogImporter()
{
    // The station database is let go before the callback, as the holder expects.
    mStationDatabase.reset();
    mProgress = nullptr;
}

QString cAdvertLogImporter::GetImportLogFileName(qint32 day)
{
    return mStationDatabase ? mStationDatabase->AdvertLogFileName(day, 0) : QString();
}

bool cAdvertLogImporter::CheckReady()
{
    auto settings = mStationDatabase ? mStationDatabase->Settings() : nullptr;
    const QString folder = settings ? settings->AdvertsLogsDirectory() : QString();
    if (folder.isEmpty()) {
        platform::Ui().MsgBox("You must enter an 'Adverts Logs Directory' in Station Database Settings",
                              platform::vbExclamation, cGeneralFunctions::AppTitle());
        return false;
    }
    if (!QFileInfo(folder).isDir()) {
        platform::Ui().MsgBox("The 'Adverts Logs Directory' you have entered in Station Database Settings cannot be "
                              "found ('" + folder + "')",
                              platform::vbExclamation, cGeneralFunctions::AppTitle());
        return false;
    }
    return true;
}

void cAdvertLogImporter::noteProblem(const QString& text)
{
    if (mInFlight) {
        mLater.emplace_back(nullptr, text);
        return;
    }
    if (mSummary.Problem.isEmpty())
        mSummary.Problem = text;
}

bool cAdvertLogImporter::stopIfLocked(const QString& hourText, bool& stopPush)
{
    QString holder;
    if (!mStationDatabase->LockedByAnotherProgram(holder))
        return false;
    const QString why = "the station database is locked by another program" + (holder.isEmpty() ? QString() : " (" + holder + ")") +
                        ": pushing stopped at " + hourText +
                        "; the hours before it were pushed, the others were left as they were";
    WriteApplicationLog(kScheduledLog, hourText + " - " + why);
    mSummary.Problem = why;
    mSummary.Locked = true;
    stopPush = true;
    // The window says so; an unattended run ends with it as its reason.
    if (!Globals().gSilentMode)
        platform::Ui().MsgBox("Pushing Adverts stopped: " + why, platform::vbExclamation, cGeneralFunctions::AppTitle());
    return true;
}

void cAdvertLogImporter::log(const char* kind, const QString& text)
{
    // While an hour's writes are on their way, what the hours after it say waits for its
    // outcome, so the lines stand in the order of the hours.
    if (mInFlight)
        mLater.emplace_back(kind, text);
    else
        WriteApplicationLog(kind, text);
}

void cAdvertLogImporter::history(const QString& line) const
{
    if (!mHistoryFile.isEmpty())
        cGeneralFunctions::WriteTextToFile(mHistoryFile, true, line);
}

bool cAdvertLogImporter::ImportLogFiles(const tyDateTime& startDateTime, const tyDateTime& endDateTime, bool)
{
    ScheduledLogFN::TestKillPoint("push-begin");
    mSummary = PushSummary();
    mHistoryFile.clear();
    mCarts.clear();
    const QString appLog = Globals().gApplicationLogFile;
    if (!appLog.isEmpty()) {
        mHistoryFile = QFileInfo(appLog).absolutePath() + "/RecentHistory.log";
        QFileInfo info(mHistoryFile);
        if (info.exists() && info.size() >= 500000 && !QFile::remove(mHistoryFile))
            history("Couldn't delete Log File");
        history("Begin Advert Push, " + DateTimeText(startDateTime) + " to " + DateTimeText(endDateTime));
        QString name;
        if (mStationDatabase && mStationDatabase->DatabaseInfo())
            name = mStationDatabase->DatabaseInfo()->DisplayName();
        history("Pushing Adverts into Station Database " + name);
    }
    DebugTrace("Pushing Adverts", dbmNormal, vmIndent);
    const bool ranToEnd = PushAdvertLog(startDateTime, endDateTime);
    DebugTrace("Pushing Adverts Complete", dbmNormal, vmOutdent);
    mCarts.clear();
    // An hour the station database refused, or whose advert log was refused, is a failed
    // push, even though the others went in.
    const bool ok = ranToEnd && mSummary.HoursFailed == 0 && mSummary.HoursAbandoned == 0 && mSummary.HoursRefused == 0 &&
                    mSummary.DaysRefused == 0;
    if (ranToEnd && mSummary.HoursFailed > 0)
        WriteApplicationLog(kAdLog, "Pushing Adverts failed: " + QString::number(mSummary.HoursFailed) +
                                        " hour(s) could not be written to the Scheduled Log");
    if (ranToEnd && mSummary.HoursRefused > 0)
        WriteApplicationLog(kAdLog, "Pushing Adverts failed: " + QString::number(mSummary.HoursRefused) +
                                        " hour(s) were refused, as rows of theirs in the Scheduled Log could not be read");
    if (ranToEnd && mSummary.DaysRefused > 0)
        WriteApplicationLog(kAdLog, "Pushing Adverts failed: the advert logs of " + QString::number(mSummary.DaysRefused) +
                                        " day(s) could not be read");
    if (ranToEnd && mSummary.HoursAbandoned > 0)
        WriteApplicationLog(kAdLog, "Pushing Adverts failed: the advert logs of " + QString::number(mSummary.HoursAbandoned) +
                                        " hour(s) were refused as corrupt");
    if (ranToEnd && mProgress) {
        mProgress->SetCurrentTaskName(QString());
        mProgress->SetCurrentProcessName(QString());
        mProgress->SetOverallProcessName("Finishing");
        mProgress->SetCurrentProcessProgressPercent(100);
        mProgress->SetOverallProcessProgressPercent(100);
        mProgress->Clear(QString(), QString());
    } else if (!ranToEnd && !mSummary.StoppedBy) {
        WriteApplicationLog(kAdLog, "Pushing Adverts was abandoned");
    }
    return ok;
}

bool cAdvertLogImporter::PushAdvertLog(const tyDateTime& startDateTime, const tyDateTime& endDateTime)
{
    if (!mStationDatabase || !mStationDatabase->IsOpen())
        return false;
    if (mProgress) {
        mProgress->SetOverallProcessProgressPercent(0);
        mProgress->SetCurrentTaskName("Opening Scheduled Log");
        mProgress->SetCurrentProcessName(QString());
        mProgress->SetOverallProcessName("Pushing Advert Logs");
        mProgress->Clear("Number of items missing audio:", "Number of Underrunning Hours:");
    }
    const qint32 startDay = startDateTime.Date;
    const qint32 endDay = endDateTime.Date;
    const qint32 dayCount = endDay - startDay + 1;
    bool stopPush = false;
    for (qint32 d = startDay; d <= endDay && !stopPush; ++d) {
        if (mProgress)
            mProgress->SetCurrentProcessName("Opening Log for " + LongDate(d));
        const int firstHour = d == startDay ? static_cast<int>(std::floor(startDateTime.Time / 3600.0f)) : 0;
        const int lastHour = d == endDay ? std::min(23, static_cast<int>(std::floor(endDateTime.Time / 3600.0f))) : 23;
        const QString path = mStationDatabase->AdvertLogFileName(d, 0);
        QStringList lines;
        bool missing = false;
        QString refused = readDayFile(path, lines, missing);
        // A day this run wrote lines for cannot have lost its file for nothing.
        if (missing && mScheduledDays.count(d))
            refused = "the file is missing or empty";
        if (!refused.isEmpty()) {
            const QString why = "The advert log for " + LongDate(d) + " ('" + path + "') cannot be pushed: " + refused;
            WriteApplicationLog(kAdLog, why);
            noteProblem(why);
            ++mSummary.DaysRefused;
            continue;
        }
        if (missing) {
            WriteApplicationLog(kAdLog, "Log for " + LongDate(d) + " ('" + path + "') could not be found.");
            continue;
        }
        // Each day's file is read from its start: nothing of the day before carries over.
        int lineIndex = 0;
        QString currentLine;
        int currentTime = 0;
        // The day's hours are stored by one commit (each hour still whole or not at all inside
        // it): a commit waits for the disk, an hour's work does not.
        const bool dayTransaction = mStationDatabase->BeginTransaction();
        // Each hour would wait for the lock again, and fail.
        if (!dayTransaction && stopIfLocked(DateTimeText(tyDateTime{d, static_cast<float>(firstHour * 3600)}), stopPush))
            break;
        // The day's hours in one read: pushing an hour writes only that hour's rows.
        const std::map<qint64, IScheduledLogItemsPtr> dayItems =
            mStationDatabase->ItemsOfHours(HourKeyNumber(tyDateTime{d, static_cast<float>(firstHour * 3600)}),
                                           HourKeyNumber(tyDateTime{d, static_cast<float>(lastHour * 3600)}));
        const PushSummary beforeDay = mSummary;
        for (int h = firstHour; h <= lastHour && !stopPush; ++h) {
            // Asked to stop: the hours written so far are kept whole with the day's commit.
            if (const int signal = platform::StopSignals::Received()) {
                mSummary.StoppedBy = signal;
                mSummary.StoppedAt = tyDateTime{d, static_cast<float>(h * 3600)};
                break;
            }
            if (mProgress) {
                const int hours = lastHour - firstHour + 1;
                mProgress->SetCurrentProcessProgressPercent(percentOf(h - firstHour, hours));
                mProgress->SetOverallProcessProgressPercent(static_cast<qint16>(std::nearbyint(
                    100.0 * (d - startDay) / dayCount + 100.0 * (double(h - firstHour) / hours) / dayCount)));
                mProgress->SetCurrentProcessName("Pushing Adverts for " + LongDate(d) + " " +
                                                 QString("%1").arg(h, 2, 10, QChar('0')) + ":00");
                platform::Ui().DoEvents();
                mProgress->SetCurrentTaskName("Finding " + QString::number(h) + ":00 in the Scheduled Log");
            }
            PushHour(d, h, lines, lineIndex, currentLine, currentTime, stopPush, dayItems);
        }
        settleHour(stopPush);
        // Given back inside the day's transaction: a commit that fails takes the block back too.
        endNumbers();
        // A day's commit does not wait for a server's disk but the run's last does, and takes
        // every day before it there (so does the run's record written after it): a server that
        // crashes meanwhile loses whole days, which the next run pushes again.
        const bool lastCommit = d == endDay || stopPush || mSummary.StoppedBy;
        if (dayTransaction && !mStationDatabase->CommitTransaction(lastCommit)) {
            const int lost = mSummary.HoursPushed - beforeDay.HoursPushed;
            const QString why = "Adverts for " + LongDate(d) + " could not be saved in the Scheduled Log: " +
                                mStationDatabase->LastError();
            WriteApplicationLog(kScheduledLog, why);
            noteProblem(why);
            mSummary.HoursFailed += lost;
            mSummary.HoursPushed = beforeDay.HoursPushed;
            mSummary.AdvertsPushed = beforeDay.AdvertsPushed;
            if (stopIfLocked(DateTimeText(tyDateTime{d, static_cast<float>(firstHour * 3600)}), stopPush))
                break;
        } else if (dayTransaction) {
            ScheduledLogFN::TestKillPoint("push-day-saved");
        }
        if (mProgress)
            mProgress->SetCurrentTaskName("Closing Advert Log File");
        if (mSummary.StoppedBy)
            break;
    }
    if (stopPush)
        return false;
    if (mSummary.StoppedBy) {
        const QString why = "Pushing Adverts was stopped by " + platform::StopSignals::Name(mSummary.StoppedBy) + " at " +
                            DateTimeText(mSummary.StoppedAt) + ": the hours before it were pushed, the others were left as they were";
        WriteApplicationLog(kAdLog, why);
        return false;
    }

    if (mProgress) {
        mProgress->SetCurrentTaskName("Closing Scheduled Log");
        mProgress->SetCurrentProcessName("Tidying Up");
        mProgress->SetOverallProcessName("Completed Pushing Advert Logs");
        mProgress->SetCurrentProcessProgressPercent(100);
        mProgress->SetOverallProcessProgressPercent(100);
    }
    const QDateTime now = platform::Clock::Now();
    mStationDatabase->RecordPush(programVersionText(),
                                 DayOf(now.date()) + now.time().msecsSinceStartOfDay() / 86400000.0);

    QString text = QString::number(mSummary.AdvertsPushed) + " adverts pushed into " +
                   QString::number(mSummary.BreaksFound) + " ad break(s)";
    if (mSummary.EmptyBreaks > 0)
        text += " of which " + QString::number(mSummary.EmptyBreaks) + " break(s) remained empty.";
    // What this program adds follows as sentences of their own.
    QString more;
    if (mSummary.FailedBreaks > 0)
        more += " " + QString::number(mSummary.FailedBreaks) + " break(s) could not be filled in the Scheduled Log.";
    if (mSummary.HoursAbandoned > 0)
        more += " " + QString::number(mSummary.HoursAbandoned) + " hour(s) were abandoned.";
    if (mSummary.HoursRefused > 0)
        more += " " + QString::number(mSummary.HoursRefused) + " hour(s) were refused: their Scheduled Log rows could not be read.";
    if (mSummary.DaysRefused > 0)
        more += " " + QString::number(mSummary.DaysRefused) + " day(s) were not pushed: their advert logs could not be read.";
    if (mSummary.HoursFailed > 0)
        more += " " + QString::number(mSummary.HoursFailed) + " hour(s) could not be written to the Scheduled Log.";
    if (mSummary.HoursAlreadyPushed > 0)
        more += " " + QString::number(mSummary.HoursAlreadyPushed) + " hour(s) already had adverts and were not re-sent.";
    if (!more.isEmpty() && !text.endsWith('.'))
        text += '.';
    text += more;
    mSummary.Text = text;
    mSummary.Completed = true;
    history("Finish Advert Push, " + text);
    // The push is written: a box left unanswered must not keep the next run out.
    mStationDatabase->UnlockRun();
    if (!Globals().gSilentMode)
        platform::Ui().MsgBox(text, platform::vbInformation, cGeneralFunctions::AppTitle());
    return true;
}

QString cAdvertLogImporter::readDayFile(const QString& path, QStringList& lines, bool& missing)
{
    lines.clear();
    missing = false;
    const QFileInfo info(path);
    if (info.isDir())
        return "it is a folder, not a file";
    if (path.isEmpty() || !info.exists() || info.size() <= 0) {
        missing = true;
        return {};
    }
    QString error;
    bool torn = false;
    if (!AdvertLogFile::ReadLines(path, lines, &error, &torn))
        return "it cannot be read: " + error;
    if (torn)
        return "it ends in a line cut short (the file was not written whole)";
    // Read by the getters, a damaged time would be one no break has: its adverts would go
    // nowhere, unsaid.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].isEmpty() && !AdvertLog_FN::HasClockTime(lines[i]))
            return QString("line %1 has no time of day: '%2'").arg(i + 1).arg(lines[i].left(24).simplified());
        // The scheduler writes none: such a byte is damage, and would reach the running order.
        const QString& line = lines[i];
        for (qsizetype c = 0; c < line.size(); ++c) {
            const ushort u = line[c].unicode();
            if (u >= 32 && u != 127)
                continue;
            const QString what = u == 0 ? QString("a NUL byte") : "the control character 0x" + QString::number(u, 16).rightJustified(2, '0').toUpper();
            return QString("line %1 holds %2 at column %3").arg(i + 1).arg(what).arg(c + 1);
        }
    }
    return {};
}

void cAdvertLogImporter::PushHour(qint32 day, int hour, const QStringList& lines, int& lineIndex,
                                  QString& currentLine, int& currentTime, bool& stopPush,
                                  const std::map<qint64, IScheduledLogItemsPtr>& dayItems)
{
    IStationDatabase& db = *mStationDatabase;
    const tyDateTime hourStart{day, static_cast<float>(hour * 3600)};
    const QString hourText = DateTimeText(hourStart);
    mBreaksInHour = 0;
    // A database gone away (its server stopped) answers nothing: the push stops there
    // instead of taking every later hour for one missing from the log.
    auto lost = [&] {
        if (db.IsOpen())
            return false;
        noteProblem(hourText + " - " + db.LastError());
        log(kScheduledLog, hourText + " - the Scheduled Log cannot be reached: " + db.LastError());
        stopPush = true;
        return true;
    };
    if (lost())
        return;

    // The hour's rows in one read by its key, its start item among them; a start not filed
    // under its hour's key is found by its time.
    const auto found = dayItems.find(HourKeyNumber(hourStart));
    IScheduledLogItemsPtr items = found != dayItems.end() ? found->second : nullptr;
    IScheduledLogItemPtr start;
    const double hourSerial = ToSerial(hourStart);
    for (const IScheduledLogItemPtr& item : items ? items->Items() : std::vector<IScheduledLogItemPtr>{}) {
        if (item->ItemType() == IScheduledLogItem::TypeHourStart && std::abs(item->ItemDateTime() - hourSerial) <= 0.5 / 86400.0) {
            start = item;
            break;
        }
    }
    if (!start) {
        const double startRef = db.HourReference(hourSerial);
        start = startRef != 0 ? db.HourStartItem(startRef) : nullptr;
        items = start ? db.ItemsOfHour(start->ScheduledHour()) : nullptr;
    }
    if (!start && lost())
        return;
    if (!start) {
        log(kScheduledLog, hourText + " - was not in the Scheduled log, so adverts were not sent");
        ++mSummary.HoursMissing;
        return;
    }
    // A row read as something it does not hold would put the adverts in the wrong places.
    for (const IScheduledLogItemPtr& item : items ? items->Items() : std::vector<IScheduledLogItemPtr>{}) {
        if (item->ReadProblem().isEmpty())
            continue;
        const QString why = hourText + " - the Scheduled Log row " + QString::number(item->Reference(), 'g', 15) +
                            " cannot be read: " + item->ReadProblem();
        log(kScheduledLog, why + ", so its adverts were not pushed");
        noteProblem(why);
        ++mSummary.HoursRefused;
        return;
    }
    // A stored mode that is no small whole number is no mode.
    const int hourMode = cGeneralFunctions::WholeNumberOf<qint32>(std::nearbyint(start->ExtraValue1())).value_or(0);
    if (start->ItemStatus() & IScheduledLogItem::StatusHourHasAdverts) {
        log(kScheduledLog, hourText + " - already had adverts in the Scheduled Log so was not re-sent");
        ++mSummary.HoursAlreadyPushed;
        return;
    }

    // The hour's items in one read, walked from its start item to where another hour starts;
    // nothing is written until the whole hour has been read from the day file.
    bool stopHour = false;
    std::vector<PendingBreak> breaks;
    bool pastStart = false;
    const std::vector<IScheduledLogItemPtr> none;
    const std::vector<IScheduledLogItemPtr>& hourItems = items ? items->Items() : none;
    for (size_t k = 0; k < hourItems.size(); ++k) {
        const IScheduledLogItemPtr& item = hourItems[k];
        if (!pastStart) {
            pastStart = item->Reference() == start->Reference();
            continue;
        }
        if (ScheduledLogFN::IsAdvertBreak(*item)) {
            PendingBreak pending;
            // The hour's rows are one run of the log: the next of them is the row after the
            // break (the hour's last one has it read).
            pending.Item = item;
            pending.NextReference = k + 1 < hourItems.size() ? hourItems[k + 1]->Reference() : 0;
            FillBreak(*item, day, hourText, lines, lineIndex, currentLine, currentTime, stopHour, pending);
            if (stopHour)
                break;
            if (pending.Adverts.Count() > 0)
                breaks.push_back(std::move(pending));
            if (mProgress)
                mProgress->SetCurrentTaskName("Searching for next advert");
        } else if (item->ItemType() == IScheduledLogItem::TypeHourStart && item->ReferenceTime() != hourStart.Time) {
            break;
        }
    }

    if (stopHour)
        ++mSummary.HoursAbandoned;
    // The new adverts go in with the start times the update would give them, so that it only
    // moves the rows after them (each row written is a new version of it on a server).
    {
        double offset = 0;
        size_t b = 0;
        bool past = false;
        for (const IScheduledLogItemPtr& item : hourItems) {
            if (!past) {
                past = item->Reference() == start->Reference();
                continue;
            }
            if (item->ItemType() == IScheduledLogItem::TypeHourStart)
                break;
            if (item->ItemType() == IScheduledLogItem::TypeHourEnd)
                break;
            if (item->Length1() > 0)
                offset += item->Length1();
            for (; b < breaks.size() && breaks[b].Reference == item->Reference(); ++b) {
                for (const IScheduledLogItemPtr& advert : breaks[b].Adverts.Items()) {
                    advert->SetEstimatedStartDateTime(hourSerial + offset / 86400.0);
                    if (advert->Length1() > 0)
                        offset += advert->Length1();
                }
            }
        }
    }
    if (breaks.empty() && (stopHour || mBreaksInHour > 0)) {
        log(kScheduledLog, hourText + " - no adverts were pushed into the Scheduled Log");
        checkHour(*start, hourText, false, false, stopPush);
        return;
    }
    mLinesLeft = static_cast<qint32>(lines.size() - lineIndex);
    WriteHour(*start, hourStart, hourMode, breaks, hourText, stopHour, hourItems, stopPush);
}

void cAdvertLogImporter::checkHour(const IScheduledLogItem& start, const QString& hourText, bool tried, bool written,
                                   bool& stopPush)
{
    IStationDatabase& db = *mStationDatabase;
    // An hour just written is known to be there, and one left alone is as the day's read gave
    // it (nothing else writes inside the day's transaction); it is read again for its new
    // length, or after a refused write to tell a lost connection from a refusal.
    const qint32 minimum = db.Settings() ? db.Settings()->MinimumHourLength() : 0;
    if (minimum <= 0 && (written || !tried))
        return;
    IScheduledLogItemPtr check = tried ? db.GetItem(start.Reference(), false) : std::make_shared<IScheduledLogItem>(start);
    if (!check) {
        noteProblem(hourText + " - the Scheduled Log could not be read back: " + db.LastError());
        stopPush = true;
        return;
    }
    if (minimum > 0 && check->HourLength() < minimum) {
        log(kScheduledLog, hourText + " - this hour is only " + ClockText(check->HourLength()) +
                               " minutes long, so may underrun");
        if (mProgress)
            mProgress->IncrementReportCount(2);
    }
}

void cAdvertLogImporter::WriteHour(const IScheduledLogItem& start, const tyDateTime& hourStart, int hourMode,
                                   std::vector<PendingBreak>& breaks, const QString& hourText, bool partial,
                                   const std::vector<IScheduledLogItemPtr>& hourItems, bool& stopPush)
{
    IStationDatabase& db = *mStationDatabase;
    auto w = std::make_unique<HourWrite>();
    w->Breaks = std::move(breaks);
    w->HourText = hourText;
    w->Partial = partial;
    w->Start = std::make_shared<IScheduledLogItem>(start);
    for (const PendingBreak& b : w->Breaks)
        w->Count += b.Adverts.Count();
    if (mProgress)
        mProgress->SetCurrentTaskName("Inserting Adverts into break");
    // The hour's inserts, its mark and its start times in one go: a statement is a round
    // trip to a server.
    tyHourPush& push = w->Push;
    for (PendingBreak& b : w->Breaks) {
        if (b.EndsWithStop) {
            IScheduledLogItemPtr last = b.Adverts.Item(b.Adverts.Count());
            last->SetTransition2(0);
            if (hourMode != 2)
                last->SetTransition1(0);
        }
        push.Runs.push_back({b.Item, b.NextReference, &b.Adverts});
    }
    // Read moments ago, and nothing else writes inside the day's transaction.
    auto again = std::make_shared<IScheduledLogItem>(start);
    again->SetItemStatus(again->ItemStatus() | IScheduledLogItem::StatusHourHasAdverts);
    if (mProgress)
        mProgress->SetCurrentTaskName("Updating Start Times in Scheduled Log");
    // The hour's rows after its start with the new adverts in their places, as now stored.
    std::vector<IScheduledLogItemPtr>& rows = w->Rows;
    rows.reserve(hourItems.size() + static_cast<size_t>(w->Count));
    bool past = false;
    size_t b = 0;
    for (const IScheduledLogItemPtr& item : hourItems) {
        if (!past) {
            past = item->Reference() == start.Reference();
            continue;
        }
        if (item->ItemType() == IScheduledLogItem::TypeHourStart)
            break;
        rows.push_back(item);
        for (; b < w->Breaks.size() && w->Breaks[b].Reference == item->Reference(); ++b)
            rows.insert(rows.end(), w->Breaks[b].Adverts.Items().begin(), w->Breaks[b].Adverts.Items().end());
    }
    tyStartTimeUpdate& request = push.Times;
    request = db.NewStartTimeUpdate();
    request.UpdateEstimatedTimes = true;
    request.UpdateHourLengths = true;
    request.StartReference = again->Reference();
    request.Start = again;
    request.Items = &rows;
    request.StartDateTime = ToSerial(hourStart);

    // A new block of numbers is taken between hours, once the hour before is answered.
    if (w->Count > 0 && mEndNumber - mNextNumber < w->Count) {
        settleHour(stopPush);
        if (stopPush)
            return;
        if (!takeNumbers(w->Count)) {
            w->Number = mNextNumber;
            finishHour(*w, false, "no item numbers could be had for the hour's adverts: " + db.LastError(), stopPush);
            return;
        }
    }
    numberHour(*w);
    if (!db.SendHourPush(push)) {
        const QString why = failureOf(*w);
        settleHour(stopPush);
        if (stopPush)
            return;
        // Numbered before the hour before it was answered: the numbers now free are its own.
        w->Number = mNextNumber;
        finishHour(*w, false, why, stopPush);
        return;
    }
    // Its numbers are taken back should it fail.
    mNextNumber = w->Number + w->Count;
    // The hour before is answered while this one is on its way.
    if (settleHour(stopPush)) {
        // That hour failed, so nothing of this one was written: it goes again with the
        // numbers the failed hour gave back.
        const bool written = db.FinishHourPush(push);
        if (push.Failed != tyHourPush::Unsent) {
            if (written)
                mNextNumber = std::max(mNextNumber, w->Number + w->Count);
            finishHour(*w, written, written ? QString() : failureOf(*w), stopPush);
            return;
        }
        if (stopPush)
            return;
        numberHour(*w);
        if (!db.SendHourPush(push)) {
            finishHour(*w, false, failureOf(*w), stopPush);
            return;
        }
        mNextNumber = w->Number + w->Count;
    }
    mInFlight = std::move(w);
    // An hour after which the push stops is answered now.
    if (stopPush)
        settleHour(stopPush);
}

void cAdvertLogImporter::numberHour(HourWrite& w)
{
    w.Number = mNextNumber;
    qint32 number = w.Number;
    for (PendingBreak& b : w.Breaks)
        for (const IScheduledLogItemPtr& advert : b.Adverts.Items())
            advert->SetSuppliedNumber(number++);
}

QString cAdvertLogImporter::failureOf(const HourWrite& w) const
{
    const IStationDatabase& db = *mStationDatabase;
    switch (w.Push.Failed) {
    case tyHourPush::Inserting: {
        QString times;
        for (const PendingBreak& b : w.Breaks)
            times += (times.isEmpty() ? "" : ", ") + ClockText(b.Time);
        return "the adverts of the break(s) at " + times + " could not be inserted: " + db.LastError();
    }
    case tyHourPush::Storing:
        return "could not mark the Scheduled Log as having adverts: " + db.LastError();
    case tyHourPush::Timing:
        return "the start times could not be updated: " + db.LastError();
    default:
        return "the hour could not be saved: " + db.LastError();
    }
}

bool cAdvertLogImporter::settleHour(bool& stopPush)
{
    std::unique_ptr<HourWrite> w = std::move(mInFlight);
    bool failed = false;
    const bool stoppedBefore = stopPush;
    if (w) {
        const bool written = mStationDatabase->FinishHourPush(w->Push);
        failed = !written;
        finishHour(*w, written, written ? QString() : failureOf(*w), stopPush);
    }
    // What the hours after it said, unless the push stops at this hour (they were not its).
    std::vector<std::pair<const char*, QString>> later;
    later.swap(mLater);
    if (stopPush && !stoppedBefore)
        return failed;
    for (const auto& [kind, text] : later) {
        if (kind)
            WriteApplicationLog(kind, text);
        else
            noteProblem(text);
    }
    return failed;
}

void cAdvertLogImporter::finishHour(HourWrite& w, bool written, const QString& failure, bool& stopPush)
{
    // A server's writes meet another program's lock at the hour's first write to what it
    // holds: each hour after it would wait for it again, and fail.
    if (!written && stopIfLocked(w.HourText, stopPush)) {
        mNextNumber = w.Number;
        return;
    }
    if (!written) {
        if (w.Push.Failed == tyHourPush::Inserting)
            mSummary.FailedBreaks += static_cast<int>(w.Breaks.size());
        // Its numbers go to the next hour.
        mNextNumber = w.Number;
        ++mSummary.HoursFailed;
        noteProblem(w.HourText + " - " + failure);
        log(kScheduledLog, w.HourText + " - " + failure);
        log(kScheduledLog, w.HourText + " - nothing of the hour was pushed into the Scheduled Log");
    } else {
        ScheduledLogFN::TestKillPoint("push-hour-written");
        ScheduledLogFN::TestKillPoint("push-hour-saved");
        // An hour with adverts in it is marked even when the rest of it was abandoned, so a
        // second push cannot insert the same adverts again.
        if (w.Partial)
            log(kScheduledLog, w.HourText + " - only part of the hour was pushed; the hour is marked as having adverts");
        mSummary.AdvertsPushed += w.Count;
        ++mSummary.HoursPushed;
    }
    checkHour(*w.Start, w.HourText, true, written, stopPush);
}

bool cAdvertLogImporter::takeNumbers(qint32 count)
{
    if (mEndNumber - mNextNumber >= count)
        return true;
    // What is left of the block stays unused: numbers only need to be new.
    endNumbers();
    // One block for the rest of the day: each advert still to come is one of its lines.
    const qint32 size = count + std::max<qint32>(0, mLinesLeft);
    bool noNumbers = false;
    const qint32 first = mStationDatabase->NewItemNumbers(size, noNumbers);
    if (noNumbers)
        return false;
    mNextNumber = first;
    mEndNumber = first + size;
    return true;
}

void cAdvertLogImporter::endNumbers()
{
    if (mStationDatabase && mEndNumber > mNextNumber)
        mStationDatabase->GiveBackItemNumbers(mNextNumber, mEndNumber - mNextNumber);
    mNextNumber = 0;
    mEndNumber = 0;
}

void cAdvertLogImporter::FillBreak(const IScheduledLogItem& breakItem, qint32 day, const QString& hourText,
                                   const QStringList& lines, int& lineIndex, QString& currentLine, int& currentTime,
                                   bool& stopHour, PendingBreak& pending)
{
    ++mBreaksInHour;
    ++mSummary.BreaksFound;
    const int breakTime = wholeSeconds(ScheduledLogFN::BreakSeconds(breakItem.ReferenceTime()));
    pending.Reference = breakItem.Reference();
    pending.Time = breakTime;
    pending.EndsWithStop = breakItem.Transition2() == 0;
    if (lines.isEmpty())
        return;
    if (mProgress)
        mProgress->SetCurrentTaskName("Locating advert break");
    auto readNext = [&]() {
        currentLine = lines[lineIndex++];
        float t = AdvertLog_FN::GetAdvertLogLineTime(currentLine);
        currentTime = t < 0 ? -1 : wholeSeconds(t);
    };
    while (lineIndex < lines.size() && currentTime < breakTime)
        readNext();
    if (currentTime != breakTime) {
        ++mSummary.EmptyBreaks;
        return;
    }
    auto settings = mStationDatabase->Settings();
    while (!currentLine.trimmed().isEmpty() && currentTime == breakTime) {
        if (settings && LineAccepted(currentLine, *settings)) {
            if (LineCorrupt(currentLine, *settings)) {
                stopHour = true;
                log(kAdLog, hourText + " - Advert log was corrupt");
                noteProblem(hourText + " - the advert log was refused as corrupt (a line at " +
                            ClockText(breakTime) + " has neither a title nor a cart)");
                break;
            }
            pending.Adverts.Add(makeAdvertItem(currentLine, static_cast<float>(breakTime), day, hourText, false));
        }
        if (lineIndex >= lines.size()) {
            currentLine.clear();
            break;
        }
        readNext();
    }
    if (stopHour)
        pending.Adverts.Clear();
}

bool cAdvertLogImporter::LineAccepted(const QString& line, const IStationDatabaseSettings& settings)
{
    const QString code = settings.AdvertItemType().trimmed().toUpper();
    return code.isEmpty() || AdvertLog_FN::GetAdvertLogLineType(line).trimmed().toUpper() == code;
}

bool cAdvertLogImporter::LineCorrupt(const QString& line, const IStationDatabaseSettings& settings)
{
    return AdvertLog_FN::GetAdvertLogLineCart(line, settings.CartOffset()).isEmpty() &&
           AdvertLog_FN::GetAdvertLogLineTitle(line).isEmpty();
}

std::shared_ptr<IScheduledLogItem> cAdvertLogImporter::MakeAdvertItem(const QString& line, float breakTime, qint32 day,
                                                                      const QString& hourText)
{
    return makeAdvertItem(line, breakTime, day, hourText, true);
}

const cAdvertLogImporter::KnownCart& cAdvertLogImporter::cart(const QString& number)
{
    auto found = mCarts.find(number);
    if (found != mCarts.end())
        return found->second;
    auto audio = Globals().gPlayoutSystemAudio;
    KnownCart known;
    known.Item = audio ? audio->HardDiskItem(number, 3) : nullptr;
    if (known.Item) {
        known.Length = known.Item->Length();
        known.PlayLength = known.Item->PlayLength(1);
        known.Title = known.Item->ItemTitle().trimmed();
        known.Description = known.Item->ItemDescription(1).trimmed();
    }
    return mCarts.emplace(number, std::move(known)).first->second;
}

std::shared_ptr<IScheduledLogItem> cAdvertLogImporter::makeAdvertItem(const QString& line, float breakTime, qint32 day,
                                                                      const QString& hourText, bool takeNumber)
{
    IStationDatabase& db = *mStationDatabase;
    auto settings = db.Settings();
    const qint32 offset = settings ? settings->CartOffset() : 0;
    IScheduledLogItemPtr item = db.NewScheduledLogItem();
    item->SetItemType(IScheduledLogItem::TypeAdvert);
    item->SetReferenceTime(breakTime);
    item->SetItemDateTime(ToSerial(tyDateTime{day, breakTime}));
    item->SetHDReference(AdvertLog_FN::GetAdvertLogLineCart(line, offset));

    const QString cart = item->HDReference().trimmed();
    if (!cart.isEmpty()) {
        const KnownCart& known = this->cart(cart);
        const std::shared_ptr<IHardDiskItem>& hd = known.Item;
        item->SetHardDiskItem(hd);
        if (hd) {
            if (known.Length > 0) {
                item->SetLength1(known.PlayLength);
                item->SetLength2(known.PlayLength);
            } else {
                log(kAdLog, hourText + " - Cart " + cart + " ('" + item->ItemTitle().trimmed() +
                                                "') has been scheduled to play, but has no audio");
                if (mProgress)
                    mProgress->IncrementReportCount(1);
            }
            const QString title = item->ItemTitle().trimmed();
            if ((title.isEmpty() || title == cart) && !known.Title.isEmpty()) {
                item->SetItemTitle(known.Title);
                item->SetItemDescription(known.Description);
            }
        } else {
            log(kAdLog, hourText + " - Cart " + cart + " ('" + item->ItemTitle().trimmed() +
                                            "') has been scheduled to play, but does not exist");
            if (mProgress)
                mProgress->IncrementReportCount(1);
        }
    }
    const QString lineTitle = AdvertLog_FN::GetAdvertLogLineTitle(line);
    if (!lineTitle.isEmpty())
        item->SetItemTitle(lineTitle);
    // The push takes an hour's numbers as one block when it writes the hour.
    if (takeNumber) {
        bool failed = false;
        item->SetSuppliedNumber(db.NewItemNumber(failed));
    }
    item->SetSchedulerReference(AdvertLog_FN::GetAdvertLogLineSchedulerRef(line));
    item->SetSchedulerReference2(item->SchedulerReference());
    const QString ref = item->SchedulerReference();
    if (ref.left(3).compare("CBF", Qt::CaseInsensitive) == 0) {
        int startAt = 4;
        int found = 0;
        QString number = cGeneralFunctions::TextUpToDelimiter(ref, startAt, ":", found, false, true);
        // A reference whose number is out of range names no advert.
        item->SetExternalNumber(cGeneralFunctions::WholeNumberOf<qint32>(std::nearbyint(cGeneralFunctions::Val(number))).value_or(0));
    }
    item->SetItemNotes(AdvertLog_FN::GetAdvertLogLineNotes(line));
    item->SetTransition1(50);
    item->SetTransition2(50);
    item->SetItemSubType(IScheduledLogItem::SubTypeAdvert);
    item->SetItemStatus(item->ItemStatus() | 1 | IScheduledLogItem::StatusAdvert);
    return item;
}

bool cAdvertLogImporter::ScanLogFileForDateRange(const QString& fileName, tyDateTime& firstDateTime,
                                                 tyDateTime& lastDateTime)
{
    QFileInfo info(fileName);
    QStringList lines;
    if (!info.exists() || info.size() <= 0 || !AdvertLogFile::ReadLines(fileName, lines)) {
        firstDateTime.Time = 0;
        lastDateTime.Time = 0;
        return false;
    }
    if (mProgress) {
        mProgress->SetCurrentProcessName("Scanning Log File..");
        mProgress->SetOverallProcessProgressPercent(0);
    }
    float earliest = -1;
    float latest = -1;
    qint64 bytesRead = 0;
    for (const QString& line : lines) {
        bytesRead += line.toUtf8().size() + 2;
        if (mProgress)
            mProgress->SetOverallProcessProgressPercent(
                static_cast<qint16>(std::clamp<qint64>(100 * bytesRead / std::max<qint64>(1, info.size()), 0, 100)));
        if (line.isEmpty())
            continue;
        float t = AdvertLog_FN::GetAdvertLogLineTime(line);
        if (earliest < 0 || t < earliest)
            earliest = t;
        if (latest < 0 || t > latest)
            latest = t;
    }
    firstDateTime.Time = earliest < 0 ? 0 : earliest;
    lastDateTime.Time = latest < 0 ? 0 : latest;
    return true;
}

bool cAdvertLogImporter::ScanLogFilesForDateRanges(tyDateTime& firstDateTime, tyDateTime& lastDateTime)
{
    if (!mStationDatabase)
        return false;
    firstDateTime.Date = 0;
    lastDateTime.Date = 0;
    tyDateTime earliest{99999, 0};
    tyDateTime latest{0, 0};
    if (mProgress) {
        mProgress->SetOverallProcessProgressPercent(0);
        mProgress->SetCurrentTaskName("Scanning for Advert Log Files");
        mProgress->SetCurrentProcessName(QString());
        mProgress->SetOverallProcessName("Scanning Log Files");
        mProgress->Clear(QString(), QString());
    }
    auto settings = mStationDatabase->Settings();
    const QString templ = settings ? settings->AdvertLogsTemplate().trimmed().toLower() : QString();
    const QString prefix = settings ? settings->AdvertLogsPrefix() : QString();
    if (templ.isEmpty()) {
        // Names without a date: only today's file can be placed in time.
        const qint32 today = DayOf(platform::Clock::Today());
        tyDateTime first{today, 0}, last{today, 0};
        if (!ScanLogFileForDateRange(GetImportLogFileName(today), first, last))
            return false;
        firstDateTime = first;
        lastDateTime = last;
        return true;
    }
    struct Positions { int year, month, day; };
    const int p = static_cast<int>(prefix.size());
    Positions pos{};
    if (templ == "yyyymmdd") pos = {p + 3, p + 5, p + 7};
    else if (templ == "yymmdd") pos = {p + 1, p + 3, p + 5};
    else if (templ == "yyddmm") pos = {p + 1, p + 5, p + 3};
    else if (templ == "ddmmyy") pos = {p + 5, p + 3, p + 1};
    else if (templ == "mmddyy") pos = {p + 5, p + 1, p + 3};

    const QFileInfo pattern(GetImportLogFileName(-1));
    QDir folder(pattern.absolutePath());
    QStringList names = folder.entryList({pattern.fileName()}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    // The prefix matches in any case, so the file of a day is the one listed, which on a
    // case-sensitive disk need not be the name the station database would give it.
    QHash<qint32, QString> fileOfDay;
    auto dayFile = [&](qint32 day) { return fileOfDay.value(day, GetImportLogFileName(day)); };
    for (const QString& name : names) {
        if (mProgress)
            mProgress->SetCurrentProcessName("Checking " + name);
        if (name.left(p).compare(prefix, Qt::CaseInsensitive) != 0 || name.mid(p, 1) == ".")
            continue;
        if (cGeneralFunctions::Val(name.mid(p, static_cast<int>(templ.size()))) <= 0)
            continue;
        if (pos.year == 0)
            break;
        bool okY = false, okM = false, okD = false;
        int year = 2000 + name.mid(pos.year - 1, 2).toInt(&okY);
        int month = name.mid(pos.month - 1, 2).toInt(&okM);
        int dayOfMonth = name.mid(pos.day - 1, 2).toInt(&okD);
        QDate date(year, month, dayOfMonth);
        if (!okY || !okM || !okD || !date.isValid())
            continue;
        const qint32 d = DayOf(date);
        if (d <= 0)
            continue;
        if (!fileOfDay.contains(d))
            fileOfDay.insert(d, folder.filePath(name));
        if (d < earliest.Date)
            earliest = tyDateTime{d, 0};
        if (d > latest.Date)
            latest = tyDateTime{d, 0};
    }
    if (earliest.Date == 99999)
        return false;
    if (earliest.Date == latest.Date) {
        ScanLogFileForDateRange(dayFile(earliest.Date), earliest, latest);
    } else {
        tyDateTime scratch1{0, 0}, scratch2{0, 0}, scratch3{0, 0};
        ScanLogFileForDateRange(dayFile(earliest.Date), earliest, scratch1);
        ScanLogFileForDateRange(dayFile(latest.Date), scratch2, scratch3);
        latest.Time = scratch3.Time > 0 ? scratch3.Time : 3600;
    }
    firstDateTime = earliest;
    lastDateTime = latest;
    return true;
}
