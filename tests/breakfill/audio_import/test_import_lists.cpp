/*
 * Exercises the import wizard's file lists from loading and saving through row selection to page
 * changes, and runs the Selector XML and workbook readers on their own. The wizard tests start
 * from four tones on disk; whatever the user would answer, pick or filter by is queued on the
 * scripted UI service before the call that asks for it, and the questions shown are read back
 * afterwards. Loaded entries become rows of lvwFiles, and most checks read their cells. The
 * service keeps its messages until Clear(), so an expected message list covers everything asked
 * since the last Clear().
 */
#include "tests/breakfill/audio_import/fixtures/ImportFixtures.h"
#include "tests/breakfill/audio_import/fixtures/XlsWriter.h"

#include "breakfill/audio_import/ImportListReaders.h"
#include "platform/directory/IDirectoryEntry.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <limits>

using importtest::TonePcm;
using importtest::Wall;
using namespace ImportListReaders;

namespace {

// Fixture with a fresh data root, a wizard and four mono tones of 20 seconds, longer than the
// latest time the lists here put on them (15 seconds).
class Lists : public ::testing::Test {
protected:
    void SetUp() override
    {
        in = root.File("in");
        QDir().mkpath(in);
        // An ASSERT that fails in SetUp keeps the test body from running, so no test goes on with
        // a tone missing.
        for (const char* n : {"a.wav", "b.wav", "song.wav", "with blank.wav"})
            ASSERT_TRUE(importtest::WriteWav(in + "/" + n, 8000, 1, TonePcm(8000, 1, 20.0, 300)));
        w.Start(0);
    }
    cImportAudioWizard& z() { return *w.Wizard; }
    // Writes the list beside the audio folder, not in it, and returns its full path. The check is
    // an EXPECT because a fatal assertion can't be used in a function that returns a value.
    QString list(const QString& name, const QByteArray& text)
    {
        const QString p = root.File(name);
        EXPECT_TRUE(bftest::WriteFile(p, text));
        return p;
    }
    // Rows are keyed by "f" and the full path, so this finds files of the in folder alone. The
    // callers dereference the result at once; where a load may drop files, names() is asserted
    // first.
    const tyImportRow* row(const QString& file)
    {
        return z().lvwFiles.Find("f" + in + "/" + file);
    }
    // Keeps the order of the rows, so comparing with it checks the order of the list as well as
    // its contents.
    QStringList names()
    {
        QStringList n;
        for (const auto& r : z().lvwFiles.Rows())
            n << r.Cell("FILENAME");
        return n;
    }
    // The root is declared before the wall because the wall is built from it: members are
    // constructed in this order and destroyed in reverse, so the root outlives the wall.
    bftest::TempDataRoot root;
    Wall w{root};
    QString in;
};

QStringList questions(platform::ScriptedUiService& ui)
{
    return ui.Messages();
}

} // namespace

TEST_F(Lists, PlainTextListQuotedAndBareLines)
{
    const QByteArray a = (in + "/a.wav").toUtf8();
    // Six lines with mixed line ends: a bare path, an empty line, the same path quoted with text
    // after it, a file that doesn't exist, a quoted path behind a leading blank, and that path
    // quoted from the first column. The first and the last give rows; the missing file is dropped
    // without a message.
    const QString p = list("l.txt", a + "\r\n\r\n\"" + a + "\" more text\r\n" + (in + "/missing.wav").toUtf8() + "\n \"" +
                                        (in + "/with blank.wav").toUtf8() + "\"\n\"" + (in + "/with blank.wav").toUtf8() +
                                        "\"\n");
    z().LoadListFile(p);
    EXPECT_EQ(names(), (QStringList{"a.wav", "with blank.wav"}));
    const QStringList shown = questions(root.Ui());
    ASSERT_EQ(shown.size(), 1); // the quoted repeat of a.wav; the line starting with a blank names no file
    EXPECT_TRUE(shown[0].startsWith("The file 'a.wav' could not be added to the list"));
    EXPECT_EQ(z().WindowCaption, "Import Audio - 2 items");
}

TEST_F(Lists, DelimitedListsReadTheirColumnsByName)
{
    // The same rows as comma- and tab-separated lists.
    const QStringList head = {"Title", "artist", "CartNumber", "AudioStart", "IntroStart-", "IntroEnd", "Intro3",
                              "Time", "ED", "Filename"};
    // The first row has a value for each column and the second leaves gaps. The third names a file
    // that doesn't exist and the fourth names none; both must vanish without a question, which the
    // message check after the loop confirms.
    const QList<QStringList> rows = {
        {"My Song", "My Artist", "1234", "2", "5", "0", "3", "0:15", " F ", in + "/a.wav"},
        {"Other", "", "", "0", "5", "4", "", "12", "", in + "/b.wav"},
        {"Gone", "", "", "", "", "", "", "", "", in + "/missing.wav"},
        {"No file", "", "", "", "", "", "", "", "", ""},
    };
    for (const char* sep : {",", "\t"}) {
        // Both passes load the same two paths. Without the clear, the second would meet them as
        // repeats and report them instead of adding them.
        z().lvwFiles.Clear();
        QByteArray text = head.join(sep).toUtf8() + "\r\n";
        for (const auto& r : rows)
            text += r.join(sep).toUtf8() + "\r\n";
        // The odd capitals in "Csv" are deliberate: the kind of list is taken from the extension
        // whatever its case, just as "artist" in the header is matched in lower case.
        z().LoadListFile(list(QString("l.") + (sep[0] == ',' ? "Csv" : "tsv"), text));
        ASSERT_EQ(names(), (QStringList{"a.wav", "b.wav"})) << sep;
        const tyImportRow& a = *row("a.wav");
        EXPECT_EQ(a.Cell("TITLE"), "My Song");
        EXPECT_EQ(a.Cell("ARTIST"), "My Artist");
        EXPECT_EQ(a.Cell("CUTID"), "1234");
        EXPECT_EQ(a.Cell("AUDIOSTART"), "2");
        EXPECT_EQ(a.Cell("INTROSTART"), "7"); // a marked field counts from the audio start
        EXPECT_EQ(a.Cell("INTROEND"), "3");   // a 0 lets the next name be tried
        EXPECT_EQ(a.Cell("EXTRO"), "15"); // a time text
        EXPECT_EQ(a.Cell("ENDTYPE"), "F");
        const tyImportRow& b = *row("b.wav");
        // A start of 0 is kept as an empty cell, and the marked intro then counts from 0: 0 + 5
        // stays 5, where the row above gave 2 + 5 = 7.
        EXPECT_EQ(b.Cell("AUDIOSTART"), "");
        EXPECT_EQ(b.Cell("INTROSTART"), "5");
        EXPECT_EQ(b.Cell("EXTRO"), "12");
    }
    EXPECT_TRUE(root.Ui().Messages().isEmpty());
}

