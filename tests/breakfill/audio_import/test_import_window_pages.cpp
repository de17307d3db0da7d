/*
 * Drives the audio import window through its Qt widgets and checks what a user sees on its pages,
 * from choosing a source to the import run. The window tests build a frmImportAudio on a temporary
 * AudioWall, call Prepare to reach a starting page, then press and type, and read back both the
 * widgets and the wizard object behind them. Answers to questions and folder choices are queued on
 * root.Ui() before the press that asks for them. Searches, scans and imports are watched from
 * inside, by handlers connected to the wizard's signals. CD tests read a disc image after a timer,
 * so they wait in the event loop.
 */
#include "tests/breakfill/audio_import/fixtures/ImportFixtures.h"

#include "breakfill/audio_import/frmImportAudio.h"
#include "breakfill/audio_import/frmImportAudioLayout.h"
#include "breakfill/audio_import/frmSelectAudioFormat.h"
#include "controls/render/uHoverButton.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/registry/SettingsStore.h"
#include "tests/support/Answering.h"
#include "tests/support/CaptionCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTest>
#include <QToolTip>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>

using importtest::TonePcm;
using importtest::Wall;
namespace L = frmImportAudioLayout;

namespace {

// GoogleTest builds a new fixture object for each test, so carts, settings and stored user choices
// do not carry over through these members. Tests that loop over cases share one fixture, and there
// the order of the cases can matter.
class Pages : public ::testing::Test {
protected:
    // Prepares the one short WAV that all carts made by cart() are filled with. The ASSERT ends
    // the test here if that file cannot be written, because carts without audio would make later
    // failures hard to read.
    void SetUp() override
    {
        in = root.File("in");
        QDir().mkpath(in);
        tone = in + "/tone.wav";
        ASSERT_TRUE(importtest::WriteWav(tone, 8000, 1, TonePcm(8000, 1, 0.5, 300)));
        user = std::make_shared<IDirectoryEntry>();
    }
    void press(QWidget* w) { importtest::Press(w); }
    // Stores a cart in two steps: PutCart makes it from number, title and the shared tone, then
    // the item is loaded back, given its artist and saved again. Without an artist argument an
    // empty artist line is written.
    void cart(const QString& number, const QString& title, const QString& artist = {})
    {
        w.PutCart(number, title, tone);
        auto item = w.Audio->HardDiskItem(number, 3);
        item->SetItemArtist(1, artist);
        qint32 r = 0;
        w.Audio->SaveItem(number, *item, 3, r);
    }
    // Writes a new WAV into the input folder and returns its path, ready to hand to Prepare. It
    // uses EXPECT because a GoogleTest ASSERT can stand only in a function that returns void; the
    // path is therefore returned even when writing failed.
    QString file(const QString& name)
    {
        const QString path = in + "/" + name;
        EXPECT_TRUE(importtest::WriteWav(path, 8000, 1, TonePcm(8000, 1, 0.5, 440)));
        return path;
    }
    // Flattens a tree into text so that a whole search result can be compared in one go. Top nodes
    // stand as they are and their children follow with two leading spaces; deeper levels are not
    // read.
    QStringList nodes(QTreeWidget* tree)
    {
        QStringList out;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* top = tree->topLevelItem(i);
            out << top->text(0);
            for (int c = 0; c < top->childCount(); ++c)
                out << "  " + top->child(c)->text(0);
        }
        return out;
    }
    // Must stay declared above w: members are built in this order and w takes root in its
    // constructor. They are destroyed in reverse, so the AudioWall goes before the folder it was
    // built on.
    bftest::TempDataRoot root;
    Wall w{root};
    // The same user object is passed to the windows a test opens. Choices the window stores can be
    // read back from it with ReadSetting, as the cart offset tests do.
    std::shared_ptr<IDirectoryEntry> user;
    QString in, tone;
};

} // namespace

TEST_F(Pages, MatchSearchListsResemblingCartsUnderTheirRow)
{
    // The highest cart bounds the range the test fills. With 40, the carts 3, 17, 25 and 31 are
    // all inside it, so cart 31 is left out of the result because its title does not match and not
    // because of its number.
    w.Audio->AudiowallSettings().SetHighestCart("40");
    // Carts 1 to 5 are used, so the first free cart lies above the match in cart 3.
    for (const char* c : {"1", "2", "4", "5"})
        cart(c, "Filler", "Band");
    cart("3", "Yesterday (Remastered)", "The Beatles");
    cart("17", "YESTERDAY");
    cart("25", "Yesturday"); // sounds the same
    cart("31", "Tomorrow", "Yesterday Men"); // the artist line holds the title: not a title match
    frmImportAudio f(*w.Audio, user);
    ASSERT_TRUE(f.Prepare(2, file("Yesterday.wav")));
    f.comboFilesTitleProcessing->setCurrentIndex(0);
    f.show();
    QApplication::processEvents();
    uHoverButton* search = f.cmdSearchForMatches[0];
    // The page opens with the button's own tip; a search gives it the AudioWall's name.
    EXPECT_EQ(search->toolTip(), "Search for matching items on the Audiowall");
    EXPECT_FALSE(f.treeMatches[0]->isVisible());
    // Taken before any search, while the tree is still hidden, so that the later checks can show
    // that the list gave up height to make room for the tree.
    const int fullHeight = f.lvwFiles->height();

    // One answer to the Title AND Artist question and the tree it should give. No accepts a match
    // on either, so carts 3, 17 and 25 are listed. Yes needs both, and as the row has no artist
    // the tree is wholly empty, without even a node for the row.
    struct Case {
        const char* name;
        int answer;
        QStringList tree;
    };
    const QStringList plain = {"Yesterday", "  3 : Yesterday (Remastered),The Beatles", "  17 : YESTERDAY",
                               "  25 : Yesturday"};
    for (const Case& c : {Case{"title or artist", platform::vbNo, plain},
                          Case{"title and artist: the row has no artist", platform::vbYes, {}}}) {
        root.Ui().Clear();
        // The answer has to be queued before the press, because the question comes up and the
        // search runs to its end inside that call. The checks below can then read the finished
        // result without waiting.
        root.Ui().QueueAnswer(c.answer);
        press(search);
        EXPECT_EQ(root.Ui().Messages(), QStringList{"Do you want to only see results that are a match for Title AND Artist?"})
            << c.name;
        EXPECT_EQ(nodes(f.treeMatches[0]), c.tree) << c.name;
        EXPECT_TRUE(f.treeMatches[0]->isVisible()) << c.name;
        EXPECT_FALSE(f.progScanForMatch[0]->isVisible()) << c.name;
        EXPECT_EQ(search->toolTip(), "Search for matching items on the AudioWall") << c.name;
        EXPECT_TRUE(search->isEnabled() && f.ctlWizard->cmdNext()->isEnabled() && f.ctlWizard->cmdBack()->isEnabled() &&
                    f.ctlWizard->cmdCancel()->isEnabled())
            << c.name;
        // The list ends above the tree, which reaches the button's foot.
        EXPECT_LT(f.lvwFiles->geometry().bottom(), f.treeMatches[0]->geometry().top()) << c.name;
        EXPECT_EQ(f.treeMatches[0]->geometry().bottom(), search->geometry().bottom()) << c.name;
        EXPECT_LT(f.lvwFiles->height(), fullHeight);
        if (c.answer == platform::vbNo) {
            importtest::Shot(f, "2-files-matches");
            // Closing or opening a row's node selects it.
            QTreeWidgetItem* top = f.treeMatches[0]->topLevelItem(0);
            // Clears the current item first; otherwise the node could have been current already
            // and the check after closing it would prove nothing.
            f.treeMatches[0]->setCurrentItem(nullptr);
            top->setExpanded(false);
            EXPECT_EQ(f.treeMatches[0]->currentItem(), top);
        }
    }

    // Cancel at the question starts nothing; with no ticked row the search refuses.
    root.Ui().Clear();
    root.Ui().QueueAnswer(platform::vbCancel);
    press(search);
    EXPECT_EQ(search->toolTip(), "Search for matching items on the AudioWall");
    EXPECT_FALSE(f.Wizard().mbSearchRunning);
    // The last search's tree still shows, and the list stays clear of it.
    EXPECT_TRUE(f.treeMatches[0]->isVisible());
    EXPECT_LT(f.lvwFiles->geometry().bottom(), f.treeMatches[0]->geometry().top());
    // This is the only row, so unticking it leaves nothing to search for. No answer is queued for
    // the next press, since the search must stop at its refusal before it gets to the question.
    f.lvwFiles->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    root.Ui().Clear();
    press(search);
    EXPECT_EQ(root.Ui().Messages(), QStringList{"You must select at least 1 item to be imported before you can search for "
                                                "existing matching items on the AudioWall"});
}

// Shows that one button both starts and stops the search. Cart 7 lies about 12 per cent of the way
// to cart 60 and cart 45 at 75 per cent, so a stop from 50 per cent on falls between them and only
// cart 7 may be listed.
TEST_F(Pages, PressingTheSearchButtonDuringTheWalkStopsIt)
{
    w.Audio->AudiowallSettings().SetHighestCart("60");
    cart("7", "Yesterday");
    cart("45", "Yesterday Once More");
    frmImportAudio f(*w.Audio, user);
    ASSERT_TRUE(f.Prepare(2, file("Yesterday.wav")));
    f.comboFilesTitleProcessing->setCurrentIndex(0);
    f.show();
    QApplication::processEvents();
    uHoverButton* search = f.cmdSearchForMatches[0];
    QStringList seen;
    bool pressed = false;
    // Runs inside the press further down, each time the walk reports progress. Once the stop has
    // been pressed it returns at once, so the button is not clicked twice and the state of the
    // wizard's buttons is not checked while the walk winds down.
    QObject::connect(&f.Wizard(), &cImportAudioWizard::SearchChanged, &f, [&](qint32) {
        if (!f.Wizard().mbSearchRunning || pressed)
            return;
        seen << search->toolTip();
        EXPECT_FALSE(f.ctlWizard->cmdNext()->isEnabled());
        EXPECT_FALSE(f.ctlWizard->cmdCancel()->isEnabled());
        if (f.Wizard().progScanForMatch[0] >= 50) {
            pressed = true;
            QTest::mouseClick(search, Qt::LeftButton, {}, search->rect().center());
        }
    });
    root.Ui().QueueAnswer(platform::vbNo);
    press(search);
    // Without this check a walk that never reported 50 per cent would run to its end, and the test
    // would fail later for a reason that is harder to see.
    ASSERT_TRUE(pressed);
    EXPECT_TRUE(seen.contains("Stop Searching"));
    EXPECT_EQ(nodes(f.treeMatches[0]), (QStringList{"Yesterday", "  7 : Yesterday"})); // 45 never reached
    EXPECT_FALSE(f.progScanForMatch[0]->isVisible());
    EXPECT_TRUE(search->isEnabled());
    EXPECT_EQ(search->toolTip(), "Search for matching items on the AudioWall");
    EXPECT_TRUE(f.ctlWizard->cmdNext()->isEnabled());
}

