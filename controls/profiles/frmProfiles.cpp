/*
 * Shows one button per row supplied by the model and returns the name the model holds when the
 * window is done. The selection lives in the model alone: clicks and arrow keys change it there,
 * and markSelected then repaints the buttons from it. The white panel and its buttons send their
 * events through eventFilter, so arrow keys are handled before the focused widget sees them.
 * GetProfileName drives everything: it lays out, runs the window modally when there is a choice to
 * make, then reads the answer.
 */
#include "controls/profiles/frmProfiles.h"

#include "controls/dialogs/DialogLook.h"
#include "controls/profiles/ModalWindowFN.h"
#include "controls/profiles/ProfilePicturesFN.h"
#include "controls/render/Twips.h"
#include "controls/render/uHoverButton.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>

namespace {
QRect pixels(qint32 left, qint32 top, qint32 width, qint32 height)
{
    return QRect(Twips::ToPixelsX(left), Twips::ToPixelsY(top), Twips::ToPixelsX(width), Twips::ToPixelsY(height));
}
} // namespace

frmProfiles::frmProfiles(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Choose Profile:");
    setWindowFlags(DialogLook::FixedBorder);
    setFont(QFont("Tahoma", 8));
    mPicProfiles = new QWidget(this);
    mPicProfiles->setObjectName("picProfiles");
    mPicProfiles->setAutoFillBackground(true);
    QPalette pal = mPicProfiles->palette();
    pal.setColor(QPalette::Window, Qt::white);
    mPicProfiles->setPalette(pal);
    mPicProfiles->setFocusPolicy(Qt::StrongFocus);
    // Lets the dialog see the panel's keys first; each profile button gets the same filter in
    // layOut.
    mPicProfiles->installEventFilter(this);

    mOK = new QPushButton("OK", this);
    mOK->setObjectName("cmdOK");
    mOK->setDefault(true);
    mCancel = new QPushButton("Cancel", this);
    mCancel->setObjectName("cmdCancel");
    connect(mOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(mCancel, &QPushButton::clicked, this, [this] { reject(); });
}

// Bounds-checked, so with three buttons j = 3 gives mButtons[2], while 0 and 4 give nullptr.
// markSelected relies on this when the model's selected index matches no button.
uHoverButton* frmProfiles::hovProfile(int j) const
{
    if (j < 1 || j > static_cast<int>(mButtons.size()))
        return nullptr;
    return mButtons[j - 1];
}

// The layout runs before the count is read. With fewer than two profiles no window appears, and
// the answer is whatever the model settled on during Layout.
QString frmProfiles::GetProfileName(const QString& DefaultProfile)
{
    layOut(DefaultProfile);
    if (mModel.NumberProfiles() >= 2)
        ModalWindowFN::Run(*this);
    // From here closeEvent hands a close to QDialog instead of treating it as the user's close
    // box.
    mUnloading = true;
    hide();
    return mModel.ChosenProfile();
}

// Buttons are reused between calls: missing ones are created, the rest refreshed, and the surplus
// deleted. With seven buttons and five new rows, the first five are refilled and the last two go.
void frmProfiles::layOut(const QString& defaultProfile)
{
    mModel.Layout(defaultProfile);
    const auto& rows = mModel.Buttons();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i >= mButtons.size()) {
            auto* b = new uHoverButton(mPicProfiles);
            b->setObjectName(QString("hovProfile%1").arg(i + 1));
            b->SetStyle(hcOption);
            b->SetAlignPictureV(hcaTop);
            b->SetAlignTextV(hcaBottom);
            b->SetBorderPopup(false);
            b->SetShowFocusRect(false);
            b->SetHighlightTextColour(0x000000);
            b->SetFont(QFont("Tahoma", 8));
            b->setFocusPolicy(Qt::StrongFocus);
            b->installEventFilter(this);
            // Captured by value as the button's fixed number. It stays right because buttons are
            // added and removed only at the back.
            const int j = static_cast<int>(i) + 1;
            connect(b, &uHoverButton::Click, this, [this, j] { hovProfile_Click(j); });
            mButtons.push_back(b);
        }
        uHoverButton* b = mButtons[i];
        const auto& row = rows[i];
        b->setGeometry(pixels(row.Left, row.Top, cProfileChooserModel::ButtonWidth, cProfileChooserModel::ButtonHeight));
        b->SetPicture(ProfilePicturesFN::KindPicture(row.Kind, 32).pixmap(32, 32));
        // A long description is cut to the room under the picture, never drawn over it; the
        // tip then gives it whole.
        uHoverButtonLayout::tyLayoutInput in = b->LayoutInput();
        // The fit is measured on the full new caption, not on the text the button may still carry
        // from an earlier layout.
        in.Caption = row.Caption;
        const QString shown = uHoverButtonLayout::FitCaption(in, b->TextMeasure());
        b->SetCaption(shown);
        b->setToolTip(shown == row.Caption ? row.ToolTip : row.ToolTip + "\n" + row.Caption);
        b->setProperty("Tag", row.Name);
        b->setVisible(true);
        b->raise();
    }
    // Runs before markSelected, which walks mButtons and must not meet a button without a row.
    while (mButtons.size() > rows.size()) {
        delete mButtons.back();
        mButtons.pop_back();
    }
    markSelected(false);

    mPicProfiles->setGeometry(pixels(cProfileChooserModel::AreaLeft, cProfileChooserModel::AreaTop,
                                     mModel.AreaWidth(), mModel.AreaHeight()));
    const tyPOSITION cancel = mModel.CancelPosition();
    const tyPOSITION ok = mModel.OkPosition();
    mCancel->setGeometry(pixels(cancel.Left, cancel.Top, cancel.Width, cancel.Height));
    mOK->setGeometry(pixels(ok.Left, ok.Top, ok.Width, ok.Height));
    setFixedSize(Twips::ToPixelsX(mModel.InnerWidth()), Twips::ToPixelsY(mModel.InnerHeight()));
    // The panel, not a button, starts with the focus: arrows reach handleKey through the filter,
    // and Enter falls through to the default OK button.
    mPicProfiles->setFocus();
}

