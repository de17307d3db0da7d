/*
 * Keeps a station's scheduled log and settings in a SQLite file or a PostgreSQL database behind
 * one set of calls. Opening runs through finishOpen(), which picks the dialect and the direct
 * engine access; SQL is written with [bracketed] names and translated once per connection. Reads
 * go through cached Qt queries or eachRow(), writes through write() and guarded(), which share
 * mLastError and mLastBusy with the transaction methods. Hour pushes may be sent ahead and
 * answered later, so other work on the connection first settles what is outstanding. Items are
 * ordered by Reference, a floating-point key that leaves room to insert between two rows.
 */
#include "platform/stationdb/SqlStationDatabase.h"

#include "platform/base/SqlitePaths.h"
#include "platform/base/TestPoints.h"
#include "platform/base/TraceHook.h"
#include "platform/stationdb/StationCategories.h"
#include "platform/stationdb/StationDatabaseInfo.h"
#include "platform/stationdb/StationDatabaseList.h"
#include "platform/stationdb/StationDatabaseNames.h"
#include "platform/stationdb/StationDatabaseSchema.h"
#include "platform/stationdb/StationDatabaseSettings.h"
#include "platform/stationdb/StationServerConnection.h"
#include "platform/stationdb/StationSettingNames.h"
#include "platform/stationdb/StationSettingsTable.h"

#include <QAtomicInteger>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace platform {

namespace {

// Shared by the whole process, because Qt keeps its connections in one table by name and adding a
// name that exists replaces the earlier connection. Relaxed ordering is enough: the counter has to
// give distinct numbers and guards no other data.
QAtomicInteger<quint64> gConnectionCounter;

// The counter's old value plus one goes into the name, so the first connection of the process is
// StationDatabase-1 and the next StationDatabase-2.
QString newConnectionName()
{
    return QStringLiteral("StationDatabase-%1").arg(gConnectionCounter.fetchAndAddRelaxed(1) + 1);
}

// A server session named by a row of the dialect's RunLockHolders or LockHolders.
QString serverSession(const QSqlQuery& row)
{
    // Relies on the column order both dialect queries must keep: 0 the process number, 1 the
    // program's name, 2 where it connected from, 3 since when. An empty program name is worded as
    // "a program" so the sentence still reads.
    return QStringLiteral("%1, server process %2, connected from %3 since %4")
        .arg(row.value(1).toString().isEmpty() ? QStringLiteral("a program") : row.value(1).toString())
        .arg(row.value(0).toLongLong())
        .arg(row.value(2).toString(), row.value(3).toString());
}

// Half a second, as a day fraction: the slack of date-time comparisons.
constexpr double kHalfSecond = 0.5 / 86400.0;

// Columns of [Log] in their stored order, and how an item gives and takes each.
const QStringList& logColumns()
{
    // Taken from the schema once and then shared. The positions matter more than the names:
    // itemValues() and itemFrom() count on this order, so a column added to or moved in [Log] has
    // to be added or moved in both.
    static const QStringList cols = StationDatabaseSchema::ColumnNames(QStringLiteral("Log"));
    return cols;
}

// The reference is passed apart from the item, so a row can be written under a key the item does
// not hold yet. That lets an insert leave the caller's item alone until the write has succeeded.
QVariantList itemValues(const IScheduledLogItem& i, double reference)
{
    // Twenty-nine values, position by position the columns of logColumns(), with the key first.
    // The float properties are widened to double, which holds a float exactly, so a value read
    // back and narrowed again is the same float.
    return {reference,
            i.ScheduledHour(),
            i.ItemType(),
            i.ItemSubType(),
            i.ItemStatus(),
            double(i.ReferenceTime()),
            i.ItemDateTime(),
            i.EstimatedStartDateTime(),
            i.BreakCategory(),
            i.ScheduledCategory(),
            i.HDReference(),
            i.ItemTitle(),
            i.ItemDescription(),
            i.ItemNotes(),
            i.SchedulerReference(),
            i.SchedulerReference2(),
            i.ExternalNumber(),
            i.SuppliedNumber(),
            i.ItemTitleNumber(),
            i.ArtistNumber(1),
            i.ArtistNumber(2),
            i.ArtistNumber(3),
            i.AlbumNumber(),
            double(i.Length1()),
            double(i.Length2()),
            i.Transition1(),
            i.Transition2(),
            double(i.HourLength()),
            double(i.ExtraValue1())};
}

// Every column of one row but its key, set from an item's values (the key bound last).
const QString& updateItemText()
{
    // The column loop starts at 1 to leave out [Reference], which is the key and moves to the end
    // of the statement. Callers therefore take the first of itemValues() off the list and append
    // the reference; binding the list as it comes would shift each value by one column.
    static const QString text = [] {
        const QStringList& cols = logColumns();
        QStringList sets;
        for (qsizetype i = 1; i < cols.size(); ++i)
            sets << QLatin1Char('[') + cols.at(i) + QStringLiteral("]=?");
        return QStringLiteral("UPDATE [Log] SET ") + sets.join(QLatin1Char(',')) + QStringLiteral(" WHERE [Reference]=?");
    }();
    return text;
}

} // namespace

SqlStationDatabase::SqlStationDatabase() = default;

SqlStationDatabase::~SqlStationDatabase()
{
    Close();
}

// Gives back an object in either case: when opening or creating the tables fails it is closed
// again, so callers test IsOpen() and read LastError(), not the pointer. The database lives as
// long as its one connection and is gone after Close().
std::shared_ptr<SqlStationDatabase> SqlStationDatabase::CreateInMemory(const QString& name)
{
    auto db = std::make_shared<SqlStationDatabase>();
    db->mConnectionName = newConnectionName();
    db->mDb = QSqlDatabase::addDatabase(StationSqlDialect::DriverName(SqlEngine::Sqlite), db->mConnectionName);
    db->mDb.setDatabaseName(QStringLiteral(":memory:"));
    QString error;
    if (!db->mDb.open() || !StationDatabaseSchema::Create(db->mDb, QStringLiteral("In-memory station database"), error)) {
        db->fail(OpenFailed, error);
        db->Close();
        return db;
    }
    // mFilePath stays empty here, which is how LockRun() recognises a database no other program
    // can reach.
    db->finishOpen(name, QStringLiteral(":memory:"), false, QString());
    return db;
}

// Returns the code it was given, so that a failing step can record, trace and return in one
// statement. Close() does not touch mLastError, which is why Open() can close after a failure and
// the message is still there to read.
qint32 SqlStationDatabase::fail(qint32 code, const QString& text)
{
    mLastError = text;
    TraceHook::Write(QStringLiteral("StationDatabase: ") + text, 5);
    return code;
}

// The database open before is closed first, even when the new name then turns out to be unusable.
// A server connection text that is not blank wins over the folder. A failure at a later step
// leaves no half-open connection, as Close() runs for each code other than OpenOk.
qint32 SqlStationDatabase::Open(const QString& folder, const QString& serverConnection, const QString& name, qint32 mode)
{
    Q_UNUSED(mode);
    Close();
    mLastError.clear();
    const QString plain = StationDatabaseNames::StripExtension(name);
    if (plain.isEmpty() || (folder.trimmed().isEmpty() && serverConnection.trimmed().isEmpty()))
        return fail(OpenNoName, QStringLiteral("No station database was named"));
    if (!StationDatabaseNames::IsValidName(plain))
        return fail(OpenBadName, QStringLiteral("'%1' is not a valid station database name").arg(name));
    const qint32 r = serverConnection.trimmed().isEmpty() ? openFile(folder, plain) : openServer(serverConnection, plain);
    if (r != OpenOk)
        Close();
    return r;
}

// The checks run from cheap to costly, and each has its own code: a folder or a foreign file is
// OpenCorrupt, an absent one OpenMissing. The file's first look happens before SQLite is given the
// path, so a wrong file is turned away without a connection being made.
qint32 SqlStationDatabase::openFile(const QString& folder, const QString& name)
{
    const QString path = StationDatabaseNames::FilePath(folder, name);
    const QFileInfo fi(path);
    if (fi.isDir())
        return fail(OpenCorrupt, QStringLiteral("'%1' is a folder, not a station database file").arg(path));
    // Checked before opening: SQLite would otherwise create an empty file.
    if (!fi.exists() || !fi.isFile())
        return fail(OpenMissing, QStringLiteral("The station database '%1' cannot be found").arg(path));
    if (!StationDatabaseNames::IsSqliteFile(path))
        return fail(OpenCorrupt, QStringLiteral("The file '%1' is not a station database").arg(path));
    if (const QString tooLong = DatabasePathTooLong(path); !tooLong.isEmpty())
        return fail(OpenFailed, QStringLiteral("The station database '%1' cannot be opened: %2").arg(path, tooLong));
    mConnectionName = newConnectionName();
    mDb = QSqlDatabase::addDatabase(StationSqlDialect::DriverName(SqlEngine::Sqlite), mConnectionName);
    mDb.setDatabaseName(fi.absoluteFilePath());
    mDb.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(StationSqlDialect::LockWaitMs));
    if (!mDb.open())
        return fail(OpenCorrupt, QStringLiteral("The station database '%1' cannot be opened: %2").arg(path, mDb.lastError().text()));
    const qint32 opened = finishOpen(name, fi.absoluteFilePath(), false, QString());
    if (opened != OpenOk)
        return opened;
    // Set after finishOpen() has accepted the file. From here LockRun() and
    // LockedByAnotherProgram() work from this path.
    mFilePath = fi.absoluteFilePath();
    // Only a station database is changed: a write-ahead journal synced at its checkpoints,
    // not at every commit, so a commit is whole or absent after the program is killed and
    // waits for no disk.
    QSqlQuery journal(mDb);
    // The journal mode is kept in the file itself and outlasts this connection, while the
    // synchronous setting below holds for this connection alone and so has to be made at each
    // open.
    journal.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    journal.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    return OpenOk;
}

// Two names are carried along: name is what the caller asked for and is used in messages about a
// failed open, stationName is the server's own spelling and is what the opened database is known
// by afterwards.
qint32 SqlStationDatabase::openServer(const QString& serverConnection, const QString& name)
{
    const StationServerConnection c = StationServerConnection::Parse(serverConnection);
    if (!c.valid)
        return fail(OpenServerFailed, c.error);
    mConnectionName = newConnectionName();
    mDb = QSqlDatabase::addDatabase(StationSqlDialect::DriverName(SqlEngine::PostgreSql), mConnectionName);
    mDb.setHostName(c.host);
    mDb.setPort(c.port);
    if (!c.user.isEmpty())
        mDb.setUserName(c.user);
    mDb.setDatabaseName(c.ServerDatabaseName(name));
    mDb.setConnectOptions(c.options);
    // Differs from name after a retry under another letter case. If "Radio" is asked for and the
    // server lists "radio", the first open fails, the loop finds the other spelling and the second
    // open uses it.
    QString stationName = name;
    if (!mDb.open()) {
        QString err = mDb.lastError().text();
        if (err.contains(QLatin1String("does not exist"))) {
            // Names are matched without regard to case: look for the name as the server has it.
            StationDatabaseLocator locator;
            for (const QString& n : locator.DatabaseNames(IStationDatabaseLocator::KindStation, QString(), serverConnection))
                if (n.compare(name, Qt::CaseInsensitive) == 0 && n != name)
                    stationName = n;
            // Unchanged means the server lists no other spelling, so a second attempt would fail
            // in the same way and is left out. A retry that fails replaces err, so the test below
            // judges the newer message.
            if (stationName != name) {
                mDb.setDatabaseName(c.ServerDatabaseName(stationName));
                if (mDb.open())
                    err.clear();
                else
                    err = mDb.lastError().text();
            }
        }
        if (err.contains(QLatin1String("does not exist")))
            return fail(OpenMissing, QStringLiteral("The station database '%1' does not exist on %2").arg(name, c.Describe()));
    }
    if (!mDb.isOpen()) {
        const QString err = mDb.lastError().text();
        return fail(OpenServerFailed, QStringLiteral("The server %1 refused the station database '%2': %3").arg(c.Describe(), name, err));
    }
    // Another client's lock is waited for as long as a file's, not for ever.
    const QString boundedWait = StationSqlDialect::For(mDb).BoundedLockWait();
    // A refusal is traced and the opening goes on: the database can be used without the bound,
    // with waits as long as the server's own setting allows. An empty text means the dialect has
    // no such command.
    if (QSqlQuery wait(mDb); !boundedWait.isEmpty() && !wait.exec(boundedWait))
        TraceHook::Write(QStringLiteral("StationDatabase: waits for locks are not bounded: ") + wait.lastError().text(), 5);
    TestPoint("station-open-connected");
    return finishOpen(stationName, c.Describe() + QLatin1Char('/') + c.ServerDatabaseName(stationName), true, serverConnection);
}

