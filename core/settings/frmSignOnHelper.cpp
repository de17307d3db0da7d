/*
 * Shows the Windows automatic logon values from the registry and writes them back on OK, with a
 * typed password going to SecretStore instead. The constructor builds the controls, loads them,
 * sets what is enabled and only then connects the signals, so loading writes nothing back. After
 * that the tick box, together with mCanKeepPassword, which is read once while loading, decides
 * which boxes can be used. applyEnabling() puts that into effect, and eventFilter() and whyOff()
 * explain it to a user who clicks a box that is off.
 */
#include "core/settings/frmSignOnHelper.h"

#include "controls/dialogs/DialogLook.h"
#include "controls/render/cGraRendSvc.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/uHoverButton.h"
#include "core/settings/frmSignOnHelperLayout.h"
#include "core/settings/SecretStore.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cControlFunctions.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cRegistryFunctions.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolTip>

frmSignOnHelper::frmSignOnHelper(QWidget* parent) : QDialog(parent)
{
    using namespace frmSignOnHelperLayout;
    setObjectName("frmSignOnHelper");
    setWindowTitle("Windows Automatic Logon");
    setFixedSize(Twips::ToPixelsX(InnerWidth), Twips::ToPixelsY(InnerHeight));
    const auto renderer = cGraRendSvc().DefaultGraphicsRenderer();
    DialogLook::Fill(this, renderer->MainColour(), renderer->TextColour());
    // Returns the widget with its own type, so a control can be created, given its owner and named
    // in one expression. The names are the ones used in the layout tables that DialogLook::Place
    // gets below.
    auto named = [](auto* w, QWidget* parent, const char* name) {
        w->setParent(parent);
        w->setObjectName(name);
        return w;
    };
    auto* label1 = named(new QLabel("It has been detected that this PC is not setup to automatically logon to Windows(tm) "
                                    "when it starts. If this is because you are using a Novell logon client then you can "
                                    "ignore this message.  Otherwise please enter the details below."),
                         this, "Label1");
    label1->setWordWrap(true);
    label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    chkAutomaticLogon = named(new QCheckBox("Automatically Logon"), this, "chkAutomaticLogon");
    auto* frame = named(new QGroupBox, this, "fraDetails");
    named(new QLabel("Username:"), frame, "Label2");
    txtUsername = named(new QLineEdit, frame, "txtUsername");
    named(new QLabel("Password:"), frame, "Label3");
    txtPassword = named(new QLineEdit, frame, "txtPassword");
    txtPassword->setEchoMode(QLineEdit::Password);
    named(new QLabel("Domain:"), frame, "lblDomainDesc");
    txtDomain = named(new QLineEdit, frame, "txtDomain");
    lblPasswordStore = named(new QLabel, this, "lblPasswordStore");
    lblPasswordStore->setWordWrap(true);
    lblPasswordStore->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    chkShowAgain = named(new QCheckBox("Don't show this window again "), this, "chkShowAgain");
    cmdOk = named(new uHoverButton, this, "cmdOk");
    cmdOk->SetCaption("OK");
    DialogLook::SkinButton(cmdOk, *renderer);
    DialogLook::Place(this, Window);
    // The boxes and their labels belong to the frame, so they have a table of their own that
    // counts from the frame's corner.
    DialogLook::Place(frame, Details);
    // Entering a box selects its whole text; a click into one that is off says why.
    for (QLineEdit* box : {txtUsername, txtPassword, txtDomain}) {
        // The dialog filters the events of its own boxes: eventFilter() sees a click before the
        // box does.
        box->installEventFilter(this);
        cControlFunctions::SelectAllOnFocus(box);
    }

    // Loading.
    chkAutomaticLogon->setChecked(
        cGeneralFunctions::StoredFlag(cRegistryFunctions::GetRegistryString(HKEY_LOCAL_MACHINE, WinlogonKey, "AutoAdminLogon")));
    txtUsername->setText(cRegistryFunctions::GetRegistryString(HKEY_LOCAL_MACHINE, WinlogonKey, "DefaultUserName"));
    txtDomain->setText(cRegistryFunctions::GetRegistryString(HKEY_LOCAL_MACHINE, WinlogonKey, "DefaultDomainName"));
    chkShowAgain->setChecked(cRegistryFunctions::GetRegistryDWORD(HKEY_LOCAL_MACHINE, ReminderKey, "NoReminder", 0) == 1);
    mCanKeepPassword = SecretStore::Current().Available();
    lblPasswordStore->setText(mCanKeepPassword
                                  ? "The password is kept in this computer's secret store."
                                  : "This computer has no secret store, so a password cannot be kept: automatic logon "
                                    "needs a password set up outside Corvane.");
    if (!mCanKeepPassword) {
        // Where the Password box would take the focus, the note does, marked: what a user
        // types there (a password, out of habit) goes nowhere instead of into Domain.
        txtPassword->setPlaceholderText("Not available on this computer (see below)");
        lblPasswordStore->setStyleSheet("QLabel:focus { border: 2px solid palette(highlight); }");
        // Only a widget that takes the focus can be put in the order.
        lblPasswordStore->setFocusPolicy(Qt::TabFocus);
        // The two calls chain user name, note and domain, so the note takes the password box's
        // turn when the user presses Tab.
        setTabOrder(txtUsername, lblPasswordStore);
        setTabOrder(lblPasswordStore, txtDomain);
    }
    // Called directly because toggled is not connected yet, and because a box that is loaded
    // unticked would not send it.
    applyEnabling();

    connect(chkAutomaticLogon, &QCheckBox::toggled, this, &frmSignOnHelper::applyEnabling);
    // This flag is stored at the moment of the click, not on OK, so the choice holds however the
    // window is left.
    connect(chkShowAgain, &QCheckBox::toggled, this, [](bool on) {
        cRegistryFunctions::SetRegistryDWORD(HKEY_LOCAL_MACHINE, ReminderKey, "NoReminder", on ? 1 : 0);
    });
    connect(cmdOk, &uHoverButton::Click, this, &frmSignOnHelper::cmdOk_Click);
    cmdOk->SetDefault(true);
}

