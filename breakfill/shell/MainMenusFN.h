#pragma once

#include "breakfill/shell/MainWindowParts.h"

#include <QString>
#include <vector>

class IUserRights;

// The main window's menu bar without the window: every entry in order, and the states the
// log-in and log-out give them.
namespace MainMenusFN {

struct tyMenuRow {
    const char* Name;
    int Level;            // 0 the menu bar, 1 a menu's entry, 2 a submenu's entry
    const char* Caption;  // "-" is a separator
    const char* Shortcut; // key sequence text, empty for none
    bool Submenu;
    bool CreatedEnabled;
    MainWindowParts::enPart Part; // the window the entry opens
};

const std::vector<tyMenuRow>& Rows();
const tyMenuRow* Row(const QString& name);
// An entry is enabled by its rule only while the window it opens exists.
bool Openable(const QString& name);

struct tyEntryState {
    const char* Name;
    bool Enabled;
};
// The entries a log-in sets, in order, from the user's rights and the program-wide
// maintenance switch.
std::vector<tyEntryState> LogInStates(const IUserRights& rights, bool databaseMaintenanceAllowed);
// The entries a log-out disables.
std::vector<tyEntryState> LogOutStates();

// Addresses of the maker's pages: [Web] of the program's settings file, else these.
constexpr const char* ForumKey = "ForumAddress";
constexpr const char* SupportKey = "SupportAddress";
constexpr const char* HomeKey = "HomeAddress";
QString WebAddress(const QString& settingsFile, const char* key);

constexpr const char* NoHistoryLog = "There has not been a History Log File created yet!";
constexpr const char* UpdateInformationCaption = "Corvane Breakfill Update Information";
// Said when the entries find nothing to show.
constexpr const char* NoUpdateInformation = "There is no update information to show: none came with this installation.";
constexpr const char* NoLogFiles = "The program has written no log files yet, so there is no folder of them to show.";
constexpr const char* CompactTitle = "Select the Database File to compact";
constexpr const char* CompactFilter = "Database Files (*.MDB *.mdb);;All Files (*)";
constexpr const char* CompactDirectoryRefusal = "You cannot use this utility to Compact or Repair the Velmora Directory";
constexpr const char* CompactInvalidFile = "That is not a valid database file and cannot be compacted or repaired";
QString CompactQuestion(const QString& path);
constexpr const char* BackupDone = "A Backup of your Audiowall Information has been created in each Audiowall Location";
constexpr const char* VerifyQuestion = "Are you sure you want to Verify the Audiowall - it can take some time";
constexpr const char* VerifyDone = "Your Audiowall has been verified and all carts are now fully compliant";

} // namespace MainMenusFN
