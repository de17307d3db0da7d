/*
 * Checks a shell sort in two forms, one for vectors of doubles and one for raw blocks of
 * fixed-size records ordered by a callback. The double results are compared with std::sort on a
 * copy of the same input. The record tests check that whole records move, and the last test covers
 * the ready-made comparison for doubles, including NaN.
 */
#include "services/modSorts.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

TEST(ShellSortRecords, SortsDoublesAscending)
{
    // Covers a single element, repeated values, and a mix of signs with very large magnitudes.
    const std::vector<std::vector<double>> cases = {
        {3, 1, 2},
        {5},
        {2, 2, 1, 1},
        {-1.5, 1e300, -1e300, 0, 0.25, 7, 7, 3, 2, 1, 0, -7, 13, 12, 11},
    };
    for (std::vector<double> values : cases) {
        std::vector<double> expected = values;
        std::sort(expected.begin(), expected.end());
        modSorts::ShellSortDoubles(values);
        EXPECT_EQ(values, expected);
    }
}

TEST(ShellSortRecords, LongRunsAcrossSeveralGaps)
{
    std::vector<double> values(500);
    // The fixed seed gives the same 500 values on each run, so a failure can be repeated.
    // bounded(1000.0) yields 0 up to but not including 1000, and the shift makes that -500 to 500.
    QRandomGenerator random(42);
    for (double& v : values)
        v = random.bounded(1000.0) - 500;
    std::vector<double> expected = values;
    std::sort(expected.begin(), expected.end());
    modSorts::ShellSortDoubles(values);
    EXPECT_EQ(values, expected);
}

namespace {
struct Record {
    qint32 key;
    char name[12];
};
// The callback gets untyped addresses inside the block, so both records are copied out before use.
// Comparing the keys instead of subtracting them avoids overflow for keys far apart.
qint16 ByKey(const void* a, const void* b)
{
    Record x, y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    return x.key > y.key ? 1 : (x.key < y.key ? -1 : 0);
}
} // namespace

TEST(ShellSortRecords, MovesWholeRecordsThroughTheComparison)
{
    Record records[] = {{3, "three"}, {1, "one"}, {4, "four"}, {2, "two"}, {0, "zero"}};
    ShellSortRecords(records, 5, sizeof(Record), ByKey);
    // names[i] is the text that started beside key i. Checking keys alone would miss a sort that
    // moved only part of each record.
    const char* names[] = {"zero", "one", "two", "three", "four"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(records[i].key, i);
        EXPECT_STREQ(records[i].name, names[i]);
    }
    // A single record and an empty block are left alone.
    ShellSortRecords(records, 1, sizeof(Record), ByKey);
    ShellSortRecords(records, 0, sizeof(Record), ByKey);
    EXPECT_STREQ(records[0].name, "zero");
}

TEST(ShellSortRecords, CompareDoubleRecords)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double a, b;
        qint16 expected;
    };
    // Both < and > are false when either side is NaN, so NaN compares as equal to any number.
    for (const Case& c : {Case{1, 2, -1}, Case{2, 1, 1}, Case{2, 2, 0}, Case{nan, 1, 0}, Case{1, nan, 0}})
        EXPECT_EQ(CompareDoubleRecords(&c.a, &c.b), c.expected) << c.a << " " << c.b;
}
