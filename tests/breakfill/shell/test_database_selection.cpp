/*
 * Drives DatabaseSelectionFN::OpenBFDatabase through choosing, creating, opening and refusing
 * station databases, with real files in a temporary data folder. A test builds a Program, which
 * fills the shared Globals() with a playout system, a logged-in user and a tool profile folder,
 * and then hands the procedure a FakeHost that records what it is told. Answers for message boxes
 * and choosers are queued on the test Ui before the call; afterwards the recorded questions,
 * states and globals are checked. Since Globals() is shared, Program resets it at both ends of its
 * life, so two must not be alive together.
 */
#include "breakfill/adverts/cAdvertDatabase.h"
#include "services/Globals.h"
#include "breakfill/shell/DatabaseSelectionFN.h"
#include "breakfill/shell/ISplash.h"
#include "breakfill/shell/StartupFN.h"
#include "platform/directory/SqliteDirectory.h"
#include "platform/playout/LocalPlayoutSystem.h"
#include "platform/registry/SettingsStore.h"
#include "platform/stationdb/IStationDatabaseList.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Records calls instead of drawing. Unload clears the loaded flag and the index but keeps the keys
// and the load count, so a test can still see what was shown after the procedure has closed the
// splash.
class FakeSplash : public ISplash {
public:
    void Load() override { loaded = true; ++loads; }
    void Unload() override { loaded = false; index = 0; }
    bool IsLoaded() const override { return loaded; }
    void Show() override {}
    void SetNumberIcons(qint16 n) override { icons = n; }
    void SetIconInfo(qint16 i, const QString& key, const QString&) override
    {
        // Logged as index and key, so a call with 1 and "validate" gives "1:validate"; the third
        // argument is dropped.
        keys << QString("%1:%2").arg(i).arg(key);
        index = i;
    }
    void SetCurrentAction(const QString&) override {}
    qint16 NumberIcons() const override { return icons; }
    qint16 LastIconChangedIndex() const override { return index; }
    void SetLastIconChangedIndex(qint16 i) override { index = i; }
    bool loaded = false;
    int loads = 0;
    qint16 icons = 0, index = 0;
    QStringList keys;
};

// The order of entries in states is the order in which the procedure called the host, so one list
// comparison checks both the calls and their sequence.
class FakeHost : public DatabaseSelectionFN::Host {
public:
    void SetNoDatabaseState() override { states << "none"; }
    void SetDatabaseOpenState() override { states << "open"; }
    void LoadSettings() override { states << "trees"; }
    ISplash& Splash() override { return splash; }
    bool Unattended() const override { return unattended; }
    QStringList states;
    FakeSplash splash;
    bool unattended = false;
};

// A started program's globals: the playout system, a directory with a logged-in user and
// the tool profile folder.
struct Program {
    // Declared before directory, so it is built first and destroyed last: the data folder object
    // outlives the directory that works in it.
    bftest::TempDataRoot root;
    std::shared_ptr<platform::SqliteDirectory> directory;
    explicit Program(quint32 rights = IUserRights::urAll)
    {
        // Clears what an earlier test may have left before the new objects go in.
        ResetGlobals();
        auto playout = std::make_shared<platform::LocalPlayoutSystem>(true);
        // OpenSystem reports success with a value other than 0, while the directory calls below
        // report it with 0.
        EXPECT_NE(playout->OpenSystem("Profile1", 65535), 0);
        Globals().gPlayoutSystem = playout;
        directory = std::make_shared<platform::SqliteDirectory>(root.File("Directory"));
        EXPECT_EQ(directory->Open(true), 0);
        directory->SetOperatingSystemUser("studio");
        // The entry carries the same name as the operating system user set above. Its rights have
        // to be in place before SaveEntry, because the login below looks the entry up again by
        // name instead of using this object.
        auto e = directory->NewEntry();
        e->SetLoginName("studio");
        e->UserRights() = IUserRights(rights);
        EXPECT_TRUE(directory->SaveEntry(0, *e));
        EXPECT_EQ(directory->LogInEntry(directory->EntryByLoginName("studio"), 4, "Breakfill"), 0);
        Globals().gDirectory = directory;
        Globals().gToolProfileFolder = root.File("Tool");
        QDir().mkpath(Globals().gToolProfileFolder);
    }
    // The body runs before the members are destroyed, so the advert database is closed while the
    // data folder object still exists. The pointer is tested because many tests end without an
    // open database.
    ~Program()
    {
        if (Globals().gAdvertDatabase)
            Globals().gAdvertDatabase->CloseAdvertDatabase();
        ResetGlobals();
    }
    QString Folder() const { return Globals().gPlayoutSystem->DataPath(IPlayoutSystem::pdpStationDatabases); }
    // Returns void because ASSERT_EQ needs it. A failed assertion leaves only this method, not the
    // calling test, which runs on without the database.
    void Create(const QString& name)
    {
        auto locator = Globals().gPlayoutSystem->NewStationDatabaseList()->Locator();
        ASSERT_EQ(locator->CreateDatabase(name, "Test", IStationDatabaseLocator::KindStation, Folder(), {}), 0)
            << locator->LastError().toStdString();
    }
    QString LastDatabase() const
    {
        // The fallback "(none)" lets a test tell a setting that was never written from one that
        // holds a name.
        return StartupFN::ReadIniString(StartupFN::SettingsFile(), "Databases", "LastDatabase", "(none)");
    }
};

} // namespace

