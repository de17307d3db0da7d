/*
 * Drives the import audio wizard's window as a user would, by presses, typed keys and queued
 * answers, and checks the pages, captions, stored choices and resulting carts. The tests share one
 * fixture, which gives them a temporary data root, an audiowall built on it, a fresh user entry
 * and two short WAV files. Message boxes and file pickers are answered from queues in root.Ui(),
 * so an answer has to be queued before the press that asks for it. A test that makes the window
 * itself calls Prepare first, then show, then processes events, because some of the behaviour
 * under test comes with the showing.
 */
#include "tests/breakfill/audio_import/fixtures/ImportFixtures.h"

#include "breakfill/audio_import/CDGrabber.h"
#include "breakfill/audio_import/frmImportAudio.h"
#include "controls/render/Twips.h"
#include "controls/render/uHoverButton.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/ui/UiService.h"
#include "tests/support/Answering.h"
#include "tests/support/CapturedStandardError.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QFontMetrics>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using importtest::TonePcm;
using importtest::Wall;

namespace {

class Window : public ::testing::Test {
protected:
    // The "Artist - Title" form of the names matters: later tests split them into columns and look
    // for the title on the imported cart. A failed ASSERT in here makes gtest skip the test body,
    // so no test runs with half the files or without a user.
    void SetUp() override
    {
        in = root.File("in");
        QDir().mkpath(in);
        for (const char* n : {"Artist One - First Song.wav", "Artist Two - Second Song.wav"})
            ASSERT_TRUE(importtest::WriteWav(in + "/" + n, 8000, 1, TonePcm(8000, 1, 1.0, 300)));
        user = std::make_shared<IDirectoryEntry>();
    }
    void press(QWidget* w) { importtest::Press(w); }
    // Gives the page's reference, to be compared with the constants of cImportAudioWizard and
    // uWizard, not its position in the order of pages.
    qint32 pageOf(frmImportAudio& f) { return f.ctlWizard->CurrentPage()->PageReference(); }
    void shot(frmImportAudio& f, const QString& name) { importtest::Shot(f, name); }
    // Opens the window on the files page with Files listed and goes on to the summary,
    // numbering from cart 500.
    void toSummary(frmImportAudio& f, const QString& files)
    {
        // Several paths go in as one string parted by "|". A failed ASSERT leaves just this
        // helper, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop their own test as
        // well.
        ASSERT_TRUE(f.Prepare(2, files));
        f.show();
        QApplication::processEvents();
        // Filled in while the files page is still in front; the cart page takes it over when Next
        // gets there, so two files come out as 500 and 501.
        f.txtInitialHDRef->setText("500");
        for (int i = 0; i < 3; ++i) // the cart, format and summary pages
            press(f.ctlWizard->cmdNext());
        ASSERT_EQ(pageOf(f), cImportAudioWizard::PageSummary);
    }
    bftest::TempDataRoot root;
    // Built from root, so it must stay declared after it: members are constructed in order of
    // declaration and destroyed in reverse, which keeps the data root alive as long as the
    // audiowall.
    Wall w{root};
    std::shared_ptr<IDirectoryEntry> user;
    QString in;
};

} // namespace

