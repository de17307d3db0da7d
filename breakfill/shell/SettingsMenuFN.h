#pragma once

#include <QtGlobal>
#include <functional>

class IStationDatabase;
class QWidget;

// The Settings menu's entries of the playout family's settings: each shows its own page,
// minds the players that are playing, writes its event record and tells whoever must know.
namespace SettingsMenuFN {

constexpr const char* AudioSettingsQuestion =
    "You should avoid changing any Audio Settings while a cart is playing\n\nAre you sure you want to continue?";
constexpr const char* AudioSettingsNextStart =
    "Any changes made to your Player Sound Cart Assignments will take effect the next time you start Corvane";
constexpr const char* FileLocationsRefusal = "You cannot change the Audiowall File Locations while a cart is playing!";
constexpr const char* SettingsChangedAction = "Audio Settings Changed";

// The first player (1 up to the players' count) that is not idle; 0 when every one is.
qint32 BusyPlayer();

// Audio Settings: asks first while a cart plays; after a change, the event record, then
// Reload (the trees and the players bar), then the note that players change at the next start.
void AudioSettings(QWidget* owner, const std::function<void()>& reload);
// Audiowall Settings (Global): after a change, the event record and the audiowall's notice.
void GlobalAudiowallSettings(QWidget* owner);
// Corvane File Locations: refused while a cart plays; a change is taken over for the
// profile and noticed. Skinned: the page takes the renderer's colours.
void FileLocations(QWidget* owner, bool skinned);
// Station Database Settings: the open station database's settings page; nothing without one.
// True when a change was stored.
bool StationDatabaseSettings(QWidget* owner);
// The same page for a station database that is open, the program's own or another one (the
// reconciliation files of a database chosen for them). True when a change was stored.
bool EditStationDatabaseSettings(IStationDatabase& db, QWidget* owner);
// Corvane Breakfill Settings: the program's own start-up options.
void ProgramSettings(QWidget* owner);

// Each entry first refuses a user without the right the directory names for it: the
// settings right, or for the station database's own settings its settings or
// administration right.

} // namespace SettingsMenuFN
