#pragma once

#include <QString>

// Whether the update-information document beside the program is newer than the one the
// user last saw (string value "UpdateInformationFileDateUTC" under a current-user key).
namespace modUpdateInformation {

// <program folder>/<executable>.rtf when it exists, else <program folder>/Updates.rtf.
QString GetUpdateInformationFile();
// True when FileName exists and is later (to the second) than the marker, or no marker.
bool IsUpdateInformationNew(const QString& FileName, const QString& RegistryKey);
bool ShouldShowUpdateInformation(const QString& RegistryKey);
// Stores the document's time stamp as the marker; nothing when it is missing.
void SetUpdateInformationSeen(const QString& FileName, const QString& RegistryKey);
void MarkUpdateInformationSeen(const QString& RegistryKey);

} // namespace modUpdateInformation

using modUpdateInformation::GetUpdateInformationFile;
using modUpdateInformation::IsUpdateInformationNew;
using modUpdateInformation::MarkUpdateInformationSeen;
using modUpdateInformation::SetUpdateInformationSeen;
using modUpdateInformation::ShouldShowUpdateInformation;
