// The cart editor window's transport strip, section buttons, cart navigation and keyboard
// help, pressed through their widgets over a fixture audiowall and timed by the one clock.
#include "fixtures/CartEditorFixture.h"

#include "breakfill/audio_files/cCopyAudioFileKRV.h"
#include "breakfill/audio_import/frmSelectAudioFormat.h"
#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/cart_editor/cFluvoEditAudio.h"
#include "breakfill/cart_editor/cFluvoEditTransport.h"
#include "breakfill/cart_editor/frmFluvoEdit.h"
#include "breakfill/cart_editor/frmFluvoEditLayout.h"
#include "platform/audio/PcmWave.h"
#include "platform/audio/uFluvoPlayer4.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "tests/support/Answering.h"
#include "tests/support/StillClock.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using cetest::CartEditorTest;
using platform::uFluvoPlayer4;

namespace {

// The clock stands still until a test calls still.Advance with milliseconds, so play positions can
// be compared exactly: 1500 is 1.5 s of play. It drives the play position but not Qt's own timers,
// so a test that depends on a QTimer has to wait in real time.
struct WindowTransportTest : CartEditorTest {
    bftest::StillClock still;

    frmFluvoEdit* open(const QString& cart)
    {
        // A function that returns a value cannot use ASSERT_NE, which returns from a void
        // function. A refused cart is therefore reported here, and the null is still handed back
        // to the caller.
        frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, cart);
        EXPECT_NE(w, nullptr);
        return w;
    }
};

// The selection makes the first typed key replace the old text. An empty text types nothing, so
// this helper cannot empty a box.
void type(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

} // namespace

