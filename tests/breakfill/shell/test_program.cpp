// The real program, started as a child process on a data root of the test's own.
#include "breakfill/shell/StartupFN.h"
#include "platform/directory/SqliteDirectory.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/playout/LocalPlayoutSystem.h"
#include "platform/base/DataRoot.h"
#include "platform/registry/SettingsStore.h"
#include "platform/stationdb/IStationDatabaseList.h"
#include "platform/vmfunctions/InstanceLock.h"
#include "tests/breakfill/shell/fixtures/ProgramRun.h"
#include "tests/support/SmallFileSystem.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <functional>
#include <gtest/gtest.h>
#include <csignal>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

using bftest::ProgramRun;
using bftest::RunProgram;

namespace {

// Runs the built program as a child process on a temporary data root and judges it from outside:
// by its exit status, its standard error, its trace and the files it leaves. The root is made
// first, since the helpers write users, station databases and settings into whichever root is in
// force, and the child then finds them there. Most runs go through RunProgram; a few tests start
// the process themselves to control its environment. Find gives the index of a trace line or -1,
// which the tests use to check order as well as presence.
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
    // A failed ASSERT leaves only this helper, not the test that called it; the failure is still
    // recorded and the test goes on to its run.
    ASSERT_EQ(dir.Open(true), 0) << dir.LastError().toStdString();
    auto e = dir.NewEntry();
    e->SetLoginName(login);
    e->UserRights() = IUserRights(rights);
    e->SetUnattendedLogIn(unattended);
    // An entry saved without a password is a case of its own: the refusal of "/User=bob" in the
    // tests below depends on bob having one.
    if (!password.isEmpty()) {
        ASSERT_TRUE(e->SetPassword(password));
    }
    ASSERT_TRUE(dir.SaveEntry(0, *e));
    // Closed before the caller starts the program, which opens the same directory itself.
    dir.Close();
}

void AddStationDatabase(const QString& name)
{
    platform::LocalPlayoutSystem playout;
    auto locator = playout.NewStationDatabaseList()->Locator();
    // CreateDatabase answers 0 for success, and the locator holds the reason for anything else.
    // The file goes into the station databases folder of the data root in force at the time of the
    // call.
    ASSERT_EQ(locator->CreateDatabase(name, "Test station", IStationDatabaseLocator::KindStation,
                                      platform::LocalPlayoutSystem::DefaultDataPath(IPlayoutSystem::pdpStationDatabases),
                                      QString()),
              0)
        << locator->LastError().toStdString();
}

QStringList Unattended(const QStringList& more)
{
    // "/NOPREVCHECK" keeps a copy of the program running elsewhere on the machine from ending the
    // run, and "/DEBUG=MAX" gives the trace that Find and Has look through. The caller's own
    // switches follow, "/QUIT" among them where the run is to end by itself.
    return QStringList{"/SILENT", "/NOPREVCHECK", "/DEBUG=MAX"} + more;
}

// The lines of standard error that say why a run stopped.
QStringList StopLines(const ProgramRun& run)
{
    // Filters by the fixed start of the message, so the status and the reason stay in the line for
    // the caller to check. Callers expect exactly one such line from a refused run and none from
    // one that ends with 0.
    return run.Errors.split('\n').filter("CorvaneBreakfill4 stopped (exit status");
}

// A data root nobody may write, not even root.
QString ReadOnlyFolder(const bftest::TempDataRoot& root)
{
    // Permission bits do not hold root back, so root gets a folder of the proc file system, in
    // which the kernel lets nobody create files. Any other account gets an ordinary folder with
    // its write bit taken away.
    if (geteuid() == 0)
        return "/proc/1/fdinfo";
    const QString folder = root.File("read-only");
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    return folder;
}

} // namespace

// Follows one whole run through its trace, from loading the main window to the exit status. The
// steps must come in the listed order, but other lines may stand between them.
TEST(Program, UnattendedRunStartsAndShutsDownInItsOrder)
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
    // Find answers -1 for a line that is not in the trace.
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
    // The search for each step begins on the line after the previous match: a step found at index
    // 7 makes the next search start at 8. This is why "Finished OK" can stand in the list twice
    // and must be matched by two different lines.
    int at = 0;
    for (const char* step : order) {
        const int found = run.Find(step, at);
        // Stops at the first missing step, because -1 would set the search back to the start and
        // make the later results meaningless.
        ASSERT_GE(found, 0) << "missing after line " << at << ": " << step << "\n"
                            << run.Trace.join("\n").toStdString();
        at = found + 1;
    }
    // The station database is remembered for the next start.
    const QString settings = root.File("CommonAppData/Velmora/Corvane v3/Tools/Breakfill/Profiles/Profile1/Settings.ini");
    // Read from the file itself, as the child has ended and its settings can only be seen on disk.
    EXPECT_TRUE(QString::fromUtf8(bftest::ReadFile(settings)).contains("LastDatabase=Studio"));
}

