/*
 * Checks the cart numbers and refusals shown in the import summary, the trimming of the results
 * text, the splitting of titles, and the user's preferences and caller's values that feed the file
 * list. Most of the summary tests share a fixture with three listed files and two carts already
 * taken. They set the wizard's numbering options, call BuildImportSummary and compare each row's
 * destination and problem tag. Its return value is false as soon as a listed row cannot be
 * imported, and the options stay set between calls, so each step builds on the one before.
 */
#include "tests/breakfill/audio_import/fixtures/ImportFixtures.h"

#include "platform/directory/IDirectoryEntry.h"
#include "services/modCommandLine.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QDir>
#include <functional>
#include <gtest/gtest.h>

using importtest::TonePcm;
using importtest::Wall;

namespace {

// The three names cover the ways of reading a number: digits in front, digits behind letters, and
// no digits at all. Carts 100 and 101 are filled so that numbering from 100 meets carts in use.
class Summary : public ::testing::Test {
protected:
    void SetUp() override
    {
        w.Start(0);
        QDir().mkpath(root.File("in"));
        for (const char* n : {"123 Jingle.wav", "AB12.wav", "Third.wav"}) {
            const QString f = root.File(QString("in/") + n);
            ASSERT_TRUE(importtest::WriteWav(f, 44100, 2, TonePcm(44100, 2, 0.5, 300)));
            w.Wizard->AddFileToImportList(f);
        }
        ASSERT_EQ(w.Wizard->lvwFiles.Count(), 3);
        const QString held = root.File("held.wav");
        ASSERT_TRUE(importtest::WriteWav(held, 44100, 2, TonePcm(44100, 2, 0.5, 300)));
        w.PutCart("100", "Held", held);
        w.PutCart("101", "Held", held);
    }
    // Joins each row's destination and its problem tag into one text, so "0" with the tag "-No
    // Cart Number" reads "0-No Cart Number" and a row without a problem is the bare number.
    QStringList dests()
    {
        QStringList d;
        for (const auto& r : w.Wizard->lvwSummary.Rows())
            d << r.Cell("DEST") + r.Tag;
        return d;
    }
    // Must stay declared before w: members are built in the order of their declaration, and the
    // wall is built from this root.
    bftest::TempDataRoot root;
    Wall w{root};
};

} // namespace

TEST_F(Summary, NumberingOfTheRows)
{
    cImportAudioWizard& z = *w.Wizard;
    z.txtInitialHDRef = "100";
    EXPECT_TRUE(z.BuildImportSummary(true));
    // 100 and 101 are taken, so numbering skips to the first free cart. With overwriting on,
    // further down, the same start gives 100, 101 and 102.
    EXPECT_EQ(dests(), (QStringList{"102", "103", "104"}));
    EXPECT_TRUE(z.BuildImportSummary(true)); // shown twice, the same rows
    // The summary is built anew on each call; appending would give six rows here.
    EXPECT_EQ(z.lvwSummary.Count(), 3);

    z.chkOverwriteHDItems = true;
    EXPECT_TRUE(z.BuildImportSummary(true));
    EXPECT_EQ(dests(), (QStringList{"100", "101", "102"}));

    z.chkOverwriteHDItems = false;
    z.HDRefs = cImportAudioWizard::ReadHDRefs;
    z.chkHDRefOffset = true;
    // The offset is added to the number read from the name: 123 + 1000 = 1123 and 12 + 1000 =
    // 1012.
    z.txtHDOffset = "+1000";
    EXPECT_FALSE(z.BuildImportSummary(false));
    // Digits only: "123 Jingle" is 123, "AB12" is 12; "Third" has none, so it has no cart
    // rather than the offset's cart.
    EXPECT_EQ(dests(), (QStringList{"1123", "1012", "0-No Cart Number"}));

    z.chkHDRefOffset = false;
    // An unticked file gets no summary row, which is why two destinations are left below.
    z.lvwFiles.Rows()[0].Checked = false;
    // "AB12" reads as cart 12 now that the offset is off, so this refuses exactly that row.
    z.CanEditCart = [](const QString& c) { return c != "12"; };
    EXPECT_FALSE(z.BuildImportSummary(true));
    EXPECT_EQ(dests(), (QStringList{"12-Not allowed to edit", "0-No Cart Number"}));
    EXPECT_FALSE(z.NextEnabled);
    EXPECT_TRUE(root.Ui().Messages().last().startsWith("One or more items cannot be imported"));
}

