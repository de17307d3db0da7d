// The cart editor window's keys, busy guard and capped boxes, through its widgets.
#include "fixtures/CartEditorFixture.h"

#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/cart_editor/FluvoEditFN.h"
#include "breakfill/cart_editor/frmFluvoEdit.h"
#include "breakfill/cart_editor/uAudioEditorView.h"
#include "controls/render/Twips.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioFileObjects.h"
#include "platform/audioedit/IAudioEditor.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/playout/IAudioCallback.h"
#include "platform/playout/IItemCommand.h"
#include "platform/playout/IPlayoutSystemAudio.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>

using cetest::CartEditorTest;

namespace {

// Replaces a box's text through real key events, so the box's key handling and change signals run
// as they do for a user, which setText() would bypass. The old text is selected and deleted first;
// with an empty text nothing is typed after that, and the tests use this to empty a line.
void type(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// Runs its action when the editor reports a saved cart, that is in the middle of the save.
class DuringSave : public IAudioCallback {
public:
    // May be left empty. Calling an empty std::function throws, so Callback tests it before the
    // call.
    std::function<void()> Action;
    void Callback(qint32 reason, const QString&, const QString&) override
    {
        // Reason 2 is the one the tests hook into; a report with another reason is ignored.
        if (reason == 2 && Action)
            Action();
    }
};

} // namespace

// Two pages are enough to show the wrap: forwards goes 0, 1, 0, and backwards from 0 lands on 1.
TEST_F(CartEditorTest, CtrlTabStepsTheDetailPagesBothWays)
{
    AddCart("40", "Tabs");
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "40");
    ASSERT_NE(w, nullptr);
    w->tbsDetails->setCurrentIndex(0);
    w->txtDescription[1]->setFocus();
    // Sent to a text box first and to the window afterwards, because the key has to work both
    // while a box has the focus and when the window itself receives it.
    QTest::keyClick(w->txtDescription[1], Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(w->tbsDetails->currentIndex(), 1);
    QTest::keyClick(w, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(w->tbsDetails->currentIndex(), 0);
    // Qt delivers Shift+Tab as Key_Backtab, so a handler that looks for Key_Tab with Shift would
    // miss this step.
    QTest::keyClick(w, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w->tbsDetails->currentIndex(), 1);
}

TEST_F(CartEditorTest, CommaAndSpaceReachATitleLineButCtrlKeysDoNot)
{
    AddCart("41", "Keys");
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "41");
    ASSERT_NE(w, nullptr);
    type(w->txtDescription[3], "a, b");
    EXPECT_EQ(w->txtDescription[3]->text(), "a, b");
    // A Ctrl key must not leave its letter in the line: the text stays "a, b", not "a, bs".
    QTest::keyClick(w->txtDescription[3], Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(w->txtDescription[3]->text(), "a, b");
    // the audio editing keys are there but have nothing to act on yet
    for (QAction* a : w->toolAudioEditor->actions())
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    // The loop above would also pass on an empty toolbar, so the actions have to be there as well.
    EXPECT_FALSE(w->toolAudioEditor->actions().isEmpty());
    QAction* paste = w->toolAudioEditor->findChild<QAction*>("paste");
    ASSERT_NE(paste, nullptr);
    ASSERT_NE(paste->menu(), nullptr);
    QStringList texts;
    for (QAction* a : paste->menu()->actions()) {
        if (!a->isSeparator())
            texts << a->text();
        // Separators are let off, since a separator is an action too and may count as enabled.
        EXPECT_FALSE(a->isEnabled() && !a->isSeparator()) << a->text().toStdString();
    }
    // Separators were left out of the list, so this counts the nine entries a user can choose.
    EXPECT_EQ(texts.size(), 9);
    EXPECT_EQ(texts.first(), "Paste from the FluvoEdit Clip area");
    EXPECT_EQ(texts.last(), "Mix Insert Pad Mixdown");
}

TEST_F(CartEditorTest, CtrlEnterSavesAndClosesTheCart)
{
    AddCart("42", "Before");
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "42");
    ASSERT_NE(w, nullptr);
    type(w->txtDescription[1], "After");
    // The key goes to the title line still being edited, so the save must pick up text that no
    // change of focus has confirmed.
    QTest::keyClick(w->txtDescription[1], Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Stored("42")->ItemTitle(), "After");
    EXPECT_FALSE(w->isVisible());
    // A hidden window alone would not prove the close; the editor's slot must have been given back
    // too.
    EXPECT_FALSE(AudioEditor_FN::Slot(1).InUse);
}

// The save is caught halfway by a callback that tries four things from inside it: Ctrl+Enter,
// Escape, Save and closing the window. The four attempts must give three counted refusals and one
// message, and the busy state must be gone once the save returns.
TEST_F(CartEditorTest, KeysAndClicksDuringASaveAreTurnedAwayAndTheBusyStateEnds)
{
    AddCart("43", "Busy");
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "43");
    ASSERT_NE(w, nullptr);
    DuringSave during;
    int saves = 0;
    during.Action = [&] {
        // Counts how often a save gets as far as its report. Had the inner Ctrl+Enter or Save
        // started another save, this action would have been entered again and the count would pass
        // 1.
        ++saves;
        QTest::keyClick(w->txtDescription[1], Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Escape);
        w->actSave->trigger();
        w->close();
    };
    // The window keeps a pointer to an object on this test's stack, so it has to be taken back
    // before the test returns.
    w->SetEditorCallback(&during);
    type(w->txtDescription[1], "Busy, edited");
    // Messages pile up in the scripted service, so it is cleared just before the step whose
    // messages are compared as a whole list.
    mRoot.Ui().Clear();
    w->actSave->trigger();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(w->TurnedAway(), 3);
    EXPECT_EQ(mRoot.Ui().Messages(),
              QStringList{"You cannot close this window until it has finished saving the Audio Information!"});
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->Model().Busy());
    EXPECT_EQ(Stored("43")->ItemTitle(), "Busy, edited");

    // A save that fails its checks ends the busy state as well: the next one runs.
    for (int i = 1; i <= 3; ++i)
        type(w->txtDescription[i], "");
    mRoot.Ui().Clear();
    w->actSave->trigger();
    EXPECT_EQ(mRoot.Ui().Messages(), QStringList{"You must fill at least one Title/Artist or Description line"});
    // A refusal that returned early without ending the busy state would leave the window turning
    // away each later save and close.
    EXPECT_FALSE(w->Model().Busy());
    type(w->txtDescription[1], "Busy again");
    w->actSave->trigger();
    // Two, not three: the first save and this one reached the callback, the refused one in between
    // did not.
    EXPECT_EQ(saves, 2);
    // The counter is not reset between saves. The second successful save runs the same four
    // attempts and adds another three to the first three.
    EXPECT_EQ(w->TurnedAway(), 6);
    // Detaches the callback while the object still exists; otherwise the window would be left with
    // a pointer into a finished stack frame.
    w->SetEditorCallback(nullptr);
}

