#pragma once

#include <QString>

class IDirectory;
class IDirectoryEntry;

// The change of a directory user's own password: the current one must match (when the user
// has one), the new one must not be empty and must be typed the same twice.
namespace ChangePasswordFN {

constexpr const char* WrongPassword = "The current password is not correct";
constexpr const char* NoNewPassword = "You must enter a new password";
constexpr const char* NotTheSame = "The new password and its confirmation are not the same";
constexpr const char* NotSaved = "Your new password could not be saved";
constexpr const char* Changed = "Your password has been changed";

// Stores the new password with the entry; empty when stored, else why not (nothing changed).
QString Change(IDirectory& directory, IDirectoryEntry& user, const QString& current, const QString& newPassword,
               const QString& confirmation);

} // namespace ChangePasswordFN
