#pragma once

#include <QString>

class cUnzip;

// Extraction of files from a zip archive through the caller's unzip object.
namespace ZIPFunctions {

// Checks the archive, then extracts the files matching the pattern into the folder.
// Returns the unzip object's result code, 0 when the files are in the folder; a failed check
// skips the extraction and its code is returned. The options set stay set on the object.
qint16 ExtractFromZip(const QString& archivePath, const QString& destinationFolder, const QString& filePattern,
                      cUnzip& unzip);
// The same procedure under the name some callers use.
qint16 InitialiseZipComponent(const QString& archivePath, const QString& destinationFolder,
                              const QString& filePattern, cUnzip& unzip);

} // namespace ZIPFunctions
