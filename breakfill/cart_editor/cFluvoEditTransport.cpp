/*
 * Drives seeking and playback for the cart editor over one of two components: the editor control
 * when the model's audio mode is 3, the preview player in the other modes. Calls check through
 * editorState() or playerState() that the component is there, then move the position through
 * moveEditor() or seekPlayer(), which also refresh the position display. PlayIntro(), PlayHook()
 * and PlayLoop() set the section and the play mode before StartPlayback(), because it reads both.
 * The window learns of changes through the Hooks.
 */
#include "breakfill/cart_editor/cFluvoEditTransport.h"

#include "breakfill/cart_editor/cFluvoEditModel.h"
#include "platform/audio/uFluvoPlayer4.h"
#include "platform/audioedit/AudioEditorTransport.h"
#include "platform/audioedit/IAudioEditor.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <algorithm>

using platform::AudioEditorTransport;
using platform::uFluvoPlayer4;

namespace {

// The editor does not start on a range shorter than this, nor this close to the end.
constexpr qint64 kShortestMs = 10;
// The preview player never loops back before this, and a loop lasts at least the other.
constexpr float kEarliestLoopStart = 4.5f;
constexpr float kShortestLoop = 0.5f;

bool ready(qint32 state) { return state == uFluvoPlayer4::fpStopped || state == uFluvoPlayer4::fpPaused; }

} // namespace

bool cFluvoEditTransport::hasItem() const
{
    return mModel.CurrentItem && (!mModel.CurrentCart.isEmpty() || !mModel.CurrentItem->AudioFileName().isEmpty());
}

qint32 cFluvoEditTransport::mode() const { return mModel.AudioMode; }

// A missing player reads as one without a file, so a caller that has ruled out fpNoFile may use
// Player without a null test.
qint32 cFluvoEditTransport::playerState() const { return Player ? Player->State() : qint32(uFluvoPlayer4::fpNoFile); }

// Gives -1 when either the control or its transport is null; a caller that has ruled out negative
// states may use both pointers.
qint32 cFluvoEditTransport::editorState() const
{
    // Without the control nothing can play, pause or seek.
    return EditorTransport && Editor ? EditorTransport->EditorState() : -1;
}

qint64 cFluvoEditTransport::toUnit(float seconds) const
{
    // Rounded to whole milliseconds, ties to even, before the conversion to samples: 0.0625 s is
    // 62.5 ms and becomes 62. Editor is not tested here, so callers must do it first.
    const qint64 ms = qint64(cGeneralFunctions::RoundHalfEven(double(seconds) * 1000.0));
    return Editor->Positions().MsToSamples(ms);
}

float cFluvoEditTransport::toSeconds(qint64 unit) const { return float(double(Editor->Positions().SamplesToMs(unit)) / 1000.0); }

bool cFluvoEditTransport::audioSelected() const
{
    if (mode() == 3)
        return Editor && Editor->Positions().SelectionOn() &&
               Editor->Positions().SelectionStart() != Editor->Positions().SelectionEnd();
    if (mode() == 2)
        return Highlight.Shown && Highlight.Length > 0;
    return false;
}

// --- seeking ------------------------------------------------------------------------------

void cFluvoEditTransport::moveEditor(qint64 unit)
{
    // The move comes first: positionMoved() reads the position back through CurrentPosition(), so
    // the display shows where the component ended up, not what was asked for.
    Editor->Positions().SetPlayPosition(unit);
    positionMoved();
}

void cFluvoEditTransport::seekPlayer(float seconds)
{
    Player->Seek(seconds);
    positionMoved();
}

void cFluvoEditTransport::positionMoved()
{
    // Stopped, nothing else tells the position display: each move does, by whatever road.
    if (Hooks.DisplayPosition)
        Hooks.DisplayPosition(CurrentPosition(), true);
}

