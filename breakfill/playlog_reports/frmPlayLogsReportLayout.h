#pragma once

#include "breakfill/reports/ReportLayout.h"

// Placement of the play-logs report window's own controls, in twips: the reconciliation
// button across the window above the status bar, the list down to it.
namespace frmPlayLogsReportLayout {

using Rect = ReportLayout::Rect;

constexpr int DefaultWidth = 8775;
constexpr int ButtonHeight = 375;

struct Layout {
    Rect cmdGenerateReconciliationFile, lvwHDItems;
};

constexpr int NotBelowZero(int v) { return v < 0 ? 0 : v; }

constexpr Layout ComputeLayout(int innerWidth, int innerHeight, int listTop, int statusHeight)
{
    Layout l;
    const int buttonTop = innerHeight - statusHeight - ButtonHeight - 30;
    l.cmdGenerateReconciliationFile = {60, buttonTop, NotBelowZero(innerWidth - 120), ButtonHeight};
    l.lvwHDItems = {60, listTop, NotBelowZero(innerWidth - 120), NotBelowZero(buttonTop - listTop - 60)};
    return l;
}

} // namespace frmPlayLogsReportLayout
