// The cart editor window's audio controls through their widgets, over a cart with known points
// (intro 0.2 to 0.8, extro 1.5, end 2.0 of a 2-second tone) open in the audio editor.
#include "fixtures/CartEditorFixture.h"

#include "breakfill/audio_import/frmSelectAudioFormat.h"
#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/cart_editor/FluvoEditAudioFN.h"
#include "breakfill/cart_editor/cFluvoEditModel.h"
#include "breakfill/cart_editor/frmFluvoEdit.h"
#include "breakfill/cart_editor/frmFluvoEditTransform.h"
#include "breakfill/cart_editor/uAudioEditorView.h"
#include "controls/render/uHoverButton.h"
#include "platform/audio/AudioInput.h"
#include "platform/audio/IAudioRecorder.h"
#include "platform/base/Clock.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/vmfunctions/cTimeFunctions.h"
#include "tests/support/Answering.h"
#include "tests/support/StillClock.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>

using cetest::CartEditorTest;

namespace {

// Gives the tests an editor window working on real cart audio, with helpers that read positions in
// the open editor's own samples. Tests mostly drive the widgets, then compare the field, the cart
// item and the marker, since one change has to reach all three.
class EditorControlsWindowTest : public CartEditorTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up before its user is asked for preferences. The setting has to
        // be saved before a window opens, since the tests count on AudioMode 3 from the moment of
        // opening.
        CartEditorTest::SetUp();
        User()->Preferences().SaveSetting("EditorUsesAudioEditor", "1");
    }
    // A cart that holds an item without a title or audio, as a fresh personal cart does.
    void AddUntitledCart(const QString& cart)
    {
        // The notes are a witness: a recording that writes fresh details into the cart must leave
        // them as they are.
        IHardDiskItem item;
        item.SetLength(0);
        item.SetItemNotes("kept");
        qint32 result = 0;
        // A failed ASSERT in a helper returns from the helper alone; the calling test carries on.
        ASSERT_TRUE(Audio().SaveItem(cart, item, 3, result));
    }
    frmFluvoEdit* Open(const QString& cart)
    {
        // The result can be null, so callers check it before touching the window.
        frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, cart);
        if (w)
            w->show();
        return w;
    }
    // A cart of the 2-second tone, open in the audio editor (null when it is not).
    frmFluvoEdit* OpenEditing(const QString& cart, const QString& title)
    {
        // An ASSERT cannot be used in a function that returns a value, so the failure is noted
        // with EXPECT and handed on as null. Callers have to stop on null themselves.
        AddCart(cart, title);
        frmFluvoEdit* w = Open(cart);
        EXPECT_TRUE(w && w->Model().AudioMode == 3);
        return w && w->Model().AudioMode == 3 ? w : nullptr;
    }
    // Converting through the open editor ties the expected samples to its sample rate; at 44100
    // Hz, 1300 ms is 57330 samples.
    static qint64 Ms(frmFluvoEdit* w, qint64 ms) { return w->Model().Editor().Positions().MsToSamples(ms); }
    static platform::IEditorPositions& Pos(frmFluvoEdit* w) { return w->Model().Editor().Positions(); }
    // Clears the masked box (every place blank) and types the digits over its mask.
    static void Type(QLineEdit* box, const QString& digits)
    {
        // The order matters: after Delete has blanked the places, the cursor goes back to 0, so
        // the digits fill the mask from its first place and step over the separators. Eight digits
        // fill a box such as 00:00:00.00.
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        box->setCursorPosition(0);
        QTest::keyClicks(box, digits);
    }
    static const platform::EditorMarker* Marker(frmFluvoEdit* w, const char* name)
    {
        // Null when the model has no marker of that name. The names are numbers as text: "1" is
        // the intro, "2" the intro's middle, "3" the extro and "5" the loop.
        return w->Model().Marker(name);
    }
    // The highlight is recognised by the exact button colour, so a change of shade in the window
    // has to be made here too.
    static bool Green(QPushButton* b) { return b->palette().color(QPalette::Button) == QColor(0x00FF00); }
};

} // namespace

TEST_F(EditorControlsWindowTest, TheFieldsShowTheCartsPointsAndATypedPointKeepsTheOrder)
{
    // The item's intro end of 0.8 and extro of 1.5 matter below: a new intro start of 1.3 falls
    // between them.
    AddCart("40", "Known Points");
    frmFluvoEdit* w = Open("40");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Model().AudioMode, 3);
    EXPECT_EQ(w->mtxtIntroStart->text(), "00:00:00.20");
    EXPECT_EQ(w->mtxtIntroEnd->text(), "00:00:00.80");
    EXPECT_EQ(w->mtxtExtro->text(), "00:00:01.50");
    EXPECT_FALSE(w->Model().DetailsEdited);
    // Typed digit by digit over the mask: only the last one stores.
    Type(w->mtxtIntroStart, "0000013");
    // The window counts as edited from the first digits on, although the item does not change
    // until the mask is full.
    EXPECT_TRUE(w->Model().DetailsEdited);
    EXPECT_FLOAT_EQ(w->Model().CurrentItem->IntroStart(1), 0.2f);
    // The eighth digit completes 00:00:01.30 and stores it.
    QTest::keyClicks(w->mtxtIntroStart, "0");
    EXPECT_FLOAT_EQ(w->Model().CurrentItem->IntroStart(1), 1.3f);
    // The intro end was 0.8, now earlier than its start, so it is pushed along to 1.3. The extro
    // at 1.5 is still later and stays.
    EXPECT_EQ(w->mtxtIntroEnd->text(), "00:00:01.30");
    EXPECT_EQ(w->mtxtExtro->text(), "00:00:01.50");
    ASSERT_TRUE(Marker(w, "1"));
    EXPECT_EQ(Marker(w, "1")->Start, Ms(w, 1300));
    // Past the audio: the field shows the end.
    Type(w->mtxtExtro, "00100000");
    // The digits read as ten minutes, far beyond the 2-second tone, so the point is held at the
    // audio's length.
    EXPECT_EQ(w->mtxtExtro->text(), "00:00:02.00");
    EXPECT_EQ(Marker(w, "3")->Start, Ms(w, 2000));
    // Saved, the store holds what the fields show.
    ASSERT_TRUE(w->Model().SaveHDItem());
    // The intro end was pushed, not typed, so this shows that a point moved by the ordering rule
    // is saved as well.
    EXPECT_FLOAT_EQ(Stored("40")->IntroEnd(1), 1.3f);
    EXPECT_FLOAT_EQ(Stored("40")->Extro(1), 2.0f);
}

TEST_F(EditorControlsWindowTest, SetButtonsTakeThePositionOrTheSelectionAndTheMarkersFollow)
{
    AddCart("41", "Set Buttons");
    frmFluvoEdit* w = Open("41");
    ASSERT_NE(w, nullptr);
    // With no selection the set buttons take the play position, so it is switched off before the
    // position is set.
    Pos(w).SetSelectionOn(false);
    Pos(w).SetPlayPosition(Ms(w, 1000));
    w->hovSetIntroEnd->click();
    EXPECT_EQ(w->mtxtIntroEnd->text(), "00:00:01.00");
    // The extro may stand at the same point as the intro end: both are 1.0 here and neither is
    // pushed.
    w->hovSetExtro->click();
    EXPECT_EQ(w->mtxtExtro->text(), "00:00:01.00");
    // A selection gives the intro both ends at once.
    Pos(w).SetSelection(Ms(w, 250), Ms(w, 750));
    // The selection was set on the editor directly, so the window's handler is called by hand
    // before the button reads it.
    w->ctlEditor_SelectionChanged();
    // One press sets two points: the start from the selection's start and the end from its end.
    w->hovSetIntroStart->click();
    EXPECT_EQ(w->mtxtIntroStart->text(), "00:00:00.25");
    EXPECT_EQ(w->mtxtIntroEnd->text(), "00:00:00.75");
    ASSERT_TRUE(Marker(w, "1"));
    EXPECT_EQ(Marker(w, "1")->Start, Ms(w, 250));
    // The marker covers the whole intro: 750 - 250 = 500 ms.
    EXPECT_EQ(Marker(w, "1")->Length, Ms(w, 500));
    // Cleared, every field reads zero again.
    ASSERT_TRUE(w->ClearDetails(cFluvoEditModel::cfNoSaveQuestion));
    // The points were edited above, so the clearing is told to skip the question about saving.
    for (QLineEdit* box : {w->mtxtIntroStart, w->mtxtIntroEnd, w->mtxtExtro, w->mtxtHookEnd})
        EXPECT_EQ(box->text(), "00:00:00.00");
}

