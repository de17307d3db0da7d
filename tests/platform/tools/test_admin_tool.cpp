/*
 * Runs the admin tool inside the test process, with strings standing in for the standard streams,
 * and then checks both the exit code and what was stored. Users are read back through a
 * SqliteDirectory and schedules and carts through a LocalPlayoutSystem, so a success message alone
 * does not pass. The sample week is also filled by direct calls on an in-memory database. The data
 * root is never handed to the tool, so a test makes its TempDataRoot before the first command.
 * Later steps in a test often rest on what earlier commands left there.
 */
#include "platform/directory/SqliteDirectory.h"
#include "platform/playout/IHardDiskItem.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/playout/LocalPlayoutSystem.h"
#include "platform/stationdb/SqlStationDatabase.h"
#include "platform/tools/AdminTool.h"
#include "platform/tools/SampleWeek.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using platform::AdminTool;

namespace {
struct AdminRun {
    int code = -1;
    QString out, err;
};

AdminRun admin(const QStringList& args, const QString& input = {})
{
    // QTextStream needs a string it can modify, hence the copy of the input. The three strings are
    // declared before the streams and the tool that use them, so they are destroyed last. A
    // QTextStream on a QString appends to it directly, so out and err can be read after Run
    // without a flush.
    QString in = input, out, err;
    QTextStream sin(&in), sout(&out), serr(&err);
    AdminTool tool(sin, sout, serr);
    AdminRun r;
    r.code = tool.Run(args);
    r.out = out;
    r.err = err;
    return r;
}

// Where the tool keeps its users when no --directory is given; the tests open the same folder to
// see what a command stored.
QString directoryFolder(const bftest::TempDataRoot& root)
{
    return root.File("Directory");
}
} // namespace

TEST(AdminTool, AddsUsersWithRightsCartsAndAPasswordFromStandardInput)
{
    bftest::TempDataRoot root;
    // The arguments also try the looser spellings: a right in lower case, a space after the comma
    // in the cart list, and a single cart beside a range. The line end after the password must not
    // become part of it, while the space inside it must, as the log in below shows.
    const AdminRun r = admin({"add-user", "jo", "--name", "Jo Bloggs", "--rights", "EditScheduledLog,schedule",
                         "--carts", "1-500, 900", "--personal-carts", "400-409", "--password-stdin"},
                        "Pa55 word\n");
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    platform::SqliteDirectory dir(directoryFolder(root));
    // Open gives 0 for success, so it is compared with 0 and not tested as a truth value.
    ASSERT_EQ(dir.Open(false), 0);
    auto jo = dir.EntryByLoginName("jo");
    ASSERT_TRUE(jo);
    EXPECT_EQ(jo->FullName(), "Jo Bloggs");
    // The whole mask is compared, so a right added beyond the two asked for would fail as well as
    // one left out.
    EXPECT_EQ(jo->UserRights().Bits(), quint32(IUserRights::urEditScheduledLog | IUserRights::urSchedule));
    EXPECT_TRUE(jo->CartRights().CanEditCart(900));
    // 501 is the first number past the range 1-500, which catches a range read one too far.
    EXPECT_FALSE(jo->CartRights().CanEditCart(501));
    EXPECT_FALSE(jo->UnattendedLogIn());
    // The personal area is what quick recording and clips take their carts from.
    EXPECT_EQ(jo->Preferences().ReadSetting("PersonalCartFirst"), "400");
    EXPECT_EQ(jo->Preferences().ReadSetting("PersonalCartLast"), "409");
    EXPECT_EQ(dir.LogIn("jo", "Pa55 word"), IDirectory::dlrLoggedIn);
    dir.LogOut();
    dir.Close();

    // Again without --update is refused; with it the rights change and the password stays.
    EXPECT_EQ(admin({"add-user", "JO"}).code, AdminTool::ecFailed);
    // Only the rights and the unattended flag are named here, so the full name and password
    // checked below must come through untouched. The refused "JO" above shows that login names
    // match without regard to case.
    ASSERT_EQ(admin({"add-user", "jo", "--update", "--rights", "All", "--unattended"}).code, 0);
    ASSERT_EQ(dir.Open(false), 0);
    // Fetched again, since the entry held so far was read before the update.
    jo = dir.EntryByLoginName("jo");
    EXPECT_EQ(jo->UserRights().Bits(), quint32(IUserRights::urAll));
    EXPECT_TRUE(jo->UnattendedLogIn());
    EXPECT_EQ(jo->FullName(), "Jo Bloggs");
    EXPECT_TRUE(jo->VerifyPassword("Pa55 word"));
    EXPECT_FALSE(r.out.contains("Pa55")) << "the password is never echoed";
}

