#pragma once

#include "platform/stationdb/IScheduledLogItems.h"
#include "platform/stationdb/IStationCategories.h"
#include "platform/stationdb/IStationDatabaseInfo.h"
#include "platform/stationdb/IStationDatabaseSettings.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// What the start-time update of one hour is asked to do.
struct tyStartTimeUpdate {
    // Recompute each item's estimated start time from the hour start and the lengths before it.
    bool UpdateEstimatedTimes = true;
    // Store the hour's length on its start item.
    bool UpdateHourLengths = true;
    // The hour's start item (or any item of the hour).
    double StartReference = 0;
    // The hour's start as a day serial; 0 takes it from the start item.
    double StartDateTime = 0;
    // The start item as the caller holds it (at StartReference), which saves reading it.
    IScheduledLogItemPtr Start;
    // The rows of the hour after its start item, in log order, as the caller holds them
    // (its own writes included), which saves reading them; only used together with Start.
    const std::vector<IScheduledLogItemPtr>* Items = nullptr;
};

// New items to go in right after one item of the log, as the caller has just read it.
struct tyItemsAfter {
    IScheduledLogItemPtr After;
    // The reference of the item that follows After; 0 has it read, -1 says none follows.
    double NextReference = 0;
    IScheduledLogItems* Items = nullptr;
};

// What one hour of a push writes: new items after items of the hour, its start item stored
// as given, and its start times and length brought up to date.
struct tyHourPush {
    // As InsertItemsAfterEach takes them.
    std::vector<tyItemsAfter> Runs;
    // As UpdateStartTimes takes it; Start (required, the hour's start item) is stored as it
    // stands, with the new length and start time, and Items must hold the new items.
    tyStartTimeUpdate Times;
    // Which part failed, when the write did.
    // Unsent: nothing of it was written, as an hour sent before it failed; it can be sent
    // again as it stands (or changed).
    enum Step { None, Inserting, Storing, Timing, Saving, Unsent };
    Step Failed = None;
};

// One row of the log with the values that tell hour starts and advert breaks apart, as the
// item read whole holds them (no texts): what a walk over many hours needs.
struct tyLogOutline {
    double Reference = 0;
    qint64 ScheduledHour = 0;
    qint32 ItemType = 0;
    qint32 ItemSubType = 0;
    qint32 ItemStatus = 0;
    float ReferenceTime = 0;
    qint16 BreakCategory = 0;
    QString ReadProblem; // as the item's (IScheduledLogItem::ReadProblem)
};

// How the plays made while this database is open are marked in the play logs: whether they
// carry the database's name (NameFlag), the mode whose bit 2 has them marked as the station's
// own plays (ModeCode; 14 marks them fully only while Count is above 0), and that count.
// Kept in the database's [Settings] ("PlayLog.Mode", default 2; "PlayLog.Count", default 0).
struct tyStationDatabaseState {
    bool NameFlag = false;
    qint32 ModeCode = 0;
    qint16 Count = 0;
};

// One station database: its scheduled log, its settings and the connection lent to the
// scheduler and the reports. Date-times are day serials (days since 30 December 1899 with
// the time as the fraction), as the date-time columns hold them.
class IStationDatabase {
public:
    // Result codes of Open.
    enum OpenResult : qint32 {
        OpenOk = 0,
        OpenNoName = 1,       // no name, or no folder and no server
        OpenBadName = 2,      // a name that is no plain database name (separators, "..")
        OpenMissing = 3,      // no such database
        OpenCorrupt = 4,      // the file or database is no station database
        OpenServerFailed = 5, // the server refused the connection
        OpenFailed = 6,       // anything else (see LastError)
        OpenNewer = 7,        // made by a newer program (its schema version is above ours): left alone
    };

    virtual ~IStationDatabase() = default;

    // Opens the database Name: a file in Folder when ServerConnection is empty, else a
    // database on that server. Mode is accepted as callers pass it; every mode opens for
    // reading and writing. 0 when open; otherwise one of OpenResult and LastError() says why.
    // An open database is closed first.
    virtual qint32 Open(const QString& folder, const QString& serverConnection, const QString& name, qint32 mode = 1) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Text of the last failure, empty after a success.
    virtual QString LastError() const = 0;
    // True when the last write that failed did so because another program holds the
    // database's write lock (after the engine's wait for it); Holder names that program and
    // its process where the engine can tell (else empty).
    virtual bool LockedByAnotherProgram(QString& holder) const
    {
        holder.clear();
        return false;
    }

