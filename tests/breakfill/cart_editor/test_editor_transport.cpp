// The cart editor's transport, seeking and section playback over the editor control and the
// preview player, timed by the one clock.
#include "breakfill/cart_editor/cFluvoEditModel.h"
#include "breakfill/cart_editor/cFluvoEditTransport.h"
#include "platform/audio/PcmWave.h"
#include "platform/audio/uFluvoPlayer4.h"
#include "platform/audioedit/AudioEditor.h"
#include "platform/audioedit/AudioEditorTransport.h"
#include "tests/support/StillClock.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using platform::AudioEditorTransport;
using platform::uFluvoPlayer4;

namespace {

// At 8000 frames a second the section times used here fall on whole frames, so editor positions
// can be compared exactly: 6.5 s is frame 52000, and 52000 / 8000 gives 6.5 again.
constexpr int kRate = 8000;

// Twenty seconds of a cart, open in the editor control and in the preview player.
struct TransportTest : ::testing::Test {
    bftest::TempDataRoot root;
    bftest::StillClock still;
    cFluvoEditModel model;
    platform::AudioEditor editor;
    // Members are built in the order they are declared, so the editor has to stand above the
    // transport that takes it, and the model above t.
    AudioEditorTransport editorTransport{editor, false};
    uFluvoPlayer4 player{false};
    cFluvoEditTransport t{model};
    // Log of the hooks that ran, oldest first; tests look at its last entry or check that it
    // stayed empty.
    QStringList calls;

    void SetUp() override
    {
        platform::PcmWave w;
        w.SampleRate = kRate;
        w.Channels = 1;
        // 20 s of mono 16-bit audio: 20 * 8000 frames of 2 bytes each, 320000 bytes.
        w.Samples = QByteArray(20 * kRate * 2, '\x10');
        const QString file = root.File("cart.wav");
        ASSERT_TRUE(w.Write(file));
        ASSERT_TRUE(editor.OpenFile(file));
        ASSERT_TRUE(player.OpenFile(file));
        model.CurrentCart = "7";
        IHardDiskItem& item = *model.CurrentItem;
        item.SetAudioFileName(file);
        item.SetEndPoint(1, 20.0f);
        // The section tests take their expected positions from these points: the intro lasts 2 s,
        // the hook 2.5 s, and the extro starts 2 s before the end of the audio.
        item.SetIntroStart(1, 1.0f);
        item.SetIntroEnd(1, 3.0f);
        item.SetHookStart(1, 10.0f);
        item.SetHookEnd(1, 12.5f);
        item.SetExtro(1, 18.0f);
        // The transport works on the fixture's own editor and player, so a test can act through t
        // and then check the result on the objects themselves.
        t.Editor = &editor;
        t.EditorTransport = &editorTransport;
        t.Player = &player;
        t.Hooks.UpdateButtons = [this] { calls << "UpdateButtons"; };
        t.Hooks.ShowPausePicture = [this](bool pause) { calls << (pause ? "pause" : "play"); };
        // Stores the mode in t besides logging it, so a mode asked for through this hook is the
        // one that the following playback calls see.
        t.Hooks.SetPlayModeButton = [this](qint32 mode) {
            t.PlayMode = mode;
            calls << "mode " + QString::number(mode);
        };
        // The window re-reads the selection from the highlight, as the waveform view reports it.
        t.Hooks.WaveHighlightChanged = [this] {
            t.SelectionStart = t.Highlight.Start;
            t.SelectionLength = t.Highlight.Length;
        };
    }
    // Changes the model's field and nothing else. The editor and the player keep their positions
    // and selections, so a test can switch views midway and still find what it left in the other
    // one.
    void setMode(qint32 mode) { model.AudioMode = mode; }
    qint64 samples(double seconds) const { return qint64(seconds * kRate); }
    // The editor's transport counts in frames, while the calls on t take seconds.
    double editorSeconds() { return double(editorTransport.PlayPosition()) / kRate; }
};

} // namespace

