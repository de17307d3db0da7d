// The cart editor's audio controls without a window: zoom steps at each end of the audio,
// what the selection enables, the level meters, the progress yield and a new length.
#include "breakfill/cart_editor/FluvoControlsFN.h"
#include "platform/audioedit/AudioEditor.h"
#include "platform/playout/IHardDiskItem.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace FluvoControlsFN;

namespace {

// A thousand samples: one second at 1000 Hz.
struct Audio1000 {
    // Each case builds its own object, so a view set by one case cannot carry over into the next.
    Audio1000()
    {
        editor.CreateEmpty(1000, 1);
        editor.Processing().InsertSilence(1000);
        editor.Positions().SetSelectionOn(false);
    }
    // First and last sample of the view as one pair, so a case can compare both ends at once.
    std::pair<qint64, qint64> view() { return {editor.Positions().ViewStart(), editor.Positions().ViewEnd()}; }
    platform::AudioEditor editor;
};

using Range = std::pair<qint64, qint64>;

} // namespace

TEST(EditorZoom, ZoomInTakesTheMiddleHalfAndLeavesANarrowViewAlone)
{
    struct Case {
        Range from, to;
    };
    // The expected views fit a quarter of the width, rounded to the nearest sample, coming off
    // each side. A width of 5 gives 1.25, so 1, and 100..105 becomes 101..104; a width of 6 gives
    // 1.5, so 2, and 0..6 becomes 2..4. A width of 4 is already too narrow and stays.
    for (const Case& c : {Case{{0, 1000}, {250, 750}}, Case{{100, 105}, {101, 104}}, Case{{100, 104}, {100, 104}},
                          Case{{0, 6}, {2, 4}}}) {
        Audio1000 a;
        a.editor.ShowRange(c.from.first, c.from.second);
        ZoomIn(a.editor);
        EXPECT_EQ(a.view(), c.to) << c.from.first << ".." << c.from.second;
    }
}

TEST(EditorZoom, TheViewNeverStartsBeforeTheAudioNorEndsPastIt)
{
    struct Case {
        const char* name;
        Range view;
        qint64 selStart, selEnd;
        bool useEnd;
        Range to;
    };
    // Two rules meet here. Off screen, the width is kept and the view slides: 400 samples centred
    // on 50 would be -150..250, so it becomes 0..400. On screen, the width is halved and each end
    // is cut off at the audio: 250 either side of 100 is -150..350, which becomes 0..350 and ends
    // up narrower than half.
    for (const Case& c : {
             Case{"start off screen near the beginning keeps the width", {500, 900}, 50, 60, false, {0, 400}},
             Case{"end off screen near the end keeps the width", {0, 400}, 900, 990, true, {600, 1000}},
             Case{"start off screen in the middle is centred", {0, 200}, 500, 600, false, {400, 600}},
             Case{"on screen narrows around it, held at 0", {0, 1000}, 100, 200, false, {0, 350}},
             Case{"on screen narrows around the end, held at the end", {0, 1000}, 100, 900, true, {650, 1000}},
         }) {
        Audio1000 a;
        a.editor.ShowRange(c.view.first, c.view.second);
        a.editor.Positions().SetSelection(c.selStart, c.selEnd);
        ZoomSelectionPoint(a.editor, c.useEnd);
        EXPECT_EQ(a.view(), c.to) << c.name;
        EXPECT_GE(a.editor.Positions().ViewStart(), 0) << c.name;
        EXPECT_LE(a.editor.Positions().ViewEnd(), 1000) << c.name;
    }
}

TEST(EditorZoom, ZoomOutDoublesTheWidthInsideTheAudio)
{
    // Half the width is added on each side, then the view slides to stay inside the audio without
    // losing width: 950..1000 would grow to 925..1025, so it is shown as 900..1000.
    for (const auto& [from, to] : {std::pair<Range, Range>{{250, 750}, {0, 1000}}, {{0, 100}, {0, 200}},
                                   {{950, 1000}, {900, 1000}}, {{400, 500}, {350, 550}}}) {
        Audio1000 a;
        a.editor.ShowRange(from.first, from.second);
        ZoomOut(a.editor);
        EXPECT_EQ(a.view(), to) << from.first;
    }
}

