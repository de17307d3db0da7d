#pragma once

#include "breakfill/reports/ReportLayout.h"

// Placement of a report window's controls, in twips.
namespace frmReportFrameLayout {

using Rect = ReportLayout::Rect;

// The window-size limits of every report window.
constexpr int MinWidth = 8775;
constexpr int MinHeight = 2000;
constexpr int MaxWidth = 20000;
constexpr int MaxHeight = 7000;
constexpr int DefaultWidth = 11500;
constexpr int DefaultHeight = 6000;
constexpr int Margin = 60;
constexpr int FirstPanelWidth = 3600;
constexpr int AnimationWidth = 2400;
constexpr int AnimationHeight = 900;

struct Layout {
    Rect toolButtons, result, picLoading, lblLoading, StatusBar1, prgProgress;
};

// Where the controls go for an inner size, the toolbar's and the status bar's heights given.
constexpr Layout ComputeLayout(int innerWidth, int innerHeight, int toolbarHeight, int statusHeight)
{
    Layout l;
    l.toolButtons = {0, 0, innerWidth, toolbarHeight};
    l.StatusBar1 = {0, innerHeight - statusHeight, innerWidth, statusHeight};
    const int top = toolbarHeight + Margin;
    const int height = innerHeight - statusHeight - 30 - top;
    l.result = {Margin, top, innerWidth - 2 * Margin, height < 0 ? 0 : height};
    l.picLoading = l.result;
    l.lblLoading = {(l.result.width - AnimationWidth) / 2, (l.result.height - AnimationHeight) / 2, AnimationWidth,
                    AnimationHeight};
    const int progressWidth = innerWidth - FirstPanelWidth - 265;
    l.prgProgress = {FirstPanelWidth, innerHeight - statusHeight + 30, progressWidth < 0 ? 0 : progressWidth,
                     statusHeight - 30};
    return l;
}

} // namespace frmReportFrameLayout
