// The windows of their own the started program opens stay above the main window when the
// user clicks into it, and a window the program asks for comes to the front with the focus.
// Stacking is the window manager's, so the cases run on a virtual X screen with one (Xvfb
// and openbox): under ctest the test starts them and runs itself there.
#include "tests/breakfill/shell/fixtures/SimulatedDaqBoard.h"
#include "tests/breakfill/shell/fixtures/StartedProgram.h"

#include "breakfill/audio_import/frmImportAudio.h"
#include "breakfill/players/AudioManipulation_FN.h"
#include "breakfill/players/frmAudioBrowser.h"
#include "breakfill/playlog_reports/frmPlayLogsReport.h"
#include "breakfill/players/hardware/Hardware3_FN.h"
#include "breakfill/players/hardware/HardwareSettingsFN.h"
#include "breakfill/players/hardware/frmHardwareManager3.h"
#include "breakfill/scheduling/frmAdLogViewer.h"
#include "breakfill/scheduling/frmBreakFinder.h"
#include "platform/hwio/HardwareDevices.h"
#include "platform/hwio/SimulatedDaqDriver.h"
#include "platform/ui/UiService.h"
#include "services/ChildWindows.h"
#include "tests/support/Answering.h"
#include "tests/support/WideScreen.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMessageBox>
#include <QPushButton>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

BF_TEST_WIDE_SCREEN(1280, 1024)

