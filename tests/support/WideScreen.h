#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>
#include <cstdlib>
#include <unistd.h>

namespace bftest {

// Gives the offscreen platform a screen of the size a station's computer has (its own is 800
// pixels wide, too narrow for the main window's start-up). It must run before the application
// object exists: a test program asks for it with BF_TEST_WIDE_SCREEN at namespace scope.
inline bool UseWideScreen(int width, int height)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "offscreen")
        return false; // a real display (Xvfb) keeps its own screen
    static QString file;
    file = QDir::tempPath() + QString("/breakfill-screen-%1x%2-%3.json").arg(width).arg(height).arg(getpid());
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(QString(R"({"screens":[{"name":"wide","x":0,"y":0,"width":%1,"height":%2,)"
                    R"("logicalDpi":96,"logicalDpiX":96,"logicalDpiY":96}]})")
                .arg(width)
                .arg(height)
                .toUtf8());
    f.close();
    std::atexit([] { QFile::remove(file); });
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + file).toUtf8());
    return true;
}

} // namespace bftest

#define BF_TEST_WIDE_SCREEN(width, height)                                                                           \
    namespace {                                                                                                      \
    const bool bfWideScreen = bftest::UseWideScreen(width, height);                                                  \
    }
