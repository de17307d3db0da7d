#pragma once

#include <QtGlobal>
#include <Qt>
#include <QPointF>

// Mouse, key and drop values as the controls' events carry them to their hosts.
namespace VbEvents {

// 1 left, 2 right, 4 middle; 0 for any other button.
qint16 Button(Qt::MouseButton button);
// The pressed buttons as a sum of the values above.
qint16 Buttons(Qt::MouseButtons buttons);
// 1 Shift, 2 Ctrl, 4 Alt.
qint16 Shift(Qt::KeyboardModifiers modifiers);
// Drop effects: 0 none, 1 copy, 2 move.
qint32 DropEffect(Qt::DropActions actions);
Qt::DropAction DropAction(qint32 effect);
// A position within the control as the host takes it: in twips, or in pixels unchanged.
void HostPoint(const QPointF& at, bool inTwips, float& x, float& y);

} // namespace VbEvents