void cFluvoEditTransport::step(float seconds, int sign)
{
    if (seconds <= 0)
        return;
    if (mode() == 3) {
        const qint32 state = editorState();
        // A paused or recording editor does not step, nor does a missing one, whose state is -1.
        if (state != AudioEditorTransport::esStopped && state != AudioEditorTransport::esPlaying)
            return;
        platform::IEditorPositions& p = Editor->Positions();
        // Held within the audio: 300 samples from the start, a step back worth 1000 samples lands
        // on 0 and not on -700.
        const qint64 to = std::clamp<qint64>(EditorTransport->PlayPosition() + sign * toUnit(seconds), 0, p.TotalSamples());
        moveEditor(to);
        if (state == AudioEditorTransport::esPlaying) {
            EditorTransport->Play();
            call(Hooks.UpdateButtons);
        }
        return;
    }
    if (playerState() == uFluvoPlayer4::fpNoFile)
        return;
    seekPlayer(std::clamp(Player->Position() + float(sign) * seconds, 0.0f, Player->Length()));
}

void cFluvoEditTransport::SeekForward(float seconds) { step(seconds, 1); }

void cFluvoEditTransport::SeekBackward(float seconds) { step(seconds, -1); }

float cFluvoEditTransport::CurrentPosition()
{
    if (mode() == 3)
        return Editor && EditorTransport ? toSeconds(EditorTransport->PlayPosition()) : 0.0f;
    return playerState() != uFluvoPlayer4::fpNoFile ? Player->Position() : 0.0f;
}

void cFluvoEditTransport::SetSelection(float startSeconds, float endSeconds)
{
    if (endSeconds < startSeconds || !hasItem())
        return;
    if (mode() == 3 && Editor) {
        Editor->Positions().SetSelectionOn(true);
        Editor->Positions().SetSelection(toUnit(startSeconds), toUnit(endSeconds));
    } else if (mode() == 2) {
        // The highlight keeps a length, not an end: 10 to 14 s is stored as start 10, length 4.
        Highlight = {startSeconds, endSeconds - startSeconds, true};
        call(Hooks.WaveHighlightChanged);
    }
}

float cFluvoEditTransport::GetSelectionStart()
{
    if (!hasItem())
        return 0;
    if (mode() == 3)
        return Editor ? toSeconds(Editor->Positions().SelectionStart()) : 0.0f;
    // Only the start is held at 0; GetSelectionEnd() adds the raw values. A highlight starting at
    // -1 with length 5 reads as 0 to 4.
    if (mode() == 2)
        return std::max(0.0f, Highlight.Start);
    return 0;
}

float cFluvoEditTransport::GetSelectionEnd()
{
    if (!hasItem())
        return 0;
    if (mode() == 3)
        return Editor ? toSeconds(Editor->Positions().SelectionEnd()) : 0.0f;
    if (mode() == 2)
        return Highlight.Start + Highlight.Length;
    return 0;
}

void cFluvoEditTransport::SeekPosition(float seconds)
{
    if (!hasItem())
        return;
    // The inner max keeps the upper bound from falling below 0, as std::clamp needs its bounds in
    // order.
    seconds = std::clamp(seconds, 0.0f, std::max(0.0f, mModel.CurrentItem->EndPoint(1)));
    if (mode() != 3) {
        if (Player)
            seekPlayer(seconds);
        return;
    }
    const qint32 state = editorState();
    if (state < 0)
        return;
    // The selection goes off first, or the next start from a stop would jump to the selection's
    // start instead of playing from the place sought.
    Editor->Positions().SetSelectionOn(false);
    moveEditor(toUnit(seconds));
    if (state == AudioEditorTransport::esPlaying) {
        EditorTransport->Play();
        call(Hooks.UpdateButtons);
    }
}

float cFluvoEditTransport::SeekStep(bool shift, bool ctrl) { return shift ? 5.0f : ctrl ? 0.25f : 1.0f; }

void cFluvoEditTransport::PressSeek(qint32 direction, bool shift, bool ctrl)
{
    const float seconds = SeekStep(shift, ctrl);
    if (direction >= 1)
        SeekForward(seconds);
    else
        SeekBackward(seconds);
    // RepeatTick() takes point 1 as a plain seek, so a timing point chosen earlier must not stay
    // selected, or holding this button would nudge it. Without the hook the model is set directly.
    if (Hooks.SelectTimingPoint)
        Hooks.SelectTimingPoint(1);
    else
        mModel.SelectedTimingPoint = 1;
    RepeatDirection = direction >= 1 ? 1 : -1;
}

