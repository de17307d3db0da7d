/*
 * Drives a tool's start-up and termination from a given command line and checks the globals, trace
 * lines, splash calls and stored settings that result. The Started fixture sets up the
 * environment, command line and splash, Run calls InitialiseTool, and the fixture's destructor
 * terminates the tool and clears what was installed. Fakes for the splash and the profile library
 * record how start-up uses them. The globals and installed hooks are shared by the whole process,
 * so one Started has to end before the next begins.
 */
#include "services/Tools4_DirectoryEvents.h"
#include "services/Tools4_Startup.h"
#include "platform/directory/SqliteDirectory.h"
#include "platform/playout/IAudioSettings.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/registry/SettingsStore.h"
#include "tests/services/fixtures/ServicesEnvironment.h"

#include <QDir>
#include <gtest/gtest.h>

using bftest::ServicesEnvironment;
using platform::Hive;
using platform::SettingsStore;

namespace {

// Records what tool start-up does with the splash.
class RecordingSplash : public Tools4_Common::ToolSplash {
public:
    // The loaded flag follows Load and Unload so that IsLoaded gives start-up a consistent answer.
    // The calls are kept in order, which lets a test check both what came first and that nothing
    // was called at all.
    void Load() override { loaded = true; calls << "Load"; }
    void Unload() override { loaded = false; calls << "Unload"; }
    bool IsLoaded() const override { return loaded; }
    void Show() override { calls << "Show"; }
    void SetNumberIcons(qint16 n) override { calls << QString("Icons %1").arg(n); }
    void SetIconInfo(qint16 i, const QString& key, const QString& caption) override
    {
        calls << QString("Icon %1 %2 %3").arg(i).arg(key, caption);
    }
    void SetCurrentAction(const QString& text) override { calls << "Action " + text; }
    bool loaded = false;
    QStringList calls;
};

// The profile library: answers with Choice and remembers the suggestion.
struct FakeLibrary : Tools4_Common::ToolProfileLibrary {
    // Points to a string owned by the test. The factory hands the library over as a unique_ptr, so
    // the library may be gone when the test looks at the suggestion; the string has to outlive it.
    QString* suggestion;
    QString choice;
    FakeLibrary(QString* s, QString c) : suggestion(s), choice(std::move(c)) {}
    void SetProfileName(const QString& name) override { *suggestion = name; }
    // An empty choice plays the user who picks no profile, which makes InitialiseTool fail.
    QString GetProfileName(const QString&) override { return choice; }
    QString GetProfileDescription(const QString& name) const override { return "About " + name; }
};

// Holds one run of the tool. The command line, trace level and splash are set in the constructor
// because InitialiseTool depends on them; a test installs its profile library and settings between
// construction and Run.
struct Started {
    ServicesEnvironment env;
    std::shared_ptr<RecordingSplash> splash = std::make_shared<RecordingSplash>();
    explicit Started(const QString& commandLine)
    {
        env.TraceInto(5);
        cGeneralFunctions::SetCommandLine(commandLine);
        Tools4_Common::InstallToolSplash(splash);
    }
    // The body runs before the members are destroyed, so TerminateTool can still trace into the
    // environment. Tests that terminated the tool themselves rely on a further call being
    // harmless. The previous-instance hold is released last so that another start-up can follow in
    // the same process.
    ~Started()
    {
        TerminateTool();
        Tools4_Common::InstallToolSplash(nullptr);
        Tools4_Common::InstallToolProfileLibrary({});
        cGeneralFunctions::ReleasePreviousInstance();
    }
    // With these defaults the directory and both playout objects are created. Run(4, 0) drops bit
    // 1 of the flags and all the playout bits, and those objects are then absent.
    bool Run(quint8 flags = 5, qint32 playout = 65535, bool showSplash = true)
    {
        QString forced;
        return InitialiseTool("Breakfill", flags, showSplash, forced, playout);
    }
    // Cuts each line at its first blank and trims the rest, so "14:03:27.41     middle line"
    // becomes "middle line" and tests need not know the nesting depth. This works because tracing
    // is at level 5; the memory figures of level 10 would stay in the text.
    QStringList Lines() const
    {
        QStringList out;
        // Start-up names the program after the test binary, which names the trace file.
        for (QString l : ServicesEnvironment::Lines(modDebug::TraceFileName()))
            out << l.mid(l.indexOf(' ')).trimmed();
        return out;
    }
};

} // namespace

