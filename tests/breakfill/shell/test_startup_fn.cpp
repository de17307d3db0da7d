/*
 * Exercises the helpers that decide how the program starts, apart from any main window. Those that
 * judge a width, a command line or a database name are run through tables of inputs and expected
 * answers. The rest work on a settings file or a directory in a temporary data root, which each of
 * those tests creates for itself, so they pass no stored state to one another. For the repeated
 * log-in attempts, a directory with queued answers replaces the dialog and keeps the order of the
 * calls.
 */
#include "breakfill/shell/StartupFN.h"
#include "platform/directory/SqliteDirectory.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <deque>

namespace {

// A directory whose log-in answers with queued codes and records how it was asked.
class ScriptedDirectory : public platform::SqliteDirectory {
public:
    explicit ScriptedDirectory(const QString& folder) : SqliteDirectory(folder, true) {}
    qint32 LoginDialog(qint32 application, const QString& product, bool autoLogin, qint32 reserved) override
    {
        // Noted before an answer is chosen, so an attempt beyond the queued codes still shows in
        // the list; with the queue empty the call goes on to the base class's log-in.
        calls.push_back(autoLogin);
        if (codes.empty())
            return SqliteDirectory::LoginDialog(application, product, autoLogin, reserved);
        const qint32 c = codes.front();
        codes.pop_front();
        return c;
    }
    std::deque<qint32> codes;
    std::vector<bool> calls;
};

} // namespace

TEST(StartupFN, ScreenOfAThousandPixelsPassesAndNarrowerFails)
{
    const std::pair<int, bool> cases[] = {{1000, true}, {1024, true}, {999, false}, {800, false}, {3840, true}};
    for (const auto& [pixels, ok] : cases)
        EXPECT_EQ(StartupFN::ScreenIsWideEnough(pixels * 15.0, 15.0), ok) << pixels;
    // 12000 twips are 1000 pixels at 12 twips each but only 800 at 15, so a fixed divisor of 15
    // would fail here.
    EXPECT_TRUE(StartupFN::ScreenIsWideEnough(1000 * 12.0, 12.0)) << "another twips-per-pixel";
}

TEST(StartupFN, UnattendedAndQuitSwitches)
{
    // The switches differ in how they treat case: "/silent" counts in lower case, while "/QUIT"
    // counts only in capitals. So "/silent /quit" is unattended but asks for no quit, and "/QUIT"
    // alone gives both.
    const std::tuple<const char*, bool, bool> cases[] = {
        {"/SILENT", true, false}, {"/silent /DATABASE=x", true, false}, {"/QUIT", true, true},
        {"/quit", false, false},  {"/Quit /DATABASE=x", false, false},   {"/NOPREVCHECK", false, false},
        {"/DATABASE=Quitting", false, false}, {"/silent /quit", true, false},
    };
    for (const auto& [line, unattended, quit] : cases) {
        EXPECT_EQ(StartupFN::IsUnattended(line), unattended) << line;
        EXPECT_EQ(StartupFN::QuitRequested(line), quit) << line;
    }
}

TEST(StartupFN, OnlyPlainDatabaseNamesAreAccepted)
{
    // An empty result means no usable name. Spaces at the ends and the .mdb ending go, so "
    // Night.mdb " gives "Night", while a path, a semicolon or a quote rejects the whole name.
    const std::pair<const char*, const char*> cases[] = {
        {"Corvane4", "Corvane4"}, {"Studio B.MDB", "Studio B"}, {" Night.mdb ", "Night"}, {"", ""},
        {"../Corvane4", ""},      {"/tmp/x", ""},               {"C:\\Data\\x", ""},    {"a;b", ""},
        {"x\"y", ""},
    };
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(StartupFN::PlainDatabaseName(given), expected) << given;
}

TEST(StartupFN, IniIntegersReadLikeThePrivateProfileReader)
{
    bftest::TempDataRoot root;
    const QString file = root.File("Settings.ini");
    bftest::WriteFile(file, "[Startup]\r\nAutoLogin=0\r\nA=2\r\nB=12abc\r\nC=abc\r\nD=-3\r\n");
    // The default serves only for a missing key or file. A value that is present is read as far as
    // it is a number: 12abc gives 12, and abc gives 0 although the default is 1.
    const std::tuple<const char*, qint32, qint32> cases[] = {
        {"AutoLogin", 1, 0}, {"A", 1, 2}, {"B", 1, 12}, {"C", 1, 0}, {"D", 1, -3}, {"Missing", 1, 1}, {"Missing", 7, 7}};
    for (const auto& [key, def, expected] : cases)
        EXPECT_EQ(StartupFN::ReadIniInteger(file, "Startup", key, def), expected) << key;
    EXPECT_EQ(StartupFN::ReadIniInteger(root.File("none.ini"), "Startup", "AutoLogin", 1), 1);
}