TEST(Program, TheStartUpFlagsReadTrueAndFalseAsWellAsNumbers)
{
    struct Case {
        const char* stored; // OpenPreviousDatabase
        bool opensLast;
    };
    // "true " with a blank at its end must count as true as well, so the stored text cannot simply
    // be compared with "True".
    const Case cases[] = {{"True", true}, {"true ", true}, {"1", true}, {"False", false}, {"0", false}};
    for (const Case& c : cases) {
        bftest::TempDataRoot root;
        AddUser(Account());
        AddStationDatabase("Studio");
        const QString settings =
            root.File("CommonAppData/Velmora/Corvane v3/Tools/Breakfill/Profiles/Profile1/Settings.ini");
        QDir().mkpath(QFileInfo(settings).path());
        // LastDatabase names an existing database in each case, so the stored flag alone decides
        // whether it is opened.
        ASSERT_TRUE(bftest::WriteFile(settings, QByteArray("[Startup]\r\nAutoLogin=True\r\nOpenPreviousDatabase=") +
                                                    c.stored + "\r\n[Databases]\r\nLastDatabase=Studio\r\n"));
        // No "/DATABASE" is given, since that would name a database whatever the flag says.
        const ProgramRun run = RunProgram(kProgram, root.Path(), Unattended({"/QUIT"}));
        ASSERT_TRUE(run.Finished) << c.stored;
        // Unattended, a run that opens no station database ends with its own status.
        EXPECT_EQ(run.ExitCode, c.opensLast ? 0 : 15) << c.stored << "\n" << run.Trace.join("\n").toStdString();
        // AutoLogin "True" logs the account in without asking (nobody could answer here).
        EXPECT_GE(run.Find("Logging in to the Directory"), 0) << c.stored;
        // Turns the index into a yes or no before comparing: for "False" the line is missing, -1
        // >= 0 is false, and that equals opensLast.
        EXPECT_EQ(run.Find("Start OpenBFDatabase Database:'Studio'") >= 0, c.opensLast)
            << c.stored << "\n" << run.Trace.join("\n").toStdString();
    }
}

TEST(Program, UnattendedRunsNeedNoScreenNorDisplay)
{
    bftest::TempDataRoot root;
    AddUser(Account());
    AddStationDatabase("Studio");
    // The plain offscreen platform (800 pixels wide), then no display platform at all.
    for (const int screen : {0, bftest::kNoDisplay}) {
        // "/QUIT" without "/SILENT" has to count as unattended too. With the two screens this
        // makes four runs, all on the same data root.
        for (const QStringList& switches : {QStringList{"/SILENT", "/QUIT"}, QStringList{"/QUIT"}}) {
            const ProgramRun run =
                RunProgram(kProgram, root.Path(), QStringList{"/NOPREVCHECK", "/DEBUG=MAX", "/DATABASE=Studio"} + switches,
                           screen);
            ASSERT_TRUE(run.Finished) << screen;
            EXPECT_EQ(run.ExitCode, 0) << screen << "\n" << run.Output.toStdString() << run.Trace.join("\n").toStdString();
            // A screen 800 pixels wide is below the 1024 the program asks for, so these runs can
            // only succeed because the test is skipped, and the trace has to say so.
            EXPECT_TRUE(run.Has("Screen test skipped")) << screen;
            EXPECT_FALSE(run.Has("Corvane Breakfill will only run in 1024x768")) << screen;
            EXPECT_TRUE(run.Has("Finish OpenBFDatabase DB:'Studio'")) << screen;
        }
    }
}

TEST(Program, TheReadmesSchedulingExampleWorksWithoutADisplay)
{
    bftest::TempDataRoot root;
    // The admin tool is looked for in the program's own folder, so both must be built into the
    // same place.
    const QString admin = QFileInfo(kProgram).absolutePath() + "/breakfill-admin";
    // The order matters: the sample week is filled into the database that the first command
    // creates.
    for (const QStringList& command : {QStringList{"create-database", "Corvane4"},
                                       QStringList{"fill-sample-week", "Corvane4", "--start", "2027-01-04"}}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Set only in the environment handed to the child; the test process keeps its own.
        env.insert("BREAKFILL_DATA_ROOT", root.Path());
        p.setProcessEnvironment(env);
        p.start(admin, command);
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << command.join(' ').toStdString() << p.readAllStandardError().toStdString();
    }
    // Every switch but "/QUIT" in any case, as the parameter reader matches them; "/QUIT" only
    // as written.
    for (const QStringList& line :
         {QStringList{"/SCHEDULE", "/start=2027-01-04", "/end=2027-01-10", "/DATABASE=Corvane4", "/SILENT", "/QUIT",
                      "/NOPREVCHECK"},
          QStringList{"/schedule", "/start=2027-01-11", "/end=2027-01-10", "/database=Corvane4", "/silent", "/QUIT",
                      "/noprevcheck"},
          QStringList{"/Schedule", "/Start=2027-01-04", "/End=2027-01-10", "/Database=Corvane4", "/Silent", "/QUIT",
                      "/NoPrevCheck"}}) {
        // The expected status is read off the "/start" switch, the second item of each line: a
        // start ending in "11" lies after the end on the 10th and gives 4, the others give 0. A
        // line added here with a start on the 11th would be expected to be refused.
        const ProgramRun run = RunProgram(kProgram, root.Path(), line, bftest::kNoDisplay, 60000);
        ASSERT_TRUE(run.Finished) << line.join(' ').toStdString() << ": the run never ended";
        // The second line's range ends before it starts: refused, and the run still ends.
        EXPECT_EQ(run.ExitCode, line[1].endsWith("11") ? 4 : 0) << line.join(' ').toStdString() << run.Errors.toStdString();
        EXPECT_FALSE(run.Errors.contains("Unknown switch")) << line.join(' ').toStdString() << run.Errors.toStdString();
    }
}