TEST(DatabaseSelection, NoDatabaseAndYesCreatesCorvane4OpensItAndRemembersIt)
{
    Program p;
    FakeHost host;
    p.root.Ui().QueueAnswer(platform::vbYes);
    ASSERT_TRUE(DatabaseSelectionFN::OpenBFDatabase(host, "", true));
    EXPECT_EQ(p.root.Ui().Messages(), QStringList{DatabaseSelectionFN::CreateQuestion});
    ASSERT_TRUE(Globals().gAdvertDatabase);
    EXPECT_EQ(Globals().gAdvertDatabase->DatabaseInfo()->ShortName(), "Corvane4");
    EXPECT_EQ(p.LastDatabase(), "Corvane4");
    // "none" comes first even on a successful run: the host is put into its no-database state
    // before the new database is reported open and the settings are loaded.
    EXPECT_EQ(host.states, (QStringList{"none", "open", "trees"}));
    // Both icons are first set with their plain keys and then set again, in the same order, with
    // the keys ending in "on".
    EXPECT_EQ(host.splash.keys, (QStringList{"1:validate", "2:opendatabase", "1:validateon", "2:opendatabaseon"}));
    EXPECT_FALSE(host.splash.loaded) << "the procedure closes the splash it opened";
    EXPECT_TRUE(DatabaseSelectionFN::MainCaption().startsWith("Velmora Corvane Breakfill v4.0 - Corvane4  (studio logged in)"));
}

TEST(DatabaseSelection, OnAVirtualScreenTheFirstDatabaseIsCreatedWithoutAskingAndSaysSo)
{
    struct Case {
        const char* name;
        const char* screen; // BREAKFILL_VIRTUAL_SCREEN
        bool asked;
    };
    for (const Case& c : {Case{"a virtual screen", "1", false}, Case{"a screen someone sees", "0", true}}) {
        // A new Program for each case starts again with no database; otherwise the one created by
        // the first case would keep the second from asking.
        Program p;
        FakeHost host;
        qputenv("BREAKFILL_VIRTUAL_SCREEN", c.screen);
        // Queued in both cases. On the virtual screen it must stay unused, which the check of the
        // messages proves.
        p.root.Ui().QueueAnswer(platform::vbYes);
        testing::internal::CaptureStdout();
        const bool opened = DatabaseSelectionFN::OpenBFDatabase(host, "", true);
        const QString said = QString::fromStdString(testing::internal::GetCapturedStdout());
        // Unset before the first ASSERT, which could leave the test early and pass the variable on
        // to later tests.
        qunsetenv("BREAKFILL_VIRTUAL_SCREEN");
        ASSERT_TRUE(opened) << c.name;
        EXPECT_EQ(Globals().gAdvertDatabase->DatabaseInfo()->ShortName(), "Corvane4") << c.name;
        EXPECT_EQ(p.root.Ui().Messages().contains(DatabaseSelectionFN::CreateQuestion), c.asked) << c.name;
        // Exactly one of the two must happen: either the question is put, or the notice of the
        // creation is printed to standard output.
        EXPECT_EQ(said.contains(DatabaseSelectionFN::CreatedOnVirtualScreen), !c.asked) << c.name << ": " << said.toStdString();
    }
}