// Common end of the three ways to open. IsOpen() is false until mInfo is set near the end, and
// statement() and write() refuse until then, so the checks here run on queries of their own. A
// return before that point leaves a connection that the caller still has to close.
qint32 SqlStationDatabase::finishOpen(const QString& name, const QString& location, bool server, const QString& serverText)
{
    mDialect = StationSqlDialect::For(mDb);
    mServerWrites.reset();
    mFileStatements.reset();
    mEngineTexts.clear();
    mCaseTexts = {};
    mInsertTexts = {};
    // One of the two direct paths is made, never both. Where the driver hands out no usable handle
    // the pointer is reset, and the null pointer is what later sends write() and eachRow() to Qt's
    // own queries.
    if (server) {
        mServerWrites = std::make_unique<ServerWrites>(mDb);
        if (!mServerWrites->Available())
            mServerWrites.reset();
    } else {
        mFileStatements = std::make_unique<FileStatements>(mDb);
        if (!mFileStatements->Available())
            mFileStatements.reset();
    }
    // A file that is not SQLite fails here; so does a database without our tables.
    QSqlQuery probe(mDb);
    // This first real read is where SQLite looks into the file, as opening a connection does not
    // yet read it. The error is sorted into causes from the most specific down, so that a whole
    // database that is merely locked or not writable is not reported as corrupt.
    if (!probe.exec(sql(QStringLiteral("SELECT COUNT(*) FROM [Settings]")))) {
        const QSqlError e = probe.lastError();
        // SQLite's "busy" and "locked": another program holds the file, which is whole.
        if (!server && (e.nativeErrorCode() == QLatin1String("5") || e.nativeErrorCode() == QLatin1String("6"))) {
            const QString holder = SqliteWriteLockHolder(location);
            return fail(OpenFailed, QStringLiteral("The station database '%1' is locked by another program%2: %3")
                                        .arg(location, holder.isEmpty() ? QString() : QStringLiteral(" (") + holder + QLatin1Char(')'), e.text()));
        }
        // SQLite's "read-only" and "cannot open" (and their extended forms) of a whole file:
        // it or its folder (where its journal goes) cannot be written.
        const int code = e.nativeErrorCode().toInt() & 0xff;
        // The mask above drops the upper bits of an extended code: 1544, read-only because of its
        // directory, becomes 1544 & 0xff = 8. The folder is tested before the file since the
        // journal beside the file needs it as well.
        if (!server && (code == 8 || code == 14)) {
            const QFileInfo file(location);
            const QString folder = QDir::toNativeSeparators(file.absolutePath());
            if (!QFileInfo(file.absolutePath()).isWritable())
                return fail(OpenFailed, QStringLiteral("The station database '%1' cannot be used: its folder '%2' cannot be written to "
                                                       "(the database keeps its journal beside its file)")
                                            .arg(location, folder));
            if (code == 8)
                return fail(OpenFailed, QStringLiteral("The station database '%1' cannot be used: the file cannot be written to (%2)")
                                            .arg(location, e.text()));
        }
        if (server && mDialect.LockRefused(e)) {
            const QString holder = serverLockHolder();
            return fail(OpenFailed, QStringLiteral("The station database '%1' is locked by another program%2: %3")
                                        .arg(location, holder.isEmpty() ? QString() : QStringLiteral(" (") + holder + QLatin1Char(')'), e.text()));
        }
        // A server that went away between the connection and the first question: the
        // database is not to blame.
        if (server && (!mDb.isOpen() || e.type() == QSqlError::ConnectionError))
            return fail(OpenServerFailed, QStringLiteral("The connection to the server was lost while '%1' was being opened: %2")
                                              .arg(location, e.text()));
        return fail(OpenCorrupt, QStringLiteral("'%1' is not a station database: %2").arg(location, e.text()));
    }
    // The probe above proves [Settings] alone. A database that has it but lacks other tables would
    // fail later, in the middle of some work, so it is refused here with the absent tables named.
    const QStringList missing = StationDatabaseSchema::MissingTables(mDb);
    if (!missing.isEmpty())
        return fail(OpenCorrupt, QStringLiteral("'%1' is not a complete station database (missing %2)").arg(location, missing.join(QStringLiteral(", "))));
    // A newer program's tables may mean what this one cannot know: nothing is written into
    // them. An older (or unstamped) one opens as it is.
    const QString stamped = StationSettingsTable::Read(mDb, QString::fromLatin1(StationSettingNames::SchemaVersion)).value_or(QString()).trimmed();
    // A blank or absent stamp skips both tests. Otherwise the stamp must be a whole number no
    // higher than this program's: Version and below open, Version + 1 gives OpenNewer, and so does
    // a text such as "2b". The message shows at most 40 characters of a strange stamp.
    if (!stamped.isEmpty()) {
        bool number = false;
        const qint64 version = stamped.toLongLong(&number);
        if (!number)
            return fail(OpenNewer, QStringLiteral("'%1' holds the schema version '%2', which is no version this program knows "
                                                  "(its own is %3); it was left as it is")
                                       .arg(location, stamped.left(40))
                                       .arg(StationDatabaseSchema::Version));
        if (version > StationDatabaseSchema::Version)
            return fail(OpenNewer, QStringLiteral("'%1' was made by a newer program: its schema version is %2, this program's is %3, "
                                                  "so it was left as it is")
                                       .arg(location)
                                       .arg(version)
                                       .arg(StationDatabaseSchema::Version));
    }
    const QString description = StationSettingsTable::Read(mDb, QString::fromLatin1(StationSettingNames::Description)).value_or(QString());
    // The settings and categories objects get the connection's name, not a handle, so they hold no
    // copy of mDb that would keep Qt from removing the connection in Close().
    mSettings = std::make_shared<StationDatabaseSettings>(mConnectionName);
    // From this assignment on IsOpen() answers true, so it comes after the last check that can
    // refuse the database.
    mInfo = std::make_shared<StationDatabaseInfo>(server, serverText, name, location, description);
    mCategories = std::make_shared<StationCategories>(mConnectionName);
    TraceHook::Write(QStringLiteral("StationDatabase: opened '%1' (%2)").arg(name, location), 5);
    return OpenOk;
}

// Safe to call on an object that was never opened or is already closed: the resets do nothing and
// the empty connection name ends it early. The order counts, as whatever uses the connection has
// to be gone before the connection itself.
void SqlStationDatabase::Close()
{
    // The server's lock goes with the connection.
    mRunLockFile.reset();
    mServerRunLock = false;
    // Writes sent and not yet answered are undone with the connection's transaction.
    mPushes.clear();
    // Prepared statements belong to the connection: they go first.
    mStatements.clear();
    mServerWrites.reset();
    mFileStatements.reset();
    mEngineTexts.clear();
    // The depth does not matter here: a rollback of the outer transaction takes its savepoints
    // with it.
    if (mTransactionDepth > 0 && mDb.isOpen())
        mDb.rollback();
    mTransactionDepth = 0;
    mSettings.reset();
    mInfo.reset();
    mCategories.reset();
    if (mConnectionName.isEmpty())
        return;
    if (mDb.isOpen())
        mDb.close();
    // Qt wants no handle left when a connection is removed by name, and warns and leaves the
    // remaining users without one otherwise. The member is a handle too, so it is replaced by an
    // empty one first. Copies handed out by Connection() should be dropped by their holders before
    // this point.
    mDb = QSqlDatabase();
    QSqlDatabase::removeDatabase(mConnectionName);
    mConnectionName.clear();
    mFilePath.clear();
}

// Keeps two runs on the same database apart. True means this object holds the run lock, also when
// it held it already, or that the database is in memory; holder is then empty. On false, holder
// says who has the lock or why it could not be asked for.
bool SqlStationDatabase::LockRun(QString& holder)
{
    holder.clear();
    if (mRunLockFile || mServerRunLock)
        return true;
    if (!IsOpen()) {
        holder = LastError();
        return false;
    }
    if (!mDialect.IsServer()) {
        if (mFilePath.isEmpty())
            return true; // in memory: nobody else can reach it
        // The system lets the lock go with its holder, however that ends: a run killed before
        // it wrote its name into the file leaves nothing that keeps the next run out.
        auto lock = std::make_unique<FileLock>(mFilePath + QStringLiteral(".run-lock"));
        // The lock file stands beside the database, named after it with ".run-lock" added.
        // mRunLockFile is set only once the lock is held, so a refused attempt leaves nothing that
        // would make the next call think it has the lock.
        if (lock->TryLock()) {
            mRunLockFile = std::move(lock);
            return true;
        }
        holder = lock->Refusal();
        return false;
    }
    settle();
    QSqlQuery q(mDb);
    // The question answers at once with one boolean. A failed question and a "no" are told apart,
    // because only a "no" makes it worthwhile to ask who the holder is.
    if (!q.exec(mDialect.TryRunLock()) || !q.next()) {
        holder = QStringLiteral("the server's lock could not be asked for: ") + q.lastError().text();
        return false;
    }
    if (q.value(0).toBool()) {
        mServerRunLock = true;
        return true;
    }
    QSqlQuery who(mDb);
    // The holder may have let go between the two questions, in which case no row comes back and
    // the general wording is used.
    if (who.exec(mDialect.RunLockHolders()) && who.next())
        holder = serverSession(who);
    else
        holder = QStringLiteral("another connection to the server");
    return false;
}

// Does nothing when no lock is held, so it can be called after a LockRun() that was refused.
void SqlStationDatabase::UnlockRun()
{
    mRunLockFile.reset();
    if (!mServerRunLock)
        return;
    // Cleared before the connection is looked at: a server lock ends with its session, so if the
    // connection is gone there is nothing to unlock and the flag would be out of date.
    mServerRunLock = false;
    if (mDb.isOpen()) {
        settle();
        QSqlQuery q(mDb);
        q.exec(mDialect.RunUnlock());
    }
}

// The addition about a lost connection depends on mInfo, which Close() resets. A database closed
// on purpose therefore reports its last error plainly, while one whose connection broke keeps
// mInfo and gets the longer text.
QString SqlStationDatabase::LastError() const
{
    // A connection that went away (its server stopped) fails every later call without a
    // word of its own: say so, with the last error the server gave.
    if (mInfo && !mDb.isOpen()) {
        const QString lost = QStringLiteral("the connection to the station database was lost");
        return mLastError.isEmpty() ? lost : lost + QStringLiteral(" (") + mLastError.trimmed() + QLatin1Char(')');
    }
    return mLastError;
}

// Meant to be asked right after a failure. mLastBusy is set by the call that failed and cleared
// when a new outer transaction starts, not by each statement that succeeds. The result can be true
// with an empty holder, when the lock was let go before it could be looked up.
bool SqlStationDatabase::LockedByAnotherProgram(QString& holder) const
{
    holder.clear();
    if (!mLastBusy || !IsOpen())
        return false;
    holder = mDialect.IsServer() ? serverLockHolder() : SqliteWriteLockHolder(mFilePath);
    return true;
}

// Empty when the question fails or nobody holds such a lock any more; callers then leave the name
// out of their message.
QString SqlStationDatabase::serverLockHolder() const
{
    // The lock's wait is over: the server tells who still holds locks that keep writers out.
    settle();
    QSqlQuery who(mDb);
    return who.exec(mDialect.LockHolders()) && who.next() ? serverSession(who) : QString();
}

bool SqlStationDatabase::IsOpen() const
{
    return mInfo != nullptr && mDb.isOpen();
}

// Settled first because the connection takes nothing else while groups sent on it await their
// answers. The result shares the session, so statements run on it fall inside the transaction open
// here; a closed database gives an invalid handle.
QSqlDatabase SqlStationDatabase::Connection() const
{
    settle();
    return IsOpen() ? mDb : QSqlDatabase();
}

IStationDatabaseSettingsPtr SqlStationDatabase::Settings() const
{
    return IsOpen() ? mSettings : nullptr;
}

