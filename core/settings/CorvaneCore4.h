#pragma once

#include "core/settings/CrvCoreTypes.h"

#include <QString>

// The View-menu items file "ViewItems.ini" of a folder: read, append one item, rewrite.
namespace CorvaneCore4 {

constexpr const char* ViewItemsFileName = "ViewItems.ini";
// The count is a 16-bit number: a file claiming more gives this many.
constexpr qint16 MaxViewItems = 32767;

QString ViewItemsFile(const QString& Folder);

// Items 1 to NumberItems (element 0 unused); no element at all when Folder does not exist.
tyViewItemList LoadViewItems(const QString& Folder);
// The number given to the appended item; 0 when Folder does not exist or the file could
// not be written.
qint16 AddViewItem(const QString& Folder, const tyViewItemInfo& Item);
// Rewrites the file from Items 1 to the highest index, through a temporary file, so a
// failure leaves the old file as it was (and is reported). False when Folder is missing
// (silently) or the file could not be written.
bool SaveViewItems(const QString& Folder, const tyViewItemList& Items);

} // namespace CorvaneCore4