TEST_F(Lists, TitlesCroppedAtTheSlashAfterOneQuestion)
{
    const QString p = list("l.csv", "Title,FileName\r\nA/B," + (in + "/a.wav").toUtf8() + "\r\nC/D," +
                                        (in + "/b.wav").toUtf8() + "\r\n");
    z().comboFilesTitleProcessing = 1;
    // One answer is queued for two titles with a slash. It holds for the whole load: "A/B" becomes
    // "A" and "C/D" becomes "C", with a single message recorded.
    root.Ui().QueueAnswer(platform::vbYes);
    z().LoadListFile(p);
    EXPECT_EQ(root.Ui().Messages(), QStringList{"Do you want the Titles to be cropped at the '/' character?"});
    EXPECT_EQ(row("a.wav")->Cell("TITLE"), "A");
    EXPECT_EQ(row("b.wav")->Cell("TITLE"), "C");
}

TEST_F(Lists, NamesWithoutAFolderAskForItOnce)
{
    // Now b.wav and b.txt share a base name. The bare "b" in the list isn't resolved to b.wav,
    // although that file is there too.
    ASSERT_TRUE(bftest::WriteFile(in + "/b.txt", "not audio"));
    const QString p = list("l.csv", "FileName\r\nsong\r\nb\r\na.wav\r\n");
    // The folder chooser takes its answer from the same queue as the file chooser. One folder is
    // queued for three names, so it must be remembered for the rest of the load.
    root.Ui().QueueFiles({in});
    z().LoadListFile(p);
    // song gets its audio extension; b.txt is no audio, so "b" stays and is skipped.
    EXPECT_EQ(names(), (QStringList{"song.wav", "a.wav"}));
    int asked = 0;
    for (const auto& r : root.Ui().Records())
        asked += r.kind == "ChooseFiles" ? 1 : 0;
    EXPECT_EQ(asked, 1);

    // No folder named: the load ends with what it had.
    z().lvwFiles.Clear();
    // Nothing is queued this time, so the chooser comes back empty, as if cancelled. The folder
    // from the first load isn't carried over.
    z().LoadListFile(p);
    EXPECT_EQ(z().lvwFiles.Count(), 0);
}

TEST_F(Lists, SpreadsheetSheetsOfferedByNameAndReadByColumn)
{
    using V = QVariant;
    const QString p = root.File("l.xls");
    // The second sheet mixes cell types. Numbers in columns ending in MS are milliseconds, so 1500
    // becomes 1.5 and 4000 becomes 4; the cart 1234.0 is written without decimals; empty cells
    // stay empty. The row with no file name is skipped, and the bare "a" needs both a folder and
    // an extension.
    ASSERT_TRUE(importtest::WriteXls(
        p, {{"Sheet1", {{V("Cart"), V("Title"), V("Filename")}, {V(1.0), V("First"), V(in + "/b.wav")}}},
            {"Sheet2",
             {{V("Cart"), V("Title"), V("IntroStartMS"), V("HookStart"), V("HookEndMS"), V("AudioStart"), V("Filename")},
              {V(1234.0), V("Xls Song"), V(1500.0), V(), V(4000.0), V(0.0), V("a")},
              {V(), V("No file"), V(), V(), V(), V(), V()},
              {V("77"), V("Plain"), V("2500"), V(), V(), V(), V(in + "/song.wav")}}}}));
    // Sheets are offered in workbook order, so the No turns down Sheet1 and the Yes takes Sheet2.
    // The folder queued next serves the bare "a".
    root.Ui().QueueAnswer(platform::vbNo);
    root.Ui().QueueAnswer(platform::vbYes);
    root.Ui().QueueFiles({in});
    z().LoadListFile(p);
    EXPECT_EQ(root.Ui().Messages(), (QStringList{"Do you want to import from Sheet1 table in the spreadsheet?",
                                                 "Do you want to import from Sheet2 table in the spreadsheet?"}));
    ASSERT_EQ(names(), (QStringList{"a.wav", "song.wav"}));
    const tyImportRow& a = *row("a.wav");
    EXPECT_EQ(a.Cell("CUTID"), "1234");
    EXPECT_EQ(a.Cell("TITLE"), "Xls Song");
    EXPECT_EQ(a.Cell("INTROSTART"), "1.5");
    EXPECT_EQ(a.Cell("HOOKSTART"), "");
    EXPECT_EQ(a.Cell("HOOKEND"), "4");
    EXPECT_EQ(row("song.wav")->Cell("CUTID"), "77");
    EXPECT_EQ(row("song.wav")->Cell("INTROSTART"), "2.5"); // a number written as text
}

