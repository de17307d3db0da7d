#pragma once

#include "breakfill/reports/frmReportOptions.h"

// The adverts report's options: a fixed availability or a date and hour range, and a cart range.
class frmAdvertsReportOptions : public frmReportOptions {
    Q_OBJECT
public:
    explicit frmAdvertsReportOptions(QWidget* owner = nullptr);

    // Shows the dialog on Settings; True with Settings rebuilt after OK, False (unchanged) after Cancel.
    static bool DisplayOptions(QString& Settings, QWidget* owner = nullptr);

    void Load(const QString& settings);
    QString Build() const;

    QLabel* lblCartStart = nullptr;
    QLineEdit* txtStartCart = nullptr;
    QPushButton* cmdBrowseCartStart = nullptr;
    QLabel* lblEndCart = nullptr;
    QLineEdit* txtEndCart = nullptr;
    QPushButton* cmdBrowseCartEnd = nullptr;

protected:
    bool CheckOptions() override;

private:
    ReportOptionsFN::AdvertsOptions Current() const;
};