    // The open connection (invalid when closed). Its name is unique to this object.
    virtual QSqlDatabase Connection() const = 0;
    // Nothing while closed.
    virtual IStationDatabaseSettingsPtr Settings() const = 0;
    virtual IStationDatabaseInfoPtr DatabaseInfo() const = 0;
    // Nothing set while closed.
    virtual tyStationDatabaseState State() const = 0;
    virtual IStationCategoriesPtr Categories() const = 0;

    // A [Settings] item, or Default when it is missing or the database is closed.
    virtual QVariant SettingsItem(const QString& item, const QVariant& defaultValue = {}) const = 0;
    virtual bool SetSettingsItem(const QString& item, const QVariant& value) = 0;

    // --- the scheduled log ---------------------------------------------------------------

    // Items matching Filter in the order of Sort. Filter is one condition "Column=number"
    // on a numeric column of [Log] (callers pass "ScheduledHour=" and the hour key); Sort is
    // a column name ("Reference"). Nothing when no item matches or the filter is not of that form.
    virtual IScheduledLogItemsPtr GetScheduledLogItems(const QString& filter, const QString& sort) = 0;
    // The items of one hour (hour key yyyymmddhh) in reference order; nothing when the hour
    // is not in the log.
    virtual IScheduledLogItemsPtr ItemsOfHour(qint64 hourKey) = 0;
    // The items of every hour whose key lies from FirstHourKey to LastHourKey, in one read:
    // each hour's as ItemsOfHour gives them, by hour key; an hour not in the log is absent.
    virtual std::map<qint64, IScheduledLogItemsPtr> ItemsOfHours(qint64 firstHourKey, qint64 lastHourKey) = 0;
    // The outline of every row whose hour key lies from FirstHourKey to LastHourKey, in one
    // read, by hour key and within an hour in reference order (as ItemsOfHour orders it).
    // False, with LastError, when the read failed.
    virtual bool LogOutline(qint64 firstHourKey, qint64 lastHourKey, std::vector<tyLogOutline>& rows) = 0;
    // Two values bounding one hour, for ItemsBetween.
    virtual double HourStartValue(qint32 dayNumber, double hourStartSeconds) const = 0;
    virtual double HourEndValue(qint32 dayNumber, double hourStartSeconds) const = 0;
    // Items whose date-time lies from Start (included) to End (excluded when EndExclusive),
    // in reference order. Nothing when there is none.
    virtual IScheduledLogItemsPtr ItemsBetween(double startValue, double endValue, bool endExclusive = true, bool reserved = false) = 0;
    // Whether items of a type are known to the log, and whether the check report checks them.
    virtual void ItemTypeTest(qint32 itemType, bool& known, bool& checked) const = 0;

    // A new, empty item of this database (not stored).
    virtual IScheduledLogItemPtr NewScheduledLogItem() const = 0;
    // The item at Reference, read afresh; nothing when there is none. (The flag is accepted
    // as callers pass it; cart items are always looked up when first asked for.)
    virtual IScheduledLogItemPtr GetItem(double reference, bool flag = false) = 0;
    // The item after Reference; nothing at the end.
    virtual IScheduledLogItemPtr NextItem(double reference, bool flag = false) = 0;
    // The start item (type 98) of the hour that holds Reference; nothing when none.
    virtual IScheduledLogItemPtr HourStartItem(double reference) = 0;
    virtual IScheduledLogItemPtr FirstItem() = 0;
    virtual IScheduledLogItemPtr LastItem() = 0;
    // The reference of the item before (Direction < 0) or after (> 0) Reference; AtEnd is
    // set, and Reference returned, when there is none.
    virtual double NeighbourReference(double reference, qint32 direction, bool& atEnd) = 0;
    // The reference of the start item of the hour that starts at DateTime; 0 when none.
    virtual double HourReference(double dateTime) = 0;
    // The date-time of the item at Reference; 0 when none.
    virtual double ReferenceDateTime(double reference) = 0;
    // The reference of the latest hour start (in log order) marked as holding adverts; 0 when
    // no hour is marked.
    virtual double LastMarkedHourReference() = 0;
    // Date-time of the earliest and the latest item; 0 when the log is empty.
    virtual double EarliestItemTime(qint32 reserved1 = 0, qint32 reserved2 = 0) = 0;
    virtual double LatestItemTime(qint32 reserved1 = 0, qint32 reserved2 = 0) = 0;