TEST_F(Window, FilesFromAListThroughEveryPageIntoCarts)
{
    frmImportAudio f(*w.Audio, user);
    // Answers yes for every cart, so the user's cart rights play no part in what this test sees.
    f.Wizard().CanEditCart = [](const QString&) { return true; };
    f.Wizard().LogEvent = [](qint32, qint32, const QString&, const QString&, qint32) {};
    // The argument picks the starting page: 0 the welcome page, 1 the CD page and 2 the files
    // page, as the other tests use it.
    ASSERT_TRUE(f.Prepare(0));
    f.show();
    QApplication::processEvents();
    EXPECT_EQ(pageOf(f), uWizard::WelcomePageReference);
    shot(f, "0-welcome");
    press(f.ctlWizard->cmdNext());
    ASSERT_EQ(pageOf(f), cImportAudioWizard::PageSource);
    EXPECT_TRUE(f.optImportFiles->isChecked());
    shot(f, "1-source");
    press(f.ctlWizard->cmdNext());
    ASSERT_EQ(pageOf(f), cImportAudioWizard::PageFiles);

    press(f.ctlWizard->cmdNext()); // nothing to import yet
    EXPECT_EQ(pageOf(f), cImportAudioWizard::PageFiles);
    // value(0) gives an empty string when no box came up, so a missing message fails the check
    // instead of reading past the end of the list.
    EXPECT_EQ(root.Ui().Messages().value(0), "You must select at least one file to be imported");

    // A saved list holds one quoted path to a line with CRLF line ends, so this one should give
    // two rows.
    const QString list = root.File("list.txt");
    ASSERT_TRUE(bftest::WriteFile(list, ("\"" + in + "/Artist One - First Song.wav\"\r\n\"" + in +
                                         "/Artist Two - Second Song.wav\"\r\n").toUtf8()));
    // Stands for the user's pick in the file dialog, and so has to be queued before the button is
    // pressed.
    root.Ui().QueueFiles({list});
    press(f.cmdFilesLoadList);
    ASSERT_EQ(f.lvwFiles->topLevelItemCount(), 2);
    EXPECT_EQ(f.windowTitle(), "Import Audio - 2 items");
    // Changing the choice works on rows already listed: "Artist One - First Song.wav" is split at
    // the dash into the title "First Song" in column 2 and the artist "Artist One" in column 3.
    f.comboFilesTitleProcessing->setCurrentIndex(3);
    EXPECT_EQ(f.lvwFiles->topLevelItem(0)->text(2), "First Song");
    EXPECT_EQ(f.lvwFiles->topLevelItem(0)->text(3), "Artist One");
    shot(f, "2-files");

    press(f.ctlWizard->cmdNext());
    ASSERT_EQ(pageOf(f), cImportAudioWizard::PageCarts);
    // The first cart of the run. The summary counts up from it, one cart for each file: 500 for
    // the first row and 501 for the second.
    f.txtInitialHDRef->setText("500");
    shot(f, "4-carts");
    press(f.ctlWizard->cmdNext());
    ASSERT_EQ(pageOf(f), cImportAudioWizard::PageFormat);
    shot(f, "5-format");
    press(f.ctlWizard->cmdNext());
    ASSERT_EQ(pageOf(f), cImportAudioWizard::PageSummary);
    ASSERT_EQ(f.lvwSummary->topLevelItemCount(), 2);
    EXPECT_EQ(f.lvwSummary->topLevelItem(0)->text(1), "500");
    EXPECT_EQ(f.lvwSummary->topLevelItem(1)->text(1), "501");
    shot(f, "6-summary");

    // Back from the summary goes to the format page; Next asks before importing.
    root.Ui().Clear();
    root.Ui().QueueAnswer(platform::vbYes);
    press(f.ctlWizard->cmdNext());
    // Compared as a whole list, after the Clear above, so any further box during the run would
    // fail here too.
    EXPECT_EQ(root.Ui().Messages(), QStringList{"Are you sure you want to import this audio?"});
    EXPECT_EQ(pageOf(f), uWizard::FinishPageReference);
    EXPECT_EQ(f.Wizard().mlImportedCount, 2);
    auto item = w.Audio->HardDiskItem("500", 3);
    ASSERT_TRUE(item);
    // The title split off on the files page has to reach the cart, not the bare file name.
    EXPECT_EQ(item->ItemTitle(), "First Song");
    shot(f, "8-finish");

    // The importing page as the run left it.
    f.ctlWizard->DisplayPage(f.ctlWizard->FindPage(cImportAudioWizard::PageImporting, {}), Backward);
    EXPECT_FALSE(f.txtResults->toPlainText().isEmpty()) << f.Wizard().txtResults.toStdString();
    // The wizard keeps its results with CRLF, while QPlainTextEdit hands its text back with plain
    // line feeds, so the line ends are levelled before comparing.
    EXPECT_EQ(f.txtResults->toPlainText(), QString(f.Wizard().txtResults).replace("\r\n", "\n"));
    shot(f, "7-importing");
}

// The CD entry on a computer without a CD drive: the message says so, with no blank where a
// drive's name would stand and no advice about another application using it, and it comes
// once the window is shown, over it.
TEST_F(Window, TheCdEntryWithoutADriveSaysThereIsNoneOverTheWindow)
{
    {
        // The block ends the probe before the window is made, so it can't hold a drive while the
        // wizard looks for one. With a drive present the expected message would not come, hence
        // the skip.
        cCDGrabber probe;
        if (probe.OpenDevice())
            GTEST_SKIP() << "this computer has a CD drive: " << probe.DrivePath().toStdString();
    }
    frmImportAudio f(*w.Audio, user);
    // With the path empty there is no drive name to put in the message, which is the wording
    // checked below.
    f.Wizard().CDDrivePath.clear();
    ASSERT_TRUE(f.Prepare(1));
    EXPECT_TRUE(root.Ui().Messages().isEmpty()) << "nothing is said before the window is there";
    f.show();
    QApplication::processEvents();
    EXPECT_EQ(root.Ui().Messages(),
              QStringList{"There was a problem opening the CD Drive and the error's description was reported as : "
                          "\n\n\"no CD drive was found on this computer\""});
    EXPECT_FALSE(f.Wizard().Grabber());
    f.Wizard().mbClosing = true;
}

