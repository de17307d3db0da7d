#include "tests/support/TestEnvironment.h"

#include "platform/base/DataRoot.h"
#include "platform/registry/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    qputenv(platform::DataRoot::EnvironmentVariable, mPreviousRoot);
    platform::DataRoot::Reset();
    platform::SettingsStore::ResetInstance();
    platform::InstallUi(mPreviousUi);
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace bftest
