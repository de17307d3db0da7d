#include "platform/vmfunctions/InstanceLock.h"

#include "platform/base/DataRoot.h"

#include <QFile>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

InstanceLock::InstanceLock(const QString& name)
    : mPath(DataRoot::SubFolder("Locks") + "/" + FileFor(name))
{
}

InstanceLock::~InstanceLock()
{
    Unlock();
}

QString InstanceLock::FileFor(const QString& name)
{
    QString safe;
    for (QChar c : name) {
        const bool plain = c.isLetterOrNumber() || c == '-' || c == '_' || c == '.' || c == ' ';
        safe += plain ? c : QChar('_');
    }
    if (safe.isEmpty() || safe.startsWith('.'))
        safe.prepend('_');
    return safe.toLower() + ".lock";
}

bool InstanceLock::TryLock()
{
    if (mFd >= 0)
        return true;
    const QByteArray path = QFile::encodeName(mPath);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // flock locks belong to the open file, so a second open in this process is refused too.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    const QByteArray pid = QByteArray::number(static_cast<qint64>(::getpid())) + "\n";
    if (::ftruncate(fd, 0) == 0)
        (void)!::write(fd, pid.constData(), static_cast<size_t>(pid.size()));
    mFd = fd;
    return true;
}

void InstanceLock::Unlock()
{
    if (mFd < 0)
        return;
    ::flock(mFd, LOCK_UN);
    ::close(mFd);
    mFd = -1;
}

bool InstanceLock::IsLocked() const
{
    return mFd >= 0;
}

} // namespace platform