TEST_F(EditorControlsWindowTest, NudgeButtonsMoveByEachStepHighlightTheirMarkerAndStopAtTheLimits)
{
    AddCart("42", "Nudges");
    frmFluvoEdit* w = Open("42");
    ASSERT_NE(w, nullptr);
    // The rounds build on each other: each one starts from the extro the round before it left, so
    // their order cannot be changed.
    struct Case {
        QPushButton* button;
        Qt::KeyboardModifiers keys;
        const char* extro;
    };
    // The steps are 0.03 s plain, 0.06 s with Shift, 0.01 s with Ctrl and 0.06 s with both. From
    // 1.50 that gives 1.53, 1.59, 1.58 and 1.52. Index 7 is the extro's pair of buttons.
    for (const Case& c : {Case{w->hovTimingNudgeRight[7], {}, "00:00:01.53"},
                          Case{w->hovTimingNudgeRight[7], Qt::ShiftModifier, "00:00:01.59"},
                          Case{w->hovTimingNudgeLeft[7], Qt::ControlModifier, "00:00:01.58"},
                          Case{w->hovTimingNudgeLeft[7], Qt::ShiftModifier | Qt::ControlModifier, "00:00:01.52"}}) {
        QTest::mouseClick(c.button, Qt::LeftButton, c.keys);
        EXPECT_EQ(w->mtxtExtro->text(), c.extro);
    }
    // The set button and the play button of the nudged point are both coloured, and no other
    // point's set button is.
    EXPECT_TRUE(Green(w->hovSetExtro));
    EXPECT_TRUE(Green(w->hovTimingPlay[7]));
    EXPECT_FALSE(Green(w->hovSetIntroStart));
    // The play position follows the nudged point.
    EXPECT_EQ(Pos(w).PlayPosition(), Ms(w, 1520));
    // At 0 a nudge earlier does nothing and highlights nothing.
    Type(w->mtxtIntroStart, "00000000");
    // Index 2 is the intro start. As the nudge is refused at 0, the highlight stays with the
    // extro, the last point that really moved.
    QTest::mouseClick(w->hovTimingNudgeLeft[2], Qt::LeftButton);
    EXPECT_EQ(w->mtxtIntroStart->text(), "00:00:00.00");
    EXPECT_FALSE(Green(w->hovSetIntroStart));
    EXPECT_TRUE(Green(w->hovSetExtro));
    // At the end a nudge later does nothing.
    Type(w->mtxtExtro, "00000200");
    // The typed extro is exactly the tone's 2 seconds, so there is no room for a step later.
    QTest::mouseClick(w->hovTimingNudgeRight[7], Qt::LeftButton);
    EXPECT_EQ(w->mtxtExtro->text(), "00:00:02.00");
    // A right click nudges once but does not highlight or repeat.
    QTest::mouseClick(w->hovTimingNudgeRight[4], Qt::RightButton);
    // Index 4 is the intro end, moved by one plain step from 0.80 to 0.83.
    EXPECT_EQ(w->mtxtIntroEnd->text(), "00:00:00.83");
    EXPECT_FALSE(Green(w->hovSetIntroEnd));
    // Held, a left press repeats by the plain step until released.
    QTest::mousePress(w->hovTimingNudgeRight[4], Qt::LeftButton, Qt::ShiftModifier);
    // The press itself has already nudged once; the timer is there for the repeats that follow.
    EXPECT_TRUE(w->tmrSeekRepeat->isActive());
    EXPECT_EQ(w->tmrSeekRepeat->interval(), 250);
    // The first nudge honours Shift: 0.83 + 0.06 = 0.89.
    EXPECT_EQ(w->mtxtIntroEnd->text(), "00:00:00.89");
    // The tick is called directly rather than waited for. It adds the plain 0.03 although the
    // press was made with Shift, giving 0.92.
    w->Transport().RepeatTick();
    EXPECT_EQ(w->mtxtIntroEnd->text(), "00:00:00.92");
    QTest::mouseRelease(w->hovTimingNudgeRight[4], Qt::LeftButton);
    EXPECT_FALSE(w->tmrSeekRepeat->isActive());
}

TEST_F(EditorControlsWindowTest, ARightClickOnPlaySelectsTheSectionAndTheSelectionSetsTheCommands)
{
    // Twelve seconds leave room for the loop from 5 to 9 seconds set further down, which the usual
    // 2-second tone could not hold.
    AddCart("43", "Sections", 12.0);
    frmFluvoEdit* w = Open("43");
    ASSERT_NE(w, nullptr);
    Pos(w).SetSelectionOn(false);
    // Brings the buttons and the panel into line with the selection just switched off, so the
    // checks below start from a known state.
    w->WaveHighlightChanged();
    QAction* cut = w->toolAudioEditor->findChild<QAction*>("cut");
    ASSERT_NE(cut, nullptr);
    EXPECT_FALSE(cut->isEnabled());
    EXPECT_FALSE(w->pnlSelection->isVisible());
    // Asked relative to the loop frame, because the page holding the frame need not be the one on
    // show.
    EXPECT_TRUE(w->cmdSetLoopEnd->isVisibleTo(w->fraLooping));
    // Index 3 belongs to the intro, so its section runs from the intro start to the intro end.
    QTest::mouseClick(w->hovTimingPlay[3], Qt::RightButton);
    EXPECT_TRUE(Pos(w).SelectionOn());
    EXPECT_EQ(Pos(w).SelectionStart(), Ms(w, 200));
    EXPECT_EQ(Pos(w).SelectionEnd(), Ms(w, 800));
    EXPECT_TRUE(cut->isEnabled());
    EXPECT_TRUE(w->pnlSelection->isVisible());
    // The length is 0.8 - 0.2 = 0.60 s.
    EXPECT_EQ(w->lblSelectionLength->text(), "00:00:00.60");
    EXPECT_FALSE(w->cmdSetLoopEnd->isVisibleTo(w->fraLooping));
    // With a selection the two loop buttons become one: the end button is hidden and the start
    // button is widened to the right edge the end button had.
    EXPECT_EQ(w->cmdSetLoopStart->geometry().right(), w->cmdSetLoopEnd->geometry().right());
    // The transport keeps its own copy of the length, which has to agree with the label.
    EXPECT_FLOAT_EQ(w->Transport().SelectionLength, 0.6f);
    // The wide loop button sets the whole loop from the selection.
    QTest::mouseClick(w->chkLoop, Qt::LeftButton);
    // The loop is ticked first, then given a new selection; the intro selection made above must
    // not be the one that is used.
    Pos(w).SetSelection(Ms(w, 5000), Ms(w, 9000));
    w->cmdSetLoopStart->click();
    EXPECT_EQ(w->mtxtLoopStart->text(), "00:00:05.00");
    EXPECT_EQ(w->mtxtLoopEnd->text(), "00:00:09.00");
    // The field and the item are checked apart, since a field could show the new end without the
    // cart taking it.
    EXPECT_FLOAT_EQ(w->Model().CurrentItem->LoopEnd(), 9.0f);
    ASSERT_TRUE(Marker(w, "5"));
    EXPECT_EQ(Marker(w, "5")->Start, Ms(w, 5000));
}

