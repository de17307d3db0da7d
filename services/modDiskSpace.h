#pragma once

#include <QString>

// The free-space test before an operation that needs room (the audio editor asks 750 MB).
namespace modDiskSpace {

// True when more than RequiredBytes are free on Path's volume; otherwise, unless Silent,
// warns. A failing query counts as no free space.
bool CheckDiskSpace(const QString& Path, double RequiredBytes, bool Silent);
bool CheckTempFolderSpace(double RequiredBytes, bool Silent);
// The warning text for a requirement ("... you need at least 1,536 MB free ...").
QString DiskSpaceWarning(const QString& Path, double RequiredBytes);

} // namespace modDiskSpace

using modDiskSpace::CheckDiskSpace;
using modDiskSpace::CheckTempFolderSpace;
