/*
 * Edits the two start-up options kept in a settings file. The constructor reads the file into a
 * check list, where an option is known by its string key, and keeps OK disabled until a value
 * changes. cmdOK_Click reads the keys back into a StartupOptions, has the choice confirmed, saves
 * it and closes the window. A refusal or a failed save leaves the window open, and Cancel writes
 * nothing.
 */
#include "breakfill/shell/frmBFSettings.h"

#include "breakfill/shell/BFSettingsFN.h"
#include "controls/dialogs/DialogLook.h"
#include "controls/dialogs/DialogPresenter.h"
#include "breakfill/shell/frmBFSettingsLayout.h"
#include "controls/render/cGraRendSvc.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/uHoverButton.h"
#include "platform/commonctl/uListSettings.h"
#include "platform/ui/UiService.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QTabWidget>

frmBFSettings::frmBFSettings(const QString& settingsFile, QWidget* parent) : QDialog(parent), mFile(settingsFile)
{
    setObjectName("frmBFSettings");
    setWindowTitle("Corvane Breakfill Settings");
    setWindowFlags(DialogLook::FixedBorder);
    setFixedSize(Twips::ToPixelsX(frmBFSettingsLayout::InnerWidth), Twips::ToPixelsY(frmBFSettingsLayout::InnerHeight));
    cGraRendSvc renderers;
    const auto renderer = renderers.DefaultGraphicsRenderer();
    DialogLook::Fill(this, renderer->MainColour(), renderer->TextColour());

    tbsSettings = new QTabWidget(this);
    // Made without a parent, since addTab takes the page over.
    auto* page = new QWidget;
    tbsSettings->addTab(page, "General Options");
    frmOtherOptions = new QGroupBox("Other Options:", page);
    ctlGeneral = new uListSettings(frmOtherOptions);
    cmdOK = new uHoverButton(this);
    cmdOK->SetCaption("OK");
    cmdCancel = new uHoverButton(this);
    cmdCancel->SetCaption("Cancel");
    for (uHoverButton* b : {cmdOK, cmdCancel})
        DialogLook::SkinButton(b, *renderer);
    const std::pair<const char*, QWidget*> named[] = {{"tbsSettings", tbsSettings},
                                                      {"frmOtherOptions", frmOtherOptions},
                                                      {"ctlGeneral", ctlGeneral},
                                                      {"cmdOK", cmdOK},
                                                      {"cmdCancel", cmdCancel}};
    for (const auto& [name, w] : named)
        w->setObjectName(name);
    // Positions are relative to a control's own parent, so the one table is applied to the three
    // parents in turn: frmOtherOptions at 120, 120 is measured on the tab's page, ctlGeneral at
    // 120, 330 inside the frame. The object names have to be set by now.
    for (QWidget* holder : {static_cast<QWidget*>(this), tbsSettings->widget(0), static_cast<QWidget*>(frmOtherOptions)})
        DialogLook::Place(holder, frmBFSettingsLayout::Places);

    ctlGeneral->Clear();
    // The group comes first, because both options name it by its key.
    ctlGeneral->AddGroup("STARTUP", "Breakfill startup options:");
    const BFSettingsFN::StartupOptions o = BFSettingsFN::Read(mFile);
    ctlGeneral->AddCheckItem("Startup.AutoLogin", "Attempt to Login to the 'Directory' with the Windows(TM) Login Name",
                             "STARTUP", o.AutoLogin);
    ctlGeneral->AddCheckItem("Startup.OpenPreviousDatabase", "Open the last database that was used.", "STARTUP",
                             o.OpenPreviousDatabase);
    cmdOK->SetEnabled(false);
    // Connected after the list is filled, so the filling can't enable OK. Setting an option back
    // to its first state doesn't disable the button again.
    connect(ctlGeneral, &uListSettings::ValueChanged, this, [this] { cmdOK->SetEnabled(true); });
    connect(cmdOK, &uHoverButton::Click, this, &frmBFSettings::cmdOK_Click);
    connect(cmdCancel, &uHoverButton::Click, this, &frmBFSettings::cmdCancel_Click);
    cmdOK->SetDefault(true);
    cmdCancel->SetCancel(true);
}

// The order of the tests matters: Value is asked only for a key that exists and isn't a group. An
// unknown key and the group key "STARTUP" both give false.
bool frmBFSettings::SettingValue(const QString& key) const
{
    return ctlGeneral->Exists(key) && !ctlGeneral->IsGroup(key) && ctlGeneral->Value(key);
}

void frmBFSettings::SetSettingValue(const QString& key, bool value)
{
    ctlGeneral->SetValue(key, value);
}

void frmBFSettings::cmdOK_Click()
{
    // The slot is public, so it can be called while the button is disabled; then nothing is saved.
    if (!cmdOK->isEnabled())
        return;
    // Starts from a fresh StartupOptions and fills both fields from the list. For the question,
    // the file is read again, so the choice is compared with what is stored now and not with what
    // was there when the window opened.
    BFSettingsFN::StartupOptions o;
    o.AutoLogin = SettingValue("Startup.AutoLogin");
    o.OpenPreviousDatabase = SettingValue("Startup.OpenPreviousDatabase");
    // Asked No, nothing is written and the window stays as it is.
    if (!BFSettingsFN::ConfirmAutoLogin(BFSettingsFN::Read(mFile), o))
        return;
    if (!BFSettingsFN::Save(mFile, o)) {
        // The window stays open, so nothing chosen is lost.
        platform::Ui().MsgBox(BFSettingsFN::SaveFailed, platform::vbExclamation, QString());
        return;
    }
    // Reached after a successful save and nowhere else, so an accepted result means that the file
    // was written.
    accept();
}

void frmBFSettings::cmdCancel_Click()
{
    reject();
}

// Escape is handed to Cancel as key code 27 and goes no further, so QDialog's own handling of
// Escape doesn't run as well.
void frmBFSettings::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        cmdCancel->AccessKeyPress(27);
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmBFSettings::Display(const QString& settingsFile, QWidget* parent)
{
    frmBFSettings w(settingsFile, parent);
    DialogPresenter::Present(w, true);
}
