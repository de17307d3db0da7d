/*
 * Points the process-wide data root and UI at a test's own and puts the earlier ones back
 * afterwards. Because each object restores what it found, nested ones must end in reverse order.
 * The process and file helpers keep no state.
 */
#include "tests/support/TestEnvironment.h"

#include "platform/base/DataRoot.h"
#include "platform/registry/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace bftest {

TempDataRoot::TempDataRoot()
    : mPreviousRoot(qgetenv(platform::DataRoot::EnvironmentVariable)),
      mPreviousUi(platform::CurrentUi()),
      mUi(std::make_shared<platform::ScriptedUiService>())
{
    qputenv(platform::DataRoot::EnvironmentVariable, mDir.path().toUtf8());
    platform::DataRoot::Reset();
    platform::SettingsStore::ResetInstance();
    platform::InstallUi(mUi);
}

TempDataRoot::~TempDataRoot()
{
    // The temporary folder still exists here; mDir removes it only after this body.
    qputenv(platform::DataRoot::EnvironmentVariable, mPreviousRoot);
    platform::DataRoot::Reset();
    platform::SettingsStore::ResetInstance();
    platform::InstallUi(mPreviousUi);
}

bool WaitUntilStopped(QProcess& p, int timeoutMs)
{
    const QString stat = QString("/proc/%1/stat").arg(p.processId());
    // Only the sleeps count: 50 ms gives checks at 0, 20 and 40, and zero gives none.
    for (int waited = 0; waited < timeoutMs; waited += 20) {
        QFile f(stat);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        // "pid (name) state ...": the state follows the name's closing parenthesis.
        const QByteArray text = f.readAll();
        // The name may itself contain a parenthesis: in "7 (a)b) T" the last is at 6, the state at
        // 8.
        const qsizetype close = text.lastIndexOf(')');
        if (close > 0 && close + 2 < text.size() && text.at(close + 2) == 'T')
            return true;
        if (p.state() == QProcess::NotRunning)
            return false;
        QThread::msleep(20);
    }
    return false;
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write(bytes) == bytes.size();
}

// An unreadable file and an empty one both give an empty result.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace bftest