TEST_F(Window, TheCdAndCartPagesFollowTheirOptions)
{
    frmImportAudio f(*w.Audio, user);
    // A path to a file that was not created fails to open on any computer, with or without a real
    // drive, so this test needs no skip.
    f.Wizard().CDDrivePath = root.File("no-such-drive.cue");
    ASSERT_TRUE(f.Prepare(1));
    f.show();
    QApplication::processEvents();
    ASSERT_EQ(pageOf(f), cImportAudioWizard::PageCD);
    // A drive that cannot be opened is reported and leaves the page without a disc.
    ASSERT_EQ(root.Ui().Messages().size(), 1);
    EXPECT_TRUE(root.Ui().Messages()[0].startsWith("There was a problem opening the CD Drive "));
    EXPECT_FALSE(f.Wizard().Grabber());
    press(f.ctlWizard->cmdNext()); // no tracks
    // Message 0 was the drive that would not open, so the refusal to go on without tracks is
    // message 1.
    EXPECT_EQ(root.Ui().Messages().value(1), "You must select at least one track to be 'ripped'");
    // Back leads to the source page even though the window was opened straight on the CD page and
    // the source page had not been shown.
    press(f.ctlWizard->cmdBack());
    EXPECT_EQ(pageOf(f), cImportAudioWizard::PageSource);

    // Cart numbering: with numbers from the cut ID the offset can be set.
    f.optImportFiles->setChecked(true);
    f.ctlWizard->DisplayPage(f.ctlWizard->FindPage(cImportAudioWizard::PageCarts, {}), Backward);
    EXPECT_FALSE(f.chkHDRefOffset->isEnabled());
    // Numbers taken from cut IDs make a first cart meaningless but allow an offset, so the two
    // controls swap: the offset box is enabled and the first cart box disabled.
    press(f.optUseCutIDs);
    EXPECT_TRUE(f.chkHDRefOffset->isEnabled());
    EXPECT_FALSE(f.txtInitialHDRef->isEnabled());
    // The offset is ticked but no amount typed, so Next must refuse and stay on the cart page.
    press(f.chkHDRefOffset);
    press(f.ctlWizard->cmdNext());
    EXPECT_EQ(pageOf(f), cImportAudioWizard::PageCarts);
    EXPECT_EQ(root.Ui().Messages().last(), "You must enter an amount to add or subtract from the cart number");
}

TEST_F(Window, ChoicesAreStoredWhenTheUserChangesThemOnly)
{
    // "-1" is read as ticked just as "True" is. The window itself writes "True", as the overwrite
    // box shows further down.
    user->SaveSetting("ImportAudio.SkipFileSteps", "-1");
    frmImportAudio f(*w.Audio, user);
    ASSERT_TRUE(f.Prepare(0));
    f.show();
    QApplication::processEvents();
    EXPECT_TRUE(f.chkFileSkipSteps->isChecked());
    // Setting the controls while loading stored nothing.
    EXPECT_EQ(user->ReadSetting("ImportAudio.AssignHDRefs", "none"), "none");
    EXPECT_EQ(user->ReadSetting("ImportAudio.OverwriteHDItems", "none"), "none");
    f.ctlWizard->DisplayPage(f.ctlWizard->FindPage(cImportAudioWizard::PageCarts, {}), Forward);
    press(f.chkOverwriteHDItems);
    EXPECT_EQ(user->ReadSetting("ImportAudio.OverwriteHDItems", "none"), "True");
    press(f.optUseCutIDs);
    // The way of numbering is kept as a number: 3 for cut IDs, and 1 for numbers read from the
    // file names, as the next test finds.
    EXPECT_EQ(user->ReadSetting("ImportAudio.AssignHDRefs", "none"), "3");
}

TEST_F(Window, EveryStoredChoiceSurvivesAReopeningUnchanged)
{
    // Numbers from the file names with 250 added, chosen on the cart page and cancelled.
    {
        frmImportAudio f(*w.Audio, user);
        ASSERT_TRUE(f.Prepare(0));
        f.show();
        QApplication::processEvents();
        f.ctlWizard->DisplayPage(f.ctlWizard->FindPage(cImportAudioWizard::PageCarts, {}), Forward);
        press(f.optReadHDRefs);
        press(f.chkHDRefOffset);
        f.txtHDOffset->setFocus();
        // Typed through key events, so that it counts as the user's own change and not as a value
        // put in by code.
        QTest::keyClicks(f.txtHDOffset, "250");
        root.Ui().QueueAnswer(platform::vbYes);
        press(f.ctlWizard->cmdCancel());
    }
    // Cancelling drops the import but keeps the choices. The offset is stored as a bare "250",
    // though the box shows it as "+250" on the next opening.
    EXPECT_EQ(user->ReadSetting("ImportAudio.AssignHDRefs", "none"), "1");
    EXPECT_EQ(user->ReadSetting("ImportAudio.HDRefOffset", "none"), "250");

    // Every choice the wizard keeps, its Booleans in both ways this system writes them.
    const std::vector<std::pair<const char*, const char*>> stored = {
        {"ImportAudio.SkipFileSteps", "True"}, {"ImportAudio.SkipCDSteps", "-1"},
        {"ImportAudio.AutoExtro", "True"},     {"ImportAudio.NormaliseMode", "1"},
        {"ImportAudio.FileAutoCrop", "True"},  {"ImportAudio.FileAutoTop", "-1"},
        {"ImportAudio.OverwriteHDItems", "True"}, {"ImportAudio.AssignHDRefs", "1"},
        {"ImportAudio.HDRefOffset", "250"}};
    for (const auto& [name, value] : stored)
        user->SaveSetting(name, value);
    // Both roads must leave the settings as they were. The first merely opens and cancels; the
    // second also goes through the cart page, where leaving the offset box could write its "+250"
    // back.
    for (const char* road : {"opened and cancelled", "a box of the cart page left"}) {
        frmImportAudio f(*w.Audio, user);
        ASSERT_TRUE(f.Prepare(0));
        f.show();
        QApplication::processEvents();
        for (QCheckBox* box : {f.chkFileSkipSteps, f.chkCDSkipSteps, f.chkAutoExtro, f.chkFileAutoCrop, f.chkFileAutoTop,
                               f.chkOverwriteHDItems, f.chkHDRefOffset})
            EXPECT_TRUE(box->isChecked()) << road << " " << box->objectName().toStdString();
        EXPECT_EQ(f.comboNormalisationMode->currentData().toInt(), 1) << road;
        EXPECT_TRUE(f.optReadHDRefs->isChecked()) << road;
        EXPECT_EQ(f.txtHDOffset->text(), "+250") << road;
        EXPECT_TRUE(f.txtHDOffset->isEnabled()) << road;
        if (QString(road) == "a box of the cart page left") {
            f.ctlWizard->DisplayPage(f.ctlWizard->FindPage(cImportAudioWizard::PageCarts, {}), Forward);
            f.txtHDOffset->setFocus();
            // Two presses leave the box ticked as it was found, so its setting is written on the
            // way but has to end as "True" again.
            press(f.chkOverwriteHDItems);
            press(f.chkOverwriteHDItems);
        }
        root.Ui().QueueAnswer(platform::vbYes);
        press(f.ctlWizard->cmdCancel());
        // The text is compared, not its meaning: a "-1" rewritten as "True", or "250" as "+250",
        // fails even though the window would read both alike.
        for (const auto& [name, value] : stored)
            EXPECT_EQ(user->ReadSetting(name, "none"), value) << road << " " << name;
    }
}

