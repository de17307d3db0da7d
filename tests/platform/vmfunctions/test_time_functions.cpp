/*
 * Checks the conversions between calendar dates, day serials, VB dates (days with a fraction),
 * tyDateTime records (a day serial plus seconds of the day in a float) and their texts. Most tests
 * walk a table of inputs and expected results, and many convert forth and back so that the two
 * directions check one another. Tolerances differ because a record's float seconds are coarser
 * than a VB date's double. The tests share no state except the installed clock, which one test
 * replaces and has to take out again.
 */
#include "platform/base/Clock.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

struct DayCase {
    int year, month, day;
    // Days counted from 30 December 1899, so dates before that are negative.
    qint32 serial;
    int weekday; // 1 = Monday
};

// The rows sit where day arithmetic tends to slip: both sides of day 0, the February ends of 1900,
// 2000 and 2024, and a year's last day.
const DayCase DayCases[] = {
    {1899, 12, 30, 0, 6},    // day 0, a Saturday
    {1899, 12, 29, -1, 5},
    {1899, 12, 31, 1, 7},
    {1900, 1, 1, 2, 1},      // the Monday that begins week 0
    {1900, 2, 28, 60, 3},
    {1900, 3, 1, 61, 4},     // 1900 had no 29 February
    {2000, 2, 29, 36585, 2}, // leap day of a century leap year
    {2024, 2, 29, 45351, 4},
    {2024, 3, 1, 45352, 5},
    {2050, 12, 31, 55153, 6},
};

} // namespace

TEST(TimeFunctions, DaySerialsBothWays)
{
    for (const DayCase& c : DayCases) {
        SCOPED_TRACE(QString("%1-%2-%3").arg(c.year).arg(c.month).arg(c.day).toStdString());
        const QDate date(c.year, c.month, c.day);
        // DayNumber takes day, month, year, while the table and QDate run year, month, day.
        // Swapped arguments would still compile, since the three are plain ints.
        EXPECT_EQ(cTimeFunctions::DayNumber(c.day, c.month, c.year), c.serial);
        EXPECT_EQ(cTimeFunctions::DayFromDate(date), c.serial);
        EXPECT_EQ(cTimeFunctions::DateFromDay(c.serial), date);
        EXPECT_EQ(cTimeFunctions::Weekday(c.serial), c.weekday);
        const tyDateTime rec = cTimeFunctions::FromQDateTime(QDateTime(date, QTime(0, 0)));
        EXPECT_EQ(rec.Date, c.serial);
        EXPECT_EQ(rec.Time, 0.0f);
    }
}

// Parts outside their range roll over into the next or previous month. Month 13 of 2023 becomes
// January 2024, and day 0 of March 2024 becomes 29 February. A result past the year 9999 gives -1,
// which is also the serial of 29 December 1899, so the return value alone does not tell the two
// apart.
TEST(TimeFunctions, DayNumberCarriesLikeDateSerial)
{
    EXPECT_EQ(cTimeFunctions::DayNumber(1, 13, 2023), cTimeFunctions::DayNumber(1, 1, 2024));
    EXPECT_EQ(cTimeFunctions::DayNumber(0, 3, 2024), cTimeFunctions::DayNumber(29, 2, 2024));
    EXPECT_EQ(cTimeFunctions::DayNumber(1, 1, 10000), -1);
}

// The week is the floor of (day - 2) / 7, rounded down for negatives too. Day -5 gives -7 / 7 =
// -1, but day -6 gives -8 / 7, which must become -2; C++ integer division would cut it to -1. For
// day 45351 the quotient 45349 / 7 gives 6478, whose Monday is 45348.
TEST(TimeFunctions, WeekIndexStartsOnMonday)
{
    const struct {
        qint32 day;
        qint32 week;
    } cases[] = {{2, 0}, {8, 0}, {9, 1}, {1, -1}, {0, -1}, {-5, -1}, {-6, -2}, {45351, 6478}};
    for (const auto& c : cases) {
        EXPECT_EQ(cTimeFunctions::WeekIndex(c.day), c.week) << c.day;
        // The Monday of the week is 7w + 2 and lies on or before the day.
        EXPECT_EQ(cTimeFunctions::Weekday(7 * c.week + 2), 1);
        EXPECT_LE(7 * c.week + 2, c.day);
        // 7w + 9 is the next Monday, so together with the check before it the day is held inside
        // one seven-day span.
        EXPECT_GT(7 * c.week + 9, c.day);
    }
}

