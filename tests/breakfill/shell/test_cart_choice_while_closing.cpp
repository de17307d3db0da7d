// The program closed, or its station database changed, while a window waits for the user to choose a cart in the shared audio
// browser: the waiting window and the browser go with the program, and nothing runs on in
// them afterwards.
#include "tests/breakfill/shell/fixtures/MainRoads.h"
#include "tests/breakfill/shell/fixtures/StartedProgram.h"

#include "breakfill/adverts/frmAdvert.h"
#include "breakfill/players/frmAudioBrowser.h"
#include "breakfill/players/frmPad.h"
#include "breakfill/players/uAudioBrowser.h"
#include "breakfill/players/uPad.h"
#include "controls/dialogs/DialogPresenter.h"
#include "controls/render/uHoverButton.h"
#include "tests/support/Answering.h"
#include "tests/support/WideScreen.h"
#include "services/ChildWindows.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>
#include <gtest/gtest.h>

BF_TEST_WIDE_SCREEN(1280, 1024)

namespace {

using bftest::MainRoad;

struct Case {
    const char* name;
    // Opens the waiting window as a user does and gives the control that asks for a cart.
    std::function<QWidget*(frmMain&, QPointer<QWidget>&)> open;
};

TEST(CartChoiceWhileClosing, AWindowWaitingInTheBrowserGoesWithTheProgramOrItsDatabaseWithoutRunningOnAfterwards)
{
    const Case cases[] = {
        {"the pad's Add...",
         [](frmMain& main, QPointer<QWidget>& window) -> QWidget* {
             main.Entry("mnuDisplayPad")->trigger();
             QApplication::processEvents();
             auto* pad = qobject_cast<frmPad*>(main.frmPadWindow());
             window = pad;
             return pad ? pad->ctlPad->cmdAdd : nullptr;
         }},
        {"the advert window's cart button",
         [](frmMain& main, QPointer<QWidget>& window) -> QWidget* {
             bftest::OpenAdvertsNode(main, "Add a new Advert");
             QApplication::processEvents();
             frmAdvert* advert = nullptr;
             for (QWidget* w : ChildWindows::OpenWindows())
                 if (auto* a = qobject_cast<frmAdvert*>(w))
                     advert = a;
             window = advert;
             if (!advert)
                 return nullptr;
             // The main cart's button, on the page the user turns to.
             QPushButton* browse = advert->cmdBrowse[1];
             for (QWidget* p = browse; p && p != advert; p = p->parentWidget())
                 if (auto* tabs = qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr))
                     tabs->setCurrentWidget(p);
             QApplication::processEvents();
             return browse;
         }},
    };
    for (const Case& c : cases)
        for (const MainRoad road : {MainRoad::CloseBox, MainRoad::FileExit, MainRoad::ChangeDatabase}) {
            const std::string name = std::string(c.name) + ", " + bftest::NameOf(road);
            bftest::StartedProgram program;
            ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
            QPointer<QWidget> window;
            QWidget* ask = c.open(*program.main, window);
            ASSERT_TRUE(ask) << name;
            ASSERT_TRUE(window) << name;
            ASSERT_TRUE(ask->isVisible()) << name;
            ASSERT_TRUE(ask->isEnabled()) << name;
            QPointer<frmAudioBrowser> browser(frmAudioBrowser::Shared());
            ASSERT_TRUE(browser) << name;
            // The browser stays up, as before a user, until something hides it.
            bftest::Answering<frmAudioBrowser> user([](frmAudioBrowser& b) {
                b.show();
                DialogPresenter::WaitUntilHidden(b);
            });
            bool browserWasUp = false;
            bool windowWasOff = false;
            // While the browser waits for a choice, the user closes the program.
            QTimer::singleShot(300, [&] {
                browserWasUp = browser && browser->isVisible();
                windowWasOff = window && !window->isEnabled();
                bftest::Take(*program.main, road);
                // Where the program runs on, the browser is still up: the user chooses a cart.
                if (browser && browser->isVisible()) {
                    browser->SetHDReference("5");
                    bftest::Press(browser->ctlBrowser->cmdChoose);
                }
            });
            QTest::mouseClick(ask, Qt::LeftButton, {}, ask->rect().center());
            EXPECT_TRUE(browserWasUp) << name;
            EXPECT_TRUE(windowWasOff) << name << ": the window waits out of reach";
            QApplication::processEvents();
            EXPECT_TRUE(browser.isNull() || !browser->isVisible()) << name;
            if (road == MainRoad::ChangeDatabase) {
                // The program runs on: the pad stays and takes its cart again; the advert
                // window went with the station database it belonged to.
                EXPECT_TRUE(program.main->isVisible()) << name;
                if (window) {
                    EXPECT_TRUE(window->isEnabled()) << name;
                }
            } else {
                EXPECT_TRUE(window.isNull() || !window->isVisible()) << name;
            }
        }
}

} // namespace