namespace {

const char* const kUnderWindowManager = "BF_TEST_UNDER_WINDOW_MANAGER";

// The client windows from the bottom of the stack to its top, as the window manager keeps them.
QList<quint64> stacking()
{
    QProcess xprop;
    xprop.start("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
    xprop.waitForFinished(5000);
    const QString out = QString::fromLatin1(xprop.readAllStandardOutput());
    QList<quint64> ids;
    for (const QString& part : out.section('#', 1).split(',', Qt::SkipEmptyParts))
        ids << part.trimmed().toULongLong(nullptr, 16);
    return ids;
}

// True once the window is stacked above the main window.
bool above(QWidget* window, QWidget* main)
{
    return QTest::qWaitFor(
        [&] {
            const QList<quint64> ids = stacking();
            const qsizetype w = ids.indexOf(quint64(window->winId())), m = ids.indexOf(quint64(main->winId()));
            return w >= 0 && m >= 0 && w > m;
        },
        3000);
}

bool active(QWidget* window)
{
    return QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, 3000);
}

// A click into the main window where none of the other windows lies, as the user gives it:
// through the window manager.
void clickMainWindow(QWidget& main)
{
    const QPoint at = main.mapToGlobal(QPoint(main.width() - 30, main.height() / 2));
    QProcess::execute("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
    // The callers check what the click did; a window manager that does not activate is theirs to judge.
    (void)QTest::qWaitFor([&] { return QApplication::activeWindow() == &main; }, 3000);
    QTest::qWait(200);
}

// The tool of those the run needs that is not installed, if any.
QString MissingTool()
{
    for (const char* tool : {"Xvfb", "openbox", "xprop", "xdotool"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return tool;
    return {};
}

// Started by ctest: runs the test of that name again on a virtual screen with a window
// manager (Xvfb and openbox) and checks that it passed there.
void RunUnderWindowManager(const char* test)
{
    QProcess xvfb;
    QTemporaryFile displayFile;
    EXPECT_TRUE(displayFile.open());
    xvfb.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    xvfb.start("sh", {"-c", "exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp"});
    if (!xvfb.waitForReadyRead(20000)) {
        ADD_FAILURE() << "Xvfb did not start";
        return;
    }
    const QString display = ":" + QString::fromLatin1(xvfb.readLine()).trimmed();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    QProcess wm;
    wm.setProcessEnvironment(env);
    wm.start("openbox", {"--sm-disable"});
    EXPECT_TRUE(wm.waitForStarted(10000));
    QTest::qWait(1000);
    env.insert("QT_QPA_PLATFORM", "xcb");
    // The windows paint without OpenGL; leaving it out keeps Mesa's driver out of the run.
    env.insert("QT_XCB_GL_INTEGRATION", "none");
    env.insert(kUnderWindowManager, "1");
    QProcess self;
    self.setProcessEnvironment(env);
    self.setProcessChannelMode(QProcess::MergedChannels);
    self.start(QCoreApplication::applicationFilePath(), {QString("--gtest_filter=") + test});
    const bool finished = self.waitForFinished(240000);
    const QString out = QString::fromLocal8Bit(self.readAll());
    wm.kill();
    wm.waitForFinished(5000);
    xvfb.kill();
    xvfb.waitForFinished(5000);
    EXPECT_TRUE(finished) << out.toStdString();
    EXPECT_EQ(self.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}

} // namespace

TEST(WindowsOverMainWindow, WindowsOfTheirOwnStayAboveTheMainWindowAndComeToTheFrontWhenAskedFor)
{
    if (!qEnvironmentVariableIsSet(kUnderWindowManager)) {
        if (const QString tool = MissingTool(); !tool.isEmpty())
            GTEST_SKIP() << tool.toStdString() << " is not installed";
        RunUnderWindowManager(
            "WindowsOverMainWindow.WindowsOfTheirOwnStayAboveTheMainWindowAndComeToTheFrontWhenAskedFor");
        return;
    }

    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    bftest::StartedProgram program;
    ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
    frmMain& main = *program.main;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    struct Case {
        const char* window;
        std::function<QWidget*()> open; // the window, open and shown
        bool reused;                    // asked for again, the same window comes back
    };
    const Case cases[] = {
        {"pad", [&] {
             main.Entry("mnuDisplayPad")->trigger();
             return main.frmPadWindow();
         }, true},
        {"audio browser", [&]() -> QWidget* {
             main.Entry("mnuAudioBrowser")->trigger();
             return frmAudioBrowser::Shared();
         }, true},
        {"advert log viewer", [&]() -> QWidget* {
             main.Entry("mnuAdvertsViewLogs")->trigger();
             const auto viewers = QApplication::topLevelWidgets();
             for (QWidget* w : viewers)
                 if (qobject_cast<frmAdLogViewer*>(w) && w->isVisible())
                     return w;
             return nullptr;
         }, false},
    };
    for (const Case& c : cases) {
        QWidget* w = c.open();
        ASSERT_NE(w, nullptr) << c.window;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w)) << c.window;
        EXPECT_TRUE(active(w)) << c.window << " opens with the focus";
        clickMainWindow(main);
        EXPECT_TRUE(above(w, &main)) << c.window << " is buried by a click in the main window";
        if (!c.reused) {
            w->close();
            continue;
        }
        // Asked for again, from behind the main window and from minimised.
        clickMainWindow(main);
        c.open();
        EXPECT_TRUE(active(w)) << c.window << " shown again comes to the front";
        w->showMinimized();
        QTest::qWait(300);
        c.open();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w->isMinimized(); }, 3000)) << c.window << " stays minimised";
        EXPECT_TRUE(active(w)) << c.window << " shown from minimised has the focus";
        w->hide();
    }

    // The cart chooser re-uses the audio browser: open behind the main window, it comes to
    // the front for the choice.
    main.Entry("mnuAudioBrowser")->trigger();
    frmAudioBrowser* browser = frmAudioBrowser::Shared();
    ASSERT_NE(browser, nullptr);
    clickMainWindow(main);
    bool chooserInFront = false;
    QTimer::singleShot(200, [&] {
        chooserInFront = active(browser) && above(browser, &main);
        browser->close();
    });
    QString initial;
    qint32 modal = 1;
    {
        // Shown as the program shows a window it waits for, with no user's answer scripted.
        bftest::Answering<frmAudioBrowser> shown([](frmAudioBrowser& w) { DialogPresenter::WaitUntilHidden(w); });
        AudioManipulation_FN::BrowseForCart(initial, modal);
    }
    EXPECT_TRUE(chooserInFront) << "the cart chooser opened behind the main window";

    // The import wizard, a window the program waits for, stays above the main window too.
    bool wizardAbove = false;
    {
        bftest::Answering<frmImportAudio> answer([&](frmImportAudio& w) {
            w.show();
            (void)QTest::qWaitForWindowExposed(&w);
            clickMainWindow(main);
            wizardAbove = above(&w, &main);
            w.reject();
        });
        bftest::OpenAudioNode(main, "IMPORTFILES");
    }
    EXPECT_TRUE(wizardAbove) << "the import wizard is buried by a click in the main window";
}

