#pragma once

#include "breakfill/reports/ScheduledLogCheckFN.h"
#include "breakfill/reports/frmReportFrame.h"

#include <memory>

class IStationDatabase;
class QTableWidget;

// The scheduled-log check: the hours of a period with what is wrong with each, in a grid.
class frmScheduledLogReport : public frmReportFrame {
    Q_OBJECT
public:
    explicit frmScheduledLogReport(QWidget* parent = nullptr);
    ~frmScheduledLogReport() override;

    QString Settings() const;
    void SetSettings(const QString& settings);
    // The options dialog; True when confirmed (the check is not run again).
    bool DisplayOptions();
    void UpdateDisplay();
    bool CanPrint() const;
    void PrintInfo();
    void PrintGrid();

    QTableWidget* grdResults = nullptr;

protected:
    void OnCommand(const QString& key) override;

private:
    bool TakeDatabase();
    void ResetGrid();

    ScheduledLogCheckFN::State mState;
    std::shared_ptr<IStationDatabase> mReportDatabase;
    bool mOwnDatabase = false;
};
