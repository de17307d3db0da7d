#include "platform/base/DataRoot.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace platform {

namespace {
QString& cachedRoot()
{
    static QString root;
    return root;
}
} // namespace

QString DataRoot::Path()
{
    QString& root = cachedRoot();
    if (root.isEmpty()) {
        QString fromEnv = qEnvironmentVariable(EnvironmentVariable);
        if (!fromEnv.isEmpty()) {
            root = QDir::cleanPath(QDir(fromEnv).absolutePath());
        } else {
            QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
            if (base.isEmpty())
                base = QDir::homePath() + "/.local/share";
            root = QDir::cleanPath(base + "/Breakfill");
        }
        QDir().mkpath(root);
    }
    return root;
}

QString DataRoot::SubFolder(const QString& name)
{
    QString path = Path() + "/" + name;
    QDir().mkpath(path);
    return path;
}

bool DataRoot::CanWrite(QString* why)
{
    const QString root = Path();
    QTemporaryFile probe(root + "/.write-test-XXXXXX");
    if (probe.open())
        return true;
    if (why)
        *why = QDir::toNativeSeparators(root) + ": " + probe.errorString();
    return false;
}

void DataRoot::Reset()
{
    cachedRoot().clear();
}

} // namespace platform
