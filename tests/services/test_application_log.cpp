/*
 * Checks how an application log file gets its name and takes its lines. A start turns a folder and
 * a set of mode flags into a file name kept in Globals(), and later writes go to that file, so a
 * test compares either the path or the lines. The expected names rest on the environment's clock,
 * which stands at 2026-12-19 until a test moves it.
 */
#include "services/Globals.h"
#include "services/Tools4_Common.h"
#include "platform/vmfunctions/cSystemFunctions.h"
#include "tests/services/fixtures/ServicesEnvironment.h"

#include <QDir>
#include <gtest/gtest.h>

using bftest::ServicesEnvironment;

namespace {

class ApplicationLog : public ::testing::Test {
protected:
    // The warning is shown once and then remembered outside the fixture, so it is reset before and
    // after each test; otherwise an earlier test could use up the message a later one expects.
    void SetUp() override { Tools4_Common::ResetApplicationLogWarning(); }
    void TearDown() override { Tools4_Common::ResetApplicationLogWarning(); }

    QString Folder() const { return env.File("Data/Breakfill v4"); }
    QString Name(const QString& day, const QString& rest) const { return Folder() + "/" + day + rest + ".log"; }

    ServicesEnvironment env;
    // Declared after env, so the name is read only once the environment has been built.
    const QString computer = "-" + cSystemFunctions::GetComputerName();
};

} // namespace

TEST_F(ApplicationLog, NumberedNamesSkipThoseInUse)
{
    // Numbers 1 to 3 are taken, so mode 5 must give this computer's name and -004, and leave the
    // old files untouched.
    for (const char* n : {"-001", "-002", "-003"})
        bftest::WriteFile(Name("2026-12-19", computer + n), "old\r\n");
    ASSERT_TRUE(StartApplicationLog(Folder(), 5));
    EXPECT_EQ(Globals().gApplicationLogFile, Name("2026-12-19", computer + "-004"));
    WriteApplicationLog("Schedule", "Started");
    EXPECT_EQ(ServicesEnvironment::Lines(Name("2026-12-19", computer + "-004")), QStringList({"Schedule:Started"}));
    EXPECT_EQ(bftest::ReadFile(Name("2026-12-19", computer + "-001")), "old\r\n");

    // A second start in the same run takes the next free number.
    ASSERT_TRUE(StartApplicationLog(Folder(), 5));
    EXPECT_EQ(Globals().gApplicationLogFile, Name("2026-12-19", computer + "-005"));
}

TEST_F(ApplicationLog, FreshRunReusesAGapAndDayNamesWithoutFlags)
{
    // Only -002 exists, so the lowest free number is -001; the count does not go on from the
    // highest in use.
    bftest::WriteFile(Name("2026-12-19", "-002"), "");
    ASSERT_TRUE(StartApplicationLog(Folder(), Tools4_Common::alNumbered));
    EXPECT_EQ(Globals().gApplicationLogFile, Name("2026-12-19", "-001"));

    ResetGlobals();
    ASSERT_TRUE(StartApplicationLog(Folder(), 0));
    EXPECT_EQ(Globals().gApplicationLogFile, Name("2026-12-19", ""));
    WriteApplicationLog("A", "one");
    ASSERT_TRUE(StartApplicationLog(Folder(), 0));
    WriteApplicationLog("", "two");
    WriteApplicationLog("", "");
    EXPECT_EQ(ServicesEnvironment::Lines(Name("2026-12-19", "")), QStringList({"A:one", "two", ""}))
        << "mode 0 appends every start to the one file of the day; an empty category gives the text alone";
}

TEST_F(ApplicationLog, DailyFilesStartAgainAfterMidnight)
{
    ASSERT_TRUE(StartApplicationLog(Folder(), Tools4_Common::alNumbered | Tools4_Common::alDaily));
    // Nothing was written after the first start, yet the second one moves on to -002.
    StartApplicationLog(Folder(), Tools4_Common::alNumbered | Tools4_Common::alDaily);
    EXPECT_EQ(Globals().gApplicationLogFile, Name("2026-12-19", "-002"));
    env.clock->Set(QDateTime(QDate(2026, 12, 20), QTime(0, 0, 5)));
    // The change of file happens at the write, without a new start, and numbering begins at -001
    // again for the new day.
    WriteApplicationLog("Push", "hour 0");
    EXPECT_EQ(Globals().gApplicationLogFile, Name("2026-12-20", "-001"));
    EXPECT_EQ(ServicesEnvironment::Lines(Name("2026-12-20", "-001")), QStringList({"Push:hour 0"}));

    // Without the daily flag the day's file is kept.
    ResetGlobals();
    env.clock->Set(QDateTime(QDate(2026, 12, 20), QTime(23, 59, 59)));
    StartApplicationLog(Folder(), 0);
    env.clock->Set(QDateTime(QDate(2026, 12, 21), QTime(0, 0, 1)));
    WriteApplicationLog("", "late");
    EXPECT_EQ(ServicesEnvironment::Lines(Name("2026-12-20", "")), QStringList({"late"}));
}

TEST_F(ApplicationLog, EmptyFolderStartsNothing)
{
    ASSERT_TRUE(StartApplicationLog(Folder(), 1));
    const QString file = Globals().gApplicationLogFile;
    // The refused call asks for mode 5, so mode 1 staying in place shows that neither global is
    // touched.
    EXPECT_FALSE(StartApplicationLog(QString(), 5));
    EXPECT_EQ(Globals().gApplicationLogFile, file);
    EXPECT_EQ(Globals().gApplicationLogMode, 1);
}

TEST_F(ApplicationLog, LinesAreTraced)
{
    // Set up before the log is started, so that a trace line from the start itself would show up
    // too; exactly one line is expected.
    const QString trace = env.TraceInto(5);
    StartApplicationLog(Folder(), 0);
    WriteApplicationLog("Schedule", "Done");
    EXPECT_EQ(ServicesEnvironment::Lines(trace), QStringList({"14:03:27.41 AppLog: Schedule:Done"}));
}

TEST_F(ApplicationLog, WritingBeforeAStartWarnsOnceAndKeepsTheLines)
{
    WriteApplicationLog("A", "one");
    WriteApplicationLog("A", "two");
    // ASSERT, since the next lines take element 0.
    ASSERT_EQ(env.Ui().Messages().size(), 1);
    EXPECT_EQ(env.Ui().Messages()[0], "Internal problem writing to Application Log File, please contact Velmora");
    EXPECT_EQ(env.Ui().Records()[0].style, platform::vbExclamation);
    EXPECT_EQ(ServicesEnvironment::Lines(Tools4_Common::FallbackApplicationLogFile()), QStringList({"A:one", "A:two"}));

    // The later start is not disturbed by what went before it.
    ASSERT_TRUE(StartApplicationLog(Folder(), 5));
    EXPECT_EQ(Globals().gApplicationLogFile, Name("2026-12-19", computer + "-001"));
}

TEST_F(ApplicationLog, WritingBeforeAStartInASilentRunShowsNothing)
{
    Globals().gSilentMode = true;
    WriteApplicationLog("A", "quiet");
    EXPECT_TRUE(env.Ui().Records().empty());
    EXPECT_EQ(ServicesEnvironment::Lines(Tools4_Common::FallbackApplicationLogFile()), QStringList({"A:quiet"}));
}
