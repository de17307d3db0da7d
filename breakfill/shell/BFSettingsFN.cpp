#include "breakfill/shell/BFSettingsFN.h"

#include "services/Tools4_DirectoryEvents.h"
#include "services/modDebug.h"
#include "services/modIniSettings.h"
#include "breakfill/shell/StartupFN.h"

namespace BFSettingsFN {

StartupOptions Read(const QString& settingsFile)
{
    StartupOptions o;
    o.AutoLogin = StartupFN::ReadIniInteger(settingsFile, "Startup", "AutoLogin", 1) != 0;
    o.OpenPreviousDatabase = StartupFN::ReadIniInteger(settingsFile, "Startup", "OpenPreviousDatabase", 1) != 0;
    return o;
}

bool Write(const QString& settingsFile, const StartupOptions& options)
{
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
    LogActionToDirectory(Tools4_Common::dacPlayoutSystem, Tools4_Common::detSettingsChanged,
                         "Breakfill Settings Changed", "Main Settings", written ? 1 : 0);
    return written;
}

} // namespace BFSettingsFN