TEST(Program, AnUnattendedRunWritesNothingElseToStandardError)
{
    bftest::TempDataRoot root;
    const QString admin = QFileInfo(kProgram).absolutePath() + "/breakfill-admin";
    // Started through QProcess directly, so that the child sees exactly the environment put
    // together here, with the variables below taken out.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("BREAKFILL_DATA_ROOT", root.Path());
    // As a timer starts it: no session, no display, and the sound card left to be found.
    for (const char* name : {"XDG_RUNTIME_DIR", "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "BREAKFILL_AUDIO_OUTPUT"})
        env.remove(name);
    // Gives back the exit status and the whole of standard error. Both are read after the wait, as
    // the exit status means nothing before the process has ended.
    auto run = [&](const QString& program, const QStringList& arguments) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program, arguments);
        EXPECT_TRUE(p.waitForFinished(60000)) << arguments.join(' ').toStdString();
        return std::pair{p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError())};
    };
    for (const QStringList& command : {QStringList{"create-database", "Corvane4"},
                                       QStringList{"fill-sample-week", "Corvane4", "--start", "2027-01-04"}})
        ASSERT_EQ(run(admin, command).first, 0);
    struct Case {
        const char* name;
        QStringList arguments;
        int status;
    };
    const Case cases[] = {
        {"a run that works", {"/SCHEDULE", "/start=2027-01-04", "/end=2027-01-05", "/DATABASE=Corvane4"}, 0},
        {"a run that is refused", {"/SCHEDULE", "/start=2027-01-05", "/end=2027-01-04", "/DATABASE=Corvane4"}, 4},
    };
    for (const Case& c : cases) {
        const auto [status, errors] = run(kProgram, c.arguments + QStringList{"/SILENT", "/QUIT", "/NOPREVCHECK"});
        EXPECT_EQ(status, c.status) << c.name << ": " << errors.toStdString();
        // Empty pieces are dropped; otherwise the line break at the end of the output would count
        // as one more line.
        QStringList lines = errors.split('\n', Qt::SkipEmptyParts);
        if (c.status != 0) {
            // takeLast must not be called on an empty list, so this has to stop the test first.
            ASSERT_FALSE(lines.isEmpty()) << c.name;
            EXPECT_TRUE(lines.takeLast().startsWith("CorvaneBreakfill4 stopped (exit status")) << c.name;
        }
        // For the refused run the stop line has been taken off by now, so both cases must end with
        // nothing left: one line becomes none for status 4, and there is none to begin with for
        // status 0.
        EXPECT_EQ(lines, QStringList()) << c.name;
    }
}

TEST(Program, AUsedDataRootMadeReadOnlyEndsTheRunAtStartUpSayingSo)
{
    bftest::TempDataRoot root;
    const QString admin = QFileInfo(kProgram).absolutePath() + "/breakfill-admin";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("BREAKFILL_DATA_ROOT", root.Path());
    for (const QStringList& command : {QStringList{"create-database", "Corvane4"},
                                       QStringList{"fill-sample-week", "Corvane4", "--start", "2027-01-04"}}) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(admin, command);
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    const QStringList schedule{"/SCHEDULE", "/start=2027-01-04", "/end=2027-01-05", "/DATABASE=Corvane4", "/SILENT",
                               "/QUIT", "/NOPREVCHECK"};
    // A good run on the same root with the same switches comes first. It leaves the root used, and
    // it shows that the later refusal comes from the changed modes and not from the command.
    const ProgramRun used = RunProgram(kProgram, root.Path(), schedule, bftest::kNoDisplay);
    ASSERT_EQ(used.ExitCode, 0) << used.Errors.toStdString();

    // Nothing under the root may be written now; root itself is held to the modes too.
    QProcess chmod;
    chmod.start("chmod", {"-R", "a-w", root.Path()});
    ASSERT_TRUE(chmod.waitForFinished(60000));
    // Root normally passes over the permission bits. The program is then started through setpriv,
    // which takes away the two capabilities that allow this, so the modes hold for it as for any
    // other account.
    const bool asRoot = geteuid() == 0;
    if (asRoot && QStandardPaths::findExecutable("setpriv").isEmpty())
        GTEST_SKIP() << "running as root without setpriv: the modes cannot hold";
    const QString program = asRoot ? QStandardPaths::findExecutable("setpriv") : kProgram;
    // The "--" ends setpriv's own options; what follows is the program and its switches.
    const QStringList arguments =
        asRoot ? QStringList{"--bounding-set=-dac_override,-dac_read_search", "--", kProgram} + schedule : schedule;
    const ProgramRun run = RunProgram(program, root.Path(), arguments, bftest::kNoDisplay);
    QProcess back;
    // The modes are given back before the assertions, since a failing ASSERT leaves the test at
    // once and the temporary folder could then not be emptied.
    back.start("chmod", {"-R", "u+w", root.Path()});
    back.waitForFinished(60000);
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, StartupFN::esToolStart) << run.Errors.toStdString();
    const QStringList lines = StopLines(run);
    ASSERT_EQ(lines.size(), 1) << run.Errors.toStdString();
    EXPECT_TRUE(lines[0].contains("The data root cannot be written to")) << lines[0].toStdString();
    // The path is compared in native separators, the form in which the message shows it.
    EXPECT_TRUE(lines[0].contains(QDir::toNativeSeparators(root.Path()))) << lines[0].toStdString();
}

// Neither "/SILENT" nor "/QUIT" is given, so this run means to show its windows. It has to end by
// itself with the screen status and name both the need and the way round it.
TEST(Program, WithoutADisplayARunThatShowsWindowsSaysWhatItNeedsAndEnds)
{
    bftest::TempDataRoot root;
    AddUser(Account());
    AddStationDatabase("Studio");
    const ProgramRun run = RunProgram(kProgram, root.Path(), {"/NOPREVCHECK", "/DATABASE=Studio"}, bftest::kNoDisplay,
                                      20000);
    ASSERT_TRUE(run.Finished) << "it must not wait for a window nobody can see";
    EXPECT_EQ(run.ExitCode, StartupFN::esScreen);
    EXPECT_TRUE(run.Errors.contains("needs a display")) << run.Errors.toStdString();
    EXPECT_TRUE(run.Errors.contains("xvfb-run")) << run.Errors.toStdString();
}

