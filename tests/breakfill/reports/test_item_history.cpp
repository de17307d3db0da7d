/*
 * Checks how logged plays become a history grid with a row per day and a column per hour, together
 * with the category table and the status bar texts. Tests insert plays into an in-memory Log
 * table, call FillItemHistoryGrid through fill, and read back cells, colours and panels. Column 0
 * holds the day, so hour h is in column h + 1. The database and its settings reach the tested code
 * through the globals as well, and the clock is fixed so that periods counted from today stay the
 * same.
 */
#include "breakfill/reports/Report_FN.h"

#include "services/Globals.h"
#include "platform/base/Clock.h"
#include "platform/commonctl/uStatusBar.h"
#include "platform/stationdb/SqlStationDatabase.h"
#include "platform/vmfunctions/cTimeFunctions.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QPalette>
#include <QSqlQuery>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace Report_FN;

namespace {

// 2027-01-04 is a Monday.
const QDate kMonday(2027, 1, 4);

// The whole part is the day and the fraction the time of day, so 06:00 adds 0.25.
double serial(const QDate& date, int h = 0, int m = 0, int s = 0)
{
    return cTimeFunctions::DayFromDate(date) + (h * 3600 + m * 60 + s) / 86400.0;
}

class ItemHistory : public ::testing::Test {
protected:
    void SetUp() override
    {
        mDb = platform::SqlStationDatabase::CreateInMemory("History");
        Globals().gStationDatabase = mDb;
        Globals().gStationDatabaseSettings = mDb->Settings();
        // One column for the day and 24 for the hours. Row 0 is the heading, so days or week rows
        // start at row 1.
        mGrid.setColumnCount(25);
        mGrid.setRowCount(1);
        mGrid.resize(900, 400);
        mCategories.setColumnCount(6);
        mCategories.setRowCount(1);
        // Today is Wednesday 6 January, in the middle of a week, which shows whether a period is
        // widened to whole weeks.
        platform::Clock::Install(std::make_shared<platform::FixedClock>(QDateTime(kMonday.addDays(2), QTime(15, 20))));
    }
    void TearDown() override
    {
        // The clock and the globals are not members of the fixture, so what was set there would
        // carry over into later tests.
        platform::Clock::Install(nullptr);
        ResetGlobals();
    }

    // A null scheduler reference is stored as SQL NULL, while an empty one is stored as empty
    // text. The values are bound by position and must keep the order of the column list.
    void addLog(qint32 type, qint32 number, double start, const QString& schedulerRef = QStringLiteral("1"),
                qint32 category = 0, qint32 artist = 0)
    {
        QSqlQuery q(mDb->Connection());
        ASSERT_TRUE(q.prepare("INSERT INTO \"Log\" (\"Reference\",\"ItemType\",\"ItemNumber\",\"EstimatedStartDateTime\","
                              "\"CrvSchedulerReference\",\"ScheduledCategory\",\"ArtistNumber1\") VALUES (?,?,?,?,?,?,?)"));
        q.addBindValue(mNextRef++);
        q.addBindValue(type);
        q.addBindValue(number);
        q.addBindValue(start);
        q.addBindValue(schedulerRef.isNull() ? QVariant() : QVariant(schedulerRef));
        q.addBindValue(category);
        q.addBindValue(artist);
        ASSERT_TRUE(q.exec());
    }

    // The default range is the two whole weeks from Monday 4 to Sunday 17 January. Tests pass 0
    // and 0 to have the period chosen without an explicit range. The reference is passed on as a
    // variable because the call may change it.
    ItemHistorySummary fill(qint32 kind, qint32 id, bool weekRows, double& reference, qint32 skip = 0,
                            bool includeAll = false, double rangeStart = serial(kMonday),
                            double rangeEnd = serial(kMonday.addDays(13)))
    {
        return FillItemHistoryGrid(mDb->Connection(), &mGrid, &mCategories, &mBar, kind, id, weekRows, reference, skip,
                                   false, includeAll, rangeStart, rangeEnd);
    }

    // A cell without an item reads as empty text, so the tests do not tell the two apart.
    QString at(int row, int column) const
    {
        const QTableWidgetItem* i = mGrid.item(row, column);
        return i ? i->text() : QString();
    }
    // The cell must have an item here, as there is no check for a missing one.
    QColor background(int row, int column) const { return mGrid.item(row, column)->background().color(); }
    int rows() const { return mGrid.rowCount(); }

