#include "platform/base/DataRoot.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
QString& cachedRoot()
{
    static QString root;
    return root;
}

// Why the root named by its bytes could not be reached (empty when it could).
QString& rootProblem()
{
    static QString why;
    return why;
}
// A root whose name the file system holds as bytes that are no UTF-8 text: Qt's paths are
// text, and the name would come back as another one (a second root beside the one meant).
// The folder is made and opened by its own bytes and reached through the open folder.
QString rootByItsBytes(const QByteArray& raw)
{
    for (qsizetype slash = raw.indexOf('/', 1); ; slash = raw.indexOf('/', slash + 1)) {
        const QByteArray part = slash < 0 ? raw : raw.left(slash);
        if (::mkdir(part.constData(), 0777) != 0 && errno != EEXIST)
            break;
        if (slash < 0)
            break;
    }
    const int fd = ::open(raw.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        rootProblem() = QFile::decodeName(raw) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        // Nothing can be made under it (so nothing under another name either).
        return QStringLiteral("/proc/self/fd/-1");
    }
    return QStringLiteral("/proc/self/fd/%1").arg(fd);
}

} // namespace

QString DataRoot::Path()
{
    QString& root = cachedRoot();
    if (root.isEmpty()) {
        const QByteArray raw = qgetenv(EnvironmentVariable);
        const QString fromEnv = QFile::decodeName(raw);
        if (!raw.isEmpty() && QFile::encodeName(fromEnv) != raw) {
            // Never made under its text name: that would be the second root.
            root = rootByItsBytes(raw);
            return root;
        } else if (!fromEnv.isEmpty()) {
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

namespace {
// A stored path that names no place of its own: not from the file system's root, no drive,
// share or address.
bool relativeToRoot(const QString& path)
{
    return !path.isEmpty() && !path.startsWith('/') && !path.startsWith('\\') && !path.contains(':');
}
} // namespace

QString DataRoot::StoredPath(const QString& path)
{
    const QString given = path.trimmed();
    if (!given.startsWith('/'))
        return path;
    const QString root = QDir::cleanPath(Path());
    const QString clean = QDir::cleanPath(given);
    if (clean == root)
        return QStringLiteral(".");
    if (clean.startsWith(root + '/'))
        return clean.mid(root.size() + 1);
    return path;
}

QString DataRoot::ResolvedPath(const QString& stored)
{
    const QString given = stored.trimmed();
    if (!relativeToRoot(given))
        return stored;
    return QDir::cleanPath(Path() + '/' + given);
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
    if (!rootProblem().isEmpty()) {
        if (why)
            *why = rootProblem();
        return false;
    }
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
    rootProblem().clear();
}

} // namespace platform