TEST_F(WindowTransportTest, EveryTransportControlIsPlacedFromTheLayoutTable)
{
    AddCart("5", "Song", 20.0);
    frmFluvoEdit* w = open("5");
    for (const char* name : {"picTransport", "hovSeekStart", "hovRewind", "hovPlayPause", "hovFastForward", "hovSeekEnd",
                             "hovStop", "prgPlayProgress", "hovKeyboardHelp", "hovPlayEnding", "cmdPlayLoop",
                             "krvLeftVol", "krvRightVol"}) {
        // Where the frame's rules put it at the window's present size.
        ASSERT_TRUE(w->Places().contains(name)) << name;
        // findChild goes by object name, so the names in the layout table have to equal the
        // widgets' object names. The name is looked up in Places first, so that an unknown one
        // stops the test with its name and is not compared with whatever value() gives for it.
        QWidget* c = w->findChild<QWidget*>(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(c->geometry(), w->Places().value(name).ToPixels()) << name;
    }
}

TEST_F(WindowTransportTest, ThePreviewPlaysPausesAndStopsFromItsButtons)
{
    AddCart("5", "Song", 20.0);
    frmFluvoEdit* w = open("5");
    ASSERT_EQ(w->Model().AudioMode, 1);
    ASSERT_EQ(w->ctlFluvoPlayer->State(), uFluvoPlayer4::fpStopped) << "the cart's audio is in the preview";
    ASSERT_TRUE(w->hovPlayPause->isEnabled());
    w->hovPlayPause->click();
    EXPECT_TRUE(w->IsPlaying());
    EXPECT_EQ(w->hovPlayPause->text(), "Pause");
    // 1500 ms on the clock are 1.5 s of play, read from CurrentPosition without a Poll.
    still.Advance(1500);
    EXPECT_FLOAT_EQ(w->CurrentPosition(), 1.5f);
    w->hovPlayPause->click();
    EXPECT_EQ(w->ctlFluvoPlayer->State(), uFluvoPlayer4::fpPaused);
    EXPECT_EQ(w->hovPlayPause->text(), "Play");
    // The clock runs on for a second while the preview is paused, and the position must stay at
    // 1.5 s. Play then resumes from there, not from where the clock has got to.
    still.Advance(1000);
    EXPECT_FLOAT_EQ(w->CurrentPosition(), 1.5f);
    w->hovPlayPause->click();
    still.Advance(500);
    // The bar is read after a Poll, which brings it up to the moved clock. The position is 1.5 +
    // 0.5 = 2 s, a tenth of the 20 s, and 100 is a tenth of a scale of 1000.
    w->ctlFluvoPlayer->Poll();
    EXPECT_EQ(w->prgPlayProgress->value(), 100) << "2 s of 20 on the play-progress bar";
    w->hovStop->click();
    EXPECT_FALSE(w->IsPlaying());
    EXPECT_FLOAT_EQ(w->CurrentPosition(), 0.0f) << "a stopped preview waits at the selection's start";
    // The position is already 0 after the stop, so it is moved to 7 s first. Otherwise the seek to
    // the start would have nothing to show.
    w->SeekPosition(7.0f);
    w->hovSeekStart->click();
    EXPECT_FLOAT_EQ(w->CurrentPosition(), 0.0f);
}

TEST_F(WindowTransportTest, HoldingFastForwardStepsAtOnceThenRepeatsEverySecondUntilReleased)
{
    AddCart("5", "Song", 60.0);
    frmFluvoEdit* w = open("5");
    // With Shift held the press itself moves 5 s, before any repeat. The timer then waits 250 ms
    // for the first repeat and 100 ms between the later ones, so a short click gives a single
    // step.
    QTest::mousePress(w->hovFastForward, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_FLOAT_EQ(w->CurrentPosition(), 5.0f);
    EXPECT_TRUE(w->tmrSeekRepeat->isActive());
    EXPECT_EQ(w->tmrSeekRepeat->interval(), 250);
    EXPECT_EQ(w->Transport().RepeatDirection, 1);
    // The seek timer is a QTimer and runs in real time, whatever the still clock says, so the test
    // really waits while the event loop runs. In 400 ms the first repeat falls due at 250 ms and
    // the next at about 350 ms. How many arrive depends on the machine, so the checks ask for at
    // least one, 6 s or more, and for a whole number of seconds.
    QTest::qWait(400);
    EXPECT_EQ(w->tmrSeekRepeat->interval(), 100);
    const float held = w->CurrentPosition();
    EXPECT_GE(held, 6.0f);
    EXPECT_FLOAT_EQ(held, std::floor(held)) << "each repeat is a whole second";
    QTest::mouseRelease(w->hovFastForward, Qt::LeftButton);
    EXPECT_FALSE(w->tmrSeekRepeat->isActive());
    // With Control the step is a quarter of a second, so from a held position of 7 s the rewind
    // goes to 6.75 s. The button is let go at once, before the 250 ms of the first repeat are
    // over.
    QTest::mousePress(w->hovRewind, Qt::LeftButton, Qt::ControlModifier);
    QTest::mouseRelease(w->hovRewind, Qt::LeftButton);
    EXPECT_FLOAT_EQ(w->CurrentPosition(), held - 0.25f);
    // The direction is read after the release: letting go ends the repeats but leaves the last
    // direction in place.
    EXPECT_EQ(w->Transport().RepeatDirection, -1);
}

TEST_F(WindowTransportTest, ClickingThePlayProgressBarSeeksThePreview)
{
    AddCart("5", "Song", 20.0);
    frmFluvoEdit* w = open("5");
    QProgressBar* bar = w->prgPlayProgress;
    ASSERT_TRUE(bar->isVisible());
    // The division drops the remainder, so the click is rarely at exactly a quarter. The expected
    // position is therefore worked out from x and not written as 5 s: for a bar 203 wide x is 50,
    // and 50 / 203 * 20 is about 4.93 s.
    const int x = bar->width() / 4;
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(x, bar->height() / 2));
    // The player seeks to the nearest sample.
    EXPECT_NEAR(w->CurrentPosition(), float(x) / float(bar->width()) * 20.0f, 1e-4);
}

TEST_F(WindowTransportTest, SectionButtonsPlayTheCartsIntroAndAskForALoop)
{
    AddCart("5", "Song", 20.0);
    frmFluvoEdit* w = open("5");
    // The intro starts at 0.2 s in a cart made by the fixture. No time passes between the click
    // and the check, so the position is still exactly that start.
    w->hovPlayIntro->click();
    EXPECT_TRUE(w->IsPlaying());
    EXPECT_FLOAT_EQ(w->CurrentPosition(), 0.2f);
    EXPECT_EQ(w->AudioCommands().PlayMode(), 1) << "play the selection";
    w->hovStop->click();
    w->hovPlayEnding->click();
    EXPECT_NEAR(w->CurrentPosition(), 17.5f, 1e-4) << "2 s before the extro at 19.5";
    w->hovStop->click();
    // "Play Loop" waits for "Loop a section", and then asks for the section.
    EXPECT_FALSE(w->cmdPlayLoop->isEnabled());
    w->chkLoop->click();
    ASSERT_TRUE(w->cmdPlayLoop->isEnabled());
    // The message list is compared as a whole, so anything recorded earlier has to go before the
    // click.
    mRoot.Ui().Clear();
    w->cmdPlayLoop->click();
    EXPECT_EQ(mRoot.Ui().Messages(), QStringList{"You must select a section to loop first"});
}

TEST_F(WindowTransportTest, NavigationOpensTheNeighbouringCartsInTheSameWindow)
{
    // Makes cart 3 the top of the audiowall, so there is nothing to step on to from it.
    Audio().AudiowallSettings().SetHighestCart("3");
    for (const char* cart : {"1", "2", "3"})
        AddCart(cart, QString("Cart ") + cart);
    frmFluvoEdit* w = open("2");
    EXPECT_TRUE(w->hovNavPrevious->isEnabled());
    EXPECT_TRUE(w->hovNavNext->isEnabled());
    w->hovNavNext->click();
    EXPECT_EQ(w->Model().CurrentCart, "3");
    EXPECT_EQ(w->txtDescription[1]->text(), "Cart 3");
    EXPECT_FALSE(w->hovNavNext->isEnabled());
    // The keys ask whatever the buttons show.
    mRoot.Ui().Clear();
    QTest::keyClick(w, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(mRoot.Ui().Messages(), QStringList{"There are no further Carts to edit!"});
    EXPECT_EQ(w->Model().CurrentCart, "3");

    // Unsaved edits: Cancel stays with them, No drops them and moves on.
    type(w->txtDescription[1], "Changed");
    mRoot.Ui().Clear();
    // The question is asked inside the click, so its answer has to be queued beforehand.
    mRoot.Ui().QueueAnswer(platform::vbCancel);
    w->hovNavPrevious->click();
    EXPECT_EQ(w->Model().CurrentCart, "3");
    EXPECT_EQ(w->txtDescription[1]->text(), "Changed");
    mRoot.Ui().QueueAnswer(platform::vbNo);
    w->hovNavPrevious->click();
    EXPECT_EQ(w->Model().CurrentCart, "2");
    // The dropped edit must not have reached the audiowall either: cart 3 still has its old title
    // there, although the window showed "Changed" when it moved on.
    EXPECT_EQ(Stored("3")->ItemTitle(), "Cart 3");
    w->hovNavPrevious->click();
    EXPECT_EQ(w->Model().CurrentCart, "1");
    EXPECT_FALSE(w->hovNavPrevious->isEnabled());
    mRoot.Ui().Clear();
    QTest::keyClick(w, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(mRoot.Ui().Messages(), QStringList{"There are no earlier Carts to edit!"});
    EXPECT_EQ(w->Model().CurrentCart, "1");
}

// Stepping on from an editing window to a cart that holds details but no audio opens it in
// the editor without asking for a format.
TEST_F(WindowTransportTest, NavigationIntoACartWithoutAudioAsksForNoFormat)
{
    Audio().AudiowallSettings().SetHighestCart("12");
    AddCart("11", "With Audio");
    // AddCart gives a cart an audio file, so the cart with details alone is built by hand, with a
    // title and a length of 0, and saved straight to the audiowall.
    IHardDiskItem empty;
    empty.SetItemTitle("Details Only");
    empty.SetLength(0);
    qint32 result = 0;
    ASSERT_TRUE(Audio().SaveItem("12", empty, 3, result));
    // The 3 asks for the audio editor instead of the preview, and AudioMode confirms it. The step
    // to cart 12 has to stay in that mode, as the last check shows.
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "11", 3);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Model().AudioMode, 3);
    // Set up before the click so that a format window, should one appear, is rejected and counted
    // in shown. The test then fails on that count.
    bftest::Answering<frmSelectAudioFormat> chooser([](frmSelectAudioFormat& f) { f.reject(); });
    ASSERT_TRUE(w->hovNavNext->isEnabled());
    QTest::mouseClick(w->hovNavNext, Qt::LeftButton);
    EXPECT_EQ(w->Model().CurrentCart, "12");
    EXPECT_EQ(w->txtDescription[1]->text(), "Details Only");
    EXPECT_EQ(chooser.shown, 0) << "Select Audio Format came up";
    EXPECT_EQ(w->Model().AudioMode, 3);
}

TEST_F(WindowTransportTest, NavigationStepsOverEmptyCartsToTheNeighboursThatHoldAnItem)
{
    // Cart 6 is empty, and nothing lies after 8 or before 5 on the whole audiowall.
    for (const char* cart : {"5", "7", "8"})
        AddCart(cart, QString("Cart ") + cart);
    frmFluvoEdit* w = open("8");
    EXPECT_FALSE(w->hovNavNext->isEnabled());
    // One press of Previous: the cart it must reach and which of the two buttons are enabled
    // there.
    struct Step {
        const char* cart;
        bool previous, next;
    };
    // The steps build on one another, from 8 to 7 and then over the empty 6 to 5. At 5 Previous
    // goes off, because no lower cart holds an item.
    for (const Step& s : {Step{"7", true, true}, Step{"5", false, true}}) {
        SCOPED_TRACE(s.cart);
        // A disabled button ignores the click, so without this check the failure would show up
        // later as a wrong cart.
        ASSERT_TRUE(w->hovNavPrevious->isEnabled());
        QTest::mouseClick(w->hovNavPrevious, Qt::LeftButton);
        EXPECT_EQ(w->Model().CurrentCart, s.cart);
        EXPECT_EQ(w->txtDescription[1]->text(), QString("Cart ") + s.cart);
        EXPECT_EQ(w->hovNavPrevious->isEnabled(), s.previous);
        EXPECT_EQ(w->hovNavNext->isEnabled(), s.next);
    }
    EXPECT_EQ(mRoot.Ui().Messages(), QStringList());
    // At the ends of the audiowall the keys say so and the window stays where it is.
    struct End {
        Qt::Key key;
        const char *from, *message;
    };
    // Cart 5 comes first because the window has just been stepped there. The pass for cart 8 goes
    // on with whichever window open returns for it.
    for (const End& e : {End{Qt::Key_Left, "5", "There are no earlier Carts to edit!"},
                         End{Qt::Key_Right, "8", "There are no further Carts to edit!"}}) {
        SCOPED_TRACE(e.message);
        // The window is found by the cart it shows now, not the one it was opened on.
        frmFluvoEdit* shown = open(e.from);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->Model().CurrentCart, e.from);
        w = shown;
        mRoot.Ui().Clear();
        // The key goes to the title box and not to the window. A line edit normally takes Control
        // with an arrow to move by a word, so this shows that the shortcut works while the user is
        // in a text box.
        QTest::keyClick(w->txtDescription[1], e.key, Qt::ControlModifier);
        EXPECT_EQ(mRoot.Ui().Messages(), QStringList{e.message});
        EXPECT_EQ(w->Model().CurrentCart, e.from);
        EXPECT_EQ(w->txtDescription[1]->text(), QString("Cart ") + e.from);
    }
}

