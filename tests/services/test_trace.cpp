/*
 * Checks the debug trace: which lines are written at a given level, how they are indented, which
 * file they go to, and how the level is chosen from the command line or registry. Tests set a
 * level and path through the environment, call DebugTrace and compare the file's lines exactly,
 * which works because the environment's clock stands at a fixed time. Level, path and nesting
 * depth are kept between calls, so each test, and each pass of a loop, starts with a new
 * ServicesEnvironment.
 */
#include "services/Globals.h"
#include "services/modDebug.h"
#include "platform/base/TraceHook.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "platform/vmfunctions/cRegistryFunctions.h"
#include "platform/vmfunctions/cSystemFunctions.h"
#include "tests/services/fixtures/ServicesEnvironment.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

using bftest::ServicesEnvironment;

namespace {

// Three lines are at level 5 and three at level 10, and each level pairs its own indent with an
// outdent. Whichever level is active, the depth therefore comes back to 0.
void NestedSequence()
{
    DebugTrace("Start modTest:Outer", 5, vmIndent);
    DebugTrace("middle line", 5, vmNone);
    DebugTrace("Start modTest:Inner", 10, vmIndent);
    DebugTrace("deep line", 10, vmNone);
    DebugTrace("Exit modTest:Inner - No Reference", 10, vmOutdent);
    DebugTrace("Finish modTest:Outer", 5, vmOutdent);
}

} // namespace

TEST(Trace, NestedLinesAtLevelFive)
{
    ServicesEnvironment env;
    const QString file = env.TraceInto(5);
    NestedSequence();
    // Each depth adds four blanks. An indent takes effect after its line is written and an outdent
    // before, so Start and Finish line up. The skipped inner pair must not touch the depth.
    EXPECT_EQ(ServicesEnvironment::Lines(file),
              QStringList({"14:03:27.41 Start modTest:Outer", "14:03:27.41     middle line",
                           "14:03:27.41 Finish modTest:Outer"}));
    EXPECT_EQ(modDebug::NestingLevel(), 0);
}

TEST(Trace, NestedLinesAtLevelTenCarryMemoryFigures)
{
    ServicesEnvironment env;
    const QString file = env.TraceInto(10);
    NestedSequence();
    const QStringList lines = ServicesEnvironment::Lines(file);
    ASSERT_EQ(lines.size(), 6);
    const QStringList texts = {"Start modTest:Outer", "    middle line", "    Start modTest:Inner",
                               "        deep line", "    Exit modTest:Inner - No Reference", "Finish modTest:Outer"};
    // Time, blank, working set in 10, blank, page-file usage in 10, indentation, blank, text.
    const QRegularExpression layout(R"(^14:03:27\.41 ([ 0-9]{10}) ([ 0-9]{10}) (.*)$)");
    // The figures change from run to run, so the pattern fixes only their width and position. The
    // working set must be above zero; the page-file figure is checked for its layout alone. The
    // third capture keeps its leading blanks, so indentation is compared too.
    for (int i = 0; i < lines.size(); ++i) {
        QRegularExpressionMatch m = layout.match(lines[i]);
        ASSERT_TRUE(m.hasMatch()) << lines[i].toStdString();
        EXPECT_GT(m.captured(1).trimmed().toLongLong(), 0) << "the resident size is read";
        EXPECT_EQ(m.captured(3), texts[i]);
    }
}

TEST(Trace, NestedLinesAtLevelTenWithoutMemoryFiguresAreExact)
{
    ServicesEnvironment env;
    tyOSVersionInfo other;
    // Platform 1 is the Windows 95 family; the NT family is 2. Without the memory figures the
    // lines are predictable and can be compared whole.
    other.PlatformId = 1;
    cSystemFunctions::SetWindowsVersion(other);
    const QString file = env.TraceInto(10);
    NestedSequence();
    EXPECT_EQ(ServicesEnvironment::Lines(file),
              QStringList({"14:03:27.41 Start modTest:Outer", "14:03:27.41     middle line",
                           "14:03:27.41     Start modTest:Inner", "14:03:27.41         deep line",
                           "14:03:27.41     Exit modTest:Inner - No Reference", "14:03:27.41 Finish modTest:Outer"}));
}

