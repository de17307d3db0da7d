/*
 * Lets the user edit the scheduled-log settings, which come in and go out as one string.
 * GetSettings drives it all: Load spreads the string over the controls, the dialog is presented,
 * and Build collects the controls into a new string if it was accepted. The caller's string
 * changes only in that last case.
 */
#include "controls/dialogs/DialogPresenter.h"
#include "breakfill/reports/frmScheduledLogReportOptions.h"

#include "controls/render/Twips.h"
#include "controls/render/uDateRange.h"
#include "platform/ui/UiService.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>

using ReportLayout::Place;

namespace {


} // namespace

frmScheduledLogReportOptions::frmScheduledLogReportOptions(QWidget* owner)
    : frmReportOptions("frmScheduledLogReportOptions", "Scheduled Logs Options", "General", "Date Range:",
                       "Only show Log Hours:", "Only show Scheduled Log Hours between:", "Other Options:",
                       frmReportOptionsLayout::ScheduledLogSpacing, frmReportOptionsLayout::UnderrunHeight, owner)
{
    optFixed->setObjectName("optDateSelection");
    comboFixed->setObjectName("comboDateSelection");
    optRange->setObjectName("optDateRange");
    fraLower->setObjectName("fraOtherOptions");
    for (const auto& p : ReportOptionsFN::LogHourPeriods())
        comboFixed->addItem(p.first, p.second);
    // Load and Build exchange the position in this list, not the item's data, so the order of
    // LogHourPeriods matters to stored settings.
    comboFixed->setCurrentIndex(0);
    lblReportUnderrunDesc = new QLabel(QStringLiteral("Report Hours that are less than:"), fraLower);
    lblReportUnderrunDesc->setObjectName("lblReportUnderrunDesc");
    txtReportUnderrunMins = new QLineEdit(fraLower);
    txtReportUnderrunMins->setObjectName("txtReportUnderrunMins");
    // Two characters, so the largest number that fits is 99.
    txtReportUnderrunMins->setMaxLength(2);
    lblReportUnderrunMinsDesc = new QLabel(QStringLiteral("minutes"), fraLower);
    lblReportUnderrunMinsDesc->setObjectName("lblReportUnderrunMinsDesc");
    // With the default label width of 2400, the box starts at 120 + 2400 + 30 = 2550 and the word
    // after it at 2550 + 435 + 60 = 3045.
    const auto u = frmReportOptionsLayout::ComputeUnderrun();
    Place(lblReportUnderrunDesc, u.lblReportUnderrunDesc);
    Place(txtReportUnderrunMins, u.txtReportUnderrunMins);
    Place(lblReportUnderrunMinsDesc, u.lblReportUnderrunMinsDesc);
    // Needed here because the base constructor places nothing.
    LayoutControls();
}

void frmScheduledLogReportOptions::Load(const QString& settings)
{
    const auto o = ReportOptionsFN::ReadLogOptions(settings);
    SetRange(o.Start, o.End, ReportOptionsFN::EarliestDate(), ReportOptionsFN::LogLatestDate());
    txtReportUnderrunMins->setText(o.UnderrunMins);
    // An index outside the list leaves nothing selected, which CheckOptions then refuses.
    comboFixed->setCurrentIndex(o.PeriodIndex);
    SetFixed(o.Fixed);
}

// Collects the period and the dates whichever option is chosen; Fixed records which of them
// applies.
QString frmScheduledLogReportOptions::Build() const
{
    ReportOptionsFN::LogOptions o;
    o.Fixed = optFixed->isChecked();
    o.PeriodIndex = comboFixed->currentIndex();
    o.Start = ctlDateRange->GetStartDate();
    o.End = ctlDateRange->GetEndDate();
    o.UnderrunMins = txtReportUnderrunMins->text();
    return ReportOptionsFN::WriteLogOptions(o);
}

bool frmScheduledLogReportOptions::CheckOptions()
{
    // Only the chosen option is checked, so a bad date range can't block a fixed period.
    if (optFixed->isChecked()) {
        if (comboFixed->currentIndex() < 0) {
            platform::Ui().MsgBox(QStringLiteral("You must select a Log Hours period!"), platform::vbExclamation, QString());
            return false;
        }
        return true;
    }
    return ctlDateRange->CheckDates(false, true, true);
}

bool frmScheduledLogReportOptions::GetSettings(QString& Settings, QWidget* owner)
{
    frmScheduledLogReportOptions dialog(owner);
    dialog.Load(Settings);
    // Through the presenter, so a run nobody watches never waits on it.
    dialog.setResult(QDialog::Rejected);
    DialogPresenter::Present(dialog, true);
    // The result was preset to Rejected, so a dialog that closed without being accepted, or was
    // never shown, counts as cancelled.
    if (dialog.result() != QDialog::Accepted)
        return false;
    // The dialog is closed but still alive on the stack, so its controls can be read.
    Settings = dialog.Build();
    return true;
}
