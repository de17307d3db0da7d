#include "platform/base/SqlitePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <limits>

#include <sys/stat.h>
#include <sys/sysmacros.h>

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

namespace {

// The process holding a POSIX write lock on the byte at offset of the file, or 0.
qint64 writeLockOwner(const QString& file, qint64 offset)
{
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return 0;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    // "1: POSIX  ADVISORY  WRITE 4711 08:01:1234567 120 120": major and minor in hex.
    const QString inode = QStringLiteral("%1:%2:%3")
                              .arg(major(st.st_dev), 2, 16, QLatin1Char('0'))
                              .arg(minor(st.st_dev), 2, 16, QLatin1Char('0'))
                              .arg(st.st_ino);
    for (const QByteArray& raw : locks.readAll().split('\n')) {
        const QStringList f = QString::fromLatin1(raw).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (f.size() < 8 || f[1] != QLatin1String("POSIX") || f[3] != QLatin1String("WRITE") || f[5] != inode)
            continue;
        bool okStart = false, okPid = false;
        const qint64 start = f[6].toLongLong(&okStart);
        const qint64 end = f[7] == QLatin1String("EOF") ? std::numeric_limits<qint64>::max() : f[7].toLongLong();
        const qint64 pid = f[4].toLongLong(&okPid);
        if (okStart && okPid && pid > 0 && start <= offset && offset <= end)
            return pid;
    }
    return 0;
}

} // namespace

QString SqliteWriteLockHolder(const QString& path)
{
    if (path.isEmpty())
        return {};
    // A write-ahead journal's writer locks a byte of its shared-memory file; a rollback
    // journal's the reserved byte of the file itself.
    qint64 pid = writeLockOwner(path + QStringLiteral("-shm"), 120);
    if (!pid)
        pid = writeLockOwner(path, 0x40000001);
    if (!pid)
        return {};
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    QString program = comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QString();
    if (program.isEmpty())
        program = QStringLiteral("a program");
    return QStringLiteral("%1, process %2").arg(program).arg(pid);
}

} // namespace platform
