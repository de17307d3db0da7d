/*
 * Holds the one set of values a process shares and builds the registry keys and folders of
 * profiles, each longer path extending a shorter one.
 */
#include "core/settings/CrvCoreGlobals.h"

#include "platform/vmfunctions/InstanceLock.h"
#include "platform/vmfunctions/cFileFunctions.h"

CrvCoreGlobalValues& CrvCoreGlobals()
{
    // Built at the first call, so it is ready whichever caller comes first.
    static CrvCoreGlobalValues values;
    return values;
}

namespace CrvCorePaths {

QString ProductKey()
{
    return QStringLiteral("Software\\Velmora\\Corvane v3");
}

QString ProfileKey(const QString& profileName)
{
    return ProductKey() + "\\Profiles\\" + profileName;
}

QString CommonDataFolder()
{
    return cFileFunctions::GetSpecialFolder(35) + "/Velmora/Corvane v3";
}

QString ProfileFolder(const QString& profileName)
{
    return CommonDataFolder() + "/Profiles/" + platform::ProfileUse::FolderName(profileName);
}

} // namespace CrvCorePaths
