#pragma once

#include <QSqlDatabase>
#include <QtGlobal>
#include <array>

class QTableWidget;
class uStatusBar;

// Routines of the reports shared by several windows.
namespace Report_FN {

// What an item history is about; the item number's meaning follows the kind.
enum ItemHistoryKind : qint32 {
    ihkSong = 1,
    ihkSongTitle = 2,
    ihkArtist = 3,
    ihkArtistGroup = 4,
    ihkAlbum = 6,
    ihkLink = 9,
    ihkAdvert = 10,
    ihkCart = 11,
    ihkSongCategory = 101,
    ihkLinkCategory = 109,
    ihkSongAndArtists = 201,
};

struct CategoryPlayStats {
    qint32 Plays = 0;
    double FirstPlay = 0;
    double LastPlay = 0;
};

// Dates are day serials (0 for none). Arrays are indexed from 0 for the figures 1 to 3 and
// the categories 1 to 64.
struct ItemHistorySummary {
    double FirstPlay = 0;
    double LastPlay = 0;
    double LastPlayBefore = 0;
    double FirstPlayAfter = 0;
    std::array<double, 3> ArtistFirstPlay{};
    std::array<double, 3> ArtistLastPlay{};
    std::array<double, 3> ArtistLastPlayBefore{};
    std::array<double, 3> ArtistFirstPlayAfter{};
    std::array<qint32, 3> SongArtists{};
    std::array<CategoryPlayStats, 64> CategoryStats{};
};

// Grid colours of the hour cells (even and odd hours, weekdays and weekends) and the
// reference day's row.
namespace HistoryColours {
constexpr quint32 EvenHourWeekday = 0xE3E4F7; // as 0xRRGGBB
constexpr quint32 OddHourWeekday = 0xFFFFFF;
constexpr quint32 EvenHourWeekend = 0xD3D4E7;
constexpr quint32 OddHourWeekend = 0xDADADA;
constexpr quint32 ReferenceRow = 0x00FF00;
} // namespace HistoryColours

// Reads when the scheduled log places an item within a period and shows it: per day and
// hour in HourGrid (the caller's 25 columns below its header row 0),
// the time range, play count and average interval in panels 1 to 3 of SummaryBar, and per
// schedule category in CategoryGrid (6 columns below its header row). Any of the three may be null.
// ReferenceDate 0 becomes today at midnight (written back); the period is RangeStart to
// RangeEnd when both are usable, else the station database's history span (28 days without
// one) either side of ReferenceDate. A query the database refuses leaves the grids as far
// as they were filled and is reported through the error report.
ItemHistorySummary FillItemHistoryGrid(const QSqlDatabase& StationConnection, QTableWidget* HourGrid,
                                       QTableWidget* CategoryGrid, uStatusBar* SummaryBar, qint32 ItemKind,
                                       qint32 ItemId, bool WeekRows, double& ReferenceDate, qint32 SkipReference,
                                       bool ReferenceNearBottom, bool IncludeAll, double RangeStart, double RangeEnd);

// The average interval text: Round(hours / plays, 2) " hours (" Round(days / plays, 2) " days) ".
QString AverageIntervalText(qint64 hours, qint64 days, qint32 plays);
// Whole hours and days crossed between two day serials.
qint64 HoursBetween(double from, double to);
qint64 DaysBetween(double from, double to);

} // namespace Report_FN
