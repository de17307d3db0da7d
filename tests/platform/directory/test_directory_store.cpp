/*
 * Exercises the directory's file: entries, preferences, events, websites and categories are
 * written through the directory and read back, in several tests after closing and reopening it.
 * Other tests go round the directory, using SQLite connections and file calls of their own to make
 * an older file, foreign files or a pending journal, and then look at what opening does with them.
 * Such connections must be closed and removed before their name or file is used again. The event
 * test replaces the shared clock and the permissions test the process's umask, so both put them
 * back at the end.
 */
#include "platform/base/Clock.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"
#include "tests/platform/directory/fixtures/DirectoryFixtures.h"
#include "tests/support/TestEnvironment.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QFile>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <sys/stat.h>

using platform::SqliteDirectory;

// Fills an entry, closes the directory, and compares what a second one reads from the file.
TEST(DirectoryStore, EntryKeepsEveryFieldRightsAndCartRangesAfterReopening)
{
    bftest::TempDataRoot root;
    qint32 ref = 0;
    {
        // The inner scope destroys this directory before the next is opened, so the values checked
        // later can only have come from the file.
        auto dir = bftest::OpenDirectory(root.File("dir"));
        auto e = dir->NewEntry();
        e->SetFullName("Ann Smith");
        e->SetJobTitle("Sales");
        e->SetCompany("Acme Ltd");
        e->SetCategory(3);
        e->SetAddress("1 High St\nTown");
        e->SetPhone(1, "0100");
        e->SetPhone(2, "0200");
        e->SetFax("0300");
        e->SetMobile("0700");
        for (int i = 1; i <= 3; ++i)
            e->SetEmail(i, QString("ann%1@example.org").arg(i));
        e->SetWebsite(1, "https://a.example");
        e->SetWebsite(2, "https://b.example");
        e->SetLoginName("ann");
        e->SetOwnerReference(0);
        e->SetLanguageCode(44);
        e->SetUnattendedLogIn(true);
        e->SetNotes("Calls on Mondays\nPrefers e-mail");
        e->UserRights().Set(IUserRights::urEditScheduledLog, true);
        e->UserRights().Set(IUserRights::urSchedule, true);
        e->UserRights().Set(IUserRights::urChangeStationDatabaseSettings, true);
        // The ends are given in reverse, and the range still covers 1 to 100: cart 42 is allowed
        // below and 101 is not.
        e->CartRights().AddRange(100, 1);
        e->CartRights().AddRange(500, 600);
        // Reference 0 saves a new entry. The save writes the number it was given back into the
        // object and clears its changed mark.
        ASSERT_TRUE(dir->SaveEntry(0, *e));
        ref = e->Reference();
        EXPECT_GT(ref, 0);
        EXPECT_FALSE(e->Changed());
    }
    auto dir = bftest::OpenDirectory(root.File("dir"));
    auto e = dir->Entry(ref);
    ASSERT_TRUE(e);
    // The display name is never set; it comes out as the full name.
    const std::pair<QString, QString> fields[] = {
        {e->FullName(), "Ann Smith"}, {e->JobTitle(), "Sales"}, {e->Company(), "Acme Ltd"},
        {e->Address(), "1 High St\nTown"}, {e->Phone(1), "0100"}, {e->Phone(2), "0200"}, {e->Fax(), "0300"},
        {e->Mobile(), "0700"}, {e->Email(3), "ann3@example.org"}, {e->Website(2), "https://b.example"},
        {e->LoginName(), "ann"}, {e->DisplayName(), "Ann Smith"}, {e->Notes(), "Calls on Mondays\nPrefers e-mail"}};
    for (const auto& [got, want] : fields)
        EXPECT_EQ(got, want);
    EXPECT_EQ(e->Category(), 3);
    EXPECT_EQ(e->LanguageCode(), 44);
    EXPECT_TRUE(e->UnattendedLogIn());
    EXPECT_TRUE(e->UserRights().CanEditScheduledLog());
    EXPECT_TRUE(e->UserRights().CanSchedule());
    EXPECT_TRUE(e->UserRights().CanChangeStationDatabaseSettings());
    // Rights that were not set must read as off, which shows that the mask came back exact and not
    // merely non-zero.
    EXPECT_FALSE(e->UserRights().CanChangeAdvertSettings());
    EXPECT_FALSE(e->DirectoryRights().CanSaveUsers());
    EXPECT_EQ(e->AudiowallRightsCount(), 2);
    // Cart names are judged by their leading number, so 0042 and 42A both count as 42, while ABC
    // has none and is refused. Both ends of a range belong to it, as 600 shows.
    EXPECT_TRUE(e->CartRights().CanEditCart("0042"));
    EXPECT_TRUE(e->CartRights().CanEditCart("42A"));
    EXPECT_TRUE(e->CartRights().CanEditCart(600));
    EXPECT_FALSE(e->CartRights().CanEditCart(101));
    EXPECT_FALSE(e->CartRights().CanEditCart("ABC"));
    EXPECT_FALSE(e->Changed());
    // Looked up by log-in name without regard to case.
    ASSERT_TRUE(dir->EntryByLoginName(" ANN "));
    EXPECT_EQ(dir->EntryByLoginName("ANN")->Reference(), ref);
    EXPECT_EQ(dir->LoginDisplayName("ann"), "Ann Smith");
    EXPECT_EQ(dir->LoginDisplayName("nobody"), "");
    QString name, company;
    ASSERT_TRUE(dir->LookupContact(ref, name, company));
    EXPECT_EQ(company, "Acme Ltd");
    // Only one entry was saved, so a reference 100 higher belongs to nobody.
    EXPECT_FALSE(dir->LookupContact(ref + 100, name, company));
}

