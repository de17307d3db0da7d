/*
 * Turns reads and writes of named settings into statements that the dialect adapts to the
 * connection's engine. Write is a batch of one; WriteAll wraps its batch in a transaction of its
 * own, in which writeOne updates or inserts each item. A failed item rolls back those written
 * before it.
 */
#include "platform/stationdb/StationSettingsTable.h"

#include "platform/stationdb/StationSqlDialect.h"

#include <QSqlQuery>

namespace platform {

std::optional<QString> StationSettingsTable::Read(const QSqlDatabase& db, const QString& item)
{
    if (!db.isOpen())
        return std::nullopt;
    const StationSqlDialect d = StationSqlDialect::For(db);
    QSqlQuery q(db);
    q.prepare(d.Sql(QStringLiteral("SELECT [Value] FROM [Settings] WHERE [Item]=?")));
    q.addBindValue(item);
    if (!q.exec() || !q.next())
        return std::nullopt;
    // A stored NULL gives an empty text, which callers can tell from the nullopt of a missing
    // item.
    return q.value(0).isNull() ? QString() : q.value(0).toString();
}

static bool writeOne(QSqlDatabase& db, const QString& item, const QString& value)
{
    const StationSqlDialect d = StationSqlDialect::For(db);
    QSqlQuery q(db);
    q.prepare(d.Sql(QStringLiteral("UPDATE [Settings] SET [Value]=? WHERE [Item]=?")));
    q.addBindValue(value);
    q.addBindValue(item);
    if (!q.exec())
        return false;
    // Both engines count matched rows even when the value stays the same, so zero means the item
    // is missing and must be inserted.
    if (q.numRowsAffected() > 0)
        return true;
    QSqlQuery ins(db);
    ins.prepare(d.Sql(QStringLiteral("INSERT INTO [Settings] ([Item],[Value]) VALUES (?,?)")));
    ins.addBindValue(item);
    ins.addBindValue(value);
    return ins.exec();
}

bool StationSettingsTable::Write(QSqlDatabase& db, const QString& item, const QString& value)
{
    return WriteAll(db, {{item, value}});
}

bool StationSettingsTable::WriteAll(QSqlDatabase& db, const std::vector<std::pair<QString, QString>>& items)
{
    if (!db.isOpen() || !db.transaction())
        return false;
    for (const auto& [item, value] : items) {
        if (!writeOne(db, item, value)) {
            db.rollback();
            return false;
        }
    }
    // A commit can fail with the transaction still open, as on a busy SQLite file; the rollback
    // ends it.
    if (!db.commit()) {
        db.rollback();
        return false;
    }
    return true;
}

QString StationSettingsTable::ToText(const QVariant& value)
{
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // 17 significant digits give the same double back when parsed: 0.1 is written as
        // 0.10000000000000001.
        return QString::number(value.toDouble(), 'g', 17);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return value.toString();
    }
}

} // namespace platform
