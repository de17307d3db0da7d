/*
 * Ties the settings profile, the user directory and the playout system together for a host. The
 * host hands in the directory and the playout system after construction; methods that need one
 * return false or an empty list while it is absent. CheckCoreSettings prepares the View menu's
 * files and settles the system number. DisplaySettings runs that check again after the window is
 * confirmed, and stores the profile only if it succeeds. The profile folder comes from the
 * process-wide globals, so loading a profile also changes where local View items are read.
 */
#include "core/settings/cCrvCore4.h"

#include "services/Tools4_DirectoryEvents.h"
#include "services/modDebug.h"
#include "services/modFiles.h"
#include "core/settings/CorvaneCore4.h"
#include "core/settings/CrvCoreGlobals.h"
#include "platform/base/Clock.h"
#include "platform/directory/IDirectory.h"
#include "platform/directory/IUserRights.h"
#include "platform/playout/IHardDiskItem.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <cmath>

namespace {

// Drops the milliseconds. From 10:00:00.900 to 10:00:01.100 only 0.2 seconds pass, but with both
// ends cut the difference is 1: one boundary crossed.
QDateTime wholeSeconds(const QDateTime& t)
{
    const QTime time = t.time();
    return QDateTime(t.date(), QTime(time.hour(), time.minute(), time.second()));
}

} // namespace

cCrvCore4::cCrvCore4(QObject* parent) : QObject(parent)
{
    // Gives local View items a folder even before a profile is loaded.
    CrvCoreGlobals().gProfileFolder = CrvCorePaths::ProfileFolder("Profile1");
    mSettings = std::make_unique<cCrvCore4Settings>();
}

cCrvCore4::~cCrvCore4()
{
    // The settings go first, then the shared references, whose objects live on if the host still
    // holds them.
    mSettings.reset();
    mDirectory.reset();
    mPlayoutSystem.reset();
}

qint32 cCrvCore4::DebugMode() const
{
    return cGeneralFunctions::DebugMode();
}

void cCrvCore4::SetDebugMode(qint32 level)
{
    cGeneralFunctions::SetDebugMode(level);
}

bool cCrvCore4::DebugCommandLine() const
{
    return CrvCoreGlobals().DebugCommandLine;
}

void cCrvCore4::SetDebugCommandLine(bool value)
{
    CrvCoreGlobals().DebugCommandLine = value;
}

void cCrvCore4::writeDefaultViewItems(const QString& dataFolder)
{
    cFileFunctions::CreateFolder(dataFolder + "/HTMLDocs");
    // A file of length 0 counts as no list. Returning here also skips the copying below, so
    // documents are copied only in a run that writes the list.
    if (cFileFunctions::GetFileLength(CorvaneCore4::ViewItemsFile(dataFolder)) > 0)
        return; // an existing list is never touched
    const QString docs = dataFolder + "/HTMLDocs/";
    // The blank first element fills the unused place 0; the items start at 1.
    const tyViewItemList items = {
        {},
        {vitLocation, "Contact Details", docs + "ContactDetails.htm"},
        {vitLocation, "Station Information", docs + "StationInfo.htm"},
        {vitLocation, "Whats On Guide", docs + "WhatsOn.htm"},
        {vitSeparator, {}, {}},
        {vitLocation, "Velmora Website", MakerWebsite},
    };
    CorvaneCore4::SaveViewItems(dataFolder, items);
    if (mSettings->ViewMenuSource() == vmsLocal)
        return;

    // The shared folder gets the profile's documents, else the family's common ones.
    QString source = CrvCoreGlobals().gProfileFolder + "/HTMLDocs";
    QStringList files = GetFolderTree(source, "*.*", false);
    if (files.isEmpty()) {
        source = CrvCorePaths::CommonDataFolder() + "/HTMLDocs";
        files = GetFolderTree(source, "*.*", false);
    }
    for (const QString& file : files) {
        // Cutting the source leaves the path below it: with source "/d/HTMLDocs", the file
        // "/d/HTMLDocs/a/b.htm" gives "/a/b.htm", so its subfolder is made again at the
        // destination.
        QString relative = file;
        relative.remove(source, Qt::CaseInsensitive);
        const QString destination = dataFolder + "/HTMLDocs" + relative;
        if (cFileFunctions::FileExists(destination))
            continue;
        cFileFunctions::CreateFolder(cFileFunctions::GetFolderFromPath(destination));
        cFileFunctions::CopyFile(file, destination,
                                 "Copying HTML Documents (" + cFileFunctions::GetFileNameFromPath(destination) + "...",
                                 false);
    }
}