TEST_F(Summary, CutIdsWithoutADigitGetNoCartWhateverTheOffset)
{
    // The hyphen in "CUT-42" is not taken as a minus sign: the cart is 42, or 1042 with the
    // offset. "NEWS" ends at 0 and the empty ID at an empty destination, and both are tagged as
    // having no cart.
    cImportAudioWizard& z = *w.Wizard;
    // The digits rule holds for walls with numeric carts; the test of the text carts wall expects
    // other results for similar names.
    ASSERT_TRUE(w.Audio->CapabilityBits() & IPlayoutSystemAudio::pscNumericCarts);
    const char* ids[] = {"CUT-42", "NEWS", ""};
    for (size_t i = 0; i < 3; ++i) {
        tyImportRow& r = z.lvwFiles.Rows()[i];
        // The cut ID is kept as a named value inside the row's Text, so it is set there and not in
        // a cell.
        r.Text = cGeneralFunctions::SetNamedValue(r.Text, "ItemCutID", ids[i], "=", true, " ");
    }
    z.HDRefs = cImportAudioWizard::UseCutIDs;
    for (const bool offset : {false, true}) {
        z.chkHDRefOffset = offset;
        z.txtHDOffset = "+1000";
        EXPECT_FALSE(z.BuildImportSummary(false)) << offset;
        const QString first = offset ? "1042" : "42";
        EXPECT_EQ(dests(), (QStringList{first, "0-No Cart Number", "-No Cart Number"})) << offset;
    }
}

namespace {

// An audiowall whose cart numbers need not be numbers.
class TextCartsWall : public platform::SqlitePlayoutSystemAudio {
public:
    using SqlitePlayoutSystemAudio::SqlitePlayoutSystemAudio;
    // Zero clears pscNumericCarts, and with it all other capabilities.
    qint32 CapabilityBits() const override { return 0; }
};

} // namespace

// Without the offset the whole name "123 Jingle" is the cart. With it the leading 123 is read,
// 1000 is added and the rest of the name is dropped. "AB12" does not start with a digit, so it
// gets no cart here, although a numeric wall reads 12 from it.
TEST(SummaryOfTextCarts, TheOffsetMovesOnlyNamesThatStartWithANumber)
{
    bftest::TempDataRoot root;
    TextCartsWall wall(root.File("wall"), true);
    wall.Open();
    cImportAudioWizard z(wall);
    // With every cart allowed, only the numbering can refuse a row.
    z.CanEditCart = [](const QString&) { return true; };
    z.Begin(0);
    QDir().mkpath(root.File("in"));
    for (const char* n : {"123 Jingle.wav", "AB12.wav", "Third.wav"}) {
        const QString f = root.File(QString("in/") + n);
        ASSERT_TRUE(importtest::WriteWav(f, 44100, 2, TonePcm(44100, 2, 0.5, 300)));
        z.AddFileToImportList(f);
    }
    ASSERT_EQ(z.lvwFiles.Count(), 3);
    z.HDRefs = cImportAudioWizard::ReadHDRefs;
    const struct {
        bool offset;
        QStringList dests;
    } cases[] = {{false, {"123 Jingle", "AB12-No Cart Number", "Third-No Cart Number"}},
                 {true, {"1123", "AB12-No Cart Number", "Third-No Cart Number"}}};
    for (const auto& c : cases) {
        z.chkHDRefOffset = c.offset;
        z.txtHDOffset = "+1000";
        EXPECT_FALSE(z.BuildImportSummary(false)) << c.offset;
        QStringList d;
        for (const auto& r : z.lvwSummary.Rows())
            d << r.Cell("DEST") + r.Tag;
        EXPECT_EQ(d, c.dests) << c.offset;
    }
}

// 123 - 23 = 100, a cart that is both in use and refused by the rights. Both tags have to appear,
// the one for the cart in use first, and neither may hide the other.
TEST_F(Summary, InUseAndNotAllowedTogether)
{
    cImportAudioWizard& z = *w.Wizard;
    z.HDRefs = cImportAudioWizard::ReadHDRefs;
    z.chkHDRefOffset = true;
    z.txtHDOffset = "-23";
    z.CanEditCart = [](const QString& c) { return c != "100"; };
    EXPECT_FALSE(z.BuildImportSummary(false));
    EXPECT_EQ(z.lvwSummary.Rows()[0].Cell("DEST"), "100");
    EXPECT_EQ(z.lvwSummary.Rows()[0].Tag, "-In Use-Not allowed to edit");
    EXPECT_TRUE(z.lvwSummary.Rows()[0].Problem);
}

