#pragma once

#include <QString>

class QAbstractItemView;

// A note in the middle of a list, tree or grid that has no rows, saying why it is empty;
// hidden as soon as rows come. An empty text shows no note.
namespace EmptyListNotice {

void Set(QAbstractItemView* view, const QString& text);
// The note the view shows now; empty when it shows none.
QString Shown(const QAbstractItemView* view);

} // namespace EmptyListNotice
