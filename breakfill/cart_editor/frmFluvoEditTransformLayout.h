#pragma once

#include "controls/render/Twips.h"

#include <QString>
#include <functional>
#include <vector>

// The transform parameter dialog in twips: its pages, the value-entry rows on them, and the
// window around the page that is shown.
namespace frmFluvoEditTransformLayout {

// The pages, in the order of enPage.
enum enPage {
    pgNormalise = 0,
    pgRMSNormalise,
    pgAmplify,
    pgMixPaste,
    pgDeleteSilence,
    pgTimeStretch,
    pgCompand,
    pgVibrato,
    pgPitch,
    pgFlanger,
    pgDelay,
    pgCount
};

struct tyPage {
    const char* Frame;
    qint32 Width, Height;
};
constexpr tyPage kPages[pgCount] = {
    {"fraNormalise", 3255, 735},    {"fraRMSNormalise", 3255, 495}, {"fraAmplify", 5175, 1455},
    {"fraMixPaste", 5115, 2415},    {"fraDeleteSilence", 6855, 1215}, {"fraTimeStretch", 6015, 1995},
    {"fraCompand", 3495, 1275},     {"fraVibrato", 5115, 1215},     {"fraPitch", 5115, 855},
    {"fraFlanger", 5655, 3735},     {"fraDelay", 5655, 1995},
};

// What a box keeps when it loses the focus.
enum enLeave { lvNone = 0, lvRange, lvZeroOrMore };

// One value of a page: its row's caption, text box, slider (none when SliderMax is 0), unit.
struct tyEntry {
    enPage Page;
    const char* Caption; // empty when the window sets it per use
    const char* CaptionName;
    const char* Text;
    const char* Slider;
    qint32 SliderMin, SliderMax;
    const char* Unit;
    enLeave Leave;
    qint32 LeaveMin, LeaveMax;
    qint32 MaxChars;
};
constexpr tyEntry kEntries[] = {
    {pgNormalise, "'Peak' Normalise to Volume Level:", "lblNormaliseLevelDesc", "txtNormaliseLevel", nullptr, 0, 0, "%", lvRange, 1, 100, 3},
    {pgRMSNormalise, "'RMS' Normalise to Volume Level:", "lblRMSNormaliseLevelDesc", "txtRMSNormaliseLevel", nullptr, 0, 0, "%", lvRange, 1, 100, 3},
    {pgAmplify, "Amplification Level:", "lblAmplifyLevelDesc", "txtAmplifyLevel", "sldAmplify", 0, 300, "%", lvRange, 1, 2000, 4},
    {pgMixPaste, "Original Audio Level:", "lblMixPasteOriginalDesc", "txtMixPasteOriginal", "sldMixPasteOriginal", 0, 300, "%", lvRange, 1, 100, 4},
    {pgMixPaste, "Pasted Audio Level:", "lblMixPasteNewAudioDesc", "txtMixPasteNewAudio", "sldMixPasteNewAudio", 0, 300, "%", lvNone, 0, 0, 4},
    {pgDeleteSilence, "Silence is defined as where the Audio Level is below (negative):", "lblSilenceThresholdDesc", "txtSilenceThreshold", nullptr, 0, 0, "%", lvRange, 0, 100, 3},
    {pgDeleteSilence, "Duration that the Audio Level must be below this level before it is deleted:", "lblSilenceAttackDesc", "txtSilenceAttack", nullptr, 0, 0, "milliseconds", lvZeroOrMore, 0, 0, 6},
    {pgDeleteSilence, "Duration that the Audio Level must be above this level to be kept:", "lblSilenceReleaseDesc", "txtSilenceRelease", nullptr, 0, 0, "milliseconds", lvZeroOrMore, 0, 0, 6},
    {pgCompand, "", "lblCompandPercentDesc", "txtCompandPercent", nullptr, 0, 0, "%", lvRange, 1, 100, 3},
    {pgCompand, "", "lblCompandThresholdDesc", "txtCompandThreshold", nullptr, 0, 0, "%", lvRange, 1, 100, 3},
    {pgCompand, "Reaction Time:", "lblCompandReactionDesc", "txtCompandReaction", nullptr, 0, 0, "milliseconds", lvNone, 0, 0, 4},
    {pgVibrato, "Strength:", "lblVibratoDepthDesc", "txtVibratoDepth", "sldVibratoDepth", 1, 100, "%", lvRange, 1, 100, 4},
    {pgVibrato, "Frequency:", "lblVibratoFrequencyDesc", "txtVibratoFrequency", nullptr, 0, 0, "hz", lvRange, 1, 99999, 5},
    {pgPitch, "Rate:", "lblPitchRateDesc", "txtPitchRate", "sldPitchRate", 1, 200, "%", lvRange, 1, 200, 4},
    {pgFlanger, "Effect Level:", "lblFlangeMixDesc", "txtFlangeMix", "sldFlangeMix", 1, 100, "%", lvRange, 1, 100, 3},
    {pgFlanger, "Effect Repeat Level:", "lblFlangeRepeatLevelDesc", "txtFlangeRepeatLevel", "sldFlangeRepeatLevel", 0, 100, "%", lvRange, 1, 100, 3},
    {pgFlanger, "Effect Delay Rate:", "lblFlangeDelayRateDesc", "txtFlangeDelayRate", "sldFlangeDelayRate", 1, 100, "ms", lvRange, 1, 100, 3},
    {pgFlanger, "Sweep Depth:", "lblFlangeSweepDepthDesc", "txtFlangeSweepDepth", "sldFlangeSweepDepth", 0, 100, "%", lvRange, 1, 100, 3},
    {pgFlanger, "Effect Sweep Rate:", "lblFlangeSweepRateDesc", "txtFlangeSweepRate", "sldFlangeSweepRate", 0, 100, "%", lvRange, 1, 100, 3},
    {pgDelay, "Delay Level:", "lblDelayMixDesc", "txtDelayMix", "sldDelayMix", 0, 100, "%", lvRange, 1, 100, 3},
    {pgDelay, "Delay Repeat Level:", "lblDelayRepeatLevelDesc", "txtDelayRepeatLevel", "sldDelayRepeatLevel", 0, 100, "%", lvRange, 1, 100, 3},
    {pgDelay, "Delay Time :", "lblDelayTimemsDesc", "txtDelayTimems", nullptr, 0, 0, "milliseconds", lvNone, 0, 0, 6},
};
constexpr int kEntryCount = int(sizeof kEntries / sizeof kEntries[0]);

// Fixed sizes.
constexpr qint32 kButtonWidth = 1215, kButtonHeight = 375;
constexpr qint32 kFrameLeft = 120, kFrameTop = 420, kTabLeft = 120, kTabTop = 120;
constexpr qint32 kTextWidth = 735, kSliderWidth = 1800;
constexpr qint32 kRowPitch = 360, kSliderRowPitch = 540;

// The window around one page: the tab, the two buttons and the client size.
struct tyWindow {
    Twips::tyPlace Tab, Ok, Cancel;
    qint32 ClientWidth = 0, ClientHeight = 0;
};
inline tyWindow ComputeWindow(qint32 frameWidth, qint32 frameHeight)
{
    tyWindow w;
    const qint32 tabWidth = kFrameLeft + frameWidth + 90;
    const qint32 tabHeight = kFrameTop + frameHeight + 90;
    w.Tab = {"tbsTransform", kTabLeft, kTabTop, tabWidth, tabHeight};
    w.ClientWidth = kTabLeft + tabWidth + 120;
    w.Cancel = {"cmdCancel", w.ClientWidth - 120 - kButtonWidth, kTabTop + tabHeight + 90, kButtonWidth, kButtonHeight};
    w.Ok = {"cmdOK", w.Cancel.Left - 120 - kButtonWidth, w.Cancel.Top, kButtonWidth, kButtonHeight};
    w.ClientHeight = w.Ok.Top + kButtonHeight + 90;
    return w;
}

// The time-stretch page's caution, which wraps in its label.
constexpr const char* kCautionText =
    "Changing the length of a piece of audio by more than 5% while preserving the pitch can produce odd results!";

// The width in twips a caption needs.
using Measure = std::function<qint32(const QString& text)>;

// The places of one page's rows (captions, sliders, boxes, units and the page's other
// labels) and the page's size: the frame's own size, or more when a caption needs it.
struct tyNamedPlace {
    QString Name;
    qint32 Left, Top, Width, Height;
};
struct tyPageLayout {
    std::vector<tyNamedPlace> Places;
    qint32 Width = 0, Height = 0;
};
tyPageLayout ComputePage(enPage page, const Measure& measure);
// The name of an entry's unit label ("txtAmplifyLevel" has "lblAmplifyLevelUnit").
QString UnitName(const tyEntry& entry);
// The captions the compress-or-expand page shows, per use.
QString CompandPercentCaption(bool compress);
QString CompandThresholdCaption(bool compress);

} // namespace frmFluvoEditTransformLayout