bool cCrvCore4::CheckCoreSettings(bool& SilentMode)
{
    if (!mPlayoutSystem || !mSettings)
        return false;
    const bool result = true;
    // An empty main data path skips the View items altogether, yet the number check still runs.
    if (!mPlayoutSystem->DataPath(IPlayoutSystem::pdpMain).isEmpty()) {
        QString dataFolder;
        if (mSettings->ViewMenuSource() == vmsLocal)
            dataFolder = CrvCoreGlobals().gProfileFolder;
        else if (mSettings->ViewMenuSource() == vmsShared)
            dataFolder = mPlayoutSystem->DataPath(IPlayoutSystem::pdpMain);
        if (dataFolder.trimmed().isEmpty()) {
            // Without a folder the paths would land at the root of the file system.
            const QString text = "The View menu items of this profile have no folder of their own, so no View items "
                                 "or HTML documents were written";
            DebugTrace(text, 5);
            if (!SilentMode)
                platform::Ui().MsgBox(text, platform::vbExclamation, {});
        } else {
            writeDefaultViewItems(dataFolder);
        }
    }
    const qint32 own = mPlayoutSystem->SystemNumber();
    // A number outside 16 bits is clamped before the check: 40000 is checked as 32767. The answer
    // is compared with the unclamped number, so an accepted 32767 is then stored.
    const qint16 current = static_cast<qint16>(cGeneralFunctions::Clamp(own, -32768, 32767));
    const qint32 checked = mPlayoutSystem->CheckSystemNumber(current, SilentMode);
    if (checked == 0)
        return false;
    if (checked != mPlayoutSystem->SystemNumber())
        mPlayoutSystem->SetSystemNumber(checked);
    return result;
}

bool cCrvCore4::DisplaySettings()
{
    if (!mSettings)
        return false;
    if (mDirectory) {
        if (const auto user = mDirectory->CurrentUser()) {
            if (!Tools4_Common::UserHasRight(user, IUserRights::urChangeSettings)) {
                platform::Ui().MsgBox(Tools4_Common::SettingsRightRefusal, platform::vbExclamation, {});
                return false;
            }
        }
    }
    if (!mSettings->ShowSettingsDialog(mPlayoutSystem))
        return false;
    bool silent = true;
    if (CheckCoreSettings(silent)) {
        // The outcome of the record is not looked at: without a directory none is written and the
        // profile is still saved.
        LogActionToDirectory(15, "Corvane Settings Changed", "Main Settings", 1);
        return mSettings->SaveProfile(mSettings->ProfileName());
    }
    LogActionToDirectory(15, "Corvane Settings Changed", "Main Settings", 0);
    return false;
}

bool cCrvCore4::CanEditHDItem(const QString& HDReference, bool Prompt)
{
    if (!mDirectory)
        return false;
    return Tools4_Common::DirectoryCanEditCart(mDirectory, HDReference, Prompt);
}

tyViewItemList cCrvCore4::ViewMenuItems() const
{
    if (!mSettings)
        return {};
    if (mSettings->ViewMenuSource() == vmsLocal)
        return CorvaneCore4::LoadViewItems(CrvCoreGlobals().gProfileFolder);
    if (mSettings->ViewMenuSource() == vmsShared && mPlayoutSystem)
        return CorvaneCore4::LoadViewItems(mPlayoutSystem->DataPath(IPlayoutSystem::pdpMain));
    // The station database source has no items file here and gives a list with no element at all.
    return {};
}

bool cCrvCore4::CheckHDPlayedRecently(const IHardDiskItem* HDItem) const
{
    if (!HDItem || !mPlayoutSystem)
        return false;
    const qint32 own = mPlayoutSystem->SystemNumber();
    if (own < 1 || own > 32767)
        return false;
    double threshold = 0;
    switch (mSettings->AudiowallDisplayRecentPlaysMode()) {
    case 1:
        // Mode 1 takes the duration as a multiple of the item's length: 180 seconds times 1.5
        // gives 270. Mode 2 takes it as seconds.
        threshold = static_cast<float>(HDItem->Length() * static_cast<float>(mSettings->AudiowallDisplayRecentPlaysDuration()));
        break;
    case 2:
        threshold = mSettings->AudiowallDisplayRecentPlaysDuration();
        break;
    default:
        return false;
    }
    const QDateTime now = platform::Clock::Now();
    for (int i = 1; i <= 5; ++i) {
        const double when = HDItem->PlayDate(i);
        // Written this way round, the test skips NaN as well as 0 and negative dates.
        if (!(when > 0))
            continue;
        // The system is kept as text; plays on other systems do not count.
        if (cGeneralFunctions::Val(HDItem->PlaySystem(i)) != own)
            continue;
        // Whole seconds passed, as DateDiff counts them: second boundaries crossed.
        const QDateTime played = cTimeFunctions::DateToQDateTime(when);
        const qint64 seconds = wholeSeconds(played).secsTo(wholeSeconds(now));
        // The limit itself is outside: with a threshold of 270, a play 269 seconds ago is recent
        // and one 270 seconds ago is not.
        if (static_cast<double>(seconds) < threshold)
            return true;
    }
    return false;
}

bool cCrvCore4::LogActionToDirectory(qint32 ActionCode, const QString& Action, const QString& Notes, qint32 Success)
{
    if (!mDirectory)
        return false;
    return mDirectory->EventLog().WriteRecord(Tools4_Common::dacPlayoutSystem, ActionCode, Action, Notes, Success, 0);
}
