#include "controls/dialogs/DialogPresenter.h"

#include "platform/base/TestPoints.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/UiService.h"
#include "services/ChildWindows.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

namespace DialogPresenter {

namespace {

Presenter& slot()
{
    static Presenter p;
    return p;
}

// Ends the loop when the watched window is hidden or destroyed.
class HideWatcher : public QObject {
public:
    HideWatcher(QWidget& w, QEventLoop& loop) : mLoop(loop) { w.installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Hide || e->type() == QEvent::Destroy)
            mLoop.quit();
        return QObject::eventFilter(o, e);
    }

private:
    QEventLoop& mLoop;
};

const QString kShowWatcher = QStringLiteral("DialogPresenterShowWatcher");

// A window that appears takes the keys: it comes up active, with the focus on its first
// control unless its own code put the focus somewhere already.
class ShowWatcher : public QObject {
public:
    explicit ShowWatcher(QWidget& w) : QObject(&w)
    {
        setObjectName(kShowWatcher);
        w.installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o == parent()) {
            auto* w = static_cast<QWidget*>(o);
            if (!w->focusWidget())
                for (QWidget* c = w->nextInFocusChain(); c && c != w; c = c->nextInFocusChain())
                    if ((c->focusPolicy() & Qt::TabFocus) && c->isEnabled() && c->isVisibleTo(w)
                        && w->isAncestorOf(c)) {
                        c->setFocus(Qt::TabFocusReason);
                        break;
                    }
            w->raise();
            w->activateWindow();
        }
        return QObject::eventFilter(o, e);
    }
};

} // namespace

void WaitUntilHidden(QWidget& window)
{
    QPointer<QWidget> guard(&window);
    // A window shown again (or minimised) comes to the front with the focus, over a window
    // that stays on top too: the user must answer it.
    const bool lifted = platform::LiftAboveTopmostWindows(&window);
    ChildWindows::BringToFront(&window);
    if (!window.isVisible())
        return;
    if (!platform::StopAsked()) {
        QEventLoop loop;
        HideWatcher watcher(window, loop);
        // Tests stop the process here, with the window up, to send it a signal.
        QTimer::singleShot(0, &loop, [] { platform::TestPoint("modal-shown"); });
        // exec() blocks in the event dispatcher until an event arrives: no busy loop.
        loop.exec();
        if (guard)
            guard->removeEventFilter(&watcher);
    }
    // A stop signal ends the wait, not one of the window's buttons: it goes as unanswered.
    if (guard && guard->isVisible() && platform::StopAsked())
        guard->hide();
    if (guard && lifted)
        platform::DropLift(guard);
}

void Present(QWidget& window, bool modal)
{
    // Above the main window, and over it unless its own code placed it.
    ChildWindows::OwnByMainWindow(&window);
    ChildWindows::CentreOverMainWindow(&window);
    if (window.isWindow() && !window.findChild<QObject*>(kShowWatcher, Qt::FindDirectChildrenOnly))
        new ShowWatcher(window);
    if (slot()) {
        // A copy runs, so the presenter may install another one while it answers.
        const Presenter presenter = slot();
        presenter(window, modal);
        return;
    }
    // After a stop signal nothing more is asked: the window reads as cancelled.
    if (!platform::Ui().IsInteractive() || platform::StopAsked())
        return;
    if (modal) {
        if (auto* dialog = qobject_cast<QDialog*>(&window)) {
            platform::RunModal(*dialog);
            return;
        }
        // A window already shown takes its new modality when it is shown again.
        if (window.isVisible() && window.windowModality() != Qt::ApplicationModal)
            window.hide();
        window.setWindowModality(Qt::ApplicationModal);
    }
    WaitUntilHidden(window);
}

void Install(Presenter presenter)
{
    slot() = std::move(presenter);
}

Presenter Installed()
{
    return slot();
}

} // namespace DialogPresenter