TEST_F(Window, CancelAsksFirstAndNoAudiowallGivesNothingSilently)
{
    {
        frmImportAudio f(*w.Audio, user);
        ASSERT_TRUE(f.Prepare(0));
        f.show();
        QApplication::processEvents();
        // No must leave the window open; the same press answered with Yes then closes it.
        root.Ui().QueueAnswer(platform::vbNo);
        press(f.ctlWizard->cmdCancel());
        EXPECT_EQ(root.Ui().Messages(), QStringList{"Are you sure you want to close the Import Audio Wizard?"});
        EXPECT_TRUE(f.isVisible());
        root.Ui().QueueAnswer(platform::vbYes);
        press(f.ctlWizard->cmdCancel());
        EXPECT_FALSE(f.isVisible());
    }
    root.Ui().Clear();
    // Without an audiowall the entry returns before any window is made. 0 is also what it gives
    // when a wizard was shown and nothing imported.
    EXPECT_EQ(frmImportAudio::DisplayWizard(nullptr, user, nullptr), 0);
    EXPECT_TRUE(root.Ui().Records().empty()) << "without an audiowall the wizard gives 0 and says nothing";
}

TEST_F(Window, TheEntryAsksForAUserWhoMayAddCarts)
{
    auto allowed = std::make_shared<IDirectoryEntry>();
    // Rights to some carts are enough to be let in; the range needn't cover the whole audiowall.
    allowed->CartRights().AddRange(100, 199);
    const QString refusal = "You do not have the correct permissions to add carts to the AudioWall - you will need to "
                            "contact your System Administrator to have the correct permissions granted to you";
    // The entry gives 0 in all three cases, so they are told apart by the number of windows shown
    // and the messages. Nobody logged in is turned away silently, while a user without rights is
    // told why.
    const struct {
        const char* name;
        std::shared_ptr<IDirectoryEntry> who;
        int shown;
        QStringList messages;
    } cases[] = {
        {"nobody logged in", nullptr, 0, {}},
        {"no audiowall rights", user, 0, {refusal}},
        {"a range of carts", allowed, 1, {}},
    };
    for (const auto& c : cases) {
        root.Ui().Clear();
        // Has to exist before the call below, because it acts on the window while DisplayWizard is
        // still running. Setting mbClosing ends the wizard with no import and no question about
        // cancelling.
        bftest::Answering<frmImportAudio> script([](frmImportAudio& f) { f.Wizard().mbClosing = true; });
        EXPECT_EQ(frmImportAudio::DisplayWizard(w.Audio.get(), c.who, nullptr, 2), 0) << c.name;
        EXPECT_EQ(script.shown, c.shown) << c.name;
        EXPECT_EQ(root.Ui().Messages(), c.messages) << c.name;
        if (!c.messages.isEmpty()) {
            EXPECT_EQ(root.Ui().Records().back().style, platform::vbExclamation) << c.name;
        }
    }
}