TEST_F(WindowTransportTest, KeyboardHelpListsTheTimingShortcutsWithIntroMidOnlyWhenInUse)
{
    AddCart("5", "Song");
    frmFluvoEdit* w = open("5");
    const QString mid = "\t<CTRL>+M : Hear Intro Mid\n";
    for (bool on : {true, false}) {
        // The flag is changed while the window is open, so the help text has to be put together
        // anew at each click.
        w->Model().IntroMidEnabled = on;
        mRoot.Ui().Clear();
        w->hovKeyboardHelp->click();
        ASSERT_EQ(mRoot.Ui().Records().size(), 1u);
        const QString text = mRoot.Ui().Records().back().text;
        EXPECT_TRUE(text.startsWith("There are several keyboard shortcuts for setting Timing:\n\n\t<CTRL>+S : Hear Intro Start\n"));
        EXPECT_EQ(text.contains(mid), on);
        EXPECT_TRUE(text.contains("\t<CTRL>+J : Hear entire Hook \n"));
        EXPECT_TRUE(text.endsWith("\n\n(Note: Pressing <ALT> insead of <CTRL> will SET the item )\n\n"
                                  "\t<CTRL>+< : Nudge the selected timing earlier\n"
                                  "\t<CTRL>+> : Nudge the selected timing later\n"
                                  "\t<CTRL>+P : Play from the selected timing\n"));
        // Line breaks are single line feeds, as in the strings compared above.
        EXPECT_FALSE(text.contains('\r'));
        EXPECT_EQ(mRoot.Ui().Records().back().style, platform::vbOKOnly | platform::vbInformation);
    }
}

