// The cart editor's audio rules that need no window: markers, timing limits, zoom, overview,
// sections and the numbers and texts of the audio commands.
#include "breakfill/cart_editor/FluvoEditAudioFN.h"
#include "platform/audioedit/AudioEditor.h"

#include <gtest/gtest.h>

using namespace FluvoEditAudioFN;

namespace {

// 10000 ms of silence at 44100 Hz gives 441000 samples, so a time in seconds becomes a sample
// position by multiplying by 44100. The tests below rely on that rate for their expected values.
platform::AudioEditor tenSeconds()
{
    platform::AudioEditor ed;
    ed.CreateEmpty(44100, 2);
    ed.Processing().InsertSilence(10000);
    return ed;
}

// Reading a name means selecting its marker first, and the index runs from 1 to Count(). The call
// therefore moves the editor's selection, and a test must select again before it changes
// Selected().
QStringList names(platform::IAudioEditor& ed)
{
    QStringList out;
    for (qint32 i = 1; i <= ed.Markers().Count(); ++i)
        if (ed.Markers().Select(i))
            out << ed.Markers().Selected()->Name;
    return out;
}

// Stops at the first marker with this name, so with the two "4" markers the earlier one is
// returned. The match is left selected; nullptr means that no marker has the name.
const platform::EditorMarker* marker(platform::IAudioEditor& ed, const QString& name)
{
    for (qint32 i = 1; i <= ed.Markers().Count(); ++i)
        if (ed.Markers().Select(i) && ed.Markers().Selected()->Name == name)
            return ed.Markers().Selected();
    return nullptr;
}

} // namespace

TEST(FluvoEditAudioFN, MarkersFollowTheItemAndTheHookAndLoopComeAndGo)
{
    platform::AudioEditor ed = tenSeconds();
    IHardDiskItem item;
    item.SetIntroStart(1, 1.0f);
    item.SetIntroEnd(1, 2.5f);
    item.SetExtro(1, 9.0f);
    item.SetHookStart(1, 3.0f);
    item.SetHookEnd(1, 4.0f);
    item.SetLoopStart(5.0f);
    item.SetLoopEnd(6.0f);
    AddTimingMarkers(ed, true);
    // Two stray hook markers: a hook end of 0 takes both away.
    ed.Markers().Add(0, 0, "Hook", "4");
    ed.Markers().Add(0, 0, "Hook", "4");
    UpdateMarkers(ed, item, true, true);
    EXPECT_EQ(names(ed), QStringList({"1", "2", "3", "4", "4", "5"}));
    EXPECT_EQ(marker(ed, "1")->Start, 44100);
    // The length is the distance from start to end: (2.5 - 1.0) s * 44100 = 66150 samples.
    EXPECT_EQ(marker(ed, "1")->Length, 66150);
    EXPECT_EQ(marker(ed, "1")->Colour, kGreen);
    EXPECT_EQ(marker(ed, "3")->Start, 9 * 44100);
    EXPECT_EQ(marker(ed, "3")->Colour, kRed);
    EXPECT_EQ(marker(ed, "4")->Colour, kGrey);
    EXPECT_EQ(marker(ed, "5")->Colour, kBlue);
    EXPECT_EQ(marker(ed, "5")->Length, 44100);
    item.SetHookEnd(1, 0);
    // The third argument is now false, so the loop marker "5" goes as well, although the item
    // still holds its loop times.
    UpdateMarkers(ed, item, false, true);
    EXPECT_EQ(names(ed), QStringList({"1", "2", "3"}));
    // A hidden intro mid keeps whatever its marker had.
    ed.Markers().Select(2);
    // 77 matches no time set on the item, so finding it again proves that the marker was not
    // written.
    ed.Markers().Selected()->Start = 77;
    item.SetIntroMid(1, 1.5f);
    UpdateMarkers(ed, item, false, false);
    EXPECT_EQ(marker(ed, "2")->Start, 77);
    UpdateMarkers(ed, item, false, true);
    // With the last argument true the item's value wins again: 1.5 s * 44100 = 66150.
    EXPECT_EQ(marker(ed, "2")->Start, 66150);
    // Audio opened anew (a recording) comes without markers: the timing ones come back.
    while (ed.Markers().Count() > 0 && ed.Markers().Select(1))
        ed.Markers().DeleteSelected();
    // AddTimingMarkers is not called again here, so UpdateMarkers alone has to recreate the three
    // markers and give them their positions.
    UpdateMarkers(ed, item, false, true);
    EXPECT_EQ(names(ed), QStringList({"1", "2", "3"}));
    EXPECT_EQ(marker(ed, "3")->Start, 9 * 44100);
}