TEST_F(Pages, MatchTextComparesWithoutCaseOrBySound)
{
    // A match needs the search text inside the item regardless of case, or its sound pattern to
    // fit. Smith and Smyth both have the standard Soundex code S530, so "Robert Smyth" is found by
    // sound although the letters differ. An empty item matches nothing.
    struct Case {
        const char *item, *search;
        bool match;
    };
    for (const Case& c : {Case{"YESTERDAY", "yesterday", true}, Case{"Yesturday", "Yesterday", true},
                          Case{"Robert Smyth", "Smith", true}, Case{"Tomorrow", "Yesterday", false},
                          Case{"", "Yesterday", false}}) {
        // Builds the pattern that MatchSearchText expects from its caller: the sound codes of the
        // words with a star in place of each space and one at both ends, so the codes may stand
        // anywhere in the item but must keep their order.
        const QString pattern = "*" + cGeneralFunctions::SoundexText(c.search, true).replace(' ', '*') + "*";
        EXPECT_EQ(cImportAudioWizard::MatchSearchText(c.item, c.search, pattern), c.match) << c.item;
    }
}

// Follows the disc timer through its life: armed when the page opens, stopped after one read,
// armed again by a media change, and left alone when the page is entered again with its tracks
// already listed.
TEST_F(Pages, TheCdPageReadsTheDiscShortlyAfterItOpensAndAgainWhenItChanges)
{
    const QString cue = importtest::WriteDiscImage(root, {2.0, 1.0});
    ASSERT_FALSE(cue.isEmpty());
    frmImportAudio f(*w.Audio, user);
    ASSERT_TRUE(importtest::ShowOnDisc(f, cue));
    EXPECT_TRUE(root.Ui().Messages().isEmpty());
    ASSERT_TRUE(f.Wizard().Grabber());
    EXPECT_TRUE(f.tmrCd->isActive());
    // The list must still be empty here, which shows that the page opens first and that the disc
    // is read only when the timer fires.
    EXPECT_EQ(f.lvwCDTracks->topLevelItemCount(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(f.lvwCDTracks->topLevelItemCount(), 2, 2000);
    EXPECT_FALSE(f.tmrCd->isActive()); // once per arming
    EXPECT_EQ(f.lvwCDTracks->topLevelItem(1)->text(1), "02");
    press(f.cmdCDSelectAll);
    EXPECT_EQ(f.windowTitle(), "Import Audio - 2 items");
    importtest::Shot(f, "3-cd");

    // A new disc: the list is read again after the timer.
    f.Wizard().lvwCDTracks.Clear();
    // The wizard's list was emptied just before, so the count of 2 further down can come only from
    // a second read of the disc. The wait is on the timer going idle, after which both the
    // wizard's list and the widget must be full again.
    f.Wizard().MediaChanged();
    EXPECT_TRUE(f.tmrCd->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!f.tmrCd->isActive(), 2000);
    EXPECT_EQ(f.Wizard().lvwCDTracks.Count(), 2);
    EXPECT_EQ(f.lvwCDTracks->topLevelItemCount(), 2);

    // Leaving and entering the page again keeps the one grabber.
    cCDGrabber* grabber = f.Wizard().Grabber();
    press(f.ctlWizard->cmdBack());
    f.optRipCD->setChecked(true);
    press(f.ctlWizard->cmdNext());
    EXPECT_EQ(f.Wizard().Grabber(), grabber);
    // Coming back to a page whose tracks are already listed must not arm the timer; another read
    // of the disc would follow if it did.
    EXPECT_FALSE(f.tmrCd->isActive());
}

TEST_F(Pages, GetTitlesIsGreyedNotHiddenWhenLookUpsAreOff)
{
    for (bool lookUps : {false, true}) {
        w.Audio->AudiowallSettings().SetFreeDBEnabled(lookUps);
        frmImportAudio f(*w.Audio, user);
        // The path names nothing, so no disc is found and the state of the button depends on the
        // look-up setting alone.
        f.Wizard().CDDrivePath = root.File("no-such-drive.cue");
        ASSERT_TRUE(f.Prepare(1));
        f.show();
        QApplication::processEvents();
        EXPECT_TRUE(f.cmdCDQueryCDDB->isVisible()) << lookUps;
        EXPECT_EQ(f.cmdCDQueryCDDB->isEnabled(), lookUps) << lookUps;
        f.Wizard().mbClosing = true;
    }
}

// Records each status the CD page shows during the scan and the look-up, then checks which
// controls work afterwards. The two cases differ only in the look-up settings, so any difference
// in the panel, the picture or the title controls comes from those.
TEST_F(Pages, TheCdPageShowsWhatItIsDoingAndEnablesItsControlsAfterTheScan)
{
    // The entry has to fit the disc image written below. At 75 frames a second, offsets 150 and
    // 300 put the tracks at seconds 2 and 4. The disc ID follows from that: digit sum 2 + 4 gives
    // 06, playing time 7 - 2 = 5 seconds gives 0005, and two tracks give 02, together 06000502.
    const QStringList entry = {"# xmcd", "#", "# Track frame offsets:", "#\t150", "#\t300", "#",
                               "# Disc length: 7 seconds", "#", "# Revision: 1", "# Submitted via: test 1.0", "#",
                               "DISCID=06000502", "DTITLE=The Band / Test Album", "DYEAR=2024", "DGENRE=Rock",
                               "TTITLE0=First Song", "TTITLE1=Second Song", "EXTD=", "EXTT0=", "EXTT1=", "PLAYORDER="};
    importtest::CddbServer server("06000502", entry);
    const QString cue = importtest::WriteDiscImage(root, {2.0, 3.0});
    ASSERT_FALSE(cue.isEmpty());
    const QString hidden = "(hidden)";
    // What a case expects: the panel texts in order, with "(hidden)" for the moment the panel goes
    // away, then whether the globe has replaced the CD picture at the end and whether the title
    // controls are enabled.
    const struct {
        const char* name;
        bool lookUps;
        QStringList panel;
        bool globe, titleControls;
    } cases[] = {
        {"look-ups after the scan", true, {"Scanning CD...", "Connecting...", "Reading...", "Updating...", hidden}, true, true},
        {"no look-ups", false, {"Scanning CD...", hidden}, false, false},
    };
    for (const auto& c : cases) {
        IAudiowallSettings& s = w.Audio->AudiowallSettings();
        s.SetFreeDBEnabled(c.lookUps);
        s.SetFreeDBLookupAfterScan(c.lookUps);
        s.SetFreeDBEmail("studio@example.com");
        frmImportAudio f(*w.Audio, user);
        f.Wizard().CDDrivePath = cue;
        // Points the look-up at the server object above on the local machine, with the port it was
        // given, so the test needs no outside network.
        f.Wizard().FreeDBServerOverride = "127.0.0.1:" + QString::number(server.Port());
        ASSERT_TRUE(f.Prepare(1));
        QStringList panel;
        bool lockedWhileScanning = false;
        // Connected before show, because the scan starts once the window is up and its first
        // status would be missed otherwise. Visibility is asked relative to the page's frame, so
        // it does not depend on the state of the windows around it.
        QObject::connect(&f.Wizard(), &cImportAudioWizard::CDStatusChanged, &f, [&] {
            panel << (f.pnlCDQueryStatus->isVisibleTo(f.fraRipCD) ? f.pnlCDQueryStatus->text() : hidden);
            // The lock is read at the first status only, which is the one for the scan. At that
            // point the list and the controls must be greyed, with the CD picture showing and the
            // globe not yet.
            if (panel.size() == 1)
                lockedWhileScanning = !f.lvwCDTracks->isEnabled() && !f.cmdCDSelectAll->isEnabled() &&
                                      !f.chkCDTitle->isEnabled() && !f.comboCDContentType->isEnabled() &&
                                      f.imgCD->isVisibleTo(f.fraRipCD) && !f.imgFreeDB->isVisibleTo(f.fraRipCD);
        });
        f.show();
        QApplication::processEvents();
        QTRY_COMPARE_WITH_TIMEOUT(f.lvwCDTracks->topLevelItemCount(), 2, 5000);
        EXPECT_EQ(panel, c.panel) << c.name;
        EXPECT_TRUE(lockedWhileScanning) << c.name;
        EXPECT_EQ(f.imgFreeDB->isVisibleTo(f.fraRipCD), c.globe) << c.name;
        EXPECT_EQ(f.imgCD->isVisibleTo(f.fraRipCD), !c.globe) << c.name;
        // A usable disc: the page's controls work again; the title order, the separators
        // and the search follow the look-up setting.
        for (QWidget* on : {static_cast<QWidget*>(f.lvwCDTracks), static_cast<QWidget*>(f.cmdCDSelectAll),
                            static_cast<QWidget*>(f.cmdCDDeselectAll), static_cast<QWidget*>(f.cmdCDQueryCDDB),
                            static_cast<QWidget*>(f.chkCDTitle), static_cast<QWidget*>(f.chkCDArtist),
                            static_cast<QWidget*>(f.comboCDContentType), static_cast<QWidget*>(f.lblCDTitleHandlingDesc)})
            EXPECT_TRUE(on->isEnabled()) << c.name << " " << on->objectName().toStdString();
        // These four act on looked-up titles, so they stay greyed without look-ups even on a
        // readable disc. The Get Titles button belongs to the group above instead and is expected
        // to work in both cases once a disc has been read.
        for (QWidget* titling : {static_cast<QWidget*>(f.comboCDTitleOrder), static_cast<QWidget*>(f.comboCdTitleSeparator[0]),
                                 static_cast<QWidget*>(f.comboCdTitleSeparator[1]),
                                 static_cast<QWidget*>(f.cmdSearchForMatches[1])})
            EXPECT_EQ(titling->isEnabled(), c.titleControls) << c.name << " " << titling->objectName().toStdString();
        // Without a look-up the tracks keep the numbered titles given by the scan, so the first
        // row reads "Track 1".
        EXPECT_EQ(f.lvwCDTracks->topLevelItem(0)->text(2), c.lookUps ? "First Song" : "Track 1") << c.name;
        f.Wizard().mbClosing = true;
    }
}

TEST_F(Pages, ACompilationsLookUpGivesEachTrackItsArtistAndOffersTheSlashAsSeparator)
{
    // Describes the same disc layout as the entry in the test above, so the same disc ID applies.
    // Here each track title holds artist and title with a slash between them, which is what the
    // separator choice has to pick up.
    const QStringList entry = {"# xmcd", "#", "# Track frame offsets:", "#\t150", "#\t300", "#",
                               "# Disc length: 7 seconds", "#", "# Revision: 1", "# Submitted via: test 1.0", "#",
                               "DISCID=06000502", "DTITLE=Various / Summer Hits", "DYEAR=2024", "DGENRE=Pop",
                               "TTITLE0=Anna Reed / First Song", "TTITLE1=The Tide / Second Song", "EXTD=", "EXTT0=",
                               "EXTT1=", "PLAYORDER="};
    importtest::CddbServer server("06000502", entry);
    const QString cue = importtest::WriteDiscImage(root, {2.0, 3.0});
    ASSERT_FALSE(cue.isEmpty());
    IAudiowallSettings& s = w.Audio->AudiowallSettings();
    s.SetFreeDBEnabled(true);
    // With the automatic look-up off, the scan ends with plain track titles, and the look-up
    // starts only at the press of the button further down.
    s.SetFreeDBLookupAfterScan(false);
    s.SetFreeDBEmail("studio@example.com");
    frmImportAudio f(*w.Audio, user);
    f.Wizard().CDDrivePath = cue;
    f.Wizard().FreeDBServerOverride = "127.0.0.1:" + QString::number(server.Port());
    ASSERT_TRUE(f.Prepare(1));
    f.show();
    QApplication::processEvents();
    QTRY_COMPARE_WITH_TIMEOUT(f.lvwCDTracks->topLevelItemCount(), 2, 5000);
    // The press is made only once the button is enabled; a click on a disabled button does
    // nothing, and the wait for the globe would then run out.
    QTRY_VERIFY_WITH_TIMEOUT(f.cmdCDQueryCDDB->isEnabled(), 5000);
    press(f.cmdCDQueryCDDB);
    QTRY_VERIFY_WITH_TIMEOUT(f.imgFreeDB->isVisibleTo(f.fraRipCD), 5000);
    EXPECT_EQ(f.comboCdTitleSeparator[0]->currentText(), "/") << "the one separator every title holds";
    // How "Anna Reed / First Song" is split. The normal order takes the part before the slash as
    // artist and the part after it as title; the reversed order swaps the two. The first case
    // needs no key press, as the order starts at index 0.
    const struct {
        const char* order;
        int index;
        QString title0, artist0, title1, artist1;
    } cases[] = {
        {"Normal", 0, "First Song", "Anna Reed", "Second Song", "The Tide"},
        {"Reversed", 1, "Anna Reed", "First Song", "The Tide", "Second Song"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        // Chosen as a user does, which the page follows.
        f.comboCDTitleOrder->setFocus();
        while (f.comboCDTitleOrder->currentIndex() < c.index)
            QTest::keyClick(f.comboCDTitleOrder, Qt::Key_Down);
        QApplication::processEvents();
        ASSERT_EQ(f.comboCDTitleOrder->currentIndex(), c.index);
        QTreeWidgetItem* first = f.lvwCDTracks->topLevelItem(0);
        QTreeWidgetItem* second = f.lvwCDTracks->topLevelItem(1);
        EXPECT_EQ(first->text(2), c.title0);
        EXPECT_EQ(first->text(3), c.artist0);
        EXPECT_EQ(second->text(2), c.title1);
        EXPECT_EQ(second->text(3), c.artist1);
    }
    f.Wizard().mbClosing = true;
}

// Checks which engine reports may reach the status line and the bar. Outside a run none do, during
// an import only kind 115 does, and during a rip a report of another kind is shown as well. Kind 7
// serves here as an example of such another kind.
TEST_F(Pages, EngineReportsShowOnlyWhileTheirRunIs)
{
    frmImportAudio f(*w.Audio, user);
    ASSERT_TRUE(f.Prepare(0));
    // The reports are sent through the callback interface, the way an audio engine sees the
    // window, and not through the window's own type.
    IAudioCallback& engine = f;
    struct Case {
        const char* name;
        bool importing, ripping;
        qint32 kind;
        bool shown;
    };
    for (const Case& c : {Case{"import report, no run", false, false, 115, false},
                          Case{"import report during an import", true, false, 115, true},
                          Case{"other report during an import", true, false, 7, false},
                          Case{"any report during a rip", false, true, 7, true}}) {
        f.Wizard().mbImporting = c.importing;
        f.Wizard().mbRipImporting = c.ripping;
        f.Wizard().lblCurrentStatus.clear();
        f.lblCurrentStatus->setText("before");
        // A marker that none of the reports would set: start gives 0, progress gives 42 and end
        // gives 100. A bar still at 5 therefore proves that the report was ignored.
        f.prgCurrent->setValue(5);
        engine.ProgressStart(c.kind, "Reading");
        EXPECT_EQ(f.lblCurrentStatus->text(), c.shown ? "Reading" : "before") << c.name;
        EXPECT_EQ(f.prgCurrent->value(), c.shown ? 0 : 5) << c.name;
        bool cancel = false;
        engine.Progress2(c.kind, "Converting", 42, cancel);
        EXPECT_EQ(f.prgCurrent->value(), c.shown ? 42 : 5) << c.name;
        EXPECT_FALSE(cancel);
        engine.ProgressEnd(c.kind, "Converting");
        EXPECT_EQ(f.prgCurrent->value(), c.shown ? 100 : 5) << c.name;
    }
    f.Wizard().mbImporting = f.Wizard().mbRipImporting = false;
}

// Presses Cancel from inside a running import. The run has to end before all three files are in,
// the results must say so, and the window must stay open without the question it asks about
// closing the wizard.
TEST_F(Pages, CancelDuringAnImportStopsTheRunAndKeepsTheWindowOpen)
{
    frmImportAudio f(*w.Audio, user);
    // Stands in for the rights check and lets every cart be edited, so that none of the three
    // files is turned down before the import starts.
    f.Wizard().CanEditCart = [](const QString&) { return true; };
    f.Wizard().LogEvent = [](qint32, qint32, const QString&, const QString&, qint32) {};
    ASSERT_TRUE(f.Prepare(2, file("One.wav") + "|" + file("Two.wav") + "|" + file("Three.wav")));
    f.show();
    QApplication::processEvents();
    bool pressed = false;
    // Waits for the first "Processing" line in the results, because only then is an item really
    // under way. The flag is set before the click, since the click may itself change the results
    // and bring the handler back in.
    QObject::connect(&f.Wizard(), &cImportAudioWizard::ResultsChanged, &f, [&] {
        if (pressed || !f.Wizard().mbImporting || !f.Wizard().txtResults.contains("Processing"))
            return;
        pressed = true;
        ASSERT_TRUE(f.ctlWizard->cmdCancel()->isEnabled());
        QTest::mouseClick(f.ctlWizard->cmdCancel(), Qt::LeftButton, {}, f.ctlWizard->cmdCancel()->rect().center());
        EXPECT_FALSE(f.ctlWizard->cmdCancel()->isEnabled());
    });
    for (int i = 0; i < 3; ++i) // the cart, format and summary pages
        press(f.ctlWizard->cmdNext());
    ASSERT_EQ(f.ctlWizard->CurrentPage()->PageReference(), cImportAudioWizard::PageSummary);
    // Empties the record of messages, so that the first one found afterwards is the question that
    // starts the import.
    root.Ui().Clear();
    root.Ui().QueueAnswer(platform::vbYes);
    press(f.ctlWizard->cmdNext());
    ASSERT_TRUE(pressed) << f.Wizard().txtResults.toStdString() << root.Ui().Messages().join("|").toStdString();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(root.Ui().Messages().value(0), "Are you sure you want to import this audio?");
    EXPECT_FALSE(root.Ui().Messages().contains("Are you sure you want to close the Import Audio Wizard?"));
    // Which item the stop falls on is left open. It is enough that fewer than the three files were
    // imported.
    EXPECT_LT(f.Wizard().mlImportedCount, 3);
    EXPECT_TRUE(f.Wizard().txtResults.contains("Cancelled")) << f.Wizard().txtResults.toStdString();
}

TEST_F(Pages, NormalisationFieldKeepsAWholePercentage)
{
    w.Audio->AudiowallSettings().SetDefaultNormalisePercent(80);
    frmImportAudio f(*w.Audio, user);
    ASSERT_TRUE(f.Prepare(0));
    f.show();
    // Focus events reach the fields only in the active window. The field tidies its text when it
    // loses the focus, so without this the checks in the loop would see the text just as it was
    // put in.
    QApplication::setActiveWindow(&f);
    f.ctlWizard->DisplayPage(f.ctlWizard->FindPage(cImportAudioWizard::PageFormat, {}), Forward);
    QApplication::processEvents();
    EXPECT_FALSE(f.txtNormalise->isEnabled());
    press(f.chkNormalise);
    ASSERT_TRUE(f.txtNormalise->isEnabled());
    // The kept value is a whole number from 1 to 100. Empty, 0 and -20 become 1, and 150 becomes
    // 100. Halves go to the even neighbour, so 12.5 becomes 12 but 13.5 becomes 14.
    for (const auto& [typed, kept] : std::initializer_list<std::pair<const char*, const char*>>{
             {"", "1"}, {"150", "100"}, {"12.5", "12"}, {"13.5", "14"}, {"0", "1"}, {"-20", "1"}, {"75", "75"}}) {
        f.txtNormalise->setFocus();
        // Setting the text directly puts the whole string into the field at once, unlike typing,
        // where keys can be refused one by one. The tidying on leaving must cope with either.
        f.txtNormalise->setText(typed);
        f.chkAutoExtro->setFocus(); // leaving the field
        QApplication::processEvents();
        EXPECT_EQ(f.txtNormalise->text(), kept) << typed;
        EXPECT_EQ(f.Wizard().txtNormalise, kept) << typed;
    }
    press(f.cmdNormaliseDefault);
    EXPECT_EQ(f.txtNormalise->text(), "80");
}

// When the AudioWall both sets normalisation by default and locks it, the box is ticked and
// greyed. The percentage, the mode and the default button must be greyed too, although the tick
// alone would enable them.
TEST_F(Pages, NormalisationLockedOnByTheAudiowallCannotBeChanged)
{
    w.Audio->AudiowallSettings().SetNormaliseByDefault(true);
    w.Audio->AudiowallSettings().SetNormaliseLocked(true);
    frmImportAudio f(*w.Audio, user);
    ASSERT_TRUE(f.Prepare(0));
    EXPECT_TRUE(f.chkNormalise->isChecked());
    EXPECT_FALSE(f.chkNormalise->isEnabled());
    for (QWidget* c : {static_cast<QWidget*>(f.txtNormalise), static_cast<QWidget*>(f.comboNormalisationMode),
                       static_cast<QWidget*>(f.cmdNormaliseDefault)})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
}

TEST_F(Pages, TheFormatButtonChoosesTheConvertFormat)
{
    frmImportAudio f(*w.Audio, user);
    ASSERT_TRUE(f.Prepare(0));
    f.show();
    f.ctlWizard->DisplayPage(f.ctlWizard->FindPage(cImportAudioWizard::PageFormat, {}), Forward);
    QApplication::processEvents();
    EXPECT_FALSE(f.cmdAudioFormatConvert->isEnabled());
    press(f.optAudioFormatConvert);
    ASSERT_TRUE(f.cmdAudioFormatConvert->isEnabled());
    importtest::Shot(f, "5-format-convert");
    const QString before = f.lblAudioFormatConvert->text();
    EXPECT_FALSE(before.isEmpty());
    struct Case {
        const char* name;
        bool ok;
        qint32 type;
    };
    // The order matters. The cancelled choice comes first, while the format is still the WAV the
    // window started with, so it shows that changes made in the chooser are dropped unless OK is
    // pressed.
    for (const Case& c : {Case{"cancel keeps the format", false, afcWAV}, Case{"MP3 chosen", true, afcMP3}}) {
        // Acts on the chooser while it is open, and so has to be set up before the press that
        // opens it. The count of windows shown is checked afterwards, as a chooser that never
        // opened would leave the checks in this script unrun.
        bftest::Answering<frmSelectAudioFormat> script([&](frmSelectAudioFormat& d) {
            d.comboFormatType->setCurrentIndex(d.comboFormatType->findText("MP3"));
            // Chosen after the format type, because the bit rate belongs to MP3 here; the line
            // below confirms that its list is enabled for that type.
            d.comboBitRate->setCurrentIndex(d.comboBitRate->findData(192));
            EXPECT_TRUE(d.comboBitRate->isEnabled());
            importtest::Shot(d, "5-format-chooser");
            (c.ok ? d.cmdOK : d.cmdCancel)->Click();
        });
        press(f.cmdAudioFormatConvert);
        EXPECT_EQ(script.shown, 1) << c.name;
        EXPECT_EQ(f.Wizard().mclsDestFormat->FormatType(), c.type) << c.name;
        EXPECT_EQ(f.lblAudioFormatConvert->text(), f.Wizard().mclsDestFormat->FormatName()) << c.name;
    }
    EXPECT_EQ(f.Wizard().mclsDestFormat->BitRate(), 192);
    EXPECT_NE(f.lblAudioFormatConvert->text(), before);
}

// Compares the place of each listed control with the layout tables the window is built from, so a
// control that is moved, renamed or put into another frame shows up by name.
TEST_F(Pages, ThePagesControlsSitAtTheirPlaces)
{
    frmImportAudio f(*w.Audio, user);
    ASSERT_TRUE(f.Prepare(0));
    struct Table {
        QWidget* frame;
        const Twips::tyPlace* places;
        size_t count;
    };
    auto frame = [&](const char* name) { return f.findChild<QWidget*>(name); };
    // The cart page's table serves two frames: entries 0 to 11 are looked for directly in
    // fraHDRefs and entries 13 and 14 in fraCZOptions. Entry 12 is not compared. These counts must
    // be changed along with the table if entries are added or moved.
    const Table tables[] = {
        {f.fraChoose, L::Source.data(), L::Source.size()},
        {f.fraImportFiles, L::Files.data(), L::Files.size()},
        {f.fraRipCD, L::CD.data(), L::CD.size()},
        {f.fraHDRefs, L::Carts.data(), 12},
        {frame("fraCZOptions"), L::Carts.data() + 13, 2},
        {f.fraAudioFormat, L::Format.data(), L::Format.size()},
        {frame("fraAudioFormatConvert"), L::FormatConvert.data(), L::FormatConvert.size()},
        {frame("fraFilesOtherAudioOptions"), L::OtherOptions.data(), L::OtherOptions.size()},
        {frame("fraNormalise"), L::Normalise.data(), L::Normalise.size()},
        {f.fraSummary, L::Summary.data(), L::Summary.size()},
        {f.fraImporting, L::Importing.data(), L::Importing.size()},
    };
    for (const Table& t : tables) {
        ASSERT_TRUE(t.frame);
        for (size_t i = 0; i < t.count; ++i) {
            const Twips::tyPlace& p = t.places[i];
            // Only direct children count, for two reasons: a place is relative to the parent, and
            // a control of the same name deeper down must not be taken for this one.
            auto* c = t.frame->findChild<QWidget*>(p.Name, Qt::FindDirectChildrenOnly);
            ASSERT_TRUE(c) << t.frame->objectName().toStdString() << " " << p.Name;
            EXPECT_EQ(c->geometry(), Twips::Rect(p)) << p.Name;
        }
    }
    EXPECT_FALSE(frame("fraCZOptions")->isVisibleTo(f.fraHDRefs));
}

TEST_F(Pages, ColumnWidthsShareWhatTheFixedColumnsLeave)
{
    struct Case {
        L::ListKind kind;
        bool categories;
        // Widths by column, where 0 means not shown. With 8040 and categories the file list keeps
        // 285, 1700 and 900 fixed and loses 330 to the edges, which leaves 4825; a quarter of that
        // is 1206. Without categories column 8 drops to 0 and three columns share, giving 1608
        // each.
        std::array<qint32, 10> widths;
    };
    // Every list also gives up 225, 90 and 15 to its scroll bar and borders.
    for (const Case& c : {Case{L::FilesList, true, {285, 1700, 1206, 1206, 0, 0, 0, 1206, 1206, 900}},
                          Case{L::FilesList, false, {285, 1700, 1608, 1608, 0, 0, 0, 1608, 0, 900}},
                          Case{L::CDTracks, false, {285, 450, 2025, 2025, 0, 0, 0, 2025, 0, 900}},
                          Case{L::CDTracks, true, {285, 450, 1519, 1519, 0, 0, 0, 1519, 1519, 900}},
                          Case{L::SummaryList, true, {1000, 800, 1252, 1252, 0, 0, 0, 1252, 1252, 900}}})
        EXPECT_EQ(L::ColumnWidths(c.kind, 8040, c.categories), c.widths) << c.kind << c.categories;
    // Halves go to the even number: 6 left over shared by 4.
    EXPECT_EQ(L::ColumnWidths(L::FilesList, 285 + 1700 + 900 + 330 + 6, true)[2], 2);
    // A share of 10 / 4 = 2.5 must give 2, where ordinary rounding would give 3. Together with the
    // line above, where 6 / 4 = 1.5 gives 2, this pins the rounding to the even number.
    EXPECT_EQ(L::ColumnWidths(L::FilesList, 285 + 1700 + 900 + 330 + 10, true)[2], 2);
    // The window shares its lists' own widths.
    frmImportAudio f(*w.Audio, user);
    ASSERT_TRUE(f.Prepare(0));
    // Starts from the list's real width in pixels, turned into twips for the calculation and back
    // into pixels for the comparison, so it holds whatever size the list has on this screen.
    const auto files = L::ColumnWidths(L::FilesList, Twips::FromPixelsX(f.lvwFiles->width()), true);
    EXPECT_EQ(f.lvwFiles->columnWidth(2), Twips::ToPixelsX(files[2]));
    EXPECT_TRUE(f.lvwFiles->isColumnHidden(4));
}

TEST_F(Pages, TheEntryFillsTheFirstCartItIsGiven)
{
    // Cart 321 lies within this range, so the user has the right to the cart handed in below.
    user->CartRights().AddRange(1, 9999);
    // Has to be in place before DisplayWizard is called, since the window it checks is made and
    // shown inside that call and is not available to the test otherwise.
    bftest::Answering<frmImportAudio> script([&](frmImportAudio& f) {
        EXPECT_EQ(f.ctlWizard->CurrentPage()->PageReference(), cImportAudioWizard::PageFiles);
        EXPECT_EQ(f.txtInitialHDRef->text(), "321");
        EXPECT_EQ(f.lvwFiles->topLevelItemCount(), 1);
        f.Wizard().mbClosing = true;
    });
    frmImportAudio::DisplayWizard(w.Audio.get(), user, nullptr, 2, "321", file("Handed In.wav"));
    EXPECT_EQ(script.shown, 1);
}

TEST_F(Pages, HeadingsSortTheListsAndTheSameHeadingReversesIt)
{
    struct Case {
        const char* name;
        qint32 column;
        bool tagged;
        qint32 key;
        bool descending;
        QStringList order;
    };
    cImportList list;
    // The rows go in as b, a, c, which is neither rising nor falling order, so a sort that does
    // nothing cannot pass a case.
    for (const auto& [key, cut, title] : {std::tuple{"fb", "10", "b"}, std::tuple{"fa", "9", "a"},
                                          std::tuple{"fc", "100", "c"}}) {
        tyImportRow& r = list.Add(key, QString("FileName=") + key);
        r.Cells["TITLE"] = title;
        r.Cells["CUTID"] = cut;
        // Padding with zeros to equal length makes a text comparison follow the numbers: 9, 10,
        // 100. Compared as plain text the same cut IDs would come out as 10, 100, 9.
        r.Cells["CUTIDSORT"] = QString(cut).rightJustified(32, '0');
    }
    const QStringList keys = {"RAW", "FILENAME", "TITLE", "ARTIST", "DESC", "CUTID", "CUTIDSORT"};
    // Shared by all the cases below, which therefore depend on their order: each click starts from
    // the column and direction that the click before it left behind.
    cImportAudioWizard::tySort sort;
    auto order = [&] {
        QStringList out;
        for (const auto& r : list.Rows())
            out << r.Key;
        return out;
    };
    for (const Case& c : {Case{"title", 3, false, 2, false, {"fa", "fb", "fc"}},
                          Case{"title again", 3, false, 2, true, {"fc", "fb", "fa"}},
                          Case{"file name: the row's own text", 2, false, 0, true, {"fc", "fb", "fa"}},
                          Case{"cut ID by its padded key", 6, true, 6, true, {"fc", "fb", "fa"}},
                          Case{"cut ID again", 6, true, 6, false, {"fa", "fb", "fc"}}}) {
        // Columns count from 1 and keys from 0, so title column 3 gives key 2. Column 2 gives key
        // 0, the row's own text, and a tagged column moves on to the padded key, so column 6 gives
        // 6. The same heading again turns the direction, while a new heading keeps it.
        cImportAudioWizard::ColumnClick(list, sort, c.column, c.tagged, keys);
        EXPECT_TRUE(sort.Sorted) << c.name;
        EXPECT_EQ(sort.Key, c.key) << c.name;
        EXPECT_EQ(sort.Descending, c.descending) << c.name;
        EXPECT_EQ(order(), c.order) << c.name;
    }

    // Through the file list's headings.
    frmImportAudio f(*w.Audio, user);
    ASSERT_TRUE(f.Prepare(2, file("b.wav") + "|" + file("a.wav") + "|" + file("c.wav")));
    f.comboFilesTitleProcessing->setCurrentIndex(0);
    f.show();
    QApplication::processEvents();
    QHeaderView* header = f.lvwFiles->header();
    // Clicks on the header's viewport a few pixels inside the left edge of the section, so that
    // the sort is started through the widget as by a user.
    auto clickHeading = [&](int section) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
        QApplication::processEvents();
    };
    auto titles = [&] {
        QStringList out;
        for (int i = 0; i < f.lvwFiles->topLevelItemCount(); ++i)
            out << f.lvwFiles->topLevelItem(i)->text(2);
        return out;
    };
    clickHeading(2);
    EXPECT_EQ(titles(), (QStringList{"a", "b", "c"}));
    clickHeading(2);
    EXPECT_EQ(titles(), (QStringList{"c", "b", "a"}));
    clickHeading(3); // another heading keeps the order
    EXPECT_TRUE(f.Wizard().FilesSort.Descending);
}

TEST_F(Pages, DoubleClickingASummaryRowSaysWhyItWillNotBeImported)
{
    frmImportAudio f(*w.Audio, user);
    // Refuses every cart, which is what gives the summary row its reason for not being imported.
    // That reason is held in the row's Tag and must not be empty for the rest of the test to mean
    // anything.
    f.Wizard().CanEditCart = [](const QString&) { return false; };
    ASSERT_TRUE(f.Prepare(2, file("Song.wav")));
    f.show();
    QApplication::processEvents();
    for (int i = 0; i < 3; ++i) // the cart, format and summary pages
        press(f.ctlWizard->cmdNext());
    ASSERT_EQ(f.ctlWizard->CurrentPage()->PageReference(), cImportAudioWizard::PageSummary);
    ASSERT_EQ(f.lvwSummary->topLevelItemCount(), 1);
    const tyImportRow& row = f.Wizard().lvwSummary.Rows()[0];
    ASSERT_FALSE(row.Tag.isEmpty());
    root.Ui().Clear();
    QTreeWidgetItem* item = f.lvwSummary->topLevelItem(0);
    const QPoint at = f.lvwSummary->visualItemRect(item).center();
    QTest::mouseClick(f.lvwSummary->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(f.lvwSummary->viewport(), Qt::LeftButton, {}, at);
    // Exactly one message is required, so the plain click before the double click must have shown
    // none. It also guards the indexed reads below.
    ASSERT_EQ(root.Ui().Records().size(), 1u);
    EXPECT_EQ(root.Ui().Messages()[0], row.Text + " will not be imported because: " + row.Tag);
    EXPECT_EQ(root.Ui().Records()[0].style, platform::vbExclamation);
}

TEST_F(Pages, TheNormalisationDefaultsFollowTheAudiowallsMode)
{
    struct Case {
        qint32 percent, mode;
        const char *text, *label;
    };
    // A stored percentage of 0 means none was set, and the mode then gives its own: 63 for peak
    // and 20 for RMS. A percentage that was set, such as 55, is kept as it is.
    for (const Case& c : {Case{0, 0, "63", "Percentage to Peak Normalise to: "},
                          Case{0, 1, "20", "Percentage to RMS Normalise to: "},
                          Case{55, 1, "55", "Percentage to RMS Normalise to: "}}) {
        IAudiowallSettings& s = w.Audio->AudiowallSettings();
        s.SetDefaultNormalisePercent(c.percent);
        s.SetDefaultNormaliseMode(c.mode);
        s.SetNormalisationMode(1 - c.mode); // the other mode setting does not decide
        frmImportAudio f(*w.Audio, user);
        ASSERT_TRUE(f.Prepare(0));
        EXPECT_EQ(f.txtNormalise->text(), c.text) << c.percent << " " << c.mode;
        EXPECT_EQ(f.lblNormaliseDesc->text(), c.label) << c.percent << " " << c.mode;
    }
}

TEST_F(Pages, TheNumberFieldsTakeDigitsAndTheOffsetItsSign)
{
    frmImportAudio f(*w.Audio, user);
    ASSERT_TRUE(f.Prepare(0));
    f.show();
    QApplication::setActiveWindow(&f);
    f.ctlWizard->DisplayPage(f.ctlWizard->FindPage(cImportAudioWizard::PageCarts, {}), Forward);
    QApplication::processEvents();
    struct Case {
        QLineEdit* field;
        const char *typed, *kept;
    };
    // The keys a field does not take are dropped one by one while the rest stay, so "12a.3" leaves
    // 123 and "+2,5" leaves +25. The last case leaves +25 in the offset, which the checks after
    // the loop rely on.
    for (const Case& c : {Case{f.txtInitialHDRef, "12a.3", "123"}, Case{f.txtHDOffset, "-1x0", "-10"},
                          Case{f.txtHDOffset, "+2,5", "+25"}}) {
        // The offset is greyed until cut IDs and the offset box are chosen. This is done only
        // while it is still greyed, because a second press would untick the box again.
        if (c.field == f.txtHDOffset && !f.txtHDOffset->isEnabled()) {
            press(f.optUseCutIDs);
            press(f.chkHDRefOffset);
        }
        c.field->clear();
        QTest::keyClicks(c.field, c.typed);
        EXPECT_EQ(c.field->text(), c.kept) << c.typed;
    }
    // Leaving the offset writes it with its sign and stores it.
    f.txtHDOffset->setFocus();
    f.chkOverwriteHDItems->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f.txtHDOffset->text(), "+25");
    // The field shows a plus sign but the setting is stored without it. The fallback "none" tells
    // a setting that was never written from one that holds a number.
    EXPECT_EQ(user->ReadSetting("ImportAudio.HDRefOffset", "none"), "25");
}

TEST_F(Pages, ADecimalPointIsReadAsTypedWhereTheBoxRoundsAndAWholeNumberBoxSaysItRefusesIt)
{
    frmImportAudio f(*w.Audio, user);
    ASSERT_TRUE(f.Prepare(0));
    f.show();
    QApplication::setActiveWindow(&f);
    f.ctlWizard->DisplayPage(f.ctlWizard->FindPage(cImportAudioWizard::PageCarts, {}), Forward);
    QApplication::processEvents();
    // The first cart number takes whole numbers only: the point is refused, and the box says so.
    f.txtInitialHDRef->setFocus();
    f.txtInitialHDRef->setText("12");
    f.txtInitialHDRef->setCursorPosition(2);
    // Takes away any tip that is still up, so that the one found after the key press was brought
    // up by that key.
    QToolTip::hideText();
    QTest::keyClicks(f.txtInitialHDRef, ".");
    EXPECT_EQ(f.txtInitialHDRef->text(), "12");
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "Only whole numbers can be typed here");
    QToolTip::hideText();

    press(f.optUseCutIDs);
    press(f.chkHDRefOffset);
    ASSERT_TRUE(f.txtHDOffset->isEnabled());
    struct Case {
        const char* typed;
        const char* shown;
        const char* stored;
    };
    // The offset takes the point while typing and rounds when it is left: 12.6 shows as +13 and is
    // stored as 13, and -2.4 becomes -2 in both. With "1.2.3" the result is 1.
    for (const Case& c : {Case{"12.6", "+13", "13"}, Case{"-2.4", "-2", "-2"}, Case{"1.2.3", "+1", "1"}}) {
        f.txtHDOffset->setFocus();
        f.txtHDOffset->selectAll();
        QTest::keyClicks(f.txtHDOffset, c.typed);
        f.chkOverwriteHDItems->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(f.txtHDOffset->text(), c.shown) << c.typed;
        EXPECT_EQ(user->ReadSetting("ImportAudio.HDRefOffset", "none"), c.stored) << c.typed;
    }

    f.ctlWizard->DisplayPage(f.ctlWizard->FindPage(cImportAudioWizard::PageFormat, {}), Forward);
    QApplication::processEvents();
    press(f.chkNormalise);
    ASSERT_TRUE(f.txtNormalise->isEnabled());
    // The percentage field is now typed into key by key and gives the same rounding as text set
    // directly: 2.5 goes to the even 2, and 63.7 to 64.
    for (const auto& [typed, kept] : std::initializer_list<std::pair<const char*, const char*>>{{"2.5", "2"}, {"63.7", "64"}}) {
        f.txtNormalise->setFocus();
        f.txtNormalise->selectAll();
        QTest::keyClicks(f.txtNormalise, typed);
        f.chkAutoExtro->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(f.txtNormalise->text(), kept) << typed;
        EXPECT_EQ(f.Wizard().txtNormalise, kept) << typed;
    }
}

TEST_F(Pages, TheWelcomePageIsSkippedOnceTheUserAskedTo)
{
    for (const auto& [stored, page] : {std::pair{0, uWizard::WelcomePageReference},
                                       std::pair{1, qint32(cImportAudioWizard::PageSource)}}) {
        // Written before the window is made, as the starting page and the tick in the box both
        // come from this value. It is set in each pass, also for 0, so neither case relies on what
        // the store held before.
        platform::SettingsStore::Instance().SetDword(platform::Hive::LocalMachine,
                                                     "Software\\Velmora\\Corvane v3\\Audio\\ImportWizard\\SkipIntro",
                                                     "SkipIntro", quint32(stored));
        frmImportAudio f(*w.Audio, user);
        ASSERT_TRUE(f.Prepare(0));
        EXPECT_EQ(f.ctlWizard->CurrentPage()->PageReference(), page) << stored;
        EXPECT_EQ(f.ctlWizard->chkSkipIntro()->isChecked(), stored == 1);
    }
}

TEST_F(Pages, AFolderScanShowsItsProgressEveryTenthFileAndHoldsTheButtons)
{
    const QString folder = root.File("tree");
    // Files 00 to 11 go into one subfolder and 12 to 24 into another, so the scan has to go into
    // subfolders and count across them to reach 25.
    for (int i = 0; i < 25; ++i) {
        const QString sub = folder + (i < 12 ? "/a" : "/b");
        QDir().mkpath(sub);
        ASSERT_TRUE(QFile::copy(tone, sub + QString("/song%1.wav").arg(i, 2, 10, QChar('0'))));
    }
    // Files that are not audio must not be counted. They would add rows to the list and change the
    // percentages expected from the bar.
    for (const char* other : {"/notes.txt", "/cover.jpg", "/a/list.csv"})
        ASSERT_TRUE(bftest::WriteFile(folder + other, "x"));
    frmImportAudio f(*w.Audio, user);
    ASSERT_TRUE(f.Prepare(2));
    f.show();
    QApplication::processEvents();
    QList<int> bars;
    QObject::connect(&f.Wizard(), &cImportAudioWizard::SearchChanged, &f, [&](qint32) {
        if (!f.Wizard().mbAddingFiles)
            return;
        bars << f.progScanForMatch[0]->value();
        EXPECT_TRUE(f.progScanForMatch[0]->isVisible());
        EXPECT_FALSE(f.cmdFilesAddFolder->isEnabled());
        EXPECT_FALSE(f.ctlWizard->cmdNext()->isEnabled());
        // Cancel stays available during a folder scan, unlike during the match search, where the
        // test for stopping it expects Cancel to be greyed.
        EXPECT_TRUE(f.ctlWizard->cmdCancel()->isEnabled());
    });
    root.Ui().QueueFiles({folder});
    press(f.cmdFilesAddFolder);
    // Reports come at files 0, 10 and 20 of 25, which gives 0, 40 and 80 per cent. There is no
    // report at the end; the bar is simply hidden again.
    EXPECT_EQ(bars, (QList<int>{0, 40, 80}));
    EXPECT_EQ(f.lvwFiles->topLevelItemCount(), 25);
    EXPECT_FALSE(f.progScanForMatch[0]->isVisible());
    EXPECT_TRUE(f.cmdFilesAddFolder->isEnabled());
    EXPECT_TRUE(f.ctlWizard->cmdNext()->isEnabled());
}

TEST_F(Pages, AddFolderOffersToMakeATypedFolderThatIsNotThere)
{
    const QString missing = root.File("new/Imports");
    struct Case {
        const char* name;
        int answer;
        bool made;
    };
    // No has to come first. Yes makes the folder on disk, and after that there would be nothing
    // left to ask about.
    for (const Case& c : {Case{"No", platform::vbNo, false}, Case{"Yes", platform::vbYes, true}}) {
        SCOPED_TRACE(c.name);
        frmImportAudio f(*w.Audio, user);
        ASSERT_TRUE(f.Prepare(2));
        f.show();
        QApplication::processEvents();
        root.Ui().Clear();
        root.Ui().QueueFiles({missing});
        root.Ui().QueueAnswer(c.answer);
        press(f.cmdFilesAddFolder);
        EXPECT_EQ(root.Ui().Messages().value(0),
                  "The folder '" + missing + "' cannot be found\n\nDo you want it to be created for you?");
        EXPECT_EQ(QFileInfo(missing).isDir(), c.made);
        if (c.made) {
            EXPECT_EQ(f.Wizard().GetLastImportFolder(), missing) << "the made folder is the next start";
        }
        // No rows are expected in either case: after No nothing is scanned, and after Yes the new
        // folder is empty.
        EXPECT_EQ(f.lvwFiles->topLevelItemCount(), 0);
        f.Wizard().mbClosing = true;
    }
}

TEST_F(Pages, ADriveOnItsWayOutTakesItsFilesOffTheListAtOnceWithoutAQuestion)
{
    const QString stick = root.File("media/STICK");
    QDir().mkpath(stick + "/sub");
    for (const char* n : {"/one.wav", "/two.wav", "/sub/three.wav"})
        ASSERT_TRUE(QFile::copy(tone, stick + n));
    // A folder whose name begins like the drive's is not on it.
    QDir().mkpath(root.File("media/STICKER"));
    // Its path starts with the same letters as the stick's, so a plain comparison of beginnings
    // would drop this file too. It must be the one row left after the removal.
    ASSERT_TRUE(QFile::copy(tone, root.File("media/STICKER/kept.wav")));
    const struct {
        const char* name;
        qint32 event;
    } cases[] = {
        {"removal asked", cImportAudioWizard::DeviceQueryRemove},
        {"removal pending", cImportAudioWizard::DeviceRemovePending},
        {"removal complete", cImportAudioWizard::DeviceRemoveComplete},
    };
    // Each of the three events is sent to a new window with a full list, which shows that any one
    // of them is enough to take the files off.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frmImportAudio f(*w.Audio, user);
        ASSERT_TRUE(f.Prepare(2));
        f.show();
        QApplication::processEvents();
        for (const QString& folder : {stick, root.File("media/STICKER")}) {
            root.Ui().QueueFiles({folder});
            press(f.cmdFilesAddFolder);
        }
        ASSERT_EQ(f.lvwFiles->topLevelItemCount(), 4);
        root.Ui().Clear();
        // The second argument names the root of the drive that is going. The file in the stick's
        // subfolder must go along with the two at its top, leaving one of the four rows.
        f.Wizard().HandleDeviceChange(c.event, stick);
        EXPECT_TRUE(root.Ui().Messages().isEmpty()) << root.Ui().Messages().join("|").toStdString();
        ASSERT_EQ(f.lvwFiles->topLevelItemCount(), 1);
        EXPECT_EQ(f.lvwFiles->topLevelItem(0)->text(1), "kept.wav");
        EXPECT_EQ(f.Wizard().lvwFiles.Count(), 1);
        f.Wizard().mbClosing = true;
    }
}

