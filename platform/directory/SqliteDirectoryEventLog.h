/*
 * Declares the event log that writes to and searches the EventLog table of its SqliteDirectory,
 * which it asks for the connection, current user and machine details when needed.
 */
#pragma once

#include "platform/directory/IDirectoryEventLog.h"

namespace platform {

// Only declared, because SqliteDirectory.h includes this header to hold the log by value.
class SqliteDirectory;

// The event log in the directory's own SQLite file.
class SqliteDirectoryEventLog : public IDirectoryEventLog {
public:
    explicit SqliteDirectoryEventLog(SqliteDirectory& directory) : mDirectory(directory) {}

    bool WriteRecord(qint32 category, qint32 eventType, const QString& action, const QString& area,
                     qint32 success, qint32 reserved = 0) override;
    void OpenLog(qint32 application, QObject* app = nullptr) override;
    void CloseLog(qint32 application, QObject* app = nullptr) override;
    using IDirectoryEventLog::Search;
    std::vector<IDirectoryEvent> Search(const QDateTime& from, const QDateTime& to, qint32 application = 0,
                                        qint32 reserved = 0) const override;
    std::vector<std::pair<QString, qint32>> ActionList(qint32 application) const override;

    // A record the directory writes about itself (log-in, log-out, opening, closing).
    bool WriteSystemRecord(qint32 category, qint32 eventType, const QString& action, const QString& area,
                           qint32 success, const QString& loginName);

private:
    // Common insert for the public writers; system marks the records that ActionList skips.
    bool write(qint32 category, qint32 eventType, const QString& action, const QString& area, qint32 success,
               const QString& loginName, bool system);

    // Not owned; it must outlive the log, which holds while the log is its member.
    SqliteDirectory& mDirectory;
};

} // namespace platform