TEST_F(TransportTest, StepSeeksStayInsideTheAudioInEveryView)
{
    struct Step { float seconds; int sign; float expected; };
    for (qint32 mode : {1, 2, 3}) {
        setMode(mode);
        // Each mode starts again from 2 s, because the steps below build on one another and end at
        // 0.
        t.SeekPosition(2.0f);
        // Traced from 2 s: 1 forward gives 3, steps of 0 and -4 change nothing, and 100 stops at
        // the end, 20. Going back, 0.25 gives 19.75, -1 changes nothing and 100 stops at 0. A
        // negative step is thus ignored, not turned into a seek the other way.
        for (const Step& s : {Step{1.0f, 1, 3.0f}, Step{0.0f, 1, 3.0f}, Step{-4.0f, 1, 3.0f}, Step{100.0f, 1, 20.0f},
                              Step{0.25f, -1, 19.75f}, Step{-1.0f, -1, 19.75f}, Step{100.0f, -1, 0.0f}}) {
            if (s.sign > 0)
                t.SeekForward(s.seconds);
            else
                t.SeekBackward(s.seconds);
            EXPECT_FLOAT_EQ(t.CurrentPosition(), s.expected) << "mode " << mode << " step " << s.sign * s.seconds;
        }
    }
}

TEST_F(TransportTest, TheEditorSeeksWhilePlayingAndStandsStillWhilePaused)
{
    setMode(3);
    t.PlayMode = 2;
    t.StartPlayback();
    ASSERT_TRUE(t.IsPlaying());
    still.Advance(1000);
    t.SeekForward(5.0f);
    EXPECT_TRUE(t.IsPlaying()) << "playing goes on from the new position";
    still.Advance(500);
    // 1 s played, 5 s skipped and 0.5 s played after the seek make 6.5 s.
    EXPECT_DOUBLE_EQ(editorSeconds(), 6.5);
    t.PausePlayback();
    EXPECT_EQ(editorTransport.EditorState(), AudioEditorTransport::esPaused);
    t.SeekForward(1.0f);
    t.SeekBackward(1.0f);
    t.SeekPosition(2.0f);
    EXPECT_DOUBLE_EQ(editorSeconds(), 2.0) << "only the position given outright moves a paused editor";
    t.Stop();
    // The stop left the cursor at 2 s, so this step takes it to 3 s without starting playback.
    t.SeekForward(1.0f);
    EXPECT_FALSE(t.IsPlaying()) << "a stopped editor only moves its cursor";
    EXPECT_DOUBLE_EQ(editorSeconds(), 3.0);
}

TEST_F(TransportTest, SeekPositionClampsToTheEndPointAndDropsTheEditorsSelection)
{
    // Mode 3 comes last, so the checks after the loop look at the editor: its 4 to 6 s selection
    // has to be gone after the seeks.
    for (qint32 mode : {1, 3}) {
        setMode(mode);
        t.SetSelection(4.0f, 6.0f);
        t.SeekPosition(25.0f);
        EXPECT_FLOAT_EQ(t.CurrentPosition(), 20.0f) << mode;
        t.SeekPosition(-3.0f);
        EXPECT_FLOAT_EQ(t.CurrentPosition(), 0.0f) << mode;
    }
    EXPECT_FALSE(editor.Positions().SelectionOn());
    // The audio still runs to 20 s, so a seek to 15 s that ends at 12 s can only have been held
    // back by the item's end point.
    model.CurrentItem->SetEndPoint(1, 12.0f);
    t.SeekPosition(15.0f);
    EXPECT_FLOAT_EQ(t.CurrentPosition(), 12.0f) << "the item's end point is the limit";

    // Nothing ready in the preview: no position, no steps, but the seek still goes out.
    setMode(1);
    player.Close();
    EXPECT_FLOAT_EQ(t.CurrentPosition(), 0.0f);
    t.SeekForward(1.0f);
    EXPECT_EQ(player.State(), uFluvoPlayer4::fpNoFile);
}

