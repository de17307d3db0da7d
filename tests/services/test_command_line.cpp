#include "services/modCommandLine.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <gtest/gtest.h>

TEST(CommandLine, FindsSwitchValues)
{
    struct Case {
        const char* text;
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        // Names without regard to case; values keep their own case.
        {"/Debug=Max /SILENT", "/DEBUG", "Max"},
        {"/SILENT /DEBUG=max", "/debug", "max"},
        // At the end of the text.
        {"/DATABASE=Corvane4 /DEBUG=MAX", "/DEBUG", "MAX"},
        // Missing values.
        {"/DEBUG /SILENT", "/DEBUG", ""},
        {"/DEBUG= /SILENT", "/DEBUG", ""},
        {"/SILENT /DEBUG=", "/DEBUG", ""},
        // Quoted values hold blanks; an unterminated quote runs to the end.
        {"/DATABASE=\"My Station\" /SILENT", "/DATABASE", "My Station"},
        {"/DATABASE=\"My Station /SILENT", "/DATABASE", "My Station /SILENT"},
        {"/DATABASE=\"\" /SILENT", "/DATABASE", ""},
        // A name is found only at the start or after a separator.
        {"/NODEBUG=1 /DEBUG=5", "/DEBUG", "5"},
        {"/NODEBUG=1", "/DEBUG", ""},
        {"X/DEBUG=1", "/DEBUG", ""},
        // The first occurrence wins.
        {"/DEBUG=MAX /DEBUG=OFF", "/DEBUG", "MAX"},
        // A separator already at the start is not doubled; a text starting with the name.
        {" /DEBUG=MAX", "/DEBUG", "MAX"},
        {"/DEBUG=MAX", "/DEBUG", "MAX"},
        // Settings strings of the reports.
        {"HDStart=1 HDEnd=999 CSVFilename=\"/tmp/a b.csv\"", "HDEnd", "999"},
        {"HDStart=1 HDEnd=999 CSVFilename=\"/tmp/a b.csv\"", "csvfilename", "/tmp/a b.csv"},
        {"", "/DEBUG", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetCommandLineParameter(c.text, c.name, "=", false, " "), QString(c.expected))
            << c.text << " / " << c.name;
}

TEST(CommandLine, AngleNamesAndMarkerMatchAnywhere)
{
    EXPECT_EQ(GetCommandLineParameter("x<Title>Song One</Title>", "<Title", ">", false, "<"), "Song One");
    EXPECT_EQ(GetCommandLineParameter("ab<x=1", "<x", "=", false, " "), "1");
}

TEST(CommandLine, ExtendedFormAddsTheSeparatorOnlyWhenAsked)
{
    EXPECT_EQ(GetCommandLineParameterEx("NODEBUG=1", "DEBUG", "=", false, " ", false), "1");
    EXPECT_EQ(GetCommandLineParameterEx("NODEBUG=1", "DEBUG", "=", false, " ", true), "");
    EXPECT_EQ(GetCommandLineParameterEx("ab<x=1", "<x", "=", false, " ", true), "") << "no exception for \"<\"";
    EXPECT_EQ(GetCommandLineParameterEx("/AnalogueHardware=2 /X=1", "/analoguehardware", "=", false, " ", true), "2");
    // The language-file form: the number between brackets of a heading.
    EXPECT_EQ(GetCommandLineParameterEx("English (44)", "(", "", false, ")", false), "44");
    EXPECT_EQ(GetCommandLineParameterEx("English", "(", "", false, ")", false), "");
}

TEST(CommandLine, PostProcessingGivesBackWhatTheWriterWrote)
{
    const QString values[] = {"plain", "two words", "a \"quoted\" word", "{brace} and tab\tend"};
    for (const QString& value : values) {
        QString text = cGeneralFunctions::AddParameter("Other=1", "ItemTitle", value, "=", true, " ");
        text = cGeneralFunctions::AddParameter(text, "Last", "x", "=", true, " ");
        EXPECT_EQ(GetCommandLineParameter(text, "ItemTitle", "=", true, " "), value) << text.toStdString();
        EXPECT_EQ(GetCommandLineParameterEx(text, "ItemTitle", "=", true, " ", true), value) << text.toStdString();
    }
}

TEST(CommandLine, ASwitchIsGivenWithOrWithoutAValue)
{
    struct Case {
        const char* text;
        bool given;
    };
    // "/start" as the scheduling run reads it.
    const Case cases[] = {
        {"/SCHEDULE /start=2024-05-06 /QUIT", true},
        {"/SCHEDULE /start= /end=2024-05-07", true},
        {"/SCHEDULE /start", true},
        {"/start /QUIT", true},
        {"/START=x", true},
        {"/SCHEDULE /starting=1", false},
        {"/SCHEDULE /restart=1", false},
        {"/SCHEDULE /end=2024-05-07", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HasCommandLineSwitch(c.text, "/start"), c.given) << c.text;
}