TEST_F(Lists, ASpreadsheetThatIsNoWorkbookIsReported)
{
    // Comma-separated text under an .xls name: the extension picks the workbook reader, which then
    // can't open it.
    z().LoadListFile(list("bad.xls", "Title,FileName\r\n"));
    const QStringList shown = root.Ui().Messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("There was a problem opening the Excel file '" + root.File("bad.xls") + "'"));
    // The flag must be down again after a failed load too, or the wizard would still count as
    // adding files.
    EXPECT_FALSE(z().mbAddingFiles);
    // A workbook list of another extension is not read at all.
    z().LoadListFile(list("l.xlsx", "PK"));
    EXPECT_EQ(root.Ui().Messages().size(), 1);
}

TEST(SelectorReader, ItemsTimesAndArtists)
{
    // The prefixes aren't declared anywhere, so a parser that insists on XML namespaces would
    // refuse this text. The artists are out of order on purpose: the one with sequence number 1 is
    // wanted, not the one written first.
    const QByteArray xml = R"(<?xml version="1.0"?>
<Selector>
  <l:Link title="a link"><m:Media fileName="link.wav"/></l:Link>
  <s:Song title="MY SONG TITLE" category="Pop" ID="4321" ending=" C ">
    <s:Artist name="second" sequenceNumber="2"/>
    <s:Artist name="the FIRST artist" sequenceNumber="1"/>
    <m:Media fileName="a.wav" trimStart="2.5" intro1="10" hookEnd="x" runTime="100">
      <m:Location path="D:\Music"/>
    </m:Media>
  </s:Song>
  <s:Song title="no media"/>
  <s:Song title="pe"><pe:Media fileName="b.wav" trimStart="0" intro1="10"><pe:Location path="E:\pe"/></pe:Media></s:Song>
</Selector>)";
    QBuffer buf;
    // The data goes in before the buffer is opened, since QBuffer ignores setData() while it is
    // open.
    buf.setData(xml);
    buf.open(QIODevice::ReadOnly);
    std::vector<SelectorItem> got;
    QString error;
    EXPECT_EQ(ReadSelectorList(buf, [&](SelectorItem& i) { got.push_back(i); return true; }, error), SelectorRead);
    ASSERT_EQ(got.size(), 2u); // songs only; the song without media is left out
    const ListEntry& e = got[0].Entry;
    // Titles and artists in capitals or mixed case come out with a capital at the start of each
    // word.
    EXPECT_EQ(e.Title, "My Song Title");
    EXPECT_EQ(e.Artist, "The First Artist");
    EXPECT_EQ(e.Category, "Pop");
    EXPECT_EQ(e.CartID, "4321");
    EXPECT_EQ(e.EndType, "C");
    EXPECT_FLOAT_EQ(e.AudioStart, 2.5f);
    // Times other than the trims count from the trimmed start: 10 + 2.5 = 12.5 here, and the run
    // time below gives 100 + 2.5 = 102.5.
    EXPECT_FLOAT_EQ(e.IntroStart, 12.5f);
    EXPECT_FLOAT_EQ(e.IntroEnd, -1);  // absent: not set
    EXPECT_FLOAT_EQ(e.HookStart, -1); // absent: not set
    EXPECT_FLOAT_EQ(e.HookEnd, 2.5f); // present but not a number: 0 from the start
    EXPECT_FLOAT_EQ(e.Extro, 102.5f);
    EXPECT_EQ(got[0].FileName, "a.wav");
    EXPECT_EQ(got[0].Location, "D:\\Music");
    // A trim start of 0 counts as not set, shown as -1. The intro is still taken from 0 and not
    // from that -1, so it stays 10.
    EXPECT_FLOAT_EQ(got[1].Entry.AudioStart, -1);
    EXPECT_FLOAT_EQ(got[1].Entry.IntroStart, 10);
    EXPECT_EQ(got[1].Location, "E:\\pe");
}

TEST(SelectorReader, TimesThatASingleCannotHoldAreUnset)
{
    // The values sit on both sides of what a float can hold. 1e-46 rounds to zero and 3.5e38 is
    // above the largest float, about 3.4e38, so both are unset; 1e-40 is tiny but can still be
    // held, with less precision, and is kept.
    const struct {
        const char* value;
        float expected;
    } cases[] = {
        {"1e-50", -1}, {"1e-46", -1}, {"1e39", -1}, {"3.5e38", -1}, {"-1e39", -1},
        {"1e-40", 1e-40f}, {"3e38", 3e38f}, {"12.25", 12.25f},
    };
    for (const auto& c : cases) {
        const QByteArray xml = QByteArray("<Selector><s:Song><m:Media fileName='a.wav' trimStart='") + c.value
                             + "' trimEnd='" + c.value + "' intro1='" + c.value + "'/></s:Song></Selector>";
        QBuffer buf;
        buf.setData(xml);
        buf.open(QIODevice::ReadOnly);
        std::vector<SelectorItem> got;
        QString error;
        ASSERT_EQ(ReadSelectorList(buf, [&](SelectorItem& i) { got.push_back(i); return true; }, error), SelectorRead)
            << c.value;
        ASSERT_EQ(got.size(), 1u) << c.value;
        // Compared exactly, not nearly: the value read must be the very float that the literal
        // gives. The end trim below is an absolute time, so it equals the value itself and not
        // twice it.
        EXPECT_EQ(got[0].Entry.AudioStart, c.expected) << c.value;
        EXPECT_EQ(got[0].Entry.AudioEnd, c.expected) << c.value;
        // A relative time adds the start: twice a time that is kept, unset beyond the range.
        const double relative = 2.0 * double(c.expected);
        // The sum is worked out in double so that it can't overflow before the comparison. 12.25
        // gives 24.5, which is kept; 3e38 gives 6e38, beyond a float, so the intro is unset
        // although its start was kept. Unset starts, at -1, take the other branch.
        if (c.expected > 0 && relative <= double(std::numeric_limits<float>::max())) {
            EXPECT_FLOAT_EQ(got[0].Entry.IntroStart, float(relative)) << c.value;
        } else {
            EXPECT_EQ(got[0].Entry.IntroStart, -1.0f) << c.value;
        }
    }
}

