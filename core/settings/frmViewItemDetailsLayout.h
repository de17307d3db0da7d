/*
 * Two tables of fixed places, one for the editor's window and one for the controls grouped under
 * its location frame.
 */
#pragma once

#include "controls/render/Twips.h"

#include <array>

// Where the View item editor's controls stand, in twips.
namespace frmViewItemDetailsLayout {

constexpr qint32 InnerWidth = 6840;
constexpr qint32 InnerHeight = 3480;

constexpr std::array<Twips::tyPlace, 5> Window{{
    {"optLocation", 120, 120, 4200, 315},
    {"fraLocation", 120, 480, 6600, 1920},
    {"optSeparator", 120, 2520, 4200, 315},
    {"cmdOk", 4170, 2970, 1215, 375},
    {"cmdCancel", 5505, 2970, 1215, 375},
}};
// These fit inside fraLocation: the widest rows end at 6480 and the notes at 1800, each 120 short
// of its 6600 by 1920.
constexpr std::array<Twips::tyPlace, 6> Location{{
    {"lblViewNameDesc", 120, 345, 1620, 255},
    {"txtViewName", 1800, 300, 4680, 315},
    {"lblLocationDesc", 120, 765, 1620, 255},
    {"txtLocation", 1800, 720, 3660, 315},
    {"cmdSelectLocation", 5580, 690, 900, 375},
    {"lblLocationNotes", 120, 1200, 6360, 600},
}};

} // namespace frmViewItemDetailsLayout