// Makes an older file by dropping the column from a current one, then checks that opening restores
// it without losing the entry.
TEST(DirectoryStore, AFileFromBeforeNotesGetsTheColumnAndKeepsItsEntries)
{
    bftest::TempDataRoot root;
    qint32 ref = 0;
    {
        auto dir = bftest::OpenDirectory(root.File("dir"));
        auto e = dir->NewEntry();
        e->SetFullName("Ann Smith");
        ASSERT_TRUE(dir->SaveEntry(0, *e));
        ref = e->Reference();
    }
    {
        // The connection has a name of its own, so it does not disturb the connection the
        // directory uses.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "older");
        db.setDatabaseName(root.File("dir") + "/" + SqliteDirectory::FileName);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("ALTER TABLE Entries DROP COLUMN Notes"));
        db.close();
    }
    // Removal waits until the block has destroyed both the query and the database handle; Qt warns
    // about a connection still in use if either is alive.
    QSqlDatabase::removeDatabase("older");
    auto dir = bftest::OpenDirectory(root.File("dir"));
    auto e = dir->Entry(ref);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->FullName(), "Ann Smith");
    EXPECT_EQ(e->Notes(), "");
    // Reading an empty note could succeed without the column, so a value is written and read again
    // to show that it is really there.
    e->SetNotes("New notes");
    ASSERT_TRUE(dir->SaveEntry(ref, *e));
    EXPECT_EQ(dir->Entry(ref)->Notes(), "New notes");
}

// Bob and bob count as one log-in name, while entries with no log-in name do not clash with each
// other.
TEST(DirectoryStore, LogInNamesAreUniqueWithoutRegardToCase)
{
    bftest::TempDataRoot root;
    auto dir = bftest::OpenDirectory(root.File("dir"));
    bftest::AddUser(*dir, "Bob", IUserRights::urEditScheduledLog);
    auto other = dir->NewEntry();
    other->SetLoginName("bob");
    other->SetFullName("Another Bob");
    EXPECT_FALSE(dir->SaveEntry(0, *other));
    // A refused save leaves the reference at 0, so the entry still counts as new.
    EXPECT_EQ(other->Reference(), 0);
    EXPECT_TRUE(dir->LastError().contains("already used"));
    EXPECT_EQ(dir->AllEntries().size(), 1u);
    // Contacts without a log-in name are many.
    for (int i = 0; i < 3; ++i) {
        auto c = dir->NewEntry();
        c->SetFullName(QString("Contact %1").arg(i));
        EXPECT_TRUE(dir->SaveEntry(0, *c));
    }
    // Bob and the three contacts make four; the refused entry left no row behind.
    EXPECT_EQ(dir->AllEntries().size(), 4u);
}

