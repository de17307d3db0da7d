// The cart editor's keyboard table, tab stepping, Escape, the audio menu dispatch and which
// commands an empty, a recorded and an edited cart offer.
#include "breakfill/cart_editor/FluvoEditKeys.h"

#include <gtest/gtest.h>

using namespace FluvoEditKeys;

namespace {

// Checks the keyboard, tab, menu and enabling rules of the cart editor as plain functions, with no
// window or real key events. Rows of kKeys go through KeyDown as key code, modifier mask, active
// control and tyKeyState, and the tyKeyAction that comes back must match the rest of the row. The
// later tests set single flags in tyKeyState or tyWindowState and look at the commands that this
// removes or adds. No state is shared between tests; within a test, flags stay set until the state
// is assigned anew, so the order of the lines matters there.
struct tyKeyCase {
    int Key;
    int Shift;
    enActive Active;
    // Goes into the state before the call. Keys 80, 188 and 190 depend on it: with point 1 they
    // act on playback as a whole, with points such as 4, 5 or 7 on that point.
    int SelectedPoint;
    enKeyCommand Command;
    // Filled only in rows with kcAudioButton, where it names the button to run; empty elsewhere.
    const char* Button;
    // The point the command acts on, or 0 where the command needs none.
    int Point;
    // Distance of a seek; 0 for commands that do not seek.
    float Seconds;
    // Independent of Command. A key can give a command and still be passed on, as key 9 does, or
    // be swallowed without one, as key 80 does at point 9.
    bool Consumed;
};

// Short names keep the table rows narrow. The values are bit flags, so C | S means both keys held.
constexpr int C = ksCtrl, S = ksShift, A = ksAlt;

// Columns follow the fields of tyKeyCase. Key 188 shows how a row is chosen: with Ctrl it seeks
// back 1 second at point 1, nudges point 4 left at point 4, and does nothing at point 0 though it
// is still consumed. With Shift the step is 5 seconds, with Alt 0.25, and in those rows the key is
// not consumed. A text box keeps its editing keys: key 46 gives no command there but deletes the
// selection in the editor.
const tyKeyCase kKeys[] = {
    // clipboard and undo keys act only on the editor control, with any modifier
    {67, C, acEditor, 1, kcAudioButton, "copy", 0, 0, true},
    {67, S, acEditor, 1, kcAudioButton, "copy", 0, 0, true},
    {67, A, acEditor, 1, kcAudioButton, "copy", 0, 0, true},
    {67, 0, acEditor, 1, kcNone, "", 0, 0, false},
    {67, C, acTextBox, 1, kcNone, "", 0, 0, false},
    {88, C, acEditor, 1, kcAudioButton, "cut", 0, 0, true},
    {86, C, acEditor, 1, kcAudioButton, "paste", 0, 0, true},
    {90, C, acEditor, 1, kcAudioButton, "undo", 0, 0, true},
    {90, C | S, acEditor, 1, kcAudioButton, "undo", 0, 0, true},
    {90, S, acEditor, 1, kcNone, "", 0, 0, false},
    // tabs
    {9, C, acOther, 1, kcNextTab, "", 0, 0, false},
    {9, C | S, acOther, 1, kcPreviousTab, "", 0, 0, false},
    {9, 0, acOther, 1, kcNone, "", 0, 0, false},
    // timing points
    {83, C, acTextBox, 1, kcSelectAndPlayPoint, "", 2, 0, true},
    {77, C, acOther, 1, kcSelectAndPlayPoint, "", 3, 0, true},
    {69, C, acOther, 1, kcSelectAndPlayPoint, "", 4, 0, true},
    {72, C, acOther, 1, kcSelectAndPlayPoint, "", 5, 0, true},
    {75, C, acOther, 1, kcSelectAndPlayPoint, "", 6, 0, true},
    {79, C, acOther, 1, kcSelectAndPlayPoint, "", 7, 0, true},
    {83, C | S, acOther, 1, kcNone, "", 0, 0, false},
    {74, C, acOther, 1, kcPlayHook, "", 0, 0, true},
    {73, C, acOther, 1, kcPlayIntro, "", 0, 0, true},
    {80, C, acOther, 1, kcStartPlayback, "", 0, 0, true},
    {80, C, acOther, 5, kcPlayPoint, "", 5, 0, true},
    {80, C, acOther, 9, kcNone, "", 0, 0, true},
    // play and seek
    {32, 0, acEditor, 1, kcTogglePlayStop, "", 0, 0, true},
    {32, S, acWaveForm, 1, kcTogglePlayStop, "", 0, 0, true},
    {32, 0, acTextBox, 1, kcNone, "", 0, 0, false},
    {188, C, acOther, 1, kcSeekBackward, "", 0, 1.0f, true},
    {188, C, acOther, 4, kcNudgeLeft, "", 4, 0, true},
    {188, C, acOther, 0, kcNone, "", 0, 0, true},
    {188, S, acOther, 1, kcSeekBackward, "", 0, 5.0f, false},
    {188, A, acOther, 1, kcSeekBackward, "", 0, 0.25f, false},
    {188, 0, acEditor, 1, kcSeekBackward, "", 0, 1.0f, false},
    {188, C | S, acOther, 1, kcSeekBackward, "", 0, 1.0f, false},
    {188, S, acTextBox, 1, kcNone, "", 0, 0, false},
    {190, C, acOther, 1, kcSeekForward, "", 0, 1.0f, true},
    {190, C, acOther, 7, kcNudgeRight, "", 7, 0, true},
    {190, S, acOther, 1, kcSeekForward, "", 0, 5.0f, false},
    {190, A, acWaveForm, 1, kcSeekForward, "", 0, 0.25f, false},
    {190, 0, acTextBox, 1, kcNone, "", 0, 0, false},
    // the rest
    {45, 0, acOther, 1, kcFullEditor, "", 0, 0, false},
    {45, S, acOther, 1, kcNone, "", 0, 0, false},
    {37, C, acOther, 1, kcNavPrevious, "", 0, 0, true},
    {39, C, acOther, 1, kcNavNext, "", 0, 0, true},
    {37, 0, acOther, 1, kcNone, "", 0, 0, false},
    {13, C, acTextBox, 1, kcSaveAndClose, "", 0, 0, true},
    {13, 0, acTextBox, 1, kcNone, "", 0, 0, false},
    {46, 0, acEditor, 1, kcDeleteSelection, "", 0, 0, true},
    {46, S, acEditor, 1, kcDeleteSelection, "", 0, 0, true},
    {46, 0, acTextBox, 1, kcNone, "", 0, 0, false},
    {65, C, acEditor, 1, kcNone, "", 0, 0, false},
};

} // namespace