TEST(Trace, NoMemoryFiguresOutsideTheNtFamilyOrAtLevelMinusOne)
{
    ServicesEnvironment env;
    tyOSVersionInfo other;
    other.PlatformId = 1;
    cSystemFunctions::SetWindowsVersion(other);
    const QString file = env.TraceInto(10);
    DebugTrace("one", 10, vmNone);
    // The real version is restored so that the second line tests level -1 by itself. Were the
    // other version still set, the figures would be missing for that reason. At -1 even a line of
    // level 99 is written.
    cSystemFunctions::ResetWindowsVersion();
    cGeneralFunctions::SetDebugMode(-1);
    DebugTrace("two", 99, vmNone);
    EXPECT_EQ(ServicesEnvironment::Lines(file), QStringList({"14:03:27.41 one", "14:03:27.41 two"}));
}

TEST(Trace, LevelZeroWritesNothingAndKeepsTheDepth)
{
    ServicesEnvironment env;
    const QString file = env.TraceInto(0);
    DebugTrace("Start x", 5, vmIndent);
    DebugTrace("Start y", 5, vmIndent);
    // A line that is filtered out must not create the file, and the two indents must not leave a
    // depth behind for when tracing is switched on.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(modDebug::NestingLevel(), 0);
    EXPECT_TRUE(env.Ui().Records().empty());
}

TEST(Trace, LevelFiveSkipsLevelTenAndTakesMinusOneAsFive)
{
    ServicesEnvironment env;
    const QString file = env.TraceInto(5);
    // Skipped at level 5, so its indent does not count: the next line starts at the margin. "Start
    // kept" is written and never closed, which leaves the depth at 1.
    DebugTrace("Start skipped", 10, vmIndent);
    DebugTrace("default level", -1, vmNone);
    DebugTrace("Start kept", 5, vmIndent);
    DebugTrace("inside", 5, vmNone);
    EXPECT_EQ(ServicesEnvironment::Lines(file),
              QStringList({"14:03:27.41 default level", "14:03:27.41 Start kept", "14:03:27.41     inside"}));
    EXPECT_EQ(modDebug::NestingLevel(), 1);
}

TEST(Trace, OutdentNeverGoesBelowZeroAndResetClearsTheDepth)
{
    ServicesEnvironment env;
    const QString file = env.TraceInto(5);
    // Starting from depth 0, the outdent stays at 0, b is written at 0 and c at 1, leaving 2. The
    // reset applies before its own line is written, so d is back at the margin.
    DebugTrace("a", 5, vmOutdent);
    DebugTrace("b", 5, vmIndent);
    DebugTrace("c", 5, vmIndent);
    DebugTrace("d", 5, vmResetIndent);
    EXPECT_EQ(ServicesEnvironment::Lines(file),
              QStringList({"14:03:27.41 a", "14:03:27.41 b", "14:03:27.41     c", "14:03:27.41 d"}));
    EXPECT_EQ(modDebug::NestingLevel(), 0);
}

TEST(Trace, DateOfEachLineNamesTheFile)
{
    ServicesEnvironment env;
    const QString first = env.TraceInto(5);
    DebugTrace("before midnight");
    // The date moves on without any call to reopen the trace, so the file name has to be worked
    // out for each line. The 5 ms are half a hundredth and show as .00, so the fraction is cut and
    // not rounded up.
    env.clock->Set(QDateTime(QDate(2026, 12, 20), QTime(0, 0, 1, 5)));
    DebugTrace("after midnight");
    EXPECT_EQ(ServicesEnvironment::Lines(first), QStringList({"14:03:27.41 before midnight"}));
    EXPECT_EQ(ServicesEnvironment::Lines(env.File("Logs/CorvaneBreakfill4.20261220.log")),
              QStringList({"00:00:01.00 after midnight"}));
}

