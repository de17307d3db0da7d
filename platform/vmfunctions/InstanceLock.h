#pragma once

#include "platform/base/FileLock.h"

#include <QString>

namespace platform {

// "Another instance runs" is a lock file per program and profile under the data root's
// "Locks" folder, held with an exclusive flock: the system drops it when the holder's
// process ends however it ends, so no stale lock is ever left behind.
class InstanceLock {
public:
    explicit InstanceLock(const QString& name);

    // True when this object holds the lock afterwards; false when someone else holds it.
    bool TryLock() { return mLock.TryLock(); }
    void Unlock() { mLock.Unlock(); }
    bool IsLocked() const { return mLock.IsLocked(); }
    QString Path() const { return mLock.Path(); }

    // The file name used for a name: characters unsafe in a file name become "_".
    static QString FileFor(const QString& name);

private:
    FileLock mLock;
};

// A program of the family running on a configuration profile marks it in use for as long as
// it runs: a shared flock on the profile's file under "Locks", so several programs may share
// a profile and the mark goes with the last of them however it ends.
namespace ProfileUse {
// Marks the profile in use by this process until Release or the process's end.
bool Hold(const QString& profile);
void Release(const QString& profile);
// True when a program (another open of the mark, this process's own hold included) uses it.
bool InUse(const QString& profile);
// The file of the mark.
QString MarkPath(const QString& profile);
// Whether a name can be a profile: one registry key and one folder, whatever its letters
// ("Prod-1", "My Studio", "Café"), but no path ("a/b", "a\\b", ".."), nothing blank.
bool IsProfileName(const QString& profile);
// The folder a profile's files go in below a product's "Profiles": the name where it can
// be one, otherwise a safe form of its own.
QString FolderName(const QString& profile);
} // namespace ProfileUse

} // namespace platform
