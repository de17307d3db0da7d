/*
 * Checks the general helpers of cGeneralFunctions: shared program settings, tracing, text and time
 * conversion, escaping, colours, appending to files and starting programs. Many tests run a table
 * of inputs and expected results through one call, and the escaping tests feed the output of
 * EscapeText to UnescapeText. The settings belong to the class and not to an object, so they
 * outlive a test; those that raise the debug level put it back to 0.
 */
#include "platform/base/TraceHook.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "tests/support/TestEnvironment.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

TEST(GeneralFunctions, StateIsSharedByEveryObject)
{
    cGeneralFunctions first;
    cGeneralFunctions second;
    first.SetDebugMode(10);
    first.SetDebugPath("/var/log/breakfill/");
    first.SetApp("CorvaneBreakfill4", "/opt/breakfill/", "Breakfill");
    first.SetCommandLine("/DEBUG=MAX");
    // Everything was set through first and is read through second, or without an object at all, so
    // a member kept per object would fail here.
    EXPECT_EQ(second.DebugMode(), 10);
    EXPECT_EQ(cGeneralFunctions::DebugPath(), "/var/log/breakfill/");
    EXPECT_EQ(second.AppEXEName(), "CorvaneBreakfill4");
    // The application path loses its trailing slash, while the debug path above keeps the one it
    // was given. Code that joins names to them must allow for the difference.
    EXPECT_EQ(second.AppPath(), "/opt/breakfill");
    EXPECT_EQ(second.AppTitle(), "Breakfill");
    EXPECT_EQ(second.CommandLine(), "/DEBUG=MAX");
    second.SetDebugMode(0);
    EXPECT_EQ(first.DebugMode(), 0);
}

TEST(GeneralFunctions, TraceOnlyWhileTheDebugLevelIsSet)
{
    QStringList lines;
    // The hook holds a reference to the local list, so it has to be taken out again before the
    // test returns; a later trace would otherwise write to a list that is gone.
    platform::TraceHook::Install([&](const QString& text, int) { lines << text; });
    cGeneralFunctions::SetDebugMode(0);
    cGeneralFunctions::Trace("hidden");
    cGeneralFunctions::SetDebugMode(5);
    cGeneralFunctions::Trace("shown");
    cGeneralFunctions::SetDebugMode(0);
    platform::TraceHook::Install(nullptr);
    EXPECT_EQ(lines, QStringList{"shown"});
}

TEST(GeneralFunctions, PaddingMakesExactWidths)
{
    // Both functions return exactly width characters. Text that is too long loses its end on
    // either side, so "Spring Sale and more" at width 6 gives "Spring" from PadLeft too. A width
    // of 0 gives an empty text, and an empty pad counts as a blank.
    const struct {
        const char* text;
        int width;
        const char* pad;
        const char* left;
        const char* right;
    } cases[] = {
        {"123", 8, " ", "     123", "123     "},
        {"7", 10, "0", "0000000007", "7000000000"},
        {"Spring Sale and more", 6, " ", "Spring", "Spring"},
        {"", 3, "-", "---", "---"},
        {"abc", 3, " ", "abc", "abc"},
        {"abc", 0, " ", "", ""},
        {"ab", 4, "", "  ab", "ab  "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cGeneralFunctions::PadLeft(c.text, c.width, c.pad), c.left) << c.text;
        EXPECT_EQ(cGeneralFunctions::PadRight(c.text, c.width, c.pad), c.right) << c.text;
    }
}