TEST(SelectorReader, KindsAndRefusals)
{
    // Links aren't counted but spots are, even one whose media has no file name. A foreign root is
    // "not supported", while broken or empty text is "not loaded". The fourth text breaks off
    // after a complete song and still yields 0 items: the whole document must prove readable
    // before the first item is handed out.
    const struct {
        const char* xml;
        SelectorResult result;
        size_t items;
    } cases[] = {
        {"<Selector><l:Link><m:Media fileName='x'/></l:Link><t:Spot><m:Media fileName='y'/></t:Spot></Selector>",
         SelectorRead, 1},
        {"<Selector><t:Spot><m:Media fileName='y'/></t:Spot><t:Spot><m:Media/></t:Spot></Selector>", SelectorRead, 2},
        {"<Other><s:Song><m:Media fileName='x'/></s:Song></Other>", SelectorNotSupported, 0},
        {"<Selector><s:Song><m:Media fileName='x'/></s:Song><s:Song>", SelectorNotLoaded, 0},
        {"", SelectorNotLoaded, 0},
    };
    for (const auto& c : cases) {
        QBuffer buf;
        buf.setData(c.xml);
        buf.open(QIODevice::ReadOnly);
        size_t n = 0;
        QString error;
        EXPECT_EQ(ReadSelectorList(buf, [&](SelectorItem&) { ++n; return true; }, error), c.result) << c.xml;
        EXPECT_EQ(n, c.items) << c.xml;
    }
}

TEST_F(Lists, SelectorListUsesItsLocationsOrAChosenFolder)
{
    // Both files lie in the in folder, but the second entry claims another place. That difference
    // tells the two ways of finding files apart.
    const QString xml = "<Selector><s:Song title='one'><m:Media fileName='a.wav' hookEnd='3'><m:Location path='" + in +
                        "'/></m:Media></s:Song><s:Song title='two'><m:Media fileName='b.wav'><m:Location path='" +
                        root.File("elsewhere") + "'/></m:Media></s:Song></Selector>";
    const QString p = list("l.xml", xml.toUtf8());
    // Yes trusts the locations in the list, No asks for one folder to use for the whole list, and
    // Cancel gives up the load. The three parts of this test take them in that order.
    root.Ui().QueueAnswer(platform::vbYes);
    z().LoadListFile(p);
    EXPECT_EQ(names(), QStringList{"a.wav"}); // b.wav is not where its location says
    // A hook start that the XML leaves out must reach the row as an empty cell, not as the
    // reader's -1. The hook end of 3 has no trim start to count from and stays 3.
    EXPECT_EQ(row("a.wav")->Cell("HOOKSTART"), "");
    EXPECT_EQ(row("a.wav")->Cell("HOOKEND"), "3");

    z().lvwFiles.Clear();
    root.Ui().QueueAnswer(platform::vbNo);
    root.Ui().QueueFiles({in});
    z().LoadListFile(p);
    EXPECT_EQ(names(), (QStringList{"a.wav", "b.wav"}));

    z().lvwFiles.Clear();
    root.Ui().QueueAnswer(platform::vbCancel);
    z().LoadListFile(p);
    EXPECT_EQ(z().lvwFiles.Count(), 0);
    EXPECT_FALSE(z().mbAddingFiles);

    // Drops the questions of the three loads above, so that the next check sees the refusal alone.
    root.Ui().Clear();
    z().LoadListFile(list("other.xml", "<Other/>"));
    EXPECT_EQ(root.Ui().Messages(), QStringList{"This XML Format is not supported"});
}

TEST_F(Lists, SavedListLoadsBackTheSameFiles)
{
    for (const char* n : {"a.wav", "with blank.wav", "b.wav"})
        z().AddFileToImportList(in + "/" + n);
    // Selects "with blank.wav", the middle row. A selection is what makes the save ask whether to
    // write just those files.
    z().lvwFiles.Rows()[1].Selected = true;
    const QString out = root.File("saved.txt");
    // The old content is longer than what replaces it, so leftover bytes would show in the exact
    // comparison below if the file were not cut to its new length.
    ASSERT_TRUE(bftest::WriteFile(out, "old content that is longer than the new list will be, by far, really"));

    root.Ui().QueueAnswer(platform::vbYes);
    root.Ui().QueueFiles({out});
    z().cmdFilesSaveList();
    EXPECT_EQ(root.Ui().Messages(), QStringList{"Do you want to save only the selected files?"});
    EXPECT_EQ(bftest::ReadFile(out), "\"" + (in + "/with blank.wav").toUtf8() + "\"\r\n");

    // The row is still selected, so the question comes again; No writes the three files. Loading
    // them back must give the same names in the same order.
    root.Ui().QueueAnswer(platform::vbNo);
    root.Ui().QueueFiles({out});
    z().cmdFilesSaveList();
    const QStringList before = names();
    z().lvwFiles.Clear();
    z().LoadListFile(out);
    EXPECT_EQ(names(), before);

    // A list that cannot be written is reported and the old one stays.
    root.Ui().Clear();
    // With no row selected there is no question to answer, so the failure is the one message that
    // can appear.
    z().lvwFiles.Rows()[0].Selected = false;
    z().lvwFiles.Rows()[1].Selected = false;
    // The folders in this path don't exist, so the file can't be created.
    root.Ui().QueueFiles({root.File("no/such/folder/l.txt")});
    z().cmdFilesSaveList();
    ASSERT_EQ(root.Ui().Messages().size(), 1);
    EXPECT_TRUE(root.Ui().Messages()[0].startsWith("There was a problem saving the list of files"));

    z().lvwFiles.Clear();
    root.Ui().Clear();
    // No file is queued: an empty list is refused with a message.
    z().cmdFilesSaveList();
    EXPECT_EQ(root.Ui().Messages(), QStringList{"You must add at least one file before you can save the list"});
}