TEST(FluvoEditAudioFN, TimingValuesAreKeptInsideTheAudioAndAnEndExtroFollowsTheEnd)
{
    struct Case {
        const char* name;
        float stored, extro, trueLength, extroAfter;
    };
    // An extro of 9.95 against a stored 10.0 ends up at the new end, 8.0. One of 5.0 fits both
    // lengths and is untouched, and 9.0 fits the old length but not 8.5, so it becomes 8.5.
    for (const Case& c : {Case{"extro at the old end follows", 10.0f, 9.95f, 8.0f, 8.0f},
                          Case{"extro inside stays", 10.0f, 5.0f, 8.0f, 5.0f},
                          Case{"extro past a shorter end is pulled back", 10.0f, 9.0f, 8.5f, 8.5f}}) {
        IHardDiskItem item;
        item.SetLength(c.stored);
        item.SetExtro(1, c.extro);
        // Both values lie outside the audio on purpose: -1 has to rise to 0, and 12, beyond even
        // the stored length, has to drop to the true one.
        item.SetIntroStart(1, -1.0f);
        item.SetHookEnd(1, 12.0f);
        // CorrectLength comes first because LimitTimingValues is not given the true length and
        // works from the item. The other way round, the limits would be taken from the stored 10
        // s.
        CorrectLength(item, c.trueLength);
        LimitTimingValues(item, false);
        EXPECT_FLOAT_EQ(item.Extro(1), c.extroAfter) << c.name;
        EXPECT_FLOAT_EQ(item.Length(), c.trueLength) << c.name;
        EXPECT_FLOAT_EQ(item.EndPoint(1), c.trueLength) << c.name;
        EXPECT_FLOAT_EQ(item.IntroStart(1), 0.0f) << c.name;
        EXPECT_FLOAT_EQ(item.HookEnd(1), c.trueLength) << c.name;
    }
    IHardDiskItem loop;
    loop.SetLength(20.0f);
    loop.SetLoopStart(1.0f);
    loop.SetLoopEnd(30.0f);
    LimitTimingValues(loop, false);
    EXPECT_FLOAT_EQ(loop.LoopStart(), 1.0f);
    // Runs on the item the first call has already limited. Only with true is the loop start moved,
    // from 1.0 to 4.5; the loop end of 30 is held to the 20 s length.
    LimitTimingValues(loop, true);
    EXPECT_FLOAT_EQ(loop.LoopStart(), 4.5f);
    EXPECT_FLOAT_EQ(loop.LoopEnd(), 20.0f);
}

TEST(FluvoEditAudioFN, ZoomToRangeKeepsTheRangeInsideTheAudio)
{
    platform::AudioEditor ed = tenSeconds();
    const qint64 total = ed.Positions().TotalSamples();
    // Start and end are passed by reference and corrected in place. Both lie past the last sample
    // here, so both collapse onto the total.
    qint64 s = total + 500, e = total + 900;
    ZoomToRange(ed, s, e);
    EXPECT_EQ(s, total);
    EXPECT_EQ(e, total);
    // A reversed range keeps its start and has its end raised to it, which leaves an empty range
    // at 1000.
    s = 1000;
    e = 10;
    ZoomToRange(ed, s, e);
    EXPECT_EQ(e, 1000);
    EXPECT_EQ(ed.Positions().ViewStart(), 1000);
}

TEST(FluvoEditAudioFN, ZoomButtonsFollowTheView)
{
    // The view starts at 0 and covers all 1000 samples, so there is nothing to zoom out to, while
    // zooming in remains possible. The last argument tells whether there is a selection.
    const tyZoomStates editor = ZoomStates(3, false, 0, 1000, 1000, false);
    EXPECT_FALSE(editor.Full);
    EXPECT_FALSE(editor.Out);
    EXPECT_TRUE(editor.In);
    EXPECT_FALSE(editor.Selection);
    EXPECT_TRUE(editor.SelectionEnd); // the editor offers it without a selection
    // Moving the view start from 0 to 10 is enough to enable Full and Out.
    const tyZoomStates zoomed = ZoomStates(3, false, 10, 1000, 1000, true);
    EXPECT_TRUE(zoomed.Full && zoomed.Out && zoomed.Selection);
    EXPECT_FALSE(ZoomStates(2, true, 0, 10, 10, false).SelectionEnd);
    // With 2 as the first argument and false as the second, even a moved view and a selection
    // enable none of these buttons.
    const tyZoomStates noScanner = ZoomStates(2, false, 5, 10, 10, true);
    EXPECT_FALSE(noScanner.Full || noScanner.In || noScanner.SelectionStart);
    EXPECT_FALSE(ZoomStates(1, true, 5, 10, 10, true).SelectionStart);
}

