#pragma once

#include "breakfill/scheduling/iScheduleCallback.h"

#include <QString>

// What the schedule window shows of a run, without the window: the texts, the clamped
// percentages and the two report lines, and nothing more (the window lives as long as the
// program, through every run). The window draws this; unattended runs and tests use it alone.
class cScheduleProgress : public iScheduleCallback {
public:
    void SetCurrentlySchedulingTime(double when) override;
    double CurrentlySchedulingTime() const override { return 0.0; }
    QString CurrentTaskName() const override { return mTask; }
    void SetCurrentTaskName(const QString& name) override;
    QString CurrentProcessName() const override { return mProcessShown; }
    void SetCurrentProcessName(const QString& name) override;
    qint16 CurrentProcessProgressPercent() const override { return mProcessPercent; }
    void SetCurrentProcessProgressPercent(qint16 percent) override;
    QString OverallProcessName() const override { return mOverall; }
    void SetOverallProcessName(const QString& name) override;
    qint16 OverallProcessProgressPercent() const override { return mOverallPercent; }
    void SetOverallProcessProgressPercent(qint16 percent) override;
    void Clear(const QString& reportDescription1, const QString& reportDescription2) override;
    void IncrementReportCount(qint16 reportIndex) override;

    // Report line n (1 or 2): its description ("n/a" when none) and its count text.
    QString ReportDescription(int n) const;
    QString ReportCount(int n) const;

protected:
    // Called after every change, so a window can repaint.
    virtual void Changed() {}

private:
    static qint16 clamp(qint16 percent);

    QString mTask;
    QString mProcessKept;
    QString mProcessShown;
    QString mOverall;
    qint16 mProcessPercent = 0;
    qint16 mOverallPercent = 0;
    QString mDescription[2] = {"n/a", "n/a"};
    QString mCount[2];
};
