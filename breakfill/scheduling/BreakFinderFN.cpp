/*
 * Fills the break finder's grid of counts by day and hour, from the advert records or from the
 * scheduled log. Both counts start by emptying the grid, work out the weeks covered and tell the
 * sink, and then store each hour's count through putCell, so the grid and a window listening on
 * the sink get the same numbers. A progress callback that returns false ends a count early with
 * true, keeping the cells made so far; false comes back just for a query that failed, with its
 * text in error.
 */
#include "breakfill/scheduling/BreakFinderFN.h"

#include "breakfill/adverts/RowSet.h"
#include "breakfill/adverts/cAdvert.h"
#include "breakfill/scheduling/ScheduledLogFN.h"
#include "services/modDates.h"
#include "platform/stationdb/IScheduledLogItem.h"
#include "platform/stationdb/IStationDatabase.h"
#include "platform/stationdb/StationSqlDialect.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace BreakFinderFN {

namespace {

// Rounds to a whole percent; the clamp keeps an hour outside the expected range from reporting
// below 0 or above 100.
int clampPercent(double v)
{
    return static_cast<int>(std::clamp(std::nearbyint(v), 0.0, 100.0));
}

void tellWeeks(const Sink& sink, const CountGrid& grid)
{
    if (sink.Weeks)
        sink.Weeks(grid.FirstWeek, grid.LastWeek);
}

// Assigns rather than adds: a second count for the same day and hour replaces the first.
void putCell(CountGrid& grid, const Sink& sink, int row, int column, int count)
{
    grid.Cells[{row, column}] = count;
    if (sink.Cell)
        sink.Cell(row, column, count);
}

} // namespace

bool PlaysDuePerHour(const QSqlDatabase& db, const tyDateTime& start, const tyDateTime& end, CountGrid& grid,
                     QString& error, const Progress& progress, const Sink& sink)
{
    grid = CountGrid();
    RowSet rows;
    platform::StationSqlDialect dialect = platform::StationSqlDialect::For(db);
    // The end of the range is bound first: an advert overlaps when it starts by the range's end
    // and ends no earlier than its start. For 10 to 12 May, one running 1 to 10 May is kept.
    if (!rows.Open(db, dialect.Sql("SELECT * FROM [Adverts] WHERE [StartDate] <= ? AND [EndDate] >= ? AND [Category] > 0"),
                   {cTimeFunctions::ToDate(end), cTimeFunctions::ToDate(start)})) {
        error = rows.LastError();
        return false;
    }
    std::vector<std::unique_ptr<cAdvert>> adverts;
    while (!rows.EndOfSet()) {
        auto a = std::make_unique<cAdvert>();
        if (a->ReadFromRecordSet(&rows))
            adverts.push_back(std::move(a));
        rows.MoveNext();
    }
    // No weeks are set or told here, so the grid keeps its heading row alone.
    if (adverts.empty())
        return true;
    grid.FirstWeek = cTimeFunctions::WeekIndex(start);
    grid.LastWeek = cTimeFunctions::WeekIndex(end);
    tellWeeks(sink, grid);
    // A range of no length would divide by zero in the percentages below.
    double span = std::fabs(cTimeFunctions::Difference(end, start));
    if (span == 0)
        span = 1;
    for (qint32 s = start.Date; s <= end.Date; ++s) {
        // Only the first and last day are cut short, and the end's own hour counts in full: 22:00
        // to 01:30 the next day walks hours 22, 23, 0 and 1.
        const int firstHour = s == start.Date ? cTimeFunctions::Hour(start) : 0;
        const int lastHour = s == end.Date ? cTimeFunctions::Hour(end) : 23;
        for (int h = firstHour; h <= lastHour; ++h) {
            const tyDateTime at{s, static_cast<float>(h * 3600)};
            if (progress && !progress(clampPercent(cTimeFunctions::Difference(at, start) / span * 100.0)))
                return true;
            int sum = 0;
            for (const auto& a : adverts) {
                int plays = a->ActualPlays(s, static_cast<qint16>(h));
                if (a->UseTailAudio() && plays > 0)
                    plays *= 2;
                sum += plays;
            }
            if (sum > 0)
                putCell(grid, sink, CountGrid::Row(cTimeFunctions::WeekIndex(s), grid.FirstWeek, cTimeFunctions::Weekday(s)),
                        h + 1, sum);
        }
    }
    return true;
}

bool ItemsPerHourInLog(IStationDatabase& db, int mode, CountGrid& grid, QString& error, const Progress& progress,
                       const Sink& sink)
{
    grid = CountGrid();
    const double latest = db.LatestItemTime(0, 0);
    const double earliest = db.EarliestItemTime(0, 0);
    if (latest == 0 || earliest == 0)
        return true;
    const tyDateTime last = cTimeFunctions::FromDate(latest);
    const tyDateTime first = cTimeFunctions::FromDate(earliest);
    grid.FirstWeek = cTimeFunctions::WeekIndex(first);
    grid.LastWeek = cTimeFunctions::WeekIndex(last);
    tellWeeks(sink, grid);
    double span = std::fabs(cTimeFunctions::Difference(first, last));
    if (span == 0)
        span = 1;

    // Forward-only has to be set before the query is prepared; it spares holding the whole log's
    // rows in memory.
    QSqlQuery q(db.Connection());
    q.setForwardOnly(true);
    // The loop below relies on this order: items belong to the hour start read before them, and an
    // hour's count is stored when its hour end arrives.
    const QString sql = platform::StationSqlDialect::For(db.Connection())
                            .Sql("SELECT [ScheduledHour],[ItemType],[ItemStatus],[ReferenceTime] FROM [Log] "
                                 "WHERE [ItemType] IN (?,?,?,?) ORDER BY [Reference]");
    if (!q.prepare(sql)) {
        error = q.lastError().text();
        return false;
    }
    for (int type : {IScheduledLogItem::TypeHourStart, IScheduledLogItem::TypeHourEnd, IScheduledLogItem::TypeAdvert,
                     IScheduledLogItem::TypeAdvertBreak})
        q.addBindValue(type);
    if (!q.exec()) {
        error = q.lastError().text();
        return false;
    }
    tyDateTime current = first;
    int count = 0;
    // Differs from any time counted from 0, so the first break item of an hour opens a new break.
    float lastReferenceTime = -100;
    while (q.next()) {
        const int type = q.value(1).toInt();
        if (type == IScheduledLogItem::TypeHourStart) {
            current = LogTimeToDateTime(static_cast<qint32>(q.value(0).toLongLong()));
            if (progress && !progress(clampPercent(cTimeFunctions::Difference(current, first) / span * 100.0)))
                return true;
            count = 0;
            lastReferenceTime = -100;
        } else if (type == IScheduledLogItem::TypeHourEnd) {
            if (count > 0)
                putCell(grid, sink,
                        CountGrid::Row(cTimeFunctions::WeekIndex(current), grid.FirstWeek,
                                       cTimeFunctions::Weekday(current.Date)),
                        cTimeFunctions::Hour(current) + 1, count);
        } else if (mode == 0) {
            // Compares with the previous break item's time alone: 900, 900, 1800 makes two breaks,
            // and 900, 1800, 900 would make three.
            const float t = q.value(3).toFloat();
            if (t != lastReferenceTime) {
                ++count;
                lastReferenceTime = t;
            }
        } else if (mode == 1) {
            if (type == IScheduledLogItem::TypeAdvert && (q.value(2).toInt() & IScheduledLogItem::StatusAdvert) != 0)
                ++count;
        }
    }
    return true;
}

} // namespace BreakFinderFN