// SIGTERM or SIGINT while start-up waits for an answer (the first start's question, whose
// default is Yes, the station database chooser, the log-in) ends the program there with its
// own status and line: the question is answered by nobody, no station database is created and
// the main window does not go on running.
TEST(Program, AStopSignalAtAStartUpQuestionEndsTheProgramAndCreatesNothing)
{
    struct Case {
        const char* name;
        bool user;            // the account and a station database "Studio" are there already
        const char* settings; // the profile's Settings.ini
        const char* asked;    // the trace line written as the question comes up
        int signal;
    };
    // Without a user or a station database the root stays empty, and the first start's question
    // comes up. The other two rows need both in place, and a Settings.ini that switches off the
    // step which would otherwise pass over the question.
    const Case cases[] = {
        {"the first start's question", false, nullptr, "No Databases, prompt for auto-create", SIGTERM},
        {"the first start's question, Ctrl+C", false, nullptr, "No Databases, prompt for auto-create", SIGINT},
        {"the station database chooser", true, "[Startup]\r\nOpenPreviousDatabase=0\r\n", "Displaying Choose Database Dialog",
         SIGTERM},
        {"the log-in", true, "[Startup]\r\nAutoLogin=0\r\n", "Logging in to the Directory (AutoLogin 0)", SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bftest::TempDataRoot root;
        if (c.user) {
            AddUser(Account());
            AddStationDatabase("Studio");
        }
        // A null pointer means that no Settings.ini is written at all, which is the state of a
        // first start.
        if (c.settings) {
            const QString settings =
                root.File("CommonAppData/Velmora/Corvane v3/Tools/Breakfill/Profiles/Profile1/Settings.ini");
            QDir().mkpath(QFileInfo(settings).path());
            ASSERT_TRUE(bftest::WriteFile(settings, c.settings));
        }
        const QString databases = platform::LocalPlayoutSystem::DefaultDataPath(IPlayoutSystem::pdpStationDatabases);
        // Taken after the setup, so that "Studio", where it was added, belongs to the list the
        // folder must still have at the end.
        const QStringList before = QDir(databases).entryList(QDir::Files);
        bool paused = false;
        QStringList traceWhenUp;
        QElapsedTimer sinceSignal;
        // The run is held when a modal window is shown, and the callback then gets the process id.
        // This places the signal while the question is up, without guessing at a delay.
        const ProgramRun run = bftest::RunProgramPaused(
            kProgram, root.Path(), {"/NOPREVCHECK", "/DEBUG=MAX"}, "modal-shown", 1,
            [&](qint64 pid) {
                // Read before the signal is sent, so it holds only what was written up to the
                // question and none of the lines of the shutdown.
                traceWhenUp = bftest::ProgramTrace(root.Path());
                ::kill(static_cast<pid_t>(pid), c.signal);
                sinceSignal.start();
            },
            paused, 1280, 30000);
        // Has to be checked first: if no question came up, the callback did not run, the trace
        // copy is empty and the timer was not started.
        ASSERT_TRUE(paused) << "no question came up\n" << run.Trace.join("\n").toStdString();
        // The question asked is the one whose trace line was written.
        ASSERT_FALSE(traceWhenUp.filter(c.asked).isEmpty()) << traceWhenUp.join("\n").toStdString();
        ASSERT_TRUE(run.Finished) << "the program went on running\n" << run.Trace.join("\n").toStdString();
        // Counted in milliseconds from the signal until the call returned, so the program has less
        // than 15 seconds to end.
        EXPECT_LT(sinceSignal.elapsed(), 15000);
        EXPECT_EQ(run.ExitCode, StartupFN::esStopped) << run.Errors.toStdString();
        const QStringList lines = StopLines(run);
        ASSERT_EQ(lines.size(), 1) << run.Errors.toStdString();
        const QString name = c.signal == SIGTERM ? "SIGTERM" : "SIGINT";
        EXPECT_EQ(lines[0].toStdString(), "CorvaneBreakfill4 stopped (exit status 8): Stopped by " + name.toStdString());
        // Compares the file names before and after, so a database created under any name would
        // show.
        EXPECT_EQ(QDir(databases).entryList(QDir::Files), before) << "nothing is created";
        EXPECT_FALSE(run.Has("Call to Validate new DB")) << run.Trace.join("\n").toStdString();
        EXPECT_TRUE(run.Has("Exit status 8"));
    }
}

// Each row prepares a root, runs into one refusal and checks that the single stop line carries
// both the status and the reason. Where the root can be written, the same command is run again
// with the trace on.
TEST(Program, UnattendedRefusalsSayWhyOnStandardErrorWithoutDebug)
{
    struct Case {
        const char* name;
        std::function<void()> setup;
        QStringList arguments;
        int status;
        const char* why;
        bool readOnlyRoot = false;
    };
    // The setups are functions because they must not run until the loop has made the row's own
    // data root; run here, they would write to a root that none of the runs uses.
    auto withDatabase = [] { AddUser(Account()); AddStationDatabase("Studio"); };
    const Case cases[] = {
        {"no station database", [] { AddUser(Account()); }, {"/QUIT"}, StartupFN::esNoDatabase,
         "breakfill-admin create-database"},
        {"a database that does not exist", withDatabase, {"/DATABASE=Other", "/QUIT"}, StartupFN::esNoDatabase,
         "The station database 'Other' does not exist"},
        {"no entry for the account", [] { AddUser("someone-else"); AddStationDatabase("Studio"); },
         {"/DATABASE=Studio", "/QUIT"}, StartupFN::esNoLogIn,
         "Nobody is logged in to the Directory (There is no user for this computer's account"},
        {"an unknown /User", withDatabase, {"/User=nobody", "/DATABASE=Studio", "/QUIT"}, StartupFN::esNoLogIn,
         "No directory entry for the /User log-in name 'nobody'"},
        {"a /User that needs its password",
         [] { AddUser(Account()); AddUser("bob", IUserRights::urAll, false, "secret"); AddStationDatabase("Studio"); },
         {"/User=bob", "/DATABASE=Studio", "/QUIT"}, StartupFN::esNoLogIn, "The /User entry 'bob' needs its password"},
        {"a bad range", withDatabase, {"/SCHEDULE", "/start=2024-05-08", "/end=2024-05-07", "/DATABASE=Studio", "/QUIT"},
         4, "The start time must be before the end time"},
        {"an empty /start", withDatabase, {"/SCHEDULE", "/start=", "/end=2024-05-07", "/DATABASE=Studio", "/QUIT"}, 4,
         "The start \"\" is not a valid date"},
        {"a bare /start", withDatabase, {"/SCHEDULE", "/start", "/DATABASE=Studio", "/QUIT"}, 4,
         "The start \"\" is not a valid date"},
        {"an empty /end", withDatabase, {"/SCHEDULE", "/end=", "/DATABASE=Studio", "/QUIT"}, 4,
         "The end \"\" is not a valid date"},
        {"a read-only data root", [] {}, {"/QUIT"}, StartupFN::esToolStart, "The data root cannot be written to", true},
    };
    for (const Case& c : cases) {
        bftest::TempDataRoot root;
        c.setup();
        // The setup of the read-only row does nothing, as no user or database could be written
        // there.
        const QString dataRoot = c.readOnlyRoot ? ReadOnlyFolder(root) : root.Path();
        // No "/DEBUG": standard error is the only place that says why.
        const ProgramRun run = RunProgram(kProgram, dataRoot, QStringList{"/SILENT", "/NOPREVCHECK"} + c.arguments,
                                          c.readOnlyRoot ? bftest::kNoDisplay : 1280);
        ASSERT_TRUE(run.Finished) << c.name;
        EXPECT_EQ(run.ExitCode, c.status) << c.name << "\n" << run.Errors.toStdString();
        const QStringList lines = StopLines(run);
        // Exactly one line: a reason told twice fails here just as a missing one does.
        ASSERT_EQ(lines.size(), 1) << c.name << "\n" << run.Errors.toStdString();
        EXPECT_TRUE(lines[0].contains(QString("(exit status %1)").arg(c.status))) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].contains(c.why)) << c.name << ": " << lines[0].toStdString();
        // A log is named only when it was written; a refused run wrote none.
        const QString named = lines[0].section("application log: ", 1).section(')', 0, 0);
        // The name is the text between "application log: " and the next closing bracket. A line
        // without that marker gives an empty name, and there is then no file to look for.
        if (!named.isEmpty()) {
            EXPECT_TRUE(QFileInfo(named).isFile()) << c.name << ": " << lines[0].toStdString();
        }
        if (QString(c.name) == "a bad range") {
            EXPECT_TRUE(lines[0].contains("(no application log was started)")) << lines[0].toStdString();
        }
        // With "/DEBUG" the trace ends with the same line.
        if (!c.readOnlyRoot) {
            // Run on the same root as the first, so the same refusal comes again. The trace has to
            // hold the line word for word, not only the reason.
            const ProgramRun traced = RunProgram(kProgram, dataRoot, Unattended(c.arguments));
            EXPECT_EQ(traced.ExitCode, c.status) << c.name;
            EXPECT_TRUE(traced.Has(lines[0])) << c.name << "\n" << traced.Trace.join("\n").toStdString();
        }
    }
}

