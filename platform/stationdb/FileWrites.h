#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// Runs write statements on a SQLite connection with their values bound straight to the
// engine's statement. Qt's binding looks each position up by a placeholder name made
// afresh for every value, which costs a push of a year of adverts more than the engine's
// own work. The statements run on the connection's own handle, so they take part in the
// transaction (and savepoints) opened through QSqlDatabase. Values are bound as Qt's
// driver binds them, so what is stored is the same either way.
class FileWrites {
public:
    // Available() is false for any other engine, or when the driver hands out no handle.
    explicit FileWrites(const QSqlDatabase& db);
    ~FileWrites();
    FileWrites(const FileWrites&) = delete;
    FileWrites& operator=(const FileWrites&) = delete;

    bool Available() const { return mDb != nullptr; }
    // Runs a statement in the engine's form with "?" placeholders bound by position. False on
    // failure, with the engine's message in error. rows gets the rows the statement changed.
    bool Exec(const QString& sql, const QVariantList& values, QString& error, qint64* rows = nullptr);

private:
    sqlite3* mDb = nullptr;
    QHash<QString, sqlite3_stmt*> mPrepared;
};

} // namespace platform