TEST_F(Lists, LoadButtonQuestionsAndRememberedFilter)
{
    auto user = std::make_shared<IDirectoryEntry>();
    z().User = user;
    const QString empty = list("empty.txt", "");
    root.Ui().QueueFiles({empty});
    z().cmdFilesLoadList(); // no rows: no question; an empty list does nothing
    EXPECT_TRUE(root.Ui().Messages().isEmpty());
    EXPECT_EQ(user->ReadSetting("ImportAudioWizardFilterIndex", "none"), "none");

    // The filter stored is the one the user left the chooser on, whatever the file's kind.
    const QString csv = list("l.csv", "FileName\r\n" + (in + "/b.wav").toUtf8() + "\r\n");
    root.Ui().QueueFiles({csv});
    // The stored number counts the chooser's filters from 1, so this one is stored as 2 and "All
    // files" further down as 6.
    root.Ui().QueueFilter("Comma Separated Value Files (*.csv)");
    z().cmdFilesLoadList();
    EXPECT_EQ(names(), QStringList{"b.wav"});
    EXPECT_EQ(user->ReadSetting("ImportAudioWizardFilterIndex", "none"), "2");
    // The list now has a row, so loading first asks a question. The Yes empties it, which lets the
    // same b.wav be added again without being refused as a repeat.
    root.Ui().QueueAnswer(platform::vbYes);
    root.Ui().QueueFiles({csv});
    root.Ui().QueueFilter("All files (*.*)");
    z().cmdFilesLoadList();
    EXPECT_EQ(names(), QStringList{"b.wav"});
    EXPECT_EQ(user->ReadSetting("ImportAudioWizardFilterIndex", "none"), "6");
    // The folder remembered is the one the list came from, not the folder of the audio it names.
    EXPECT_EQ(z().GetLastImportFolder(), root.Path());

    // Yes clears the list even when the chooser is then cancelled.
    root.Ui().QueueAnswer(platform::vbYes);
    z().cmdFilesLoadList();
    EXPECT_EQ(z().lvwFiles.Count(), 0);
}

TEST_F(Lists, TheRememberedFilterOpensTheChooser)
{
    // Stored positions count from 1. Nothing stored, 0, a negative number, one past the last
    // filter and one too large for an integer must fall back to the first filter.
    const struct {
        const char* stored; // nullptr: nothing stored
        const char* shown;
    } cases[] = {
        {nullptr, "Files List (*.txt)"},
        {"0", "Files List (*.txt)"},
        {"2", "Comma Separated Value Files (*.csv)"},
        {"5", "RCS XML Song/Link Export Files (*.xml)"},
        {"6", "All files (*.*)"},
        {"9", "Files List (*.txt)"},
        {"-3", "Files List (*.txt)"},
        {"1e30", "Files List (*.txt)"},
    };
    for (const auto& c : cases) {
        // A new user for each case, so a setting from one case can't decide the next.
        auto user = std::make_shared<IDirectoryEntry>();
        if (c.stored)
            user->SaveSetting("ImportAudioWizardFilterIndex", c.stored);
        z().User = user;
        // An empty choice cancels the chooser, but the request is recorded all the same, and the
        // filter it opened with is read from there.
        root.Ui().QueueFiles({});
        z().cmdFilesLoadList();
        EXPECT_EQ(root.Ui().LastFileRequest().selectedFilter, c.shown) << (c.stored ? c.stored : "none");
    }
    // What one load stores, the next one opens with.
    auto user = std::make_shared<IDirectoryEntry>();
    z().User = user;
    root.Ui().QueueFiles({list("l.tsv", "FileName\r\n" + (in + "/b.wav").toUtf8() + "\r\n")});
    root.Ui().QueueFilter("Tab Separated Value Files (*.tsv)");
    z().cmdFilesLoadList();
    root.Ui().QueueFiles({});
    z().cmdFilesLoadList();
    EXPECT_EQ(root.Ui().LastFileRequest().selectedFilter, "Tab Separated Value Files (*.tsv)");
}

TEST_F(Lists, AnEmptyCutIdGetsNoCartAndIsNotImported)
{
    // The empty cut ID is the case under test; the row after it shows that a good one still goes
    // through, as 5 + 100 = 105.
    z().AddFileToImportList(in + "/a.wav", "", "No cut");
    z().AddFileToImportList(in + "/b.wav", "5", "Cut five");
    z().HDRefs = cImportAudioWizard::UseCutIDs;
    z().chkHDRefOffset = true;
    z().txtHDOffset = "+100";
    // One row without a cart makes the summary return false, yet both rows are listed, the bad one
    // with its reason in the tag.
    EXPECT_FALSE(z().BuildImportSummary(false));
    ASSERT_EQ(z().lvwSummary.Count(), 2);
    EXPECT_EQ(z().lvwSummary.Rows()[0].Cell("DEST"), "");
    EXPECT_EQ(z().lvwSummary.Rows()[0].Tag, "-No Cart Number");
    EXPECT_EQ(z().lvwSummary.Rows()[1].Cell("DEST"), "105");
    z().StartImport();
    EXPECT_TRUE(z().txtResults.contains("Couldn't import " + in + "/a.wav because no cart number was specified"));
    // Cart 100 is where the file would land if an empty ID were read as 0 and the offset added.
    // The item may be null, so that is tested before its length.
    EXPECT_FALSE(w.Audio->HardDiskItem("100", 3) && w.Audio->HardDiskItem("100", 3)->Length() > 0);
    EXPECT_EQ(z().mlImportedCount, 1);
}