// A station database that is there but cannot be opened, and a server list that cannot be
// read, end an unattended run with the true reason on standard error: never "does not
// exist" and the advice to create what is already there.
TEST(Program, UnusableStationDatabasesSayTheirTrueReasonOnStandardError)
{
    // A function and not a fixed string, because the path depends on the data root, which changes
    // with every case. The file name is the one under which AddStationDatabase("Corvane4") stores
    // its database.
    auto databaseFile = [] { return platform::LocalPlayoutSystem::DefaultDataPath(IPlayoutSystem::pdpStationDatabases) + "/Corvane4.mdb"; };
    // Gives back a setup function for later use. The bytes are captured by copy, as the parameter
    // is gone by the time the setup runs.
    auto write = [databaseFile](const QByteArray& bytes) {
        return [databaseFile, bytes] { ASSERT_TRUE(bftest::WriteFile(databaseFile(), bytes)); };
    };
    // Puts the connection text into the machine's settings under the server's data path key, where
    // the child reads it when it starts on the same root.
    auto server = [](const QString& text) {
        return [text] {
            ASSERT_TRUE(platform::SettingsStore::Instance().SetString(
                platform::Hive::LocalMachine, platform::LocalPlayoutSystem::SettingsKey,
                QString("DataPath%1").arg(IPlayoutSystem::pdpServer), text));
        };
    };
    struct Case {
        const char* name;
        std::function<void()> setup;
        const char* why;
        bool lock = false;
    };
    const Case cases[] = {
        {"a file that is not SQLite", write("Minutes of the station meeting\n"), "(it is not an SQLite database file)"},
        {"an empty file", write({}), "is empty: it is not a station database"},
        {"a foreign SQLite file",
         [databaseFile] {
             // No station database has been made in this case, so the folder for the file may not
             // exist yet.
             ASSERT_TRUE(QDir().mkpath(QFileInfo(databaseFile()).absolutePath()));
             QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
             db.setDatabaseName(databaseFile());
             ASSERT_TRUE(db.open());
             QSqlQuery(db).exec("CREATE TABLE Recipes (Name TEXT)");
             db.close();
             // Qt wants no QSqlDatabase object left on a connection when it is removed by name, so
             // the variable is emptied first. The query above was a temporary and has already
             // gone.
             db = QSqlDatabase();
             QSqlDatabase::removeDatabase("foreign");
         },
         "is not a station database: no such table"},
        {"a file another program holds locked", [] { AddStationDatabase("Corvane4"); }, "is locked by another program (", true},
        {"a folder of the file's name", [databaseFile] { ASSERT_TRUE(QDir().mkpath(databaseFile())); },
         "is a folder, not a station database file"},
        {"a newer program's database",
         [databaseFile] {
             AddStationDatabase("Corvane4");
             QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "stamp");
             db.setDatabaseName(databaseFile());
             ASSERT_TRUE(db.open());
             // Starts from a proper database and changes only the stamp, so the version is the one
             // thing that can be refused: 999 against the program's 1.
             ASSERT_TRUE(QSqlQuery(db).exec("UPDATE Settings SET Value='999' WHERE Item='Database.SchemaVersion'"));
             db.close();
             db = QSqlDatabase();
             QSqlDatabase::removeDatabase("stamp");
         },
         "was made by a newer program: its schema version is 999, this program's is 1"},
        {"a server that refuses", server("host=127.0.0.1 port=1 connect_timeout=2"), "cannot be reached"},
        {"a password in the connection text", server("host=127.0.0.1 password=secret"),
         "A password may not be given in the server connection text"},
        {"a quote in the connection text", server("host=127.0.0.1 user=o'neil"), "holds characters that are not allowed"},
        {"an unknown item", server("host=127.0.0.1 colour=red"), "has an unknown item 'colour'"},
    };
    for (const Case& c : cases) {
        bftest::TempDataRoot root;
        AddUser(Account());
        c.setup();
        // Declared outside the block below because the connection, and with it the lock, has to
        // last until the child has ended.
        QSqlDatabase holder;
        if (c.lock) {
            holder = QSqlDatabase::addDatabase("QSQLITE", "holder");
            holder.setDatabaseName(databaseFile());
            ASSERT_TRUE(holder.open());
            // The transaction is left open on purpose: it holds the exclusive lock on the file
            // until the connection is closed after the run.
            ASSERT_TRUE(QSqlQuery(holder).exec("BEGIN EXCLUSIVE"));
        }
        const ProgramRun run =
            RunProgram(kProgram, root.Path(), {"/SILENT", "/NOPREVCHECK", "/DATABASE=Corvane4", "/QUIT"});
        // Released before the assertions, so that a failing one cannot leave the lock or the
        // connection name behind for later tests.
        if (c.lock) {
            holder.close();
            holder = QSqlDatabase();
            QSqlDatabase::removeDatabase("holder");
        }
        ASSERT_TRUE(run.Finished) << c.name;
        EXPECT_EQ(run.ExitCode, StartupFN::esNoDatabase) << c.name << "\n" << run.Errors.toStdString();
        const QStringList lines = StopLines(run);
        ASSERT_EQ(lines.size(), 1) << c.name << "\n" << run.Errors.toStdString();
        // The opening words are the same for each case; only the reason after the colon differs.
        EXPECT_TRUE(lines[0].contains("The station database 'Corvane4' cannot be opened: ")) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].contains(c.why)) << c.name << ": " << lines[0].toStdString();
        EXPECT_FALSE(lines[0].contains("does not exist")) << c.name << ": " << lines[0].toStdString();
        EXPECT_FALSE(lines[0].contains("create-database")) << c.name << ": " << lines[0].toStdString();
    }
}

