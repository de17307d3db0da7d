#pragma once

#include "controls/render/Twips.h"

#include <array>

// Where the date and time picker's controls sit, in twips, each within its holder: the
// outer panel on the window, the inner panel in the outer, the month view and the time
// panel in the inner, the time controls in the time panel. The panels' and the window's
// sizes follow from these (frmDatePicker::Setup).
namespace frmDatePickerLayout {

constexpr Twips::tyPlace Outer{"pnlOuter", 120, 120, 0, 0};
constexpr Twips::tyPlace Inner{"pnlInner", 180, 180, 0, 0};
constexpr Twips::tyPlace Month{"dtMonth", 120, 120, 4095, 2895};
constexpr Twips::tyPlace Time{"picTime", 4335, 120, 2415, 2895};

constexpr std::array<Twips::tyPlace, 12> TimePlaces{{
    {"txtDate", 120, 120, 1575, 315},
    {"lblDay", 1755, 120, 540, 315},
    {"cmdHourUp", 120, 600, 375, 315},
    {"txtHours", 555, 600, 495, 315},
    {"lblColon", 1080, 600, 255, 315},
    {"txtMinutes", 1365, 600, 495, 315},
    {"cmdMinuteUp", 1920, 600, 375, 315},
    {"cmdHourDown", 120, 975, 375, 315},
    {"cmdMinuteDown", 1920, 975, 375, 315},
    {"lblBreakfast", 120, 2100, 1035, 255},
    {"lblDrive", 1200, 2100, 1095, 255},
    {"scrollHours", 120, 2415, 2175, 315},
}};

constexpr qint32 ButtonWidth = 1215, ButtonHeight = 375;

} // namespace frmDatePickerLayout