TEST_F(TransportTest, SelectionsGoToTheEditorOrTheWaveformHighlight)
{
    setMode(3);
    t.SetSelection(6.0f, 4.0f);
    EXPECT_FALSE(editor.Positions().SelectionOn()) << "an end before the start changes nothing";
    t.SetSelection(4.0f, 6.5f);
    EXPECT_TRUE(editor.Positions().SelectionOn());
    EXPECT_EQ(editor.Positions().SelectionStart(), samples(4.0));
    EXPECT_EQ(editor.Positions().SelectionEnd(), samples(6.5));
    EXPECT_FLOAT_EQ(t.GetSelectionStart(), 4.0f);
    EXPECT_FLOAT_EQ(t.GetSelectionEnd(), 6.5f);

    // In this view the selection lives in t.Highlight as a start and a length, so the end is read
    // as their sum: 1.5 + 0.5 = 2 s. The editor's own selection from the step before is left as it
    // was.
    setMode(2);
    t.SetSelection(1.5f, 2.0f);
    EXPECT_TRUE(t.Highlight.Shown);
    EXPECT_FLOAT_EQ(t.GetSelectionStart(), 1.5f);
    EXPECT_FLOAT_EQ(t.GetSelectionEnd(), 2.0f);
    // A highlight that starts before the audio is reported as starting at 0.
    t.Highlight.Start = -1.0f;
    EXPECT_FLOAT_EQ(t.GetSelectionStart(), 0.0f);

    setMode(1);
    // Clears what mode 2 left behind, so a highlight seen below could only come from the call in
    // mode 1.
    t.Highlight = {};
    t.SetSelection(1.0f, 2.0f);
    EXPECT_FALSE(t.Highlight.Shown);
    EXPECT_FLOAT_EQ(t.GetSelectionEnd(), 0.0f);

    // With the cart and the file name both empty no item counts as open. The editor still holds
    // its old selection at 4 s, yet the transport reports a start of 0.
    model.CurrentCart.clear();
    model.CurrentItem->SetAudioFileName(QString());
    setMode(3);
    t.SetSelection(8.0f, 9.0f);
    EXPECT_EQ(editor.Positions().SelectionStart(), samples(4.0)) << "no open item, no selection";
    EXPECT_FLOAT_EQ(t.GetSelectionStart(), 0.0f);
}

TEST_F(TransportTest, HeldSeekButtonsStepOnceByTheirKeysThenASecondAtATime)
{
    struct Case { bool shift, ctrl; float step; };
    // Shift wins over Ctrl: with both held the step is 5 s, not 0.25 s.
    for (const Case& c : {Case{false, false, 1.0f}, Case{false, true, 0.25f}, Case{true, false, 5.0f}, Case{true, true, 5.0f}})
        EXPECT_FLOAT_EQ(cFluvoEditTransport::SeekStep(c.shift, c.ctrl), c.step);
    setMode(1);
    // Starts away from 1, so the check below shows that PressSeek itself put the selection back to
    // 1.
    model.SelectedTimingPoint = 4;
    t.SeekPosition(10.0f);
    // The press makes its step at once, 10 + 5 = 15 s, and keeps the direction for the ticks. Each
    // tick then moves 1 s whatever keys were held at the press, so two of them reach 17 s.
    t.PressSeek(1, true, true);
    EXPECT_FLOAT_EQ(t.CurrentPosition(), 15.0f);
    EXPECT_EQ(model.SelectedTimingPoint, 1) << "no timing point is selected any more";
    EXPECT_EQ(t.RepeatDirection, 1);
    t.RepeatTick();
    t.RepeatTick();
    EXPECT_FLOAT_EQ(t.CurrentPosition(), 17.0f);
    // The Ctrl press goes back 0.25 s to 16.75 s, and the tick another full second to 15.75 s.
    t.PressSeek(-1, false, true);
    t.RepeatTick();
    EXPECT_FLOAT_EQ(t.CurrentPosition(), 15.75f);

    // With a timing point selected the tick repeats that point's button.
    std::vector<std::pair<qint32, qint32>> repeats;
    t.Hooks.TimingRepeat = [&](qint32 point, qint32 direction) { repeats.emplace_back(point, direction); };
    model.SelectedTimingPoint = 5;
    // Direction 0 is handed to the hook like the others, and none of these ticks moves the audio.
    for (qint16 d : {qint16(1), qint16(-1), qint16(0)}) {
        t.RepeatDirection = d;
        t.RepeatTick();
    }
    EXPECT_EQ(repeats, (std::vector<std::pair<qint32, qint32>>{{5, 1}, {5, -1}, {5, 0}}));
    EXPECT_FLOAT_EQ(t.CurrentPosition(), 15.75f);
}