    // Stores Item at Reference (a new row when none is there). False when the store refused.
    virtual bool SaveItem(double reference, const IScheduledLogItem& item, bool flag = false) = 0;
    // Inserts the items, in their order, right after the item at AfterReference: each gets a
    // new reference strictly between its neighbours, and its hour from that item. False and
    // nothing inserted when the item is missing or no room is left between the references.
    virtual bool InsertItemsAfter(double afterReference, IScheduledLogItems& items) = 0;
    // InsertItemsAfter for several places at once (each run after its own item, as read by
    // the caller), in a few statements; all are inserted or none.
    virtual bool InsertItemsAfterEach(std::vector<tyItemsAfter>& runs) = 0;
    virtual tyStartTimeUpdate NewStartTimeUpdate() const { return {}; }
    // Recomputes the estimated start times and the length of the hour of Request.StartReference.
    virtual bool UpdateStartTimes(const tyStartTimeUpdate& request) = 0;
    // The three writes of Push in one go (one round trip to a server): all stand or none, as
    // one member's writes; Push.Failed says which part was refused.
    virtual bool WriteHourPush(tyHourPush& push) = 0;
    // WriteHourPush in two halves, so that the caller can go on while a server writes: the
    // writes are sent (false, with Push.Failed, when they could not even be made), and
    // FinishHourPush gives their outcome as WriteHourPush would. Several hours may be sent
    // before the first is finished; they are written in the order sent, and each hour sent
    // after one that fails is not written at all (Push.Failed is Unsent). Finishing an hour
    // waits for it and the hours before it, not for those sent after it. Push must stay as it
    // is until it is finished. Any other use of this object first waits for what was sent
    // (a file database writes them only then).
    virtual bool SendHourPush(tyHourPush& push) = 0;
    virtual bool FinishHourPush(tyHourPush& push) = 0;
    // Removes the advert items (type 4 with the advert flag) from Start to End and clears
    // the hours' has-adverts mark, so the hours can be pushed again. 0 when done.
    virtual qint32 RemoveScheduledAdverts(double startDateTime, double endDateTime) = 0;
    // Records a push of advert logs: the program's title and version, and when.
    virtual bool RecordPush(const QString& program, double when) = 0;
    // A new number for each new item; Failed is set when none could be given.
    virtual qint32 NewItemNumber(bool& failed) = 0;
    // Count new numbers taken as one block: the first is returned and the others follow it
    // in order. Failed is set (and nothing taken) when the block could not be given.
    virtual qint32 NewItemNumbers(qint32 count, bool& failed) = 0;
    // Gives back Count numbers of a block from First, the block's last ones, when they are
    // still the last numbers taken (else they stay unused). False when the store refused.
    virtual bool GiveBackItemNumbers(qint32 first, qint32 count) = 0;

    // --- transactions ---------------------------------------------------------------------

    // Writes from BeginTransaction to CommitTransaction stand or fall together: a rollback, a
    // failed commit or the end of the process before the commit leaves the database as it was.
    // The members that write run inside it, each undoing only its own part when it fails.
    // One begun inside another is kept or undone on its own, and is stored only when the
    // outermost one is committed. False when none could be started.
    // With WaitForDisk False a server answers the commit before its journal reaches the disk:
    // the writes stand and are seen at once, and reach the disk with the next commit that
    // waits. A crash of the server before then takes the whole transaction back, as the end of
    // the process before the commit would. A file database's commits are synced at its
    // journal's checkpoints either way.
    virtual bool BeginTransaction() = 0;
    virtual bool CommitTransaction(bool waitForDisk = true) = 0;
    virtual void RollbackTransaction() = 0;
    virtual bool InTransaction() const = 0;

    // --- the scheduling run's lock ---------------------------------------------------------

    // One scheduling run at a time on a database, whichever program or computer runs it.
    // True when this object holds the lock afterwards (until UnlockRun or Close); otherwise
    // Holder says who has it, or why it could not be had. Let go when the holder ends, however
    // it ends: a run that dies leaves none behind.
    virtual bool LockRun(QString& holder) = 0;
    virtual void UnlockRun() = 0;

    // The full path of a day's advert log file (Kind 0) or reconciliation file (Kind 1);
    // Day -1 gives the listing pattern of the folder. Empty when no advert logs folder is set.
    virtual QString AdvertLogFileName(qint32 dayNumber, qint32 kind = 0) const = 0;

    // How a cart number becomes its cart item; set by the playout system that makes this
    // object. Without it items carry no cart item.
    virtual void SetCartLookup(IScheduledLogItem::CartLookup lookup) = 0;
};

using IStationDatabasePtr = std::shared_ptr<IStationDatabase>;
