/*
 * Registers a numbered QtSql connection and unregisters it, the shared atomic counter keeping
 * names apart.
 */
#include "platform/stationdb/ScopedSqlConnection.h"

#include <QAtomicInteger>

namespace platform {

namespace {
QAtomicInteger<quint64> gScopedConnections;
}

ScopedSqlConnection::ScopedSqlConnection(SqlEngine engine, const QString& purpose)
    : mName(QStringLiteral("%1-scoped-%2").arg(purpose).arg(gScopedConnections.fetchAndAddRelaxed(1) + 1))
{
    mDb = QSqlDatabase::addDatabase(StationSqlDialect::DriverName(engine), mName);
}

ScopedSqlConnection::~ScopedSqlConnection()
{
    if (mDb.isOpen())
        mDb.close();
    // Emptied first: removeDatabase expects no QSqlDatabase object still holding the connection.
    mDb = QSqlDatabase();
    QSqlDatabase::removeDatabase(mName);
}

} // namespace platform