TEST_F(Pages, TheOnlineStoreOpensOnlyAWebAddressAndThePageStays)
{
    // A server that is not a web address must open nothing, while a web address is completed with
    // the store's page and the customer ID. The wizard stays on its source page in both cases.
    for (const auto& [server, opened] : {std::pair{"javascript:alert(1)", false}, std::pair{"https://store.example", true}}) {
        frmImportAudio f(*w.Audio, user);
        f.Wizard().OnlineStoreServer = server;
        f.Wizard().CustomerID = "C7";
        ASSERT_TRUE(f.Prepare(0));
        f.show();
        f.ctlWizard->DisplayPage(f.ctlWizard->FindPage(cImportAudioWizard::PageSource, {}), Forward);
        QApplication::processEvents();
        press(f.optUseDownloadService);
        // Clears the records right before Next, so that an address found in them was opened by
        // that press.
        root.Ui().Clear();
        press(f.ctlWizard->cmdNext());
        EXPECT_EQ(f.ctlWizard->CurrentPage()->PageReference(), cImportAudioWizard::PageSource) << server;
        QStringList urls;
        for (const auto& r : root.Ui().Records())
            if (r.kind == "OpenUrl")
                urls << r.text;
        EXPECT_EQ(urls, opened ? QStringList{"https://store.example/onlineaudiostore/default.aspx?VmqUID=C7"} : QStringList{})
            << server;
    }
}

