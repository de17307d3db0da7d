/*
 * Checks three process-wide services: the data folder, the clock and the trace sink. Whatever a
 * test installs it must also take out, or later tests would run with it.
 */
#include "platform/base/Clock.h"
#include "platform/base/DataRoot.h"
#include "platform/base/TraceHook.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace platform;

TEST(DataRoot, FollowsTheEnvironmentVariable)
{
    bftest::TempDataRoot root;
    EXPECT_EQ(DataRoot::Path(), QDir::cleanPath(root.Path()));
    QString sub = DataRoot::SubFolder("Logs");
    EXPECT_EQ(sub, QDir::cleanPath(root.Path()) + "/Logs");
    EXPECT_TRUE(QDir(sub).exists());
}

TEST(Clock, FixedClockStandsStillUntilMoved)
{
    auto fixed = std::make_shared<FixedClock>(QDateTime(QDate(2026, 12, 19), QTime(14, 3, 27, 410)));
    Clock::Install(fixed);
    EXPECT_EQ(Clock::Now().time(), QTime(14, 3, 27, 410));
    // 27.410 s plus 0.600 s carries into the next second, 28.010.
    fixed->AdvanceMs(600);
    EXPECT_EQ(Clock::Now().time(), QTime(14, 3, 28, 10));
    EXPECT_EQ(Clock::Today(), QDate(2026, 12, 19));
    // Null brings back the real clock.
    Clock::Install(nullptr);
    EXPECT_GT(Clock::Now().date().year(), 2000);
}

TEST(TraceHook, ForwardsToTheInstalledSink)
{
    QStringList lines;
    TraceHook::Install([&](const QString& t, int level) { lines << QString::number(level) + ":" + t; });
    TraceHook::Write("hello", 10);
    // The sink refers to the local list, so it must be removed before the test returns.
    TraceHook::Install(nullptr);
    TraceHook::Write("dropped");
    EXPECT_EQ(lines, QStringList{"10:hello"});
}
