#pragma once

#include "breakfill/reports/ReportLayout.h"

// Placement of the report options dialogs' controls, in twips. The frames stack below the
// date-range control, whose height grows while its month picker is open.
namespace frmReportOptionsLayout {

using Rect = ReportLayout::Rect;

// Wide enough for a period caption and the list beside it holding its longest entry.
constexpr int FrameWidth = 5055;
constexpr int DateRangeTop = 960;
constexpr int DateRangeWidth = 4275;
constexpr int ButtonWidth = 1095;
constexpr int ButtonHeight = 345;
constexpr int TabHeader = 360;

struct Layout {
    Rect tbsOptions, fraGeneral, fraDates, optFixed, comboFixed, optRange, ctlDateRange, fraLower, cmdOK, cmdCancel;
    int innerWidth = 0, innerHeight = 0;
};

// Spacing differs between the two dialogs: below the date range, between the frames,
// below the lower frame inside the general frame, below the frames and above and below
// the buttons. The fixed period's option caption takes what it needs (the dialog measures
// it); the list follows it.
struct Spacing {
    int belowDateRange, betweenFrames, belowLowerFrame, belowFrames, aboveButtons, belowButtons, fixedCaptionWidth;
};
constexpr Spacing AdvertsSpacing{180, 120, 0, 240, 60, 60, 1600};
constexpr Spacing ScheduledLogSpacing{120, 60, 60, 60, 120, 120, 2400};

constexpr Layout ComputeLayout(int dateRangeHeight, int lowerFrameHeight, const Spacing& s)
{
    Layout l;
    l.fraDates = {0, 0, FrameWidth, DateRangeTop + dateRangeHeight + s.belowDateRange};
    l.optFixed = {120, 270, s.fixedCaptionWidth, 285};
    l.comboFixed = {120 + s.fixedCaptionWidth + 20, 240, FrameWidth - 120 - (120 + s.fixedCaptionWidth + 20), 315};
    l.optRange = {120, 645, 4275, 285};
    l.ctlDateRange = {120, DateRangeTop, DateRangeWidth, dateRangeHeight};
    l.fraLower = {0, l.fraDates.height + s.betweenFrames, FrameWidth, lowerFrameHeight};
    l.fraGeneral = {120, TabHeader + 60, FrameWidth, l.fraLower.top + lowerFrameHeight + s.belowLowerFrame};
    l.tbsOptions = {60, 60, FrameWidth + 240, l.fraGeneral.top + l.fraGeneral.height + s.belowFrames};
    l.innerWidth = l.tbsOptions.width + 120;
    l.cmdOK = {l.innerWidth - 60 - 2 * ButtonWidth - 60, l.tbsOptions.top + l.tbsOptions.height + s.aboveButtons,
               ButtonWidth, ButtonHeight};
    l.cmdCancel = {l.cmdOK.left + ButtonWidth + 60, l.cmdOK.top, ButtonWidth, ButtonHeight};
    l.innerHeight = l.cmdOK.top + ButtonHeight + s.belowButtons;
    return l;
}

// The adverts dialog's cart range frame.
struct CartRange {
    Rect lblCartStart, txtStartCart, cmdBrowseCartStart, lblEndCart, txtEndCart, cmdBrowseCartEnd;
};
constexpr int CartRangeHeight = 810;
constexpr CartRange ComputeCartRange()
{
    return {{120, 345, 975, 255},  {1110, 300, 690, 315}, {1830, 285, 840, 345},
            {2730, 345, 255, 255}, {3000, 300, 690, 315}, {3720, 285, 840, 345}};
}

// The scheduled-log dialog's under-run frame.
struct Underrun {
    Rect lblReportUnderrunDesc, txtReportUnderrunMins, lblReportUnderrunMinsDesc;
};
constexpr int UnderrunHeight = 720;
// The box follows its caption, however wide the caption's text is (LabelWidth).
constexpr Underrun ComputeUnderrun(int labelWidth = 2400)
{
    const int label = labelWidth < 2400 ? 2400 : labelWidth;
    const int box = 120 + label + 30;
    return {{120, 330, label, 255}, {box, 285, 435, 315}, {box + 435 + 60, 330, 900, 255}};
}

} // namespace frmReportOptionsLayout
