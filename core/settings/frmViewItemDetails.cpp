/*
 * Lets the user enter one View menu item, which is either a name with a file or web location, or a
 * separating line. The order of use is SetViewItemInfo(), showing the window, then ViewItemInfo().
 * mCancelled carries the outcome between them: it is set when an item is handed in, cleared only
 * when OK accepts the input, and while it is set the answer is a blank item. OK and Cancel hide
 * the window instead of destroying it, so the controls still hold their contents when the answer
 * is read.
 */
#include "core/settings/frmViewItemDetails.h"

#include "controls/dialogs/DialogLook.h"
#include "controls/render/cGraRendSvc.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/uHoverButton.h"
#include "core/settings/frmViewItemDetailsLayout.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cControlFunctions.h"
#include "platform/vmfunctions/cFileFunctions.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using platform::Ui;

frmViewItemDetails::frmViewItemDetails(QWidget* parent) : QDialog(parent)
{
    using namespace frmViewItemDetailsLayout;
    setObjectName("frmViewItemDetails");
    setWindowTitle("View Item Details");
    setFixedSize(Twips::ToPixelsX(InnerWidth), Twips::ToPixelsY(InnerHeight));
    const auto renderer = cGraRendSvc().DefaultGraphicsRenderer();
    DialogLook::Fill(this, renderer->MainColour(), renderer->TextColour());
    auto make = [](auto* w, QWidget* parent, const char* name) {
        w->setParent(parent);
        w->setObjectName(name);
        return w;
    };
    auto button = [&](const char* name, const QString& caption, QWidget* parent) {
        auto* b = make(new uHoverButton, parent, name);
        b->SetCaption(caption);
        DialogLook::SkinButton(b, *renderer);
        return b;
    };
    optLocation = make(new QRadioButton("Location (File or website):"), this, "optLocation");
    fraLocation = make(new QGroupBox, this, "fraLocation");
    lblViewNameDesc = make(new QLabel("View Item Name:"), fraLocation, "lblViewNameDesc");
    txtViewName = make(new QLineEdit, fraLocation, "txtViewName");
    lblLocationDesc = make(new QLabel("Location:"), fraLocation, "lblLocationDesc");
    txtLocation = make(new QLineEdit, fraLocation, "txtLocation");
    cmdSelectLocation = button("cmdSelectLocation", "Select", fraLocation);
    lblLocationNotes = make(new QLabel("Note: Websites must be prefixed with http:// or https:// (i.e. https://www.velmora.example/)"),
                            fraLocation, "lblLocationNotes");
    lblLocationNotes->setWordWrap(true);
    lblLocationNotes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // It has the same parent as optLocation, so Qt clears one when the other is ticked. Inside
    // fraLocation it would no longer be exclusive with it.
    optSeparator = make(new QRadioButton("Separating Line"), this, "optSeparator");
    cmdOk = button("cmdOk", "OK", this);
    cmdCancel = button("cmdCancel", "Cancel", this);
    DialogLook::Place(this, Window);
    DialogLook::Place(fraLocation, Location);
    // Entering either box selects its whole text, so typing replaces it.
    cControlFunctions::SelectAllOnFocus(txtViewName);
    cControlFunctions::SelectAllOnFocus(txtLocation);

    // toggled also reports a change made by setChecked() in code, which clicked does not; clicked
    // below reports a press on the option already chosen, which toggled does not.
    connect(optLocation, &QRadioButton::toggled, this, &frmViewItemDetails::applyOption);
    // Choosing an option, even the one already chosen, counts as a change.
    for (QRadioButton* option : {optLocation, optSeparator})
        connect(option, &QRadioButton::clicked, this, &frmViewItemDetails::applyOption);
    // textChanged is also sent when code fills or clears the box, so SetViewItemInfo() has to turn
    // OK off after it has set the texts.
    connect(txtViewName, &QLineEdit::textChanged, this, [this] { cmdOk->setEnabled(true); });
    connect(txtLocation, &QLineEdit::textChanged, this, [this] { cmdOk->setEnabled(true); });
    connect(cmdOk, &uHoverButton::Click, this, &frmViewItemDetails::cmdOk_Click);
    connect(cmdCancel, &uHoverButton::Click, this, [this] {
        mCancelled = true;
        hide();
    });
    connect(cmdSelectLocation, &uHoverButton::Click, this, &frmViewItemDetails::cmdSelectLocation_Click);
    cmdOk->SetDefault(true);
    cmdCancel->SetCancel(true);
    // Stands after the connections so that this first tick runs applyOption() and puts the frame
    // and boxes in step with the option.
    optLocation->setChecked(true);
}

