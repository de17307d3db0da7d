#include "breakfill/shell/StartupFN.h"

#include "breakfill/services/Globals.h"
#include "breakfill/services/modDebug.h"
#include "platform/directory/IDirectory.h"
#include "platform/directory/SqliteDirectory.h"
#include "platform/registry/IniFile.h"
#include "platform/stationdb/StationDatabaseNames.h"
#include "platform/vmfunctions/cSystemFunctions.h"

#include <cmath>

namespace StartupFN {

bool ScreenIsWideEnough(double screenWidthTwips, double twipsPerPixelX)
{
    const float needed = 1000.0f * float(twipsPerPixelX);
    return !(needed > float(screenWidthTwips));
}

bool IsUnattended(const QString& commandLine)
{
    return commandLine.toUpper().contains("/SILENT") || QuitRequested(commandLine);
}

bool QuitRequested(const QString& commandLine)
{
    return commandLine.contains("/QUIT");
}

QString SettingsFile()
{
    return Globals().gToolProfileFolder + "/Settings.ini";
}

qint32 ReadIniInteger(const QString& file, const QString& section, const QString& key, qint32 defaultValue)
{
    platform::IniFile ini(file);
    if (!ini.Load())
        return defaultValue;
    const auto value = ini.Value(section, key);
    if (!value)
        return defaultValue;
    const QString t = value->trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == '-' || t[end] == '+'))
        ++end;
    while (end < t.size() && t[end].isDigit())
        ++end;
    bool ok = false;
    const qint32 n = t.left(end).toInt(&ok);
    return ok ? n : 0;
}

QString ReadIniString(const QString& file, const QString& section, const QString& key, const QString& defaultValue)
{
    platform::IniFile ini(file);
    if (!ini.Load())
        return defaultValue;
    return ini.Value(section, key).value_or(defaultValue);
}

bool LogInNamedUser(IDirectory& directory, const QString& loginName, bool unattended)
{
    auto entry = directory.EntryByLoginName(loginName);
    if (!entry) {
        DebugTrace("No directory entry for the /User log-in name '" + loginName + "'");
        return false;
    }
    const qint32 result = directory.LogInEntry(entry, 1, ProductName);
    if (result == IDirectory::dlrLoggedIn)
        return true;
    // Not the account's own entry nor one for unattended runs: only with its password.
    DebugTrace("The /User entry '" + loginName + "' needs its password");
    if (unattended)
        return false;
    const qint32 prompted = directory.LoginDialog(4, ProductName, false, 0);
    return prompted == IDirectory::dlrLoggedIn && directory.CurrentUser() &&
           directory.CurrentUser()->LoginName().compare(loginName, Qt::CaseInsensitive) == 0;
}

bool LoginToDirectory(IDirectory* directory, bool autoLogin, const std::shared_ptr<IDirectoryEntry>& entry)
{
    if (!directory)
        return false;
    if (entry && !directory->IsUserLoggedIn())
        directory->LogInEntry(entry, 4, ProductName);
    if (directory->IsUserLoggedIn())
        return true;
    const qint32 first = directory->LoginDialog(4, ProductName, autoLogin, 0);
    if (first == IDirectory::dlrLoggedIn)
        return true;
    if (first == IDirectory::dlrRefused)
        return false;
    return directory->LoginDialog(4, ProductName, false, 0) == IDirectory::dlrLoggedIn;
}

QString PlainDatabaseName(const QString& location)
{
    QString name = location.trimmed();
    if (name.right(4).compare(".mdb", Qt::CaseInsensitive) == 0)
        name.chop(4);
    if (name.isEmpty())
        return {};
    if (!platform::StationDatabaseNames::IsValidName(name)) {
        DebugTrace("Refused the station database name '" + location + "': only a plain name is accepted");
        return {};
    }
    return name;
}

bool EnsureFirstUser(IDirectory& directory)
{
    for (const auto& e : directory.AllEntries())
        if (e && e->IsUser())
            return false;
    QString account;
    if (auto* local = dynamic_cast<platform::SqliteDirectory*>(&directory))
        account = local->OperatingSystemUser();
    if (account.isEmpty())
        account = cSystemFunctions::GetUserName();
    if (account.isEmpty())
        return false;
    auto entry = directory.NewEntry();
    entry->SetLoginName(account);
    entry->SetFullName(account);
    entry->UserRights() = IUserRights(IUserRights::urAll);
    const bool saved = directory.SaveEntry(0, *entry);
    DebugTrace(saved ? "First start: made the directory user '" + account + "' with every right"
                     : "First start: could not make the directory user '" + account + "'");
    return saved;
}

} // namespace StartupFN
