#pragma once

#include <QList>
#include <QRect>
#include <QWidget>

class QMdiArea;

// The program's document windows (contacts, adverts, websites...): where they are shown and
// how many are open. The main window gives its client area; without one (tests, tools) the
// windows are top-level windows placed on the screen.
namespace ChildWindows {

void SetClientArea(QMdiArea* area);
QMdiArea* ClientArea();
// The program's main window, which owns the windows of their own it opens.
void SetMainWindow(QWidget* window);
QWidget* MainWindow();
// A window of its own with no owner becomes the main window's, so the window system keeps
// it above the main window (a click there does not bury it). Nothing for a child, a window
// with an owner, or with no main window.
void OwnByMainWindow(QWidget* window);
// Shows the window, back from minimised where it was, above the others and with the focus.
void BringToFront(QWidget* window);
// The client area's size, or the screen's free area when there is none.
QRect ClientRect();

// Counts the window among the open ones until it is destroyed.
void Register(QWidget* window);
QList<QWidget*> OpenWindows();
template <class T>
QList<T*> OpenWindowsOf()
{
    QList<T*> found;
    for (QWidget* w : OpenWindows())
        if (T* t = qobject_cast<T*>(w))
            found << t;
    return found;
}

// Puts the window at a place of the client area (a child window of it when there is one); an
// empty place keeps its size, and a place smaller than the size the window's code gave it is
// widened to that size. It lies wholly inside the client area, made smaller where it would
// not fit (never below its smallest size).
void Place(QWidget* window, const QRect& rect);
// Moves (and where needed shrinks) a child window's frame wholly into the client area.
void KeepInsideClientArea(QWidget* window);
// A window of its own not yet placed by its code is put in the middle of the main window
// (the window of the client area), or of the screen when there is none, and kept on the
// screen the main window is on.
void CentreOverMainWindow(QWidget* window);
// Moves a window of its own wholly onto the screen it lies most on (its top-left corner shown
// when it is larger).
void KeepOnScreen(QWidget* window);
// The placement rule of every window of its own: one not placed by its code is centred over
// the main window, any other kept on the screen. Once the program has a main window, every
// window of its own is placed so as it is shown.
void PlaceOnScreen(QWidget* window);
// The windows of their own the main window owns that lie over a document window shown in
// its client area are moved beside it (where the screen has no room, to where they cover
// least of it), so the window asked for is not opened behind them.
void UncoverDocumentWindow(QWidget* window);
// Lets the window system map and place a window just shown (for at most the time given), so
// a box opened over it next is centred over where it really is.
void WaitUntilPlaced(QWidget* window, int milliseconds = 2000);
// Shows the window and brings it to the front with the focus, owned by the main window.
void ShowInFront(QWidget* window);
// Hides the window (its child frame too) for later use; the window worked in before it
// becomes the active one.
void Hide(QWidget* window);
// Closes the window (its child frame too), as the title bar's close does.
bool Close(QWidget* window);

// Most windows of any kind the program opens before it asks to close some.
constexpr int MaxOpenWindows = 40;

} // namespace ChildWindows
