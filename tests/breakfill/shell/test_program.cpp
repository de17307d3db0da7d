// The real program, started as a child process on a data root of the test's own.
#include "breakfill/shell/StartupFN.h"
#include "platform/directory/SqliteDirectory.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/playout/LocalPlayoutSystem.h"
#include "platform/stationdb/IStationDatabaseList.h"
#include "tests/breakfill/shell/fixtures/ProgramRun.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using bftest::ProgramRun;
using bftest::RunProgram;

namespace {

const QString kProgram = QStringLiteral(BF_PROGRAM_PATH);

// The account the child process runs under, as the directory sees it.
QString Account()
{
    platform::SqliteDirectory probe(platform::SqliteDirectory::DefaultFolder(), true);
    return probe.OperatingSystemUser();
}

// A directory user; Rights all by default.
void AddUser(const QString& login, quint32 rights = IUserRights::urAll, bool unattended = false,
             const QString& password = {})
{
    platform::SqliteDirectory dir(platform::SqliteDirectory::DefaultFolder());
    ASSERT_EQ(dir.Open(true), 0) << dir.LastError().toStdString();
    auto e = dir.NewEntry();
    e->SetLoginName(login);
    e->UserRights() = IUserRights(rights);
    e->SetUnattendedLogIn(unattended);
    if (!password.isEmpty()) {
        ASSERT_TRUE(e->SetPassword(password));
    }
    ASSERT_TRUE(dir.SaveEntry(0, *e));
    dir.Close();
}

void AddStationDatabase(const QString& name)
{
    platform::LocalPlayoutSystem playout;
    auto locator = playout.NewStationDatabaseList()->Locator();
    ASSERT_EQ(locator->CreateDatabase(name, "Test station", IStationDatabaseLocator::KindStation,
                                      platform::LocalPlayoutSystem::DefaultDataPath(IPlayoutSystem::pdpStationDatabases),
                                      QString()),
              0)
        << locator->LastError().toStdString();
}

QStringList Unattended(const QStringList& more)
{
    return QStringList{"/SILENT", "/NOPREVCHECK", "/DEBUG=MAX"} + more;
}

} // namespace

TEST(Program, UnattendedRunStartsAndShutsDownInTheDesignsOrder)
{
    bftest::TempDataRoot root;
    AddUser(Account());
    AddStationDatabase("Studio");
    const ProgramRun run = RunProgram(kProgram, root.Path(), Unattended({"/DATABASE=Studio", "/QUIT"}));
    ASSERT_TRUE(run.Finished) << run.Output.toStdString();
    EXPECT_EQ(run.ExitCode, 0) << run.Trace.join("\n").toStdString();
    // Each step after the one before it.
    const char* steps[] = {
        "Start frmMain:Form_Load",
        "Check if already running",   // skipped with /NOPREVCHECK: must not appear
    };
    EXPECT_EQ(run.Find(steps[1]), -1) << "/NOPREVCHECK skips the instance test";
    const char* order[] = {
        steps[0],
        "Loading Splash screen",
        "Started InitialiseTool",
        "Profile Chosen: 'Profile1'",
        "Opening Default Directory",
        "Loading Profile 'Profile1' into Audio Settings Interface",
        "Creating Playout Interface (General)",
        "Finished OK",
        "Start InitialiseAudio",
        "Finish InitialiseAudio",
        "Check for help file",
        "Logging in to the Directory",
        "Start OpenBFDatabase Database:'Studio', Prompt",
        "Finish OpenBFDatabase DB:'Studio'",
        "Exit as /QUIT was given",
        "Start frmMain:Form_Unload",
        "CloseAudioEditors",
        "Start AudioPlayer_FN:TerminateAudio",
        "Finish AudioPlayer_FN:TerminateAudio",
        "Start TerminateTool",
        "Finished OK",
        "Finish frmMain:Form_Unload",
        "Exit status 0",
    };
    int at = 0;
    for (const char* step : order) {
        const int found = run.Find(step, at);
        ASSERT_GE(found, 0) << "missing after line " << at << ": " << step << "\n"
                            << run.Trace.join("\n").toStdString();
        at = found + 1;
    }
    // The station database is remembered for the next start.
    const QString settings = root.File("CommonAppData/Velmora/Corvane v3/Tools/Breakfill/Profiles/Profile1/Settings.ini");
    EXPECT_TRUE(QString::fromUtf8(bftest::ReadFile(settings)).contains("LastDatabase=Studio"));
}

TEST(Program, NarrowScreenGetsTheDesignsMessageAndEnds)
{
    bftest::TempDataRoot root;
    const ProgramRun run = RunProgram(kProgram, root.Path(), Unattended({"/QUIT"}), 0);
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, StartupFN::esScreen);
    EXPECT_TRUE(run.Has("Corvane Breakfill will only run in 1024x768 screen resolution or higher."))
        << run.Trace.join("\n").toStdString();
    EXPECT_FALSE(run.Has("Started InitialiseTool")) << "nothing starts after the screen test";
    EXPECT_TRUE(run.Has("Finish frmMain:Form_Unload")) << "the early shut-down still runs";
}

