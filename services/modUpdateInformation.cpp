/*
 * Decides whether to show the update document by comparing its last-written time with a marker
 * kept in the current user's registry. ShouldShowUpdateInformation and MarkUpdateInformationSeen
 * pick the document themselves and pass it on to the functions that take a file name. Both sides
 * read the time through stampOf, so the value stored and the value compared are cut to the second
 * in the same way.
 */
#include "services/modUpdateInformation.h"

#include "services/modDates.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cRegistryFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <cmath>
#include <optional>

namespace modUpdateInformation {

namespace {

// The marker holds only a time, not a file name, so documents checked under the same registry key
// share it.
const char* const MarkerName = "UpdateInformationFileDateUTC";

// The document's last-written time in universal time, to the whole second: the marker
// holds seconds, so a finer stamp would always look newer than itself.
std::optional<tyDateTime> stampOf(const QString& fileName)
{
    if (!cFileFunctions::FileExists(fileName))
        return std::nullopt;
    tyDateTime created, accessed, written;
    if (!cFileFunctions::GetFileTimes(fileName, created, accessed, written) || written.IsEmpty())
        return std::nullopt;
    written.Time = std::floor(written.Time);
    return written;
}

} // namespace

QString GetUpdateInformationFile()
{
    const QString folder = cGeneralFunctions::AppPath();
    const QString named = folder + "/" + cGeneralFunctions::AppEXEName() + ".rtf";
    // The choice is made anew on each call, so it follows the files present at that moment.
    if (cFileFunctions::FileExists(named))
        return named;
    return folder + "/Updates.rtf";
}

bool IsUpdateInformationNew(const QString& FileName, const QString& RegistryKey)
{
    const std::optional<tyDateTime> stamp = stampOf(FileName);
    if (!stamp)
        return false;
    const QString stored = cRegistryFunctions::GetRegistryString(HKEY_CURRENT_USER, RegistryKey, MarkerName, QString());
    if (stored.isEmpty())
        return true;
    bool ok = false;
    const tyDateTime seen = cTimeFunctions::ParseISODate(stored.trimmed(), &ok);
    // A marker that cannot be read as a date counts as none, and the document is shown as new.
    if (!ok)
        return true;
    // An equal time is not later, so a document just marked as seen is no longer new; nor is one
    // replaced by an older copy.
    return cTimeFunctions::IsLater(*stamp, seen);
}

bool ShouldShowUpdateInformation(const QString& RegistryKey)
{
    return IsUpdateInformationNew(GetUpdateInformationFile(), RegistryKey);
}

void SetUpdateInformationSeen(const QString& FileName, const QString& RegistryKey)
{
    const std::optional<tyDateTime> stamp = stampOf(FileName);
    // Without a usable time the earlier marker stays as it is.
    if (!stamp)
        return;
    cRegistryFunctions::SetRegistryString(HKEY_CURRENT_USER, RegistryKey, MarkerName, DateTimeToISODate(*stamp));
}

void MarkUpdateInformationSeen(const QString& RegistryKey)
{
    SetUpdateInformationSeen(GetUpdateInformationFile(), RegistryKey);
}

} // namespace modUpdateInformation
