#include "breakfill/adverts/AdvertHelpers.h"
#include "breakfill/adverts/RowSet.h"
#include "breakfill/adverts/cAdvert.h"
#include "fixtures/AdvertTables.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <array>
#include <map>
#include <set>

namespace {

// 1 January 2024, a Monday.
constexpr qint32 kMonday = 45292;

// Monday codes "A" at hours 6 to 9 sharing a range total, every other hour none.
void MondayRange(cAdvert& a, qint16 total, const QString& letter = "A")
{
    for (int d = 1; d <= 7; ++d)
        for (int h = 0; h < 24; ++h)
            a.SetRequestedPlays(d, h, "0");
    for (int h = 6; h <= 9; ++h)
        a.SetRequestedPlays(1, h, letter);
    a.SetRequestedPlaysRange(1, 1, total);
}

std::vector<int> PlaysOfHours(const cAdvert& a, qint32 day, int from, int to)
{
    std::vector<int> plays;
    for (int h = from; h <= to; ++h)
        plays.push_back(a.ActualPlays(day, static_cast<qint16>(h)));
    return plays;
}

TEST(ActualPlays, ARangeSpreadsItsTotalAndRepeats)
{
    bftest::TempDataRoot root;
    advtest::SqliteAdvertDb db(root.File("a.db"));
    cAdvert a;
    a.SetReference(17);
    MondayRange(a, 6);

    std::vector<int> plays = PlaysOfHours(a, kMonday, 6, 9);
    std::multiset<int> counts(plays.begin(), plays.end());
    EXPECT_EQ(counts, (std::multiset<int>{1, 1, 2, 2}));
    EXPECT_EQ(a.ActualPlays(kMonday, 5), 0);
    EXPECT_EQ(a.ActualPlays(kMonday, 7), plays[1]) << "asked twice";
    EXPECT_EQ(PlaysOfHours(a, kMonday, 6, 9), plays);

    // Another advert object read from the same row gives the same plays, asked in another order.
    {
        RowSet rs;
        ASSERT_TRUE(rs.OpenTable(db.Db(), "Adverts", "Reference"));
        a.SetReference(0);
        ASSERT_TRUE(a.WriteToRecordSet(&rs));
    }
    plays = PlaysOfHours(a, kMonday, 6, 9);
    RowSet rs;
    ASSERT_TRUE(rs.Open(db.Db(), "SELECT * FROM Adverts WHERE Reference=?", {a.Reference()}));
    cAdvert b;
    ASSERT_TRUE(b.ReadFromRecordSet(&rs));
    for (int h = 9; h >= 6; --h)
        EXPECT_EQ(b.ActualPlays(kMonday, static_cast<qint16>(h)), plays[static_cast<size_t>(h - 6)]) << h;
}

TEST(ActualPlays, TotalsAddUpForAnyKeyDayAndSize)
{
    // Large keys once overflowed the skip count; every key must still share out exactly.
    const qint32 references[] = {0, 1, 2069, 49648, 1'000'000, 2'147'483'647};
    const qint16 totals[] = {1, 3, 4, 5, 7, 11, 100};
    for (qint32 reference : references) {
        for (qint16 total : totals) {
            cAdvert a;
            a.SetReference(reference);
            MondayRange(a, total);
            for (qint32 week = 0; week < 3; ++week) {
                const std::vector<int> plays = PlaysOfHours(a, kMonday + 7 * week, 6, 9);
                int sum = 0, low = total / 4;
                for (int p : plays) {
                    sum += p;
                    EXPECT_TRUE(p == low || p == low + 1) << reference << " " << total << " " << p;
                }
                EXPECT_EQ(sum, total) << reference << " " << total;
            }
        }
    }
}

TEST(ActualPlays, DaysAndKeysVaryTheChoice)
{
    // Over a year of Mondays the one extra play of 5 over 4 hours lands in every hour,
    // and two keys do not always agree.
    cAdvert a, b;
    a.SetReference(1);
    b.SetReference(2);
    MondayRange(a, 5);
    MondayRange(b, 5);
    std::set<int> extraHours;
    int differ = 0;
    for (qint32 week = 0; week < 52; ++week) {
        const std::vector<int> pa = PlaysOfHours(a, kMonday + 7 * week, 6, 9);
        const std::vector<int> pb = PlaysOfHours(b, kMonday + 7 * week, 6, 9);
        for (int i = 0; i < 4; ++i)
            if (pa[static_cast<size_t>(i)] == 2)
                extraHours.insert(i);
        if (pa != pb)
            ++differ;
    }
    EXPECT_EQ(extraHours.size(), 4u);
    EXPECT_GT(differ, 10);
}

TEST(ActualPlays, CodesAndArguments)
{
    struct Case { QString code; qint32 day; int hour; int plays; };
    const Case cases[] = {
        {"1", kMonday, 3, 1}, {"9", kMonday, 3, 9}, {"0", kMonday, 3, 0}, {"", kMonday, 3, 0},
        {"X", kMonday, 3, 0}, {"3", kMonday, 24, 0}, {"3", kMonday, -1, 0}, {"3", 0, 3, 0},
        {"3", -5, 3, 0}, {"3", kMonday + 1, 3, 0},
    };
    for (const auto& c : cases) {
        cAdvert a;
        for (int h = 0; h < 24; ++h)
            a.SetRequestedPlays(2, h, "0");
        a.SetRequestedPlays(1, 3, c.code);
        EXPECT_EQ(a.ActualPlays(c.day, static_cast<qint16>(c.hour)), c.plays)
            << c.code.toStdString() << " " << c.day << " " << c.hour;
    }
}

// Counts only a stored row can hold (the window keeps them to 9): beyond a 16-bit result
// they give its largest value, never a wrapped one, and are found with their day and hour.
TEST(ActualPlays, OversizedStoredCountsSaturateAndAreFound)
{
    struct Case { QString code; int plays; bool oversized; };
    const Case cases[] = {
        {"9", 9, false}, {"32767", 32767, false}, {"32768", 32767, true}, {"2147483647", 32767, true},
        {"4294967296", 32767, true},
    };
    for (const Case& c : cases) {
        bftest::TempDataRoot root;
        advtest::SqliteAdvertDb db(root.File("a.db"));
        cAdvert a;
        for (int d = 1; d <= 7; ++d)
            for (int h = 0; h < 24; ++h)
                a.SetRequestedPlays(d, h, "1");
        {
            RowSet rs;
            ASSERT_TRUE(rs.OpenTable(db.Db(), "Adverts", "Reference"));
            ASSERT_TRUE(a.WriteToRecordSet(&rs));
        }
        // Wednesday 07:00 holds the count.
        QStringList codes(24, "1");
        codes[7] = c.code;
        db.Exec("UPDATE Adverts SET RequestedPlays3=?", {codes.join(',')});
        RowSet rs;
        ASSERT_TRUE(rs.Open(db.Db(), "SELECT * FROM Adverts WHERE Reference=?", {a.Reference()}));
        cAdvert b;
        ASSERT_TRUE(b.ReadFromRecordSet(&rs)) << c.code.toStdString();
        EXPECT_EQ(b.ActualPlays(kMonday + 2, 7), c.plays) << c.code.toStdString();
        EXPECT_EQ(b.ActualPlays(kMonday + 2, 8), 1);
        int day = 0, hour = 0;
        double plays = 0;
        EXPECT_EQ(b.FindOversizedPlays(day, hour, plays), c.oversized) << c.code.toStdString();
        if (c.oversized) {
            EXPECT_EQ(day, 3);
            EXPECT_EQ(hour, 7);
            EXPECT_EQ(plays, c.code.toDouble());
        }
    }
}

TEST(ActualPlays, LetterCaseAndEmptyOrNegativeTotals)
{
    cAdvert a;
    MondayRange(a, 6);
    // Hours 6 and 7 in lower case form their own group of range A.
    a.SetRequestedPlays(1, 6, "a");
    a.SetRequestedPlays(1, 7, "a");
    EXPECT_EQ(a.ActualPlays(kMonday, 6) + a.ActualPlays(kMonday, 7), 6);
    EXPECT_EQ(a.ActualPlays(kMonday, 6), 3);
    EXPECT_EQ(a.ActualPlays(kMonday, 8) + a.ActualPlays(kMonday, 9), 6);

    // Range B and D totals drive their own letters only.
    a.SetRequestedPlays(1, 12, "D");
    a.SetRequestedPlaysRange(1, 4, 2);
    EXPECT_EQ(a.ActualPlays(kMonday, 12), 2);
    a.SetRequestedPlays(1, 13, "B");
    EXPECT_EQ(a.ActualPlays(kMonday, 13), 0);

    for (qint16 total : {qint16(0), qint16(-3)}) {
        a.SetRequestedPlaysRange(1, 1, total);
        for (int h = 6; h <= 9; ++h)
            EXPECT_EQ(a.ActualPlays(kMonday, static_cast<qint16>(h)), 0) << total;
    }
}

} // namespace

// A day's plays worked out at once, from the weekday's codes read once, are each hour's own
// ActualPlays: for codes of every kind, shares of several ranges and letter cases, on each
// weekday of two weeks, for keys small and large.
TEST(ActualPlays, ADaysPlaysAtOnceAreEachHoursPlays)
{
    struct Pattern {
        const char* name;
        std::array<const char*, 24> codes;
        std::array<qint16, 4> totals;
    };
    const Pattern patterns[] = {
        {"numbers", {"0", "1", "2", "9", "", "0", "3", "1", "1", "1", "1", "1", "4", "5", "6", "7", "8", "0", "", "", "2",
                     "2", "2", "1"}, {0, 0, 0, 0}},
        {"one range", {"0", "0", "0", "0", "0", "0", "A", "A", "A", "A", "A", "A", "A", "A", "A", "A", "A", "A", "A",
                       "A", "A", "A", "0", "0"}, {7, 0, 0, 0}},
        {"ranges and numbers", {"A", "B", "C", "D", "1", "2", "A", "B", "C", "D", "0", "", "a", "b", "c", "d", "A", "B",
                                "C", "D", "3", "a", "b", "A"}, {5, 1, 30, 2}},
        {"odd codes", {"AB", "D1", "Db", "9x", "X", "c", "AB", "?", "d", "D", "Z", "AB", "0", "c", "D1", "A", "a", "",
                       "1", "B", "b", "C", "cc", "Cc"}, {3, 4, 2, 6}},
        {"empty and negative totals", {"A", "A", "B", "B", "C", "C", "D", "D", "A", "B", "C", "D", "1", "1", "0", "0",
                                       "A", "B", "C", "D", "2", "2", "a", "b"}, {0, -2, 4, 0}},
    };
    for (const Pattern& p : patterns) {
        for (qint32 key : {0, 1, 977, 123456789}) {
            cAdvert a;
            a.SetReference(key);
            for (int d = 1; d <= 7; ++d) {
                // Each weekday its own turn of the pattern, so no two weekdays ask alike.
                for (int h = 0; h < 24; ++h)
                    a.SetRequestedPlays(d, h, p.codes[static_cast<size_t>((h + 3 * d) % 24)]);
                for (int r = 1; r <= 4; ++r)
                    a.SetRequestedPlaysRange(d, r, static_cast<qint16>(p.totals[static_cast<size_t>(r - 1)] + (d % 2)));
            }
            for (qint32 day = kMonday - 3; day < kMonday + 11; ++day) {
                const int weekday = AdvertHelpers::Weekday(day);
                const cAdvert::WeekdayPlays w = a.PlaysOfWeekday(weekday);
                const std::array<qint16, 24> plays = a.ActualPlaysOfDay(day, w);
                for (int h = 0; h < 24; ++h)
                    EXPECT_EQ(plays[static_cast<size_t>(h)], a.ActualPlays(day, static_cast<qint16>(h)))
                        << p.name << ", key " << key << ", day " << day << ", hour " << h;
            }
        }
    }
    // No date, no plays.
    cAdvert a;
    for (int h = 0; h < 24; ++h)
        a.SetRequestedPlays(1, h, "2");
    const std::array<qint16, 24> none{};
    EXPECT_EQ(a.ActualPlaysOfDay(0, a.PlaysOfWeekday(1)), none);
    EXPECT_EQ(a.ActualPlaysOfDay(kMonday, a.PlaysOfWeekday(1))[5], 2);
}
