/*
 * Stores and reads the directory's event log through the connection the SqliteDirectory holds, so
 * nothing is written or found until that directory is open. Application records and system records
 * both end in write, which adds the computer name, the operating system user and the current time
 * itself. Search turns rows back into IDirectoryEvent values, and ActionList gives the distinct
 * actions of one application. Times are kept as serial day numbers in doubles, which is why
 * writing and searching both convert through cTimeFunctions. A closed directory or a failed
 * statement gives false or an empty list, with no error text.
 */
#include "platform/directory/SqliteDirectoryEventLog.h"

#include "platform/base/Clock.h"
#include "platform/directory/SqliteDirectory.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QSqlQuery>

namespace platform {

namespace {
// Turns milliseconds into the day fractions the serials use: 0.5 / 86400000 is about 5.8e-9 of a
// day.
constexpr double kMsPerDay = 86400000.0;

// Qt binds a null QString as SQL NULL but an empty one as empty text, so this keeps NULL out of
// the text columns, for example when nobody is logged in.
QString nn(const QString& s)
{
    return s.isNull() ? QString("") : s;
}
} // namespace

bool SqliteDirectoryEventLog::write(qint32 category, qint32 eventType, const QString& action, const QString& area,
                                    qint32 success, const QString& loginName, bool system)
{
    if (!mDirectory.IsOpen())
        return false;
    QSqlQuery q(mDirectory.Connection());
    q.prepare("INSERT INTO EventLog (ApplicationCode, ActionCode, ActionText, Notes, Success, LoginName, "
              "ComputerName, OSLoginName, SystemEvent, EventTime) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Placeholders are filled by position, so these binds must stay in the order of the column
    // list above.
    q.addBindValue(category);
    q.addBindValue(eventType);
    q.addBindValue(nn(action));
    q.addBindValue(nn(area));
    // Any nonzero success is stored as 1, so a caller's 5 reads back as 1.
    q.addBindValue(success != 0 ? 1 : 0);
    q.addBindValue(nn(loginName));
    q.addBindValue(nn(mDirectory.ComputerName()));
    q.addBindValue(nn(mDirectory.OperatingSystemUser()));
    q.addBindValue(system ? 1 : 0);
    q.addBindValue(cTimeFunctions::QDateTimeToDate(Clock::Now()));
    return q.exec();
}

bool SqliteDirectoryEventLog::WriteRecord(qint32 category, qint32 eventType, const QString& action,
                                          const QString& area, qint32 success, qint32)
{
    const auto user = mDirectory.CurrentUser();
    return write(category, eventType, action, area, success, user ? user->LoginName() : QString(), false);
}

bool SqliteDirectoryEventLog::WriteSystemRecord(qint32 category, qint32 eventType, const QString& action,
                                                const QString& area, qint32 success, const QString& loginName)
{
    return write(category, eventType, action, area, success, loginName, true);
}

void SqliteDirectoryEventLog::OpenLog(qint32 application, QObject*)
{
    const auto user = mDirectory.CurrentUser();
    // The system flag is set although the user is named, so ActionList leaves this record out
    // while Search still returns it.
    write(application, 5, "Application Opened", {}, 1, user ? user->LoginName() : QString(), true);
}

void SqliteDirectoryEventLog::CloseLog(qint32 application, QObject*)
{
    const auto user = mDirectory.CurrentUser();
    write(application, 6, "Application Closed", {}, 1, user ? user->LoginName() : QString(), true);
}

std::vector<IDirectoryEvent> SqliteDirectoryEventLog::Search(const QDateTime& from, const QDateTime& to,
                                                             qint32 application, qint32) const
{
    std::vector<IDirectoryEvent> out;
    if (!mDirectory.IsOpen())
        return out;
    QSqlQuery q(mDirectory.Connection());
    // The application condition and its third bind below must appear together; application 0 drops
    // both and matches every application. Identifier settles the order of records with equal
    // times.
    q.prepare(QString("SELECT Identifier, ApplicationCode, ActionCode, ActionText, Notes, Success, LoginName, "
                      "ComputerName, OSLoginName, SystemEvent, EventTime FROM EventLog WHERE EventTime >= ? AND "
                      "EventTime <= ?%1 ORDER BY EventTime, Identifier")
                  .arg(application != 0 ? " AND ApplicationCode = ?" : ""));
    // A millisecond of slack either side: the serials are doubles.
    q.addBindValue(cTimeFunctions::QDateTimeToDate(from) - 0.5 / kMsPerDay);
    q.addBindValue(cTimeFunctions::QDateTimeToDate(to) + 0.5 / kMsPerDay);
    if (application != 0)
        q.addBindValue(application);
    if (!q.exec())
        return out;
    while (q.next()) {
        IDirectoryEvent e;
        e.Identifier = q.value(0).toLongLong();
        e.ApplicationCode = q.value(1).toInt();
        e.ActionCode = q.value(2).toInt();
        e.ActionText = q.value(3).toString();
        e.Notes = q.value(4).toString();
        e.Success = q.value(5).toInt();
        e.LoginName = q.value(6).toString();
        e.ComputerName = q.value(7).toString();
        e.OSLoginName = q.value(8).toString();
        e.SystemEvent = q.value(9).toInt() != 0;
        e.TimeSerial = q.value(10).toDouble();
        e.Time = cTimeFunctions::DateToQDateTime(e.TimeSerial);
        out.push_back(e);
    }
    return out;
}

std::vector<std::pair<QString, qint32>> SqliteDirectoryEventLog::ActionList(qint32 application) const
{
    std::vector<std::pair<QString, qint32>> out;
    if (!mDirectory.IsOpen())
        return out;
    QSqlQuery q(mDirectory.Connection());
    q.prepare("SELECT DISTINCT ActionText, ActionCode FROM EventLog WHERE ApplicationCode = ? AND SystemEvent = 0 "
              "ORDER BY ActionText, ActionCode");
    q.addBindValue(application);
    if (q.exec()) {
        while (q.next())
            out.emplace_back(q.value(0).toString(), q.value(1).toInt());
    }
    return out;
}

} // namespace platform
