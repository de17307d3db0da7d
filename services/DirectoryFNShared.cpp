/*
 * Reads a tree of list items out of one table and writes it back. Loading runs from
 * LoadListFromDatabase through LoadListItems into the recursive loadItems, which shares two
 * prepared statements and the path of keys that stops loops. Saving first reads the table's
 * columns, then opens a SaveScope and lets saveItems write the tree top down; removeGoneRows may
 * follow, and Keep makes the result stand. A return before Keep leaves the undoing to the scope's
 * destructor. Statements are written with bracketed names and pass through the connection's
 * dialect before they run.
 */
#include "services/DirectoryFNShared.h"

#include "services/modDebug.h"
#include "services/modErrors.h"
#include "platform/stationdb/StationSqlDialect.h"

#include <QRegularExpression>
#include <algorithm>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <memory>
#include <set>
#include <vector>

namespace DirectoryFNShared {
inline namespace services {

namespace {

constexpr qint64 kWindowBackground = 0x80000005LL; // system colour of window backgrounds
constexpr qint64 kWindowText = 0x80000008LL;       // system colour of window text
// One fixed name is enough even when savepoints nest: ROLLBACK TO and RELEASE act on the latest
// savepoint of that name.
const char* const kSavepoint = "bf_item_list_save";

QString keyColumn(bool byItemNumber) { return byItemNumber ? QStringLiteral("ItemNumber") : QStringLiteral("Reference"); }
QString parentColumn(bool byItemNumber)
{
    return byItemNumber ? QStringLiteral("ParentItemNumber") : QStringLiteral("ParentReference");
}

// An identifier cannot be bound as a value, so the table name goes into the SQL text itself and
// has to be tested first. An empty name fails too, as the pattern wants at least one character.
bool isPlainName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    return plain.match(name).hasMatch();
}

bool checkTableName(const QString& tableName, const char* action)
{
    if (isPlainName(tableName))
        return true;
    ReportProblem(QStringLiteral("%1 the list table \"%2\"").arg(QLatin1String(action), tableName),
                  QStringLiteral("The name is not a plain table name (letters, digits and underscores only)."), false);
    return false;
}

QString sqlText(const QSqlDatabase& db, const QString& bracketed)
{
    return platform::StationSqlDialect::For(db).Sql(bracketed);
}

// Falls back to the driver's own error code, so that a report is not left blank when the driver
// gives no text.
QString errorText(const QSqlError& error)
{
    const QString text = error.text().trimmed();
    return text.isEmpty() ? error.nativeErrorCode() : text;
}

// A bound statement run on the connection; false (with the query's error kept) when it fails.
bool run(QSqlQuery& q, const QString& sql, const QVariantList& values)
{
    if (!q.prepare(sql))
        return false;
    // Values are bound by position, so their order must be that of the question marks in the
    // statement.
    for (const QVariant& v : values)
        q.addBindValue(v);
    return q.exec();
}

bool has(const QSqlRecord& rec, const QString& column) { return rec.indexOf(column) >= 0; }

// Only an invalid or Null value gives nullValue; a stored 0 stays 0, which lets black (0) differ
// from a colour that was never set.
qint64 numberOr(const QVariant& v, qint64 nullValue)
{
    return (!v.isValid() || v.isNull()) ? nullValue : v.toLongLong();
}

// Sets the members from the columns the row has; a Null gives the layout's value.
void readRow(cListItem& item, const QSqlQuery& q, bool byItemNumber)
{
    // The query must stand on a row. A column the table lacks leaves its member as it was, while a
    // Null in a column it has replaces the member with the default.
    const QSqlRecord rec = q.record();
    auto number = [&](const QString& c, qint64 nullValue) { return numberOr(q.value(c), nullValue); };
    auto text = [&](const QString& c) {
        const QVariant v = q.value(c);
        return v.isNull() ? QString() : v.toString();
    };
    const QString key = keyColumn(byItemNumber);
    const QString parent = parentColumn(byItemNumber);
    if (has(rec, key)) item.SetItemNumber(static_cast<qint16>(number(key, 0)));
    if (has(rec, "Description")) item.SetDescription(text("Description"));
    if (has(rec, "SortKey")) item.SetSortKey(static_cast<qint16>(number("SortKey", 0)));
    if (has(rec, parent)) item.SetParentItemNumber(static_cast<qint16>(number(parent, 0)));
    if (has(rec, "EndHours")) item.SetEndHours(static_cast<qint32>(number("EndHours", 0)));
    if (has(rec, "KillHours")) item.SetKillHours(static_cast<qint32>(number("KillHours", 0)));
    if (has(rec, "AverageDuration")) {
        const QVariant v = q.value("AverageDuration");
        item.SetAverageDuration(v.isNull() ? 0.0f : v.toFloat());
    }
    // The colours fit 32 bits only as negative numbers: 0x80000005 becomes -2147483643, the same
    // bits with the sign set.
    if (has(rec, "BackColour")) item.SetBackColour(static_cast<qint32>(number("BackColour", kWindowBackground)));
    if (has(rec, "ForeColour")) item.SetForeColour(static_cast<qint32>(number("ForeColour", kWindowText)));
    if (has(rec, "UserLong")) item.SetUserLong(static_cast<qint32>(number("UserLong", 0)));
    if (has(rec, "UserString")) item.SetUserString(text("UserString"));
    if (has(rec, "IconReference")) item.SetIconReference(text("IconReference"));
}

void nameRoot(cListItem& item, const QString& caption)
{
    item.SetSortKey(0);
    item.SetDescription("All " + caption);
    item.SetParentItemNumber(0);
}

// A list's two statements, prepared at their first use and run again for every item.
struct ListStatements {
    explicit ListStatements(const QSqlDatabase& db) : own(db), children(db)
    {
        // Set before the statements are prepared, because the driver takes the mode into account
        // from then on.
        own.setForwardOnly(true);
        children.setForwardOnly(true);
    }
    QSqlQuery own, children;
    bool ownPrepared = false, childrenPrepared = false;
};

// The SQL text counts only until the first successful prepare; later calls ignore it. One
// ListStatements therefore serves a single table, key mode and sort order.
bool runPrepared(QSqlQuery& q, bool& prepared, const QString& sql, const QVariantList& values)
{
    if (!prepared) {
        if (!q.prepare(sql))
            return false;
        prepared = true;
    }
    // Binding by index replaces the values of the previous run.
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    return q.exec();
}

// Loads Item's row and subtree; Path holds the keys from the top of this load down to Item.
bool loadItems(cListItem& item, const QSqlDatabase& db, const QString& caption, const QString& tableName,
               bool byItemNumber, bool sortBySortKey, std::vector<qint16>& path, ListStatements& st)
{
    if (caption.isEmpty())
        return false;
    const QString key = keyColumn(byItemNumber);
    const QString parent = parentColumn(byItemNumber);
    {
        QSqlQuery& own = st.own;
        if (!runPrepared(own, st.ownPrepared,
                         sqlText(db, QStringLiteral("SELECT * FROM [%1] WHERE [%2]=?").arg(tableName, key)),
                         {item.ItemNumber()}))
            return false;
        const bool found = own.next();
        if (found)
            readRow(item, own, byItemNumber);
        // The same statement runs again for the children further down, so its result is let go
        // here, after readRow has copied the values out.
        own.finish();
        if (!found) {
            // Only the root may lack a row: key 0 is then named from the caption and its children
            // are still read.
            if (item.ItemNumber() != 0)
                return false; // the item's row is missing
            item.SetItemNumber(0);
            nameRoot(item, caption);
        }
    }

    // The second condition keeps a row that is its own parent out of its children. The root's row
    // has key 0 and parent 0, so without it the root would be listed below itself.
    const QString children = QStringLiteral("SELECT * FROM [%1] WHERE [%2]=? AND [%3]<>? ORDER BY [%4]")
                                 .arg(tableName, parent, key, sortBySortKey ? QStringLiteral("SortKey") : key);
    // The children's keys are read first so that no statement stays open while the
    // subtrees below them are read.
    std::vector<QVariant> keys;
    {
        QSqlQuery& q = st.children;
        if (!runPrepared(q, st.childrenPrepared, sqlText(db, children), {item.ItemNumber(), item.ItemNumber()})) {
            // Both marks stand for the item's number, so one replacement shows the statement as it
            // was run.
            QString shown = children;
            shown.replace(QLatin1String("?"), QString::number(item.ItemNumber()));
            ReportProblem("reading the contents of the " + tableName + " table using '" + shown + "'",
                          errorText(q.lastError()), false);
            return false;
        }
        while (q.next())
            keys.push_back(q.value(key));
        q.finish();
    }

    for (const QVariant& value : keys) {
        if (!value.isValid() || value.isNull()) {
            DebugTrace("Skipped a row of " + tableName + " without a key below item " + QString::number(item.ItemNumber()));
            continue;
        }
        const qint16 childKey = static_cast<qint16>(value.toLongLong());
        // Only the way down to this item is checked, not the whole tree. Loading item 3 with child
        // 5, whose own child is 3 again, gives the path 3, 5; the second 3 is found there and left
        // out.
        if (std::find(path.begin(), path.end(), childKey) != path.end()) {
            DebugTrace("Skipped item " + QString::number(childKey) + " of " + tableName
                       + ": its parent links loop back to it");
            continue;
        }
        // The number has to be set before the call below, which looks the child's row up by it.
        auto child = std::make_shared<cListItem>();
        child->SetItemNumber(childKey);
        path.push_back(childKey);
        // The result is not used: a child whose reading stopped early is still added, with what it
        // had by then. The path is popped either way, so the next sibling starts from the same
        // path.
        loadItems(*child, db, caption, tableName, byItemNumber, sortBySortKey, path, st);
        path.pop_back();
        item.AddItem(child);
    }
    return true;
}

// What one save needs to know of its table.
struct SaveContext {
    QSqlDatabase db;
    QString table;
    bool byItemNumber = true;
    QSqlRecord columns;              // the table's columns
    std::set<const cListItem*> seen; // items written in this pass
    // Failed statements are let go only after the save is undone: a server refuses to free
    // them while its transaction is aborted.
    std::vector<QSqlQuery> failed;

    // Reports before the move, as the error is read from the query. The caller's query is empty
    // afterwards and must not be used again. The result is always false, so callers can return it
    // directly.
    bool Fail(QSqlQuery& q, const QString& what)
    {
        ReportProblem(what, errorText(q.lastError()), false);
        failed.push_back(std::move(q));
        return false;
    }
};

// Counts the rows under itemKey and then updates or inserts. The parent column takes the item's
// own ParentItemNumber, not its place in the tree, so the two have to agree for the item to load
// back where it was.
bool writeOwnRow(SaveContext& c, qint32 itemKey, const cListItem& item)
{
    const QString key = keyColumn(c.byItemNumber);
    const QString what = "saving CAtegory " + item.Description() + " to the database";

    QSqlQuery q(c.db);
    if (!run(q, sqlText(c.db, QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE [%2]=?").arg(c.table, key)), {itemKey})
        || !q.next())
        return c.Fail(q, what);
    const bool exists = q.value(0).toLongLong() > 0;
    // The count has been read, so its result is let go before the query is prepared again for the
    // write.
    q.finish();

    // Columns in the order of a row; those the table lacks are left out.
    const std::pair<QString, QVariant> all[] = {
        {"Description", item.Description()},
        {"SortKey", item.SortKey()},
        {parentColumn(c.byItemNumber), item.ParentItemNumber()},
        {"EndHours", item.EndHours()},
        {"KillHours", item.KillHours()},
        {"AverageDuration", item.AverageDuration()},
        {"AverageLength", item.AverageDuration()},
        {"BackColour", item.BackColour()},
        {"ForeColour", item.ForeColour()},
        {"UserLong", item.UserLong()},
        {"UserString", item.UserString()},
        {"IconReference", item.IconReference()},
    };
    // Names and values grow in step, which keeps the question marks and the bound values in the
    // same order.
    QStringList names;
    QVariantList values;
    // The key is written only for a new row; an update leaves it alone and uses it to find the
    // row.
    if (!exists) {
        names << key;
        values << item.ItemNumber();
    }
    for (const auto& [name, value] : all) {
        if (has(c.columns, name)) {
            names << name;
            values << value;
        }
    }

    QString sql;
    // With Description and SortKey as the only columns besides the key, this gives SET
    // [Description]=?,[SortKey]=? and then the key's mark. The list cannot be empty, since
    // SaveListToDatabase refuses a table without Description.
    if (exists) {
        QStringList sets;
        for (const QString& n : names)
            sets << "[" + n + "]=?";
        sql = QStringLiteral("UPDATE [%1] SET %2 WHERE [%3]=?").arg(c.table, sets.join(','), key);
        // Added last because the mark in the WHERE clause comes after those of the SET list.
        values << itemKey;
    } else {
        QStringList brackets, marks;
        for (const QString& n : names) {
            brackets << "[" + n + "]";
            marks << "?";
        }
        sql = QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)").arg(c.table, brackets.join(','), marks.join(','));
    }
    if (!run(q, sqlText(c.db, sql), values))
        return c.Fail(q, what);
    return true;
}

// Writes the item, deletes the rows stored below it, then does the same for its children. Most
// children are thus inserted afresh; one whose row stood under another parent is found by
// writeOwnRow and updated.
bool saveItems(SaveContext& c, qint32 itemKey, const cListItem& item, bool skipOwnRow)
{
    // Items are told apart by address, not by number, so an object hung in two places, or below
    // itself, is written once and the recursion ends.
    if (!c.seen.insert(&item).second) {
        DebugTrace("Item " + QString::number(item.ItemNumber()) + " of " + c.table
                   + " appears twice in its tree; written once");
        return true;
    }
    if (!skipOwnRow && !writeOwnRow(c, itemKey, item))
        return false;

    // The children's rows are rewritten from the tree, whatever the table held before.
    const QString key = keyColumn(c.byItemNumber);
    {
        // The item's own row is spared even when it names itself as parent, as a root with key 0
        // and parent 0 does; otherwise the row just written would go too.
        QSqlQuery del(c.db);
        if (!run(del,
                 sqlText(c.db, QStringLiteral("DELETE FROM [%1] WHERE [%2]=? AND [%3]<>?")
                                   .arg(c.table, parentColumn(c.byItemNumber), key)),
                 {item.ItemNumber(), item.ItemNumber()}))
            return c.Fail(del, "saving the items below " + item.Description() + " to the " + c.table + " table");
    }
    // Items are numbered from 1, so the loop includes Count itself.
    for (qint16 i = 1; i <= item.Count(); ++i) {
        const auto child = item.Item(i);
        if (child && !saveItems(c, child->ItemNumber(), *child, false))
            return false;
    }
    return true;
}

void collectKeys(const cListItem& item, std::set<qint16>& keys, std::set<const cListItem*>& seen)
{
    // Stops at an object already visited, so shared or looping items do not recurse without end.
    if (!seen.insert(&item).second)
        return;
    keys.insert(item.ItemNumber());
    for (qint16 i = 1; i <= item.Count(); ++i) {
        if (const auto child = item.Item(i))
            collectKeys(*child, keys, seen);
    }
}

// Deletes the rows whose key no item of the tree (Item included) has.
bool removeGoneRows(SaveContext& c, const cListItem& item)
{
    // Needed because saveItems deletes only direct children of items still in the tree. If item 3
    // with child 5 is taken out, the root's pass deletes row 3, but row 5 still names 3 as its
    // parent and is found only here.
    std::set<qint16> keys;
    std::set<const cListItem*> seen;
    collectKeys(item, keys, seen);

    const QString key = keyColumn(c.byItemNumber);
    const QString what = "removing the items no longer in the list from the " + c.table + " table";
    // The keys are gathered first, so the reading statement is closed before rows of the same
    // table are deleted.
    std::vector<QVariant> gone;
    {
        QSqlQuery q(c.db);
        q.setForwardOnly(true);
        if (!run(q, sqlText(c.db, QStringLiteral("SELECT [%1] FROM [%2]").arg(key, c.table)), {}))
            return c.Fail(q, what);
        while (q.next()) {
            const QVariant v = q.value(0);
            // Narrowed to 16 bits as in loading, so both sides compare in the same form. A Null
            // counts as 0 and is not listed while the tree has an item 0.
            if (keys.count(static_cast<qint16>(numberOr(v, 0))) == 0)
                gone.push_back(v);
        }
    }
    QSqlQuery del(c.db);
    const QString sql = sqlText(c.db, QStringLiteral("DELETE FROM [%1] WHERE [%2]=?").arg(c.table, key));
    for (const QVariant& v : gone) {
        if (!run(del, sql, {v}))
            return c.Fail(del, what);
    }
    return true;
}

// One save's all-or-nothing scope: a savepoint when the connection already runs a transaction
// (the caller's, kept open), else a transaction of its own.
class SaveScope {
public:
    explicit SaveScope(QSqlDatabase db) : mDb(std::move(db))
    {
        // The copied QSqlDatabase shares the caller's connection, so these statements run inside
        // whatever transaction it has open.
        QSqlQuery q(mDb);
        if (mDb.driverName() == QLatin1String("QPSQL")) {
            // Outside a transaction block the server refuses a savepoint, which is harmless
            // there; inside one it marks the point to go back to.
            mSavepoint = q.exec(QStringLiteral("SAVEPOINT %1").arg(QLatin1String(kSavepoint)));
            mStarted = mSavepoint || mDb.transaction();
        } else {
            // SQLite refuses BEGIN inside a transaction; a savepoint nests either way.
            mStarted = mDb.transaction();
            if (!mStarted)
                mStarted = mSavepoint = q.exec(QStringLiteral("SAVEPOINT %1").arg(QLatin1String(kSavepoint)));
        }
        // The connection's error comes first; the savepoint query's is used when the connection
        // has none.
        if (!mStarted)
            mError = mDb.lastError().text().isEmpty() ? q.lastError().text() : mDb.lastError().text();
    }
    // Leaving the block without Keep or Undo puts the table back, which is why the callers can
    // simply return on a failure.
    ~SaveScope()
    {
        if (mStarted)
            Undo();
    }
    bool Started() const { return mStarted; }
    QString Error() const { return mError; }

    bool Keep()
    {
        // Cleared first so that the destructor does not undo what has been kept.
        mStarted = false;
        if (!mSavepoint) {
            if (mDb.commit())
                return true;
            mError = mDb.lastError().text();
            mDb.rollback();
            return false;
        }
        // Releasing only merges the changes into the caller's transaction; they last once the
        // caller commits, and go if it rolls back.
        QSqlQuery q(mDb);
        if (q.exec(QStringLiteral("RELEASE SAVEPOINT %1").arg(QLatin1String(kSavepoint))))
            return true;
        mError = q.lastError().text();
        mStarted = true;
        Undo();
        return false;
    }

    void Undo()
    {
        mStarted = false;
        if (!mSavepoint) {
            mDb.rollback();
            return;
        }
        // Going back to a savepoint leaves it defined, so it is released as well. The caller's
        // transaction stays open with its earlier work intact.
        QSqlQuery q(mDb);
        q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT %1").arg(QLatin1String(kSavepoint)));
        q.exec(QStringLiteral("RELEASE SAVEPOINT %1").arg(QLatin1String(kSavepoint)));
    }

private:
    QSqlDatabase mDb;
    bool mSavepoint = false;
    bool mStarted = false;
    QString mError;
};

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
    if (!checkTableName(tableName, "reading"))
        return false;
    // Done before reading, so a stored row 0 still overrides these values with its own.
    if (list->ItemNumber() == 0)
        nameRoot(*list, caption);
    // The outcome is not passed on: true means that the reading was tried, not that it was
    // complete.
    LoadListItems(*list, connection, caption, tableName, byItemNumber, sortBySortKey);
    return true;
}

bool LoadListItems(cListItem& item, const QSqlDatabase& connection, const QString& caption,
                   const QString& tableName, bool byItemNumber, bool sortBySortKey)
{
    if (caption.isEmpty() || !connection.isOpen() || !checkTableName(tableName, "reading"))
        return false;
    // Starts with the item itself, so a descendant that names it as a child again is caught.
    std::vector<qint16> path{item.ItemNumber()};
    ListStatements statements(connection);
    return loadItems(item, connection, caption, tableName, byItemNumber, sortBySortKey, path, statements);
}

bool SaveListToDatabase(const QSqlDatabase& connection, const QString& tableName, qint32 itemKey,
                        cListItem* item, bool byItemNumber, bool skipOwnRow, bool deleteMissing)
{
    if (!item || !connection.isOpen())
        return false;
    if (!checkTableName(tableName, "saving"))
        return false;

    SaveContext c;
    c.db = connection;
    c.table = tableName;
    c.byItemNumber = byItemNumber;
    {
        // The condition matches no row, yet the result still describes the table's columns. The
        // braces end the probe before the transaction starts.
        QSqlQuery probe(c.db);
        if (!run(probe, sqlText(c.db, QStringLiteral("SELECT * FROM [%1] WHERE 1=0").arg(tableName)), {})) {
            ReportProblem("saving the list to the " + tableName + " table", errorText(probe.lastError()), false);
            return false;
        }
        c.columns = probe.record();
    }
    if (!has(c.columns, keyColumn(byItemNumber)) || !has(c.columns, "Description")) {
        ReportProblem("saving the list to the " + tableName + " table",
                      "The table has no " + keyColumn(byItemNumber) + " or Description column.", false);
        return false;
    }

    // Must be declared after the context: locals are destroyed in reverse order, so the scope
    // undoes the save while the context still holds the failed statements.
    SaveScope scope(c.db);
    if (!scope.Started()) {
        ReportProblem("saving the list to the " + tableName + " table", scope.Error(), false);
        return false;
    }
    if (!saveItems(c, itemKey, *item, skipOwnRow))
        return false; // the scope puts everything back
    // Only a save from key 0 covers the whole table. Saving the branch of item 7 alone would make
    // the rows of the other branches look gone.
    if (deleteMissing && itemKey == 0 && !removeGoneRows(c, *item))
        return false;
    if (!scope.Keep()) {
        ReportProblem("saving the list to the " + tableName + " table", scope.Error(), false);
        return false;
    }
    return true;
}

} // namespace services
} // namespace DirectoryFNShared