// Puts three unknown arguments among the known ones: a switch with a value, a known switch in the
// wrong case, and a word without a slash. Each is named both on standard error and in the trace,
// and the run still ends with 0.
TEST(Program, UnknownSwitchesAreNamedAndTheRunGoesOn)
{
    bftest::TempDataRoot root;
    AddUser(Account());
    AddStationDatabase("Studio");
    // Because "/quit" is not taken for "/QUIT", the real switch has to be there as well for the
    // run to end.
    const ProgramRun run =
        RunProgram(kProgram, root.Path(), Unattended({"/DATABASE=Studio", "/Colour=red", "/quit", "stray", "/QUIT"}));
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
    for (const char* unknown : {"/Colour=red", "/quit", "stray"}) {
        const QString line = QString("Unknown switch '%1' ignored").arg(unknown);
        EXPECT_TRUE(run.Errors.contains(line)) << unknown << "\n" << run.Errors.toStdString();
        EXPECT_TRUE(run.Has(line)) << unknown;
    }
    // Looks for each known switch in the whole of standard error. "/QUIT" is looked for with the
    // quotes around it, in the form the message gives to a name.
    for (const char* known : {"/SILENT", "/NOPREVCHECK", "/DEBUG", "/DATABASE", "'/QUIT'"})
        EXPECT_FALSE(run.Errors.contains(known)) << known << "\n" << run.Errors.toStdString();
    EXPECT_TRUE(StopLines(run).isEmpty()) << "a run that ends with 0 says nothing more";
}

TEST(Program, ASecondUnattendedStartEndsWithItsStatusAndSaysWhy)
{
    bftest::TempDataRoot root;
    AddUser(Account());
    AddStationDatabase("Studio");
    // The test process takes the lock under the program's own name and holds it to the end of the
    // test, so that the child finds another one running.
    platform::InstanceLock running("CorvaneBreakfill4");
    ASSERT_TRUE(running.TryLock());
    // "/NOPREVCHECK" is left out here, unlike in the other unattended runs, as it would skip the
    // very check being tested.
    const ProgramRun run = RunProgram(kProgram, root.Path(), {"/SILENT", "/DATABASE=Studio", "/QUIT"});
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, StartupFN::esAlreadyRunning);
    const QStringList lines = StopLines(run);
    ASSERT_EQ(lines.size(), 1) << run.Errors.toStdString();
    EXPECT_TRUE(lines[0].contains("Exit as App already running")) << lines[0].toStdString();
}

