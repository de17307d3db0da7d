/*
 * Passes reads of access settings to the entry, and answers the caller's default once the entry is
 * gone.
 */
#include "platform/directory/IUserAccess.h"

#include "platform/directory/IDirectoryEntry.h"

IUserAccess::IUserAccess(const IDirectoryEntry* entry) : mEntry(entry) {}

QString IUserAccess::ReadSetting(const QString& name, const QString& defaultValue) const
{
    return mEntry ? mEntry->ReadAccessSetting(name, defaultValue) : defaultValue;
}
