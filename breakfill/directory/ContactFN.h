#pragma once

#include <QString>
#include <memory>

class IDirectory;
class IDirectoryEntry;
class cPrinterDevice;
class QColor;
class QWidget;
class uContact;

// What the contact window does that needs no screen: the save rules, the closing question
// and the printed page.
namespace ContactFN {

// Checks the rights and saves the entry shown in Contact into the directory; the refusals
// are exclamation messages. True when it was saved.
bool SaveDetails(uContact& contact, IDirectory* directory);

// The closing question for an entry with unsaved edits.
QString SaveChangesQuestion(const IDirectoryEntry* entry);

// The entry on one page: heading, a rule, then caption and value lines (values at 45 mm).
// CategoryName is the description of the entry's category ("" for none).
void PrintEntry(cPrinterDevice& printer, const IDirectoryEntry& entry, const QString& categoryName);

// The description of a contact category of the directory, "" when there is none.
QString CategoryName(const IDirectory* directory, qint32 category);

// Windows that host the directory's controls take the renderer's light colour; the colour.
QColor UseLightBackground(QWidget& window);

} // namespace ContactFN
