#pragma once

#include "breakfill/playlog_reports/PlayLogSettingsFN.h"
#include "platform/vmfunctions/tyDateTime.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class cPlayLogRows;
class IDirectory;
class IPlayLogEntry;
class IHardDiskItem;
class IPlayoutSystem;
class IPlayoutSystemAudio;

// The play-logs report's list: its columns, and the plays of a period read day by day
// from the play logs and made into rows (one a play, or one a cart with its count).
namespace PlayLogGatherFN {

enum Column : int {
    colPlayDate, colPlayDateSort, colPlayTime, colCount, colCountNumbers, colDuration, colDurationSecs,
    colDurationSort, colPlayLength, colPlayLengthSecs, colPlayLengthSort, colHdRef, colHdRefSort,
    colDescription, colLocation, colComputer, colFlags, colOnAirRef, colLogin, colPlayReference,
    colLogReference, colPlayer, colHardware, colCount_
};

struct ColumnDef {
    const char* Key;
    const char* Title;
    int Width; // twips; 0 hides the column
    bool RightAligned;
    int SortBy; // the column whose text a click on this one sorts by
};
const std::vector<ColumnDef>& Columns();
// The column of a key, -1 for none.
int ColumnOf(const QString& key);

// The words of a play's flags ("On-Air (Net)", "Hook, Preview", ...).
QString FlagWords(qint32 flags);
// The hardware lines set in packed bits, "1, 3, 9".
QString HardwareLines(const QString& packed);
// Three decimals in the C locale, so the hidden number columns read back under any locale.
QString ThreeDecimals(double value);
// The ten-character sort key of a number.
QString SortForm(double value);

// The report's period for now.
void Period(const PlayLogSettingsFN::ReportState& state, const tyDateTime& now, tyDateTime& start, tyDateTime& end);
// The reader's requests, one a day, from Start to End.
struct DayRequest {
    tyDateTime From;
    tyDateTime To;
};
std::vector<DayRequest> DayRequests(const tyDateTime& start, const tyDateTime& end);

// One list row's texts: the 23 cells in column order, and whether the play was cut short
// (its played length is shown in red). A report keeps its rows small (cPlayLogRows) and
// makes these when asked.
struct Row {
    QStringList Cells;
    bool ShortPlay = false;
    QString Key; // "c" and the cart for a collated row
    qint32 Plays = 0;
};

// What a run asks of and tells its window.
struct Hooks {
    // Before each day and each entry: 0 go on, 1 leave for the end steps, 2 stop at once
    // (the window is closing).
    std::function<int()> Check;
    // A day begins (its number, the run's percentage).
    std::function<void(qint32 day, int percent)> DayStarted;
    // The percentage moved on.
    std::function<void(int percent)> Progress;
    // Every 100 entries the window may handle its events.
    std::function<void()> DoEvents;
    // A new row at the end of the rows (its number, counted from 0).
    std::function<void(qint32 row)> Added;
    // A collated row's count and last play changed.
    std::function<void(qint32 row)> Updated;
};

enum Outcome { goFinished, goStopped, goAbandoned };

// Runs the report over its period: reads each day's plays that the settings string admits,
// keeps those in the cart range whose cart is on the audiowall, and adds their rows to Rows
// (which should be empty). Locations: entry N names computer N (entry 0 unused).
Outcome Gather(const PlayLogSettingsFN::ReportState& state, const QString& settings, const IPlayoutSystem* playout,
               const IPlayoutSystemAudio* audio, const IDirectory* directory, const QList<QStringList>& locations,
               const tyDateTime& now, cPlayLogRows& rows, const Hooks& hooks);

} // namespace PlayLogGatherFN
