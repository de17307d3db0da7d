#include "breakfill/playlog_reports/copyright/CopyrightFormatFN.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QDateTime>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Sets the process-wide default locale for one test and puts the earlier one back afterwards, so
// other tests are not affected.
class UkLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        mPrevious = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }
    void TearDown() override { QLocale::setDefault(mPrevious); }

private:
    QLocale mPrevious;
};

// The value is a QVariant so that a row can choose its exact type; the explicit qint32 and float
// rows show that these are taken as numbers too.
struct Case {
    QVariant value;
    const char* pattern;
    const char* expected;
};

const QDateTime kMonday(QDate(2026, 1, 5), QTime(9, 7, 3));

} // namespace

using CopyrightFormat = UkLocale;

TEST_F(CopyrightFormat, NumbersByTheirPatterns)
{
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3, and a result of zero loses
    // its sign, as with -0.4. A trailing comma divides by 1000: 1500 becomes 1.5 and then 2.
    // Rounding may carry into the exponent, so 9999 gives 1.0E+04. An empty third section sends
    // zero back to the first.
    const Case cases[] = {
        {1234.567, "#,##0.00", "1,234.57"},
        {1234567.0, "#,##0", "1,234,567"},
        {5, "00", "05"},
        {5, "0#", "05"},
        {5, "#0.0", "5.0"},
        {0.5, "#", "1"},
        {0.4, "0", "0"},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {0.25, "0%", "25%"},
        {0.125, "0.0%", "12.5%"},
        {-5, "0;(0)", "(5)"},
        {5, "0;(0)", "5"},
        {0, "0;(0);\\Z\\e\\r\\o", "Zero"},
        {0, "0;(0);", "0"},
        {1234, "0.00E+00", "1.23E+03"},
        {0.000123, "0.0E-00", "1.2E-04"},
        {1234, "0.0e-0", "1.2e3"},
        {9999, "0.0E+00", "1.0E+04"},
        {1500000, "#,##0,", "1,500"},
        {1500, "0,", "2"},
        {3, "\\#0", "#3"},
        {-5, "$0", "-$5"},
        {42, "0 \"cm\"", "42 cm"},
        {12345, "00-000", "12-345"},
        {7, "00-000", "00-007"},
        {3.14159, "0.###", "3.142"},
        {3.1, "0.0##", "3.1"},
        {-0.4, "0", "0"},
        {12.5, "Fixed", "12.50"},
        {1234.5, "Standard", "1,234.50"},
        {0.125, "Percent", "12.50%"},
        {1234.5, "Scientific", "1.23E+03"},
        {1, "Yes/No", "Yes"},
        {0, "On/Off", "Off"},
        {2, "True/False", "True"},
        {7, "General Number", "7"},
        {QVariant(qint32(3)), "000", "003"},
        {QVariant(float(29.5f)), "0.00", "29.50"},
    };
    for (const Case& c : cases) {
        // Starts false so that only a call that sets it can pass the check below.
        bool ok = false;
        EXPECT_EQ(CopyrightFormatFN::FormatPattern(c.value, c.pattern, &ok), QString(c.expected))
            << c.value.toString().toStdString() << " by " << c.pattern;
        EXPECT_TRUE(ok) << c.pattern;
    }
}

