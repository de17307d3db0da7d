#pragma once

class QKeyEvent;
class QWidget;

// The access keys of a window inside the main window: Alt and the underlined letter of a
// button's caption (a push button's, a check box's or a hover button's). The main window's
// menu of the same letter would take the press first, so the window asks here before it.
// True when an enabled, shown button inside the scope owns the press; with Press it is pressed.
bool TakeAccessKey(QWidget* scope, const QKeyEvent& key, bool press);