TEST_F(CartEditorTest, ClosingWhileLoadingIsRefusedWithItsMessage)
{
    AddCart("44", "Loading");
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "44");
    ASSERT_NE(w, nullptr);
    mRoot.Ui().Clear();
    // The flag is set by hand to hold the window in the middle of loading, a state that is
    // otherwise over by the time EditHDItem returns.
    w->Model().LoadingDetails = true;
    w->close();
    QTest::keyClick(w, Qt::Key_Escape);
    // Reset before the checks, so a failed expectation does not leave the window refusing to
    // close.
    w->Model().LoadingDetails = false;
    EXPECT_EQ(mRoot.Ui().Messages(),
              QStringList{"You cannot close this window until it has finished loading the Audio Information!"});
    // Two attempts were made, close() and Escape, and together they give one message and one
    // counted refusal, so the user is not told twice.
    EXPECT_EQ(w->TurnedAway(), 1);
    EXPECT_TRUE(w->isVisible());
    // The refused close must keep the slot too, or the window would stay on screen with its slot
    // free for another cart.
    EXPECT_TRUE(AudioEditor_FN::Slot(1).InUse);
}

TEST_F(CartEditorTest, APasteLongerThanATitleLineIsCutWithAMessage)
{
    AddCart("45", "Paste");
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "45");
    ASSERT_NE(w, nullptr);
    // One typed character puts the cursor behind an "X". The paste of 80 would make 81 characters,
    // so the cut has to reckon with what the line already holds and not just with the clipboard.
    type(w->txtDescription[1], "X");
    QApplication::clipboard()->setText(QString(80, 'p'));
    mRoot.Ui().Clear();
    QTest::keyClick(w->txtDescription[1], Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w->txtDescription[1]->text().size(), FluvoEditFN::kDescriptionLength);
    // What was in the line survives, and the paste is shortened at its end.
    EXPECT_TRUE(w->txtDescription[1]->text().startsWith("Xp"));
    // The expected text is built by the same function and limit that the editor code offers, so a
    // change of the limit needs no change here.
    EXPECT_EQ(mRoot.Ui().Messages(), QStringList{FluvoEditFN::PasteCutMessage(FluvoEditFN::kDescriptionLength)});
    // what fits goes in without a word
    type(w->txtDescription[2], "");
    QApplication::clipboard()->setText("Short");
    mRoot.Ui().Clear();
    QTest::keyClick(w->txtDescription[2], Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w->txtDescription[2]->text(), "Short");
    EXPECT_TRUE(mRoot.Ui().Messages().isEmpty());
    // the loop count holds three figures
    EXPECT_EQ(w->txtMaxLoop->maxLength(), 3);
}

