/*
 * Holds the contact window's work on entries: saving with permission checks, the closing question,
 * category lookup, printing and the window colour. Saving stores the edited fields into the entry
 * first, because the checks read the entry, and copies the old details back if a check or the
 * directory refuses. Printing moves down the page through small helpers that share the printer's
 * current position, so the order of the calls is the order on paper.
 */
#include "breakfill/directory/ContactFN.h"

#include "breakfill/directory/ContactWindowsFN.h"

#include "services/cPrinterDevice.h"
#include "services/modDebug.h"
#include "platform/directory/IDirectory.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/dirctl/uContact.h"
#include "platform/playout/cListItem.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include "controls/render/GraphicFunctions.h"
#include "controls/render/cGraRendSvc.h"
#include "controls/render/cGraphicsRenderer.h"

#include <QColor>
#include <QPalette>
#include <QRegularExpression>
#include <QWidget>
#include <QStringList>

namespace ContactFN {

namespace {

void refuse(const QString& text)
{
    platform::Ui().MsgBox(text, platform::vbExclamation, cGeneralFunctions::AppTitle());
}

// An inch is 1440 twips or 25.4 mm, so 1 mm is about 56.7 twips and the value column at 45 mm lies
// near 2551.
constexpr double kTwipsPerMm = 1440.0 / 25.4;

} // namespace

bool SaveDetails(uContact& contact, IDirectory* directory)
{
    if (!contact.ValidateDetails(true))
        return false;
    // A null directory gives a null user, so the check below also covers the later uses of
    // directory.
    std::shared_ptr<IDirectoryEntry> user = directory ? directory->CurrentUser() : nullptr;
    if (!user) {
        refuse("You must be logged in to the Velmora Directory before you can save any Contacts");
        return false;
    }
    std::shared_ptr<IDirectoryEntry> entry = contact.Contact();
    if (!entry)
        return false;
    // A save that does not happen leaves the entry as it was read: the edits stay in the
    // fields only, so answering No later keeps nothing of them.
    IDirectoryEntry kept;
    uContact::CopyDetails(*entry, kept);
    // Returns false so that each refusal after the fields are stored can undo and leave in one
    // statement.
    const auto notSaved = [&] {
        uContact::CopyDetails(kept, *entry);
        return false;
    };
    // Must follow the copy into kept, and come before the checks, so that the owner and login name
    // tested are those about to be saved.
    contact.StoreDetails();
    const IDirectoryRights rights = user->DirectoryRights();
    // Ownership decides which right is needed: the user's own entries take the personal one,
    // others the general one.
    if (entry->OwnerReference() == user->Reference()) {
        if (!rights.CanSavePersonalContacts()) {
            refuse("You do not have the nescessary Security Permissions to save Personal Contacts into the Directory");
            return notSaved();
        }
    } else if (!rights.CanSaveContacts()) {
        refuse("You do not have the nescessary Security Permissions to save Contacts into the Directory");
        return notSaved();
    }
    // An additional condition, not an alternative: an entry of the user's own that has a login
    // name needs both the personal contacts right and the users right.
    if (!entry->LoginName().isEmpty() && !rights.CanSaveUsers()) {
        refuse("You do not have the nescessary Security Permissions to save Users into the Directory");
        return notSaved();
    }
    // A refusal by the directory is only traced, not shown; the caller learns of it from the false
    // result.
    if (!directory->SaveEntry(entry->Reference(), *entry, true, true)) {
        DebugTrace("ContactFN:SaveDetails - the directory refused the entry: " + directory->LastError(), 5);
        return notSaved();
    }
    // The fields now match what is stored.
    contact.SetContact(entry);
    ContactWindowsFN::ItemOpenedHook(entry->Reference());
    if (entry->Reference() == user->Reference())
        platform::Ui().MsgBox("Any changes made to your details will not take effect until you next start this program",
                              platform::vbInformation, cGeneralFunctions::AppTitle());
    return true;
}

// A null entry and a name of blanks alone both get the wording without a name.
QString SaveChangesQuestion(const IDirectoryEntry* entry)
{
    const QString name = entry ? entry->FullName().trimmed() : QString();
    if (name.isEmpty())
        return QStringLiteral("Do you want to save the changes you made to this Contact?");
    return QStringLiteral("Do you want to save the changes you made to the Contact '") + name + QStringLiteral("'?");
}

// A null directory, a category of 0 or less, a missing list and an unknown number all end in an
// empty string.
QString CategoryName(const IDirectory* directory, qint32 category)
{
    if (!directory || category <= 0)
        return {};
    std::shared_ptr<cListItem> root = directory->ContactCategories();
    std::shared_ptr<cListItem> item = root ? root->ChildByNumber(static_cast<qint16>(category)) : nullptr;
    return item ? item->Description() : QString();
}

void PrintEntry(cPrinterDevice& printer, const IDirectoryEntry& entry, const QString& categoryName)
{
    const double valueX = 45 * kTwipsPerMm;
    printer.SetDrawWidth(1);
    printer.SetDrawStyle(0);
    printer.SetDrawMode(13);
    printer.SetFontSize(10);
    printer.SetFontBold(true);
    printer.SetCurrentX(0);
    printer.SetCurrentY(10 * kTwipsPerMm);
    printer.Print(entry.FullName(), true);
    // Measured from where the heading left the position, so the rule keeps its 2 mm distance
    // whatever the heading's height.
    const double ruleY = printer.CurrentY() + 2 * kTwipsPerMm;
    printer.Line(0, ruleY, printer.ScaleWidth(), ruleY);
    printer.SetCurrentY(ruleY);
    printer.Print(QString(), true);

    const auto field = [&](const QString& caption, const QString& value) {
        printer.SetFontBold(true);
        printer.SetCurrentX(0);
        // The line is ended here only when there is no value; otherwise the value starts beside
        // its caption.
        printer.Print(caption, value.isEmpty());
        if (value.isEmpty())
            return;
        printer.SetFontBold(false);
        // The two-character ending is tried first, so "A\r\nB" splits into A and B without an
        // empty piece between them.
        const QStringList pieces = value.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
        for (const QString& piece : pieces) {
            // Set again for each piece, so the later lines of an address also start in the value
            // column.
            printer.SetCurrentX(valueX);
            printer.PrintWrapped(piece, printer.ScaleWidth());
        }
    };
    const auto blank = [&] {
        printer.SetCurrentX(0);
        printer.Print(QString(), true);
    };
    // Empty values are dropped and the rest share one caption: with phone 1 empty and phone 2
    // filled, a single line is printed. If all are empty, neither the caption nor the blank line
    // before it appears.
    const auto block = [&](const QString& caption, const QStringList& values) {
        QStringList present;
        for (const QString& v : values)
            if (!v.isEmpty())
                present << v;
        if (present.isEmpty())
            return;
        blank();
        field(caption, present.join(QLatin1Char('\n')));
    };

    field("Full Name:", entry.FullName());
    field("Job Title:", entry.JobTitle());
    field("Company:", entry.Company());
    if (entry.Category() > 0)
        field("Category:", categoryName);
    blank();
    if (!entry.Address().isEmpty()) {
        field("Address:", entry.Address());
        blank();
    }
    block("Phone Number(s):", {entry.Phone(1), entry.Phone(2)});
    if (!entry.Fax().isEmpty())
        field("Fax Number:", entry.Fax());
    if (!entry.Mobile().isEmpty())
        field("Mobile Number:", entry.Mobile());
    block("E-Mail Addresses:", {entry.Email(1), entry.Email(2), entry.Email(3)});
    block("Web Site(s):", {entry.Website(1), entry.Website(2)});
    printer.EndDoc();
}

QColor UseLightBackground(QWidget& window)
{
    const QColor light = GraphicFunctions::ToQColor(
        static_cast<OLE_COLOR>(cGraRendSvc().DefaultGraphicsRenderer()->LightColour()));
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, light);
    window.setPalette(pal);
    // A child widget does not paint its palette's window colour unless this is on.
    window.setAutoFillBackground(true);
    return light;
}

} // namespace ContactFN