TEST(ToolStartup, ForcedProfileKeepsItsCaseSkipsTheChooserAndLeavesTheLastProfile)
{
    Started s("/NOPREVCHECK /profile=StudioB");
    // A marker the library would overwrite even with an empty suggestion, so finding it unchanged
    // proves SetProfileName was not called.
    QString suggested = "(none)";
    Tools4_Common::InstallToolProfileLibrary(
        [&] { return std::make_unique<FakeLibrary>(&suggested, "ShouldNotBeAsked"); });
    // Seeded so that the test can tell "left alone" from "never written": a forced profile is for
    // this run only and must not replace the remembered one.
    SettingsStore::Instance().SetString(Hive::CurrentUser, Tools4_Common::ToolsKey, "LastProfile", "Evening");
    ASSERT_TRUE(s.Run());
    const ProgramGlobals& g = Globals();
    EXPECT_EQ(g.gProfileName, "StudioB");
    // The description comes from the library's GetProfileDescription, so the library is still used
    // when its chooser is skipped.
    EXPECT_EQ(g.gProfileDescription, "About StudioB");
    EXPECT_EQ(suggested, "(none)") << "the chooser is not asked";
    EXPECT_EQ(SettingsStore::Instance().GetString(Hive::CurrentUser, Tools4_Common::ToolsKey, "LastProfile"), "Evening");
    EXPECT_TRUE(g.gToolProfileFolder.endsWith("/Velmora/Corvane v3/Tools/Breakfill/Profiles/StudioB"));
    EXPECT_TRUE(g.gPlayoutProfileFolder.endsWith("/Velmora/Corvane v3/Profiles/StudioB"));
    EXPECT_TRUE(QDir(g.gToolProfileFolder).exists());
    EXPECT_TRUE(s.Lines().contains("Command line forcing Profile 'StudioB'"));
    ASSERT_TRUE(g.gDirectory && g.gAudioSettings && g.gPlayoutSystem && g.gPlayoutSystemAudio);
    EXPECT_TRUE(g.gDirectory->IsOpen());
}

TEST(ToolStartup, ChosenProfileIsRememberedAndNoChoiceEndsStartUp)
{
    {
        // Each half has its own scope. If both fixtures lived together, the first destructor would
        // tear down the globals and hooks of the second.
        Started s("/NOPREVCHECK");
        QString suggested;
        Tools4_Common::InstallToolProfileLibrary([&] { return std::make_unique<FakeLibrary>(&suggested, "Night"); });
        // A stored empty string is passed on as the suggestion, unlike a missing value, which
        // gives "Profile1" in the second half.
        SettingsStore::Instance().SetString(Hive::CurrentUser, Tools4_Common::ToolsKey, "LastProfile", "");
        ASSERT_TRUE(s.Run());
        EXPECT_EQ(suggested, "");
        EXPECT_TRUE(s.Lines().contains("Getting Profile Name")) << "an empty suggestion is not named";
        EXPECT_EQ(SettingsStore::Instance().GetString(Hive::CurrentUser, Tools4_Common::ToolsKey, "LastProfile"), "Night");
        EXPECT_TRUE(s.Lines().contains("Profile Chosen: 'Night'"));
    }
    {
        Started s("/NOPREVCHECK");
        QString suggested;
        Tools4_Common::InstallToolProfileLibrary([&] { return std::make_unique<FakeLibrary>(&suggested, ""); });
        EXPECT_FALSE(s.Run());
        EXPECT_EQ(suggested, "Profile1") << "the default suggestion";
        EXPECT_TRUE(s.Lines().contains("No Profile chosen so finished"));
        EXPECT_FALSE(Globals().gDirectory) << "nothing is created after the profile failed";
    }
}

TEST(ToolStartup, SwitchesAreFoundInAnyCaseAndSilentKeepsTheSplashAway)
{
    struct Case {
        const char* line;
        bool silent, schedule;
    };
    // /IMPORT and /Schedule both lead to schedule mode, and a further switch after them does no
    // harm.
    const Case cases[] = {
        {"/NOPREVCHECK /silent", true, false},
        {"/nopREVcheck /IMPORT", false, true},
        {"/NOPREVCHECK /Schedule /start=2026-12-19", false, true},
        {"/NOPREVCHECK", false, false},
    };
    for (const Case& c : cases) {
        Started s(c.line);
        ASSERT_TRUE(s.Run()) << c.line;
        EXPECT_EQ(Globals().gSilentMode, c.silent) << c.line;
        EXPECT_EQ(Globals().gScheduleMode, c.schedule) << c.line;
        if (c.silent) {
            // Run asks for the splash with showSplash true, so an empty call list shows that
            // /silent overrides that argument and the splash is not even loaded.
            EXPECT_TRUE(s.splash->calls.isEmpty()) << c.line;
        } else {
            EXPECT_TRUE(s.splash->calls.contains("Icons 3")) << c.line;
            EXPECT_TRUE(s.splash->calls.contains("Icon 1 localon Local Settings")) << c.line;
            EXPECT_TRUE(s.splash->calls.contains("Icon 3 securityon User Security")) << c.line;
            EXPECT_EQ(s.splash->calls.first(), "Load");
        }
    }
}

TEST(ToolStartup, PlayersSwitchOverridesOnlyWithANewNumber)
{
    // The player count starts at 4. Zero and text that is no number are ignored, 4 changes
    // nothing, and 2.6 is rounded to 3.
    const std::pair<const char*, qint32> cases[] = {
        {"/PLAYERS=0", 4}, {"/PLAYERS=abc", 4}, {"/PLAYERS=4", 4}, {"/players=6", 6}, {"/PLAYERS=2.6", 3}};
    for (const auto& [sw, expected] : cases) {
        Started s(QString("/NOPREVCHECK ") + sw);
        ASSERT_TRUE(s.Run()) << sw;
        EXPECT_EQ(Globals().gAudioSettings->NumberPlayers(), expected) << sw;
        // The trace line must appear exactly when the number changes, so "/PLAYERS=4" is expected
        // to stay without one.
        EXPECT_EQ(s.Lines().contains("Overriding NumberPlayers to " + QString::number(expected)), expected != 4) << sw;
    }
}

