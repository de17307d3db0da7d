// The timing fields' change handling, the set-marker buttons, the nudges and the markers
// dragged on the audio, over an item with known points (180 s of audio).
#include "breakfill/cart_editor/FluvoControlsFN.h"
#include "breakfill/cart_editor/FluvoEditAudioFN.h"
#include "breakfill/cart_editor/cFluvoTimings.h"
#include "platform/audioedit/AudioEditor.h"
#include "platform/playout/IHardDiskItem.h"

#include <gtest/gtest.h>

using F = cFluvoTimings;

namespace {

// Drives cFluvoTimings over a bare item, with no window. Typed texts, set buttons, nudges and
// dragged markers go in; the tests then compare the item's points with the field texts, since a
// rule may correct one and must show it in the other. The three callbacks count edits and marker
// updates and record the texts shown, in order. Typed values go through limits and ordering rules,
// while a dragged marker is stored without the ordering rules.
class TimingFieldsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        item.SetLength(180);
        item.SetEndPoint(1, 180);
        item.SetIntroStart(1, 4);
        item.SetIntroMid(1, 7);
        item.SetIntroEnd(1, 12);
        item.SetHookStart(1, 30);
        item.SetHookEnd(1, 40);
        // The extro lies close after the intro end and before the hook, so a rule that wrongly
        // tied the hook to the intro or extro would show.
        item.SetExtro(1, 15);
        t.OnTextEdited = [this] { ++edits; };
        t.OnUpdateMarkers = [this] { ++markerUpdates; };
        t.OnTextShown = [this](F::enField f, const QString& text) { shown.push_back({f, text}); };
        t.ShowValues();
        // Showing the starting values calls back as well; clearing afterwards leaves only what the
        // test itself causes.
        shown.clear();
        edits = 0;
        markerUpdates = 0;
    }
    QString text(F::enField f) const { return t.Text(f); }

    IHardDiskItem item;
    // Declared after the item because it keeps a way to reach it: members are destroyed in reverse
    // order, so the timings go first.
    F t{[this] { return &item; }};
    int edits = 0;
    int markerUpdates = 0;
    std::vector<std::pair<F::enField, QString>> shown;
};

} // namespace

TEST_F(TimingFieldsTest, AnIntroStartPastTheEndPushesTheIntroEndThenTheExtroAndMovesTheMarkersOnce)
{
    // 20 is past the intro end at 12, which moves to 20, and that in turn is past the extro at 15.
    // Three points move, yet the markers are redrawn once, after the chain has ended.
    t.SetText(F::tfIntroStart, "00:00:20.00");
    EXPECT_FLOAT_EQ(item.IntroStart(1), 20);
    EXPECT_FLOAT_EQ(item.IntroEnd(1), 20);
    EXPECT_FLOAT_EQ(item.Extro(1), 20);
    EXPECT_EQ(text(F::tfIntroEnd), "00:00:20.00");
    EXPECT_EQ(text(F::tfExtro), "00:00:20.00");
    EXPECT_EQ(markerUpdates, 1);
    // The intro end moved before the extro.
    std::vector<F::enField> order;
    // A field may be shown more than once in a row; repeats are folded so that only the order of
    // the fields counts.
    for (const auto& s : shown)
        if (order.empty() || order.back() != s.first)
            order.push_back(s.first);
    EXPECT_EQ(order, (std::vector<F::enField>{F::tfIntroStart, F::tfIntroEnd, F::tfExtro}));
    // Both guards must be down again, or the next typed text would be ignored.
    EXPECT_FALSE(t.AdjustingTimings);
    EXPECT_FALSE(t.IgnoreChanges);
}

