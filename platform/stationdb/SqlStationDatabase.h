#pragma once

#include <array>
#include <deque>
#include <memory>

#include "platform/base/FileLock.h"
#include "platform/stationdb/FileStatements.h"
#include "platform/stationdb/IStationDatabase.h"
#include "platform/stationdb/ServerWrites.h"
#include "platform/stationdb/StationSqlDialect.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace platform {

// The station database over QtSql: a SQLite file in the database folder, or a PostgreSQL
// database on the server named by the connection text. Each open object has its own
// connection name, removed when it closes. A connection belongs to the thread that opened it.
class SqlStationDatabase : public IStationDatabase {
public:
    SqlStationDatabase();
    ~SqlStationDatabase() override;
    SqlStationDatabase(const SqlStationDatabase&) = delete;
    SqlStationDatabase& operator=(const SqlStationDatabase&) = delete;

    // A station database in memory (SQLite), with the schema and defaults: for tests of the
    // callers, which then need no files.
    static std::shared_ptr<SqlStationDatabase> CreateInMemory(const QString& name = QStringLiteral("Memory"));

    qint32 Open(const QString& folder, const QString& serverConnection, const QString& name, qint32 mode = 1) override;
    void Close() override;
    bool IsOpen() const override;
    QString LastError() const override;
    bool LockedByAnotherProgram(QString& holder) const override;
    QSqlDatabase Connection() const override;
    IStationDatabaseSettingsPtr Settings() const override;
    IStationDatabaseInfoPtr DatabaseInfo() const override;
    tyStationDatabaseState State() const override;
    IStationCategoriesPtr Categories() const override;
    QVariant SettingsItem(const QString& item, const QVariant& defaultValue = {}) const override;
    bool SetSettingsItem(const QString& item, const QVariant& value) override;

    IScheduledLogItemsPtr GetScheduledLogItems(const QString& filter, const QString& sort) override;
    IScheduledLogItemsPtr ItemsOfHour(qint64 hourKey) override;
    std::map<qint64, IScheduledLogItemsPtr> ItemsOfHours(qint64 firstHourKey, qint64 lastHourKey) override;
    bool LogOutline(qint64 firstHourKey, qint64 lastHourKey, std::vector<tyLogOutline>& rows) override;
    double HourStartValue(qint32 dayNumber, double hourStartSeconds) const override;
    double HourEndValue(qint32 dayNumber, double hourStartSeconds) const override;
    IScheduledLogItemsPtr ItemsBetween(double startValue, double endValue, bool endExclusive = true, bool reserved = false) override;
    void ItemTypeTest(qint32 itemType, bool& known, bool& checked) const override;

    IScheduledLogItemPtr NewScheduledLogItem() const override;
    IScheduledLogItemPtr GetItem(double reference, bool flag = false) override;
    IScheduledLogItemPtr NextItem(double reference, bool flag = false) override;
    IScheduledLogItemPtr HourStartItem(double reference) override;
    IScheduledLogItemPtr FirstItem() override;
    IScheduledLogItemPtr LastItem() override;
    double NeighbourReference(double reference, qint32 direction, bool& atEnd) override;
    double HourReference(double dateTime) override;
    double ReferenceDateTime(double reference) override;
    double LastMarkedHourReference() override;
    double EarliestItemTime(qint32 reserved1 = 0, qint32 reserved2 = 0) override;
    double LatestItemTime(qint32 reserved1 = 0, qint32 reserved2 = 0) override;

    bool SaveItem(double reference, const IScheduledLogItem& item, bool flag = false) override;
    bool InsertItemsAfter(double afterReference, IScheduledLogItems& items) override;
    bool InsertItemsAfterEach(std::vector<tyItemsAfter>& runs) override;
    bool UpdateStartTimes(const tyStartTimeUpdate& request) override;
    bool WriteHourPush(tyHourPush& push) override;
    bool SendHourPush(tyHourPush& push) override;
    bool FinishHourPush(tyHourPush& push) override;
    qint32 RemoveScheduledAdverts(double startDateTime, double endDateTime) override;
    bool RecordPush(const QString& program, double when) override;
    qint32 NewItemNumber(bool& failed) override;
    qint32 NewItemNumbers(qint32 count, bool& failed) override;
    bool GiveBackItemNumbers(qint32 first, qint32 count) override;
    bool BeginTransaction() override;
    bool CommitTransaction(bool waitForDisk = true) override;
    void RollbackTransaction() override;
    bool InTransaction() const override { return mTransactionDepth > 0; }
    // A file database's lock is the file beside it named for the run (its process and
    // computer inside, so a lock left by a run that died is seen as stale); a server's is an
    // advisory lock of the connection.
    bool LockRun(QString& holder) override;
    void UnlockRun() override;
    QString AdvertLogFileName(qint32 dayNumber, qint32 kind = 0) const override;
    void SetCartLookup(IScheduledLogItem::CartLookup lookup) override { mCartLookup = std::move(lookup); }

