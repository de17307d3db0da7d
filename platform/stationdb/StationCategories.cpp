/*
 * Turns a category number into its name: the item type picks one of three tables, and the row is
 * read over a Qt connection that must already be open. An unknown type, a closed connection, a
 * failed query and a missing row all give false.
 */
#include "platform/stationdb/StationCategories.h"

#include "platform/stationdb/IScheduledLogItem.h"
#include "platform/stationdb/StationSqlDialect.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace platform {

QString StationCategories::TableOf(qint32 itemType)
{
    switch (itemType) {
    case IScheduledLogItem::TypeSong: return QStringLiteral("SongCategories");
    case IScheduledLogItem::TypeLink: return QStringLiteral("LinkCategories");
    case IScheduledLogItem::TypeAdvert: return QStringLiteral("AdvertCategories");
    default: return QString();
    }
}

bool StationCategories::Lookup(qint32 itemType, qint16 categoryNumber, tyStationCategory& record) const
{
    // The record is filled before the checks, so after a false result it holds the requested
    // number and type, not those of an earlier look-up.
    record = tyStationCategory{};
    record.Number = categoryNumber;
    record.ItemType = itemType;
    const QString table = TableOf(itemType);
    QSqlDatabase db = QSqlDatabase::database(mConnectionName, false);
    if (table.isEmpty() || !db.isValid() || !db.isOpen())
        return false;
    const StationSqlDialect d = StationSqlDialect::For(db);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3=?")
                  .arg(d.Quote(QStringLiteral("Description")), d.Quote(table), d.Quote(QStringLiteral("ItemNumber"))));
    q.addBindValue(categoryNumber);
    if (!q.exec() || !q.next())
        return false;
    record.Name = q.value(0).toString();
    return true;
}

} // namespace platform