TEST_F(TimingFieldsTest, EachOrderingRuleMovesOnlyWhatItNames)
{
    struct Case {
        const char* name;
        F::enField field;
        const char* typed;
        float start, mid, end, extro; // the intro points after it
    };
    for (const Case& c : {
             // From 4, 7, 12 and 15: an extro of 5 pulls down the mid and the end but leaves the
             // start at 4, while an extro of 3 pulls down all three. A mid below the start has no
             // rule and stays at 3. An intro end of 2 drags start and mid back without touching
             // the extro.
             Case{"early extro pulls the intro end and mid", F::tfExtro, "00:00:05.00", 4, 5, 5, 5},
             Case{"early extro pulls the whole intro", F::tfExtro, "00:00:03.00", 3, 3, 3, 3},
             Case{"mid before the start is kept", F::tfIntroMid, "00:00:03.00", 4, 3, 12, 15},
             Case{"end equal to the extro moves nothing", F::tfIntroEnd, "00:00:15.00", 4, 7, 15, 15},
             Case{"intro end before start and mid", F::tfIntroEnd, "00:00:02.00", 2, 2, 2, 15},
             Case{"mid past the end pushes end and extro", F::tfIntroMid, "00:00:16.00", 4, 16, 16, 16},
         }) {
        SetUp();
        item.SetIntroStart(1, 4);
        t.SetText(c.field, c.typed);
        EXPECT_FLOAT_EQ(item.IntroStart(1), c.start) << c.name;
        EXPECT_FLOAT_EQ(item.IntroMid(1), c.mid) << c.name;
        EXPECT_FLOAT_EQ(item.IntroEnd(1), c.end) << c.name;
        EXPECT_FLOAT_EQ(item.Extro(1), c.extro) << c.name;
        EXPECT_FLOAT_EQ(item.HookStart(1), 30) << c.name;
    }
    // Hooks keep their own order only.
    t.SetText(F::tfHookEnd, "00:00:25.00");
    EXPECT_FLOAT_EQ(item.HookStart(1), 25);
    t.SetText(F::tfHookStart, "00:00:50.00");
    EXPECT_FLOAT_EQ(item.HookEnd(1), 50);
}

TEST_F(TimingFieldsTest, AnUnsetExtroFollowsATypedIntroEnd)
{
    // Zero stands for an extro that is not set; it takes the typed intro end.
    item.SetExtro(1, 0);
    t.SetText(F::tfIntroEnd, "00:00:05.00");
    EXPECT_FLOAT_EQ(item.Extro(1), 5);
    EXPECT_EQ(text(F::tfExtro), "00:00:05.00");
}

TEST_F(TimingFieldsTest, EveryPointIsHeldWithinTheAudioAndTheFieldShowsTheLimit)
{
    for (F::enField f : {F::tfIntroStart, F::tfIntroMid, F::tfIntroEnd, F::tfHookStart, F::tfHookEnd, F::tfExtro}) {
        // Ten minutes against 180 seconds of audio: the field is rewritten to three minutes, so it
        // never shows a time that was not stored.
        t.SetText(f, "00:10:00.00");
        EXPECT_EQ(text(f), "00:03:00.00") << int(f);
    }
    EXPECT_FLOAT_EQ(item.Extro(1), 180);
    // Without audio every point is 0.
    item.SetEndPoint(1, 0);
    t.SetText(F::tfHookEnd, "00:00:09.00");
    EXPECT_EQ(text(F::tfHookEnd), "00:00:00.00");
    EXPECT_FLOAT_EQ(item.HookEnd(1), 0);
}

TEST_F(TimingFieldsTest, AnIncompleteTimeMarksTheDetailsEditedButStoresNothing)
{
    // The underscores are places not typed yet. The text is left as it is so that typing can go
    // on, and the last complete value, 15, stays stored.
    t.SetText(F::tfExtro, "00:00:1_.__");
    EXPECT_EQ(edits, 1);
    EXPECT_FLOAT_EQ(item.Extro(1), 15);
    EXPECT_EQ(text(F::tfExtro), "00:00:1_.__");
    EXPECT_EQ(markerUpdates, 0);
    t.SetText(F::tfExtro, "00:00:16.00");
    EXPECT_FLOAT_EQ(item.Extro(1), 16);
    EXPECT_EQ(markerUpdates, 1);
}

