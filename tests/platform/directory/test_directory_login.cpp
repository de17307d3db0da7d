/*
 * Logs users in and out of a real directory in a temporary folder and checks three things against
 * each other: the code returned, the user left logged in, and the events raised or recorded. Each
 * test opens its own directory through the fixtures, so no user or event passes from one to the
 * next. Log-ins come by name and password, by entry without a password, through the dialog, and by
 * security key. Listeners connected to the directory's signals answer through reference arguments,
 * so their answers decide what the call under way does.
 */
#include "tests/platform/directory/fixtures/DirectoryFixtures.h"
#include "tests/support/TestEnvironment.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using platform::SqliteDirectory;

namespace {
// The listener test depends on the edit right being in this mask: it is what lets osuser through
// where robot is refused.
constexpr quint32 kSched = IUserRights::urEditScheduledLog | IUserRights::urSchedule;

// Compares only the newest event, taking the search result as oldest first, so it must be called
// straight after the action it checks. An empty log gives false.
bool lastEventIs(IDirectory& dir, const QString& action, const QString& login)
{
    // The range spans a century because these tests run on whatever clock is installed; the final
    // 0 asks for every application's events.
    const auto all = dir.EventLog().Search(QDateTime(QDate(2000, 1, 1), QTime(0, 0)),
                                           QDateTime(QDate(2100, 1, 1), QTime(0, 0)), 0);
    return !all.empty() && all.back().ActionText == action && all.back().LoginName == login;
}
} // namespace

// Refusals come first, while nobody is logged in, so that one successful log-in can then be
// counted exactly: no log-in signal before it, one after.
TEST(DirectoryLogin, PasswordLogInAndLogOutRaiseTheirEvents)
{
    bftest::TempDataRoot root;
    auto dir = bftest::OpenDirectory(root.File("dir"));
    bftest::AddUser(*dir, "carol", kSched, "s3cret!");
    QSignalSpy login(dir.get(), &IDirectory::ContactLogin);
    QSignalSpy logout(dir.get(), &IDirectory::ContactLogout);
    bool userGoneAtLogout = false;
    // The handler runs inside LogOut, so it sees the directory's state at the moment of the
    // signal; checking after the call could not tell whether the user was cleared before or after
    // it.
    QObject::connect(dir.get(), &IDirectory::ContactLogout, [&] { userGoneAtLogout = !dir->IsUserLoggedIn(); });

    struct Case { QString name, password; qint32 code; };
    // A known name with a bad or empty password fails, while an unknown name gets its own code,
    // even with a password that is right for carol.
    const Case refused[] = {
        {"carol", "wrong", IDirectory::dlrFailed},
        {"carol", "", IDirectory::dlrFailed},
        {"nobody", "s3cret!", IDirectory::dlrNoSuchUser},
        {"", "", IDirectory::dlrNoSuchUser},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(dir->LogIn(c.name, c.password, "Breakfill"), c.code) << c.name.toStdString();
        EXPECT_FALSE(dir->IsUserLoggedIn());
    }
    // The newest event follows the last row, whose name was empty, so no log-in name is expected
    // in it.
    EXPECT_TRUE(lastEventIs(*dir, "Log In Failed", ""));
    EXPECT_EQ(login.size(), 0);

    // The name matches without regard to case, and the current user still shows the stored
    // spelling, carol. The asserts stop the test before a null user is dereferenced.
    ASSERT_EQ(dir->LogIn("CAROL", "s3cret!", "Breakfill"), IDirectory::dlrLoggedIn);
    ASSERT_TRUE(dir->CurrentUser());
    EXPECT_EQ(dir->CurrentUser()->LoginName(), "carol");
    EXPECT_EQ(login.size(), 1);
    EXPECT_TRUE(lastEventIs(*dir, "Log In", "carol"));

    dir->LogOut();
    EXPECT_FALSE(dir->IsUserLoggedIn());
    EXPECT_EQ(logout.size(), 1);
    EXPECT_TRUE(userGoneAtLogout) << "handlers see nobody logged in";
    dir->LogOut();
    EXPECT_EQ(logout.size(), 1) << "nobody to log out: no event";
}

