#pragma once

#include "platform/vmfunctions/tyDateTime.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <map>
#include <utility>

class IStationDatabase;

// The counts behind the break finder: per day and hour, the advert plays the advert
// records ask for, or the breaks or adverts the scheduled log holds. The window draws the
// grid; these fill it.
namespace BreakFinderFN {

// Cells of the week-block grid: a heading row per week, then Monday to Sunday; column
// h + 1 holds hour h.
struct CountGrid {
    qint32 FirstWeek = 0;
    qint32 LastWeek = -1;
    // (row, column) -> count; only counts above 0 are kept.
    std::map<std::pair<int, int>, int> Cells;

    int Rows() const { return LastWeek >= FirstWeek ? 1 + 8 * (LastWeek - FirstWeek + 1) : 1; }
    static int Row(qint32 week, qint32 firstWeek, int weekday) { return 8 * (week - firstWeek) + 1 + weekday; }
    int At(int row, int column) const
    {
        auto it = Cells.find({row, column});
        return it == Cells.end() ? 0 : it->second;
    }
};

// Progress 0..100; return false to stop (the counts so far are kept).
using Progress = std::function<bool(int percent)>;

// Told while a count runs, so a grid can fill as it goes: the weeks it covers as soon as
// they are known (before any count), then each hour's count above 0 as it is made.
struct Sink {
    std::function<void(qint32 firstWeek, qint32 lastWeek)> Weeks;
    std::function<void(int row, int column, int count)> Cell;
};

// Plays due in each hour from start to end (a tail cart counts as a play of its own), over
// the adverts whose dates overlap the range (held adverts excluded). False when the query
// failed (Error says why); an empty result is no failure.
bool PlaysDuePerHour(const QSqlDatabase& db, const tyDateTime& start, const tyDateTime& end, CountGrid& grid,
                     QString& error, const Progress& progress = {}, const Sink& sink = {});

// Mode 0: advert breaks per hour (a run of break items sharing a time is one break);
// mode 1: adverts pushed per hour; any other mode counts nothing. Covers the whole log.
bool ItemsPerHourInLog(IStationDatabase& db, int mode, CountGrid& grid, QString& error, const Progress& progress = {},
                       const Sink& sink = {});

} // namespace BreakFinderFN
