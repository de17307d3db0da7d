#pragma once

#include <QString>

// Values shared by every core object and the settings window of a process.
struct CrvCoreGlobalValues {
    // Folder of the loaded playout settings profile (View items file, "HTMLDocs").
    QString gProfileFolder;
    // The host took the trace level from its own command line.
    bool DebugCommandLine = false;
};

CrvCoreGlobalValues& CrvCoreGlobals();

namespace CrvCorePaths {

// "Software\Velmora\Corvane v3"
QString ProductKey();
// The registry key of a profile: ProductKey + "\Profiles\" + name.
QString ProfileKey(const QString& profileName);
// The family's common data folder: common application data + "/Velmora/Corvane v3".
QString CommonDataFolder();
// CommonDataFolder + "/Profiles/" + name.
QString ProfileFolder(const QString& profileName);

} // namespace CrvCorePaths
