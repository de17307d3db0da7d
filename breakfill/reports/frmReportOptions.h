#pragma once

#include "breakfill/reports/ReportOptionsFN.h"
#include "breakfill/reports/frmReportOptionsLayout.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class uDateRange;

// What the two report options dialogs share: one tab holding the period frame (a fixed
// period from a list, or a date-range control) above a frame of their own, OK and Cancel.
class frmReportOptions : public QDialog {
    Q_OBJECT
public:
    frmReportOptions(const QString& objectName, const QString& caption, const QString& tab, const QString& datesCaption,
                     const QString& fixedCaption, const QString& rangeCaption, const QString& lowerCaption,
                     const frmReportOptionsLayout::Spacing& spacing, int lowerHeight, QWidget* owner);

    QTabWidget* tbsOptions = nullptr;
    QWidget* fraGeneral = nullptr;
    QGroupBox* fraDates = nullptr;
    QRadioButton* optFixed = nullptr;
    QComboBox* comboFixed = nullptr;
    QRadioButton* optRange = nullptr;
    uDateRange* ctlDateRange = nullptr;
    QGroupBox* fraLower = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void SetFixed(bool fixed);
    void SetRange(tyDateTime start, tyDateTime end, const tyDateTime& earliest, const tyDateTime& latest);
    // Accepts only when the options pass their checks; a failure keeps the dialog on its tab.
    virtual bool CheckOptions() = 0;
    void LayoutControls();
    void reject() override;

private:
    frmReportOptionsLayout::Spacing mSpacing;
    int mLowerHeight = 0;
};
