/*
 * Forwards a user's preferences to the directory entry and holds no values itself. Once the entry
 * is gone, reads answer the default and saves answer false. Folders go through the data root's
 * path conversion on the way in and out.
 */
#include "platform/directory/IUserPreferences.h"

#include "platform/directory/IDirectoryEntry.h"
#include "platform/base/DataRoot.h"

IUserPreferences::IUserPreferences(IDirectoryEntry* entry) : mEntry(entry) {}

QString IUserPreferences::ReadSetting(const QString& name, const QString& defaultValue) const
{
    return mEntry ? mEntry->ReadSetting(name, defaultValue) : defaultValue;
}

void IUserPreferences::ReadSetting(const QString& name, const QString& defaultValue, QString& value) const
{
    value = ReadSetting(name, defaultValue);
}

bool IUserPreferences::ReadFlag(const QString& name, bool defaultValue) const
{
    return mEntry ? mEntry->ReadFlag(name, defaultValue) : defaultValue;
}

bool IUserPreferences::SaveSetting(const QString& name, const QString& value, const QString& defaultValue)
{
    return mEntry && mEntry->SaveSetting(name, value, defaultValue);
}

// Asks without a default, so a missing value and a blank one both end in defaultFolder, which is
// returned as given and not resolved.
QString IUserPreferences::ReadFolder(const QString& name, const QString& defaultFolder) const
{
    const QString stored = ReadSetting(name);
    return stored.trimmed().isEmpty() ? defaultFolder : platform::DataRoot::ResolvedPath(stored);
}

// Has to convert with StoredPath(), as ReadFolder() resolves whatever it finds stored.
bool IUserPreferences::SaveFolder(const QString& name, const QString& folder)
{
    return SaveSetting(name, platform::DataRoot::StoredPath(folder));
}

bool IUserPreferences::EditorDisplayDescriptions() const
{
    return ReadFlag("EditorDisplayDescriptions", true);
}

void IUserPreferences::SetEditorDisplayDescriptions(bool on)
{
    SaveSetting("EditorDisplayDescriptions", on ? "1" : "0");
}
