#include "breakfill/shell/frmDateRangePicker.h"

#include "breakfill/shell/dialogs/DialogPresenter.h"
#include "controls/render/uDateRange.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QCloseEvent>
#include <QPushButton>

namespace {
int px(int twips) { return twips / 15; }
}

frmDateRangePicker::frmDateRangePicker(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmDateRangePicker");
    setWindowTitle("Get Date Range");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ctlDateRange = new uDateRange(this);
    ctlDateRange->setGeometry(px(120), px(120), px(4755), px(1095));
    cmdOK = new QPushButton("OK", this);
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton("Cancel", this);
    cmdOK->resize(px(1215), px(375));
    cmdCancel->resize(px(1215), px(375));
    connect(cmdOK, &QPushButton::clicked, this, &frmDateRangePicker::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmDateRangePicker::cmdCancel_Click);
    connect(ctlDateRange, &uDateRange::Resize, this, &frmDateRangePicker::layoutButtons);
    ctlDateRange->SetEarliestDate(cTimeFunctions::MakeDateTime(1, 0));
    ctlDateRange->SetLatestDate(cTimeFunctions::MakeDateTime(55153, 0));
    layoutButtons();
}

void frmDateRangePicker::layoutButtons()
{
    const int top = ctlDateRange->geometry().bottom() + 1 + px(120);
    cmdOK->move(px(2160), top);
    cmdCancel->move(px(3480), top);
    setFixedSize(px(4995), top + cmdOK->height() + px(120));
}

void frmDateRangePicker::cmdOK_Click()
{
    mAnswered = true;
    hide();
}

void frmDateRangePicker::cmdCancel_Click()
{
    mAnswered = true;
    mCancelled = true;
    hide();
}

void frmDateRangePicker::reject()
{
    cmdCancel_Click();
}

void frmDateRangePicker::closeEvent(QCloseEvent* e)
{
    // Closed by the user: acts as Cancel and stays loaded for the caller.
    e->ignore();
    cmdCancel_Click();
}

bool frmDateRangePicker::SelectDateRange(tyDateTime& StartDate, tyDateTime& EndDate, const tyDateTime& EarliestDate,
                                         const tyDateTime& Latestdate, QWidget* ParentForm)
{
    frmDateRangePicker w(ParentForm);
    if (EarliestDate.Date > 0)
        w.ctlDateRange->SetEarliestDate(EarliestDate);
    if (Latestdate.Date > 0)
        w.ctlDateRange->SetLatestDate(Latestdate);
    w.ctlDateRange->SetStartDate(StartDate);
    w.ctlDateRange->SetEndDate(EndDate);
    DialogPresenter::Present(w, true);
    // Nobody to answer (unattended) counts as Cancel.
    if (!w.mAnswered || w.mCancelled)
        return false;
    StartDate = w.ctlDateRange->GetStartDate();
    EndDate = w.ctlDateRange->GetEndDate();
    return true;
}
