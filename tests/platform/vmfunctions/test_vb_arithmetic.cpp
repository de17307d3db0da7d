/*
 * Pins down number, text and flag handling that follows Visual Basic's rules where they differ
 * from C++: reading a number from the start of a text, rounding ties to even, refusing overflow,
 * number patterns, Like and stored True/False values. The tests are independent and mostly table
 * driven, with one row for each input and its result. Val also serves as the reader that proves
 * SingleText loses nothing.
 */
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QVariant>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

// Blanks are skipped even between digits, so "1 2 3" is 123, and reading stops at the first
// character that can't continue the number; a comma is such a character. Hex digits that fit 16
// bits are read as a signed 16-bit value, so &HFFFF is -1, while &H10000 no longer fits and is
// 65536. D works as an exponent mark like E, and an exponent without digits is dropped.
TEST(VbArithmetic, ValReadsTheLeadingNumber)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"  12", 12},     {"1 2 3", 123},       {"12abc", 12},     {"&H10", 16},   {"&HFFFF", -1},
        {"&hff", 255},    {"&HFFFFFFFF", -1},   {"&H10000", 65536}, {"&O17", 15},  {"&H", 0},
        {"1e3", 1000},    {"1.5e-1", 0.15},     {"2D2", 200},      {"2e", 2},      {"-3.25", -3.25},
        {".5", 0.5},      {"", 0},              {"abc", 0},        {"1,5", 1},     {"+7", 7},
        {"- 4", -4},      {"0030", 30},         {"1.2.3", 1.2},    {"\t9\n", 9},   {"-", 0},
        // Plain digits, one to many, as stored counts hold them.
        {"0", 0},         {"7", 7},             {"000000000", 0},  {"999999999", 999999999},
        {"1234567890", 1234567890}, {"12345678901234567", 12345678901234567.0}, {"9 ", 9}, {"9x", 9},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(cGeneralFunctions::Val(c.text), c.value) << c.text;
}

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The two-decimal rows use 0.125 and
// 0.375 because a double holds both exactly, so they are true ties; 0.375 goes to 0.38 since 8 is
// even.
TEST(VbArithmetic, RoundingIsHalfToEven)
{
    const struct {
        double value;
        int decimals;
        double rounded;
    } cases[] = {
        {0.5, 0, 0},  {1.5, 0, 2},   {2.5, 0, 2},    {3.5, 0, 4},       {-0.5, 0, 0},     {-1.5, 0, -2},
        {-2.5, 0, -2}, {2.4, 0, 2},  {2.6, 0, 3},    {0.125, 2, 0.12},  {0.375, 2, 0.38}, {29.5, 0, 30},
        {28.5, 0, 28},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(cGeneralFunctions::RoundHalfEven(c.value, c.decimals), c.rounded) << c.value;
}

// Rounding comes first and the range check second, so ties decide at the edges. 32767.5 rounds to
// 32768 and is refused, but -32768.5 rounds to the even -32768 and fits. A refused value returns 0
// with ok set to false, so 0 alone does not show failure.
TEST(VbArithmetic, CIntAndCLngRoundAndRefuseOverflow)
{
    const struct {
        double value;
        bool ok;
        qint32 result;
    } ints[] = {{32767.4, true, 32767}, {32767.5, false, 0}, {-32768.5, true, -32768}, {-32768.6, false, 0},
                {2.5, true, 2},          {NAN, false, 0}};
    for (const auto& c : ints) {
        // Starts as the opposite of the expected answer, so the check fails if the call does not
        // write it.
        bool ok = !c.ok;
        EXPECT_EQ(cGeneralFunctions::CInt(c.value, &ok), c.result) << c.value;
        EXPECT_EQ(ok, c.ok) << c.value;
    }
    const struct {
        double value;
        bool ok;
        qint32 result;
    } longs[] = {{2147483646.5, true, 2147483646}, {2147483647.5, false, 0}, {-2147483648.4, true, -2147483647 - 1},
                 {1e12, false, 0},                 {-7.5, true, -8}};
    for (const auto& c : longs) {
        bool ok = !c.ok;
        EXPECT_EQ(cGeneralFunctions::CLng(c.value, &ok), c.result) << c.value;
        EXPECT_EQ(ok, c.ok) << c.value;
    }
}

// The fraction is cut toward zero before the range is tested, so -0.5 becomes 0 and lies within 0
// to 10, and 2147483647.9 still fits. Out of range means no value, not the nearest bound. 2^63
// needs care: the largest qint64 turns into that same double, so a plain comparison with the
// maximum would let it pass, and the cast would then overflow.
TEST(VbArithmetic, WholeNumbersOnlyWithinTheirRange)
{
    struct Case {
        double value;
        qint64 minimum, maximum;
        std::optional<qint64> expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {12.7, 0, 100, 12},
        {-12.7, -100, 100, -12},
        {1e99, 0, 2147483647, std::nullopt},
        {-1e300, -2147483648LL, 0, std::nullopt},
        {inf, 0, 1, std::nullopt},
        {-inf, -1, 0, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), 0, 1, std::nullopt},
        {9223372036854775808.0, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), std::nullopt},
        {-9223372036854775808.0, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(),
         std::numeric_limits<qint64>::min()},
        {2147483647.9, 0, 2147483647, 2147483647},
        {2147483648.0, 0, 2147483647, std::nullopt},
        {-0.5, 0, 10, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cGeneralFunctions::WholeNumber(c.value, c.minimum, c.maximum), c.expected) << c.value;
    EXPECT_EQ(cGeneralFunctions::WholeNumberOf<qint16>(32767.0), std::optional<qint16>(32767));
    EXPECT_FALSE(cGeneralFunctions::WholeNumberOf<qint16>(32768.0));
    // The largest finite single is about 3.4028e38, so these two values lie on either side of it.
    EXPECT_TRUE(cGeneralFunctions::FitsSingle(3.4e38));
    EXPECT_FALSE(cGeneralFunctions::FitsSingle(3.5e38));
    EXPECT_FALSE(cGeneralFunctions::FitsSingle(inf));
}