TEST(DatabaseSelection, NamedDatabaseOpensWithoutItsExtensionAndPathsAreRefused)
{
    struct Case {
        QString location;
        bool opens;
    };
    // The extension is dropped whatever its case, and the name itself matches regardless of case:
    // "Studio.MDB" and "studio" both open Studio. Anything with a path in it is refused, as is a
    // name that no database has.
    const Case cases[] = {{"Studio.MDB", true}, {"studio", true}, {"../Databases/Studio", false},
                          {"/etc/Studio", false}, {"Other", false}};
    for (const Case& c : cases) {
        Program p;
        p.Create("Studio");
        // With a second database present, Studio can be opened only because it was named, not
        // because it was the sole choice.
        p.Create("Night");
        FakeHost host;
        // Where the named database is not used, the chooser is cancelled.
        const bool opened = DatabaseSelectionFN::OpenBFDatabase(host, c.location, true);
        EXPECT_EQ(opened, c.opens) << c.location.toStdString();
        if (c.opens) {
            ASSERT_TRUE(Globals().gAdvertDatabase);
            EXPECT_EQ(Globals().gAdvertDatabase->DatabaseInfo()->ShortName(), "Studio");
        } else {
            EXPECT_EQ(p.LastDatabase(), "(none)") << c.location.toStdString();
        }
    }
}

TEST(DatabaseSelection, OneDatabaseIsTakenWithoutAskingOnlyByAUserWithoutTheSettingsRight)
{
    {
        // This user holds only the right to edit the scheduled log, so the single database is
        // opened without a chooser. The default Program below has all rights and gets the chooser
        // for the same folder.
        Program p(IUserRights::urEditScheduledLog);
        p.Create("Only");
        FakeHost host;
        ASSERT_TRUE(DatabaseSelectionFN::OpenBFDatabase(host, "", true));
        EXPECT_TRUE(p.root.Ui().Records().empty()) << "nothing is asked";
    }
    {
        Program p;
        p.Create("Only");
        FakeHost host;
        p.root.Ui().QueueInput(QString("Only"));
        ASSERT_TRUE(DatabaseSelectionFN::OpenBFDatabase(host, "", true));
        // ASSERT rather than EXPECT, since the next line reads the first record and needs it to
        // exist.
        ASSERT_EQ(p.root.Ui().Records().size(), 1u);
        EXPECT_EQ(p.root.Ui().Records()[0].kind, "InputBox") << "the chooser";
    }
}

TEST(DatabaseSelection, CancelledChooserAndUnattendedRunShowNoSplashAndLeaveNoDatabase)
{
    {
        Program p;
        FakeHost host;
        p.root.Ui().QueueAnswer(platform::vbNo);
        EXPECT_FALSE(DatabaseSelectionFN::OpenBFDatabase(host, "", true));
        // Counts loads instead of reading the loaded flag, which would also be false for a splash
        // that was shown and closed again.
        EXPECT_EQ(host.splash.loads, 0);
        EXPECT_FALSE(Globals().gAdvertDatabase);
        EXPECT_EQ(host.states, QStringList{"none"});
    }
    {
        Program p;
        FakeHost host;
        host.unattended = true;
        // The same arguments as in the attended run above; only the host's Unattended answer
        // differs.
        EXPECT_FALSE(DatabaseSelectionFN::OpenBFDatabase(host, "", true));
        EXPECT_TRUE(p.root.Ui().Records().empty()) << "an unattended run asks nothing";
        EXPECT_TRUE(QDir(p.Folder()).entryList({"*.mdb"}).isEmpty()) << "and creates nothing";
    }
}

