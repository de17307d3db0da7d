// The main window's start-up tests and shut-down in the test process, with a scripted UI.
#include "services/Globals.h"
#include "breakfill/shell/ShellProgram.h"
#include "breakfill/shell/StartupFN.h"
#include "breakfill/shell/frmAbout.h"
#include "breakfill/shell/frmMain.h"
#include "platform/base/DataRoot.h"
#include "platform/directory/SqliteDirectory.h"
#include "platform/playout/LocalPlayoutSystem.h"
#include "platform/stationdb/IStationDatabaseList.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/InstanceLock.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "tests/support/Answering.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WideScreen.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QVersionNumber>
#include <gtest/gtest.h>
#include <unistd.h>

// The main window's start-up wants a screen of 1000 pixels at least.
BF_TEST_WIDE_SCREEN(1280, 1024)

TEST(StartAndStop, ScreenAndInstanceTestsRefuseWithAMessageOnlyWhenSomeoneWatches)
{
    // An unattended start skips the screen test, so even a width of 0 passes, but it still refuses
    // next to another instance and then puts up no message.
    struct Case {
        const char* name;
        bool unattended;
        int width;
        bool otherInstance;
        int status;
        QStringList messages;
    };
    const Case cases[] = {
        {"a narrow screen", false, 800, false, StartupFN::esScreen, {StartupFN::ScreenMessage}},
        {"exactly 1000 pixels", false, 1000, false, StartupFN::esOk, {}},
        {"a narrow screen, unattended", true, 800, false, StartupFN::esOk, {}},
        {"no screen at all, unattended", true, 0, false, StartupFN::esOk, {}},
        {"another instance", false, 1280, true, StartupFN::esAlreadyRunning, {StartupFN::AlreadyRunningMessage}},
        {"another instance, unattended", true, 1280, true, StartupFN::esAlreadyRunning, {}},
    };
    cGeneralFunctions::SetApp(qApp); // names the instance lock
    for (const Case& c : cases) {
        bftest::TempDataRoot root;
        // Any instance lock this process still holds has to go first, or the second lock object
        // could not take it to play the other program.
        cGeneralFunctions::ReleasePreviousInstance();
        platform::InstanceLock other(cGeneralFunctions::AppEXEName());
        if (c.otherInstance) {
            ASSERT_TRUE(other.TryLock()) << c.name;
        }
        QString why;
        EXPECT_EQ(StartupFN::ScreenAndInstanceTest("/DATABASE=Studio", c.unattended, c.width, why), c.status) << c.name;
        EXPECT_EQ(root.Ui().Messages(), c.messages) << c.name;
        // The reason is filled in on every refusal, even an unattended one that shows no box.
        EXPECT_EQ(why.isEmpty(), c.status == StartupFN::esOk) << c.name;
        cGeneralFunctions::ReleasePreviousInstance();
    }
    // "/NOPREVCHECK" in any case skips the instance test.
    bftest::TempDataRoot root;
    // The lock is held again here. Without the switch this start would end with esAlreadyRunning,
    // as the attended row with another instance at 1280 pixels does, so esOk shows that the
    // lower-case switch was honoured.
    platform::InstanceLock other(cGeneralFunctions::AppEXEName());
    ASSERT_TRUE(other.TryLock());
    QString why;
    EXPECT_EQ(StartupFN::ScreenAndInstanceTest("/noprevcheck", false, 1280, why), StartupFN::esOk);
}

TEST(StartAndStop, OpeningTheDatabaseAndShuttingDownDoNotWait)
{
    bftest::TempDataRoot root;
    ResetGlobals();
    auto playout = std::make_shared<platform::LocalPlayoutSystem>(true);
    // The two services report success in opposite ways: OpenSystem gives a value other than 0,
    // while the directory's Open gives 0.
    ASSERT_NE(playout->OpenSystem("Profile1", 65535), 0);
    Globals().gPlayoutSystem = playout;
    auto directory = std::make_shared<platform::SqliteDirectory>(root.File("Directory"));
    ASSERT_EQ(directory->Open(true), 0);
    directory->SetOperatingSystemUser("studio");
    auto e = directory->NewEntry();
    e->SetLoginName("studio");
    e->UserRights() = IUserRights(IUserRights::urAll);
    ASSERT_TRUE(directory->SaveEntry(0, *e));
    Globals().gDirectory = directory;
    Globals().gToolProfileFolder = root.File("Tool");
    QDir().mkpath(Globals().gToolProfileFolder);
    auto locator = playout->NewStationDatabaseList()->Locator();
    // The station database must exist before the window is asked to open it by the same name
    // further down.
    ASSERT_EQ(locator->CreateDatabase("Studio", "Test", IStationDatabaseLocator::KindStation,
                                      playout->DataPath(IPlayoutSystem::pdpStationDatabases), {}),
              0);
    // Takes the place of the data root's scripted UI and counts the waits asked for, so a pause
    // shows up as a number and the test needs no clock.
    auto ui = std::make_shared<bftest::CountingUiService>();
    platform::InstallUi(ui);
    {
        // The window lives in its own block, so that it is destroyed before the waits are checked
        // and before the UI and the globals are changed under it.
        frmMain w;
        w.AttachRenderer();
        // The window gets a bare pointer; the local shared pointer keeps the directory alive, so
        // IsOpen can still be asked after Unload.
        w.AttachDirectory(directory.get());
        ASSERT_EQ(directory->LogInEntry(directory->EntryByLoginName("studio"), 4, "Breakfill"), 0);
        ASSERT_TRUE(w.OpenBFDatabase("Studio", true));
        w.Unload();
        EXPECT_FALSE(directory->IsOpen()) << "the shut-down closed the directory";
    }
    EXPECT_EQ(ui->Waits, 0) << "no fixed pause after opening the database nor after closing the directory";
    // The scripted UI goes back in and the globals are reset while the temporary data root still
    // exists, since the directory was made inside it.
    platform::InstallUi(root.UiPtr());
    ResetGlobals();
}