IStationDatabaseInfoPtr SqlStationDatabase::DatabaseInfo() const
{
    return IsOpen() ? mInfo : nullptr;
}

tyStationDatabaseState SqlStationDatabase::State() const
{
    tyStationDatabaseState state;
    if (!IsOpen())
        return state;
    state.NameFlag = true;
    // A setting that is absent, not a whole number or outside the given range counts as the
    // fallback, so the narrowing casts below cannot wrap. A stored count of "70000" is above
    // INT16_MAX (32767) and gives 0, where a bare cast would give 4464.
    auto whole = [this](const char* item, qint64 fallback, qint64 lowest, qint64 highest) {
        bool ok = false;
        const qint64 v = SettingsItem(QString::fromLatin1(item)).toString().trimmed().toLongLong(&ok);
        return ok && v >= lowest && v <= highest ? v : fallback;
    };
    state.ModeCode = qint32(whole(StationSettingNames::PlayLogMode, 2, INT32_MIN, INT32_MAX));
    state.Count = qint16(whole(StationSettingNames::PlayLogCount, 0, INT16_MIN, INT16_MAX));
    return state;
}

IStationCategoriesPtr SqlStationDatabase::Categories() const
{
    return IsOpen() ? mCategories : nullptr;
}

// The stored text is returned as it is, and the default stands both for an item that is not there
// and for a closed database, so the two cannot be told apart from the result.
QVariant SqlStationDatabase::SettingsItem(const QString& item, const QVariant& defaultValue) const
{
    settle();
    if (!IsOpen())
        return defaultValue;
    const auto v = StationSettingsTable::Read(mDb, item);
    return v ? QVariant(*v) : defaultValue;
}

bool SqlStationDatabase::SetSettingsItem(const QString& item, const QVariant& value)
{
    settle();
    if (!IsOpen() || item.isEmpty())
        return false;
    return StationSettingsTable::Write(mDb, item, StationSettingsTable::ToText(value));
}

// --- statements and transactions ---------------------------------------------------------

QSqlQuery* SqlStationDatabase::statement(const QString& bracketedText)
{
    // Each text has one prepared query per connection, looked up by its bracketed form. Because
    // callers of the same text share that query, a result has to be read and finished before the
    // text is run again. Null means a closed database or a text the engine refused, with the
    // reason for the latter in mLastError.
    settle();
    if (!IsOpen())
        return nullptr;
    auto it = mStatements.find(bracketedText);
    if (it == mStatements.end()) {
        QSqlQuery q(mDb);
        // Set before the statement is prepared and run. Forward-only results spare the driver from
        // keeping the rows already read, and the code here steps with next() alone.
        q.setForwardOnly(true);
        if (!q.prepare(sql(bracketedText))) {
            mLastError = q.lastError().text();
            return nullptr;
        }
        it = mStatements.insert(bracketedText, q);
    }
    return &it.value();
}

namespace {

// Runs a prepared statement with its values bound by position.
bool run(QSqlQuery& q, const QVariantList& values)
{
    for (qsizetype i = 0; i < values.size(); ++i)
        q.bindValue(static_cast<int>(i), values.at(i));
    return q.exec();
}

// Lets go of a statement's result when it goes out of scope, so no read stays open.
struct Finished {
    // Cached queries outlive the function that uses them, so leaving scope does not end their
    // read. On SQLite an unfinished read would hold its lock on the file and keep a journal
    // checkpoint from completing.
    QSqlQuery& q;
    ~Finished() { q.finish(); }
};

} // namespace

// Starts a real transaction, not a savepoint, and opens a new account of lock failures by clearing
// mLastBusy. An empty text from the dialect means the driver's own way to begin is good enough.
bool SqlStationDatabase::beginOuter()
{
    mLastBusy = false;
    // A file's writer takes the write lock at the start, so it waits (the busy timeout) for
    // another program's writes instead of failing at its first write after a read.
    const QString begin = mDialect.BeginWriteTransaction();
    if (!begin.isEmpty())
        return command(begin);
    if (mDb.transaction())
        return true;
    mLastError = mDb.lastError().text();
    return false;
}

// Opens the scope that endWrite() closes: a transaction of its own when the caller has none, else
// a savepoint inside the caller's. Neither of the two changes mTransactionDepth, and endWrite()
// reads it again to know which kind it is closing, so the depth must be the same at both calls.
bool SqlStationDatabase::beginWrite()
{
    settle();
    if (mTransactionDepth == 0)
        return beginOuter();
    return command(QStringLiteral("SAVEPOINT station_write"));
}

// For transaction commands without values. Success leaves mLastError and mLastBusy as they were,
// so a failure noted earlier stays readable through a clean-up command that works.
bool SqlStationDatabase::command(const QString& text)
{
    settle();
    if (mFileStatements) {
        if (mFileStatements->Exec(text, {}, mLastError))
            return true;
        mLastBusy = mFileStatements->LastFailedBusy();
        return false;
    }
    // Savepoint commands cannot be prepared on PostgreSQL: run as they stand.
    QSqlQuery q(mDb);
    if (q.exec(text))
        return true;
    mLastError = q.lastError().text();
    mLastBusy = mDialect.LockRefused(q.lastError());
    return false;
}

// Returns true only if the caller's work succeeded and was also kept. With ok false it undoes the
// work and returns false, so callers can return its result directly.
bool SqlStationDatabase::endWrite(bool ok)
{
    if (mTransactionDepth == 0) {
        // Reached with a transaction begun by beginWrite() itself. A commit that fails is followed
        // by a rollback, so that no transaction stays open that nobody would end.
        if (ok && mDb.commit())
            return true;
        if (ok)
            mLastError = mDb.lastError().text();
        mDb.rollback();
        return false;
    }
    // Undone to the savepoint, the caller's transaction goes on (PostgreSQL would refuse
    // every later statement of a transaction with a failed one in it).
    if (!ok) {
        // Undoing to the savepoint may fail and put its own message in place. The caller wants the
        // first cause, so that one is saved and put back.
        const QString why = mLastError;
        command(QStringLiteral("ROLLBACK TO SAVEPOINT station_write"));
        mLastError = why;
    }
    // Needed after an undo as well: ROLLBACK TO leaves the savepoint standing, and without the
    // release one more would pile up in the caller's transaction with each failure.
    const bool released = command(QStringLiteral("RELEASE SAVEPOINT station_write"));
    return ok && released;
}

// Runs the statements as a unit: all of them stand or none does, and a transaction the caller has
// open can go on either way. failedStatement receives the index of the statement refused and stays
// at -1 when the failure lay in beginning or ending the unit. An empty list is a success.
bool SqlStationDatabase::guarded(const std::vector<std::pair<QString, QVariantList>>& statements, int* failedStatement)
{
    settle();
    if (failedStatement)
        *failedStatement = -1;
    if (statements.empty())
        return true;
    if (mServerWrites && mTransactionDepth > 0) {
        // Inside a transaction on a server: the savepoint, the statements and its release in
        // one round trip.
        std::vector<ServerWrites::Statement> engine;
        engine.reserve(statements.size());
        for (const auto& [text, values] : statements)
            engine.emplace_back(engineText(text), values);
        QString error;
        if (mServerWrites->ExecGuarded(QStringLiteral("station_write"), engine, error, nullptr, failedStatement))
            return true;
        mLastError = error;
        mLastBusy = mServerWrites->LastFailedLocked();
        return false;
    }
    if (!beginWrite())
        return false;
    bool ok = true;
    for (size_t k = 0; k < statements.size(); ++k) {
        // Below zero is a failure; zero rows changed is not, so an update that matches nothing
        // does not undo the others.
        if (write(statements[k].first, statements[k].second) < 0) {
            if (failedStatement)
                *failedStatement = static_cast<int>(k);
            ok = false;
            break;
        }
    }
    return endWrite(ok);
}

// Calls may be nested, and the inner levels are savepoints named by depth. The second call finds
// depth 1, creates station_nested_1 and makes the depth 2; the matching commit or rollback lowers
// it to 1 first and so arrives at the same name. The depth grows only after the engine has agreed.
bool SqlStationDatabase::BeginTransaction()
{
    settle();
    if (!IsOpen())
        return false;
    if (mTransactionDepth > 0) {
        if (!command(QStringLiteral("SAVEPOINT station_nested_%1").arg(mTransactionDepth)))
            return false;
    } else if (!beginOuter()) {
        return false;
    }
    ++mTransactionDepth;
    return true;
}

// Pushes still unanswered are settled first, but their outcomes are kept for FinishHourPush() and
// not tested here. A caller that wants an hour's failure to stop the commit has to finish its
// pushes before this call. waitForDisk has no effect on an inner level, which writes nothing to
// disk by itself.
bool SqlStationDatabase::CommitTransaction(bool waitForDisk)
{
    settle();
    if (mTransactionDepth == 0)
        return false;
    // Lowered before anything can fail: whatever the result, this level is over and must not be
    // committed or rolled back again. On false its changes have been given up.
    --mTransactionDepth;
    if (mTransactionDepth > 0) {
        if (command(QStringLiteral("RELEASE SAVEPOINT station_nested_%1").arg(mTransactionDepth)))
            return true;
        const QString why = mLastError;
        command(QStringLiteral("ROLLBACK TO SAVEPOINT station_nested_%1").arg(mTransactionDepth));
        command(QStringLiteral("RELEASE SAVEPOINT station_nested_%1").arg(mTransactionDepth));
        mLastError = why;
        return false;
    }
    // A refused setting has spoilt the transaction on a server: nothing of it is kept.
    const QString unsynced = waitForDisk ? QString() : mDialect.CommitWithoutDiskWait();
    if (!unsynced.isEmpty() && !command(unsynced)) {
        const QString why = mLastError;
        mDb.rollback();
        mLastError = why;
        return false;
    }
    if (mDb.commit())
        return true;
    mLastError = mDb.lastError().text();
    mLastBusy = mDialect.LockRefused(mDb.lastError());
    mDb.rollback();
    return false;
}

// Ends one level. An inner one is undone to its savepoint, which is then released, and the levels
// around it stay open; the outermost gives up the whole transaction. Without an open transaction
// it does nothing.
void SqlStationDatabase::RollbackTransaction()
{
    settle();
    if (mTransactionDepth == 0)
        return;
    --mTransactionDepth;
    if (mTransactionDepth > 0) {
        command(QStringLiteral("ROLLBACK TO SAVEPOINT station_nested_%1").arg(mTransactionDepth));
        command(QStringLiteral("RELEASE SAVEPOINT station_nested_%1").arg(mTransactionDepth));
        return;
    }
    mDb.rollback();
}

// The translation is the same for a connection's whole life, so it is made once per text. Close()
// and finishOpen() empty the cache, as another connection may speak another dialect.
const QString& SqlStationDatabase::engineText(const QString& bracketedText)
{
    auto it = mEngineTexts.constFind(bracketedText);
    if (it == mEngineTexts.constEnd())
        it = mEngineTexts.insert(bracketedText, sql(bracketedText));
    return it.value();
}

// The number of rows changed, or -1 on failure with mLastError and mLastBusy set. Zero means the
// statement ran and matched nothing, which SaveItem() uses to learn that a row is not there yet.
qint64 SqlStationDatabase::write(const QString& bracketedText, const QVariantList& values)
{
    settle();
    if (!IsOpen())
        return -1;
    // The direct paths bind the values themselves and keep their own prepared statements, so this
    // branch does not touch mStatements. At most one of the two pointers is set, hence the choice
    // by mServerWrites alone.
    if (mServerWrites || mFileStatements) {
        qint64 rows = 0;
        QString error;
        const QString& text = engineText(bracketedText);
        if (!(mServerWrites ? mServerWrites->Exec(text, values, error, &rows) : mFileStatements->Exec(text, values, error, &rows))) {
            mLastError = error;
            mLastBusy = mServerWrites ? mServerWrites->LastFailedLocked() : mFileStatements->LastFailedBusy();
            return -1;
        }
        return rows;
    }
    QSqlQuery* q = statement(bracketedText);
    if (!q)
        return -1;
    const bool ok = run(*q, values);
    if (!ok) {
        mLastError = q->lastError().text();
        mLastBusy = mDialect.LockRefused(q->lastError());
    }
    const qint64 rows = ok ? q->numRowsAffected() : -1;
    q->finish();
    return rows;
}

// --- reading items -----------------------------------------------------------------------