TEST(DatabaseSelection, FailedOpenLeavesNoProgramWideDatabase)
{
    Program p;
    p.Create("Studio");
    FakeHost host;
    ASSERT_TRUE(DatabaseSelectionFN::OpenBFDatabase(host, "Studio", true));
    // The file goes bad between two openings.
    const QString file = p.Folder() + "/Studio.mdb";
    // The database is closed and the global emptied before the file is overwritten, so that a
    // database found there after the second call could only have come from that call.
    Globals().gAdvertDatabase->CloseAdvertDatabase();
    Globals().gAdvertDatabase.reset();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // Keeps the first 100 bytes, the length of the SQLite file header, and fills the rest with
    // 'x'. The file still looks like SQLite from its start, but its content is unreadable. The
    // length does not change: in a file of 8192 bytes, positions 100 to 8191 are replaced.
    bytes.replace(100, bytes.size() - 100, QByteArray(bytes.size() - 100, 'x'));
    // readAll left the position at the end, so without the seek the damaged bytes would be
    // appended and the good ones kept.
    f.seek(0);
    f.write(bytes);
    f.close();
    const bool opened = DatabaseSelectionFN::OpenBFDatabase(host, "Studio", false);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(Globals().gAdvertDatabase);
    EXPECT_FALSE(Globals().gStationDatabase);
    // The first opening stored this value; the failed one must neither clear nor replace it.
    EXPECT_EQ(p.LastDatabase(), "Studio") << "the last database keeps its value";
}

// With false as the last argument a name that is not found brings neither a message nor a chooser.
// A database that exists but is locked is still reported under the same argument, as the locking
// test shows.
TEST(DatabaseSelection, MissingFileDatabaseWithoutPromptFailsSilently)
{
    Program p;
    p.Create("Studio");
    FakeHost host;
    EXPECT_FALSE(DatabaseSelectionFN::OpenBFDatabase(host, "Gone", false));
    EXPECT_TRUE(p.root.Ui().Records().empty());
    EXPECT_FALSE(Globals().gAdvertDatabase);
}

// A station database that is there but cannot be opened, or a server list that cannot be
// read, is refused with its own reason: never "does not exist", never the offer of a new
// database that would clash with it.
TEST(DatabaseSelection, ADatabaseThatCannotBeOpenedIsRefusedWithItsReason)
{
    struct Case {
        const char* name;
        std::function<void(Program&)> setup;
        QString connection;
        const char* why;
    };
    auto file = [](const QByteArray& bytes) {
        // Captures the bytes by value, because the setup runs later in the loop, when the argument
        // given to file is gone.
        return [bytes](Program& p) { ASSERT_TRUE(bftest::WriteFile(p.Folder() + "/Studio.mdb", bytes)); };
    };
    const Case cases[] = {
        {"a file that is not SQLite", file("These are notes, not a database.\n"), {},
         "is not a station database (it is not an SQLite database file)"},
        {"an empty file", file({}), {}, "is empty: it is not a station database"},
        {"a foreign SQLite file",
         [](Program& p) {
             QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
             db.setDatabaseName(p.Folder() + "/Studio.mdb");
             ASSERT_TRUE(db.open());
             QSqlQuery(db).exec("CREATE TABLE Recipes (Name TEXT)");
             db.close();
             // The handle must be let go before removeDatabase, since Qt warns about a connection
             // that is still in use. The query was a temporary and has already ended.
             db = QSqlDatabase();
             QSqlDatabase::removeDatabase("foreign");
         },
         {}, "is not a station database: no such table"},
        {"a server that refuses", [](Program&) {}, "host=127.0.0.1 port=1 connect_timeout=2", "cannot be reached"},
        {"a password in the connection text", [](Program&) {}, "host=127.0.0.1 password=secret",
         "A password may not be given in the server connection text"},
        {"a quote in the connection text", [](Program&) {}, "host=127.0.0.1 user=o'neil",
         "The server connection value of 'user' holds characters that are not allowed"},
        {"an unknown item", [](Program&) {}, "host=127.0.0.1 colour=red",
         "The server connection text has an unknown item 'colour'"},
    };
    for (const Case& c : cases) {
        Program p;
        c.setup(p);
        // Written after Program has opened its playout system and before the selection, so the
        // connection text has to be picked up during the call itself.
        ASSERT_TRUE(platform::SettingsStore::Instance().SetString(
            platform::Hive::LocalMachine, platform::LocalPlayoutSystem::SettingsKey,
            QString("DataPath%1").arg(IPlayoutSystem::pdpServer), c.connection));
        FakeHost host;
        EXPECT_FALSE(DatabaseSelectionFN::OpenBFDatabase(host, "Studio", true)) << c.name;
        const QStringList messages = p.root.Ui().Messages();
        // The two filters together demand one message with both the opening words and the reason;
        // a size of 1 also rules out telling it twice.
        EXPECT_EQ(messages.filter("The station database 'Studio' cannot be opened: ").filter(c.why).size(), 1)
            << c.name << "\n" << messages.join("\n").toStdString();
        EXPECT_TRUE(messages.filter("does not exist").isEmpty()) << c.name;
        EXPECT_FALSE(messages.contains(DatabaseSelectionFN::CreateQuestion)) << c.name;
        EXPECT_FALSE(Globals().gAdvertDatabase) << c.name;
        EXPECT_TRUE(QDir(p.Folder()).entryList({"Corvane4*"}).isEmpty()) << c.name << ": nothing is created";
        // A server list that cannot be read offers no chooser of nothing.
        if (!c.connection.isEmpty()) {
            for (const auto& r : p.root.Ui().Records())
                EXPECT_NE(r.kind, "InputBox") << c.name;
        }
        // The unattended run's last line gets the same reason.
        EXPECT_TRUE(StartupFN::StopLine(1).contains(c.why)) << c.name;
    }
}