// Recolours all buttons on each call, so the previous mark is cleared without being remembered.
// The focus follows only when asked, which the arrow keys do.
void frmProfiles::markSelected(bool focus)
{
    uHoverButton* marked = hovProfile(mModel.SelectedButton());
    // The marked button in the selection's colours: its sunken edge alone is barely seen.
    for (uHoverButton* b : mButtons) {
        b->SetBackColour(b == marked ? 0x8000000D : 0x8000000F);
        b->SetForeColour(b == marked ? 0x8000000E : 0x80000012);
        // The highlighted text colour changes with the mark too; otherwise a marked button would
        // show black highlighted text on the selection background.
        b->SetHighlightTextColour(b == marked ? 0x8000000E : 0x000000);
    }
    if (marked) {
        marked->SetValue(true);
        if (focus)
            marked->setFocus();
    }
}

void frmProfiles::showEvent(QShowEvent* event)
{
    // Activation sets the height again from the buttons.
    setFixedHeight(Twips::ToPixelsY(mModel.InnerHeight()));
    QDialog::showEvent(event);
}

// Returns true when the key is an arrow, whether or not the model moved, and false for other keys
// so that callers pass them on.
bool frmProfiles::handleKey(int key)
{
    using R = cProfileChooserModel::enKeyResult;
    R result = R::Ignored;
    switch (key) {
    case Qt::Key_Left: result = mModel.KeyLeft(); break;
    case Qt::Key_Right: result = mModel.KeyRight(); break;
    case Qt::Key_Up: result = mModel.KeyUp(); break;
    case Qt::Key_Down: result = mModel.KeyDown(); break;
    default: return false;
    }
    if (result == R::Moved)
        markSelected(true);
    // Up and Down that cannot move are consumed too, so focus never wanders off the grid.
    return true;
}

bool frmProfiles::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (handleKey(key->key()))
            return true;
        // The filter is installed only on the panel and the profile buttons, so anything but the
        // panel is a button. Enter and Escape are taken here for buttons; the panel leaves them to
        // QDialog.
        const bool onButton = watched != mPicProfiles;
        if (onButton && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            cmdOK_Click();
            return true;
        }
        if (onButton && key->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonDblClick && watched != mPicProfiles) {
        // The first click of the pair has chosen the button already; make sure of it.
        const auto found = std::find(mButtons.begin(), mButtons.end(), watched);
        if (found != mButtons.end())
            hovProfile_Click(static_cast<int>(found - mButtons.begin()) + 1);
        cmdOK_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmProfiles::keyPressEvent(QKeyEvent* event)
{
    if (handleKey(event->key()))
        return;
    QDialog::keyPressEvent(event);
}

void frmProfiles::hovProfile_Click(int j)
{
    mModel.Click(j);
    markSelected(false);
}

// The model may refuse, and the window then stays open.
void frmProfiles::cmdOK_Click()
{
    if (mModel.Ok())
        accept();
}

// The model is told before the modal loop ends, because GetProfileName reads ChosenProfile
// straight afterwards.
void frmProfiles::reject()
{
    mModel.Cancel();
    QDialog::reject();
}

void frmProfiles::closeEvent(QCloseEvent* event)
{
    if (!mUnloading) {
        // The close box: an empty answer; the window stays loaded until the call ends.
        mModel.CloseBox();
        event->ignore();
        // Calls the base class directly, so the override above does not also report a Cancel to
        // the model.
        QDialog::reject();
        return;
    }
    QDialog::closeEvent(event);
}
