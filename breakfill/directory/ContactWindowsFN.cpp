/*
 * Opens contact windows, runs the contact chooser and passes requests to open an advert to a
 * callback set from outside. An entry already on show is reused; otherwise the window limits are
 * checked before a new window is made, registered, placed and given its entry. The advert callback
 * has to be set before OpenAdvert has any effect.
 */
#include "breakfill/directory/ContactWindowsFN.h"

#include "breakfill/directory/frmChooseContact.h"
#include "breakfill/directory/frmContact.h"
#include "services/ChildWindows.h"
#include "services/Globals.h"
#include "controls/dialogs/DialogPresenter.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/dirctl/uContact.h"
#include "platform/dirctl/uContactsList.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

namespace ContactWindowsFN {

namespace {

// A static inside the function is built on first use, so setting the opener does not depend on the
// order in which globals are initialised.
std::function<void(qint32)>& advertOpener()
{
    static std::function<void(qint32)> opener;
    return opener;
}

} // namespace

// Null means no window: no entry, a limit reached or no directory. Otherwise the window may close
// and delete itself later, so a caller that keeps the pointer needs a guarded one.
frmContact* ShowContactWindow(std::shared_ptr<IDirectoryEntry> Contact, bool Show)
{
    if (!Contact)
        return nullptr;
    ItemOpenedHook(Contact->Reference());
    // Open windows are searched before the limits are tested, so a contact already on show can be
    // brought forward even when no further window is allowed.
    const QList<frmContact*> open = ChildWindows::OpenWindowsOf<frmContact>();
    for (frmContact* w : open) {
        const auto shown = w->ctlContact->Contact();
        // Unsaved entries have no reference above 0 and so never match, which lets several new
        // contacts be open side by side.
        if (shown && shown->Reference() == Contact->Reference() && Contact->Reference() > 0) {
            if (Show)
                ChildWindows::ShowInFront(w);
            return w;
        }
    }
    if (open.size() >= MaxContactWindows) {
        platform::Ui().MsgBox("You cannot have more than 10 Contact windows open simultaneously", platform::vbExclamation,
                              cGeneralFunctions::AppTitle());
        return nullptr;
    }
    if (ChildWindows::OpenWindows().size() > ChildWindows::MaxOpenWindows) {
        platform::Ui().MsgBox("You must close some windows first", platform::vbInformation, cGeneralFunctions::AppTitle());
        return nullptr;
    }
    if (!Globals().gDirectory)
        return nullptr;
    auto* w = new frmContact;
    w->setAttribute(Qt::WA_DeleteOnClose);
    ChildWindows::Register(w);
    const QRect area = ChildWindows::ClientRect();
    // Two thirds of the client area from its top left corner: 1200 by 900 gives 800 by 600.
    ChildWindows::Place(w, QRect(area.topLeft(), QSize(area.width() * 2 / 3, area.height() * 2 / 3)));
    w->ctlContact->SetContact(Contact);
    if (Show)
        ChildWindows::ShowInFront(w);
    return w;
}

qint32 ChooseContact(QWidget* OwnerForm, qint32 ListValue, bool ListFlag, const QString& ListText)
{
    frmChooseContact chooser(OwnerForm);
    chooser.ctlContacts->SetListValue(ListValue);
    chooser.ctlContacts->SetListFlag(ListFlag);
    if (!ListText.trimmed().isEmpty())
        chooser.ctlContacts->SetListText(ListText.trimmed());
    // The list settings are made first so that this refresh loads with them.
    chooser.ctlContacts->Refresh();
    chooser.setModal(true);
    DialogPresenter::Present(chooser, true);
    if (chooser.isVisible())
        chooser.hide();
    return chooser.Cancelled() ? 0 : chooser.ctlContacts->SelectedReference();
}

void SetAdvertOpener(std::function<void(qint32)> opener) { advertOpener() = std::move(opener); }

void OpenAdvert(qint32 reference)
{
    // Calling an empty std::function throws, so without an opener the request is dropped.
    if (advertOpener())
        advertOpener()(reference);
}

void ItemOpenedHook(qint32) {}

} // namespace ContactWindowsFN