TEST(GeneralFunctions, SoundexCodes)
{
    // Rupert keeps R, then p gives 1, r 6 and t 3, hence R163; short codes are filled with zeros.
    // In Ashcraft the s and c share the digit 2 and the h between them does not part them, so it
    // counts once: A261. With whole set, each word gets its own code and blanks join them,
    // otherwise only the first word counts. Text without letters gives no code.
    const struct {
        const char* text;
        bool whole;
        const char* code;
    } cases[] = {
        {"Robert", true, "R163"},   {"Rupert", true, "R163"},    {"Rubin", true, "R150"},
        {"Ashcraft", true, "A261"}, {"Tymczak", true, "T522"},   {"Pfister", true, "P236"},
        {"Honeyman", true, "H555"}, {"Lee", true, "L000"},       {"robert", true, "R163"},
        {"Robert Smith", true, "R163 S530"}, {"Robert Smith", false, "R163"},
        {"  The   Beatles! ", true, "T000 B342"}, {"", true, ""}, {"1234", true, ""}, {"Zoë", true, "Z000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cGeneralFunctions::Soundex(c.text, c.whole), c.code) << c.text;
    // The search pattern the audiowall builds from a code finds the same sounding title.
    const QString key = "*" + cGeneralFunctions::Soundex("Smyth").replace(' ', '*') + "*";
    // "Smyth" gives S530, so the key is "*S530*" and matches inside "R163 S530".
    EXPECT_TRUE(cGeneralFunctions::Like(cGeneralFunctions::Soundex("Robert Smith"), key));
}

TEST(GeneralFunctions, NumericKeyFilter)
{
    // Mode 1 lets digits through, mode 2 also letters, turned into capitals, and mode 3 the point
    // and the minus sign. The control codes 3, 8, 13 and 22 pass in mode 1, so a filter that
    // simply keeps digits would fail. A result of 0 means that the key is swallowed.
    const struct {
        int key;
        int mode;
        int result;
    } cases[] = {
        {'5', 1, '5'}, {'0', 1, '0'}, {'a', 1, 0},   {'.', 1, 0},   {'-', 1, 0},  {' ', 1, 0},
        {8, 1, 8},     {13, 1, 13},   {22, 1, 22},   {3, 1, 3},     {'a', 2, 'A'}, {'Z', 2, 'Z'},
        {'7', 2, '7'}, {'-', 2, 0},   {'.', 3, '.'}, {'-', 3, '-'}, {'x', 3, 0},
    };
    for (const auto& c : cases) {
        int key = c.key;
        EXPECT_EQ(cGeneralFunctions::FilterNumericKey(key, c.mode), c.result) << c.key << " mode " << c.mode;
        // The key is passed by reference and changed in place, so the caller's variable must hold
        // the same value that was returned.
        EXPECT_EQ(key, c.result);
    }
}

TEST(GeneralFunctions, TimeTextsToSeconds)
{
    // The format decides what the parts mean: "01:30" in format 3 is minutes and seconds, 90,
    // while "12:34" in format 4 is hours and minutes, 12 * 3600 + 34 * 60 = 45240. Underscores
    // left by an input mask count as nothing, and a comma works as a decimal point. One wrong
    // character makes the whole text 0, and hours may go past 24.
    const struct {
        const char* text;
        int format;
        double seconds;
    } cases[] = {
        {"00:30", 3, 30},          {"01:30", 3, 90},         {" 0:30", 3, 30},       {"07:30:00", 2, 27000},
        {"07:30:00", 12, 27000},   {"00:01:23.50", 1, 83.5}, {"__:01:23.5_", 1, 83.5}, {"00:01:23,50", 1, 83.5},
        {"12:34", 4, 45240},       {"1:02:05", 202, 3725},   {"45", 2, 45},          {"", 2, 0},
        {"abc", 2, 0},             {"12:3x:00", 2, 0},       {"-00:00:05", 2, -5},   {"25:00:00", 2, 90000},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(cGeneralFunctions::TimeTextToSeconds(c.text, c.format), c.seconds) << c.text;
}

TEST(GeneralFunctions, TextUpToDelimiterMovesAlong)
{
    const QString text = "HDStart=1 HDEnd=2";
    // Positions count from 1. The blank stands at 10, so found becomes 10 and start moves to 11,
    // the first character after it.
    int start = 1;
    int found = -1;
    EXPECT_EQ(cGeneralFunctions::TextUpToDelimiter(text, start, " ", found), "HDStart=1");
    EXPECT_EQ(found, 10);
    EXPECT_EQ(start, 11);
    EXPECT_EQ(cGeneralFunctions::TextUpToDelimiter(text, start, " ", found), "HDEnd=2");
    // No delimiter is left, so the rest is returned, found is 0 and start goes one past the end. A
    // further call then gives an empty text, which lets a loop stop.
    EXPECT_EQ(found, 0);
    EXPECT_EQ(start, text.size() + 1);
    EXPECT_EQ(cGeneralFunctions::TextUpToDelimiter(text, start, " ", found), "");
    start = 1;
    // The last argument switches case off: with true the "X" at position 2 ends the text, with
    // false only the "x" at position 4 does.
    EXPECT_EQ(cGeneralFunctions::TextUpToDelimiter("aXbxc", start, "x", found, true), "a");
    start = 1;
    EXPECT_EQ(cGeneralFunctions::TextUpToDelimiter("aXbxc", start, "x", found, false), "aXb");
    EXPECT_EQ(found, 4);
    // Fields count from 1 and an empty one keeps its number, so "d" is the fourth. A field past
    // the end is also empty, so the result alone does not tell the two apart.
    EXPECT_EQ(cGeneralFunctions::DelimitedField("a,b,,d", 3, ","), "");
    EXPECT_EQ(cGeneralFunctions::DelimitedField("a,b,,d", 4, ","), "d");
    EXPECT_EQ(cGeneralFunctions::DelimitedField("a,b,,d", 5, ","), "");
    EXPECT_EQ(cGeneralFunctions::DelimitedField("a b", 1, " "), "a");
}

TEST(GeneralFunctions, LineEscapingRoundTrips)
{
    // The advert log's example: blanks as "+", a plus and a per cent sign as codes.
    EXPECT_EQ(cGeneralFunctions::EscapeText("Buy 1 get 1 + 50% off"), "Buy+1+get+1+%2B+50%25+off");
    for (const QString& text : {QString("Buy 1 get 1 + 50% off"), QString("a|b"), QString("line\r\nbreak"),
                                QString("caf\u00e9 \u00a35"), QString("plain"), QString("")}) {
        const QString escaped = cGeneralFunctions::EscapeText(text);
        EXPECT_FALSE(escaped.contains('\n') || escaped.contains('\r') || escaped.contains('|') ||
                     escaped.contains(' '))
            << escaped.toStdString();
        EXPECT_EQ(cGeneralFunctions::UnescapeText(escaped), text);
    }
    // A broken escape is kept as it stands.
    EXPECT_EQ(cGeneralFunctions::UnescapeText("100%zz+%4"), "100%zz %4");
    // The second argument writes a blank as %20 instead of "+".
    EXPECT_EQ(cGeneralFunctions::EscapeText("a b&c", true), "a%20b%26c");
}

TEST(GeneralFunctions, LineEscapingRoundTripsEveryCharacter)
{
    // Latin-1 keeps the form stored files already hold; anything beyond it comes back whole.
    struct Case {
        QString text;
        QString escaped; // empty: only the round trip is checked
    };
    // Characters up to U+00FF become % and two hex digits, those above it %u and four. A per cent
    // sign in the text must itself be coded, or "%u20AC" typed by a user would come back as a euro
    // sign. The music note takes two 16-bit units in a QString, and both have to survive.
    const Case cases[] = {
        {QString("caf\u00e9 \u00a35"), QString("caf%E9+%A35")},
        {QString("\u00ff\u007f"), QString("%FF%7F")},
        {QString("\u20ac"), QString("%u20AC")},
        {QString("5 \u20ac off"), QString("5+%u20AC+off")},
        {QString("\u0100"), QString("%u0100")},
        {QString("\u65e5\u672c\u8a9e"), {}},
        {QString("\u0394 = %u20AC"), {}},             // a text that looks like an escape
        {QString::fromUtf8("\xf0\x9f\x8e\xb5 note"), {}}, // beyond the 16-bit range
        {QString(QChar(0xD800)), {}},                   // a lone surrogate
        {QString("\u00e2\u0082\u00ac"), {}},           // Latin-1 whose bytes spell the euro in UTF-8
    };
    for (const Case& c : cases) {
        const QString escaped = cGeneralFunctions::EscapeText(c.text);
        if (!c.escaped.isEmpty()) {
            EXPECT_EQ(escaped, c.escaped) << c.text.toStdString();
        }
        // Only the codes 33 to 126 may appear, so the escaped text holds no blank, control
        // character or anything beyond ASCII.
        for (QChar ch : escaped)
            EXPECT_TRUE(ch.unicode() > 32 && ch.unicode() < 127) << escaped.toStdString();
        EXPECT_EQ(cGeneralFunctions::UnescapeText(escaped), c.text) << escaped.toStdString();
    }
    // Broken long escapes stay as they stand.
    EXPECT_EQ(cGeneralFunctions::UnescapeText("%u20A"), "%u20A");
    // Four characters do follow the %u here, but G is no hex digit.
    EXPECT_EQ(cGeneralFunctions::UnescapeText("%u20AG"), "%u20AG");
}

TEST(GeneralFunctions, SeparatorCharacterTexts)
{
    for (QChar c : {QChar(','), QChar(';'), QChar('\t'), QChar(' '), QChar('|'), QChar('"'), QChar('{')}) {
        const QString text = cGeneralFunctions::CharacterToText(c);
        EXPECT_FALSE(text.isEmpty());
        // Blank and quote are among the characters tested, so they must come out in a coded form
        // that contains neither.
        EXPECT_FALSE(text.contains(' ') || text.contains('"'));
        EXPECT_EQ(cGeneralFunctions::TextToCharacter(text), c) << text.toStdString();
    }
    // Empty or unreadable text falls back to the comma, so a comma as result does not prove that
    // one was stored.
    EXPECT_EQ(cGeneralFunctions::TextToCharacter(""), QChar(','));
    EXPECT_EQ(cGeneralFunctions::TextToCharacter("{zz}"), QChar(','));
}

TEST(GeneralFunctions, CharacterClasses)
{
    // The second argument picks the class: 2 refuses the characters that Windows forbids in file
    // names as well as the tab, 1 takes the digit but not the minus sign, and 4 takes the minus
    // sign but no carriage return. An empty text is refused even by 4.
    EXPECT_TRUE(cGeneralFunctions::IsValidCharacter(QChar('a'), 2));
    for (QChar c : QString("\\/:*?\"<>|"))
        EXPECT_FALSE(cGeneralFunctions::IsValidCharacter(c, 2)) << c.toLatin1();
    EXPECT_FALSE(cGeneralFunctions::IsValidCharacter(QChar('\t'), 2));
    EXPECT_TRUE(cGeneralFunctions::IsValidCharacter(QChar('7'), 1));
    EXPECT_FALSE(cGeneralFunctions::IsValidCharacter(QChar('-'), 1));
    EXPECT_TRUE(cGeneralFunctions::IsValidCharacter(QChar('-'), 4));
    EXPECT_FALSE(cGeneralFunctions::IsValidCharacter(QChar('\r'), 4));
    EXPECT_FALSE(cGeneralFunctions::IsValidCharacter(QString(), 4));
}

TEST(GeneralFunctions, NearnessAndColours)
{
    EXPECT_TRUE(cGeneralFunctions::IsNearPoint(110, 95, 100, 100, 30));
    EXPECT_FALSE(cGeneralFunctions::IsNearPoint(131, 100, 100, 100, 30));
    // The two points are only 1 apart each way, yet the answer is no: a reference point of -1, -1
    // is not matched as a real position.
    EXPECT_FALSE(cGeneralFunctions::IsNearPoint(0, 0, -1, -1, 30));
    int r = 0, g = 0, b = 0;
    // Red sits in the lowest byte and blue in the third, the reverse of the usual RRGGBB reading,
    // so 0x00112233 has red 0x33.
    cGeneralFunctions::SplitColour(0x00112233, r, g, b);
    EXPECT_EQ(r, 0x33);
    EXPECT_EQ(g, 0x22);
    EXPECT_EQ(b, 0x11);
    EXPECT_EQ(cGeneralFunctions::OleColourToRGB(0x0000FF00), 0x0000FF00u);
    EXPECT_EQ(cGeneralFunctions::FromQColor(cGeneralFunctions::ToQColor(0x00abcdef)), 0x00abcdefu);
    // A system colour comes out as a plain RGB value.
    EXPECT_EQ(cGeneralFunctions::OleColourToRGB(0x8000000F) & 0xFF000000u, 0u);
}

TEST(GeneralFunctions, FittedTextFitsTheWidth)
{
    QImage image(400, 100, QImage::Format_RGB32);
    // Widths are given in twips, 1440 to the inch, so the result depends on the resolution. At 96
    // dpi the widths tried below, 300, 900 and 1500, are 20, 60 and 100 pixels.
    image.setDotsPerMeterX(3780); // 96 dpi
    image.setDotsPerMeterY(3780);
    QPainter painter(&image);
    const QString text = "A rather long advert title that cannot fit";
    const QString same = cGeneralFunctions::FitTextToWidth(painter, "Hi", 1440);
    EXPECT_EQ(same, "Hi");
    for (double twips : {300.0, 900.0, 1500.0}) {
        const QString fitted = cGeneralFunctions::FitTextToWidth(painter, text, twips);
        EXPECT_LT(fitted.size(), text.size());
        // The metrics are taken for the image, so that the text is measured at the resolution it
        // is drawn with.
        EXPECT_LE(QFontMetricsF(painter.font(), &image).horizontalAdvance(fitted), twips / 1440.0 * image.logicalDpiX());
    }
}

TEST(GeneralFunctions, WriteTextToFileAppendsLines)
{
    bftest::TempDataRoot root;
    const QString path = root.File("Logs/sub/file.txt");
    // Neither folder exists yet, so the call has to create both. Each call ends its line with CR
    // LF; true adds to the file and false starts it anew.
    ASSERT_TRUE(cGeneralFunctions::WriteTextToFile(path, true, "first"));
    ASSERT_TRUE(cGeneralFunctions::WriteTextToFile(path, true, "second"));
    EXPECT_EQ(bftest::ReadFile(path), "first\r\nsecond\r\n");
    ASSERT_TRUE(cGeneralFunctions::WriteTextToFile(path, false, "only"));
    EXPECT_EQ(bftest::ReadFile(path), "only\r\n");
    EXPECT_FALSE(cGeneralFunctions::WriteTextToFile("", true, "x"));
}

TEST(GeneralFunctions, ProgramsStartWithoutAShell)
{
    bftest::TempDataRoot root;
    // Starts at a value that no call here should give, so an exit code that was never filled in
    // shows up.
    int code = -5;
    ASSERT_TRUE(cGeneralFunctions::StartProgram("/bin/sh", {"-c", "exit 3"}, true, &code));
    EXPECT_EQ(code, 3);
    // An argument is handed over as it stands: nothing in it runs.
    const QString marker = root.File("marker");
    // A shell would end the echo at the semicolon and then create the marker file. Handed over as
    // one argument, the text is only printed.
    ASSERT_TRUE(cGeneralFunctions::StartProgram("/bin/echo", {"x; touch " + marker}, true, &code));
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(QFileInfo::exists(marker));
    EXPECT_FALSE(cGeneralFunctions::StartProgram(root.File("no-such-program"), {}, true, &code));
    // A program that cannot be started sets the code to -1, replacing the 0 left by the run
    // before.
    EXPECT_EQ(code, -1);
    EXPECT_FALSE(cGeneralFunctions::StartProgram("", {}, false));
}