TEST_F(EditorControlsWindowTest, ZoomButtonsStepTheViewAndNeverShowBeforeTheStartOrPastTheEnd)
{
    AddCart("44", "Zoom");
    frmFluvoEdit* w = Open("44");
    ASSERT_NE(w, nullptr);
    const qint64 total = Pos(w).TotalSamples();
    // Two seconds at 44100 Hz. The expected views below are fractions of this number and change
    // with the tone's length or rate.
    ASSERT_EQ(total, 88200);
    // A disabled button ignores clicks, and this one is disabled while the whole audio is shown,
    // so it is enabled by hand.
    w->cmdZoomFull->setEnabled(true);
    QTest::mouseClick(w->cmdZoomFull, Qt::LeftButton);
    EXPECT_EQ(Pos(w).ViewStart(), 0);
    EXPECT_EQ(Pos(w).ViewEnd(), total);
    EXPECT_FALSE(w->cmdZoomFull->isEnabled());
    ASSERT_TRUE(w->cmdZoomIn->isEnabled());
    QTest::mouseClick(w->cmdZoomIn, Qt::LeftButton);
    // A quarter of the view, 88200 / 4 = 22050 samples, comes off each side.
    EXPECT_EQ(Pos(w).ViewStart(), 22050);
    EXPECT_EQ(Pos(w).ViewEnd(), 66150);
    EXPECT_TRUE(w->cmdZoomFull->isEnabled());
    // A selection start near the beginning, off screen: the view keeps its width from 0.
    Pos(w).SetSelection(441, 4410);
    QTest::mouseClick(w->cmdZoomSelectionStart, Qt::LeftButton);
    // The start at 441 lies before the view 22050..66150. Centring its 44100 samples would begin
    // at -21609, so the view slides to 0 with its width unchanged.
    EXPECT_EQ(Pos(w).ViewStart(), 0);
    EXPECT_EQ(Pos(w).ViewEnd(), 44100);
    // And a selection end near the end: it ends at the audio's end.
    Pos(w).SetSelection(80000, 88000);
    QTest::mouseClick(w->cmdZoomSelectionEnd, Qt::LeftButton);
    // The end at 88000 is past the view 0..44100. Centred on it the view would run from 65950 to
    // 110050, so it slides back to end at 88200.
    EXPECT_EQ(Pos(w).ViewEnd(), total);
    EXPECT_EQ(Pos(w).ViewStart(), total - 44100);
    QTest::mouseClick(w->cmdZoomOut, Qt::LeftButton);
    // Doubling 44100 gives exactly the whole audio, so both ends are reached at once.
    EXPECT_EQ(Pos(w).ViewStart(), 0);
    EXPECT_EQ(Pos(w).ViewEnd(), total);
}

TEST_F(EditorControlsWindowTest, AMarkerDraggedInTheEditorShowsInTheFieldsAndLevelsFollowTheTransport)
{
    AddCart("45", "Markers");
    frmFluvoEdit* w = Open("45");
    ASSERT_NE(w, nullptr);
    platform::IEditorMarkers& m = w->Model().Editor().Markers();
    qint32 extro = 0;
    // Markers are numbered from 1 and are read by selecting them. The loop runs on past the extro
    // and leaves a later marker selected, if there is one, so the extro has to be selected again
    // afterwards.
    for (qint32 i = 1; i <= m.Count(); ++i)
        if (m.Select(i) && m.Selected()->Name == "3")
            extro = i;
    ASSERT_GT(extro, 0);
    m.Select(extro);
    // The marker is moved in the editor alone; the item and the field still hold the old point
    // until the handler runs.
    m.Selected()->Start = Ms(w, 500);
    // Cleared first, so that the edited flag checked at the end can come from the marker's move
    // alone.
    w->Model().ClearEdits();
    // The handler takes the marker's number, not its name, and reads the new start from the
    // editor.
    w->ctlEditor_MarkerChanged(extro);
    EXPECT_EQ(w->mtxtExtro->text(), "00:00:00.50");
    EXPECT_FLOAT_EQ(w->Model().CurrentItem->Extro(1), 0.5f);
    // Not pushed through the field's rules: the intro end stays after it.
    EXPECT_EQ(w->mtxtIntroEnd->text(), "00:00:00.80");
    EXPECT_TRUE(w->Model().DetailsEdited);
    // Stopped, the meters stay at 0.
    w->ctlEditor_LevelsChanged(45, 90);
    // While playing, the same levels would read 50 and 100.
    EXPECT_EQ(w->krvLeftVol->value(), 0);
    EXPECT_EQ(w->krvRightVol->value(), 0);
}

TEST_F(EditorControlsWindowTest, TheRecordButtonRecordsIntoAnEmptyCartWhoseFreshDetailsAreStoredFirst)
{
    // The length of a recording is taken from this clock, so the test decides it exactly by
    // advancing the clock.
    auto clock = std::make_shared<platform::FixedClock>(QDateTime(QDate(2026, 12, 27), QTime(10, 0)));
    platform::Clock::Install(clock);
    AddUntitledCart("46");
    frmFluvoEdit* w = Open("46");
    ASSERT_NE(w, nullptr);
    // A recording takes the default format without asking.
    bftest::Answering<frmSelectAudioFormat> chooser([](frmSelectAudioFormat& f) { bftest::Press(f.cmdOK); });
    QTest::mouseClick(w->hovRecord, Qt::LeftButton);
    // On a failure the messages shown to the user are printed, as they tell why the recording did
    // not start.
    ASSERT_TRUE(w->Recording().Recording()) << mRoot.Ui().Messages().join("|").toStdString();
    // The chooser would have been answered with OK had it appeared, so a count of 0 proves that it
    // was not shown.
    EXPECT_EQ(chooser.shown, 0);
    EXPECT_EQ(w->Model().AudioMode, 3);
    // The cart had no title, so the recording supplies these texts, and the fields show them at
    // once.
    EXPECT_EQ(w->txtDescription[1]->text(), "Editing");
    EXPECT_EQ(w->txtDescription[2]->text(), "By Cart Editor");
    EXPECT_EQ(w->Recording().Recorder().LevelTrigger(), 0);
    // The cart says who records into it, and where, while the recording runs.
    {
        // This reads the store and not the window, so the details must have been written before
        // any audio was recorded.
        auto during = Stored("46");
        ASSERT_TRUE(during);
        EXPECT_EQ(during->ItemTitle(), "Editing");
        EXPECT_EQ(during->ItemArtist(1), "By Cart Editor");
        EXPECT_EQ(during->ItemDescription(1), "On " + cFluvoEditModel::ThisSystemName());
        EXPECT_EQ(during->BackColour(), 255);
        EXPECT_EQ(during->ForeColour(), 0xFFFFFF);
        // The audio is not in the cart yet, so the stored length is still 0 while the recording
        // runs.
        EXPECT_FLOAT_EQ(during->Length(), 0.0f);
        EXPECT_EQ(during->ItemNotes(), "kept");
    }
    clock->AdvanceMs(750);
    // The handler that leaves the meters at 0 on a stopped editor now fills them: 45 reads 50 and
    // 90 reads 100.
    w->ctlEditor_LevelsChanged(45, 90);
    EXPECT_EQ(w->krvLeftVol->value(), 50);
    EXPECT_EQ(w->krvRightVol->value(), 100);
    // The same button stops the recording and has the cart stored.
    QTest::mouseClick(w->hovRecord, Qt::LeftButton);
    EXPECT_FALSE(w->Recording().Recording());
    auto stored = Stored("46");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->ItemTitle(), "Editing");
    EXPECT_EQ(stored->ItemNotes(), "kept");
    // The clock was advanced by 750 ms, which is the whole length of the recording.
    EXPECT_FLOAT_EQ(stored->Length(), 0.75f);
    // A cart without audio takes its extro from the new length, so the extro stands at the end of
    // the recording.
    EXPECT_EQ(w->mtxtExtro->text(), "00:00:00.75");
    EXPECT_EQ(w->lblLength->text(), "00:00:00.75");
    platform::GeneratedAudioInput input;
    // A second generator with the same rate, channels and length produces the same samples, so the
    // stored audio can be compared sample for sample instead of by length alone.
    input.Begin(44100, 2);
    EXPECT_TRUE(cetest::PcmOf(stored->AudioFileName()) == input.End(0.75).Samples);
    // The clock is shared by the whole program, so it is taken out again before other tests run.
    platform::Clock::Install(nullptr);
}