TEST(FluvoEditAudioFN, TheOverviewPaintsItsBandsInOrder)
{
    IHardDiskItem item;
    item.SetLength(10.0f);
    item.SetIntroEnd(1, 2.0f);
    item.SetHookEnd(1, 5.0f); // no hook start: no hook box
    std::vector<tyBand> b = OverviewBands(item, true);
    ASSERT_EQ(b.size(), 4u);
    // An extro of 0 paints the whole width red over the white main band.
    EXPECT_EQ(b[3].Colour, kRed);
    EXPECT_DOUBLE_EQ(b[3].From, 0.0);
    EXPECT_DOUBLE_EQ(b[3].To, 10.0);
    item.SetHookStart(1, 4.0f);
    item.SetLoopStart(6.0f);
    item.SetLoopEnd(7.0f);
    item.SetIntroMid(1, 1.0f);
    b = OverviewBands(item, true);
    // The completed hook, the loop and the intro mid add one band each to the earlier four. Order
    // matters, since a later band is painted over the earlier ones.
    ASSERT_EQ(b.size(), 7u);
    EXPECT_TRUE(b[2].Line);
    EXPECT_EQ(b[5].Rows, 1);
    EXPECT_EQ(b[6].Rows, 2);
    EXPECT_EQ(b[6].Colour, kLightGrey);
    EXPECT_EQ(OverviewBands(item, false).size(), 6u);
    EXPECT_TRUE(OverviewBands(IHardDiskItem(), true).empty());
}

TEST(FluvoEditAudioFN, APositionIsNamedByItsSection)
{
    IHardDiskItem item;
    item.SetIntroStart(1, 1.0f);
    item.SetIntroEnd(1, 3.0f);
    item.SetExtro(1, 8.0f);
    struct Case {
        double at;
        const char* text;
    };
    // A section includes its own start: exactly 1.0 is already the intro, 3.0 the main part and
    // 8.0 the extro.
    for (const Case& c : {Case{0.5, "Pre-Intro"}, Case{1.0, "Intro"}, Case{3.0, "Main"}, Case{8.0, "Extro"}})
        EXPECT_EQ(PositionSection(c.at, item).Text, c.text) << c.at;
    // Without intro times there is no section before the main part, so position 0 is already
    // "Main".
    IHardDiskItem flat;
    flat.SetExtro(1, 8.0f);
    EXPECT_EQ(PositionSection(0.0, flat).Text, "Main");
    EXPECT_EQ(PositionSection(9.0, flat).Colour, kRed);
}

TEST(FluvoEditAudioFN, APlayerWithoutALengthPlacesNoCursor)
{
    // A length of zero gives no ratio to scale, so the result is an empty optional, which is
    // different from 0, a cursor at the start.
    EXPECT_FALSE(ProgressValue(3.0, 0.0, 1000).has_value());
    EXPECT_EQ(ProgressValue(5.0, 10.0, 1000), 500);
    // Past the end the bar stays at its maximum.
    EXPECT_EQ(ProgressValue(12.0, 10.0, 1000), 1000);
}

