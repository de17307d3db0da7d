#include "platform/base/SqlitePaths.h"

#include "platform/base/FileLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform {

QString DatabasePathTooLong(const QString& path, qsizetype extra)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const qsizetype bytes = QFile::encodeName(absolute).size();
    if (bytes + extra <= kLongestDatabasePath)
        return {};
    return QStringLiteral("its path '%1' is too long: %2 bytes, and the database engine takes at most %3")
        .arg(QDir::toNativeSeparators(absolute))
        .arg(bytes)
        .arg(kLongestDatabasePath - extra);
}

QString SqliteWriteLockHolder(const QString& path)
{
    if (path.isEmpty())
        return {};
    // A write-ahead journal's writer locks a byte of its shared-memory file; a rollback
    // journal's the reserved byte of the file itself.
    qint64 pid = FileLockOwner(path + QStringLiteral("-shm"), "POSIX", 120);
    if (!pid)
        pid = FileLockOwner(path, "POSIX", 0x40000001);
    if (!pid)
        return {};
    QString program = ProcessName(pid);
    if (program.isEmpty())
        program = QStringLiteral("a program");
    return QStringLiteral("%1, process %2").arg(program).arg(pid);
}

} // namespace platform