TEST_F(Summary, TheMessageNamesTheReasonsOfTheRefusedRows)
{
    const QString numbering = "they have not been assigned a Cart Number";
    const QString rights = "not allowed to edit";
    struct Case {
        const char* name;
        std::function<bool(const QString&)> canEdit;
        bool readNames; // the names' numbers: "AB12" and "Third" give none
        bool namesNumbering, namesRights;
    };
    // Assigning from 200 gives each row a number, so the first case can only name the rights. In
    // the other two, "Third" has no digits and brings in the numbering text; refusing cart 123
    // adds the rights text in the last.
    for (const Case& c : {Case{"no cart rights at all", [](const QString&) { return false; }, false, false, true},
                          Case{"no numbers, every right", [](const QString&) { return true; }, true, true, false},
                          Case{"both", [](const QString& cart) { return cart != "123"; }, true, true, true}}) {
        cImportAudioWizard& z = *w.Wizard;
        // The wizard is shared by all the cases, so start, numbering and rights are set again for
        // each.
        z.txtInitialHDRef = "200";
        z.HDRefs = c.readNames ? cImportAudioWizard::ReadHDRefs : cImportAudioWizard::AssignHDRefs;
        z.CanEditCart = c.canEdit;
        EXPECT_FALSE(z.BuildImportSummary(true)) << c.name;
        const QString shown = root.Ui().Messages().last();
        EXPECT_TRUE(shown.startsWith("One or more items cannot be imported because")) << c.name;
        EXPECT_EQ(shown.contains(numbering), c.namesNumbering) << c.name << ": " << shown.toStdString();
        EXPECT_EQ(shown.contains(rights), c.namesRights) << c.name << ": " << shown.toStdString();
        EXPECT_TRUE(shown.endsWith("double clicking on them will show the specific problem")) << c.name;
    }
    // Without a rights problem the message stays word for word.
    EXPECT_EQ(cImportAudioWizard::SummaryProblemMessage(true, false),
              "One or more items cannot be imported because they have not been assigned a Cart Number,\nor they "
              "are set to use a cart that already exists and you have chosen not to overwrite existing "
              "carts.\n\nThese items have been highlighted in RED, and double clicking on them will show the "
              "specific problem");
}

// A text that has grown beyond the limit loses its first 39,999 characters before the next line is
// added. The 40,003 characters here shrink to "aayz", and the "!" makes five.
TEST(Results, TheBoxKeepsItsLastFortyThousandCharacters)
{
    bftest::TempDataRoot root;
    Wall w(root);
    cImportAudioWizard& z = *w.Wizard;
    z.txtResults = QString(40001, 'a') + "yz";
    z.AddResultLine("!", false);
    EXPECT_EQ(z.txtResults.size(), 40003 - 39999 + 1);
    // Exactly 40,000 characters are not cut yet, so the first line is simply added. The second
    // argument decides whether a line break follows, which lets the outcome stand behind its start
    // line.
    z.txtResults = QString(40000, 'a');
    z.AddResultLine("Ripping 01 - 'A'...", false);
    z.AddResultLine("Finished", true);
    // 40,019 characters before the outcome: cut to the last 20, then the outcome.
    EXPECT_EQ(z.txtResults, "aRipping 01 - 'A'...Finished\r\n");
}

TEST(Titles, FileNamesAndCdTitlesSplitAtTheSeparators)
{
    bftest::TempDataRoot root;
    Wall w(root);
    cImportAudioWizard& z = *w.Wizard;
    QDir().mkpath(root.File("in"));
    const QString f = root.File("in/My_Song - The Artist - Live.wav");
    ASSERT_TRUE(importtest::WriteWav(f, 44100, 2, TonePcm(44100, 2, 0.5, 300)));
    // Mode 0 keeps the name whole and only drops the underscore. Mode 2 reads title, artist and
    // description in that order, and mode 3 swaps the first two.
    z.comboFilesTitleProcessing = 0;
    z.AddFileToImportList(f);
    tyImportRow& r = z.lvwFiles.Rows()[0];
    EXPECT_EQ(r.Cell("TITLE"), "MySong - The Artist - Live");
    z.comboFilesTitleProcessing = 2;
    z.UpdateFileItemTitles();
    EXPECT_EQ(r.Cell("TITLE"), "MySong");
    EXPECT_EQ(r.Cell("ARTIST"), "The Artist");
    EXPECT_EQ(r.Cell("DESC"), "Live");
    z.comboFilesTitleProcessing = 3;
    z.UpdateFileItemTitles();
    EXPECT_EQ(r.Cell("TITLE"), "The Artist");
    EXPECT_EQ(r.Cell("ARTIST"), "MySong");

    z.lvwCDTracks.Add("CD1", cGeneralFunctions::SetNamedValue("", "Title", "Singer / Song", "=", true, " "));
    z.lvwCDTracks.Add("CD2", cGeneralFunctions::SetNamedValue("", "Title", "Alone", "=", true, " "));
    const tyImportRow& cd = z.lvwCDTracks.Rows()[0];
    const tyImportRow& plain = z.lvwCDTracks.Rows()[1];
    // In the normal order the part before the separator is the artist, and the spaces around both
    // parts are trimmed. A title without the separator fills both cells.
    z.comboCdTitleSeparator[0] = "/";
    z.UpdateCDTrackTitles();
    EXPECT_EQ(cd.Cell("ARTIST"), "Singer");
    EXPECT_EQ(cd.Cell("TITLE"), "Song");
    EXPECT_EQ(plain.Cell("ARTIST"), "Alone");
    EXPECT_EQ(plain.Cell("TITLE"), "Alone");
    // Order 1 puts the title first. The ticked artist box then overrides the split, so "Song"
    // appears in neither cell.
    z.comboCDTitleOrder = 1;
    z.chkCDArtist = true;
    z.comboCDArtist = "Various";
    z.UpdateCDTrackTitles();
    EXPECT_EQ(cd.Cell("TITLE"), "Singer");
    EXPECT_EQ(cd.Cell("ARTIST"), "Various");
    EXPECT_EQ(cd.Cell("CONTENTTYPE"), "Music");
}