TEST_F(Pages, TheBarsFollowTheCopyOfEachItem)
{
    frmImportAudio f(*w.Audio, user);
    f.Wizard().CanEditCart = [](const QString&) { return true; };
    f.Wizard().LogEvent = [](qint32, qint32, const QString&, const QString&, qint32) {};
    ASSERT_TRUE(f.Prepare(2, file("One.wav") + "|" + file("Two.wav")));
    f.show();
    QApplication::processEvents();
    // Each item's copy fills the last 0.6 of its share of the run: item n of 2 runs from
    // 50 × (n − 0.6) to 50 × n.
    struct Bar {
        // One reading of both bars at a progress report, with the number of the item being
        // handled, counted from 1.
        int item, current, overall;
    };
    std::vector<Bar> bars;
    QObject::connect(&f.Wizard(), &cImportAudioWizard::ProgressChanged, &f, [&] {
        bars.push_back({f.Wizard().mlProcessedCount, f.prgCurrent->value(), f.prgOverall->value()});
    });
    for (int i = 0; i < 3; ++i)
        press(f.ctlWizard->cmdNext());
    root.Ui().QueueAnswer(platform::vbYes);
    press(f.ctlWizard->cmdNext());
    ASSERT_EQ(f.Wizard().mlImportedCount, 2);
    ASSERT_FALSE(bars.empty());
    // By this formula the copy of item 1 moves the overall bar from 30 to 50 and that of item 2
    // from 80 to 100. With item 1 half copied, 50 × (1 - 0.4 + 0.2) gives 40.
    for (const Bar& b : bars)
        EXPECT_EQ(b.overall, Twips::RoundEven(50.0 * (b.item - 0.4 + 0.4 * b.current / 100.0)))
            << b.item << " " << b.current;
    EXPECT_EQ(bars.front().item, 1);
    EXPECT_EQ(bars.back().item, 2);
    EXPECT_EQ(bars.back().overall, 100);
}