TEST_F(CartEditorTest, TheDisplayTogglesShowAndHideTheirGroupsAndAreKept)
{
    AddCart("46", "Modes");
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "46");
    ASSERT_NE(w, nullptr);
    // The toggles are kept in the preferences, so both are switched on first; the first click on
    // each must then be the one that hides.
    w->SetDisplayDescriptions(true);
    w->SetDisplayTimings(true);
    ASSERT_FALSE(w->txtDescription[1]->isHidden());

    w->toolMain->widgetForAction(w->actDescriptions)->setFocus();
    QTest::mouseClick(w->toolMain->widgetForAction(w->actDescriptions), Qt::LeftButton);
    EXPECT_FALSE(w->actDescriptions->isChecked());
    // isHidden() reads the widget's own flag, whereas isVisible() is also false when a parent is
    // hidden. With isHidden() the result does not depend on which page is in front.
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(w->txtDescription[i]->isHidden());
    EXPECT_TRUE(w->comboContentType->isHidden());
    EXPECT_TRUE(w->chkDefaultColours->isHidden());
    EXPECT_FALSE(User()->Preferences().EditorDisplayDescriptions());
    // the audio area below closes up over the hidden rows
    const int audioTop = w->picAudioDisplay->y();
    // y() is measured within the parent widget, so 0 means that the audio area has moved right up
    // to the top edge.
    EXPECT_EQ(audioTop, 0);
    QTest::mouseClick(w->toolMain->widgetForAction(w->actDescriptions), Qt::LeftButton);
    EXPECT_FALSE(w->txtDescription[1]->isHidden());
    EXPECT_TRUE(User()->Preferences().EditorDisplayDescriptions());
    // Compared with the closed-up position and not with a fixed number, since the height of the
    // rows depends on fonts and style.
    EXPECT_GT(w->picAudioDisplay->y(), audioTop);

    QTest::mouseClick(w->toolMain->widgetForAction(w->actTiming), Qt::LeftButton);
    EXPECT_TRUE(w->picTimingButtons->isHidden());
    EXPECT_TRUE(w->picPlaySections->isHidden());
    // The "True" handed in is the value for a missing setting, so "False" can only come from what
    // the click stored.
    EXPECT_EQ(User()->Preferences().ReadSetting("EditorDisplayTimings", "True"), "False");
    QTest::mouseClick(w->toolMain->widgetForAction(w->actTiming), Qt::LeftButton);
    EXPECT_FALSE(w->picTimingButtons->isHidden());
    EXPECT_EQ(User()->Preferences().ReadSetting("EditorDisplayTimings", "True"), "True");

    // Without the right to edit the information the toggle goes, the lines stay as they are.
    w->SetAllowEditInformation(false);
    EXPECT_FALSE(w->actDescriptions->isVisible());
    // Losing the right takes away the button, not the lines: hiding them here would also hide
    // information the user may still read.
    EXPECT_FALSE(w->txtDescription[1]->isHidden());
    // Given back before the page checks, which are about a window with its usual rights.
    w->SetAllowEditInformation(true);

    // One page at a time.
    w->tbsDetails->setCurrentIndex(1);
    EXPECT_FALSE(w->picGeneral->isVisible());
    EXPECT_TRUE(w->picOther->isVisible());
    w->tbsDetails->setCurrentIndex(0);
    EXPECT_TRUE(w->picGeneral->isVisible());
    EXPECT_FALSE(w->picOther->isVisible());
    // The two pages lie over each other in the same rectangle, so changing the page must not shift
    // anything around them.
    EXPECT_EQ(w->picGeneral->geometry(), w->picOther->geometry());
}

// The window is built directly and loaded by hand instead of being opened for a cart. Standalone
// mode is then switched on and off again, because each control has to come back as well as go.
TEST_F(CartEditorTest, AStandaloneWindowHidesTheCartControlsAndOffersTheFileCommands)
{
    frmFluvoEdit w;
    w.Load();
    // An action's isVisible() is a flag of the action itself, so it can be asked without regard to
    // whether the window is on screen. For the widgets isHidden() does the same job.
    EXPECT_FALSE(w.actOpen->isVisible());
    EXPECT_FALSE(w.actSaveAs->isVisible()) << "a cart's audio is never saved as another file";
    EXPECT_FALSE(w.picNavigation->isHidden());
    w.SetStandaloneMode(true);
    EXPECT_TRUE(w.actOpen->isVisible());
    EXPECT_TRUE(w.actSaveAs->isVisible());
    EXPECT_TRUE(w.picNavigation->isHidden());
    EXPECT_TRUE(w.pnlCartNumber->isHidden());
    EXPECT_TRUE(w.pnlPictures->isHidden());
    w.SetStandaloneMode(false);
    EXPECT_FALSE(w.actOpen->isVisible());
    EXPECT_FALSE(w.actSaveAs->isVisible());
    EXPECT_FALSE(w.pnlPictures->isHidden());
}

