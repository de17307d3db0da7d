/*
 * Holds compile-time tables of name, left, top, width and height for a dialog and the controls of
 * its three frames. The tops form a chain, each one the bottom of the frame above plus 120, so a
 * changed frame height moves all that lies below it and the dialog's height with it.
 */
#pragma once

#include "controls/render/Twips.h"

#include <array>

// Placement of the audio report's search options, in twips: three frames on the dialog,
// each control in its frame.
namespace frmAudioSearchOptionsLayout {

constexpr int FrameWidth = 6360;
constexpr int ButtonWidth = 1095;
constexpr int ButtonHeight = 345;
constexpr int InnerWidth = FrameWidth + 240;
constexpr int SearchTop = 120, SearchHeight = 1620;
// The search frame ends at 1740, so this one starts at 1860; the audio frame then starts at 2700
// and the buttons at 4950, and the dialog is 5415 high.
constexpr int RangeTop = SearchTop + SearchHeight + 120, RangeHeight = 720;
constexpr int AudioTop = RangeTop + RangeHeight + 120, AudioHeight = 2130;
constexpr int ButtonTop = AudioTop + AudioHeight + 120;
constexpr int InnerHeight = ButtonTop + ButtonHeight + 120;

// The buttons are counted back from the right edge: OK runs from 4230 to 5325 and Cancel from 5385
// to 6480, where the frames end too.
constexpr std::array<Twips::tyPlace, 5> kDialog{{
    {"fraSearch", 120, SearchTop, FrameWidth, SearchHeight},
    {"fraAudioRange", 120, RangeTop, FrameWidth, RangeHeight},
    {"fraAudio", 120, AudioTop, FrameWidth, AudioHeight},
    {"cmdOK", InnerWidth - 120 - 2 * ButtonWidth - 60, ButtonTop, ButtonWidth, ButtonHeight},
    {"cmdCancel", InnerWidth - 120 - ButtonWidth, ButtonTop, ButtonWidth, ButtonHeight},
}};

// The check box columns start at 1080, 2640 and 4200; the last one ends at 6240, level with the
// text box.
constexpr std::array<Twips::tyPlace, 8> kSearch{{
    {"lblSearchString", 120, 330, 900, 255},
    {"txtSearchString", 1080, 285, 5160, 315},
    {"chkSearchTitle", 1080, 690, 1500, 255},
    {"chkSearchArtists", 2640, 690, 1500, 255},
    {"chkSearchDescriptions", 4200, 690, 2040, 255},
    {"chkSearchNotes", 1080, 990, 1500, 255},
    {"chkSearchCopyright", 2640, 990, 3000, 255},
    {"chkSearchSoundEx", 1080, 1290, 5160, 255},
}};

constexpr std::array<Twips::tyPlace, 4> kRange{{
    {"lblCartStart", 120, 345, 1200, 255},
    {"txtStartCart", 1380, 300, 690, 315},
    {"lblEndCart", 2160, 345, 420, 255},
    {"txtEndCart", 2640, 300, 690, 315},
}};

constexpr std::array<Twips::tyPlace, 12> kAudio{{
    {"chkLength", 120, 330, 2220, 255},
    {"txtMinLength", 2400, 285, 690, 315},
    {"lblLengthAnd", 3150, 330, 360, 255},
    {"txtMaxLength", 3570, 285, 690, 315},
    {"lblLengthSeconds", 4320, 330, 1320, 255},
    {"lblEndingType", 120, 735, 2220, 255},
    {"comboEndingType", 2400, 690, 1860, 315},
    {"chkUncompressed", 120, 1095, 6120, 255},
    {"chkLengthErrors", 120, 1395, 6120, 255},
    {"chkLongExtro", 120, 1725, 3780, 255},
    {"txtExtroLength", 3960, 1680, 690, 315},
    {"lblExtroSeconds", 4710, 1725, 1110, 255},
}};

} // namespace frmAudioSearchOptionsLayout