    bftest::TempDataRoot mRoot;
    std::shared_ptr<platform::SqlStationDatabase> mDb;
    QTableWidget mGrid;
    QTableWidget mCategories;
    uStatusBar mBar;
    double mNextRef = 1;
};

TEST_F(ItemHistory, WeekRowsPlaceEachPlayInItsDayAndHour)
{
    addLog(4, 12, serial(kMonday, 0, 0, 0));
    addLog(4, 12, serial(kMonday, 23, 59, 59));
    addLog(4, 12, serial(kMonday.addDays(7), 9, 10));
    addLog(4, 12, serial(kMonday.addDays(7), 9, 40));
    addLog(4, 99, serial(kMonday.addDays(7), 9, 50)); // another advert
    addLog(7, 12, serial(kMonday.addDays(7), 9, 55)); // a song with the same number
    double reference = serial(kMonday.addDays(7));
    fill(ihkAdvert, 12, true, reference);

    // Row 1 is the first week row, rows 2 to 8 are Monday to Sunday and row 9 is the next week
    // row, which puts the second Monday in row 10.
    EXPECT_EQ(at(1, 0), QString());
    EXPECT_TRUE(at(1, 1).startsWith("Week beginning : "));
    EXPECT_GT(mGrid.columnSpan(1, 1), 1);
    EXPECT_TRUE(at(2, 0).endsWith(cTimeFunctions::FormatDate(QDateTime(kMonday, QTime()), "ddddd")));
    EXPECT_EQ(at(2, 1), "1");  // 00:00:00
    EXPECT_EQ(at(2, 24), "1"); // 23:59:59
    // The other advert at 9:50 and the song at 9:55 fall into the same cell, so matching on number
    // or type alone would give 3.
    EXPECT_EQ(at(10, 10), "2"); // two plays in hour 9, seven days on
    EXPECT_EQ(at(10, 11), QString());
    EXPECT_TRUE(at(9, 1).startsWith("Week beginning : "));
    // Two whole weeks, a week row before each Monday and the spare row.
    EXPECT_EQ(rows(), 1 + 16 + 1);
    EXPECT_EQ(at(rows() - 1, 0), QString());
}

TEST_F(ItemHistory, WithoutWeekRowsMondaysAreBoldAndColoursFollowHoursAndWeekends)
{
    addLog(4, 12, serial(kMonday, 10));
    double reference = serial(kMonday, 10);
    fill(ihkAdvert, 12, false, reference);
    EXPECT_TRUE(mGrid.item(1, 0)->font().bold());
    EXPECT_FALSE(mGrid.item(2, 0)->font().bold());
    EXPECT_EQ(at(1, 11), "1");
    // Tuesday (row 2): even hours blue-grey, odd hours white; Saturday (row 6) darker.
    EXPECT_EQ(background(2, 1), QColor(227, 228, 247));
    EXPECT_EQ(background(2, 2), QColor(255, 255, 255));
    // For even hours each colour part is 16 lower than on a weekday, 227 becoming 211; for odd
    // hours white becomes grey 218.
    EXPECT_EQ(background(6, 1), QColor(211, 212, 231));
    EXPECT_EQ(background(6, 2), QColor(218, 218, 218));
}

TEST_F(ItemHistory, ReferenceRowIsGreenWithTheReferenceHourHighlightedAndSelected)
{
    addLog(4, 12, serial(kMonday.addDays(1), 11, 0, 3));
    // The reference is at 10:59:55, eight seconds before the play. The highlight is still expected
    // in column 12, the hour of the play, and column 11 is plain green.
    double reference = serial(kMonday.addDays(1), 10, 59, 55);
    fill(ihkAdvert, 12, false, reference);
    EXPECT_EQ(background(2, 0), QColor(0, 255, 0));
    EXPECT_EQ(background(2, 11), QColor(0, 255, 0));
    EXPECT_EQ(background(2, 12), QApplication::palette().color(QPalette::Highlight));
    EXPECT_EQ(mGrid.currentRow(), 2);
    // All 25 cells of the row are selected, not just the highlighted one.
    EXPECT_EQ(mGrid.selectedItems().size(), 25);
}

TEST_F(ItemHistory, SummaryPanelsCountEveryRowButTimesOnlyCountedOnes)
{
    struct Case {
        const char* name;
        std::vector<std::pair<double, QString>> plays;
        QString range, count, interval;
    };
    // The intervals fit hour and day boundaries crossed, divided by the number of plays. From
    // 23:30 to 00:10 is 40 minutes but crosses one of each, so two plays give 0.5 hours and 0.5
    // days. Three plays over 72 hours give 24 hours, not 36, because the division is by plays and
    // not by gaps.
    const Case cases[] = {
        {"three plays 72 hours apart",
         {{serial(kMonday, 6), "1"}, {serial(kMonday.addDays(1), 6), "1"}, {serial(kMonday.addDays(3), 6), "1"}},
         "Time Range : 3 days ", "Play Count : 3 ", "Average Interval : 24 hours (1 days) "},
        {"a single play", {{serial(kMonday, 6), "1"}}, "Time Range : 0 days ", "Play Count : 1 ",
         "Average Interval : 0 hours (0 days) "},
        {"late and early", {{serial(kMonday, 23, 30), "1"}, {serial(kMonday.addDays(1), 0, 10), "1"}},
         "Time Range : 1 days ", "Play Count : 2 ", "Average Interval : 0.5 hours (0.5 days) "},
        {"skipped rows count but are not shown",
         {{serial(kMonday, 6), "1"}, {serial(kMonday, 7), ""}, {serial(kMonday, 8), "55"}},
         "Time Range : 0 days ", "Play Count : 3 ", "Average Interval : 0.67 hours (0 days) "},
    };
    for (const Case& c : cases) {
        // The cases share one database, so plays of the case before would be counted again.
        QSqlQuery(mDb->Connection()).exec("DELETE FROM \"Log\"");
        for (const auto& [t, ref] : c.plays)
            addLog(4, 12, t, ref);
        double reference = serial(kMonday);
        // 55 is the scheduler reference to skip, which the third play of the last case carries.
        fill(ihkAdvert, 12, false, reference, 55);
        EXPECT_EQ(mBar.PanelText(1), c.range) << c.name;
        EXPECT_EQ(mBar.PanelText(2), c.count) << c.name;
        EXPECT_EQ(mBar.PanelText(3), c.interval) << c.name;
    }
    // The skipped rows of the last case stay out of the grid.
    EXPECT_EQ(at(1, 7), "1");
    // Hours 7 and 8 hold the play with the empty reference and the one with reference 55. Both are
    // in the count of 3 but have no mark in the grid.
    EXPECT_EQ(at(1, 8), QString());
    EXPECT_EQ(at(1, 9), QString());
}

TEST_F(ItemHistory, NoRowsShowTheUnmovedPeriodAndNotAvailableTexts)
{
    double reference = 0;
    const ItemHistorySummary s = fill(ihkAdvert, 12, false, reference, 0, false, 0, 0);
    const double today = cTimeFunctions::DayFromDate(kMonday.addDays(2));
    // The reference went in as 0 and comes back as today.
    EXPECT_EQ(reference, today);
    EXPECT_EQ(s.FirstPlay, 0);
    EXPECT_EQ(mBar.PanelText(1), "Time Range : n/a ");
    EXPECT_EQ(mBar.PanelText(2), "Play Count : n/a ");
    EXPECT_EQ(mBar.PanelText(3), "Average Interval : n/a ");
    // 28 days before today up to today (not widened to whole weeks), then the spare row;
    // today selected, nothing green.
    EXPECT_EQ(rows(), 1 + 29 + 1);
    // Row 1 is 28 days ago, so today is row 29.
    EXPECT_EQ(mGrid.currentRow(), 29);
    EXPECT_NE(background(29, 3), QColor(0, 255, 0));
}

TEST_F(ItemHistory, HistorySpanAndRangeChooseThePeriod)
{
    addLog(4, 12, serial(kMonday.addDays(-10), 6)); // outside a 7-day span
    addLog(4, 12, serial(kMonday.addDays(-5), 6));
    // Seven days back from today, 6 January, or from the reference, 4 January, take in the play of
    // 30 December but not the one of 25 December.
    Globals().gStationDatabaseSettings->SetHistorySpan(7);
    double reference = serial(kMonday);
    ItemHistorySummary s = fill(ihkAdvert, 12, false, reference, 0, false, 0, 0);
    EXPECT_EQ(s.FirstPlay, serial(kMonday.addDays(-5), 6));
    EXPECT_EQ(mBar.PanelText(2), "Play Count : 1 ");

    // An explicit range wins; an end before its start falls back to the span.
    s = fill(ihkAdvert, 12, false, reference, 0, false, serial(kMonday.addDays(-20)), serial(kMonday));
    EXPECT_EQ(mBar.PanelText(2), "Play Count : 2 ");
    s = fill(ihkAdvert, 12, false, reference, 0, false, serial(kMonday), serial(kMonday.addDays(-20)));
    EXPECT_EQ(mBar.PanelText(2), "Play Count : 1 ");
}

TEST_F(ItemHistory, NoItemOrNoConnectionShowsNothing)
{
    addLog(4, 12, serial(kMonday, 6));
    double reference = serial(kMonday);
    // The log does hold a play, so the empty grid comes from the item number 0. The heading row
    // stays and the panels are still written.
    ItemHistorySummary s = fill(ihkCart, 0, false, reference);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(mBar.PanelText(2), "Play Count : n/a ");
    EXPECT_EQ(s.FirstPlay, 0);

    // A marker text: without a connection the call leaves the panels alone, unlike the case above,
    // which writes n/a.
    mBar.SetPanelText(2, "untouched");
    s = FillItemHistoryGrid(QSqlDatabase(), &mGrid, nullptr, &mBar, ihkAdvert, 12, false, reference, 0, false, false, 0, 0);
    EXPECT_EQ(mBar.PanelText(2), "untouched");
}

TEST_F(ItemHistory, SongArtistsMarkHoursWithoutTheSong)
{
    QSqlQuery q(mDb->Connection());
    // The song has artists 12 and 34 with an empty second place, which the summary keeps as 0.
    ASSERT_TRUE(q.exec("INSERT INTO \"Songs\" (\"ItemNumber\",\"ArtistNumber1\",\"ArtistNumber2\",\"ArtistNumber3\") VALUES (5,12,0,34)"));
    addLog(7, 5, serial(kMonday, 8), "1", 0, 12);   // the song itself
    addLog(7, 6, serial(kMonday, 8, 30), "1", 0, 12); // another song of artist 12 in the same hour
    addLog(7, 7, serial(kMonday, 9), "1", 0, 34);   // artist 34 alone
    double reference = serial(kMonday);
    const ItemHistorySummary s = fill(ihkSongAndArtists, 5, false, reference);
    EXPECT_EQ(s.SongArtists[0], 12);
    EXPECT_EQ(s.SongArtists[1], 0);
    EXPECT_EQ(s.SongArtists[2], 34);
    // The song's own count is shown, and the other song by artist 12 in this hour neither adds to
    // it nor marks it.
    EXPECT_EQ(at(1, 9), "1");
    // A plus sign marks an hour in which an artist of the song was played but the song was not.
    EXPECT_EQ(at(1, 10), "+");
    // This is the play of artist 34, found at index 1 here but at index 2 in SongArtists, so the
    // two arrays must not be read with the same index when a place is empty.
    EXPECT_EQ(s.ArtistFirstPlay[1], serial(kMonday, 9));
}

TEST_F(ItemHistory, CategoryGridListsCategoriesWithPlays)
{
    addLog(7, 0, serial(kMonday, 6), "1", 7);
    addLog(7, 0, serial(kMonday, 9), "1", 7);
    addLog(7, 0, serial(kMonday, 8), "1", 3);
    addLog(7, 0, serial(kMonday, 8), "1", 99); // outside 1 to 64
    double reference = serial(kMonday);
    // For this kind an item number of 0 does not mean that nothing is chosen; the plays are
    // grouped by their category.
    fill(ihkSongCategory, 0, false, reference);
    ASSERT_EQ(mCategories.rowCount(), 3);
    // Category 3 comes before 7 although its play was inserted later.
    EXPECT_EQ(mCategories.item(1, 1)->text(), "3");
    EXPECT_EQ(mCategories.item(2, 0)->text(), "Category 7");
    EXPECT_EQ(mCategories.item(2, 2)->text(), "2");
    // From 6:00 to 9:00 is 3 hours, divided by two plays.
    EXPECT_EQ(mCategories.item(2, 5)->text(), "1.5 hours (0 days) ");
    // The play in category 99 has no row of its own but is still part of the total.
    EXPECT_EQ(mBar.PanelText(2), "Play Count : 4 ");
}

} // namespace