bool frmSignOnHelper::ShouldDisplay()
{
    // This flag wins: when it is set, the answer is false whatever AutoAdminLogon holds.
    if (cRegistryFunctions::GetRegistryDWORD(HKEY_LOCAL_MACHINE, ReminderKey, "NoReminder", 0) != 0)
        return false;
    return !cGeneralFunctions::StoredFlag(cRegistryFunctions::GetRegistryString(HKEY_LOCAL_MACHINE, WinlogonKey, "AutoAdminLogon"));
}

bool frmSignOnHelper::eventFilter(QObject* watched, QEvent* e)
{
    // A click into a box that is off leaves the focus where it was, so what is typed next
    // (a password, say) would land in the box before it: the focus leaves the boxes, and
    // the user is told why this one is off.
    if (e->type() == QEvent::MouseButtonPress)
        if (auto* box = qobject_cast<QLineEdit*>(watched); box && !box->isEnabled()) {
            // The note has a focus policy only while the missing secret store is what keeps the
            // password box off. With the tick box clear, the dialog itself takes the focus.
            if (box == txtPassword && lblPasswordStore->focusPolicy() != Qt::NoFocus)
                lblPasswordStore->setFocus(Qt::MouseFocusReason);
            else
                setFocus(Qt::MouseFocusReason);
            QToolTip::showText(static_cast<QMouseEvent*>(e)->globalPosition().toPoint(), whyOff(box), box);
            // The press ends here and is not passed on to the box.
            return true;
        }
    return QDialog::eventFilter(watched, e);
}

QString frmSignOnHelper::whyOff(const QLineEdit* box) const
{
    // Tested first, because a clear tick box turns off all three boxes. Only once it is ticked
    // does the missing secret store become the reason for the password box.
    if (!chkAutomaticLogon->isChecked())
        return QStringLiteral("Tick \"Automatically Logon\" to enter the details.");
    if (box == txtPassword && !mCanKeepPassword)
        return lblPasswordStore->text();
    // No reason is left to give: applyEnabling() turns a box off only for the two causes above.
    return {};
}

void frmSignOnHelper::applyEnabling()
{
    // Ticked on a computer without a secret store, this leaves user name and domain on, the
    // password box off with the note's text as its tooltip, and the note in the Tab order.
    // Unticked, all three boxes are off and the note is out of the order.
    const bool on = chkAutomaticLogon->isChecked();
    txtUsername->setEnabled(on);
    txtPassword->setEnabled(on && mCanKeepPassword);
    txtDomain->setEnabled(on);
    // Has to follow the setEnabled calls, since the tooltip depends on the state they leave.
    for (QLineEdit* box : {txtUsername, txtPassword, txtDomain})
        box->setToolTip(box->isEnabled() ? QString() : whyOff(box));
    // The note stands in the Tab order only while it is the reason the box is skipped.
    lblPasswordStore->setFocusPolicy(on && !mCanKeepPassword ? Qt::TabFocus : Qt::NoFocus);
}

void frmSignOnHelper::cmdOk_Click()
{
    // A failed write does not stop the ones after it. The names of all that failed go into one
    // message, such as "the user name, the domain could not be stored".
    QStringList failed;
    if (!cRegistryFunctions::SetRegistryString(HKEY_LOCAL_MACHINE, WinlogonKey, "AutoAdminLogon",
                                               chkAutomaticLogon->isChecked() ? "1" : "0"))
        failed << "the automatic logon switch";
    // User name and domain are written even when the tick box is clear, because a disabled box
    // keeps its text.
    if (!cRegistryFunctions::SetRegistryString(HKEY_LOCAL_MACHINE, WinlogonKey, "DefaultUsername",
                                               txtUsername->text().trimmed()))
        failed << "the user name";
    // The password is kept only in the secret store, without blanks around it.
    const QString password = txtPassword->text().trimmed();
    // The constructor does not fill the password box, so an empty one means no new password was
    // typed, and whatever is stored stays. Changing only the domain therefore does not lose the
    // password.
    if (!password.isEmpty()) {
        // The registry's own DefaultPassword value is deleted only after the store has taken the
        // new password, so a failed store leaves the old value where it was.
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
        // The window stays open for another try. The values that were stored are not taken back,
        // and the next OK writes them again.
        return;
    }
    accept();
}