TEST_F(TimingFieldsTest, WhileIgnoringChangesATextChangesNothing)
{
    // Stronger than an incomplete time: not even the edited mark is set. This is what lets code
    // fill the fields without looking like a user.
    t.IgnoreChanges = true;
    t.SetText(F::tfIntroStart, "00:00:20.00");
    t.IgnoreChanges = false;
    EXPECT_FLOAT_EQ(item.IntroStart(1), 4);
    EXPECT_EQ(edits, 0);
    EXPECT_EQ(markerUpdates, 0);
}

TEST_F(TimingFieldsTest, TheLoopFieldsKeepTheirOwnLimits)
{
    struct Case {
        const char* name;
        bool ticked;
        float loopStart, loopEnd;
        F::enField field;
        const char* typed;
        float storedStart, storedEnd;
        const char* startText;
        const char* endText;
    };
    for (const Case& c : {
             // A start of 2 is raised to the minimum of 4.5, and the end at 0 is stored 0.02 s
             // after it, at 4.52, though the end's field goes on showing 0. An end of 8 before a
             // start of 10 becomes 10.02. An end of 3 is raised to its own minimum of 5.5. With
             // the loop unticked, a typed start is stored as 0 and the end is left alone.
             Case{"start below 4.5", true, 0, 0, F::tfLoopStart, "00:00:02.00", 4.5f, 4.52f, "00:00:04.50",
                  "00:00:00.00"},
             Case{"end before the start", true, 10, 12, F::tfLoopEnd, "00:00:08.00", 10, 10.02f, "00:00:10.00",
                  "00:00:10.02"},
             Case{"end below 5.5", true, 0, 0, F::tfLoopEnd, "00:00:03.00", 0, 5.5f, "00:00:00.00", "00:00:05.50"},
             Case{"unticked start", false, 8, 9, F::tfLoopStart, "00:00:20.00", 0, 9, "00:00:00.00", "00:00:09.00"},
         }) {
        SetUp();
        item.SetLoopStart(c.loopStart);
        item.SetLoopEnd(c.loopEnd);
        // The loop points were set behind the fields' back, so they are shown first; otherwise the
        // field that is not typed in would hold an old text.
        t.ShowValues();
        t.LoopTicked = c.ticked;
        t.SetText(c.field, c.typed);
        EXPECT_FLOAT_EQ(item.LoopStart(), c.storedStart) << c.name;
        EXPECT_FLOAT_EQ(item.LoopEnd(), c.storedEnd) << c.name;
        EXPECT_EQ(text(F::tfLoopStart), c.startText) << c.name;
        EXPECT_EQ(text(F::tfLoopEnd), c.endText) << c.name;
    }
}

TEST_F(TimingFieldsTest, CopyrightDurationsAreStoredAsTypedOrZeroWhenSwitchedOff)
{
    item.SetCopyrightMusicDuration(50);
    // Not ticked, so the 50 already stored is replaced by 0 whatever the text says.
    t.SetText(F::tfCopyrightMusic, "00:0_:__");
    EXPECT_FLOAT_EQ(item.CopyrightMusicDuration(), 0);
    t.CopyrightMusicTicked = true;
    t.SetText(F::tfCopyrightMusic, "00:03:25");
    // 3 minutes of 60 seconds plus 25 gives 205.
    EXPECT_FLOAT_EQ(item.CopyrightMusicDuration(), 205);
    EXPECT_EQ(text(F::tfCopyrightMusic), "00:03:25");
    // Durations are not points on the audio, so no marker has to move.
    EXPECT_EQ(markerUpdates, 0);
}