// A file that holds the name a new database would take is named, not offered for creation.
TEST(DatabaseSelection, AnUnusableFileOfTheNewDatabasesNameIsNamedInsteadOfTheOffer)
{
    Program p;
    // The folder holds no usable database, yet the name Corvane4 is taken, so creating it would
    // run into this file.
    ASSERT_TRUE(bftest::WriteFile(p.Folder() + "/Corvane4.mdb", QByteArray("not a database")));
    FakeHost host;
    EXPECT_FALSE(DatabaseSelectionFN::OpenBFDatabase(host, "", true));
    const QStringList messages = p.root.Ui().Messages();
    EXPECT_FALSE(messages.contains(DatabaseSelectionFN::CreateQuestion)) << messages.join("\n").toStdString();
    EXPECT_EQ(messages.filter("The station database 'Corvane4' cannot be opened: ").filter("is not a station database").size(), 1)
        << messages.join("\n").toStdString();
}

// Another program holding the file locked is said so (after the busy wait), not "missing".
TEST(DatabaseSelection, ALockedDatabaseIsSaidToBeLocked)
{
    Program p;
    p.Create("Studio");
    QSqlDatabase lock = QSqlDatabase::addDatabase("QSQLITE", "holder");
    lock.setDatabaseName(p.Folder() + "/Studio.mdb");
    ASSERT_TRUE(lock.open());
    // An exclusive transaction keeps other connections from reading the file, even those of the
    // same process, so this second connection can play the other program.
    ASSERT_TRUE(QSqlQuery(lock).exec("BEGIN EXCLUSIVE"));
    FakeHost host;
    EXPECT_FALSE(DatabaseSelectionFN::OpenBFDatabase(host, "Studio", false));
    const QStringList messages = p.root.Ui().Messages();
    EXPECT_EQ(messages.filter("The station database 'Studio' cannot be opened: ").filter("is locked by another program").size(), 1)
        << messages.join("\n").toStdString();
    // Ends the transaction and with it the lock. The connection is closed too, before the last
    // line tries the same opening again.
    QSqlQuery(lock).exec("ROLLBACK");
    lock.close();
    lock = QSqlDatabase();
    QSqlDatabase::removeDatabase("holder");
    EXPECT_TRUE(DatabaseSelectionFN::OpenBFDatabase(host, "Studio", false)) << "once let go it opens";
}