// A recording into an empty cart shows every timing marker as soon as it stops, each taken by
// its caption; an undo that gives the audio its length back moves the markers with the fields.
TEST_F(EditorControlsWindowTest, ARecordingShowsEveryTimingMarkerAndAnUndoMovesThemWithTheFields)
{
    auto clock = std::make_shared<platform::FixedClock>(QDateTime(QDate(2026, 12, 27), QTime(10, 0)));
    platform::Clock::Install(clock);
    // The guard takes the clock out on every way out of the test, a failed ASSERT included.
    const auto uninstall = qScopeGuard([] { platform::Clock::Install(nullptr); });
    AddUntitledCart("49");
    frmFluvoEdit* w = Open("49");
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->hovRecord, Qt::LeftButton);
    ASSERT_TRUE(w->Recording().Recording()) << mRoot.Ui().Messages().join("|").toStdString();
    // Two seconds, the length that the extro and the undo are measured against below.
    clock->AdvanceMs(2000);
    QTest::mouseClick(w->hovRecord, Qt::LeftButton);
    ASSERT_FALSE(w->Recording().Recording());
    // The marker "2" belongs to the intro's middle point, so the checks on it rest on this being
    // enabled.
    ASSERT_TRUE(w->Model().IntroMidEnabled);
    for (const char* number : {"1", "2", "3"})
        EXPECT_NE(w->Model().Marker(number), nullptr) << number;
    uAudioEditorView* view = w->findChild<uAudioEditorView*>("ctlEditor");
    ASSERT_TRUE(view && view->isVisible());
    QStringList labels;
    QRect extroPlace;
    // The labels are gathered in the order the view gives them, and the place of the extro's
    // caption is kept for the drag.
    for (const uAudioEditorView::tyCaption& caption : view->MarkerCaptions()) {
        labels << caption.Label;
        if (caption.Label == "Extro")
            extroPlace = caption.Place;
    }
    EXPECT_EQ(labels, (QStringList{"Intro", "IntroMid", "Extro"}));
    // A default rectangle is null, so this also catches a caption that was not found.
    ASSERT_FALSE(extroPlace.isNull());
    const float before = w->Model().CurrentItem->Extro(1);
    EXPECT_FLOAT_EQ(before, 2.0f);
    // The drag stays at the caption's height, because that is where a press takes hold of the
    // marker instead of starting a selection.
    cetest::DragAcross(view, extroPlace.center().x(), extroPlace.center().x() - 80, extroPlace.center().y());
    EXPECT_LT(w->Model().CurrentItem->Extro(1), before);
    EXPECT_EQ(w->mtxtExtro->text(), cTimeFunctions::FormatTime(w->Model().CurrentItem->Extro(1), 1));
    // A selection may be switched on and yet be empty, with its start equal to its end, so both
    // conditions are needed.
    EXPECT_FALSE(Pos(w).SelectionOn() && Pos(w).SelectionStart() != Pos(w).SelectionEnd());

    // The second half cut away, then back by an undo: the extro at the end follows the length.
    cetest::DragAcross(view, view->width() / 2, view->width() - 1, view->height() - 5);
    // The drag ran just above the lower edge, clear of the captions, so it selected the audio from
    // the middle to the end.
    ASSERT_TRUE(Pos(w).SelectionOn());
    // Despite its name this holds the "delete" button, which takes the selection out of the audio.
    QAction* cut = cetest::AudioButton(w, "delete");
    QAction* undo = cetest::AudioButton(w, "undo");
    ASSERT_TRUE(cut && undo);
    QTest::mouseClick(w->toolAudioEditor->widgetForAction(cut), Qt::LeftButton);
    // About half of the 2 seconds is gone; the limit of 1.5 leaves room for the rounding of
    // columns to samples.
    ASSERT_LT(w->Model().AudioLength(), 1.5);
    QTest::mouseClick(w->toolAudioEditor->widgetForAction(undo), Qt::LeftButton);
    // The undo restores the length to within a millisecond. Which extro goes with it is not fixed
    // here: the field and the marker are compared with whatever the item holds.
    EXPECT_NEAR(w->Model().AudioLength(), 2.0, 0.001);
    const IHardDiskItem& item = *w->Model().CurrentItem;
    EXPECT_EQ(w->mtxtExtro->text(), cTimeFunctions::FormatTime(item.Extro(1), 1));
    struct Point {
        const char* number;
        float seconds;
    };
    // The three points that have markers, each taken from the item as it stands after the undo.
    for (const Point& p : {Point{"1", item.IntroStart(1)}, Point{"2", item.IntroMid(1)}, Point{"3", item.Extro(1)}}) {
        const platform::EditorMarker* m = w->Model().Marker(p.number);
        ASSERT_NE(m, nullptr) << p.number;
        // Seconds become milliseconds first and samples second. Taking both steps matters, because
        // the comparison is exact and another way of rounding could differ by a few samples.
        EXPECT_EQ(m->Start, Ms(w, FluvoEditAudioFN::MillisecondsOf(double(p.seconds)))) << p.number;
    }
}

// A recording into a new cart given its title first is the cart's unsaved audio: cut and put
// back by an undo, it is still written to the cart by Save.
TEST_F(EditorControlsWindowTest, ARecordingCutAndUndoneIsStillSavedAsTheCartsAudio)
{
    auto clock = std::make_shared<platform::FixedClock>(QDateTime(QDate(2026, 12, 27), QTime(10, 0)));
    platform::Clock::Install(clock);
    const auto uninstall = qScopeGuard([] { platform::Clock::Install(nullptr); });
    // The cart must not exist yet, so that what is found in the store at the end can have come
    // from Save.
    ASSERT_FALSE(Audio().CartExists("52"));
    frmFluvoEdit* w = Open("52");
    ASSERT_NE(w, nullptr);
    // The title is typed before recording, so the recording finds one and must not replace it with
    // a title of its own.
    Type(w->txtDescription[1], "Titled");
    QTest::mouseClick(w->hovRecord, Qt::LeftButton);
    ASSERT_TRUE(w->Recording().Recording()) << mRoot.Ui().Messages().join("|").toStdString();
    clock->AdvanceMs(2000);
    QTest::mouseClick(w->hovRecord, Qt::LeftButton);
    ASSERT_FALSE(w->Recording().Recording());
    uAudioEditorView* view = w->findChild<uAudioEditorView*>("ctlEditor");
    ASSERT_TRUE(view && view->isVisible());
    // Selects the second half by dragging below the captions, so that the two clicks that follow
    // delete it and bring it back.
    cetest::DragAcross(view, view->width() / 2, view->width() - 1, view->height() - 5);
    QTest::mouseClick(w->toolAudioEditor->widgetForAction(cetest::AudioButton(w, "delete")), Qt::LeftButton);
    QTest::mouseClick(w->toolAudioEditor->widgetForAction(cetest::AudioButton(w, "undo")), Qt::LeftButton);
    // Undoing the cut does not make the audio count as unchanged: the recording has not been saved
    // to the cart, so dropping the flag here would let Save leave it out.
    EXPECT_TRUE(w->Model().AudioEdited);
    ASSERT_TRUE(w->actSave->isEnabled());
    // Cleared so that the messages printed if the cart is not found are those of the save.
    mRoot.Ui().Clear();
    QTest::mouseClick(w->toolMain->widgetForAction(w->actSave), Qt::LeftButton);
    const auto stored = Stored("52");
    ASSERT_TRUE(stored) << mRoot.Ui().Messages().join("|").toStdString();
    EXPECT_EQ(stored->ItemTitle(), "Titled");
    // The whole recording is stored, not the half that was left after the cut.
    EXPECT_NEAR(stored->Length(), 2.0, 0.01);
    platform::GeneratedAudioInput input;
    input.Begin(44100, 2);
    // Compared with freshly generated samples of the same length, so audio put back in the wrong
    // place would show even with the right length.
    EXPECT_TRUE(cetest::PcmOf(stored->AudioFileName()) == input.End(2.0).Samples) << stored->AudioFileName().toStdString();
}

TEST_F(EditorControlsWindowTest, ClosingWhileRecordingIsRefusedAndTheRecordingGoesOn)
{
    auto clock = std::make_shared<platform::FixedClock>(QDateTime(QDate(2026, 12, 27), QTime(10, 0)));
    platform::Clock::Install(clock);
    AddUntitledCart("48");
    frmFluvoEdit* w = Open("48");
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->hovRecord, Qt::LeftButton);
    ASSERT_TRUE(w->Recording().Recording());
    // The messages are compared as a whole list below, so earlier ones have to go first.
    mRoot.Ui().Clear();
    // The call asks the window to close as a user would, which gives it the chance to refuse.
    w->close();
    EXPECT_EQ(mRoot.Ui().Messages(), QStringList{"You cannot close this window while audio is being recorded!"});
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->Recording().Recording());
    // The editor's slot must stay taken too, or the window still recording could lose its place to
    // another cart.
    EXPECT_TRUE(AudioEditor_FN::Slot(1).InUse);
    // This time passes after the refused close and makes up the whole stored length of 0.5 s,
    // which proves that the recording was neither stopped nor restarted.
    clock->AdvanceMs(500);
    QTest::mouseClick(w->hovRecord, Qt::LeftButton);
    EXPECT_FALSE(w->Recording().Recording());
    EXPECT_FLOAT_EQ(Stored("48")->Length(), 0.5f);
    platform::Clock::Install(nullptr);
}

