#include "services/ChildWindows.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QWindow>
#include <algorithm>
#include <vector>

namespace ChildWindows {

namespace {

QPointer<QMdiArea>& area()
{
    static QPointer<QMdiArea> a;
    return a;
}

QPointer<QWidget>& mainWindow()
{
    static QPointer<QWidget> w;
    return w;
}

// Ctrl+F4 closes the active document window wherever the focus is in the main window (its
// trees and lists too), by the same road as its close box. One shortcut of the client area
// holds the key, so a frame's own Close entry (the desktop's keys) must not hold it as well:
// two holders of one key would leave it to neither.
void leaveCloseKey(QMdiSubWindow* frame)
{
    QMenu* menu = frame ? frame->systemMenu() : nullptr;
    if (!menu)
        return;
    const QKeySequence key(Qt::CTRL | Qt::Key_F4);
    for (QAction* action : menu->actions()) {
        QList<QKeySequence> keys = action->shortcuts();
        if (keys.removeAll(key) > 0)
            action->setShortcuts(keys);
    }
}

std::vector<QPointer<QWidget>>& registered()
{
    static std::vector<QPointer<QWidget>> list;
    return list;
}

QMdiSubWindow* frameOf(QWidget* w)
{
    return w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
}

// What a child window's frame adds around the window: its borders and its title bar.
QSize decoration(const QMdiSubWindow* frame)
{
    QStyleOptionTitleBar title;
    title.initFrom(frame);
    const int border = frame->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, frame);
    const int bar = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &title, frame);
    return QSize(2 * border, bar + border);
}

// Keeps a child window's frame inside the client area's visible part.
void fitInside(QMdiSubWindow* frame, const QRect& client)
{
    QSize size = frame->size().boundedTo(client.size()).expandedTo(frame->minimumSizeHint());
    if (size != frame->size())
        frame->resize(size);
    const int x = std::max(client.left(), std::min(frame->x(), client.right() + 1 - frame->width()));
    const int y = std::max(client.top(), std::min(frame->y(), client.bottom() + 1 - frame->height()));
    if (x != frame->x() || y != frame->y())
        frame->move(x, y);
}

// The keys typed next belong to the window shown: its control that last had the focus (or
// the one it chose), else its first control in the tab order. An activated child frame
// would otherwise focus the bare window, where typing goes nowhere.
void focusInside(QWidget* window)
{
    QWidget* now = QApplication::focusWidget();
    if (now && now != window && window->isAncestorOf(now))
        return;
    QWidget* chosen = window->focusWidget();
    const auto takes = [window](QWidget* w) {
        return w && w != window && window->isAncestorOf(w) && w->isVisibleTo(window) && w->isEnabled()
               && (w->focusPolicy() & Qt::TabFocus);
    };
    if (!takes(chosen)) {
        chosen = nullptr;
        for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
            if (takes(w)) {
                chosen = w;
                break;
            }
    }
    if (chosen)
        chosen->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace

void SetClientArea(QMdiArea* a)
{
    area() = a;
    // A closed window gives the focus back to the one the user worked in before it (the
    // window that opened it), not to whichever was created next.
    if (a) {
        a->setActivationOrder(QMdiArea::ActivationHistoryOrder);
        if (!a->property("bfCloseKey").toBool()) {
            a->setProperty("bfCloseKey", true);
            QObject::connect(a, &QMdiArea::subWindowActivated, a, &leaveCloseKey);
            auto* closeKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4), a);
            closeKey->setContext(Qt::WindowShortcut);
            QObject::connect(closeKey, &QShortcut::activated, a, [a] {
                if (QMdiSubWindow* frame = a->currentSubWindow())
                    frame->close();
            });
        }
    }
}
QMdiArea* ClientArea() { return area(); }

namespace {

// Every window of its own the program shows goes through the one rule, whichever code shows it.
bool followsThePlacementRule(const QWidget* w)
{
    const Qt::WindowType type = w->windowType();
    return w->isWindow() && w != mainWindow() && (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool);
}

class cPlacementRule : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType() && mainWindow()) {
            auto* w = static_cast<QWidget*>(watched);
            if (followsThePlacementRule(w))
                PlaceOnScreen(w);
        }
        return false;
    }
};

} // namespace

void SetMainWindow(QWidget* window)
{
    mainWindow() = window;
    static cPlacementRule* rule = nullptr;
    if (window && !rule && QCoreApplication::instance()) {
        rule = new cPlacementRule;
        rule->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(rule);
    }
}
QWidget* MainWindow() { return mainWindow(); }

