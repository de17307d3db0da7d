// Where the program's windows open: child windows wholly inside the client area, windows of
// their own over the middle of the main window.
#include "services/ChildWindows.h"
#include "tests/support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>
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

TEST(ChildWindows, AChildWindowShownTakesTheTyping)
{
    // A child window opened from a menu or the tree takes the keys typed next: in the box it
    // chose, else in its first box; shown again, in the box the user was in.
    bftest::TempDataRoot root;
    MainWindow main;
    main.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main.window));
    struct Case {
        const char* name;
        int chosen;  // the box the window gives the focus before it is shown, -1 none
        int expected;
    };
    const Case cases[] = {{"no choice: the first box", -1, 0}, {"the window's own choice", 2, 2}};
    // The main window's own box (its tree, say) holds the focus when the window is asked for.
    auto* outside = new QLineEdit(&main.window);
    main.window.setMenuWidget(outside);
    for (const Case& c : cases) {
        outside->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), outside);
        auto* w = new QWidget;
        w->resize(300, 200);
        auto* layout = new QVBoxLayout(w);
        QList<QLineEdit*> boxes;
        for (int i = 0; i < 3; ++i) {
            boxes << new QLineEdit(w);
            layout->addWidget(boxes.back());
        }
        if (c.chosen >= 0)
            boxes[c.chosen]->setFocus();
        ChildWindows::Place(w, {});
        ChildWindows::ShowInFront(w);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), boxes[c.expected]) << c.name;
        QTest::keyClicks(QApplication::focusWidget(), "typed");
        EXPECT_EQ(boxes[c.expected]->text(), "typed") << c.name;
        ChildWindows::Close(w);
        QApplication::processEvents();
    }
}

TEST(ChildWindows, CtrlF4ClosesTheActiveWindowWhereverTheFocusIsInTheMainWindow)
{
    // The main window's trees sit beside the client area: Ctrl+F4 typed there closes the
    // active document window too, and typed in it closes it once (the frame's own keys as
    // the desktop gives them).
    bftest::TempDataRoot root;
    MainWindow main;
    auto* dock = new QDockWidget(&main.window);
    auto* tree = new QLineEdit(dock);
    dock->setWidget(tree);
    main.window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    QApplication::setActiveWindow(&main.window);
    const auto open = [] {
        auto* w = new QWidget;
        new QLineEdit(w);
        w->resize(200, 150);
        ChildWindows::Place(w, {});
        ChildWindows::ShowInFront(w);
        QApplication::processEvents();
        return w;
    };
    QPointer<QWidget> first(open()), second(open());
    ASSERT_EQ(main.area->currentSubWindow(), frameOf(second));
    tree->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(tree->hasFocus());
    QTest::keyClick(tree, Qt::Key_F4, Qt::ControlModifier);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!second || !second->isVisible()) << "the active window stayed open";
    ASSERT_TRUE(first && first->isVisible()) << "only the active window closes";
    // Typed in the window itself.
    first->findChild<QLineEdit*>()->setFocus();
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!first || !first->isVisible()) << "Ctrl+F4 in the window left it open";
    for (QWidget* w : {first.data(), second.data()})
        if (w)
            ChildWindows::Close(w);
}

TEST(ChildWindows, CtrlF4ClosesTheActiveWindowWhereTheDesktopsCloseKeyIsCtrlW)
{
    // X11 desktops give a child frame's Close Ctrl+W alone; Ctrl+F4 must still close it, by
    // the same road as its close box.
    bftest::TempDataRoot root;
    MainWindow main;
    auto* w = new QWidget;
    auto* box = new QLineEdit(w);
    w->resize(200, 150);
    ChildWindows::Place(w, {});
    QMenu* menu = frameOf(w)->systemMenu();
    ASSERT_NE(menu, nullptr);
    QAction* close = menu->actions().last();
    close->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_W)});
    ChildWindows::ShowInFront(w);
    box->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(main.area->activeSubWindow(), frameOf(w));
    QPointer<QWidget> alive(w);
    QTest::keyClick(box, Qt::Key_F4, Qt::ControlModifier);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!alive || !alive->isVisible()) << "Ctrl+F4 left the window open";
    if (alive)
        ChildWindows::Close(alive);
}
