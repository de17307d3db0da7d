#pragma once

#include "platform/directory/IDirectoryEvent.h"

#include <QDateTime>
#include <QString>
#include <utility>
#include <vector>

class QObject;

// The directory's event log: what users did in the playout family's applications. The
// log adds the user, the computer and the time to each record itself.
class IDirectoryEventLog {
public:
    virtual ~IDirectoryEventLog() = default;

    // Writes one record; false when the log could not take it.
    virtual bool WriteRecord(qint32 category, qint32 eventType, const QString& action, const QString& area,
                             qint32 success, qint32 reserved = 0) = 0;
    // The opening and closing calls of an application; each leaves a record of its own.
    virtual void OpenLog(qint32 application, QObject* app = nullptr) = 0;
    virtual void CloseLog(qint32 application, QObject* app = nullptr) = 0;
    // The records from From to To (both included), oldest first; Application 0 gives every
    // application's.
    virtual std::vector<IDirectoryEvent> Search(const QDateTime& from, const QDateTime& to, qint32 application = 0,
                                                qint32 reserved = 0) const = 0;
    // The same between two tyDateTime records.
    std::vector<IDirectoryEvent> Search(const tyDateTime& from, const tyDateTime& to, qint32 application = 0,
                                        qint32 reserved = 0) const
    {
        return Search(cTimeFunctions::ToQDateTime(from), cTimeFunctions::ToQDateTime(to), application, reserved);
    }
    // The actions an application has logged: (text, action code), sorted by text.
    virtual std::vector<std::pair<QString, qint32>> ActionList(qint32 application) const = 0;
};
