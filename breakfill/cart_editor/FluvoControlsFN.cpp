/*
 * Works out, from plain state values, what the cart editor's audio controls should show and which
 * range a zoom step leads to. Most functions turn an input structure into a result for the caller
 * to apply, while the zoom functions and ApplyNewLength act directly on the editor or item they
 * are given. The audio mode picks the source: mode 3 follows the audio editor, other modes the
 * preview player, and mode 2 adds the waveform's selection. Nothing is remembered between calls.
 */
#include "breakfill/cart_editor/FluvoControlsFN.h"

#include "breakfill/cart_editor/FluvoEditAudioFN.h"
#include "breakfill/players/hardware/Hardware3_FN.h"

#include "platform/audioedit/IAudioEditor.h"
#include "platform/playout/IHardDiskItem.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <algorithm>
#include <cmath>

namespace FluvoControlsFN {

namespace {

double seconds(platform::IEditorPositions& p, qint64 samples) { return double(p.SamplesToMs(samples)) / 1000.0; }

qint64 rounded(double v) { return qint64(cGeneralFunctions::RoundHalfEven(v)); }

// Shows a range of the width it has, moved inside the audio where it would start before
// the first sample or end past the last.
void showKeepingWidth(platform::IAudioEditor& editor, qint64 start, qint64 end)
{
    const qint64 total = editor.Positions().TotalSamples();
    // An end before the start counts as width 0. With 1000 samples in all, 900 to 1100 becomes 800
    // to 1000, -50 to 150 becomes 0 to 200, and a width of 1000 or more shows everything.
    const qint64 width = std::max<qint64>(0, end - start);
    if (width >= total) {
        start = 0;
        end = total;
    } else if (start < 0) {
        start = 0;
        end = width;
    } else if (end > total) {
        end = total;
        start = total - width;
    }
    editor.ShowRange(start, end);
}

} // namespace

cFluvoTimings::tyPositions EditorPositions(platform::IEditorPositions& positions, qint32 editorState)
{
    cFluvoTimings::tyPositions p;
    p.Position = seconds(positions, positions.PlayPosition());
    if (positions.SelectionOn()) {
        p.SelectionStart = seconds(positions, positions.SelectionStart());
        p.SelectionEnd = seconds(positions, positions.SelectionEnd());
    } else {
        // No selection drawn: it stands where the cursor is.
        p.SelectionStart = p.SelectionEnd = p.Position;
    }
    // A paused editor is not idle here; only the stopped state is.
    p.Idle = editorState == esStopped;
    return p;
}

cFluvoTimings::tyPositions PreviewPositions(const tyPreview& preview)
{
    cFluvoTimings::tyPositions p;
    // Without audio the default positions go back untouched.
    if (preview.PlayerState == psNoAudio)
        return p;
    const double position = std::max(0.0, preview.PlayerPosition);
    if (preview.Mode == 2) {
        // A start of 2 and a length of 3 give the end 5; with nothing selected the end falls on
        // the start.
        p.SelectionStart = std::max(0.0, preview.WaveSelectionStart);
        p.SelectionEnd = preview.AudioSelected
                             ? std::max(0.0, preview.WaveSelectionStart + preview.WaveSelectionLength)
                             : p.SelectionStart;
    } else {
        p.SelectionStart = p.SelectionEnd = position;
    }
    p.Position = position;
    // Unlike in EditorPositions, a paused player counts as idle, since only playing does not.
    p.Idle = preview.PlayerState != psPlaying;
    return p;
}

void ZoomIn(platform::IAudioEditor& editor)
{
    platform::IEditorPositions& p = editor.Positions();
    const qint64 s = p.ViewStart(), e = p.ViewEnd();
    if (e - s < 5)
        return;
    // A quarter comes off each side: 1000 to 5000 becomes 2000 to 4000.
    const qint64 q = rounded(double(e - s) / 4.0);
    qint64 from = s + q, to = e - q;
    FluvoEditAudioFN::ZoomToRange(editor, from, to);
}

void ZoomOut(platform::IAudioEditor& editor)
{
    platform::IEditorPositions& p = editor.Positions();
    const qint64 s = p.ViewStart(), e = p.ViewEnd();
    // The old width goes on both sides of the middle: 2000 to 4000 becomes 1000 to 5000. The
    // minimum of 2 lets even an empty view grow.
    const qint64 w = std::max<qint64>(e - s, 2);
    const qint64 middle = rounded(double(s + e) / 2.0);
    showKeepingWidth(editor, middle - w, middle + w);
}

void ZoomSelectionPoint(platform::IAudioEditor& editor, bool selectionEnd)
{
    platform::IEditorPositions& p = editor.Positions();
    const qint64 s = p.ViewStart(), e = p.ViewEnd(), w = e - s;
    const qint64 point = selectionEnd ? p.SelectionEnd() : p.SelectionStart();
    // In a view of 1000 to 3000, a point at 5000 scrolls to 4000 to 6000, while one at 1500
    // narrows the view to 1000 to 2000.
    if (point > e || point < s) {
        const qint64 half = rounded(double(w) / 2.0);
        showKeepingWidth(editor, point - half, half + point);
        return;
    }
    const qint64 q = rounded(double(w) / 4.0);
    qint64 from = point - q, to = point + q;
    FluvoEditAudioFN::ZoomToRange(editor, from, to);
}

// A key added here follows the selection unless WaveHighlight names it as an exception.
const QStringList& SelectionKeys()
{
    static const QStringList keys{"cut",    "copy",       "exportsectiontowav", "exportsectiontohditem",
                                  "exportsectiontopad", "paste", "delete", "erase", "timestretch",
                                  "pitchshift", "deletesilence", "silence", "reverse", "fadein", "fadeout",
                                  "amplify", "normalise", "compress"};
    return keys;
}

tyHighlight WaveHighlight(const tyHighlightInput& in)
{
    tyHighlight h;
    // The window's earlier values remain when a preview mode has neither waveform peaks to use nor
    // a player with audio.
    h.SelectionStart = in.SelectionStart;
    h.SelectionLength = in.SelectionLength;
    if (in.AudioMode == 3) {
        h.SelectionStart = in.EditorPosition;
        // While the editor plays, records or pauses, Selected stays false, so the length becomes 0
        // and the selection's keys go off; RmsNormalise stays unset.
        if (in.EditorState == esStopped) {
            h.Selected = in.AudioSelected;
            h.RmsNormalise = in.EditorSamples > 0;
        }
        h.SelectionLength = h.Selected ? in.EditorSelectionLength : 0;
    } else if (in.AudioMode == 2) {
        if (in.WaveHasPeaks) {
            // Selections under a hundredth of a second count as none: 0.008 becomes 0, 0.02 stays.
            h.SelectionLength = in.WaveSelectionLength < 0.01 ? 0 : in.WaveSelectionLength;
            h.SelectionStart = in.WaveSelectionStart;
        } else if (in.PlayerState != psNoAudio) {
            h.SelectionStart = in.PlayerPosition;
            h.SelectionLength = 0;
        }
        h.RmsNormalise = in.StoredLength > 0;
        // Decided in mode 2 only; in other modes these buttons keep their state.
        h.ClipButtonsVisible = h.SelectionLength > 0;
    } else {
        if (in.PlayerState != psNoAudio) {
            h.SelectionStart = in.PlayerPosition;
            h.SelectionLength = 0;
        }
        h.RmsNormalise = in.StoredLength > 0;
    }
    h.SelectionPanelVisible = h.SelectionLength > 0;
    h.LoopButtonsJoined = h.SelectionLength > 0;
    const bool idleEditor = in.AudioMode == 3 && in.EditorState == esStopped;
    // Paste and silence need no selection, only a stopped editor. Selected is set in mode 3 alone,
    // so the preview modes turn every key off.
    for (const QString& key : SelectionKeys())
        h.Keys.emplace_back(key, key == "paste" || key == "silence" ? idleEditor : h.Selected);
    return h;
}

qint32 MeterValue(qint32 level, qint32 editorState)
{
    if (editorState == esStopped)
        level = 0;
    // Level 45 gives 50, and 120 gives 133, which is held to 100.
    const double v = cGeneralFunctions::RoundHalfEven(double(level) / 90.0 * 100.0);
    return qint32(cGeneralFunctions::Clamp(v, 0.0, 100.0));
}

bool ProgressYields(tyDateTime& stamp, const tyDateTime& now)
{
    // With the stamp at 10.0 seconds, a call at 10.3 is refused and one at 10.6 passes and becomes
    // the new stamp.
    if (!(cTimeFunctions::Difference(now, stamp) > 0.5))
        return false;
    stamp = now;
    return true;
}

bool ApplyNewLength(IHardDiskItem& item, double newLength)
{
    // Compared as float, the precision the item returns. A double such as 0.1 would differ from
    // its float form and report a change on every call.
    if (item.Length() == float(newLength))
        return false;
    // A stored length of 0 (or below, never measured) means the cart had no audio.
    if (item.Length() <= 0) {
        // The end and the extro go to the new length, the other points to 0. A cart with a
        // measured length skips this block and keeps its points.
        const float l = float(newLength);
        item.SetLength(l);
        item.SetEndPoint(1, l);
        item.SetIntroStart(1, 0);
        item.SetIntroMid(1, 0);
        item.SetIntroEnd(1, 0);
        item.SetLoopStart(0);
        item.SetLoopEnd(0);
        item.SetHookStart(1, 0);
        item.SetHookEnd(1, 0);
        item.SetExtro(1, l);
    }
    return true;
}

bool PadEntriesEnabled(qint32 padClips) { return padClips >= 1; }

qint32 PlayStateOf(const tyTransportInput& in)
{
    if (in.AudioMode == 3)
        return in.EditorState;
    if (in.PlayerState == psPlaying)
        return esPlaying;
    // Ready at 4.2 seconds reads as paused, ready at 0 as stopped.
    if (in.PlayerState == psReady)
        return in.PlayerPosition != 0 ? esPaused : esStopped;
    return esStopped;
}

tyTransportButtons TransportButtons(const tyTransportInput& in)
{
    // Plain members start off, so each branch names only what it turns on. Optional members left
    // unset tell the caller to keep those buttons as they are.
    tyTransportButtons b;
    b.PlayState = PlayStateOf(in);
    b.Active = b.PlayState == esPlaying || b.PlayState == esRecording || b.PlayState == esPaused;
    // Mode 3 counts as having audio whatever the player says, so a stopped editor gets the middle
    // branch.
    b.AudioPresent = in.PlayerState != psNoAudio || in.AudioMode == 3;
    const bool recording = b.PlayState == esRecording;
    // Set ahead of the branches, so it holds whether the transport is running or stopped.
    b.PlayLoop = b.AudioPresent && in.HasCart && in.LoopTicked;
    if (b.Active) {
        b.LoopCaption = "Mark";
        b.SetButtons = b.TimingPlay = true;
        b.TimingPlayHook = !in.Standalone;
        b.PlayIntro = in.IntroLength > 0;
        b.PlayHook = in.HookLength > 0;
        b.AutoExtro = in.Length > 0;
        b.Stop = true;
        b.PlayPause = !recording;
        b.PausePicture = b.PlayState == esPlaying;
        b.SeekEnd = !recording && in.AudioMode == 3;
        b.RewindForward = !recording;
        // The editor blocks this only while recording; the preview needs a player with audio.
        b.SeekStart = in.AudioMode == 3 ? !recording : in.PlayerState != psNoAudio;
        // While recording only the recording can be stopped.
        b.Record = recording;
        b.PlayModeButton = true;
        b.Edit = false;
    } else if (b.AudioPresent) {
        // Left unset when the loop is not ticked, rather than set to false.
        if (in.LoopTicked)
            b.LoopButtons = true;
        b.SetButtons = b.TimingPlay = true;
        b.TimingPlayHook = !in.Standalone;
        b.PlayIntro = in.IntroLength > 0;
        b.PlayHook = in.HookLength > 0;
        b.AutoExtro = in.Length > 0;
        b.PlayPause = true;
        b.SeekEnd = in.AudioMode == 3;
        b.RewindForward = b.SeekStart = true;
        b.Record = in.HasCart;
        b.PlayModeButton = true;
        b.ExportTransport = true;
        b.Edit = true;
    } else {
        b.LoopButtons = false;
        // A cart is enough to record, so one without audio can still get its first recording.
        b.Record = in.HasCart;
        b.ExportTransport = false;
        b.Edit = true;
    }
    return b;
}

std::vector<tyHardwareLineEntry> HardwareLineEntries()
{
    std::vector<tyHardwareLineEntry> out;
    for (qint16 n = 1; n <= Hardware3_FN::MaxHardwareNumber; ++n) {
        const qint16 card = static_cast<qint16>((n - 1) / Hardware3_FN::MaxLinesPerCard + 1);
        const qint16 line = static_cast<qint16>((n - 1) % Hardware3_FN::MaxLinesPerCard + 1);
        // Skips rather than stops, since later cards may have lines configured.
        if (line > Hardware3_FN::Card(card).NumberLines)
            continue;
        // Skipped lines leave gaps in the numbering, so identify a line by its Number and not by
        // its place in the list.
        out.push_back({QString::number(n) + " " + Hardware3_FN::GetHardwareLine(n).Description.trimmed(), n});
    }
    return out;
}

} // namespace FluvoControlsFN