TEST_F(TransportTest, IntroAndHookPlayTheirSectionInTheEditorAndStopAtItsEnd)
{
    struct Case { const char* name; void (cFluvoEditTransport::*play)(); double start, end; };
    for (const Case& c : {Case{"intro", &cFluvoEditTransport::PlayIntro, 1.0, 3.0},
                          Case{"hook", &cFluvoEditTransport::PlayHook, 10.0, 12.5}}) {
        setMode(3);
        // Starts in mode 2 so that the check for mode 1 proves the section call changed it.
        t.PlayMode = 2;
        (t.*c.play)();
        EXPECT_EQ(t.PlayMode, 1) << c.name;
        ASSERT_TRUE(t.IsPlaying()) << c.name;
        EXPECT_DOUBLE_EQ(editorSeconds(), c.start) << c.name;
        // Stops 100 ms short of the section's end: 1900 ms into the intro, 2400 ms into the hook.
        // The next 100 ms reach the end exactly. Moving the clock is enough for the editor to
        // stop; no tick is called here, unlike in the preview.
        still.Advance(qint64((c.end - c.start) * 1000) - 100);
        EXPECT_TRUE(t.IsPlaying()) << c.name;
        still.Advance(100);
        EXPECT_FALSE(t.IsPlaying()) << c.name;
        EXPECT_DOUBLE_EQ(editorSeconds(), c.end) << c.name;
    }
}

TEST_F(TransportTest, APreviewedSectionIsHighlightedAndPausesAtItsEndBackAtItsStart)
{
    setMode(2);
    t.PlayHook();
    EXPECT_TRUE(t.Highlight.Shown);
    EXPECT_FLOAT_EQ(t.Highlight.Start, 10.0f);
    EXPECT_FLOAT_EQ(t.Highlight.Length, 2.5f);
    ASSERT_EQ(player.State(), uFluvoPlayer4::fpPlaying);
    // The picture shows what a click would do next, so playing shows "pause" and pausing shows
    // "play".
    EXPECT_EQ(calls.back(), "pause");
    // 10 + 2.4 = 12.4 s, still short of the hook's end at 12.5 s.
    still.Advance(2400);
    t.PlayerPositionTick();
    EXPECT_EQ(player.State(), uFluvoPlayer4::fpPlaying);
    still.Advance(100);
    // The preview's section end is acted on in this tick: it finds the player at 12.5 s, pauses it
    // and takes it back to 10 s.
    t.PlayerPositionTick();
    EXPECT_EQ(player.State(), uFluvoPlayer4::fpPaused);
    EXPECT_FLOAT_EQ(player.Position(), 10.0f);

    // Played through (mode 2), the same selection plays on past its end.
    t.PlayMode = 2;
    t.StartPlayback();
    // Three seconds from 10 s reach 13 s, past the end at 12.5 s where mode 1 paused.
    still.Advance(3000);
    t.PlayerPositionTick();
    EXPECT_EQ(player.State(), uFluvoPlayer4::fpPlaying);

    // View mode 1 positions the player but draws no highlight.
    player.Stop();
    t.Highlight = {};
    setMode(1);
    t.PlayIntro();
    EXPECT_FALSE(t.Highlight.Shown);
    // The clock has not moved since PlayIntro, so even a running player reads exactly the intro's
    // start.
    EXPECT_FLOAT_EQ(player.Position(), 1.0f);
}

TEST_F(TransportTest, TheEndingStartsTwoOrFifteenSecondsBeforeTheExtro)
{
    struct Case { float extro; float from; };
    // An extro at 18 or 19.8 s starts the ending 2 s earlier. At 19.95 and 20 s, almost at the end
    // of the audio, it starts 15 s earlier, at 4.95 and 5 s. For 1.5 s the sum would be -0.5,
    // which is held at 0.
    for (const Case& c : {Case{18.0f, 16.0f}, Case{19.8f, 17.8f}, Case{19.95f, 4.95f}, Case{20.0f, 5.0f}, Case{1.5f, 0.0f}}) {
        for (qint32 mode : {1, 3}) {
            setMode(mode);
            // Both sources are halted before and after each case, so none begins from a play or
            // pause left by the one before.
            t.Stop();
            player.Stop();
            model.CurrentItem->SetExtro(1, c.extro);
            t.PlayEnding();
            EXPECT_TRUE(t.IsPlaying()) << c.extro << " mode " << mode;
            EXPECT_NEAR(t.CurrentPosition(), c.from, 1e-3) << c.extro << " mode " << mode;
            t.Stop();
            player.Stop();
        }
    }
}

