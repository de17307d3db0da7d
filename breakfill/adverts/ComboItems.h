#pragma once

#include <QtGlobal>

class QWidget;
class cListItem;

// Fills an image combo from a tree of list items: one entry per item, indented two blanks
// per level below the top and tagged with the item's number.
namespace ComboItems {

// Only a uComboImageBox is filled; any other control is left alone.
void AddComboItem(QWidget* Combo, const cListItem* List, qint16 Level, bool IncludeRoot, bool UseItem);
void AddIndentedComboItem(QWidget* Combo, const cListItem* Item, qint16 Level, bool IncludeRoot, bool UseItem);

} // namespace ComboItems
