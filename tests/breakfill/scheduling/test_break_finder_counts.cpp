/*
 * Tests the two counts behind the break finder: plays due per hour from the adverts' plans, and
 * breaks or adverts per hour in the scheduled log. Each test fills a temporary station, runs a
 * count into the shared grid and reads it back by date and hour. A new count replaces what the
 * grid held before.
 */
#include "breakfill/scheduling/BreakFinderFN.h"
#include "breakfill/scheduling/ScheduledLogFN.h"
#include "platform/vmfunctions/cTimeFunctions.h"
#include "tests/breakfill/scheduling/fixtures/StationFixture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using BreakFinderFN::CountGrid;

namespace {

const QDate kMonday(2024, 4, 29);

class BreakFinderCountsTest : public ::testing::Test {
protected:
    // Declared before station, which is built from its path and must be destroyed first.
    bftest::TempDataRoot root;
    StationFixture station{root.Path()};
    CountGrid grid;
    QString error;

    // Call it only after a count, because the row depends on the FirstWeek that the count sets.
    // Column 0 is no hour, so hour 23 is read from column 24.
    int cell(const QDate& date, int hour) const
    {
        qint32 day = StationFixture::Day(date);
        return grid.At(CountGrid::Row(cTimeFunctions::WeekIndex(day), grid.FirstWeek, cTimeFunctions::Weekday(day)), hour + 1);
    }
};

} // namespace

TEST_F(BreakFinderCountsTest, PlaysDueAddUpTailsTwiceAndSkipHeldAdverts)
{
    station.AddAdvert("One", kMonday, kMonday, "1");
    station.AddAdvert("Three", kMonday, kMonday, "3");
    auto tail = station.AddAdvert("Tail", kMonday, kMonday, "2");
    tail->SetUseTailAudio(true);
    // The count reads the database and not this object, so the tail flag has to be saved first.
    station.Save(*tail);
    station.AddAdvert("Held", kMonday, kMonday, "5", 0);
    ASSERT_TRUE(BreakFinderFN::PlaysDuePerHour(station.Db()->Connection(), StationFixture::At(kMonday, 6),
                                               StationFixture::At(kMonday, 9), grid, error));
    // One play, three plays and two plays with tails, counted as four, make 8. The held advert's
    // five are left out, and the last hour of the range, 9, is included.
    EXPECT_EQ(cell(kMonday, 6), 1 + 3 + 4);
    EXPECT_EQ(cell(kMonday, 9), 8);
    EXPECT_EQ(cell(kMonday, 5), 0) << "outside the range";
    EXPECT_EQ(cell(kMonday, 10), 0);
    EXPECT_EQ(grid.Rows(), 9);
}

TEST_F(BreakFinderCountsTest, AnAdvertIsCountedOnEveryDayOfTheRangeItsPlanAsksFor)
{
    // The campaign ends on Monday, yet Wednesday is counted: the plan decides, not the end date.
    station.AddAdvert("Short Campaign", kMonday, kMonday, "1");
    ASSERT_TRUE(BreakFinderFN::PlaysDuePerHour(station.Db()->Connection(), StationFixture::At(kMonday, 0),
                                               StationFixture::At(kMonday.addDays(2), 23), grid, error));
    EXPECT_EQ(cell(kMonday.addDays(2), 12), 1);
}

TEST_F(BreakFinderCountsTest, NoAdvertsLeaveTheGridEmpty)
{
    ASSERT_TRUE(BreakFinderFN::PlaysDuePerHour(station.Db()->Connection(), StationFixture::At(kMonday, 0),
                                               StationFixture::At(kMonday, 23), grid, error));
    EXPECT_TRUE(grid.Cells.empty());
    EXPECT_EQ(grid.Rows(), 1);
}

TEST_F(BreakFinderCountsTest, BreaksAndAdvertsInTheLog)
{
    // Sunday 23:00 lands in the last day row of its week block, column 24.
    const QDate sunday = kMonday.addDays(6);
    station.AddHour(kMonday, 7, {10, 10, 40});
    station.AddHour(sunday, 23, {30});
    station.AddHour(kMonday, 8, {});
    // Two pushed adverts in hour 7.
    auto items = station.Db()->ItemsOfHour(2024042907);
    IScheduledLogItems adverts;
    for (int i = 0; i < 2; ++i) {
        auto a = std::make_shared<IScheduledLogItem>();
        a->SetItemType(IScheduledLogItem::TypeAdvert);
        a->SetItemSubType(IScheduledLogItem::SubTypeAdvert);
        // The two adverts differ in the lowest status bit, and the advert count below includes
        // both.
        a->SetItemStatus(IScheduledLogItem::StatusAdvert | (i == 0 ? 1 : 0));
        a->SetItemTitle("Pushed");
        adverts.Add(a);
    }
    for (const auto& i : items->Items())
        if (ScheduledLogFN::IsAdvertBreak(*i)) {
            ASSERT_TRUE(station.Db()->InsertItemsAfter(i->Reference(), adverts));
            break;
        }

    // The second argument chooses what is counted: 0 for breaks, 1 for adverts. With 2 the call
    // succeeds but leaves the grid empty.
    ASSERT_TRUE(BreakFinderFN::ItemsPerHourInLog(*station.Db(), 0, grid, error)) << error.toStdString();
    // Two break items at :10 are one break until an advert (type 4 with the same time)
    // follows them; then :40.
    EXPECT_GE(cell(kMonday, 7), 2);
    EXPECT_EQ(cell(sunday, 23), 1);
    // The same cell as the line above, addressed directly: Sunday is day 7 of the week that began
    // on Monday.
    EXPECT_EQ(grid.At(CountGrid::Row(grid.FirstWeek, grid.FirstWeek, 7), 24), 1);
    EXPECT_EQ(cell(kMonday, 8), 0);

    ASSERT_TRUE(BreakFinderFN::ItemsPerHourInLog(*station.Db(), 1, grid, error));
    EXPECT_EQ(cell(kMonday, 7), 2);
    EXPECT_EQ(cell(sunday, 23), 0);

    ASSERT_TRUE(BreakFinderFN::ItemsPerHourInLog(*station.Db(), 2, grid, error));
    EXPECT_TRUE(grid.Cells.empty());
}

TEST_F(BreakFinderCountsTest, StopKeepsWhatWasCounted)
{
    station.AddAdvert("One", kMonday, kMonday, "1");
    int calls = 0;
    ASSERT_TRUE(BreakFinderFN::PlaysDuePerHour(station.Db()->Connection(), StationFixture::At(kMonday, 0),
                                               StationFixture::At(kMonday, 23), grid, error, [&](int percent) {
                                                   EXPECT_GE(percent, 0);
                                                   EXPECT_LE(percent, 100);
                                                   // The fourth call asks to stop, and three cells are
                                                   // kept, so the callback is asked before an hour is
                                                   // counted. Stopping still returns true.
                                                   return ++calls <= 3;
                                               }));
    EXPECT_EQ(grid.Cells.size(), 3u);
}