TEST(FluvoEditKeys, EveryKeyOfTheTableGivesItsCommand)
{
    for (const auto& k : kKeys) {
        // A fresh state for each row keeps a selected point from leaking into the next one.
        tyKeyState state;
        state.SelectedTimingPoint = k.SelectedPoint;
        const tyKeyAction a = KeyDown(k.Key, k.Shift, k.Active, state);
        // All rows fail on the same source lines, so the trace is what tells which row it was.
        SCOPED_TRACE(testing::Message() << "key " << k.Key << " shift " << k.Shift << " active " << k.Active);
        EXPECT_EQ(a.Command, k.Command);
        EXPECT_EQ(a.Button, QString::fromLatin1(k.Button));
        EXPECT_EQ(a.Point, k.Point);
        EXPECT_FLOAT_EQ(a.Seconds, k.Seconds);
        EXPECT_EQ(a.Consumed, k.Consumed);
    }
}

TEST(FluvoEditKeys, ConditionsOfTheWindowTurnKeysAway)
{
    tyKeyState state;
    // Both keys below give a command in the table under the same modifier and control, so the flag
    // alone turns them away.
    state.FullEditorRunning = true;
    EXPECT_EQ(KeyDown(83, C, acOther, state).Command, kcNone);
    EXPECT_EQ(KeyDown(13, C, acOther, state).Command, kcNone);

    state = {};
    state.IntroMidEnabled = false;
    EXPECT_EQ(KeyDown(77, C, acOther, state).Command, kcNone);
    // A key turned away by this flag is also left unconsumed, unlike key 80 at point 9, which is
    // swallowed without a command.
    EXPECT_FALSE(KeyDown(77, C, acOther, state).Consumed);

    state = {};
    // Hidden tabs cannot be stepped through, so Ctrl with key 9 gives nothing.
    state.TabsVisible = false;
    EXPECT_EQ(KeyDown(9, C, acOther, state).Command, kcNone);

    // Recording into the cart: no full editor, no save and close; standalone saves all the same.
    state = {};
    state.CartRecording = true;
    EXPECT_EQ(KeyDown(45, 0, acOther, state).Command, kcNone);
    EXPECT_EQ(KeyDown(13, C, acOther, state).Command, kcNone);
    // CartRecording is still set here; Standalone overrides it for saving and closing.
    state.Standalone = true;
    EXPECT_EQ(KeyDown(13, C, acOther, state).Command, kcSaveAndClose);
}

TEST(FluvoEditKeys, TabsStepRoundInBothDirections)
{
    // Arguments are the current tab and the number of tabs, both counted from 1. Stepping on from
    // 2 of 2 must give 1; a plain remainder would give 0, which is no tab.
    EXPECT_EQ(NextTab(1, 2), 2);
    EXPECT_EQ(NextTab(2, 2), 1);
    EXPECT_EQ(PreviousTab(1, 2), 2);
    EXPECT_EQ(PreviousTab(2, 2), 1);
    EXPECT_EQ(NextTab(3, 3), 1);
    EXPECT_EQ(PreviousTab(1, 3), 3);
    EXPECT_EQ(PreviousTab(3, 3), 2);
}

