// Where the windows open: every window of its own lies on the screen of the main window it
// opens over, and a document window opens with its list's columns in view, on a 1024×768 and
// a 1280×1024 screen side by side.
#include "breakfill/directory/ContactWindowsFN.h"
#include "breakfill/directory/frmContact.h"
#include "breakfill/directory/frmDirectoryHistory.h"
#include "breakfill/directory/frmHTMLPrintPreview.h"
#include "breakfill/directory/frmQuickWebBrowser.h"
#include "fixtures/StationFixture.h"
#include "platform/directory/IDirectory.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/dirctl/uContact.h"
#include "services/ChildWindows.h"
#include "services/frmZipStatus.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Two screens for the offscreen platform, set before the application object exists.
bool useTwoScreens()
{
    // Unset and plain "offscreen" are both taken over. Any other value, such as "xcb", is left
    // alone and gives false, and the tests then stop at their first assertion.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "offscreen")
        return false;
    // Static storage lets the exit handler below name the string without capturing it; std::atexit
    // takes a plain function pointer, so a capturing lambda would not convert.
    static QString file;
    // The process id keeps test programs running at the same time from overwriting each other's
    // file.
    file = QDir::tempPath() + QString("/breakfill-two-screens-%1.json").arg(getpid());
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The large screen starts at x 1024, where the small one ends, so together they cover x 0 to
    // 2303. The widths differ because screenSized() tells the screens apart by width alone.
    f.write(R"({"screens":[{"name":"small","x":0,"y":0,"width":1024,"height":768,"logicalDpi":96,)"
            R"("logicalDpiX":96,"logicalDpiY":96},{"name":"large","x":1024,"y":0,"width":1280,"height":1024,)"
            R"("logicalDpi":96,"logicalDpiX":96,"logicalDpiY":96}]})");
    f.close();
    std::atexit([] { QFile::remove(file); });
    // Qt reads this variable while the application object is being built, so setting it later
    // would leave a single default screen.
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + file).toUtf8());
    return true;
}
// Initialising this constant is what runs the setup, ahead of main. The tests assert it first,
// because their positions mean nothing without both screens.
const bool twoScreens = useTwoScreens();

// Gives nullptr when no screen has that width, which the callers assert against before using it.
QScreen* screenSized(int width)
{
    for (QScreen* s : QGuiApplication::screens())
        if (s->geometry().width() == width)
            return s;
    return nullptr;
}

// Each round of a test opens a main window with OpenMainOn and ends it with CloseAll. TearDown
// calls CloseAll again, so it must also work when nothing is open, as after a test that finished
// or one that stopped early.
class WindowPlacement : public advtest::AdvertDbTest {
protected:
    void TearDown() override
    {
        // The windows go first, while the base fixture they were opened under is still up.
        CloseAll();
        AdvertDbTest::TearDown();
    }
    void CloseAll()
    {
        for (QWidget* w : ChildWindows::OpenWindows())
            delete w;
        // deleteLater keeps every pointer in this list valid until the loop ends; deleting at once
        // could destroy a window that is owned by another and still to come. The main window is
        // left out because mMain owns it.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != mMain.get() && w->isWindow() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
                w->deleteLater();
        // No event loop runs between rounds, so the deferred deletions are carried out here; the
        // null receiver means those of all objects.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Both registrations are cleared before mMain.reset() destroys the main window and its
        // client area, so ChildWindows is not left with pointers to dead widgets.
        ChildWindows::SetClientArea(nullptr);
        ChildWindows::SetMainWindow(nullptr);
        mMain.reset();
    }
    // A main window filling the screen, its client area holding the document windows.
    void OpenMainOn(QScreen* screen, QSize size = {})
    {
        mMain = std::make_unique<QMainWindow>();
        mArea = new QMdiArea;
        mMain->setCentralWidget(mArea);
        const QRect free = screen->availableGeometry();
        // A default QSize is empty and means the whole free area. With 900×700 on the large
        // screen, whose corner is at (1024, 0), the window is placed at (1064, 40).
        mMain->setGeometry(size.isEmpty() ? free : QRect(free.topLeft() + QPoint(40, 40), size));
        mMain->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mMain.get()));
        ChildWindows::SetMainWindow(mMain.get());
        ChildWindows::SetClientArea(mArea);
    }
    std::unique_ptr<QMainWindow> mMain;
    // Owned by the main window as its central widget, so it may be used only between OpenMainOn
    // and CloseAll.
    QMdiArea* mArea = nullptr;
};

} // namespace