// The three carts match the row in both title and artist, in the title only, and in the artist
// only. Yes may list just the first of them, No lists all three.
TEST_F(Pages, TitleAndArtistMatchesNeedBoth)
{
    w.Audio->AudiowallSettings().SetHighestCart("30");
    cart("3", "Yesterday (Remastered)", "The Beatles");
    cart("7", "Yesterday", "Other Band");
    cart("9", "Help", "The Beatles");
    frmImportAudio f(*w.Audio, user);
    ASSERT_TRUE(f.Prepare(2, file("The Beatles - Yesterday.wav")));
    f.comboFilesTitleProcessing->setCurrentIndex(3); // artist first, then title
    f.show();
    QApplication::processEvents();
    // Makes sure the file name was split before searching. With the artist missing, the search for
    // both would find nothing and seem to fail for another reason.
    ASSERT_EQ(f.lvwFiles->topLevelItem(0)->text(3).toStdString(), "The Beatles");
    for (const auto& [answer, tree] :
         {std::pair{int(platform::vbYes), QStringList{"Yesterday-The Beatles", "  3 : Yesterday (Remastered),The Beatles"}},
          std::pair{int(platform::vbNo), QStringList{"Yesterday-The Beatles", "  3 : Yesterday (Remastered),The Beatles",
                                                     "  7 : Yesterday,Other Band", "  9 : Help,The Beatles"}}}) {
        // Both passes use the same window, so the second result also shows that a new search
        // replaces the old tree and does not add to it.
        root.Ui().QueueAnswer(answer);
        press(f.cmdSearchForMatches[0]);
        EXPECT_EQ(nodes(f.treeMatches[0]), tree) << answer;
    }
}

