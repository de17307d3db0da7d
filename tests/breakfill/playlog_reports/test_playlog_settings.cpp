/*
 * Tests how play-log options and report state travel between a settings string of Key="value"
 * pairs and their structures, and how hour grids are kept in hotlist files. The tests parse a
 * string, inspect the result, write it out again and pick single keys from the output. A fixture
 * provides the audiowall, whose first and last carts act as default range, and the system that
 * knows the computers. Option checks and drill-down settings are covered on the same structures.
 */
#include "breakfill/playlog_reports/PlayLogSettingsFN.h"

#include "services/modCommandLine.h"
#include "fixtures/PlayLogFixture.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <gtest/gtest.h>

using namespace PlayLogSettingsFN;

namespace {

class PlayLogSettings : public ::testing::Test {
protected:
    PlayLogSettings()
    {
        mFx.AddCart("1", "First", 10);
        mFx.AddCart("9000", "Last", 10);
    }
    Options Read(const QString& s, bool exportOptions = false)
    {
        // The default period is pinned to day 100, from second 0 to kEndOfDay, so the results do
        // not depend on the day the tests run.
        return ReadOptions(s, &mFx.Audio(), &mFx.System(), exportOptions, {100, 0}, {100, kEndOfDay});
    }
    QString Key(const QString& s, const char* key, bool unescape = false)
    {
        // An absent key comes back empty, which is how the tests below prove that something was
        // not written.
        return GetCommandLineParameter(s, key, "=", unescape, " ");
    }
    PlayLogFixture mFx;
};

} // namespace

TEST_F(PlayLogSettings, EmptyStringGivesDefaultsAndWritesOnlyPeriodAndBlock)
{
    const Options o = Read("");
    EXPECT_EQ(o.StartCart, mFx.Audio().FirstCart());
    EXPECT_EQ(o.EndCart, mFx.Audio().LastCart());
    EXPECT_FALSE(o.PlayedRange);
    EXPECT_EQ(o.RecentIndex, 0);
    EXPECT_FALSE(o.Collate);
    EXPECT_TRUE(o.Computers.isEmpty());
    EXPECT_FALSE(o.OnAirEnabled);
    for (const auto& day : o.Grid)
        for (const QString& c : day)
            EXPECT_EQ(c, "*");
    const QString out = WriteOptions(o, &mFx.Audio(), false);
    // Cart limits equal to the audiowall's first and last cart are left out, as are the unset
    // options; the on-air block is written even when it is empty.
    EXPECT_EQ(out.trimmed(), "PlayedRec=\"24\" OnAirSettings=\"\"");
    EXPECT_EQ(WriteOptions(Read("", true), &mFx.Audio(), true).trimmed(),
              "PlayedRec=\"24\" OnAirSettings=\"\" CSVFormat=\"Generic\"");
}

TEST_F(PlayLogSettings, RangeWinsOverRecentAndUnknownHoursFallBackToADay)
{
    const Options range = Read("PlayedRec=\"48\" PlayedStartD=\"46000\" PlayedStartT=\"05:00:00\" PlayedEndD=\"46001\" "
                               "PlayedEndT=\"07:59:59\" Chart=\"1\"");
    ASSERT_TRUE(range.PlayedRange);
    // Times are kept as seconds since midnight: 05:00:00 is 5 x 3600 = 18000 and 07:59:59 is 25200
    // + 3540 + 59 = 28799.
    EXPECT_EQ(range.Start, (tyDateTime{46000, 18000}));
    EXPECT_EQ(range.End, (tyDateTime{46001, 28799}));
    const QString out = WriteOptions(range, &mFx.Audio(), false);
    EXPECT_TRUE(Key(out, "PlayedRec").isEmpty());
    EXPECT_EQ(Key(out, "PlayedStartD"), "46000");
    EXPECT_EQ(Key(out, "PlayedEndT"), "07:59:59");
    EXPECT_TRUE(Key(out, "Chart").isEmpty()) << "keys the dialog does not handle are dropped";

    // 100 hours is not one of the choices, so the index falls back to 0, which is written as 24
    // hours.
    const Options odd = Read("PlayedRec=\"100\"");
    EXPECT_EQ(odd.RecentIndex, 0);
    EXPECT_EQ(Key(WriteOptions(odd, &mFx.Audio(), false), "PlayedRec"), "24");
}