QString SqlStationDatabase::selectItems() const
{
    // Bracketed: statement() brings it to the engine's form.
    static const QString text = QStringLiteral("SELECT [") + logColumns().join(QStringLiteral("],[")) + QStringLiteral("] FROM [Log]");
    return text;
}

namespace {

// A number column holding something that is no number (text in a file database's column):
// the first such column of a row, for the row's read problem.
struct Unreadable {
    // Below zero means no problem found. Once set it is not replaced, so the problem reported is
    // the leftmost one among the columns read.
    int column = -1;
    QString value;
    // Called for the values the drivers do not hand out as numbers.
    void Check(const QVariant& v, int c)
    {
        // Numbers and nulls pass unexamined; only text and bytes can fail. The text "12" converts
        // and is accepted, while "abc" in ItemType is noted and the item later says that its
        // ItemType holds 'abc', which is not a number.
        const int type = v.typeId();
        if (column >= 0 || (type != QMetaType::QString && type != QMetaType::QByteArray))
            return;
        bool ok = false;
        v.toDouble(&ok);
        if (!ok) {
            column = c;
            value = v.toString();
        }
    }
    QString Problem(const QStringList& names) const
    {
        if (column < 0)
            return {};
        return QStringLiteral("its %1 holds '%2', which is not a number")
            .arg(column < names.size() ? names.at(column) : QString::number(column + 1), value.left(40));
    }
};

// A value as QVariant's own conversions give it, straight from the kinds the drivers hand
// out for numbers (the general conversion is the slow part of reading a row); Bad notes one
// that is no number.
qint32 wholeOf(const QVariant& v, int c, Unreadable& bad)
{
    if (v.typeId() == QMetaType::LongLong) {
        const qlonglong n = *static_cast<const qlonglong*>(v.constData());
        // A 64-bit value outside the 32-bit range is not cast here, it falls through to QVariant's
        // own conversion below. That keeps the fast way and the general way from giving different
        // results for the same value.
        if (n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max())
            return static_cast<qint32>(n);
    } else if (v.typeId() == QMetaType::Int) {
        return *static_cast<const int*>(v.constData());
    }
    bad.Check(v, c);
    return v.toInt();
}

qint64 longOf(const QVariant& v, int c, Unreadable& bad)
{
    if (v.typeId() == QMetaType::LongLong)
        return *static_cast<const qlonglong*>(v.constData());
    bad.Check(v, c);
    return v.toLongLong();
}

double doubleOf(const QVariant& v, int c, Unreadable& bad)
{
    if (v.typeId() == QMetaType::Double)
        return *static_cast<const double*>(v.constData());
    bad.Check(v, c);
    return v.toDouble();
}

float floatOf(const QVariant& v, int c, Unreadable& bad)
{
    if (v.typeId() == QMetaType::Double)
        return static_cast<float>(*static_cast<const double*>(v.constData()));
    bad.Check(v, c);
    return v.toFloat();
}

// Each column of a query's row as QVariant's own conversions give it.
qint32 wholeAt(const QSqlQuery& q, int c, Unreadable& bad) { return wholeOf(q.value(c), c, bad); }
qint64 longAt(const QSqlQuery& q, int c, Unreadable& bad) { return longOf(q.value(c), c, bad); }
double doubleAt(const QSqlQuery& q, int c, Unreadable& bad) { return doubleOf(q.value(c), c, bad); }
float floatAt(const QSqlQuery& q, int c, Unreadable& bad) { return floatOf(q.value(c), c, bad); }
QString textAt(const QSqlQuery& q, int c) { return q.value(c).toString(); }

// The same from a row read straight from the engine (a file's or a server's): the kinds it
// holds are taken as they are, anything else through the same conversions.
template <typename Row>
qint32 wholeAt(const Row& r, int c, Unreadable& bad)
{
    // These templates serve the direct row types. A QSqlQuery goes to the plain functions above
    // instead, because C++ prefers a non-template function when both match equally well, and that
    // is what lets itemFrom() be written once for all three sources.
    qint64 n = 0;
    if (r.Integer(c, n) && n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max())
        return static_cast<qint32>(n);
    return wholeOf(r.value(c), c, bad);
}
template <typename Row>
qint64 longAt(const Row& r, int c, Unreadable& bad)
{
    qint64 n = 0;
    return r.Integer(c, n) ? n : longOf(r.value(c), c, bad);
}
template <typename Row>
double doubleAt(const Row& r, int c, Unreadable& bad)
{
    double d = 0;
    return r.Real(c, d) ? d : doubleOf(r.value(c), c, bad);
}
template <typename Row>
float floatAt(const Row& r, int c, Unreadable& bad)
{
    double d = 0;
    return r.Real(c, d) ? static_cast<float>(d) : floatOf(r.value(c), c, bad);
}
template <typename Row>
QString textAt(const Row& r, int c)
{
    QString t;
    return r.Text(c, t) ? t : r.value(c).toString();
}

// An item from a row of the log's columns in their stored order (a query or a row read
// straight from the engine, which give the same values).
template <typename Source>
IScheduledLogItemPtr itemFrom(const Source& q, const IScheduledLogItem::CartLookup& lookup)
{
    auto i = std::make_shared<IScheduledLogItem>();
    Unreadable bad;
    // The numbers are positions in logColumns(), which selectItems() lists in the same order; the
    // row must come from that list of columns. Each numeric read passes bad along, so one damaged
    // column does not stop the rest from being read.
    i->SetReference(doubleAt(q, 0, bad));
    i->SetScheduledHour(longAt(q, 1, bad));
    i->SetItemType(wholeAt(q, 2, bad));
    i->SetItemSubType(wholeAt(q, 3, bad));
    i->SetItemStatus(wholeAt(q, 4, bad));
    i->SetReferenceTime(floatAt(q, 5, bad));
    i->SetItemDateTime(doubleAt(q, 6, bad));
    i->SetEstimatedStartDateTime(doubleAt(q, 7, bad));
    i->SetBreakCategory(static_cast<qint16>(wholeAt(q, 8, bad)));
    i->SetScheduledCategory(wholeAt(q, 9, bad));
    i->SetHDReference(textAt(q, 10));
    i->SetItemTitle(textAt(q, 11));
    i->SetItemDescription(textAt(q, 12));
    i->SetItemNotes(textAt(q, 13));
    i->SetSchedulerReference(textAt(q, 14));
    i->SetSchedulerReference2(textAt(q, 15));
    i->SetExternalNumber(wholeAt(q, 16, bad));
    i->SetSuppliedNumber(wholeAt(q, 17, bad));
    i->SetItemTitleNumber(wholeAt(q, 18, bad));
    i->SetArtistNumber(1, wholeAt(q, 19, bad));
    i->SetArtistNumber(2, wholeAt(q, 20, bad));
    i->SetArtistNumber(3, wholeAt(q, 21, bad));
    i->SetAlbumNumber(wholeAt(q, 22, bad));
    i->SetLength1(floatAt(q, 23, bad));
    i->SetLength2(floatAt(q, 24, bad));
    i->SetTransition1(wholeAt(q, 25, bad));
    i->SetTransition2(wholeAt(q, 26, bad));
    i->SetHourLength(floatAt(q, 27, bad));
    i->SetExtraValue1(floatAt(q, 28, bad));
    // The item is still handed out, with the unreadable column converted as QVariant does it,
    // which is 0 for text that is no number. Callers that must not act on such a row have to look
    // at its read problem.
    if (bad.column >= 0)
        i->SetReadProblem(bad.Problem(logColumns()));
    i->SetCartLookup(lookup);
    return i;
}

} // namespace

IScheduledLogItemPtr SqlStationDatabase::readItem(const QSqlQuery& q) const
{
    return itemFrom(q, mCartLookup);
}

// Null stands for "no rows", so callers of the methods built on it cannot tell an empty result
// from a failed one by the return value.
IScheduledLogItemsPtr SqlStationDatabase::readItems(QSqlQuery& q) const
{
    auto items = std::make_shared<IScheduledLogItems>();
    while (q.next())
        items->Add(readItem(q));
    if (items->Count() == 0)
        return nullptr;
    return items;
}

// Hands each row to the callback through the fastest path the connection has. The row's type
// differs by path, so the callback has to be a generic lambda. Rows may have been delivered before
// a failure is noticed; on false the caller should throw away what it has collected, as
// LogOutline() does.
template <typename Each>
bool SqlStationDatabase::eachRow(const QString& bracketedText, const QVariantList& values, Each&& each)
{
    settle();
    if (mFileStatements)
        return mFileStatements->Query(engineText(bracketedText), values, [&](const FileStatements::Row& row) { each(row); },
                                      mLastError);
    if (mServerWrites)
        return mServerWrites->Query(engineText(bracketedText), values, [&](const ServerWrites::Row& row) { each(row); },
                                    mLastError);
    QSqlQuery* q = statement(bracketedText);
    if (!q)
        return false;
    Finished done{*q};
    if (!run(*q, values)) {
        mLastError = q->lastError().text();
        return false;
    }
    while (q->next())
        each(std::as_const(*q));
    // next() returns false both at the end and on an error, so the error is asked for separately.
    // Otherwise a read cut short would pass for a complete one.
    if (q->lastError().isValid()) {
        mLastError = q->lastError().text();
        return false;
    }
    return true;
}

// Null when no row matches and when the read fails. whereAndOrder becomes part of the statement's
// text and of the cache key, so it should be fixed wording with the values bound through "?"; a
// number written into it would prepare a new statement for each value.
IScheduledLogItemPtr SqlStationDatabase::oneItem(const QString& whereAndOrder, const QVariantList& values)
{
    QSqlQuery* q = statement(selectItems() + QLatin1Char(' ') + whereAndOrder + QStringLiteral(" LIMIT 1"));
    if (!q)
        return nullptr;
    Finished done{*q};
    if (!run(*q, values) || !q->next())
        return nullptr;
    return readItem(*q);
}

IScheduledLogItemsPtr SqlStationDatabase::GetScheduledLogItems(const QString& filter, const QString& sort)
{
    // The filter is one "Column=number" condition on a column of [Log]; anything else (which
    // would put outside text into the statement) is refused.
    static const QRegularExpression re(QStringLiteral("^\\s*\\[?([A-Za-z][A-Za-z0-9]*)\\]?\\s*=\\s*(-?[0-9]+(?:\\.[0-9]+)?)\\s*$"));
    // Accepts for instance "ScheduledHour=42" or "[ItemType] = -3.5". The first group is the
    // column's name and the second the number, which is bound as a value and does not enter the
    // statement.
    const QRegularExpressionMatch m = re.match(filter);
    if (!IsOpen() || !m.hasMatch())
        return nullptr;
    const QStringList& cols = logColumns();
    // Compares without regard to case but returns the schema's own spelling, so "itemtype" and
    // "ItemType" lead to the same cached statement. Empty means there is no such column.
    auto known = [&](const QString& name) -> QString {
        for (const QString& c : cols)
            if (c.compare(name, Qt::CaseInsensitive) == 0)
                return c;
        return QString();
    };
    const QString column = known(m.captured(1));
    // The sort is a single column, with or without brackets. Anything more, such as "ItemDateTime
    // DESC", matches no column and makes the whole call return null. Rows that share a value in
    // another sort column are put in reference order, so the order is the same on each run.
    QString order = sort.trimmed();
    order.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    const QString orderColumn = order.isEmpty() ? QStringLiteral("Reference") : known(order);
    if (column.isEmpty() || orderColumn.isEmpty())
        return nullptr;
    // Both names are known columns, so the text can be cached as it stands.
    QSqlQuery* q = statement(selectItems() + QStringLiteral(" WHERE [") + column + QStringLiteral("]=? ORDER BY [") + orderColumn
                             + (orderColumn == QLatin1String("Reference") ? QStringLiteral("]") : QStringLiteral("],[Reference]")));
    if (!q)
        return nullptr;
    Finished done{*q};
    const QString value = m.captured(2);
    // Bound as a whole number when it has no decimal point. Hour keys are 64-bit whole numbers,
    // and a double would lose the last digits of a very large one.
    if (!run(*q, {value.contains(QLatin1Char('.')) ? QVariant(value.toDouble()) : QVariant(value.toLongLong())}))
        return nullptr;
    return readItems(*q);
}

IScheduledLogItemsPtr SqlStationDatabase::ItemsOfHour(qint64 hourKey)
{
    return GetScheduledLogItems(QStringLiteral("ScheduledHour=%1").arg(hourKey), QStringLiteral("Reference"));
}