TEST_F(Pages, TheCategoryIsSetOnlyForMusicWhileItsBoxCanBeTicked)
{
    frmImportAudio f(*w.Audio, user);
    ASSERT_TRUE(f.Prepare(2, file("Song.wav")));
    f.show();
    QApplication::processEvents();
    press(f.chkFilesContentType);
    f.comboFilesContentType->setCurrentIndex(f.comboFilesContentType->findText("Music"));
    ASSERT_TRUE(f.chkFilesGenre->isEnabled());
    press(f.chkFilesGenre);
    f.comboFilesCategory->setCurrentIndex(f.comboFilesCategory->findText("Jazz"));
    auto cell = [&](int column) { return f.lvwFiles->topLevelItem(0)->text(column); };
    EXPECT_EQ(cell(7), "Music");
    EXPECT_EQ(cell(8), "Jazz");
    // The category box stays ticked while it is greyed here. The row must lose its category all
    // the same, as what counts is whether the box can be used and not only whether it is ticked.
    f.comboFilesContentType->setCurrentIndex(f.comboFilesContentType->findText("Jingle"));
    EXPECT_FALSE(f.chkFilesGenre->isEnabled());
    EXPECT_FALSE(f.comboFilesCategory->isEnabled());
    EXPECT_EQ(cell(7), "Jingle");
    EXPECT_EQ(cell(8), "") << "a greyed category box still set the category";
}

