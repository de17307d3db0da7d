/*
 * Builds a settings dialog from the rows of a model and passes every edit straight back to that
 * model under the row's key. The constructor turns each row into a tick box, a spin box or a line
 * edit, the last with a Browse button for folders. OK asks the model to store and closes the
 * window when it does not refuse; Cancel closes it without storing. Display wraps this up for
 * callers, and the model must outlive the dialog because it is held by reference.
 */
#include "breakfill/shell/frmSettingsPage.h"

#include "breakfill/shell/cSettingsPageModel.h"
#include "breakfill/shell/frmSettingsPageLayout.h"
#include "controls/dialogs/DialogLook.h"
#include "controls/dialogs/DialogPresenter.h"
#include "controls/render/cGraRendSvc.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/uHoverButton.h"
#include "platform/ui/UiService.h"

#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace L = frmSettingsPageLayout;

frmSettingsPage::frmSettingsPage(cSettingsPageModel& model, QWidget* parent, bool skinned)
    : QDialog(parent), mModel(model)
{
    setObjectName("frmSettingsPage");
    setWindowTitle(model.Caption());
    setWindowFlags(DialogLook::FixedBorder);
    const int rows = int(model.Rows().size());
    // The height follows the row count: three rows put the buttons at 120 + 3 * 390 + 120 = 1410
    // twips and make the inner height 1410 + 375 + 120 = 1905.
    setFixedSize(Twips::ToPixelsX(L::InnerWidth), Twips::ToPixelsY(L::InnerHeight(rows)));
    cGraRendSvc renderers;
    const auto renderer = renderers.DefaultGraphicsRenderer();
    if (skinned)
        DialogLook::Fill(this, renderer->MainColour(), renderer->TextColour());

    for (int i = 0; i < rows; ++i) {
        const tySettingRow& row = model.Rows()[size_t(i)];
        const L::tyRowPlace place = L::RowPlace(i);
        QWidget* field = nullptr;
        if (row.Kind == tySettingRow::skCheck) {
            auto* box = new QCheckBox(row.Caption, this);
            box->setChecked(row.Value.toBool());
            box->setGeometry(Twips::Rect(place.Check));
            // Connected after the starting value is set, so filling the box does not count as an
            // edit in the model. The key is copied into the lambda because row is a reference
            // local to this pass of the loop.
            connect(box, &QCheckBox::toggled, this, [this, key = row.Key](bool on) { mModel.SetValue(key, on); });
            field = box;
        } else {
            auto* label = new QLabel(row.Caption, this);
            label->setObjectName("lbl" + row.Key);
            label->setGeometry(Twips::Rect(place.Label));
            if (row.Kind == tySettingRow::skNumber) {
                auto* spin = new QSpinBox(this);
                // The range goes in before the value, since a spin box cuts a value to its current
                // range: with the default 0 to 99, a stored 500 would become 99.
                spin->setRange(row.Minimum, row.Maximum);
                spin->setValue(row.Value.toInt());
                connect(spin, &QSpinBox::valueChanged, this, [this, key = row.Key](int v) { mModel.SetValue(key, v); });
                field = spin;
            } else {
                auto* edit = new QLineEdit(row.Value.toString(), this);
                edit->setCursorPosition(0); // a long folder shows where it begins
                connect(edit, &QLineEdit::textChanged, this,
                        [this, key = row.Key](const QString& t) { mModel.SetValue(key, t); });
                field = edit;
            }
            field->setGeometry(Twips::Rect(place.Field));
            label->setBuddy(field);
            if (row.Kind == tySettingRow::skFolder) {
                auto* browse = new uHoverButton(this);
                browse->setObjectName(row.Key + "Browse");
                browse->SetCaption("Browse...");
                browse->setGeometry(Twips::Rect(place.Browse));
                if (skinned)
                    DialogLook::SkinButton(browse, *renderer);
                // The cast holds because a folder row is neither a tick box nor a number, so the
                // branch above made its field a line edit.
                auto* edit = static_cast<QLineEdit*>(field);
                connect(browse, &uHoverButton::Click, this, [edit, caption = row.Caption] {
                    platform::FileRequest r;
                    r.mode = platform::FileRequest::Folder;
                    r.title = caption;
                    // Qt works with forward slashes while the box shows the system's own
                    // separators, so the path is converted on the way in and again on the way out.
                    r.folder = QDir::fromNativeSeparators(edit->text());
                    const QStringList chosen = platform::Ui().ChooseFiles(r);
                    if (!chosen.isEmpty()) {
                        // Setting the text fires textChanged, which hands the chosen folder to the
                        // model; an empty choice leaves both box and model as they were.
                        edit->setText(QDir::toNativeSeparators(chosen.first()));
                        edit->setCursorPosition(0);
                    }
                });
                mBrowse.insert(row.Key, browse);
            }
        }
        // The key names the widget and also finds it again through Field, so keys have to be
        // unique within a page.
        field->setObjectName(row.Key);
        mFields.insert(row.Key, field);
    }
    cmdOK = new uHoverButton(this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->SetCaption("OK");
    cmdOK->setGeometry(Twips::Rect(L::OkPlace(rows)));
    cmdCancel = new uHoverButton(this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->SetCaption("Cancel");
    cmdCancel->setGeometry(Twips::Rect(L::CancelPlace(rows)));
    if (skinned)
        for (uHoverButton* b : {cmdOK, cmdCancel})
            DialogLook::SkinButton(b, *renderer);
    connect(cmdOK, &uHoverButton::Click, this, &frmSettingsPage::cmdOK_Click);
    connect(cmdCancel, &uHoverButton::Click, this, &frmSettingsPage::cmdCancel_Click);
    cmdOK->SetDefault(true);
    cmdCancel->SetCancel(true);
}

void frmSettingsPage::cmdOK_Click()
{
    // An empty string from Store means success. Otherwise it is the refusal text, shown unless the
    // model reports Declined, in which case the window just stays open without a message.
    const QString refusal = mModel.Store();
    if (!refusal.isEmpty()) {
        // The window stays open, so nothing chosen is lost.
        if (!mModel.Declined())
            platform::Ui().MsgBox(refusal, platform::vbExclamation, QString());
        return;
    }
    accept();
}

void frmSettingsPage::cmdCancel_Click()
{
    reject();
}

void frmSettingsPage::keyPressEvent(QKeyEvent* e)
{
    // Escape goes through the same slot as the Cancel button, and the event is not passed on to
    // QDialog.
    if (e->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool frmSettingsPage::Display(cSettingsPageModel& model, QWidget* parent, bool skinned)
{
    frmSettingsPage w(model, parent, skinned);
    DialogPresenter::Present(w, true);
    // Read after the modal run has ended: pressing OK on an unchanged page still gives false, as
    // does Cancel after edits.
    return w.result() == QDialog::Accepted && model.Changed();
}
