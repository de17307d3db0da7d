#include "breakfill/adverts/HotKeyRoute.h"

#include "breakfill/adverts/BreakfillFN.h"
#include "controls/render/VbEvents.h"
#include "services/Globals.h"
#include "platform/audio/IAudioPlayers.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace HotKeyRoute {

namespace {

struct tyRoute {
    std::function<QString()> CartOf;
    enRoute Route = hkrWindowFirst;
    WindowKeys Keys;
};

// One filter on the application sees every key before any window's own filters and before
// shortcuts are matched, and sends it along the route of the window it was pressed in.
class cKeyRouter : public QObject {
public:
    using QObject::QObject;

    void Attach(QWidget* window, tyRoute route)
    {
        if (!mRoutes.contains(window))
            connect(window, &QObject::destroyed, this, [this, window] { mRoutes.remove(window); });
        mRoutes.insert(window, std::move(route));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyRelease) {
            mPassed = {};
            return false;
        }
        if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
            return false;
        QWidget* widget = asWidget(watched);
        if (!widget)
            return false;
        QWidget* window = widget;
        auto route = mRoutes.constEnd();
        // The window the key was pressed in: a dialog of its own (a message box over the
        // window, say) has no route unless it was given one.
        for (; window; window = window->isWindow() ? nullptr : window->parentWidget())
            if ((route = mRoutes.constFind(window)) != mRoutes.constEnd())
                break;
        if (!window || (route->Route == hkrWindowOnly && widget != window))
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const qint16 code = KeyCode(*key);
        if (code == 0)
            return false;
        const qint16 shift = ShiftState(*key);
        const auto& players = Globals().gPlayers;
        if (type == QEvent::ShortcutOverride) {
            // A hot key is the players' even where the window binds it to a shortcut.
            if (!players || !players->IsHotKey(code, shift))
                return false;
            key->accept();
            return true;
        }
        // The same press on its way up to the window's parents (or sent on again by a window's
        // own key handling) was offered below already. A modifier's own press comes first
        // in the same place, so the key itself tells the presses apart.
        if (mPassed.Event == event && mPassed.Key == key->key() && mPassed.Modifiers == key->modifiers()
            && mPassed.Receiver && (mPassed.Receiver == widget || widget->isAncestorOf(mPassed.Receiver)))
            return false;
        if (key->isAutoRepeat() && players && players->IsHotKey(code, shift)) {
            // A held hot key acts once.
            key->accept();
            return true;
        }
        const QString cart = route->CartOf ? route->CartOf() : QString();
        if (BreakfillFN::CheckItemAvailable(code, shift, cart) == 0) {
            key->accept();
            return true;
        }
        // A copy: the window's keys may open a window, which changes the routes.
        const WindowKeys keys = route->Keys;
        if (keys && keys(*key)) {
            key->accept();
            return true;
        }
        mPassed = {event, key->key(), key->modifiers(), widget};
        return false;
    }

private:
    // The receiver as a widget, looked up among the application's widgets rather than asked:
    // keys also pass the web engine's own items, built without type information, so no call
    // on an unknown receiver is safe.
    static QWidget* asWidget(const QObject* receiver)
    {
        for (QWidget* w : QApplication::allWidgets())
            if (static_cast<const QObject*>(w) == receiver)
                return w;
        return nullptr;
    }

    struct tyPassed {
        const QEvent* Event = nullptr;
        int Key = 0;
        Qt::KeyboardModifiers Modifiers;
        QPointer<QWidget> Receiver;
    };
    QHash<const QObject*, tyRoute> mRoutes;
    tyPassed mPassed;
};

cKeyRouter* router()
{
    static QPointer<cKeyRouter> r;
    if (!r && qApp) {
        r = new cKeyRouter(qApp);
        qApp->installEventFilter(r);
    }
    return r;
}

} // namespace

void Attach(QWidget* Window, std::function<QString()> CartOf, enRoute Route)
{
    if (Window)
        if (cKeyRouter* r = router())
            r->Attach(Window, {std::move(CartOf), Route, {}});
}

void Attach(QWidget* Window, const QString& Cart, enRoute Route)
{
    Attach(Window, [Cart] { return Cart; }, Route);
}

void AttachWithKeys(QWidget* Window, const QString& Cart, WindowKeys Keys)
{
    if (Window)
        if (cKeyRouter* r = router())
            r->Attach(Window, {[Cart] { return Cart; }, hkrWindowFirst, std::move(Keys)});
}

qint16 KeyCode(const QKeyEvent& event) { return VbEvents::KeyCode(event.key(), event.modifiers()); }

qint16 ShiftState(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers m = event.modifiers();
    qint16 shift = 0;
    if ((m & Qt::ShiftModifier) || event.key() == Qt::Key_Backtab)
        shift |= 1;
    if (m & Qt::ControlModifier)
        shift |= 2;
    if (m & Qt::AltModifier)
        shift |= 4;
    return shift;
}

} // namespace HotKeyRoute
