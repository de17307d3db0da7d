#pragma once

#include <QString>

// Progress of the scheduler and the push, reported to whoever started them (the schedule
// window). Percentages are clamped by the implementation; there are two report lines.
class iScheduleCallback {
public:
    virtual ~iScheduleCallback() = default;

    // An OLE date: days since 30 December 1899, the fraction the time of day.
    virtual void SetCurrentlySchedulingTime(double when) = 0;
    virtual double CurrentlySchedulingTime() const = 0;
    virtual QString CurrentTaskName() const = 0;
    virtual void SetCurrentTaskName(const QString& name) = 0;
    virtual QString CurrentProcessName() const = 0;
    virtual void SetCurrentProcessName(const QString& name) = 0;
    virtual qint16 CurrentProcessProgressPercent() const = 0;
    virtual void SetCurrentProcessProgressPercent(qint16 percent) = 0;
    virtual QString OverallProcessName() const = 0;
    virtual void SetOverallProcessName(const QString& name) = 0;
    virtual qint16 OverallProcessProgressPercent() const = 0;
    virtual void SetOverallProcessProgressPercent(qint16 percent) = 0;
    virtual void Clear(const QString& reportDescription1, const QString& reportDescription2) = 0;
    virtual void IncrementReportCount(qint16 reportIndex) = 0;
};
