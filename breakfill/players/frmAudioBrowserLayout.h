#pragma once

#include "controls/render/Twips.h"

#include <QtGlobal>
#include <vector>

// The audio browser's size limits per display mode and the places of the browser
// control's parts, in twips.
namespace frmAudioBrowserLayout {

struct tyLimits {
    qint32 MinWidth, MaxWidth, MinHeight, MaxHeight;
};

// The limits before any display mode applies its own.
constexpr tyLimits DesignLimits{5610, 90000, 2000, 90000};

// The limits of a display mode; false for a mode without its own (they stay as they were).
inline bool LimitsFor(qint32 mode, tyLimits& limits)
{
    switch (mode) {
    case 1: limits = {10950, 10950, 9000, 9000}; return true;
    case 2: limits = {5610, 90000, 7060, 7060}; return true;
    case 3: limits = {5610, 90000, 2000, 90000}; return true;
    default: return false;
    }
}

constexpr qint32 Margin = 60, RowHeight = 315, ButtonWidth = 870, ButtonHeight = 375, Gap = 60;

// The parts of the browser control for its inner size.
inline std::vector<Twips::tyPlace> ComputeBrowser(qint32 width, qint32 height)
{
    std::vector<Twips::tyPlace> places;
    places.push_back({"txtCart", Margin, Margin, 1200, RowHeight});
    places.push_back({"cboDisplayMode", Margin + 1200 + Gap, Margin, 1500, RowHeight});
    const qint32 buttonsTop = height - Margin - ButtonHeight;
    const qint32 listTop = Margin + RowHeight + Gap;
    places.push_back({"lvwCarts", Margin, listTop, qMax(300, width - 2 * Margin), qMax(300, buttonsTop - Gap - listTop)});
    const char* buttons[] = {"cmdChoose", "cmdPlay", "cmdEdit", "cmdPad", "cmdImportFiles", "cmdImportCD"};
    // The buttons share the width, none narrower than ButtonWidth.
    const qint32 each = qMax(ButtonWidth, (width - 2 * Margin - 5 * Gap) / 6);
    qint32 x = Margin;
    for (const char* b : buttons) {
        places.push_back({b, x, buttonsTop, each, ButtonHeight});
        x += each + Gap;
    }
    return places;
}

} // namespace frmAudioBrowserLayout