void frmViewItemDetails::applyOption()
{
    const bool on = optLocation->isChecked();
    // The Select button and the note need no line of their own: as children of the frame they go
    // off with it. The texts stay, so switching back to optLocation brings them up again.
    fraLocation->setEnabled(on);
    lblViewNameDesc->setEnabled(on);
    lblLocationDesc->setEnabled(on);
    cControlFunctions::EnableTextBox(txtViewName, on);
    cControlFunctions::EnableTextBox(txtLocation, on);
    cmdOk->setEnabled(true);
}

bool frmViewItemDetails::IsWebAddress(const QString& location)
{
    // Only the prefix is looked at, in upper or lower case; the rest of the address is not
    // checked.
    return location.startsWith("http://", Qt::CaseInsensitive) || location.startsWith("https://", Qt::CaseInsensitive);
}

bool frmViewItemDetails::IsFilePath(const QString& location)
{
    return location.startsWith("/") || location.startsWith("\\\\") || location.startsWith("file://", Qt::CaseInsensitive)
        || location.mid(1, 1) == ":";
}

tyViewItemInfo frmViewItemDetails::ViewItemInfo() const
{
    // Tested before the controls, which may still hold what was typed before Cancel.
    if (mCancelled)
        return {};
    if (optSeparator->isChecked())
        return {vitSeparator, {}, {}};
    return {vitLocation, txtViewName->text().trimmed(), txtLocation->text().trimmed()};
}

void frmViewItemDetails::SetViewItemInfo(const tyViewItemInfo& item)
{
    // Only OK gives the item back: a window nobody answers counts as cancelled.
    mCancelled = true;
    if (item.ViewType == vitSeparator) {
        optSeparator->setChecked(true);
        txtViewName->clear();
        txtLocation->clear();
    } else {
        optLocation->setChecked(true);
        txtViewName->setText(item.ViewName);
        // An item of type vitNone gets a web prefix to type on from, in place of its own Location.
        txtLocation->setText(item.ViewType == vitNone ? QString("http://") : item.Location);
    }
    // Typing at once names the item; a separating line has no name to type.
    if (item.ViewType == vitSeparator)
        optSeparator->setFocus(Qt::OtherFocusReason);
    else
        txtViewName->setFocus(Qt::OtherFocusReason);
    // Has to stay last: the options and texts set above turn OK on through their signals. From
    // here it comes on again with the first change.
    cmdOk->setEnabled(false);
}

void frmViewItemDetails::cmdOk_Click()
{
    // A separating line has nothing to check and goes straight to the end.
    if (optLocation->isChecked()) {
        if (txtViewName->text().trimmed().isEmpty()) {
            Ui().MsgBox("You must enter a Name for this View Menu Item", platform::vbExclamation, {});
            txtViewName->setFocus();
            return;
        }
        const QString location = txtLocation->text().trimmed();
        if (location.isEmpty()) {
            Ui().MsgBox("You must enter a Location for this View Menu Item", platform::vbExclamation, {});
            txtLocation->setFocus();
            return;
        }
        // A file that is missing only brings a warning and the item is still accepted, since it
        // may appear later or on another drive. A location that is neither a path nor a web
        // address stops here with the window open.
        if (IsFilePath(location)) {
            QString path = location;
            if (path.startsWith("file://", Qt::CaseInsensitive))
                path = path.mid(7);
            if (!cFileFunctions::FileExists(path))
                Ui().MsgBox("Warning: The file '" + location + "' does not exist!", platform::vbExclamation, {});
        } else if (!IsWebAddress(location)) {
            Ui().MsgBox("You must prefix the location for websites with http:// or https://", platform::vbExclamation, {});
            return;
        }
    }
    // Reached only when no check has returned early, so a refused input still counts as cancelled.
    mCancelled = false;
    hide();
}

void frmViewItemDetails::cmdSelectLocation_Click()
{
    platform::FileRequest request;
    request.mode = platform::FileRequest::Open;
    request.title = "Select View Menu Item Location";
    // A location with "://" in it is no plain path to start from, so folder and file name stay
    // empty for it, as they do for an empty box. Otherwise the chooser is given the file's folder
    // and the location itself.
    const QString location = txtLocation->text().trimmed();
    if (!location.isEmpty() && !location.contains("://"))
        request.folder = cFileFunctions::GetFolderFromPath(location);
    request.fileName = location.contains("://") || location.isEmpty() ? QString() : location;
    request.filter = "Suitable Files (*.txt *.htm);;HTML Files (*.htm *.html);;Text Files (*.txt);;All Files (*)";
    const QStringList chosen = Ui().ChooseFiles(request);
    // When nothing is chosen the box keeps its text. A new path goes in through setText(), whose
    // signal turns OK on.
    if (!chosen.isEmpty() && !chosen.first().isEmpty())
        txtLocation->setText(chosen.first());
}

// OK and Cancel use hide(), which sends no close event, so they still work although the event is
// refused here.
void frmViewItemDetails::closeEvent(QCloseEvent* e)
{
    // Only OK and Cancel close the window.
    e->ignore();
}
