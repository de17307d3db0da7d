#pragma once

#include "controls/render/Twips.h"

// Where the cart editor's timing row, zoom column, record button, meters and selection panel
// first stand, in twips inside their panels; the window's resize rules move them afterwards.
namespace frmFluvoEditControlsLayout {

// The timing row needs this height: the nudge and play buttons above the set buttons, the
// time boxes in the set buttons' lower part.
constexpr qint32 kTimingRowHeight = 1215;
// Six slots end before the keyboard help button at the row's right.
constexpr qint32 kSlotWidth = 1065;
constexpr qint32 kSlotGap = 30;
constexpr qint32 kNudgeWidth = 200;
constexpr qint32 kSmallButtonHeight = 375;
constexpr qint32 kSetButtonTop = 360;
// The set button ends above its time box, so its caption stays in sight.
constexpr qint32 kSetButtonHeight = 405;
constexpr qint32 kTimeBoxTop = 780;
constexpr qint32 kTimeBoxWidth = 1050;
constexpr qint32 kTimeBoxHeight = 300;
constexpr qint32 kZoomColumnWidth = 750;

constexpr Twips::tyPlace kControls[] = {
    // audio area (inside the cover): the zoom column beside the waveform, the record button,
    // the selection panel and the clip buttons below the section buttons
    {"picZoomControls", 10290, 120, kZoomColumnWidth, 1500},
    // the record button ends the transport strip
    {"hovRecord", 7560, 0, 1215, 660},
    {"pnlSelection", 8475, 2100, 1800, 315},
    {"lblSelectionDesc", 45, 30, 360, 255},
    {"lblSelectionLength", 420, 30, 1320, 255},
    {"hovWaveExportClip", 8475, 2475, 1140, 315},
    {"hoxWaveAddClipToPad", 9675, 2475, 1140, 315},
    // the loop frame's set buttons, side by side after the end time, so that the start's
    // button can widen over the end's while a selection sets the whole loop
    {"cmdSetLoopStart", 4140, 735, 600, 315},
    {"cmdSetLoopEnd", 4800, 735, 600, 315},
    // the copyright page's durations, in the timing panel below the rights reference; the
    // boxes wide enough for their whole captions
    {"chkCopyrightMusicDuration", 60, 1770, 2280, 315},
    {"mtxtCopyrightMusicDuration", 2340, 1770, 795, 315},
    {"chkCopyrightTotalDuration", 60, 2130, 2280, 315},
    {"mtxtCopyrightTotalDuration", 2340, 2130, 795, 315},
};

// The timing slot's places (slot 0 to 5, left to right).
inline Twips::tyPlace NudgeLeftPlace(int slot)
{
    return {"", slot * (kSlotWidth + kSlotGap), 0, kNudgeWidth, kSmallButtonHeight};
}
inline Twips::tyPlace PlayPlace(int slot)
{
    return {"", slot * (kSlotWidth + kSlotGap) + kNudgeWidth, 0, kSlotWidth - 2 * kNudgeWidth, kSmallButtonHeight};
}
inline Twips::tyPlace NudgeRightPlace(int slot)
{
    return {"", slot * (kSlotWidth + kSlotGap) + kSlotWidth - kNudgeWidth, 0, kNudgeWidth, kSmallButtonHeight};
}
inline Twips::tyPlace SetButtonPlace(int slot)
{
    return {"", slot * (kSlotWidth + kSlotGap), kSetButtonTop, kSlotWidth, kSetButtonHeight};
}
inline Twips::tyPlace TimeBoxPlace(int slot)
{
    return {"", slot * (kSlotWidth + kSlotGap) + (kSlotWidth - kTimeBoxWidth) / 2, kTimeBoxTop, kTimeBoxWidth,
            kTimeBoxHeight};
}

} // namespace frmFluvoEditControlsLayout
