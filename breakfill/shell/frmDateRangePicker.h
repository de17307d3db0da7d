#pragma once

#include "platform/vmfunctions/tyDateTime.h"

#include <QDialog>

class uHoverButton;
class uDateRange;

// The modal "Get Date Range" dialog around the date range control.
class frmDateRangePicker : public QDialog {
    Q_OBJECT
public:
    explicit frmDateRangePicker(QWidget* parent = nullptr);

    uDateRange* ctlDateRange = nullptr;
    uHoverButton* cmdOK = nullptr;
    uHoverButton* cmdCancel = nullptr;
    bool Cancelled() const { return mCancelled; }

    // True when the user confirmed with OK; Start and End then hold the confirmed range.
    // A limit whose day number is 0 or less keeps the dialog's own (1899-12-31 to 2050-12-31).
    static bool SelectDateRange(tyDateTime& StartDate, tyDateTime& EndDate, const tyDateTime& EarliestDate,
                                const tyDateTime& Latestdate, QWidget* ParentForm = nullptr);

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();
    // Escape: as Cancel.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void layoutButtons();
    bool mCancelled = false;
    bool mAnswered = false;
};