// Unlike RoundHalfEven, patterns round ties away from zero: 0.5 shows as 1 and 2.5 as 3. A 0 in
// the pattern forces a digit and a # drops it when it isn't needed. A negative value that rounds
// to zero loses its sign, so -0.001 shows as 0.00.
TEST(VbArithmetic, NumberPatterns)
{
    const struct {
        double value;
        const char* pattern;
        const char* text;
    } cases[] = {
        {1234.5, "#,##0", "1,235"},  {0.5, "0", "1"},        {2.5, "0", "3"},       {3.14159, "0.00", "3.14"},
        {7, "000", "007"},           {0, "#0.0", "0.0"},     {-1234.567, "#,##0.00", "-1,234.57"},
        {-0.001, "0.00", "0.00"},    {1234567, "#,##0", "1,234,567"}, {12.5, "0.##", "12.5"},
        {42, "0 secs", "42 secs"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cGeneralFunctions::FormatNumber(c.value, c.pattern), c.text) << c.pattern;
}

TEST(VbArithmetic, ClampsAndLargerNumbers)
{
    EXPECT_EQ(cGeneralFunctions::Clamp(150, 0, 100), 100);
    EXPECT_EQ(cGeneralFunctions::Clamp(-3, 0, 100), 0);
    EXPECT_EQ(cGeneralFunctions::Clamp(42, 0, 100), 42);
    EXPECT_EQ(cGeneralFunctions::Clamp(17, 1, 16), 16);
    EXPECT_DOUBLE_EQ(cGeneralFunctions::Clamp(1.5, 0.0, 1.0), 1.0);
    // NaN compares false with both bounds, so it needs a defined result: the lower bound.
    EXPECT_DOUBLE_EQ(cGeneralFunctions::Clamp(NAN, 0.0, 1.0), 0.0);
    EXPECT_DOUBLE_EQ(cGeneralFunctions::MaxDouble(0, -2.5), 0);
    EXPECT_EQ(cGeneralFunctions::Larger(3, 9), 9);
    // The low half comes first and the high half counts in steps of 2^32. Both are unsigned, so
    // set top bits must not make the result negative.
    EXPECT_DOUBLE_EQ(cGeneralFunctions::LargeIntegerToDouble(0, 1), 4294967296.0);
    EXPECT_DOUBLE_EQ(cGeneralFunctions::LargeIntegerToDouble(0xFFFFFFFFu, 0xFFFFFFFFu), 18446744073709551615.0);
}

// Zero counts as empty, as does a null QVariant that has a type, so a caller can't tell a stored 0
// from a missing value.
TEST(VbArithmetic, EmptyValues)
{
    EXPECT_TRUE(cGeneralFunctions::IsEmptyValue(QVariant()));
    EXPECT_TRUE(cGeneralFunctions::IsEmptyValue(QVariant(QMetaType(QMetaType::Int))));
    EXPECT_TRUE(cGeneralFunctions::IsEmptyValue(0));
    EXPECT_TRUE(cGeneralFunctions::IsEmptyValue(0.0));
    EXPECT_TRUE(cGeneralFunctions::IsEmptyValue(QString()));
    EXPECT_FALSE(cGeneralFunctions::IsEmptyValue(17));
    EXPECT_FALSE(cGeneralFunctions::IsEmptyValue(QString("0 Main St")));
}

// Both are case sensitive. Like must match the whole text, so "a?" does not match "abc"; # stands
// for one digit, [!a-c] for one character outside the range, and a lone [ without its closing
// bracket for itself.
TEST(VbArithmetic, BinaryCompareAndLike)
{
    EXPECT_LT(cGeneralFunctions::CompareBinary("B", "a"), 0); // by character code
    EXPECT_EQ(cGeneralFunctions::CompareBinary("x", "x"), 0);
    const struct {
        const char* text;
        const char* pattern;
        bool match;
    } cases[] = {
        {"R163 S530", "*R163*", true}, {"R163", "*r163*", false}, {"abc", "a?c", true},  {"abc", "a?", false},
        {"a1c", "a#c", true},          {"abc", "a#c", false},     {"b", "[a-c]", true},  {"d", "[!a-c]", true},
        {"", "*", true},               {"x.WAV", "*.WAV", true},  {"[", "[", true},      {"abc", "a*c*", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cGeneralFunctions::Like(c.text, c.pattern), c.match) << c.text << " like " << c.pattern;
}

// Any number other than zero is true, and blanks around the text are ignored. Text that is blank
// or neither a flag nor a number has no value, and StoredFlag then returns the caller's default.
// "nan" is refused although number parsers commonly accept it.
TEST(VbArithmetic, StoredFlagsInEveryFormTheyAreWrittenIn)
{
    const struct {
        const char* text;
        std::optional<bool> flag;
    } cases[] = {
        {"True", true},   {"true", true},   {" TRUE ", true}, {"False", false}, {"false", false},
        {"1", true},      {"-1", true},     {"0", false},     {"2", true},      {" 0 ", false},
        {"0.0", false},   {"", std::nullopt}, {"  ", std::nullopt}, {"yes please", std::nullopt},
        {"1x", std::nullopt}, {"nan", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cGeneralFunctions::StoredFlagValue(c.text), c.flag) << c.text;
        // Both defaults are tried, so a readable flag is shown to win over the default whichever
        // way that points.
        for (const bool def : {false, true})
            EXPECT_EQ(cGeneralFunctions::StoredFlag(c.text, def), c.flag.value_or(def)) << c.text << " default " << def;
    }
}

// 2.3f widened to a double is about 2.29999995, so printing the double would show digits the
// single never had. The text must be short and still give back the same float through Val.
TEST(VbArithmetic, ASingleIsShownAsTheShortestTextThatReadsBack)
{
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {2.3f, "2.3"},       {1.5f, "1.5"},  {0.001f, "0.001"}, {1500.0f, "1500"}, {0.1f, "0.1"},
        {123.456f, "123.456"}, {-7.25f, "-7.25"}, {0.0f, "0"}, {16777216.0f, "16777216"},
    };
    for (const auto& c : cases) {
        const QString text = cGeneralFunctions::SingleText(c.value);
        EXPECT_EQ(text, QString(c.text)) << c.text;
        EXPECT_EQ(float(cGeneralFunctions::Val(text)), c.value) << c.text;
    }
    // Every text reads back to its value, whichever single it is.
    for (float v = 0.001f; v < 2000.0f; v = v * 1.37f + 0.0137f)
        EXPECT_EQ(float(cGeneralFunctions::Val(cGeneralFunctions::SingleText(v))), v) << v;
}
