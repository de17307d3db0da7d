#pragma once

#include <QString>

namespace platform {

// An exclusive flock on a file: the system lets it go when the holder's process ends, however
// it ends and whatever the file then holds (empty, half written, another program's text), so
// a lock is never left behind for the next start. The file itself stays where it is: removing
// it would let a taker that opened it just before lock a name nobody else sees.
class FileLock {
public:
    explicit FileLock(QString path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // True when this object holds the lock afterwards. The holder writes its process, program
    // and computer into the file, for those who look at it by hand or from another computer.
    bool TryLock();
    void Unlock();
    bool IsLocked() const { return mFd >= 0; }
    const QString& Path() const { return mPath; }
    // Why the last TryLock failed: the holder ("sqlite3, process 4711 on studio1") or why
    // the file could not be opened.
    const QString& Refusal() const { return mRefusal; }

    // Who holds the lock on the file now ("CorvaneBreakfill4, process 4711 on studio1"): the
    // system's table of locks where it tells, else what the holder wrote; empty when nobody does.
    static QString Holder(const QString& path);

private:
    QString mPath;
    QString mRefusal;
    int mFd = -1;
};

// The process holding a write lock of the kind ("POSIX" for fcntl locks, "FLOCK") that covers
// the byte at Offset of the file, from /proc/locks; 0 when none is listed.
qint64 FileLockOwner(const QString& path, const char* kind, qint64 offset = 0);

// A running process's program name ("sqlite3"), empty when it has gone.
QString ProcessName(qint64 pid);

} // namespace platform