TEST_F(Window, TheEntryShowsOneWizardAtATimeAndNamesItAsTheModalForm)
{
    user->CartRights().AddRange(1, 9999);
    // Four digits in the highest cart give the limit tested below: of "123456" typed into the
    // first cart box, "1234" is kept.
    w.Audio->AudiowallSettings().SetHighestCart("9999");
    QList<QWidget*> told;
    frmImportAudio::SetModalFormHook([&](QWidget* form) { told << form; });
    // Starts at a value the entry is not expected to give, so the 0 checked at the end proves that
    // the inner call was made and returned.
    qint32 second = -1;
    QWidget* shownWindow = nullptr;
    bftest::Answering<frmImportAudio> script([&](frmImportAudio& f) {
        shownWindow = &f;
        // The hook has been told of the form by the time it is shown, and has been called just
        // once so far.
        EXPECT_EQ(told, QList<QWidget*>{&f});
        // A second entry while this one is shown opens nothing and says nothing.
        root.Ui().Clear();
        second = frmImportAudio::DisplayWizard(w.Audio.get(), user, nullptr, 1);
        EXPECT_TRUE(root.Ui().Messages().isEmpty());
        // The first cart takes no more digits than the highest cart has.
        f.txtInitialHDRef->clear();
        QTest::keyClicks(f.txtInitialHDRef, "123456");
        EXPECT_EQ(f.txtInitialHDRef->text(), "1234");
        // The file page's buttons say what they do.
        const std::pair<QWidget*, const char*> tips[] = {
            {f.cmdFilesAddFiles, "Add a single file"},       {f.cmdFilesAddFolder, "Add all the files in a folder"},
            {f.cmdFilesLoadList, "Load a pre-saved list"},   {f.cmdFilesSaveList, "Save the list to a file"},
            {f.cmdFilesSelect, "Select items based on criteria"},
            {f.cmdSearchForMatches[0], "Search for matching items on the Audiowall"},
            {f.cmdSearchForMatches[1], "Search for matching items on the Audiowall"},
        };
        for (const auto& [control, tip] : tips)
            EXPECT_EQ(control->toolTip(), tip) << control->objectName().toStdString();
        f.Wizard().mbClosing = true;
    });
    frmImportAudio::DisplayWizard(w.Audio.get(), user, nullptr, 2);
    // The hook holds a reference to the local list told, so it has to be taken out before this
    // test ends.
    frmImportAudio::SetModalFormHook(nullptr);
    EXPECT_EQ(script.shown, 1);
    EXPECT_EQ(second, 0);
    // The closing null says that no modal form is left. shownWindow is compared as an address and
    // not followed, since the window has closed by now.
    EXPECT_EQ(told, (QList<QWidget*>{shownWindow, nullptr}));
    // Closed, the entry opens the wizard again.
    bftest::Answering<frmImportAudio> again([](frmImportAudio& f) { f.Wizard().mbClosing = true; });
    frmImportAudio::DisplayWizard(w.Audio.get(), user, nullptr, 2);
    EXPECT_EQ(again.shown, 1);
}

TEST_F(Window, SelectedTracksCountInTheCaption)
{
    // Two entries make a disc of two tracks, the number of rows waited for below.
    const QString cue = importtest::WriteDiscImage(root, {2.0, 1.0});
    ASSERT_FALSE(cue.isEmpty());
    frmImportAudio f(*w.Audio, user);
    ASSERT_TRUE(importtest::ShowOnDisc(f, cue));
    // The tracks may be listed some time after the window is shown, so this keeps processing
    // events for up to two seconds until both are there.
    QTRY_COMPARE_WITH_TIMEOUT(f.lvwCDTracks->topLevelItemCount(), 2, 2000);
    QTreeWidget* list = f.lvwCDTracks;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(1)).center());
    // The caption carries two separate counts, of items and of selected rows. With no items its
    // first part is left out, so a click on one row gives just "(1 selected)".
    EXPECT_EQ(f.windowTitle(), "Import Audio (1 selected)");
    // Raises the items from 0 to 2 but leaves the selected rows alone, so the caption still says 1
    // selected.
    press(f.cmdCDSelectAll);
    EXPECT_EQ(f.windowTitle(), "Import Audio - 2 items (1 selected)");
    // Control adds the first row to the selection where a plain click would replace it, so the
    // selected count goes from 1 to 2 and the items stay at 2.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list->visualItemRect(list->topLevelItem(0)).center());
    EXPECT_EQ(f.windowTitle(), "Import Audio - 2 items (2 selected)");
}

TEST_F(Window, AFailedRunStaysOnTheImportingPageSoTheUserCanGoBack)
{
    frmImportAudio f(*w.Audio, user);
    f.Wizard().CanEditCart = [](const QString&) { return true; };
    f.Wizard().LogEvent = [](qint32, qint32, const QString&, const QString&, qint32) {};
    const QString spoilt = in + "/Artist Two - Second Song.wav";
    ASSERT_NO_FATAL_FAILURE(toSummary(f, in + "/Artist One - First Song.wav|" + spoilt));
    // Overwritten after the summary has accepted it, so the failure comes during the run itself
    // and not from an earlier check.
    ASSERT_TRUE(bftest::WriteFile(spoilt, QByteArray(3000, 'x')));
    root.Ui().Clear();
    // Answers are used up in the order of the questions, so these two must not change places.
    root.Ui().QueueAnswer(platform::vbYes); // import
    root.Ui().QueueAnswer(platform::vbNo);  // keep the imported file on the list
    press(f.ctlWizard->cmdNext());
    EXPECT_TRUE(root.Ui().Messages().value(1).startsWith("Some files were not imported")) << root.Ui().Messages().join("|").toStdString();
    EXPECT_EQ(pageOf(f), cImportAudioWizard::PageImporting);
    EXPECT_EQ(f.Wizard().mlImportedCount, 1);
    // One file of two went in, so the run is not finished: the user can go back or cancel, but
    // Next must not lead on to the finish page.
    EXPECT_TRUE(f.ctlWizard->cmdBack()->isEnabled());
    EXPECT_TRUE(f.ctlWizard->cmdCancel()->isEnabled());
    EXPECT_FALSE(f.ctlWizard->cmdNext()->isEnabled());
    EXPECT_TRUE(f.txtResults->toPlainText().contains("Failed!"));
    press(f.ctlWizard->cmdBack());
    EXPECT_EQ(pageOf(f), cImportAudioWizard::PageSummary);
}