TEST_F(Lists, TitlesFromFileNamesForEachMode)
{
    // Mode 2 reads title, artist, description and mode 3 swaps the first two; mode 0 doesn't
    // split. "A-B-C-D" has one part too many, and D appears in none of the three cells. In mode 0
    // the underscore is dropped, giving "MySong", while in mode 2 it serves as the second
    // separator. Double quotes are removed.
    const struct {
        const char* file;
        qint32 mode;
        const char *title, *artist, *desc;
    } cases[] = {
        {"Artist Name - Song Title", 3, "Song Title", "Artist Name", ""},
        {"Artist Name - Song Title", 2, "Artist Name", "Song Title", ""},
        {"Artist Name - Song Title", 0, "Artist Name - Song Title", "", ""},
        {"My_Song", 0, "MySong", "", ""},
        {"My_Song", 2, "My", "Song", ""},
        {"A-B-C-D", 2, "A", "B", "C"},
        {"A-B-C-D", 3, "B", "A", "C"},
        {"Plain", 2, "Plain", "", ""},
        {"Say \"Hi\" - Band", 2, "Say Hi", "Band", ""},
    };
    for (const auto& c : cases) {
        const QString f = in + "/" + c.file + ".wav";
        // Some names appear more than once with different modes, so each file is written the first
        // time it comes up.
        if (!QFile::exists(f)) {
            ASSERT_TRUE(importtest::WriteWav(f, 8000, 1, TonePcm(8000, 1, 0.2, 300)));
        }
    }
    for (const auto& c : cases) {
        z().lvwFiles.Clear();
        z().comboFilesTitleProcessing = c.mode;
        z().comboFileNameSeparator[0] = "-";
        z().comboFileNameSeparator[1] = "_";
        z().AddFileToImportList(in + "/" + c.file + ".wav");
        ASSERT_EQ(z().lvwFiles.Count(), 1) << c.file;
        const tyImportRow& r = z().lvwFiles.Rows()[0];
        EXPECT_EQ(r.Cell("TITLE"), c.title) << c.file << " " << c.mode;
        EXPECT_EQ(r.Cell("ARTIST"), c.artist) << c.file << " " << c.mode;
        EXPECT_EQ(r.Cell("DESC"), c.desc) << c.file << " " << c.mode;
    }
    // {SPACE} stands for a blank.
    z().lvwFiles.Clear();
    z().comboFilesTitleProcessing = 2;
    // "with blank" now splits at its blank into the title "with" and the artist "blank", still in
    // mode 2.
    z().comboFileNameSeparator[0] = "{SPACE}";
    z().AddFileToImportList(in + "/with blank.wav");
    EXPECT_EQ(z().lvwFiles.Rows()[0].Cell("TITLE"), "with");
    EXPECT_EQ(z().lvwFiles.Rows()[0].Cell("ARTIST"), "blank");
}

TEST(WorkbookReader, AForgedHeaderIsRefusedBeforeItIsRead)
{
    bftest::TempDataRoot root;
    QByteArray bytes = importtest::XlsBytes({{"S", {{QVariant("Filename")}, {QVariant("a.wav")}}}});
    cWorkbookReader book;
    QString error;
    const QString p = root.File("l.xls");
    ASSERT_TRUE(bftest::WriteFile(p, bytes));
    // The untouched file must open first. That way the refusal further down can come from nothing
    // but the four changed bytes.
    ASSERT_TRUE(book.Open(p, error)) << error.toStdString();
    EXPECT_EQ(book.SheetNames(), QStringList{"S"});
    // A mini FAT of four thousand million sectors in a file of a few.
    bytes[0x40] = char(0xFE);
    bytes[0x41] = bytes[0x42] = bytes[0x43] = char(0xFF);
    ASSERT_TRUE(bftest::WriteFile(p, bytes));
    EXPECT_FALSE(book.Open(p, error));
    // The same reader had a sheet open a moment ago. A failed Open must not leave the old sheet
    // names behind.
    EXPECT_TRUE(book.SheetNames().isEmpty());
}

TEST_F(Lists, PageRulesStopAndRedirect)
{
    cImportAudioWizard& w2 = z();
    // Asks to leave a page, forwards for direction 0 and backwards for 1, to the neighbouring page
    // unless another is given. PageChanging may rewrite the target, so the result is the page
    // really reached, or -1 if the wizard stays.
    auto leave = [&](qint32 from, qint32 dir, qint32 next = -1) {
        qint32 n = next < 0 ? from + (dir == 0 ? 1 : -1) : next;
        const bool ok = w2.PageChanging(from, n, dir);
        return ok ? n : -1;
    };
    w2.optImportFiles = w2.optRipCD = w2.optUseDownloadService = false;
    EXPECT_EQ(leave(1, 0), -1);
    w2.optRipCD = true;
    // Page 2 was asked for, but ripping a CD goes on to page 3. In the same way, file imports
    // below go from page 2 to page 4.
    EXPECT_EQ(leave(1, 0), 3);
    w2.optRipCD = false;
    w2.optImportFiles = true;
    EXPECT_EQ(leave(1, 0), 2);
    EXPECT_EQ(leave(2, 0), -1); // no rows yet
    w2.AddFileToImportList(in + "/a.wav");
    // A row that isn't ticked counts for nothing: the refusal is the same as for an empty list,
    // which is why that message appears twice below.
    w2.lvwFiles.Rows()[0].Checked = false;
    EXPECT_EQ(leave(2, 0), -1);
    w2.lvwFiles.Rows()[0].Checked = true;
    EXPECT_EQ(leave(2, 0), 4);
    w2.chkFileSkipSteps = true;
    w2.txtInitialHDRef = "300";
    EXPECT_EQ(leave(2, 0), 7); // all ready: straight to the import
    // The way back has to match the way here: the steps between were skipped, so asking for page 6
    // leads to page 2.
    EXPECT_EQ(leave(7, 1, 6), 2);
    w2.HDRefs = cImportAudioWizard::ReadHDRefs;
    w2.chkHDRefOffset = true;
    // An offset of zero changes nothing and is refused as if no amount had been entered. The
    // single blank used as first cart below likewise counts as empty.
    w2.txtHDOffset = "+0";
    EXPECT_EQ(leave(4, 0), -1);
    w2.HDRefs = cImportAudioWizard::AssignHDRefs;
    w2.txtInitialHDRef = " ";
    EXPECT_EQ(leave(4, 0), -1);
    w2.chkFileAutoCrop = w2.chkFileAutoTop = true;
    EXPECT_EQ(leave(5, 0), -1);
    // Leaving page 6 is the last chance to stop, and the No keeps the wizard there.
    root.Ui().QueueAnswer(platform::vbNo);
    EXPECT_EQ(leave(6, 0), -1);
    EXPECT_EQ(root.Ui().Messages(),
              (QStringList{"You must select the type of Audio to Import!",
                           "You must select at least one file to be imported",
                           "You must select at least one file to be imported",
                           "You must enter an amount to add or subtract from the cart number",
                           "You must enter the first Cart Number to import into",
                           "You cannot automatically trim silence from the start of the Audio Files as well as crop using Trim Points",
                           "Are you sure you want to import this audio?"}));
}

