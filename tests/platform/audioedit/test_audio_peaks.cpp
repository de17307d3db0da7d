/*
 * Checks the minimum and maximum columns kept for drawing audio, built straight from samples or by
 * syncing with an editor. Expected values are worked out from simple signals, so a wrong column
 * edge shows as a wrong number. Scan and level counters show that zooming reuses what is held.
 */
#include "fixtures/Signals.h"
#include "platform/audioedit/AudioEditor.h"
#include "platform/audioedit/AudioPeaks.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(AudioPeaks, EveryLevelHoldsTheTrueMinimumAndMaximumOfItsColumns)
{
    // Frames 0..9999 on the left, their negatives on the right, one spike on the left.
    std::vector<qint16> v(10000 * 2);
    // Left rises and right falls, so a column's extremes are its first and last frames. At 256
    // frames, column 1 must hold 256..511 on the left and -511..-256 on the right.
    for (int i = 0; i < 10000; ++i) { v[size_t(i * 2)] = qint16(i); v[size_t(i * 2 + 1)] = qint16(-i); }
    v[size_t(3000 * 2)] = 30000;
    AudioPeaks p;
    p.Build(v, 2, 1);
    for (qint64 f : {256, 512, 2048, 8192}) {
        const auto& level = p.Level(f);
        // Rounded up: at 8192 the second column holds only frames 8192..9999.
        const qint64 columns = (10000 + f - 1) / f;
        ASSERT_EQ(qint64(level.size()), columns * 2) << f;
        for (qint64 col = 0; col < columns; ++col) {
            const qint64 a = col * f, b = std::min<qint64>(10000, a + f) - 1;
            const bool spike = a <= 3000 && 3000 <= b;
            EXPECT_EQ(level[size_t(col * 2)].Min, a) << f;
            EXPECT_EQ(level[size_t(col * 2)].Max, spike ? 30000 : b) << f;
            EXPECT_EQ(level[size_t(col * 2 + 1)].Min, -b) << f;
            EXPECT_EQ(level[size_t(col * 2 + 1)].Max, -a) << f;
        }
    }
    // A request between levels takes the finer one; below 256 there is none finer.
    EXPECT_EQ(p.FramesPerColumn(1000), 512);
    EXPECT_EQ(p.FramesPerColumn(10), 256);
}

TEST(AudioPeaks, TheAudioIsScannedOnceAndZoomLevelsAreKept)
{
    AudioEditor ed;
    ed.CreateEmpty(8000, 1);
    ASSERT_TRUE(ed.Processing().InsertSilence(10000));
    ASSERT_TRUE(ed.Processing().FillNoise(0, 1));
    AudioPeaks p;
    p.Sync(ed);
    const auto wide = p.View(0, 80000, 100);
    p.View(0, 8000, 100);
    p.View(8000, 0, 100); // limits given backwards
    p.Sync(ed);
    EXPECT_EQ(p.Scans(), 1);
    const int held = p.LevelsHeld();
    EXPECT_GT(held, 1);
    EXPECT_EQ(p.View(0, 80000, 100).size(), wide.size());
    EXPECT_EQ(p.LevelsHeld(), held);
    // An edit makes the document new: one more scan, at the next sync only.
    ed.Positions().SetSelection(0, 4000);
    // 10000 ms at 8000 Hz is 80000 frames, less 4000 deleted.
    ASSERT_TRUE(ed.Delete());
    p.Sync(ed);
    p.Sync(ed);
    EXPECT_EQ(p.Scans(), 2);
    EXPECT_EQ(p.Frames(), 76000);
}

TEST(AudioPeaks, AViewColumnCoversItsFramesAndEmptyRangesDrawNothing)
{
    std::vector<qint16> v(4096, 0);
    v[1000] = 5000;
    v[3000] = -7000;
    AudioPeaks p;
    p.Build(v, 1, 1);
    // Each column covers 1024 frames, so frame 3000 falls in column 2.
    const auto cols = p.View(0, 4096, 4);
    ASSERT_EQ(cols.size(), 4u);
    EXPECT_EQ(cols[0].Max, 5000);
    EXPECT_EQ(cols[1].Max, 0);
    EXPECT_EQ(cols[2].Min, -7000);
    EXPECT_EQ(cols[3].Min, 0);
    for (const Peak& c : p.View(500, 500, 3)) { EXPECT_EQ(c.Min, 0); EXPECT_EQ(c.Max, 0); }
    EXPECT_TRUE(p.View(0, 4096, 0).empty());
}

} // namespace
