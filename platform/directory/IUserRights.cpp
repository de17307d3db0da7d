/*
 * Translates between single rights and their names through one table, read in both directions. A
 * right added to the enum needs a row here, or NameOf() gives "" and FromName() gives 0 for it.
 */
#include "platform/directory/IUserRights.h"

#include <QString>
#include <utility>

namespace {
const std::pair<IUserRights::Right, const char*> kNames[] = {
    {IUserRights::urEditScheduledLog, "EditScheduledLog"},
    {IUserRights::urSchedule, "Schedule"},
    {IUserRights::urChangeAdvertSettings, "ChangeAdvertSettings"},
    {IUserRights::urChangeSettings, "ChangeSettings"},
    {IUserRights::urAdministerStationDatabase, "AdministerStationDatabase"},
    {IUserRights::urChangeStationDatabaseSettings, "ChangeStationDatabaseSettings"},
    {IUserRights::urChangePassword, "ChangePassword"},
    {IUserRights::urChangeDirectorySettings, "ChangeDirectorySettings"},
    {IUserRights::urSaveContacts, "SaveContacts"},
    {IUserRights::urSavePersonalContacts, "SavePersonalContacts"},
    {IUserRights::urSaveUsers, "SaveUsers"},
    {IUserRights::urEditWebsites, "EditWebsites"},
    {IUserRights::urAddWebsites, "AddWebsites"},
};
} // namespace

// Matches whole values, so a combination of rights such as urAll has no name and gives "".
const char* IUserRights::NameOf(Right r)
{
    for (const auto& [right, name] : kNames) {
        if (right == r)
            return name;
    }
    return "";
}

quint32 IUserRights::FromName(const char* name)
{
    const QString wanted = QString::fromUtf8(name).trimmed();
    // "All" is no row of the table, so it can be read here but is not written by NameOf().
    if (wanted.compare("All", Qt::CaseInsensitive) == 0)
        return urAll;
    for (const auto& [right, n] : kNames) {
        if (wanted.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return right;
    }
    return 0;
}
