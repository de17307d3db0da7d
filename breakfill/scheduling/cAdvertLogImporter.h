#pragma once

#include "breakfill/scheduling/iLogImporter.h"

#include "platform/stationdb/IScheduledLogItems.h"
#include "platform/stationdb/IStationDatabase.h"

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <set>
#include <vector>

class IHardDiskItem;
class IStationDatabaseSettings;

// Pushes the daily advert log files into the scheduled log, hour by hour: the lines of each
// break become advert items inserted after the break, and each pushed hour is marked so a
// later push leaves it alone. An hour's adverts, its mark and its start times are written in
// one transaction: a push stopped at any moment leaves each hour pushed and marked, or as it was.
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
        int HoursAbandoned = 0;     // a corrupt line stopped the hour
        int HoursFailed = 0;        // the station database refused the hour's writes: nothing of it was kept
        int HoursRefused = 0;       // a row of the hour in the scheduled log could not be read
        int DaysRefused = 0;        // days whose advert log could not be read: none of their hours was touched
        QString Text;               // the summary as shown and written
        QString Problem;            // why the first hour failed or the push stopped, for whoever started it
        bool Completed = false;     // the push walked its whole range (some hours may have failed)
        bool Locked = false;        // another program held the station database: the push stopped there
        int StoppedBy = 0;          // the signal the push stopped for, at the start of StoppedAt
        tyDateTime StoppedAt{0, 0.0f};
    };

    ~cAdvertLogImporter() override;

    QString GetImportLogFileName(qint32 day) override;
    bool ScanLogFileForDateRange(const QString& fileName, tyDateTime& firstDateTime, tyDateTime& lastDateTime) override;
    // False also when an hour could not be written (LastSummary().HoursFailed), its advert
    // log was refused as corrupt (HoursAbandoned), a row of the log (HoursRefused) or a day's
    // advert log could not be read (DaysRefused);
    // LastSummary().Problem says why.
    bool ImportLogFiles(const tyDateTime& startDateTime, const tyDateTime& endDateTime, bool reserved) override;
    bool CheckReady() override;
    bool ScanLogFilesForDateRanges(tyDateTime& firstDateTime, tyDateTime& lastDateTime) override;

    iScheduleCallback* ProgressCallback() const override { return mProgress; }
    void SetProgressCallback(iScheduleCallback* callback) override { mProgress = callback; }
    std::shared_ptr<IStationDatabase> StationDatabase() const override { return mStationDatabase; }
    void SetStationDatabase(std::shared_ptr<IStationDatabase> db) override { mStationDatabase = std::move(db); }

    const PushSummary& LastSummary() const { return mSummary; }
    // Days whose advert logs the scheduling run before the push wrote lines into: such a day's
    // file missing is a fault, where another day's only means nothing was due.
    void SetScheduledDays(std::set<qint32> days) { mScheduledDays = std::move(days); }

    // The three steps for one advert log line met while filling a break.
    static bool LineAccepted(const QString& line, const IStationDatabaseSettings& settings);
    static bool LineCorrupt(const QString& line, const IStationDatabaseSettings& settings);
    // The item of one line, with a new item number from the station database.
    std::shared_ptr<IScheduledLogItem> MakeAdvertItem(const QString& line, float breakTime, qint32 day,
                                                      const QString& hourText);