TEST(FluvoEditAudioFN, NumbersOfTheCommands)
{
    // At most two decimals are kept. Zeros before and after the point are dropped but the point
    // itself stays, so 12.0 reads "12." and 0.5 reads ".5".
    EXPECT_EQ(HashDotHash(12.0), "12.");
    EXPECT_EQ(HashDotHash(0.5), ".5");
    EXPECT_EQ(HashDotHash(3.456), "3.46");
    // Exact halves go to the even neighbour: 62.5 becomes 62 and 187.5 becomes 188. Both inputs
    // are exact in binary, so these are real ties.
    EXPECT_EQ(MillisecondsOf(0.0625), 62);
    EXPECT_EQ(MillisecondsOf(0.1875), 188);
    EXPECT_EQ(MillisecondsOf(1500), 1500000);
    // Both stretches: old length over new length.
    EXPECT_FLOAT_EQ(StretchPercentage(30, 20), 150.0f);
    EXPECT_FLOAT_EQ(StretchPercentage(10, 12), 1000.0f / 12.0f);
    // A start of 0.005 s still counts as the beginning. This clip also reaches the end of the
    // audio, and the start wording wins.
    EXPECT_EQ(PadClipPrefix(0.005, 10.0, 10.0), "Clip (From Start) ");
    EXPECT_EQ(PadClipPrefix(2.0, 9.995, 10.0), "Clip (To End) ");
    EXPECT_TRUE(PadClipPrefix(2.0, 5.0, 10.0).startsWith("Clip (From "));
    EXPECT_TRUE(PadClipPrefix(2.0, 5.0, 10.0).endsWith("s) "));
    EXPECT_LT(PercentToLevel(10), PercentToLevel(60));
    EXPECT_EQ(PercentToLevel(100), 32767);
}

TEST(FluvoEditAudioFN, AudioButtonsFollowTheEditorsState)
{
    // The defaults matter: the later checks pass without setting Stopped or Channels, so a new
    // state has to be stopped and stereo. The same state is changed step by step, so the order of
    // the blocks counts.
    tyAudioState s;
    EXPECT_FALSE(AudioButtonEnabled("silence", s)); // nothing in the editor
    EXPECT_FALSE(AudioButtonEnabled("rmsnormalise", s));
    s.CartFile = true;
    EXPECT_TRUE(AudioButtonEnabled("rmsnormalise", s)) << "the file is rewritten, in the preview as well";
    // Cleared again so that the next answers depend on Loaded alone.
    s.CartFile = false;
    s.Loaded = true;
    EXPECT_TRUE(AudioButtonEnabled("silence", s));
    EXPECT_FALSE(AudioButtonEnabled("cut", s));
    EXPECT_FALSE(AudioButtonEnabled("reverse", s));
    // Paste offers its other sources before anything was copied; the clip area's own entry
    // waits for a copy.
    EXPECT_TRUE(AudioButtonEnabled("paste", s));
    EXPECT_FALSE(AudioMenuEntryEnabled("paste", s));
    EXPECT_FALSE(AudioMenuEntryEnabled("pastemix", s));
    EXPECT_TRUE(AudioMenuEntryEnabled("insertfile", s));
    EXPECT_FALSE(AudioButtonEnabled("undo", s));
    s.Samples = s.Selected = s.ClipHasAudio = s.CanUndo = true;
    for (const char* key : {"cut", "copy", "paste", "undo", "reverse", "fadein", "exportsectiontopad", "playselected"})
        EXPECT_TRUE(AudioButtonEnabled(key, s)) << key;
    EXPECT_FALSE(AudioButtonEnabled("playthrough", s)); // the current play mode
    EXPECT_FALSE(AudioButtonEnabled("audioformat", s));
    s.CartFile = true;
    EXPECT_TRUE(AudioButtonEnabled("audioformat", s));
    EXPECT_TRUE(AudioMenuEntryEnabled("paste", s));
    // Playing or recording: no paste, no silence.
    s.Stopped = false;
    EXPECT_FALSE(AudioButtonEnabled("paste", s));
    EXPECT_FALSE(AudioButtonEnabled("silence", s));
    s.Stopped = true;
    // One channel alone in stereo audio only.
    for (const char* key : {"stereo", "leftchannel", "rightchannel"}) {
        EXPECT_TRUE(AudioButtonEnabled(key, s)) << key;
        // Changed inside the loop and set back to 2 below, because the next key must start from
        // stereo again.
        s.Channels = 1;
        EXPECT_FALSE(AudioButtonEnabled(key, s)) << key;
        s.Channels = 2;
    }
    // CanUndo is still set, so Busy alone is what turns undo off.
    s.Busy = true;
    EXPECT_FALSE(AudioButtonEnabled("undo", s));
    EXPECT_TRUE(AudioButtonIsEdit("fadein"));
    EXPECT_FALSE(AudioButtonIsEdit("rmsnormalise"));
    EXPECT_EQ(AudioButtonTip("erase"), "Erases the selection leaving silence");
}