TEST(FluvoEditKeys, EscapeStopsPlayingThenCloses)
{
    // Playing is looked at first, so the last argument makes no difference while it is true. When
    // nothing plays, that argument turns closing into ignoring.
    EXPECT_EQ(KeyPress(27, true, false), esStop);
    EXPECT_EQ(KeyPress(27, true, true), esStop);
    EXPECT_EQ(KeyPress(27, false, false), esClose);
    EXPECT_EQ(KeyPress(27, false, true), esIgnore);
    // Keys other than Escape are handed on untouched.
    EXPECT_EQ(KeyPress('a', false, false), esPass);
}

TEST(FluvoEditKeys, MenuKeysMatchInAnyCaseAndTheRestGoToTheAudioButtons)
{
    // The whole key has to match, since "copy" and "copytoclipboard" start alike but lead to
    // different commands.
    EXPECT_EQ(MenuCommand("copy"), mcAudioCopy);
    EXPECT_EQ(MenuCommand("COPYTOCLIPBOARD"), mcCopyToClipboard);
    EXPECT_EQ(MenuCommand("PasteFromClipboard"), mcPasteFromClipboard);
    EXPECT_EQ(MenuCommand("paste"), mcAudioPaste);
    EXPECT_EQ(MenuCommand("pastemix"), mcAudioMixPaste);
    EXPECT_EQ(MenuCommand("MixPasteCart"), mcMixPasteCart);
    EXPECT_EQ(MenuCommand("insertpad"), mcInsertPad);
    EXPECT_EQ(MenuCommand("rightchannel"), mcRightChannel);
    // Keys without an entry of their own are not errors: they fall through to the audio buttons,
    // which look them up by name.
    EXPECT_EQ(MenuCommand("Normalise"), mcAudioButton);
    EXPECT_EQ(MenuCommand("playthrough"), mcAudioButton);
}

TEST(FluvoEditKeys, EnablingFollowsAnEmptyARecordedAndAnEditedCart)
{
    // A state as constructed has no cart, no audio and no edits, so closing is the command that
    // remains.
    tyWindowState empty;
    const auto e = CommandStates(empty);
    EXPECT_FALSE(e.Save);
    EXPECT_FALSE(e.FullEditor);
    EXPECT_FALSE(e.Pictures);
    EXPECT_FALSE(e.ScanAudio);
    EXPECT_TRUE(e.Close);

    tyWindowState recorded;
    recorded.HasCart = true;
    recorded.HasAudio = true;
    recorded.FullEditorNamed = true;
    const auto r = CommandStates(recorded);
    // Having a cart and audio is not enough for saving; Edited has to be set as well, as shown
    // further down.
    EXPECT_FALSE(r.Save);
    EXPECT_TRUE(r.FullEditor);
    EXPECT_TRUE(r.Pictures);
    EXPECT_TRUE(r.ScanAudio);
    EXPECT_FALSE(r.SaveAs);
    // A cart's audio is never saved as another file.
    recorded.AudioLoaded = true;
    EXPECT_FALSE(CommandStates(recorded).SaveAs);
    // Put back before the copy is taken, so that edited starts from a cart whose audio is not
    // loaded.
    recorded.AudioLoaded = false;

    // A copy, so setting Edited and Busy on it leaves recorded as it was for the last cart check.
    tyWindowState edited = recorded;
    edited.Edited = true;
    EXPECT_TRUE(CommandStates(edited).Save);

    // Busy: nothing that starts another long operation, and no close.
    edited.Busy = true;
    const auto b = CommandStates(edited);
    // Edited is still true here; Busy outranks it.
    EXPECT_FALSE(b.Save);
    EXPECT_FALSE(b.Close);
    EXPECT_FALSE(b.FullEditor);
    EXPECT_FALSE(b.Pictures);

    // Recording into the cart keeps the full editor away.
    recorded.CartRecording = true;
    // recorded was never busy and offered the full editor before, so CartRecording is the only
    // cause.
    EXPECT_FALSE(CommandStates(recorded).FullEditor);

    // A standalone file offers its file commands instead of the cart's.
    tyWindowState file;
    file.Standalone = true;
    // AudioLoaded with Standalone allows saving under another name, the very thing it did not
    // allow for a cart.
    file.AudioLoaded = true;
    const auto f = CommandStates(file);
    EXPECT_TRUE(f.Open);
    EXPECT_TRUE(f.SaveAs);
    EXPECT_FALSE(f.Pictures);
    EXPECT_FALSE(f.Descriptions);
}

TEST(FluvoEditKeys, EveryAudioButtonButTheSeparatorsNamesACommand)
{
    // Ties the toolbar list to the command look-up: a button added to one without the other fails
    // here. Separators are recognised by the ending "sep".
    for (const QString& key : AudioToolbarKeys())
        EXPECT_EQ(AudioCommandAvailable(key), !key.endsWith("sep")) << key.toStdString();
    EXPECT_EQ(AudioToolbarKeys().first(), "playmode");
    EXPECT_EQ(AudioToolbarKeys().last(), "rmsnormalise");
    // The look-up ignores case, but a name that is on no button, such as "trim", is not available.
    EXPECT_TRUE(AudioCommandAvailable("FadeIn"));
    EXPECT_FALSE(AudioCommandAvailable("trim"));
}
