#pragma once

#include "platform/directory/IUserRights.h"

#include <QString>
#include <QtGlobal>
#include <memory>

class IDirectory;
class IDirectoryEntry;
class QVariant;

// The common tool module's side of the directory: the program's actions go into the
// directory's event log, and a cart is edited only when the logged-in user's cart rights
// allow it. Both use Globals().gDirectory, set by tool start-up.
namespace Tools4_Common {

// Application codes of the event log (single-bit, one per application of the family).
constexpr qint32 dacAudiowall = 2;
constexpr qint32 dacPlayoutSystem = 4; // the program files its own actions under this
// Kinds of action the program writes.
constexpr qint32 detScheduling = 211;
constexpr qint32 detSettingsChanged = 15;

// One record into the directory's event log (the reserved sixth field is 0). False when
// there is no directory or its log refused the record.
bool LogActionToDirectory(qint32 Category, qint32 EventType, const QString& Action, const QString& Area,
                          qint32 Success);

// May the logged-in user of gDirectory edit this cart. Without a directory, a user or a
// reference the answer is No, silently; a refusal with Prompt shows
// "You are not allowed to edit cart " and the reference as given.
bool CanEditCart(const QString& CartReference, bool Prompt);
// The same for the current user of a given directory.
bool DirectoryCanEditCart(const std::shared_ptr<IDirectory>& Directory, const QString& CartReference, bool Prompt);
// The same for a given user; the cart number is the value of the reference's leading
// digits ("0042" and "42A" give 42, "ABC" gives 0).
bool UserCanEditCart(const std::shared_ptr<IDirectoryEntry>& User, const QString& CartReference, bool Prompt);

// Refusals of the settings windows to a user without the right that the job needs.
constexpr const char* SettingsRightRefusal =
    "You do not have sufficient permissions to edit the Corvane Settings\n\n"
    "Please contact your System Administrator for more information";
constexpr const char* StationDatabaseSettingsRefusal =
    "You do not have sufficient permissions to edit the Station Database Settings\n\n"
    "Please contact your System Administrator for more information";
// The rights either of which lets a user change a station database's own settings.
constexpr quint32 StationDatabaseSettingsRights =
    IUserRights::urChangeStationDatabaseSettings | IUserRights::urAdministerStationDatabase;

// Whether the user holds at least one of the rights (IUserRights bits). Nobody logged in
// holds none. A refusal with a Refusal text shows it (exclamation) and traces it.
bool UserHasRight(const std::shared_ptr<IDirectoryEntry>& User, quint32 AnyOf, const QString& Refusal = {});
// The same for the logged-in user of gDirectory.
bool CurrentUserHasRight(quint32 AnyOf, const QString& Refusal = {});

// Hook for an extra text about an audio item: this program has none.
QString GetToolItemText(const QVariant& Item, bool Flag);

} // namespace Tools4_Common

using Tools4_Common::LogActionToDirectory;
