#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;

// A tree of setting groups and check items, each addressed by a unique key. The host fills
// it at load and reads the values back by key; the user ticks items.
class uListSettings : public QWidget {
    Q_OBJECT
public:
    explicit uListSettings(QWidget* parent = nullptr);
    ~uListSettings() override;

    // Removes every group and item.
    void Clear();
    // A group at the top level; false when the key is empty or already used.
    bool AddGroup(const QString& key, const QString& caption);
    // A check item under a group (an empty parent puts it at the top level); false when the
    // key is empty or used, or the parent is not a group of this list.
    bool AddCheckItem(const QString& key, const QString& caption, const QString& parentKey, bool value);

    bool Exists(const QString& key) const { return mItems.contains(key); }
    bool IsGroup(const QString& key) const;
    // The value of a check item; false for an unknown key or a group.
    bool Value(const QString& key) const;
    // Sets a check item's value; false for an unknown key or a group.
    bool SetValue(const QString& key, bool value);
    QString Caption(const QString& key) const;
    // Keys in the order they were added.
    QStringList Keys() const { return mOrder; }

    QTreeWidget* Tree() const { return mTree; }

signals:
    // A check item's value changed, by the user or the host.
    void ValueChanged(const QString& key, bool value);

private:
    QTreeWidget* mTree = nullptr;
    QHash<QString, QTreeWidgetItem*> mItems;
    QHash<QString, bool> mGroups;
    QStringList mOrder;
    bool mFilling = false;
};