// The arrays of boxes do not share their numbering. Command box 0 is the linked command and box 5
// the extro, while hardware box 0 is the intro start and box 4 the extro, so one point has
// hardware index one below its command index.
TEST_F(CartEditorTest, ThePointListsStoreCommandsAndTheLineDecidesTheAction)
{
    auto item = AddCart("47", "Points");
    IItemCommand extro;
    extro.SetCommandName("Fade");
    extro.SetHardwareLine(12);
    extro.SetHardwareAction(3);
    // The extro gets a name, a line and an action, so that each of its three boxes has something
    // to show on loading.
    item->SetExtroCommand(1, extro);
    qint32 result = 0;
    ASSERT_TRUE(Audio().SaveItem("47", *item, 3, result));
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "47");
    ASSERT_NE(w, nullptr);
    // shown as stored, nothing edited
    EXPECT_EQ(w->comboPointCommand[5]->currentText(), "Fade");
    EXPECT_EQ(w->comboPointCommand[0]->currentText(), "<No Command>");
    EXPECT_EQ(w->comboPointHWLine[4]->currentText(), "12");
    // The position in the action list is the stored action number: action 3 shows entry 3, and
    // choosing entry 1 further down stores action 1.
    EXPECT_EQ(w->comboPointHWType[4]->currentIndex(), 3);
    EXPECT_TRUE(w->comboPointHWType[4]->isEnabled());
    // The intro start has no line, and without a line there is nothing for an action to work on.
    EXPECT_FALSE(w->comboPointHWType[0]->isEnabled());
    // Filling the boxes on loading raises the same change signals as a user's choice, and these
    // must not count as edits.
    EXPECT_FALSE(w->Model().DetailsEdited);

    // Brings the page with these boxes to the front, so they are on view when the keys are sent to
    // them.
    w->tbsDetails->setCurrentIndex(1);
    w->tbsOther->setCurrentIndex(1);
    QLineEdit* command = w->comboPointCommand[0]->lineEdit();
    // The blanks at both ends are typed on purpose; the stored name is expected without them.
    type(command, " News ");
    EXPECT_TRUE(w->Model().DetailsEdited);
    // letters cannot be typed as a line; a number enables the action
    type(w->comboPointHWLine[0]->lineEdit(), "x7");
    // The "x" is refused as it is typed and the "7" is kept, so the box holds a number that can be
    // stored.
    EXPECT_EQ(w->comboPointHWLine[0]->currentText(), "7");
    EXPECT_TRUE(w->comboPointHWType[0]->isEnabled());
    w->comboPointHWType[0]->setCurrentIndex(1);
    // "<N/A>" for the extro: no line, the action greyed
    w->comboPointHWLine[4]->setCurrentIndex(0);
    EXPECT_FALSE(w->comboPointHWType[4]->isEnabled());
    // The first entry stands for no command and must be stored as an empty name, not as the text
    // the list shows.
    w->comboPointCommand[5]->setCurrentIndex(0);
    QTest::mouseClick(w->toolMain->widgetForAction(w->actSave), Qt::LeftButton);
    auto stored = Stored("47");
    ASSERT_TRUE(stored->LinkedCommand(1));
    EXPECT_EQ(stored->LinkedCommand(1)->CommandName(), "News");
    ASSERT_TRUE(stored->IntroStartCommand(1));
    EXPECT_EQ(stored->IntroStartCommand(1)->HardwareLine(), 7);
    EXPECT_EQ(stored->IntroStartCommand(1)->HardwareAction(), 1);
    // The emptied extro command still exists as an object. It is the name and line inside it that
    // are cleared.
    ASSERT_TRUE(stored->ExtroCommand(1));
    EXPECT_EQ(stored->ExtroCommand(1)->CommandName(), "");
    EXPECT_EQ(stored->ExtroCommand(1)->HardwareLine(), 0);
}

// Each box has its own filter, so every text mixes characters its box takes with some it refuses,
// apart from the music title, which must take them as they are.
TEST_F(CartEditorTest, TypedCharactersAreFilteredPerBoxAndTheEndTypeIsStored)
{
    AddCart("48", "Filters");
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "48");
    ASSERT_NE(w, nullptr);
    w->tbsDetails->setCurrentIndex(1);
    type(w->txtURL, "<b>x.test</b>");
    // Just the angle brackets go; the slash of the closing tag is an ordinary character in an
    // address and stays.
    EXPECT_EQ(w->txtURL->text(), "bx.test/b");
    type(w->txtISRC, "GB AB-1");
    // The blank is dropped and the hyphen kept.
    EXPECT_EQ(w->txtISRC->text(), "GBAB-1");
    type(w->txtISRC, "gb ab-1/");
    // Lower case is raised while typing and the slash is dropped, so this ends as the same code as
    // before.
    EXPECT_EQ(w->txtISRC->text(), "GBAB-1");
    // The item behind the window follows each key; no save has happened yet.
    EXPECT_EQ(w->Model().CurrentItem->ISRC(), "GBAB-1");
    type(w->txtMusicTitle, "<Song>");
    // The title is free text, so the brackets refused in the address box are allowed here.
    EXPECT_EQ(w->txtMusicTitle->text(), "<Song>");
    w->txtNotes->setFocus();
    QTest::keyClicks(w->txtNotes, "a<b>c");
    EXPECT_EQ(w->txtNotes->toPlainText(), "abc");
    // The loop count takes digits only.
    if (!w->chkLoop->isChecked())
        w->chkLoop->click();
    // Clicked only when clear, because a click on a ticked box would untick it and leave the count
    // box disabled.
    if (!w->chkMaxLoop->isChecked())
        w->chkMaxLoop->click();
    ASSERT_TRUE(w->txtMaxLoop->isEnabled());
    type(w->txtMaxLoop, "1a-2.");
    // Of "1a-2." the two digits remain and join to 12, which is also the number the item holds.
    EXPECT_EQ(w->txtMaxLoop->text(), "12");
    EXPECT_EQ(w->Model().CurrentItem->MaxLoop(), 12);
    w->chkLoop->click();
    w->tbsDetails->setCurrentIndex(0);

    struct Case {
        const char* Text;
        qint32 EndType;
    };
    // The end type is looked up by its text because the stored number need not be the position in
    // the list. "Fades" comes last on purpose: its 2 is the value the save below must store.
    for (const Case& c : {Case{"Slow Fade", 8}, Case{"Sustain Ending", 4}, Case{"Fades", 2}}) {
        const int index = w->imgComboEndType->findText(c.Text);
        // findText() gives -1 when no entry has that text.
        ASSERT_GE(index, 0) << c.Text;
        w->imgComboEndType->setCurrentIndex(index);
        // setCurrentIndex() does not raise activated(), which Qt keeps for a choice made by the
        // user, so the signal is sent by hand to reach the window's handler.
        emit w->imgComboEndType->activated(index);
        EXPECT_EQ(w->Model().CurrentItem->ItemEndType(), c.EndType) << c.Text;
    }
    mRoot.Ui().Clear();
    QTest::mouseClick(w->toolMain->widgetForAction(w->actSave), Qt::LeftButton);
    EXPECT_EQ(Stored("48")->ItemEndType(), 2) << mRoot.Ui().Messages().join("|").toStdString();
    // Opening the cart again loads it from the store, so the list must find its way back from 2 to
    // "Fades".
    AudioEditor_FN::EditHDItem(nullptr, "48");
    EXPECT_EQ(w->imgComboEndType->currentText(), "Fades");
}

