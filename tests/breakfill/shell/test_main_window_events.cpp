/*
 * Checks how the main window reacts to its user directory: menus, tab area and title follow
 * log-ins and log-outs, security key questions give their answer back, colour preferences reach
 * the renderer, and actions land in the event log. Each test builds its own window on a temporary
 * directory. Logging in or out is done on the directory, and the attached window is then examined
 * for the result. The key and preference handlers are called directly instead, with the user's
 * answers queued beforehand.
 */
#include "services/Globals.h"
#include "breakfill/shell/MainMenusFN.h"
#include "breakfill/shell/frmMain.h"
#include "controls/render/cGraphicsRenderer.h"
#include "platform/directory/SqliteDirectory.h"
#include "tests/support/TestEnvironment.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// A main window following a directory with three users, without the rest of start-up.
struct Window {
    // Declared first so that it is destroyed last: the directory's file lies under this folder,
    // and members go in reverse order.
    bftest::TempDataRoot root;
    std::shared_ptr<platform::SqliteDirectory> dir = std::make_shared<platform::SqliteDirectory>(root.File("dir"));
    std::unique_ptr<frmMain> w;
    Window()
    {
        ResetGlobals();
        EXPECT_EQ(dir->Open(true), 0);
        dir->SetOperatingSystemUser("studio");
        add("studio", IUserRights::urAll);
        add("limited", IUserRights::urEditScheduledLog);
        add("norights", 0);
        Globals().gDirectory = dir;
        w = std::make_unique<frmMain>();
        w->AttachRenderer();
        // From here on a log-in or log-out made on the directory changes the window without
        // further calls from the test.
        w->AttachDirectory(dir.get());
    }
    ~Window()
    {
        // The window goes while the global directory it was built with is still set; only then are
        // the globals cleared.
        w.reset();
        ResetGlobals();
    }
    void add(const QString& login, quint32 rights)
    {
        auto e = dir->NewEntry();
        e->SetLoginName(login);
        e->UserRights() = IUserRights(rights);
        // logIn() gives no password, so each entry is marked for unattended log-in before it is
        // saved.
        e->SetUnattendedLogIn(true);
        EXPECT_TRUE(dir->SaveEntry(0, *e));
    }
    // Returns the directory's result code, so a test can expect a refusal as well as a success.
    qint32 logIn(const QString& login) { return dir->LogInEntry(dir->EntryByLoginName(login), 4, "Breakfill"); }
};

} // namespace

TEST(MainWindowEvents, LogInSetsTheMenusByTheUsersRightsAndLogOutTakesThemAway)
{
    Window t;
    frmMain& w = *t.w;
    ASSERT_EQ(t.logIn("studio"), IDirectory::dlrLoggedIn);
    EXPECT_TRUE(w.mnuView->isEnabled());
    EXPECT_TRUE(w.mnuTools->isEnabled());
    EXPECT_TRUE(w.mnuSettings->isEnabled());
    EXPECT_TRUE(w.mnuCorvaneSettings->isEnabled());
    // Enabled by the settings right once the directory history window exists.
    EXPECT_EQ(w.mnuDirectoryLog->isEnabled(), MainMenusFN::Openable("mnuDirectoryLog"));
    EXPECT_FALSE(w.mnuDBMaint->isEnabled()) << "nothing sets the flag that database maintenance needs";
    EXPECT_TRUE(w.picMainTabs->isVisibleTo(&w));
    EXPECT_TRUE(w.windowTitle().contains("(studio logged in)"));

    t.dir->LogOut();
    EXPECT_FALSE(w.mnuView->isEnabled());
    EXPECT_FALSE(w.mnuTools->isEnabled());
    EXPECT_FALSE(w.mnuSettings->isEnabled());
    EXPECT_FALSE(w.mnuDirectoryLog->isEnabled());
    EXPECT_FALSE(w.picMainTabs->isVisibleTo(&w));
    EXPECT_FALSE(w.windowTitle().contains("logged in"));

    // This user holds only the scheduled log right: enough to get in and have the View menu, but
    // not the settings entries.
    ASSERT_EQ(t.logIn("limited"), IDirectory::dlrLoggedIn);
    EXPECT_TRUE(w.mnuView->isEnabled());
    EXPECT_FALSE(w.mnuSettings->isEnabled());
    EXPECT_FALSE(w.mnuCorvaneSettings->isEnabled());
    EXPECT_FALSE(w.mnuAudioSettings->isEnabled());
}

