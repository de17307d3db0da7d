#pragma once

#include "breakfill/scheduling/BreakFilling.h"
#include "platform/vmfunctions/tyDateTime.h"

#include <QHash>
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
        int AdvertsRead = 0;     // adverts of the range read, held ones included
        int AdvertsSkipped = 0;  // advert rows of the range that could not be read
        int AdvertsHeld = 0;     // adverts of the range passed over for their category 0
        int AdvertsUnplayable = 0; // passed over: no line of theirs could be pushed, or their plays are out of range
        QString Problem;         // why the first hour failed, for whoever started the run
        bool WalkedRange = false; // every hour of the range was looked at
    };

    cAdvertScheduler();
    ~cAdvertScheduler();

    iScheduleCallback* ProgressCallback() const { return mProgress; }
    void SetProgressCallback(iScheduleCallback* callback) { mProgress = callback; }
    // Draws for the break choice; a time-seeded one unless a test sets its own.
    void SetRandomSource(std::shared_ptr<IRandomSource> random) { mRandom = std::move(random); }

    // True when the whole range was walked and every hour could be scheduled. False when
    // there is no open station database, an old day file could not be rewritten, any hour
    // failed, or the range had adverts and none of them could be read (LastSummary() says
    // how many).
    bool ScheduleAdverts(const tyDateTime& startDateTime, const tyDateTime& endDateTime, bool forceFull,
                         bool diagnosticMode);
    const RunSummary& LastSummary() const { return mSummary; }

private:
    // Reads the adverts of the run's range once, at the first hour that needs them: a run
    // sees the adverts as they were when it began. Unreadable rows and held adverts are
    // left out and named in the application log.
    bool ReadRunAdverts(IStationDatabase& db, QString& error);
    // The run's adverts valid for the whole hour, latest start date first.
    void AdvertsOfHour(const tyDateTime& hour, std::vector<cAdvertPtr>& adverts) const;
    // A cart's length from the cart store, asked once per cart and run (0 when missing).
    float CartLength(const QString& cart);

    enum class HourResult { Written, Failed };
    // Keeps the first reason of a failure for the run's summary.
    void noteProblem(const QString& text);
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

    tyDateTime mRunStart{};
    tyDateTime mRunEnd{};
    bool mAdvertsRead = false;
    std::vector<cAdvertPtr> mRunAdverts;
    QHash<QString, float> mCartLengths;
    // The day file being written, kept between the hours of its day.
    QString mDayFilePath;
    QString mDayFileError;
    std::unique_ptr<class AdvertLogFile> mDayFile;
};
