#pragma once

#include "breakfill/cart_editor/cFluvoTimings.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class IHardDiskItem;
namespace platform {
class IAudioEditor;
class IEditorPositions;
} // namespace platform

// Rules of the cart editor's audio controls that need no window: where the set-marker
// buttons read their times, the zoom steps, what the selection enables, the level meters,
// the progress yield and the paste menu's pad entries.
namespace FluvoControlsFN {

// Transport states of the editor.
enum enEditorState : qint32 { esStopped = 0, esPlaying = 1, esRecording = 2, esPaused = 5 };
// Preview player states.
enum enPlayerState : qint32 { psPlaying = 5, psReady = 9, psReadyToo = 11, psNoAudio = 18 };

// --- where the buttons read their times ------------------------------------------------
cFluvoTimings::tyPositions EditorPositions(platform::IEditorPositions& positions, qint32 editorState);
// The preview: mode 2 with the waveform's selection, mode 1 the player's position only.
struct tyPreview {
    qint32 Mode = 1;
    qint32 PlayerState = psNoAudio;
    double PlayerPosition = 0;
    double WaveSelectionStart = 0;
    double WaveSelectionLength = 0;
    bool AudioSelected = false;
};
cFluvoTimings::tyPositions PreviewPositions(const tyPreview& preview);

// --- zoom (sample counts of the editor's audio) ----------------------------------------
// The middle half of the view; nothing for a view narrower than 5 samples.
void ZoomIn(platform::IAudioEditor& editor);
// Twice the width around the middle, held inside the audio.
void ZoomOut(platform::IAudioEditor& editor);
// Around the selection start (or end): off screen it scrolls there keeping the width, on
// screen it narrows to half the width around it. The view never starts before sample 0 nor
// ends past the audio's end.
void ZoomSelectionPoint(platform::IAudioEditor& editor, bool selectionEnd);
// --- the selection and what it enables ------------------------------------------------
struct tyHighlightInput {
    qint32 AudioMode = 1;
    qint32 EditorState = esStopped;
    // Editor mode: seconds through the editor's positions.
    double EditorPosition = 0;
    double EditorSelectionLength = 0; // end - start
    bool AudioSelected = false;
    qint64 EditorSamples = 0;
    // Waveform view.
    bool WaveHasPeaks = false;
    double WaveSelectionStart = 0;
    double WaveSelectionLength = 0;
    // Preview player.
    qint32 PlayerState = psNoAudio;
    double PlayerPosition = 0;
    double StoredLength = 0;
    // What the window held before.
    double SelectionStart = 0;
    double SelectionLength = 0;
};
struct tyHighlight {
    double SelectionStart = 0;
    double SelectionLength = 0;
    bool Selected = false;
    // Unset: the buttons keep their state.
    std::optional<bool> RmsNormalise;
    std::optional<bool> ClipButtonsVisible;
    bool SelectionPanelVisible = false;
    // One wide loop-start button over both places.
    bool LoopButtonsJoined = false;
    // The audio toolbar's keys with their enabled state, in order.
    std::vector<std::pair<QString, bool>> Keys;
};
tyHighlight WaveHighlight(const tyHighlightInput& in);
// The keys the selection decides.
const QStringList& SelectionKeys();

// --- editor events --------------------------------------------------------------------
// A meter's value for a reported level: 90 fills it; 0 while the editor is stopped.
qint32 MeterValue(qint32 level, qint32 editorState);
// Whether the progress handler lets other events run now (more than half a second since
// the stamp); the stamp moves only then.
bool ProgressYields(tyDateTime& stamp, const tyDateTime& now);
// The editor's audio length became NewLength: a cart that had no audio (a stored length
// of 0 or below) takes its points from it. True when the times must be shown again (the length changed).
bool ApplyNewLength(IHardDiskItem& item, double newLength);

// The paste menu's pad entries are offered once the pad holds a clip.
bool PadEntriesEnabled(qint32 padClips);

// --- the transport and timing buttons -------------------------------------------------
struct tyTransportInput {
    qint32 AudioMode = 1;
    // The editor's state in mode 3; the preview player's state and position otherwise.
    qint32 EditorState = esStopped;
    qint32 PlayerState = psNoAudio;
    double PlayerPosition = 0;
    bool LoopTicked = false;
    bool Standalone = false;
    bool HasCart = false;
    double IntroLength = 0, HookLength = 0, Length = 0;
};
struct tyTransportButtons {
    // 0 stopped, 1 playing, 2 recording, 5 paused; any other value is busy.
    qint32 PlayState = esStopped;
    // Something plays, records or pauses.
    bool Active = false;
    bool AudioPresent = false;
    QString LoopCaption = "Set";
    // Unset: the loop's set buttons keep their state.
    std::optional<bool> LoopButtons;
    bool SetButtons = false;     // the six timing-set buttons and hovPlayEnding
    bool TimingPlay = false;     // the timing play buttons of the intros and the extro
    bool TimingPlayHook = false; // the timing play buttons of the hook
    bool PlayIntro = false, PlayHook = false, AutoExtro = false;
    bool Stop = false, PlayPause = false, PausePicture = false;
    bool SeekEnd = false, RewindForward = false, SeekStart = false;
    bool Record = false;
    // "Play Loop": a cart's audio with "Loop a section" ticked.
    bool PlayLoop = false;
    bool PlayModeButton = false;
    std::optional<bool> ExportTransport;
    bool Edit = false;
};
// The play state as the buttons see it: the editor's own in mode 3; from the preview player
// otherwise, a pause at the very start counting as stopped.
qint32 PlayStateOf(const tyTransportInput& in);
tyTransportButtons TransportButtons(const tyTransportInput& in);

// --- the timing points' hardware lines ---------------------------------------------------
struct tyHardwareLineEntry {
    QString Text; // the number, a blank and the line's name
    qint32 Number = 0;
};
// The lines a timing point's command can set: every hardware number (1 to 300) whose line
// lies within the lines configured on its card, in number order.
std::vector<tyHardwareLineEntry> HardwareLineEntries();

} // namespace FluvoControlsFN
