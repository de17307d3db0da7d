#pragma once

#include "platform/audioedit/IAudioEditor.h"
#include "platform/playout/IHardDiskItem.h"

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

// What the cart editor does with its audio that needs no screen: the timing markers on the
// editor, the timing values kept inside the audio, the overview's bands, the position's
// section, the zoom buttons' states, and the texts and numbers of the audio commands.
namespace FluvoEditAudioFN {

// Colours in the Windows order (blue in the high byte).
constexpr quint32 kGreen = 0x00FF00, kRed = 0x0000FF, kBlue = 0xFF0000, kWhite = 0xFFFFFF;
constexpr quint32 kGrey = 0xA0A0A0, kLightGrey = 0xC0C0C0, kPreIntro = 0xFF5050;
constexpr quint32 kButtonText = 0x80000012;
quint32 IntroMidColour();

// Brings the editor's markers "1" intro, "2" intro mid, "3" extro, "4" hook and "5" loop into
// line with the item: the timing markers are always there (the intro mid one while it is
// used), the hook and loop markers come and go with their values.
void UpdateMarkers(platform::IAudioEditor& editor, const IHardDiskItem& item, bool loopTicked, bool introMidEnabled);
// The markers a freshly loaded audio gets before they are placed.
void AddTimingMarkers(platform::IAudioEditor& editor, bool introMidEnabled);

// The audio's true length in seconds from the editor.
double EditorSeconds(const platform::IAudioEditor& editor);
// Takes the true length over (an extro at the old end follows the end) and keeps every timing
// value inside the audio, writing them back to the item.
void CorrectLength(IHardDiskItem& item, float trueLength);
void LimitTimingValues(IHardDiskItem& item, bool loopTicked);
constexpr float kMinimumLoop = 4.5f;

// Starts and ends are held inside the audio, the end not before the start.
void ZoomToRange(platform::IAudioEditor& editor, qint64& start, qint64& end);

// The six zoom buttons: full, in, out, selection, selection start, selection end.
struct tyZoomStates {
    bool Full = false, In = false, Out = false, Selection = false, SelectionStart = false, SelectionEnd = false;
};
tyZoomStates ZoomStates(qint32 viewMode, bool hasScanner, qint64 viewStart, qint64 viewEnd, qint64 extent, bool selected);
// A selection exists in the editor (view mode 3) or the waveform's highlight is 3 or more.
bool AudioSelected(qint32 viewMode, const platform::IAudioEditor& editor, qint32 waveHighlight = 0);

// One filled box of the overview, in seconds; rows 0 full height, 1 upper half, 2 lower half.
struct tyBand {
    double From = 0, To = 0;
    int Rows = 0;
    quint32 Colour = 0;
    bool Line = false;
};
// The boxes in drawing order (later ones over earlier ones); none without a duration.
std::vector<tyBand> OverviewBands(const IHardDiskItem& item, bool introMidEnabled);

struct tySection {
    QString Text;
    quint32 Colour = 0;
};
tySection PositionSection(double position, const IHardDiskItem& item);
// Where the play progress bar (of the maximum) or the waveform's cursor (of its extent) stands for
// a position; none when the player reports no length, so nothing is placed.
std::optional<qint64> ProgressValue(double position, double playerLength, qint64 maximum);

// "#.##": trailing zeros dropped, the point kept, no leading zero ("12." and ".5").
QString HashDotHash(double value);
// The name a pad clip is offered under.
QString PadClipPrefix(double selectionStart, double selectionEnd, double endPoint);

// The stretch both callers hand on: old length over new length, in percent.
float StretchPercentage(float currentLength, float newLength);
// Seconds to whole milliseconds, halves to the even number.
qint32 MillisecondsOf(double seconds);
// The level the dynamics and silence operations take for a threshold in percent: the percent
// runs on a decibel scale, 0% nothing (no sample is below it), 1% about -95 dBFS, 100% full
// scale, so the usual 60% (-38.4 dBFS) finds real silence and leaves programme audio alone.
qint32 PercentToLevel(float percent);
constexpr double kLevelScaleDb = 96.0;

// The audio toolbar's tooltips ("" for none) and the buttons that carry the tag "edit".
QString AudioButtonTip(const QString& key);
bool AudioButtonIsEdit(const QString& key);

// What the audio toolbar's buttons and menu entries are enabled from.
struct tyAudioState {
    bool Loaded = false;   // the audio is in the editor (view mode 3)
    bool Busy = false;     // a long operation runs, or the window loads or saves
    bool Samples = false;  // the editor holds audio
    bool Selected = false;
    bool ClipHasAudio = false;
    bool CanUndo = false, CanRedo = false;
    bool CartFile = false; // a cart (not a plain file) with an audio file
    bool PadClips = false; // the pad holds a clip to mix down
    bool Stopped = true;   // the editor neither plays nor records
    qint32 Channels = 2;   // of the audio in the editor
    qint32 PlayMode = 2;
};
// A toolbar button's state, and a drop-down entry's (the paste button's first entries share
// its key and need the clip, which the button itself does not).
bool AudioButtonEnabled(const QString& key, const tyAudioState& s);
bool AudioMenuEntryEnabled(const QString& key, const tyAudioState& s);

// Converting the cart's file is offered where its format may change: other formats allowed, or
// a cart whose format is not the default one (never for a plain file). RMS normalising the
// whole file is offered where the audiowall normalises by RMS (mode 1).
bool AudioFormatButtonShown(bool standalone, bool otherFormatsAllowed, const QString& itemFormat,
                            const QString& defaultFormat);
bool RmsNormaliseButtonShown(qint32 defaultNormaliseMode);

} // namespace FluvoEditAudioFN
