#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

// The station settings of one open station database, kept in its [Settings] table. Setters
// change the object; Save() writes every changed value in one transaction.
class IStationDatabaseSettings {
public:
    virtual ~IStationDatabaseSettings() = default;

    // Folder of the advert log files; empty when unset.
    virtual QString AdvertsLogsDirectory() const = 0;
    virtual void SetAdvertsLogsDirectory(const QString& folder) = 0;
    // Date part of an advert log file name: "yyyymmdd", "yymmdd", "yyddmm", "ddmmyy" or "mmddyy".
    virtual QString AdvertLogsTemplate() const = 0;
    virtual void SetAdvertLogsTemplate(const QString& value) = 0;
    // Text in front of the date part of an advert log file name.
    virtual QString AdvertLogsPrefix() const = 0;
    virtual void SetAdvertLogsPrefix(const QString& value) = 0;
    // Item type code of advert lines; empty accepts every line.
    virtual QString AdvertItemType() const = 0;
    virtual void SetAdvertItemType(const QString& value) = 0;
    // Added to the cart numbers read from advert log lines.
    virtual qint32 CartOffset() const = 0;
    virtual void SetCartOffset(qint32 value) = 0;
    // An hour shorter than this (seconds) may underrun; 0 checks nothing.
    virtual qint32 MinimumHourLength() const = 0;
    virtual void SetMinimumHourLength(qint32 value) = 0;
    // Days of scheduled-log history the reports look back over.
    virtual qint16 HistorySpan() const = 0;
    virtual void SetHistorySpan(qint16 days) = 0;

    // Writes the changed values; false (nothing written) when the database refuses.
    virtual bool Save() = 0;
    // Reads every value again from the database, dropping unsaved changes.
    virtual bool Reload() = 0;
};

using IStationDatabaseSettingsPtr = std::shared_ptr<IStationDatabaseSettings>;
