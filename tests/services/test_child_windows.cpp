// Where the program's windows open: child windows wholly inside the client area, windows of
// their own over the middle of the main window.
#include "services/ChildWindows.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

namespace {

struct MainWindow {
    QMainWindow window;
    QMdiArea* area = new QMdiArea;
    MainWindow()
    {
        window.setCentralWidget(area);
        window.setGeometry(40, 30, 700, 500);
        window.show();
        QApplication::processEvents();
        ChildWindows::SetClientArea(area);
    }
    ~MainWindow() { ChildWindows::SetClientArea(nullptr); }
    QRect client() const { return QRect(QPoint(0, 0), area->viewport()->size()); }
};

QMdiSubWindow* frameOf(QWidget* w)
{
    return qobject_cast<QMdiSubWindow*>(w->parentWidget());
}

} // namespace

TEST(ChildWindows, AChildWindowLiesWhollyInsideTheClientArea)
{
    bftest::TempDataRoot root;
    MainWindow main;
    struct Case {
        const char* name;
        QSize size;     // the window's own size
        QRect place;    // empty: its own size at the top left
        QSize smallest; // the window's minimum
        bool shrunk;
    };
    const QSize client = main.client().size();
    const Case cases[] = {
        {"smaller than the area, own size", {300, 200}, {}, {0, 0}, false},
        {"wider than the area", {client.width() + 60, 200}, {}, {0, 0}, true},
        {"placed past the right and bottom edges", {200, 150}, {client.width() - 50, client.height() - 40, 200, 150},
         {0, 0}, false},
        {"larger than the area, with a smallest size", {900, 800}, {}, {250, 180}, true},
    };
    for (const Case& c : cases) {
        auto* w = new QWidget;
        w->setMinimumSize(c.smallest);
        w->resize(c.size);
        ChildWindows::Place(w, c.place);
        ChildWindows::ShowInFront(w);
        QApplication::processEvents();
        QMdiSubWindow* frame = frameOf(w);
        ASSERT_TRUE(frame) << c.name;
        EXPECT_TRUE(main.client().contains(frame->geometry()))
            << c.name << ": " << frame->x() << "," << frame->y() << " " << frame->width() << "x" << frame->height();
        // A given place is the frame's; otherwise the window keeps its own size inside its frame.
        const QSize kept = c.place.isEmpty() ? w->size() : frame->size();
        EXPECT_EQ(kept.width() < c.size.width() || kept.height() < c.size.height(), c.shrunk) << c.name;
        EXPECT_GE(w->width(), c.smallest.width()) << c.name;
        EXPECT_GE(w->height(), c.smallest.height()) << c.name;
        delete frame;
    }
}

TEST(ChildWindows, AWindowOfItsOwnOpensOverTheMiddleOfTheMainWindowOnce)
{
    bftest::TempDataRoot root;
    MainWindow main;
    for (QWidget* owner : {static_cast<QWidget*>(nullptr), static_cast<QWidget*>(&main.window)}) {
        auto* w = new QWidget(owner, Qt::Window);
        w->resize(320, 200);
        ChildWindows::ShowInFront(w);
        QApplication::processEvents();
        const QPoint off = w->frameGeometry().center() - main.window.frameGeometry().center();
        EXPECT_LE(off.manhattanLength(), 2) << (owner ? "owned" : "without owner");
        EXPECT_TRUE(main.window.frameGeometry().contains(w->frameGeometry()));
        // Moved by the user, it opens where it was left.
        w->hide();
        w->move(5, 6);
        ChildWindows::ShowInFront(w);
        EXPECT_EQ(w->pos(), QPoint(5, 6));
        delete w;
    }
}

TEST(ChildWindows, ClosingAWindowBringsBackTheOneActiveBeforeIt)
{
    // Four windows, the second one in use when the fourth is opened from it (a contact or a
    // cart editor opened from an advert): closing the fourth gives the second back.
    bftest::TempDataRoot root;
    MainWindow main;
    QList<QWidget*> windows;
    for (int i = 0; i < 3; ++i) {
        auto* w = new QWidget;
        w->resize(200, 150);
        ChildWindows::Place(w, {});
        ChildWindows::ShowInFront(w);
        windows << w;
    }
    ChildWindows::ShowInFront(windows[1]);
    ASSERT_EQ(main.area->activeSubWindow(), frameOf(windows[1]));
    auto* opened = new QWidget;
    opened->resize(200, 150);
    ChildWindows::Place(opened, {});
    ChildWindows::ShowInFront(opened);
    ASSERT_EQ(main.area->activeSubWindow(), frameOf(opened));
    ChildWindows::Close(opened);
    QApplication::processEvents();
    EXPECT_EQ(main.area->activeSubWindow(), frameOf(windows[1]));
    for (QWidget* w : windows)
        ChildWindows::Close(w);
}