// Reads a range of hours in one statement, both ends included. Hours without rows have no entry in
// the map, and a failed read gives an empty map, so callers that need to tell failure apart can
// use LogOutline().
std::map<qint64, IScheduledLogItemsPtr> SqlStationDatabase::ItemsOfHours(qint64 firstHourKey, qint64 lastHourKey)
{
    std::map<qint64, IScheduledLogItemsPtr> hours;
    if (!IsOpen() || lastHourKey < firstHourKey)
        return hours;
    // Through the hour index alone, unsorted: each hour's few rows are put in reference order
    // here (an ORDER BY would have the engine sort the whole range first).
    static const QString text = selectItems() + QStringLiteral(" WHERE [ScheduledHour]>=? AND [ScheduledHour]<=?");
    std::map<qint64, std::vector<IScheduledLogItemPtr>> rows;
    // Remembers the list of the hour last seen, which spares a search of the map while rows of one
    // hour follow each other. The pointer stays good as hours are added, since a std::map does not
    // move its entries.
    std::vector<IScheduledLogItemPtr>* current = nullptr;
    qint64 currentKey = 0;
    auto take = [&](IScheduledLogItemPtr item) {
        if (!current || item->ScheduledHour() != currentKey) {
            currentKey = item->ScheduledHour();
            current = &rows[currentKey];
        }
        current->push_back(std::move(item));
    };
    if (!eachRow(text, {firstHourKey, lastHourKey}, [&](const auto& row) { take(itemFrom(row, mCartLookup)); }))
        return hours;
    for (auto& [key, items] : rows) {
        std::stable_sort(items.begin(), items.end(),
                         [](const IScheduledLogItemPtr& a, const IScheduledLogItemPtr& b) { return a->Reference() < b->Reference(); });
        auto list = std::make_shared<IScheduledLogItems>();
        for (IScheduledLogItemPtr& item : items)
            list->Add(std::move(item));
        hours.emplace(key, std::move(list));
    }
    return hours;
}

namespace {

// An outline from a row of the outline's columns, converted as itemFrom converts them.
template <typename Source>
tyLogOutline outlineFrom(const Source& q)
{
    tyLogOutline o;
    Unreadable bad;
    // The positions follow the SELECT in LogOutline(), not the stored order of [Log]:
    // BreakCategory is 6 here and 8 in itemFrom(). The names listed below for the read problem
    // have to stay in the same order.
    o.Reference = doubleAt(q, 0, bad);
    o.ScheduledHour = longAt(q, 1, bad);
    o.ItemType = wholeAt(q, 2, bad);
    o.ItemSubType = wholeAt(q, 3, bad);
    o.ItemStatus = wholeAt(q, 4, bad);
    o.ReferenceTime = floatAt(q, 5, bad);
    o.BreakCategory = static_cast<qint16>(wholeAt(q, 6, bad));
    if (bad.column >= 0) {
        static const QStringList names = {QStringLiteral("Reference"), QStringLiteral("ScheduledHour"), QStringLiteral("ItemType"),
                                          QStringLiteral("ItemSubType"), QStringLiteral("ItemStatus"),
                                          QStringLiteral("ReferenceTime"), QStringLiteral("BreakCategory")};
        o.ReadProblem = bad.Problem(names);
    }
    return o;
}

} // namespace

// A lighter read than whole items, for callers that need the shape of the log. True with no rows
// is a real answer, also for a range whose last hour lies before its first; false is a failure,
// and rows is then empty.
bool SqlStationDatabase::LogOutline(qint64 firstHourKey, qint64 lastHourKey, std::vector<tyLogOutline>& rows)
{
    rows.clear();
    if (!IsOpen()) {
        mLastError = QStringLiteral("The station database is not open");
        return false;
    }
    if (lastHourKey < firstHourKey)
        return true;
    // Through the hour index, unsorted: sorted here, which is cheaper than the engine's sort.
    static const QString text = QStringLiteral("SELECT [Reference],[ScheduledHour],[ItemType],[ItemSubType],[ItemStatus],"
                                               "[ReferenceTime],[BreakCategory] FROM [Log]"
                                               " WHERE [ScheduledHour]>=? AND [ScheduledHour]<=?");
    if (!eachRow(text, {firstHourKey, lastHourKey}, [&](const auto& row) { rows.push_back(outlineFrom(row)); })) {
        rows.clear();
        return false;
    }
    auto before = [](const tyLogOutline& a, const tyLogOutline& b) {
        return a.ScheduledHour != b.ScheduledHour ? a.ScheduledHour < b.ScheduledHour : a.Reference < b.Reference;
    };
    // A log stored in order comes in order.
    if (!std::is_sorted(rows.begin(), rows.end(), before))
        std::stable_sort(rows.begin(), rows.end(), before);
    return true;
}

// Date-times are a day number with the time as its fraction: day 45000 and 21600 seconds (six
// hours) give 45000.25.
double SqlStationDatabase::HourStartValue(qint32 dayNumber, double hourStartSeconds) const
{
    return dayNumber + hourStartSeconds / 86400.0;
}

// The end is where the next hour starts, not its last second. For the hour from 82800 seconds on
// day 45000 it is 45000 + 86400 / 86400 = 45001, midnight of the next day.
double SqlStationDatabase::HourEndValue(qint32 dayNumber, double hourStartSeconds) const
{
    return dayNumber + (hourStartSeconds + 3600.0) / 86400.0;
}

// Selects by date-time but returns the items in reference order, which is the order of the log.
// Null covers a closed database, a failed read and a span without items.
IScheduledLogItemsPtr SqlStationDatabase::ItemsBetween(double startValue, double endValue, bool endExclusive, bool reserved)
{
    Q_UNUSED(reserved);
    if (!IsOpen())
        return nullptr;
    QSqlQuery* q = statement(selectItems() + QStringLiteral(" WHERE [ItemDateTime]>=? AND [ItemDateTime]") + (endExclusive ? QStringLiteral("<?") : QStringLiteral("<=?"))
                             + QStringLiteral(" ORDER BY [Reference]"));
    if (!q)
        return nullptr;
    Finished done{*q};
    // Times are fractions of a day and may differ in their last digits, so an exact comparison
    // could miss an item at either edge. The start is moved half a second down. An included end
    // moves half a second up; an excluded end moves down, so that an item at the end itself stays
    // out even if stored a shade below it.
    if (!run(*q, {startValue - kHalfSecond, endExclusive ? endValue - kHalfSecond : endValue + kHalfSecond}))
        return nullptr;
    return readItems(*q);
}

// Both outputs are set for whatever type is passed in. A type not listed is reported as neither
// known nor checked, so a new item type has to be added to one of the two groups.
void SqlStationDatabase::ItemTypeTest(qint32 itemType, bool& known, bool& checked) const
{
    switch (itemType) {
    case IScheduledLogItem::TypeSong:
    case IScheduledLogItem::TypeLink:
    case IScheduledLogItem::TypeAdvert:
        known = true;
        checked = true; // items that play a cart
        break;
    case IScheduledLogItem::TypeHourStart:
    case IScheduledLogItem::TypeHourEnd:
    case IScheduledLogItem::TypeAdvertBreak:
        known = true;
        checked = false;
        break;
    default:
        known = false;
        checked = false;
    }
}

IScheduledLogItemPtr SqlStationDatabase::NewScheduledLogItem() const
{
    auto i = std::make_shared<IScheduledLogItem>();
    i->SetCartLookup(mCartLookup);
    return i;
}

// The comparison is exact, so the reference has to be the very double read from the log. One
// rebuilt from rounded text may miss its row.
IScheduledLogItemPtr SqlStationDatabase::GetItem(double reference, bool)
{
    return oneItem(QStringLiteral("WHERE [Reference]=?"), {reference});
}

IScheduledLogItemPtr SqlStationDatabase::NextItem(double reference, bool)
{
    return oneItem(QStringLiteral("WHERE [Reference]>? ORDER BY [Reference]"), {reference});
}

// Three cases: the item is itself an hour start, it lies in an hour whose start is looked for at
// or before it, or no item has this reference and the nearest hour start before it is taken. In
// the second case the result stays within the item's own scheduled hour and is null if that has no
// start.
IScheduledLogItemPtr SqlStationDatabase::HourStartItem(double reference)
{
    IScheduledLogItemPtr item = GetItem(reference);
    if (item && item->ItemType() == IScheduledLogItem::TypeHourStart)
        return item;
    // "+" keeps the item-type index out: the hour's own rows are few, the hour starts many.
    if (item)
        return oneItem(QStringLiteral("WHERE +[ItemType]=? AND [ScheduledHour]=? AND [Reference]<=? ORDER BY [Reference] DESC"),
                       {IScheduledLogItem::TypeHourStart, item->ScheduledHour(), reference});
    return oneItem(QStringLiteral("WHERE [ItemType]=? AND [Reference]<=? ORDER BY [Reference] DESC"),
                   {IScheduledLogItem::TypeHourStart, reference});
}

IScheduledLogItemPtr SqlStationDatabase::FirstItem()
{
    return oneItem(QStringLiteral("ORDER BY [Reference]"), {});
}

IScheduledLogItemPtr SqlStationDatabase::LastItem()
{
    return oneItem(QStringLiteral("ORDER BY [Reference] DESC"), {});
}

// Only the sign of direction counts, and zero goes forward. When there is no neighbour, the
// reference passed in comes back with atEnd set, so a caller stepping through the log stays where
// it is.
double SqlStationDatabase::NeighbourReference(double reference, qint32 direction, bool& atEnd)
{
    atEnd = false;
    IScheduledLogItemPtr item = direction < 0
        ? oneItem(QStringLiteral("WHERE [Reference]<? ORDER BY [Reference] DESC"), {reference})
        : oneItem(QStringLiteral("WHERE [Reference]>? ORDER BY [Reference]"), {reference});
    if (!item) {
        atEnd = true;
        return reference;
    }
    return item->Reference();
}

// Finds an hour's start item by its time, within half a second either way, and returns its
// reference. Should several match, the lowest wins, which is worked out here because the statement
// gives no order. 0.0 means none was found.
double SqlStationDatabase::HourReference(double dateTime)
{
    if (!IsOpen())
        return 0.0;
    // Only the date-time index narrows this to a few rows: no ORDER BY on the key (the
    // engine would walk the whole log in key order) and "+" keeps the item-type index out.
    QSqlQuery* q = statement(QStringLiteral("SELECT [Reference] FROM [Log] WHERE [ItemDateTime]>=? AND [ItemDateTime]<=? AND +[ItemType]=?"));
    if (!q)
        return 0.0;
    Finished done{*q};
    if (!run(*q, {dateTime - kHalfSecond, dateTime + kHalfSecond, IScheduledLogItem::TypeHourStart}))
        return 0.0;
    double best = 0.0;
    // Kept apart from best, whose starting value of 0 is lower than the references SaveItem()
    // assigns. Comparing with it alone would never accept a first candidate.
    bool found = false;
    while (q->next()) {
        const double r = q->value(0).toDouble();
        if (!found || r < best) {
            best = r;
            found = true;
        }
    }
    return best;
}

double SqlStationDatabase::ReferenceDateTime(double reference)
{
    IScheduledLogItemPtr item = GetItem(reference);
    return item ? item->ItemDateTime() : 0.0;
}

namespace {

// The one value of an aggregate query; 0 when there is none.
double aggregate(QSqlQuery* q, const QVariantList& values)
{
    if (!q)
        return 0;
    Finished done{*q};
    // MAX or MIN over no rows still gives one row, holding NULL, so the null test is what
    // recognises an empty log; next() alone would not.
    if (!run(*q, values) || !q->next() || q->value(0).isNull())
        return 0;
    return q->value(0).toDouble();
}

} // namespace

// Tests one flag in the status, whatever other flags are set with it, and returns the highest
// reference among such hour starts. 0 means no hour is marked.
double SqlStationDatabase::LastMarkedHourReference()
{
    return aggregate(statement(QStringLiteral("SELECT MAX([Reference]) FROM [Log] WHERE [ItemType]=? AND ([ItemStatus] & ?)<>0")),
                     {IScheduledLogItem::TypeHourStart, IScheduledLogItem::StatusHourHasAdverts});
}

