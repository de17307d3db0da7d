/*
 * Keeps one list of windows, each with a function that tells whether it is busy, and decides from
 * it whether windows may close. NothingInTheWay looks at that list and then for a modal window;
 * MayCloseAll runs it before any window's own question. The list has no lock, so these calls
 * belong on the GUI thread.
 */
#include "services/WindowClosing.h"

#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QApplication>
#include <QPointer>
#include <algorithm>
#include <vector>

namespace WindowClosing {

namespace {

struct Watched {
    // Turns null when the widget is destroyed, which is how forget finds dead entries.
    QPointer<QWidget> Window;
    std::function<bool()> Busy;
};

std::vector<Watched>& watched()
{
    static std::vector<Watched> list;
    return list;
}

void forget()
{
    std::erase_if(watched(), [](const Watched& w) { return w.Window.isNull(); });
}

} // namespace

QString WaitText()
{
    return QStringLiteral("You must wait until the current action has finished");
}

void WatchBusy(QWidget* window, std::function<bool()> busy)
{
    if (!window || !busy)
        return;
    forget();
    for (Watched& w : watched())
        if (w.Window == window) {
            // A second call for a window replaces its function, so each window has one entry.
            w.Busy = std::move(busy);
            return;
        }
    watched().push_back({window, std::move(busy)});
}

bool IsBusy(const QWidget* window)
{
    if (!window)
        return false;
    forget();
    // A busy window's child (its frame's content) counts with it.
    return std::any_of(watched().begin(), watched().end(), [window](const Watched& w) {
        return (w.Window == window || window->isAncestorOf(w.Window)) && w.Busy();
    });
}

QList<QWidget*> BusyWindows()
{
    forget();
    QList<QWidget*> out;
    for (const Watched& w : watched())
        if (w.Busy())
            out << w.Window.data();
    return out;
}

void SayWait()
{
    const bool waiting = platform::Ui().WaitCursor();
    if (waiting)
        platform::Ui().SetWaitCursor(false);
    platform::Ui().MsgBox(WaitText(), platform::vbExclamation, cGeneralFunctions::AppTitle());
    if (waiting)
        platform::Ui().SetWaitCursor(true);
}

bool NothingInTheWay()
{
    if (!BusyWindows().isEmpty()) {
        SayWait();
        return false;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
        return false;
    }
    return true;
}

bool MayCloseAll(const QList<QWidget*>& windows)
{
    if (!NothingInTheWay())
        return false;
    // Windows without iCloseQuestion give a null cast and count as willing. Earlier answers are
    // not undone when a later window stays.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        auto* question = dynamic_cast<iCloseQuestion*>(*it);
        if (question && !question->QueryClose())
            return false;
    }
    return true;
}

} // namespace WindowClosing