    const StationSqlDialect& Dialect() const { return mDialect; }
    // The gap left between the references of items added at the end of the log.
    static constexpr double ReferenceStep = 1024.0;

private:
    qint32 fail(qint32 code, const QString& text);
    qint32 openFile(const QString& folder, const QString& name);
    qint32 openServer(const QString& serverConnection, const QString& name);
    qint32 finishOpen(const QString& name, const QString& location, bool server, const QString& serverText);
    // The server session holding the lock a write was refused for, where the server tells.
    QString serverLockHolder() const;
    QString sql(const QString& text) const { return mDialect.Sql(text); }
    // The statement written with bracketed names, prepared once for this connection (the
    // first use prepares it); nothing when it cannot be prepared. Callers bind every value
    // by position and finish it once read.
    QSqlQuery* statement(const QString& bracketedText);
    // One member's writes: a savepoint inside the caller's transaction, else a transaction of
    // their own. endWrite keeps them when Ok, else undoes them; its result is whether they stand.
    bool beginWrite();
    // The outermost transaction, begun as the dialect begins a writer's.
    bool beginOuter();
    bool endWrite(bool ok);
    bool command(const QString& text);
    // Runs a write statement (bracketed names) with its values bound by position: rows
    // changed, or -1 with mLastError set. On a server the values travel apart from the text.
    qint64 write(const QString& bracketedText, const QVariantList& values);
    QString selectItems() const;
    IScheduledLogItemPtr readItem(const QSqlQuery& q) const;
    IScheduledLogItemsPtr readItems(QSqlQuery& q) const;
    // Runs a query (bracketed names) with its values bound by position, handing each row to
    // Each (a query's or a row read straight from the engine, which give the same values).
    // False, with mLastError set, when it failed.
    template <typename Each>
    bool eachRow(const QString& bracketedText, const QVariantList& values, Each&& each);
    IScheduledLogItemPtr oneItem(const QString& whereAndOrder, const QVariantList& values);
    bool writeItem(const IScheduledLogItem& item, double reference, bool insert);
    // Rows written, or -1 when the statement failed.
    int writeItemRows(const IScheduledLogItem& item, double reference, bool insert);
    // The statements that bring the hour's start times and length up to date (none for rows
    // that hold theirs), from the rows given or read; false when they could not be read.
    // The start row's own statement comes last: with stored given, that item's whole row (its
    // length and start time set as computed), else only those columns.
    bool updateHour(const IScheduledLogItem& start, double startDateTime, bool times, bool lengths,
                    std::vector<std::pair<QString, QVariantList>>& statements,
                    const std::vector<IScheduledLogItemPtr>* known = nullptr, IScheduledLogItem* stored = nullptr);
    // The statements inserting the runs, and each new item's reference; false (mLastError
    // set) when an item to insert after is missing or no room is left.
    bool insertStatements(const std::vector<tyItemsAfter>& runs, std::vector<std::pair<QString, QVariantList>>& statements,
                          std::vector<std::vector<double>>& refs);
    // Write statements (bracketed names) as one member's writes, as beginWrite and endWrite
    // keep them: all stand or none. failedStatement gets the index of the one refused (-1
    // when none was).
    bool guarded(const std::vector<std::pair<QString, QVariantList>>& statements, int* failedStatement = nullptr);
    // The engine's form of a statement written with bracketed names, made once.
    const QString& engineText(const QString& bracketedText);

    // An hour's writes sent ahead (or, on a file, kept to be written) whose outcome its caller
    // has not had yet.
    struct PendingPush {
        tyHourPush* Push = nullptr;
        std::vector<std::pair<QString, QVariantList>> Statements;
        size_t Inserts = 0;
        std::vector<std::vector<double>> Refs;
        std::vector<IScheduledLogItemPtr> Rows;
        IScheduledLogItem Stored;
        bool Sent = false; // in the server's pipeline
        bool Answered = false;
        ServerWrites::Answer Outcome = ServerWrites::Answer::Failed;
        int FailedStatement = -1;
        QString Error;
        bool Locked = false; // refused by another connection's lock
    };
    // Every push sent or kept is answered (written, on a file), in order: done first by
    // everything else that uses the connection.
    void settle() const
    {
        if (!mSettling && !mPushes.empty())
            const_cast<SqlStationDatabase*>(this)->settleNow();
    }
    // Answered in order up to upTo (every push when null).
    void settleNow(const PendingPush* upTo = nullptr);

    std::deque<std::unique_ptr<PendingPush>> mPushes;
    bool mSettling = false;
    QString mConnectionName;
    QSqlDatabase mDb;
    QHash<QString, QSqlQuery> mStatements;
    std::unique_ptr<ServerWrites> mServerWrites;
    std::unique_ptr<FileStatements> mFileStatements;
    QHash<QString, QString> mEngineTexts;
    // Statements for 1 to 32 rows at once, made on first use.
    std::array<QString, 33> mCaseTexts;
    std::array<QString, 33> mInsertTexts;
    int mTransactionDepth = 0;
    StationSqlDialect mDialect;
    IStationDatabaseSettingsPtr mSettings;
    IStationDatabaseInfoPtr mInfo;
    IStationCategoriesPtr mCategories;
    IScheduledLogItem::CartLookup mCartLookup;
    QString mLastError;
    bool mLastBusy = false; // the last failed command met another connection's lock
    QString mFilePath; // a file database's, absolute
    std::unique_ptr<FileLock> mRunLockFile;
    bool mServerRunLock = false;
};

} // namespace platform