TEST(StartAndStop, WindowCaptionsStayAsWrittenAndMessagesKeepTheProgramsTitle)
{
    bftest::TempDataRoot root;
    ShellProgram::InstallServices(*qApp, "/NOPREVCHECK");
    // The window system appends a set display name to every caption; the display name
    // then follows the application's name, as it does when none was set.
    EXPECT_NE(QGuiApplication::applicationDisplayName(), StartupFN::ProgramTitle);
    QCoreApplication::setApplicationName("Renamed");
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "Renamed");
    // The name belongs to the whole process, so "Renamed" would otherwise stay in force for the
    // tests that follow.
    QCoreApplication::setApplicationName("CorvaneBreakfill4");
    EXPECT_EQ(cGeneralFunctions::AppTitle(), StartupFN::ProgramTitle);
}

TEST(StartAndStop, TheVersionIsTheBuildsOwnInTheCaptionTheAboutWindowAndTheSplash)
{
    bftest::TempDataRoot root;
    // Clears a version that an earlier test may have left, so the check below passes only if
    // InstallServices sets it.
    QCoreApplication::setApplicationVersion(QString());
    ShellProgram::InstallServices(*qApp, "/NOPREVCHECK");
    const QVersionNumber build = QVersionNumber::fromString(BF_PROJECT_VERSION);
    ASSERT_FALSE(build.isNull());
    EXPECT_EQ(ShellProgram::Version(), QString(BF_PROJECT_VERSION));
    EXPECT_EQ(QCoreApplication::applicationVersion(), QString(BF_PROJECT_VERSION));
    // The caption names the major and minor version.
    EXPECT_TRUE(QString(StartupFN::ProgramTitle)
                    .endsWith(QString(" v%1.%2").arg(build.majorVersion()).arg(build.minorVersion())))
        << StartupFN::ProgramTitle;
    QString shown;
    {
        // The label's text is copied out inside the callback, where the window surely exists; the
        // handler has to be in place before ShowAbout runs.
        bftest::Answering<frmAbout> about([&](frmAbout& w) { shown = w.lblVersion->text(); });
        frmAbout::ShowAbout(nullptr);
        EXPECT_EQ(about.shown, 1);
    }
    EXPECT_TRUE(shown.startsWith("Version " + build.toString())) << shown.toStdString();
}

// A data root that cannot be written ends the start with its status; a start that would show
// windows says why in a box as well (nobody reads the standard error of a desktop menu), an
// unattended one only in its stop line.
TEST(StartAndStop, ADataRootThatCannotBeWrittenIsSaidInABoxUnlessUnattended)
{
    struct Case {
        const char* commandLine;
        bool box;
    };
    const Case cases[] = {{"/NOPREVCHECK", true}, {"/NOPREVCHECK /SILENT", false}, {"/NOPREVCHECK /QUIT", false}};
    for (const Case& c : cases) {
        bftest::TempDataRoot root;
        QString folder = "/proc/1/fdinfo"; // not even root writes there
        // Permission bits do not stop root, so a read-only folder serves only for an ordinary
        // user.
        if (geteuid() != 0) {
            folder = root.File("read-only");
            QDir().mkpath(folder);
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        ShellProgram::InstallServices(*qApp, c.commandLine);
        // Comes after InstallServices so that the scripted UI is the one in force when Load runs.
        platform::InstallUi(root.UiPtr());
        qputenv("BREAKFILL_DATA_ROOT", QFile::encodeName(folder));
        // The data root is looked up anew after the variable changes; without the reset a folder
        // found earlier could stay in use.
        platform::DataRoot::Reset();
        int status = 0;
        {
            frmMain main;
            status = main.Load();
        }
        qputenv("BREAKFILL_DATA_ROOT", QFile::encodeName(root.Path()));
        platform::DataRoot::Reset();
        EXPECT_EQ(status, StartupFN::esToolStart) << c.commandLine;
        const QStringList said = root.Ui().Messages().filter("The data root cannot be written to (");
        // Stops the test on a wrong count, which also keeps said[0] below from reading an empty
        // list.
        ASSERT_EQ(said.size(), c.box ? 1 : 0) << c.commandLine << "\n" << root.Ui().Messages().join("\n").toStdString();
        if (c.box) {
            EXPECT_TRUE(said[0].contains(folder)) << said[0].toStdString();
        }
        ResetGlobals();
        cGeneralFunctions::ReleasePreviousInstance();
    }
}
