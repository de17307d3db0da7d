#include "fixtures/Signals.h"
#include "platform/audioedit/AudioEditor.h"
#include "platform/audioedit/AudioStretch.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace audiotest;

namespace {

constexpr int kRate = 44100;

// A stereo 440 Hz tone of some seconds loaded into the editor, all of it selected.
struct StretchFixture : ::testing::Test {
    bftest::TempDataRoot root;
    AudioEditor impl;
    IAudioEditor& ed = impl;
    void load(double secs)
    {
        const QString f = root.File("tone.wav");
        ASSERT_TRUE(WriteWav(f, Sine(kRate, 2, 440, secs, 12000), kRate, 2));
        ASSERT_TRUE(ed.OpenFile(f));
        ed.Positions().SetSelection(0, ed.Positions().TotalSamples());
    }
    double seconds() { return double(ed.Positions().TotalSamples()) / kRate; }
    double pitch()
    {
        const auto& f = ed.Frames();
        const size_t n = f.size() / 2;
        return Frequency(f, 2, kRate, n / 10, n - n / 10);
    }
    // What the toolbar hands over: the selection's length over the new length, in percent.
    static float percentage(double oldSecs, double newSecs) { return float(oldSecs / newSecs * 100.0); }
};

TEST_F(StretchFixture, KeepingThePitchA10SecondToneBecomes12SecondsAtItsPitch)
{
    load(10);
    ASSERT_TRUE(ed.Processing().StretchTime(percentage(10, 12))) << ed.LastError().toStdString();
    EXPECT_NEAR(seconds(), 12.0, 0.010);
    EXPECT_NEAR(pitch() / 440.0, 1.0, 0.01);
    // The tone lasts to the end: the length is not made up with silence.
    EXPECT_GT(Peak(std::vector<qint16>(ed.Frames().end() - kRate / 50, ed.Frames().end())), 10000);
}

TEST_F(StretchFixture, WithoutKeepingThePitchItFallsByTheRatio)
{
    load(10);
    ASSERT_TRUE(ed.Processing().StretchSpeed(percentage(10, 12)));
    EXPECT_NEAR(seconds(), 12.0, 0.010);
    EXPECT_NEAR(pitch() / (440.0 * 10.0 / 12.0), 1.0, 0.01);
}

// Both stretches read their argument the same way: 150 makes a 30 s selection 20 s long.
TEST_F(StretchFixture, BothCallersGiveTheNewLengthTheyAskFor)
{
    for (bool keep : {true, false}) {
        load(30);
        const float pct = percentage(30, 20);
        EXPECT_FLOAT_EQ(pct, 150.0f);
        ASSERT_TRUE(keep ? ed.Processing().StretchTime(pct) : ed.Processing().StretchSpeed(pct));
        EXPECT_NEAR(seconds(), 20.0, 0.010) << keep;
        EXPECT_NEAR(pitch() / (keep ? 440.0 : 660.0), 1.0, 0.01) << keep;
        // Undo gives back the exact tone.
        ASSERT_TRUE(ed.Undo());
        EXPECT_NEAR(seconds(), 30.0, 1e-9);
    }
}

TEST_F(StretchFixture, OnlyTheSelectionIsStretched)
{
    load(4);
    const auto before = ed.Frames();
    ed.Positions().SetSelection(kRate, 2 * kRate);
    ASSERT_TRUE(ed.Processing().StretchTime(50)); // 1 s becomes 2 s
    EXPECT_NEAR(seconds(), 5.0, 0.010);
    EXPECT_EQ(std::vector<qint16>(ed.Frames().begin(), ed.Frames().begin() + 2 * kRate),
              std::vector<qint16>(before.begin(), before.begin() + 2 * kRate));
    EXPECT_EQ(std::vector<qint16>(ed.Frames().end() - 4 * kRate, ed.Frames().end()),
              std::vector<qint16>(before.end() - 4 * kRate, before.end()));
}

TEST_F(StretchFixture, PitchShiftKeepsTheLengthAndTakesTheDialogsRateBackward)
{
    load(4);
    // The dialog's rate 150 arrives as 51: half as high again.
    ASSERT_TRUE(ed.Processing().ShiftPitch(51));
    EXPECT_NEAR(seconds(), 4.0, 1e-9);
    EXPECT_NEAR(pitch() / 660.0, 1.0, 0.01);
    EXPECT_FALSE(ed.Processing().ShiftPitch(0));
    EXPECT_FALSE(ed.Processing().ShiftPitch(201));
}

// Stretched in pieces side by side, a tone keeps its length, pitch and level across the joins.
TEST(AudioStretch, PiecesJoinWithoutAGapOrADip)
{
    const std::vector<qint16> tone = Sine(kRate, 2, 440, 24, 12000);
    for (bool keep : {true, false}) {
        const std::vector<qint16> whole = dsp::Stretch(tone, 2, kRate, 1.2, keep, 1);
        const std::vector<qint16> pieces = dsp::Stretch(tone, 2, kRate, 1.2, keep, 4);
        ASSERT_EQ(pieces.size(), whole.size()) << keep;
        const size_t n = pieces.size() / 2;
        EXPECT_NEAR(Frequency(pieces, 2, kRate, n / 10, n - n / 10) / (keep ? 440.0 : 528.0), 1.0, 0.01) << keep;
        // The level over every 5 ms stays that of the tone: no join cancels the wave or leaves a hole.
        const size_t step = kRate / 200;
        for (size_t at = kRate / 10; at + step < n - kRate / 10; at += step) {
            const std::vector<qint16> part(pieces.begin() + qsizetype(at * 2), pieces.begin() + qsizetype((at + step) * 2));
            ASSERT_GT(Peak(part), 10000) << keep << " at frame " << at;
        }
        EXPECT_GT(Peak(std::vector<qint16>(pieces.end() - kRate / 50, pieces.end())), 10000) << keep;
    }
}

TEST(AudioStretch, EmptyAndBadSpeedsChangeNothing)
{
    const std::vector<qint16> v{1, 2, 3, 4};
    EXPECT_EQ(dsp::Stretch(v, 2, kRate, 0, true), v);
    EXPECT_EQ(dsp::Stretch({}, 2, kRate, 1.5, true).size(), 0u);
}

} // namespace