// In a negative VB date the whole part picks the day and the fraction, taken without its sign,
// moves forward from that day's midnight. So -3.25 is three days before day 0, on 27 December,
// plus a quarter day: 06:00. Reading it as a plain sum would land on 26 December at 18:00.
TEST(TimeFunctions, VbDatesWithFractionsBothWays)
{
    const struct {
        double vb;
        QDateTime when;
    } cases[] = {
        {0.0, QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
        {0.75, QDateTime(QDate(1899, 12, 30), QTime(18, 0))},
        {-3.25, QDateTime(QDate(1899, 12, 27), QTime(6, 0))}, // fraction counts forward
        {-2.5, QDateTime(QDate(1899, 12, 28), QTime(12, 0))},
        {61.5, QDateTime(QDate(1900, 3, 1), QTime(12, 0))},
        {45351.0 + 14.0 / 24 + 3.0 / 1440 + 27.0 / 86400, QDateTime(QDate(2024, 2, 29), QTime(14, 3, 27))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vb);
        EXPECT_EQ(cTimeFunctions::DateToQDateTime(c.vb), c.when);
        // 1e-9 of a day is under 0.1 ms, which a double holds easily at these sizes.
        EXPECT_NEAR(cTimeFunctions::QDateTimeToDate(c.when), c.vb, 1e-9);
        const tyDateTime rec = cTimeFunctions::FromDate(c.vb);
        EXPECT_EQ(rec.Date, cTimeFunctions::DayFromDate(c.when.date()));
        // Late in the day neighbouring float values lie about 0.008 s apart, so a record's seconds
        // are compared to a hundredth. The 1e-7 days allowed for ToDate, about 9 ms, leave room
        // for the same loss.
        EXPECT_NEAR(rec.Time, c.when.time().msecsSinceStartOfDay() / 1000.0, 0.01);
        EXPECT_NEAR(cTimeFunctions::ToDate(rec), c.vb, 1e-7);
        EXPECT_EQ(cTimeFunctions::ToQDateTime(rec), c.when);
    }
}

TEST(TimeFunctions, DayMinusOneIsTheEmptyMarker)
{
    // 29 December 1899 as a VB date is fine; as a record its day is the empty marker.
    EXPECT_EQ(cTimeFunctions::DateToQDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    EXPECT_NEAR(cTimeFunctions::QDateTimeToDate(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25, 1e-9);
    EXPECT_TRUE(cTimeFunctions::FromDate(-1.25).IsEmpty());
    // Negative seconds make the record empty even on an ordinary day, while day 0 at midnight is a
    // real moment and must not count as empty.
    EXPECT_TRUE(cTimeFunctions::MakeDateTime(5, -1).IsEmpty());
    EXPECT_FALSE(cTimeFunctions::MakeDateTime(0, 0).IsEmpty());
}

// Infinite, NaN and huge input must end in an empty record, an invalid QDateTime or the unchanged
// value. Converting such a floating value to an integer it does not fit is undefined behaviour in
// C++, so the range has to be tested before the conversion.
TEST(TimeFunctions, ValuesWithoutMeaningGiveNothing)
{
    EXPECT_TRUE(cTimeFunctions::FromDate(1e300).IsEmpty());
    EXPECT_TRUE(cTimeFunctions::FromDate(NAN).IsEmpty());
    EXPECT_FALSE(cTimeFunctions::DateToQDateTime(1e12).isValid());
    // A time no date-time holds gives none (and no overflow on the way); one that only
    // crosses a few days still gives its day.
    for (float t : {7.1e22f, -7.1e22f, 3e38f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                    float(86400.0 * 3e6)}) {
        EXPECT_FALSE(cTimeFunctions::ToQDateTime(tyDateTime{45413, t}).isValid()) << t;
        // LocalToUniversal hands back a record it can't place unchanged. NaN is let through
        // separately because it does not compare equal even to itself.
        EXPECT_TRUE(cTimeFunctions::IsSame(cTimeFunctions::LocalToUniversal(tyDateTime{45413, t}, 0), tyDateTime{45413, t}) ||
                    std::isnan(t))
            << t;
    }
    // Day 45413 is 1 May 2024; three days and one hour of seconds carry it to 4 May, 01:00.
    EXPECT_EQ(cTimeFunctions::ToQDateTime(tyDateTime{45413, 3 * 86400.0f + 3600.0f}), QDateTime(QDate(2024, 5, 4), QTime(1, 0)));
    const tyDateTime rec = cTimeFunctions::MakeDateTime(100, 10);
    EXPECT_TRUE(cTimeFunctions::IsSame(cTimeFunctions::AddSeconds(rec, NAN), rec));
    // Sums past the 32-bit day serial keep the value too, rather than wrapping.
    for (double seconds : {1e300, -1e300, 86400.0 * 2147483647.0})
        EXPECT_TRUE(cTimeFunctions::IsSame(cTimeFunctions::AddSeconds(rec, seconds), rec)) << seconds;
    // The hour of a time outside the day is its nearest hour of the day.
    const struct {
        float time;
        int hour;
    } hours[] = {{std::numeric_limits<float>::infinity(), 23}, {-std::numeric_limits<float>::infinity(), 0},
                 {std::numeric_limits<float>::quiet_NaN(), 0}, {3e38f, 23}, {-5.0f, 0}, {7200.0f, 2}};
    for (const auto& h : hours)
        EXPECT_EQ(cTimeFunctions::Hour(tyDateTime{100, h.time}), h.hour) << h.time;
}

// The fraction ends about 9 microseconds before midnight, which a float of seconds can only show
// as 86400. That must carry into day 11 with time 0, or the record would hold a time outside its
// day.
TEST(TimeFunctions, AFractionRoundingToMidnightIsTheNextDay)
{
    const tyDateTime rec = cTimeFunctions::FromDate(10.9999999999);
    EXPECT_EQ(rec.Date, 11);
    EXPECT_EQ(rec.Time, 0.0f);
}

// A default-built record is empty, and emptiness carries through both ways: it becomes an invalid
// QDateTime and an empty text, and an invalid QDateTime becomes an empty record.
TEST(TimeFunctions, EmptyRecordsStayEmpty)
{
    const tyDateTime empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(cTimeFunctions::ToQDateTime(empty).isValid());
    EXPECT_EQ(cTimeFunctions::FormatDateTime(empty, 14), "");
    EXPECT_TRUE(cTimeFunctions::FromQDateTime(QDateTime()).IsEmpty());
}

TEST(TimeFunctions, SecondsAddedCrossMidnightBothWays)
{
    const tyDateTime late = cTimeFunctions::MakeDateTime(10, 86390);
    // 86390 + 20 = 86410, which is 86400 for one more day and 10 s left over.
    const tyDateTime next = cTimeFunctions::AddSeconds(late, 20);
    EXPECT_EQ(next.Date, 11);
    EXPECT_FLOAT_EQ(next.Time, 10);
    const tyDateTime back = cTimeFunctions::AddSeconds(next, -20);
    EXPECT_EQ(back.Date, 10);
    EXPECT_FLOAT_EQ(back.Time, 86390);
    EXPECT_DOUBLE_EQ(cTimeFunctions::Difference(next, late), 20);
    EXPECT_TRUE(cTimeFunctions::IsEarlier(late, next));
    EXPECT_TRUE(cTimeFunctions::IsLater(next, late));
    // The comparison is strict, so a moment is not earlier than itself.
    EXPECT_FALSE(cTimeFunctions::IsEarlier(next, next));
    EXPECT_TRUE(cTimeFunctions::IsSame(back, late));
    EXPECT_EQ(cTimeFunctions::Hour(late), 23);
    EXPECT_EQ(cTimeFunctions::Hour(next), 0);
    // Whole days move the date and leave the time of day alone, so 10 + 3 gives day 13.
    const tyDateTime days = cTimeFunctions::AddSeconds(late, 3 * 86400.0);
    EXPECT_EQ(days.Date, 13);
}

// The current time is read through the installed platform::Clock, so a fixed clock makes it
// repeatable. The test keeps its own shared pointer in order to move that clock after installing
// it.
TEST(TimeFunctions, NowComesFromTheClock)
{
    auto clock = std::make_shared<platform::FixedClock>(QDateTime(QDate(2024, 2, 29), QTime(14, 3, 27)));
    platform::Clock::Install(clock);
    const tyDateTime now = cTimeFunctions::NowDateTime();
    EXPECT_EQ(now.Date, 45351);
    EXPECT_FLOAT_EQ(now.Time, 14 * 3600 + 3 * 60 + 27);
    EXPECT_NEAR(cTimeFunctions::NowDate(), 45351 + (14 * 3600 + 3 * 60 + 27) / 86400.0, 1e-9);
    clock->AdvanceMs(90000);
    EXPECT_NEAR(cTimeFunctions::SecondsSince(now), 90, 1e-3);
    // A moment still ahead gives a negative count, here about -5.
    EXPECT_LT(cTimeFunctions::SecondsSince(cTimeFunctions::AddSeconds(cTimeFunctions::NowDateTime(), 5)), 0);
    // The clock is shared by the whole process; left in place, the fixed time would leak into
    // tests that run later.
    platform::Clock::Install(nullptr);
}

// The code picks the layout: 0 and 1 show hundredths, 3 counts minutes past 60 (3725 s is 62:05),
// 202 leaves the hour unpadded, and an unknown code such as 99 falls back to hh:mm:ss. Hours run
// on past 24. Fractions are cut, not rounded, so 59.6 stays 00:00:59. Yet 0.29 * 100 comes out
// just under 29 in a double, so a bare cut would show .28; the expected .29 needs a small
// allowance before cutting.
TEST(TimeFunctions, TimeTextsByFormatCode)
{
    const struct {
        double seconds;
        int format;
        const char* text;
    } cases[] = {
        {0, 2, "00:00:00"},        {83.5, 1, "00:01:23.50"},  {3725.29, 1, "01:02:05.29"},
        {83.5, 0, "01:23.50"},     {3725, 2, "01:02:05"},      {3725.99, 2, "01:02:05"},
        {3725, 3, "62:05"},        {29.5, 3, "00:29"},         {3725, 4, "01:02"},
        {45296, 12, "12:34:56"},   {45296, 14, "12:34:56"},    {3725, 202, "1:02:05"},
        {59, 202, "0:00:59"},      {90000, 2, "25:00:00"},     {-5, 2, "-00:00:05"},
        {0.29, 1, "00:00:00.29"},  {3725, 99, "01:02:05"},     {1.29f, 1, "00:00:01.29"},
        {3000.07f, 1, "00:50:00.07"}, {59.6, 2, "00:00:59"},   {0.125, 1, "00:00:00.12"},
        // Hundredths no 64-bit number holds show as nothing, as a time that is no number.
        {1e300, 1, "00:00:00.00"}, {-1e300, 2, "00:00:00"},    {1e17, 2, "00:00:00"},
        {std::numeric_limits<double>::infinity(), 2, "00:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cTimeFunctions::FormatTime(c.seconds, c.format), c.text) << c.seconds << " code " << c.format;
}

// Codes 2, 12 and 14 lose nothing for whole seconds, so the comparison is exact. The hour must
// fill two characters, since the last check reads it from the first two: 27000 s begins with 07.
TEST(TimeFunctions, TimeOfDayTextReadsBackToTheSameSeconds)
{
    for (double s : {0.0, 1.0, 59.0, 3599.0, 27000.0, 45296.0, 86399.0}) {
        for (int format : {2, 12, 14}) {
            const QString text = cTimeFunctions::FormatTime(s, format);
            EXPECT_EQ(cGeneralFunctions::TimeTextToSeconds(text, format), s) << text.toStdString();
        }
        EXPECT_EQ(cTimeFunctions::FormatTime(s, 12).left(2).toInt(), static_cast<int>(s) / 3600);
    }
    EXPECT_DOUBLE_EQ(cGeneralFunctions::TimeTextToSeconds(cTimeFunctions::FormatTime(83.5, 1), 1), 83.5);
}

// The codes do not mean quite the same as in FormatTime: with a record, code 0 gives the date
// alone, whereas FormatTime turns it into minutes, seconds and hundredths.
TEST(TimeFunctions, RecordTextsCarryDateAndTime)
{
    const tyDateTime rec = cTimeFunctions::MakeDateTime(45351, 14 * 3600 + 3 * 60 + 27);
    EXPECT_EQ(cTimeFunctions::FormatDateTime(rec, 14), "2024-02-29 14:03:27");
    EXPECT_EQ(cTimeFunctions::FormatDateTime(rec, 4), "2024-02-29 14:03");
    EXPECT_EQ(cTimeFunctions::FormatDateTime(rec, 0), "2024-02-29");
}

// In these patterns n is minutes and m is the month, except right after an hour, where m is
// minutes too; "yyyy-mm-dd hh:mm" uses both readings. An AM/PM or a/p mark switches h to the
// 12-hour clock, so 14 becomes 2. Quoted text and a character after a backslash are copied as they
// are.
TEST(TimeFunctions, VbDatePatterns)
{
    const QDateTime when(QDate(2026, 12, 19), QTime(14, 3, 7));
    const struct {
        const char* pattern;
        const char* text;
    } cases[] = {
        {"yyyymmdd", "20261219"},
        {"hh:nn:ss", "14:03:07"},
        {"hh:mm:ss", "14:03:07"}, // m after an hour is minutes
        {"yyyy-mm-dd hh:mm", "2026-12-19 14:03"},
        {"yyyymmddhh", "2026121914"},
        {"d/m/yy", "19/12/26"},
        {"h:nn AM/PM", "2:03 PM"},
        {"h:n:s a/p", "2:3:7 p"},
        {"\"Day\" d", "Day 19"},
        {"\\d d", "d 19"},
        {"mmm d yyyy hh:nn:ss", "Dec 19 2026 14:03:07"},
        {"dddd, mmmm d", "Saturday, December 19"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cTimeFunctions::FormatDate(when, c.pattern, QLocale::c()), c.text) << c.pattern;
    // Shown text takes the names of the locale asked for.
    EXPECT_EQ(cTimeFunctions::FormatDate(when, "mmmm", QLocale(QLocale::German)), "Dezember");
}

// A text without a zone keeps its clock reading, and one with an offset is turned into UTC:
// 14:03:27+01:00 loses 3600 s. An impossible day such as 30 February is refused here, where
// DayNumber would carry it into March.
TEST(TimeFunctions, IsoTextsAreParsed)
{
    bool ok = false;
    tyDateTime rec = cTimeFunctions::ParseISODate("2024-02-29T14:03:27", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(rec.Date, 45351);
    EXPECT_FLOAT_EQ(rec.Time, 50607);
    rec = cTimeFunctions::ParseISODate("2024-02-29T14:03:27Z", &ok);
    EXPECT_TRUE(ok);
    EXPECT_FLOAT_EQ(rec.Time, 50607);
    rec = cTimeFunctions::ParseISODate("2024-02-29T14:03:27+01:00", &ok);
    EXPECT_TRUE(ok);
    EXPECT_FLOAT_EQ(rec.Time, 50607 - 3600);
    rec = cTimeFunctions::ParseISODate("2024-02-29", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(rec.Date, 45351);
    EXPECT_FLOAT_EQ(rec.Time, 0);
    for (const char* bad : {"", "yesterday", "2024-02-30", "2024-13-01T00:00:00"}) {
        rec = cTimeFunctions::ParseISODate(bad, &ok);
        EXPECT_FALSE(ok) << bad;
        EXPECT_TRUE(rec.IsEmpty()) << bad;
    }
}

TEST(TimeFunctions, StoredDatesReadBackEqual)
{
    for (double vb : {0.0, 45351.5, 45351.0 + 50607.0 / 86400, -1.25, 1.0 / 3}) {
        const double stored = cTimeFunctions::ToStoredDate(vb);
        // Stored values are already rounded to the millisecond, so reading one back must return
        // exactly the same double.
        EXPECT_EQ(cTimeFunctions::FromStoredDate(stored), stored);
        // Rounding moves a date by at most half a millisecond; the extra 1e-12 allows for
        // floating-point noise.
        EXPECT_NEAR(stored, vb, 0.5 / 86400000.0 + 1e-12);
    }
    // A QDateTime with milliseconds survives the trip through the stored form.
    const QDateTime when(QDate(2024, 2, 29), QTime(23, 59, 59, 999));
    EXPECT_EQ(cTimeFunctions::DateToQDateTime(cTimeFunctions::ToStoredDate(cTimeFunctions::QDateTimeToDate(when))), when);
}

// The offset depends on the time zone of the machine, so the expected UTC reading is taken from Qt
// and not written as a number.
TEST(TimeFunctions, UniversalAndLocalAreInverse)
{
    const tyDateTime local = cTimeFunctions::MakeDateTime(45351, 50607);
    const tyDateTime utc = cTimeFunctions::LocalToUniversal(local);
    EXPECT_TRUE(cTimeFunctions::IsSame(cTimeFunctions::UniversalToLocal(utc), local));
    const QDateTime asLocal = cTimeFunctions::ToQDateTime(local);
    // QDateTime compares instants, not clock readings. The UTC date and time are therefore put
    // into a plain QDateTime, as ToQDateTime knows nothing of the record being UTC.
    EXPECT_EQ(cTimeFunctions::ToQDateTime(utc), QDateTime(asLocal.toUTC().date(), asLocal.toUTC().time()));
}

// Months count from 1, the second argument asks for the short name, and a month outside the year
// gives an empty text.
TEST(TimeFunctions, MonthNames)
{
    EXPECT_EQ(cTimeFunctions::MonthName(1), "January");
    EXPECT_EQ(cTimeFunctions::MonthName(12, true), "Dec");
    EXPECT_EQ(cTimeFunctions::MonthName(13), "");
}