// The two arguments are not used: the whole log is looked at. An empty log gives 0, the same as
// for LatestItemTime().
double SqlStationDatabase::EarliestItemTime(qint32, qint32)
{
    return aggregate(statement(QStringLiteral("SELECT MIN([ItemDateTime]) FROM [Log]")), {});
}

double SqlStationDatabase::LatestItemTime(qint32, qint32)
{
    return aggregate(statement(QStringLiteral("SELECT MAX([ItemDateTime]) FROM [Log]")), {});
}

// --- writing items -----------------------------------------------------------------------

bool SqlStationDatabase::writeItem(const IScheduledLogItem& item, double reference, bool insert)
{
    return writeItemRows(item, reference, insert) > 0;
}

// Returns -1 on failure, 1 for an insert and the number of rows changed for an update. The 0 of an
// update tells SaveItem() that no row has this reference, which the plain yes or no of writeItem()
// would hide.
int SqlStationDatabase::writeItemRows(const IScheduledLogItem& item, double reference, bool insert)
{
    static const QString insertText = [] {
        const QStringList& cols = logColumns();
        QStringList marks;
        for (qsizetype i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        return QStringLiteral("INSERT INTO [Log] ([") + cols.join(QStringLiteral("],[")) + QStringLiteral("]) VALUES (")
               + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }();
    const QString& updateText = updateItemText();
    QVariantList values = itemValues(item, reference);
    // The insert wants the key first, as itemValues() gives it; the update wants it last, for its
    // WHERE. Both forms bind the same number of values, so a mix-up here would not be caught by
    // their count.
    if (!insert) {
        values.removeFirst();
        values.append(reference);
    }
    const qint64 rows = write(insert ? insertText : updateText, values);
    return rows < 0 ? -1 : insert ? 1 : static_cast<int>(rows);
}

// A reference of zero or less asks for a new row at the end of the log; a positive one overwrites
// the row that has it or creates it. The item is not changed, so the reference chosen for a new
// row is not reported back. Infinite and not-a-number references are refused because they could
// not be ordered.
bool SqlStationDatabase::SaveItem(double reference, const IScheduledLogItem& item, bool)
{
    if (!IsOpen() || !std::isfinite(reference))
        return false;
    if (reference <= 0) {
        // A new item at the end of the log.
        IScheduledLogItemPtr last = LastItem();
        // The last reference is rounded down before the step is added, which brings the log back
        // to whole numbers after insertions between rows. After 1234.5 the new item gets 1234 +
        // ReferenceStep.
        reference = (last ? std::floor(last->Reference()) : 0.0) + ReferenceStep;
        return writeItem(item, reference, true);
    }
    // Changed in place when the row is there, else added.
    const int rows = writeItemRows(item, reference, false);
    // Zero rows is the one case that goes on to the insert. A failed update must not, or a refused
    // write would be followed by a second attempt that hides the first error.
    if (rows != 0)
        return rows > 0;
    return writeItem(item, reference, true);
}

// One run of InsertItemsAfterEach() with its neighbours read here. On success the items passed in
// have their new references and hours; on failure they are as they were.
bool SqlStationDatabase::InsertItemsAfter(double afterReference, IScheduledLogItems& items)
{
    if (!IsOpen())
        return false;
    // The item and the one after it in one read.
    QSqlQuery* q = statement(selectItems() + QStringLiteral(" WHERE [Reference]>=? ORDER BY [Reference] LIMIT 2"));
    if (!q)
        return false;
    std::vector<tyItemsAfter> runs(1);
    {
        // The inner block ends the read before the insert starts, so the shared query holds no
        // result open while the log is written.
        Finished done{*q};
        if (!run(*q, {afterReference}))
            return false;
        if (q->next()) {
            IScheduledLogItemPtr first = readItem(*q);
            // The statement asks for references at or above the given one, so the first row may be
            // a later item when the wanted one is gone. Without this test the new items would be
            // put after the wrong row.
            if (first->Reference() == afterReference) {
                runs[0].After = first;
                // -1 says that the item is the last of the log. It must not be 0, which
                // insertStatements() takes as "not known" and answers with another read.
                runs[0].NextReference = q->next() ? readItem(*q)->Reference() : -1;
            }
        }
    }
    if (!runs[0].After) {
        mLastError = QStringLiteral("The item to insert after is not in the scheduled log");
        return false;
    }
    runs[0].Items = &items;
    return InsertItemsAfterEach(runs);
}

namespace {

// A new item takes its hour from the item it follows, and its date-time when it has none.
void stamp(IScheduledLogItem& item, const IScheduledLogItem& after)
{
    // The hour is always taken over, replacing whatever the new item had, since an item belongs to
    // the hour it stands in. A date-time of 0 means none was given.
    item.SetScheduledHour(after.ScheduledHour());
    if (item.ItemDateTime() == 0)
        item.SetItemDateTime(after.ItemDateTime());
}

// The runs' new items given the references they were stored at.
void takeReferences(std::vector<tyItemsAfter>& runs, const std::vector<std::vector<double>>& refs)
{
    // Called after the writes have succeeded, never before, so that items in memory do not claim
    // references the log does not hold. Runs and their items must be the same, in the same order,
    // as when refs was worked out. Item() counts from 1 while refs counts from 0.
    for (size_t r = 0; r < runs.size(); ++r) {
        for (qint32 k = 0; k < runs[r].Items->Count(); ++k) {
            IScheduledLogItemPtr item = runs[r].Items->Item(k + 1);
            item->SetReference(refs[r][static_cast<size_t>(k)]);
            stamp(*item, *runs[r].After);
        }
    }
}

} // namespace

// Builds the statements first and then runs them as one unit, so either the items of all runs are
// in the log or none is. Runs without items are passed over.
bool SqlStationDatabase::InsertItemsAfterEach(std::vector<tyItemsAfter>& runs)
{
    if (!IsOpen())
        return false;
    std::vector<std::pair<QString, QVariantList>> statements;
    std::vector<std::vector<double>> refs;
    if (!insertStatements(runs, statements, refs) || !guarded(statements))
        return false;
    takeReferences(runs, refs);
    return true;
}

bool SqlStationDatabase::insertStatements(const std::vector<tyItemsAfter>& runs,
                                          std::vector<std::pair<QString, QVariantList>>& statements,
                                          std::vector<std::vector<double>>& refs)
{
    // Each run's references, evenly spread between its neighbours; each must be a distinct
    // value strictly between.
    refs.assign(runs.size(), {});
    // First pass: the references of all runs are worked out and checked before any statement is
    // built, so a run without room stops the call with nothing written. Each run is spaced against
    // its own neighbours only, so no two runs should follow the same item.
    qint32 total = 0;
    for (size_t r = 0; r < runs.size(); ++r) {
        const tyItemsAfter& run = runs[r];
        if (!run.After || !run.Items) {
            mLastError = QStringLiteral("The item to insert after is not in the scheduled log");
            return false;
        }
        const qint32 n = run.Items->Count();
        if (n == 0)
            continue;
        total += n;
        double next = run.NextReference;
        // The caller may leave the following item's reference at 0 to have it looked up. A
        // positive one is used as given, without a read, and so must be up to date.
        if (next == 0) {
            IScheduledLogItemPtr after = NextItem(run.After->Reference());
            next = after ? after->Reference() : -1;
        }
        const double low = run.After->Reference();
        // At the end of the log no upper neighbour exists, so one is made up n + 1 steps away and
        // the new items land one ReferenceStep apart.
        const double high = next > low ? next : low + ReferenceStep * (n + 1);
        double previous = low;
        for (qint32 k = 1; k <= n; ++k) {
            const double ref = low + (high - low) * (double(k) / double(n + 1));
            // Divides the gap into n + 1 equal parts: four items between 10 and 20 get 12, 14, 16
            // and 18. After many insertions in one place the gap can shrink until neighbouring
            // results round to the same double; two rows would then share a key, which this test
            // refuses.
            if (!(ref > previous) || !(ref < high)) {
                mLastError = QStringLiteral("There is no room left between two items of the scheduled log");
                return false;
            }
            refs[r].push_back(ref);
            previous = ref;
        }
    }
    if (total == 0)
        return true;
    // Rows go many to a statement: on a server each statement is a round trip.
    constexpr qint32 kRowsPerStatement = std::tuple_size_v<decltype(mInsertTexts)> - 1;
    static const QString rowMarks = [] {
        QStringList marks;
        for (qsizetype i = 0; i < logColumns().size(); ++i)
            marks << QStringLiteral("?");
        return QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }();
    QVariantList values;
    qint32 rows = 0;
    // Turns the collected rows into one INSERT. The closing call after the loops writes the
    // remainder, and the test for zero rows keeps it from adding an empty statement when the last
    // one was exactly full.
    auto flush = [&] {
        if (rows == 0)
            return;
        // Indexed by the number of rows, so full statements share one text and each size of
        // remainder has its own. The array is one longer than the largest statement because index
        // 0 is not used. Reusing texts matters, as each new one has to be prepared on the
        // connection.
        QString& text = mInsertTexts[static_cast<size_t>(rows)];
        if (text.isEmpty()) {
            QStringList marks;
            for (qint32 k = 0; k < rows; ++k)
                marks << rowMarks;
            text = QStringLiteral("INSERT INTO [Log] ([") + logColumns().join(QStringLiteral("],[")) + QStringLiteral("]) VALUES ")
                   + marks.join(QLatin1Char(','));
        }
        statements.emplace_back(text, std::move(values));
        values = QVariantList();
        rows = 0;
    };
    for (size_t r = 0; r < runs.size(); ++r) {
        for (qint32 k = 0; k < runs[r].Items->Count(); ++k) {
            // A copy is stamped, not the caller's item, because the statements may still fail;
            // takeReferences() makes the same change to the originals afterwards.
            IScheduledLogItem copy = *runs[r].Items->Item(k + 1);
            stamp(copy, *runs[r].After);
            values += itemValues(copy, refs[r][static_cast<size_t>(k)]);
            if (++rows == kRowsPerStatement)
                flush();
        }
    }
    flush();
    return true;
}

// Works out when each item after an hour's start will begin and appends the statements that store
// it; nothing is written here. known replaces the read from the log and must hold the rows that
// follow the start, in reference order. With stored given, the whole start row is rewritten from
// it; without, only its length and time. The start row's statement comes last, which
// FinishHourPush() relies on.
bool SqlStationDatabase::updateHour(const IScheduledLogItem& start, double startDateTime, bool times, bool lengths,
                                    std::vector<std::pair<QString, QVariantList>>& statements,
                                    const std::vector<IScheduledLogItemPtr>* known, IScheduledLogItem* stored)
{
    std::vector<IScheduledLogItemPtr> read;
    if (!known) {
        // The hour's rows through its index; a condition on the key as well would let the
        // server walk the key from the hour to the log's end instead.
        QSqlQuery* q = statement(selectItems() + QStringLiteral(" WHERE [ScheduledHour]=? ORDER BY [Reference]"));
        if (!q)
            return false;
        Finished done{*q};
        if (!run(*q, {start.ScheduledHour()}))
            return false;
        while (q->next()) {
            IScheduledLogItemPtr i = readItem(*q);
            // The statement selects by hour alone, so rows standing before this start, which may
            // share its key, are passed over here.
            if (i->Reference() <= start.Reference())
                continue;
            if (i->ItemType() == IScheduledLogItem::TypeHourStart)
                break; // the next hour
            read.push_back(i);
        }
        known = &read;
    }
    // Each item starts when the ones before it in the hour have run; the hour's end item
    // closes the hour. Rows that already hold their time are not written again; the others
    // are written a few dozen to a statement.
    double offset = 0;
    std::vector<std::pair<double, double>> changes; // reference, estimated start
    for (const IScheduledLogItemPtr& i : *known) {
        if (i->ItemType() == IScheduledLogItem::TypeHourStart)
            break;
        // The offset is in seconds. After a start at 45000.25 and items of 180 and 30.5 seconds,
        // the third item is estimated at 45000.25 + 210.5 / 86400.
        const double estimated = startDateTime + offset / 86400.0;
        // An exact comparison is right here: the same lengths added in the same order give the
        // same double, so a second run over an unchanged hour writes no item times.
        if (times && i->EstimatedStartDateTime() != estimated) {
            changes.emplace_back(i->Reference(), estimated);
            // Rows the caller handed in get their new time at once, before the statements have
            // run. SendHourPush() passes copies for that reason.
            if (known != &read)
                i->SetEstimatedStartDateTime(estimated);
        }
        // Tested after the time was set, so the end item gets its own estimate too, while its
        // length and whatever follows it do not count towards the hour.
        if (i->ItemType() == IScheduledLogItem::TypeHourEnd)
            break;
        if (i->Length1() > 0)
            offset += i->Length1();
    }
    constexpr size_t kRowsPerStatement = std::tuple_size_v<decltype(mCaseTexts)> - 1;
    for (size_t first = 0; first < changes.size(); first += kRowsPerStatement) {
        const size_t n = std::min(kRowsPerStatement, changes.size() - first);
        QVariantList values;
        values.reserve(static_cast<qsizetype>(3 * n));
        // The order of the values follows the placeholders: first the pairs of reference and time
        // for the CASE, then the references again for the IN list. Two rows bind six values: ref1,
        // time1, ref2, time2, ref1, ref2.
        for (size_t k = 0; k < n; ++k)
            values << changes[first + k].first << changes[first + k].second;
        for (size_t k = 0; k < n; ++k)
            values << changes[first + k].first;
        // The statement for n rows, made once for the connection.
        QString& text = mCaseTexts[n];
        if (text.isEmpty()) {
            const QString real = mDialect.ColumnType(SqlColumnType::Real);
            QString cases, keys;
            for (size_t k = 0; k < n; ++k) {
                // The cast tells the engine the type of the placeholder. PostgreSQL takes a CASE
                // whose results are all untyped parameters to be text, and would then refuse to
                // store it in a number column. The type's name comes from the dialect, so these
                // texts are dropped when another database is opened.
                cases += QStringLiteral(" WHEN ? THEN CAST(? AS ") + real + QLatin1Char(')');
                keys += k == 0 ? QStringLiteral("?") : QStringLiteral(",?");
            }
            text = QStringLiteral("UPDATE [Log] SET [EstimatedStartDateTime]=CASE [Reference]") + cases
                   + QStringLiteral(" END WHERE [Reference] IN (") + keys + QLatin1Char(')');
        }
        statements.emplace_back(text, std::move(values));
    }
    if (stored) {
        // One new version of the start row, not one for the caller's change and one for the times.
        if (lengths)
            stored->SetHourLength(float(offset));
        if (times)
            stored->SetEstimatedStartDateTime(startDateTime);
        QVariantList values = itemValues(*stored, start.Reference());
        values.removeFirst();
        values.append(start.Reference());
        statements.emplace_back(updateItemText(), std::move(values));
        return true;
    }
    // The start row alone, limited to the columns asked for, so other changes made to the row in
    // the log are left standing. At least one of the two flags has to be set: with neither, the
    // last branch still writes the time.
    QString own;
    QVariantList values;
    if (lengths && times) {
        own = QStringLiteral("UPDATE [Log] SET [HourLength]=?,[EstimatedStartDateTime]=? WHERE [Reference]=?");
        // Narrowed to float and widened again, so that the column holds the value the item's float
        // property will have, the same as when the whole row is written.
        values = {double(float(offset)), startDateTime};
    } else if (lengths) {
        own = QStringLiteral("UPDATE [Log] SET [HourLength]=? WHERE [Reference]=?");
        values = {double(float(offset))};
    } else {
        own = QStringLiteral("UPDATE [Log] SET [EstimatedStartDateTime]=? WHERE [Reference]=?");
        values = {startDateTime};
    }
    values.append(start.Reference());
    statements.emplace_back(own, std::move(values));
    return true;
}

// Brings one hour's estimated times and length up to date as a unit. When neither is asked for it
// returns true without writing, though the start must still be found.
bool SqlStationDatabase::UpdateStartTimes(const tyStartTimeUpdate& request)
{
    if (!IsOpen())
        return false;
    // The caller's start item is used only if it carries the reference asked for and really is an
    // hour start; otherwise the log is searched. A start found that way rules out the caller's
    // rows as well, as they may belong to another hour.
    IScheduledLogItemPtr start = request.Start && request.Start->Reference() == request.StartReference
                                         && request.Start->ItemType() == IScheduledLogItem::TypeHourStart
                                     ? request.Start
                                     : HourStartItem(request.StartReference);
    if (!start) {
        mLastError = QStringLiteral("The hour's start is not in the scheduled log");
        return false;
    }
    if (!request.UpdateEstimatedTimes && !request.UpdateHourLengths)
        return true;
    const double startTime = request.StartDateTime != 0 ? request.StartDateTime : start->ItemDateTime();
    // The caller's rows stand for the hour only with the caller's start item.
    const std::vector<IScheduledLogItemPtr>* known = start == request.Start ? request.Items : nullptr;
    std::vector<std::pair<QString, QVariantList>> statements;
    if (!updateHour(*start, startTime, request.UpdateEstimatedTimes, request.UpdateHourLengths, statements, known))
        return false;
    return guarded(statements);
}

// Sends and waits in one step. If sending is refused nothing was queued, so there is no answer to
// fetch, and push.Failed already names the stage.
bool SqlStationDatabase::WriteHourPush(tyHourPush& push)
{
    return SendHourPush(push) && FinishHourPush(push);
}

// Prepares an hour's inserts, times and start row and sends them without waiting when a server
// transaction is open; otherwise they are kept and run when settled. The push is remembered by its
// address, so it must stay in place, with its runs and items unchanged, until FinishHourPush().
// True means the push is queued, not that it was written: a failure to send is reported at the
// finish.
bool SqlStationDatabase::SendHourPush(tyHourPush& push)
{
    // Set ahead of each stage, so an early return leaves the right one behind without further
    // code.
    push.Failed = tyHourPush::Inserting;
    if (!IsOpen())
        return false;
    auto p = std::make_unique<PendingPush>();
    p->Push = &push;
    if (!insertStatements(push.Runs, p->Statements, p->Refs))
        return false;
    // Marks where the inserts end in the list. With the start row known to be last,
    // FinishHourPush() can tell from an index alone which kind of statement failed.
    p->Inserts = p->Statements.size();
    push.Failed = tyHourPush::Storing;
    const tyStartTimeUpdate& t = push.Times;
    if (!t.Start || !t.Items || t.Start->Reference() != t.StartReference || t.Start->ItemType() != IScheduledLogItem::TypeHourStart) {
        mLastError = QStringLiteral("The hour's start is not in the scheduled log");
        return false;
    }
    p->Stored = *t.Start;
    const double startTime = t.StartDateTime != 0 ? t.StartDateTime : p->Stored.ItemDateTime();
    // The rows' new times are only kept once the writes stand; the new items among them are
    // moved by the references they are inserted at.
    std::unordered_map<const IScheduledLogItem*, double> inserted;
    // Matches by the items' addresses: an item counts as new in Times.Items only if it is the same
    // object as in the run. A copy would keep its old reference, and the time update would then
    // miss its row.
    for (size_t r = 0; r < push.Runs.size(); ++r)
        for (qint32 k = 0; k < push.Runs[r].Items->Count(); ++k)
            inserted.emplace(push.Runs[r].Items->Item(k + 1).get(), p->Refs[r][static_cast<size_t>(k)]);
    p->Rows.reserve(t.Items->size());
    for (const IScheduledLogItemPtr& item : *t.Items) {
        p->Rows.push_back(std::make_shared<IScheduledLogItem>(*item));
        const auto found = inserted.find(item.get());
        if (found != inserted.end())
            p->Rows.back()->SetReference(found->second);
    }
    // Works on copies of the rows and of the start, so the caller's objects do not change while
    // the outcome is open. The result needs no test, since with rows handed in and a start to
    // store there is no read that could fail.
    updateHour(p->Stored, startTime, t.UpdateEstimatedTimes, t.UpdateHourLengths, p->Statements, &p->Rows, &p->Stored);
    // Sent after an hour that failed, and not finished yet: not written, as a server's would
    // not be.
    const auto skipped = [&] {
        if (!std::any_of(mPushes.begin(), mPushes.end(), [](const std::unique_ptr<PendingPush>& e) {
                return e->Answered && e->Outcome != ServerWrites::Answer::Ok;
            }))
            return false;
        p->Answered = true;
        p->Outcome = ServerWrites::Answer::Skipped;
        p->Error = QStringLiteral("the hour was not written, as an hour sent before it failed");
        return true;
    };
    // Outside a transaction, or without direct server access, the push is queued unsent and later
    // run by guarded(), in its turn.
    if (!skipped() && mServerWrites && mTransactionDepth > 0) {
        std::vector<ServerWrites::Statement> engine;
        engine.reserve(p->Statements.size());
        for (const auto& [text, values] : p->Statements)
            engine.emplace_back(engineText(text), values);
        // A statement new to the connection is prepared by a waiting call: what was sent
        // before is answered first.
        for (const ServerWrites::Statement& st : engine) {
            if (!mServerWrites->Prepared(st.first)) {
                settle();
                break;
            }
        }
        // Asked a second time because settling above may just have brought the failure of an
        // earlier push to light, and this one must then not be sent.
        if (skipped()) {
            mPushes.push_back(std::move(p));
            return true;
        }
        // The savepoint, the statements and its release on their way in one go; the answer
        // is read when it is asked for.
        QString error;
        p->Sent = mServerWrites->SendGuarded(QStringLiteral("station_write"), engine, error);
        // A group that could not be sent has no answer on its way. Marking it answered keeps
        // settleNow() from reading the answer of another group in its place.
        if (!p->Sent) {
            p->Answered = true;
            p->Error = error;
            p->Locked = mServerWrites->LastFailedLocked();
        }
    }
    mPushes.push_back(std::move(p));
    return true;
}

// Gives queued pushes their outcome in the order they were sent, since the server answers in that
// order. With upTo it stops after that push if the next is still running on the server; with null
// it goes through the whole queue. After a failure it reads on to the end regardless, because the
// failed group's writes are undone only when the last group has been read.
void SqlStationDatabase::settleNow(const PendingPush* upTo)
{
    // guarded(), called below, settles as well. The flag marks that settling is under way, as
    // FinishHourPush() also checks, so that it does not start again from within.
    mSettling = true;
    // Kept pushes after one that failed are not written, as a server's are not run.
    bool refused = false;
    bool reached = false;
    for (const std::unique_ptr<PendingPush>& p : mPushes) {
        // What the server has after the push asked for is left to run while the caller goes
        // on; it is answered in order when asked for.
        if (reached && !refused && p->Sent && !p->Answered && mServerWrites)
            break;
        reached = reached || p.get() == upTo;
        if (p->Answered) {
            continue;
        } else if (p->Sent && mServerWrites) {
            // The error and the lock state are copied into the push right away, as the next answer
            // read would replace them.
            p->Outcome = mServerWrites->FinishGuarded(p->Error, &p->FailedStatement);
            p->Locked = mServerWrites->LastFailedLocked();
        } else if (p->Sent || refused) {
            p->Outcome = ServerWrites::Answer::Skipped;
            p->Error = QStringLiteral("the hour was not written, as an hour sent before it failed");
        } else {
            // This push runs now because some other call needed the connection. Its failure
            // belongs to the push and must not show up as that call's error, so the shared error
            // state is put back afterwards.
            const QString before = mLastError;
            const bool busyBefore = mLastBusy;
            p->Outcome = guarded(p->Statements, &p->FailedStatement) ? ServerWrites::Answer::Ok : ServerWrites::Answer::Failed;
            p->Error = mLastError;
            p->Locked = p->Outcome != ServerWrites::Answer::Ok && mLastBusy;
            mLastError = before;
            mLastBusy = busyBefore;
        }
        p->Answered = true;
        refused = refused || p->Outcome != ServerWrites::Answer::Ok;
    }
    mSettling = false;
}

// Fetches the outcome of one push and takes it off the queue, so each push is finished once. On
// success the caller's items receive the references and times now in the log; on failure they are
// unchanged and push.Failed says how far the hour got.
bool SqlStationDatabase::FinishHourPush(tyHourPush& push)
{
    auto it = std::find_if(mPushes.begin(), mPushes.end(), [&](const std::unique_ptr<PendingPush>& p) { return p->Push == &push; });
    // Close() empties the queue, so a push may be gone although it was sent. With the database
    // closed or its connection lost the message is left empty, and LastError() then adds its own
    // wording for a lost connection.
    if (it == mPushes.end()) {
        push.Failed = tyHourPush::Saving;
        mLastError = IsOpen() ? QStringLiteral("The hour's writes were not sent") : QString();
        return false;
    }
    if (!(*it)->Answered) {
        if (!mSettling)
            settleNow(it->get());
        it = std::find_if(mPushes.begin(), mPushes.end(), [&](const std::unique_ptr<PendingPush>& p) { return p->Push == &push; });
    }
    const std::unique_ptr<PendingPush> p = std::move(*it);
    mPushes.erase(it);
    // Reported as Unsent and not as busy: this hour was not at fault, and the cause is with the
    // earlier push that failed. Once that one has been finished it no longer holds up pushes sent
    // later.
    if (p->Outcome == ServerWrites::Answer::Skipped) {
        push.Failed = tyHourPush::Unsent;
        mLastError = p->Error;
        mLastBusy = false;
        return false;
    }
    if (p->Outcome != ServerWrites::Answer::Ok) {
        // A server gone away is told from a refusal by what the connection has left.
        if (mServerWrites && p->Sent)
            mServerWrites->Probe();
        // Sorts the index into a stage. With two inserts, three time updates and the start row, 0
        // and 1 are Inserting, 2 to 4 Timing and 5 Storing. An index of -1 means no single
        // statement was refused and becomes Saving; it is tested first, because as size_t it would
        // be a huge number.
        const size_t at = static_cast<size_t>(p->FailedStatement);
        push.Failed = p->FailedStatement < 0            ? tyHourPush::Saving
                      : at < p->Inserts                 ? tyHourPush::Inserting
                      : at + 1 == p->Statements.size()  ? tyHourPush::Storing
                                                        : tyHourPush::Timing;
        mLastError = p->Error;
        mLastBusy = p->Locked;
        return false;
    }
    takeReferences(push.Runs, p->Refs);
    const tyStartTimeUpdate& t = push.Times;
    *t.Start = p->Stored;
    // Rows pairs with Times.Items by position, as it was filled from that list in SendHourPush().
    // Only the estimated time is copied, since the new references have been given by
    // takeReferences() above.
    for (size_t k = 0; k < p->Rows.size(); ++k)
        (*t.Items)[k]->SetEstimatedStartDateTime(p->Rows[k]->EstimatedStartDateTime());
    push.Failed = tyHourPush::None;
    return true;
}

// Deletes the scheduled adverts of a span and brings the hours it touches up to date, all or
// nothing. Returns 0 when done, 1 when closed, 2 for a span that ends before it starts and 3 when
// a read or write failed. Both ends belong to the span, with half a second of slack.
qint32 SqlStationDatabase::RemoveScheduledAdverts(double startDateTime, double endDateTime)
{
    if (!IsOpen())
        return 1;
    // Written as a negation so that a not-a-number date, for which every comparison is false, is
    // refused as well.
    if (!(endDateTime >= startDateTime))
        return 2;
    // The hours touched: from the start of the first hour to the end.
    const double firstHour = std::floor(startDateTime * 24.0 + 1e-9) / 24.0;
    // Rounded down to the full hour, as the start may lie within one: 45000.28 is 1080006.72
    // hours, so 1080006 / 24 = 45000.25. The tiny addition keeps a time on the hour, stored a last
    // digit too low, from falling into the hour before. The hours are read completely before the
    // write begins, which frees the shared query.
    std::vector<IScheduledLogItemPtr> hours;
    {
        QSqlQuery* q = statement(selectItems() + QStringLiteral(" WHERE [ItemType]=? AND [ItemDateTime]>=? AND [ItemDateTime]<=? ORDER BY [Reference]"));
        if (!q)
            return 3;
        Finished done{*q};
        if (!run(*q, {IScheduledLogItem::TypeHourStart, firstHour - kHalfSecond, endDateTime + kHalfSecond}))
            return 3;
        while (q->next())
            hours.push_back(readItem(*q));
    }
    if (!beginWrite())
        return 3;
    // A row has to be of the advert type and subtype and carry all bits of StatusAdvert, hence the
    // comparison with the mask itself and not with zero. Other rows in the span stay.
    bool ok = write(QStringLiteral("DELETE FROM [Log] WHERE [ItemType]=? AND [ItemSubType]=? AND ([ItemStatus] & ?)=? "
                                   "AND [ItemDateTime]>=? AND [ItemDateTime]<=?"),
                    {IScheduledLogItem::TypeAdvert, IScheduledLogItem::SubTypeAdvert, IScheduledLogItem::StatusAdvert,
                     IScheduledLogItem::StatusAdvert, startDateTime - kHalfSecond, endDateTime + kHalfSecond})
              >= 0;
    for (const IScheduledLogItemPtr& h : hours) {
        if (!ok)
            break;
        // Clears this one flag and writes the other status bits back as they were read.
        if (h->ItemStatus() & IScheduledLogItem::StatusHourHasAdverts)
            ok = write(QStringLiteral("UPDATE [Log] SET [ItemStatus]=? WHERE [Reference]=?"),
                       {h->ItemStatus() & ~IScheduledLogItem::StatusHourHasAdverts, h->Reference()})
                 >= 0;
        std::vector<std::pair<QString, QVariantList>> statements;
        // Comes after the delete and on the same connection, so the hour's rows are read without
        // the adverts just removed and the length and times close up over them. Its statements run
        // one by one inside the write already begun.
        ok = ok && updateHour(*h, h->ItemDateTime(), true, true, statements);
        for (size_t k = 0; k < statements.size() && ok; ++k)
            ok = write(statements[k].first, statements[k].second) >= 0;
    }
    return endWrite(ok) ? 0 : 3;
}

bool SqlStationDatabase::RecordPush(const QString& program, double when)
{
    if (!IsOpen())
        return false;
    return StationSettingsTable::WriteAll(mDb, {{QString::fromLatin1(StationSettingNames::LastPushProgram), program},
                                                {QString::fromLatin1(StationSettingNames::LastPush), StationSettingsTable::ToText(when)}});
}

qint32 SqlStationDatabase::NewItemNumber(bool& failed)
{
    return NewItemNumbers(1, failed);
}

// Reserves count consecutive numbers and returns the first. The setting holds the last number
// taken: with "100" stored and a count of 5 it becomes "105" and the result is 101. On failure the
// result is 0 and failed is true. Inside a caller's transaction the block is only final once that
// commits.
qint32 SqlStationDatabase::NewItemNumbers(qint32 count, bool& failed)
{
    settle();
    // Set before the first check, so that each early return reports a failure and only the two
    // successful ends have to clear it.
    failed = true;
    if (!IsOpen() || count < 1)
        return 0;
    // The update takes the row's lock first, so two writers never get the same numbers; the
    // new value comes back with it.
    const QString item = QString::fromLatin1(StationSettingNames::LastItemNumber);
    static const QString takeText =
        QStringLiteral("UPDATE [Settings] SET [Value]=CAST(CAST([Value] AS INTEGER)+? AS TEXT) WHERE [Item]=? RETURNING [Value]");
    static const QString addText = QStringLiteral("INSERT INTO [Settings] ([Item],[Value]) VALUES (?,?)");
    if (mServerWrites && mTransactionDepth > 0) {
        // One round trip, guarded by a savepoint of its own.
        QByteArray value;
        QString error;
        if (!mServerWrites->ExecGuarded(QStringLiteral("station_write"), {{engineText(takeText), {count, item}}}, error, &value)) {
            mLastError = error;
            mLastBusy = mServerWrites->LastFailedLocked();
            return 0;
        }
        // The right answer when the setting does not exist yet: numbering then starts at 1, so the
        // block runs from 1 to count and count is stored as the last one taken.
        qint64 last = count;
        if (value.isNull()) {
            if (!guarded({{addText, {item, QString::number(count)}}}))
                return 0;
        } else {
            bool isNumber = false;
            last = value.toLongLong(&isNumber);
            if (!isNumber || last < count || last > std::numeric_limits<qint32>::max()) {
                // No block to give: the numbers taken are given back.
                guarded({{QStringLiteral("UPDATE [Settings] SET [Value]=CAST(CAST([Value] AS INTEGER)-? AS TEXT) WHERE [Item]=?"),
                          {count, item}}});
                mLastError = QStringLiteral("The last item number is not a number that a block can follow");
                return 0;
            }
        }
        failed = false;
        return static_cast<qint32>(last - count + 1);
    }
    QSqlQuery* take = statement(takeText);
    // The statement is prepared before the write begins, so a text the engine refuses leaves no
    // transaction to undo.
    if (!take || !beginWrite())
        return 0;
    qint64 last = 0;
    bool ok = run(*take, {count, item});
    if (!ok) {
        mLastError = take->lastError().text();
        mLastBusy = mDialect.LockRefused(take->lastError());
    }
    // A returned row holds the new last number. No row with a successful run means that the
    // setting is absent, and it is added inside the same write.
    if (ok && take->next()) {
        bool isNumber = false;
        last = take->value(0).toString().toLongLong(&isNumber);
        ok = isNumber;
    } else if (ok) {
        QSqlQuery* add = statement(QStringLiteral("INSERT INTO [Settings] ([Item],[Value]) VALUES (?,?)"));
        ok = add && run(*add, {item, QString::number(count)});
        if (add && !ok)
            mLastError = add->lastError().text();
        last = count;
    }
    // Finished before the write is ended, as SQLite may not complete a commit while a statement
    // returning rows is still open.
    take->finish();
    // The block must consist of positive numbers that fit in 32 bits. A last number below count
    // means the stored value was negative. A refusal here makes endWrite() undo the update, so no
    // numbers are used up.
    ok = ok && last >= count && last <= std::numeric_limits<qint32>::max();
    if (!endWrite(ok))
        return 0;
    failed = false;
    return static_cast<qint32>(last - count + 1);
}

// Returns a block that was not used. For first 101 and count 5 the setting goes back to "100",
// provided it still reads "105". If another writer has taken numbers since, no row matches and
// nothing changes, and the call returns true all the same. The comparison is between texts, so it
// relies on numbers being stored in plain decimal form.
bool SqlStationDatabase::GiveBackItemNumbers(qint32 first, qint32 count)
{
    if (!IsOpen() || count < 1 || first < 1)
        return false;
    // Only while the block's last number is still the last one taken.
    const qint64 last = qint64(first) + count - 1;
    return guarded({{QStringLiteral("UPDATE [Settings] SET [Value]=? WHERE [Item]=? AND [Value]=?"),
                     {QString::number(first - 1), QString::fromLatin1(StationSettingNames::LastItemNumber), QString::number(last)}}});
}

// Builds the path of a day's advert log, or a pattern with "*" for all days when dayNumber is
// negative. Kind 1 has the extension .rec, other kinds .log. Empty when the database is closed or
// no folder is set; whether the file exists is not looked at.
QString SqlStationDatabase::AdvertLogFileName(qint32 dayNumber, qint32 kind) const
{
    if (!IsOpen() || !mSettings)
        return QString();
    QString folder = mSettings->AdvertsLogsDirectory().trimmed();
    // Trailing separators of either kind are dropped because one is added when the name is put
    // together. A single one is left, so that the root folder does not turn into an empty path.
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    if (folder.isEmpty())
        return QString();
    const QString prefix = mSettings->AdvertLogsPrefix();
    const QString extension = kind == 1 ? QStringLiteral(".rec") : QStringLiteral(".log");
    if (dayNumber < 0)
        return folder + QLatin1Char('/') + prefix + QLatin1Char('*') + extension;
    const QString t = mSettings->AdvertLogsTemplate();
    // Used for an empty or unknown template. The template is compared exactly, in lower case, and
    // translated because Qt writes months as MM and reads mm as minutes. For 15 March 2023
    // "ddmmyy" gives 150323 and the default 20230315.
    QString format = QStringLiteral("yyyyMMdd");
    if (t == QLatin1String("yymmdd"))
        format = QStringLiteral("yyMMdd");
    else if (t == QLatin1String("yyddmm"))
        format = QStringLiteral("yyddMM");
    else if (t == QLatin1String("ddmmyy"))
        format = QStringLiteral("ddMMyy");
    else if (t == QLatin1String("mmddyy"))
        format = QStringLiteral("MMddyy");
    // Day numbers count from 30 December 1899, so day 1 is 31 December 1899 and day 45000 is 15
    // March 2023.
    const QDate day = QDate(1899, 12, 30).addDays(dayNumber);
    return folder + QLatin1Char('/') + prefix + day.toString(format) + extension;
}

} // namespace platform
