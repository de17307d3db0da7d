#pragma once

#include "breakfill/reports/ReportLayout.h"
#include "breakfill/reports/frmReportFrameLayout.h"

// Placement of the copyright report's list and progress bar, in twips: the list down to
// 60 twips above the status bar, the progress bar over the status bar's second panel.
namespace frmCopyrightReportLayout {

using Rect = ReportLayout::Rect;

struct Layout {
    Rect lvwResults, prgProgress;
};

constexpr int NotBelowZero(int v) { return v < 0 ? 0 : v; }

constexpr Layout ComputeLayout(int innerWidth, int innerHeight, int listLeft, int listTop, int statusHeight)
{
    Layout l;
    l.lvwResults = {listLeft, listTop, NotBelowZero(innerWidth - 2 * listLeft),
                    NotBelowZero(innerHeight - statusHeight - listTop - 60)};
    const int panelLeft = frmReportFrameLayout::FirstPanelWidth;
    l.prgProgress = {panelLeft + 15, innerHeight - statusHeight + 30, NotBelowZero(innerWidth - panelLeft - 315),
                     NotBelowZero(statusHeight - 30)};
    return l;
}

} // namespace frmCopyrightReportLayout
