/*
 * Finds, creates and compacts station databases, and lets the user pick one. A blank connection
 * text selects files in the folder; other text is parsed as a server connection. DatabaseNames is
 * the base of finding, counting, the default, the duplicate check before creating, and the
 * chooser. Failure texts are kept for LastError, and later calls on the same locator replace them,
 * so read the text right after the failing call. The chooser works through one locator and turns
 * its results into prompts and message boxes.
 */
#include "platform/stationdb/StationDatabaseList.h"

#include "platform/base/SqlitePaths.h"
#include "platform/base/TestPoints.h"
#include "platform/base/TraceHook.h"
#include "platform/stationdb/ScopedSqlConnection.h"
#include "platform/stationdb/SqlStationDatabase.h"
#include "platform/stationdb/StationDatabaseInfo.h"
#include "platform/stationdb/StationDatabaseNames.h"
#include "platform/stationdb/StationDatabaseSchema.h"
#include "platform/stationdb/StationServerConnection.h"
#include "platform/stationdb/StationSettingNames.h"
#include "platform/stationdb/StationSettingsTable.h"
#include "platform/stationdb/StationSqlDialect.h"
#include "platform/ui/UiService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace platform {

namespace {

// Qt applies these settings when the connection opens, so they are set first. After a false result
// the reason is in the connection's lastError, to be read while the caller's ScopedSqlConnection
// still exists.
bool openServer(ScopedSqlConnection& c, const StationServerConnection& s, const QString& database)
{
    QSqlDatabase& db = c.db();
    db.setHostName(s.host);
    db.setPort(s.port);
    if (!s.user.isEmpty())
        db.setUserName(s.user);
    db.setDatabaseName(database);
    db.setConnectOptions(s.options);
    return db.open();
}

void sortNames(QStringList& names)
{
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

// Both kinds get the same list; the kind is just a gate, and other values give an empty list
// without an error text.
bool isStationKind(qint32 kind)
{
    return kind == IStationDatabaseLocator::KindStation || kind == IStationDatabaseLocator::KindOldAdverts;
}

} // namespace

// Hands the code back so a caller can record a failure and return it in one statement. It does not
// touch mLastFind, which FindDatabase sets itself.
qint32 StationDatabaseLocator::fail(qint32 code, const QString& text)
{
    mLastError = text;
    TraceHook::Write(QStringLiteral("StationDatabaseList: ") + text, 5);
    return code;
}

// Returns plain names, without extension or server prefix, so both sources can be handled alike.
// An empty list can mean nothing found, an unknown kind, a blank folder or a failure; of these the
// failure alone sets mLastError, which is why it is cleared first.
QStringList StationDatabaseLocator::DatabaseNames(qint32 kind, const QString& folder, const QString& connection)
{
    mLastError.clear();
    QStringList names;
    if (!isStationKind(kind))
        return names;
    if (connection.trimmed().isEmpty()) {
        if (folder.trimmed().isEmpty())
            return names;
        QDir dir(folder);
        const QStringList files = dir.entryList({QStringLiteral("*") + QString::fromLatin1(StationDatabaseNames::FileExtension)},
                                                QDir::Files | QDir::Readable);
        for (const QString& f : files) {
            const QString name = StationDatabaseNames::StripExtension(f);
            // Only files this system can open: other files of that extension are left out.
            if (StationDatabaseNames::IsValidName(name) && StationDatabaseNames::IsSqliteFile(dir.filePath(f)))
                names << name;
        }
    } else {
        const StationServerConnection s = StationServerConnection::Parse(connection);
        if (!s.valid) {
            fail(Failed, s.error);
            return names;
        }
        ScopedSqlConnection c(SqlEngine::PostgreSql, QStringLiteral("StationDatabaseList"));
        if (!openServer(c, s, s.maintenanceDatabase)) {
            fail(Failed, QStringLiteral("The server %1 cannot be reached: %2").arg(s.Describe(), c.db().lastError().text()));
            return names;
        }
        TestPoint("server-list-connected");
        QSqlQuery q(c.db());
        // Comparing the leading characters instead of using LIKE keeps '_' and '%' in a prefix
        // from acting as wildcards.
        q.prepare(QStringLiteral("SELECT datname FROM pg_database WHERE NOT datistemplate AND left(datname, ?) = ?"));
        q.addBindValue(int(s.prefix.size()));
        q.addBindValue(s.prefix);
        // A list that could not be read is no empty list: a server going away between the
        // connection and the query would make every database "missing".
        if (!q.exec()) {
            fail(Failed, QStringLiteral("The server %1 cannot be reached: %2").arg(s.Describe(), q.lastError().text()));
            return names;
        }
        while (q.next()) {
            // Cuts the prefix off again: with the prefix 'st_', 'st_Main' becomes 'Main'. Names
            // that fail the check are left out because FindDatabase and CompactDatabase would
            // refuse them.
            const QString name = q.value(0).toString().mid(s.prefix.size());
            if (StationDatabaseNames::IsValidName(name))
                names << name;
        }
    }
    sortNames(names);
    return names;
}

// There are three outcomes: the info of a database that opened; nullptr with NotFound when nothing
// of that name exists; nullptr with Failed when something is there but unusable, the name is
// invalid or the list could not be read. LastFindResult tells the last two apart.
IStationDatabaseInfoPtr StationDatabaseLocator::FindDatabase(const QString& folder, const QString& connection, const QString& name)
{
    mLastFind = Failed;
    const QString plain = StationDatabaseNames::StripExtension(name);
    if (!StationDatabaseNames::IsValidName(plain)) {
        fail(Failed, QStringLiteral("'%1' is not a valid station database name").arg(name));
        return nullptr;
    }
    const QStringList names = DatabaseNames(KindStation, folder, connection);
    // The list itself could not be read (a server that refuses, a bad connection text).
    if (!mLastError.isEmpty())
        return nullptr;
    for (const QString& n : names) {
        if (n.compare(plain, Qt::CaseInsensitive) != 0)
            continue;
        // Opens with the listed spelling, not the caller's, since 'main' would miss 'Main.mdb' on
        // a case-sensitive file system.
        SqlStationDatabase db;
        if (db.Open(folder, connection, n) != 0) {
            fail(Failed, db.LastError());
            return nullptr;
        }
        mLastFind = Done;
        return db.DatabaseInfo();
    }
    if (connection.trimmed().isEmpty()) {
        // A file of that name the list leaves out is there, but is no database of ours.
        const QDir dir(folder);
        const QString wanted = plain + QString::fromLatin1(StationDatabaseNames::FileExtension);
        // This listing is wider than the one in DatabaseNames: it includes folders, hidden and
        // system entries, so it also meets what was left out there. The checks run from coarse to
        // fine, and the last message is reached by elimination.
        for (const QString& f : dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            if (f.compare(wanted, Qt::CaseInsensitive) != 0)
                continue;
            const QFileInfo fi(dir.filePath(f));
            if (fi.isDir())
                fail(Failed, QStringLiteral("'%1' is a folder, not a station database file").arg(fi.filePath()));
            else if (!fi.isFile())
                fail(Failed, QStringLiteral("'%1' is not a file, so it is not a station database").arg(fi.filePath()));
            else if (!fi.isReadable())
                fail(Failed, QStringLiteral("The file '%1' cannot be read").arg(fi.filePath()));
            else if (fi.size() == 0)
                fail(Failed, QStringLiteral("The file '%1' is empty: it is not a station database").arg(fi.filePath()));
            else
                fail(Failed, QStringLiteral("The file '%1' is not a station database (it is not an SQLite database file)")
                                 .arg(fi.filePath()));
            return nullptr;
        }
        mLastFind = NotFound;
        fail(NotFound, QStringLiteral("The station database '%1' does not exist in %2").arg(plain, folder));
        return nullptr;
    }
    mLastFind = NotFound;
    fail(NotFound, QStringLiteral("The station database '%1' does not exist on the server").arg(plain));
    return nullptr;
}

// A count of 0 can also mean that the list could not be read; LastError is then not empty.
qint32 StationDatabaseLocator::CountDatabases(qint32 kind, const QString& folder, const QString& connection, QString& firstName)
{
    const QStringList names = DatabaseNames(kind, folder, connection);
    firstName = names.isEmpty() ? QString() : names.first();
    return static_cast<qint32>(names.size());
}

// The default name wins in any letter case; failing that, a sole database is taken. So 'Alpha' and
// 'corvane4' give 'corvane4', 'Alpha' alone gives 'Alpha', and 'Alpha' with 'Beta' gives an empty
// text with found false.
QString StationDatabaseLocator::DefaultDatabase(qint32 kind, const QString& folder, const QString& connection, bool& found)
{
    const QStringList names = DatabaseNames(kind, folder, connection);
    found = false;
    for (const QString& n : names)
        if (n.compare(QLatin1String(DefaultName), Qt::CaseInsensitive) == 0) {
            found = true;
            return n;
        }
    if (names.size() == 1) {
        found = true;
        return names.first();
    }
    return QString();
}

qint32 StationDatabaseLocator::CreateDatabase(const QString& name, const QString& description, qint32 kind,
                                              const QString& folder, const QString& connection)
{
    mLastError.clear();
    if (kind != KindStation)
        return fail(Failed, QStringLiteral("Only station databases can be created"));
    const QString plain = StationDatabaseNames::StripExtension(name);
    if (!StationDatabaseNames::IsValidName(plain))
        return fail(BadName, QStringLiteral("'%1' is not a valid station database name").arg(name));
    // Ignoring case keeps 'main' from being created beside 'Main', two names that FindDatabase
    // could not tell apart.
    for (const QString& n : DatabaseNames(kind, folder, connection))
        if (n.compare(plain, Qt::CaseInsensitive) == 0)
            return fail(AlreadyExists, QStringLiteral("The station database '%1' already exists").arg(n));
    return connection.trimmed().isEmpty() ? createFile(plain, description, folder) : createServer(plain, description, connection);
}

qint32 StationDatabaseLocator::createFile(const QString& name, const QString& description, const QString& folder)
{
    if (folder.trimmed().isEmpty())
        return fail(Failed, QStringLiteral("No folder for station databases is set"));
    if (!QDir().mkpath(folder))
        return fail(Failed, QStringLiteral("The folder '%1' cannot be created").arg(folder));
    const QString path = StationDatabaseNames::FilePath(folder, name);
    // Catches what the list leaves out: a file of that name that is unreadable or not SQLite is
    // not listed, but must not be replaced.
    if (QFileInfo::exists(path))
        return fail(AlreadyExists, QStringLiteral("The file '%1' already exists").arg(path));
    if (const QString tooLong = DatabasePathTooLong(path, 4); !tooLong.isEmpty())
        return fail(Failed, QStringLiteral("The station database '%1' could not be created: %2").arg(path, tooLong));
    // Built under a temporary name and renamed, so a failure never leaves half a database.
    const QString temp = path + QStringLiteral(".new"); // 4 bytes more: checked above
    // A leftover from an interrupted attempt could already hold tables, and CREATE TABLE would
    // then fail. The result is ignored because normally there is nothing to remove.
    QFile::remove(temp);
    QString error;
    bool ok = false;
    {
        ScopedSqlConnection c(SqlEngine::Sqlite, QStringLiteral("StationDatabaseList"));
        c.db().setDatabaseName(temp);
        // Create runs only after a successful open. If error is still empty, the connection's own
        // text is used, fetched before the connection goes out of scope.
        ok = c.db().open() && StationDatabaseSchema::Create(c.db(), description, error);
        if (!ok && error.isEmpty())
            error = c.db().lastError().text();
    }
    // QFile::rename does not overwrite, so a file that appeared at the final path in the meantime
    // makes this fail instead of being lost.
    if (!ok || !QFile::rename(temp, path)) {
        QFile::remove(temp);
        return fail(Failed, QStringLiteral("The station database '%1' could not be created: %2").arg(path, error));
    }
    TraceHook::Write(QStringLiteral("StationDatabaseList: created '%1'").arg(path), 5);
    return Done;
}

// Uses up to three connections in turn: the maintenance database to create, the new database to
// fill, and the maintenance database again to drop it if filling failed. PostgreSQL does not drop
// a database that is still in use, so the second connection's block must end before the third
// step.
qint32 StationDatabaseLocator::createServer(const QString& name, const QString& description, const QString& connection)
{
    const StationServerConnection s = StationServerConnection::Parse(connection);
    if (!s.valid)
        return fail(Failed, s.error);
    const QString dbName = s.ServerDatabaseName(name);
    const StationSqlDialect d(SqlEngine::PostgreSql);
    {
        ScopedSqlConnection admin(SqlEngine::PostgreSql, QStringLiteral("StationDatabaseList"));
        if (!openServer(admin, s, s.maintenanceDatabase))
            return fail(Failed, QStringLiteral("The server %1 cannot be reached: %2").arg(s.Describe(), admin.db().lastError().text()));
        // A database name cannot be bound; it is a validated plain name, quoted.
        QSqlQuery q(admin.db());
        // PostgreSQL refuses CREATE DATABASE inside a transaction, so this step cannot be rolled
        // back together with the tables. Using template0 allows an encoding that differs from that
        // of the default template.
        if (!q.exec(QStringLiteral("CREATE DATABASE ") + d.QuoteDatabaseName(dbName) + QStringLiteral(" ENCODING 'UTF8' TEMPLATE template0")))
            return fail(Failed, QStringLiteral("The station database '%1' could not be created: %2").arg(name, q.lastError().text()));
    }
    QString error;
    bool ok = false;
    {
        ScopedSqlConnection c(SqlEngine::PostgreSql, QStringLiteral("StationDatabaseList"));
        ok = openServer(c, s, dbName) && StationDatabaseSchema::Create(c.db(), description, error);
        if (!ok && error.isEmpty())
            error = c.db().lastError().text();
    }
    // Reached only once CREATE DATABASE has succeeded above, so the drop concerns the database
    // made here and not an older one. The set-up error is reported whether or not the drop works.
    if (!ok) {
        ScopedSqlConnection admin(SqlEngine::PostgreSql, QStringLiteral("StationDatabaseList"));
        if (openServer(admin, s, s.maintenanceDatabase)) {
            QSqlQuery q(admin.db());
            q.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + d.QuoteDatabaseName(dbName));
        }
        return fail(Failed, QStringLiteral("The station database '%1' could not be set up: %2").arg(name, error));
    }
    TraceHook::Write(QStringLiteral("StationDatabaseList: created '%1' on %2").arg(dbName, s.Describe()), 5);
    return Done;
}

