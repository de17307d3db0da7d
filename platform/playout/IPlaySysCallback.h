#pragma once

#include <QString>

// What the playout system tells its host: an action to record in the directory's event
// log, and a change of an item's ending.
class IPlaySysCallback {
public:
    virtual ~IPlaySysCallback() = default;
    virtual void LogAction(qint32 category, qint32 eventType, const QString& action, const QString& area,
                           qint32 success) = 0;
    virtual void LogItemEndingChanged(qint32 a, qint32 b, qint32 c) {}
};