TEST(Trace, FolderComesFromTheRegistryOnceWithOrWithoutClosingSlash)
{
    for (const char* suffix : {"", "/"}) {
        // The path is remembered after its first use, so each suffix needs a new environment;
        // otherwise the second pass would go on using the first folder.
        ServicesEnvironment env;
        cGeneralFunctions::SetDebugMode(5);
        const QString folder = env.File("RegLogs");
        cRegistryFunctions::SetRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Velmora", "DebugPath", folder + suffix);
        DebugTrace("first");
        EXPECT_EQ(cGeneralFunctions::DebugPath(), folder + "/");
        // Read once per run: a later change of the registry is not seen.
        cRegistryFunctions::SetRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Velmora", "DebugPath", env.File("Other"));
        DebugTrace("second");
        // Both lines are in the first folder, so the changed registry value had no effect on the
        // second.
        EXPECT_EQ(ServicesEnvironment::Lines(folder + "/CorvaneBreakfill4.20261219.log").size(), 2) << suffix;
    }
}

TEST(Trace, WithoutAnyPathTheFileIsInDebugFilesOnTheSystemDrive)
{
    ServicesEnvironment env;
    cGeneralFunctions::SetDebugMode(5);
    DebugTrace("hello");
    const QString expected = cFileFunctions::GetSystemDrive() + "/DebugFiles/CorvaneBreakfill4.20261219.log";
    // Both sides are made absolute first, so a different spelling of the same path does not fail
    // the test.
    EXPECT_EQ(QFileInfo(modDebug::TraceFileName()).absoluteFilePath(), QFileInfo(expected).absoluteFilePath());
    EXPECT_EQ(ServicesEnvironment::Lines(expected), QStringList({"14:03:27.41 hello"}));
}

TEST(Trace, UncreatableFolderWarnsOnceAndFallsBackToTheTemporaryFolder)
{
    ServicesEnvironment env;
    // A plain file in the place of the parent folder makes creating "blocker/Logs/" fail whatever
    // rights the user has.
    ASSERT_TRUE(bftest::WriteFile(env.File("blocker"), "a file where the folder should be"));
    cGeneralFunctions::SetDebugMode(5);
    cGeneralFunctions::SetDebugPath(env.File("blocker/Logs/"));
    DebugTrace("one");
    DebugTrace("two");
    // Two lines, one warning: the second goes straight to the fallback without trying the user's
    // patience again. Neither line is lost.
    ASSERT_EQ(env.Ui().Messages().size(), 1);
    EXPECT_EQ(env.Ui().Messages().first(),
              "The Debug Files folder could not be created in '" + env.File("blocker/Logs/") + "'!");
    EXPECT_EQ(env.Ui().Records().front().style, platform::vbExclamation);
    EXPECT_EQ(env.Ui().Records().front().title, "Breakfill");
    const QString fallback = cFileFunctions::GetTempFolder() + "/CorvaneBreakfill4.20261219.log";
    EXPECT_EQ(ServicesEnvironment::Lines(fallback), QStringList({"14:03:27.41 one", "14:03:27.41 two"}));
}

TEST(Trace, UncreatableFolderInASilentRunShowsNothing)
{
    ServicesEnvironment env;
    // Silent mode holds back only the message. The line must still reach the temporary folder.
    Globals().gSilentMode = true;
    ASSERT_TRUE(bftest::WriteFile(env.File("blocker"), "x"));
    cGeneralFunctions::SetDebugMode(5);
    cGeneralFunctions::SetDebugPath(env.File("blocker/Logs/"));
    DebugTrace("quiet");
    EXPECT_TRUE(env.Ui().Records().empty());
    EXPECT_EQ(ServicesEnvironment::Lines(cFileFunctions::GetTempFolder() + "/CorvaneBreakfill4.20261219.log"),
              QStringList({"14:03:27.41 quiet"}));
}

