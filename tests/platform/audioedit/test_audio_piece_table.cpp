// The editor's document as pieces: level changes carried on the pieces give exactly the frames
// the effects write out, wherever the pieces meet; the largest sample is found from the peaks
// exactly; the opened file is read in place and new audio leaves no file behind.
#include "fixtures/Signals.h"
#include "platform/audioedit/AudioDsp.h"
#include "platform/audioedit/AudioEditor.h"
#include "platform/audioedit/AudioPeaks.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace platform;

namespace {

constexpr int kRate = 8000;

// A stereo signal with something in every sample: a tone on the left, a ramp of another
// level on the right.
std::vector<qint16> Signal(size_t frames)
{
    std::vector<qint16> v(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        v[2 * i] = qint16(std::lround(12000 * std::sin(double(i) * 0.07)));
        v[2 * i + 1] = qint16(int(i % 3000) * 7 - 10000);
    }
    return v;
}

struct PieceFixture : ::testing::Test {
    bftest::TempDataRoot root;
    AudioEditor impl;
    IAudioEditor& ed = impl;
    void load(const std::vector<qint16>& v)
    {
        ASSERT_TRUE(audiotest::WriteWav(root.File("in.wav"), v, kRate, 2));
        ASSERT_TRUE(ed.OpenFile(root.File("in.wav")));
    }
    // Cuts and pastes until the audio is many pieces, none of them on a 256-frame boundary.
    void fragment()
    {
        IEditorPositions& p = ed.Positions();
        p.SetSelection(1001, 1777);
        ASSERT_TRUE(ed.Cut());
        p.SetSelectionOn(false);
        p.SetPlayPosition(2513);
        ASSERT_TRUE(ed.Paste());
        p.SetSelectionOn(false); // a paste selects what it put in
        p.SetPlayPosition(37);
        ASSERT_TRUE(ed.Paste());
        p.SetSelection(3000, 3003);
        ASSERT_TRUE(ed.Processing().InsertSilence(1)); // 8 frames of silence for 3 frames
        ASSERT_GE(impl.PieceCount(), 7u);
    }
};

// Each level change, on a range that crosses several pieces, against the effect itself run on
// the frames as they were (channels left out of edits put back, as the editor does).
TEST_F(PieceFixture, LevelChangesOnPiecesGiveTheFramesTheEffectsWrite)
{
    struct Case {
        const char* name;
        qint64 from, to;
        int channelOut; // 0 none, else the channel left out of edits (1 or 2)
        std::function<bool(IEditorProcessing&)> run;
        std::function<void(std::span<qint16>)> effect;
    };
    const std::vector<Case> cases = {
        {"amplify", 500, 4100, 0, [](IEditorProcessing& p) { return p.ChangeVolume(37); },
         [](std::span<qint16> f) { dsp::Gain(f, 37); }},
        {"amplify beyond full scale", 0, 5000, 0, [](IEditorProcessing& p) { return p.ChangeVolume(450); },
         [](std::span<qint16> f) { dsp::Gain(f, 450); }},
        {"fade out", 20, 4900, 0, [](IEditorProcessing& p) { return p.FadeVolume(100, 0); },
         [](std::span<qint16> f) { dsp::Fade(f, 2, 100, 0); }},
        {"fade of the right channel only", 700, 3900, 1, [](IEditorProcessing& p) { return p.FadeVolume(20, 180); },
         [](std::span<qint16> f) { dsp::Fade(f, 2, 20, 180); }},
        {"normalise", 100, 4700, 0, [](IEditorProcessing& p) { return p.NormalisePeak(75, false); },
         [](std::span<qint16> f) { dsp::NormalisePeak(f, 2, 75, false); }},
        {"normalise the left channel, the peak of both", 1200, 2600, 2,
         [](IEditorProcessing& p) { return p.NormalisePeak(50, false); },
         [](std::span<qint16> f) { dsp::NormalisePeak(f, 2, 50, false); }},
        {"erase the left channel", 900, 3100, 2, [](IEditorProcessing& p) { return p.EraseSelection(); },
         [](std::span<qint16> f) { dsp::Silence(f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(Signal(5000));
        fragment();
        // One change already rides on the pieces, so the case's stage stacks on another.
        ed.Positions().SetSelection(300, 3300);
        ASSERT_TRUE(ed.Processing().FadeVolume(90, 60));
        std::vector<qint16> want = ed.Frames();
        if (c.channelOut) {
            ASSERT_TRUE(ed.Channel().SetCurrent(c.channelOut));
            ed.Channel().SetTakesPartInEdits(false);
        }
        ed.Positions().SetSelection(c.from, c.to);
        ASSERT_TRUE(c.run(ed.Processing())) << ed.LastError().toStdString();
        const std::vector<qint16> before = want;
        c.effect(std::span<qint16>(want.data() + c.from * 2, size_t((c.to - c.from) * 2)));
        if (c.channelOut)
            for (qint64 i = c.from; i < c.to; ++i)
                want[size_t(i * 2 + c.channelOut - 1)] = before[size_t(i * 2 + c.channelOut - 1)];
        EXPECT_EQ(ed.Frames(), want);
        // Read a block at a time, as players and writers read it.
        std::vector<qint16> part(2 * 333);
        const qint64 at = std::max<qint64>(0, c.from - 100);
        ASSERT_EQ(ed.ReadFrames(at, 333, part.data()), 333);
        EXPECT_TRUE(std::equal(part.begin(), part.end(), want.begin() + at * 2));
        ASSERT_TRUE(ed.Undo());
        EXPECT_EQ(ed.Frames(), before);
    }
}

// The largest sample over ranges of a long document with stages of every kind, against a
// look at every sample.
TEST_F(PieceFixture, TheLargestSampleIsFoundExactly)
{
    const size_t frames = 300000; // several of the coarse 65536-frame blocks
    std::vector<qint16> v = audiotest::Sine(kRate, 2, 51, double(frames) / kRate, 9000);
    v[2 * 123457] = 31000; // one loud sample, later faded
    v[2 * 250001 + 1] = -30000;
    load(v);
    IEditorPositions& p = ed.Positions();
    p.SetSelection(100000, 160000);
    ASSERT_TRUE(ed.Cut());
    p.SetSelectionOn(false);
    p.SetPlayPosition(7);
    ASSERT_TRUE(ed.Paste());
    p.SetSelection(20000, 290000);
    ASSERT_TRUE(ed.Processing().FadeVolume(100, 10));
    p.SetSelection(0, 90000);
    ASSERT_TRUE(ed.Processing().ChangeVolume(140));
    auto brute = [&](qint64 a, qint64 b) {
        int m = 0;
        for (qint64 i = a * 2; i < b * 2; ++i) m = std::max(m, std::abs(int(ed.Frames()[size_t(i)])));
        return m;
    };
    struct Range { qint64 a, b; };
    for (const Range& r : {Range{0, 300000}, Range{0, 1}, Range{60000, 60300}, Range{123000, 190000},
                           Range{199999, 270001}, Range{5, 65541}, Range{250000, 300000}}) {
        EXPECT_EQ(impl.PeakMagnitude(r.a, r.b), brute(r.a, r.b)) << r.a << ".." << r.b;
    }
    // Normalising the whole lands its largest sample on the level asked for.
    p.SetSelection(0, p.TotalSamples());
    ASSERT_TRUE(ed.Processing().NormalisePeak(98, false));
    EXPECT_EQ(brute(0, p.TotalSamples()), qint32(std::lround(32767 * 0.98)));
}

TEST_F(PieceFixture, TheViewsPeaksHoldEveryColumnsSamples)
{
    load(Signal(20000));
    fragment();
    ed.Positions().SetSelection(4000, 15000);
    ASSERT_TRUE(ed.Processing().FadeVolume(100, 0));
    const std::vector<qint16> pairs = ed.BasePeaks();
    const std::vector<qint16>& f = ed.Frames();
    const qint64 n = ed.Positions().TotalSamples();
    ASSERT_EQ(pairs.size(), size_t((n + 255) / 256) * 2 * 2);
    for (qint64 col = 0; col * 256 < n; ++col)
        for (int c = 0; c < 2; ++c) {
            const qint16 lo = pairs[size_t((col * 2 + c) * 2)], hi = pairs[size_t((col * 2 + c) * 2 + 1)];
            for (qint64 i = col * 256; i < std::min(n, col * 256 + 256); ++i) {
                ASSERT_LE(lo, f[size_t(i * 2 + c)]) << col;
                ASSERT_GE(hi, f[size_t(i * 2 + c)]) << col;
            }
        }
    // Untouched, unfragmented audio gives exactly the peaks of a scan.
    load(Signal(20000));
    AudioPeaks scan, view;
    scan.Build(ed.Frames(), 2, 1);
    view.Sync(ed);
    const std::vector<Peak>& a = scan.Level(256);
    const std::vector<Peak>& b = view.Level(256);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].Min, b[i].Min);
        EXPECT_EQ(a[i].Max, b[i].Max);
    }
}

TEST_F(PieceFixture, TheOpenedFileStaysReadableWhenReplacedAndNewAudioLeavesNoFile)
{
    // A temporary folder of the test's own: the shared one changes under other programs.
    struct OwnTempFolder {
        QByteArray before = qgetenv("TMPDIR");
        bool had = qEnvironmentVariableIsSet("TMPDIR");
        explicit OwnTempFolder(const QString& path)
        {
            QDir().mkpath(path);
            qputenv("TMPDIR", QFile::encodeName(path));
        }
        ~OwnTempFolder()
        {
            if (had)
                qputenv("TMPDIR", before);
            else
                qunsetenv("TMPDIR");
        }
    } ownTemp(root.File("tmp"));
    ASSERT_EQ(QDir(QDir::tempPath()).canonicalPath(), QDir(root.File("tmp")).canonicalPath());
    const auto v = Signal(3000);
    load(v);
    // The cart's file is replaced (as a save does) while the editor still reads it.
    ASSERT_TRUE(audiotest::WriteWav(root.File("other.wav"), std::vector<qint16>(400, 5), kRate, 2));
    ASSERT_TRUE(QFile::remove(root.File("in.wav")));
    ASSERT_TRUE(QFile::rename(root.File("other.wav"), root.File("in.wav")));
    EXPECT_EQ(ed.Frames(), v);
    const QStringList before = QDir(QDir::tempPath()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    ed.Positions().SetSelection(100, 2000);
    ASSERT_TRUE(ed.Processing().ReverseSelection());
    ASSERT_TRUE(ed.Processing().FillNoise(0, 1));
    ASSERT_TRUE(ed.Undo());
    ASSERT_TRUE(ed.Undo());
    EXPECT_EQ(ed.Frames(), v);
    EXPECT_EQ(QDir(QDir::tempPath()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

} // namespace
