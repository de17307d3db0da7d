/*
 * Checks the texts of key and value pairs, such as A="1" B="2", that cGeneralFunctions writes and
 * reads. SetNamedValue returns a new text instead of changing its argument, so the tests pass each
 * result on to the next call. Quotes inside a value are stored as hex codes in braces, and
 * GetNamedValue turns them back.
 */
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <gtest/gtest.h>

TEST(NamedValues, WrittenValuesReadBackUnchanged)
{
    // Each value could upset the format: quotes, line breaks, the marker, something that looks
    // like a code, or half of one. "{22} literal" has to come back as typed and not as a quote, so
    // the opening brace needs coding too.
    const QStringList values = {
        "plain",          "with blanks",       "a \"quoted\" word", "",         "{22} literal",
        "line\nbreak\r\n", "tab\tchar",         "= and = again",     "C:\\Path With Blanks\\x.csv",
        "Key=\"nested\" Other=\"x\"",            "\"",               "{",        "}{7B}",
    };
    QString text;
    for (int i = 0; i < values.size(); ++i)
        text = cGeneralFunctions::SetNamedValue(text, QString("K%1").arg(i), values[i], "=", true, " ");
    EXPECT_FALSE(text.contains('\n'));
    // Written as K0, K1 and so on but read as k0, k1: keys ignore case.
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(cGeneralFunctions::GetNamedValue(text, QString("k%1").arg(i)), values[i]) << i;
}

TEST(NamedValues, WrittenForm)
{
    EXPECT_EQ(cGeneralFunctions::SetNamedValue("", "Key", "He said \"hi\"", "=", true, " "),
              "Key=\"He said {22}hi{22}\"");
    EXPECT_EQ(cGeneralFunctions::SetNamedValue("", "UnderrunMins", "5", "=", false, " "), "UnderrunMins=\"5\"");
    EXPECT_EQ(cGeneralFunctions::AddParameter("A=\"1\"", "B", "two words"), "A=\"1\" B=\"two words\"");
    // Without the escape flag a quote is still written so that it cannot end the value.
    EXPECT_EQ(cGeneralFunctions::SetNamedValue("", "T", "6\" single", "=", false, " "), "T=\"6{22} single\"");
    EXPECT_EQ(cGeneralFunctions::ParameterPostProcess("6{22} single {7b}{0A}"), "6\" single {\n");
    // Codes need two hex digits and a closing brace, so these three stay as they are.
    EXPECT_EQ(cGeneralFunctions::ParameterPostProcessEx("{2}{zz}{22"), "{2}{zz}{22");
}

TEST(NamedValues, SettingAKeyAgainReplacesItInPlace)
{
    QString text;
    text = cGeneralFunctions::SetNamedValue(text, "A", "1");
    text = cGeneralFunctions::SetNamedValue(text, "B", "2");
    // "a" finds the key "A"; its value changes, while its place and its original spelling stay.
    text = cGeneralFunctions::SetNamedValue(text, "a", "x y");
    EXPECT_EQ(text, "A=\"x y\" B=\"2\"");
    // A bare value written by someone else is replaced whole.
    EXPECT_EQ(cGeneralFunctions::SetNamedValue("HDStart=12 HDEnd=5", "hdstart", "7"), "HDStart=\"7\" HDEnd=5");
}

TEST(NamedValues, KeysMatchOnlyWholeItemsOutsideQuotes)
{
    QString text = cGeneralFunctions::SetNamedValue("", "SubTitle", "s");
    text = cGeneralFunctions::SetNamedValue(text, "Title", "t");
    // "Title" also occurs at the end of "SubTitle". A plain text search would have overwritten the
    // first item.
    EXPECT_EQ(text, "SubTitle=\"s\" Title=\"t\"");
    EXPECT_EQ(cGeneralFunctions::GetNamedValue(text, "Title"), "t");
    // A value that looks like an item does not hide or receive the real key.
    text = cGeneralFunctions::SetNamedValue("", "A", "B=inner");
    text = cGeneralFunctions::SetNamedValue(text, "B", "outer");
    EXPECT_EQ(cGeneralFunctions::GetNamedValue(text, "A"), "B=inner");
    EXPECT_EQ(cGeneralFunctions::GetNamedValue(text, "B"), "outer");
}

TEST(NamedValues, ReaderOfBareAndMissingValues)
{
    const QString text = "/DATABASE=Corvane4 /DEBUG=MAX /EMPTY= /Q=\"My Station\"";
    EXPECT_EQ(cGeneralFunctions::GetNamedValue(text, "/debug"), "MAX");
    EXPECT_EQ(cGeneralFunctions::GetNamedValue(text, "/DATABASE"), "Corvane4");
    EXPECT_EQ(cGeneralFunctions::GetNamedValue(text, "/EMPTY"), "");
    EXPECT_EQ(cGeneralFunctions::GetNamedValue(text, "/Q"), "My Station");
    EXPECT_EQ(cGeneralFunctions::GetNamedValue(text, "/MISSING"), "");
    // The slash is part of the key, so "DEBUG" alone matches nothing.
    EXPECT_EQ(cGeneralFunctions::GetNamedValue(text, "DEBUG"), "");
}

TEST(NamedValues, OtherMarkersAndSeparators)
{
    QString text = cGeneralFunctions::SetNamedValue("", "Port", "3", ":", false, ";");
    text = cGeneralFunctions::SetNamedValue(text, "Address", "a;b", ":", true, ";");
    // The semicolon inside the quotes is part of the value and does not end the item.
    EXPECT_EQ(text, "Port:\"3\";Address:\"a;b\"");
    EXPECT_EQ(cGeneralFunctions::GetNamedValue(text, "address", ":", true, ";"), "a;b");
    // An empty key leaves the text as it was.
    EXPECT_EQ(cGeneralFunctions::SetNamedValue("x", "", "v"), "x");
}