private:
    // One break's adverts, read from the day file and waiting for the hour's write.
    struct PendingBreak {
        double Reference = 0; // the break item's
        IScheduledLogItemPtr Item;
        double NextReference = 0; // the item after the break's, as the hour's read gave it
        int Time = 0;         // whole seconds of the day
        bool EndsWithStop = false;
        IScheduledLogItems Adverts;
    };

    bool PushAdvertLog(const tyDateTime& startDateTime, const tyDateTime& endDateTime);
    // Reads a day's advert log whole: empty when it can be pushed, else why not. Missing is
    // set (and nothing said) for a file that is not there or empty.
    static QString readDayFile(const QString& path, QStringList& lines, bool& missing);
    // DayItems: the day's hours as read at its start, by hour key.
    void PushHour(qint32 day, int hour, const QStringList& lines, int& lineIndex, QString& currentLine,
                  int& currentTime, bool& stopPush, const std::map<qint64, IScheduledLogItemsPtr>& dayItems);
    void FillBreak(const IScheduledLogItem& breakItem, qint32 day, const QString& hourText, const QStringList& lines,
                   int& lineIndex, QString& currentLine, int& currentTime, bool& stopHour, PendingBreak& pending);
    // One hour's writes on their way to the station database, with what its outcome needs.
    struct HourWrite {
        tyHourPush Push;
        std::vector<PendingBreak> Breaks;
        std::vector<IScheduledLogItemPtr> Rows; // the hour's rows after its start, as the write leaves them
        IScheduledLogItemPtr Start;              // the start item as read
        QString HourText;
        qint32 Count = 0;  // its adverts
        qint32 Number = 0; // the first of its item numbers
        bool Partial = false;
    };
    // Inserts the breaks' adverts, marks the hour and updates its start times, all or nothing.
    // HourItems: the hour's rows as read, the start among them. The writes are sent, and the
    // hour before (on its way till now) is answered and accounted for meanwhile; this one is
    // answered by the next hour's write or the day's end.
    void WriteHour(const IScheduledLogItem& start, const tyDateTime& hourStart, int hourMode,
                   std::vector<PendingBreak>& breaks, const QString& hourText, bool partial,
                   const std::vector<IScheduledLogItemPtr>& hourItems, bool& stopPush);
    // Numbers the hour's adverts from mNextNumber on.
    void numberHour(HourWrite& w);
    // Why the hour's write failed, as its Push says and the database tells.
    QString failureOf(const HourWrite& w) const;
    // The hour on its way (if any) answered and accounted for, then what the hours after it
    // said; true when it failed.
    bool settleHour(bool& stopPush);
    void finishHour(HourWrite& w, bool written, const QString& failure, bool& stopPush);
    // The hour's length against the minimum, and after a refused write whether the database
    // can still be read.
    void checkHour(const IScheduledLogItem& start, const QString& hourText, bool tried, bool written, bool& stopPush);
    void log(const char* kind, const QString& text);
    std::shared_ptr<IScheduledLogItem> makeAdvertItem(const QString& line, float breakTime, qint32 day,
                                                      const QString& hourText, bool takeNumber);
    // A cart as the push uses it: looked up once a push, with what the adverts take of it.
    struct KnownCart {
        std::shared_ptr<IHardDiskItem> Item;
        float Length = 0;     // its stored length: above 0 when it has audio
        float PlayLength = 0; // how long it plays
        QString Title, Description;
    };
    const KnownCart& cart(const QString& number);
    void history(const QString& line) const;
    void noteProblem(const QString& text);
    // When the last write failed for another program's lock: the push stops at the hour,
    // saying so, and true.
    bool stopIfLocked(const QString& hourText, bool& stopPush);
    // Count item numbers from the day's block (mNextNumber on), a new block taken first when
    // the one held has too few left; false (and none taken) when none could be had.
    bool takeNumbers(qint32 count);
    // The day's block, its unused numbers given back.
    void endNumbers();

    std::shared_ptr<IStationDatabase> mStationDatabase;
    iScheduleCallback* mProgress = nullptr;
    PushSummary mSummary;
    QString mHistoryFile;
    int mBreaksInHour = 0;
    // The item numbers taken for the day and not yet used: from mNextNumber to before
    // mEndNumber. A block is taken between hours, so an hour that fails gives its numbers
    // to the next one. mLinesLeft: the day file's lines not yet read, which bound the
    // day's adverts still to come.
    qint32 mNextNumber = 0;
    qint32 mEndNumber = 0;
    qint32 mLinesLeft = 0;
    // The hour whose writes are on their way, and what the hours after it said meanwhile
    // (a null kind: a problem noted).
    std::unique_ptr<HourWrite> mInFlight;
    std::vector<std::pair<const char*, QString>> mLater;
    // The carts met in this push, each asked of the cart store once.
    std::map<QString, KnownCart> mCarts;
    std::set<qint32> mScheduledDays;
};
