#pragma once

#include <QString>
#include <memory>

// Program-wide objects, created at start-up and released at shut-down in that order.
// The stand-in and subsystem types are only declared here so every layer can include this.
class IDirectory;
class IDirectoryEntry;
class IAudioSettings;
class IPlayoutSystem;
class IPlayoutSystemAudio;
class IStationDatabase;
class IStationDatabaseSettings;
class IAudioPlayers;
class cAdvertDatabase;

struct ProgramGlobals {
    // Flags and folders of the run.
    bool gSilentMode = false;
    bool gScheduleMode = false;
    QString gProfileName;
    QString gProfileDescription;
    QString gToolProfileFolder;
    QString gPlayoutProfileFolder;

    // The application log (Tools4_Common): folder, current file, last number tried, the
    // day serial the file belongs to (0 before the first start) and its mode flags.
    QString gApplicationLogFolder;
    QString gApplicationLogFile;
    qint16 gApplicationLogCounter = 0;
    qint32 gApplicationLogDate = 0;
    qint32 gApplicationLogMode = 0;

    // Outside objects, held by the general services.
    std::shared_ptr<IDirectory> gDirectory;
    std::shared_ptr<IAudioSettings> gAudioSettings;
    std::shared_ptr<IPlayoutSystem> gPlayoutSystem;
    std::shared_ptr<IPlayoutSystemAudio> gPlayoutSystemAudio;

    // The open station database, held by the advert database.
    std::shared_ptr<cAdvertDatabase> gAdvertDatabase;
    std::shared_ptr<IStationDatabase> gStationDatabase;
    std::shared_ptr<IStationDatabaseSettings> gStationDatabaseSettings;

    // The audio engine's players, held by the application shell.
    std::shared_ptr<IAudioPlayers> gPlayers;
};

// The one set of program-wide objects.
ProgramGlobals& Globals();
// Drops every program-wide object and flag (shut-down's last step, and tests).
void ResetGlobals();
