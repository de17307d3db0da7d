/*
 * Fills in the callbacks through which advert windows reach contacts, schedule history and the
 * cart editor, and gives the contact windows a callback for opening adverts. The callbacks capture
 * nothing and look up the global directory and database when they run, so these need not exist yet
 * when Install is called.
 */
#include "breakfill/directory/AdvertWindowHooks.h"

#include "breakfill/adverts/BreakfillFN.h"
#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/adverts/cAdvertDatabase.h"
#include "breakfill/adverts/frmAdvert.h"
#include "breakfill/directory/ContactWindowsFN.h"
#include "breakfill/directory/frmContact.h"
#include "breakfill/reports/Report_FN.h"
#include "controls/dialogs/DialogPresenter.h"
#include "services/Globals.h"
#include "platform/commonctl/uStatusBar.h"
#include "platform/directory/IDirectory.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/dirctl/uContact.h"

#include <QPointer>

namespace AdvertWindowHooks {

void Install()
{
    frmAdvert::Hooks hooks;
    hooks.chooseContact = [](QWidget* owner) { return ContactWindowsFN::ChooseContact(owner, -1, false, QString()); };
    // Returns the new contact's reference, or 0 when there is no directory, no window could be
    // opened or the entry still has no number afterwards.
    hooks.addNewContact = [](QWidget*) -> qint32 {
        if (!Globals().gDirectory)
            return 0;
        std::shared_ptr<IDirectoryEntry> entry = Globals().gDirectory->NewEntry(0);
        // The window deletes itself on close, so a QPointer is held: it turns null if that has
        // happened, and the delete below then does nothing. The entry is shared, so its reference
        // can still be read after the window is gone.
        QPointer<frmContact> w = ContactWindowsFN::ShowContactWindow(entry, true);
        if (!w)
            return 0;
        // Waited for through the presenter, so a run nobody watches goes on at once.
        DialogPresenter::Present(*w, false);
        delete w.data();
        return entry->Reference() > 0 ? entry->Reference() : 0;
    };
    hooks.openContact = [](qint32 reference, QWidget*) {
        if (Globals().gDirectory)
            ContactWindowsFN::ShowContactWindow(Globals().gDirectory->Entry(reference, true, true), true);
    };
    hooks.fillHistory = [](qint32 reference, QTableWidget* grid, uStatusBar* status) {
        // Without a database or a stored advert the grid is left as it was.
        if (!Globals().gAdvertDatabase || reference <= 0)
            return;
        double referenceDate = 0;
        Report_FN::FillItemHistoryGrid(Globals().gAdvertDatabase->Connection(), grid, nullptr, status,
                                       Report_FN::ihkAdvert, reference, true, referenceDate, 0, false, false, 0, 0);
    };
    hooks.editCart = [](const QString& cart, QWidget*) { AudioEditor_FN::EditHDItem(nullptr, cart, 0); };
    frmAdvert::SetHooks(hooks);
    ContactWindowsFN::SetAdvertOpener([](qint32 reference) { BreakfillFN::ShowAdvertWindowForKey(reference); });
}

} // namespace AdvertWindowHooks
