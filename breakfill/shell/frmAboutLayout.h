/*
 * Gives each control of the about window its place in a table, a row pairing an object name with
 * left, top, width and height in twips.
 */
#pragma once

#include "controls/render/Twips.h"

#include <array>

// Where the about window's controls sit, in twips.
namespace frmAboutLayout {

// Leaves a margin of 120: the widest rows end at 120 + 6000 = 6120, and cmdSysInfo, the lowest
// control, ends at 2985 + 555 = 3540.
constexpr qint32 InnerWidth = 6240;
constexpr qint32 InnerHeight = 3660;

// The 12 has to follow the number of rows: too many rows don't compile, too few leave empty
// entries at the end.
constexpr std::array<Twips::tyPlace, 12> Places{{
    {"picLogo", 120, 120, 1215, 1215},
    {"lblProductNameDesc", 1500, 120, 4620, 375},
    {"lblVersion", 1500, 555, 4620, 255},
    {"lblCopyright", 1500, 870, 4620, 1035},
    {"Line1_0", 120, 2010, 6000, 15},
    {"lblSupportDesc", 120, 2130, 1800, 255},
    {"lblSupportWeb", 1980, 2130, 4140, 255},
    {"lblSupportEmailDesc", 120, 2445, 1800, 255},
    {"lblSupportEmail", 1980, 2445, 4140, 255},
    {"Line1_1", 120, 2820, 6000, 15},
    {"cmdSysInfo", 120, 2985, 615, 555},
    {"cmdOK", 4905, 3075, 1215, 375},
}};

} // namespace frmAboutLayout
