/*
 * Guards a path with an exclusive, non-blocking flock whose open descriptor is the held state: mFd
 * is negative while nothing is held. TryLock writes process id, program and host as three lines
 * into the file, so Holder can name the owner to whoever is refused. Holder first asks
 * FileLockOwner, which looks for the file's device and inode in /proc/locks, and falls back on the
 * written lines when no local process is listed.
 */
#include "platform/base/FileLock.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QSysInfo>
#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {

FileLock::FileLock(QString path)
    : mPath(std::move(path))
{
}

FileLock::~FileLock()
{
    Unlock();
}

bool FileLock::TryLock()
{
    mRefusal.clear();
    // A second call on the same object takes nothing more, so one Unlock releases it however often
    // TryLock succeeded.
    if (mFd >= 0)
        return true;
    // No O_TRUNC here: a refused caller would wipe the holder's lines. O_CLOEXEC keeps a started
    // program from inheriting the descriptor and with it the lock.
    const int fd = ::open(QFile::encodeName(mPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        mRefusal = QStringLiteral("the lock file '%1' cannot be made: %2").arg(mPath, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // flock locks belong to the open file, so a second open in this process is refused too.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        mRefusal = Holder(mPath);
        if (mRefusal.isEmpty())
            mRefusal = QStringLiteral("another program holds the lock file '%1'").arg(mPath);
        return false;
    }
    const QString program = QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
    const QByteArray owner = QByteArray::number(static_cast<qint64>(::getpid())) + '\n' + program.toUtf8() + '\n' +
                             QSysInfo::machineHostName().toUtf8() + '\n';
    // A failed note is ignored, since the lock itself is already held.
    if (::ftruncate(fd, 0) == 0)
        (void)!::pwrite(fd, owner.constData(), static_cast<size_t>(owner.size()), 0);
    mFd = fd;
    return true;
}

// The file stays on disk with its lines, so Holder's fallback means something only for a lock just
// refused.
void FileLock::Unlock()
{
    if (mFd < 0)
        return;
    ::flock(mFd, LOCK_UN);
    ::close(mFd);
    mFd = -1;
}

QString FileLock::Holder(const QString& path)
{
    const auto named = [](const QString& program, qint64 pid, const QString& host) {
        return QStringLiteral("%1, process %2 on %3")
            .arg(program.isEmpty() ? QStringLiteral("a program") : program)
            .arg(pid)
            .arg(host.isEmpty() ? QStringLiteral("another computer") : host);
    };
    if (const qint64 pid = FileLockOwner(path, "FLOCK"))
        return named(ProcessName(pid), pid, QSysInfo::machineHostName());
    // Not listed here: a holder on another computer sharing the folder, known by what it wrote.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(file.read(4096)).split(QLatin1Char('\n'));
    bool ok = false;
    const qint64 pid = lines.value(0).trimmed().toLongLong(&ok);
    if (!ok || pid <= 0)
        return {};
    return named(lines.value(1).trimmed(), pid, lines.value(2).trimmed());
}

// Returns 0 when the file, the list or a match is missing. The offset picks a byte within the
// locked range: a line ending in 120 120 matches 120 but not 121.
qint64 FileLockOwner(const QString& path, const char* kind, qint64 offset)
{
    // Comparing device and inode finds the lock under any name or link of the file.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    // "1: POSIX  ADVISORY  WRITE 4711 08:01:1234567 120 120": major and minor in hex.
    const QString inode = QStringLiteral("%1:%2:%3")
                              .arg(major(st.st_dev), 2, 16, QLatin1Char('0'))
                              .arg(minor(st.st_dev), 2, 16, QLatin1Char('0'))
                              .arg(st.st_ino);
    const QLatin1String wanted(kind);
    for (const QByteArray& raw : locks.readAll().split('\n')) {
        const QStringList f = QString::fromLatin1(raw).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A waiter's line starts "1: -> FLOCK …": it holds nothing.
        if (f.size() < 8 || f[1] != wanted || f[3] != QLatin1String("WRITE") || f[5] != inode)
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

QString ProcessName(qint64 pid)
{
    // The name it was started by: the system's own short name stops at 15 characters.
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (cmdline.open(QIODevice::ReadOnly)) {
        // Arguments are separated by NUL bytes; an empty list leaves the short name, and a process
        // already gone gives an empty string.
        const QByteArray first = cmdline.read(4096).split('\0').value(0);
        if (!first.isEmpty())
            return QFileInfo(QFile::decodeName(first)).fileName();
    }
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    return comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QString();
}

} // namespace platform
