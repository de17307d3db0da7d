#pragma once

#include <QString>
#include <functional>
#include <memory>

class IDirectoryEntry;
class QWidget;
class frmContact;

// Opening the contact windows: at most ten, one per directory entry, and the chooser.
namespace ContactWindowsFN {

constexpr int MaxContactWindows = 10;

// The contact window showing the entry: the one already open on it, or a new one in the top
// left of the client area with two thirds of its size (hidden unless Show). Nothing, with a
// message, when ten are open or the program has too many windows; nothing for no entry.
frmContact* ShowContactWindow(std::shared_ptr<IDirectoryEntry> Contact, bool Show);

// Lets the user pick a contact; its reference, or 0 when cancelled. The presets go to the
// contacts list as they are (ListText only when it is not blank, trimmed).
qint32 ChooseContact(QWidget* OwnerForm, qint32 ListValue, bool ListFlag, const QString& ListText);

// Opens the advert window for an advert reference (the program sets who does it).
void SetAdvertOpener(std::function<void(qint32 reference)> opener);
void OpenAdvert(qint32 reference);

// Called with the reference of a record just opened or saved.
void ItemOpenedHook(qint32 reference);

} // namespace ContactWindowsFN
