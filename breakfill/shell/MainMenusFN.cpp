/*
 * Holds the main menu as one fixed table and answers questions about it: which row has a name,
 * whether its part can be opened, and which entries a log-in or log-out switches. Menu names are
 * the link between the table and the state lists, so a renamed row has to be renamed in both. The
 * functions change nothing; they return rows, states or texts for the caller to apply. Web
 * addresses and the compacting question for menu commands are made here too.
 */
#include "breakfill/shell/MainMenusFN.h"

#include "breakfill/shell/StartupFN.h"
#include "platform/directory/IUserRights.h"

namespace MainMenusFN {

namespace {

using namespace MainWindowParts;

// The order is the menu's own order, and the number after the name is the depth: a row belongs to
// the nearest row above it with a smaller depth. So mnuBackupAW at 2 sits under mnuAWMaint at 1,
// which sits under mnuTools at 0. The first flag is true on exactly those rows that have deeper
// rows below them, so it has to change when a first child is added or the last one removed. A
// caption of "-" marks a separator, and "&" stands before the access key.
const std::vector<tyMenuRow> kRows = {
    {"mnuFile", 0, "&File", "", true, true, mpNone},
    {"mnuPrinterSetup", 1, "Prin&ter Setup", "", false, true, mpPrinterSetup},
    {"mnuImportSep", 1, "-", "", false, true, mpNone},
    {"mnuFileImport", 1, "&Import/Upgrade", "", true, true, mpNone},
    {"mnuImportDatabase", 2, "Import Adverts from another Database", "", false, true, mpImportDatabase},
    {"mnuOpenDatabaseSep", 1, "-", "", false, true, mpNone},
    {"mnuChangeStationDatabase", 1, "&Change Station Database", "", false, true, mpStationDatabase},
    {"mnuLoginSep", 1, "-", "", false, true, mpNone},
    {"mnuLogin", 1, "&Login as a different User", "", false, true, mpLogIn},
    {"mnuExitSep", 1, "-", "", false, true, mpNone},
    {"mnuExit", 1, "E&xit", "", false, true, mpNone},
    {"mnuSchedule", 0, "&Schedule", "", true, true, mpNone},
    {"mnuAdvertsSend", 1, "&Send Advert Logs to Scheduled Log", "", false, true, mpSchedule},
    {"mnuAdvertsRemove", 1, "&Remove Adverts from Scheduled Log", "", false, true, mpSchedule},
    {"mnuNoScheduleLogsSep", 1, "-", "", false, true, mpNone},
    {"mnuAdvertsViewLogs", 1, "&View Advert Logs", "", false, true, mpLogViewer},
    {"mnuView", 0, "&View", "", true, true, mpNone},
    {"mnuAudioBrowser", 1, "&Audio Browser", "", false, true, mpPlayers},
    {"mnuViewLogsSep", 1, "-", "", false, true, mpNone},
    {"mnuViewHistory", 1, "&View History Log File", "", false, true, mpPrintPreview},
    {"mnuViewLogFiles", 1, "View All &Log Files", "", false, true, mpNone},
    {"mnuViewICSep", 1, "-", "", false, true, mpNone},
    {"mnuDisplayPad", 1, "Display &Pad", "", false, true, mpPlayers},
    {"mnuHardwareManager", 1, "&Hardware Manager", "", false, false, mpNone},
    {"mnuTools", 0, "&Tools", "", true, true, mpNone},
    {"mnuCustomise", 1, "&Customise Corvane", "", false, true, mpCustomise},
    {"mnuUsersChangePassword", 1, "Change &Password", "", false, true, mpChangePassword},
    {"mnuSysMaintSep", 1, "-", "", false, true, mpNone},
    {"mnuAWMaint", 1, "&Audiowall Maintenance", "", true, true, mpNone},
    {"mnuBackupAW", 2, "Create a &Backup of the Audiowall's Cart Information", "", false, true, mpAudiowallMaintenance},
    {"mnuVerifyAW", 2, "&Verify all Carts on the Audiowall are v4 compliant", "", false, true, mpAudiowallMaintenance},
    {"mnuDBMaint", 1, "&Database Maintenance", "", true, true, mpNone},
    {"mnuCompactAnyDatabase", 2, "Compact/Repair &any Database", "", false, true, mpDatabaseMaintenance},
    {"mnuRecordingSep", 1, "-", "", false, true, mpNone},
    {"mnuQuickRecord", 1, "&Quick Record into first available Personal Cart", "", false, true, mpPlayers},
    {"mnuStopRecording", 1, "Stop &Recording", "Shift+Ctrl+F12", false, false, mpPlayers},
    {"mnuDirectoryLogSep", 1, "-", "", false, true, mpNone},
    {"mnuDirectoryLog", 1, "Directory History Log", "", false, true, mpDirectoryWindows},
    {"mnuSettings", 0, "Settin&gs", "", true, true, mpNone},
    {"mnuAudioSettings", 1, "&Audio Settings", "", false, true, mpPlayoutSettings},
    {"mnuAudioWallSettingsSep", 1, "-", "", false, true, mpNone},
    {"mnuGlobalAudiowallSettings", 1, "Audio&wall Settings (Global)", "", false, true, mpPlayoutSettings},
    {"mnuCorvaneSettingsSep", 1, "-", "", false, true, mpNone},
    {"mnuFileLocations", 1, "Corvane &File Locations", "", false, true, mpPlayoutSettings},
    {"mnuCorvaneSettings", 1, "Corvane Breakfill &Settings", "", false, true, mpProgramSettings},
    {"mnuAdvertDBSettingsSep", 1, "-", "", false, true, mpNone},
    {"mnuAdvertDBSettings", 1, "Ad&vert Database Settings", "", false, true, mpAdvertWindows},
    {"mnuStationDBSettingsSep", 1, "-", "", false, true, mpNone},
    {"mnuStationDBSettings", 1, "Station &Database Settings", "", false, true, mpStationDatabase},
    {"mnuDirectorySettingsSep", 1, "-", "", false, true, mpNone},
    {"mnuDirectorySettings", 1, "Velmora D&irectory Settings", "", false, true, mpDirectorySettings},
    {"mnuHelp", 0, "&Help", "", true, true, mpNone},
    {"mnuHelpContents", 1, "&Contents", "F1", false, true, mpHelp},
    {"mnuHelpSearch", 1, "&Search For Help On...", "", false, true, mpHelp},
    {"mnuHelpBar2", 1, "-", "", false, true, mpNone},
    {"mnuCreateSupportFile", 1, "Create &Velmora Support File", "", false, true, mpDirectoryWindows},
    {"mnuCreateSupportFileSep", 1, "-", "", false, true, mpNone},
    {"mnuUpdateInfo", 1, "&Update Information", "", false, true, mpPrintPreview},
    {"mnuHelpBar1", 1, "-", "", false, true, mpNone},
    {"mnuVelmora", 1, "Velmora On the Web", "", true, true, mpNone},
    {"mnuForum", 2, "Velmora &Forum", "", false, true, mpWeb},
    {"mnuVelmoraSupportWebsite", 2, "Online Technical &Support ", "", false, true, mpWeb},
    {"mnuVelmoraWebsiteSep", 2, "-", "", false, true, mpNone},
    {"mnuVelmoraWebsite", 2, "Velmora &Home Page", "", false, true, mpWeb},
    {"mnuHelpAboutSep", 1, "-", "", false, true, mpNone},
    {"mnuHelpAbout", 1, "&About Corvane...", "", false, true, mpAbout},
};

} // namespace

const std::vector<tyMenuRow>& Rows()
{
    // Handed out by reference without a copy. The table is filled during static initialisation, so
    // another file's static initialisers must not rely on it yet.
    return kRows;
}

const tyMenuRow* Row(const QString& name)
{
    // A plain search from the top with an exact, case-sensitive match: "mnuexit" does not find
    // "mnuExit". Were a name entered twice, the first row would be returned, so names have to stay
    // unique.
    for (const tyMenuRow& r : kRows)
        if (name == QLatin1String(r.Name))
            return &r;
    // An unknown name gives null, which callers have to test. A row that is found points into the
    // constant table and stays valid while the program runs.
    return nullptr;
}

bool Openable(const QString& name)
{
    const tyMenuRow* r = Row(name);
    // An unknown name ends at the null test, so it counts as not openable; otherwise the answer
    // depends on the row's part alone, not on the user's rights.
    return r && Available(r->Part);
}

std::vector<tyEntryState> LogInStates(const IUserRights& r, bool databaseMaintenanceAllowed)
{
    // Read once because several entries below share them; the station database right is asked for
    // where it is used.
    const bool settings = r.CanChangeSettings();
    const bool directory = r.CanChangeDirectorySettings();
    // The Settings menu is on when at least one of three rights is held, since its entries need
    // different ones. A user with just the directory right gets mnuSettings and
    // mnuDirectorySettings on, but mnuAudioSettings and mnuCorvaneSettings off. Database
    // maintenance needs both the right and the caller's permission. View and Tools are on whatever
    // the rights are.
    return {{"mnuView", true},
            {"mnuTools", true},
            {"mnuUsersChangePassword", r.CanChangePassword()},
            {"mnuDirectorySettings", directory},
            {"mnuSettings", r.CanAdministerStationDatabase() || settings || directory},
            {"mnuDirectoryLog", settings},
            {"mnuAudioSettings", settings},
            {"mnuCorvaneSettings", settings},
            {"mnuAWMaint", settings},
            {"mnuDBMaint", r.CanAdministerStationDatabase() && databaseMaintenanceAllowed}};
}

std::vector<tyEntryState> LogOutStates()
{
    // Three whole menus and the directory log are switched off; File, Schedule and Help get no
    // state here. LogInStates names all four of these again, so a later log-in sets each of them
    // anew. An entry added here has to be added there too, or it would stay off.
    return {{"mnuView", false}, {"mnuTools", false}, {"mnuSettings", false}, {"mnuDirectoryLog", false}};
}

QString WebAddress(const QString& settingsFile, const char* key)
{
    QString fallback = "https://www.velmora.example/";
    // The keys are compared by their text, as two equal C strings need not share an address. The
    // forum key adds "forum" to the base address and the support key adds "support"; another key
    // keeps the bare home page.
    if (qstrcmp(key, ForumKey) == 0)
        fallback += "forum";
    else if (qstrcmp(key, SupportKey) == 0)
        fallback += "support";
    // The address built above is just the default passed along with the key, so a settings file
    // can name a different page.
    return StartupFN::ReadIniString(settingsFile, "Web", key, fallback);
}

QString CompactQuestion(const QString& path)
{
    // The path stands in a paragraph of its own, so that the user can check which file is meant
    // before answering.
    return "Are you sure you want to compact this database?\n\n" + path;
}

} // namespace MainMenusFN
