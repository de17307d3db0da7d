/*
 * Compares the free bytes on a path's volume with a required amount and, unless told to be silent,
 * warns in a message box when they fall short.
 */
#include "services/modDiskSpace.h"

#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QDir>
#include <QFileInfo>

namespace modDiskSpace {

namespace {

// A path about to be made lies on the volume of its nearest existing folder.
QString existingPart(const QString& path)
{
    QString p = QDir::cleanPath(QString(path).replace('\\', '/'));
    // Climbs until something exists: with only "D:/Audio" present, "D:/Audio/New/a.wav" goes to
    // "D:/Audio/New" and then "D:/Audio". A root is its own parent, which ends the loop.
    while (!p.isEmpty() && !QFileInfo::exists(p)) {
        const QString parent = QFileInfo(p).path();
        if (parent == p)
            break;
        p = parent;
    }
    return p;
}

} // namespace

QString DiskSpaceWarning(const QString& Path, double RequiredBytes)
{
    return "Warning! '" + Path + "' is running out of space - you need at least " +
           cGeneralFunctions::FormatNumber(RequiredBytes / 1048576.0, "#,##0") + " MB free to use this product reliably.";
}

bool CheckDiskSpace(const QString& Path, double RequiredBytes, bool Silent)
{
    // An empty path fails without a message even when Silent is false, and so does an empty
    // temporary folder name.
    if (Path.isEmpty())
        return false;
    double freeBytes = 0;
    quint32 low = 0, high = 0;
    if (cFileFunctions::GetDiskFreeSpace(existingPart(Path), 2, low, high))
        freeBytes = cGeneralFunctions::LargeIntegerToDouble(low, high);
    // Exactly the required amount is not enough. A failed query leaves freeBytes at 0, which fails
    // even for a requirement of 0.
    if (freeBytes > RequiredBytes)
        return true;
    if (!Silent)
        platform::Ui().MsgBox(DiskSpaceWarning(Path, RequiredBytes), platform::vbExclamation | platform::vbOKOnly,
                              cGeneralFunctions::AppTitle());
    return false;
}

bool CheckTempFolderSpace(double RequiredBytes, bool Silent)
{
    return CheckDiskSpace(cFileFunctions::GetTempFolder(), RequiredBytes, Silent);
}

} // namespace modDiskSpace