// Looks at refusals through the trace, where the tests above use standard error. Each run must end
// with the status of its own cause and still go through the orderly unloading of the main window.
TEST(Program, UnattendedFailuresEndWithAStatusAndATraceLine)
{
    struct Case {
        const char* name;
        std::function<void()> setup;
        QStringList arguments;
        int status;
        const char* line;
    };
    // The row about the missing right takes one bit out of the full set, so the account is known
    // and has every other right. A refusal can then come only from that bit.
    const Case cases[] = {
        {"no station database at all", [] { AddUser(Account()); }, {"/QUIT"}, StartupFN::esNoDatabase,
         "unattended run cannot create one"},
        {"a database name that is a path", [] { AddUser(Account()); AddStationDatabase("Studio"); },
         {"/DATABASE=../Databases/Studio", "/QUIT"}, StartupFN::esNoDatabase, "only a plain name is accepted"},
        {"a database that does not exist", [] { AddUser(Account()); AddStationDatabase("Studio"); },
         {"/DATABASE=Other", "/QUIT"}, StartupFN::esNoDatabase, "Database is missing"},
        {"no entry for the account", [] { AddUser("someone-else"); AddStationDatabase("Studio"); },
         {"/DATABASE=Studio", "/QUIT"}, StartupFN::esNoLogIn,
         "Nobody is logged in to the Directory (There is no user for this computer's account"},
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
        // A refusal must not cut the shutdown short: the main window's unloading has to run to its
        // end.
        EXPECT_TRUE(run.Has("Finish frmMain:Form_Unload")) << c.name;
    }
}

TEST(Program, UserSwitchNeedsAPasswordUnlessTheEntryMayLogInUnattended)
{
    bftest::TempDataRoot root;
    // Three entries that differ in one thing each: the account is plain, bob has a password and no
    // leave to log in unattended, and robot has that leave and no password.
    AddUser(Account());
    AddUser("bob", IUserRights::urAll, false, "secret");
    AddUser("robot", IUserRights::urAll, true);
    AddStationDatabase("Studio");
    const ProgramRun bob = RunProgram(kProgram, root.Path(), Unattended({"/User=bob", "/DATABASE=Studio", "/QUIT"}));
    // The account has an entry of its own that could have been used, so this status shows that the
    // program did not fall back on it.
    EXPECT_EQ(bob.ExitCode, StartupFN::esNoLogIn) << "nobody stands in for a refused /User";
    EXPECT_TRUE(bob.Has("The /User entry 'bob' needs its password")) << bob.Trace.join("\n").toStdString();
    const ProgramRun robot = RunProgram(kProgram, root.Path(), Unattended({"/User=robot", "/DATABASE=Studio", "/QUIT"}));
    EXPECT_EQ(robot.ExitCode, 0);
    EXPECT_FALSE(robot.Has("needs its password")) << robot.Trace.join("\n").toStdString();
    // Who was logged in is in the directory's event log.
    platform::SqliteDirectory dir(platform::SqliteDirectory::DefaultFolder());
    // Opened only after both runs have ended, so the log holds what each of them wrote.
    ASSERT_EQ(dir.Open(false), 0);
    QStringList logins;
    // A day on either side of now takes in both runs, even when midnight passes during the test.
    for (const auto& e : dir.EventLog().Search(QDateTime::currentDateTime().addDays(-1),
                                               QDateTime::currentDateTime().addDays(1), 0))
        if (e.ActionText == "Log In")
            logins << e.LoginName;
    EXPECT_FALSE(logins.contains("bob")) << logins.join(",").toStdString();
    EXPECT_TRUE(logins.contains("robot")) << logins.join(",").toStdString();
    EXPECT_FALSE(logins.contains(Account())) << "the account itself was not logged in instead of bob";
}

// Nothing is put into the root beforehand, so the user found afterwards can only come from the
// program. A station database is not made in the same way: the run ends with its status and names
// the command that creates one.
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
    // There may be no entry to point to, so this has to stop the test before the rights are read
    // from it.
    ASSERT_TRUE(me);
    EXPECT_TRUE(me->UserRights().CanEditScheduledLog());
    EXPECT_TRUE(me->UserRights().CanSchedule());
    // A second start finds the user there and makes no other.
    const ProgramRun again = RunProgram(kProgram, root.Path(), Unattended({"/QUIT"}));
    // Uses the same root again, where the user from the first run is already stored.
    EXPECT_FALSE(again.Has("First start: made the directory user"));
}

TEST(Program, ScheduleWithoutTheRightIsRefusedAndQuitStillEndsTheRun)
{
    bftest::TempDataRoot root;
    // Takes only the scheduling right away. The right to edit the scheduled log stays, as without
    // it the log-in itself would be refused and the run would not get as far as "/SCHEDULE".
    AddUser(Account(), IUserRights::urAll & ~IUserRights::urSchedule);
    AddStationDatabase("Studio");
    const ProgramRun run = RunProgram(kProgram, root.Path(), Unattended({"/SCHEDULE", "/DATABASE=Studio", "/QUIT"}));
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, StartupFN::esNoScheduleRight);
    const int refused = run.Find("You do not have the correct Access Rights to Schedule");
    // Needed before the comparison below: a missing line gives -1, and any index at all would then
    // count as coming after it.
    ASSERT_GE(refused, 0) << run.Trace.join("\n").toStdString();
    EXPECT_GT(run.Find("Exit as /QUIT was given"), refused);
}

// A station database whose folder cannot be written (a file database keeps its journal
// beside it) is named as that, not as "no station database".
TEST(Program, AStationDatabaseWhoseFolderCannotBeWrittenSaysSo)
{
    bftest::TempDataRoot root;
    AddUser(Account());
    const QString folder = platform::LocalPlayoutSystem::DefaultDataPath(IPlayoutSystem::pdpStationDatabases);
    // A file system of 8 MiB is mounted on the folder itself, so that it alone can be made
    // read-only while the rest of the data root stays writable.
    bftest::SmallFileSystem disk(folder, 8 * 1024 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why().toStdString();
    // Added only after the mount; a database made earlier would lie hidden beneath it.
    AddStationDatabase("Corvane4");
    const QStringList arguments{"/SILENT", "/NOPREVCHECK", "/DATABASE=Corvane4", "/QUIT"};
    // Shows that the database opens while its folder can be written, so the later refusal comes
    // from the folder alone.
    const ProgramRun used = RunProgram(kProgram, root.Path(), arguments);
    ASSERT_EQ(used.ExitCode, 0) << used.Errors.toStdString();
    ASSERT_TRUE(disk.SetReadOnly(true));
    const ProgramRun run = RunProgram(kProgram, root.Path(), arguments);
    // Made writable again before the assertions, as a failing ASSERT would leave the test with the
    // disk still read-only.
    disk.SetReadOnly(false);
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, StartupFN::esNoDatabase) << run.Errors.toStdString();
    const QStringList lines = StopLines(run);
    ASSERT_EQ(lines.size(), 1) << run.Errors.toStdString();
    EXPECT_TRUE(lines[0].contains(QString("its folder '%1' cannot be written to").arg(QDir::toNativeSeparators(folder))))
        << lines[0].toStdString();
    EXPECT_FALSE(lines[0].contains("is not a station database")) << lines[0].toStdString();
}

