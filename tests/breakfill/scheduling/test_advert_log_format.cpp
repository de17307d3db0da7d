/*
 * Pins down the text layout of an advert log line and the functions that write, read and normalise
 * it. Fields are joined into a long line of fixed columns, and the getters must read the same
 * values back from it. Short lines, C lines and column-5 pipe lines are other layouts, which have
 * to normalise to the long one. The last test leaves lines aside and holds an hour's numeric key
 * against its text key. The tests share just two constants, so they can run in any order.
 */
#include "breakfill/scheduling/AdvertLog_FN.h"
#include "breakfill/scheduling/ScheduledLogFN.h"

#include <gtest/gtest.h>
#include <limits>

using namespace AdvertLog_FN;

namespace {
const QString kRef = "CBF123:2024-05-01T07:00:00-0002";
// Counted from 0, the bars stand at 8, 13, 22, 53 and 58, so the type starts at 9, the cart at 14,
// the title at 23, the length at 54 and the reference at 59. The 31 characters of the reference
// end the line at 90.
const QString kSpringSale =
    "07:00:00|AD  |     123|Spring Sale                   |  30|CBF123:2024-05-01T07:00:00-0002";
} // namespace

TEST(AdvertLogFormat, LongLineHasItsExactColumns)
{
    QString line = FormatAdvertLogFields("07:00:00", "AD", "123", "Spring Sale", kRef, 29.5f, "");
    EXPECT_EQ(line, kSpringSale);
    EXPECT_EQ(line.size(), 90);
    // The same line built from seconds: 7 * 3600 is 25200, which must be written as 07:00:00.
    EXPECT_EQ(BuildAdvertLogLine(7 * 3600, "AD", "123", "Spring Sale", kRef, 29.5f, ""), kSpringSale);
}

TEST(AdvertLogFormat, LengthsRoundHalfToEven)
{
    struct Case { float length; const char* field; };
    // A half goes to the even neighbour: 29.5 gives 30 but 28.5 gives 28, where rounding halves up
    // would give 29. 3600 fills all four places of the column.
    const Case cases[] = {{29.5f, "  30"}, {28.5f, "  28"}, {0.0f, "   0"}, {12.4f, "  12"}, {3600.0f, "3600"}};
    for (const Case& c : cases) {
        QString line = FormatAdvertLogFields("07:00:00", "AD", "1", "T", "R", c.length, "");
        EXPECT_EQ(line.mid(54, 4), QString(c.field)) << c.length;
    }
}

TEST(AdvertLogFormat, LongFieldsAreCutSoColumnsStay)
{
    QString title35 = QString("X").repeated(35);
    // Type, cart and title are each longer than their columns of 4, 8 and 30. If one were written
    // whole, each later column would move and the getters, which go by position, would read the
    // wrong text.
    QString line = FormatAdvertLogFields("07:00:00", "ADVERT", "123456789", title35, "R", 30, "");
    EXPECT_EQ(line.mid(23, 30), QString("X").repeated(30));
    EXPECT_EQ(line.mid(53, 1), "|");
    EXPECT_EQ(line.mid(54, 4), "  30");
    EXPECT_EQ(GetAdvertLogLineType(line), "ADVE");
}

// A title or reference holding a tab or another control character (pasted into the advert) is
// written with blanks there: the push refuses a day file holding such a byte.
TEST(AdvertLogFormat, ControlCharactersInFieldsAreWrittenAsBlanks)
{
    const QString title = QString("Spring") + QChar(9) + "Sale" + QChar(0) + QChar(127);
    // The tab becomes the blank between the words, while the blanks for characters 0 and 127 merge
    // into the title's padding. The reference has no padding here, so its blank stays visible at
    // the end of the line.
    const QString line = FormatAdvertLogFields("07:00:00", "AD", "123", title, QString("CBF1") + QChar(7), 29.5f, "");
    EXPECT_EQ(line, "07:00:00|AD  |     123|Spring Sale                   |  30|CBF1 ");
}

TEST(AdvertLogFormat, NotesArePaddedEscapedAndReadBack)
{
    const QString notes = "Buy 1 get 1 + 50% off | now\r\nline two";
    QString line = FormatAdvertLogFields("07:00:00", "AD", "123", "Spring Sale", kRef, 29.5f, notes);
    EXPECT_EQ(line.left(90), kSpringSale);
    // With notes the reference is padded from 31 to 40 characters, which puts a bar at 99 and the
    // notes from 100 on. Without notes the line ends at 90, as in kSpringSale.
    EXPECT_EQ(line.mid(90, 9), QString(9, ' '));
    EXPECT_EQ(line.mid(99, 1), "|");
    EXPECT_FALSE(line.contains('\n'));
    EXPECT_EQ(line.indexOf('|', 100), -1) << "a bar in the notes must be escaped";
    EXPECT_EQ(GetAdvertLogLineNotes(line), notes);
    // The reference comes back with three of its nine padding blanks: the getter gives 34
    // characters here and does not trim them. Code comparing references has to allow for that.
    EXPECT_EQ(GetAdvertLogLineSchedulerRef(line), kRef + "   ");
}

