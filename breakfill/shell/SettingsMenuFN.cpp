/*
 * Runs the settings entries as a chain of early exits: the user's right, then any playing cart,
 * then the object to edit, then the page. The follow-up work, such as event records, reloads and
 * change notices, happens only when the page reports a change. The objects being edited come from
 * Globals(), and an entry whose object is missing there ends without a message. The page models
 * are locals that live just as long as their page is shown.
 */
#include "breakfill/shell/SettingsMenuFN.h"

#include "breakfill/shell/StartupFN.h"
#include "breakfill/shell/cSettingsPageModel.h"
#include "breakfill/shell/frmBFSettings.h"
#include "breakfill/shell/frmSettingsPage.h"
#include "services/Globals.h"
#include "services/Tools4_DirectoryEvents.h"
#include "services/modDebug.h"
#include "platform/audio/IAudioPlayer.h"
#include "platform/audio/IAudioPlayers.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/stationdb/IStationDatabase.h"
#include "platform/stationdb/IStationDatabaseSettings.h"
#include "platform/ui/UiService.h"

#include <QCoreApplication>

namespace SettingsMenuFN {

namespace {

// Shows the page; after a change, writes the event record of its area. Whether it changed.
bool showAndRecord(cSettingsPageModel& page, QWidget* owner, const char* area)
{
    // A cancelled or unchanged page leaves no event record, and callers use the same false to skip
    // their own follow-up.
    if (!frmSettingsPage::Display(page, owner))
        return false;
    LogActionToDirectory(Tools4_Common::dacAudiowall, Tools4_Common::detSettingsChanged, SettingsChangedAction, area,
                         1);
    return true;
}

} // namespace

qint32 BusyPlayer()
{
    const auto& players = Globals().gPlayers;
    // Without a players object the answer is 0, the same as when all are idle, so callers go
    // ahead.
    if (!players)
        return 0;
    // Players are numbered from 1, which leaves 0 free to mean that none is busy. An empty slot is
    // skipped.
    for (qint32 n = 1; n <= players->NumberPlayers(); ++n) {
        const auto player = players->Player(n);
        if (player && player->State() != IAudioPlayer::apsIdle)
            return n;
    }
    return 0;
}

void AudioSettings(QWidget* owner, const std::function<void()>& reload)
{
    using namespace platform;
    if (!Tools4_Common::CurrentUserHasRight(IUserRights::urChangeSettings, Tools4_Common::SettingsRightRefusal))
        return;
    // The question appears only when a player is busy. Its default button is the second one, No,
    // so pressing Enter by habit changes nothing.
    if (BusyPlayer() != 0
        && Ui().MsgBox(AudioSettingsQuestion, vbYesNo | vbQuestion | vbDefaultButton2, StartupFN::ProgramTitle) != vbYes)
        return;
    const auto& settings = Globals().gAudioSettings;
    if (!settings)
        return;
    cAudioSettingsModel page(*settings);
    if (!showAndRecord(page, owner, "Main Audio Settings"))
        return;
    // The reload may be an empty function, and calling an empty std::function would throw.
    if (reload)
        reload();
    // Lets events still waiting after the reload be handled before the message box holds up the
    // flow.
    Ui().DoEvents();
    Ui().MsgBox(AudioSettingsNextStart, vbInformation, StartupFN::ProgramTitle);
}

void GlobalAudiowallSettings(QWidget* owner)
{
    if (!Tools4_Common::CurrentUserHasRight(IUserRights::urChangeSettings, Tools4_Common::SettingsRightRefusal))
        return;
    const auto& audio = Globals().gPlayoutSystemAudio;
    if (!audio)
        return;
    cAudiowallSettingsModel page(*audio);
    if (!showAndRecord(page, owner, "Global Audiowall Settings"))
        return;
    if (const auto& system = Globals().gPlayoutSystem)
        system->ChangeNotice(QCoreApplication::instance(), IPlayoutSystem::pccAudiowallSettings);
}

void FileLocations(QWidget* owner, bool skinned)
{
    if (!Tools4_Common::CurrentUserHasRight(IUserRights::urChangeSettings, Tools4_Common::SettingsRightRefusal))
        return;
    // Unlike the audio settings, the user gets no choice to go on here.
    if (BusyPlayer() != 0) {
        platform::Ui().MsgBox(FileLocationsRefusal, platform::vbExclamation, StartupFN::ProgramTitle);
        return;
    }
    const auto& system = Globals().gPlayoutSystem;
    if (!system)
        return;
    cFileLocationsModel page(*system);
    // Shown directly rather than through showAndRecord, so this entry writes no event record.
    if (!frmSettingsPage::Display(page, owner, skinned))
        return;
    // The notice below goes out only once the new paths have been taken over. A failure leaves
    // just a trace line and returns.
    if (!system->TakeOverDataPaths(Globals().gProfileName, true)) {
        DebugTrace("Exit SettingsMenuFN:FileLocations - the changed locations were not taken over", dbmNormal);
        return;
    }
    system->ChangeNotice(QCoreApplication::instance(), IPlayoutSystem::pccEverything);
}

bool StationDatabaseSettings(QWidget* owner)
{
    const ProgramGlobals& g = Globals();
    if (!g.gStationDatabase || !g.gStationDatabase->IsOpen())
        return false;
    return EditStationDatabaseSettings(*g.gStationDatabase, owner);
}

bool EditStationDatabaseSettings(IStationDatabase& db, QWidget* owner)
{
    // Checked here as well as in StationDatabaseSettings, because callers may pass in a database
    // of their own.
    if (!db.IsOpen())
        return false;
    if (!Tools4_Common::CurrentUserHasRight(Tools4_Common::StationDatabaseSettingsRights,
                                            Tools4_Common::StationDatabaseSettingsRefusal))
        return false;
    const ProgramGlobals& g = Globals();
    // Compares addresses, not names: the program's own database is edited through the settings
    // object the program already holds. Another database, or a program without that object, uses
    // what the database itself hands out.
    IStationDatabaseSettingsPtr settings = &db == g.gStationDatabase.get() && g.gStationDatabaseSettings
                                               ? g.gStationDatabaseSettings
                                               : db.Settings();
    if (!settings)
        return false;
    cStationDatabaseSettingsModel page(*settings);
    return frmSettingsPage::Display(page, owner);
}

void ProgramSettings(QWidget* owner)
{
    if (Tools4_Common::CurrentUserHasRight(IUserRights::urChangeSettings, Tools4_Common::SettingsRightRefusal))
        frmBFSettings::Display(StartupFN::SettingsFile(), owner);
}

} // namespace SettingsMenuFN