TEST(EditorSelection, TheSelectionDecidesTheCommands)
{
    // An empty optional is an expected result of its own, distinct from false: the function gives
    // no answer for that control.
    struct Case {
        const char* name;
        tyHighlightInput in;
        double length;
        bool panel, pasteAndSilence, cut;
        std::optional<bool> rms, clips;
    };
    // By the case names, state 1 is a playing editor and state 0 a stopped one.
    auto editorMode = [](qint32 state, bool selected, double len) {
        tyHighlightInput in;
        in.AudioMode = 3;
        in.EditorState = state;
        in.EditorPosition = 2;
        in.AudioSelected = selected;
        in.EditorSelectionLength = len;
        in.EditorSamples = 1000;
        return in;
    };
    auto waveMode = [](double len) {
        tyHighlightInput in;
        in.AudioMode = 2;
        in.WaveHasPeaks = true;
        in.WaveSelectionStart = 1;
        in.WaveSelectionLength = len;
        in.StoredLength = 3;
        return in;
    };
    // WaveHasPeaks keeps its default here. The selection length of 2 is a leftover that must come
    // back as 0.
    tyHighlightInput noPeaks;
    noPeaks.AudioMode = 2;
    noPeaks.PlayerState = 9;
    noPeaks.PlayerPosition = 4;
    noPeaks.SelectionLength = 2;
    tyHighlightInput emptyCart;
    emptyCart.AudioMode = 1;
    emptyCart.PlayerState = 9;
    // Paste and silence need just a stopped editor, while the other keys need a selection as well.
    // A waveform selection counts from 0.01 s; at 0.005 s its length is reported as 0.
    for (const Case& c : {
             Case{"editor playing with a selection", editorMode(1, true, 2), 0, false, false, false, {}, {}},
             Case{"editor stopped, no selection", editorMode(0, false, 0), 0, false, true, false, true, {}},
             Case{"editor stopped, selection", editorMode(0, true, 1.5), 1.5, true, true, true, true, {}},
             Case{"waveform 0.005 s is none", waveMode(0.005), 0, false, false, false, true, false},
             Case{"waveform 0.01 s", waveMode(0.01), 0.01, true, false, false, true, true},
             Case{"waveform without peaks", noPeaks, 0, false, false, false, false, false},
             Case{"preview of an empty cart", emptyCart, 0, false, false, false, false, {}},
         }) {
        const tyHighlight h = WaveHighlight(c.in);
        EXPECT_DOUBLE_EQ(h.SelectionLength, c.length) << c.name;
        EXPECT_EQ(h.SelectionPanelVisible, c.panel) << c.name;
        EXPECT_EQ(h.LoopButtonsJoined, c.panel) << c.name;
        EXPECT_EQ(h.RmsNormalise, c.rms) << c.name;
        EXPECT_EQ(h.ClipButtonsVisible, c.clips) << c.name;
        // The sizes are compared first, because the loop below would pass unnoticed over a key
        // left out of the result.
        ASSERT_EQ(h.Keys.size(), size_t(SelectionKeys().size())) << c.name;
        for (const auto& [key, on] : h.Keys)
            EXPECT_EQ(on, key == "paste" || key == "silence" ? c.pasteAndSilence : c.cut) << c.name << key.toStdString();
    }
    // Without peaks the player's position is the selection start.
    EXPECT_DOUBLE_EQ(WaveHighlight(noPeaks).SelectionStart, 4);
    // With no audio in the player the last values are kept.
    tyHighlightInput kept;
    // PlayerState stays at its default, unlike in noPeaks, where it is 9 and the same leftover
    // length of 2 is reset to 0.
    kept.AudioMode = 1;
    kept.SelectionStart = 7;
    kept.SelectionLength = 2;
    EXPECT_DOUBLE_EQ(WaveHighlight(kept).SelectionLength, 2);
    EXPECT_TRUE(WaveHighlight(kept).SelectionPanelVisible);
}

