#pragma once

#include <QString>

namespace platform {

// A file written under a private temporary name (owner-only, so nobody reads it half made)
// takes, before it is renamed into place, the mode the other files there have: what a new
// file gets, with whatever the file it replaces allowed besides. False when it cannot be set.
bool GiveStoreMode(const QString& file, const QString& replaced = {});

// The mode bits a newly created file gets in this process (0666 less the umask).
unsigned NewFileMode();

} // namespace platform