TEST_F(CartEditorTest, WhileTheRecorderRecordsIntoTheCartCtrlEnterAndEscapeDoNotClose)
{
    AddCart("49", "On Air");
    auto engine = std::make_shared<platform::AudioEngine>(false);
    // The window learns about the recording through the global players, so the engine has to be in
    // place there before the cart is opened.
    Globals().gPlayers = engine;
    auto recording = std::make_shared<IHardDiskItem>();
    // The recording is a separate item that shares just its reference with the cart, and that is
    // enough for the window to see the cart as being recorded.
    recording->SetItemReference("49");
    recording->SetAudioFileName(mRoot.File("recording49.wav"));
    IAudioFormat format;
    format.SetSampleRate(44100);
    format.SetChannels(2);
    // The recorder is armed before it is started, and the state is checked so that the refusals
    // below cannot be tested against an idle recorder.
    ASSERT_TRUE(engine->Recorder()->ArmRecorder(recording, format, 0, 0, QString()));
    ASSERT_TRUE(engine->Recorder()->StartRequest(0));
    ASSERT_EQ(engine->Recorder()->State(), IAudioRecorder::arsRecording);

    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "49");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Model().IsCartRecording());
    type(w->txtDescription[1], "On Air, edited");
    QTest::keyClick(w->txtDescription[1], Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(w->txtDescription[1], Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    // Ctrl+Enter must not save either: the edited title stays in the box and the store keeps the
    // old one.
    EXPECT_EQ(Stored("49")->ItemTitle(), "On Air");

    engine->Recorder()->StopRecording(0);
    EXPECT_FALSE(w->Model().IsCartRecording());
    // The same key in the same window now works, so the block follows the recorder's present state
    // and not what it was when the cart was opened.
    QTest::keyClick(w->txtDescription[1], Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(Stored("49")->ItemTitle(), "On Air, edited");
    // The global reference goes before the engine is closed, so nothing can reach a closed engine
    // through it; the local pointer keeps the engine alive for the Close() call.
    Globals().gPlayers.reset();
    engine->Close();
}

namespace {

// Notes the colour each colour chooser starts from.
class ColourStarts : public platform::ScriptedUiService {
public:
    std::vector<QColor> Starts;
    // Notes the colour and then leaves the answer to the scripted service, so the chooser behaves
    // as it does in the other tests.
    std::optional<QColor> ChooseColour(const QColor& initial, const QString& title) override
    {
        Starts.push_back(initial);
        return ScriptedUiService::ChooseColour(initial, title);
    }
};

} // namespace

TEST_F(CartEditorTest, EachColourChooserStartsFromTheColourItChanges)
{
    auto item = AddCart("50", "Colours");
    item->SetBackColour(0x0000FF); // red, as the store keeps colours (blue, green, red)
    item->SetForeColour(0xFFFFFF);
    qint32 result = 0;
    ASSERT_TRUE(Audio().SaveItem("50", *item, 3, result));
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "50");
    ASSERT_NE(w, nullptr);
    // The service is shared by the whole program, so the one in use is kept and put back later.
    const auto previous = platform::CurrentUi();
    auto ui = std::make_shared<ColourStarts>();
    // Installed after the window has opened, so what it notes comes from the two clicks.
    platform::InstallUi(ui);
    QTest::mouseClick(w->cmdChangeForegroundColour, Qt::LeftButton);
    QTest::mouseClick(w->cmdChangeBackgroundColour, Qt::LeftButton);
    // Put back before the first ASSERT below, which leaves the test on failure and would otherwise
    // leave this service installed for later tests.
    platform::InstallUi(previous);
    ASSERT_EQ(ui->Starts.size(), 2u);
    // The order of the clicks gives the order of the notes: the text colour first, then the
    // background.
    EXPECT_EQ(ui->Starts[0], w->txtDescription[1]->palette().color(QPalette::Text));
    EXPECT_EQ(ui->Starts[1], w->txtDescription[1]->palette().color(QPalette::Base));
    // The stored colours are white and red, so two equal starts would mean that both choosers read
    // the same one.
    EXPECT_NE(ui->Starts[0], ui->Starts[1]);
    // both cancelled: nothing changed
    EXPECT_FALSE(w->Model().DetailsEdited);
}

// A cart goes on closing when its first line names this system and its length is zero. The other
// two cases each break one of these conditions and must be kept, as another studio may still be
// recording, or the cart may have a length.
TEST_F(CartEditorTest, ClosingRemovesOnlyThisSystemsEmptyRecordingPlaceholder)
{
    struct Case {
        QString Description;
        float Length;
        bool Removed;
    };
    const QString mine = "On " + cFluvoEditModel::ThisSystemName();
    for (const Case& c : {Case{mine, 0.0f, true}, Case{"On Another Studio", 0.0f, false}, Case{mine, 1.5f, false}}) {
        auto item = AddCart("51", "Editing");
        // The file is removed in all three cases, so a missing file alone cannot be what decides.
        QFile::remove(item->AudioFileName());
        item->SetItemDescription(1, c.Description);
        item->SetLength(c.Length);
        qint32 result = 0;
        ASSERT_TRUE(Audio().SaveItem("51", *item, 3, result));
        frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "51");
        ASSERT_NE(w, nullptr);
        w->close();
        EXPECT_FALSE(w->isVisible());
        // Stored() gives null for a cart that is gone, so the comparison is true exactly when the
        // cart was removed.
        EXPECT_EQ(Stored("51") == nullptr, c.Removed) << c.Description.toStdString() << " " << c.Length;
    }
}

