/*
 * Tests the preview player without a sound card, on a clock that the test moves by hand. Each test
 * writes a short wave file, opens it, and then alternates clock steps with checks of state and
 * position, so the expected positions are plain sums of the steps. Signals are counted with spies.
 * Levels and position ticks come from an explicit Poll.
 */
#include "platform/audio/PcmWave.h"
#include "platform/audio/uFluvoPlayer4.h"
#include "tests/support/StillClock.h"
#include "tests/support/TestEnvironment.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using platform::uFluvoPlayer4;

namespace {

// A mono 8 kHz file of the seconds at a steady level of half the full scale.
QString WriteLevel(const QString& path, double seconds)
{
    platform::PcmWave w;
    w.SampleRate = 8000;
    w.Channels = 1;
    // Two bytes for each frame, so the loop below runs over half the byte count.
    w.Samples.resize(qsizetype(seconds * 8000) * 2);
    auto* s = reinterpret_cast<qint16*>(w.Samples.data());
    for (qsizetype i = 0; i < w.Samples.size() / 2; ++i)
        s[i] = qint16(i % 2 ? 16384 : -16384);
    EXPECT_TRUE(w.Write(path));
    return path;
}

} // namespace

TEST(PreviewPlayer, StatesPositionsAndSeeksFollowTheClock)
{
    bftest::TempDataRoot root;
    bftest::StillClock still;
    uFluvoPlayer4 player(false);
    QSignalSpy loaded(&player, &uFluvoPlayer4::AudioLoaded);
    QSignalSpy ended(&player, &uFluvoPlayer4::AudioEnded);
    QSignalSpy closed(&player, &uFluvoPlayer4::AudioClosed);
    EXPECT_EQ(player.State(), uFluvoPlayer4::fpNoFile);
    EXPECT_FALSE(player.OpenFile(root.File("missing.wav")));
    EXPECT_FALSE(player.Play());
    ASSERT_TRUE(player.OpenFile(WriteLevel(root.File("four.wav"), 4.0)));
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(player.State(), uFluvoPlayer4::fpStopped);
    EXPECT_FLOAT_EQ(player.Length(), 4.0f);

    // The file is 4 seconds long, so 9.0 is held to 4.0 and, below, -1.0 to 0.0.
    player.Seek(9.0f);
    EXPECT_FLOAT_EQ(player.Position(), 4.0f) << "a seek stays inside the audio";
    player.Seek(-1.0f);
    EXPECT_FLOAT_EQ(player.Position(), 0.0f);
    ASSERT_TRUE(player.Play());
    EXPECT_EQ(player.State(), uFluvoPlayer4::fpPlaying);
    still.Advance(1250);
    EXPECT_FLOAT_EQ(player.Position(), 1.25f);
    player.Seek(3.0f);
    EXPECT_EQ(player.State(), uFluvoPlayer4::fpPlaying) << "a playing player plays on from the seek";
    still.Advance(500);
    EXPECT_FLOAT_EQ(player.Position(), 3.5f);
    ASSERT_TRUE(player.Pause());
    EXPECT_EQ(player.State(), uFluvoPlayer4::fpPaused);
    still.Advance(3000);
    EXPECT_FLOAT_EQ(player.Position(), 3.5f);
    ASSERT_TRUE(player.Play());
    // The pause kept position 3.5, so half a second more reaches the end at 4.0: the player stops
    // by itself and reports the end once.
    still.Advance(500);
    EXPECT_EQ(player.State(), uFluvoPlayer4::fpStopped);
    EXPECT_EQ(ended.count(), 1);
    player.Close();
    EXPECT_EQ(player.State(), uFluvoPlayer4::fpNoFile);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FLOAT_EQ(player.Length(), 0.0f);
}

// The loop count is the number of jumps back, not of passes: with a count of 2 the stretch from
// 1.0 to 2.0 is heard three times before the play goes on.
TEST(PreviewPlayer, ALoopGoesBackItsCountOfTimesThenPlaysOn)
{
    bftest::TempDataRoot root;
    bftest::StillClock still;
    uFluvoPlayer4 player(false);
    ASSERT_TRUE(player.OpenFile(WriteLevel(root.File("six.wav"), 6.0)));
    player.SetLoopStart(1.0f);
    player.SetLoopEnd(2.0f);
    player.SetLoopCount(2);
    player.SetLooping(true);
    ASSERT_TRUE(player.Play());
    for (int round = 1; round <= 2; ++round) {
        // The first round starts at 0.0 and needs 2000 ms to reach the loop end; later rounds
        // start at 1.0 and need 1000 ms. Reaching 2.0 exactly already jumps back.
        still.Advance(round == 1 ? 2000 : 1000);
        EXPECT_FLOAT_EQ(player.Position(), 1.0f) << "round " << round;
    }
    // Both jumps are used up, so this arrival at 2.0 stays there.
    still.Advance(1000);
    EXPECT_FLOAT_EQ(player.Position(), 2.0f);
    still.Advance(1500);
    EXPECT_FLOAT_EQ(player.Position(), 3.5f) << "after its loops the play goes on past the loop end";

    // Count 0 loops for ever; looping off plays straight through.
    player.Stop();
    player.Seek(0.0f);
    // The loop points and the looping flag are still set from above; only the count changes.
    player.SetLoopCount(0);
    ASSERT_TRUE(player.Play());
    for (int round = 1; round <= 5; ++round) {
        still.Advance(round == 1 ? 2000 : 1000);
        EXPECT_FLOAT_EQ(player.Position(), 1.0f) << "round " << round;
    }
    // Switched off during play at 1.0, so the next two seconds pass the loop end and reach 3.0.
    player.SetLooping(false);
    still.Advance(1000);
    EXPECT_FLOAT_EQ(player.Position(), 2.0f);
    still.Advance(1000);
    EXPECT_FLOAT_EQ(player.Position(), 3.0f);
}

TEST(PreviewPlayer, PositionTicksCarryTheLevelsWhilePlaying)
{
    bftest::TempDataRoot root;
    bftest::StillClock still;
    uFluvoPlayer4 player(false);
    ASSERT_TRUE(player.OpenFile(WriteLevel(root.File("two.wav"), 2.0)));
    QSignalSpy ticks(&player, &uFluvoPlayer4::PositionTick);
    QSignalSpy levels(&player, &uFluvoPlayer4::Level);
    player.Poll();
    EXPECT_EQ(ticks.count(), 0) << "no ticks while stopped";
    ASSERT_TRUE(player.Play());
    still.Advance(100);
    player.Poll();
    ASSERT_EQ(ticks.count(), 1);
    ASSERT_EQ(levels.count(), 1);
    // A peak of 16384 is half of 32768, reported as 50. The file is mono, and both sides show the
    // same value.
    EXPECT_EQ(levels[0][0].toInt(), 50);
    EXPECT_EQ(levels[0][1].toInt(), 50);
}
