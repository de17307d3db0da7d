#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <functional>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// Runs statements on a SQLite connection with their values bound straight to the engine's
// statement, and reads rows straight from it. Qt's binding looks each position up by a
// placeholder name made afresh for every value, and its reading caches every row in
// values of its own: a push of a year of adverts spent more there than in the engine. The
// statements run on the connection's own handle, so they take part in the transaction
// (and savepoints) opened through QSqlDatabase. Values are bound, and handed out, as Qt's
// driver binds and hands them out, so what is stored and read is the same either way.
class FileStatements {
public:
    // Available() is false for any other engine, or when the driver hands out no handle.
    explicit FileStatements(const QSqlDatabase& db);
    ~FileStatements();
    FileStatements(const FileStatements&) = delete;
    FileStatements& operator=(const FileStatements&) = delete;

    bool Available() const { return mDb != nullptr; }
    // Runs a statement in the engine's form with "?" placeholders bound by position. False on
    // failure, with the engine's message in error. rows gets the rows the statement changed.
    bool Exec(const QString& sql, const QVariantList& values, QString& error, qint64* rows = nullptr);
    // Whether the last statement failed because another connection holds the lock it needed
    // (after the connection's busy wait).
    bool LastFailedBusy() const { return mLastBusy; }

    // One row of a query: each column's value as QSqlQuery::value gives it.
    class Row {
    public:
        QVariant value(int column) const;
        // The column straight, when the engine holds it as that kind (false otherwise: the
        // caller then takes value()).
        bool Integer(int column, qint64& out) const;
        bool Real(int column, double& out) const;
        // Text, or no value as a null text.
        bool Text(int column, QString& out) const;

    private:
        friend class FileStatements;
        explicit Row(sqlite3_stmt* s) : mStatement(s) {}
        sqlite3_stmt* mStatement;
    };
    // Runs a query bound as Exec binds, handing each row to Each in the engine's order.
    bool Query(const QString& sql, const QVariantList& values, const std::function<void(const Row&)>& each, QString& error);

private:
    // The prepared statement with the values bound; nothing (and error set) on failure.
    sqlite3_stmt* bound(const QString& sql, const QVariantList& values, QString& error);
    // Steps the statement to its end (each row to Each when given) and resets it.
    bool runToEnd(sqlite3_stmt* s, const std::function<void(const Row&)>* each, QString& error);

    sqlite3* mDb = nullptr;
    bool mLastBusy = false;
    QHash<QString, sqlite3_stmt*> mPrepared;
};

} // namespace platform
