#pragma once

#include "controls/render/Twips.h"

#include <array>

// Where the customise window's controls sit, in twips. The three pages share one place;
// the page controls' own controls are placed within their page.
namespace frmCustomiseLayout {

constexpr qint32 InnerWidth = 9015;
constexpr qint32 InnerHeight = 6210;

constexpr std::array<Twips::tyPlace, 12> Places{{
    {"Picture1", 120, 120, 2235, 5475},
    {"picCorvanePrefs", 2400, 120, 6495, 5475},
    {"picAudioPrefs", 2400, 120, 6495, 5475},
    {"picAppearance", 2400, 120, 6495, 5475},
    {"cmdResetPreferences", 120, 5715, 1815, 375},
    {"cmdLanguage", 2055, 5715, 1815, 375},
    {"cmdOK", 6345, 5715, 1215, 375},
    {"cmdCancel", 7680, 5715, 1215, 375},
    // Within Picture1.
    {"pnlCorvane", 60, 60, 2115, 1095},
    {"pnlAudiowall", 60, 1215, 2115, 1095},
    {"pnlAppearance", 60, 2370, 2115, 1095},
    // Within picAudioPrefs.
    {"chkEditorDescriptions", 240, 240, 6015, 315},
}};

// Within picCorvanePrefs.
constexpr std::array<Twips::tyPlace, 2> CorvanePlaces{{
    {"chkSearchWholeWords", 240, 240, 6015, 315},
    {"chkSearchMatchCase", 240, 615, 6015, 315},
}};

// Within picAppearance.
constexpr std::array<Twips::tyPlace, 9> AppearancePlaces{{
    {"tbsSample", 240, 240, 3255, 2655},
    {"HDSample", 3735, 240, 2520, 1095},
    {"pnlDarkText", 3735, 1455, 1200, 615},
    {"pnlLightText", 5055, 1455, 1200, 615},
    {"cmdChangeColour", 240, 3135, 2655, 375},
    {"cmdDefaultColours", 2895, 3135, 375, 375},
    {"cmdTextColour", 240, 3630, 3030, 375},
    {"cmdInnerText", 240, 4125, 3030, 375},
    {"lblSample", 3735, 2190, 2520, 705},
}};

} // namespace frmCustomiseLayout