TEST(MainWindowEvents, AUserWithoutTheScheduledLogRightCannotLogIn)
{
    Window t;
    EXPECT_EQ(t.logIn("norights"), IDirectory::dlrRefused);
    EXPECT_FALSE(t.dir->IsUserLoggedIn());
    EXPECT_EQ(t.root.Ui().Messages(),
              QStringList{"You do not have the correct Permissions to Edit the Scheduled Log so you cannot use the Breakfill"});
}

TEST(MainWindowEvents, SecurityKeysAskOnlyWithAUserAndNoKeepsTheUser)
{
    Window t;
    frmMain& w = *t.w;
    bool switchUser = true;
    w.clsVMDirectoryLocal_SecurityKeyInserted("", "limited", switchUser);
    EXPECT_TRUE(t.root.Ui().Records().empty()) << "nobody logged in: nothing asked";
    ASSERT_EQ(t.logIn("studio"), IDirectory::dlrLoggedIn);
    // The answer has to be queued before the call, because the handler asks its question while it
    // runs.
    t.root.Ui().QueueAnswer(platform::vbNo);
    w.clsVMDirectoryLocal_SecurityKeyInserted("", "limited", switchUser);
    EXPECT_FALSE(switchUser);
    EXPECT_EQ(t.root.Ui().Messages().last(), "Do you want to Logout and Log in as 'limited'?");
    bool logOut = true;
    t.root.Ui().QueueAnswer(platform::vbNo);
    w.clsVMDirectoryLocal_SecurityKeyRemoved("", logOut);
    EXPECT_FALSE(logOut);
    // The No above left this false. It is set back to true so that the check after Yes shows the
    // handler left it alone.
    logOut = true;
    t.root.Ui().QueueAnswer(platform::vbYes);
    w.clsVMDirectoryLocal_SecurityKeyRemoved("", logOut);
    EXPECT_TRUE(logOut) << "Yes leaves the decision with the directory";
    EXPECT_EQ(t.root.Ui().Messages().last(), "Do you want to Logout?");
}

TEST(MainWindowEvents, ColourPreferencesReachTheSharedRendererOnlyForTheirKindsAndNames)
{
    Window t;
    frmMain& w = *t.w;
    ASSERT_EQ(t.logIn("studio"), IDirectory::dlrLoggedIn);
    auto renderer = w.GraphicsRenderer();
    ASSERT_TRUE(renderer);
    auto user = t.dir->CurrentUser();
    // Stored quietly: the window is told below, case by case.
    user->WriteUserSetting({}, "TextColour", QString::number(0x123456));
    // Read after the setting was stored, so the next check proves that storing does not recolour
    // by itself.
    const quint32 before = renderer->TextColour();
    ASSERT_NE(before, 0x123456u) << "storing alone must not have recoloured";
    struct Case {
        qint32 kinds;
        QString name;
        bool applies;
    };
    // The first case fails on its kind, the second on its name, and the third applies although its
    // name differs in case. It must stay last, since the others compare with the colour from
    // before.
    const Case cases[] = {{2, "TextColour", false}, {4, "Language", false}, {4, "textcolour", true}};
    for (const Case& c : cases) {
        w.clsCurrentUser_PreferencesChanged(c.kinds, c.name);
        EXPECT_EQ(renderer->TextColour(), c.applies ? 0x123456u : before) << c.kinds << c.name.toStdString();
    }
}

TEST(MainWindowEvents, PlayoutActionsGoToTheDirectorysEventLog)
{
    Window t;
    t.w->LogAction(2, 15, "Audio Settings Changed", "Main Audio Settings", 1);
    bool found = false;
    // The search runs from a day before to a day after now, so the entry just written falls well
    // inside it.
    for (const auto& e : t.dir->EventLog().Search(QDateTime::currentDateTime().addDays(-1),
                                                  QDateTime::currentDateTime().addDays(1), 2))
        found = found || (e.ActionText == "Audio Settings Changed" && e.Notes == "Main Audio Settings");
    EXPECT_TRUE(found);
}