// A box or window the user must answer, or asked for, is never under another of the
// program's windows: a box raised while the hardware manager (which stays on top) is shown
// lies above it, and a document window opened from the trees is not covered by the audio
// browser or the break finder.
TEST(WindowsOverMainWindow, ABoxOrWindowAskedForIsNeverUnderAnotherOfTheProgramsWindows)
{
    if (!qEnvironmentVariableIsSet(kUnderWindowManager)) {
        if (const QString tool = MissingTool(); !tool.isEmpty())
            GTEST_SKIP() << tool.toStdString() << " is not installed";
        RunUnderWindowManager("WindowsOverMainWindow.ABoxOrWindowAskedForIsNeverUnderAnotherOfTheProgramsWindows");
        return;
    }
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    const bftest::SimulatedDaqBoard daq;
    bftest::StartedProgram program;
    ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
    ASSERT_TRUE(bftest::WriteFile(HardwareSettingsFN::SettingsFile(),
                                  "[Card1]\r\nCardType=6\r\nDeviceNumber=0\r\nNumberLines=8\r\nNumberInputs=8\r\n"));
    program.Restart();
    ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
    frmMain& main = *program.main;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

    // The hardware manager, shown from the View menu, then a box while it is up.
    frmHardwareManager3* manager = frmHardwareManager3::Existing();
    ASSERT_NE(manager, nullptr);
    main.Entry("mnuHardwareManager")->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(manager));
    // The box lies where the manager does, whatever the window manager's placement.
    manager->move(main.frameGeometry().center() - QPoint(manager->width() / 2, manager->height() / 2));
    clickMainWindow(main);
    bool boxSeen = false, boxAbove = false;
    QTimer::singleShot(0, [&] {
        for (int i = 0; i < 300 && !boxSeen; ++i) {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxSeen = true;
                (void)QTest::qWaitForWindowExposed(box);
                boxAbove = above(box, manager);
                box->accept();
                return;
            }
            QTest::qWait(10);
        }
    });
    {
        const auto scripted = platform::CurrentUi();
        platform::InstallUi(std::make_shared<platform::QtUiService>());
        // The first start's user has no personal carts: Quick Record says so in a box.
        main.Entry("mnuQuickRecord")->trigger();
        platform::InstallUi(scripted);
    }
    EXPECT_TRUE(boxSeen);
    EXPECT_TRUE(boxAbove) << "the box is hidden behind the hardware manager";
    manager->close();
    QApplication::processEvents();

    // A report opened from the tree while a window of its own lies over the client area.
    struct Case {
        const char* window;
        std::function<QWidget*()> open;
    };
    const Case cases[] = {
        {"audio browser", [&]() -> QWidget* {
             main.Entry("mnuAudioBrowser")->trigger();
             return frmAudioBrowser::Shared();
         }},
        {"break finder", [&]() -> QWidget* {
             auto* finder = new frmBreakFinder(&main);
             finder->setAttribute(Qt::WA_DeleteOnClose);
             ChildWindows::ShowInFront(finder);
             return finder;
         }},
    };
    for (const Case& c : cases) {
        QWidget* over = c.open();
        ASSERT_NE(over, nullptr) << c.window;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(over)) << c.window;
        // Over the top left of the client area, where document windows open.
        const QPoint area = main.MDIClient->mapToGlobal(QPoint(0, 0));
        over->move(area + QPoint(20, 20));
        QTest::qWait(300);
        bftest::OpenAudioNode(main, "PLAYLOGREPORT1");
        QApplication::processEvents();
        auto* report = bftest::OpenWindowOf<frmPlayLogsReport>(main);
        ASSERT_NE(report, nullptr) << c.window;
        QWidget* frame = report->parentWidget();
        ASSERT_NE(frame, nullptr) << c.window;
        const QRect reportOnScreen(frame->mapToGlobal(QPoint(0, 0)), frame->size());
        // Beside it where the screen has room; where it has none, over less than half of it.
        const auto covered = [&] {
            const QRect both = over->frameGeometry().intersected(reportOnScreen);
            return both.isEmpty() ? 0.0 : double(both.width()) * both.height() / (double(reportOnScreen.width()) * reportOnScreen.height());
        };
        EXPECT_TRUE(QTest::qWaitFor([&] { return covered() < 0.5; }, 3000))
            << "the " << c.window << " covers the report opened after it (" << covered() << ")";
        EXPECT_FALSE(over->isMinimized()) << c.window;
        EXPECT_FALSE(main.isMinimized()) << c.window << " took the main window away";
        ChildWindows::Close(report);
        over->close();
        QApplication::processEvents();
    }
}

