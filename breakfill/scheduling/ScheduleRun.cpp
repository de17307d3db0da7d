#include "breakfill/scheduling/ScheduleRun.h"

#include "breakfill/scheduling/ScheduledLogFN.h"
#include "breakfill/services/Globals.h"
#include "breakfill/services/Tools4_Common.h"
#include "breakfill/services/Tools4_DirectoryEvents.h"
#include "breakfill/services/modDebug.h"
#include "platform/base/DataRoot.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/stationdb/IStationDatabase.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <cmath>

using namespace ScheduledLogFN;

namespace ScheduleRun {

namespace {

void refuse(Outcome& outcome, const QString& text, int icon)
{
    outcome.Refusal = text;
    platform::Ui().MsgBox(text, icon, cGeneralFunctions::AppTitle());
    DebugTrace("Scheduling refused - " + text, dbmNormal);
}

tyDateTime hourStartOf(const tyDateTime& t)
{
    return tyDateTime{t.Date, static_cast<float>(std::floor(t.Time / 3600.0f) * 3600.0f)};
}

} // namespace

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

Outcome RunScheduling(const Request& request, iScheduleCallback* progress)
{
    Outcome outcome;
    std::shared_ptr<IStationDatabase> db = Globals().gStationDatabase;
    if (!db || !db->IsOpen()) {
        refuse(outcome, "You must select a valid Station Database", platform::vbInformation);
        return outcome;
    }
    if (request.Start.IsEmpty() || request.End.IsEmpty() || Difference(request.Start, request.End) <= 0) {
        refuse(outcome, "The start time must be before the end time", platform::vbExclamation);
        return outcome;
    }
    auto settings = db->Settings();
    QString folder = settings ? settings->AdvertsLogsDirectory() : QString();
    if (folder.isEmpty() && settings) {
        folder = GetAdvertsFolder(Globals().gPlayoutSystem.get(), *db);
        QDir().mkpath(folder);
        settings->SetAdvertsLogsDirectory(folder);
        settings->Save();
    }
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        refuse(outcome, "You must select a valid Advert Logs Directory in Station Database Settings",
               platform::vbExclamation);
        return outcome;
    }

    QString playoutData = Globals().gPlayoutSystem ? Globals().gPlayoutSystem->DataPath(4) : QString();
    if (playoutData.isEmpty())
        playoutData = platform::DataRoot::Path();
    StartApplicationLog(playoutData + "/Breakfill v4", Tools4_Common::alNumbered | Tools4_Common::alComputerName);
    outcome.Started = true;

    const QString rangeText = DateTimeText(request.Start) + " to " + DateTimeText(request.End);
    cAdvertScheduler scheduler;
    cAdvertLogImporter importer;
    importer.SetStationDatabase(db);
    scheduler.SetProgressCallback(progress);
    outcome.Scheduled = scheduler.ScheduleAdverts(request.Start, request.End, request.ForceFull, request.DiagnosticMode);
    outcome.Scheduling = scheduler.LastSummary();
    QString area = rangeText;
    if (outcome.Scheduling.HoursFailed > 0)
        area += " (" + QString::number(outcome.Scheduling.HoursFailed) + " hour(s) failed)";
    LogActionToDirectory(kEventCategory, kEventType, "Scheduled Adverts for Log", area, outcome.Scheduled ? 1 : 0);

    // Hours that did get their lines are pushed even when others failed: they are already
    // in the day files, and the failure is recorded above.
    if (outcome.Scheduled || outcome.Scheduling.WalkedRange) {
        importer.SetProgressCallback(progress);
        outcome.Pushed = importer.ImportLogFiles(request.Start, request.End, true);
        outcome.Push = importer.LastSummary();
        LogActionToDirectory(kEventCategory, kEventType, "Log Adverts Added", rangeText, outcome.Pushed ? 1 : 0);
    }
    return outcome;
}

qint32 RunRemoval(const tyDateTime& start, const tyDateTime& end)
{
    std::shared_ptr<IStationDatabase> db = Globals().gStationDatabase;
    if (!db || !db->IsOpen())
        return -1;
    return db->RemoveScheduledAdverts(ToSerial(start), ToSerial(end));
}

