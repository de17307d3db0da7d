/*
 * Widens the columns of a tree list to their contents and leaves alone those with a width to be
 * kept. That knowledge sits in a UserSizing object owned by the list's header, so it lasts as long
 * as the header does. Fitting and the calls that keep a width create it when needed; the two
 * queries only look for it.
 */
#include "services/ListColumnFit.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QSet>
#include <QTreeWidget>
#include <algorithm>

namespace ListColumnFit {

namespace {

// Notes the sections the user sizes on a header: a resize while the user presses on it.
class UserSizing : public QObject {
public:
    explicit UserSizing(QHeaderView* header) : QObject(header)
    {
        setObjectName(QStringLiteral("ListColumnFitUserSizing"));
        header->viewport()->installEventFilter(this);
        // Widths set by code raise this signal too; the pressed button tells the user's dragging
        // from those.
        connect(header, &QHeaderView::sectionResized, this, [this](int section) {
            if (mPressed)
                Choose(section);
        });
        connect(header, &QHeaderView::sectionHandleDoubleClicked, this, [this](int section) { Choose(section); });
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            mPressed = true;
        else if (event->type() == QEvent::MouseButtonRelease)
            mPressed = false;
        return QObject::eventFilter(watched, event);
    }
    bool Sized(int section) const { return mSized.contains(section); }
    bool Chosen(int section) const { return mChosen.contains(section); }
    void Keep(int section) { mSized.insert(section); }
    void Choose(int section)
    {
        mSized.insert(section);
        mChosen.insert(section);
    }

private:
    bool mPressed = false;
    QSet<int> mSized;  // kept through fills
    QSet<int> mChosen; // the user's own widths, a subset

};

UserSizing* sizingOf(const QTreeWidget* list)
{
    // The search by type accepts any QObject child, so the name is needed to find the right one.
    return list->header()->findChild<UserSizing*>(QStringLiteral("ListColumnFitUserSizing"), Qt::FindDirectChildrenOnly);
}

UserSizing* followed(QTreeWidget* list)
{
    if (UserSizing* s = sizingOf(list))
        return s;
    return new UserSizing(list->header());
}

} // namespace

int ContentWidth(const QTreeWidget* list, int column)
{
    // Room for the cell's margins and the header's sort arrow.
    constexpr int cellMargin = 12;
    // A caption 50 wide asks for 74 and a cell text 70 wide for 82, so the column needs 82; a 16
    // wide icon in that cell makes it 102.
    constexpr int captionMargin = 24;
    int widest = 0;
    if (const QTreeWidgetItem* header = list->headerItem())
        widest = list->header()->fontMetrics().horizontalAdvance(header->text(column)) + captionMargin;
    // A long list is measured by its first rows, so a year of plays opens as fast as a day's.
    constexpr int measuredRows = 1000;
    // Only top-level rows are measured, not the items below them.
    const int rows = std::min(list->topLevelItemCount(), measuredRows);
    for (int r = 0; r < rows; ++r) {
        const QTreeWidgetItem* item = list->topLevelItem(r);
        const QString text = item->text(column);
        int width = QFontMetrics(item->font(column)).horizontalAdvance(text) + cellMargin;
        if (!item->icon(column).isNull())
            width += list->iconSize().isValid() ? list->iconSize().width() + 4 : 20;
        widest = std::max(widest, width);
    }
    return widest;
}

void Fit(QTreeWidget* list, const QList<int>& columns)
{
    if (!list)
        return;
    // Also starts the following, so drags after the first fit are noticed.
    const UserSizing* sizing = followed(list);
    for (int c : columns) {
        // A column given no room is hidden by its window.
        if (c < 0 || c >= list->columnCount() || list->isColumnHidden(c) || list->columnWidth(c) == 0 ||
            sizing->Sized(c))
            continue;
        const int needed = ContentWidth(list, c);
        // Columns only grow here; one wider than its contents keeps its width.
        if (list->columnWidth(c) < needed)
            list->setColumnWidth(c, needed);
    }
}

void FitAll(QTreeWidget* list)
{
    if (!list)
        return;
    QList<int> all;
    for (int c = 0; c < list->columnCount(); ++c)
        all << c;
    Fit(list, all);
}

void KeepUserWidth(QTreeWidget* list, int column)
{
    if (list)
        followed(list)->Choose(column);
}

void FollowUserSizing(QTreeWidget* list)
{
    if (list)
        followed(list);
}

void KeepWidthForNow(QTreeWidget* list, int column)
{
    // Keep stops later fits as Choose does, but ChosenByUser stays false for the column.
    if (list)
        followed(list)->Keep(column);
}

bool ChosenByUser(const QTreeWidget* list, int column)
{
    // A list that was never followed has no record, so the answer is false and nothing is created.
    const UserSizing* sizing = list ? sizingOf(list) : nullptr;
    return sizing && sizing->Chosen(column);
}

bool UserSized(const QTreeWidget* list, int column)
{
    const UserSizing* sizing = list ? sizingOf(list) : nullptr;
    return sizing && sizing->Sized(column);
}

} // namespace ListColumnFit