// Two users share one password, so equal salts or hashes would show up as a match between their
// entries.
TEST(DirectoryStore, PasswordsAreStoredOnlyAsSaltedHashes)
{
    bftest::TempDataRoot root;
    auto dir = bftest::OpenDirectory(root.File("dir"));
    auto a = bftest::AddUser(*dir, "alice", IUserRights::urEditScheduledLog, "Correct Horse 1");
    auto b = bftest::AddUser(*dir, "bert", IUserRights::urEditScheduledLog, "Correct Horse 1");
    // Fresh entries are read from the directory, so the checks apply to what was stored and not to
    // the objects used to set the passwords.
    auto ra = dir->Entry(a->Reference());
    auto rb = dir->Entry(b->Reference());
    ASSERT_TRUE(ra && rb);
    EXPECT_TRUE(ra->HasPassword());
    EXPECT_EQ(ra->PasswordSalt().size(), 16);
    EXPECT_GE(ra->PasswordIterations(), 100000);
    EXPECT_NE(ra->PasswordSalt(), rb->PasswordSalt());
    EXPECT_NE(ra->PasswordHash(), rb->PasswordHash()) << "one password, two salts, two hashes";
    EXPECT_TRUE(ra->VerifyPassword("Correct Horse 1"));
    // Letter case counts in passwords, unlike in log-in names.
    EXPECT_FALSE(ra->VerifyPassword("correct horse 1"));
    dir->Close();
    const QByteArray file = bftest::ReadFile(root.File("dir/Directory.mdb"));
    // An empty read would satisfy both searches below without proving anything.
    EXPECT_FALSE(file.isEmpty());
    EXPECT_FALSE(file.contains("Correct Horse 1"));
    // Also looks for the password written as hex digits, its 15 characters becoming 30, in case it
    // was stored as encoded text.
    EXPECT_FALSE(file.contains(QString("Correct Horse 1").toUtf8().toHex()));
}