TEST_F(WindowTransportTest, InTheEditorTheIntroPlaysToItsEndAndEscapeStopsAPlay)
{
    AddCart("5", "Song", 20.0);
    frmFluvoEdit* w = open("5");
    // Opens the same cart again in the same window, now in the audio editor, so that the controls
    // used for the preview are tried on the editor's transport.
    ASSERT_TRUE(w->OpenHDItem("5", 3, true));
    ASSERT_EQ(w->Model().AudioMode, 3);
    EXPECT_TRUE(w->hovSeekEnd->isEnabled());
    w->hovPlayIntro->click();
    ASSERT_TRUE(w->IsPlaying());
    EXPECT_EQ(w->Model().EditorState(), 1) << "the model reads the editor's transport";
    EXPECT_EQ(w->hovPlayPause->text(), "Pause");
    // The intro runs from 0.2 s to 0.8 s, which is 600 ms. After 599 ms it still plays at 0.799 s,
    // and the next millisecond brings it to the end and stops it.
    still.Advance(599);
    EXPECT_TRUE(w->IsPlaying());
    EXPECT_NEAR(w->CurrentPosition(), 0.799f, 1e-4);
    still.Advance(1);
    EXPECT_FALSE(w->IsPlaying()) << "stopped at the intro's end";
    // The editor stays where the play ended, while a stopped preview goes back to the start of its
    // selection. The intro also remains selected, from 0.2 s to 0.8 s.
    EXPECT_FLOAT_EQ(w->CurrentPosition(), 0.8f);
    EXPECT_FLOAT_EQ(w->GetSelectionStart(), 0.2f);
    EXPECT_FLOAT_EQ(w->GetSelectionEnd(), 0.8f);

    // 5 s lies outside the intro that is still selected, and the play goes on from there all the
    // same: 250 ms later it is at 5.25 s, where Escape leaves it.
    w->SeekPosition(5.0f);
    w->TogglePlayPause();
    ASSERT_TRUE(w->IsPlaying());
    still.Advance(250);
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(w->IsPlaying());
    EXPECT_TRUE(w->isVisible()) << "Escape stops the play before it closes anything";
    EXPECT_FLOAT_EQ(w->CurrentPosition(), 5.25f);
    w->hovSeekEnd->click();
    EXPECT_FLOAT_EQ(w->CurrentPosition(), 20.0f);
    w->hovSeekStart->click();
    EXPECT_FLOAT_EQ(w->CurrentPosition(), 0.0f);
}

