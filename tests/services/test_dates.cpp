/*
 * Checks the date and SQL text helpers against fixed inputs and exact results. Dates travel as a
 * tyDateTime, with a day number in Date and seconds since midnight in Time, and are built through
 * cTimeFunctions before they reach the function under test. The table-driven tests print the
 * failing input.
 */
#include "services/modDates.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <gtest/gtest.h>

TEST(Dates, IsoTextOfARecord)
{
    const tyDateTime value = cTimeFunctions::MakeDateTime(cTimeFunctions::DayNumber(19, 12, 2026), 14 * 3600 + 3 * 60 + 27);
    EXPECT_EQ(DateTimeToISODate(value), "2026-12-19T14:03:27");
    // Day number 0 is 30 December 1899, so a zeroed record gives a real date and not empty text.
    EXPECT_EQ(DateTimeToISODate(cTimeFunctions::MakeDateTime(0, 0)), "1899-12-30T00:00:00");
}

TEST(Dates, DateValueOfARecord)
{
    const qint32 day = cTimeFunctions::DayNumber(5, 1, 2026);
    // A negative day or a negative time gives plain -1, with no fraction mixed in. For valid parts
    // the seconds count as a share of 86400, so 43200 adds 0.5.
    EXPECT_EQ(DateTimeToDate(tyDateTime{-1, 3600}), -1);
    EXPECT_EQ(DateTimeToDate(tyDateTime{day, -1}), -1);
    EXPECT_EQ(DateTimeToDate(tyDateTime{day, 0}), day);
    EXPECT_DOUBLE_EQ(DateTimeToDate(tyDateTime{day, 43200}), day + 0.5);
}

TEST(Dates, XmlDateWithAndWithoutConversion)
{
    const tyDateTime local = cTimeFunctions::MakeDateTime(cTimeFunctions::DayNumber(19, 6, 2026), 9 * 3600 + 7 * 60 + 3);
    EXPECT_EQ(DateTimeToXMLDate(local, false, false), "2026-06-19T09:07:03");
    EXPECT_EQ(DateTimeToXMLDate(local, false, true), "2026-06-19T09:07:03") << "no zone without conversion";
    // The expected text is converted at run time, so the test does not depend on the machine's
    // time zone.
    const tyDateTime utc = cTimeFunctions::LocalToUniversal(local, 0);
    EXPECT_EQ(DateTimeToXMLDate(local, true, false), DateTimeToXMLDate(utc, false, false));
    EXPECT_EQ(DateTimeToXMLDate(local, true, true), DateTimeToXMLDate(utc, false, false) + "Z");
}

TEST(Dates, LogHourKeyToRecord)
{
    struct Case {
        qint32 key;
        int day, month, year;
        float seconds;
    };
    // The key's digits are yyyymmddhh: 2026121923 is 19 December 2026, hour 23, which is 82800
    // seconds.
    const Case cases[] = {
        {2026121900, 19, 12, 2026, 0},
        {2026121923, 19, 12, 2026, 23 * 3600},
        {2028022912, 29, 2, 2028, 12 * 3600},
        {1900030100, 1, 3, 1900, 0},
    };
    for (const Case& c : cases) {
        const tyDateTime value = LogTimeToDateTime(c.key);
        EXPECT_EQ(value.Date, cTimeFunctions::DayNumber(c.day, c.month, c.year)) << c.key;
        EXPECT_EQ(value.Time, c.seconds) << c.key;
    }
}

TEST(Dates, SqlDateLiteralsOfBothDialects)
{
    const double value = cTimeFunctions::ToDate(
        cTimeFunctions::MakeDateTime(cTimeFunctions::DayNumber(5, 1, 2026), 9 * 3600 + 7 * 60 + 3));
    EXPECT_EQ(FormatSQLDate(value, true), "'20260105 09:07:03'");
    EXPECT_EQ(FormatSQLDate(value, false), "#Jan 5 2026 09:07:03#");
    // One second before midnight shows that turning the day fraction back into a time does not
    // round up into the next day.
    const double evening = cTimeFunctions::ToDate(
        cTimeFunctions::MakeDateTime(cTimeFunctions::DayNumber(19, 12, 2026), 23 * 3600 + 59 * 60 + 59));
    EXPECT_EQ(FormatSQLDate(evening, true), "'20261219 23:59:59'");
    EXPECT_EQ(FormatSQLDate(evening, false), "#Dec 19 2026 23:59:59#");
}

TEST(Dates, SqlTextEscaping)
{
    struct Case {
        const char* text;
        bool server, underscore;
        const char* expected;
    };
    // The underscore flag matters only together with the server flag. With server set and
    // underscore clear, even the percent sign stays as it is.
    const Case cases[] = {
        {"O'Brien", false, false, "O''Brien"},
        {"O'Brien", true, true, "O''Brien"},
        {"50%_off", false, false, "50[%]_off"},
        {"50%_off", false, true, "50[%]_off"},
        {"50%_off", true, false, "50%_off"},
        {"50%_off", true, true, "50[%][_]off"},
        {"[x]", false, false, "[x]"},
        {"[x]", true, true, "[x]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EscapeSQLText(c.text, c.server, c.underscore), QString(c.expected))
            << c.text << " " << c.server << c.underscore;
}
