#pragma once

#include "breakfill/scheduling/BreakFilling.h"
#include "platform/vmfunctions/tyDateTime.h"

#include <QString>
#include <memory>
#include <vector>

class iScheduleCallback;
class IStationDatabase;
class IPlayoutSystemAudio;

// Fills the advert breaks of the scheduled log over a range of date-times and writes one
// advert log file per day. Works on the program-wide open station database and cart store.
class cAdvertScheduler {
public:
    // What a run did, so that a run with failed hours is never reported as a success.
    struct RunSummary {
        int HoursScheduled = 0;  // hours whose lines were written (or had nothing due)
        int HoursMissing = 0;    // hours not in the scheduled log
        int HoursKept = 0;       // hours already pushed: their old lines stay, not re-scheduled
        int HoursFailed = 0;     // advert query failed or the day file could not be written
        bool WalkedRange = false; // every hour of the range was looked at
    };

    cAdvertScheduler();
    ~cAdvertScheduler();

    iScheduleCallback* ProgressCallback() const { return mProgress; }
    void SetProgressCallback(iScheduleCallback* callback) { mProgress = callback; }
    // Draws for the break choice; a time-seeded one unless a test sets its own.
    void SetRandomSource(std::shared_ptr<IRandomSource> random) { mRandom = std::move(random); }

    // True when the whole range was walked and every hour could be scheduled. False when
    // there is no open station database, an old day file could not be rewritten, or any
    // hour failed (LastSummary() says how many).
    bool ScheduleAdverts(const tyDateTime& startDateTime, const tyDateTime& endDateTime, bool forceFull,
                         bool diagnosticMode);
    const RunSummary& LastSummary() const { return mSummary; }

    // The adverts valid for the whole hour, in the order of their start dates, latest
    // first. The adverts of the hour's day are read once and read again only when the
    // adverts table changes, so a long run does not read every row for every hour.
    bool AdvertsOfHour(IStationDatabase& db, const tyDateTime& hour, std::vector<cAdvertPtr>& adverts, QString& error);

private:
    enum class HourResult { Written, Failed };
    bool PrepareDayFile(IStationDatabase& db, qint32 day, int firstHour, int lastHour);
    void FindBreaks(IStationDatabase& db, const tyDateTime& hour, const class IScheduledLogItems& items,
                    std::vector<tyBreak>& breaks);
    // Whether the hour's start item, among the hour's items, carries the has-adverts mark.
    static bool HourMarked(const class IScheduledLogItems& items, const tyDateTime& hour);
    HourResult ScheduleBreaks(IStationDatabase& db, const tyDateTime& hour, std::vector<tyBreak>& breaks,
                              bool forceFull, const ScheduleLog& log);
    bool HourAlreadyPushed(IStationDatabase& db, const tyDateTime& hour);
    bool WriteHour(const QString& path, int hour, const QStringList& lines);

    iScheduleCallback* mProgress = nullptr;
    std::shared_ptr<IRandomSource> mRandom;
    RunSummary mSummary;

    struct DayAdverts {
        qint32 Day = -1;
        QString Signature;
        std::vector<cAdvertPtr> Adverts;
    } mDayAdverts;
    // The day file being written, kept between the hours of its day.
    QString mDayFilePath;
    std::unique_ptr<class AdvertLogFile> mDayFile;
};