TEST_F(WindowTransportTest, ACopysEventsDriveTheProgressPanelUntilItsOwnerHidesIt)
{
    AddCart("5", "Song");
    frmFluvoEdit* w = open("5");
    // No copy is run. The signals are emitted by hand in the order of a copy followed by a scan,
    // so each text and percentage can be checked on its own.
    cCopyAudioFileKRV copy;
    copy.SetCopyDescription("Finding Extro...");
    w->FollowCopyProgress(copy);
    // The signals take this flag by reference so that a listener can ask for a cancel. One
    // variable goes through all of them, and the check near the end covers the whole run.
    bool cancel = false;
    emit copy.AddAudioStart(cancel);
    EXPECT_TRUE(w->pnlProgress->isVisible());
    EXPECT_EQ(w->lblProgressDesc->text(), "Finding Extro... ");
    emit copy.AddAudioProgress(37, cancel);
    EXPECT_EQ(w->prgProgress->value(), 37);
    // The end of the copying stage changes the text but leaves the panel up, because a scan may
    // follow, as it does here. Hiding the panel is left to HideProgressBar.
    emit copy.AddAudioEnd();
    EXPECT_EQ(w->lblProgressDesc->text(), "Updating ");
    EXPECT_TRUE(w->pnlProgress->isVisible()) << "the panel stays until its owner hides it";
    emit copy.ScanAudioStart(cancel);
    EXPECT_EQ(w->lblProgressDesc->text(), "Finding Extro... (Scan) ");
    emit copy.ScanAudioProgress(64, cancel);
    EXPECT_EQ(w->prgProgress->value(), 64);
    emit copy.ScanAudioEnd();
    EXPECT_TRUE(w->pnlProgress->isVisible());
    EXPECT_FALSE(cancel) << "nothing here cancels";
    w->HideProgressBar();
    EXPECT_FALSE(w->pnlProgress->isVisible());
}