TEST_F(Pages, ChoosingAMusicContentStartsTheCategoryListAgainOnItsDefault)
{
    // The default 2 counts the empty entry: 0 is empty, 1 is Rock and 2 is Pop. The combo box
    // leaves the empty entry out, so it holds three entries and the default has to be found at
    // another position there.
    w.Audio->AudiowallSettings().SetList(IAudiowallSettings::kCategoryList, {"", "Rock", "Pop", "Jazz"}, 2);
    frmImportAudio f(*w.Audio, user);
    ASSERT_TRUE(f.Prepare(2, file("Song.wav")));
    f.show();
    QApplication::processEvents();
    press(f.chkFilesContentType);
    press(f.chkFilesGenre);
    EXPECT_EQ(f.comboFilesCategory->currentText(), "Pop");
    f.comboFilesCategory->setFocus();
    QTest::keyClick(f.comboFilesCategory, Qt::Key_Down);
    ASSERT_EQ(f.comboFilesCategory->currentText(), "Jazz");
    // Away from Music by the keyboard and back: the list starts again on its default.
    QComboBox* types = f.comboFilesContentType;
    types->setFocus();
    // Jingle follows Music in this list, so one key down leaves music and one key up returns to
    // it. On the return the earlier choice of Jazz must give way to the default.
    QTest::keyClick(types, Qt::Key_Down);
    ASSERT_EQ(types->currentText(), "Jingle");
    EXPECT_FALSE(f.comboFilesCategory->isEnabled());
    QTest::keyClick(types, Qt::Key_Up);
    ASSERT_EQ(types->currentText(), "Music");
    EXPECT_TRUE(f.comboFilesCategory->isEnabled());
    EXPECT_EQ(f.comboFilesCategory->currentText(), "Pop");
    EXPECT_EQ(f.comboFilesCategory->count(), 3) << "the empty entry is left out";
    EXPECT_EQ(f.lvwFiles->topLevelItem(0)->text(8), "Pop");
}

TEST_F(Pages, ACutThatLeavesNoTitleLeavesTheRowWithoutOne)
{
    frmImportAudio f(*w.Audio, user);
    ASSERT_TRUE(f.Prepare(2, file("- Song.wav")));
    f.show();
    QApplication::processEvents();
    auto cell = [&](int column) { return f.lvwFiles->topLevelItem(0)->text(column); };
    f.comboFilesTitleProcessing->setCurrentIndex(0);
    ASSERT_EQ(cell(2), "- Song");
    // The name "- Song" is cut at the dash. Nothing stands before it, so the title is empty, and
    // Song becomes the artist. The title shown until now must not remain in the row.
    f.comboFilesTitleProcessing->setCurrentIndex(2); // title, then artist
    EXPECT_EQ(cell(2), "") << "the title the row had before is not kept";
    EXPECT_EQ(cell(3), "Song");
}

TEST_F(Pages, TheFormatPageOffersOnlyWhatTheSourceAndSettingsAllow)
{
    // Allows only the AudioWall's own format. The setting holds for both cases below, yet
    // converting is refused only for files; tracks from a CD may still be converted.
    auto settings = std::make_shared<IAudioSettings>();
    settings->SetOtherFormatsAllowed(false);
    w.Audio->SetAudioSettings(settings);
    struct Case {
        const char* name;
        qint32 mode;
        bool convert, leave, crop, fileTop, cdTop;
    };
    for (const Case& c : {Case{"files, one format only", 0, false, false, true, true, false},
                          Case{"CD", 1, true, false, false, false, true}}) {
        frmImportAudio f(*w.Audio, user);
        f.Wizard().CDDrivePath = root.File("none.cue");
        ASSERT_TRUE(f.Prepare(c.mode));
        f.show();
        // For files the option to leave the format is ticked before the page is entered. As that
        // option is not allowed, the page has to move the choice to the default format, which is
        // checked at the end of the loop.
        f.optAudioFormatLeave->setChecked(c.mode == 0);
        if (c.mode == 1) {
            // There is no disc behind the path, so a ticked track is put into the wizard's list by
            // hand to give Next something to go on with.
            f.Wizard().lvwCDTracks.Add("CD1", "Title=Track 1").Checked = true;
            press(f.ctlWizard->cmdNext()); // to the cart page
            press(f.ctlWizard->cmdNext());
        } else {
            f.ctlWizard->DisplayPage(f.ctlWizard->FindPage(cImportAudioWizard::PageFormat, {}), Forward);
        }
        QApplication::processEvents();
        ASSERT_EQ(f.ctlWizard->CurrentPage()->PageReference(), cImportAudioWizard::PageFormat) << c.name;
        EXPECT_EQ(f.optAudioFormatConvert->isEnabled(), c.convert) << c.name;
        EXPECT_EQ(f.optAudioFormatLeave->isEnabled(), c.leave) << c.name;
        EXPECT_EQ(f.chkFileAutoCrop->isVisible(), c.crop) << c.name;
        EXPECT_EQ(f.chkFileAutoTop->isVisible(), c.fileTop) << c.name;
        EXPECT_EQ(f.chkCDAutoTop->isVisible(), c.cdTop) << c.name;
        if (c.mode == 0) {
            EXPECT_TRUE(f.optAudioFormatDefault->isChecked()) << c.name;
        }
    }
}