void OwnByMainWindow(QWidget* window)
{
    QWidget* owner = mainWindow();
    if (!window || !owner || window == owner || !window->isWindow() || frameOf(window))
        return;
    QWidget* parent = window->parentWidget() ? window->parentWidget() : owner;
    Qt::WindowFlags flags = window->windowFlags();
    // The window system keeps an owned window above its owner only when it is of a kind that
    // has one (X11's transient windows): a plain window becomes such a window with all its
    // buttons.
    if ((flags & Qt::WindowType_Mask) == Qt::Window)
        flags = (flags & ~Qt::WindowType_Mask) | Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
    if (parent == window->parentWidget() && flags == window->windowFlags())
        return;
    // A new owner hides the window: it is shown again as it was, where it was.
    const bool shown = window->isVisible();
    const Qt::WindowStates state = window->windowState();
    const QRect place = window->geometry();
    const bool moved = window->testAttribute(Qt::WA_Moved);
    window->setParent(parent, flags);
    if (moved)
        window->setGeometry(place);
    if (shown) {
        window->setWindowState(state);
        window->show();
    }
}

void BringToFront(QWidget* window)
{
    if (!window)
        return;
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

QRect ClientRect()
{
    if (QMdiArea* a = area())
        return QRect(QPoint(0, 0), a->viewport()->size());
    if (QScreen* s = QGuiApplication::primaryScreen())
        return s->availableGeometry();
    return QRect(0, 0, 1024, 768);
}

void Register(QWidget* window)
{
    if (!window)
        return;
    auto& list = registered();
    for (const auto& p : list)
        if (p == window)
            return;
    list.emplace_back(window);
}

QList<QWidget*> OpenWindows()
{
    auto& list = registered();
    std::erase_if(list, [](const QPointer<QWidget>& p) { return p.isNull(); });
    QList<QWidget*> out;
    for (const auto& p : list)
        out << p.data();
    return out;
}

void Place(QWidget* window, const QRect& rect)
{
    if (!window)
        return;
    if (QMdiArea* a = area()) {
        QMdiSubWindow* frame = frameOf(window);
        if (!frame) {
            frame = a->addSubWindow(window);
            frame->setAttribute(Qt::WA_DeleteOnClose);
            QObject::connect(window, &QObject::destroyed, frame, [frame] { frame->close(); });
        }
        // An empty place keeps the window's own size, its frame around it; a smaller place
        // than the size its code gave it is widened to it, as far as the client area allows.
        const QSize own = window->size() + decoration(frame);
        if (rect.isEmpty())
            frame->resize(frame->sizeHint().expandedTo(own));
        else
            frame->setGeometry(QRect(rect.topLeft(),
                                     window->testAttribute(Qt::WA_Resized) ? rect.size().expandedTo(own) : rect.size()));
        fitInside(frame, QRect(QPoint(0, 0), a->viewport()->size()));
        return;
    }
    if (!rect.isEmpty())
        window->setGeometry(rect);
}

void KeepInsideClientArea(QWidget* window)
{
    QMdiSubWindow* frame = frameOf(window);
    if (frame && frame->mdiArea())
        fitInside(frame, QRect(QPoint(0, 0), frame->mdiArea()->viewport()->size()));
}

namespace {

// The main window (or the window's owner) it opens over, when that is shown.
QWidget* ownerOf(QWidget* window)
{
    QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (!owner || !owner->isVisible())
        owner = area() && area()->window()->isVisible() ? area()->window() : nullptr;
    if (!owner || !owner->isVisible())
        owner = mainWindow() && mainWindow()->isVisible() ? mainWindow().data() : nullptr;
    return owner;
}

// The window's frame once shown: a window not mapped yet has none, and will get one like its
// owner's.
QSize frameSize(QWidget* window, QWidget* owner)
{
    const QSize frame = window->frameGeometry().size();
    if (owner && (!window->isVisible() || frame == window->size()))
        return window->size() + (owner->frameGeometry().size() - owner->size());
    return frame;
}

// Kept on the free area: a window larger than it shows its top-left corner.
QPoint clampedInto(QRect placed, const QRect& free)
{
    placed.moveLeft(std::max(free.left(), std::min(placed.left(), free.right() + 1 - placed.width())));
    placed.moveTop(std::max(free.top(), std::min(placed.top(), free.bottom() + 1 - placed.height())));
    return placed.topLeft();
}

QRect freeAreaOf(QScreen* screen)
{
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

void CentreOverMainWindow(QWidget* window)
{
    if (!window || !window->isWindow() || window->testAttribute(Qt::WA_Moved))
        return;
    QWidget* owner = ownerOf(window);
    // The screen of the window it opens over: a window not shown yet has the first screen.
    QScreen* screen = owner && owner->screen() ? owner->screen() : window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect free = freeAreaOf(screen);
    const QRect over = owner ? owner->frameGeometry() : free;
    // A window nobody sized takes its layout's size when it is first shown: centre it at
    // that size, not at the size it was made with.
    if (!window->isVisible() && !window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    QRect placed(QPoint(0, 0), frameSize(window, owner));
    placed.moveCenter(over.center());
    window->move(clampedInto(placed, free));
}

void KeepOnScreen(QWidget* window)
{
    if (!window || !window->isWindow())
        return;
    QWidget* owner = ownerOf(window);
    const QRect at(window->pos(), frameSize(window, owner));
    QScreen* screen = QGuiApplication::screenAt(at.center());
    if (!screen)
        screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    const QPoint to = clampedInto(at, freeAreaOf(screen));
    if (to != window->pos())
        window->move(to);
}

void PlaceOnScreen(QWidget* window)
{
    if (!window || !window->isWindow())
        return;
    if (!window->testAttribute(Qt::WA_Moved))
        CentreOverMainWindow(window);
    else
        KeepOnScreen(window);
}

namespace {

// The window's place on the screen, frame and all.
QRect onScreen(QWidget* w)
{
    if (w->isWindow())
        return w->frameGeometry();
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// Where a window of the size given covers least of the rectangle kept clear, wholly on the
// free area: right of it, left of it, below or above, each slid onto the free area. Beside it
// where the screen has room.
QRect besides(const QRect& clear, const QSize& size, const QRect& free)
{
    const QPoint tries[] = {
        {clear.right() + 1, clear.top()},
        {clear.left() - size.width(), clear.top()},
        {clear.left(), clear.bottom() + 1},
        {clear.left(), clear.top() - size.height()},
    };
    QRect best;
    qint64 least = -1;
    for (QPoint at : tries) {
        QRect r(at, size);
        if (r.right() > free.right())
            r.moveRight(free.right());
        if (r.bottom() > free.bottom())
            r.moveBottom(free.bottom());
        if (r.left() < free.left())
            r.moveLeft(free.left());
        if (r.top() < free.top())
            r.moveTop(free.top());
        const QRect over = r.intersected(clear);
        const qint64 covered = over.isEmpty() ? 0 : qint64(over.width()) * over.height();
        if (least < 0 || covered < least) {
            least = covered;
            best = r;
        }
    }
    return best;
}

} // namespace

void WaitUntilPlaced(QWidget* window, int milliseconds)
{
    // Only a window manager places windows after they are shown.
    if (!window || !window->isVisible() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    QElapsedTimer waited;
    waited.start();
    const auto placed = [window] {
        const QWindow* handle = window->windowHandle();
        return !handle || handle->isExposed();
    };
    while (!placed() && waited.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    // Under a window manager the frame it puts round the window comes a moment later; the
    // window's place is known with it.
    QElapsedTimer frame;
    frame.start();
    while (window->frameGeometry() == window->geometry() && frame.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    QCoreApplication::processEvents();
}

void UncoverDocumentWindow(QWidget* window)
{
    QMdiSubWindow* frame = frameOf(window);
    QWidget* owner = mainWindow();
    if (!frame || !owner || !frame->isVisible())
        return;
    const QRect clear = onScreen(frame);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == owner || !w->isVisible() || w->isMinimized() || w->isModal() || w->parentWidget() != owner
            || w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) || !followsThePlacementRule(w))
            continue;
        const QRect at = w->frameGeometry();
        if (!at.intersects(clear))
            continue;
        // Moved, never minimised: the window manager would take the main window with it.
        QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
        const QRect place = besides(clear, at.size(), freeAreaOf(screen));
        const QRect now = at.intersected(clear), then = place.intersected(clear);
        if (!place.isEmpty() && qint64(then.width()) * then.height() < qint64(now.width()) * now.height())
            w->move(place.topLeft());
    }
}

void ShowInFront(QWidget* window)
{
    if (!window)
        return;
    if (QMdiSubWindow* frame = frameOf(window)) {
        window->show();
        frame->show();
        // Asked for from a window of its own (the audio browser, a report's list), the main
        // window takes the keyboard for it: typing and Escape go to the window shown.
        if (QWidget* top = frame->window(); top && top->isVisible() && !top->isActiveWindow()) {
            if (top->isMinimized())
                top->showNormal();
            top->activateWindow();
        }
        if (QMdiArea* a = frame->mdiArea())
            a->setActiveSubWindow(frame);
        UncoverDocumentWindow(window);
        focusInside(window);
        return;
    }
    OwnByMainWindow(window);
    CentreOverMainWindow(window);
    BringToFront(window);
}

void Hide(QWidget* window)
{
    if (!window)
        return;
    QMdiSubWindow* frame = frameOf(window);
    QMdiArea* a = frame ? frame->mdiArea() : nullptr;
    if (frame)
        frame->hide();
    window->hide();
    if (!a || (a->activeSubWindow() && a->activeSubWindow() != frame && a->activeSubWindow()->isVisible()))
        return;
    // The window worked in last before it takes the keyboard again, as after a close.
    const QList<QMdiSubWindow*> order = a->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = order.crbegin(); it != order.crend(); ++it)
        if (*it != frame && (*it)->isVisible() && !(*it)->isMinimized()) {
            a->setActiveSubWindow(*it);
            if ((*it)->widget())
                focusInside((*it)->widget());
            return;
        }
}

bool Close(QWidget* window)
{
    if (!window)
        return true;
    if (QMdiSubWindow* frame = frameOf(window))
        return frame->close();
    return window->close();
}

} // namespace ChildWindows
