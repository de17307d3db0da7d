#pragma once

#include "platform/vmfunctions/cTimeFunctions.h"

#include <QDateTime>
#include <QString>

// One record of the directory's event log.
struct IDirectoryEvent {
    qint32 ApplicationCode = 0; // category: 2 the audiowall, 4 the playout system and this program
    qint32 ActionCode = 0;      // event type
    QString ActionText;
    QString Notes;              // the area the action was done to
    qint32 Success = 0;         // 1 = success
    QString LoginName;
    QString ComputerName;
    QString OSLoginName;
    bool SystemEvent = false;   // written by the directory itself (log-in, log-out, opening)
    qint64 Identifier = 0;
    QDateTime Time;
    // The same instant as a day serial (days since 30 December 1899, time as the fraction).
    double TimeSerial = 0;

    tyDateTime DateTime() const { return cTimeFunctions::FromDate(TimeSerial); }
};