// VACUUM is known to both SQLite and PostgreSQL, so one statement serves files and servers.
// Neither engine allows it inside a transaction, so none may be started before it.
qint32 StationDatabaseLocator::CompactDatabase(const QString& folder, const QString& connection, const QString& name)
{
    mLastError.clear();
    const QString plain = StationDatabaseNames::StripExtension(name);
    if (!StationDatabaseNames::IsValidName(plain))
        return fail(BadName, QStringLiteral("'%1' is not a valid station database name").arg(name));
    SqlStationDatabase db;
    const qint32 r = db.Open(folder, connection, plain);
    if (r == IStationDatabase::OpenMissing)
        return fail(NotFound, db.LastError());
    if (r != 0)
        return fail(Failed, db.LastError());
    QSqlDatabase c = db.Connection();
    QSqlQuery q(c);
    const bool ok = q.exec(QStringLiteral("VACUUM"));
    q.finish();
    c = QSqlDatabase();
    if (!ok)
        return fail(Failed, QStringLiteral("The station database '%1' could not be compacted: %2").arg(plain, q.lastError().text()));
    return Done;
}

StationDatabaseList::StationDatabaseList() : mLocator(std::make_shared<StationDatabaseLocator>()) {}

// Returns the name to open, or an empty text when the user cancels, leaves the answer blank, gives
// an unusable name, declines the creation, or the creation fails. Unusable names and failed
// creations have been shown in a message box by then.
QString StationDatabaseList::ChooseDatabase(qint32 kind, const QString& folder, const QString& connection,
                                            bool settingsRight, const QString& preselected)
{
    const QString title = QStringLiteral("Choose Station Database");
    const QStringList names = mLocator->DatabaseNames(kind, folder, connection);
    QString prompt;
    if (names.isEmpty())
        prompt = QStringLiteral("There are no Station Databases yet.");
    else
        prompt = QStringLiteral("Station Databases:\n  ") + names.join(QStringLiteral("\n  "));
    prompt += settingsRight ? QStringLiteral("\n\nType the name of the Station Database to use, or a new name to create one:")
                            : QStringLiteral("\n\nType the name of the Station Database to use:");
    // A preselected 'main.mdb' is offered as 'main' if the list holds 'Main'. One that is not
    // listed gives way to the first name, so just confirming the box does not lead to creating it.
    QString def = StationDatabaseNames::StripExtension(preselected);
    if (!names.contains(def, Qt::CaseInsensitive))
        def = names.isEmpty() ? QString() : names.first();
    const std::optional<QString> answer = Ui().InputBox(prompt, title, def);
    if (!answer)
        return QString();
    const QString chosen = StationDatabaseNames::StripExtension(*answer);
    if (chosen.isEmpty())
        return QString();
    // Typing 'main' yields the stored spelling 'Main', so the caller gets a name that matches the
    // list exactly.
    for (const QString& n : names)
        if (n.compare(chosen, Qt::CaseInsensitive) == 0)
            return n;
    if (!StationDatabaseNames::IsValidName(chosen)) {
        Ui().MsgBox(QStringLiteral("'%1' is not a valid Station Database name: use letters, digits, blanks, '-' and '_' only").arg(chosen),
                    vbExclamation | vbOKOnly, title);
        return QString();
    }
    // Creating needs both the settings right and the station kind, because CreateDatabase refuses
    // other kinds.
    if (!settingsRight || kind != IStationDatabaseLocator::KindStation) {
        Ui().MsgBox(QStringLiteral("There is no Station Database called '%1'").arg(chosen), vbExclamation | vbOKOnly, title);
        return QString();
    }
    if (Ui().MsgBox(QStringLiteral("The Station Database '%1' does not exist. Do you want to create it?").arg(chosen),
                    vbYesNo | vbQuestion, title) != vbYes)
        return QString();
    // CreateDatabase reads the list again, so a database made elsewhere while the question was
    // open is reported as already existing.
    if (mLocator->CreateDatabase(chosen, QStringLiteral("Corvane v4 Station Database"), kind, folder, connection) != 0) {
        Ui().MsgBox(QStringLiteral("The Station Database '%1' could not be created: %2").arg(chosen, mLocator->LastError()),
                    vbExclamation | vbOKOnly, title);
        return QString();
    }
    return chosen;
}

} // namespace platform
