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

// What turning AutoLogin off means for a user without a password: the log-in window then
// asks for one, which such a user cannot give.
QString AutoLoginOffQuestion(const QString& loginName);
// Before AutoLogin is turned off (Before on, After off) for a logged-in user without a
// password, asks AutoLoginOffQuestion (Yes/No, No the default). True when the change may go on.
bool ConfirmAutoLogin(const StartupOptions& before, const StartupOptions& after);

} // namespace BFSettingsFN
