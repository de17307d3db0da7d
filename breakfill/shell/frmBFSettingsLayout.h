#pragma once

#include "controls/render/Twips.h"

#include <array>

// Where the program settings window's controls sit, in twips; the frame sits on the tab's
// page and the list inside the frame. Wide enough for the longest option at the default font.
namespace frmBFSettingsLayout {

constexpr qint32 InnerWidth = 8415;
constexpr qint32 InnerHeight = 3915;

constexpr std::array<Twips::tyPlace, 5> Places{{
    {"tbsSettings", 120, 120, 8175, 3135},
    {"frmOtherOptions", 120, 120, 7875, 2475},
    {"ctlGeneral", 120, 330, 7635, 2025},
    {"cmdOK", 5745, 3420, 1215, 375},
    {"cmdCancel", 7080, 3420, 1215, 375},
}};

} // namespace frmBFSettingsLayout