// The boxes of the start-up (the first start's question, the log-in's, the database
// chooser's) open centred over the main window, as the same boxes do from its menus.
TEST(WindowsOverMainWindow, TheStartUpsBoxesOpenCentredOverTheMainWindow)
{
    if (!qEnvironmentVariableIsSet(kUnderWindowManager)) {
        if (const QString tool = MissingTool(); !tool.isEmpty())
            GTEST_SKIP() << tool.toStdString() << " is not installed";
        RunUnderWindowManager("WindowsOverMainWindow.TheStartUpsBoxesOpenCentredOverTheMainWindow");
        return;
    }
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    QStringList seen;
    QPoint boxCentre, mainCentre;
    QTimer answer;
    answer.setInterval(50);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box->property("answered").toBool())
            return;
        box->setProperty("answered", true);
        (void)QTest::qWaitForWindowExposed(box);
        QTest::qWait(300);
        if (seen.isEmpty()) {
            boxCentre = box->frameGeometry().center();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<frmMain*>(w))
                    mainCentre = w->frameGeometry().center();
        }
        seen << box->text();
        box->defaultButton() ? box->defaultButton()->click() : box->accept();
    });
    answer.start();
    bftest::StartedProgram program("/NOPREVCHECK", true, [](bftest::TempDataRoot&) {
        // Real boxes for the start-up, answered by the timer.
        platform::InstallUi(std::make_shared<platform::QtUiService>());
    });
    answer.stop();
    platform::InstallUi(program.root.UiPtr());
    ASSERT_FALSE(seen.isEmpty()) << "the first start asks whether to make the station database";
    // A message box settles its own height as it is shown, after it was placed: across it is
    // centred to the pixel, down within that settling.
    EXPECT_LE(std::abs(boxCentre.x() - mainCentre.x()), 4)
        << seen.first().toStdString() << ": the box's middle " << boxCentre.x() << "," << boxCentre.y()
        << ", the main window's " << mainCentre.x() << "," << mainCentre.y();
    EXPECT_LE(std::abs(boxCentre.y() - mainCentre.y()), 30)
        << seen.first().toStdString() << ": the box's middle " << boxCentre.x() << "," << boxCentre.y()
        << ", the main window's " << mainCentre.x() << "," << mainCentre.y();
}
