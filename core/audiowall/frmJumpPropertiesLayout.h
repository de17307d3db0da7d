/*
 * Fixes the inner size of the jump button editor and where its controls sit.
 */
#pragma once

#include "controls/render/Twips.h"

#include <array>

// The jump button editor's places, in twips.
namespace frmJumpPropertiesLayout {

constexpr qint32 InnerWidth = 4815, InnerHeight = 2040;

// An entry is name, left, top, width, height. The right edges 3060 + 1635 and 3495 + 1200 both
// give 4695, 120 short of InnerWidth.
constexpr std::array<Twips::tyPlace, 9> Places{{
    {"lblCaption", 120, 180, 900, 255},
    {"txtCaption", 1020, 150, 1920, 315},
    {"lblDestination", 120, 600, 900, 255},
    {"txtDestination", 1020, 570, 1920, 315},
    {"lblIcon", 120, 1020, 900, 255},
    {"comboIcon", 1020, 990, 1920, 315},
    {"pnlJump", 3060, 150, 1635, 1095},
    {"cmdOk", 2160, 1500, 1200, 420},
    {"cmdCancel", 3495, 1500, 1200, 420},
}};

} // namespace frmJumpPropertiesLayout
