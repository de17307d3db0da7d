#pragma once

#include "controls/render/Twips.h"

#include <array>

// Where the input box's controls sit, in twips. The program's window puts the inputs and
// buttons below the prompt as it grows (ComputeLayout); the controls library's narrower
// window keeps everything where it is.
namespace frmGoodInputBoxLayout {

constexpr qint32 InnerWidth = 5055;
constexpr std::array<Twips::tyPlace, 8> Places{{
    {"lblCaption", 180, 120, 4695, 0},
    {"Text1", 180, 0, 4695, 360},
    {"comboCombo", 180, 0, 4695, 315},
    {"comboSortedList", 180, 0, 4695, 315},
    {"listMultiSorted", 180, 0, 4695, 2760},
    {"listMultiNonSel", 180, 0, 4695, 2595},
    {"cmdCancel", 180, 0, 1215, 375},
    {"cmdOK", 3660, 0, 1215, 375},
}};

constexpr qint32 NarrowInnerWidth = 3450;
constexpr qint32 NarrowInnerHeight = 2070;
constexpr std::array<Twips::tyPlace, 4> NarrowPlaces{{
    {"lblCaption", 180, 120, 3075, 1035},
    {"Text1", 180, 1200, 3075, 315},
    {"cmdCancel", 180, 1620, 1215, 375},
    {"cmdOK", 2040, 1620, 1215, 375},
}};

// Tops in twips once the prompt is known: inputs 120 below the prompt, the buttons 120 below
// the input in use, the window 120 below the buttons.
struct tyLayout {
    qint32 InputTop = 0;
    qint32 ButtonTop = 0;
    qint32 InnerHeight = 0;
};
inline tyLayout ComputeLayout(qint32 promptHeight, qint32 inputHeight)
{
    tyLayout l;
    l.InputTop = 120 + promptHeight + 120;
    l.ButtonTop = l.InputTop + inputHeight + 120;
    l.InnerHeight = l.ButtonTop + 375 + 120;
    return l;
}

} // namespace frmGoodInputBoxLayout