void cFluvoEditTransport::RepeatTick()
{
    const qint32 target = mModel.SelectedTimingPoint;
    if (target == 1) {
        if (RepeatDirection >= 1)
            SeekForward(1.0f);
        else if (RepeatDirection < 0)
            SeekBackward(1.0f);
    } else if (target >= 2 && target <= 7 && Hooks.TimingRepeat) {
        Hooks.TimingRepeat(target, RepeatDirection >= 1 ? 1 : RepeatDirection < 0 ? -1 : 0);
    }
}

void cFluvoEditTransport::SeekEnd()
{
    if (mode() != 3 || !Editor)
        return;
    platform::IEditorPositions& p = Editor->Positions();
    const qint64 length = p.TotalSamples();
    // The width of the view is kept while it moves: audio of 1000 samples with a view of 200 ends
    // up showing 800 to 1000.
    const qint64 view = p.ViewEnd() - p.ViewStart();
    moveEditor(length);
    Editor->ShowRange(length - view, length);
    call(Hooks.FocusEditor);
}

void cFluvoEditTransport::SeekStart()
{
    if (mode() != 3) {
        if (playerState() != uFluvoPlayer4::fpNoFile)
            seekPlayer(0.0f);
        return;
    }
    if (!Editor)
        return;
    platform::IEditorPositions& p = Editor->Positions();
    const qint64 view = p.ViewEnd() - p.ViewStart();
    moveEditor(0);
    Editor->ShowRange(0, view);
    call(Hooks.FocusEditor);
}

void cFluvoEditTransport::ProgressPointerSeek(qint32 buttons, int x, int width)
{
    if (buttons <= 0 || width <= 0 || playerState() == uFluvoPlayer4::fpNoFile)
        return;
    seekPlayer(float(x) / float(width) * Player->Length());
}

void cFluvoEditTransport::WavePointerSeek(qint32 buttons, int x, int width)
{
    if (buttons != 2 || width <= 0 || playerState() == uFluvoPlayer4::fpNoFile)
        return;
    seekPlayer(float(x) / float(width) * Player->Length());
}

void cFluvoEditTransport::WaveCursorMoved(double cursor, double total)
{
    if (playerState() == uFluvoPlayer4::fpNoFile || total <= 0)
        return;
    // The cursor loses its fraction before the division: 50.9 of 200 units over 100 s gives 25 s.
    seekPlayer(float(double(qint64(cursor)) / total * Player->Length()));
    call(Hooks.WaveHighlightChanged);
}

// --- playing ------------------------------------------------------------------------------

bool cFluvoEditTransport::IsPlaying()
{
    if (mode() == 3)
        return editorState() == AudioEditorTransport::esPlaying;
    return playerState() == uFluvoPlayer4::fpPlaying;
}

void cFluvoEditTransport::SetUpPlayerLoop()
{
    if (!Player)
        return;
    const IHardDiskItem& item = *mModel.CurrentItem;
    Player->SetLoopStart(std::max(kEarliestLoopStart, item.LoopStart()));
    // The start has to be set before the end, which is measured from the player's own start. Loop
    // points of 2 and 3 s become 4.5 and 5 s.
    Player->SetLoopEnd(std::max(item.LoopEnd(), Player->LoopStart() + kShortestLoop));
    // Held to the 16-bit range before the cast, or 40000 would come out negative.
    Player->SetLoopCount(qint16(std::clamp<qint32>(item.MaxLoop(), 0, 32767)));
    Player->SetLooping(Player->LoopEnd() > 0 && mModel.Controls.LoopTicked);
}

