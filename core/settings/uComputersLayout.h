#pragma once

#include "controls/render/Twips.h"

// Where the computers control's list and button stand for an inner size, in twips: the
// list fills the control above the button row.
namespace uComputersLayout {

constexpr qint32 ButtonWidth = 1815;
constexpr qint32 ButtonHeight = 375;
constexpr qint32 Gap = 120;

struct tyLayout {
    Twips::tyPlace lvwComputers, cmdAddComputer;
};

constexpr tyLayout ComputeLayout(qint32 innerWidth, qint32 innerHeight)
{
    const qint32 buttonTop = innerHeight - ButtonHeight;
    const qint32 listHeight = buttonTop - Gap;
    return {{"lvwComputers", 0, 0, innerWidth, listHeight < 0 ? 0 : listHeight},
            {"cmdAddComputer", 0, buttonTop < 0 ? 0 : buttonTop, ButtonWidth, ButtonHeight}};
}

} // namespace uComputersLayout
