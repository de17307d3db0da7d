/*
 * Tests what lies behind the report windows without opening one: the object that guards a running
 * report, the layout arithmetic, and the settings strings of the option dialogs. Layouts are
 * checked mostly by rule, inside their area and clear of each other, at several sizes, so exact
 * positions may change without breaking a test. Settings are read into options and written back,
 * which brings out the defaults filled in on the way.
 */
#include "breakfill/reports/ReportOptionsFN.h"
#include "breakfill/reports/cReportRun.h"
#include "breakfill/reports/frmReportFrameLayout.h"
#include "breakfill/reports/frmReportOptionsLayout.h"

#include "fixtures/ReportsFixture.h"
#include "platform/vmfunctions/cTimeFunctions.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

bool Inside(const ReportLayout::Rect& r, int width, int height)
{
    // Edges may touch: a control that ends exactly at the width is still inside. Negative sizes
    // are refused, so a layout squeezed below nothing fails here.
    return r.left >= 0 && r.top >= 0 && r.width >= 0 && r.height >= 0 && r.left + r.width <= width
        && r.top + r.height <= height;
}

bool Overlap(const ReportLayout::Rect& a, const ReportLayout::Rect& b)
{
    // Strict comparisons let neighbours share an edge. With a running from 0 to 10 and b starting
    // at 10, the test 10 < 0 + 10 is false, so they do not overlap.
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height && b.top < a.top + a.height;
}

} // namespace

TEST(ReportRun, EveryWayOutClearsTheRun)
{
    cReportRun run;
    {
        cReportRun::Scope first(run);
        ASSERT_TRUE(first.Started());
        EXPECT_TRUE(run.Updating());
        EXPECT_TRUE(first.Continue());
        cReportRun::Scope second(run);
        EXPECT_FALSE(second.Started()) << "a second run while one goes returns at once";
        // The code doing the work learns of a stop by asking Continue, so it has to ask between
        // its steps.
        run.Stop();
        EXPECT_FALSE(first.Continue());
    }
    EXPECT_FALSE(run.Updating());
    try {
        // Unwinding destroys the scope before the handler runs, so a report that fails halfway
        // must still clear the run.
        cReportRun::Scope failing(run);
        throw std::runtime_error("the database went away");
    } catch (const std::exception&) {
    }
    EXPECT_FALSE(run.Updating());
    EXPECT_FALSE(run.KeepUpdating());
    {
        cReportRun::Scope closing(run);
        run.Close();
        EXPECT_TRUE(closing.Abandoned());
        EXPECT_FALSE(closing.Continue());
    }
    EXPECT_FALSE(run.Updating());
    // Closing outlives the scope, unlike Updating.
    EXPECT_TRUE(run.Closing());
}

TEST(ReportLayouts, ControlsStayInsideAndApart)
{
    using namespace frmReportFrameLayout;
    for (const auto& [w, h] : {std::pair{MinWidth, MinHeight}, std::pair{DefaultWidth, DefaultHeight}, std::pair{MaxWidth, MaxHeight}}) {
        const Layout l = ComputeLayout(w, h, 420, 345);
        for (const ReportLayout::Rect& r : {l.toolButtons, l.result, l.picLoading, l.StatusBar1, l.prgProgress})
            EXPECT_TRUE(Inside(r, w, h)) << w << "x" << h;
        EXPECT_FALSE(Overlap(l.toolButtons, l.result));
        EXPECT_FALSE(Overlap(l.result, l.StatusBar1));
        EXPECT_EQ(l.picLoading.width, l.result.width);
        // The label's position is counted from the corner of the loading picture, so it is checked
        // against the picture's size and not the window's.
        EXPECT_TRUE(Inside(l.lblLoading, l.picLoading.width, l.picLoading.height));
    }
    for (const auto& spacing : {frmReportOptionsLayout::AdvertsSpacing, frmReportOptionsLayout::ScheduledLogSpacing}) {
        for (int rangeHeight : {1095, 3600}) {
            const auto l = frmReportOptionsLayout::ComputeLayout(rangeHeight, frmReportOptionsLayout::CartRangeHeight, spacing);
            EXPECT_TRUE(Inside(l.cmdOK, l.innerWidth, l.innerHeight));
            EXPECT_TRUE(Inside(l.cmdCancel, l.innerWidth, l.innerHeight));
            EXPECT_FALSE(Overlap(l.cmdOK, l.cmdCancel));
            EXPECT_FALSE(Overlap(l.optFixed, l.comboFixed));
            EXPECT_FALSE(Overlap(l.fraDates, l.fraLower));
            EXPECT_TRUE(Inside(l.ctlDateRange, l.fraDates.width, l.fraDates.height));
            EXPECT_GE(l.cmdOK.top, l.tbsOptions.top + l.tbsOptions.height);
        }
    }
    const auto c = frmReportOptionsLayout::ComputeCartRange();
    const ReportLayout::Rect row[] = {c.lblCartStart, c.txtStartCart, c.cmdBrowseCartStart, c.lblEndCart, c.txtEndCart, c.cmdBrowseCartEnd};
    for (size_t i = 0; i + 1 < std::size(row); ++i)
        EXPECT_LE(row[i].left + row[i].width, row[i + 1].left);
    EXPECT_LE(c.cmdBrowseCartEnd.left + c.cmdBrowseCartEnd.width, frmReportOptionsLayout::FrameWidth);
}

