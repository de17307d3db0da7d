/*
 * Turns key presses, menu keys and window state into decisions that the caller carries out;
 * nothing here touches a window or plays audio. KeyDown weighs the key code, the modifiers, the
 * focused control and a tyKeyState, and answers with a tyKeyAction built by small helpers that
 * differ in the fields they fill. The other functions are lookups and arithmetic that keep no
 * changing state: tab wrap-around, Escape, menu keys, offered commands and the audio toolbar's
 * keys. Menu entries that MenuCommand leaves as mcAudioButton, separators aside, carry keys that
 * AudioCommandAvailable accepts.
 */
#include "breakfill/cart_editor/FluvoEditKeys.h"

namespace FluvoEditKeys {

namespace {

// Consumed is passed per key because a command and the taking of the key are separate matters:
// Ctrl+S does both, while Ctrl+Tab and Insert give a command and still leave the key to the
// focused control.
tyKeyAction act(enKeyCommand command, bool consumed)
{
    tyKeyAction a;
    a.Command = command;
    a.Consumed = consumed;
    return a;
}

// The key has to be one that AudioCommandAvailable lists; KeyDown passes "copy", "cut", "paste"
// and "undo".
tyKeyAction audioButton(const char* key)
{
    tyKeyAction a = act(kcAudioButton, true);
    a.Button = QString::fromLatin1(key);
    return a;
}

tyKeyAction withPoint(enKeyCommand command, int point)
{
    tyKeyAction a = act(command, true);
    a.Point = point;
    return a;
}

// Seconds is a size without a sign; the direction lies in the command, kcSeekForward or
// kcSeekBackward.
tyKeyAction seek(enKeyCommand command, float seconds, bool consumed)
{
    tyKeyAction a = act(command, consumed);
    a.Seconds = seconds;
    return a;
}

// Points 2 to 7 can be nudged or played on their own. Point 1, the default in tyKeyState, counts
// as no point selected, so callers test for it separately.
bool isPoint(int point) { return point >= 2 && point <= 7; }

// Ctrl with a comma or full stop: the selected point is nudged, or with none the position
// moves a second.
tyKeyAction ctrlStep(bool forward, int point)
{
    if (point == 1)
        return seek(forward ? kcSeekForward : kcSeekBackward, 1.0f, true);
    if (isPoint(point))
        return withPoint(forward ? kcNudgeRight : kcNudgeLeft, point);
    // A point outside 1 to 7 does nothing, yet the key is still consumed and does not reach the
    // focused control.
    return act(kcNone, true);
}

// Shift a coarse step, Alt a fine one, anything else one second.
float seekSeconds(int shift)
{
    // The modifiers are compared as a whole, not bit by bit: Ctrl+Shift is 3, matches neither case
    // and gives one second.
    if (shift == ksShift)
        return 5.0f;
    if (shift == ksAlt)
        return 0.25f;
    return 1.0f;
}

} // namespace

int NextTab(int selected, int count)
{
    // Without tabs the selection stays as it is; this also keeps the remainder below from dividing
    // by zero.
    if (count <= 0)
        return selected;
    // Tabs count from 1, so the remainder wraps the last one round: with 3 tabs, 2 gives 3, and 3
    // gives 0 + 1 = 1.
    return (selected % count) + 1;
}

int PreviousTab(int selected, int count)
{
    if (count <= 0)
        return selected;
    // Adding count before taking 2 away keeps the left side from going negative for a valid tab:
    // with 3 tabs, 1 gives 2 % 3 + 1 = 3, and 3 gives 4 % 3 + 1 = 2.
    return ((selected + count - 2) % count) + 1;
}

tyKeyAction KeyDown(int keyCode, int shift, enActive active, const tyKeyState& state)
{
    // While the full editor runs, the whole table is off and keys pass through unconsumed.
    if (keyCode == 0 || state.FullEditorRunning)
        return {};
    // True for Ctrl alone; Ctrl+Shift or Ctrl+Alt does not count. Cases that allow further
    // modifiers test the ksCtrl bit instead.
    const bool ctrlOnly = shift == ksCtrl;
    const bool inEditor = active == acEditor;
    switch (keyCode) {
    case 67: // C
        // Copy, cut and paste act only with the editor focused, so a text box keeps its own
        // handling of these keys.
        if (shift != 0 && inEditor)
            return audioButton("copy");
        break;
    case 88: // X
        if (shift != 0 && inEditor)
            return audioButton("cut");
        break;
    case 86: // V
        if (shift != 0 && inEditor)
            return audioButton("paste");
        break;
    case 90: // Z
        if ((shift & ksCtrl) && inEditor)
            return audioButton("undo");
        break;
    case 9: // Tab
        // Shift is tested as a bit beside Ctrl, so 2 goes to the next tab and 3 to the previous
        // one.
        if ((shift & ksCtrl) && state.TabsVisible)
            return act((shift & ksShift) ? kcPreviousTab : kcNextTab, false);
        break;
    case 83: // S
        if (ctrlOnly)
            return withPoint(kcSelectAndPlayPoint, 2);
        break;
    case 77: // M
        // With the intro mid point disabled, Ctrl+M falls through to the empty action and is not
        // consumed.
        if (ctrlOnly && state.IntroMidEnabled)
            return withPoint(kcSelectAndPlayPoint, 3);
        break;
    case 69: // E
        if (ctrlOnly)
            return withPoint(kcSelectAndPlayPoint, 4);
        break;
    case 72: // H
        if (ctrlOnly)
            return withPoint(kcSelectAndPlayPoint, 5);
        break;
    case 75: // K
        if (ctrlOnly)
            return withPoint(kcSelectAndPlayPoint, 6);
        break;
    case 79: // O
        if (ctrlOnly)
            return withPoint(kcSelectAndPlayPoint, 7);
        break;
    case 74: // J
        if (ctrlOnly)
            return act(kcPlayHook, true);
        break;
    case 73: // I
        if (ctrlOnly)
            return act(kcPlayIntro, true);
        break;
    case 80: // P
        if (ctrlOnly) {
            // Ctrl+P follows the selection: point 1 starts plain playback, 2 to 7 play from that
            // point, and any other value only swallows the key.
            if (state.SelectedTimingPoint == 1)
                return act(kcStartPlayback, true);
            if (isPoint(state.SelectedTimingPoint))
                return withPoint(kcPlayPoint, state.SelectedTimingPoint);
            return act(kcNone, true);
        }
        break;
    case 32: // Space
        if (active == acEditor || active == acWaveForm)
            return act(kcTogglePlayStop, true);
        break;
    case 188: // comma
    case 190: // full stop
    {
        const bool forward = keyCode == 190;
        // Ctrl alone has to be handled before the plain seek below, which would otherwise take it
        // as a one second step and skip the nudge.
        if (ctrlOnly)
            return ctrlStep(forward, state.SelectedTimingPoint);
        // In a text box these keys are typed characters, so they seek only when the focus is
        // elsewhere.
        if (active != acTextBox)
            return seek(forward ? kcSeekForward : kcSeekBackward, seekSeconds(shift), false);
        break;
    }
    case 45: // Insert
        if (shift == 0 && !state.CartRecording)
            return act(kcFullEditor, false);
        break;
    case 37: // Left
        if (ctrlOnly)
            return act(kcNavPrevious, true);
        break;
    case 39: // Right
        if (ctrlOnly)
            return act(kcNavNext, true);
        break;
    case 13: // Enter
        // Saving by key is held back while a cart is being recorded, except in standalone mode,
        // where the recording flag has no effect.
        if (ctrlOnly && !(state.CartRecording && !state.Standalone))
            return act(kcSaveAndClose, true);
        break;
    case 46: // Delete
        if (inEditor)
            return act(kcDeleteSelection, true);
        break;
    default:
        break;
    }
    // Keys without a match give kcNone with Consumed false, so the focused control still receives
    // them.
    return {};
}

enEscape KeyPress(int keyAscii, bool playing, bool cartRecording)
{
    if (keyAscii != 27)
        return esPass;
    // Playing is tested before recording: the first Escape stops the audio, and only a press with
    // nothing playing can close the window or, during a recording, be ignored.
    if (playing)
        return esStop;
    return cartRecording ? esIgnore : esClose;
}

enMenuCommand MenuCommand(const QString& key)
{
    static const struct {
        const char* Key;
        enMenuCommand Command;
    } kMenu[] = {
        {"copy", mcAudioCopy},
        {"copytoclipboard", mcCopyToClipboard},
        {"copytocart", mcCopyToCart},
        {"pastefromclipboard", mcPasteFromClipboard},
        {"paste", mcAudioPaste},
        {"pastemix", mcAudioMixPaste},
        {"insertfile", mcInsertFile},
        {"mixinsertfile", mcMixInsertFile},
        {"insertpad", mcInsertPad},
        {"mixinsertpad", mcMixInsertPad},
        {"pastecart", mcPasteCart},
        {"mixpastecart", mcMixPasteCart},
        {"leftchannel", mcLeftChannel},
        {"rightchannel", mcRightChannel},
    };
    // The table's keys are in lower case, so lowering the argument makes the match independent of
    // case.
    const QString lower = key.toLower();
    for (const auto& m : kMenu)
        if (lower == QLatin1String(m.Key))
            return m.Command;
    // Keys missing from the table, such as "fadein" or "noise", are toolbar commands that the
    // caller runs with the key unchanged.
    return mcAudioButton;
}

const std::vector<tyMenuEntry>& AudioMenuEntries()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The order of the rows is the order within each button's menu; two separators carry
    // keys of their own, the others an empty one.
    static const std::vector<tyMenuEntry> kEntries = {
        {"playmode", "Play Selected", "playselected"},
        {"playmode", "Play through", "playthrough"},
        {"playmode", "Play Loop", "playloop"},
        {"copy", "Copy to FluvoEdit Clip Area", "copy"},
        {"copy", "-", ""},
        {"copy", "Copy to Windows Clipboard", "copytoclipboard"},
        {"copy", "-", "copytocartsep"},
        {"copy", "Export selection to another Cart", "copytocart"},
        {"paste", "Paste from the FluvoEdit Clip area", "paste"},
        {"paste", "Mix Paste From the Clip Area", "pastemix"},
        {"paste", "-", ""},
        {"paste", "Insert another entire cart", "pastecart"},
        {"paste", "Mix another entire cart", "mixpastecart"},
        {"paste", "-", "pastefromclipboardsep"},
        {"paste", "Paste from the Windows Clipboard", "pastefromclipboard"},
        {"paste", "-", ""},
        {"paste", "Insert Another File", "insertfile"},
        {"paste", "Mix Insert From File", "mixinsertfile"},
        {"paste", "-", ""},
        {"paste", "Insert Pad Mixdown", "insertpad"},
        {"paste", "Mix Insert Pad Mixdown", "mixinsertpad"},
        {"stereo", "Only edit the left channel", "leftchannel"},
        {"stereo", "Only edit the right channel", "rightchannel"},
        {"silence", "Insert silent audio (replaces any selected audio)", "silence"},
        {"silence", "Insert white noise (replaces any selected audio)", "noise"},
        {"compress", "Audibly Compress the waveform", "compress"},
        {"compress", "Expand/Gate the waveform", "expand"},
        {"compress", "-", ""},
        {"compress", "Telephone Filter", "telephone"},
        {"compress", "-", ""},
        {"compress", "Echo/Delay", "delay"},
        {"compress", "Chorus", "chorus"},
        {"compress", "Flanger", "flanger"},
        {"normalise", "Normalise the Selection to a set volume", "normalise"},
        {"normalise", "Change the volume of the section", "amplify"},
        {"normalise", "Fade in the selection", "fadein"},
        {"normalise", "Fade out the selection", "fadeout"},
        {"normalise", "-", ""},
        {"normalise", "Vibrato", "vibrato"},
    };
    return kEntries;
}