// Settings are kept apart by user, by group and by kind, so the same name can hold different
// values without clashing. The test writes them, reopens the directory and looks for leaks in each
// direction.
TEST(DirectoryStore, PreferencesRoundTripPerUserAndPerGroup)
{
    bftest::TempDataRoot root;
    qint32 refA = 0, refB = 0;
    {
        auto dir = bftest::OpenDirectory(root.File("dir"));
        auto a = bftest::AddUser(*dir, "a", 1);
        auto b = bftest::AddUser(*dir, "b", 1);
        refA = a->Reference();
        refB = b->Reference();
        ASSERT_TRUE(a->SaveSetting("BackColour", "12632256"));
        ASSERT_TRUE(a->SaveSetting("EditorLastOpenPath", "/srv/audio"));
        ASSERT_TRUE(a->WriteUserSetting("frmPlayLogs", "Layout.ColumnWidths", "100,200"));
        ASSERT_TRUE(a->WriteAccessSetting("SaveFormats", "|MP3|WAV|"));
        ASSERT_TRUE(b->WriteUserSetting("frmPlayLogs", "Layout.ColumnWidths", "5,6"));
        // Searching for one again moves it to the front and adds no second copy, so three calls
        // leave two searches: one, then two.
        a->AddRecentSearch("one");
        a->AddRecentSearch("two");
        a->AddRecentSearch("one");
        a->SetSearchMatchCase(true);
    }
    auto dir = bftest::OpenDirectory(root.File("dir"));
    auto a = dir->Entry(refA);
    auto b = dir->Entry(refB);
    ASSERT_TRUE(a && b);
    // Setting names are matched without regard to case; the value was saved under BackColour.
    EXPECT_EQ(a->ReadSetting("backcolour", "0"), "12632256");
    EXPECT_EQ(a->ReadSetting("EditorLastOpenPath"), "/srv/audio");
    EXPECT_EQ(a->ReadUserSetting("frmPlayLogs", "Layout.ColumnWidths", "x"), "100,200");
    EXPECT_EQ(b->ReadUserSetting("frmPlayLogs", "Layout.ColumnWidths", "x"), "5,6");
    EXPECT_EQ(a->ReadSetting("Layout.ColumnWidths", "none"), "none") << "groups are apart";
    EXPECT_EQ(b->ReadSetting("BackColour", "dflt"), "dflt") << "users are apart";
    EXPECT_EQ(a->ReadAccessSetting("SaveFormats"), "|MP3|WAV|");
    // Access settings are a store of their own: a plain read of the same name finds nothing and
    // gives the default.
    EXPECT_EQ(a->ReadSetting("SaveFormats", "none"), "none");
    EXPECT_EQ(a->RecentSearchCount(), 2);
    EXPECT_EQ(a->RecentSearch(1), "one");
    EXPECT_EQ(a->RecentSearch(2), "two");
    EXPECT_TRUE(a->SearchMatchCase());
    EXPECT_FALSE(a->SearchWholeWords());
    // The windows' views read the same values.
    EXPECT_EQ(a->Preferences().ReadSetting("EditorLastOpenPath", "x"), "/srv/audio");
    QString value;
    // This overload gives its answer through the last argument, and must set it to the default
    // when the setting is missing.
    a->Preferences().ReadSetting("Missing", "dflt", value);
    EXPECT_EQ(value, "dflt");
    EXPECT_TRUE(a->Preferences().EditorDisplayDescriptions()) << "shown unless switched off";
    auto prefs = a->Preferences();
    ASSERT_TRUE(prefs.SaveSetting("EditorDisplayDescriptions", "0"));
    // Reads through a newly fetched entry, so the change made through the view must have reached
    // the directory and not just the view.
    EXPECT_FALSE(dir->Entry(refA)->Preferences().EditorDisplayDescriptions());
    EXPECT_EQ(a->AccessSettings().ReadSetting("SaveFormats", "none"), "|MP3|WAV|");
    EXPECT_EQ(b->AccessSettings().ReadSetting("SaveFormats", "none"), "none");
    // A view outliving its entry answers defaults.
    IUserPreferences orphan = b->Preferences();
    // Drops the entry while the view made from it lives on. The view must notice: reads then give
    // the caller's default and saves return false.
    b.reset();
    EXPECT_EQ(orphan.ReadSetting("BackColour", "gone"), "gone");
    EXPECT_FALSE(orphan.SaveSetting("BackColour", "1"));
}

// One save raises one signal on the entry and one on the directory, carrying the kind of setting
// and its name.
TEST(DirectoryStore, SavingAPreferenceTellsItsKind)
{
    bftest::TempDataRoot root;
    auto dir = bftest::OpenDirectory(root.File("dir"));
    auto a = bftest::AddUser(*dir, "a", 1);
    QSignalSpy onEntry(a.get(), &IDirectoryEntry::PreferencesChanged);
    QSignalSpy onDirectory(dir.get(), &IDirectory::PreferencesChanged);
    // The kind goes by the setting's name without regard to case, so innertextcolour still counts
    // as a colour; a name with no kind of its own falls under pckOther.
    const std::pair<const char*, qint32> cases[] = {
        {"Language", IDirectoryEntry::pckLanguage},
        {"TextColour", IDirectoryEntry::pckColours},
        {"innertextcolour", IDirectoryEntry::pckColours},
        {"EditorDisplayTimings", IDirectoryEntry::pckOther},
    };
    for (const auto& [name, kind] : cases) {
        ASSERT_TRUE(a->SaveSetting(name, "1"));
        // Taking the last item of an empty list is not allowed, so the test stops here if no
        // signal came.
        ASSERT_FALSE(onEntry.isEmpty());
        const QList<QVariant> args = onEntry.takeLast();
        EXPECT_EQ(args.at(0).toInt(), kind) << name;
        // The name arrives as the caller wrote it, with its case unchanged.
        EXPECT_EQ(args.at(1).toString(), name);
    }
    // The entry's spy is emptied in each round but this one is not, so it holds one signal for
    // each of the four saves.
    EXPECT_EQ(onDirectory.size(), 4);
    EXPECT_FALSE(a->SaveSetting("", "x")) << "a setting needs a name";
}

