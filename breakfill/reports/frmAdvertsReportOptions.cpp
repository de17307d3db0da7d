/*
 * Edits the adverts report's settings text through a modal dialog. DisplayOptions runs one round:
 * it builds the dialog, loads the text into the controls, presents it and, after acceptance, has
 * Build write a new text from the controls. Current gathers the controls into one options struct,
 * and both CheckOptions and Build start from it, so the values checked are read the same way as
 * the values written. Reading and writing the text also take the playout audio system, which may
 * be null.
 */
#include "controls/dialogs/DialogPresenter.h"
#include "breakfill/reports/frmAdvertsReportOptions.h"

#include "services/Globals.h"
#include "controls/render/Twips.h"
#include "controls/render/uDateRange.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/ui/UiService.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using ReportLayout::Place;

namespace {


// A borrowed pointer, null while no playout audio system is set. Callers either test it or pass it
// on as it is.
const IPlayoutSystemAudio* Audio()
{
    return Globals().gPlayoutSystemAudio.get();
}

} // namespace

frmAdvertsReportOptions::frmAdvertsReportOptions(QWidget* owner)
    : frmReportOptions("frmAdvertsReportOptions", "Advert Report Options", "Options", "Played Dates:", "Only show:",
                       "Only show Adverts 'On-Air' between:", "Audio Range:", frmReportOptionsLayout::AdvertsSpacing,
                       frmReportOptionsLayout::CartRangeHeight, owner)
{
    // These controls belong to the base class and get this report's own object names here, so a
    // lookup by name has to use the new ones.
    optFixed->setObjectName("optAvailableFixed");
    comboFixed->setObjectName("comboAvailableFixed");
    optRange->setObjectName("optAvailableDateRange");
    fraLower->setObjectName("fraAudioRange");
    // The options struct carries the position in this list, not the item data, so the order of
    // AdvertPeriods decides which period a FixedIndex stands for.
    for (const auto& p : ReportOptionsFN::AdvertPeriods())
        comboFixed->addItem(p.first, p.second);
    comboFixed->setCurrentIndex(0);
    lblCartStart = new QLabel(QStringLiteral("&From Cart:"), fraLower);
    lblCartStart->setObjectName("lblCartStart");
    txtStartCart = new QLineEdit(fraLower);
    txtStartCart->setObjectName("txtStartCart");
    lblCartStart->setBuddy(txtStartCart);
    cmdBrowseCartStart = new QPushButton(QStringLiteral("&Browse"), fraLower);
    cmdBrowseCartStart->setObjectName("cmdBrowseCartStart");
    lblEndCart = new QLabel(QStringLiteral("&to"), fraLower);
    lblEndCart->setObjectName("lblEndCart");
    txtEndCart = new QLineEdit(fraLower);
    txtEndCart->setObjectName("txtEndCart");
    lblEndCart->setBuddy(txtEndCart);
    cmdBrowseCartEnd = new QPushButton(QStringLiteral("B&rowse"), fraLower);
    cmdBrowseCartEnd->setObjectName("cmdBrowseCartEnd");
    // The audio browser is not part of this program yet.
    cmdBrowseCartStart->setEnabled(false);
    cmdBrowseCartEnd->setEnabled(false);
    // Typing is limited to as many characters as the last cart's reference has: "9999" would allow
    // four. An empty reference still allows one, since a limit of 0 would block typing altogether.
    // Without an audio system the boxes keep Qt's default limit.
    if (Audio()) {
        const int length = Audio()->LastCart().size();
        txtStartCart->setMaxLength(std::max(1, length));
        txtEndCart->setMaxLength(std::max(1, length));
    }
    const auto c = frmReportOptionsLayout::ComputeCartRange();
    Place(lblCartStart, c.lblCartStart);
    Place(txtStartCart, c.txtStartCart);
    Place(cmdBrowseCartStart, c.cmdBrowseCartStart);
    Place(lblEndCart, c.lblEndCart);
    Place(txtEndCart, c.txtEndCart);
    Place(cmdBrowseCartEnd, c.cmdBrowseCartEnd);
    LayoutControls();
}

void frmAdvertsReportOptions::Load(const QString& settings)
{
    const auto o = ReportOptionsFN::ReadAdvertsOptions(settings, Audio());
    SetRange(o.Start, o.End, ReportOptionsFN::EarliestDate(), ReportOptionsFN::AdvertsLatestDate());
    txtStartCart->setText(o.CartStart);
    txtEndCart->setText(o.CartEnd);
    comboFixed->setCurrentIndex(o.FixedIndex);
    SetFixed(o.Fixed);
}

ReportOptionsFN::AdvertsOptions frmAdvertsReportOptions::Current() const
{
    ReportOptionsFN::AdvertsOptions o;
    o.Fixed = optFixed->isChecked();
    o.FixedIndex = comboFixed->currentIndex();
    o.Start = ctlDateRange->GetStartDate();
    o.End = ctlDateRange->GetEndDate();
    o.CartStart = txtStartCart->text();
    o.CartEnd = txtEndCart->text();
    return o;
}

QString frmAdvertsReportOptions::Build() const
{
    return ReportOptionsFN::WriteAdvertsOptions(Current(), Audio());
}

// Stops at the first problem, so one message at most is shown from here. The period is checked
// only in fixed mode and the dates only in range mode, while the final check sees the whole
// options struct in both modes.
bool frmAdvertsReportOptions::CheckOptions()
{
    if (optFixed->isChecked()) {
        // A combo box with nothing selected reports index -1.
        if (comboFixed->currentIndex() < 0) {
            platform::Ui().MsgBox(QStringLiteral("You must select an 'Only show Adverts Available' period!"),
                                  platform::vbExclamation, QString());
            return false;
        }
    } else if (!ctlDateRange->CheckDates(false, true, true)) {
        return false;
    }
    const QString problem = ReportOptionsFN::AdvertsOptionsProblem(Current());
    if (!problem.isEmpty()) {
        platform::Ui().MsgBox(problem, platform::vbInformation, QString());
        return false;
    }
    return true;
}

bool frmAdvertsReportOptions::DisplayOptions(QString& Settings, QWidget* owner)
{
    frmAdvertsReportOptions dialog(owner);
    dialog.Load(Settings);
    // Through the presenter, so a run nobody watches never waits on it.
    dialog.setResult(QDialog::Rejected);
    DialogPresenter::Present(dialog, true);
    if (dialog.result() != QDialog::Accepted)
        return false;
    // The caller's text is replaced only at this point, so each earlier return leaves it as it
    // was.
    Settings = dialog.Build();
    return true;
}
