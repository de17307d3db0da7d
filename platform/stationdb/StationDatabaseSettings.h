#pragma once

#include "platform/stationdb/IStationDatabaseSettings.h"

#include <QMap>
#include <QString>

namespace platform {

// The station settings of one open database, read when it opens. It reaches the database by
// its connection name, so a settings object kept after the database closed saves nothing.
class StationDatabaseSettings : public IStationDatabaseSettings {
public:
    explicit StationDatabaseSettings(QString connectionName);

    // A folder inside the data root is stored relative to it, so a root copied or restored
    // elsewhere finds its own folder again; any other folder is stored as given.
    QString AdvertsLogsDirectory() const override;
    void SetAdvertsLogsDirectory(const QString& folder) override;
    QString AdvertLogsTemplate() const override;
    void SetAdvertLogsTemplate(const QString& value) override { set(Template, value); }
    QString AdvertLogsPrefix() const override { return text(Prefix); }
    void SetAdvertLogsPrefix(const QString& value) override { set(Prefix, value); }
    QString AdvertItemType() const override { return text(ItemType); }
    void SetAdvertItemType(const QString& value) override { set(ItemType, value); }
    qint32 CartOffset() const override { return number(Offset, 0); }
    void SetCartOffset(qint32 value) override { set(Offset, QString::number(value)); }
    qint32 MinimumHourLength() const override { return number(MinimumHour, 0); }
    void SetMinimumHourLength(qint32 value) override { set(MinimumHour, QString::number(value)); }
    qint16 HistorySpan() const override;
    void SetHistorySpan(qint16 days) override { set(History, QString::number(days)); }
    bool Save() override;
    bool Reload() override;

    // The templates an advert log file name may use.
    static bool IsKnownTemplate(const QString& value);

private:
    enum Key { Directory, Template, Prefix, ItemType, Offset, MinimumHour, History, KeyCount };
    static const char* itemName(Key key);
    QString text(Key key) const { return mValues.value(key); }
    qint32 number(Key key, qint32 def) const;
    void set(Key key, const QString& value);

    QString mConnectionName;
    QMap<int, QString> mValues;
    QMap<int, bool> mChanged;
};

} // namespace platform