TEST(EditorEvents, LevelsFillTheMetersAtNinety)
{
    // The value is level * 100 / 90, rounded and held within 0..100: 5 gives 5.56, so 6; 89 gives
    // 98.9, so 99; 91 would give 101 and is held at 100.
    for (const auto& [level, meter] : std::vector<std::pair<int, int>>{
             {45, 50}, {90, 100}, {91, 100}, {100, 100}, {1, 1}, {5, 6}, {89, 99}, {-4, 0}, {0, 0}})
        EXPECT_EQ(MeterValue(level, esPlaying), meter) << level;
    // Recording uses the same scale as playing, 80 giving 88.9 and so 89, while a stopped editor
    // reads 0 whatever the level.
    EXPECT_EQ(MeterValue(80, esRecording), 89);
    EXPECT_EQ(MeterValue(80, esStopped), 0);
}

TEST(EditorEvents, ProgressYieldsAtMostTwiceASecond)
{
    // The stamp is moved only by a call that yields. Exactly half a second, 100.5, is not yet
    // enough; 100.6 yields and becomes the new stamp, so 100.9 is just 0.3 s later and 101.2 is
    // due again.
    tyDateTime stamp = cTimeFunctions::MakeDateTime(46000, 100.0);
    auto at = [](double s) { return cTimeFunctions::MakeDateTime(46000, s); };
    EXPECT_FALSE(ProgressYields(stamp, at(100.3)));
    EXPECT_FALSE(ProgressYields(stamp, at(100.5)));
    EXPECT_TRUE(ProgressYields(stamp, at(100.6)));
    EXPECT_EQ(stamp.Time, at(100.6).Time);
    EXPECT_FALSE(ProgressYields(stamp, at(100.9)));
    EXPECT_TRUE(ProgressYields(stamp, at(101.2)));
    // The times of day differ by just 0.1 s, so it is the date that makes the first report due.
    tyDateTime never{};
    EXPECT_TRUE(ProgressYields(never, at(0.1)));
}

TEST(EditorEvents, ACartWithoutAudioTakesItsPointsFromTheNewLength)
{
    IHardDiskItem empty;
    // A length of 0 is what marks the cart as having no audio, so the points set below are the
    // ones to be replaced.
    empty.SetLength(0);
    empty.SetIntroStart(1, 3);
    empty.SetHookEnd(1, 4);
    empty.SetLoopEnd(5);
    EXPECT_TRUE(ApplyNewLength(empty, 12.5));
    EXPECT_FLOAT_EQ(empty.Length(), 12.5f);
    EXPECT_FLOAT_EQ(empty.EndPoint(1), 12.5f);
    EXPECT_FLOAT_EQ(empty.Extro(1), 12.5f);
    for (float v : {empty.IntroStart(1), empty.IntroMid(1), empty.IntroEnd(1), empty.HookStart(1), empty.HookEnd(1),
                    empty.LoopStart(), empty.LoopEnd()})
        EXPECT_FLOAT_EQ(v, 0);
    // Unchanged: nothing to show again. Changed on a cart with audio: its points are left.
    EXPECT_FALSE(ApplyNewLength(empty, 12.5));
    IHardDiskItem full;
    full.SetLength(10);
    full.SetIntroStart(1, 3);
    // The result says that 8 differs from the item's 10, yet the item itself keeps its length and
    // its points.
    EXPECT_TRUE(ApplyNewLength(full, 8));
    EXPECT_FLOAT_EQ(full.IntroStart(1), 3);
    EXPECT_FLOAT_EQ(full.Length(), 10);
}

TEST(EditorSnapshots, PadEntriesNeedAClip)
{
    // One clip is enough to enable the entries.
    EXPECT_FALSE(PadEntriesEnabled(0));
    EXPECT_TRUE(PadEntriesEnabled(1));
}
