#include "core/settings/frmViewItemDetails.h"

#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cFileFunctions.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using platform::Ui;

frmViewItemDetails::frmViewItemDetails(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmViewItemDetails");
    setWindowTitle("View Item Details");
    auto* outer = new QVBoxLayout(this);
    optLocation = new QRadioButton("Location (File or website):");
    optLocation->setObjectName("optLocation");
    outer->addWidget(optLocation);
    fraLocation = new QGroupBox;
    fraLocation->setObjectName("fraLocation");
    auto* g = new QGridLayout(fraLocation);
    auto* nameLabel = new QLabel("View Item Name:");
    nameLabel->setObjectName("lblViewNameDesc");
    g->addWidget(nameLabel, 0, 0);
    txtViewName = new QLineEdit;
    txtViewName->setObjectName("txtViewName");
    g->addWidget(txtViewName, 0, 1, 1, 2);
    auto* locationLabel = new QLabel("Location:");
    locationLabel->setObjectName("lblLocationDesc");
    g->addWidget(locationLabel, 1, 0);
    txtLocation = new QLineEdit;
    txtLocation->setObjectName("txtLocation");
    g->addWidget(txtLocation, 1, 1);
    cmdSelectLocation = new QPushButton("Select");
    cmdSelectLocation->setObjectName("cmdSelectLocation");
    g->addWidget(cmdSelectLocation, 1, 2);
    lblLocationNotes = new QLabel("Note: Websites must be prefixed with http:// or https:// (i.e. https://www.velmora.example/)");
    lblLocationNotes->setObjectName("lblLocationNotes");
    lblLocationNotes->setWordWrap(true);
    g->addWidget(lblLocationNotes, 2, 0, 1, 3);
    outer->addWidget(fraLocation);
    optSeparator = new QRadioButton("Separating Line");
    optSeparator->setObjectName("optSeparator");
    outer->addWidget(optSeparator);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdOk = new QPushButton("OK");
    cmdOk->setObjectName("cmdOk");
    cmdCancel = new QPushButton("Cancel");
    cmdCancel->setObjectName("cmdCancel");
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    outer->addLayout(buttons);
    resize(520, 220);

    connect(optLocation, &QRadioButton::toggled, this, &frmViewItemDetails::applyOption);
    // Choosing an option, even the one already chosen, counts as a change.
    for (QRadioButton* option : {optLocation, optSeparator})
        connect(option, &QRadioButton::clicked, this, &frmViewItemDetails::applyOption);
    connect(txtViewName, &QLineEdit::textChanged, this, [this] { cmdOk->setEnabled(true); });
    connect(txtLocation, &QLineEdit::textChanged, this, [this] { cmdOk->setEnabled(true); });
    connect(cmdOk, &QPushButton::clicked, this, &frmViewItemDetails::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        mCancelled = true;
        hide();
    });
    connect(cmdSelectLocation, &QPushButton::clicked, this, &frmViewItemDetails::cmdSelectLocation_Click);
    optLocation->setChecked(true);
}

void frmViewItemDetails::applyOption()
{
    const bool on = optLocation->isChecked();
    fraLocation->setEnabled(on);
    cmdOk->setEnabled(true);
}

bool frmViewItemDetails::IsWebAddress(const QString& location)
{
    return location.startsWith("http://", Qt::CaseInsensitive) || location.startsWith("https://", Qt::CaseInsensitive);
}

bool frmViewItemDetails::IsFilePath(const QString& location)
{
    return location.startsWith("/") || location.startsWith("\\\\") || location.startsWith("file://", Qt::CaseInsensitive)
        || location.mid(1, 1) == ":";
}

tyViewItemInfo frmViewItemDetails::ViewItemInfo() const
{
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
        txtLocation->setText(item.ViewType == vitNone ? QString("http://") : item.Location);
    }
    cmdOk->setEnabled(false);
}

void frmViewItemDetails::cmdOk_Click()
{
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
    mCancelled = false;
    hide();
}

void frmViewItemDetails::cmdSelectLocation_Click()
{
    platform::FileRequest request;
    request.mode = platform::FileRequest::Open;
    request.title = "Select View Menu Item Location";
    const QString location = txtLocation->text().trimmed();
    if (!location.isEmpty() && !location.contains("://"))
        request.folder = cFileFunctions::GetFolderFromPath(location);
    request.fileName = location.contains("://") || location.isEmpty() ? QString() : location;
    request.filter = "Suitable Files (*.txt *.htm);;HTML Files (*.htm *.html);;Text Files (*.txt);;All Files (*)";
    const QStringList chosen = Ui().ChooseFiles(request);
    if (!chosen.isEmpty() && !chosen.first().isEmpty())
        txtLocation->setText(chosen.first());
}

void frmViewItemDetails::closeEvent(QCloseEvent* e)
{
    // Only OK and Cancel close the window.
    e->ignore();
}
