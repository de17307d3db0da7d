#pragma once

#include <QByteArray>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

struct pg_conn;

namespace platform {

// Runs write statements on a PostgreSQL connection with their values sent apart from the
// statement text. Qt's driver writes every bound value into the text of an EXECUTE, which the
// server must parse again for each run: a push of a year of adverts spends most of its time
// there. The statements run on the connection's own session, so they take part in the
// transaction (and savepoints) opened through QSqlDatabase.
class ServerWrites {
public:
    // Available() is false for any other engine, or when the driver hands out no handle.
    explicit ServerWrites(const QSqlDatabase& db);

    bool Available() const { return mConn != nullptr; }
    // Runs a statement in the engine's form with "?" placeholders bound by position. False on
    // failure, with the server's message in error. rows gets the rows the statement changed.
    bool Exec(const QString& sql, const QVariantList& values, QString& error, qint64* rows = nullptr);

    // "?" placeholders (outside '...' literals and "..." names) numbered "$1", "$2", ...
    static QString NumberedPlaceholders(const QString& sql, int* count = nullptr);
    // The text form a value is sent in; a null value is sent as SQL NULL (isNull is set).
    static QByteArray ValueText(const QVariant& value, bool& isNull);

private:
    pg_conn* mConn = nullptr;
    QHash<QString, QByteArray> mPrepared; // statement text -> prepared name
};

} // namespace platform