TEST_F(Lists, TheOnlineStoreOpensOnlyWebAddresses)
{
    // The address must begin with http or https. Other schemes, a bare host name and an empty text
    // open nothing.
    const struct {
        const char* server;
        bool opened;
    } cases[] = {{"https://store.example", true}, {"http://store.example", true}, {"file:///etc", false},
                 {"javascript:alert(1)", false}, {"store.example", false}, {"", false}};
    for (const auto& c : cases) {
        root.Ui().Clear();
        z().OnlineStoreServer = c.server;
        z().CustomerID = "C1";
        z().OpenOnlineAudioStore();
        int opened = 0;
        for (const auto& r : root.Ui().Records())
            opened += r.kind == "OpenUrl" ? 1 : 0;
        EXPECT_EQ(opened, c.opened ? 1 : 0) << c.server;
    }
    // The customer ID set in the loop still stands and ends up in the address checked below.
    z().OnlineStoreServer = "https://store.example";
    root.Ui().Clear();
    z().optImportFiles = false;
    z().optUseDownloadService = true;
    qint32 next = 2;
    EXPECT_FALSE(z().PageChanging(1, next, 0)); // the store opens and the page stays
    ASSERT_EQ(root.Ui().Records().size(), 1u);
    EXPECT_EQ(root.Ui().Records()[0].text, "https://store.example/onlineaudiostore/default.aspx?VmqUID=C1");
}

TEST_F(Lists, ChoicesAreStoredOnlyWhenChangedAndNeverWhileLoading)
{
    auto user = std::make_shared<IDirectoryEntry>();
    z().User = user;
    // While the wizard is loading, options are being set from the stored values, so a call to
    // store must leave the settings alone. "none" is the default that ReadSetting gives back when
    // nothing is stored.
    z().mbLoading = true;
    z().StoreOption("ImportAudio.SkipFileSteps", "-1");
    EXPECT_EQ(user->ReadSetting("ImportAudio.SkipFileSteps", "none"), "none");
    z().mbLoading = false;
    z().StoreOption("ImportAudio.SkipFileSteps", "-1");
    EXPECT_EQ(user->ReadSetting("ImportAudio.SkipFileSteps", "none"), "-1");
}

TEST(SelectorReader, AHundredThousandItemsStreamWithTheWindowKeptAlive)
{
    QByteArray xml = "<Selector>";
    for (int i = 0; i < 100000; ++i)
        xml += "<s:Song title='t" + QByteArray::number(i) + "'><m:Media fileName='f" + QByteArray::number(i) +
               ".wav' intro1='1'/></s:Song>";
    xml += "</Selector>";
    QBuffer buf;
    buf.setData(xml);
    buf.open(QIODevice::ReadOnly);
    qint64 items = 0, idles = 0;
    QString error;
    // The items are counted and not kept, and the last argument is called back during the reading.
    // At least 100 such calls for 100000 items means one per thousand items or better on average.
    EXPECT_EQ(ReadSelectorList(buf, [&](SelectorItem&) { ++items; return true; }, error, [&] { ++idles; }),
              SelectorRead);
    EXPECT_EQ(items, 100000);
    EXPECT_GE(idles, 100); // both passes hand control back now and then
}