TEST(Trace, StandInLinesReachTheFileThroughTheHook)
{
    ServicesEnvironment env;
    const QString file = env.TraceInto(5);
    // The hook passes text and level on to the trace, so the level filter applies there as well
    // and the level 10 line is dropped. The hook is process-wide and is removed before the
    // environment goes, so that later tests do not write through it.
    modDebug::InstallTraceHook();
    platform::TraceHook::Write("from a stand-in", 5);
    platform::TraceHook::Write("too detailed", 10);
    platform::TraceHook::Install(nullptr);
    EXPECT_EQ(ServicesEnvironment::Lines(file), QStringList({"14:03:27.41 from a stand-in"}));
}

TEST(DebugMode, CommandLineSetsTheLevel)
{
    struct Case {
        const char* commandLine;
        qint32 level;
    };
    // The case of the switch and its value does not matter. Only known words lower the level: a
    // missing, empty or unknown value gives 10, so "/DEBUG=5" means 10 and not 5. The last case
    // has a quoted value containing a blank before the switch.
    const Case cases[] = {
        {"/debug=normal", 5},
        {"/DEBUG=MAX", 10},
        {"/Debug=Medium /SILENT", 5},
        {"/DEBUG", 10},
        {"/DEBUG=", 10},
        {"/DEBUG=5", 10},
        {"/DATABASE=\"My Station\" /DEBUG=NONE", 0},
    };
    for (const Case& c : cases) {
        ServicesEnvironment env;
        // No case expects 7, so a level taken from the registry despite the switch would show up
        // as a failure.
        cRegistryFunctions::SetRegistryDWORD(HKEY_LOCAL_MACHINE, "SOFTWARE\\Velmora", "DebugMode", 7);
        cGeneralFunctions::SetCommandLine(c.commandLine);
        InitialiseDebugMode();
        EXPECT_EQ(cGeneralFunctions::DebugMode(), c.level) << c.commandLine;
    }
}

TEST(DebugMode, OffOnTheCommandLineDoesNotReadTheRegistry)
{
    ServicesEnvironment env;
    cRegistryFunctions::SetRegistryDWORD(HKEY_LOCAL_MACHINE, "SOFTWARE\\Velmora", "DebugMode", 10);
    // OFF gives 0, the same level as no setting at all. The 10 in the registry shows that this 0
    // is final and not a reason to look further.
    cGeneralFunctions::SetCommandLine("/DEBUG=OFF");
    InitialiseDebugMode();
    EXPECT_EQ(cGeneralFunctions::DebugMode(), 0);
}

TEST(DebugMode, RegistryValueWithoutTheSwitchAndSecondCallKeepsTheLevel)
{
    ServicesEnvironment env;
    // /NODEBUG=1 merely contains the switch's name. Taken for /DEBUG with an unknown value, it
    // would give 10 instead of 0.
    cGeneralFunctions::SetCommandLine("/NODEBUG=1 /SILENT");
    InitialiseDebugMode();
    EXPECT_EQ(cGeneralFunctions::DebugMode(), 0) << "no registry value: off";

    cRegistryFunctions::SetRegistryDWORD(HKEY_LOCAL_MACHINE, "SOFTWARE\\Velmora", "DebugMode", 5);
    InitialiseDebugMode();
    EXPECT_EQ(cGeneralFunctions::DebugMode(), 5);

    // The 0 left by the first call did not stop the second from reading the registry, but the 5
    // now in force does stop a third from applying MAX. Only a level other than 0 counts as
    // already set.
    cGeneralFunctions::SetCommandLine("/DEBUG=MAX");
    InitialiseDebugMode();
    EXPECT_EQ(cGeneralFunctions::DebugMode(), 5);
}
