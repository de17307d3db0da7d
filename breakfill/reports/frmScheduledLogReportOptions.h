#pragma once

#include "breakfill/reports/frmReportOptions.h"

// The scheduled-log check's options: the coming hours or a date and hour range, and the
// length below which an hour is reported.
class frmScheduledLogReportOptions : public frmReportOptions {
    Q_OBJECT
public:
    explicit frmScheduledLogReportOptions(QWidget* owner = nullptr);

    // Shows the dialog on Settings; True with Settings rebuilt after OK, False (unchanged) after Cancel.
    static bool GetSettings(QString& Settings, QWidget* owner = nullptr);

    void Load(const QString& settings);
    QString Build() const;

    QLabel* lblReportUnderrunDesc = nullptr;
    QLineEdit* txtReportUnderrunMins = nullptr;
    QLabel* lblReportUnderrunMinsDesc = nullptr;

protected:
    bool CheckOptions() override;
};