// Every window of its own opens wholly on the main window's screen, whatever place it had.
TEST_P(WindowPlacement, EveryWindowOfItsOwnOpensOnTheMainWindowsScreen)
{
    ASSERT_TRUE(twoScreens);
    const QString page = mRoot.File("notes.htm");
    {
        // The enclosing block closes the file, and so flushes it, before any window loads the
        // page.
        QFile f(page);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html><body><p>Station ident</p></body></html>");
    }
    // The window is made only when open() is called, once per screen, so each lambda sees the
    // mMain of the current round.
    struct Case {
        const char* window;
        std::function<QWidget*()> open;
    };
    const Case cases[] = {
        {"quick web browser", [&] { return QuickWebBrowserFN::ShowWebSearch("Notes", page, true); }},
        {"quick web browser opened again after it was left off the screen",
         [&]() -> QWidget* {
             frmQuickWebBrowser* w = QuickWebBrowserFN::ShowWebSearch("Notes", page, false);
             if (!w)
                 return nullptr;
             w->hide();
             // Both screens end at x 2304, so at 2572 the hidden window lies beyond them, and
             // showing it again has to bring it back.
             w->move(2572, 700);
             return QuickWebBrowserFN::ShowWebSearch("Notes", page, false);
         }},
        {"HTML print preview",
         [&]() -> QWidget* {
             auto* w = new frmHTMLPrintPreview;
             w->PrintPreviewFile(page, mMain.get(), false);
             return w;
         }},
        {"zip progress",
         [&]() -> QWidget* {
             auto* w = new frmZipStatus(mMain.get());
             w->show();
             return w;
         }},
    };
    for (int width : {1024, 1280}) {
        QScreen* screen = screenSized(width);
        ASSERT_NE(screen, nullptr) << width;
        OpenMainOn(screen);
        for (const Case& c : cases) {
            QPointer<QWidget> w = c.open();
            ASSERT_NE(w.data(), nullptr) << c.window;
            // Lets posted show, move and layout events run, so that the final position is
            // measured.
            QApplication::processEvents();
            const QRect free = screen->availableGeometry();
            // The frame geometry includes the title bar and borders, so these must fit on the
            // screen too.
            EXPECT_TRUE(free.contains(w->frameGeometry()))
                << c.window << " on the " << width << " screen at " << w->frameGeometry().x() << ","
                << w->frameGeometry().y() << " " << w->frameGeometry().width() << "x" << w->frameGeometry().height();
            // The QPointer turns null if the window has been deleted, which keeps close() off a
            // dead object.
            if (w)
                w->close();
        }
        CloseAll();
    }
}

// The contact window opens inside the client area with its Adverts page's columns in view:
// Item Title takes the room the others leave, Dates is not behind a scroll bar.
TEST_P(WindowPlacement, TheContactWindowOpensWithEveryAdvertColumnInView)
{
    ASSERT_TRUE(twoScreens);
    ASSERT_TRUE(OpenAdverts());
    auto shop = Globals().gDirectory->NewEntry();
    shop->SetFullName("Acme Motors");
    ASSERT_TRUE(Globals().gDirectory->SaveEntry(0, *shop));
    // A day number plus a part of a day: 10.5 / 24 is 0.4375, half past ten. Each advert runs from
    // a day before this to a day after.
    const double now = 45292.0 + 10.5 / 24.0;
    // Enough adverts for the list's vertical scroll bar.
    for (int ref = 10; ref < 90; ++ref)
        Exec("INSERT INTO [Adverts] ([Reference],[ContactReference],[ItemTitle],[StartDate],[EndDate],[Created],"
             "[LastModified]) VALUES (?,?,?,?,?,1,1)",
             {ref, shop->Reference(), "Spring Sale", now - 1, now + 1});
    struct Case {
        int screen;
        QSize main; // empty: the whole screen
    };
    for (const Case& c : {Case{1024, {}}, Case{1024, {900, 700}}, Case{1280, {}}, Case{1280, {900, 700}}}) {
        const int width = c.screen;
        QScreen* screen = screenSized(width);
        ASSERT_NE(screen, nullptr) << width;
        OpenMainOn(screen, c.main);
        frmContact* w = ContactWindowsFN::ShowContactWindow(Globals().gDirectory->Entry(shop->Reference()), true);
        ASSERT_NE(w, nullptr);
        QApplication::processEvents();
        // A subwindow's geometry is relative to the area's viewport, so it is compared with a
        // rectangle that starts at (0, 0), not with screen coordinates.
        auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(QRect(QPoint(0, 0), mArea->viewport()->size()).contains(frame->geometry())) << width;
        // The columns are measured only once this page is current and its events have run, since a
        // page not yet shown may not have its final size.
        w->ctlContact->tabPages()->setCurrentIndex(4);
        QApplication::processEvents();
        QTreeWidget* list = w->lvwContactAdverts;
        ASSERT_GT(list->topLevelItemCount(), 0) << width;
        QHeaderView* header = list->header();
        // Hidden and zero-width columns are passed over, so this ends at the last column a user
        // can see.
        int last = -1;
        for (int c = 0; c < list->columnCount(); ++c)
            if (!list->isColumnHidden(c) && list->columnWidth(c) > 0)
                last = c;
        ASSERT_GE(last, 0);
        EXPECT_EQ(list->headerItem()->text(last), "Dates");
        // Position plus width is the column's right edge. The viewport width already leaves out
        // the vertical scroll bar, so a column partly under that bar fails as well.
        EXPECT_LE(header->sectionViewportPosition(last) + header->sectionSize(last), list->viewport()->width())
            << width << " " << c.main.width() << ": Dates runs past the list";
        EXPECT_GT(list->verticalScrollBar()->maximum(), 0) << width << ": the rows need the vertical scroll bar";
        EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0) << width << " " << c.main.width();
        // Without this a layout could bring Dates into view by squeezing column 1 until its text
        // no longer fits.
        EXPECT_GE(list->columnWidth(1), list->fontMetrics().horizontalAdvance("Spring Sale")) << width << " " << c.main.width();
        CloseAll();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, WindowPlacement, ::testing::Values(advtest::Engine::Sqlite), advtest::EngineName);