TEST(AdvertLogFormat, GettersOfAnEmptyAndABlankLine)
{
    // An empty line and a blank one differ: the time is -1 against 0, and the cart is "0" against
    // an empty text.
    EXPECT_EQ(GetAdvertLogLineTime(""), -1.0f);
    EXPECT_EQ(GetAdvertLogLineCart("", 0), "0");
    EXPECT_EQ(GetAdvertLogLineType(""), "");
    EXPECT_EQ(GetAdvertLogLineTitle(""), "");
    EXPECT_EQ(GetAdvertLogLineSchedulerRef(""), "");
    EXPECT_EQ(GetAdvertLogLineNotes(""), "");

    const QString blanks = "     ";
    EXPECT_EQ(GetAdvertLogLineTime(blanks), 0.0f);
    EXPECT_EQ(GetAdvertLogLineCart(blanks, 0), "");
    EXPECT_EQ(GetAdvertLogLineType(blanks), "");
    EXPECT_EQ(GetAdvertLogLineTitle(blanks), "");
    EXPECT_EQ(GetAdvertLogLineNotes(kSpringSale), "");
}

TEST(AdvertLogFormat, FieldGettersOfALongLine)
{
    EXPECT_EQ(GetAdvertLogLineTime(kSpringSale), 25200.0f);
    EXPECT_EQ(GetAdvertLogLineType(kSpringSale), "AD");
    EXPECT_EQ(GetAdvertLogLineCart(kSpringSale, 0), "123");
    // With an offset the cart is read as a number, 123 + 1000 = 1123. With offset 0 its text is
    // kept, which is why "0123" below does not lose its leading zero.
    EXPECT_EQ(GetAdvertLogLineCart(kSpringSale, 1000), "1123");
    EXPECT_EQ(GetAdvertLogLineTitle(kSpringSale), "Spring Sale");
    EXPECT_EQ(GetAdvertLogLineSchedulerRef(kSpringSale), kRef);
    QString leadingZeros = FormatAdvertLogFields("07:00:00", "ad", "0123", "T", "R", 1, "");
    EXPECT_EQ(GetAdvertLogLineCart(leadingZeros, 0), "0123");
    EXPECT_EQ(GetAdvertLogLineType(leadingZeros), "AD");
}

TEST(AdvertLogFormat, ShortLayoutNormalisesToLong)
{
    QString title = QString("Short Title").leftJustified(30, ' ');
    // The short layout has a time without seconds, a cart of 4 and a length of 3 places, so its
    // title starts at 16 instead of 23. Normalising adds ":00" and widens the cart and the length.
    QString shortLine = "07:30|AD  | 123|" + title + "| 30|REF1";
    QString expected = "07:30:00|AD  |     123|" + title + "|  30|REF1";
    EXPECT_EQ(NormaliseAdvertLogLine(shortLine), expected);
    EXPECT_EQ(GetAdvertLogLineSchedulerRef(shortLine), "REF1");
    EXPECT_EQ(GetAdvertLogLineTime(shortLine), 27000.0f);
}

TEST(AdvertLogFormat, CLineNormalisesToLong)
{
    QString title = QString("C Line Title").leftJustified(26, ' ');
    // The title starts at 12 and has 26 places, followed by a length in minutes and seconds: 0:30
    // comes out as 30. This layout has no type, so the type getter gives an empty text.
    QString cline = "C0730:  0123" + title + " 0:30" + "...." + "CREF-0001";
    QString n = NormaliseAdvertLogLine(cline);
    EXPECT_EQ(n.left(8), "07:30:00");
    EXPECT_EQ(GetAdvertLogLineType(cline), "");
    EXPECT_EQ(GetAdvertLogLineCart(cline, 0), "0123");
    EXPECT_EQ(n.mid(23, 30), title.leftJustified(30, ' '));
    EXPECT_EQ(n.mid(54, 4), "  30");
    EXPECT_EQ(GetAdvertLogLineSchedulerRef(cline), "CREF-0001");
}

TEST(AdvertLogFormat, Column5PipeLayoutNormalisesToLong)
{
    // Columns: 5 bar, 6-13 time, 15-19 cart, 21-24 type, 26-67 title, 70-73 length.
    QString title = QString("Pipe Title").leftJustified(42, ' ');
    // The length columns hold "45x ", and the digits before the x still count as 45. Nothing
    // follows them, so the reference is empty.
    QString line = "    |08:15:00 00456 ADVT " + title + "  45x ";
    EXPECT_EQ(GetAdvertLogLineTime(line), 8 * 3600 + 15 * 60.0f);
    EXPECT_EQ(GetAdvertLogLineCart(line, 0), "00456");
    EXPECT_EQ(GetAdvertLogLineType(line), "ADVT");
    EXPECT_EQ(GetAdvertLogLineTitle(line), "Pipe Title");
    EXPECT_EQ(NormaliseAdvertLogLine(line).mid(54, 4), "  45");
    EXPECT_EQ(GetAdvertLogLineSchedulerRef(line), "");
}