TEST_F(EditorControlsWindowTest, ARecordingStoppedAtOnceLeavesTheCartAsItWas)
{
    auto clock = std::make_shared<platform::FixedClock>(QDateTime(QDate(2026, 12, 27), QTime(10, 0)));
    platform::Clock::Install(clock);
    AddUntitledCart("47");
    // A copy is taken before recording starts, because the start writes a title, an artist and
    // colours into the stored cart.
    const IHardDiskItem before47 = *Stored("47");
    frmFluvoEdit* w = Open("47");
    ASSERT_NE(w, nullptr);
    const QString before = w->txtDescription[1]->text();
    QTest::mouseClick(w->hovRecord, Qt::LeftButton);
    ASSERT_TRUE(w->Recording().Recording());
    // The clock stood still between the two clicks, so the recording has no length.
    QTest::mouseClick(w->hovRecord, Qt::LeftButton);
    EXPECT_FALSE(w->Recording().Recording());
    // The whole item is compared, so the details written at the start of the recording have to be
    // taken back, not just the title.
    EXPECT_TRUE(*Stored("47") == before47);
    // The title field goes back as well, or a later save would store the recording's text.
    EXPECT_EQ(w->txtDescription[1]->text(), before);
    platform::Clock::Install(nullptr);
}

// A marker's caption dragged along the editor view moves the marker: the cart takes the new
// point and the field shows it, and no selection is made; a drag elsewhere still selects.
TEST_F(EditorControlsWindowTest, AMarkerDraggedByItsCaptionMovesTheCartsPointInsteadOfSelecting)
{
    frmFluvoEdit* w = OpenEditing("44", "Drag");
    ASSERT_NE(w, nullptr);
    uAudioEditorView* view = w->findChild<uAudioEditorView*>("ctlEditor");
    ASSERT_TRUE(view && view->isVisible());
    struct Case {
        const char* label;
        int by;         // columns moved
        QLineEdit* field;
        // A pointer to the getter of the point, so that one loop body can read either point from
        // the item.
        float (IHardDiskItem::*point)(int) const;
    };
    // The extro goes left and the intro start goes right, so both directions are tried and both
    // points stay inside the audio.
    for (const Case& c : {Case{"Extro", -60, w->mtxtExtro, &IHardDiskItem::Extro},
                          Case{"Intro", 40, w->mtxtIntroStart, &IHardDiskItem::IntroStart}}) {
        QRect place;
        for (const uAudioEditorView::tyCaption& caption : view->MarkerCaptions())
            if (caption.Label == c.label)
                place = caption.Place;
        ASSERT_FALSE(place.isNull()) << c.label;
        // Read again in each round, since the point's value before the drag is what the move is
        // measured from.
        const double before = (w->Model().CurrentItem.get()->*c.point)(1);
        const QPoint from = place.center();
        // The view itself says how many samples the columns are worth, so the expected move holds
        // at any window width or zoom. It is negative for a drag to the left.
        const qint64 moved = view->SampleAt(from.x() + c.by) - view->SampleAt(from.x());
        // Cleared in each round, otherwise the edited flag from the first drag would still stand
        // during the second.
        w->Model().ClearEdits();
        cetest::DragAcross(view, from.x(), from.x() + c.by, from.y());
        const double after = (w->Model().CurrentItem.get()->*c.point)(1);
        // Two milliseconds allow for the rounding between columns, samples and seconds.
        EXPECT_NEAR(after, before + double(Pos(w).SamplesToMs(moved)) / 1000.0, 0.002) << c.label;
        EXPECT_EQ(c.field->text(), cTimeFunctions::FormatTime(after, 1)) << c.label;
        EXPECT_FALSE(Pos(w).SelectionOn() && Pos(w).SelectionStart() != Pos(w).SelectionEnd()) << c.label;
        EXPECT_TRUE(w->Model().DetailsEdited) << c.label;
        // A dragged point must be open to saving just like a typed one.
        EXPECT_TRUE(w->actSave->isEnabled()) << c.label;
    }
    // Below the captions a drag selects as before.
    cetest::DragAcross(view, 100, 200, view->height() - 5);
    // The selection is checked for having a real width, as one that is switched on may still be
    // empty.
    EXPECT_TRUE(Pos(w).SelectionOn());
    EXPECT_LT(Pos(w).SelectionStart(), Pos(w).SelectionEnd());
}

// A marker at or near the end of the audio keeps its caption inside the view, where a press
// takes hold of it and a drag moves it, as a fresh recording's extro at the very end needs.
TEST_F(EditorControlsWindowTest, AMarkerAtTheEndOfTheAudioKeepsItsCaptionInTheViewAndIsDragged)
{
    // One point exactly at the end of the 2-second audio and one 10 ms before it.
    for (const float extro : {2.0f, 1.99f}) {
        SCOPED_TRACE(extro);
        auto item = AddCart("45", "End Marker", 2.0);
        item->SetExtro(1, extro);
        qint32 result = 0;
        ASSERT_TRUE(Audio().SaveItem("45", *item, 3, result));
        frmFluvoEdit* w = Open("45");
        ASSERT_TRUE(w && w->Model().AudioMode == 3);
        // Lets the shown window finish its pending layout, so that the caption places and the
        // view's width read below are the final ones.
        QApplication::processEvents();
        uAudioEditorView* view = w->ctlEditor;
        ASSERT_TRUE(view->isVisible());
        QRect place;
        for (const uAudioEditorView::tyCaption& caption : view->MarkerCaptions())
            if (caption.Label == "Extro")
                place = caption.Place;
        ASSERT_FALSE(place.isNull());
        // The whole caption has to lie inside the view, not just the part beside the marker's
        // line.
        EXPECT_TRUE(view->rect().contains(place)) << place.x() << " of " << view->width();
        // The press is held within the view's columns, 0 to width - 1, so that it lands on the
        // widget.
        const QPoint from(std::clamp(place.center().x(), 0, view->width() - 1), place.center().y());
        // Markers are numbered from 1, so a result above 0 means that the point hits one.
        ASSERT_GT(view->MarkerAt(from), 0);
        const qint64 moved = view->SampleAt(from.x() - 60) - view->SampleAt(from.x());
        const double before = w->Model().CurrentItem->Extro(1);
        cetest::DragAcross(view, from.x(), from.x() - 60, from.y());
        const double after = w->Model().CurrentItem->Extro(1);
        EXPECT_NEAR(after, before + double(Pos(w).SamplesToMs(moved)) / 1000.0, 0.002);
        // The check above would also pass if nothing moved and the columns were worth no samples;
        // this one demands a real move of more than 0.1 s.
        EXPECT_LT(after, before - 0.1);
        EXPECT_EQ(w->mtxtExtro->text(), cTimeFunctions::FormatTime(after, 1));
        EXPECT_FALSE(Pos(w).SelectionOn() && Pos(w).SelectionStart() != Pos(w).SelectionEnd());
        // The edits are dropped before closing so that nothing is left to save, and the next round
        // opens the same cart afresh with its other extro.
        w->Model().ClearEdits();
        AudioEditor_FN::CloseAudioEditors();
    }
}

