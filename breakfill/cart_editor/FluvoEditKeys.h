#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The cart editor's keyboard, its toolbars' menu entries and which commands a window offers,
// as plain functions of the window's state, so the window only carries out what they say.
namespace FluvoEditKeys {

// Windows virtual-key codes and shift bits the keyboard table uses.
enum enShift : int { ksShift = 1, ksCtrl = 2, ksAlt = 4 };

enum enKeyCommand {
    kcNone = 0,
    kcAudioButton,     // ProcessAudioButton with Button
    kcNextTab,
    kcPreviousTab,
    kcSelectAndPlayPoint, // select Point, then play from it
    kcPlayPoint,       // play from Point (already selected)
    kcPlayHook,
    kcPlayIntro,
    kcStartPlayback,
    kcTogglePlayStop,
    kcNudgeLeft,       // Point
    kcNudgeRight,      // Point
    kcSeekBackward,    // Seconds
    kcSeekForward,     // Seconds
    kcFullEditor,
    kcNavPrevious,
    kcNavNext,
    kcSaveAndClose,
    kcDeleteSelection,
};

// What kind of control has the focus.
enum enActive { acOther = 0, acEditor, acWaveForm, acTextBox };

struct tyKeyState {
    bool FullEditorRunning = false;
    bool TabsVisible = true;
    bool IntroMidEnabled = true;
    int SelectedTimingPoint = 1;
    bool CartRecording = false;
    bool Standalone = false;
};

struct tyKeyAction {
    enKeyCommand Command = kcNone;
    QString Button;
    int Point = 0;
    float Seconds = 0.0f;
    // The key is taken from the focused control.
    bool Consumed = false;
};

// The command of a key pressed in the window (after the players had their look).
tyKeyAction KeyDown(int keyCode, int shift, enActive active, const tyKeyState& state);

// What Escape does: stop the playing audio, ask to close, or nothing (recording into the cart).
enum enEscape { esPass = 0, esStop, esClose, esIgnore };
enEscape KeyPress(int keyAscii, bool playing, bool cartRecording);

// The tab after (or before) the selected one, from 1 to count.
int NextTab(int selected, int count);
int PreviousTab(int selected, int count);

// The audio toolbar's menu entries: what an entry's key runs.
enum enMenuCommand {
    mcAudioCopy = 1,
    mcCopyToClipboard,
    mcCopyToCart,
    mcPasteFromClipboard,
    mcAudioPaste,
    mcAudioMixPaste,
    mcInsertFile,
    mcMixInsertFile,
    mcInsertPad,
    mcMixInsertPad,
    mcPasteCart,
    mcMixPasteCart,
    mcLeftChannel,
    mcRightChannel,
    mcAudioButton, // ProcessAudioButton with the key unchanged
};
enMenuCommand MenuCommand(const QString& key);

// One entry of an audio toolbar button's drop-down menu; "-" is a separator line.
struct tyMenuEntry {
    const char* Button;
    const char* Text;
    const char* Key;
};
// The entries of every audio toolbar menu, in their order.
const std::vector<tyMenuEntry>& AudioMenuEntries();

// Which commands a window offers, from its state.
struct tyWindowState {
    bool HasCart = false;        // a cart is open
    bool Standalone = false;
    bool HasAudio = false;       // the item has audio (recorded)
    bool AudioLoaded = false;    // the audio is in the editor
    bool Edited = false;
    bool Busy = false;           // loading or saving
    bool CartRecording = false;
    bool FullEditorNamed = false;
};

struct tyCommandStates {
    bool Save = false;
    bool SaveAs = false;
    bool Close = false;
    bool Open = false;
    bool FullEditor = false;
    bool ScanAudio = false;
    bool OpenFullEditor = false;
    bool Descriptions = false;
    bool Timing = false;
    bool Pictures = false;
};
tyCommandStates CommandStates(const tyWindowState& state);

// The audio toolbar's buttons (their keys, separators by their "sep" keys) from left to right,
// and whether a key names a command of the audio toolbar's dispatcher.
QStringList AudioToolbarKeys();
bool AudioCommandAvailable(const QString& key);

} // namespace FluvoEditKeys