TEST_F(CartEditorTest, KeysOnTheEditorControlDeleteUndoCopyAndPlayTheAudio)
{
    AddCart("62", "Keys", 2.0);
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "62", 3);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Model().AudioMode, 3);
    w->show();
    // Qt gives the keyboard focus to widgets of the active window, and the focus is checked
    // further down.
    QApplication::setActiveWindow(w);
    platform::IAudioEditor& editor = w->Model().Editor();
    // The frames hold left and right values in turn, so the count is halved before it is divided
    // by the rate. At 44100 a second, 176400 values make 2.0 seconds.
    const auto seconds = [&] { return double(editor.Frames().size()) / 2.0 / editor.SampleRate(); };
    ASSERT_NEAR(seconds(), 2.0, 0.001);
    // From 500 to 1000 ms is half a second, which explains the lengths below: 2.0 less 0.5 is 1.5,
    // undo brings back 2.0, and the paste makes 2.5.
    editor.Positions().SetSelection(editor.Positions().MsToSamples(500), editor.Positions().MsToSamples(1000));
    editor.Positions().SetSelectionOn(true);
    w->ctlEditor->setFocus();
    // C alone is no command; Shift+C copies the selection to the clip.
    QTest::keyClick(w->ctlEditor, Qt::Key_C);
    EXPECT_FALSE(w->Model().AudioEdited);
    // Copied before the delete, so the clip must still hold the half second after the delete and
    // its undo.
    QTest::keyClick(w->ctlEditor, Qt::Key_C, Qt::ShiftModifier);
    QTest::keyClick(w->ctlEditor, Qt::Key_Delete);
    EXPECT_NEAR(seconds(), 1.5, 0.001);
    EXPECT_TRUE(w->Model().AudioEdited);
    EXPECT_TRUE(w->ctlEditor->hasFocus());
    QTest::keyClick(w->ctlEditor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_NEAR(seconds(), 2.0, 0.001);
    // The copied half second goes back in at the play position.
    editor.Positions().SetSelectionOn(false);
    // The selection is off and the position is at the start, so the paste inserts and does not
    // replace anything.
    editor.Positions().SetPlayPosition(0);
    QTest::keyClick(w->ctlEditor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_NEAR(seconds(), 2.5, 0.001);
    QTest::keyClick(w->ctlEditor, Qt::Key_Space);
    EXPECT_TRUE(w->IsPlaying());
    QTest::keyClick(w->ctlEditor, Qt::Key_Space);
    EXPECT_FALSE(w->IsPlaying());
    // In a text box the same keys stay the box's.
    type(w->txtDescription[1], "Keys");
    QTest::keyClick(w->txtDescription[1], Qt::Key_Z, Qt::ControlModifier);
    // Ctrl+Z in a text box undoes typing there; had it reached the audio, the paste would be gone
    // and the length back at 2.0.
    EXPECT_NEAR(seconds(), 2.5, 0.001);
    w->Model().ClearEdits();
}

TEST_F(CartEditorTest, DetailBoxesSelectTheirWholeTextWhenTheFocusComes)
{
    AddCart("63", "Selected");
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "63");
    ASSERT_NE(w, nullptr);
    w->show();
    QApplication::setActiveWindow(w);
    w->tbsDetails->setCurrentIndex(1);
    type(w->txtURL, "web.test");
    type(w->txtMusicTitle, "Tune");
    w->txtNotes->setFocus();
    QTest::keyClicks(w->txtNotes, "Notes");
    w->txtURL->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w->txtURL->selectedText(), "web.test");
    // The focus is moved elsewhere first each time, since a box that already has it would get no
    // new focus event.
    w->txtNotes->setFocus();
    w->txtMusicTitle->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(w->txtMusicTitle->selectedText(), "Tune");
    // A click too, once the click itself has placed the cursor.
    w->txtNotes->setFocus();
    QTest::mouseClick(w->txtURL, Qt::LeftButton, {}, QPoint(3, w->txtURL->height() / 2));
    // The selecting is put off until the click has been dealt with, because the click sets the
    // cursor and would clear a selection made earlier. The waiting event has to be run before the
    // check.
    QCoreApplication::processEvents();
    EXPECT_EQ(w->txtURL->selectedText(), "web.test");
    // The presenter's notes keep the cursor where it was.
    w->txtURL->setFocus();
    w->txtNotes->setFocus(Qt::OtherFocusReason);
    // A full selection here would let the next key wipe out the whole notes.
    EXPECT_FALSE(w->txtNotes->textCursor().hasSelection());
    w->tbsDetails->setCurrentIndex(0);
    w->txtDescription[2]->setFocus();
    w->txtDescription[1]->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(w->txtDescription[1]->selectedText(), "Selected");
    w->Model().ClearEdits();
}

