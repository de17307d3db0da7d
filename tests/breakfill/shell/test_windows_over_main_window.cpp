// The windows of their own the started program opens stay above the main window when the
// user clicks into it, and a window the program asks for comes to the front with the focus.
// Stacking is the window manager's, so the cases run on a virtual X screen with one (Xvfb
// and openbox): under ctest the test starts them and runs itself there.
#include "tests/breakfill/shell/fixtures/StartedProgram.h"

#include "breakfill/audio_import/frmImportAudio.h"
#include "breakfill/players/AudioManipulation_FN.h"
#include "breakfill/players/frmAudioBrowser.h"
#include "breakfill/scheduling/frmAdLogViewer.h"
#include "tests/support/Answering.h"
#include "tests/support/WideScreen.h"

#include <QApplication>
#include <QGuiApplication>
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

} // namespace

TEST(WindowsOverMainWindow, WindowsOfTheirOwnStayAboveTheMainWindowAndComeToTheFrontWhenAskedFor)
{
    if (!qEnvironmentVariableIsSet(kUnderWindowManager)) {
        // Started by ctest: a virtual screen with a window manager, and this test again on it.
        for (const char* tool : {"Xvfb", "openbox", "xprop", "xdotool"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        QProcess xvfb;
        QTemporaryFile displayFile;
        ASSERT_TRUE(displayFile.open());
        xvfb.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        xvfb.start("sh", {"-c", "exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp"});
        ASSERT_TRUE(xvfb.waitForReadyRead(20000)) << "Xvfb did not start";
        const QString display = ":" + QString::fromLatin1(xvfb.readLine()).trimmed();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        QProcess wm;
        wm.setProcessEnvironment(env);
        wm.start("openbox", {"--sm-disable"});
        ASSERT_TRUE(wm.waitForStarted(10000));
        QTest::qWait(1000);
        env.insert("QT_QPA_PLATFORM", "xcb");
        // The windows paint without OpenGL; leaving it out keeps Mesa's driver out of the run.
        env.insert("QT_XCB_GL_INTEGRATION", "none");
        env.insert(kUnderWindowManager, "1");
        QProcess self;
        self.setProcessEnvironment(env);
        self.setProcessChannelMode(QProcess::MergedChannels);
        self.start(QCoreApplication::applicationFilePath(),
                   {"--gtest_filter=WindowsOverMainWindow.WindowsOfTheirOwnStayAboveTheMainWindowAndComeToTheFrontWhenAskedFor"});
        const bool finished = self.waitForFinished(240000);
        const QString out = QString::fromLocal8Bit(self.readAll());
        wm.kill();
        wm.waitForFinished(5000);
        xvfb.kill();
        xvfb.waitForFinished(5000);
        ASSERT_TRUE(finished) << out.toStdString();
        EXPECT_EQ(self.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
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
