#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

class cFluvoEditModel;
namespace platform {
class IAudioEditor;
class AudioEditorTransport;
class uFluvoPlayer4;
} // namespace platform

// The cart editor's transport, seeking and section playback over whichever component holds
// the audio: the editor control in view mode 3, the preview player otherwise (with the
// waveform view's highlight in mode 2). Callers never test the mode themselves. Times are
// seconds; the editor is reached through whole milliseconds.
class cFluvoEditTransport {
public:
    explicit cFluvoEditTransport(cFluvoEditModel& model) : mModel(model) {}

    // The components, set by the window; none of them may be missing for its mode's work.
    platform::IAudioEditor* Editor = nullptr;
    platform::AudioEditorTransport* EditorTransport = nullptr;
    platform::uFluvoPlayer4* Player = nullptr;

    // The waveform view's highlight (seconds), shown in view mode 2.
    struct tyHighlight {
        float Start = 0, Length = 0;
        bool Shown = false;
    };
    tyHighlight Highlight;

    // 1 play the selection, 2 play through, 3 play the selection looped.
    qint32 PlayMode = 2;
    // Which way a held seek or timing button moves: 1 forward, -1 back, 0 timing play.
    qint16 RepeatDirection = 0;
    // The selection as last read (seconds): its start is the position when nothing is selected.
    float SelectionStart = 0, SelectionLength = 0;

    // What the transport asks of the window; any left empty does nothing.
    struct tyHooks {
        std::function<void()> UpdateButtons;
        // Hands the focus to the editor control when it and the window can take it.
        std::function<void()> FocusEditor;
        std::function<void(qint32 point)> SelectTimingPoint;
        std::function<void(qint32 mode)> SetPlayModeButton;
        // The play mode the toolbars chose, where the window keeps it (else PlayMode).
        std::function<qint32()> PlayMode;
        // The play/pause button's picture: "pause" (true) or "play".
        std::function<void(bool pause)> ShowPausePicture;
        std::function<void(float seconds, bool updatePlayProgress)> DisplayPosition;
        std::function<void(bool pushMarkers)> DisplayTimes;
        // The selection or highlight changed: the window re-reads it.
        std::function<void()> WaveHighlightChanged;
        // A held timing button's repeat: nudge right (1), left (-1) or play (0) a point.
        std::function<void(qint32 point, qint32 direction)> TimingRepeat;
    };
    tyHooks Hooks;

    // --- seeking ---------------------------------------------------------------------------
    void SeekForward(float seconds);
    void SeekBackward(float seconds);
    float CurrentPosition();
    void SetSelection(float startSeconds, float endSeconds);
    float GetSelectionStart();
    float GetSelectionEnd();
    void SeekPosition(float seconds);
    // The first step of a held seek button: 5 s with Shift, else 0.25 s with Ctrl, else 1 s.
    static float SeekStep(bool shift, bool ctrl);
    // A seek button goes down (direction 1 fast forward, -1 rewind): one step, no timing
    // point selected, the repeat direction set. The window then arms its repeat timer.
    void PressSeek(qint32 direction, bool shift, bool ctrl);
    // One tick of the repeat timer: 1 s in the repeat direction, or the held timing button.
    void RepeatTick();
    // The editor's position and view to the end of the audio (editing view only).
    void SeekEnd();
    void SeekStart();
    // Pointer seeks: on the play-progress bar with any button held, on the waveform view
    // with the right one (buttons as 1 left, 2 right, 4 middle).
    void ProgressPointerSeek(qint32 buttons, int x, int width);
    void WavePointerSeek(qint32 buttons, int x, int width);
    // The waveform view's cursor moved: cursor and total length in the view's units.
    void WaveCursorMoved(double cursor, double total);

    // --- playing ---------------------------------------------------------------------------
    bool IsPlaying();
    void StartPlayback();
    void PausePlayback();
    void TogglePlayStop();
    void TogglePlayPause();
    // The stop button: a preview waits at the selection's start; the editor stops (and a
    // recording's end refreshes the timings).
    void Stop();
    void PlayIntro();
    void PlayHook();
    void PlayEnding();
    // False (after its message) when the cart has no loop.
    bool PlayLoop();
    // The preview player's position tick: a selection played in mode 1 stops at its end.
    void PlayerPositionTick();
    // The preview player's loop from the cart's loop points.
    void SetUpPlayerLoop();

private:
    bool hasItem() const;
    qint32 mode() const;
    qint32 playMode() const { return Hooks.PlayMode ? Hooks.PlayMode() : PlayMode; }
    qint32 playerState() const;
    qint32 editorState() const;
    qint64 toUnit(float seconds) const;
    float toSeconds(qint64 unit) const;
    bool audioSelected() const;
    void step(float seconds, int sign);
    // Every move of the position goes through these, so what shows it follows.
    void moveEditor(qint64 unit);
    void seekPlayer(float seconds);
    void positionMoved();
    void playSection(float start, float end, float highlightLength);
    void call(const std::function<void()>& f) const
    {
        if (f)
            f();
    }

    cFluvoEditModel& mModel;
};