tyCommandStates CommandStates(const tyWindowState& s)
{
    tyCommandStates c;
    // Standalone mode counts as open even without a cart, so an edited file can be saved there.
    const bool open = s.HasCart || s.Standalone;
    c.Save = open && s.Edited && !s.Busy;
    c.SaveAs = s.Standalone && s.AudioLoaded && !s.Busy;
    c.Close = !s.Busy;
    c.Open = s.Standalone && !s.Busy;
    // The full editor needs a cart with audio and a configured editor name, and is withheld in
    // standalone mode, during recording and while loading or saving.
    c.FullEditor = s.HasCart && !s.Standalone && s.HasAudio && s.FullEditorNamed && !s.CartRecording && !s.Busy;
    c.ScanAudio = s.HasAudio && !s.Busy;
    c.OpenFullEditor = false; // loading into the editor comes with the audio editing
    c.Descriptions = !s.Standalone;
    c.Timing = true;
    c.Pictures = s.HasCart && !s.Standalone && !s.Busy;
    return c;
}

// The keys ending in "sep" mark separators and are not commands; AudioCommandAvailable returns
// false for them.
QStringList AudioToolbarKeys()
{
    return {"playmode", "undo", "redo", "cut", "copy", "exportsectiontowav", "exportsectiontohditem",
            "exportsectiontopad", "paste", "delete", "erase", "stereo", "editsep", "silence", "deletesilence",
            "reverse", "timestretch", "pitchshift", "compandsep", "compress", "volumesep", "amplify",
            "normalise", "fadein", "fadeout", "audioformatsep", "audioformat", "rmsnormalise"};
}

// Also accepts commands found only in the drop-down menus, such as "noise" and "vibrato". Menu
// keys with a command of their own in MenuCommand, such as "insertfile", are not listed, apart
// from "copy" and "paste".
bool AudioCommandAvailable(const QString& key)
{
    static const QStringList kCommands = {
        "playmode", "playselected", "playloop", "playthrough", "undo", "redo", "cut", "copy",
        "exportsectiontowav", "exportsectiontohditem", "exportsectiontopad", "paste", "delete", "erase",
        "silence", "noise", "reverse", "amplify", "normalise", "vibrato", "compress", "expand", "delay",
        "flanger", "chorus", "telephone", "deletesilence", "timestretch", "pitchshift", "fadein", "fadeout",
        "stereo", "audioformat", "rmsnormalise"};
    return kCommands.contains(key.toLower());
}

} // namespace FluvoEditKeys
