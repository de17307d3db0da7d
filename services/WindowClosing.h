#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

// Closing windows by any road (the main window's close box, File > Exit, logging in as another
// user, changing the station database): which windows are busy with a job that still reports
// to them, and the close question of each window that holds unsaved work. The main window asks
// here for every road, so a road never frees a window under a running job and never drops work
// without the window's own question.
namespace WindowClosing {

// The refusal of a close, or of a second job, while a job runs.
QString WaitText();

// A window whose closing asks about unsaved work answers here without closing: true when it
// may go (nothing to save, saved on Yes, left unsaved on No), false when it stays (Cancel, a
// save that failed, or a refusal of its own).
class iCloseQuestion {
public:
    virtual bool QueryClose() = 0;

protected:
    ~iCloseQuestion() = default;
};

// The window is busy whenever Busy answers true (a run, a gathering, a long command): nothing
// may close or free it then. Kept until the window is destroyed.
void WatchBusy(QWidget* window, std::function<bool()> busy);
bool IsBusy(const QWidget* window);
// The watched windows that are busy now.
QList<QWidget*> BusyWindows();

// Says WaitText with the exclamation icon and the normal pointer while the message is up (an
// hourglass shown before comes back after it).
void SayWait();

// True when closing may begin: no window is busy (else SayWait) and no window runs modally
// (it is brought to the front instead, its own roads close it).
bool NothingInTheWay();

// NothingInTheWay, then each of the windows that has a close question asks it, the last one
// first; the first that stays ends it with false and every window stays open.
bool MayCloseAll(const QList<QWidget*>& windows);

} // namespace WindowClosing
