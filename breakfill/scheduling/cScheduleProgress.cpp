/*
 * Turns the reports of a scheduling run into the texts and percentages a window can show. Each
 * setter stores its value and then calls Changed(), where a derived window may repaint. The
 * process text is held twice, plain and as shown, because the time being scheduled is added to the
 * plain one. Clear() must come before a run's counting, as it sets both counts back.
 */
#include "breakfill/scheduling/cScheduleProgress.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <cmath>

qint16 cScheduleProgress::clamp(qint16 percent)
{
    return percent < 0 ? qint16(0) : (percent > 100 ? qint16(100) : percent);
}

void cScheduleProgress::SetCurrentlySchedulingTime(double when)
{
    // OLE date: whole days since 30 December 1899 and the fraction of the day.
    double days = std::floor(when);
    // For example 45000.75 gives 15 March 2023, and its fraction gives 64800 seconds, shown as
    // 18:00.
    QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(days));
    int seconds = static_cast<int>(std::lround((when - days) * 86400.0)) % 86400;
    if (date.isValid() && when != 0.0) {
        QTime t = QTime(0, 0).addSecs(seconds);
        // Built from the kept name, so a new time replaces the last one instead of being added
        // after it.
        mProcessShown = mProcessKept + " (" + QLocale().toString(date, QLocale::LongFormat) + " " +
                        t.toString("hh:mm") + ")";
    } else {
        mProcessShown = mProcessKept;
    }
    Changed();
}

void cScheduleProgress::SetCurrentTaskName(const QString& name)
{
    mTask = name;
    Changed();
}

void cScheduleProgress::SetCurrentProcessName(const QString& name)
{
    mProcessKept = name;
    mProcessShown = name;
    Changed();
}

void cScheduleProgress::SetCurrentProcessProgressPercent(qint16 percent)
{
    mProcessPercent = clamp(percent);
    Changed();
}

void cScheduleProgress::SetOverallProcessName(const QString& name)
{
    mOverall = name;
    Changed();
}

void cScheduleProgress::SetOverallProcessProgressPercent(qint16 percent)
{
    mOverallPercent = clamp(percent);
    Changed();
}

void cScheduleProgress::Clear(const QString& reportDescription1, const QString& reportDescription2)
{
    const QString* d[2] = {&reportDescription1, &reportDescription2};
    for (int i = 0; i < 2; ++i) {
        mDescription[i] = d[i]->isEmpty() ? QStringLiteral("n/a") : *d[i];
        mCount[i] = d[i]->isEmpty() ? QString() : QStringLiteral("0");
    }
    Changed();
}

void cScheduleProgress::IncrementReportCount(qint16 reportIndex)
{
    // Report lines count from 1; another index changes nothing and causes no repaint.
    if (reportIndex < 1 || reportIndex > 2)
        return;
    QString& count = mCount[reportIndex - 1];
    // An empty count text converts to 0, so its first increment shows "1".
    count = QString::number(count.toLongLong() + 1);
    Changed();
}

QString cScheduleProgress::ReportDescription(int n) const
{
    return n >= 1 && n <= 2 ? mDescription[n - 1] : QString();
}

QString cScheduleProgress::ReportCount(int n) const
{
    return n >= 1 && n <= 2 ? mCount[n - 1] : QString();
}