TEST_F(CopyrightFormat, DatesByTheirPatterns)
{
    // A date as a count of days with the time as its fraction; the added half day is 12:00.
    const double serial = cTimeFunctions::DayFromDate(QDate(2026, 1, 5)) + 0.5;
    // mm means minutes after an hour and months elsewhere. Weekdays count from Sunday, so Monday
    // is 2. Week 1 holds 1 January, a Thursday in 2026, and week 2 begins on Sunday the 4th. For a
    // negative day count the fraction still runs forwards: -1.25 is the day before 30/12/1899, at
    // a quarter of a day, 06:00.
    const Case cases[] = {
        {kMonday, "dd/mm/yyyy", "05/01/2026"},
        {kMonday, "d mmm yy", "5 Jan 26"},
        {kMonday, "d mmmm yyyy", "5 January 2026"},
        {kMonday, "dddd", "Monday"},
        {kMonday, "ddd", "Mon"},
        {kMonday, "ddddd", "05/01/2026"},
        {kMonday, "hh:nn:ss", "09:07:03"},
        {kMonday, "hh:mm", "09:07"},
        {kMonday, "h:mm AM/PM", "9:07 AM"},
        {kMonday, "h a/p", "9 a"},
        {QDateTime(QDate(2026, 1, 5), QTime(15, 30, 0)), "hh:nn AMPM", "03:30 PM"},
        {kMonday, "yyyy-mm-ddThh:nn:ss", "2026-01-05T09:07:03"},
        {kMonday, "q", "1"},
        {kMonday, "y", "5"},
        {kMonday, "w", "2"},
        {kMonday, "ww", "2"},
        {kMonday, "\\D\\a\\y d", "Day 5"},
        {kMonday, "\"Week\" ww", "Week 2"},
        {kMonday, "ttttt", "09:07:03"},
        {kMonday, "c", "05/01/2026 09:07:03"},
        {kMonday, "Short Date", "05/01/2026"},
        {kMonday, "Long Time", "09:07:03"},
        {kMonday, "Short Time", "09:07"},
        {kMonday, "Medium Date", "05-Jan-26"},
        {serial, "dd/mm/yyyy hh:nn", "05/01/2026 12:00"},
        {serial, "General Date", "05/01/2026 12:00:00"},
        {QVariant(-1.25), "dd/mm/yyyy hh:nn", "29/12/1899 06:00"},
    };
    for (const Case& c : cases) {
        bool ok = false;
        EXPECT_EQ(CopyrightFormatFN::FormatPattern(c.value, c.pattern, &ok), QString(c.expected)) << c.pattern;
        EXPECT_TRUE(ok) << c.pattern;
    }
}

TEST_F(CopyrightFormat, AValueThePatternCannotFormatGivesNothing)
{
    // Starts true, so the first failure has to clear it. A billion days lies millions of years
    // beyond any four-digit year.
    bool ok = true;
    EXPECT_EQ(CopyrightFormatFN::FormatPattern(1e9, "dd/mm/yyyy", &ok), "");
    EXPECT_FALSE(ok);
    EXPECT_EQ(CopyrightFormatFN::FormatPattern(QString("abc"), "0.00", &ok), "");
    EXPECT_FALSE(ok);
    // There is no ok here, so a date out of range is known only by its empty text, with or without
    // the prefix.
    EXPECT_EQ(CopyrightFormatFN::GetTextByFormat(1e9, "date:dd/mm/yyyy"), "");
    EXPECT_EQ(CopyrightFormatFN::GetTextByFormat(1e9, "Short Date"), "");
}

TEST_F(CopyrightFormat, ColumnTextsByTheirFormats)
{
    // "time:" values are seconds: 185.5 is 3 minutes and 5.5 seconds, and units are cut, not
    // rounded, so 90 gives 1 minute. nn means minutes, but hundredths after "ss.", hence .50.
    // "date:" values are days, so 5 is 4 January 1900, counted from 30 December 1899. Strings pass
    // through unchanged, even "12" with a number pattern.
    const Case cases[] = {
        {QVariant(float(185.5f)), "time:hh:mm:ss", "00:03:05"},
        {QVariant(float(185.5f)), "time:HH:NN:SS", "00:03:05"},
        {QVariant(float(185.5f)), "time:hh:mm", "00:03"},
        {QVariant(float(185.5f)), "time:hh:mm:ss.nn", "00:03:05.50"},
        {QVariant(float(185.5f)), "time:mm:ss", "03:05"},
        {QVariant(float(185.5f)), "time:mm:ss.nn", "03:05.50"},
        {QVariant(float(90.0f)), "time:n \\m\\i\\n\\s", "1 mins"},
        {QVariant(float(3725.0f)), "time:h\\h n\\m", "1h 2m"},
        {kMonday, "date:ddddd", "05/01/2026"},
        {kMonday, "date:hh:nn:ss", "09:07:03"},
        {QVariant(qint32(5)), "date:dd", "04"},
        {QVariant(qint32(5)), "", "5"},
        {QVariant(float(29.5f)), "", "29.5"},
        {QString("text"), "0.00", "text"},
        {QString("12"), "0.00", "12"},
        {QVariant(qint32(1234)), "#,##0", "1,234"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CopyrightFormatFN::GetTextByFormat(c.value, c.pattern), QString(c.expected)) << c.pattern;
}