TEST_F(Pages, TheCdPagesTitleControlsRetitleTheTracks)
{
    const QString cue = importtest::WriteDiscImage(root, {2.0});
    ASSERT_FALSE(cue.isEmpty());
    frmImportAudio f(*w.Audio, user);
    ASSERT_TRUE(importtest::ShowOnDisc(f, cue));
    QTRY_COMPARE_WITH_TIMEOUT(f.lvwCDTracks->topLevelItemCount(), 1, 2000);
    auto cell = [&](int column) { return f.lvwCDTracks->topLevelItem(0)->text(column); };
    EXPECT_FALSE(f.comboCDArtist->isEnabled());
    press(f.chkCDArtist);
    // The artist is typed only after its box is ticked, because the combo box is greyed until
    // then.
    ASSERT_TRUE(f.comboCDArtist->isEnabled());
    QTest::keyClicks(f.comboCDArtist->lineEdit(), "The Band");
    // Forcing an empty title leaves the titles as they were, but sets the content.
    press(f.chkCDTitle);
    EXPECT_EQ(cell(2), "Track 1");
    EXPECT_EQ(cell(7), "Music");
    QTest::keyClicks(f.comboCDTitle->lineEdit(), "Forced");
    // Two presses untick the box and tick it again, so it ends as it was. Ticking it applies what
    // has been typed by now, and the row then shows both the forced title and the artist.
    press(f.chkCDArtist);
    press(f.chkCDArtist);
    EXPECT_EQ(cell(2), "Forced");
    EXPECT_EQ(cell(3), "The Band");
    // A content that is not music greys the category.
    f.comboCDContentType->setFocus();
    f.comboCDContentType->setCurrentIndex(f.comboCDContentType->findText("Music"));
    QTest::keyClick(f.comboCDContentType, Qt::Key_Down); // Jingle
    EXPECT_EQ(cell(7), "Jingle");
    EXPECT_FALSE(f.comboCDCategory->isEnabled());
    EXPECT_FALSE(f.lblCDGenreDesc->isEnabled());
}

namespace {

// What a page shows that a user types into or presses, each as "name" and its place in
// the window; a control inside another one listed (a combo's edit box) is left to it.
std::vector<std::pair<QString, QRect>> inputsOf(QWidget& window, QWidget* page)
{
    // All visible inputs are gathered first, since whether a control lies inside another one can
    // be told only when the whole set is known.
    std::vector<QWidget*> found;
    for (QWidget* c : page->findChildren<QWidget*>()) {
        const bool input = qobject_cast<QLineEdit*>(c) || qobject_cast<QComboBox*>(c) || qobject_cast<QCheckBox*>(c) ||
                           qobject_cast<QRadioButton*>(c) || qobject_cast<QTreeWidget*>(c) ||
                           qobject_cast<uHoverButton*>(c) || qobject_cast<QPlainTextEdit*>(c) ||
                           qobject_cast<QProgressBar*>(c);
        if (input && c->isVisibleTo(&window))
            found.push_back(c);
    }
    std::vector<std::pair<QString, QRect>> out;
    for (QWidget* c : found) {
        bool inner = false;
        // Walks up from the control to the page and stops at the first parent that is itself in
        // the list. The edit box of a combo box is dropped this way; otherwise it would be
        // reported as overlapping its own combo box.
        for (QWidget* p = c->parentWidget(); p && p != page && !inner; p = p->parentWidget())
            inner = std::find(found.begin(), found.end(), p) != found.end();
        if (!inner)
            out.emplace_back(c->objectName(), QRect(c->mapTo(&window, QPoint(0, 0)), c->size()));
    }
    return out;
}

void expectPageFits(frmImportAudio& f, const std::string& page)
{
    // The cut captions are joined and compared as text, so a failure names them all instead of
    // giving only a count.
    EXPECT_EQ(bftest::CutCaptions(f).join("; ").toStdString(), "") << page;
    QWidget* frame = f.ctlWizard->CurrentPage()->PageFrame();
    ASSERT_NE(frame, nullptr) << page;
    const QRect inside(frame->mapTo(&f, QPoint(0, 0)), frame->size());
    const auto inputs = inputsOf(f, frame);
    // A page on which no input is found would pass the loops below without checking anything.
    EXPECT_FALSE(inputs.empty()) << page;
    for (size_t i = 0; i < inputs.size(); ++i) {
        // A control has to lie within its page's frame and within the window as well, because a
        // frame could itself reach past the window's edge.
        EXPECT_TRUE(inside.contains(inputs[i].second) && f.rect().contains(inputs[i].second))
            << page << ": " << inputs[i].first.toStdString();
        // Starting at i + 1 compares each pair once and never a control with itself. Controls that
        // only touch do not count as overlapping.
        for (size_t j = i + 1; j < inputs.size(); ++j)
            EXPECT_FALSE(inputs[i].second.intersects(inputs[j].second))
                << page << ": " << inputs[i].first.toStdString() << " and " << inputs[j].first.toStdString();
    }
}

} // namespace

TEST_F(Pages, EveryPageFitsTheWizardAsItOpensWithNothingOverlappingOrCut)
{
    w.Audio->AudiowallSettings().SetHighestCart("40");
    {
        frmImportAudio f(*w.Audio, user);
        f.Wizard().CanEditCart = [](const QString&) { return true; };
        ASSERT_TRUE(f.Prepare(2, file("Artist - A Title That Runs On For Quite A While.wav")));
        f.show();
        QApplication::processEvents();
        // Kept to compare at the end, after all the pages of this window have been shown, since a
        // page could ask for more room and make the window grow.
        const QSize opened = f.size();
        EXPECT_EQ(opened, f.ctlWizard->size());
        ASSERT_EQ(f.ctlWizard->CurrentPage()->PageReference(), cImportAudioWizard::PageFiles);
        expectPageFits(f, "files");
        // With the match search's tree shown under the shortened list.
        cart("7", "Artist - A Title That Runs On For Quite A While");
        root.Ui().QueueAnswer(platform::vbNo);
        press(f.cmdSearchForMatches[0]);
        ASSERT_TRUE(f.treeMatches[0]->isVisible());
        expectPageFits(f, "files with matches");
        press(f.ctlWizard->cmdBack());
        ASSERT_EQ(f.ctlWizard->CurrentPage()->PageReference(), cImportAudioWizard::PageSource);
        expectPageFits(f, "source");
        // Goes from the source page back to the files page, so the three presses in the loop lead
        // to the cart, format and summary pages.
        press(f.ctlWizard->cmdNext());
        for (const char* page : {"carts", "format", "summary"}) {
            press(f.ctlWizard->cmdNext());
            expectPageFits(f, page);
        }
        EXPECT_EQ(f.ctlWizard->CurrentPage()->PageReference(), cImportAudioWizard::PageSummary);
        // A run that fails stays on the importing page with its results.
        ASSERT_TRUE(bftest::WriteFile(in + "/Artist - A Title That Runs On For Quite A While.wav", QByteArray(3000, 'x')));
        // The file was overwritten with bytes that are not a WAV after the summary had been made,
        // so the import starts and then fails. The answers are used in the order they are queued:
        // first the one that starts the run, then the one that keeps the list.
        root.Ui().QueueAnswer(platform::vbYes); // import
        root.Ui().QueueAnswer(platform::vbNo);  // keep the list
        press(f.ctlWizard->cmdNext());
        ASSERT_EQ(f.ctlWizard->CurrentPage()->PageReference(), cImportAudioWizard::PageImporting);
        EXPECT_FALSE(f.txtResults->toPlainText().isEmpty());
        expectPageFits(f, "importing");
        // The pages never make the window grow.
        EXPECT_EQ(f.size(), opened);
    }
    {
        const QString cue = importtest::WriteDiscImage(root, {2.0});
        ASSERT_FALSE(cue.isEmpty());
        frmImportAudio f(*w.Audio, user);
        ASSERT_TRUE(importtest::ShowOnDisc(f, cue));
        QTRY_COMPARE_WITH_TIMEOUT(f.lvwCDTracks->topLevelItemCount(), 1, 2000);
        expectPageFits(f, "CD");
    }
}

// The format chooser shows the format it is given, also a rate or bit rate its lists do not
// hold, so OK without a change gives that format back.
TEST_F(Pages, TheFormatChooserKeepsARateOrBitRateItsListsDoNotHold)
{
    // A format to hand to the chooser. The WAV cases carry a bit rate of 0, and for them the bit
    // rate that comes back is not compared.
    struct Case {
        const char* name;
        qint32 type, rate, bitRate;
    };
    const Case cases[] = {{"MP3 11025 Hz 112 kbit/s", afcMP3, 11025, 112},
                          {"PCM WAV 8000 Hz", afcWAV, 8000, 0},
                          {"PCM WAV 96000 Hz", afcWAV, 96000, 0},
                          {"MP3 44100 Hz 128 kbit/s", afcMP3, 44100, 128}};
    for (const Case& c : cases) {
        IAudioFormat given;
        given.SetFormatType(c.type);
        given.SetSampleRate(c.rate);
        given.SetChannels(1);
        given.SetBitRate(c.bitRate);
        frmSelectAudioFormat d(given, nullptr, 32767);
        d.show();
        // The given rate must be the one shown as chosen, also when it had to be added to the
        // list. Otherwise OK would give back whichever rate happened to be selected.
        EXPECT_EQ(d.comboSampleRate->currentText(), QString::number(c.rate) + " Hz") << c.name;
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Accepted) << c.name;
        const IAudioFormat chosen = d.ChosenFormat();
        EXPECT_EQ(chosen.FormatType(), c.type) << c.name;
        EXPECT_EQ(chosen.SampleRate(), c.rate) << c.name;
        EXPECT_EQ(chosen.Channels(), 1) << c.name;
        if (c.type != afcWAV) {
            EXPECT_EQ(chosen.BitRate(), c.bitRate) << c.name;
        }
        // The rates stay in order.
        for (int i = 1; i < d.comboSampleRate->count(); ++i)
            EXPECT_LT(d.comboSampleRate->itemData(i - 1).toInt(), d.comboSampleRate->itemData(i).toInt()) << c.name;
    }
}