void cFluvoEditTransport::StartPlayback()
{
    if (mode() != 3) {
        if (ready(playerState())) {
            SetUpPlayerLoop();
            Player->Play();
        }
    } else {
        const qint32 state = editorState();
        if (state < 0)
            return;
        platform::IEditorPositions& p = Editor->Positions();
        const bool selected = audioSelected();
        if (!selected && p.SamplesToMs(p.ViewEnd() - p.ViewStart()) < kShortestMs)
            return;
        if (selected && p.SamplesToMs(p.SelectionEnd() - p.SelectionStart()) < kShortestMs)
            return;
        // In audio of 5000 ms, a position of 4990 ms or later refuses to start. These early
        // returns also skip the hooks below, so the window's buttons and picture stay as they
        // were.
        if (p.SamplesToMs(EditorTransport->PlayPosition()) >= p.SamplesToMs(p.TotalSamples()) - kShortestMs)
            return;
        if (state == AudioEditorTransport::esPaused) {
            // Resuming keeps the paused place; a fresh start goes to the selection's start, or
            // stays at the play position when the selection is off.
            EditorTransport->Resume();
        } else {
            moveEditor(p.SelectionOn() ? p.SelectionStart() : p.PlayPosition());
            EditorTransport->Play(playMode());
        }
        call(Hooks.UpdateButtons);
        call(Hooks.FocusEditor);
    }
    if (Hooks.ShowPausePicture)
        Hooks.ShowPausePicture(true);
}

void cFluvoEditTransport::PausePlayback()
{
    if (mode() != 3) {
        if (playerState() == uFluvoPlayer4::fpPlaying)
            Player->Pause();
    } else {
        const qint32 state = editorState();
        // For the editor this is a toggle: a call while paused resumes.
        if (state == AudioEditorTransport::esPlaying)
            EditorTransport->Pause();
        else if (state == AudioEditorTransport::esPaused)
            EditorTransport->Resume();
        call(Hooks.UpdateButtons);
        call(Hooks.FocusEditor);
    }
    if (Hooks.ShowPausePicture)
        Hooks.ShowPausePicture(false);
}

void cFluvoEditTransport::TogglePlayPause()
{
    if (mode() != 3) {
        const qint32 state = playerState();
        if (state == uFluvoPlayer4::fpPlaying)
            PausePlayback();
        else if (ready(state))
            StartPlayback();
        return;
    }
    switch (editorState()) {
    case AudioEditorTransport::esPlaying: PausePlayback(); break;
    case AudioEditorTransport::esPaused:
    case AudioEditorTransport::esStopped: StartPlayback(); break;
    default: break;
    }
    call(Hooks.FocusEditor);
}

void cFluvoEditTransport::TogglePlayStop()
{
    if (mode() != 3) {
        const qint32 state = playerState();
        if (state == uFluvoPlayer4::fpPlaying)
            Stop();
        else if (ready(state))
            StartPlayback();
        return;
    }
    switch (editorState()) {
    case AudioEditorTransport::esStopped: StartPlayback(); break;
    case AudioEditorTransport::esPlaying: Stop(); break;
    // Paused, this button goes on playing rather than stopping, because PausePlayback() resumes in
    // this state.
    case AudioEditorTransport::esPaused: PausePlayback(); break;
    default: break;
    }
}

void cFluvoEditTransport::Stop()
{
    if (mode() != 3) {
        if (playerState() != uFluvoPlayer4::fpNoFile) {
            Player->Pause();
            seekPlayer(SelectionStart);
            // The pause told the buttons of the old position; back at the start they read stopped.
            call(Hooks.UpdateButtons);
        }
        return;
    }
    // Read before the stop, since afterwards the state could no longer tell that a recording was
    // running and the times would not be refreshed.
    const qint32 state = editorState();
    if (state < 0)
        return;
    EditorTransport->Stop();
    if (state == AudioEditorTransport::esRecording && Hooks.DisplayTimes)
        Hooks.DisplayTimes(true);
    call(Hooks.UpdateButtons);
    call(Hooks.FocusEditor);
}

