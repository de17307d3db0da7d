#pragma once

#include "platform/vmfunctions/tyDateTime.h"

#include <QString>
#include <memory>

class iScheduleCallback;
class IStationDatabase;

// An importer that puts the daily advert log files into the scheduled log of a station
// database. Holds the station database and the progress callback it is lent; owns neither.
class iLogImporter {
public:
    virtual ~iLogImporter() = default;

    // The path of a day's advert log file; empty without a station database.
    virtual QString GetImportLogFileName(qint32 day) = 0;
    // Earliest and latest line times of one file into the records' seconds.
    virtual bool ScanLogFileForDateRange(const QString& fileName, tyDateTime& firstDateTime, tyDateTime& lastDateTime) = 0;
    // The push of every hour from start to end; true when it ran to its end and the station
    // database took every hour it was given.
    virtual bool ImportLogFiles(const tyDateTime& startDateTime, const tyDateTime& endDateTime, bool reserved) = 0;
    // The advert logs folder is set and exists (else a message says what is wrong).
    virtual bool CheckReady() = 0;
    // The first and last date-time the folder's advert log files cover.
    virtual bool ScanLogFilesForDateRanges(tyDateTime& firstDateTime, tyDateTime& lastDateTime) = 0;

    virtual iScheduleCallback* ProgressCallback() const = 0;
    virtual void SetProgressCallback(iScheduleCallback* callback) = 0;
    virtual std::shared_ptr<IStationDatabase> StationDatabase() const = 0;
    virtual void SetStationDatabase(std::shared_ptr<IStationDatabase> db) = 0;
};