TEST(ToolStartup, WithoutPlayoutFlagsOrDirectoryFlagThoseObjectsAreNotMade)
{
    Started s("/NOPREVCHECK");
    ASSERT_TRUE(s.Run(4, 0));
    EXPECT_FALSE(Globals().gPlayoutSystem);
    EXPECT_FALSE(Globals().gPlayoutSystemAudio);
    EXPECT_FALSE(Globals().gDirectory);
    EXPECT_TRUE(Globals().gAudioSettings);
    // One icon fewer than the three shown when the directory flag is set.
    EXPECT_TRUE(s.splash->calls.contains("Icons 2"));
}

TEST(ToolStartup, TerminateReleasesEverythingAndClosesTheDirectoryOnce)
{
    Started s("/NOPREVCHECK");
    ASSERT_TRUE(s.Run());
    // This extra reference keeps the directory alive after TerminateTool drops the global one, so
    // its closed state can still be asked for.
    auto directory = Globals().gDirectory;
    ASSERT_TRUE(directory);
    TerminateTool();
    EXPECT_FALSE(directory->IsOpen());
    EXPECT_FALSE(Globals().gDirectory || Globals().gAudioSettings || Globals().gPlayoutSystem ||
                 Globals().gPlayoutSystemAudio);
    // Without a directory the action cannot be logged, and the call answers false instead of
    // failing on the empty pointer.
    EXPECT_FALSE(LogActionToDirectory(4, 15, "Breakfill Settings Changed", "Main Settings", 1));
    TerminateTool(); // again: nothing left to release
    QStringList closes;
    for (const QString& l : s.Lines())
        if (l == "Start TerminateTool")
            closes << l;
    // Both calls trace their start, including the one that finds nothing to release.
    EXPECT_EQ(closes.size(), 2);

    // After a start-up that ended early only what exists is released.
    ResetGlobals();
    // Only one of the four objects exists here, so termination has to test each pointer on its
    // own.
    Globals().gAudioSettings = std::make_shared<IAudioSettings>();
    TerminateTool();
    EXPECT_FALSE(Globals().gAudioSettings);
}

namespace {
// Counts the close-down calls the directory receives.
class CountingDirectory : public platform::SqliteDirectory {
public:
    using SqliteDirectory::SqliteDirectory;
    // The counters go up before the real call is passed on, so the directory behaves as usual and
    // its IsOpen state stays true to the calls.
    void Close(qint32 reserved) override
    {
        ++closes;
        SqliteDirectory::Close(reserved);
    }
    void LogOut() override
    {
        ++logOuts;
        SqliteDirectory::LogOut();
    }
    int closes = 0, logOuts = 0;
};
} // namespace

TEST(ToolStartup, TerminationAfterTheMainWindowClosedTheDirectoryDoesNotCloseItAgain)
{
    ServicesEnvironment env;
    auto dir = std::make_shared<CountingDirectory>(env.File("dir"), true);
    ASSERT_EQ(dir->Open(true), 0);
    // Without this reset, a close made while opening would be counted as one of the close-downs
    // under test.
    dir->closes = dir->logOuts = 0; // opening may close first
    Globals().gDirectory = dir;
    // The main window's shut-down closes the directory first.
    dir->LogOut();
    dir->EventLog().CloseLog(4);
    dir->Close(0);
    // The directory is already closed but still held by the globals. Termination must drop the
    // reference without a second LogOut or Close, so both counts stay at 1.
    TerminateTool();
    EXPECT_EQ(dir->closes, 1);
    EXPECT_EQ(dir->logOuts, 1);
    EXPECT_FALSE(Globals().gDirectory);

    // Without the main window's close-down, termination does it once.
    auto other = std::make_shared<CountingDirectory>(env.File("dir2"), true);
    ASSERT_EQ(other->Open(true), 0);
    other->closes = other->logOuts = 0;
    Globals().gDirectory = other;
    TerminateTool();
    EXPECT_EQ(other->closes, 1);
    EXPECT_EQ(other->logOuts, 1);
}

TEST(ToolStartup, StartWithTheSplashAndTerminationDoNotWait)
{
    Started s("/NOPREVCHECK");
    auto ui = std::make_shared<bftest::CountingUiService>();
    // Installed after Started, whose environment has a UI service of its own. That one is put back
    // at the end, before the fixture's destructor runs.
    platform::InstallUi(ui);
    ASSERT_TRUE(s.Run());
    EXPECT_TRUE(s.splash->calls.contains("Action Finished Initialising Tool"));
    ASSERT_TRUE(Globals().gDirectory && Globals().gDirectory->IsOpen());
    TerminateTool();
    EXPECT_EQ(ui->Waits, 0) << "no fixed pause after the splash nor after closing the directory";
    platform::InstallUi(s.env.UiPtr());
}