// Covers log-in by entry with no password given: osuser matches the operating system account,
// robot is marked unattended, and dave has a password and neither of these grounds.
TEST(DirectoryLogin, WithoutPasswordOnlyOwnAccountOrUnattendedEntries)
{
    bftest::TempDataRoot root;
    auto dir = bftest::OpenDirectory(root.File("dir"));
    bftest::AddUser(*dir, "osuser", kSched);
    bftest::AddUser(*dir, "robot", kSched, {}, true);
    bftest::AddUser(*dir, "dave", kSched, "pw");
    // A contact is a saved entry with no log-in name, so it exists and still counts as no user.
    auto contact = dir->NewEntry();
    contact->SetFullName("Just a contact");
    ASSERT_TRUE(dir->SaveEntry(0, *contact));

    struct Case { QString login; qint32 code; };
    const Case cases[] = {
        {"dave", IDirectory::dlrRefused},
        {"osuser", IDirectory::dlrLoggedIn},
        {"robot", IDirectory::dlrLoggedIn},
    };
    for (const auto& c : cases) {
        // Each row starts with nobody logged in; otherwise a user left from the row before would
        // hide a refusal.
        dir->LogOut();
        EXPECT_EQ(dir->LogInEntry(dir->EntryByLoginName(c.login), 1, "Breakfill"), c.code) << c.login.toStdString();
        EXPECT_EQ(dir->IsUserLoggedIn(), c.code == IDirectory::dlrLoggedIn);
    }
    dir->LogOut();
    EXPECT_EQ(dir->LogInEntry(contact, 1, "Breakfill"), IDirectory::dlrNoSuchUser);
    // A null entry is answered with a failure, apart from the code for an entry that is no user.
    EXPECT_EQ(dir->LogInEntry(nullptr, 1, "Breakfill"), IDirectory::dlrFailed);
    // Marking an entry unattended in memory, without saving, gives it nothing.
    auto dave = dir->EntryByLoginName("dave");
    dave->SetUnattendedLogIn(true);
    EXPECT_EQ(dir->LogInEntry(dave, 1, "Breakfill"), IDirectory::dlrRefused);
    EXPECT_FALSE(dir->IsUserLoggedIn());
}

// The request signal comes before the log-in takes effect, so a listener that sets cancel leaves
// nobody logged in and no log-in signal raised.
TEST(DirectoryLogin, AListenerCanRefuseALogIn)
{
    bftest::TempDataRoot root;
    auto dir = bftest::OpenDirectory(root.File("dir"));
    bftest::AddUser(*dir, "robot", IUserRights::urChangeSettings, {}, true);
    bftest::AddUser(*dir, "osuser", kSched);
    // As the advert program does: no right to edit the scheduled log, no log-in.
    QObject::connect(dir.get(), &IDirectory::ContactLoginRequest, [](IDirectoryEntry* e, bool& cancel) {
        // robot holds only urChangeSettings, so cancel becomes true, though its unattended mark
        // would let it in; osuser holds kSched and passes. A null entry leaves cancel as it was.
        if (e && !e->UserRights().CanEditScheduledLog())
            cancel = true;
    });
    QSignalSpy login(dir.get(), &IDirectory::ContactLogin);
    EXPECT_EQ(dir->LogInEntry(dir->EntryByLoginName("robot"), 1, "Breakfill"), IDirectory::dlrRefused);
    EXPECT_FALSE(dir->IsUserLoggedIn());
    EXPECT_EQ(login.size(), 0);
    EXPECT_TRUE(lastEventIs(*dir, "Log In Refused", "robot"));
    EXPECT_EQ(dir->LogInEntry(dir->EntryByLoginName("osuser"), 1, "Breakfill"), IDirectory::dlrLoggedIn);
    EXPECT_EQ(login.size(), 1);
}

