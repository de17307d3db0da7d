#pragma once

#include "platform/vmfunctions/tyDateTime.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class IStationDatabase;
class cPrinting;

// The scheduled-log check: its settings string, the hour-by-hour check and its printed pages.
namespace ScheduledLogCheckFN {

constexpr qint32 DefaultUnderrunMins = 65;

struct State {
    // Wide enough that minutes × 60 cannot overflow whatever a settings string says.
    qint64 UnderrunMins = DefaultUnderrunMins;
    // 1 or more: the next that many hours from the run; 0: PeriodStart to PeriodEnd.
    qint32 DateSelection = 0;
    tyDateTime PeriodStart;
    tyDateTime PeriodEnd;
};

// Today's whole day, 65 minutes.
State DefaultState();
QString GetSettings(const State& state);
void SetSettings(State& state, const QString& settings);

// One hour with a problem.
struct Row {
    qint32 Day = 0;
    qint32 Hour = 0;
    QString DateText; // only on the first row of a day
    QString HourText;
    QString Reason;   // one problem per line, separated by a line feed
    qint32 Lines = 0;
};

struct Progress {
    qint32 Day = 0;
    double Percent = 0;
};

// The period the state gives at the moment Now.
void Period(const State& state, const tyDateTime& now, tyDateTime& start, tyDateTime& end);

// Checks each hour of the period. BeforeDay is asked before each day (False stops there);
// OnProgress hears each day and hour. Rows are in time order.
std::vector<Row> Run(IStationDatabase& db, const State& state, const tyDateTime& now,
                     const std::function<bool(qint32 day)>& BeforeDay = {},
                     const std::function<void(const Progress&)>& OnProgress = {});

// The check of one hour; false when it has no problem.
bool CheckHour(IStationDatabase& db, qint32 day, qint32 hour, qint64 underrunMins, Row& row);

// The printed report: a title, the column headings on every page, a row per result (Date,
// Hour, Reason), the columns scaled to the page. The title and every heading and cell wrap
// within the page and their column; a row starts on a new page when it would not fit. Widths
// are the grid's in twips.
struct PrintColumn {
    QString Header;
    qint32 Width = 0;
};
bool PrintRows(cPrinting& printing, const QString& title, const std::vector<PrintColumn>& columns,
               const std::vector<QStringList>& rows, QString& error);

} // namespace ScheduledLogCheckFN