TEST_F(Window, AJunkFileAddedToTheListLeavesStandardErrorEmpty)
{
    // The extension passes for audio while the content is plain text, so reading the file has to
    // fail.
    const QString junk = in + "/junk.mp3";
    QByteArray text;
    for (int i = 0; i < 50; ++i)
        text += "this is not audio at all, just some text\n";
    ASSERT_TRUE(bftest::WriteFile(junk, text));
    frmImportAudio f(*w.Audio, user);
    ASSERT_TRUE(f.Prepare(2));
    f.show();
    QApplication::processEvents();
    root.Ui().QueueFiles({junk});
    // Capturing starts just before the press, so that what opening the window may have written
    // doesn't count against the file.
    bftest::CapturedStandardError err;
    press(f.cmdFilesAddFiles);
    EXPECT_EQ(err.Text(), QByteArray()) << "FFmpeg's notes belong in the trace";
}

TEST_F(Window, TheFileListShowsCutIdsAndWhatAnArchiveLeavesForLater)
{
    frmImportAudio f(*w.Audio, user);
    ASSERT_TRUE(f.Prepare(2, in + "/Artist One - First Song.wav"));
    f.show();
    QApplication::processEvents();
    EXPECT_TRUE(f.lvwFiles->isColumnHidden(5)); // no file has a cut ID yet
    const QString archive = in + "/Delivery.zip";
    // Not a real archive: the row can only come out right if adding it leaves the content unread.
    // Column 9 then shows "..." with a tip that says when it will be read.
    ASSERT_TRUE(bftest::WriteFile(archive, QByteArray("not read until the import")));
    root.Ui().QueueFiles({in + "/Artist Two - Second Song.wav"});
    press(f.cmdFilesAddFiles);
    root.Ui().QueueFiles({archive});
    press(f.cmdFilesAddFiles);
    ASSERT_EQ(f.lvwFiles->topLevelItemCount(), 3);
    EXPECT_TRUE(f.lvwFiles->isColumnHidden(5));
    EXPECT_EQ(f.lvwFiles->topLevelItem(2)->text(9), "...");
    EXPECT_EQ(f.lvwFiles->topLevelItem(2)->toolTip(9), "This will be read when the file is imported");
    EXPECT_TRUE(f.lvwFiles->topLevelItem(0)->toolTip(9).isEmpty());
    // A file with a cut ID shows the column, and it stays for the files after it.
    ASSERT_TRUE(importtest::WriteWav(root.File("in2/Third.wav"), 8000, 1, TonePcm(8000, 1, 1.0, 300)));
    ASSERT_TRUE(importtest::WriteWav(root.File("in2/Fourth.wav"), 8000, 1, TonePcm(8000, 1, 1.0, 300)));
    // The first row brings cut ID 1234 and the second leaves it empty, to show that a later file
    // without one doesn't hide the column again.
    ASSERT_TRUE(bftest::WriteFile(root.File("in2/list.csv"), ("Filename,CartNumber\r\n" + root.File("in2/Third.wav") +
                                                              ",1234\r\n" + root.File("in2/Fourth.wav") + ",\r\n")
                                                                 .toUtf8()));
    root.Ui().QueueAnswer(platform::vbNo); // keep the listed files
    root.Ui().QueueFiles({root.File("in2/list.csv")});
    press(f.cmdFilesLoadList);
    // The three files kept by the No and two from the list make 5 rows, so the file with the cut
    // ID is at index 3.
    ASSERT_EQ(f.lvwFiles->topLevelItemCount(), 5) << root.Ui().Messages().join("|").toStdString();
    EXPECT_FALSE(f.lvwFiles->isColumnHidden(5));
    EXPECT_EQ(f.lvwFiles->columnWidth(5), Twips::ToPixelsX(700));
    EXPECT_EQ(f.lvwFiles->topLevelItem(3)->text(5), "1234");
}

TEST_F(Window, ADriveThatArrivesIsShownOnTheFilesPage)
{
    // A plain folder plays the drive that was plugged in; its one file is what the files page
    // should list.
    const QString stick = root.File("stick");
    ASSERT_TRUE(importtest::WriteWav(stick + "/Jingle.wav", 8000, 1, TonePcm(8000, 1, 1.0, 300)));
    const struct {
        const char* name;
        qint32 mode;
        qint32 before;
    } cases[] = {{"from the source page", 0, cImportAudioWizard::PageSource},
                 {"from the CD page, not to the page before it", 1, cImportAudioWizard::PageCD}};
    for (const auto& c : cases) {
        frmImportAudio f(*w.Audio, user);
        ASSERT_TRUE(f.Prepare(c.mode));
        f.show();
        QApplication::processEvents();
        // Mode 0 opens on the welcome page, so one Next is needed to reach the source page. Mode 1
        // is on the CD page already.
        if (c.mode == 0)
            press(f.ctlWizard->cmdNext());
        ASSERT_EQ(pageOf(f), c.before) << c.name;
        // Called directly in place of a notice from the system. The wizard has to turn to the
        // files page and switch the source to files, also when a CD was chosen.
        f.Wizard().HandleDeviceChange(cImportAudioWizard::DeviceArrival, stick);
        EXPECT_EQ(pageOf(f), cImportAudioWizard::PageFiles) << c.name;
        EXPECT_TRUE(f.optImportFiles->isChecked()) << c.name;
        ASSERT_EQ(f.lvwFiles->topLevelItemCount(), 1) << c.name;
        EXPECT_EQ(f.lvwFiles->topLevelItem(0)->text(1), "Jingle.wav") << c.name;
        EXPECT_EQ(f.windowTitle(), "Import Audio - 1 items") << c.name;
        f.Wizard().mbClosing = true;
    }
}