TEST(StartupFN, LoginTriesOnceMoreOnlyAfterAFailureThatIsNoRefusal)
{
    bftest::TempDataRoot root;
    struct Case {
        std::deque<qint32> codes;
        bool autoLogin;
        bool result;
        std::vector<bool> calls;
    };
    // A refusal ends the log-in after one try. A failure or an unknown user earns one more, with
    // automatic log-in off: dlrFailed and then dlrLoggedIn give the calls true, false.
    const Case cases[] = {
        {{IDirectory::dlrLoggedIn}, true, true, {true}},
        {{IDirectory::dlrRefused}, true, false, {true}},
        {{IDirectory::dlrFailed, IDirectory::dlrLoggedIn}, true, true, {true, false}},
        {{IDirectory::dlrNoSuchUser, IDirectory::dlrFailed}, false, false, {false, false}},
    };
    for (const Case& c : cases) {
        ScriptedDirectory dir(root.File("dir"));
        ASSERT_EQ(dir.Open(true), 0);
        dir.codes = c.codes;
        EXPECT_EQ(StartupFN::LoginToDirectory(&dir, c.autoLogin, nullptr), c.result);
        EXPECT_EQ(dir.calls, c.calls);
    }
    EXPECT_FALSE(StartupFN::LoginToDirectory(nullptr, true, nullptr));
}

TEST(StartupFN, NamedUserWithoutPasswordOnlyForTheOwnAccountOrAnUnattendedEntry)
{
    bftest::TempDataRoot root;
    platform::SqliteDirectory dir(root.File("dir"));
    ASSERT_EQ(dir.Open(true), 0);
    dir.SetOperatingSystemUser("studio");
    for (const auto& [login, unattended] : {std::pair{"studio", false}, {"robot", true}, {"bob", false}}) {
        auto e = dir.NewEntry();
        e->SetLoginName(login);
        e->UserRights() = IUserRights(IUserRights::urAll);
        e->SetUnattendedLogIn(unattended);
        if (QString(login) == "bob") {
            ASSERT_TRUE(e->SetPassword("secret"));
        }
        ASSERT_TRUE(dir.SaveEntry(0, *e));
    }
    int prompts = 0;
    QString give;
    // The handler reads the password when it is called, so the test changes what is offered by
    // assigning to the variable, without setting the prompt again.
    dir.SetCredentialPrompt([&](const QString&, const QString&, QString& name, QString& password) {
        ++prompts;
        name = "bob";
        password = give;
        return true;
    });
    EXPECT_TRUE(StartupFN::LogInNamedUser(dir, "studio", false));
    // Logged out between tries, so that a user left from the last one cannot pass for the next.
    dir.LogOut();
    EXPECT_TRUE(StartupFN::LogInNamedUser(dir, "robot", true));
    dir.LogOut();
    EXPECT_FALSE(StartupFN::LogInNamedUser(dir, "bob", true)) << "unattended: nobody to give the password";
    EXPECT_EQ(prompts, 0);
    EXPECT_FALSE(dir.IsUserLoggedIn());
    give = "wrong";
    EXPECT_FALSE(StartupFN::LogInNamedUser(dir, "bob", false));
    give = "secret";
    EXPECT_TRUE(StartupFN::LogInNamedUser(dir, "bob", false));
    EXPECT_EQ(prompts, 2);
    EXPECT_FALSE(StartupFN::LogInNamedUser(dir, "nobody", false));
}

TEST(StartupFN, FirstUserOnlyForADirectoryWithoutUsers)
{
    bftest::TempDataRoot root;
    platform::SqliteDirectory dir(root.File("dir"));
    ASSERT_EQ(dir.Open(true), 0);
    dir.SetOperatingSystemUser("studio");
    // An entry without a log-in name does not count as a user, so the first user is still added
    // beside it.
    auto contact = dir.NewEntry();
    contact->SetFullName("A contact, not a user");
    ASSERT_TRUE(dir.SaveEntry(0, *contact));
    EXPECT_TRUE(StartupFN::EnsureFirstUser(dir));
    auto me = dir.EntryByLoginName("studio");
    ASSERT_TRUE(me);
    EXPECT_TRUE(me->UserRights().CanEditScheduledLog());
    EXPECT_TRUE(me->UserRights().CanChangeSettings());
    // Every right includes the carts: imports into any cart are allowed.
    EXPECT_EQ(me->AudiowallRightsCount(), 1);
    for (const char* cart : {"1", "100", "99999", "999999999"})
        EXPECT_TRUE(me->CartRights().CanEditCart(QString(cart))) << cart;
    EXPECT_FALSE(StartupFN::EnsureFirstUser(dir)) << "a second start adds nobody";
    // The contact and the one user added, with no third entry from the second call.
    EXPECT_EQ(dir.AllEntries().size(), 2u);
}
