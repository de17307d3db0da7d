#pragma once

#include "platform/playout/cListItem.h"

#include <QSqlDatabase>
#include <QString>
#include <QtGlobal>

// Moves a tree of list items (advert categories, collision groups, ...) between a table of
// the station database, one row per item with the root's row keyed 0, and cListItem objects.
//
// The table name is an identifier: only letters, digits and underscores are taken. Key mode:
// ByItemNumber keys rows by [ItemNumber]/[ParentItemNumber], otherwise by
// [Reference]/[ParentReference]. Columns a table lacks are neither read nor written.
namespace DirectoryFNShared {
// The advert library still carries an older copy of these procedures under the same names;
// the inline namespace keeps the two sets of symbols apart until that copy is retired.
inline namespace services {

// True for a server database, false for a database file or no connection.
bool IsServerConnection(const QSqlDatabase& connection);

// Prepares the root (a root numbered 0 becomes "All " and the caption, sort key 0, parent 0)
// and appends the table's items below the children it already holds, siblings in sort-key
// order when SortBySortKey, else in key order. A row whose key is already on the path from
// the root, or whose key is Null, is skipped, so looping parent links end. False when nothing
// was done (no list, connection closed, table name not a plain identifier).
bool LoadListFromDatabase(cListItem* list, const QSqlDatabase& connection, const QString& caption,
                          const QString& tableName, bool byItemNumber, bool sortBySortKey);

// Reads Item's own row (by its ItemNumber) and then its children, depth first. False for an
// empty caption, a missing own row of a non-root item, or a failed children statement (which
// is reported; children read before it stay).
bool LoadListItems(cListItem& item, const QSqlDatabase& connection, const QString& caption,
                   const QString& tableName, bool byItemNumber, bool sortBySortKey);

// Writes Item's row under ItemKey (unless SkipOwnRow: added when missing, else updated in
// place) and rewrites its children's rows; with DeleteMissing and ItemKey 0 it also removes
// the rows of items no longer in the tree. Runs in one transaction (a savepoint inside a
// transaction the caller holds): on any failure it is reported, nothing of the pass is kept
// and the result is False.
bool SaveListToDatabase(const QSqlDatabase& connection, const QString& tableName, qint32 itemKey,
                        cListItem* item, bool byItemNumber, bool skipOwnRow, bool deleteMissing);

} // namespace services
} // namespace DirectoryFNShared
