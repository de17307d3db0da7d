#pragma once

#include <QPointer>
#include <QString>

class IDirectoryEntry;

// A user's access settings ("SaveFormats", "SAVEMP3", ...): set by whoever administers the
// users, only read by the programs.
class IUserAccess {
public:
    explicit IUserAccess(const IDirectoryEntry* entry = nullptr);
    QString ReadSetting(const QString& name, const QString& defaultValue = {}) const;

private:
    QPointer<const IDirectoryEntry> mEntry;
};
