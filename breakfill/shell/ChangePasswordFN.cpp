#include "breakfill/shell/ChangePasswordFN.h"

#include "platform/directory/IDirectory.h"
#include "platform/directory/IDirectoryEntry.h"

namespace ChangePasswordFN {

QString Change(IDirectory& directory, IDirectoryEntry& user, const QString& current, const QString& newPassword,
               const QString& confirmation)
{
    if (user.HasPassword() && !user.VerifyPassword(current))
        return WrongPassword;
    // An entry without a password cannot log in by password, so none is no choice here.
    if (newPassword.isEmpty())
        return NoNewPassword;
    if (newPassword != confirmation)
        return NotTheSame;
    const QByteArray salt = user.PasswordSalt(), hash = user.PasswordHash();
    const qint32 iterations = user.PasswordIterations();
    if (!user.SetPassword(newPassword) || !directory.SaveEntry(user.Reference(), user, true, false)) {
        user.SetStoredPassword(salt, hash, iterations);
        return NotSaved;
    }
    return {};
}

} // namespace ChangePasswordFN
