/*
 * Turns instance and profile names into lock files under the data root and keeps flock marks on
 * them. A profile's mark is a shared lock whose descriptor stays in one process-wide map from Hold
 * to Release. InUse probes the same file through a descriptor of its own, and all three find the
 * file through MarkPath, so they agree on its name.
 */
#include "platform/vmfunctions/InstanceLock.h"

#include "platform/vmfunctions/cFileFunctions.h"

#include "platform/base/DataRoot.h"

#include <QFile>
#include <map>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

InstanceLock::InstanceLock(const QString& name)
    : mLock(DataRoot::SubFolder("Locks") + "/" + FileFor(name))
{
}

// The result is lower case, so names differing only in case share a lock: "Prod/1" gives
// "prod_1.lock".
QString InstanceLock::FileFor(const QString& name)
{
    QString safe;
    for (QChar c : name) {
        const bool plain = c.isLetterOrNumber() || c == '-' || c == '_' || c == '.' || c == ' ';
        safe += plain ? c : QChar('_');
    }
    // An empty name becomes "_.lock", and a leading dot gets "_" before it, so the file is not a
    // hidden one.
    if (safe.isEmpty() || safe.startsWith('.'))
        safe.prepend('_');
    return safe.toLower() + ".lock";
}

namespace ProfileUse {

QString MarkPath(const QString& profile)
{
    return DataRoot::SubFolder("Locks") + "/" + InstanceLock::FileFor("profile-" + profile.trimmed());
}

bool IsProfileName(const QString& profile)
{
    if (profile.trimmed().isEmpty() || profile == QLatin1String(".") || profile == QLatin1String(".."))
        return false;
    for (QChar c : profile)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 32 || c.unicode() == 127)
            return false;
    return true;
}

QString FolderName(const QString& profile)
{
    return cFileFunctions::DistinctFileName(profile);
}

namespace {

std::map<QString, int>& held()
{
    static std::map<QString, int> fds;
    return fds;
}

} // namespace

bool Hold(const QString& profile)
{
    const QString path = MarkPath(profile);
    if (held().count(path))
        return true;
    // Close-on-exec keeps a program started from here from inheriting the descriptor, which would
    // hold the mark after this process ends.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // A look by InUse holds the file only for a moment, so the wait is short.
    if (::flock(fd, LOCK_SH) != 0) {
        ::close(fd);
        return false;
    }
    held()[path] = fd;
    return true;
}

void Release(const QString& profile)
{
    const auto it = held().find(MarkPath(profile));
    if (it == held().end())
        return;
    ::flock(it->second, LOCK_UN);
    ::close(it->second);
    held().erase(it);
}

bool InUse(const QString& profile)
{
    // Opened without O_CREAT, so asking about a profile leaves no file behind.
    const int fd = ::open(QFile::encodeName(MarkPath(profile)).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false; // never marked
    // An exclusive lock is refused while a shared one stands, and flock treats this new descriptor
    // as a separate holder, so a Hold by this same process counts too.
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (free)
        ::flock(fd, LOCK_UN);
    ::close(fd);
    return !free;
}

} // namespace ProfileUse

} // namespace platform
