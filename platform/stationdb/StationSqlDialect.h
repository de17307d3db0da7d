#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

namespace platform {

enum class SqlEngine { Sqlite, PostgreSql };

// Column types of the station database, mapped to each engine's own.
enum class SqlColumnType {
    SmallInt,  // 16-bit
    Integer,   // 32-bit
    BigInt,    // 64-bit
    Real,      // double precision: day serials, references, lengths
    Text,
    Identity,  // 32-bit key the store assigns
};

// The few places where SQLite and PostgreSQL differ, kept together so that every other
// statement reads the same on both.
//
// Identifiers are always quoted (Log, Position, Value... may be reserved). On PostgreSQL they
// are folded to lower case, so that quoted and unquoted names, and names written in any case
// (as callers write [ADVERTS] for [Adverts]), meet the same table; SQLite compares names
// without regard to case anyway. Field names of results are matched without regard to case
// by QSqlRecord, so callers read "ScheduledHour" on both.
class StationSqlDialect {
public:
    explicit StationSqlDialect(SqlEngine engine = SqlEngine::Sqlite) : mEngine(engine) {}
    // The dialect of an open connection, by its driver.
    static StationSqlDialect For(const QSqlDatabase& db);
    // Qt driver name of an engine.
    static QString DriverName(SqlEngine engine);

    SqlEngine Engine() const { return mEngine; }
    bool IsServer() const { return mEngine == SqlEngine::PostgreSql; }

    // A table or column name, quoted.
    QString Quote(const QString& identifier) const;
    // A server database's name, quoted with its case kept (database names are not folded).
    QString QuoteDatabaseName(const QString& name) const;
    // Quotes each name and joins them with ",".
    QString QuoteList(const QStringList& identifiers) const;
    // Statement text written with bracketed names ("SELECT [Value] FROM [Settings]") made
    // into this engine's form. Text inside '...' literals is left alone.
    QString Sql(const QString& text) const;

    QString ColumnType(SqlColumnType type) const;
    // The column definition of a key the store assigns, including PRIMARY KEY.
    QString IdentityColumn(const QString& column) const;

    // INSERT INTO table (columns) VALUES (?, ...) RETURNING key: one placeholder per column.
    QString InsertReturning(const QString& table, const QStringList& columns, const QString& keyColumn) const;
    // Makes the identity of Table.Column continue after the largest stored key (after rows
    // were copied in with their keys). False when the statement failed.
    bool SyncIdentity(QSqlDatabase& db, const QString& table, const QString& column) const;

    // Run inside a transaction, lets its commit be answered before the journal reaches the
    // disk (empty when the engine's commits never wait anyway).
    QString CommitWithoutDiskWait() const;
    // Begins a transaction holding the write lock from its start, so that one that reads and
    // then writes waits for another writer instead of failing at its first write (SQLite's
    // deferred transactions cannot wait then). Empty: the driver's own begin does that.
    QString BeginWriteTransaction() const;
    // How long a statement waits for a lock another connection holds before it is refused:
    // a file's busy timeout, a server session's lock timeout.
    static constexpr int LockWaitMs = 5000;
    // Run once a server connection is open, bounds its waits for locks by LockWaitMs (empty
    // where the connection's options do that).
    QString BoundedLockWait() const;
    // Whether the error is a statement refused because another connection held a lock it
    // needed (after the wait): SQLite's busy or locked, a server's lock timeout.
    bool LockRefused(const QSqlError& error) const;
    // The server's code of a lock timeout.
    static constexpr const char* ServerLockTimeoutState = "55P03";
    // The other sessions holding locks on the database's tables that keep writers out, the
    // likeliest first, as RunLockHolders names them (empty where the engine has no such table).
    QString LockHolders() const;
    // A server's lock of the scheduling run, held by the session until let go or closed
    // (empty where the engine has none: a file database is locked by a file beside it). The
    // first answers one row with true when taken; the third names the sessions holding it.
    QString TryRunLock() const;
    QString RunUnlock() const;
    QString RunLockHolders() const;

    // The tables of the connection, as the engine names them (lower case on PostgreSQL).
    QStringList Tables(const QSqlDatabase& db) const;
    bool HasTable(const QSqlDatabase& db, const QString& table) const;

private:
    SqlEngine mEngine;
};

} // namespace platform
