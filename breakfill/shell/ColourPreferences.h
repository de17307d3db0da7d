#pragma once

#include "platform/directory/IDirectoryEntry.h"

#include <QString>

// The names of the logged-in user's colour preferences. The main window reads them when
// the preferences change and the customise window writes them: one set for both.
namespace ColourPreferences {
constexpr const char* BackColour = "BackColour";
constexpr const char* TextColour = "TextColour";
constexpr const char* InnerTextColour = "InnerTextColour";
// The renderer's colour preset whose colours are the defaults ("Silver").
constexpr int DefaultPreset = 11;

// A stored colour of the user, or the default when none (or no number) is stored.
inline qint64 Read(const IDirectoryEntry& user, const char* name, qint64 defaultColour)
{
    bool ok = false;
    const qint64 v = user.ReadSetting(name, QString::number(defaultColour)).toLongLong(&ok);
    return ok ? v : defaultColour;
}
} // namespace ColourPreferences
