/*
 * Records actions in the directory's event log and answers whether a user may edit a cart or holds
 * a right. The cart checks narrow down step by step, from the global directory to a given
 * directory to its current user, and a missing link on the way means refusal.
 */
#include "services/Tools4_DirectoryEvents.h"

#include "services/Globals.h"
#include "services/modDebug.h"
#include "platform/directory/IDirectory.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QVariant>
#include <cmath>
#include <limits>

namespace Tools4_Common {

bool LogActionToDirectory(qint32 Category, qint32 EventType, const QString& Action, const QString& Area,
                          qint32 Success)
{
    const auto directory = Globals().gDirectory;
    if (!directory)
        return false;
    return directory->EventLog().WriteRecord(Category, EventType, Action, Area, Success, 0);
}

bool CanEditCart(const QString& CartReference, bool Prompt)
{
    const auto directory = Globals().gDirectory;
    if (!directory)
        return false;
    return DirectoryCanEditCart(directory, CartReference, Prompt);
}

bool DirectoryCanEditCart(const std::shared_ptr<IDirectory>& Directory, const QString& CartReference, bool Prompt)
{
    if (CartReference.isEmpty() || !Directory)
        return false;
    return UserCanEditCart(Directory->CurrentUser(), CartReference, Prompt);
}

bool UserCanEditCart(const std::shared_ptr<IDirectoryEntry>& User, const QString& CartReference, bool Prompt)
{
    // These cases are refused without a message, even when Prompt is set.
    if (CartReference.isEmpty() || !User)
        return false;
    // A number too large for a cart can be no cart the user has rights over.
    const double value = std::round(cGeneralFunctions::Val(CartReference));
    // Stays false for a number outside qint32: "3000000000" is refused without being cast, which
    // would be undefined.
    bool allowed = false;
    if (value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max())
        allowed = User->CartRights().CanEditCart(static_cast<qint32>(value));
    if (!allowed && Prompt)
        platform::Ui().MsgBox("You are not allowed to edit cart " + CartReference, platform::vbExclamation,
                              cGeneralFunctions::AppTitle());
    return allowed;
}

bool UserHasRight(const std::shared_ptr<IDirectoryEntry>& User, quint32 AnyOf, const QString& Refusal)
{
    // One shared bit is enough: a mask of 6 is met by a user holding only 2. A mask of 0 is met by
    // nobody.
    if (User && (User->UserRights().Bits() & AnyOf) != 0)
        return true;
    // An empty Refusal makes this a silent question, with neither trace nor box.
    if (!Refusal.isEmpty()) {
        DebugTrace("Refused to " + (User ? "'" + User->LoginName() + "'" : QString("nobody logged in")) + ": " +
                   QString(Refusal).replace("\n\n", " "));
        platform::Ui().MsgBox(Refusal, platform::vbExclamation, cGeneralFunctions::AppTitle());
    }
    return false;
}

bool CurrentUserHasRight(quint32 AnyOf, const QString& Refusal)
{
    const auto directory = Globals().gDirectory;
    // Without a directory the user is null, so the refusal is traced as "nobody logged in".
    return UserHasRight(directory ? directory->CurrentUser() : nullptr, AnyOf, Refusal);
}

QString GetToolItemText(const QVariant&, bool)
{
    return {};
}

} // namespace Tools4_Common
