#pragma once

#include <QString>
#include <functional>

class QKeyEvent;
class QWidget;

// How a window's key presses reach the players' hot keys (BreakfillFN::CheckItemAvailable)
// before the window's own key handling sees them. A key the players take goes no further:
// neither the window nor its controls nor a shortcut of the window gets it.
namespace HotKeyRoute {

enum enRoute {
    hkrWindowFirst, // every key pressed anywhere in the window, before its controls
    hkrWindowOnly,  // only keys that reach the window itself (its controls passed them on)
};

// The window offers its keys with the cart CartOf gives at the moment of the key ("" when
// there is none). Attaching a window again replaces its route; the route goes with the
// window. Keys of a window inside another go by the inner window's route.
void Attach(QWidget* Window, std::function<QString()> CartOf, enRoute Route = hkrWindowFirst);
void Attach(QWidget* Window, const QString& Cart, enRoute Route = hkrWindowFirst);

// The window's own keys, offered next to every key the players let pass, whichever of its
// controls has the focus (the window's key preview); true when the window took the key,
// which then goes no further.
using WindowKeys = std::function<bool(QKeyEvent& Key)>;
void AttachWithKeys(QWidget* Window, const QString& Cart, WindowKeys Keys);

// The Windows key code of a key (letters and digits as their capitals, function keys 112
// on, Enter 13 and the rest), 0 for a key without one; and the shift state (1 Shift,
// 2 Ctrl, 4 Alt).
qint16 KeyCode(const QKeyEvent& event);
qint16 ShiftState(const QKeyEvent& event);

} // namespace HotKeyRoute