TEST(AdminTool, SetsAUsersPreference)
{
    bftest::TempDataRoot root;
    ASSERT_EQ(admin({"add-user", "jo"}).code, 0);
    const AdminRun r = admin({"set-preference", "jo", "EditorUsesAudioEditor", "True"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Set EditorUsesAudioEditor = True for user 'jo'\n");
    // A value that begins with a dash must be taken as the value and not as an option.
    ASSERT_EQ(admin({"set-preference", "jo", "ImportAudio.HDRefOffset", "-1000"}).code, 0);
    platform::SqliteDirectory dir(directoryFolder(root));
    ASSERT_EQ(dir.Open(false), 0);
    auto jo = dir.EntryByLoginName("jo");
    ASSERT_TRUE(jo);
    EXPECT_EQ(jo->Preferences().ReadSetting("EditorUsesAudioEditor"), "True");
    EXPECT_EQ(jo->Preferences().ReadSetting("ImportAudio.HDRefOffset"), "-1000");
    dir.Close();

    struct Case {
        const char* name;
        QStringList args;
        int code;
    };
    // The two codes are kept apart: ecFailed for a well-formed request that cannot be met, such as
    // an unknown user, and ecUsage for arguments that are themselves wrong.
    for (const Case& c : {Case{"no such user", {"set-preference", "nobody", "EditorUsesAudioEditor", "1"}, AdminTool::ecFailed},
                          Case{"a name of two words", {"set-preference", "jo", "Editor Uses", "1"}, AdminTool::ecUsage},
                          Case{"a value of two lines", {"set-preference", "jo", "Notes", "a\nb"}, AdminTool::ecUsage},
                          Case{"a value too long", {"set-preference", "jo", "Notes", QString(256, 'x')}, AdminTool::ecUsage},
                          Case{"no value", {"set-preference", "jo", "Notes"}, AdminTool::ecUsage}}) {
        const AdminRun bad = admin(c.args);
        EXPECT_EQ(bad.code, c.code) << c.name << ": " << bad.err.toStdString();
        EXPECT_FALSE(bad.err.isEmpty()) << c.name;
    }
    ASSERT_EQ(dir.Open(false), 0);
    // "none" is the fallback handed back when the setting is absent, so getting it shows that none
    // of the refused values for Notes was stored, not even cut short.
    EXPECT_EQ(dir.EntryByLoginName("jo")->Preferences().ReadSetting("Notes", "none"), "none");
}

TEST(AdminTool, SetsAndClearsAUsersPasswordFromStandardInput)
{
    bftest::TempDataRoot root;
    ASSERT_EQ(admin({"add-user", "studio"}).code, 0);
    struct Case {
        QStringList args;
        QString input;
        int code;
        // An empty optional means HasPassword must be false, which is a different state from a
        // password that fails to match.
        std::optional<QString> password; // what logs in afterwards; nothing: no password at all
    };
    // The cases run in order on one user, and each expects what the earlier ones left. After
    // "STUDIO" sets "second one", the three refused commands must leave that password working, and
    // only --clear takes it away. Empty input is a usage error, not a way to clear the password.
    const Case cases[] = {
        {{"set-password", "studio"}, "first one\n", AdminTool::ecOk, QString("first one")},
        {{"set-password", "STUDIO"}, "second one\n", AdminTool::ecOk, QString("second one")},
        {{"set-password", "studio"}, "", AdminTool::ecUsage, QString("second one")},
        {{"set-password", "nobody"}, "x\n", AdminTool::ecFailed, QString("second one")},
        {{"set-password", "studio", "--password", "x"}, {}, AdminTool::ecUsage, QString("second one")},
        {{"set-password", "studio", "--clear"}, {}, AdminTool::ecOk, std::nullopt},
    };
    for (const Case& c : cases) {
        const AdminRun r = admin(c.args, c.input);
        const std::string name = c.args.join(' ').toStdString();
        EXPECT_EQ(r.code, c.code) << name << ": " << r.err.toStdString();
        // Both passwords end in "one", so a single search covers them.
        EXPECT_FALSE(r.out.contains("one")) << "the password is never echoed";
        // Opened afresh after each command and gone at the end of the pass, so each check reads
        // what is stored at that point.
        platform::SqliteDirectory dir(directoryFolder(root));
        ASSERT_EQ(dir.Open(false), 0);
        auto studio = dir.EntryByLoginName("studio");
        ASSERT_TRUE(studio);
        EXPECT_EQ(studio->HasPassword(), c.password.has_value()) << name;
        if (c.password) {
            EXPECT_TRUE(studio->VerifyPassword(*c.password)) << name;
        }
        // The user was added without --rights, so this is the right given by default; changing or
        // clearing a password must not disturb it.
        EXPECT_EQ(studio->UserRights().Bits(), quint32(IUserRights::urEditScheduledLog)) << name << ": rights kept";
    }
}

TEST(AdminTool, BadArgumentsAreRefusedAndStoreNothing)
{
    bftest::TempDataRoot root;
    struct Case { QStringList args; QString input; int code; };
    // The personal carts must be a rising range that starts above 0: "1099-1000" runs backwards
    // and "1000" has no end, though a single number is fine for --carts. The date is refused
    // because it is not written year first, as in 2026-01-05. Only the last case is well formed,
    // and it fails because the database does not exist.
    const Case cases[] = {
        {{}, {}, AdminTool::ecUsage},
        {{"frobnicate"}, {}, AdminTool::ecUsage},
        {{"add-user"}, {}, AdminTool::ecUsage},
        {{"add-user", "a", "--password", "secret"}, {}, AdminTool::ecUsage},
        {{"add-user", "b", "--rights", "Schedule,FlyToTheMoon"}, {}, AdminTool::ecUsage},
        {{"add-user", "c", "--carts", "10-x"}, {}, AdminTool::ecUsage},
        {{"add-user", "d", "--carts", "0-5"}, {}, AdminTool::ecUsage},
        {{"add-user", "d", "--personal-carts", "1099-1000"}, {}, AdminTool::ecUsage},
        {{"add-user", "d", "--personal-carts", "1000"}, {}, AdminTool::ecUsage},
        {{"add-user", "d", "--personal-carts", "0-10"}, {}, AdminTool::ecUsage},
        {{"add-user", "e", "--password-stdin"}, "", AdminTool::ecUsage},
        {{"add-user", "../f"}, {}, AdminTool::ecUsage},
        {{"add-user", "g", "--name"}, {}, AdminTool::ecUsage},
        {{"fill-sample-week", "X", "--days", "40"}, {}, AdminTool::ecUsage},
        {{"fill-sample-week", "X", "--start", "05/01/2026"}, {}, AdminTool::ecUsage},
        {{"fill-sample-week", "NoSuchDatabase"}, {}, AdminTool::ecFailed},
    };
    for (const auto& c : cases) {
        const AdminRun r = admin(c.args, c.input);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << c.args.join(' ').toStdString();
    }
    platform::SqliteDirectory dir(directoryFolder(root));
    // The refused commands may never have made the directory, so failing to open it is accepted;
    // if it does open, it must hold no one.
    if (dir.Open(false) == 0) {
        EXPECT_TRUE(dir.AllEntries().empty());
    }
    EXPECT_EQ(admin({"help"}).code, 0);
}

TEST(AdminTool, CreatesADatabaseAndFillsASampleWeekOnce)
{
    bftest::TempDataRoot root;
    const QString logs = root.File("advertlogs");
    ASSERT_EQ(admin({"create-database", "Station1", "--advert-logs", logs}).code, 0);
    EXPECT_EQ(admin({"create-database", "Station1"}).code, AdminTool::ecFailed) << "already there";
    // No --days is given, so the default of seven days applies: 7 * 24 = 168 hours, from 5 to 11
    // January.
    const AdminRun r = admin({"fill-sample-week", "Station1", "--start", "2026-01-05"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("168 hours"));

    platform::LocalPlayoutSystem sys;
    auto db = sys.NewStationDatabase();
    ASSERT_EQ(db->Open(sys.DataPath(6), sys.DataPath(8), "Station1", 1), 0);
    EXPECT_EQ(db->Settings()->AdvertsLogsDirectory(), logs);
    // An hour is named by year, month, day and hour run together, so this is 09:00 on 5 January
    // 2026.
    auto hour = db->ItemsOfHour(2026010509);
    ASSERT_TRUE(hour);
    // Items are numbered from 1 to Count, so the loops below start at 1 and include Count. This
    // assertion stops the test before the first and last items are used if the hour is too short.
    ASSERT_GE(hour->Count(), 3);
    EXPECT_EQ(hour->Item(1)->ItemType(), IScheduledLogItem::TypeHourStart);
    EXPECT_EQ(hour->Item(hour->Count())->ItemType(), IScheduledLogItem::TypeHourEnd);
    QList<int> breakMinutes;
    // Below any time in the hour, so the first item passes the comparison.
    float previous = -1;
    for (int i = 1; i <= hour->Count(); ++i) {
        auto item = hour->Item(i);
        EXPECT_GE(item->ReferenceTime(), previous) << "times rise with the references";
        previous = item->ReferenceTime();
        if (item->ItemType() == IScheduledLogItem::TypeAdvert && item->ItemSubType() == IScheduledLogItem::SubTypeBreak) {
            // Reference times count seconds from midnight, so 9 * 3600 = 32400 is taken off to get
            // seconds into the hour. The cast is applied before the division, which then drops the
            // odd seconds: 870 gives minute 14.
            breakMinutes << static_cast<int>(item->ReferenceTime() - 9 * 3600) / 60;
            EXPECT_EQ(item->BreakCategory(), 0);
        }
    }
    EXPECT_EQ(breakMinutes, (QList<int>{14, 29, 44}));
    // Songs and links as a music scheduler writes them: on carts the audiowall holds, with
    // the scheduler's own reference and the item's number.
    ASSERT_NE(sys.OpenSystem("Profile1", 0), 0) << sys.LastError().toStdString();
    // Unlike the database's Open, OpenSystem gives 0 for failure. It is opened after the fill, so
    // the carts looked up below are the ones the tool made.
    EXPECT_TRUE(r.out.contains("Made 50 carts")) << r.out.toStdString();
    int played = 0;
    double music = 0;
    QSet<QString> references;
    for (int i = 1; i <= hour->Count(); ++i) {
        auto item = hour->Item(i);
        if (item->ItemType() != IScheduledLogItem::TypeSong && item->ItemType() != IScheduledLogItem::TypeLink)
            continue;
        ++played;
        EXPECT_GT(item->ExternalNumber(), 0);
        EXPECT_FALSE(item->SchedulerReference().isEmpty());
        references << item->SchedulerReference();
        // The reference is trimmed because the cart is looked up by its bare number.
        auto cart = sys.PlayoutSystemAudio()->HardDiskItem(item->HDReference().trimmed());
        ASSERT_TRUE(cart) << item->HDReference().toStdString();
        EXPECT_EQ(cart->ItemTitle(), item->ItemTitle());
        EXPECT_EQ(cart->Length(), item->Length1());
        music += item->Length1();
    }
    // A set drops duplicates, so its size equals the count only when no reference is used twice.
    EXPECT_EQ(references.size(), played) << "a reference for each item";
    // 65 * 60 = 3900 seconds against the 3600 of the hour; links are counted along with the songs.
    EXPECT_GE(music, 65 * 60.0) << "more music than the hour holds, as a scheduler overfills it";
    EXPECT_TRUE(db->ItemsOfHour(2026011123)) << "the seventh day's last hour";
    // Midnight on 12 January is the first hour past the week, and an hour with nothing scheduled
    // comes back null.
    EXPECT_FALSE(db->ItemsOfHour(2026011200));
    db->Close();

    // A second fill over the same days is refused and adds nothing.
    EXPECT_EQ(admin({"fill-sample-week", "Station1", "--start", "2026-01-05"}).code, AdminTool::ecFailed);
    ASSERT_EQ(db->Open(sys.DataPath(6), sys.DataPath(8), "Station1", 1), 0);
    // hour still holds the items read before the second fill, so its count is the one to compare
    // with.
    EXPECT_EQ(db->ItemsOfHour(2026010509)->Count(), hour->Count());
    // The week after follows on.
    EXPECT_EQ(admin({"fill-sample-week", "Station1", "--start", "2026-01-12", "--days", "1"}).code, 0);
    // Read through the connection opened before this fill, which must see what the tool has since
    // added.
    EXPECT_TRUE(db->ItemsOfHour(2026011200));
}

TEST(SampleWeek, RefusesAClosedDatabaseAndBadDays)
{
    bftest::TempDataRoot root;
    platform::LocalPlayoutSystem sys(true);
    ASSERT_NE(sys.OpenSystem("Profile1", 0), 0) << sys.LastError().toStdString();
    IPlayoutSystemAudio& carts = *sys.PlayoutSystemAudio();
    platform::SqlStationDatabase closed;
    EXPECT_FALSE(platform::SampleWeek::Fill(closed, carts, QDate(2026, 1, 5)).ok);
    auto db = platform::SqlStationDatabase::CreateInMemory();
    ASSERT_TRUE(db && db->IsOpen());
    // Zero and a negative count lie below the range and 32 lies above it.
    for (int days : {0, -1, 32}) {
        const auto r = platform::SampleWeek::Fill(*db, carts, QDate(2026, 1, 5), days);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.isEmpty());
    }
    EXPECT_FALSE(db->FirstItem()) << "nothing written";
    // The day count has to be checked before the carts are made, or a refused fill would still
    // leave its library behind.
    EXPECT_TRUE(carts.UsedCarts().isEmpty()) << "no carts made";
    const auto r = platform::SampleWeek::Fill(*db, carts, QDate(2026, 1, 5), 2);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.hours, 48);
    // Three breaks an hour over two days: 48 * 3 = 144.
    EXPECT_EQ(r.breaks, 48 * 3);
}

TEST(AdminTool, FoldersStayInsideTheDataRootUnlessGivenAbsolute)
{
    bftest::TempDataRoot root;
    const QString longPart = QString(256, 'x');
    struct Case {
        QStringList args;
    };
    // Paths are judged by where they end up: "Directory/../../outside" starts inside the root but
    // climbs out of it. Splitting on an empty string puts a blank at each end, so the joined path
    // begins with a slash and is absolute; its parts are one letter each, but the whole is 4201
    // characters. The other cases are empty, or have a part or text one or more characters too
    // long.
    const Case refused[] = {
        {{"add-user", "a", "--directory", "../outside"}},
        {{"add-user", "a", "--directory", "Directory/../../outside"}},
        {{"list-users", "--directory", "../../etc"}},
        {{"create-database", "Refused1", "--advert-logs", "../logs"}},
        {{"create-database", "Refused2", "--advert-logs", "AdvertLogs/../../../logs"}},
        {{"add-user", "a", "--directory", ""}},
        {{"add-user", "a", "--directory", "sub/" + longPart}},
        {{"add-user", "a", "--directory", QString(2100, 'd').split("").join("/")}},
        {{"add-user", QString(65, 'n')}},
        {{"add-user", "a", "--name", QString(256, 'n')}},
        {{"add-user", "a", "--company", QString(256, 'c')}},
        {{"add-computer", QString(65, 'c')}},
        {{"add-computer", "Studio", "--description", QString(256, 'd')}},
        {{"create-database", QString(65, 'S')}},
    };
    for (const Case& c : refused) {
        const AdminRun r = admin(c.args);
        EXPECT_EQ(r.code, AdminTool::ecUsage) << c.args.join(' ').left(80).toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << c.args.join(' ').left(80).toStdString();
    }
    // "../outside" and "../logs" would land beside the data root, so its parent is where a stray
    // folder would show.
    const QDir parent = QFileInfo(root.Path()).dir();
    EXPECT_FALSE(parent.exists("outside"));
    EXPECT_FALSE(parent.exists("logs"));
    platform::LocalPlayoutSystem sys;
    auto list = sys.NewStationDatabaseList();
    // A refused logs folder must stop the command before the database itself is made.
    EXPECT_FALSE(list->Locator()->FindDatabase(sys.DataPath(6), sys.DataPath(8), "Refused1"));
    EXPECT_FALSE(list->Locator()->FindDatabase(sys.DataPath(6), sys.DataPath(8), "Refused2"));

    // Inside the root, and absolute paths given on purpose, are taken.
    ASSERT_EQ(admin({"add-user", "kim", "--directory", "People/Dir", "--name", QString(255, 'k')}).code, 0);
    EXPECT_TRUE(QFileInfo(root.File("People/Dir")).isDir());
    platform::SqliteDirectory dir(root.File("People/Dir"));
    ASSERT_EQ(dir.Open(false), 0);
    EXPECT_TRUE(dir.EntryByLoginName("kim"));
    dir.Close();
    ASSERT_EQ(admin({"create-database", "Station2", "--advert-logs", "Logs/../AdvertLogs"}).code, 0);
    auto db = sys.NewStationDatabase();
    ASSERT_EQ(db->Open(sys.DataPath(6), sys.DataPath(8), "Station2", 1), 0);
    // The relative folder is stored as a full path under the data root with the ".." worked out,
    // so "Logs/../AdvertLogs" becomes AdvertLogs in the root.
    EXPECT_EQ(db->Settings()->AdvertsLogsDirectory(), QDir::cleanPath(root.File("AdvertLogs")));
    db->Close();
    // Lies outside the data root and is removed with its contents when the test ends.
    QTemporaryDir elsewhere;
    ASSERT_EQ(admin({"add-user", "lee", "--directory", elsewhere.path() + "/Dir"}).code, 0);
    EXPECT_TRUE(QFileInfo(elsewhere.path() + "/Dir").isDir());
    EXPECT_TRUE(AdminTool::Usage().contains("absolute"));
}

TEST(SampleWeek, MakesItsCartsOnceAndRefusesANumberHoldingSomethingElse)
{
    bftest::TempDataRoot root;
    platform::LocalPlayoutSystem sys(true);
    ASSERT_NE(sys.OpenSystem("Profile1", 0), 0) << sys.LastError().toStdString();
    IPlayoutSystemAudio& carts = *sys.PlayoutSystemAudio();
    auto db = platform::SqlStationDatabase::CreateInMemory();
    ASSERT_TRUE(db && db->IsOpen());

    // Someone's own cart on a number of the library: nothing is written, the cart is kept.
    IHardDiskItem own;
    own.SetItemTitle("Morning Jingle");
    own.SetLength(12);
    qint32 result = 0;
    // A number inside the library and not its first, so a fill that made carts as it went would
    // already have made some before meeting this one. The check of UsedCarts below would then find
    // more than the one cart.
    const QString taken = QString::number(platform::SampleWeek::kFirstSongCart + 5);
    ASSERT_TRUE(carts.SaveItem(taken, own, 0, result));
    auto refused = platform::SampleWeek::Fill(*db, carts, QDate(2026, 1, 5), 1);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.error.contains("cart " + taken + " already holds 'Morning Jingle'")) << refused.error.toStdString();
    EXPECT_FALSE(db->FirstItem());
    EXPECT_EQ(carts.UsedCarts(), QStringList{taken});
    // Frees the number, as the fills below need the whole library.
    ASSERT_TRUE(carts.DeleteItem(taken));

    // The first fill makes the library; the next day's takes it as it is.
    const auto first = platform::SampleWeek::Fill(*db, carts, QDate(2026, 1, 5), 1);
    ASSERT_TRUE(first.ok) << first.error.toStdString();
    EXPECT_EQ(first.cartsMade, platform::SampleWeek::kSongs + platform::SampleWeek::kLinks);
    // A different day, because a fill over days already filled is refused and would not show
    // whether the carts are reused.
    const auto next = platform::SampleWeek::Fill(*db, carts, QDate(2026, 1, 6), 1);
    ASSERT_TRUE(next.ok) << next.error.toStdString();
    EXPECT_EQ(next.cartsMade, 0);
    EXPECT_EQ(carts.UsedCarts().size(), platform::SampleWeek::kSongs + platform::SampleWeek::kLinks);
    auto song = carts.HardDiskItem(QString::number(platform::SampleWeek::kFirstSongCart));
    ASSERT_TRUE(song);
    // Song numbers start at 1 while cart numbers count from kFirstSongCart, so song 1 is on the
    // first cart itself.
    EXPECT_EQ(song->ItemTitle(), platform::SampleWeek::SongTitle(1));
    EXPECT_EQ(song->Length(), platform::SampleWeek::SongLength(1));
    // The cart carries a title and a length but no sound, so a test must not expect to play it.
    EXPECT_FALSE(song->HasAudioFile());
}