TEST_F(TransportTest, TheLoopNeedsLoopPointsAndPreviewsNoEarlierThanFourAndAHalfSeconds)
{
    setMode(1);
    EXPECT_FALSE(t.PlayLoop());
    EXPECT_EQ(root.Ui().Messages(), QStringList{"You must select a section to loop first"});
    EXPECT_EQ(player.State(), uFluvoPlayer4::fpStopped) << "nothing plays";

    IHardDiskItem& item = *model.CurrentItem;
    item.SetLoopStart(1.0f);
    // The preview lifts the loop's start from 1 to 4.5 s. That would leave only 0.1 s up to 4.6,
    // so the end moves to 4.5 + 0.5 = 5 s.
    item.SetLoopEnd(4.6f);
    item.SetMaxLoop(3);
    model.Controls.LoopTicked = true;
    ASSERT_TRUE(t.PlayLoop());
    EXPECT_EQ(t.PlayMode, 3);
    EXPECT_FLOAT_EQ(player.Position(), 1.0f);
    EXPECT_FLOAT_EQ(player.LoopStart(), 4.5f);
    EXPECT_FLOAT_EQ(player.LoopEnd(), 5.0f) << "at least half a second long";
    EXPECT_EQ(player.LoopCount(), 3);
    EXPECT_TRUE(player.Looping());
    // Playback began at the item's own loop start, 1 s, so 4 s later it reaches the loop's end at
    // 5 s and jumps to 4.5 s, not back to 1 s.
    still.Advance(4000);
    EXPECT_FLOAT_EQ(player.Position(), 4.5f) << "back to the loop's start at its end";

    model.Controls.LoopTicked = false;
    player.Stop();
    t.SetUpPlayerLoop();
    EXPECT_FALSE(player.Looping()) << "without the loop box the preview plays straight on";

    // The editor takes the loop points as they are and loops them.
    setMode(3);
    // The loop box is still unticked here, but the editor loops all the same. Its loop lasts 4.6 -
    // 1 = 3.6 s, so after 3600 ms it is back at 1 s.
    ASSERT_TRUE(t.PlayLoop());
    EXPECT_EQ(editor.Positions().SelectionStart(), samples(1.0));
    EXPECT_DOUBLE_EQ(editorSeconds(), 1.0);
    still.Advance(3600);
    EXPECT_DOUBLE_EQ(editorSeconds(), 1.0);
    EXPECT_TRUE(t.IsPlaying());
}

TEST_F(TransportTest, StartPlaybackRefusesTinyRangesAndTheEndAndResumesAPause)
{
    setMode(3);
    t.PlayMode = 1;
    // A range of 5 ms, or 40 frames, is too short to play.
    t.SetSelection(5.0f, 5.005f);
    // Empties the log of what came before, so that any entry found below was made by
    // StartPlayback.
    calls.clear();
    t.StartPlayback();
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_TRUE(calls.isEmpty()) << "no picture change either";
    // The seek drops the tiny selection, so this refusal is due to the 5 ms left before the end.
    t.SeekPosition(19.995f);
    t.StartPlayback();
    EXPECT_FALSE(t.IsPlaying());
    // 40 frames are 5 ms. ZoomFull() has to undo this before the rest of the test, or playback
    // would go on being refused.
    editor.ShowRange(0, 40);
    t.SeekPosition(1.0f);
    t.StartPlayback();
    EXPECT_FALSE(t.IsPlaying()) << "a visible range under 10 ms";
    editor.ZoomFull();

    t.SetSelection(2.0f, 4.0f);
    t.StartPlayback();
    still.Advance(1000);
    t.PausePlayback();
    EXPECT_EQ(calls.back(), "play");
    t.StartPlayback();
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_DOUBLE_EQ(editorSeconds(), 3.0) << "resumed where it paused, not at the selection start";
}

