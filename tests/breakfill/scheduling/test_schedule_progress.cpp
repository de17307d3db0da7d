/*
 * Checks what a cScheduleProgress hands back after its setters run: percentages held to 0..100,
 * report counts given as text, and a process name that can carry a time suffix. Every test builds
 * its own object, but inside a test the later expectations rest on the earlier calls.
 */
#include "breakfill/scheduling/cScheduleProgress.h"

#include <gtest/gtest.h>

TEST(ScheduleProgress, PercentagesAreClamped)
{
    cScheduleProgress p;
    const std::pair<qint16, qint16> cases[] = {{150, 100}, {-5, 0}, {0, 0}, {37, 37}, {100, 100}};
    for (auto [given, shown] : cases) {
        p.SetCurrentProcessProgressPercent(given);
        p.SetOverallProcessProgressPercent(given);
        EXPECT_EQ(p.CurrentProcessProgressPercent(), shown) << given;
        EXPECT_EQ(p.OverallProcessProgressPercent(), shown) << given;
    }
}

TEST(ScheduleProgress, ReportLinesCountAsText)
{
    cScheduleProgress p;
    p.Clear("", "");
    EXPECT_EQ(p.ReportDescription(1), "n/a");
    EXPECT_EQ(p.ReportCount(1), "");
    p.IncrementReportCount(1);
    EXPECT_EQ(p.ReportCount(1), "1");
    p.IncrementReportCount(3);
    p.IncrementReportCount(0);
    EXPECT_EQ(p.ReportCount(2), "");

    // Clearing with descriptions starts both counts at "0", dropping the earlier "1"; undescribed
    // lines start blank.
    p.Clear("Number of items missing audio:", "Number of Underrunning Hours:");
    EXPECT_EQ(p.ReportDescription(2), "Number of Underrunning Hours:");
    EXPECT_EQ(p.ReportCount(1), "0");
    p.IncrementReportCount(2);
    p.IncrementReportCount(2);
    EXPECT_EQ(p.ReportCount(2), "2");
    EXPECT_EQ(p.ReportCount(1), "0");
}

TEST(ScheduleProgress, SchedulingTimeBuildsOnTheKeptProcessName)
{
    cScheduleProgress p;
    // 1 May 2024 07:30 as an OLE date.
    const double when = 45413.0 + 7.5 / 24.0;
    p.SetCurrentlySchedulingTime(when);
    EXPECT_TRUE(p.CurrentProcessName().startsWith(" (")) << p.CurrentProcessName().toStdString();
    EXPECT_TRUE(p.CurrentProcessName().endsWith("07:30)"));
    p.SetCurrentProcessName("Pushing");
    p.SetCurrentlySchedulingTime(when);
    EXPECT_TRUE(p.CurrentProcessName().startsWith("Pushing ("));
    // Zero removes the suffix, leaving the stored name.
    p.SetCurrentlySchedulingTime(0.0);
    EXPECT_EQ(p.CurrentProcessName(), "Pushing");
}