TEST_F(Window, SelectionKeysWorkOnTheFilesPageOnly)
{
    frmImportAudio f(*w.Audio, user);
    ASSERT_TRUE(f.Prepare(2, in + "/Artist One - First Song.wav"));
    // Only this second file has a cut ID, which is what tells the two rows apart for the first key
    // below.
    f.Wizard().AddFileToImportList(in + "/Artist Two - Second Song.wav", "77");
    f.show();
    QApplication::processEvents();
    ASSERT_EQ(pageOf(f), cImportAudioWizard::PageFiles);
    // With the focus on a button, the keys work only if the window itself handles them and not
    // just the list.
    f.ctlWizard->cmdNext()->setFocus();
    QTest::keyClick(&f, Qt::Key_H, Qt::ControlModifier);
    ASSERT_EQ(f.lvwFiles->topLevelItemCount(), 2);
    EXPECT_FALSE(f.lvwFiles->topLevelItem(0)->isSelected());
    EXPECT_TRUE(f.lvwFiles->topLevelItem(1)->isSelected());
    EXPECT_EQ(f.windowTitle(), "Import Audio - 2 items (1 selected)");
    QTest::keyClick(&f, Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(f.lvwFiles->topLevelItem(0)->isSelected());
    EXPECT_FALSE(f.lvwFiles->topLevelItem(1)->isSelected());

    press(f.ctlWizard->cmdBack());
    ASSERT_EQ(pageOf(f), cImportAudioWizard::PageSource);
    QTest::keyClick(&f, Qt::Key_I, Qt::ControlModifier);
    // Read from the wizard's own rows, since the list is on a page no longer in front. Another
    // inversion would have selected the second row again.
    EXPECT_TRUE(f.Wizard().lvwFiles.Rows()[0].Selected); // another page: nothing changes
    EXPECT_FALSE(f.Wizard().lvwFiles.Rows()[1].Selected);

    // The menu holds the same commands.
    const QStringList names = {"mnuSelectAll", "mnuSelectInvert", "mnuSelectCutID", "mnuSelectSameCutID",
                               "mnuSelectSameCutIDNewest", "mnuSelectSameCutIDOldest", "mnuSelectNumericCutID",
                               "mnuSelectNumericCutIDExistingCarts", "mnuSelectNumericCutIDOlderCarts"};
    for (const QString& n : names)
        EXPECT_TRUE(f.mnuSelect->findChild<QAction*>(n)) << n.toStdString();
}

namespace {

// Answers like the scripted service and notes what the window shows when a box comes up.
class WatchingUi : public platform::ScriptedUiService {
public:
    std::function<void()> OnBox;
    int MsgBox(const QString& text, int style, const QString& title) override
    {
        // Runs before the base class answers, so the callback sees the window as it stands behind
        // the box. The test for an unset callback is needed because calling an empty std::function
        // throws.
        if (OnBox)
            OnBox();
        return ScriptedUiService::MsgBox(text, style, title);
    }
};

// The texts of one column from top to bottom, so that a test can compare all rows at once; a list
// without rows gives an empty result.
QStringList column(QTreeWidget* list, int c)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(c);
    return out;
}

} // namespace

TEST_F(Window, TheSummaryShowsItsNewRowsBeforeTheirProblemIsReported)
{
    frmImportAudio f(*w.Audio, user);
    // Carts from 900 up are not this user's to edit.
    f.Wizard().CanEditCart = [](const QString& c) { return c.toInt() < 900; };
    ASSERT_NO_FATAL_FAILURE(toSummary(f, in + "/Artist One - First Song.wav|" + in + "/Artist Two - Second Song.wav"));
    EXPECT_EQ(column(f.lvwSummary, 1), (QStringList{"500", "501"}));
    // Two steps back, from the summary over the format page to the carts page.
    press(f.ctlWizard->cmdBack());
    press(f.ctlWizard->cmdBack());
    ASSERT_EQ(pageOf(f), cImportAudioWizard::PageCarts);
    // Selected first so that the typing replaces the earlier 500 instead of adding to it.
    f.txtInitialHDRef->selectAll();
    QTest::keyClicks(f.txtInitialHDRef, "900");
    QTest::keyClick(f.txtInitialHDRef, Qt::Key_Return);

    auto watching = std::make_shared<WatchingUi>();
    QStringList shownAtTheMessage;
    // Copies the rows at the moment of the box. A check after the press alone could not tell
    // whether they were filled in before or after the message.
    watching->OnBox = [&] { shownAtTheMessage = column(f.lvwSummary, 1); };
    const auto previous = platform::CurrentUi();
    platform::InstallUi(watching);
    press(f.ctlWizard->cmdNext());
    press(f.ctlWizard->cmdNext());
    // Put back before the first check: a failed ASSERT would otherwise leave the test with a
    // service installed whose callback refers to locals that are gone.
    platform::InstallUi(previous);

    EXPECT_EQ(pageOf(f), cImportAudioWizard::PageSummary);
    ASSERT_EQ(watching->Messages().size(), 1) << watching->Messages().join("|").toStdString();
    EXPECT_TRUE(watching->Messages()[0].startsWith("One or more items cannot be imported"));
    // The rows the message speaks of are on the page behind it, not the earlier ones.
    EXPECT_EQ(shownAtTheMessage, (QStringList{"900", "901"}));
    EXPECT_EQ(column(f.lvwSummary, 1), (QStringList{"900", "901"}));
    // Both carts fail the rule set above, which lets 899 through but not 900 or 901, so there is
    // nothing to go on with.
    EXPECT_FALSE(f.ctlWizard->cmdNext()->isEnabled());
}

