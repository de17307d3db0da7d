/*
 * Gives the format chooser's inner size and the place of each control, under the object names its
 * constructor sets.
 */
#pragma once

#include "controls/render/Twips.h"

#include <array>

// The audio format chooser's places, in twips.
namespace frmSelectAudioFormatLayout {

constexpr qint32 InnerWidth = 5400, InnerHeight = 2700;

// Rows are 420 apart; the combo boxes and cmdCancel end at 5280, 120 inside InnerWidth.
constexpr std::array<Twips::tyPlace, 10> Places{{
    {"lblFormatType", 120, 165, 1500, 255},
    {"comboFormatType", 1680, 120, 3600, 315},
    {"lblSampleRate", 120, 585, 1500, 255},
    {"comboSampleRate", 1680, 540, 3600, 315},
    {"lblChannels", 120, 1005, 1500, 255},
    {"comboChannels", 1680, 960, 3600, 315},
    {"lblBitRate", 120, 1425, 1500, 255},
    {"comboBitRate", 1680, 1380, 3600, 315},
    {"cmdOK", 2760, 2100, 1200, 375},
    {"cmdCancel", 4080, 2100, 1200, 375},
}};

} // namespace frmSelectAudioFormatLayout
