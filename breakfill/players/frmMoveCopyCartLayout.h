/*
 * Gives the window's inner size and one row for each named widget, which frmMoveCopyCart uses to
 * size itself and place its children.
 */
#pragma once

#include "controls/render/Twips.h"

#include <array>

// The move and copy window's places, in twips.
namespace frmMoveCopyCartLayout {

constexpr qint32 InnerWidth = 8400, InnerHeight = 4200;

// Each row is name, left, top, width, height. The destination backdrop repeats the source's 4200
// twips to the right (120 becomes 4320), and cmdCancel ends at 7080 + 1200 = 8280, leaving a
// margin of 120.
constexpr std::array<Twips::tyPlace, 16> Places{{
    {"lblSourceCartDesc", 120, 120, 900, 255},
    {"lblSourceCartNumber", 1080, 120, 1200, 255},
    {"picSource", 120, 450, 3960, 2280},
    {"hdSource", 180, 510, 3840, 420},
    {"waveSource", 180, 990, 3840, 1680},
    {"lblDestinationCartDesc", 4320, 120, 600, 255},
    {"txtDestinationCartNumber", 4980, 90, 1200, 315},
    {"cmdFindNextEmptyCart", 6240, 90, 375, 315},
    {"picDestination", 4320, 450, 3960, 2280},
    {"hdDest", 4380, 510, 3840, 420},
    {"waveDestination", 4380, 990, 3840, 1680},
    {"cmdFindNextPersonal", 4320, 2850, 2400, 375},
    {"optMove", 120, 2850, 1200, 375},
    {"optCopy", 1380, 2850, 1200, 375},
    {"cmdOK", 5760, 3600, 1200, 420},
    {"cmdCancel", 7080, 3600, 1200, 420},
}};

} // namespace frmMoveCopyCartLayout