// A data root so long that the database engine cannot open the files under it says so at
// start-up, with the path's length and the engine's limit.
TEST(Program, ADataRootTooLongForTheDatabaseEngineSaysSo)
{
    bftest::TempDataRoot root;
    QString dataRoot = root.Path();
    // Each turn adds 41 characters, a slash and a name of 40, until 470 is reached, and the rest
    // is then cut off. A root of 30 characters grows to 481 after eleven turns and is cut to 470.
    while (dataRoot.size() < 470)
        dataRoot += "/" + QString(40, QChar('d'));
    dataRoot.truncate(470);
    ASSERT_TRUE(QDir().mkpath(dataRoot));
    // At 470 the root is itself below the limit of 504; the names that the program adds beneath it
    // make the difference.
    const ProgramRun run = RunProgram(kProgram, dataRoot, {"/SILENT", "/NOPREVCHECK", "/QUIT"});
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, StartupFN::esToolStart) << run.Errors.toStdString();
    const QStringList lines = StopLines(run);
    ASSERT_EQ(lines.size(), 1) << run.Errors.toStdString();
    EXPECT_TRUE(lines[0].contains("is too long: ") && lines[0].contains("bytes, and the database engine takes at most 504"))
        << lines[0].toStdString();
    EXPECT_FALSE(lines[0].contains("unable to open database file")) << lines[0].toStdString();
}

// A data root whose name is not valid UTF-8 (a Latin-1 byte) is used by its bytes: the
// program works in it, and no second root is made under another spelling of the name.
TEST(Program, ADataRootNamedInBytesThatAreNoUtf8IsUsedAsGiven)
{
    bftest::TempDataRoot outer;
    // Built as bytes from the start, because a QString could not carry the single byte 0xE9
    // unchanged. The escape ends before the "n", which is not a hexadecimal digit.
    const QByteArray raw = QFile::encodeName(outer.Path()) + "/Stati\xe9n";
    // The system call takes the bytes as they are, where QDir would want the name as text.
    ASSERT_EQ(::mkdir(raw.constData(), 0700), 0);
    const QByteArray previous = qgetenv(platform::DataRoot::EnvironmentVariable);
    qputenv(platform::DataRoot::EnvironmentVariable, raw);
    // The data root and the settings are held once read. Both are reset after the variable has
    // changed, so that the two helpers below write into the new root.
    platform::DataRoot::Reset();
    platform::SettingsStore::ResetInstance();
    AddUser(Account());
    AddStationDatabase("Corvane4");
    // The name reaches the program as bytes: QProcess would pass it as text.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The two paths reach the shell as variables and not as part of the command text, so no
    // character in them can be read as shell syntax.
    env.insert("PROGRAM", kProgram);
    env.insert("OUTER", outer.Path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("BREAKFILL_AUDIO_OUTPUT", "none");
    env.insert("QT_QPA_OFFSCREEN_NO_GLX", "1");
    // An inherited value is taken out, which leaves the assignment in the shell command as the
    // only one.
    env.remove(platform::DataRoot::EnvironmentVariable);
    p.setProcessEnvironment(env);
    // The shell's printf turns octal 351 into the byte 0xE9 (3*64 + 5*8 + 1 = 233). Through exec
    // the program takes the shell's place, so the exit status read below is the program's own.
    p.start("sh", {"-c", "BREAKFILL_DATA_ROOT=\"$OUTER/$(printf 'Stati\\351n')\" exec \"$PROGRAM\" /SILENT /NOPREVCHECK "
                         "/DATABASE=Corvane4 /QUIT"});
    const bool finished = p.waitForFinished(60000);
    // The variable and both resets are put back before any assertion, as later tests in this
    // process depend on them.
    qputenv(platform::DataRoot::EnvironmentVariable, previous);
    platform::DataRoot::Reset();
    platform::SettingsStore::ResetInstance();
    ASSERT_TRUE(finished);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // Listed by bytes: Qt's listing leaves out a name it cannot take as text.
    QList<QByteArray> entries;
    // The two entries "." and ".." are in each folder and are left out. One name must remain; a
    // second root under another spelling would appear as another entry.
    if (DIR* d = ::opendir(QFile::encodeName(outer.Path()).constData())) {
        while (const dirent* e = ::readdir(d))
            if (qstrcmp(e->d_name, ".") != 0 && qstrcmp(e->d_name, "..") != 0)
                entries << QByteArray(e->d_name);
        ::closedir(d);
    }
    EXPECT_EQ(entries, QList<QByteArray>{"Stati\xe9n"}) << QByteArrayList(entries).join(", ").toStdString();
    // Asks only whether the folder exists, and by its bytes again, so that the check itself does
    // not go through a text form of the name.
    EXPECT_EQ(::access((raw + "/Directory").constData(), F_OK), 0) << "the root's own folders are under its bytes";
    // Nor can Qt remove what it cannot name.
    QProcess::execute("sh", {"-c", "rm -rf \"$0\"/*", outer.Path()});
}
