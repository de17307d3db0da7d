/*
 * Moves category and collision-group names between the advert database's lists and two editable
 * grids. Read fills the grids, the user edits them there, and Apply puts the result back into the
 * lists by number. Until Apply runs the database object is untouched, so leaving it out discards
 * the edits. Apply changes the lists only and does not call for them to be stored.
 */
#include "breakfill/adverts/cDatabaseSettingsModel.h"

#include "breakfill/adverts/cAdvertDatabase.h"
#include "platform/playout/cListItem.h"

cNameGridModel::cNameGridModel(int count, const QString& header, QObject* parent)
    : QAbstractTableModel(parent), mHeader(header)
{
    // The rows are fixed here, since SetName ignores numbers beyond the list and never adds one.
    for (int i = 0; i < count; ++i)
        mNames << QString();
}

int cNameGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(mNames.size()); }
int cNameGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant cNameGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return index.column() == 0 ? QString::number(index.row() + 1) : mNames.value(index.row());
}

QVariant cNameGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == 1 ? mHeader : QString();
}

void cNameGridModel::SetName(int n, const QString& name)
{
    if (n < 1 || n > mNames.size())
        return;
    mNames[n - 1] = name;
    emit dataChanged(index(n - 1, 1), index(n - 1, 1));
}

cDatabaseSettingsModel::cDatabaseSettingsModel(QObject* parent)
    : QObject(parent), mCategories(kCategories, QStringLiteral("Category Name")),
      mCollisions(kCollisions, QStringLiteral("Collision Name"))
{
}

void cDatabaseSettingsModel::Read(const cAdvertDatabase& database)
{
    for (int n = 1; n <= kCategories; ++n)
        mCategories.SetName(n, database.CategoryName(n));
    for (int n = 1; n <= kCollisions; ++n)
        mCollisions.SetName(n, database.CollisionName(n));
}

void cDatabaseSettingsModel::ApplyNames(const cNameGridModel& names, cListItem& list)
{
    for (int n = 1; n <= names.Count(); ++n) {
        const QString t = names.Name(n);
        const qint16 key = qint16(n);
        // A blank name means the number is no longer used. RemoveItem takes a position, not an
        // item number, so the list is searched first; the loop ends at once because a removal
        // shifts the later positions.
        if (t.trimmed().isEmpty()) {
            for (qint16 i = 1; i <= list.Count(); ++i)
                if (list.Item(i) && list.Item(i)->ItemNumber() == key) {
                    list.RemoveItem(i);
                    break;
                }
            continue;
        }
        // An existing item only gets a new description and keeps its sort key. The text is stored
        // untrimmed.
        if (auto child = list.ChildByNumber(key)) {
            child->SetDescription(t);
            continue;
        }
        auto item = std::make_shared<cListItem>();
        item->SetItemNumber(key);
        // A new name lists where its number puts it, as the default names do.
        item->SetSortKey(key);
        item->SetParentItemNumber(0);
        item->SetDescription(t);
        list.AddItem(item);
    }
}

void cDatabaseSettingsModel::Apply(cAdvertDatabase& database) const
{
    if (database.Categories())
        ApplyNames(mCategories, *database.Categories());
    if (database.Collisions())
        ApplyNames(mCollisions, *database.Collisions());
}