// Places four events at known times on a fixed clock: the log-in at 10:30:15, then records at
// 10:31:15, 10:32:15 and 11:32:15. Searches by time and by application are then checked against
// them.
TEST(DirectoryStore, EventRecordsRoundTripWithUserAndTime)
{
    bftest::TempDataRoot root;
    auto clock = std::make_shared<platform::FixedClock>(QDateTime(QDate(2024, 3, 5), QTime(10, 30, 15)));
    // Installed before the directory is opened, so that everything it records is stamped with the
    // fixed time.
    platform::Clock::Install(clock);
    auto dir = bftest::OpenDirectory(root.File("dir"));
    bftest::AddUser(*dir, "sched", IUserRights::urEditScheduledLog, {}, true);
    ASSERT_EQ(dir->LogInEntry(dir->EntryByLoginName("sched"), 1, "Breakfill"), 0);
    IDirectoryEventLog& log = dir->EventLog();
    clock->AdvanceMs(60000);
    ASSERT_TRUE(log.WriteRecord(4, 211, "Scheduled Adverts for Log", "2024-03-05 to 2024-03-06", 1, 0));
    clock->AdvanceMs(60000);
    ASSERT_TRUE(log.WriteRecord(2, 15, "Audio Settings Changed", "Main Audio Settings", 0, 0));
    clock->AdvanceMs(3600000);
    ASSERT_TRUE(log.WriteRecord(4, 15, "Breakfill Settings Changed", "Main Settings", 1, 0));

    // Both ends of the range count: from 10:31:15 to 10:32:15 takes in the records at exactly
    // those times and leaves out the log-in and the last record.
    const QDateTime from(QDate(2024, 3, 5), QTime(10, 31, 15));
    const auto events = log.Search(from, from.addSecs(60), 0);
    ASSERT_EQ(events.size(), 2u);
    const IDirectoryEvent& e = events[0];
    EXPECT_EQ(e.ApplicationCode, 4);
    EXPECT_EQ(e.ActionCode, 211);
    EXPECT_EQ(e.ActionText, "Scheduled Adverts for Log");
    EXPECT_EQ(e.Notes, "2024-03-05 to 2024-03-06");
    EXPECT_EQ(e.Success, 1);
    EXPECT_EQ(e.LoginName, "sched");
    EXPECT_EQ(e.OSLoginName, "osuser");
    EXPECT_FALSE(e.SystemEvent);
    EXPECT_EQ(e.Time, from);
    EXPECT_EQ(events[1].Success, 0);
    // The time part counts seconds since midnight: 36000 + 1860 + 15 = 37875 for 10:31:15.
    const tyDateTime when = e.DateTime();
    EXPECT_EQ(when.Date, cTimeFunctions::DayFromDate(QDate(2024, 3, 5)));
    EXPECT_FLOAT_EQ(when.Time, 10 * 3600 + 31 * 60 + 15);
    // The same records between two tyDateTime records.
    EXPECT_EQ(log.Search(when, cTimeFunctions::AddSeconds(when, 60), 0).size(), 2u);
    EXPECT_EQ(events[1].ApplicationCode, 2);

    // Application 4 wrote two of the day's four events; the audio record has code 2, and the
    // log-in is not among them either.
    const auto mine = log.Search(QDateTime(QDate(2024, 3, 5), QTime(0, 0)), QDateTime(QDate(2024, 3, 6), QTime(0, 0)), 4);
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_EQ(mine[1].ActionText, "Breakfill Settings Changed");
    const auto actions = log.ActionList(4);
    ASSERT_EQ(actions.size(), 2u);
    // The list gives each action's text with its code. This one comes first although it was
    // written last, so the list does not follow the order of writing.
    EXPECT_EQ(actions[0], (std::pair<QString, qint32>{"Breakfill Settings Changed", 15}));
    // The log-in itself is on record, as the directory's own.
    const auto all = log.Search(QDateTime(QDate(2024, 3, 5), QTime(0, 0)), QDateTime(QDate(2024, 3, 6), QTime(0, 0)), 0);
    // With 0 for the application nothing is filtered out: the log-in and the three written
    // records.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_TRUE(all[0].SystemEvent);
    EXPECT_EQ(all[0].ActionText, "Log In");
    // The clock is shared by the whole process, so the fixed one is taken out before other tests
    // run.
    platform::Clock::Install(nullptr);
}

