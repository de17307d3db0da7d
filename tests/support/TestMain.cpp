// Shared main of every test program: a headless application, a private data root and a
// scripted UI, so no test touches a user's files or blocks on a window.
#include "platform/base/DataRoot.h"
#include "platform/ui/UiService.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root;
    qputenv(platform::DataRoot::EnvironmentVariable, root.path().toUtf8());
    platform::DataRoot::Reset();

    // The web view's engine: shared GL contexts before the application, no sandbox for root
    // (Chromium refuses it), its caches inside the test's root.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("XDG_CACHE_HOME", (root.path() + "/.cache").toUtf8());

    QApplication app(argc, argv);
    QApplication::setApplicationName("CorvaneBreakfill4");
    platform::InstallUi(std::make_shared<platform::ScriptedUiService>());

    ::testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    platform::InstallUi(nullptr);
    return result;
}
