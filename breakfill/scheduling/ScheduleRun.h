#pragma once

#include "breakfill/scheduling/cAdvertLogImporter.h"
#include "breakfill/scheduling/cAdvertScheduler.h"
#include "platform/vmfunctions/tyDateTime.h"

#include <QString>
#include <memory>

class iScheduleCallback;
class IPlayoutSystem;
class IStationDatabase;

// The scheduling and removal runs over a range of hours, without a window: the schedule
// window and the unattended "/SCHEDULE" start-up both go through these.
namespace ScheduleRun {

// Event log category and type of a scheduling run.
constexpr qint32 kEventCategory = 4;
constexpr qint32 kEventType = 211;

struct Request {
    tyDateTime Start; // the start hour
    tyDateTime End;   // the last second of the end hour
    bool ForceFull = false;
    bool DiagnosticMode = false;
};

struct Outcome {
    bool Started = false;   // the checks passed and the run began
    bool Scheduled = false; // the scheduler walked the range and every hour succeeded
    bool Pushed = false;    // the push ran to its end
    QString Refusal;        // why it did not start (the message shown)
    cAdvertScheduler::RunSummary Scheduling;
    cAdvertLogImporter::PushSummary Push;
    bool Succeeded() const { return Started && Scheduled && Pushed; }
};

// The default advert logs folder: the playout data folder 4, "Adverts" and the database's
// short name.
QString GetAdvertsFolder(const IPlayoutSystem* playoutSystem, const IStationDatabase& stationDatabase);

// Checks the open station database and the advert logs folder (filling in the default
// folder when none is set), starts the run's application log, schedules, records the
// step in the directory's event log, and on success pushes and records that too.
// Refusals are shown through the UI service (so traced, not shown, when unattended).
Outcome RunScheduling(const Request& request, iScheduleCallback* progress);

// Removes the scheduled adverts of the range from the scheduled log; 0 when done, -1 when
// no station database is open. Asks nothing: the window asks first.
qint32 RunRemoval(const tyDateTime& start, const tyDateTime& end);

// "/SCHEDULE": the range from "/start" and "/end" (either may be empty: the default is
// from the hour after the last pushed hour to the end of that day), one scheduling run,
// and the exit status for the program: 0 when it succeeded.
int RunUnattendedSchedule(const QString& startText, const QString& endText);

// The default range: from the hour after the last hour holding adverts (or the log's
// first hour) to the end of that day, kept within the hours the log covers. False when
// the log is empty or no station database is open.
bool DefaultRange(IStationDatabase& db, tyDateTime& start, tyDateTime& end);

// Reads a "/start" or "/end" value ("2024-05-01", "2024-05-01 07:00", "2024-05-01T07:00:00",
// "01/05/2024 07:00"): false when it is no date.
bool ParseDateTimeText(const QString& text, tyDateTime& value);

} // namespace ScheduleRun
