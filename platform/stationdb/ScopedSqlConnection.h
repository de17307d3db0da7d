#pragma once

#include "platform/stationdb/StationSqlDialect.h"

#include <QSqlDatabase>
#include <QString>

namespace platform {

// A QtSql connection under a name of its own, closed and removed when the object goes:
// for work on a database that needs a connection only for a while (listing, creating,
// compacting, reading an older database). Belongs to the thread that made it.
class ScopedSqlConnection {
public:
    explicit ScopedSqlConnection(SqlEngine engine, const QString& purpose = QStringLiteral("Connection"));
    ~ScopedSqlConnection();
    ScopedSqlConnection(const ScopedSqlConnection&) = delete;
    ScopedSqlConnection& operator=(const ScopedSqlConnection&) = delete;

    QSqlDatabase& db() { return mDb; }
    const QString& Name() const { return mName; }

private:
    QString mName;
    QSqlDatabase mDb;
};

} // namespace platform
