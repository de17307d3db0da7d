#pragma once

#include <QList>

class QTreeWidget;

// Column widths of a list that show what the list holds. A width the window gave a column
// (its design's) is the least it gets: a column is widened to show its caption and every row's
// text whole, never narrowed. A column the user has sized keeps the user's width through every
// later fill.
namespace ListColumnFit {

// Pixels the column needs for its caption and the widest text (with its icon) of its rows
// (the first thousand of a longer list).
int ContentWidth(const QTreeWidget* list, int column);
// Widens the named visible columns to their content widths, leaving those the user sized
// and those of no width (hidden by their window).
void Fit(QTreeWidget* list, const QList<int>& columns);
// Every visible column.
void FitAll(QTreeWidget* list);
// Starts noting the columns the user sizes (the fits do so too).
void FollowUserSizing(QTreeWidget* list);
// True once the user has dragged the column's edge (or double-clicked it), or the column has
// the width the user left it with last time.
bool UserSized(const QTreeWidget* list, int column);
// The column's width is the user's (restored from where the user left it).
void KeepUserWidth(QTreeWidget* list, int column);
// The column keeps its width through this window's fills without it being the user's choice
// (a width restored from a layout that stored every column).
void KeepWidthForNow(QTreeWidget* list, int column);
// True once the user has dragged the column's edge (or double-clicked it), or the column has
// a width kept as the user's; false for one kept only for now.
bool ChosenByUser(const QTreeWidget* list, int column);

} // namespace ListColumnFit