TEST_F(PlayLogSettings, ComputersAboveSixteenBitsKeepTheirNumbers)
{
    const Options o = Read("Computers=\"2,0,-4,70000,1\"");
    // Of the five numbers, 0 and -4 are dropped because they are not positive; the other three
    // keep their order.
    ASSERT_EQ(o.Computers.size(), 3);
    EXPECT_EQ(o.Computers[0], qMakePair(qint32(2), QString("Production")));
    EXPECT_EQ(o.Computers[1].first, 70000) << "a 16-bit number would wrap to 4464";
    EXPECT_EQ(Key(WriteOptions(o, &mFx.Audio(), false), "Computers"), "2,70000,1");
}

TEST_F(PlayLogSettings, OnAirBlockRoundTripsWithBlanksForStars)
{
    Options o = Read("");
    o.OnAirEnabled = true;
    o.References[0] = "  Corvane4 ";
    o.References[2] = "Night";
    o.Grid[0][5] = "A";
    o.Grid[0][6] = "C";
    o.Grid[1][0] = "*";
    const QString out = WriteOptions(o, &mFx.Audio(), false);
    const QString block = Key(out, "OnAirSettings", true);
    EXPECT_EQ(Key(block, "OnAirReference1"), "Corvane4");
    // A day line has one character for each hour: 5 blanks, "AC" and 17 blanks make 24, so a
    // letter's position gives its hour.
    EXPECT_EQ(Key(block, "Day1"), QString(5, ' ') + "AC" + QString(17, ' '));
    EXPECT_TRUE(Key(block, "Day2").isEmpty()) << "a day of stars only is not written";
    const Options back = Read(out);
    EXPECT_TRUE(back.OnAirEnabled);
    EXPECT_EQ(back.References[2], "Night");
    EXPECT_EQ(back.Grid[0][5], "A");
    // Hour 4 was written as a blank and must read back as a star, the grid's mark for an hour
    // without a letter.
    EXPECT_EQ(back.Grid[0][4], "*");
    EXPECT_EQ(back.Grid[1][0], "*");
}

TEST_F(PlayLogSettings, OptionsChecksInOrder)
{
    struct Case {
        const char* what;
        std::function<void(Options&)> change;
        QString message;
        int tab;
    };
    // The cart cases tell numbers from text: as text "100" would sort before "99" and "9" after
    // "10", giving the opposite answers. Lower-case "c" is no valid letter, while "C" is valid but
    // fails because no third database is named. The tab is the page that holds the faulty field.
    const std::vector<Case> cases = {
        {"good", [](Options&) {}, "", 0},
        {"no period", [](Options& o) { o.RecentIndex = -1; }, "You must select a Played period!", 0},
        {"carts", [](Options& o) { o.StartCart = "100"; o.EndCart = "99"; }, "Your 'End Cart' is before your 'Start Cart'", 0},
        {"numeric carts", [](Options& o) { o.StartCart = "9"; o.EndCart = "10"; }, "", 0},
        {"bad letter", [](Options& o) { o.OnAirEnabled = true; o.Grid[2][3] = "c"; },
         "You must enter a valid letter (A-F) into the Grid", 1},
        {"unassigned", [](Options& o) { o.OnAirEnabled = true; o.Grid[2][3] = "C"; },
         "Station Database C is not assigned to a Station Database", 1},
        {"grid unchecked when off", [](Options& o) { o.Grid[2][3] = "G"; }, "", 0},
    };
    for (const Case& c : cases) {
        Options o = Read("");
        c.change(o);
        const Problem p = CheckOptions(o);
        EXPECT_EQ(p.Message, c.message) << c.what;
        EXPECT_EQ(p.Tab, c.tab) << c.what;
    }
}

TEST_F(PlayLogSettings, ExportFormatsReadWithoutCaseAndWriteTheirOwnSpelling)
{
    // {22} is the escaped double quote, needed because a plain one would end the value early.
    const Options o = Read("CSVFormat=\"imromus\" CSVFilename=\"a {22}b{22}.csv\" ReportSpecific=\"CW0={22}795{22}\"", true);
    EXPECT_EQ(o.ExportFormat, 4);
    EXPECT_EQ(o.ExportFileName, "a \"b\".csv");
    const QString out = WriteOptions(o, &mFx.Audio(), true);
    EXPECT_EQ(Key(out, "CSVFormat"), "IMROMus");
    EXPECT_EQ(Key(out, "CSVFilename", true), "a \"b\".csv");
    EXPECT_EQ(Key(out, "ReportSpecific", true), "CW0=\"795\"");
    EXPECT_TRUE(Key(WriteOptions(o, &mFx.Audio(), false), "CSVFormat").isEmpty());
}