TEST_F(TransportTest, TheTogglesFollowTheStateOfWhatHoldsTheAudio)
{
    setMode(3);
    t.PlayMode = 2;
    struct Step { void (cFluvoEditTransport::*toggle)(); qint32 before, after; };
    // Each row starts in the state the row before ended in, so their order matters. Play/pause
    // swaps 1 and 5, while play/stop goes from 5 to 1 and plays on instead of going to 0.
    for (const Step& s : {Step{&cFluvoEditTransport::TogglePlayPause, 0, 1}, Step{&cFluvoEditTransport::TogglePlayPause, 1, 5},
                          Step{&cFluvoEditTransport::TogglePlayPause, 5, 1}, Step{&cFluvoEditTransport::TogglePlayStop, 1, 0},
                          Step{&cFluvoEditTransport::TogglePlayStop, 0, 1}, Step{&cFluvoEditTransport::TogglePlayPause, 1, 5},
                          Step{&cFluvoEditTransport::TogglePlayStop, 5, 1}}) {
        ASSERT_EQ(editorTransport.EditorState(), s.before);
        (t.*s.toggle)();
        EXPECT_EQ(editorTransport.EditorState(), s.after) << "from " << s.before;
        still.Advance(100);
    }
    t.Stop();
    editorTransport.SetRecording(true);
    t.TogglePlayPause();
    t.TogglePlayStop();
    EXPECT_EQ(editorTransport.EditorState(), AudioEditorTransport::esRecording) << "toggles leave a recording alone";
    bool refreshed = false;
    // Set only after the toggles, so the refresh seen can only come from Stop(). It counts only if
    // the hook is called with true.
    t.Hooks.DisplayTimes = [&](bool push) { refreshed = push; };
    t.Stop();
    EXPECT_EQ(editorTransport.EditorState(), AudioEditorTransport::esStopped);
    EXPECT_TRUE(refreshed) << "the end of a recording refreshes the timings";

    setMode(1);
    // The selection starts at 3 s and the player at 6 s, so the position after the stop tells
    // which of the two it went back to.
    t.SelectionStart = 3.0f;
    t.SeekPosition(6.0f);
    t.TogglePlayPause();
    EXPECT_EQ(player.State(), uFluvoPlayer4::fpPlaying);
    t.TogglePlayPause();
    EXPECT_EQ(player.State(), uFluvoPlayer4::fpPaused);
    t.TogglePlayStop();
    EXPECT_EQ(player.State(), uFluvoPlayer4::fpPlaying);
    t.TogglePlayStop();
    // Stopping the preview through the toggle leaves it paused, where the editor goes to its
    // stopped state.
    EXPECT_EQ(player.State(), uFluvoPlayer4::fpPaused);
    EXPECT_FLOAT_EQ(player.Position(), 3.0f) << "stop waits at the selection's start";
    player.Close();
    t.TogglePlayPause();
    t.TogglePlayStop();
    EXPECT_EQ(player.State(), uFluvoPlayer4::fpNoFile);
}

TEST_F(TransportTest, PointerSeeksOnTheProgressBarAndTheWaveform)
{
    setMode(2);
    // The arguments are the held buttons, the pointer's x and the width: 50 / 200 of 20 s is 5 s.
    t.ProgressPointerSeek(1, 50, 200);
    EXPECT_FLOAT_EQ(player.Position(), 5.0f);
    t.ProgressPointerSeek(0, 100, 200);
    EXPECT_FLOAT_EQ(player.Position(), 5.0f) << "no button held";
    t.WavePointerSeek(1, 100, 200);
    EXPECT_FLOAT_EQ(player.Position(), 5.0f) << "only the right button scrubs the waveform";
    // 150 / 200 of 20 s is 15 s.
    t.WavePointerSeek(2, 150, 200);
    EXPECT_FLOAT_EQ(player.Position(), 15.0f);
    t.ProgressPointerSeek(1, 10, 0);
    t.WaveCursorMoved(30, 0);
    EXPECT_FLOAT_EQ(player.Position(), 15.0f) << "no width or no length: no position";
    // The cursor is cut to a whole 250 before the division: 250 / 1000 * 20 is 5 s, while 250.7
    // would give 5.014 s.
    t.WaveCursorMoved(250.7, 1000);
    EXPECT_FLOAT_EQ(player.Position(), 5.0f);
    setMode(3);
    // The editor's cursor goes to frame 160000, and the view is moved along so that its end is
    // there too.
    t.SeekEnd();
    EXPECT_EQ(editor.Positions().PlayPosition(), samples(20));
    EXPECT_EQ(editor.Positions().ViewEnd(), samples(20));
    t.SeekStart();
    EXPECT_EQ(editor.Positions().PlayPosition(), 0);
    EXPECT_EQ(editor.Positions().ViewStart(), 0);
    setMode(1);
    t.SeekEnd();
    EXPECT_FLOAT_EQ(player.Position(), 5.0f) << "seek to the end is for the editor only";
    t.SeekStart();
    EXPECT_FLOAT_EQ(player.Position(), 0.0f);
}