// The third argument decides whether the own account is tried before anyone is asked. The steps
// build on each other, each starting from the prompt and user the last one left.
TEST(DirectoryLogin, LoginDialogTriesTheOwnAccountThenAsks)
{
    bftest::TempDataRoot root;
    auto dir = bftest::OpenDirectory(root.File("dir"));
    bftest::AddUser(*dir, "osuser", kSched);
    bftest::AddUser(*dir, "erin", kSched, "pw-erin");

    EXPECT_EQ(dir->LoginDialog(4, "Breakfill", true, 0), IDirectory::dlrLoggedIn);
    EXPECT_EQ(dir->CurrentUser()->LoginName(), "osuser");
    dir->LogOut();

    // Without the automatic attempt the prompt is asked; a cancelled prompt fails.
    int asked = 0;
    // The prompt hands back name and password through its references, and false means cancelled.
    // The first call returns before filling them in, the second answers as erin.
    dir->SetCredentialPrompt([&](const QString&, const QString&, QString& name, QString& password) {
        ++asked;
        if (asked == 1)
            return false;
        name = "erin";
        password = "pw-erin";
        return true;
    });
    // osuser could still get in without a password, so this failure shows that the own account was
    // not tried.
    EXPECT_EQ(dir->LoginDialog(4, "Breakfill", false, 0), IDirectory::dlrFailed);
    EXPECT_FALSE(dir->IsUserLoggedIn());
    EXPECT_EQ(dir->LoginDialog(4, "Breakfill", false, 0), IDirectory::dlrLoggedIn);
    EXPECT_EQ(dir->CurrentUser()->LoginName(), "erin");
    // Two dialogs, two questions: a cancelled prompt is not asked again within the same call.
    EXPECT_EQ(asked, 2);

    // With no prompt of the host's own the UI service asks, and never blocks a test.
    dir->LogOut();
    dir->SetCredentialPrompt(nullptr);
    // No entry has this name, so the automatic attempt finds nobody and the dialog has to ask;
    // with osuser it would succeed without using the queue.
    dir->SetOperatingSystemUser("someone-else");
    EXPECT_EQ(dir->LoginDialog(4, "Breakfill", true, 0), IDirectory::dlrFailed);
    // Answers are taken in the order they are queued, name first and then password.
    root.Ui().QueueInput(QString("erin"));
    root.Ui().QueueInput(QString("pw-erin"));
    EXPECT_EQ(dir->LoginDialog(4, "Breakfill", true, 0), IDirectory::dlrLoggedIn);
}

// Inserting and removing a key each ask the host through a reference argument, and the user
// changes only when the answer is true.
TEST(DirectoryLogin, SecurityKeysSwitchAndLogOutUnlessTheHostSaysNo)
{
    bftest::TempDataRoot root;
    auto dir = bftest::OpenDirectory(root.File("dir"));
    bftest::AddUser(*dir, "osuser", kSched);
    bftest::AddUser(*dir, "frank", kSched);
    // The handlers read these flags on each signal, so the test changes the host's answer between
    // calls without reconnecting.
    bool allowSwitch = false, allowLogOut = false;
    QObject::connect(dir.get(), &IDirectory::SecurityKeyInserted,
                     [&](const QString&, const QString&, bool& sw) { sw = allowSwitch; });
    QObject::connect(dir.get(), &IDirectory::SecurityKeyRemoved, [&](const QString&, bool& out) { out = allowLogOut; });
    dir->InsertSecurityKey("key", "frank");
    EXPECT_FALSE(dir->IsUserLoggedIn()) << "nobody logged in: a key does nothing";

    ASSERT_EQ(dir->LogInEntry(dir->EntryByLoginName("osuser"), 1, {}), 0);
    dir->InsertSecurityKey("key", "frank");
    EXPECT_EQ(dir->CurrentUser()->LoginName(), "osuser");
    allowSwitch = true;
    dir->InsertSecurityKey("key", "frank");
    EXPECT_EQ(dir->CurrentUser()->LoginName(), "frank");
    // allowLogOut is still false here, so frank stays logged in until the same call is made again
    // with it true.
    dir->RemoveSecurityKey("key");
    EXPECT_TRUE(dir->IsUserLoggedIn());
    allowLogOut = true;
    dir->RemoveSecurityKey("key");
    EXPECT_FALSE(dir->IsUserLoggedIn());
}

// Deletion is refused for the current user and allowed for another, whose settings go too.
TEST(DirectoryLogin, TheLoggedInUserCannotBeDeleted)
{
    bftest::TempDataRoot root;
    auto dir = bftest::OpenDirectory(root.File("dir"));
    auto g = bftest::AddUser(*dir, "osuser", kSched);
    auto h = bftest::AddUser(*dir, "harry", kSched);
    // Gives harry a stored value, so that reading the default at the end shows his settings went
    // with his entry.
    ASSERT_TRUE(h->SaveSetting("Language", "44"));
    ASSERT_EQ(dir->LogInEntry(dir->EntryByLoginName("osuser"), 1, {}), 0);
    EXPECT_FALSE(dir->DeleteEntry(g->Reference()));
    EXPECT_TRUE(dir->Entry(g->Reference()));
    EXPECT_TRUE(dir->DeleteEntry(h->Reference()));
    EXPECT_FALSE(dir->Entry(h->Reference()));
    EXPECT_FALSE(dir->DeleteEntry(h->Reference())) << "already gone";
    // Had the setting outlived the entry, this would read 44.
    EXPECT_EQ(dir->ReadEntrySetting(h->Reference(), {}, "Language", "none"), "none");
}