TEST_F(TimingFieldsTest, AStartButtonWithASelectionWritesStartThenEndAndMovesTheMarkersOnce)
{
    // A selection from 2.5 to 7.25, the position at 12.3, and idle. The selection and the position
    // differ so that the texts show which one a button used.
    const F::tyPositions sel{2.5, 7.25, 12.3, true};
    // An empty result means that the button set a time; a value would be a position to play from.
    EXPECT_FALSE(t.PressSetButton(F::mbIntroStart, sel));
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[0], std::make_pair(F::tfIntroStart, QString("00:00:02.50")));
    EXPECT_EQ(text(F::tfIntroEnd), "00:00:07.25");
    // Two fields are written, but the marker update is held back until both are in. The flag that
    // holds it must be released afterwards.
    EXPECT_EQ(markerUpdates, 1);
    EXPECT_FALSE(t.UpdateInhibited);

    // Without a selection only the start field, at the position.
    SetUp();
    t.PressSetButton(F::mbIntroStart, F::tyPositions{12.3, 12.3, 12.3, false});
    EXPECT_EQ(text(F::tfIntroStart), "00:00:12.30");
    // The start at 12.3 passes the intro end at 12, so the field's own rule carries the end along.
    EXPECT_FLOAT_EQ(item.IntroEnd(1), 12.3f);
    // Single points ignore the selection.
    t.PressSetButton(F::mbHookEnd, sel);
    EXPECT_EQ(text(F::tfHookEnd), "00:00:12.30");
    EXPECT_FLOAT_EQ(item.HookStart(1), 12.3f); // pulled back by the hook end's rule
    t.PressSetButton(F::mbExtro, F::tyPositions{0, 0, 83.5, true});
    EXPECT_EQ(text(F::tfExtro), "00:01:23.50");
}

TEST_F(TimingFieldsTest, TheLoopButtonsAuditionWhenIdleAtTheStartAndSetOtherwise)
{
    t.LoopTicked = true;
    item.SetLoopStart(95);
    item.SetLoopEnd(100);
    // Idle at 0 with nothing selected means listen, not set: the result is 20 seconds before the
    // loop point, 95 - 20 = 75, and nothing is edited.
    const auto start = t.PressSetButton(F::mbLoopStart, F::tyPositions{0, 0, 0, true});
    ASSERT_TRUE(start);
    EXPECT_DOUBLE_EQ(*start, 75);
    EXPECT_EQ(edits, 0);
    // The end button auditions even with a selection from 0 to 3: 100 - 20 = 80.
    const auto end = t.PressSetButton(F::mbLoopEnd, F::tyPositions{0, 3, 0, true});
    ASSERT_TRUE(end);
    EXPECT_DOUBLE_EQ(*end, 80);
    item.SetLoopStart(12);
    // 12 - 20 would be negative, so playing starts at 0.
    EXPECT_DOUBLE_EQ(*t.PressSetButton(F::mbLoopStart, F::tyPositions{0, 0, 0, true}), 0);
    // Playing: the loop start is set at the position being played.
    EXPECT_FALSE(t.PressSetButton(F::mbLoopStart, F::tyPositions{76, 76, 76, false}));
    EXPECT_FLOAT_EQ(item.LoopStart(), 76);
    // Paused at 0 is not idle: 0 is written (and limited).
    EXPECT_FALSE(t.PressSetButton(F::mbLoopEnd, F::tyPositions{0, 0, 0, false}));
    // The loop start is at 76 by now, so an end of 0 is held 0.02 s after it, at 76.02.
    EXPECT_EQ(text(F::tfLoopEnd), "00:01:16.02");
    // Idle with a selection from 0: the whole loop from the selection.
    EXPECT_FALSE(t.PressSetButton(F::mbLoopStart, F::tyPositions{0, 10, 0, true}));
    // The selection starts at 0, which the loop start's minimum raises to 4.5; the end at 10 is
    // stored as it is.
    EXPECT_FLOAT_EQ(item.LoopStart(), 4.5f);
    EXPECT_FLOAT_EQ(item.LoopEnd(), 10);
}

