/*
 * Keeps the directory in one SQLite file, or in memory: entries with their rights and settings,
 * contact categories, web sites and the event log. Open() must succeed first; it checks or creates
 * the tables, and until then the other calls answer with an empty result, a default or a failure.
 * Entries are read into separate objects, and changes to their fields reach the file through
 * SaveEntry(). The ways to log in have their own checks and meet in logInChecked(), which sets the
 * current user, writes the record and sends the signals.
 */
#include "platform/directory/SqliteDirectory.h"

#include "platform/base/DataRoot.h"
#include "platform/base/SqlitePaths.h"
#include "platform/base/TraceHook.h"
#include "platform/ui/UiService.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace platform {

namespace {

// Numbers the connections (bfp_directory_0, then bfp_directory_1), because Qt replaces a
// connection when another is added under the same name. Two directories in one process would
// otherwise take each other's connection away.
QString newConnectionName()
{
    static QAtomicInteger<int> counter;
    return QString("bfp_directory_%1").arg(counter.fetchAndAddRelaxed(1));
}

// Qt binds a null QString as SQL NULL; the text columns hold "" instead.
QString nn(const QString& s)
{
    return s.isNull() ? QString("") : s;
}

// Looks up the account of the effective user id, and turns to the USER variable when that gives no
// name. The result decides which directory user counts as the computer's own account in
// LogInEntry() and LoginDialog().
QString processUserName()
{
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

// Written by createSchema() and compared as a whole by verifySchema(). With another text here,
// files that carry this one are turned away as not being a directory.
const char* const kFormat = "Breakfill directory 1";

// Run only on a database without tables, so a column added here also needs a step in
// upgradeSchema() for files that exist already. LoginName is unique without regard to case, and
// SQLite lets any number of rows hold NULL in it. AUTOINCREMENT keeps the number of a deleted
// entry from being given out again, so a reference still held somewhere does not come to mean
// another entry.
const char* const kSchema[] = {
    "CREATE TABLE DirectoryInfo (Name TEXT PRIMARY KEY, Value TEXT)",
    "CREATE TABLE Entries (Reference INTEGER PRIMARY KEY AUTOINCREMENT, FullName TEXT NOT NULL DEFAULT '', "
    "JobTitle TEXT NOT NULL DEFAULT '', Company TEXT NOT NULL DEFAULT '', Category INTEGER NOT NULL DEFAULT 0, "
    "Address TEXT NOT NULL DEFAULT '', Phone1 TEXT NOT NULL DEFAULT '', Phone2 TEXT NOT NULL DEFAULT '', "
    "Fax TEXT NOT NULL DEFAULT '', Mobile TEXT NOT NULL DEFAULT '', Email1 TEXT NOT NULL DEFAULT '', "
    "Email2 TEXT NOT NULL DEFAULT '', Email3 TEXT NOT NULL DEFAULT '', Website1 TEXT NOT NULL DEFAULT '', "
    "Website2 TEXT NOT NULL DEFAULT '', LoginName TEXT UNIQUE COLLATE NOCASE, "
    "OwnerReference INTEGER NOT NULL DEFAULT 0, LanguageCode INTEGER NOT NULL DEFAULT 0, "
    "Unattended INTEGER NOT NULL DEFAULT 0, Rights INTEGER NOT NULL DEFAULT 0, PasswordSalt BLOB, "
    "PasswordHash BLOB, PasswordIterations INTEGER NOT NULL DEFAULT 0, Notes TEXT NOT NULL DEFAULT '')",
    "CREATE TABLE CartRights (Reference INTEGER NOT NULL, FirstCart INTEGER NOT NULL, LastCart INTEGER NOT NULL)",
    "CREATE TABLE EntrySettings (Reference INTEGER NOT NULL, GroupName TEXT NOT NULL COLLATE NOCASE, "
    "Name TEXT NOT NULL COLLATE NOCASE, Value TEXT NOT NULL, PRIMARY KEY (Reference, GroupName, Name))",
    "CREATE TABLE EventLog (Identifier INTEGER PRIMARY KEY AUTOINCREMENT, ApplicationCode INTEGER NOT NULL, "
    "ActionCode INTEGER NOT NULL, ActionText TEXT NOT NULL, Notes TEXT NOT NULL, Success INTEGER NOT NULL, "
    "LoginName TEXT NOT NULL, ComputerName TEXT NOT NULL, OSLoginName TEXT NOT NULL, "
    "SystemEvent INTEGER NOT NULL, EventTime REAL NOT NULL)",
    "CREATE INDEX EventLogTime ON EventLog (EventTime)",
    "CREATE TABLE Websites (Reference INTEGER PRIMARY KEY AUTOINCREMENT, Address TEXT NOT NULL, "
    "Title TEXT NOT NULL)",
    "CREATE TABLE ContactCategories (ItemNumber INTEGER PRIMARY KEY, Description TEXT NOT NULL, "
    "SortKey INTEGER NOT NULL DEFAULT 0, ParentItemNumber INTEGER NOT NULL DEFAULT 0)",
};

// Must name the tables kSchema creates: verifySchema() refuses a file that lacks one of these,
// even a file just created and then opened again.
const char* const kRequiredTables[] = {"DirectoryInfo", "Entries", "CartRights", "EntrySettings",
                                       "EventLog", "Websites", "ContactCategories"};

// Codes of the records the directory writes about itself.
constexpr qint32 kDirectoryCategory = 1;
// These numbers go into the event log with each record, so changing one changes what older records
// mean. secLogInRefused covers two cases, told apart by their text: a request cancelled by a
// handler, and a log-in without a password that the entry does not allow.
enum SystemEventCode : qint32 { secLogIn = 1, secLogOut = 2, secLogInFailed = 3, secLogInRefused = 4 };

} // namespace

// Opens nothing and touches no file; IsOpen() is false until Open() has succeeded. The connection
// name is fixed here and used again for each Open() of this object.
SqliteDirectory::SqliteDirectory(const QString& folder, bool inMemory, QObject* parent)
    : mFolder(QDir::cleanPath(folder)), mInMemory(inMemory), mConnectionName(newConnectionName()),
      mOsUser(processUserName()), mEventLog(*this)
{
    setParent(parent);
}

SqliteDirectory::~SqliteDirectory()
{
    Close();
}

QString SqliteDirectory::DefaultFolder()
{
    return DataRoot::SubFolder("Directory");
}

QString SqliteDirectory::OwnFolder() const
{
    return mFolder + "/Files";
}

QString SqliteDirectory::ComputerName() const
{
    return QSysInfo::machineHostName();
}

// Looks the connection up by name at each call instead of keeping it in a member, since a held
// copy would keep it in use when Close() removes it. The false stops Qt from opening a closed
// connection by itself. Without a connection the answer is an invalid QSqlDatabase, which counts
// as not open.
QSqlDatabase SqliteDirectory::Connection() const
{
    return QSqlDatabase::contains(mConnectionName) ? QSqlDatabase::database(mConnectionName, false) : QSqlDatabase();
}

bool SqliteDirectory::IsOpen() const
{
    return Connection().isOpen();
}

namespace {

// Makes a new directory file private, or an existing one (an older version's) private as
// well as its owner may; false only when a new file could not be made.
bool makePrivate(const QString& file)
{
    const QFileDevice::Permissions mine = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // NewOnly makes the open fail when the file exists, so an existing directory is not emptied by
    // it.
    QFile f(file);
    // An empty file is a new database to SQLite.
    if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return f.setPermissions(mine);
    // The exclusive open failed, which means either that the file was there before or that it
    // could not be made. Only the second is a failure.
    if (!QFileInfo::exists(file))
        return false;
    if (!QFile::setPermissions(file, mine))
        TraceHook::Write("SqliteDirectory: the directory file '" + file + "' could not be made private to this user");
    return true;
}

} // namespace

// Returns 0, or a dor code with the reason in mLastError. A directory that is open already is
// closed first, which also drops its current user, even if the new attempt then fails.
qint32 SqliteDirectory::Open(bool create)
{
    Close();
    mLastError.clear();
    const QString file = mFolder + "/" + FileName;
    // Tested before the folder is made, so asking for a directory that is missing, with create
    // off, leaves nothing behind on the disk.
    if (!mInMemory && !QFileInfo::exists(file) && !create) {
        mLastError = "There is no directory file '" + file + "'";
        return dorMissing;
    }
    if (!mInMemory && !QDir().mkpath(mFolder)) {
        mLastError = "The directory folder '" + mFolder + "' cannot be created";
        return dorCannotCreate;
    }
    // SQLite says only "unable to open database file" of a path longer than it takes.
    if (const QString tooLong = mInMemory ? QString() : DatabasePathTooLong(file); !tooLong.isEmpty()) {
        mLastError = "The directory file cannot be opened: " + tooLong;
        TraceHook::Write("SqliteDirectory: " + mLastError);
        return dorCannotOpen;
    }
    // The file holds the users' password hashes: the user's alone. SQLite gives its journal
    // the file's own permissions, so it is made (or made private) before SQLite opens it.
    if (!mInMemory && !makePrivate(file)) {
        mLastError = "The directory file '" + file + "' cannot be made private to this user";
        TraceHook::Write("SqliteDirectory: " + mLastError);
        return dorCannotCreate;
    }
    qint32 result = 0;
    {
        // The handle lives in a block of its own because removeDatabase() below needs every copy
        // of the connection gone. verifySchema() finds the same connection by its name, so it can
        // only run after this line.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", mConnectionName);
        db.setDatabaseName(mInMemory ? QString(":memory:") : file);
        if (!db.open()) {
            mLastError = "The directory file cannot be opened: " + db.lastError().text();
            result = dorCannotOpen;
        } else if ((result = verifySchema()) != 0) {
            db.close();
        }
    }
    // A failed attempt takes its connection away again, so IsOpen() answers false and the next
    // Open() can add the same name afresh.
    if (result != 0) {
        QSqlDatabase::removeDatabase(mConnectionName);
        TraceHook::Write("SqliteDirectory: " + mLastError);
        return result;
    }
    QDir().mkpath(OwnFolder());
    return 0;
}

// Sorts what was opened into three cases: no tables, which is a new directory to be created; the
// right format with its tables, which is brought up to date; and anything else, which is refused
// without being changed.
qint32 SqliteDirectory::verifySchema()
{
    QSqlDatabase db = Connection();
    QSqlQuery q(db);
    // A file that is not a database fails here, before anything is written to it.
    if (!q.exec("SELECT name FROM sqlite_master WHERE type='table'")) {
        mLastError = "The directory file '" + db.databaseName() + "' is not readable: " + q.lastError().text();
        return dorNotADirectory;
    }
    QStringList tables;
    while (q.next())
        tables << q.value(0).toString();
    // SQLite adds this table itself for AUTOINCREMENT columns. It says nothing about whose file
    // this is, so it must not make a file count as filled.
    tables.removeAll("sqlite_sequence");
    // The empty file makePrivate() has just made arrives here, as does an in-memory database. An
    // empty file that was there before is filled too, even when Open() was called with create off.
    if (tables.isEmpty())
        return createSchema() ? 0 : dorCannotCreate;
    QSqlQuery f(db);
    // The table is looked for first, so the query runs only where it can work. A missing Format
    // row and a different format text are refused alike.
    if (!tables.contains("DirectoryInfo") || !f.exec("SELECT Value FROM DirectoryInfo WHERE Name='Format'")
        || !f.next() || f.value(0).toString() != kFormat) {
        mLastError = "The file '" + db.databaseName() + "' is not a directory";
        return dorNotADirectory;
    }
    for (const char* t : kRequiredTables) {
        if (!tables.contains(t)) {
            mLastError = QString("The directory file '%1' has lost its table %2").arg(db.databaseName(), t);
            return dorNotADirectory;
        }
    }
    // Comes last, so that only a file known to be a directory is altered.
    return upgradeSchema() ? 0 : dorCannotOpen;
}

// Columns added since the first files were written; a file without them gets them empty.
bool SqliteDirectory::upgradeSchema()
{
    QSqlDatabase db = Connection();
    QSqlQuery q(db);
    // LIMIT 0 reads no rows: the query only finds out whether the column exists, as SQLite refuses
    // a statement that names an unknown one. The column is then added with a default, which SQLite
    // requires when a NOT NULL column joins a table.
    if (!q.exec("SELECT Notes FROM Entries LIMIT 0")
        && !q.exec("ALTER TABLE Entries ADD COLUMN Notes TEXT NOT NULL DEFAULT ''")) {
        mLastError = "The directory file '" + db.databaseName() + "' cannot be brought up to date: " + q.lastError().text();
        return false;
    }
    return true;
}

// Tables and format row are made in one transaction, which SQLite also applies to CREATE
// statements. A failure half-way therefore rolls back to a file without tables, and the next
// Open() starts over instead of finding a directory with parts missing.
bool SqliteDirectory::createSchema()
{
    QSqlDatabase db = Connection();
    if (!db.transaction()) {
        mLastError = "The directory cannot be created: " + db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    for (const char* sql : kSchema) {
        if (!q.exec(sql)) {
            mLastError = "The directory cannot be created: " + q.lastError().text();
            db.rollback();
            return false;
        }
    }
    q.prepare("INSERT INTO DirectoryInfo (Name, Value) VALUES ('Format', ?)");
    q.addBindValue(QString(kFormat));
    if (!q.exec() || !db.commit()) {
        mLastError = "The directory cannot be created: " + q.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}

// Drops the current user without a log-out record or ContactLogout; call LogOut() first where
// those are wanted. Calling it on a closed directory is harmless, and Open() and the destructor
// both rely on that.
void SqliteDirectory::Close(qint32)
{
    mCurrentUser.reset();
    if (QSqlDatabase::contains(mConnectionName)) {
        {
            // The inner block ends this handle before removeDatabase(), which Qt requires: a
            // connection removed while a copy exists leaves that copy and its queries unusable.
            QSqlDatabase db = QSqlDatabase::database(mConnectionName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(mConnectionName);
    }
}

// Reads one entry with its cart ranges into a new object, so two calls for the same row give two
// independent copies. The condition becomes part of the SQL text and must be a fixed string with
// one "?"; whatever comes from outside belongs in value. Null means closed, a failed query or no
// such row.
std::shared_ptr<IDirectoryEntry> SqliteDirectory::readEntry(const QString& where, const QVariant& value) const
{
    if (!IsOpen())
        return nullptr;
    QSqlQuery q(Connection());
    q.prepare("SELECT Reference, FullName, JobTitle, Company, Category, Address, Phone1, Phone2, Fax, Mobile, "
              "Email1, Email2, Email3, Website1, Website2, LoginName, OwnerReference, LanguageCode, Unattended, "
              "Rights, PasswordSalt, PasswordHash, PasswordIterations, Notes FROM Entries WHERE "
              + where);
    q.addBindValue(value);
    if (!q.exec() || !q.next())
        return nullptr;
    // The entry takes a non-const directory, through which it can also save its settings, while
    // reading is const here; hence the cast.
    auto e = std::make_shared<IDirectoryEntry>(const_cast<SqliteDirectory*>(this));
    e->SetReference(q.value(0).toInt());
    e->SetFullName(q.value(1).toString());
    e->SetJobTitle(q.value(2).toString());
    e->SetCompany(q.value(3).toString());
    e->SetCategory(q.value(4).toInt());
    e->SetAddress(q.value(5).toString());
    e->SetPhone(1, q.value(6).toString());
    e->SetPhone(2, q.value(7).toString());
    e->SetFax(q.value(8).toString());
    e->SetMobile(q.value(9).toString());
    // The numbers passed to value() are positions in the SELECT list: columns 10 to 12 become
    // e-mail addresses 1 to 3. A column put in the middle of the list shifts all those after it,
    // so new ones belong at the end, as Notes does.
    for (int i = 0; i < 3; ++i)
        e->SetEmail(i + 1, q.value(10 + i).toString());
    e->SetWebsite(1, q.value(13).toString());
    e->SetWebsite(2, q.value(14).toString());
    // A contact without a log-in name has NULL here, which reads as an empty text, so IsUser() is
    // false for it.
    e->SetLoginName(q.value(15).toString());
    e->SetOwnerReference(q.value(16).toInt());
    e->SetLanguageCode(q.value(17).toInt());
    e->SetUnattendedLogIn(q.value(18).toInt() != 0);
    // The constructor masks the stored number with urAll: 0x2001 becomes 0x1, and the next save
    // writes it back without the unknown bit.
    e->UserRights() = IUserRights(q.value(19).toUInt());
    e->SetStoredPassword(q.value(20).toByteArray(), q.value(21).toByteArray(), q.value(22).toInt());
    e->SetNotes(q.value(23).toString());
    QSqlQuery r(Connection());
    // Gives the ranges back in the order SaveEntry() inserted them.
    r.prepare("SELECT FirstCart, LastCart FROM CartRights WHERE Reference = ? ORDER BY rowid");
    r.addBindValue(e->Reference());
    if (r.exec()) {
        while (r.next())
            e->CartRights().AddRange(r.value(0).toInt(), r.value(1).toInt());
    }
    // The setters above have marked the entry as changed; without this, one just read would look
    // edited.
    e->SetChanged(false);
    return e;
}

// Finds the name without regard to case, through the collation of the LoginName column. A blank
// name ends early and gives no entry.
std::shared_ptr<IDirectoryEntry> SqliteDirectory::EntryByLoginName(const QString& loginName) const
{
    const QString name = loginName.trimmed();
    if (name.isEmpty())
        return nullptr;
    return readEntry("LoginName = ?", name);
}

std::shared_ptr<IDirectoryEntry> SqliteDirectory::Entry(qint32 reference, bool, bool) const
{
    if (reference <= 0)
        return nullptr;
    return readEntry("Reference = ?", reference);
}

// Only makes the object: it has reference 0 and no row until SaveEntry() stores it.
std::shared_ptr<IDirectoryEntry> SqliteDirectory::NewEntry(qint32)
{
    return std::make_shared<IDirectoryEntry>(this);
}

// Writes the entry's row and its cart ranges in one transaction, so that neither is stored without
// the other. The object passed in is only touched after the commit, so after a failure it keeps
// its reference and its changed mark and can be saved again.
bool SqliteDirectory::SaveEntry(qint32 reference, IDirectoryEntry& entry, bool, bool)
{
    if (!IsOpen()) {
        mLastError = "The directory is not open";
        return false;
    }
    QSqlDatabase db = Connection();
    if (!db.transaction()) {
        mLastError = db.lastError().text();
        return false;
    }
    // The argument goes before the entry's own number. SaveEntry(0, entry) with an entry read as 7
    // updates row 7; with a new entry both are 0, and SQLite picks the number.
    const qint32 ref = reference > 0 ? reference : entry.Reference();
    QSqlQuery q(db);
    const QString cols = "FullName, JobTitle, Company, Category, Address, Phone1, Phone2, Fax, Mobile, Email1, "
                         "Email2, Email3, Website1, Website2, LoginName, OwnerReference, LanguageCode, Unattended, "
                         "Rights, PasswordSalt, PasswordHash, PasswordIterations, Notes";
    // A known number is inserted when its row is missing and updated when it exists. Only a
    // conflict on Reference turns into an update, so a log-in name another entry holds still makes
    // the statement fail.
    if (ref > 0) {
        q.prepare("INSERT INTO Entries (Reference, " + cols + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                  "?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(Reference) DO UPDATE SET FullName=excluded.FullName, "
                  "JobTitle=excluded.JobTitle, Company=excluded.Company, Category=excluded.Category, "
                  "Address=excluded.Address, Phone1=excluded.Phone1, Phone2=excluded.Phone2, Fax=excluded.Fax, "
                  "Mobile=excluded.Mobile, Email1=excluded.Email1, Email2=excluded.Email2, Email3=excluded.Email3, "
                  "Website1=excluded.Website1, Website2=excluded.Website2, LoginName=excluded.LoginName, "
                  "OwnerReference=excluded.OwnerReference, LanguageCode=excluded.LanguageCode, "
                  "Unattended=excluded.Unattended, Rights=excluded.Rights, PasswordSalt=excluded.PasswordSalt, "
                  "PasswordHash=excluded.PasswordHash, PasswordIterations=excluded.PasswordIterations, "
                  "Notes=excluded.Notes");
        q.addBindValue(ref);
    } else {
        q.prepare("INSERT INTO Entries (" + cols + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                  "?, ?, ?, ?, ?)");
    }
    // Values are bound by position and must follow the order of cols. A new column has to be added
    // to cols, to both lists of question marks, to the update list and here, and also to the
    // SELECT in readEntry().
    q.addBindValue(nn(entry.FullName()));
    q.addBindValue(nn(entry.JobTitle()));
    q.addBindValue(nn(entry.Company()));
    q.addBindValue(entry.Category());
    q.addBindValue(nn(entry.Address()));
    q.addBindValue(nn(entry.Phone(1)));
    q.addBindValue(nn(entry.Phone(2)));
    q.addBindValue(nn(entry.Fax()));
    q.addBindValue(nn(entry.Mobile()));
    for (int i = 1; i <= 3; ++i)
        q.addBindValue(nn(entry.Email(i)));
    q.addBindValue(nn(entry.Website(1)));
    q.addBindValue(nn(entry.Website(2)));
    // No log-in name is NULL, so any number of contacts can be without one.
    q.addBindValue(entry.LoginName().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(entry.LoginName()));
    q.addBindValue(entry.OwnerReference());
    q.addBindValue(entry.LanguageCode());
    q.addBindValue(entry.UnattendedLogIn() ? 1 : 0);
    q.addBindValue(entry.UserRights().Bits());
    q.addBindValue(entry.PasswordSalt());
    q.addBindValue(entry.PasswordHash());
    q.addBindValue(entry.PasswordIterations());
    q.addBindValue(nn(entry.Notes()));
    bool ok = q.exec();
    // LoginName is the one UNIQUE column of the table, so with a name given, that word in SQLite's
    // message is taken to mean the name is in use.
    if (!ok)
        mLastError = entry.LoginName().isEmpty() || !q.lastError().text().contains("UNIQUE")
            ? "The entry could not be saved: " + q.lastError().text()
            : "The log-in name '" + entry.LoginName() + "' is already used by another entry";
    const qint32 saved = ok ? (ref > 0 ? ref : q.lastInsertId().toInt()) : 0;
    QSqlQuery r(db);
    // The stored ranges are replaced as a whole: all rows of the entry go and the present ones are
    // inserted. An entry saved without ranges thus loses those it had.
    if (ok) {
        r.prepare("DELETE FROM CartRights WHERE Reference = ?");
        r.addBindValue(saved);
        ok = r.exec();
    }
    for (const auto& [first, last] : entry.CartRights().Ranges()) {
        if (!ok)
            break;
        r.prepare("INSERT INTO CartRights (Reference, FirstCart, LastCart) VALUES (?, ?, ?)");
        r.addBindValue(saved);
        r.addBindValue(first);
        r.addBindValue(last);
        ok = r.exec();
    }
    if (ok && !db.commit())
        ok = false;
    if (!ok) {
        if (mLastError.isEmpty())
            mLastError = "The entry could not be saved: " + db.lastError().text();
        db.rollback();
        TraceHook::Write("SqliteDirectory: " + mLastError);
        return false;
    }
    // Set only now that the row is committed; earlier, a rollback would leave the entry with the
    // number of a row that does not exist. Being attached, the entry can reach the directory for
    // its settings from here on.
    entry.SetReference(saved);
    entry.AttachDirectory(this);
    entry.SetChanged(false);
    mLastError.clear();
    // Sent after the commit, so a handler that reads the directory again finds the new state.
    emit EntriesChanged();
    return true;
}

// Removes the entry together with its cart ranges and settings, in one transaction. It answers
// false for a closed directory, for the logged-in user and when nothing was there to remove;
// records in the event log stay.
bool SqliteDirectory::DeleteEntry(qint32 reference)
{
    if (!IsOpen() || reference <= 0)
        return false;
    // The logged-in user is not deleted under its own feet.
    if (mCurrentUser && mCurrentUser->Reference() == reference) {
        mLastError = "The logged-in user cannot be deleted";
        return false;
    }
    QSqlDatabase db = Connection();
    db.transaction();
    QSqlQuery q(db);
    bool ok = true;
    int removed = 0;
    for (const char* sql : {"DELETE FROM Entries WHERE Reference = ?", "DELETE FROM CartRights WHERE Reference = ?",
                            "DELETE FROM EntrySettings WHERE Reference = ?"}) {
        q.prepare(sql);
        q.addBindValue(reference);
        ok = ok && q.exec();
        // Keeps the first count that is not 0, so removed tells whether any of the three tables
        // had a row for this reference.
        if (ok && removed == 0)
            removed = q.numRowsAffected();
    }
    if (!ok || removed == 0 || !db.commit()) {
        db.rollback();
        return false;
    }
    emit EntriesChanged();
    return true;
}

// Reads the numbers first and then each entry through Entry(), which takes two queries: 100
// entries cost 201. An entry that cannot be read is left out, so the list can be shorter than the
// table.
std::vector<std::shared_ptr<IDirectoryEntry>> SqliteDirectory::AllEntries() const
{
    std::vector<std::shared_ptr<IDirectoryEntry>> out;
    if (!IsOpen())
        return out;
    QSqlQuery q(Connection());
    if (!q.exec("SELECT Reference FROM Entries ORDER BY Reference"))
        return out;
    while (q.next()) {
        if (auto e = Entry(q.value(0).toInt()))
            out.push_back(e);
    }
    return out;
}

// Remembers who was refused and why, so that the next LoginDialog() can fill in the name and show
// the reason. It hands the code back, which lets callers refuse and return in one statement. A
// successful log-in clears both.
qint32 SqliteDirectory::refused(qint32 code, const QString& name, const QString& why)
{
    mRefusedName = name;
    mRefusal = why;
    return code;
}

// The last step of every way to log in. It checks no password or account: the caller has to settle
// that first, and entry must not be null. What it adds is the handlers' chance to cancel, the
// change of user, the record and the signal.
qint32 SqliteDirectory::logInChecked(const std::shared_ptr<IDirectoryEntry>& entry, const QString& product,
                                     const QString& how)
{
    bool cancel = false;
    // Handlers answer through the reference, so they must be connected directly. The question
    // comes before anything changes, and a cancelled log-in leaves the present user logged in.
    emit ContactLoginRequest(entry.get(), cancel);
    if (cancel) {
        mEventLog.WriteSystemRecord(kDirectoryCategory, secLogInRefused, "Log In Refused", product, 0,
                                    entry->LoginName());
        return refused(dlrRefused, entry->LoginName(), "The log-in of '" + entry->LoginName() + "' was refused");
    }
    mRefusal.clear();
    mRefusedName.clear();
    // Logging in again as the same user succeeds without a record or a ContactLogin. The current
    // user stays the object it was, so pointers to it remain good, but values just read from the
    // file are not taken over.
    if (mCurrentUser && mCurrentUser->Reference() == entry->Reference())
        return dlrLoggedIn;
    // The previous user is logged out first, so the log and the signals show the log-out before
    // the new log-in.
    if (mCurrentUser)
        LogOut();
    // Set before the signal, so that handlers of ContactLogin find the new user in place.
    mCurrentUser = entry;
    entry->AttachDirectory(this);
    mEventLog.WriteSystemRecord(kDirectoryCategory, secLogIn, "Log In", how, 1, entry->LoginName());
    emit ContactLogin();
    return dlrLoggedIn;
}

// Logs in without a password, which is open to two kinds of user: the one named like the operating
// system account this process runs under, and one marked for unattended log-in. Others are refused
// and the refusal is recorded.
qint32 SqliteDirectory::LogInEntry(const std::shared_ptr<IDirectoryEntry>& entry, qint32, const QString& product)
{
    if (!entry || !IsOpen())
        return dlrFailed;
    // Read the stored entry: what the caller holds may have been changed in memory.
    auto stored = Entry(entry->Reference());
    if (!stored || !stored->IsUser())
        return refused(dlrNoSuchUser, entry->LoginName(),
                       "There is no user '" + entry->LoginName() + "' in the Directory");
    // The case of the names does not matter: the account "studio" matches the log-in name
    // "Studio". An unknown account name is tested for first, so it matches nobody.
    const bool ownAccount = !mOsUser.isEmpty() && stored->LoginName().compare(mOsUser, Qt::CaseInsensitive) == 0;
    if (!ownAccount && !stored->UnattendedLogIn()) {
        mEventLog.WriteSystemRecord(kDirectoryCategory, secLogInRefused, "Log In Without Password Refused", product,
                                    0, stored->LoginName());
        return refused(dlrRefused, stored->LoginName(), "'" + stored->LoginName() + "' needs a password to log in");
    }
    return logInChecked(stored, product, ownAccount ? "Operating system account" : "Unattended");
}

// Logs in by name and password. Each failure is recorded and returns before logInChecked(), so a
// wrong password does not log out the user who is there.
qint32 SqliteDirectory::LogIn(const QString& loginName, const QString& password, const QString& product)
{
    if (!IsOpen())
        return dlrFailed;
    // Shortened to 64 characters for the record and the message only; the search below uses the
    // name in full.
    const QString name = loginName.trimmed().left(64);
    auto entry = EntryByLoginName(loginName);
    if (!entry) {
        mEventLog.WriteSystemRecord(kDirectoryCategory, secLogInFailed, "Log In Failed", product, 0, name);
        return refused(dlrNoSuchUser, name,
                       name.isEmpty() ? QString("No log-in name was given")
                                      : "There is no user '" + name + "' in the Directory");
    }
    // An entry without a password cannot be logged in by password.
    if (!entry->HasPassword() || !entry->VerifyPassword(password)) {
        mEventLog.WriteSystemRecord(kDirectoryCategory, secLogInFailed, "Log In Failed", product, 0,
                                    entry->LoginName());
        const QString login = entry->LoginName();
        // Both cases return dlrFailed and differ only in the reason, which LoginDialog() shows the
        // next time it asks.
        if (!entry->HasPassword())
            return refused(dlrFailed, login,
                           "'" + login + "' has no password, so it cannot log in with one: give it one with "
                           "breakfill-admin set-password " + login + ", or start with /User=" + login +
                           " on its own account");
        return refused(dlrFailed, login,
                       password.isEmpty() ? "No password was given for '" + login + "'"
                                          : "The password for '" + login + "' is not right");
    }
    return logInChecked(entry, product, "Password");
}

// Tries the operating system account when autoLogin is set, then asks for name and password and
// leaves the check to LogIn(). It asks once for each call; a caller that wants another attempt
// calls again, and the refusal kept by refused() then appears in the prompt.
qint32 SqliteDirectory::LoginDialog(qint32, const QString& product, bool autoLogin, qint32)
{
    if (!IsOpen())
        return dlrFailed;
    QString noAccount;
    if (autoLogin && !mOsUser.isEmpty()) {
        if (auto own = EntryByLoginName(mOsUser)) {
            // An account found here settles the call either way: when a handler cancels the
            // log-in, no prompt follows.
            const qint32 r = logInChecked(own, product, "Operating system account");
            if (r == dlrLoggedIn || r == dlrRefused)
                return r;
        } else {
            // Kept as the reason in case the prompt is then cancelled, where it goes before an
            // earlier refusal.
            noAccount = "There is no user for this computer's account '" + mOsUser + "' in the Directory";
        }
    }
    QString name = mRefusedName, password;
    const QString why = mRefusal;
    bool given = false;
    if (mPrompt) {
        given = mPrompt(product, why, name, password);
    } else {
        // Without a window of the host's own the UI service asks; it cannot hide what is typed.
        const auto n = Ui().InputBox((why.isEmpty() ? QString() : why + "\n\n") + "Log-in name:",
                                     product.isEmpty() ? "Log In" : product, name);
        if (n) {
            const auto p = Ui().InputBox("Password:", product.isEmpty() ? "Log In" : product, {});
            if (p) {
                // Name and password are taken over together, once both questions are answered.
                // Giving up at the password leaves the name that was filled in from the last
                // refusal.
                name = *n;
                password = *p;
                given = true;
            }
        }
    }
    if (!given) {
        // A log-in given up on keeps the reason a log-in was last refused for, when there is one.
        const QString reason = !noAccount.isEmpty() ? noAccount : !why.isEmpty() ? why : QString("The log-in was cancelled");
        return refused(dlrFailed, name.trimmed(), reason);
    }
    return LogIn(name, password, product);
}

// Takes the name before letting the user go, as the record needs it. The user is gone before the
// signal, so handlers of ContactLogout see nobody logged in. Without a current user nothing is
// recorded or sent.
void SqliteDirectory::LogOut()
{
    if (!mCurrentUser)
        return;
    const QString login = mCurrentUser->LoginName();
    mCurrentUser.reset();
    mEventLog.WriteSystemRecord(kDirectoryCategory, secLogOut, "Log Out", {}, 1, login);
    emit ContactLogout();
}

// Has an effect only while someone is logged in. Handlers can set switchUser to false to keep the
// present user; when none objects, the key's user takes over through logInChecked(), where a
// ContactLoginRequest handler can still cancel. A name the directory does not know changes
// nothing.
void SqliteDirectory::InsertSecurityKey(const QString& text, const QString& userName)
{
    if (!mCurrentUser)
        return;
    bool switchUser = true;
    emit SecurityKeyInserted(text, userName, switchUser);
    if (!switchUser || userName.compare(mCurrentUser->LoginName(), Qt::CaseInsensitive) == 0)
        return;
    if (auto entry = EntryByLoginName(userName))
        logInChecked(entry, {}, "Security key");
}

// Logs the current user out unless a handler sets logOut to false. The text is only passed on to
// the handlers and not compared with the key that was inserted.
void SqliteDirectory::RemoveSecurityKey(const QString& text)
{
    if (!mCurrentUser)
        return;
    bool logOut = true;
    emit SecurityKeyRemoved(text, logOut);
    if (logOut)
        LogOut();
}

// Builds the category tree in two passes: first all items are read, then each is put under its
// parent. A parent may come after its child in the sort order, so linking while reading would miss
// it. A closed directory or a failed query gives the root alone.
std::shared_ptr<cListItem> SqliteDirectory::ContactCategories() const
{
    auto root = std::make_shared<cListItem>();
    root->SetDescription("All Contact Categories");
    if (!IsOpen())
        return root;
    QSqlQuery q(Connection());
    if (!q.exec("SELECT ItemNumber, Description, SortKey, ParentItemNumber FROM ContactCategories "
                "ORDER BY SortKey, ItemNumber"))
        return root;
    std::vector<std::shared_ptr<cListItem>> items;
    QHash<qint16, std::shared_ptr<cListItem>> byNumber;
    while (q.next()) {
        auto item = std::make_shared<cListItem>();
        item->SetItemNumber(static_cast<qint16>(q.value(0).toInt()));
        item->SetDescription(q.value(1).toString());
        item->SetSortKey(static_cast<qint16>(q.value(2).toInt()));
        item->SetParentItemNumber(static_cast<qint16>(q.value(3).toInt()));
        // Row 0 stands for the root itself: it only replaces the root's description and does not
        // become an item.
        if (item->ItemNumber() == 0) {
            root->SetDescription(item->Description());
            continue;
        }
        items.push_back(item);
        byNumber.insert(item->ItemNumber(), item);
    }
    // A parent that is missing, the item itself, or below the item (a loop) puts the item
    // under the root instead.
    for (const auto& item : items) {
        // Parent 0 is never in byNumber, so top-level items get no parent here and go under the
        // root. With 2 under 3 and 3 under 2, the walk from either one comes back to it, and both
        // go under the root.
        std::shared_ptr<cListItem> parent = byNumber.value(item->ParentItemNumber());
        bool loops = false;
        for (auto p = parent; p && !loops; p = byNumber.value(p->ParentItemNumber())) {
            loops = p == item;
            // An ancestor that names itself as its parent ends the walk, which would otherwise
            // stay on it for ever. If 5 is its own parent, 5 goes under the root while 6, below 5,
            // stays there.
            if (p->ParentItemNumber() == p->ItemNumber())
                break;
        }
        (parent && !loops ? parent : root)->AddItem(item);
    }
    return root;
}

// Adds a category or changes its description and parent. A new one gets its number as sort key, so
// category 5 sorts as 5; an update leaves the stored key alone. Numbers below 1 are refused, which
// keeps row 0, the root's, out of reach. The parent is not checked here: ContactCategories() puts
// an item with a missing one under the root.
bool SqliteDirectory::SetContactCategory(qint16 number, const QString& description, qint16 parent)
{
    if (!IsOpen() || number < 1)
        return false;
    QSqlQuery q(Connection());
    q.prepare("INSERT INTO ContactCategories (ItemNumber, Description, SortKey, ParentItemNumber) VALUES (?, ?, ?, ?) "
              "ON CONFLICT(ItemNumber) DO UPDATE SET Description = excluded.Description, "
              "ParentItemNumber = excluded.ParentItemNumber");
    q.addBindValue(number);
    q.addBindValue(nn(description));
    q.addBindValue(number);
    q.addBindValue(parent);
    return q.exec();
}

// Hands out the directory's own connection, not a second one. Callers must let go of it and of
// their queries before Close(), and a transaction they leave open would include the directory's
// own writes.
QSqlDatabase SqliteDirectory::ContactsDatabase() const
{
    return Connection();
}

// Leaves name and company untouched when there is no such entry, so look at the result before
// using them.
bool SqliteDirectory::LookupContact(qint32 reference, QString& name, QString& company) const
{
    auto e = Entry(reference);
    if (!e)
        return false;
    name = e->DisplayName();
    company = e->Company();
    return true;
}

QString SqliteDirectory::LoginDisplayName(const QString& loginName) const
{
    auto e = EntryByLoginName(loginName);
    return e ? e->DisplayName() : QString();
}

// Also changes a site: one with a reference replaces the row of that number, or creates it if
// missing. A new site gets its number written back, so adding the same object again updates it
// instead of making a second row.
bool SqliteDirectory::AddWebsite(IDirectoryWebsite& site)
{
    if (!IsOpen())
        return false;
    QSqlQuery q(Connection());
    if (site.Reference() > 0) {
        q.prepare("INSERT INTO Websites (Reference, Address, Title) VALUES (?, ?, ?) ON CONFLICT(Reference) DO "
                  "UPDATE SET Address = excluded.Address, Title = excluded.Title");
        q.addBindValue(site.Reference());
    } else {
        q.prepare("INSERT INTO Websites (Address, Title) VALUES (?, ?)");
    }
    q.addBindValue(nn(site.Address()));
    q.addBindValue(nn(site.Title()));
    if (!q.exec())
        return false;
    if (site.Reference() <= 0)
        site.SetReference(q.lastInsertId().toInt());
    emit WebsitesChanged();
    return true;
}

std::vector<IDirectoryWebsite> SqliteDirectory::Websites() const
{
    std::vector<IDirectoryWebsite> out;
    if (!IsOpen())
        return out;
    QSqlQuery q(Connection());
    if (!q.exec("SELECT Reference, Address, Title FROM Websites ORDER BY Reference"))
        return out;
    while (q.next()) {
        IDirectoryWebsite w;
        w.SetReference(q.value(0).toInt());
        w.SetAddress(q.value(1).toString());
        w.SetTitle(q.value(2).toString());
        out.push_back(w);
    }
    return out;
}

// The default stands in for a missing row only; a value stored as "" comes back as "". Group and
// name match without regard to case, as their columns are declared.
QString SqliteDirectory::ReadEntrySetting(qint32 reference, const QString& group, const QString& name,
                                          const QString& defaultValue) const
{
    if (!IsOpen() || reference <= 0)
        return defaultValue;
    QSqlQuery q(Connection());
    q.prepare("SELECT Value FROM EntrySettings WHERE Reference = ? AND GroupName = ? AND Name = ?");
    q.addBindValue(reference);
    // A null text would be bound as NULL, which equals nothing in SQL, while WriteEntrySetting()
    // stores the empty group as "".
    q.addBindValue(nn(group));
    q.addBindValue(nn(name));
    if (!q.exec() || !q.next())
        return defaultValue;
    return q.value(0).toString();
}

// Keeps one value for each entry, group and name. Writing "volume" after "Volume" updates the same
// row, which keeps the spelling it was first written with. An empty name is refused, and so is an
// entry that has no reference yet.
bool SqliteDirectory::WriteEntrySetting(qint32 reference, const QString& group, const QString& name,
                                        const QString& value)
{
    if (!IsOpen() || reference <= 0 || name.isEmpty())
        return false;
    QSqlQuery q(Connection());
    q.prepare("INSERT INTO EntrySettings (Reference, GroupName, Name, Value) VALUES (?, ?, ?, ?) "
              "ON CONFLICT(Reference, GroupName, Name) DO UPDATE SET Value = excluded.Value");
    q.addBindValue(reference);
    q.addBindValue(nn(group));
    q.addBindValue(name);
    q.addBindValue(nn(value));
    return q.exec();
}

} // namespace platform