// Three folders that hold no directory are opened in turn. Each gives its own reason, and the
// files are compared byte for byte to show that the attempt wrote nothing.
TEST(DirectoryStore, BadFilesAreRefusedAndLeftAsTheyWere)
{
    bftest::TempDataRoot root;
    // Not a database at all.
    const QString junkFile = root.File("junk/Directory.mdb");
    // The length is given because the text contains zero bytes, at which a plain string would end:
    // 29 characters and the closing zero make 30, repeated to 3000 bytes.
    const QByteArray junk = QByteArray("Standard Jet DB\0\0\0 not sqlite", 30).repeated(100);
    ASSERT_TRUE(bftest::WriteFile(junkFile, junk));
    SqliteDirectory a(root.File("junk"));
    EXPECT_EQ(a.Open(), SqliteDirectory::dorNotADirectory);
    EXPECT_FALSE(a.LastError().isEmpty());
    EXPECT_FALSE(a.IsOpen());
    // After a failed open the object can still be called: lookups find nothing, writes return
    // false and log-in fails.
    EXPECT_FALSE(a.CurrentUser());
    EXPECT_FALSE(a.EntryByLoginName("x"));
    EXPECT_FALSE(a.EventLog().WriteRecord(4, 1, "a", "b", 1));
    EXPECT_EQ(a.LogIn("x", "y"), IDirectory::dlrFailed);
    EXPECT_EQ(bftest::ReadFile(junkFile), junk);

    // Another program's database.
    const QString otherFile = root.File("other/Directory.mdb");
    {
        // This one is a sound SQLite database with a table of its own, so it can only be refused
        // for what it contains.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "other");
        db.setDatabaseName(otherFile);
        // SQLite creates a missing file but not a missing folder, so the folder has to exist
        // before the open.
        QDir().mkpath(root.File("other"));
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec("CREATE TABLE Songs (Title TEXT)");
        db.close();
    }
    QSqlDatabase::removeDatabase("other");
    // Taken after the connection is closed and removed, so that nothing of the test's own can
    // still change the file.
    const QByteArray before = bftest::ReadFile(otherFile);
    SqliteDirectory b(root.File("other"));
    EXPECT_EQ(b.Open(), SqliteDirectory::dorNotADirectory);
    EXPECT_EQ(bftest::ReadFile(otherFile), before);

    // Missing, and not to be created.
    SqliteDirectory c(root.File("none"));
    // With false, a missing file is reported and not created, as the next check confirms on disk.
    EXPECT_EQ(c.Open(false), SqliteDirectory::dorMissing);
    EXPECT_FALSE(QFileInfo::exists(root.File("none/Directory.mdb")));
}

