#include "controls/render/HoverAccessKeys.h"

#include "services/ChildWindows.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

namespace {

const char* const kOwnAccessKeys = "bfOwnAccessKeys";

// The window whose buttons the key typed at the widget belongs to, when the main window's
// menu bar would otherwise take it: the active document window of the client area.
QWidget* scopeOf(QWidget* at)
{
    QMdiArea* area = ChildWindows::ClientArea();
    QMdiSubWindow* frame = area && at ? area->activeSubWindow() : nullptr;
    QWidget* window = frame ? frame->widget() : nullptr;
    return window && (window == at || window->isAncestorOf(at)) ? window : nullptr;
}

class cAccessKeyWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) || !watched->isWidgetType())
            return false;
        QWidget* scope = scopeOf(static_cast<QWidget*>(watched));
        if (!scope || scope->property(kOwnAccessKeys).toBool())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (!TakeAccessKey(scope, *key, false))
            return false;
        // Taken before the shortcuts are looked at, the menu bar never sees the key; the
        // press itself comes with the key press.
        key->accept();
        if (event->type() == QEvent::KeyPress && !key->isAutoRepeat())
            TakeAccessKey(scope, *key, true);
        return true;
    }
};

} // namespace

void WatchAccessKeysInsideMainWindow()
{
    static QPointer<cAccessKeyWatch> watch;
    if (watch || !QCoreApplication::instance())
        return;
    watch = new cAccessKeyWatch(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(watch);
}

void TakesItsOwnAccessKeys(QWidget* window)
{
    if (window)
        window->setProperty(kOwnAccessKeys, true);
}