TEST_F(WindowTransportTest, AutoExtroFindsTheEndOfTheSoundAndAsksToSaveEditedAudioFirst)
{
    auto item = AddCart("5", "Song", 3.0);
    // 1.5 s of tone, then 1.5 s of silence.
    platform::PcmWave wave;
    ASSERT_TRUE(platform::PcmWave::Read(item->AudioFileName(), wave));
    const qsizetype half = wave.Samples.size() / 2;
    // The second half of the bytes becomes zeros of the same length, so the file still lasts 3 s
    // and its sound ends at 1.5 s. This is written before the window opens, so the window reads
    // the changed file.
    wave.Samples.replace(half, half, QByteArray(half, '\0'));
    ASSERT_TRUE(wave.Write(item->AudioFileName()));
    Audio().AudiowallSettings().SetAutoExtroValue(2);
    frmFluvoEdit* w = open("5");
    ASSERT_TRUE(w->hovAutoExtro->isEnabled());
    w->hovAutoExtro->click();
    // The search may miss the end of the tone by up to 20 ms.
    EXPECT_NEAR(w->Model().CurrentItem->Extro(1), 1.5f, 0.02f);
    EXPECT_TRUE(w->Model().DetailsEdited) << "the new extro waits to be saved";
    EXPECT_FALSE(w->pnlProgress->isVisible()) << "the panel goes at the end of the search";
    EXPECT_TRUE(w->hovAutoExtro->isEnabled());

    ASSERT_TRUE(w->OpenHDItem("5", 3, true));
    // Marks the audio as edited without changing it, which is enough to bring up the question. The
    // extro is read after the reopening, so that it is compared with the value in the cart now
    // loaded.
    w->Model().SetAudioEdited();
    const float before = w->Model().CurrentItem->Extro(1);
    mRoot.Ui().Clear();
    mRoot.Ui().QueueAnswer(platform::vbNo);
    w->hovAutoExtro->click();
    ASSERT_EQ(mRoot.Ui().Records().size(), 1u);
    EXPECT_EQ(mRoot.Ui().Records()[0].text, "Your changes must be saved before the Extro can be determined.\n\n"
                                            "Would you like your Cart to be saved now?");
    EXPECT_EQ(mRoot.Ui().Records()[0].style, platform::vbYesNo | platform::vbQuestion);
    EXPECT_FLOAT_EQ(w->Model().CurrentItem->Extro(1), before) << "No leaves the extro alone";
}

TEST_F(WindowTransportTest, ClosingThePreviewsAudioClearsTheSectionItWasIn)
{
    AddCart("5", "Song", 20.0);
    frmFluvoEdit* w = open("5");
    ASSERT_EQ(w->Model().AudioMode, 1);
    w->hovPlayPause->click();
    still.Advance(1500);
    // The label is checked as filled before the close. Otherwise an empty text afterwards would
    // prove nothing.
    w->ctlFluvoPlayer->Poll();
    ASSERT_FALSE(w->lblAudioPart->text().isEmpty()) << "the position's section is shown while it plays";
    // The player is closed directly and not through one of the window's buttons, so the window has
    // to clear the label by following the player.
    w->ctlFluvoPlayer->Close();
    EXPECT_EQ(w->lblAudioPart->text(), "");
}

TEST_F(WindowTransportTest, EscapeStopsThePreviewBeforeItClosesTheWindow)
{
    AddCart("6", "Song", 20.0);
    frmFluvoEdit* w = open("6");
    ASSERT_EQ(w->Model().AudioMode, 1);
    w->show();
    QTest::mouseClick(w->hovPlayPause, Qt::LeftButton);
    ASSERT_TRUE(w->IsPlaying());
    still.Advance(500);
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(w->IsPlaying());
    EXPECT_TRUE(w->isVisible()) << "the first Escape stops the play only";
    // Nothing was edited, so the second Escape closes the window without a question.
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible()) << "the second closes the window";
}
