#pragma once

#include "breakfill/scheduling/iLogImporter.h"

#include <QString>
#include <QStringList>

class IScheduledLogItem;
class IScheduledLogItems;
class IStationDatabaseSettings;

// Pushes the daily advert log files into the scheduled log, hour by hour: the lines of each
// break become advert items inserted after the break, and each pushed hour is marked so a
// later push leaves it alone.
class cAdvertLogImporter : public iLogImporter {
public:
    // What one push did.
    struct PushSummary {
        int BreaksFound = 0;
        int AdvertsPushed = 0;
        int EmptyBreaks = 0;
        int FailedBreaks = 0;       // the station database refused the insertion
        int HoursPushed = 0;        // hours marked as holding adverts by this push
        int HoursAlreadyPushed = 0; // hours a former push had marked
        int HoursMissing = 0;       // hours not in the scheduled log
        int HoursAbandoned = 0;     // corrupt line or a stop that could not be saved
        QString Text;               // the summary as shown and written
    };

    ~cAdvertLogImporter() override;

    QString GetImportLogFileName(qint32 day) override;
    bool ScanLogFileForDateRange(const QString& fileName, tyDateTime& firstDateTime, tyDateTime& lastDateTime) override;
    bool ImportLogFiles(const tyDateTime& startDateTime, const tyDateTime& endDateTime, bool reserved) override;
    bool CheckReady() override;
    bool ScanLogFilesForDateRanges(tyDateTime& firstDateTime, tyDateTime& lastDateTime) override;

    iScheduleCallback* ProgressCallback() const override { return mProgress; }
    void SetProgressCallback(iScheduleCallback* callback) override { mProgress = callback; }
    std::shared_ptr<IStationDatabase> StationDatabase() const override { return mStationDatabase; }
    void SetStationDatabase(std::shared_ptr<IStationDatabase> db) override { mStationDatabase = std::move(db); }

    const PushSummary& LastSummary() const { return mSummary; }

    // The three steps for one advert log line met while filling a break.
    static bool LineAccepted(const QString& line, const IStationDatabaseSettings& settings);
    static bool LineCorrupt(const QString& line, const IStationDatabaseSettings& settings);
    std::shared_ptr<IScheduledLogItem> MakeAdvertItem(const QString& line, float breakTime, qint32 day,
                                                      const QString& hourText);

private:
    bool PushAdvertLog(const tyDateTime& startDateTime, const tyDateTime& endDateTime);
    void PushHour(qint32 day, int hour, const QStringList& lines, int& lineIndex, QString& currentLine,
                  int& currentTime, bool& stopPush);
    void FillBreak(IScheduledLogItem& breakItem, qint32 day, const QString& hourText, int hourMode,
                   const QStringList& lines, int& lineIndex, QString& currentLine, int& currentTime,
                   bool& stopHour, bool& inserted);
    void history(const QString& line) const;

    std::shared_ptr<IStationDatabase> mStationDatabase;
    iScheduleCallback* mProgress = nullptr;
    PushSummary mSummary;
    QString mHistoryFile;
    int mBreaksInHour = 0;
    int mBreaksFilledInHour = 0;
};