TEST(ReportOptions, WhatTheDialogsShowForASettingsString)
{
    bftest::TempDataRoot root;
    ReportsFixture fx(QDateTime(QDate(2027, 3, 10), QTime(12, 0)));
    const IPlayoutSystemAudio* audio = fx.Audio().get();
    // The fixture's clock stands at noon on 10 March 2027, so this is the day before its today.
    const qint32 yesterday = cTimeFunctions::DayFromDate(QDate(2027, 3, 9));

    // Adverts: an empty string shows the whole cart range and the date range from the earliest date.
    auto a = ReportOptionsFN::ReadAdvertsOptions("", audio);
    EXPECT_FALSE(a.Fixed);
    EXPECT_EQ(a.Start.Date, 36892);
    EXPECT_EQ(a.End.Date, yesterday);
    EXPECT_EQ(ReportOptionsFN::WriteAdvertsOptions(a, audio),
              QString("StartD=\"36892\" StartT=\"00:00:00\" EndD=\"%1\" EndT=\"23:59:59\"").arg(yesterday));
    struct Case {
        const char* settings;
        bool fixed;
        int index;
    };
    // The stored number is one more than the list index, so 2 gives index 1. The unknown 5 falls
    // back to index 0, while -1 picks index 3 and wins over the start date beside it.
    for (const Case& c : {Case{"AvailableFixed=\"2\"", true, 1}, Case{"AvailableFixed=\"5\"", true, 0},
                          Case{"AvailableFixed=\"-1\" StartD=\"40000\"", true, 3}}) {
        a = ReportOptionsFN::ReadAdvertsOptions(c.settings, audio);
        EXPECT_EQ(a.Fixed, c.fixed) << c.settings;
        EXPECT_EQ(a.FixedIndex, c.index) << c.settings;
    }
    a.CartStart = "500";
    a.CartEnd = "20";
    EXPECT_EQ(ReportOptionsFN::AdvertsOptionsProblem(a), "Your 'End Cart' is before your 'Start Cart'");

    // Scheduled log: 65 minutes and the next 24 hours; a date range wins over the hours.
    auto l = ReportOptionsFN::ReadLogOptions("");
    EXPECT_TRUE(l.Fixed);
    EXPECT_EQ(l.PeriodIndex, 0);
    EXPECT_EQ(ReportOptionsFN::WriteLogOptions(l), "UnderrunMins=\"65\" DateSelection=\"24\"");
    // 77 is not a period on offer, so the first one is used; 8760 hours, which is 365 days, is the
    // eighth.
    EXPECT_EQ(ReportOptionsFN::ReadLogOptions("DateSelection=\"77\"").PeriodIndex, 0);
    EXPECT_EQ(ReportOptionsFN::ReadLogOptions("DateSelection=\"8760\"").PeriodIndex, 7);
    // The 48 hours are dropped when the options are written back. The start is cut to its whole
    // hour, 06:30 to 06:00, and the absent end becomes the last second of the start day.
    l = ReportOptionsFN::ReadLogOptions(QString("DateSelection=\"48\" DateStartD=\"%1\" DateStartT=\"06:30:00\"").arg(yesterday));
    EXPECT_FALSE(l.Fixed);
    EXPECT_EQ(ReportOptionsFN::WriteLogOptions(l),
              QString("UnderrunMins=\"65\" DateStartD=\"%1\" DateStartT=\"06:00:00\" DateEndD=\"%1\" DateEndT=\"23:59:59\"")
                  .arg(yesterday));
    // An end far in the future is brought back to the latest date.
    l = ReportOptionsFN::ReadLogOptions(QString("DateStartD=\"%1\" DateEndD=\"%2\"").arg(yesterday).arg(yesterday + 5000));
    // yesterday + 1 is the clock's today, so the latest end is 3650 days ahead of it, although
    // yesterday + 5000 was asked for.
    EXPECT_EQ(l.End.Date, yesterday + 1 + 3650);
}
