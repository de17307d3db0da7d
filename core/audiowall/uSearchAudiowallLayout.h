#pragma once

#include "controls/render/Twips.h"

#include <array>

// The search control's places, in twips: the inputs on the page of tbsFind, the time and
// ending rules inside picTimeRules, and what moves when the control is resized.
namespace uSearchAudiowallLayout {

// The search inputs' tab strip keeps this width; the control needs this much to show them.
constexpr qint32 FindWidth = 5280;
constexpr qint32 DesignWidth = 13500, DesignHeight = 8100;
// The "cart" panel of the status bar; the "progress" panel starts where it ends.
constexpr qint32 CartPanelWidth = 3600;
// Below this width or height nothing moves.
constexpr qint32 MinimumSize = 1000;
// The search animation plays only on a control at least this wide.
constexpr qint32 AnimationWidth = 7400;
constexpr qint32 Gap = 60;

// Children of the tab page.
constexpr std::array<Twips::tyPlace, 10> PagePlaces{{
    {"lblSearchDesc", 120, 120, 1500, 255},
    {"comboSearch", 120, 390, 4920, 315},
    {"lblFindOptionsDesc", 120, 810, 1500, 255},
    {"ctlOptions", 120, 1080, 4920, 2880},
    {"chkRange", 120, 4050, 3000, 285},
    {"txtRangeStart", 360, 4380, 1200, 315},
    {"lblRangeSepDesc", 1620, 4410, 180, 255},
    {"txtRangeEnd", 1860, 4380, 1200, 315},
    {"picTimeRules", 120, 4800, 3960, 1560},
    {"picAnimation", 4140, 4800, 960, 990},
}};

// Children of picTimeRules.
constexpr std::array<Twips::tyPlace, 8> RulePlaces{{
    {"chkTimeSearch", 60, 60, 1800, 285},
    {"lblTimeDesc", 300, 390, 2160, 255},
    {"mskLength", 300, 690, 960, 315},
    {"lblTimeDesc2", 1320, 720, 360, 255},
    {"comboLength", 1740, 690, 1260, 315},
    {"lblMinSec", 2520, 390, 1380, 255},
    {"chkEndingRules", 60, 1110, 1800, 285},
    {"comboEnding", 1920, 1080, 1800, 315},
}};

constexpr qint32 FindButtonWidth = 960, FindButtonHeight = 420;

// The Find button 60 twips right of the rules, its bottom level with theirs; the animation
// takes the button's left.
struct tyFindPlace {
    Twips::tyPlace cmdFind, picAnimation;
};
tyFindPlace PlaceFindButton(const Twips::tyPlace& picTimeRules, const Twips::tyPlace& picAnimation);

struct tyResizeLayout {
    bool Moved = false;
    Twips::tyPlace tbsFind{"tbsFind", 0, 0, 0, 0}, lvwHDItems{"lvwHDItems", 0, 0, 0, 0},
        StatusBar1{"StatusBar1", 0, 0, 0, 0}, prgProgress{"prgProgress", 0, 0, 0, 0};
};
// The places for an inner size, the status bar's height and the "progress" panel's left.
tyResizeLayout ComputeLayout(qint32 innerWidth, qint32 innerHeight, qint32 statusHeight, double progressPanelLeft);

// The width of the Title, Artist and Description columns of a results list so wide.
qint32 TextColumnWidth(qint32 listWidth);

} // namespace uSearchAudiowallLayout