// The selection panel and the selection's commands follow every change of the selection,
// whatever made it: a nudge, the ending's seek and a point's play take the selection away, a
// section play shows its own section.
TEST_F(EditorControlsWindowTest, TheSelectionPanelFollowsEveryChangeOfTheSelection)
{
    // Time moves only when the test advances it, so the play in the third case runs for a set
    // time.
    bftest::StillClock still;
    frmFluvoEdit* w = OpenEditing("46", "Panel");
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();
    QAction* cut = w->toolAudioEditor->findChild<QAction*>("cut");
    QAction* copy = w->toolAudioEditor->findChild<QAction*>("copy");
    ASSERT_TRUE(cut && copy);
    uAudioEditorView* view = w->ctlEditor;
    // Both conditions are needed, since a selection may be on and yet have its start equal to its
    // end.
    auto selected = [&] { return Pos(w).SelectionOn() && Pos(w).SelectionStart() != Pos(w).SelectionEnd(); };
    struct Case {
        const char* what;
        std::function<void()> act;
    };
    // Three ways of moving the position that take the selection with them, none of which calls the
    // panel's update from the test itself.
    const Case cases[] = {
        {"nudge", [&] { QTest::mouseClick(w->hovTimingNudgeRight[7], Qt::LeftButton); }},
        {"the ending's seek", [&] { QTest::mouseClick(w->hovPlayEnding, Qt::LeftButton); }},
        {"a point's play", [&] {
             QTest::mouseClick(w->hovTimingPlay[7], Qt::LeftButton);
             // One second of play, so that any update the play makes as it runs has had its turn
             // before the panel is read.
             still.Advance(1000);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every round starts by making a selection, and the checks below confirm it, so an action
        // cannot pass because nothing was selected.
        cetest::DragAcross(view, view->width() / 4, view->width() / 2);
        ASSERT_TRUE(selected());
        ASSERT_TRUE(w->pnlSelection->isVisible());
        ASSERT_TRUE(cut->isEnabled());
        c.act();
        // Updates that were queued rather than made at once arrive here.
        QApplication::processEvents();
        ASSERT_FALSE(selected());
        EXPECT_FALSE(w->pnlSelection->isVisible());
        EXPECT_FALSE(cut->isEnabled());
        EXPECT_FALSE(copy->isEnabled());
        // Playing is ended before the next round, because the selection's commands are off while
        // the editor plays.
        if (w->IsPlaying())
            w->hovStop->click();
    }
    // Play Intro shows the intro (0.2 s to 0.8 s), not the selection before it.
    cetest::DragAcross(view, view->width() / 4, view->width() / 2);
    ASSERT_TRUE(w->pnlSelection->isVisible());
    // The dragged selection must not happen to be 0.60 s long, or the last check could not tell
    // the intro from it.
    ASSERT_NE(w->lblSelectionLength->text(), "00:00:00.60");
    ASSERT_TRUE(w->hovPlayIntro->isEnabled());
    QTest::mouseClick(w->hovPlayIntro, Qt::LeftButton);
    ASSERT_TRUE(w->IsPlaying());
    // The intro runs from 0.2 to 0.8 s, which gives 0.60.
    EXPECT_EQ(w->lblSelectionLength->text(), "00:00:00.60");
}

// "Play Loop" goes with "Loop a section of this audio:".
TEST_F(EditorControlsWindowTest, PlayLoopIsOfferedOnlyWhileLoopASectionIsTicked)
{
    // The loop is put into the stored cart before the window opens, so the tick comes from the
    // cart and not from a click.
    auto looped = AddCart("43", "Looped");
    looped->SetLoopStart(0.5f);
    looped->SetLoopEnd(1.0f);
    qint32 result = 0;
    ASSERT_TRUE(Audio().SaveItem("43", *looped, 3, result));
    frmFluvoEdit* w = Open("43");
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->chkLoop->isChecked());
    EXPECT_TRUE(w->cmdPlayLoop->isEnabled());
    // The checkbox must be on show for the mouse to reach it, so both the outer and the inner tab
    // are turned to its page.
    w->tbsDetails->setCurrentIndex(1);
    w->tbsOther->setCurrentWidget(w->findChild<QWidget*>("picLoopPage"));
    ASSERT_TRUE(w->chkLoop->isVisible());
    // The box starts ticked, so the first click takes the tick away, the second sets it and the
    // third takes it away again.
    for (bool ticked : {false, true, false}) {
        // The click goes to the left edge, where the box itself is drawn, because the middle of a
        // wide checkbox can lie outside the part that reacts.
        QTest::mouseClick(w->chkLoop, Qt::LeftButton, {}, QPoint(8, w->chkLoop->height() / 2));
        ASSERT_EQ(w->chkLoop->isChecked(), ticked);
        EXPECT_EQ(w->cmdPlayLoop->isEnabled(), ticked) << ticked;
    }
    // Another cart, without a loop, opens with it off.
    AddCart("42", "Plain");
    // The cart is opened in the same window, so a tick or an enabled button left over from the
    // cart before would show here.
    ASSERT_TRUE(w->OpenHDItem("42", 3, true));
    EXPECT_FALSE(w->chkLoop->isChecked());
    EXPECT_FALSE(w->cmdPlayLoop->isEnabled());
}

TEST_F(EditorControlsWindowTest, DropDownsOfferThePadsClipsAndTheCartsSnapshots)
{
    auto item = AddCart("48", "Drop Downs");
    // Shared, as the host outlives the test's body: the fixture closes the editors after it.
    auto clips = std::make_shared<qint32>(0);
    // The pad's clip count comes from a function of the host, so the window asks for it again and
    // does not keep a number of its own.
    AudioEditor_FN::tyHost host;
    host.TempBase = mRoot.File("EditorTemp");
    host.EditorArea = [] { return QRect(0, 0, 900, 640); };
    // The lambda holds its own share of the counter, so the number outlives this test's local
    // variables.
    host.PadClipCount = [clips] { return *clips; };
    AudioEditor_FN::SetHost(host);
    frmFluvoEdit* w = Open("48");
    ASSERT_NE(w, nullptr);
    QAction* paste = w->toolAudioEditor->findChild<QAction*>("paste");
    ASSERT_TRUE(paste && paste->menu());
    // The pad entries are looked up by object name, since their state and not their text is
    // tested.
    QAction* insertPad = w->toolAudioEditor->findChild<QAction*>("insertpad");
    ASSERT_NE(insertPad, nullptr);
    for (qint32 count : {0, 1, 0}) {
        *clips = count;
        // Opening the menu is what brings its entries up to date, so it is shown and hidden again
        // for each count. Going back to 0 shows that the entries are also switched off again.
        paste->menu()->popup(QPoint(0, 0));
        paste->menu()->hide();
        EXPECT_EQ(insertPad->isEnabled(), count >= 1) << count;
        EXPECT_EQ(w->toolAudioEditor->findChild<QAction*>("mixinsertpad")->isEnabled(), count >= 1) << count;
    }
    // The snapshot menu lists the cart's snapshots, found under the folder's other spelling
    // too, those kept before its format changed among them, and drops a deleted one.
    const QFileInfo audio(item->AudioFileName());
    // A snapshot's file is named after the audio's base name, then a dot, the snapshot's name and
    // the extension.
    const QString folder = audio.path() + "/Snapshots/";
    for (const char* n : {"Before fade", "Take 2"})
        ASSERT_TRUE(bftest::WriteFile(folder + audio.completeBaseName() + "." + n + ".wav", "x"));
    // Another extension than the cart's audio has now, which must not keep the snapshot out of the
    // list.
    ASSERT_TRUE(bftest::WriteFile(folder + audio.completeBaseName() + ".Other.mp3", "x"));
    ASSERT_TRUE(bftest::WriteFile(folder + audio.completeBaseName() + ".wav", "x")); // no snapshot name
    // This base name merely ends in the cart's own, so the match has to be made from the start of
    // the file name.
    ASSERT_TRUE(bftest::WriteFile(folder + "9" + audio.completeBaseName() + ".Foreign.wav", "x"));
    // Opens the menu each time, since its entries are renewed on opening, and gives a separator as
    // "-" so that its place can be compared too.
    auto entries = [w] {
        w->mnuSnapshots->popup(QPoint(0, 0));
        w->mnuSnapshots->hide();
        QStringList texts;
        for (QAction* a : w->mnuSnapshots->actions())
            texts << (a->isSeparator() ? QString("-") : a->text());
        return texts;
    };
    // The snapshots are listed by name and without base name or extension. The two files that do
    // not fit the naming are left out.
    EXPECT_EQ(entries(), (QStringList{"Create a new Snapshot", "-", "Before fade", "Other", "Take 2"}));
    // The create entry and the separator take places 0 and 1, so place 3 is the second snapshot
    // and its number, counted from 0, is 1.
    EXPECT_EQ(w->mnuSnapshots->actions()[3]->objectName(), "revertsnapshot1");
    // The text drops the extension, so the entry carries the full file name as its data; without
    // it the mp3 could not be told from a wav.
    EXPECT_EQ(w->mnuSnapshots->actions()[3]->data().toString(), audio.completeBaseName() + ".Other.mp3");
    EXPECT_EQ(w->mnuSnapshots->actions()[4]->data().toString(), audio.completeBaseName() + ".Take 2.wav");
    ASSERT_TRUE(QFile::remove(folder + audio.completeBaseName() + ".Before fade.wav"));
    EXPECT_EQ(entries(), (QStringList{"Create a new Snapshot", "-", "Other", "Take 2"}));
    // The number goes with the place, not with the snapshot: "Take 2" has now moved up and bears
    // the name "Other" had before. The data, not the object name, tells which file is meant.
    EXPECT_EQ(w->mnuSnapshots->actions()[3]->objectName(), "revertsnapshot1");
}

TEST_F(EditorControlsWindowTest, CopyrightDurationsOfferThePlayLengthAndStoreOnlyWhileTicked)
{
    AddCart("49", "Durations");
    frmFluvoEdit* w = Open("49");
    ASSERT_NE(w, nullptr);
    // Both boxes show their whole caption beside their field.
    for (const auto& [box, field, caption] :
         {std::tuple{w->chkCopyrightMusicDuration, w->mtxtCopyrightMusicDuration, "Alternate Music Duration:"},
          std::tuple{w->chkCopyrightTotalDuration, w->mtxtCopyrightTotalDuration, "Alternate Total Duration:"}}) {
        EXPECT_EQ(box->text(), caption);
        // A box at least as wide as its size hint has room for its whole caption.
        EXPECT_GE(box->width(), box->sizeHint().width()) << caption;
        EXPECT_LE(box->geometry().right(), field->geometry().left()) << caption;
        // Inside the page they stand on, clear of the ISRC row beside them.
        for (QWidget* c : {static_cast<QWidget*>(box), static_cast<QWidget*>(field)}) {
            EXPECT_TRUE(c->parentWidget()->rect().contains(c->geometry())) << caption;
            // Widgets on different parents have different coordinates, so both rectangles are
            // brought into the window's before they are compared.
            const QRect at(c->mapTo(w, QPoint(0, 0)), c->size());
            for (QWidget* other : {static_cast<QWidget*>(w->txtISRC), static_cast<QWidget*>(w->txtRecordNumber)})
                EXPECT_FALSE(at.intersects(QRect(other->mapTo(w, QPoint(0, 0)), other->size()))) << caption;
        }
    }
    EXPECT_FALSE(w->chkCopyrightMusicDuration->isChecked());
    // The field offers the 2-second play length in whole seconds, but unticked and disabled it is
    // only a suggestion.
    EXPECT_EQ(w->mtxtCopyrightMusicDuration->text(), "00:00:02");
    EXPECT_FALSE(w->mtxtCopyrightMusicDuration->isEnabled());
    QTest::mouseClick(w->chkCopyrightMusicDuration, Qt::LeftButton);
    // Ticking stores the offered length at once, before anything is typed.
    EXPECT_FLOAT_EQ(w->Model().CurrentItem->CopyrightMusicDuration(), 2.0f);
    Type(w->mtxtCopyrightMusicDuration, "000325");
    // The box has no hundredths: the six digits 000325 are 3 minutes 25 seconds, 3 * 60 + 25 =
    // 205.
    EXPECT_FLOAT_EQ(w->Model().CurrentItem->CopyrightMusicDuration(), 205.0f);
    EXPECT_EQ(w->mtxtCopyrightMusicDuration->text(), "00:03:25");
    QTest::mouseClick(w->chkCopyrightMusicDuration, Qt::LeftButton);
    // Taking the tick away stores 0, which stands for no alternate duration, although a time was
    // typed before.
    EXPECT_FLOAT_EQ(w->Model().CurrentItem->CopyrightMusicDuration(), 0.0f);
    ASSERT_TRUE(w->Model().SaveHDItem());
    EXPECT_FLOAT_EQ(Stored("49")->CopyrightMusicDuration(), 0.0f);
}

TEST_F(EditorControlsWindowTest, KeysPressTheTimingButtonsAndProgressShowsThePanel)
{
    AddCart("50", "Keys");
    frmFluvoEdit* w = Open("50");
    ASSERT_NE(w, nullptr);
    // Space on a focused set button presses it.
    Pos(w).SetSelectionOn(false);
    // With the selection off, the button takes this position for the intro end.
    Pos(w).SetPlayPosition(Ms(w, 1100));
    // The key is sent to the button itself, and the focus matches what a user would have when
    // pressing it.
    w->hovSetIntroEnd->setFocus();
    QTest::keyClick(w->hovSetIntroEnd, Qt::Key_Space);
    EXPECT_EQ(w->mtxtIntroEnd->text(), "00:00:01.10");
    // Ctrl with the comma and the full stop nudge the chosen point.
    w->EnableTimingButtons(7);
    // Point 7, the extro, has been chosen as the one that the keys nudge.
    w->hovSetExtro->setFocus();
    // Ctrl belongs to the key here and does not shorten the step as it does for a mouse click: the
    // extro moves by the plain 0.03, from 1.50 to 1.47.
    QTest::keyClick(w->hovSetExtro, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(w->mtxtExtro->text(), "00:00:01.47");
    // Two steps later, 1.47 + 0.06 = 1.53.
    QTest::keyClick(w->hovSetExtro, Qt::Key_Period, Qt::ControlModifier);
    QTest::keyClick(w->hovSetExtro, Qt::Key_Period, Qt::ControlModifier);
    EXPECT_EQ(w->mtxtExtro->text(), "00:00:01.53");
    // A long operation's first report brings up the progress panel.
    ASSERT_FALSE(w->pnlProgress->isVisible());
    // The report is made by hand and without a command behind it, so the panel shows the general
    // caption.
    w->ctlEditor_OperationProgress(40);
    EXPECT_TRUE(w->pnlProgress->isVisible());
    EXPECT_EQ(w->lblProgressDesc->text(), "Updating ");
    EXPECT_EQ(w->prgProgress->value(), 40);
    // The panel stays up until the completion is reported; a progress value alone does not take it
    // down.
    w->ctlEditor_OperationComplete();
    EXPECT_FALSE(w->pnlProgress->isVisible());
}

TEST_F(EditorControlsWindowTest, AClickOnTheStoppedEditorShowsThePositionAndAnEndedPlayBringsTheSelectionBack)
{
    bftest::StillClock still;
    frmFluvoEdit* w = OpenEditing("47", "Position");
    ASSERT_NE(w, nullptr);
    // The position starts at 0, so the change after the click can only be an increase.
    ASSERT_EQ(w->lblPosition->text(), "00:00:00.00");
    // A click moves the stopped editor's position, and the position display follows it.
    QTest::mouseClick(w->ctlEditor, Qt::LeftButton, {}, QPoint(w->ctlEditor->width() * 3 / 4, 10));
    // The limit makes sure that the click really moved the position, as a label still at 0 would
    // otherwise agree with it.
    const float at = w->CurrentPosition();
    ASSERT_GT(at, 0.5f);
    EXPECT_EQ(w->lblPosition->text(), cTimeFunctions::TimeText(at, 1));

    // The intro selected, then played: while it plays the selection's commands are off.
    QTest::mouseClick(w->hovTimingPlay[2], Qt::RightButton);
    // The checks that follow need the panel and the commands to reflect the selection before the
    // play starts.
    w->WaveHighlightChanged();
    QAction* cut = w->toolAudioEditor->findChild<QAction*>("cut");
    ASSERT_NE(cut, nullptr);
    ASSERT_TRUE(cut->isEnabled());
    ASSERT_TRUE(w->pnlSelection->isVisible());
    w->hovPlayPause->click();
    ASSERT_TRUE(w->IsPlaying());
    // Asked for again during the play, because a playing editor turns the commands off although
    // the selection is still there.
    w->WaveHighlightChanged();
    EXPECT_FALSE(w->pnlSelection->isVisible());
    EXPECT_FALSE(cut->isEnabled());
    // Once the play has run out they come back by themselves, with the play picture.
    still.Advance(2500);
    // The clock went on by 2.5 s, more than the whole 2-second tone, so the play has ended whether
    // it was the intro or all of the audio.
    EXPECT_FALSE(w->IsPlaying());
    // No handler is called by the test after the play, so the window must notice the end by
    // itself.
    EXPECT_TRUE(w->pnlSelection->isVisible());
    EXPECT_EQ(w->lblSelectionLength->text(), "00:00:00.60");
    EXPECT_TRUE(cut->isEnabled());
    EXPECT_EQ(w->hovPlayPause->text(), "Play");
    // The label has to agree with wherever the position came to rest, so no fixed time is
    // expected.
    EXPECT_EQ(w->lblPosition->text(), cTimeFunctions::TimeText(w->CurrentPosition(), 1));
}

TEST_F(EditorControlsWindowTest, TheMetersShowTheLevelsOfTheEditorsPlayAndDropWhenItEnds)
{
    bftest::StillClock still;
    frmFluvoEdit* w = OpenEditing("49", "Levels");
    ASSERT_NE(w, nullptr);
    // Starting at 0 leaves the full 2 seconds to play, so the first check falls within the play
    // and the second after it.
    w->hovSeekStart->click();
    w->hovPlayPause->click();
    ASSERT_TRUE(w->IsPlaying());
    still.Advance(300);
    ASSERT_TRUE(w->IsPlaying());
    // The levels come from the tone being played. Their size is not fixed here, only that both
    // channels show something.
    EXPECT_GT(w->krvLeftVol->value(), 0);
    EXPECT_GT(w->krvRightVol->value(), 0);
    // Together 2.3 s have passed, beyond the end of the 2-second tone.
    still.Advance(2000);
    EXPECT_FALSE(w->IsPlaying());
    // The meters must fall to 0 and not stay at the last level they were given.
    EXPECT_EQ(w->krvLeftVol->value(), 0);
    EXPECT_EQ(w->krvRightVol->value(), 0);
}

TEST_F(EditorControlsWindowTest, ZoomButtonsHandTheFocusBackToTheEditor)
{
    frmFluvoEdit* w = OpenEditing("48", "Focus");
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    // A widget reports the focus only in the active window, so the test waits until the window is
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    for (QPushButton* zoom : {w->cmdZoomIn, w->cmdZoomOut, w->cmdZoomFull}) {
        // The focus is put on a field first, otherwise the editor might have had it all along.
        w->mtxtIntroStart->setFocus();
        ASSERT_TRUE(w->mtxtIntroStart->hasFocus());
        // A disabled button takes no click, and the zoom buttons may be disabled depending on the
        // view, as the full zoom is when everything is shown.
        zoom->setEnabled(true);
        QTest::mouseClick(zoom, Qt::LeftButton);
        EXPECT_TRUE(w->ctlEditor->hasFocus()) << zoom->objectName().toStdString();
    }
}

namespace {

// Lets the window's timers run until the label reads the text (or two seconds have passed).
bool Reads(QLabel* label, const QString& text)
{
    // At most 100 waits of 20 ms. Each wait runs the event loop, which is what lets the window's
    // timers change the label; the loop ends early as soon as the text fits.
    for (int i = 0; i < 100 && label->text() != text; ++i)
        QTest::qWait(20);
    // Compared once more, since the loop also ends when the time is up.
    return label->text() == text;
}

} // namespace

// A long command on generated audio moves the progress bar under its own caption, up to 100,
// and a command typed while the report lets events run is turned away.
TEST_F(EditorControlsWindowTest, ALongAudioCommandMovesTheProgressBarAndTurnsASecondOneAway)
{
    struct Case {
        const char* key;
        const char* caption;
    };
    // The command's reports are timed by this clock, so no event is let in until the test moves
    // the clock on.
    bftest::StillClock clock;
    for (const Case& c : {Case{"reverse", "Reversing... "}, Case{"pitchshift", "Pitch Shifting... "}}) {
        SCOPED_TRACE(c.key);
        AddCart("60", "Long", 12.0);
        frmFluvoEdit* w = Open("60");
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->Model().AudioMode, 3);
        platform::IAudioEditor& ed = w->Model().Editor();
        // Changed on the editor directly, so the buttons are brought up to date on the next line
        // before one of them is triggered.
        ed.Positions().SetSelectionOn(false);
        w->UpdateButtons();
        // A full copy of the samples, taken to show afterwards that the command did change the
        // audio.
        const std::vector<qint16> before = ed.Frames();
        std::vector<int> values;
        QStringList captions;
        // Watches the bar while the command runs, since the call that starts it returns only when
        // the work is over.
        const auto watch = QObject::connect(w->prgProgress, &QProgressBar::valueChanged, w, [&](int v) {
            // Changes made while the panel or the bar is hidden are not part of what the user
            // sees, so they are not counted.
            if (!w->pnlProgress->isVisibleTo(w) || !w->prgProgress->isVisibleTo(w->pnlProgress))
                return;
            // This happens once, at the first visible value. The undo is queued first and the
            // clock then moves by 600 ms, past the half second after which a report lets events
            // run, so the key arrives in the middle of the command.
            if (values.empty()) {
                // An undo typed while the report lets events run, which it does once more
                // than half a second has passed.
                QTimer::singleShot(0, w, [w] { QTest::keyClick(w->ctlEditor, Qt::Key_Z, Qt::ControlModifier); });
                clock.clock->AdvanceMs(600);
            }
            values.push_back(v);
            captions << w->lblProgressDesc->text();
        });
        // The pitch shift asks for its value first.
        std::unique_ptr<bftest::Answering<frmFluvoEditTransform>> ok;
        // The answer has to be in place before the command is triggered, because the dialog holds
        // up the call until it is closed.
        ok = std::make_unique<bftest::Answering<frmFluvoEditTransform>>([](frmFluvoEditTransform& d) { bftest::Press(d.cmdOK); });
        // The window counts the commands it turns away, so the number from before is needed to see
        // a rise of exactly one.
        const int turnedAway = w->TurnedAway();
        QAction* a = cetest::AudioButton(w, c.key);
        ASSERT_TRUE(a && a->isEnabled());
        // The whole command runs inside this call, the queued undo included, so everything
        // gathered can be checked right after it.
        a->trigger();
        QObject::disconnect(watch);
        EXPECT_NE(ed.Frames(), before) << ed.LastError().toStdString();
        ASSERT_GE(values.size(), 5u) << "the bar moves";
        // The bar never goes back, which an inner step that counted from 0 again would make it do.
        EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
        EXPECT_EQ(values.back(), 100);
        EXPECT_EQ(captions.front(), c.caption);
        EXPECT_EQ(w->TurnedAway(), turnedAway + 1) << "the undo is turned away, not carried out in the middle";
        // The editor must be free again once the command is over, even though another command was
        // refused during it.
        EXPECT_FALSE(ed.IsBusy());
        EXPECT_FALSE(w->pnlProgress->isVisibleTo(w));
        EXPECT_TRUE(mRoot.Ui().Messages().isEmpty()) << mRoot.Ui().Messages().join("|").toStdString();
        // The changed audio is not to be saved, so the edits are dropped and the window is hidden
        // before the next round adds the same cart again.
        w->Model().ClearEdits();
        w->HideMe();
    }
}

// The position display follows a recording: where it goes in, plus what it holds so far.
TEST_F(EditorControlsWindowTest, ThePositionFollowsARecording)
{
    auto clock = std::make_shared<platform::FixedClock>(QDateTime(QDate(2026, 12, 27), QTime(10, 0)));
    platform::Clock::Install(clock);
    frmFluvoEdit* w = OpenEditing("49", "Recorded Into");
    ASSERT_NE(w, nullptr);
    Pos(w).SetSelectionOn(false);
    // The recording goes in at 1 second, so the display has to begin there and not at 0.
    Pos(w).SetPlayPosition(Ms(w, 1000));
    w->ctlEditor_SelectionChanged();
    EXPECT_EQ(w->lblPosition->text(), "00:00:01.00");
    QTest::mouseClick(w->hovRecord, Qt::LeftButton);
    ASSERT_TRUE(w->Recording().Recording()) << mRoot.Ui().Messages().join("|").toStdString();
    // The installed clock sets how much has been recorded, while the label is renewed by the
    // window's own timer in real time, which is why Reads waits for the text.
    clock->AdvanceMs(750);
    // The insertion point plus what has been recorded: 1.00 + 0.75 = 1.75.
    EXPECT_TRUE(Reads(w->lblPosition, "00:00:01.75")) << w->lblPosition->text().toStdString();
    clock->AdvanceMs(500);
    // The recording now holds 1.25 s, and 1.00 + 1.25 = 2.25.
    EXPECT_TRUE(Reads(w->lblPosition, "00:00:02.25")) << w->lblPosition->text().toStdString();
    QTest::mouseClick(w->hovRecord, Qt::LeftButton);
    EXPECT_FALSE(w->Recording().Recording());
    // The 2-second tone has grown by the 1.25 s recorded, so the recording was inserted and did
    // not replace any of the tone.
    EXPECT_NEAR(w->Model().AudioLength(), 3.25, 0.01) << "the recording went in at the position";
    // Stopped, the reports end and the position stays.
    const QString after = w->lblPosition->text();
    // The clock moves on and real time passes as well, so a report still running would change the
    // label.
    clock->AdvanceMs(500);
    QTest::qWait(250);
    EXPECT_EQ(w->lblPosition->text(), after);
    w->Model().ClearEdits();
    platform::Clock::Install(nullptr);
}