TEST(AdvertLogFormat, DecodeUndoesEscaping)
{
    struct Case { const char* in; const char* out; };
    // A plus sign stands for a blank, so a real plus has to be written as %2B. A percent sign
    // without two hex digits after it stays as it is, as in "bad%zzend" and "tail%2".
    const Case cases[] = {
        {"a+b%2Bc", "a b+c"},
        {"100%25", "100%"},
        {"plain text", "plain text"},
        {"Buy+1+get+1+%2B+50%25+off", "Buy 1 get 1 + 50% off"},
        {"bad%zzend", "bad%zzend"},
        {"tail%2", "tail%2"},
        {"line%0D%0Anext", "line\r\nnext"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeLogText(c.in), QString(c.out)) << c.in;
}

TEST(AdvertLogFormat, CartNumbersOutOfRangeGiveNoCart)
{
    struct Case {
        const char* cart;
        qint32 offset;
        const char* expected;
    };
    // The sum has to fit 32 bits: 2147000000 + 483647 is exactly the largest value, and one more
    // gives no cart. A fraction is dropped before adding (12.7 gives 1012), and text that is no
    // number counts as 0. With offset 0 nothing is calculated, so "1e99" comes back as text.
    const Case cases[] = {
        {"123", 1000, "1123"},     {"12.7", 1000, "1012"},          {"abc", 1000, "1000"},
        {"1e9", 1000, "1000001000"}, {"1e99", 1000, ""},            {"-1e99", 1000, ""},
        {"1e10", 1000, ""},        {"2147e6", 483647, "2147483647"}, {"2147e6", 483648, ""},
        {"-2147e6", -483649, ""},  {"-2147e6", -483648, "-2147483648"}, {"1e99", 0, "1e99"},
    };
    for (const Case& c : cases) {
        const QString line = FormatAdvertLogFields("07:00:00", "AD", c.cart, "Spring Sale", "R", 30, "");
        EXPECT_EQ(GetAdvertLogLineCart(line, c.offset), c.expected) << c.cart << " + " << c.offset;
    }
}

TEST(AdvertLogFormat, LengthsOutOfRangeCountAsNothing)
{
    // A column-5 pipe line whose length columns (70-73) hold "1e99".
    QString pipe = QString(80, ' ');
    // Positions here count from 0, one less than the column numbers in the comment above.
    pipe.replace(4, 1, "|");
    pipe.replace(5, 8, "07:30:00");
    pipe.replace(14, 5, "  123");
    pipe.replace(20, 4, "AD  ");
    pipe.replace(25, 11, "Spring Sale");
    for (const char* length : {"1e99", "9e99", "29.5"}) {
        QString line = pipe;
        line.replace(69, 4, QString(length).leftJustified(4, ' '));
        const QString normal = NormaliseAdvertLogLine(line);
        EXPECT_EQ(normal.mid(54, 4), QString(length) == "29.5" ? "  30" : "   0") << length;
        EXPECT_EQ(GetAdvertLogLineCart(line, 0), "123");
    }
    // 1e30 is a finite float but far beyond any integer type, so it must be caught before the
    // conversion just as infinity and NaN are.
    for (float length : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 1e30f})
        EXPECT_EQ(FormatAdvertLogFields("07:00:00", "AD", "1", "T", "R", length, "").mid(54, 4), "   0");
}

// An hour's key as a number is its key's text read as one, for hours of every kind: the
// first and last of a day, of a year, of the years with four digits and past them, and
// times outside the day.
TEST(AdvertLogFormat, HourKeyNumbersAreTheirKeysText)
{
    using namespace ScheduledLogFN;
    const QDate dates[] = {QDate(2024, 12, 31), QDate(2025, 1, 1),  QDate(2024, 2, 29), QDate(1000, 1, 1),
                           QDate(999, 12, 31),  QDate(9999, 12, 31), QDate(1899, 12, 30), QDate(1800, 6, 15)};
    // 359999 is the last second of hour 99 and 360000 begins hour 100, where the hour needs a
    // third digit. The negative times check that both forms of the key treat an hour below zero
    // alike.
    const float times[] = {0, 3599.5f, 3600, 82800, 86399, 86400, 90000, 359999, 360000, -1, -3600};
    for (const QDate& date : dates)
        for (float time : times) {
            const tyDateTime hour{DayOf(date), time};
            EXPECT_EQ(HourKeyNumber(hour), GetScheduledHourKey(hour).toLongLong())
                << date.toString(Qt::ISODate).toStdString() << " " << time;
        }
    // A fixed value beside the comparison, in case both functions changed together: 82800 / 3600
    // is hour 23, giving 2025010123.
    EXPECT_EQ(HourKeyNumber(tyDateTime{DayOf(QDate(2025, 1, 1)), 82800}), 2025010123);
}
