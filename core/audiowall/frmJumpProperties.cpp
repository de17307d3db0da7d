/*
 * Shows one jump button record for editing and passes each change to mModel, which holds the
 * record and decides whether it may be kept. SetJumpButton fills the boxes from the model, the
 * change signals carry typing back into it, and the preview panel follows along. mAccepted is set
 * by OK alone and decides what JumpButton returns, so a caller loads the record, shows the window
 * and reads the record afterwards.
 */
#include "core/audiowall/frmJumpProperties.h"

#include "services/modWindowHelpers.h"
#include "controls/dialogs/DialogLook.h"
#include "controls/render/cGraRendSvc.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/uHoverButton.h"
#include "controls/render/uPanel.h"
#include "core/audiowall/JumpPictures.h"
#include "core/audiowall/frmJumpPropertiesLayout.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cControlFunctions.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

frmJumpProperties::frmJumpProperties(QWidget* parent) : QDialog(parent), mModel(JumpPictures::LargeKeys())
{
    setObjectName("frmJumpProperties");
    setWindowTitle("Jump Button Properties");
    setFixedSize(Twips::ToPixelsX(frmJumpPropertiesLayout::InnerWidth),
                 Twips::ToPixelsY(frmJumpPropertiesLayout::InnerHeight));
    cGraRendSvc renderers;
    const auto renderer = renderers.DefaultGraphicsRenderer();
    DialogLook::Fill(this, renderer->MainColour(), renderer->TextColour());

    lblCaption = new QLabel("Caption:", this);
    txtCaption = new QLineEdit(this);
    txtCaption->setMaxLength(cJumpPropertiesEdit::MaxCaption);
    lblDestination = new QLabel("Jump To:", this);
    txtDestination = new QLineEdit(this);
    txtDestination->setMaxLength(cJumpPropertiesEdit::MaxDestination);
    lblIcon = new QLabel("Icon:", this);
    comboIcon = new QComboBox(this);
    comboIcon->setIconSize(QSize(16, 16));
    pnlJump = new uPanel(this);
    pnlJump->SetGraphicsRenderer(renderer);
    cmdOk = new uHoverButton(this);
    cmdOk->SetCaption("OK");
    cmdCancel = new uHoverButton(this);
    cmdCancel->SetCaption("Cancel");
    for (uHoverButton* b : {cmdOk, cmdCancel})
        DialogLook::SkinButton(b, *renderer);
    lblCaption->setBuddy(txtCaption);
    lblDestination->setBuddy(txtDestination);
    lblIcon->setBuddy(comboIcon);

    // The names are those used in frmJumpPropertiesLayout::Places, so they are set before
    // DialogLook::Place gets the window; a rename has to be made in both tables.
    const std::pair<const char*, QWidget*> named[] = {
        {"lblCaption", lblCaption}, {"txtCaption", txtCaption}, {"lblDestination", lblDestination},
        {"txtDestination", txtDestination}, {"lblIcon", lblIcon}, {"comboIcon", comboIcon},
        {"pnlJump", pnlJump}, {"cmdOk", cmdOk}, {"cmdCancel", cmdCancel}};
    for (const auto& [name, w] : named)
        w->setObjectName(name);
    DialogLook::Place(this, frmJumpPropertiesLayout::Places);

    // The list is filled before currentIndexChanged is connected, so filling it does not count as
    // a choice. Entry 0 is "<No Icon>" and gets no picture.
    const QStringList entries = mModel.IconEntries();
    for (int i = 0; i < entries.size(); ++i)
        comboIcon->addItem(i == 0 ? QIcon() : QIcon(JumpPictures::Picture(entries[i], 32)), entries[i]);
    comboIcon->setCurrentIndex(0);

    connect(txtCaption, &QLineEdit::textChanged, this, [this](const QString& text) {
        mModel.CaptionChanged(text);
        pnlJump->SetCaption(text.trimmed());
    });
    connect(txtDestination, &QLineEdit::textChanged, this, [this](const QString& text) { mModel.DestinationChanged(text); });
    connect(comboIcon, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (mLoading)
            return;
        mModel.IconChosen(index);
        showIcon();
    });
    connect(cmdOk, &uHoverButton::Click, this, &frmJumpProperties::cmdOk_Click);
    connect(cmdCancel, &uHoverButton::Click, this, &frmJumpProperties::cmdCancel_Click);
    cmdOk->SetDefault(true);
    cmdCancel->SetCancel(true);
    cControlFunctions::SelectAllOnFocus(txtCaption);
    cControlFunctions::SelectAllOnFocus(txtDestination);
    txtDestination->installEventFilter(this);
}

void frmJumpProperties::SetJumpButton(const tyJumpButton& button)
{
    // Keeps the icon list's handler from taking the change of index below for a choice by the
    // user. The handlers of the text boxes still run and set the preview caption.
    mLoading = true;
    mAccepted = false;
    mModel.SetJumpButton(button);
    txtCaption->setText(mModel.CaptionText());
    comboIcon->setCurrentIndex(mModel.SelectedIcon());
    const bool icons = mModel.IconsAllowed();
    lblIcon->setEnabled(icons);
    comboIcon->setEnabled(icons);
    // Enabled: the window background of text boxes; disabled: the window's own colour.
    QPalette p = comboIcon->palette();
    p.setColor(QPalette::Base, icons ? QApplication::palette().color(QPalette::Base) : palette().color(QPalette::Window));
    comboIcon->setPalette(p);
    txtDestination->setText(mModel.DestinationText());
    mLoading = false;
    showIcon();
}

// Without an OK the model may still hold typed text, so a copy is cancelled and returned; the
// method is const and leaves the editor's own model as it is.
tyJumpButton frmJumpProperties::JumpButton() const
{
    if (mAccepted)
        return mModel.JumpButton();
    cJumpPropertiesEdit cancelled = mModel;
    cancelled.Cancel();
    return cancelled.JumpButton();
}

void frmJumpProperties::showIcon()
{
    // Entry 0 stands for no icon, so only entries from 1 on have a picture; an empty pixmap clears
    // the preview.
    const qint32 at = mModel.SelectedIcon();
    pnlJump->SetPicture(at > 0 ? JumpPictures::Picture(mModel.IconEntries().value(at), 32) : QPixmap());
}

void frmJumpProperties::cmdOk_Click()
{
    const QString refused = mModel.Ok();
    if (!refused.isEmpty()) {
        platform::Ui().MsgBox(refused, platform::vbExclamation, QString());
        return;
    }
    mAccepted = true;
    // hide() ends the dialog without a close event; close() would run closeEvent, which cancels
    // the model and clears mAccepted.
    hide();
}

void frmJumpProperties::cmdCancel_Click()
{
    mModel.Cancel();
    mAccepted = false;
    hide();
}

void frmJumpProperties::closeEvent(QCloseEvent* e)
{
    // The close box is a Cancel: a record nobody checked is never kept.
    mModel.CloseBox();
    mAccepted = false;
    e->accept();
}

bool frmJumpProperties::eventFilter(QObject* watched, QEvent* e)
{
    // Returning true keeps the key from the text box; other events, and keys FilterTypedKey does
    // not take, go on to QDialog.
    if (e->type() == QEvent::KeyPress && watched == txtDestination
        && cControlFunctions::FilterTypedKey(txtDestination, static_cast<QKeyEvent*>(e), 1))
        return true;
    return QDialog::eventFilter(watched, e);
}