TEST_F(TimingFieldsTest, ButtonsReadTheirTimesFromThePreview)
{
    using FluvoControlsFN::tyPreview;
    struct Case {
        const char* name;
        tyPreview in;
        double s, e, pos;
        bool idle;
    };
    for (const Case& c : {
             // The selection comes as a start and a length: 1 and 2 give an end of 3. With none
             // selected both ends are the start, and with only a preview both are the position,
             // 30. A start of -2 with length 1 ends at -1, so both become 0. Without audio
             // everything is 0 and idle is false, whatever was passed in.
             Case{"no audio", {2, 18, 5, 1, 2, true}, 0, 0, 0, false},
             Case{"waveform selection", {2, 9, 5, 1, 2, true}, 1, 3, 5, true},
             Case{"waveform, none selected", {2, 5, 5, 1, 2, false}, 1, 1, 5, false},
             Case{"negative raised to 0", {2, 9, -1, -2, 1, true}, 0, 0, 0, true},
             Case{"preview only has no selection", {1, 11, 30, 1, 2, true}, 30, 30, 30, true},
         }) {
        const F::tyPositions p = FluvoControlsFN::PreviewPositions(c.in);
        EXPECT_DOUBLE_EQ(p.SelectionStart, c.s) << c.name;
        EXPECT_DOUBLE_EQ(p.SelectionEnd, c.e) << c.name;
        EXPECT_DOUBLE_EQ(p.Position, c.pos) << c.name;
        EXPECT_EQ(p.Idle, c.idle) << c.name;
    }
}

TEST_F(TimingFieldsTest, NudgesMoveAPointByEachStepAndStopAtTheLimits)
{
    struct Case {
        const char* name;
        int index;
        float start;
        bool later;
        int shift;
        const char* text; // nullptr: nothing happens
    };
    for (const Case& c : {
             // A plain step is 0.03 s, Shift 0.06 and Ctrl 0.02. A step that would cross a limit
             // stops on it: 0.02 goes to 0 and 179.99 to 180. A point already on the limit does
             // nothing at all.
             Case{"earlier at 0", 2, 0, false, 0, nullptr},
             Case{"earlier never below 0", 2, 0.02f, false, 0, "00:00:00.00"},
             Case{"plain step", 6, 10, false, 0, "00:00:09.97"},
             Case{"shift step", 6, 10, false, F::ssShift, "00:00:09.94"},
             Case{"shift wins over ctrl", 6, 10, false, F::ssShift | F::ssCtrl, "00:00:09.94"},
             Case{"ctrl step", 6, 10, false, F::ssCtrl, "00:00:09.98"},
             Case{"later by a plain step", 7, 20, true, 0, "00:00:20.03"},
             Case{"later at the end", 7, 180, true, 0, nullptr},
             Case{"later stops at the end", 7, 179.99f, true, F::ssShift, "00:03:00.00"},
         }) {
        SetUp();
        const F::enField field = F::FieldOfIndex(c.index);
        if (c.index == 2)
            item.SetIntroStart(1, c.start);
        else if (c.index == 6)
            item.SetHookEnd(1, c.start);
        else
            item.SetExtro(1, c.start);
        const auto seek = c.later ? t.NudgeLater(c.index, c.shift) : t.NudgeEarlier(c.index, c.shift);
        if (!c.text) {
            // No position to seek to and no edit, so a nudge at the limit does not make the cart
            // look changed.
            EXPECT_FALSE(seek) << c.name;
            EXPECT_EQ(edits, 0) << c.name;
            continue;
        }
        ASSERT_TRUE(seek) << c.name;
        EXPECT_EQ(text(field), c.text) << c.name;
        // The returned position is the value after the limits, so playback follows the point that
        // was really stored.
        EXPECT_FLOAT_EQ(float(*seek), t.PointValue(c.index)) << c.name;
    }
    // A nudge keeps the order through the field's rules.
    SetUp();
    item.SetIntroStart(1, 5);
    item.SetIntroEnd(1, 5.01f);
    // 5 + 0.03 passes the intro end at 5.01, which is pushed to 5.03 as if the start had been
    // typed.
    EXPECT_FLOAT_EQ(float(*t.NudgeLater(2, 0)), 5.03f);
    EXPECT_FLOAT_EQ(item.IntroEnd(1), 5.03f);
}

