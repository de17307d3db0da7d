#include "services/ChildWindows.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <vector>

namespace ChildWindows {

namespace {

QPointer<QMdiArea>& area()
{
    static QPointer<QMdiArea> a;
    return a;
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

} // namespace

void SetClientArea(QMdiArea* a) { area() = a; }
QMdiArea* ClientArea() { return area(); }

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
        // An empty place keeps the window's own size.
        if (rect.isEmpty())
            frame->resize(frame->sizeHint().expandedTo(window->size()));
        else
            frame->setGeometry(rect);
        return;
    }
    if (!rect.isEmpty())
        window->setGeometry(rect);
}

void ShowInFront(QWidget* window)
{
    if (!window)
        return;
    if (QMdiSubWindow* frame = frameOf(window)) {
        window->show();
        frame->show();
        if (QMdiArea* a = frame->mdiArea())
            a->setActiveSubWindow(frame);
        return;
    }
    window->show();
    window->raise();
    window->activateWindow();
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