TEST_F(Window, UnpackingATransportArchiveMovesTheCurrentProgressBarOnTheImportingPage)
{
    // A cart of some seconds carried in an archive, as another audiowall exports it.
    const QString carried = in + "/carried.wav";
    // Six seconds of stereo at 44100 make 529,200 sample values against 8,000 in the fixture's
    // files, enough work for the unpacking to report steps between 0 and 100.
    ASSERT_TRUE(importtest::WriteWav(carried, 44100, 2, TonePcm(44100, 2, 6.0, 440)));
    w.PutCart("10", "Carried", carried);
    const QString zip = in + "/Carried.zip";
    ASSERT_TRUE(w.Audio->ExportCartToZip(nullptr, "10", zip)) << w.Audio->LastError().toStdString();

    frmImportAudio f(*w.Audio, user);
    f.Wizard().CanEditCart = [](const QString&) { return true; };
    f.Wizard().LogEvent = [](qint32, qint32, const QString&, const QString&, qint32) {};
    ASSERT_NO_FATAL_FAILURE(toSummary(f, zip));
    // What the current bar showed while the status line spoke of the unpacking.
    std::vector<int> shown;
    // The status text picks out the unpacking from the rest of the run. Qt sends valueChanged when
    // the value differs from the last one, so repeated reports leave no entries.
    QObject::connect(f.prgCurrent, &QProgressBar::valueChanged, &f, [&](int value) {
        if (f.lblCurrentStatus->text().startsWith("Unpacking Transport File 'Carried"))
            shown.push_back(value);
    });
    root.Ui().Clear();
    root.Ui().QueueAnswer(platform::vbYes);
    press(f.ctlWizard->cmdNext());
    EXPECT_EQ(pageOf(f), uWizard::FinishPageReference) << f.Wizard().txtResults.toStdString();
    EXPECT_EQ(f.Wizard().mlImportedCount, 1);
    ASSERT_FALSE(shown.empty()) << f.Wizard().txtResults.toStdString();
    // The bar must stop somewhere between its ends, not go back, and finish full. A single jump
    // from 0 to 100 would pass the other two checks but not this one.
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](int v) { return v > 0 && v < 100; }));
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_EQ(shown.back(), 100);
    auto item = w.Audio->HardDiskItem("500", 3);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->ItemTitle(), "Carried");
    // The cart made from the archive holds byte for byte the audio of cart 10 that was exported,
    // so the import has not converted it on the way.
    EXPECT_EQ(bftest::ReadFile(item->AudioFileName()), bftest::ReadFile(w.Audio->HardDiskItem("10", 3)->AudioFileName()));
}

// A long source path gives up its middle in the summary (its tip holds it whole), so the
// columns after it, Length the last, stay in view; short ones show whole.
TEST_F(Window, TheSummaryKeepsEveryColumnInViewWithLongSourcePaths)
{
    // Four nested folders of 49 characters each with their slashes, 196 in all. The string ends in
    // a slash, so the file name can be added directly.
    const QString deep = in + "/" + QString("A rather long folder name of the station archive/").repeated(4);
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString longFile = deep + "Artist Three - A Song With A Title Long Enough To Be Cut.wav";
    ASSERT_TRUE(importtest::WriteWav(longFile, 8000, 1, TonePcm(8000, 1, 1.0, 300)));
    frmImportAudio f(*w.Audio, user);
    f.Wizard().CanEditCart = [](const QString&) { return true; };
    ASSERT_NO_FATAL_FAILURE(toSummary(f, in + "/Artist One - First Song.wav|" + longFile));
    QTreeWidget* list = f.lvwSummary;
    ASSERT_EQ(list->topLevelItemCount(), 2);
    const int last = list->columnCount() - 1;
    // The right edge of the last column, its position plus its width, has to lie within the
    // visible part of the list.
    EXPECT_LE(list->columnViewportPosition(last) + list->columnWidth(last), list->viewport()->width())
        << "Length lies behind the scroll bar";
    // The cell still holds the whole path, as the tip does; the shortening is a matter of drawing
    // and not of the stored text.
    EXPECT_EQ(list->topLevelItem(1)->toolTip(0), list->topLevelItem(1)->text(0));
    EXPECT_TRUE(list->topLevelItem(1)->text(0).endsWith("Cut.wav"));
    // Keeps the check on the right edge from being met by squeezing the path column to nothing: it
    // must have at least a third of the width that the short path needs.
    EXPECT_GE(list->columnWidth(0), QFontMetrics(list->font()).horizontalAdvance(list->topLevelItem(0)->text(0)) / 3);
}
