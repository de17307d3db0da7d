#pragma once

#include "breakfill/scheduling/BreakFilling.h"
#include "platform/vmfunctions/tyDateTime.h"

#include "platform/stationdb/IStationDatabase.h"

#include <QHash>
#include <QString>
#include <array>
#include <memory>
#include <set>
#include <span>
#include <vector>

class iScheduleCallback;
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
        int HoursRefused = 0;    // a row of the hour in the scheduled log could not be read
        int AdvertsRead = 0;     // adverts of the range read, held ones included
        int AdvertsSkipped = 0;  // advert rows of the range that could not be read
        int AdvertsHeld = 0;     // adverts of the range passed over for their category 0
        int AdvertsUnplayable = 0; // passed over: no line of theirs could be pushed, or their plays are out of range
        QString Problem;         // why the first hour failed, for whoever started the run
        bool WalkedRange = false; // every hour of the range was looked at
        std::set<qint32> DaysWritten; // days whose advert log this run wrote lines into
        int StoppedBy = 0;       // the signal the run stopped for, at the start of StoppedAt
        tyDateTime StoppedAt{0, 0.0f};
    };

    cAdvertScheduler();
    ~cAdvertScheduler();

    iScheduleCallback* ProgressCallback() const { return mProgress; }
    void SetProgressCallback(iScheduleCallback* callback) { mProgress = callback; }
    // Draws for the break choice; a time-seeded one unless a test sets its own.
    void SetRandomSource(std::shared_ptr<IRandomSource> random) { mRandom = std::move(random); }

    // True when the whole range was walked and every hour could be scheduled. False when
    // there is no open station database, an old day file could not be rewritten, any hour
    // failed, the range had adverts and none of them could be read (LastSummary() says how
    // many), or a stop signal came (the run stops before the next hour, its day file written).
    bool ScheduleAdverts(const tyDateTime& startDateTime, const tyDateTime& endDateTime, bool forceFull,
                         bool diagnosticMode);
    const RunSummary& LastSummary() const { return mSummary; }

private:
    // Reads the adverts of the run's range once, at the first hour that needs them: a run
    // sees the adverts as they were when it began. Unreadable rows and held adverts are
    // left out and named in the application log.
    bool ReadRunAdverts(IStationDatabase& db, QString& error);
    // One advert of the run, with what the run works out for it once.
    struct RunAdvert {
        cAdvertPtr Advert;
        double StartDate = 0; // the advert's, held here for the walk over the days
        double EndDate = 0;
        std::array<std::unique_ptr<cAdvert::WeekdayPlays>, cAdvert::kDays> Weekdays;
        bool CartsKnown = false;
        float CartLength[2] = {0, 0};
    };
    // One run advert that may play on the day, with its plays of every hour of the day.
    struct DayAdvert {
        size_t Index = 0;
        std::array<qint16, cAdvert::kHours> Plays{};
    };
    // The run's adverts that may be valid in an hour of the day, in the run's order, with
    // their plays of the day's hours: worked out once a day.
    const std::vector<DayAdvert>& AdvertsOfDay(qint32 day);
    // A cart's length from the cart store, asked once per cart and run (0 when missing).
    float CartLength(const QString& cart);

    // Written: done (nothing due, or lines none); Taken: its lines wait for the day's write.
    enum class HourResult { Written, Taken, Failed };
    // Keeps the first reason of a failure for the run's summary.
    void noteProblem(const QString& text);
    bool PrepareDayFile(IStationDatabase& db, qint32 day, int firstHour, int lastHour);
    void FindBreaks(IStationDatabase& db, const tyDateTime& hour, std::span<tyLogOutline> items,
                    std::vector<tyBreak>& breaks);
    // Whether the hour's start item, among the hour's items, carries the has-adverts mark.
    static bool HourMarked(std::span<const tyLogOutline> items, const tyDateTime& hour);
    HourResult ScheduleBreaks(IStationDatabase& db, const tyDateTime& hour, std::vector<tyBreak>& breaks,
                              bool forceFull, const ScheduleLog& log);
    bool HourAlreadyPushed(IStationDatabase& db, const tyDateTime& hour);
    // Takes the hour's lines for its day file, written once the day's hours are done: one
    // write a day. False when there is no day file to write.
    bool TakeHour(const QString& path, qint32 day, int hour, QStringList lines);
    // Writes the hours taken into their day file: they count as scheduled, or all as failed
    // when the file could not be written.
    void FinishDayFile();

    iScheduleCallback* mProgress = nullptr;
    std::shared_ptr<IRandomSource> mRandom;
    // The run's draws: the one set, else one seeded from the clock at the run's first hour.
    std::shared_ptr<IRandomSource> mRunRandom;
    RunSummary mSummary;

    tyDateTime mRunStart{};
    tyDateTime mRunEnd{};
    bool mAdvertsRead = false;
    std::vector<RunAdvert> mRunAdverts;
    qint32 mAdvertsDay = 0;
    std::vector<DayAdvert> mDayAdverts;
    QHash<QString, float> mCartLengths;
    // The day file being written and the lines of its hours, kept between the hours of its day.
    QString mDayFilePath;
    qint32 mDayFileDay = 0;
    std::vector<std::pair<int, QStringList>> mDayHours;
};
