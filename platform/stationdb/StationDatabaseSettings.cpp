/*
 * Caches the station settings of one connection as text and writes back just the items that were
 * changed. Reload fills the cache from the settings table, getters check or convert the cached
 * text, and setters go through set, which marks an item as changed. Save hands the marked items to
 * StationSettingsTable::WriteAll as one batch, so until it succeeds the changes exist in memory
 * only.
 */
#include "platform/stationdb/StationDatabaseSettings.h"

#include "platform/stationdb/StationSettingNames.h"
#include "platform/stationdb/StationSettingsTable.h"
#include "platform/base/DataRoot.h"

#include <QSqlDatabase>
#include <limits>
#include <vector>

namespace platform {

StationDatabaseSettings::StationDatabaseSettings(QString connectionName) : mConnectionName(std::move(connectionName))
{
    Reload();
}

const char* StationDatabaseSettings::itemName(Key key)
{
    switch (key) {
    case Directory: return StationSettingNames::AdvertsLogsDirectory;
    case Template: return StationSettingNames::AdvertLogsTemplate;
    case Prefix: return StationSettingNames::AdvertLogsPrefix;
    case ItemType: return StationSettingNames::AdvertItemType;
    case Offset: return StationSettingNames::CartOffset;
    case MinimumHour: return StationSettingNames::MinimumHourLength;
    case History: return StationSettingNames::HistorySpan;
    case KeyCount: break;
    }
    return "";
}

// Inside the data root the folder is kept relative to it, so a copied root keeps working.
QString StationDatabaseSettings::AdvertsLogsDirectory() const
{
    return DataRoot::ResolvedPath(text(Directory));
}

void StationDatabaseSettings::SetAdvertsLogsDirectory(const QString& folder)
{
    set(Directory, DataRoot::StoredPath(folder));
}

bool StationDatabaseSettings::IsKnownTemplate(const QString& value)
{
    static const QStringList known = {QStringLiteral("yyyymmdd"), QStringLiteral("yymmdd"), QStringLiteral("yyddmm"),
                                      QStringLiteral("ddmmyy"), QStringLiteral("mmddyy")};
    return known.contains(value.trimmed().toLower());
}

QString StationDatabaseSettings::AdvertLogsTemplate() const
{
    const QString t = text(Template).trimmed().toLower();
    // The setter stores any text, so the check is made on reading: " YYMMDD " gives yymmdd, and an
    // unknown or missing value gives yyyymmdd.
    return IsKnownTemplate(t) ? t : QStringLiteral("yyyymmdd");
}

qint16 StationDatabaseSettings::HistorySpan() const
{
    const qint32 days = number(History, 28);
    // The range is checked before the cast: 40000 would wrap to -25536 in 16 bits, so it gives 28,
    // as a negative number does.
    if (days < 0 || days > std::numeric_limits<qint16>::max())
        return 28;
    return static_cast<qint16>(days);
}

qint32 StationDatabaseSettings::number(Key key, qint32 def) const
{
    bool ok = false;
    const qint32 v = text(key).trimmed().toInt(&ok);
    return ok ? v : def;
}

void StationDatabaseSettings::set(Key key, const QString& value)
{
    // For an absent key value() also gives empty text, so contains() lets an empty text be
    // recorded when nothing was loaded.
    if (mValues.value(key) == value && mValues.contains(key))
        return;
    mValues[key] = value;
    mChanged[key] = true;
}

bool StationDatabaseSettings::Save()
{
    QSqlDatabase db = QSqlDatabase::database(mConnectionName, false);
    if (!db.isValid() || !db.isOpen())
        return false;
    std::vector<std::pair<QString, QString>> items;
    for (auto it = mChanged.cbegin(); it != mChanged.cend(); ++it)
        if (it.value())
            items.emplace_back(QString::fromLatin1(itemName(static_cast<Key>(it.key()))), mValues.value(it.key()));
    if (items.empty())
        return true;
    if (!StationSettingsTable::WriteAll(db, items))
        return false;
    // The marks go only after the write succeeded, so a failed Save can be repeated.
    mChanged.clear();
    return true;
}

bool StationDatabaseSettings::Reload()
{
    QSqlDatabase db = QSqlDatabase::database(mConnectionName, false);
    if (!db.isValid() || !db.isOpen())
        return false;
    // Unsaved changes are dropped here, once the connection is known to be open; a Reload that
    // fails above keeps values and marks.
    mValues.clear();
    mChanged.clear();
    for (int k = 0; k < KeyCount; ++k)
        mValues[k] = StationSettingsTable::Read(db, QString::fromLatin1(itemName(static_cast<Key>(k)))).value_or(QString());
    return true;
}

} // namespace platform
