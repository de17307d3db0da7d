/*
 * Checks what the user typed for a support file, builds the texts that go with it, and lists the
 * program's own files to include. The checks and messages depend on their arguments and constants
 * alone. CustomerName, CustomerId and GetSupportFileList read Globals() when called, so the
 * profile folder and databases must be set up by then. Upload results arrive as
 * SupportFileGenerator codes and leave as messages for the user.
 */
#include "breakfill/directory/SupportFileFN.h"

#include "breakfill/adverts/cAdvertDatabase.h"
#include "services/Globals.h"
#include "services/modFiles.h"
#include "platform/registry/IniFile.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/stationdb/IStationDatabase.h"
#include "platform/supportfile/SupportFileGenerator.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QFileInfo>

namespace SupportFileFN {

namespace {

// Opens with a blank line, so it can be joined straight onto a finished sentence. Being a QString,
// it also makes the "+" after a plain literal a string concatenation.
const QString kTail = "\n\nFor more information, please contact Velmora Technical Support\n\n"
                      "You will now be able to save the file to your local system";

} // namespace

bool ReasonMissing(const QString& reason)
{
    // Contains, not equals: a reason typed before or after a placeholder left in place still
    // counts as missing.
    return reason.trimmed().isEmpty() || reason.contains(ReasonPlaceholder, Qt::CaseInsensitive);
}

QString SupportIdText(const QString& typed)
{
    return typed.trimmed().isEmpty() ? QString() : "[VMQ" + typed + "]";
}

QString Description(const QString& title, const QString& version, const QString& customer)
{
    return title + " v" + version + " Support File for " + customer;
}

QString EntryCart(const QString& entry)
{
    // The space before the dash stays: "1234 - Title" gives "1234 ", which is why CartListed trims
    // the result. An entry without a dash comes back whole.
    return entry.section('-', 0, 0);
}

bool CartListed(const QStringList& entries, const QString& typed)
{
    bool ok = false;
    const qint64 wanted = typed.trimmed().toLongLong(&ok);
    for (const QString& e : entries) {
        bool ok2 = false;
        const qint64 n = EntryCart(e).trimmed().toLongLong(&ok2);
        // Two numbers are compared by value, so a typed "0012" finds the entry "12 - Title". If
        // either side is not a number, the trimmed texts must be identical, including case.
        if (ok && ok2 ? n == wanted : EntryCart(e).trimmed() == typed.trimmed())
            return true;
    }
    return false;
}

QString CustomerName()
{
    return platform::IniFile::ReadString(Globals().gToolProfileFolder + "/Settings.ini", "Support", "CustomerName", "");
}

QString CustomerId()
{
    return platform::IniFile::ReadString(Globals().gToolProfileFolder + "/Settings.ini", "Support", "VmqUID", "");
}

QStringList GetSupportFileList()
{
    const ProgramGlobals& g = Globals();
    QStringList files;
    // Checked before anything is gathered, so a closed advert database also leaves out the log
    // files below.
    if (!g.gAdvertDatabase || !g.gAdvertDatabase->Connection().isOpen())
        return files;
    if (g.gStationDatabase) {
        // Only the folder part of this name is used; the files are then taken from that folder
        // whatever their names.
        const QString pattern = g.gStationDatabase->AdvertLogFileName(-1);
        if (!pattern.isEmpty())
            files << GetFolderTree(QFileInfo(pattern).path(), "*.*", false);
    }
    if (g.gPlayoutSystem) {
        const QString data = g.gPlayoutSystem->DataPath(IPlayoutSystem::pdpData);
        if (!data.isEmpty())
            files << GetFolderTree(data + "/Breakfill v4", "*.*", false);
    }
    const auto info = g.gAdvertDatabase->DatabaseInfo();
    // A server database has no file of its own to send. The isFile test also leaves out a location
    // that does not exist on this machine.
    if (info && !info->IsServerDatabase() && QFileInfo(info->Location()).isFile())
        files << info->Location();
    return files;
}

QString NoReasonMessage()
{
    return "You must give a reason for this sending this Support File";
}

QString NoCartsMessage()
{
    return "You must add at least one cart that you want to send, or de-select the 'Include Audio...' option";
}

QString NoStationDatabaseMessage()
{
    return "You must select the Station Database to include in the Support File";
}

QString NoSupportIdQuestion()
{
    // The explicit QString is needed because SupportEmail is a char pointer, and two plain C
    // strings cannot be added.
    return QString("You should enter a Support ID from Velmora Technical Support before you create this Support File.\n"
                   "If you do not have one, you should email ")
           + SupportEmail + " and you will receive a code by automated reply.\n\nDo you want to continue?";
}

QString UploadQuestion()
{
    return "Do you want to automatically upload this Support File to Velmora?\n\n"
           "Note that you must be connected to the internet before clicking 'Yes'";
}

QString UploadResultMessage(qint32 result)
{
    switch (result) {
    case SupportFileGenerator::sfuNoConnection:
        return "You can not upload a support file because a connection to the Internet could not be found." + kTail;
    case SupportFileGenerator::sfuNoDestination:
        return "You can not upload a support file because the information could not be read to determine where to "
               "upload the Support File to."
               + kTail;
    case SupportFileGenerator::sfuBadEmail:
        // The one message without kTail: it asks for a corrected address and does not offer saving
        // the file locally.
        return "You must enter a valid email address to send the support file to Velmora";
    case SupportFileGenerator::sfuEmailBlocked:
        return "You can not upload a support file because your email address has been blocked." + kTail;
    case SupportFileGenerator::sfuCustomerBlocked:
        return "You can not upload a support file because your VmqUID has been blocked." + kTail;
    // Other codes give an empty string, which the caller must take as nothing to report.
    default:
        return {};
    }
}

QString CloseRefusal()
{
    return "You cannot close this window while a support file is being generated/uploaded";
}

} // namespace SupportFileFN
