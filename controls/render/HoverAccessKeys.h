#pragma once

class QKeyEvent;
class QWidget;

// The access keys of a window inside the main window: Alt and the underlined letter of a
// button's caption (a push button's, a check box's or a hover button's). The main window's
// menu of the same letter would take the press first, so the window asks here before it.
// True when an enabled, shown button inside the scope owns the press; with Press it is pressed.
bool TakeAccessKey(QWidget* scope, const QKeyEvent& key, bool press);

// From now on, Alt and a letter typed in the main window's active document window press that
// window's button of the letter, before the main window's menu of the same letter; a letter
// none of its buttons has still opens the menu. Installed once, by the main window.
void WatchAccessKeysInsideMainWindow();
// The window looks at its access keys itself (with rules of its own, such as turning keys
// away while it is busy): the watch leaves its keys to it.
void TakesItsOwnAccessKeys(QWidget* window);