void cFluvoEditTransport::playSection(float start, float end, float highlightLength)
{
    if (!hasItem())
        return;
    if (mode() == 3) {
        if (!Editor)
            return;
        platform::IEditorPositions& p = Editor->Positions();
        p.SetSelectionOn(true);
        moveEditor(toUnit(start));
        p.SetSelection(toUnit(start), toUnit(end));
    } else if (playerState() != uFluvoPlayer4::fpNoFile) {
        if (mode() == 2) {
            Highlight = {start, highlightLength, true};
            call(Hooks.WaveHighlightChanged);
        }
        seekPlayer(std::clamp(start, 0.0f, std::max(0.0f, mModel.CurrentItem->EndPoint(1))));
        Player->SetLooping(false);
    }
    // The mode has to be set before StartPlayback(), which hands it to the editor through
    // playMode(). Mode 1 is also what lets PlayerPositionTick() stop the preview at the
    // selection's end.
    if (Hooks.SetPlayModeButton)
        Hooks.SetPlayModeButton(1);
    else
        PlayMode = 1;
    StartPlayback();
}

void cFluvoEditTransport::PlayIntro()
{
    const IHardDiskItem& item = *mModel.CurrentItem;
    playSection(item.IntroStart(1), item.IntroEnd(1), item.IntroLength(1));
}

void cFluvoEditTransport::PlayHook()
{
    const IHardDiskItem& item = *mModel.CurrentItem;
    playSection(item.HookStart(1), item.HookEnd(1), item.HookLength(1));
}

// Starts shortly before the extro rather than on it. With the end at 200 s, an extro at 180 is
// sought at 178, while one at 199.95 lies within the last 0.1 s and is sought at 184.95. A lead-in
// that would begin before 0 is held there by SeekPosition(), which in mode 3 also turns the
// selection off so that playback does not jump to it.
void cFluvoEditTransport::PlayEnding()
{
    if (!hasItem())
        return;
    const IHardDiskItem& item = *mModel.CurrentItem;
    // An extro at the very end is heard with the 15 seconds before it.
    if (float(item.EndPoint(1) - 0.1f) <= item.Extro(1))
        SeekPosition(item.Extro(1) - 15.0f);
    else
        SeekPosition(item.Extro(1) - 2.0f);
    StartPlayback();
}

bool cFluvoEditTransport::PlayLoop()
{
    if (!hasItem())
        return false;
    const IHardDiskItem& item = *mModel.CurrentItem;
    // A loop point of 0 means not set; cFluvoTimings stores 0 when a loop text is set while the
    // loop is unticked.
    if (item.LoopStart() == 0 || item.LoopEnd() == 0) {
        platform::Ui().MsgBox("You must select a section to loop first", platform::vbOKOnly | platform::vbExclamation,
                              QString());
        return false;
    }
    if (mode() != 3) {
        if (playerState() != uFluvoPlayer4::fpNoFile) {
            seekPlayer(std::clamp(item.LoopStart(), 0.0f, std::max(0.0f, item.EndPoint(1))));
            // StartPlayback() does not set up a player that is already playing, so the loop points
            // are passed on here.
            SetUpPlayerLoop();
        }
    } else if (Editor) {
        Editor->Positions().SetSelectionOn(true);
        // No move is needed: StartPlayback() takes a stopped editor to the selection's start.
        Editor->Positions().SetSelection(toUnit(item.LoopStart()), toUnit(item.LoopEnd()));
    }
    if (Hooks.SetPlayModeButton)
        Hooks.SetPlayModeButton(3);
    else
        PlayMode = 3;
    StartPlayback();
    return true;
}

void cFluvoEditTransport::PlayerPositionTick()
{
    if (!Player)
        return;
    const float position = Player->Position();
    // A selection of 5 s from 10 s is stopped by the first tick at or after 15 s.
    if (SelectionLength > 0 && Player->State() == uFluvoPlayer4::fpPlaying && playMode() == 1 &&
        position >= float(SelectionStart + SelectionLength)) {
        // For the preview, Stop() shows the start position itself; going on would put the old
        // position back on the display.
        Stop();
        return;
    }
    if (Hooks.DisplayPosition)
        Hooks.DisplayPosition(position, true);
}
