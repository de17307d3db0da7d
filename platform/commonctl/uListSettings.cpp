/*
 * Builds the tree and keeps three records in step with it: the item for a key, whether the key is
 * a group, and the order of adding. Each item also carries its key, so a change reported by the
 * tree can be traced back to it and sent out as ValueChanged. A flag holds these reports back
 * while items are being built or cleared.
 */
#include "platform/commonctl/uListSettings.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int kKeyRole = Qt::UserRole + 1;
}

uListSettings::uListSettings(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    mTree = new QTreeWidget(this);
    mTree->setColumnCount(1);
    mTree->header()->hide();
    mTree->setRootIsDecorated(true);
    mTree->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(mTree);
    connect(mTree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        // Setting an item's key, font or check state also fires itemChanged, before the key is in
        // the tables; the host must not hear of values it is just filling in.
        if (mFilling)
            return;
        const QString key = item->data(0, kKeyRole).toString();
        if (mGroups.value(key, false))
            return;
        emit ValueChanged(key, item->checkState(0) == Qt::Checked);
    });
}

uListSettings::~uListSettings() = default;

void uListSettings::Clear()
{
    mFilling = true;
    mTree->clear();
    mFilling = false;
    mItems.clear();
    mGroups.clear();
    mOrder.clear();
}

bool uListSettings::AddGroup(const QString& key, const QString& caption)
{
    // A second item under a used key would take the first one's place in the tables and leave it
    // in the tree out of reach.
    if (key.isEmpty() || mItems.contains(key))
        return false;
    mFilling = true;
    auto* item = new QTreeWidgetItem(mTree, QStringList{caption});
    item->setData(0, kKeyRole, key);
    item->setFlags(Qt::ItemIsEnabled);
    QFont f = item->font(0);
    f.setBold(true);
    item->setFont(0, f);
    item->setExpanded(true);
    mFilling = false;
    mItems.insert(key, item);
    mGroups.insert(key, true);
    mOrder << key;
    return true;
}

bool uListSettings::AddCheckItem(const QString& key, const QString& caption, const QString& parentKey, bool value)
{
    if (key.isEmpty() || mItems.contains(key))
        return false;
    QTreeWidgetItem* parentItem = nullptr;
    if (!parentKey.isEmpty()) {
        // Check items and unknown keys both read false here, so neither can be a parent and the
        // tree stays two levels deep.
        if (!mGroups.value(parentKey, false))
            return false;
        parentItem = mItems.value(parentKey);
    }
    mFilling = true;
    auto* item = parentItem ? new QTreeWidgetItem(parentItem, QStringList{caption})
                            : new QTreeWidgetItem(mTree, QStringList{caption});
    item->setData(0, kKeyRole, key);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(0, value ? Qt::Checked : Qt::Unchecked);
    if (parentItem)
        parentItem->setExpanded(true);
    mFilling = false;
    mItems.insert(key, item);
    mGroups.insert(key, false);
    mOrder << key;
    return true;
}

bool uListSettings::IsGroup(const QString& key) const
{
    return mGroups.value(key, false);
}

bool uListSettings::Value(const QString& key) const
{
    QTreeWidgetItem* item = mItems.value(key);
    if (!item || IsGroup(key))
        return false;
    return item->checkState(0) == Qt::Checked;
}

bool uListSettings::SetValue(const QString& key, bool value)
{
    QTreeWidgetItem* item = mItems.value(key);
    if (!item || IsGroup(key))
        return false;
    // mFilling is not set here, so a state that really changes goes out as ValueChanged, just as a
    // user's tick does.
    item->setCheckState(0, value ? Qt::Checked : Qt::Unchecked);
    return true;
}

QString uListSettings::Caption(const QString& key) const
{
    QTreeWidgetItem* item = mItems.value(key);
    return item ? item->text(0) : QString();
}