TEST_F(CartEditorTest, AClickOnTheSelectionPanelSavesTheSelectionAsAFile)
{
    AddCart("64", "Section", 2.0);
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "64", 3);
    ASSERT_NE(w, nullptr);
    w->show();
    QApplication::setActiveWindow(w);
    platform::IEditorPositions& p = w->Model().Editor().Positions();
    cetest::DragAcross(w->ctlEditor, w->ctlEditor->width() / 4, w->ctlEditor->width() / 2);
    ASSERT_TRUE(p.SelectionOn());
    ASSERT_TRUE(w->pnlSelection->isVisible());
    // Taken from the positions themselves, as the mouse gives a length that depends on the width
    // of the window.
    const double selected = double(p.SamplesToMs(p.SelectionEnd() - p.SelectionStart())) / 1000.0;
    struct Case {
        const char* Clicked;
        const char* File;
    };
    // The two labels lie on the panel and take the click themselves, so each must pass it on or
    // the panel would work only in the gaps between them.
    for (const Case& c : {Case{"pnlSelection", "panel.wav"}, Case{"lblSelectionLength", "length.wav"},
                          Case{"lblSelectionDesc", "desc.wav"}}) {
        // findChild() searches below the panel and would not find the panel itself, so that name
        // is compared first.
        QWidget* target = w->pnlSelection->objectName() == c.Clicked ? w->pnlSelection
                                                                     : w->pnlSelection->findChild<QWidget*>(c.Clicked);
        ASSERT_NE(target, nullptr) << c.Clicked;
        mRoot.Ui().Clear();
        // The queued name answers the question for a file, so no dialog waits for a user.
        mRoot.Ui().QueueFiles({mRoot.File(c.File)});
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(2, 2));
        platform::IAudioFileInfo info;
        ASSERT_TRUE(info.Open(mRoot.File(c.File))) << c.Clicked << mRoot.Ui().Messages().join("|").toStdString();
        // The length of the file is compared with the selection and not with the two seconds of
        // the cart, so a file holding the whole audio would fail.
        EXPECT_NEAR(double(info.Samples()) / info.SampleRate(), selected, 0.01) << c.Clicked;
    }
}

TEST_F(CartEditorTest, EscapeInAnOpenToolbarMenuClosesTheMenuOnlyAndTheWindowsOwnEscapeAsks)
{
    AddCart("45", "Menus");
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "45");
    ASSERT_NE(w, nullptr);
    w->show();
    // The unedited round comes first because the typing in the second round cannot be taken back
    // by the loop.
    for (const bool edited : {false, true}) {
        if (edited)
            type(w->txtDescription[1], "Menus, edited");
        for (QAction* action : {w->actExportTransport, w->actCreateSnapshot}) {
            auto* button = qobject_cast<QToolButton*>(w->toolMain->widgetForAction(action));
            ASSERT_NE(button, nullptr) << action->objectName().toStdString();
            mRoot.Ui().Clear();
            // Preset to the failing values, so a timer that never runs or finds no menu is
            // reported as a failure.
            bool menuShown = false, menuLeft = true;
            // Set up before showMenu(), which does not return until the menu has closed. The timer
            // fires in the event loop that runs meanwhile and sends the Escape from there.
            QTimer::singleShot(0, w, [&] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                menuShown = menu != nullptr;
                if (!menu)
                    return;
                QTest::keyClick(menu, Qt::Key_Escape);
                menuLeft = QApplication::activePopupWidget() != nullptr;
                if (menuLeft)
                    menu->close(); // so that the test goes on
            });
            button->showMenu();
            const std::string name = action->objectName().toStdString() + (edited ? ", edited" : "");
            EXPECT_TRUE(menuShown) << name;
            EXPECT_FALSE(menuLeft) << name << ": the menu closed";
            // In the edited round a question about saving would show that the Escape had also
            // reached the window.
            EXPECT_TRUE(mRoot.Ui().Records().empty()) << name << ": nothing asked";
            EXPECT_TRUE(w->isVisible()) << name << ": the editor stays";
            EXPECT_EQ(w->Model().DetailsEdited, edited) << name;
        }
    }
    EXPECT_EQ(w->txtDescription[1]->text(), "Menus, edited");
    // Once the menu is closed, Escape is the window's own: it asks.
    mRoot.Ui().QueueAnswer(platform::vbCancel);
    QTest::keyClick(w->txtDescription[1], Qt::Key_Escape);
    ASSERT_EQ(mRoot.Ui().Records().size(), 1u);
    // The low three bits of a message box style name its buttons; the mask drops the flags for
    // icon and default button above them.
    EXPECT_EQ(mRoot.Ui().Records().front().style & 7, platform::vbYesNoCancel);
    EXPECT_TRUE(w->isVisible());
    // Cancel neither saves nor closes, so the store still has the title from before the edit.
    EXPECT_EQ(Stored("45")->ItemTitle(), "Menus");
}

