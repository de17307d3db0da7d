#pragma once

#include "breakfill/reports/ReportLayout.h"

// Placement of the play-log options dialog's controls, in twips. Frames are placed on
// their tab's page, the controls of a frame inside it.
namespace frmPlayLogsOptionsLayout {

using Rect = ReportLayout::Rect;

constexpr int TabWidth = 9840;
constexpr int TabHeight = 5880;
constexpr int TabHeader = 360;
constexpr int ButtonWidth = 1095;
constexpr int ButtonHeight = 345;
constexpr int InnerWidth = TabWidth + 120;
constexpr int InnerHeight = 60 + TabHeight + 120 + ButtonHeight + 120;

// The on-air grid: a header column, 24 hour columns and 8 rows of 300 twips.
constexpr int GridHeaderWidth = 750;
constexpr int GridHourWidth = 300;
constexpr int GridRowHeight = 300;
constexpr int GridWidth = 24 * GridHourWidth + GridHeaderWidth + 90; // 8040
constexpr int GridHeight = 2490;

struct Entry {
    const char* name;
    Rect r;
};

// The reference rows: A to C on the left, D to F on the right.
constexpr Rect ReferenceLabel(int i) { return {120 + (i / 3) * 4680, 330 + (i % 3) * 390, 2550, 255}; }
constexpr Rect ReferenceBox(int i) { return {2700 + (i / 3) * 4680, 285 + (i % 3) * 390, 1530, 315}; }
constexpr Rect ReferenceButton(int i) { return {4260 + (i / 3) * 4680, 270 + (i % 3) * 390, 375, 345}; }

constexpr int GridTop = 1800;

constexpr Entry kLayout[] = {
    {"tbsOptions", {60, 60, TabWidth, TabHeight}},
    {"cmdOK", {InnerWidth - 60 - 2 * ButtonWidth - 60, 60 + TabHeight + 120, ButtonWidth, ButtonHeight}},
    {"cmdCancel", {InnerWidth - 60 - ButtonWidth, 60 + TabHeight + 120, ButtonWidth, ButtonHeight}},
    // Tab 0.
    {"fraGeneral", {0, 0, TabWidth - 60, TabHeight - TabHeader - 60}},
    {"fraAudioRange", {120, 120, 4815, 810}},
    {"lblCartStart", {120, 345, 975, 255}},
    {"txtStartCart", {1110, 300, 690, 315}},
    {"cmdBrowseCartStart", {1830, 285, 840, 345}},
    {"lblEndCart", {2730, 345, 255, 255}},
    {"txtEndCart", {3000, 300, 690, 315}},
    {"cmdBrowseCartEnd", {3720, 285, 840, 345}},
    {"fraDates", {120, 1050, 4815, 2175}},
    {"optPlayedRange", {120, 645, 4275, 285}},
    {"ctlDateRange", {120, 960, 4275, 1095}},
    {"optPlayedRecently", {120, 270, 2550, 285}},
    {"comboPlayedRecently", {2700, 240, 1995, 315}},
    {"fraComputers", {5055, 120, 4575, 1890}},
    {"listComputers", {120, 285, 3780, 1470}},
    {"cmdAddComputer", {4020, 285, 435, 345}},
    {"cmdRemoveComputer", {4020, 690, 435, 345}},
    {"fraMiscellaneous", {5055, 2130, 4575, 1935}},
    {"chkCollate", {120, 285, 4335, 285}},
    {"chkIncludePreview", {120, 615, 4335, 285}},
    // The format's caption and its longest entry do not share a line: the list sits below it.
    {"lblCSVFormatDesc", {120, 930, 4335, 255}},
    {"comboCSVFormat", {120, 1185, 4335, 315}},
    {"lblDefaultFilenameDesc", {120, 1575, 1695, 255}},
    {"txtDefaultFilename", {1830, 1530, 2175, 315}},
    {"cmdResetFilename", {4050, 1515, 405, 345}},
    // Tab 1.
    {"chkOnAirReference", {120, 120, 9480, 285}},
    {"fraOnAirReference", {120, 480, 9600, 4920}},
    {"lblOnAirGridDesc", {120, GridTop - 330, 6000, 255}},
    {"gridWeek", {120, GridTop, GridWidth, GridHeight}},
    {"cmdLoadHotlist", {120 + GridWidth + 60, GridTop, 1245, 345}},
    {"cmdSaveHotlist", {120 + GridWidth + 60, GridTop + 420, 1245, 345}},
    {"lblOnAirRefWildcardDesc", {120, GridTop + GridHeight + 150, 9360, 255}},
};

} // namespace frmPlayLogsOptionsLayout
