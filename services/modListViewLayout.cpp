/*
 * Turns a tree widget's column widths and order into three text settings under a scope and name,
 * and applies them again later. Saving takes one snapshot through ColumnsOf and writes the widths,
 * the positions and the keys of the columns the user sized. Loading sets the widths first and then
 * moves the header sections. Both reach the store through the two functions in tyUserSettings, so
 * only SettingsOf deals with the directory entry. ListColumnFit tracks which widths count as the
 * user's: loading tells it about restored widths, and saving asks it.
 */
#include "services/modListViewLayout.h"

#include "services/ListColumnFit.h"
#include "services/PrintLayout.h"
#include "services/modCommandLine.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <cmath>

namespace modListViewLayout {

// The header spells the role as a bare number; the build stops here if that number ever parts from
// Qt's constant.
static_assert(kColumnKeyRole == Qt::UserRole + 1);

namespace {

const QString kWidths = QStringLiteral(".ColumnWidths");
const QString kPositions = QStringLiteral(".ColumnPositions");
// The keys of the columns whose stored width the user set; none stored: layouts that took
// every stored width for the user's.
const QString kUserSized = QStringLiteral(".UserSizedColumns");
// Passed as the default when reading the user-sized keys, so that a setting that was never stored
// can be told from a stored list with no keys in it.
const QString kNotStored = QStringLiteral("\x01");

// The list view's columns in column-index order; widths in twips (15 per pixel).
QList<tyLayoutColumn> ColumnsOf(const QTreeWidget* lvw)
{
    QList<tyLayoutColumn> columns;
    const QHeaderView* header = lvw->header();
    for (int c = 0; c < lvw->columnCount(); ++c) {
        tyLayoutColumn col;
        col.key = ColumnKey(lvw, c);
        // A hidden column is recorded with width 0, which SetWidthTwips turns back into a hidden
        // column.
        col.width = lvw->isColumnHidden(c) ? 0.0 : double(header->sectionSize(c)) * PrintLayout::kScreenTwipsPerPixel;
        col.position = header->visualIndex(c) + 1;
        columns.append(col);
    }
    return columns;
}

// Shared by both list builders, so widths and positions use the same keys and separators. A column
// with key A, width 1500.0 and position 2 gives "A=1500" in one list and "A=2" in the other.
QString BuildList(const QList<tyLayoutColumn>& columns, bool widths)
{
    QString list;
    for (const tyLayoutColumn& col : columns) {
        if (col.key.isEmpty())
            continue;
        const QString value = widths ? QString::number(static_cast<qint64>(std::floor(col.width)))
                                     : QString::number(col.position);
        list = cGeneralFunctions::SetNamedValue(list, col.key, value, QStringLiteral("="), false, QStringLiteral(" "));
    }
    return list;
}

bool Usable(const tyUserSettings& user, const QTreeWidget* lvw, const QString& scope, const QString& name)
{
    // The two functions are unset when SettingsOf was given no user, so this test also covers a
    // null directory entry and must come before any call to them.
    return user.read && user.write && lvw && !scope.isEmpty() && !name.isEmpty();
}

// A width of 0 hides the column; any other width is taken as it is, however narrow.
void SetWidthTwips(QTreeWidget* lvw, int column, double twips)
{
    // Stored twips go back to whole pixels: 1500 twips at 15 per pixel give 100. A positive width
    // that rounds to 0 pixels hides the column too.
    const int pixels = twips <= 0 ? 0 : PrintLayout::RoundToLong(twips / PrintLayout::kScreenTwipsPerPixel);
    if (pixels <= 0) {
        lvw->setColumnHidden(column, true);
        return;
    }
    QHeaderView* header = lvw->header();
    // Qt holds a section at or above the header's minimum size, so a narrower width needs a lower
    // minimum first. The minimum belongs to the whole header and stays lowered for the other
    // columns as well.
    if (pixels < header->minimumSectionSize())
        header->setMinimumSectionSize(pixels);
    lvw->setColumnHidden(column, false);
    lvw->setColumnWidth(column, pixels);
}

} // namespace

QString ColumnKey(const QTreeWidget* lvw, int column)
{
    if (!lvw || !lvw->headerItem())
        return {};
    return lvw->headerItem()->data(column, kColumnKeyRole).toString();
}

void SetColumnKey(QTreeWidget* lvw, int column, const QString& key)
{
    if (lvw && lvw->headerItem())
        lvw->headerItem()->setData(column, kColumnKeyRole, key);
}

QString BuildWidthsList(const QList<tyLayoutColumn>& columns)
{
    return BuildList(columns, true);
}

QString BuildPositionsList(const QList<tyLayoutColumn>& columns)
{
    return BuildList(columns, false);
}

QString StoredValue(const QString& list, const QString& key)
{
    // The separators must stay the ones BuildList writes, or stored values are no longer found.
    return GetCommandLineParameterEx(list, key, QStringLiteral("="), false, QStringLiteral(" "), true);
}

tyUserSettings SettingsOf(IDirectoryEntry* user)
{
    tyUserSettings settings;
    if (!user)
        return settings;
    // Both functions hold the bare pointer, so the directory entry must outlive the settings made
    // from it.
    settings.read = [user](const QString& scope, const QString& name, const QString& def) {
        return user->ReadUserSetting(scope, name, def);
    };
    settings.write = [user](const QString& scope, const QString& name, const QString& value) {
        user->WriteUserSetting(scope, name, value, QString());
    };
    return settings;
}

bool LoadListViewLayout(const tyUserSettings& user, QTreeWidget* lvw, const QString& scope, const QString& name)
{
    if (!Usable(user, lvw, scope, name))
        return false;

    ListColumnFit::FollowUserSizing(lvw);
    const QString currentWidths = BuildWidthsList(ColumnsOf(lvw));
    // The list is empty when no column has a key; then there is no width to restore.
    if (!currentWidths.isEmpty()) {
        const QString saved = user.read(scope, name + kWidths, QString());
        // With no saved widths the present ones stand in, so the loop below runs the same way and
        // sets columns to the size they already have.
        const QString stored = saved.isEmpty() ? currentWidths : saved;
        const QString userSized = user.read(scope, name + kUserSized, kNotStored);
        // Three cases follow from the key list. Never stored: the stored widths apply to the keyed
        // columns. Stored as "A C": only A and C get theirs. Stored without keys: no width is
        // applied.
        const bool everyWidthKept = userSized == kNotStored;
        const QStringList userKeys = userSized.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QList<tyLayoutColumn> columns = ColumnsOf(lvw);
        for (int c = 0; c < columns.size(); ++c) {
            if (columns[c].key.isEmpty())
                continue;
            // A column the user never sized is left to its window, to fit what it shows.
            const bool users = userKeys.contains(columns[c].key, Qt::CaseInsensitive);
            if (!everyWidthKept && !users)
                continue;
            // A keyed column that is absent from the stored list, such as one added since the last
            // save, keeps its present width.
            const QString value = StoredValue(stored, columns[c].key);
            if (value.isEmpty())
                continue;
            SetWidthTwips(lvw, c, cGeneralFunctions::Val(value)); // no number: 0, the column hides
            // These widths came from the window itself, so there is nothing of the user's to hold
            // on to.
            if (saved.isEmpty())
                continue;
            // A width the user left stays through the list's later fills. One stored with all the
            // others is kept for this showing only, and stored as the user's once the user sizes it.
            if (users)
                ListColumnFit::KeepUserWidth(lvw, c);
            else
                ListColumnFit::KeepWidthForNow(lvw, c);
        }
    }

    const QString currentPositions = BuildPositionsList(ColumnsOf(lvw));
    if (currentPositions.isEmpty())
        return true;
    QString stored = user.read(scope, name + kPositions, currentPositions);
    if (stored.isEmpty())
        stored = currentPositions;
    const int count = lvw->columnCount();
    // Columns are moved one after another in column-index order. With A, B, C stored as A=2, B=3,
    // C=1, moving A gives B A C, moving B gives A C B, and moving C gives C A B.
    for (int c = 0; c < count; ++c) {
        const QString key = ColumnKey(lvw, c);
        if (key.isEmpty())
            continue;
        const double position = cGeneralFunctions::Val(StoredValue(stored, key));
        // A missing or non-numeric position reads as 0 and one above the column count has no place
        // in the header; such a column is not moved itself, though other moves may shift it.
        if (position <= 0 || position > count)
            continue;
        // Each move shifts the other columns, as dragging a header does.
        const int to = PrintLayout::RoundToLong(position) - 1;
        // The current visual index is asked for at the time of the move, because earlier passes
        // may have shifted this column.
        lvw->header()->moveSection(lvw->header()->visualIndex(c), to);
    }
    return true;
}

bool LoadListViewLayout(IDirectoryEntry* user, QTreeWidget* lvw, const QString& scope, const QString& name)
{
    return LoadListViewLayout(SettingsOf(user), lvw, scope, name);
}

bool SaveListViewLayout(const tyUserSettings& user, QTreeWidget* lvw, const QString& scope, const QString& name)
{
    if (!Usable(user, lvw, scope, name))
        return false;
    const QList<tyLayoutColumn> columns = ColumnsOf(lvw);
    const QString widths = BuildWidthsList(columns);
    // An empty list means no column has a key. Returning before the first write leaves the
    // settings stored earlier untouched.
    if (widths.isEmpty())
        return false;
    user.write(scope, name + kWidths, widths);
    user.write(scope, name + kPositions, BuildPositionsList(columns));
    QStringList userKeys;
    for (int c = 0; c < columns.size(); ++c)
        if (!columns[c].key.isEmpty() && ListColumnFit::ChosenByUser(lvw, c))
            userKeys << columns[c].key;
    // Written even when no key qualifies, since loading treats an empty list differently from one
    // never stored. Loading splits at blanks, so a key must not contain one.
    user.write(scope, name + kUserSized, userKeys.join(QLatin1Char(' ')));
    return true;
}

bool SaveListViewLayout(IDirectoryEntry* user, QTreeWidget* lvw, const QString& scope, const QString& name)
{
    return SaveListViewLayout(SettingsOf(user), lvw, scope, name);
}

} // namespace modListViewLayout
