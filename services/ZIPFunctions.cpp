/*
 * Runs a check and then an extraction on the caller's unzip object, reading its error code after
 * each.
 */
#include "services/ZIPFunctions.h"

#include "services/cUnzip.h"

namespace ZIPFunctions {

qint16 ExtractFromZip(const QString& archivePath, const QString& destinationFolder, const QString& filePattern,
                      cUnzip& unzip)
{
    unzip.SetZipFile(archivePath);
    unzip.SetAction(cUnzip::uzActionCheck);
    unzip.SetNoDirectoryNames(true);
    unzip.SetOverwrite(true);
    if (unzip.ErrorCode() != cUnzip::uzNoError)
        return unzip.ErrorCode();

    unzip.SetZipFile(archivePath);
    // Destination and pattern must be set before the extract action, as the code returned right
    // after it is taken as the result of the extraction.
    unzip.SetDestination(destinationFolder);
    unzip.SetFilePattern(filePattern);
    unzip.SetAction(cUnzip::uzActionExtract);
    return unzip.ErrorCode();
}

qint16 InitialiseZipComponent(const QString& archivePath, const QString& destinationFolder,
                              const QString& filePattern, cUnzip& unzip)
{
    return ExtractFromZip(archivePath, destinationFolder, filePattern, unzip);
}

} // namespace ZIPFunctions
