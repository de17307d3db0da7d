#pragma once

#include <QString>

// The program's own start-up options in "Settings.ini" [Startup], as the settings window
// reads and writes them.
namespace BFSettingsFN {

struct StartupOptions {
    bool AutoLogin = true;
    bool OpenPreviousDatabase = true;
};

// Any non-zero stored value is on; a missing file or key gives on.
StartupOptions Read(const QString& settingsFile);
// Writes "1" or "0" with the default "1" (so on removes the key). True only when every
// write succeeded.
bool Write(const QString& settingsFile, const StartupOptions& options);
// Writes the options and records the change in the directory's event log, with success
// only when the file was written. Returns the write's result.
bool Save(const QString& settingsFile, const StartupOptions& options);

constexpr const char* SaveFailed = "The start-up options could not be saved.";

} // namespace BFSettingsFN
