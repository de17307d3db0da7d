#pragma once

#include <QtGlobal>
#include <Qt>
#include <QCursor>
#include <QPixmap>
#include <QPointF>

// Mouse, key and drop values as the controls' events carry them to their hosts.
namespace VbEvents {

// 1 left, 2 right, 4 middle; 0 for any other button.
qint16 Button(Qt::MouseButton button);
// The pressed buttons as a sum of the values above.
qint16 Buttons(Qt::MouseButtons buttons);
// 1 Shift, 2 Ctrl, 4 Alt.
qint16 Shift(Qt::KeyboardModifiers modifiers);
// The key code of a Qt key (65 'A', 13 Enter, 27 Esc, 112 F1, 46 Delete…); 0 for a key
// that has none.
qint16 KeyCode(int key, Qt::KeyboardModifiers modifiers);
// Drop effects: 0 none, 1 copy, 2 move.
qint32 DropEffect(Qt::DropActions actions);
Qt::DropAction DropAction(qint32 effect);
// A position within the control as the host takes it: in twips, or in pixels unchanged.
void HostPoint(const QPointF& at, bool inTwips, float& x, float& y);

// The cursor for a VB mouse pointer number: 0 default, 1 arrow, 2 cross, 3 I-beam,
// 5 size all, 6 NE-SW, 7 N-S, 8 NW-SE, 9 W-E, 10 up arrow, 11 hourglass, 12 no drop,
// 13 arrow and hourglass, 14 arrow and question mark, 15 size all, 99 the custom icon
// (the default pointer while there is none).
QCursor PointerCursor(qint16 pointer, const QPixmap& icon);

} // namespace VbEvents