TEST_F(TimingFieldsTest, PlayCuesAndSections)
{
    item.SetExtro(1, 179.95f);
    // With only 0.05 s of audio after the extro the cue lies 15 s ahead of it; with 10 s after it,
    // below, the cue lies 2 s ahead.
    EXPECT_NEAR(t.PlayCue(7), 164.95, 1e-4);
    item.SetExtro(1, 170);
    EXPECT_DOUBLE_EQ(t.PlayCue(7), 168);
    EXPECT_DOUBLE_EQ(t.PlayCue(6), 40);
    // The hook and the intro play from their start to their end, while the extro plays on to the
    // end of the audio.
    EXPECT_EQ(t.PlaySection(6), std::make_pair(30.0, 40.0));
    EXPECT_EQ(t.PlaySection(3), std::make_pair(4.0, 12.0));
    EXPECT_EQ(t.PlaySection(7), std::make_pair(170.0, 180.0));
}

TEST_F(TimingFieldsTest, AMarkerDraggedInTheEditorIsStoredAsReportedWithoutTheFieldRules)
{
    platform::AudioEditor editor;
    // 1000 samples make a second here, so marker positions read as milliseconds and 180000 silent
    // samples match the item's 180 s.
    editor.CreateEmpty(1000, 1);
    editor.Processing().InsertSilence(180000);
    FluvoEditAudioFN::AddTimingMarkers(editor, true);
    FluvoEditAudioFN::UpdateMarkers(editor, item, false, true);
    ASSERT_EQ(editor.Markers().Count(), 4);
    editor.Markers().Select(1);
    // Select goes by place in the list and MarkerChanged is given the marker's number. The names
    // confirm that the two agree before the test relies on it.
    ASSERT_EQ(editor.Markers().Selected()->Name, "1");
    editor.Markers().Select(3);
    ASSERT_EQ(editor.Markers().Selected()->Name, "3");
    // The intro marker (number 1) dragged to 2 s, one second long.
    editor.Markers().Select(1);
    editor.Markers().Selected()->Start = 2000;
    editor.Markers().Selected()->Length = 1000;
    // Put inside the dragged intro of 2 to 3 s, where typing the same times would push the extro
    // to 3.
    item.SetExtro(1, 2.5f);
    t.MarkerChanged(1, editor.Markers(), editor.Positions(), 3);
    EXPECT_FLOAT_EQ(item.IntroStart(1), 2);
    EXPECT_FLOAT_EQ(item.IntroEnd(1), 3);
    EXPECT_FLOAT_EQ(item.Extro(1), 2.5f); // not pushed
    EXPECT_EQ(text(F::tfIntroStart), "00:00:02.00");
    EXPECT_EQ(text(F::tfIntroEnd), "00:00:03.00");
    // Start and end are both stored, but the drag counts as one edit. The markers are not updated,
    // since the new values came from them.
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(markerUpdates, 0);

    // Past the audio's end: taken as the end.
    editor.Markers().Select(3);
    // Almost 1000 s at this rate, far past the end, so the item's limit of 180 still applies to a
    // drag.
    editor.Markers().Selected()->Start = 999999;
    t.MarkerChanged(3, editor.Markers(), editor.Positions(), 3);
    EXPECT_FLOAT_EQ(item.Extro(1), 180);

    // Outside editor mode, or while filling, nothing.
    edits = 0;
    // The last argument is the audio mode: 3 is the editor, and in mode 2 the report is ignored.
    t.MarkerChanged(1, editor.Markers(), editor.Positions(), 2);
    t.IgnoreChanges = true;
    t.MarkerChanged(1, editor.Markers(), editor.Positions(), 3);
    t.IgnoreChanges = false;
    EXPECT_EQ(edits, 0);

    // A marker of no known kind only marks the details edited.
    editor.Markers().Add(10, 10, "Other", "x");
    t.MarkerChanged(editor.Markers().Count(), editor.Markers(), editor.Positions(), 3);
    EXPECT_EQ(edits, 1);
    EXPECT_FLOAT_EQ(item.IntroStart(1), 2);
}
