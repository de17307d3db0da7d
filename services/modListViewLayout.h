#pragma once

#include <QList>
#include <QString>
#include <functional>

class IDirectoryEntry;
class QTreeWidget;

// Column widths and order of a list view kept as personal settings of the logged-in user,
// so a window shows its list the way that user left it. Only columns with a key take part:
// the key (kept in the header item's data under kColumnKeyRole) names the column in the
// stored lists "Key=value", one item per keyed column, separated by blanks. Only the widths the
// user set by hand come back as the user's; the others are left to the window to fit again.
namespace modListViewLayout {

// The role of a list view's header item data that holds each column's key.
constexpr int kColumnKeyRole = 0x0100 + 1; // Qt::UserRole + 1

// Column keys of a QTreeWidget list view.
QString ColumnKey(const QTreeWidget* lvw, int column);
void SetColumnKey(QTreeWidget* lvw, int column, const QString& key);

// One column as the layout sees it: widths in twips, positions counted from 1.
struct tyLayoutColumn {
    QString key;
    double width = 0;
    qint32 position = 0;
};

// "Key=width" items of the keyed columns, widths cut to whole twips.
QString BuildWidthsList(const QList<tyLayoutColumn>& columns);
QString BuildPositionsList(const QList<tyLayoutColumn>& columns);
// The value stored for a key, empty when none.
QString StoredValue(const QString& list, const QString& key);

// Where the settings are kept: read (scope, name, default) and write (scope, name, value).
struct tyUserSettings {
    std::function<QString(const QString&, const QString&, const QString&)> read;
    std::function<void(const QString&, const QString&, const QString&)> write;
};
tyUserSettings SettingsOf(IDirectoryEntry* user);

// Applies the stored widths and positions; false (nothing read) without a user or list, or
// with an empty scope or name.
bool LoadListViewLayout(IDirectoryEntry* user, QTreeWidget* lvw, const QString& scope, const QString& name);
bool LoadListViewLayout(const tyUserSettings& user, QTreeWidget* lvw, const QString& scope, const QString& name);
// Stores the current widths and positions; false (nothing written) under the same
// conditions and when no column has a key.
bool SaveListViewLayout(IDirectoryEntry* user, QTreeWidget* lvw, const QString& scope, const QString& name);
bool SaveListViewLayout(const tyUserSettings& user, QTreeWidget* lvw, const QString& scope, const QString& name);

} // namespace modListViewLayout

using modListViewLayout::LoadListViewLayout;
using modListViewLayout::SaveListViewLayout;
