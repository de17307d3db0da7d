#include "breakfill/directory/AdvertWindowHooks.h"

#include "breakfill/adverts/BreakfillFN.h"
#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/adverts/cAdvertDatabase.h"
#include "breakfill/adverts/frmAdvert.h"
#include "breakfill/directory/ContactWindowsFN.h"
#include "breakfill/directory/frmContact.h"
#include "breakfill/reports/Report_FN.h"
#include "services/Globals.h"
#include "platform/commonctl/uStatusBar.h"
#include "platform/directory/IDirectory.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/dirctl/uContact.h"

#include <QEventLoop>
#include <QPointer>

namespace AdvertWindowHooks {

namespace {

// Waits, letting events run, until the window is hidden or gone.
void waitWhileShown(QWidget* window)
{
    QPointer<QWidget> w(window);
    QEventLoop loop;
    while (w && w->isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents, 50);
}

} // namespace

void Install()
{
    frmAdvert::Hooks hooks;
    hooks.chooseContact = [](QWidget* owner) { return ContactWindowsFN::ChooseContact(owner, -1, false, QString()); };
    hooks.addNewContact = [](QWidget*) -> qint32 {
        if (!Globals().gDirectory)
            return 0;
        std::shared_ptr<IDirectoryEntry> entry = Globals().gDirectory->NewEntry(0);
        QPointer<frmContact> w = ContactWindowsFN::ShowContactWindow(entry, true);
        if (!w)
            return 0;
        waitWhileShown(w);
        delete w.data();
        return entry->Reference() > 0 ? entry->Reference() : 0;
    };
    hooks.openContact = [](qint32 reference, QWidget*) {
        if (Globals().gDirectory)
            ContactWindowsFN::ShowContactWindow(Globals().gDirectory->Entry(reference, true, true), true);
    };
    hooks.fillHistory = [](qint32 reference, QTableWidget* grid, uStatusBar* status) {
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
