/*
 * Asks for a start and end date in a modal window built around one date range control, and changes
 * the caller's dates only when the user confirms. The constructor sets wide limits, which
 * SelectDateRange may replace before it fills in the dates and shows the window. Two flags carry
 * the outcome: mAnswered says a button or its equivalent was used, mCancelled that it was Cancel.
 * Escape and closing the window both end in cmdCancel_Click.
 */
#include "breakfill/shell/frmDateRangePicker.h"

#include "controls/dialogs/DialogLook.h"
#include "controls/dialogs/DialogPresenter.h"
#include "controls/render/Twips.h"
#include "controls/render/cGraRendSvc.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/uHoverButton.h"
#include "controls/render/uDateRange.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <algorithm>

namespace {
constexpr Twips::tyPlace RangePlace{"ctlDateRange", 120, 120, 4755, 1095};
// The zero tops of the two buttons are not used; layoutButtons puts both below the range control.
constexpr Twips::tyPlace OKPlace{"cmdOK", 2160, 0, 1215, 375};
constexpr Twips::tyPlace CancelPlace{"cmdCancel", 3480, 0, 1215, 375};
// The control's width plus a margin on each side: 120 + 4755 + 120.
constexpr qint32 InnerWidth = 4995;
} // namespace

frmDateRangePicker::frmDateRangePicker(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmDateRangePicker");
    setWindowTitle("Get Date Range");
    setWindowFlags(DialogLook::FixedBorder);
    cGraRendSvc renderers;
    const auto renderer = renderers.DefaultGraphicsRenderer();
    DialogLook::Fill(this, renderer->MainColour(), renderer->TextColour());
    ctlDateRange = new uDateRange(this);
    ctlDateRange->setObjectName(RangePlace.Name);
    ctlDateRange->setGeometry(Twips::Rect(RangePlace));
    ctlDateRange->SetBackColour(OLE_COLOR(renderer->MainColour()));
    cmdOK = new uHoverButton(this);
    cmdOK->SetCaption("OK");
    cmdCancel = new uHoverButton(this);
    cmdCancel->SetCaption("Cancel");
    for (auto [b, place] : {std::pair{cmdOK, OKPlace}, std::pair{cmdCancel, CancelPlace}}) {
        b->setObjectName(place.Name);
        b->resize(Twips::Rect(place).size());
        DialogLook::SkinButton(b, *renderer);
    }
    connect(cmdOK, &uHoverButton::Click, this, &frmDateRangePicker::cmdOK_Click);
    connect(cmdCancel, &uHoverButton::Click, this, &frmDateRangePicker::cmdCancel_Click);
    // The control can change size by itself, so the buttons and the window are laid out again each
    // time it does.
    connect(ctlDateRange, &uDateRange::Resize, this, &frmDateRangePicker::layoutButtons);
    // These limits hold unless SelectDateRange is given its own.
    ctlDateRange->SetEarliestDate(cTimeFunctions::MakeDateTime(1, 0));
    ctlDateRange->SetLatestDate(cTimeFunctions::MakeDateTime(55153, 0));
    layoutButtons();
}

void frmDateRangePicker::layoutButtons()
{
    // The dialog grows with the control where the font needs a wider one; the buttons keep
    // their distance from the right edge.
    const int width = std::max(Twips::ToPixelsX(InnerWidth), ctlDateRange->geometry().right() + 1 + Twips::ToPixelsX(120));
    // In twips this is 4995 - 3480 = 1515 from the window's right edge to Cancel's left edge. OK
    // then sits 3480 - 2160 = 1320 further left, which leaves a gap of 105 beside its width of
    // 1215.
    const int fromRight = Twips::ToPixelsX(InnerWidth) - Twips::ToPixelsX(CancelPlace.Left);
    const int top = ctlDateRange->geometry().bottom() + 1 + Twips::ToPixelsY(120);
    cmdCancel->move(width - fromRight, top);
    cmdOK->move(cmdCancel->x() - (Twips::ToPixelsX(CancelPlace.Left) - Twips::ToPixelsX(OKPlace.Left)), top);
    // The fixed size follows the control: at its planned height the buttons start at 120 + 1095 +
    // 120 = 1335 twips and the window is 1335 + 375 + 120 = 1830 high.
    setFixedSize(width, top + cmdOK->height() + Twips::ToPixelsY(120));
}

void frmDateRangePicker::keyPressEvent(QKeyEvent* e)
{
    // OK is the default button; Escape cancels through reject().
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        cmdOK->AccessKeyPress(13);
        return;
    }
    QDialog::keyPressEvent(e);
}

// When the check fails, the window stays open and neither flag is set, so the user can correct the
// dates and try again.
void frmDateRangePicker::cmdOK_Click()
{
    // A range that does not read is refused here, with the control's own message, rather
    // than handed back as day 0.
    if (!ctlDateRange->CheckDates(false, true, true))
        return;
    mAnswered = true;
    hide();
}

void frmDateRangePicker::cmdCancel_Click()
{
    mAnswered = true;
    mCancelled = true;
    hide();
}

// QDialog calls this for Escape; going through Cancel sets the flags that SelectDateRange reads.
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

// StartDate and EndDate serve as both input and output: they fill the control at first and are
// overwritten only when the result is true.
bool frmDateRangePicker::SelectDateRange(tyDateTime& StartDate, tyDateTime& EndDate, const tyDateTime& EarliestDate,
                                         const tyDateTime& Latestdate, QWidget* ParentForm)
{
    frmDateRangePicker w(ParentForm);
    // A limit with a day number of 0 or less counts as not given, and the constructor's limit
    // stays. Each end is judged separately, so a caller can restrict just one.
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
