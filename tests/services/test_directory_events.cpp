/*
 * Checks the event log writer and the cart permission checks against a real SqliteDirectory.
 * DirectoryWithAnn builds the directory and places it in Globals().gDirectory, where
 * LogActionToDirectory and CanEditCart find it without being passed one. Results are then read
 * back through the directory's event log or through the messages the scripted UI recorded.
 */
#include "services/Tools4_DirectoryEvents.h"
#include "platform/directory/SqliteDirectory.h"
#include "tests/services/fixtures/ServicesEnvironment.h"

#include <QDateTime>
#include <gtest/gtest.h>

using bftest::ServicesEnvironment;

namespace {

// A directory in the environment's root with one user "ann" allowed carts 40 to 50,
// logged in, and held as the program-wide directory.
std::shared_ptr<platform::SqliteDirectory> DirectoryWithAnn(ServicesEnvironment& env, bool logIn = true)
{
    // EXPECT is used here because the ASSERT macros need a function that returns void.
    auto dir = std::make_shared<platform::SqliteDirectory>(env.File("Directory"));
    EXPECT_EQ(dir->Open(true), 0) << dir->LastError().toStdString();
    dir->SetOperatingSystemUser("ann");
    auto ann = dir->NewEntry();
    ann->SetLoginName("ann");
    ann->CartRights().AddRange(40, 50);
    // The entry has to be saved before the login below, which looks it up by name.
    EXPECT_TRUE(dir->SaveEntry(0, *ann));
    if (logIn) {
        EXPECT_EQ(dir->LogInEntry(dir->EntryByLoginName("ann"), 0, "Breakfill"), IDirectory::dlrLoggedIn);
    }
    // The global and the caller share ownership, so a test can reset the global and still read the
    // directory through its own pointer.
    Globals().gDirectory = dir;
    return dir;
}

} // namespace

TEST(DirectoryEvents, RecordGoesToTheEventLogWithEveryField)
{
    ServicesEnvironment env;
    auto dir = DirectoryWithAnn(env);
    const QDateTime from = env.clock->Now().addDays(-1);
    ASSERT_TRUE(LogActionToDirectory(4, 211, "Scheduled Adverts for Log", "2026-12-19 to 2026-12-20", 1));
    ASSERT_TRUE(LogActionToDirectory(2, 15, "Audio Settings Changed", "Main Audio Settings", 0));
    const auto records = dir->EventLog().Search(from, env.clock->Now().addDays(1), 0);
    // Counting the matches makes a missing record fail; the checks inside the loop alone would
    // pass on an empty result.
    int found = 0;
    for (const auto& r : records) {
        if (r.ActionText == "Scheduled Adverts for Log") {
            ++found;
            EXPECT_EQ(r.ApplicationCode, 4);
            EXPECT_EQ(r.ActionCode, 211);
            EXPECT_EQ(r.Notes, "2026-12-19 to 2026-12-20");
            EXPECT_NE(r.Success, 0);
        } else if (r.ActionText == "Audio Settings Changed") {
            ++found;
            EXPECT_EQ(r.ApplicationCode, 2);
            EXPECT_EQ(r.Success, 0);
        }
    }
    EXPECT_EQ(found, 2);
}

TEST(DirectoryEvents, WithoutADirectoryNothingIsWritten)
{
    ServicesEnvironment env;
    // No directory is held yet at this point; the second call below covers one that was held and
    // then released.
    EXPECT_FALSE(LogActionToDirectory(4, 15, "Breakfill Settings Changed", "Main Settings", 1));
    auto dir = DirectoryWithAnn(env);
    Globals().gDirectory.reset();
    EXPECT_FALSE(LogActionToDirectory(4, 15, "Breakfill Settings Changed", "Main Settings", 1));
    for (const auto& r : dir->EventLog().Search(env.clock->Now().addDays(-1),
                                                 env.clock->Now().addDays(1), 0))
        EXPECT_NE(r.ActionText, "Breakfill Settings Changed");
}

TEST(DirectoryEvents, CartEditCheckReadsLeadingDigitsAndPromptsOnlyWhenAsked)
{
    struct Case {
        QString cart;
        bool prompt;
        bool allowed;
        bool message;
    };
    // Only the leading digits count: "42A" is read as 42 and lies within 40 to 50, while "0039" is
    // 39 and is refused. "ABC" has no digits, and "99999999999" is too large for 32 bits; both are
    // refused with a message. Empty text is refused without one, even when prompting is on.
    const Case cases[] = {
        {"0042", true, true, false},  {"42A", false, true, false}, {"50", true, true, false},
        {"51", false, false, false},  {"0039", true, false, true}, {"ABC", true, false, true},
        {"", true, false, false},     {"99999999999", true, false, true},
    };
    for (const Case& c : cases) {
        // A new environment for each case starts the message list empty, so the count of one below
        // belongs to this case alone.
        ServicesEnvironment env;
        DirectoryWithAnn(env);
        EXPECT_EQ(Tools4_Common::CanEditCart(c.cart, c.prompt), c.allowed) << c.cart.toStdString();
        const QStringList shown = env.Ui().Messages();
        if (c.message) {
            ASSERT_EQ(shown.size(), 1) << c.cart.toStdString();
            EXPECT_EQ(shown[0], "You are not allowed to edit cart " + c.cart);
            // The mask tests just the exclamation bits, so other style flags may be present.
            EXPECT_EQ(env.Ui().Records()[0].style & platform::vbExclamation, platform::vbExclamation);
        } else {
            EXPECT_TRUE(shown.isEmpty()) << c.cart.toStdString();
        }
    }
}

TEST(DirectoryEvents, NobodyLoggedInOrNoDirectoryIsASilentNo)
{
    ServicesEnvironment env;
    EXPECT_FALSE(Tools4_Common::CanEditCart("42", true));
    // This directory is open and held globally, but ann is not logged in, so there is no current
    // user whose rights could be checked.
    auto dir = DirectoryWithAnn(env, false);
    EXPECT_FALSE(Tools4_Common::CanEditCart("42", true));
    EXPECT_FALSE(Tools4_Common::DirectoryCanEditCart(nullptr, "42", true));
    EXPECT_FALSE(Tools4_Common::UserCanEditCart(nullptr, "42", true));
    EXPECT_TRUE(env.Ui().Messages().isEmpty());
    // The same user through the lower calls, once logged in.
    ASSERT_EQ(dir->LogInEntry(dir->EntryByLoginName("ann"), 0, "Breakfill"), IDirectory::dlrLoggedIn);
    EXPECT_TRUE(Tools4_Common::DirectoryCanEditCart(dir, "45", true));
    EXPECT_TRUE(Tools4_Common::UserCanEditCart(dir->CurrentUser(), "45", true));
    EXPECT_TRUE(Tools4_Common::GetToolItemText(QVariant(45), true).isEmpty());
}
