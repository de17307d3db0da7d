/*
 * Wraps the contacts list in a dialog with OK and Cancel. The buttons, a choice made in the list
 * and the title bar's close all end in finish, which records the outcome and hides the dialog, so
 * the caller reads Cancelled() and the list's selection afterwards. Opening or printing a contact
 * from the list is handed to ContactWindowsFN and leaves the chooser up.
 */
#include "breakfill/directory/frmChooseContact.h"

#include "breakfill/directory/ContactFN.h"
#include "breakfill/directory/ContactWindowsFN.h"
#include "breakfill/directory/frmContact.h"
#include "services/Globals.h"
#include "controls/render/Twips.h"
#include "platform/directory/IDirectory.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/dirctl/uContactsList.h"

#include <QCloseEvent>
#include <QPushButton>

namespace {

// Twips: the list fills the window above the two buttons at its bottom right.
constexpr int kMargin = 120;
constexpr int kButtonWidth = 1215;
constexpr int kButtonHeight = 375;
constexpr int kGap = 60;

} // namespace

frmChooseContact::frmChooseContact(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmChooseContact");
    setWindowTitle("Choose Contact");
    resize(Twips::ToPixelsX(7200), Twips::ToPixelsY(6000));
    // The list, its search box and buttons, and OK and Cancel keep their room.
    setMinimumSize(Twips::ToPixelsX(4800), Twips::ToPixelsY(3600));
    // Called before the list is made because the colour it returns is also the list's background.
    const QColor light = ContactFN::UseLightBackground(*this);

    ctlContacts = new uContactsList(this);
    ctlContacts->setObjectName("ctlContacts");
    ctlContacts->SetDisplayNewContact(false);
    ctlContacts->SetBackColour(light);
    ctlContacts->SetDirectory(Globals().gDirectory.get());
    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    // Enter chooses the selected contact; the list's own "Open..." would otherwise take it
    // as the first button of the window.
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] { finish(false); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { finish(true); });
    connect(ctlContacts, &uContactsList::ContactChosen, this, [this] { finish(false); });
    connect(ctlContacts, &uContactsList::ContactOpen, this, [this](std::shared_ptr<IDirectoryEntry> entry) {
        ContactWindowsFN::ShowContactWindow(entry, true);
        // Selects the contact just opened, so that OK would choose it. An entry without a positive
        // reference cannot be selected this way.
        if (entry && entry->Reference() > 0)
            ctlContacts->SetSelectedReference(entry->Reference());
    });
    connect(ctlContacts, &uContactsList::ContactPrint, this, [](std::shared_ptr<IDirectoryEntry> entry) {
        // No window comes back when there is no entry or the limit on contact windows is reached;
        // nothing is printed then.
        if (frmContact* w = ContactWindowsFN::ShowContactWindow(entry, false)) {
            w->PrintContact();
            w->close();
        }
    });
}

// Hiding a modal QDialog ends its exec() loop but does not set the result to Accepted, so the
// caller must ask Cancelled() instead of testing the return value of exec(). mCancelled is set
// first, to be in place when the loop ends.
void frmChooseContact::finish(bool cancelled)
{
    mCancelled = cancelled;
    hide();
}

void frmChooseContact::closeEvent(QCloseEvent* event)
{
    // The title bar's close is Cancel; other closes (shut-down) go through.
    if (event->spontaneous()) {
        // Ignored so that Qt does not close the window itself; finish hides it instead.
        event->ignore();
        finish(true);
        return;
    }
    QDialog::closeEvent(event);
}

bool frmChooseContact::event(QEvent* event)
{
    // Coming back from a contact window activates the chooser again, and this refresh lets the
    // list show what was changed there.
    if (event->type() == QEvent::WindowActivate)
        ctlContacts->Refresh();
    return QDialog::event(event);
}

void frmChooseContact::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int w = Twips::FromPixelsX(width());
    const int h = Twips::FromPixelsY(height());
    // Laid out from the bottom right in twips. At 7200 by 6000 the buttons start at 6000 - 120 -
    // 375 = 5505; Cancel is at 7200 - 120 - 1215 = 5865 and OK at 4590, ending 60 before it. The
    // list is 5325 high and ends at 5445, again 60 above the buttons.
    const int buttonTop = h - kMargin - kButtonHeight;
    cmdCancel->setGeometry(Twips::ToPixelsX(w - kMargin - kButtonWidth), Twips::ToPixelsY(buttonTop),
                           Twips::ToPixelsX(kButtonWidth), Twips::ToPixelsY(kButtonHeight));
    cmdOK->setGeometry(Twips::ToPixelsX(w - kMargin - 2 * kButtonWidth - kGap), Twips::ToPixelsY(buttonTop),
                       Twips::ToPixelsX(kButtonWidth), Twips::ToPixelsY(kButtonHeight));
    ctlContacts->setGeometry(Twips::ToPixelsX(kMargin), Twips::ToPixelsY(kMargin), Twips::ToPixelsX(w - 2 * kMargin),
                             Twips::ToPixelsY(buttonTop - kGap - kMargin));
}
