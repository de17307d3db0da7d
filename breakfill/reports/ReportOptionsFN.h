#pragma once

#include "platform/vmfunctions/tyDateTime.h"

#include <QList>
#include <QPair>
#include <QString>

class IPlayoutSystemAudio;

// What the options dialogs show for a settings string, and the string they write back.
namespace ReportOptionsFN {

// The adverts report's fixed periods, in list order, with their codes.
QList<QPair<QString, qint32>> AdvertPeriods();
// The scheduled-log check's periods, in list order, with their hours.
QList<QPair<QString, qint32>> LogHourPeriods();

struct AdvertsOptions {
    bool Fixed = false;
    qint32 FixedIndex = 0; // into AdvertPeriods()
    tyDateTime Start, End;
    QString CartStart, CartEnd;
};
AdvertsOptions ReadAdvertsOptions(const QString& settings, const IPlayoutSystemAudio* audio);
QString WriteAdvertsOptions(const AdvertsOptions& options, const IPlayoutSystemAudio* audio);
// "" when the options can be taken; else the message (the carts out of order).
QString AdvertsOptionsProblem(const AdvertsOptions& options);

struct LogOptions {
    bool Fixed = true; // the next hours; else the date range
    qint32 PeriodIndex = 0; // into LogHourPeriods()
    tyDateTime Start, End;
    QString UnderrunMins = QStringLiteral("65");
};
LogOptions ReadLogOptions(const QString& settings);
QString WriteLogOptions(const LogOptions& options);

// After a Browse has put a new cart into one box: the other box takes that cart when the
// range would otherwise run backwards (carts compared by their leading numbers).
void KeepCartRangeInOrder(QString& startCart, QString& endCart, bool startChosen);

// Earliest and latest dates the date-range controls take.
tyDateTime EarliestDate();
tyDateTime AdvertsLatestDate();
tyDateTime LogLatestDate();

} // namespace ReportOptionsFN
