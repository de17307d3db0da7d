/*
 * Asks a user for a new password and has it changed. ChangePassword shows the window and turns its
 * dialog result into true or false. In between, cmdOK_Click passes the three fields to
 * ChangePasswordFN::Change, whose answer is a text: empty means changed, anything else is the
 * refusal shown to the user, who can then try again.
 */
#include "breakfill/shell/frmChangePassword.h"

#include "breakfill/shell/ChangePasswordFN.h"
#include "controls/dialogs/DialogPresenter.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/ui/UiService.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmChangePassword::frmChangePassword(IDirectory& directory, std::shared_ptr<IDirectoryEntry> user, QWidget* parent)
    : QDialog(parent), mDirectory(directory), mUser(std::move(user))
{
    setObjectName("frmChangePassword");
    setWindowTitle("Change Password");
    auto* form = new QFormLayout(this);
    auto masked = [this](const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setEchoMode(QLineEdit::Password);
        return edit;
    };
    txtCurrent = masked("txtCurrent");
    txtNew = masked("txtNew");
    txtConfirm = masked("txtConfirm");
    lblCurrent = new QLabel("Current password:", this);
    form->addRow(lblCurrent, txtCurrent);
    form->addRow("New password:", txtNew);
    form->addRow("Confirm new password:", txtConfirm);
    // Nothing to confirm for a user who has no password yet.
    const bool hasPassword = mUser && mUser->HasPassword();
    // Hidden, not left out: txtCurrent exists either way, so cmdOK_Click can read it, and for a
    // user without a password it passes on an empty text.
    lblCurrent->setVisible(hasPassword);
    txtCurrent->setVisible(hasPassword);
    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    form->addRow(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &frmChangePassword::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Sized now, so it is centred at the size it shows with.
    adjustSize();
}

void frmChangePassword::cmdOK_Click()
{
    // ChangePassword turns away a missing user before the window is made, but the constructor is
    // public and accepts one; OK then does nothing.
    if (!mUser)
        return;
    // The fields go over as typed. Nothing is compared here, so the rules for a password, and the
    // match of the two new ones, are for Change to settle.
    const QString refusal =
        ChangePasswordFN::Change(mDirectory, *mUser, txtCurrent->text(), txtNew->text(), txtConfirm->text());
    if (!refusal.isEmpty()) {
        // The window stays, so the user can type again.
        platform::Ui().MsgBox(refusal, platform::vbExclamation, QString());
        return;
    }
    platform::Ui().MsgBox(ChangePasswordFN::Changed, platform::vbInformation, QString());
    accept();
}

bool frmChangePassword::ChangePassword(IDirectory& directory, std::shared_ptr<IDirectoryEntry> user, QWidget* parent)
{
    if (!user)
        return false;
    // user is moved from here and is empty afterwards, so the test for a missing user has to come
    // before.
    frmChangePassword w(directory, std::move(user), parent);
    // Set beforehand, so a window that ends in another way than accept() counts as unchanged.
    w.setResult(QDialog::Rejected);
    DialogPresenter::Present(w, true);
    return w.result() == QDialog::Accepted;
}
