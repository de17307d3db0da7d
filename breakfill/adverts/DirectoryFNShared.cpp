/*
 * Loads a tree of list items from a table whose rows name their parent, and saves such a tree
 * back. Loading reads an item's own row, then queries the rows that name it as parent and repeats
 * this for each. Saving writes the own row, deletes the rows directly below it and writes the
 * children again from the tree. The byItemNumber flag selects the key and parent columns and must
 * be the same for loading and saving a table.
 */
#include "breakfill/adverts/DirectoryFNShared.h"

#include "breakfill/adverts/AdvertHelpers.h"
#include "breakfill/adverts/RowSet.h"
#include "platform/stationdb/StationSqlDialect.h"

#include <QSqlQuery>

namespace DirectoryFNShared {

namespace {

// Rows whose parent links loop are not followed for ever.
constexpr int kMaxDepth = 64;

QString keyColumn(bool byItemNumber) { return byItemNumber ? QStringLiteral("ItemNumber") : QStringLiteral("Reference"); }
QString parentColumn(bool byItemNumber) { return byItemNumber ? QStringLiteral("ParentItemNumber") : QStringLiteral("ParentReference"); }

qint64 numberOr(const QVariant& v, qint64 nullValue)
{
    return (!v.isValid() || v.isNull()) ? nullValue : v.toLongLong();
}

// Sets only what the row has a column for, so the item keeps its earlier value where a column is
// missing. A Null in an existing column gives the default instead.
void readRow(cListItem& item, const RowSet& rs, bool byItemNumber)
{
    auto has = [&](const char* c) { return rs.HasField(QLatin1String(c)); };
    auto text = [&](const char* c) { const QVariant v = rs.Value(QLatin1String(c)); return v.isNull() ? QString() : v.toString(); };
    if (rs.HasField(keyColumn(byItemNumber)))
        item.SetItemNumber(static_cast<qint16>(numberOr(rs.Value(keyColumn(byItemNumber)), 0)));
    if (has("Description")) item.SetDescription(text("Description"));
    if (has("SortKey")) item.SetSortKey(static_cast<qint16>(numberOr(rs.Value("SortKey"), 0)));
    if (rs.HasField(parentColumn(byItemNumber)))
        item.SetParentItemNumber(static_cast<qint16>(numberOr(rs.Value(parentColumn(byItemNumber)), 0)));
    if (has("EndHours")) item.SetEndHours(static_cast<qint32>(numberOr(rs.Value("EndHours"), 0)));
    if (has("KillHours")) item.SetKillHours(static_cast<qint32>(numberOr(rs.Value("KillHours"), 0)));
    if (has("AverageDuration")) {
        const QVariant v = rs.Value("AverageDuration");
        item.SetAverageDuration(v.isNull() ? 0.0f : v.toFloat());
    }
    // The default has its top bit set and does not fit a positive qint32, so it travels as a
    // 64-bit number and becomes negative in the cast.
    if (has("BackColour")) item.SetBackColour(static_cast<qint32>(numberOr(rs.Value("BackColour"), 0x80000005LL)));
    if (has("ForeColour")) item.SetForeColour(static_cast<qint32>(numberOr(rs.Value("ForeColour"), 0x80000008LL)));
    if (has("UserLong")) item.SetUserLong(static_cast<qint32>(numberOr(rs.Value("UserLong"), 0)));
    if (has("UserString")) item.SetUserString(text("UserString"));
    if (has("IconReference")) item.SetIconReference(text("IconReference"));
}

bool loadItems(cListItem& item, const QSqlDatabase& connection, const QString& caption, const QString& tableName,
               bool byItemNumber, bool sortBySortKey, int depth)
{
    // The item's number must be set before the call, because it selects both the own row and the
    // children.
    if (caption.isEmpty())
        return false;
    const QString key = keyColumn(byItemNumber);
    RowSet own;
    if (!own.OpenTable(connection, tableName, key, "[" + key + "]=?", {item.ItemNumber()}))
        return false;
    // Number 0 is the top of the tree and may have no row of its own, so it is given a made-up
    // description. For another number a missing row is a failure.
    if (own.EndOfSet()) {
        if (item.ItemNumber() != 0)
            return false;
        item.SetSortKey(0);
        item.SetDescription("All " + caption);
        item.SetParentItemNumber(0);
    } else {
        readRow(item, own, byItemNumber);
    }
    own.Close();

    const QString parent = parentColumn(byItemNumber);
    // The second condition keeps out a row that names itself as parent. A top row 0 with parent 0
    // would otherwise be listed as its own child, again and again down to the depth limit.
    const QString where = QStringLiteral("[%1]=? AND [%2]<>? ORDER BY [%3]").arg(parent, key, sortBySortKey ? QStringLiteral("SortKey") : key);
    RowSet children;
    if (!children.OpenTable(connection, tableName, key, where, {item.ItemNumber(), item.ItemNumber()})) {
        AdvertHelpers::ReportError("reading the contents of the " + tableName + " table using 'SELECT * FROM [" + tableName
                                       + "] WHERE " + where + "'",
                                   children.LastError(), false);
        return false;
    }
    for (; !children.EndOfSet(); children.MoveNext()) {
        auto child = std::make_shared<cListItem>();
        // Only the key is taken from this query; the recursive call uses it to read the child's
        // other columns.
        child->SetItemNumber(static_cast<qint16>(numberOr(children.Value(key), 0)));
        // With two rows that name each other as parent, the descent stops here. Children found at
        // depth 64 are still added, but with their number only.
        if (depth < kMaxDepth)
            loadItems(*child, connection, caption, tableName, byItemNumber, sortBySortKey, depth + 1);
        item.AddItem(child);
    }
    return true;
}

bool saveItems(const QSqlDatabase& connection, const QString& tableName, qint32 itemKey, cListItem& item,
               bool byItemNumber, bool skipOwnRow, int depth)
{
    const QString key = keyColumn(byItemNumber);
    // itemKey finds the row to overwrite, while a new row gets the item's own number as its key.
    // skipOwnRow leaves this row alone and saves only what lies below it.
    if (!skipOwnRow) {
        RowSet own;
        if (!own.OpenTable(connection, tableName, key, "[" + key + "]=?", {itemKey}))
            return false;
        if (own.EndOfSet()) {
            own.AddNew();
            own.SetValue(key, item.ItemNumber());
        }
        own.SetValue("Description", item.Description());
        // Columns a table lacks are left out.
        own.SetValue("SortKey", item.SortKey());
        own.SetValue(parentColumn(byItemNumber), item.ParentItemNumber());
        own.SetValue("EndHours", item.EndHours());
        own.SetValue("KillHours", item.KillHours());
        own.SetValue("AverageDuration", item.AverageDuration());
        own.SetValue("AverageLength", item.AverageDuration());
        own.SetValue("BackColour", item.BackColour());
        own.SetValue("ForeColour", item.ForeColour());
        own.SetValue("UserLong", item.UserLong());
        own.SetValue("UserString", item.UserString());
        own.SetValue("IconReference", item.IconReference());
        if (!own.Update()) {
            AdvertHelpers::ReportProblem("saving CAtegory " + item.Description() + " to the database", own.LastError(), false);
            return false;
        }
    }

    const auto dialect = platform::StationSqlDialect::For(connection);
    QSqlQuery del(connection);
    // Rows directly below the item are removed first, so children taken out of the tree do not
    // stay in the table. The second condition spares the row just saved when it is its own parent,
    // as a top row 0 with parent 0 is.
    del.prepare(dialect.Sql(QStringLiteral("DELETE FROM [%1] WHERE [%2]=? AND [%3]<>?").arg(tableName, parentColumn(byItemNumber), key)));
    del.addBindValue(item.ItemNumber());
    del.addBindValue(item.ItemNumber());
    // The children are written only after the delete has succeeded, since it would remove them
    // again if it came later. Item counts from 1, hence the loop bounds.
    if (del.exec() && depth < kMaxDepth) {
        for (qint16 i = 1; i <= item.Count(); ++i) {
            auto child = item.Item(i);
            if (child)
                saveItems(connection, tableName, child->ItemNumber(), *child, byItemNumber, false, depth + 1);
        }
    }
    return true;
}

} // namespace

bool IsServerConnection(const QSqlDatabase& connection)
{
    return connection.isValid() && platform::StationSqlDialect::For(connection).IsServer();
}

bool LoadListFromDatabase(cListItem* list, const QSqlDatabase& connection, const QString& caption,
                          const QString& tableName, bool byItemNumber, bool sortBySortKey)
{
    if (!list || !connection.isOpen())
        return false;
    // Set before the load, so the top item has its description even when the table cannot be read.
    if (list->ItemNumber() == 0) {
        list->SetSortKey(0);
        list->SetDescription("All " + caption);
        list->SetParentItemNumber(0);
    }
    LoadListItems(*list, connection, caption, tableName, byItemNumber, sortBySortKey);
    // True means that there was a list and an open connection; the result of LoadListItems is not
    // passed on.
    return true;
}

bool LoadListItems(cListItem& item, const QSqlDatabase& connection, const QString& caption,
                   const QString& tableName, bool byItemNumber, bool sortBySortKey)
{
    return loadItems(item, connection, caption, tableName, byItemNumber, sortBySortKey, 0);
}

bool SaveListToDatabase(const QSqlDatabase& connection, const QString& tableName, qint32 itemKey,
                        cListItem* item, bool byItemNumber, bool skipOwnRow, bool deleteMissing)
{
    if (!item || !connection.isOpen())
        return false;
    if (!saveItems(connection, tableName, itemKey, *item, byItemNumber, skipOwnRow, 0))
        return false;
    // Rows deeper down, below a child that was taken out, are not reached by the deletes in
    // saveItems, so this pass removes rows whose key FindItem does not find. It runs for key 0
    // only, because a smaller branch would lack the keys of the rest of the table and their rows
    // would be deleted.
    if (deleteMissing && itemKey == 0) {
        const QString key = keyColumn(byItemNumber);
        RowSet all;
        if (!all.OpenTable(connection, tableName, key))
            return false;
        while (!all.EndOfSet()) {
            const qint16 k = static_cast<qint16>(numberOr(all.Value(key), 0));
            if (!item->FindItem(k)) {
                // There is no MoveNext after a delete: the loop relies on Delete leaving the set
                // at the following row.
                if (!all.Delete())
                    return false;
            } else {
                all.MoveNext();
            }
        }
    }
    return true;
}

} // namespace DirectoryFNShared
