#pragma once

#include "platform/playout/cListItem.h"

#include <QSqlDatabase>
#include <QString>

// Moves a tree of list items (advert categories, collision groups) between a table of the
// station database, one row per item with the root's row keyed 0, and cListItem objects.
namespace DirectoryFNShared {

// True for a server database, false for a database file.
bool IsServerConnection(const QSqlDatabase& connection);

// Prepares the root (an unnumbered root is called "All " and the caption) and appends the
// table's items below it, children in sort-key order when SortBySortKey, else in key order.
// False when nothing was done (no list, connection closed).
bool LoadListFromDatabase(cListItem* list, const QSqlDatabase& connection, const QString& caption,
                          const QString& tableName, bool byItemNumber, bool sortBySortKey);
// Reads an item's own row and then its children, depth first.
bool LoadListItems(cListItem& item, const QSqlDatabase& connection, const QString& caption,
                   const QString& tableName, bool byItemNumber, bool sortBySortKey);
// Writes an item's row (unless SkipOwnRow) and rewrites its children's rows; at the top
// (ItemKey 0) with DeleteMissing it also removes the rows of items no longer in the tree.
bool SaveListToDatabase(const QSqlDatabase& connection, const QString& tableName, qint32 itemKey,
                        cListItem* item, bool byItemNumber, bool skipOwnRow, bool deleteMissing);

} // namespace DirectoryFNShared