TEST(Preferences, TheUsersImportChoicesAreApplied)
{
    bftest::TempDataRoot root;
    Wall w(root);
    auto user = std::make_shared<IDirectoryEntry>();
    // The settings are stored as text: "2" selects the cut IDs, "-1" is a true value, and an
    // offset of "250" ticks the offset box and is shown with its sign.
    user->SaveSetting("ImportAudio.AssignHDRefs", "2");
    user->SaveSetting("ImportAudio.HDRefOffset", "250");
    user->SaveSetting("ImportAudio.OverwriteHDItems", "-1");
    user->SaveSetting("ImportAudio.NormaliseMode", "1");
    // The user has to be set before Begin, which applies the settings.
    w.Wizard->User = user;
    ASSERT_TRUE(w.Wizard->Begin(0));
    EXPECT_FALSE(w.Wizard->Begin(0)); // a second start is refused
    EXPECT_EQ(w.Wizard->HDRefs, cImportAudioWizard::UseCutIDs);
    EXPECT_TRUE(w.Wizard->chkHDRefOffset);
    EXPECT_EQ(w.Wizard->txtHDOffset, "+250");
    EXPECT_TRUE(w.Wizard->chkOverwriteHDItems);
    EXPECT_EQ(w.Wizard->NormalisationModeData, 1);

    // The last folder: the user's own wins, a folder since deleted reads as none.
    QDir().mkpath(root.File("f1"));
    w.Wizard->SaveLastImportFolder(root.File("f1"));
    EXPECT_EQ(w.Wizard->GetLastImportFolder(), root.File("f1"));
    // The saved setting still names the folder; the reading checks that it exists.
    QDir(root.File("f1")).removeRecursively();
    EXPECT_EQ(w.Wizard->GetLastImportFolder(), "");
}

TEST(AddingFiles, TheCallersValuesComeLastAndTimesStayWithinTheAudio)
{
    bftest::TempDataRoot root;
    Wall w(root);
    cImportAudioWizard& z = *w.Wizard;
    QDir().mkpath(root.File("in"));
    const QString f = root.File("in/song.wav");
    ASSERT_TRUE(importtest::WriteWav(f, 44100, 2, TonePcm(44100, 2, 0.5, 300)));
    // The sidecar offers a title of its own, so the test shows the caller's title winning over it.
    ASSERT_TRUE(bftest::WriteFile(root.File("in/song.bcx"), "[INFO]\nTitle=Bcx\n[MARKERS]\nAuto Start Point=0\n"));
    // Of the caller's times, 210 lies past the end of 200 and is dropped, while 150 lies before it
    // and stays.
    z.AddFileToImportList(f, "C-9", "Caller Title", "", "", 0, 200, -1, 210, 150, "", 0, 0, "Pop");
    ASSERT_EQ(z.lvwFiles.Count(), 1);
    const tyImportRow& r = z.lvwFiles.Rows()[0];
    EXPECT_EQ(r.Cell("TITLE"), "Caller Title");
    EXPECT_EQ(r.Cell("CUTID"), "C-9");
    EXPECT_EQ(r.Cell("CONTENTTYPE"), "Music"); // a category without a content type is music
    EXPECT_EQ(r.Cell("CATEGORY"), "Pop");
    EXPECT_EQ(r.Cell("AUDIOEND"), "200");
    EXPECT_EQ(r.Cell("AUDIOSTART"), "");  // a caller's 0 is taken, and 0 is no start
    EXPECT_EQ(r.Cell("INTROEND"), "");    // beyond the audio end
    EXPECT_EQ(r.Cell("EXTRO"), "150");
    EXPECT_EQ(r.Cell("HOOKSTART"), "");
    EXPECT_EQ(r.Cell("HOOKEND"), "");
    EXPECT_TRUE(r.Checked);
    // The cells show the row, while its Text keeps the full path under FileName.
    EXPECT_EQ(GetCommandLineParameterEx(r.Text, "FileName", "=", true, " ", true), f);
}