// Covers adding and then changing a website, and building the category tree from rows that name
// their parents.
TEST(DirectoryStore, WebsitesAndContactCategories)
{
    bftest::TempDataRoot root;
    auto dir = bftest::OpenDirectory(root.File("dir"));
    IDirectoryWebsite w;
    w.SetAddress("https://station.example");
    w.SetTitle("Station");
    ASSERT_TRUE(dir->AddWebsite(w));
    EXPECT_GT(w.Reference(), 0);
    // The first call stored a reference in w, so adding it again updates that website and the list
    // still holds one.
    w.SetTitle("Our Station");
    ASSERT_TRUE(dir->AddWebsite(w));
    ASSERT_EQ(dir->Websites().size(), 1u);
    EXPECT_EQ(dir->Websites()[0].Title(), "Our Station");

    ASSERT_TRUE(dir->SetContactCategory(1, "Clients"));
    ASSERT_TRUE(dir->SetContactCategory(2, "Agencies"));
    // The third argument is the parent, so Local must appear beneath Clients, item 1.
    ASSERT_TRUE(dir->SetContactCategory(3, "Local", 1));
    // Two categories naming each other as parent must not vanish or loop.
    ASSERT_TRUE(dir->SetContactCategory(4, "Loop A", 5));
    ASSERT_TRUE(dir->SetContactCategory(5, "Loop B", 4));
    // Number 0 is the root of the tree and cannot be given to a category.
    EXPECT_FALSE(dir->SetContactCategory(0, "root"));
    auto tree = dir->ContactCategories();
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->ItemNumber(), 0);
    ASSERT_TRUE(tree->FindItem(3));
    EXPECT_EQ(tree->FindItem(3)->Description(), "Local");
    EXPECT_TRUE(tree->ChildByNumber(1)->ChildByNumber(3));
    // Neither looped category can be reached from the root by following parents, so finding both
    // shows that the tree still gives them a place.
    EXPECT_TRUE(tree->FindItem(4));
    EXPECT_TRUE(tree->FindItem(5));
}

namespace {

// Keeps only the nine permission bits, dropping the file type, so results compare directly with
// values such as 0600. A file that cannot be examined gives -1, which matches no mode.
int modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

} // namespace

// The directory file holds the users' password hashes: it, its journal and any copy made of
// it are the user's alone, whatever the process's umask lets other files be.
TEST(DirectoryStore, TheFileItsJournalAndItsCopiesArePrivate)
{
    bftest::TempDataRoot root;
    // Under this umask a file created with the usual 0666 comes out as 0644, so 0600 must come
    // from the directory's own code. The old mask is kept to be restored at the end.
    const mode_t before = ::umask(022);
    const QString file = root.File("dir") + "/" + SqliteDirectory::FileName;
    {
        auto dir = bftest::OpenDirectory(root.File("dir"));
        bftest::AddUser(*dir, "ann", IUserRights::urAll, "secret");
        EXPECT_EQ(modeOf(file), 0600);
        // While another connection writes, the journal beside it exists; SQLite gives it the
        // file's permissions.
        QSqlDatabase writer = QSqlDatabase::addDatabase("QSQLITE", "journal-writer");
        writer.setDatabaseName(file);
        ASSERT_TRUE(writer.open());
        // Takes the write lock at once; the insert that follows changes a page, and that makes
        // SQLite write the journal. The transaction stays open while the journal's mode is read.
        ASSERT_TRUE(QSqlQuery(writer).exec("BEGIN IMMEDIATE"));
        ASSERT_TRUE(QSqlQuery(writer).exec("INSERT INTO DirectoryInfo (Name, Value) VALUES ('Probe', 'x')"));
        EXPECT_EQ(modeOf(file + "-journal"), 0600);
        // Undoes the probe row, so the file copied and reopened below holds only the directory's
        // own data.
        QSqlQuery(writer).exec("ROLLBACK");
        writer.close();
        // The handle outlives the close, so it is replaced with an empty one before the connection
        // is removed by name.
        writer = QSqlDatabase();
        QSqlDatabase::removeDatabase("journal-writer");
        // The support file's copy.
        EXPECT_EQ(cFileFunctions::CopyFile(file, root.File("support/Directory.mdb")), 0);
        // The copy is a new file made under the same umask, so it must be given the private mode
        // too.
        EXPECT_EQ(modeOf(root.File("support/Directory.mdb")), 0600);
    }
    // A file an older version left readable by all is made private when it is opened.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    {
        auto dir = bftest::OpenDirectory(root.File("dir"));
        // Finding the user shows that the file was opened with its contents kept, not replaced by
        // a new private one.
        EXPECT_TRUE(dir->EntryByLoginName("ann"));
        EXPECT_EQ(modeOf(file), 0600);
    }
    ::umask(before);
}