TEST(Program, UnattendedFailuresEndWithAStatusAndATraceLine)
{
    struct Case {
        const char* name;
        std::function<void()> setup;
        QStringList arguments;
        int status;
        const char* line;
    };
    const Case cases[] = {
        {"no station database at all", [] { AddUser(Account()); }, {"/QUIT"}, StartupFN::esNoDatabase,
         "unattended run cannot create one"},
        {"a database name that is a path", [] { AddUser(Account()); AddStationDatabase("Studio"); },
         {"/DATABASE=../Databases/Studio", "/QUIT"}, StartupFN::esNoDatabase, "only a plain name is accepted"},
        {"a database that does not exist", [] { AddUser(Account()); AddStationDatabase("Studio"); },
         {"/DATABASE=Other", "/QUIT"}, StartupFN::esNoDatabase, "Database is missing"},
        {"no entry for the account", [] { AddUser("someone-else"); AddStationDatabase("Studio"); },
         {"/DATABASE=Studio", "/QUIT"}, StartupFN::esNoLogIn, "Exit as nobody logged in"},
        {"a user without the right to use the program",
         [] { AddUser(Account(), IUserRights::urAll & ~IUserRights::urEditScheduledLog); AddStationDatabase("Studio"); },
         {"/DATABASE=Studio", "/QUIT"}, StartupFN::esNoLogIn,
         "You do not have the correct Permissions to Edit the Scheduled Log so you cannot use the Breakfill"},
        {"a forced profile that is a path", [] { AddUser(Account()); }, {"/Profile=../x", "/QUIT"},
         StartupFN::esToolStart, "cannot name a folder"},
    };
    for (const Case& c : cases) {
        bftest::TempDataRoot root;
        c.setup();
        const ProgramRun run = RunProgram(kProgram, root.Path(), Unattended(c.arguments));
        ASSERT_TRUE(run.Finished) << c.name << ": the run waited for something";
        EXPECT_EQ(run.ExitCode, c.status) << c.name << "\n" << run.Trace.join("\n").toStdString();
        EXPECT_TRUE(run.Has(c.line)) << c.name << "\n" << run.Trace.join("\n").toStdString();
        EXPECT_TRUE(run.Has("Finish frmMain:Form_Unload")) << c.name;
    }
}

TEST(Program, UserSwitchNeedsAPasswordUnlessTheEntryMayLogInUnattended)
{
    bftest::TempDataRoot root;
    AddUser(Account());
    AddUser("bob", IUserRights::urAll, false, "secret");
    AddUser("robot", IUserRights::urAll, true);
    AddStationDatabase("Studio");
    const ProgramRun bob = RunProgram(kProgram, root.Path(), Unattended({"/User=bob", "/DATABASE=Studio", "/QUIT"}));
    EXPECT_EQ(bob.ExitCode, 0);
    EXPECT_TRUE(bob.Has("The /User entry 'bob' needs its password")) << bob.Trace.join("\n").toStdString();
    const ProgramRun robot = RunProgram(kProgram, root.Path(), Unattended({"/User=robot", "/DATABASE=Studio", "/QUIT"}));
    EXPECT_EQ(robot.ExitCode, 0);
    EXPECT_FALSE(robot.Has("needs its password")) << robot.Trace.join("\n").toStdString();
    // Who was logged in is in the directory's event log.
    platform::SqliteDirectory dir(platform::SqliteDirectory::DefaultFolder());
    ASSERT_EQ(dir.Open(false), 0);
    QStringList logins;
    for (const auto& e : dir.EventLog().Search(QDateTime::currentDateTime().addDays(-1),
                                               QDateTime::currentDateTime().addDays(1), 0))
        if (e.ActionText == "Log In")
            logins << e.LoginName;
    EXPECT_FALSE(logins.contains("bob")) << logins.join(",").toStdString();
    EXPECT_TRUE(logins.contains("robot")) << logins.join(",").toStdString();
}

TEST(Program, FirstStartOnAnEmptyDataRootMakesTheAccountsUserAndRefusesToCreateUnattended)
{
    bftest::TempDataRoot root;
    const ProgramRun run = RunProgram(kProgram, root.Path(), Unattended({"/QUIT"}));
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, StartupFN::esNoDatabase);
    EXPECT_TRUE(run.Has("First start: made the directory user")) << run.Trace.join("\n").toStdString();
    EXPECT_TRUE(run.Has("breakfill-admin create-database"));
    platform::SqliteDirectory dir(platform::SqliteDirectory::DefaultFolder());
    ASSERT_EQ(dir.Open(false), 0);
    auto me = dir.EntryByLoginName(Account());
    ASSERT_TRUE(me);
    EXPECT_TRUE(me->UserRights().CanEditScheduledLog());
    EXPECT_TRUE(me->UserRights().CanSchedule());
    // A second start finds the user there and makes no other.
    const ProgramRun again = RunProgram(kProgram, root.Path(), Unattended({"/QUIT"}));
    EXPECT_FALSE(again.Has("First start: made the directory user"));
}

TEST(Program, ScheduleWithoutTheRightIsRefusedAndQuitStillEndsTheRun)
{
    bftest::TempDataRoot root;
    AddUser(Account(), IUserRights::urAll & ~IUserRights::urSchedule);
    AddStationDatabase("Studio");
    const ProgramRun run = RunProgram(kProgram, root.Path(), Unattended({"/SCHEDULE", "/DATABASE=Studio", "/QUIT"}));
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, StartupFN::esNoScheduleRight);
    const int refused = run.Find("You do not have the correct Access Rights to Schedule");
    ASSERT_GE(refused, 0) << run.Trace.join("\n").toStdString();
    EXPECT_GT(run.Find("Exit as /QUIT was given"), refused);
}
