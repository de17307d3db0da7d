#pragma once

#include "breakfill/scheduling/cAdvertLogImporter.h"
#include "breakfill/scheduling/cAdvertScheduler.h"
#include "platform/vmfunctions/tyDateTime.h"

#include <QString>
#include <functional>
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
    // Called once the checks have passed and the run's application log is open, just
    // before the scheduler starts (the window enters its busy state here).
    std::function<void()> Started;
};

// Why a run did not start.
enum class Refusal {
    None,
    NoStationDatabase, // none is open
    ServerLost,        // the one open was lost with its server
    AnotherRun,        // another scheduling run holds the station database
    Checks,            // the range, the advert logs folder
};

struct Outcome {
    bool Started = false;   // the checks passed and the run began
    bool Scheduled = false; // the scheduler walked the range and every hour succeeded
    bool Pushed = false;    // the push ran to its end and every hour it wrote was stored
    QString Refusal;        // why it did not start (the message shown)
    enum Refusal RefusedFor = Refusal::None;
    int StoppedBy = 0;      // the signal (SIGTERM, SIGINT) that stopped the run at an hour's end
    tyDateTime StoppedAt{0, 0.0f};
    QString ServerLost;     // the station database's server went away during the run: what it said
    QString RangeNote;      // how the range was narrowed to the scheduled log's hours (empty when it was not)
    cAdvertScheduler::RunSummary Scheduling;
    cAdvertLogImporter::PushSummary Push;
    bool Succeeded() const { return Started && Scheduled && Pushed; }
    // Why a run that started did not succeed, in a few words (empty when it did).
    QString Problem() const;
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

// Exit statuses of an unattended run.
enum UnattendedStatus : int {
    usDone = 0,
    usNoStationDatabase = 2,
    usNoScheduledLog = 3, // the log is empty, or holds no hour of the range asked for
    usRefused = 4,        // bad range or a check refused the run
    usFailed = 5,         // the run started but scheduling failed
    usPushFailed = 6,     // scheduled, but the push stopped or the scheduled log refused an hour's adverts;
                          // also the server lost during the run
    usAnotherRun = 7,     // another scheduling run holds the station database: this one changed nothing
    usStopped = 8,        // SIGTERM or SIGINT stopped the run at an hour's end
    usNoDatabase = 15,    // the station database could not be reached before the run (its server lost)
};

// The range of an unattended run from the "/start" and "/end" texts. An empty text leaves
// its end unset (Given false). A text that is no date, an end before the start, or a range
// holding no hour of the scheduled log is refused with a message (traced when silent);
// the result is then the exit status, usDone when the range may be run.
struct UnattendedRange {
    tyDateTime Start{0, 0.0f};
    tyDateTime End{0, 0.0f};
    bool StartGiven = false;
    bool EndGiven = false;
};
int ReadUnattendedRange(IStationDatabase& db, const QString& startText, const QString& endText,
                        UnattendedRange& range);

// The exit status of a finished (or refused) run.
int ExitStatus(const Outcome& outcome);

// "/SCHEDULE": the range from "/start" and "/end" (either may be empty: the default is
// from the hour after the last pushed hour to the end of that day), one scheduling run,
// and the exit status for the program: 0 when it succeeded.
// Outcome, when given, receives what the run did (Problem() says why a run failed).
int RunUnattendedSchedule(const QString& startText, const QString& endText, Outcome* outcome = nullptr);

// The default range: from the hour after the last hour holding adverts (or the log's
// first hour) to the end of that day, kept within the hours the log covers. False when
// the log is empty or no station database is open. A handful of queries, whatever the
// log's length.
bool DefaultRange(IStationDatabase& db, tyDateTime& start, tyDateTime& end);

// What the schedule window shows of the scheduled log, and the range it proposes: from the
// hour after the latest hour holding adverts to the end of that day, else the whole log.
struct LogDetails {
    bool Empty = true;
    tyDateTime First{0, 0.0f};          // the first item's date-time
    tyDateTime Last{0, 0.0f};           // the last item's date-time plus 3599.99 s
    tyDateTime LastAdvertHour{0, 0.0f}; // the end of the latest hour holding adverts
    QString MusicScheduled;             // "(Log is Empty)", or first " to " last
    QString AdvertsScheduled;           // empty when no hour holds adverts
    tyDateTime Earliest{0, 0.0f};       // bounds for the range control
    tyDateTime Latest{0, 0.0f};
    tyDateTime PresetStart{0, 0.0f};    // the proposed range, before the bounds apply
    tyDateTime PresetEnd{0, 0.0f};
};
// Reads the log's first and last items and the latest hour marked as holding adverts,
// reporting its steps to progress (which may be null) and tracing them at level 5. The
// caller traces the start and the end of the summary.
LogDetails ReadLogDetails(IStationDatabase& db, iScheduleCallback* progress);
// A date-time as the summary shows it: abbreviated day name, short date, "hh:nn".
QString SummaryText(const tyDateTime& when);

// Reads a "/start" or "/end" value ("2024-05-01", "2024-05-01 07:00", "2024-05-01T07:00:00",
// "01/05/2024 07:00"): false when it is no date.
bool ParseDateTimeText(const QString& text, tyDateTime& value);

} // namespace ScheduleRun