TEST_F(Lists, SelectingRowsByTheirCutIds)
{
    // Trimmed and compared without case, these form two groups: 12 with rows 0, 1 and 7, and ab
    // with rows 2 and 3. Row 4 has no ID, and 10 and 9 stand alone. Each gets its own file, since
    // a path can't be listed twice.
    const QStringList cuts = {"12", " 12 ", "ab", "AB", "", "10", "9", "12"};
    for (int i = 0; i < cuts.size(); ++i) {
        const QString f = in + "/s" + QString::number(i) + ".wav";
        ASSERT_TRUE(importtest::WriteWav(f, 8000, 1, TonePcm(8000, 1, 0.2, 300)));
        z().AddFileToImportList(f, cuts[i]);
    }
    ASSERT_EQ(z().lvwFiles.Count(), cuts.size());
    auto selected = [&] {
        QStringList s;
        for (const auto& r : z().lvwFiles.Rows())
            if (r.Selected)
                s << r.Cell("FILENAME");
        return s;
    };
    z().SelectFiles(cImportAudioWizard::SelectCutID);
    // Seven of the eight rows have a cut ID; inverting the selection then leaves just the empty
    // one.
    EXPECT_EQ(selected().size(), 7);
    EXPECT_EQ(z().lvwFiles.Rows()[0].Cell("FILENAME"), "s0.wav"); // this rule keeps the order
    z().SelectFiles(cImportAudioWizard::SelectInvert);
    EXPECT_EQ(selected(), QStringList{"s4.wav"});
    EXPECT_EQ(z().WindowCaption, "Import Audio - 8 items (1 selected)");

    z().SelectFiles(cImportAudioWizard::SelectSameCutID);
    QStringList order;
    for (const auto& r : z().lvwFiles.Rows())
        order << r.Cell("CUTID");
    // Sorted by the padded cut ID: 9 before 10.
    EXPECT_LT(order.indexOf("9"), order.indexOf("10"));
    QStringList dup = selected();
    // This rule has sorted the rows by cut ID, so the names are put in order before they are
    // compared.
    dup.sort();
    EXPECT_EQ(dup, (QStringList{"s0.wav", "s1.wav", "s2.wav", "s3.wav", "s7.wav"}));

    // Newest and oldest of a group by the file dates.
    for (auto& r : z().lvwFiles.Rows()) {
        // Rows are found by file name because the sort has moved them. In the 12 group s1 gets the
        // latest date and s7 the earliest; the ab pair shares one date to force a tie.
        if (r.Cell("FILENAME") == "s0.wav")
            r.Cells["LASTMODIFIED"] = "45000.5";
        if (r.Cell("FILENAME") == "s1.wav")
            r.Cells["LASTMODIFIED"] = "45001.5";
        if (r.Cell("FILENAME") == "s7.wav")
            r.Cells["LASTMODIFIED"] = "44999.5";
        if (r.Cell("FILENAME") == "s2.wav" || r.Cell("FILENAME") == "s3.wav")
            r.Cells["LASTMODIFIED"] = "45000";
    }
    z().SelectFiles(cImportAudioWizard::SelectSameCutIDNewest);
    dup = selected();
    dup.sort();
    // Equal dates: the first after sorting ("AB" sorts before "ab").
    EXPECT_EQ(dup, (QStringList{"s1.wav", "s3.wav"}));
    z().SelectFiles(cImportAudioWizard::SelectSameCutIDOldest);
    EXPECT_TRUE(selected().contains("s7.wav"));
    // One row from each group: s7 as the oldest of the 12s, and one of the tied pair.
    EXPECT_EQ(selected().size(), 2);
}

TEST_F(Lists, SelectingRowsWhoseCartIsInUseAsksAboutTheOffset)
{
    const QString held = root.File("held.wav");
    ASSERT_TRUE(importtest::WriteWav(held, 8000, 1, TonePcm(8000, 1, 0.5, 300)));
    // Cart 105 is the one cart this test fills. With an offset of 5, the row with ID 100 would go
    // there and the row with ID 105 would go to 110.
    w.PutCart("105", "Held", held);
    z().AddFileToImportList(in + "/a.wav", "100");
    z().AddFileToImportList(in + "/b.wav", "105");
    z().chkHDRefOffset = true;
    z().txtHDOffset = "+5";
    auto selected = [&] {
        QStringList s;
        for (const auto& r : z().lvwFiles.Rows())
            if (r.Selected)
                s << r.Cell("CUTID");
        return s;
    };
    // Yes applies the offset, so 100 + 5 = 105 is in use and that row is selected. No takes the
    // IDs as they stand, so 105 itself matches. Cancel returns false and leaves the previous
    // selection as it was.
    root.Ui().QueueAnswer(platform::vbYes);
    EXPECT_TRUE(z().SelectFiles(cImportAudioWizard::SelectNumericCutIDExistingCarts));
    EXPECT_EQ(selected(), QStringList{"100"});
    root.Ui().QueueAnswer(platform::vbNo);
    z().SelectFiles(cImportAudioWizard::SelectNumericCutIDExistingCarts);
    EXPECT_EQ(selected(), QStringList{"105"});
    root.Ui().QueueAnswer(platform::vbCancel);
    EXPECT_FALSE(z().SelectFiles(cImportAudioWizard::SelectNumericCutIDExistingCarts));
    EXPECT_EQ(selected(), QStringList{"105"});
    EXPECT_EQ(root.Ui().Messages().size(), 3);

    // The file older than the cart's audio.
    z().chkHDRefOffset = false;
    auto item = w.Audio->HardDiskItem("105", 3);
    ASSERT_TRUE(item && item->HasAudioFile());
    QFile cartFile(item->AudioFileName());
    // Both files are opened because QFile can set a file time only on an open file.
    ASSERT_TRUE(cartFile.open(QIODevice::ReadWrite));
    QFile source(in + "/b.wav");
    ASSERT_TRUE(source.open(QIODevice::ReadWrite));
    // One instant serves both files, so the difference is exactly 100 seconds at first and exactly
    // nothing later.
    const QDateTime t = QDateTime::currentDateTime();
    ASSERT_TRUE(source.setFileTime(t.addSecs(-100), QFileDevice::FileModificationTime));
    ASSERT_TRUE(cartFile.setFileTime(t, QFileDevice::FileModificationTime));
    z().SelectFiles(cImportAudioWizard::SelectNumericCutIDOlderCarts);
    EXPECT_EQ(selected(), QStringList{"105"});
    // The row isn't added again, yet the result changes: this rule takes the file's date at the
    // time of selecting, not one kept from when the row was added.
    ASSERT_TRUE(source.setFileTime(t, QFileDevice::FileModificationTime));
    z().SelectFiles(cImportAudioWizard::SelectNumericCutIDOlderCarts);
    EXPECT_TRUE(selected().isEmpty()); // the same instant is not older
}
