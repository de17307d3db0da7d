#pragma once

#include "controls/render/Twips.h"

#include <array>

// Where the radio clock tester's controls stand, in twips.
namespace frmRadioClockTesterLayout {

constexpr qint32 InnerWidth = 4800;
constexpr qint32 InnerHeight = 2040;

constexpr std::array<Twips::tyPlace, 4> Window{{
    {"Label1", 120, 120, 4560, 255},
    {"pnlSignalStrength", 120, 480, 4560, 375},
    {"Label2", 120, 960, 4560, 255},
    {"cmdOk", 3465, 1500, 1215, 375},
}};

} // namespace frmRadioClockTesterLayout