TEST_F(CartEditorTest, AfterASelectionMadeWithTheMouseTheEditorKeysStillWork)
{
    struct Case {
        const char* Description;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        bool Shorter, Plays;
    };
    // The last two columns say what the key must do: cut the audio or leave its length, and start
    // playing or not.
    const Case cases[] = {{"Delete", Qt::Key_Delete, {}, true, false},
                          {"Ctrl+X", Qt::Key_X, Qt::ControlModifier, true, false},
                          {"Space", Qt::Key_Space, {}, false, true}};
    // Every case gets a cart of its own, so audio cut in one round cannot change the length the
    // next one starts with.
    int cart = 64;
    for (const Case& c : cases) {
        const QString number = QString::number(cart++);
        AddCart(number, "Mouse", 2.0);
        frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, number, 3);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->Model().AudioMode, 3);
        w->show();
        QApplication::setActiveWindow(w);
        // Without an active window focusWidget() is null, and activating one can take a moment.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        platform::IAudioEditor& editor = w->Model().Editor();
        const auto seconds = [&] { return double(editor.Frames().size()) / 2.0 / editor.SampleRate(); };
        // Dragged across the middle of the view, as a user marks a section.
        const int y = w->ctlEditor->height() / 2, width = w->ctlEditor->width();
        QTest::mousePress(w->ctlEditor, Qt::LeftButton, {}, QPoint(width / 4, y));
        QTest::mouseMove(w->ctlEditor, QPoint(width / 2, y));
        QTest::mouseRelease(w->ctlEditor, Qt::LeftButton, {}, QPoint(3 * width / 4, y));
        ASSERT_TRUE(editor.Positions().SelectionOn()) << c.Description;
        ASSERT_TRUE(w->pnlSelection->isVisible()) << c.Description;
        EXPECT_EQ(QApplication::focusWidget(), w->ctlEditor) << c.Description;
        // Falls back to the window when nothing has the focus, so a failed check above does not
        // lead to a key sent to a null widget.
        QWidget* focused = QApplication::focusWidget() ? QApplication::focusWidget() : w;
        // Sent to whatever has the focus, as a keyboard would do. Aiming at the editor control
        // directly would hide a focus left on the selection panel.
        QTest::keyClick(focused, c.Key, c.Modifiers);
        // The cart is two seconds long, so 1.9 separates a cut from untouched audio without
        // relying on the exact width of the drag.
        EXPECT_EQ(seconds() < 1.9, c.Shorter) << c.Description << " " << seconds();
        EXPECT_EQ(w->IsPlaying(), c.Plays) << c.Description;
        if (w->IsPlaying())
            QTest::keyClick(w->ctlEditor, Qt::Key_Space);
        // A selection changed other than by the mouse gives the selection panel the focus.
        editor.Positions().SetSelection(editor.Positions().MsToSamples(100), editor.Positions().MsToSamples(600));
        editor.Positions().SetSelectionOn(true);
        // Called by hand, since no mouse movement announces the change made through the positions.
        w->WaveHighlightChanged();
        EXPECT_EQ(QApplication::focusWidget(), w->pnlSelection) << c.Description;
        w->Model().ClearEdits();
        w->close();
    }
}

// A save refused because no title line holds anything brings the user back to the first line,
// from whichever page the user was on.
TEST_F(CartEditorTest, ASaveWithoutAnyTitleLineTakesTheUserToTheFirstLine)
{
    AddCart("57", "Untitled");
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "57");
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // Blanks and not empty texts: a line that holds nothing but blanks has to count as empty.
    for (int i = 1; i <= 3; ++i)
        type(w->txtDescription[i], "   ");
    QTest::keyClick(w->txtDescription[3], Qt::Key_Tab, Qt::ControlModifier);
    // The user must really be on the other page, or the return to the first one would prove
    // nothing.
    ASSERT_EQ(w->tbsDetails->currentIndex(), 1);
    ASSERT_FALSE(w->txtDescription[1]->hasFocus());
    mRoot.Ui().Clear();
    QTest::mouseClick(w->toolMain->widgetForAction(w->actSave), Qt::LeftButton);
    EXPECT_EQ(mRoot.Ui().Messages(), QStringList{"You must fill at least one Title/Artist or Description line"});
    EXPECT_EQ(w->tbsDetails->currentIndex(), 0);
    // Changing the page is not enough; the cursor must be in the first line for the user to type
    // on.
    EXPECT_TRUE(w->txtDescription[1]->hasFocus());
    EXPECT_EQ(Stored("57")->ItemTitle(), "Untitled");
    // Typed at once, the title goes into the first line.
    QTest::keyClicks(QApplication::focusWidget(), "Named");
    // Trimmed because the line held blanks, and it does not matter here whether the typing
    // replaced them or joined them.
    EXPECT_EQ(w->txtDescription[1]->text().trimmed(), "Named");
}
