/*
 * Reads and writes two start-up flags in an INI file and guards the turning off of automatic
 * log-in. Save goes through Write and then logs the outcome. ConfirmAutoLogin compares the old
 * options with the new and saves nothing itself, so it has to be asked before Save is called.
 */
#include "breakfill/shell/BFSettingsFN.h"

#include "services/Globals.h"
#include "services/Tools4_DirectoryEvents.h"
#include "platform/directory/IDirectory.h"
#include "platform/ui/UiService.h"
#include "services/modDebug.h"
#include "services/modIniSettings.h"
#include "breakfill/shell/StartupFN.h"

namespace BFSettingsFN {

StartupOptions Read(const QString& settingsFile)
{
    StartupOptions o;
    o.AutoLogin = StartupFN::ReadIniFlag(settingsFile, "Startup", "AutoLogin", true);
    o.OpenPreviousDatabase = StartupFN::ReadIniFlag(settingsFile, "Startup", "OpenPreviousDatabase", true);
    return o;
}

bool Write(const QString& settingsFile, const StartupOptions& options)
{
    // Both writes run before the results are joined, so a failure of the first does not stop the
    // second; false can mean that one of the two options was stored.
    const bool a = WriteINISetting("Startup", "AutoLogin", options.AutoLogin ? "1" : "0", settingsFile, "1") != 0;
    const bool b = WriteINISetting("Startup", "OpenPreviousDatabase", options.OpenPreviousDatabase ? "1" : "0",
                                   settingsFile, "1") != 0;
    return a && b;
}

bool Save(const QString& settingsFile, const StartupOptions& options)
{
    const bool written = Write(settingsFile, options);
    if (!written)
        DebugTrace("Could not write the start-up options to '" + settingsFile + "'");
    // Logged after the write so that the entry can carry its result: a failed save is recorded
    // too, with 0.
    LogActionToDirectory(Tools4_Common::dacPlayoutSystem, Tools4_Common::detSettingsChanged,
                         "Breakfill Settings Changed", "Main Settings", written ? 1 : 0);
    return written;
}

QString AutoLoginOffQuestion(const QString& loginName)
{
    return "'" + loginName + "' has no password. With this option off, every start asks for a log-in name and a "
           "password, and a user without a password cannot log in there: " + StartupFN::ProductName +
           " would then start only with /User=" + loginName + ".\n\nGive '" + loginName +
           "' a password first (Tools, Change Password, or breakfill-admin set-password " + loginName +
           ").\n\nDo you want to turn the automatic log-in off all the same?";
}

bool ConfirmAutoLogin(const StartupOptions& before, const StartupOptions& after)
{
    // Just the step from on to off needs a question; the other three combinations pass here
    // without a look at the directory.
    if (!before.AutoLogin || after.AutoLogin)
        return true;
    const auto& directory = Globals().gDirectory;
    const auto user = directory ? directory->CurrentUser() : nullptr;
    // Without a directory or a logged-in user there is nobody to warn, so the change goes on.
    if (!user || user->HasPassword())
        return true;
    // An answer other than Yes refuses the change.
    return platform::Ui().MsgBox(AutoLoginOffQuestion(user->LoginName()),
                                 platform::vbYesNo | platform::vbExclamation | platform::vbDefaultButton2,
                                 StartupFN::ProgramTitle) == platform::vbYes;
}

} // namespace BFSettingsFN
