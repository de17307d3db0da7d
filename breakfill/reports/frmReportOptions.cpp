/*
 * Builds and lays out the common part of a modal options dialog, leaving the lower frame's
 * contents and the checking of the answers to a derived class. The constructor creates and
 * connects the controls but neither places them nor picks an option, so a derived class has to
 * call LayoutControls, SetRange and SetFixed itself. Later layouts follow from the date-range
 * control's Resize signal. OK passes through the derived CheckOptions before the dialog is
 * accepted.
 */
#include "breakfill/reports/frmReportOptions.h"

#include "controls/dialogs/DialogLook.h"
#include "breakfill/adverts/HotKeyRoute.h"
#include "controls/render/Twips.h"
#include "controls/render/uDateRange.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cControlFunctions.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using ReportLayout::Place;

frmReportOptions::frmReportOptions(const QString& objectName, const QString& caption, const QString& tab,
                                   const QString& datesCaption, const QString& fixedCaption, const QString& rangeCaption,
                                   const QString& lowerCaption, const frmReportOptionsLayout::Spacing& spacing,
                                   int lowerHeight, QWidget* owner)
    : QDialog(owner), mSpacing(spacing), mLowerHeight(lowerHeight)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setWindowFlags(DialogLook::FixedBorder);
    // Keys the controls pass on go to the players' hot keys.
    HotKeyRoute::Attach(this, QStringLiteral("0"), HotKeyRoute::hkrWindowOnly);
    setModal(true);
    tbsOptions = new QTabWidget(this);
    tbsOptions->setObjectName("tbsOptions");
    // Created without a parent because addTab hands the page to the tab widget, which then owns
    // it.
    auto* page = new QWidget();
    tbsOptions->addTab(page, tab);
    // The frames sit on the dialog, over the tab's page, so the layout table places them directly.
    fraGeneral = new QWidget(this);
    fraGeneral->setObjectName("fraGeneral");
    fraDates = new QGroupBox(datesCaption, fraGeneral);
    fraDates->setObjectName("fraDates");
    optFixed = new QRadioButton(fixedCaption, fraDates);
    comboFixed = new QComboBox(fraDates);
    optRange = new QRadioButton(rangeCaption, fraDates);
    ctlDateRange = new uDateRange(fraDates);
    ctlDateRange->setObjectName("ctlDateRange");
    ctlDateRange->InitProperties();
    fraLower = new QGroupBox(lowerCaption, fraGeneral);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName("cmdCancel");
    connect(optFixed, &QRadioButton::toggled, this, [this] { SetFixed(optFixed->isChecked()); });
    connect(optRange, &QRadioButton::toggled, this, [this] { SetFixed(optFixed->isChecked()); });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        if (CheckOptions())
            accept();
        else
            tbsOptions->setCurrentIndex(0);
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ctlDateRange, &uDateRange::Resize, this, [this] { LayoutControls(); });
}

// Setting the buttons fires their toggled signals, which call back in here; that ends by itself,
// since setChecked emits nothing when the state is unchanged. Qt won't uncheck the checked button
// of an exclusive pair, so going from fixed to range really happens when optRange is checked.
void frmReportOptions::SetFixed(bool fixed)
{
    optFixed->setChecked(fixed);
    optRange->setChecked(!fixed);
    ctlDateRange->SetEnabled(!fixed);
    // The list shows on the window colour when it can be used, on the button face when not.
    cControlFunctions::EnableTextBox(comboFixed, fixed);
}

void frmReportOptions::SetRange(tyDateTime start, tyDateTime end, const tyDateTime& earliest, const tyDateTime& latest)
{
    // The limits go in first, so that the dates arrive with the new bounds already in place.
    ctlDateRange->SetEarliestDate(earliest);
    ctlDateRange->SetLatestDate(latest);
    ctlDateRange->SetStartDate(start);
    ctlDateRange->SetEndDate(end);
}

void frmReportOptions::LayoutControls()
{
    const int rangeHeight = std::max(1095, Twips::FromPixelsY(ctlDateRange->height()));
    // The fixed period's option takes its caption's width; the list has the rest of the line.
    frmReportOptionsLayout::Spacing spacing = mSpacing;
    // Measured into a copy, so mSpacing stays as the derived class gave it. A width of 2400 puts
    // the list at 120 + 2400 + 20 = 2540 and leaves it 5055 - 120 - 2540 = 2395 twips.
    spacing.fixedCaptionWidth = Twips::FromPixelsX(optFixed->sizeHint().width()) + 60;
    const auto l = frmReportOptionsLayout::ComputeLayout(rangeHeight, mLowerHeight, spacing);
    Place(tbsOptions, l.tbsOptions);
    Place(fraGeneral, l.fraGeneral);
    Place(fraDates, l.fraDates);
    Place(optFixed, l.optFixed);
    Place(comboFixed, l.comboFixed);
    Place(optRange, l.optRange);
    // Only moved, never sized: the control's own height is what this layout was computed from.
    ctlDateRange->move(Twips::ToPixelsX(l.ctlDateRange.left), Twips::ToPixelsY(l.ctlDateRange.top));
    Place(fraLower, l.fraLower);
    Place(cmdOK, l.cmdOK);
    Place(cmdCancel, l.cmdCancel);
    // The tab widget and this frame are siblings on the dialog, so the frame has to be on top to
    // be seen.
    fraGeneral->raise();
    if (rangeHeight > 2000)
        fraDates->raise();
    // The dialog grows by exactly what the range control grows. With ScheduledLogSpacing and a 720
    // lower frame, a range height of 1095 gives 4140 twips, and 3000 gives 6045.
    setFixedSize(Twips::ToPixelsX(l.innerWidth), Twips::ToPixelsY(l.innerHeight));
}

void frmReportOptions::reject()
{
    QDialog::reject();
}
