/*
 * Checks the editor's play control against a clock that moves only when a test advances it, so no
 * test waits in real time and positions can be compared exactly. At 8 kHz every millisecond is 8
 * frames, and an expected position is the starting frame plus 8 for each millisecond advanced
 * while playing. The control reads its selection and starting point from the editor and writes the
 * position back to it. State changes and levels come out as signals, which the tests count.
 */
#include "fixtures/Signals.h"
#include "platform/audioedit/AudioEditor.h"
#include "platform/audioedit/AudioEditorTransport.h"
#include "tests/support/StillClock.h"
#include "tests/support/TestEnvironment.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace platform;
using T = AudioEditorTransport;

namespace {

// Ten seconds of 8 kHz mono in the editor, its transport on the silent sink.
struct TransportFixture : ::testing::Test {
    bftest::TempDataRoot root;
    bftest::StillClock still;
    AudioEditor ed;
    // Declared after the editor it is built on, so it is destroyed first and never outlives it.
    T transport{ed, false};

    void SetUp() override
    {
        const QString f = root.File("ten.wav");
        ASSERT_TRUE(audiotest::WriteWav(f, audiotest::Sine(8000, 1, 440, 10.0, 0.5), 8000, 1));
        ASSERT_TRUE(ed.OpenFile(f)) << ed.LastError().toStdString();
        ASSERT_EQ(ed.Positions().TotalSamples(), 80000);
    }
    // Sets the play position along with the selection, so that a play begins at the selection's
    // first frame.
    void select(qint64 from, qint64 to)
    {
        ed.Positions().SetSelection(from, to);
        ed.Positions().SetPlayPosition(from);
    }
};

} // namespace

TEST_F(TransportFixture, PlayingThroughMovesThePositionByTheClockAndStopsAtTheEnd)
{
    QSignalSpy states(&transport, &T::StateChanged);
    EXPECT_EQ(transport.EditorState(), T::esStopped);
    ed.Positions().SetPlayPosition(4000);
    ASSERT_TRUE(transport.Play(T::pmThrough));
    EXPECT_EQ(transport.EditorState(), T::esPlaying);
    still.Advance(1500);
    EXPECT_EQ(transport.PlayPosition(), 4000 + 12000);
    EXPECT_EQ(ed.Positions().PlayPosition(), 16000) << "the editor's own position follows";
    // 64000 frames are left after 16000, which is 8000 ms. At 7999 ms the play must still be
    // running, and one more millisecond ends it.
    still.Advance(7999);
    EXPECT_EQ(transport.EditorState(), T::esPlaying);
    still.Advance(1);
    EXPECT_EQ(transport.EditorState(), T::esStopped);
    EXPECT_EQ(transport.PlayPosition(), 80000);
    EXPECT_FALSE(transport.Play()) << "nothing left after the end";
    // One change to playing and one to stopped. The refused Play adds none.
    ASSERT_EQ(states.count(), 2);
    EXPECT_EQ(states[1][0].toInt(), T::esStopped);
}

TEST_F(TransportFixture, ASelectionPlaysFromItsStartAndStopsAtItsEnd)
{
    select(8000, 16000);
    ASSERT_TRUE(transport.Play(T::pmSelection));
    still.Advance(500);
    EXPECT_EQ(transport.PlayPosition(), 12000);
    // 600 ms more would reach frame 16800, but the play stops at the selection's end and the
    // position is held at 16000.
    still.Advance(600);
    EXPECT_EQ(transport.EditorState(), T::esStopped);
    EXPECT_EQ(transport.PlayPosition(), 16000);
    // Played without a mode argument, the control keeps the last mode.
    select(20000, 24000);
    ASSERT_TRUE(transport.Play());
    still.Advance(2000);
    EXPECT_EQ(transport.PlayPosition(), 24000);
    EXPECT_EQ(transport.PlayMode(), T::pmSelection);
}

