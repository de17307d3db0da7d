/*
 * Walks a tree of list items depth first and adds entries to an image combo, each parent before
 * its children. AddComboItem checks its arguments and hands over to AddIndentedComboItem, which
 * calls itself for the children.
 */
#include "breakfill/adverts/ComboItems.h"

#include "controls/render/uComboImageBox.h"
#include "platform/playout/cListItem.h"

namespace ComboItems {

void AddComboItem(QWidget* Combo, const cListItem* List, qint16 Level, bool IncludeRoot, bool UseItem)
{
    if (!List || !qobject_cast<uComboImageBox*>(Combo))
        return;
    AddIndentedComboItem(Combo, List, Level, IncludeRoot, UseItem);
}

void AddIndentedComboItem(QWidget* Combo, const cListItem* Item, qint16 Level, bool IncludeRoot, bool UseItem)
{
    auto* combo = qobject_cast<uComboImageBox*>(Combo);
    if (!combo || !Item)
        return;
    if (Item->ItemNumber() > 0 || IncludeRoot) {
        // Children are passed IncludeRoot as false, so one level is taken off for them: starting
        // at Level 0, items at level 1 get no blanks and those at level 2 get two.
        const int depth = qMax(0, IncludeRoot ? int(Level) : int(Level) - 1);
        combo->AddItem(QString(2 * depth, QLatin1Char(' ')) + Item->Description(), QVariant(qint16(Item->ItemNumber())));
    }
    // Both accessors walk the children in position order here.
    Q_UNUSED(UseItem);
    for (qint16 i = 1; i <= Item->Count(); ++i) {
        const auto child = Item->Item(i);
        if (child)
            AddIndentedComboItem(Combo, child.get(), qint16(Level + 1), false, UseItem);
    }
}

} // namespace ComboItems