TEST_F(PlayLogSettings, ReportStateReadsAndWritesItsKeys)
{
    ReportState s = DefaultState(&mFx.Audio());
    SetSettings(s, "", &mFx.Audio());
    EXPECT_EQ(s.RecentHours, 24);
    // A written 0 must survive, so the reader has to tell an absent value from a zero one.
    SetSettings(s, "PlayedRec=\"0\"", &mFx.Audio());
    EXPECT_EQ(s.RecentHours, 0) << "only an empty value counts as 24";
    // Collate="2" counts as true and goes out as "1"; CSVFormat is no part of the report state and
    // is dropped.
    SetSettings(s, "PlayedStartD=\"46000\" PlayedStartT=\"06:00:00\" Collate=\"2\" HDStart=\"1\" HDEnd=\"50\" "
                   "CSVFormat=\"UKPPL\"",
                &mFx.Audio());
    EXPECT_EQ(s.PlayedEnd, (tyDateTime{46000, kEndOfDay})) << "no end day: the start day's end";
    EXPECT_TRUE(s.CollateByCart);
    const QString out = GetSettings(s, &mFx.Audio());
    EXPECT_TRUE(Key(out, "HDStart").isEmpty()) << "the audiowall's first cart is left out";
    EXPECT_EQ(Key(out, "HDEnd"), "50");
    EXPECT_EQ(Key(out, "Collate"), "1");
    EXPECT_EQ(Key(out, "PlayedStartD"), "46000");
    EXPECT_TRUE(Key(out, "PlayedRec").isEmpty());
    EXPECT_TRUE(Key(out, "CSVFormat").isEmpty());
}

TEST_F(PlayLogSettings, DrillDownKeepsTheIncludePreviewChoice)
{
    ReportState s = DefaultState(&mFx.Audio());
    SetSettings(s, "PlayedRec=\"168\" Collate=\"1\" IncludePreview=\"1\" Computers=\"2\"", &mFx.Audio());
    const QString d = DrillDownSettings(s, "42");
    EXPECT_EQ(Key(d, "HDStart"), "42");
    EXPECT_EQ(Key(d, "HDEnd"), "42");
    EXPECT_EQ(Key(d, "PlayedRec"), "168");
    EXPECT_EQ(Key(d, "IncludePreview"), "1");
    EXPECT_EQ(Key(d, "Computers"), "2");
    // The drill-down lists the single plays of cart 42, so collation must not be carried over.
    EXPECT_TRUE(Key(d, "Collate").isEmpty());
}

TEST_F(PlayLogSettings, HotlistKeepsItsSafeNameAndTheBlanksOfItsDayLines)
{
    const QString folder = HotlistFolder(&mFx.System(), true);
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(QDir(folder).exists());
    HourGrid grid;
    grid[0][5] = "A";
    grid[0][7] = "*";
    ASSERT_TRUE(SaveHotlist(folder, "Bre*ak/fast:\"", grid));
    EXPECT_EQ(HotlistNames(folder), QStringList{"Breakfast"});
    const QString text = QString::fromUtf8(bftest::ReadFile(HotlistFile(folder, "Breakfast")));
    EXPECT_TRUE(text.contains("[PlayLogSelection]"));
    // Here a star is stored as itself and an empty cell as a blank: 5 blanks, "A", a blank, "*"
    // and 16 blanks make 24 characters.
    EXPECT_TRUE(text.contains("Day1=     A *" + QString(16, ' ') + "\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("Day2=" + QString(24, ' ') + "\n"));
    HourGrid back;
    ASSERT_TRUE(LoadHotlist(folder, "Breakfast", back));
    EXPECT_EQ(back[0][5], "A") << "hour 5 stays at character 6";
    EXPECT_EQ(back[0][7], "*");
    // Unlike the settings string, a hotlist returns a blank hour as an empty cell, not as a star.
    EXPECT_EQ(back[0][0], "");
    // Nothing is left of this name once its forbidden characters are removed, so the save is
    // refused.
    EXPECT_FALSE(SaveHotlist(folder, "*/:", grid));
    EXPECT_FALSE(LoadHotlist(folder, "Missing", back));
    // A name with a path in it, or a leading dot, is listed like any other: no hidden file.
    EXPECT_EQ(CleanHotlistName("../evil"), "evil");
    ASSERT_TRUE(SaveHotlist(folder, "../evil", grid));
    ASSERT_TRUE(SaveHotlist(folder, ".Late", grid));
    QStringList names = HotlistNames(folder);
    // The sort is by character code, which puts capitals before "evil".
    names.sort();
    EXPECT_EQ(names, (QStringList{"Breakfast", "Late", "evil"}));
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression("^\\.")).isEmpty());
    EXPECT_FALSE(SaveHotlist(folder, "..", grid));
}