TEST_F(TransportFixture, ALoopWrapsToTheSelectionStartAndWholeAudioWithoutOne)
{
    select(8000, 16000);
    ASSERT_TRUE(transport.Play(T::pmLoop));
    // The selection is 8000 frames, exactly 1000 ms. Reaching its end already counts as being back
    // at the start, so the position never reads 16000.
    still.Advance(1000);
    EXPECT_EQ(transport.PlayPosition(), 8000) << "round again at the loop's end";
    EXPECT_EQ(transport.EditorState(), T::esPlaying);
    still.Advance(300);
    EXPECT_EQ(transport.PlayPosition(), 10400);
    still.Advance(700);
    EXPECT_EQ(transport.PlayPosition(), 8000);
    transport.Stop();

    // With no selection the loop covers the whole audio. From 72000 the end is 1000 ms away, and
    // the wrap goes to frame 0, not back to where the play began.
    ed.Positions().SetSelectionOn(false);
    ed.Positions().SetPlayPosition(72000);
    ASSERT_TRUE(transport.Play(T::pmLoop));
    still.Advance(1000);
    EXPECT_EQ(transport.PlayPosition(), 0);
    still.Advance(250);
    EXPECT_EQ(transport.PlayPosition(), 2000);
}

TEST_F(TransportFixture, PauseHoldsThePositionAndResumeGoesOnFromIt)
{
    ASSERT_TRUE(transport.Play(T::pmThrough));
    still.Advance(1000);
    ASSERT_TRUE(transport.Pause());
    EXPECT_EQ(transport.EditorState(), T::esPaused);
    // Time that passes while paused is not played: the position stays at 8000, and 500 ms after
    // resuming adds 4000.
    still.Advance(5000);
    EXPECT_EQ(transport.PlayPosition(), 8000);
    EXPECT_FALSE(transport.Pause());
    ASSERT_TRUE(transport.Resume());
    still.Advance(500);
    EXPECT_EQ(transport.PlayPosition(), 12000);
    EXPECT_FALSE(transport.Resume()) << "only a paused control resumes";
    transport.Stop();
    EXPECT_EQ(transport.EditorState(), T::esStopped);
    still.Advance(1000);
    EXPECT_EQ(transport.PlayPosition(), 12000) << "stop leaves the position where the play got to";
}

TEST_F(TransportFixture, RecordingIsAStateOfItsOwnThatPlayDoesNotBreakAndStopEnds)
{
    transport.SetRecording(true);
    EXPECT_EQ(transport.EditorState(), T::esRecording);
    // Play is refused and leaves the state alone, so a recording cannot be cut short by it. Stop
    // is what ends it.
    EXPECT_FALSE(transport.Play());
    EXPECT_EQ(transport.EditorState(), T::esRecording);
    transport.Stop();
    EXPECT_EQ(transport.EditorState(), T::esStopped);
}

TEST_F(TransportFixture, PlayingAgainWhilePlayingGoesOnFromANewPosition)
{
    ASSERT_TRUE(transport.Play(T::pmThrough));
    still.Advance(1000);
    // Moving the position and calling Play again starts over from the new place without a Stop:
    // 40000 + 250 * 8 = 42000.
    ed.Positions().SetPlayPosition(40000);
    ASSERT_TRUE(transport.Play());
    still.Advance(250);
    EXPECT_EQ(transport.PlayPosition(), 42000);
}

TEST_F(TransportFixture, PlayingReportsThePeakOfWhatWasPlayedWithFullScaleAt90)
{
    // A sine at half scale, mono.
    const QString f = root.File("half.wav");
    // 16384 is half of full scale, so a scale where full is 90 should give about 45.
    ASSERT_TRUE(audiotest::WriteWav(f, audiotest::Sine(8000, 1, 440, 10.0, 16384), 8000, 1));
    ASSERT_TRUE(ed.OpenFile(f));
    QSignalSpy levels(&transport, &T::LevelsChanged);
    ASSERT_TRUE(transport.Play(T::pmThrough));
    still.Advance(250);
    // Levels come from Poll, and only for audio played since the last report, which is why the
    // second Poll without an advance stays silent.
    transport.Poll();
    ASSERT_EQ(levels.count(), 1);
    // The same level on both sides.
    EXPECT_NEAR(levels[0][0].toInt(), 45, 1);
    EXPECT_EQ(levels[0][1].toInt(), levels[0][0].toInt());
    transport.Poll();
    EXPECT_EQ(levels.count(), 1) << "nothing new played, nothing reported";
    transport.Pause();
    still.Advance(250);
    transport.Poll();
    EXPECT_EQ(levels.count(), 1) << "a paused play reports no levels";
}
