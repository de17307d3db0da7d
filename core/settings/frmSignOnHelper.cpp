#include "core/settings/frmSignOnHelper.h"

#include "controls/render/uHoverButton.h"
#include "core/settings/SecretStore.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cRegistryFunctions.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

frmSignOnHelper::frmSignOnHelper(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmSignOnHelper");
    setWindowTitle("Windows Automatic Logon");
    auto* outer = new QVBoxLayout(this);
    auto* label1 = new QLabel("It has been detected that this PC is not setup to automatically logon to Windows(tm) when "
                              "it starts. If this is because you are using a Novell logon client then you can ignore this "
                              "message.  Otherwise please enter the details below.");
    label1->setObjectName("Label1");
    label1->setWordWrap(true);
    outer->addWidget(label1);
    chkAutomaticLogon = new QCheckBox("Automatically Logon");
    chkAutomaticLogon->setObjectName("chkAutomaticLogon");
    outer->addWidget(chkAutomaticLogon);
    auto* frame = new QGroupBox;
    frame->setObjectName("fraDetails");
    auto* g = new QGridLayout(frame);
    auto add = [&](int row, const char* labelName, const QString& caption, QLineEdit*& box, const char* boxName) {
        auto* l = new QLabel(caption);
        l->setObjectName(labelName);
        g->addWidget(l, row, 0);
        box = new QLineEdit;
        box->setObjectName(boxName);
        g->addWidget(box, row, 1);
    };
    add(0, "Label2", "Username:", txtUsername, "txtUsername");
    add(1, "Label3", "Password:", txtPassword, "txtPassword");
    add(2, "lblDomainDesc", "Domain:", txtDomain, "txtDomain");
    txtPassword->setEchoMode(QLineEdit::Password);
    lblPasswordStore = new QLabel;
    lblPasswordStore->setObjectName("lblPasswordStore");
    lblPasswordStore->setWordWrap(true);
    g->addWidget(lblPasswordStore, 3, 0, 1, 2);
    outer->addWidget(frame);
    chkShowAgain = new QCheckBox("Don't show this window again ");
    chkShowAgain->setObjectName("chkShowAgain");
    outer->addWidget(chkShowAgain);
    cmdOk = new uHoverButton(this);
    cmdOk->setObjectName("cmdOk");
    cmdOk->SetCaption("OK");
    cmdOk->setFixedSize(90, 26);
    outer->addWidget(cmdOk, 0, Qt::AlignRight);
    resize(460, 340);

    // Loading.
    chkAutomaticLogon->setChecked(
        cGeneralFunctions::Val(cRegistryFunctions::GetRegistryString(HKEY_LOCAL_MACHINE, WinlogonKey, "AutoAdminLogon")) == 1);
    txtUsername->setText(cRegistryFunctions::GetRegistryString(HKEY_LOCAL_MACHINE, WinlogonKey, "DefaultUserName"));
    txtDomain->setText(cRegistryFunctions::GetRegistryString(HKEY_LOCAL_MACHINE, WinlogonKey, "DefaultDomainName"));
    chkShowAgain->setChecked(cRegistryFunctions::GetRegistryDWORD(HKEY_LOCAL_MACHINE, ReminderKey, "NoReminder", 0) == 1);
    mCanKeepPassword = SecretStore::Current().Available();
    lblPasswordStore->setText(mCanKeepPassword
                                  ? "The password is kept in this computer's secret store."
                                  : "This computer has no secret store, so a password cannot be kept: automatic logon "
                                    "needs a password set up outside Corvane.");
    applyEnabling();

    connect(chkAutomaticLogon, &QCheckBox::toggled, this, &frmSignOnHelper::applyEnabling);
    connect(chkShowAgain, &QCheckBox::toggled, this, [](bool on) {
        cRegistryFunctions::SetRegistryDWORD(HKEY_LOCAL_MACHINE, ReminderKey, "NoReminder", on ? 1 : 0);
    });
    connect(cmdOk, &uHoverButton::Click, this, &frmSignOnHelper::cmdOk_Click);
}

bool frmSignOnHelper::ShouldDisplay()
{
    if (cRegistryFunctions::GetRegistryDWORD(HKEY_LOCAL_MACHINE, ReminderKey, "NoReminder", 0) != 0)
        return false;
    return cGeneralFunctions::Val(cRegistryFunctions::GetRegistryString(HKEY_LOCAL_MACHINE, WinlogonKey, "AutoAdminLogon")) == 0;
}

void frmSignOnHelper::applyEnabling()
{
    const bool on = chkAutomaticLogon->isChecked();
    txtUsername->setEnabled(on);
    txtPassword->setEnabled(on && mCanKeepPassword);
    txtDomain->setEnabled(on);
}

void frmSignOnHelper::cmdOk_Click()
{
    QStringList failed;
    if (!cRegistryFunctions::SetRegistryString(HKEY_LOCAL_MACHINE, WinlogonKey, "AutoAdminLogon",
                                               chkAutomaticLogon->isChecked() ? "1" : "0"))
        failed << "the automatic logon switch";
    if (!cRegistryFunctions::SetRegistryString(HKEY_LOCAL_MACHINE, WinlogonKey, "DefaultUsername",
                                               txtUsername->text().trimmed()))
        failed << "the user name";
    // The password is kept exactly as typed, and only in the secret store.
    const QString password = txtPassword->text();
    if (!password.isEmpty()) {
        if (SecretStore::Current().Store("DefaultPassword", txtUsername->text().trimmed(), password))
            cRegistryFunctions::DeleteRegistryValue(HKEY_LOCAL_MACHINE, WinlogonKey, "DefaultPassword");
        else
            failed << "the password (this computer's secret store did not take it)";
    }
    if (!cRegistryFunctions::SetRegistryString(HKEY_LOCAL_MACHINE, WinlogonKey, "DefaultDomainName",
                                               txtDomain->text().trimmed()))
        failed << "the domain";
    if (!failed.isEmpty()) {
        platform::Ui().MsgBox("The automatic logon was not set up completely: " + failed.join(", ")
                                  + " could not be stored.",
                              platform::vbExclamation, {});
        return;
    }
    accept();
}