bool DefaultRange(IStationDatabase& db, tyDateTime& start, tyDateTime& end)
{
    IScheduledLogItemPtr firstItem = db.FirstItem();
    IScheduledLogItemPtr lastItem = db.LastItem();
    if (!firstItem || !lastItem)
        return false;
    const tyDateTime first = hourStartOf(FromSerial(db.ReferenceDateTime(firstItem->Reference())));
    const tyDateTime last = AddSeconds(hourStartOf(FromSerial(db.ReferenceDateTime(lastItem->Reference()))), 3599);

    tyDateTime lastAdvertHour{0, 0};
    bool atEnd = false;
    IScheduledLogItemPtr item = lastItem;
    while (item && !atEnd) {
        IScheduledLogItemPtr hourStart = db.HourStartItem(item->Reference());
        if (!hourStart)
            break;
        if (hourStart->ItemStatus() & IScheduledLogItem::StatusHourHasAdverts) {
            lastAdvertHour = hourStartOf(FromSerial(db.ReferenceDateTime(hourStart->Reference())));
            break;
        }
        double previous = db.NeighbourReference(hourStart->Reference(), -1, atEnd);
        if (atEnd)
            break;
        item = db.GetItem(previous);
    }
    start = first;
    end = last;
    if (lastAdvertHour.Date > 0) {
        start = AddSeconds(lastAdvertHour, 3600);
        end = tyDateTime{start.Date, 86399};
    }
    // Kept within the hours the log covers.
    if (Difference(start, last) < 0)
        start = hourStartOf(last);
    if (Difference(end, last) < 0)
        end = last;
    if (Difference(first, start) < 0)
        start = first;
    return true;
}

bool ParseDateTimeText(const QString& text, tyDateTime& value)
{
    const QString t = text.trimmed();
    static const char* dateTimeFormats[] = {"yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm",
                                            "yyyy-MM-dd HH:mm",    "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm"};
    for (const char* f : dateTimeFormats) {
        QDateTime dt = QDateTime::fromString(t, f);
        if (dt.isValid()) {
            value = tyDateTime{DayOf(dt.date()), static_cast<float>(dt.time().msecsSinceStartOfDay() / 1000)};
            return value.Date > 0;
        }
    }
    for (const char* f : {"yyyy-MM-dd", "dd/MM/yyyy", "yyyyMMdd"}) {
        QDate d = QDate::fromString(t, f);
        if (d.isValid()) {
            value = tyDateTime{DayOf(d), 0};
            return value.Date > 0;
        }
    }
    return false;
}

int RunUnattendedSchedule(const QString& startText, const QString& endText)
{
    std::shared_ptr<IStationDatabase> db = Globals().gStationDatabase;
    if (!db || !db->IsOpen()) {
        DebugTrace("Unattended scheduling - no station database is open", dbmNormal);
        return 2;
    }
    tyDateTime start{}, end{};
    const bool haveDefault = DefaultRange(*db, start, end);
    tyDateTime given{};
    if (!startText.trimmed().isEmpty() && ParseDateTimeText(startText, given))
        start = hourStartOf(given);
    if (!endText.trimmed().isEmpty() && ParseDateTimeText(endText, given)) {
        const bool dateOnly = !endText.contains(':');
        end = dateOnly ? tyDateTime{given.Date, 86399} : AddSeconds(hourStartOf(given), 3599);
    }
    if (!haveDefault && (start.IsEmpty() || end.IsEmpty())) {
        DebugTrace("Unattended scheduling - the scheduled log is empty and no range was given", dbmNormal);
        return 3;
    }
    Request request;
    request.Start = start;
    request.End = end;
    DebugTrace("Unattended scheduling from " + DateTimeText(start) + " to " + DateTimeText(end), dbmNormal);
    Outcome outcome = RunScheduling(request, nullptr);
    if (!outcome.Started)
        return 4;
    DebugTrace("Unattended scheduling " + QString(outcome.Succeeded() ? "succeeded" : "failed") + ": " +
                   outcome.Push.Text,
               dbmNormal);
    return outcome.Succeeded() ? 0 : 5;
}

} // namespace ScheduleRun
