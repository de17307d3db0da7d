#pragma once

#include "controls/render/Twips.h"

#include <array>

// Where the print preview's controls stand, in twips.
namespace frmPrintPreviewLayout {

constexpr qint32 InnerWidth = 9600;
constexpr qint32 InnerHeight = 8400;

constexpr std::array<Twips::tyPlace, 3> Places{{
    {"toolButtons", 60, 60, 9480, 420},
    {"splPreview", 60, 540, 9480, 7290},
    {"cmdOK", 8325, 7950, 1215, 375},
}};

} // namespace frmPrintPreviewLayout
