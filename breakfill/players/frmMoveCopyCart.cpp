/*
 * Builds a window round a model that carries one cart to another number. The source label and the
 * destination box hold the numbers; their text is copied into the model before it looks up a cart
 * or carries one out. A change of the box's text runs showDestination, so the item, the waveform
 * and the Move and Copy states follow both typing and the find buttons. The user's choice lives in
 * the model and is painted back by applyChoice. Closing clears what the opener set.
 */
#include "breakfill/players/frmMoveCopyCart.h"
#include "services/WindowClosing.h"

#include "breakfill/adverts/HotKeyRoute.h"
#include "breakfill/players/PlayerPreferences.h"
#include "breakfill/players/frmMoveCopyCartLayout.h"
#include "breakfill/players/uHDItem.h"
#include "breakfill/players/uWaveform.h"
#include "services/Globals.h"
#include "services/Tools4_DirectoryEvents.h"
#include "controls/dialogs/DialogLook.h"
#include "controls/render/cGraRendSvc.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/uHoverButton.h"
#include "platform/directory/IDirectory.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/vmfunctions/cControlFunctions.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

// The order matters: the widgets are made, then named, then placed, and the box's textChanged is
// connected before the box is first filled, so that the filling already updates the destination
// side.
frmMoveCopyCart::frmMoveCopyCart(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("frmMoveCopyCart");
    setWindowTitle("Move/Copy Cart");
    WindowClosing::WatchBusy(this, [this] { return mModel.Busy(); });
    // The players' hot keys come first.
    HotKeyRoute::Attach(this, QString());
    setFixedSize(Twips::ToPixelsX(frmMoveCopyCartLayout::InnerWidth), Twips::ToPixelsY(frmMoveCopyCartLayout::InnerHeight));
    cGraRendSvc renderers;
    const auto renderer = renderers.DefaultGraphicsRenderer();
    DialogLook::Fill(this, renderer->MainColour(), renderer->TextColour());

    lblSourceCartDesc = new QLabel("From:", this);
    lblSourceCartNumber = new QLabel(this);
    picSource = new QWidget(this);
    lblDestinationCartDesc = new QLabel("To:", this);
    txtDestinationCartNumber = new QLineEdit(this);
    picDestination = new QWidget(this);
    for (QWidget* pic : {picSource, picDestination})
        DialogLook::Fill(pic, renderer->InnerColour(), renderer->TextColour());
    hdSource = new uHDItem(this);
    hdDest = new uHDItem(this);
    waveSource = new uWaveform(this);
    waveDestination = new uWaveform(this);
    // Worked out once from the renderer's three factors and used for both draw colours of both
    // waveforms; this window does not compute it again later.
    const qint32 draw = cMoveCopyCartModel::WaveformColour(renderer->RedCustomFactor(), renderer->GreenCustomFactor(),
                                                           renderer->BlueCustomFactor());
    for (uWaveform* w : {waveSource, waveDestination}) {
        w->SetBackColour(0xFFFFFF);
        w->SetDrawColours(draw, draw);
    }
    for (uHDItem* h : {hdSource, hdDest}) {
        h->SetGraphicsRenderer(renderer);
        h->SetRemovable(false);
    }
    cmdFindNextEmptyCart = new uHoverButton(this);
    cmdFindNextEmptyCart->SetCaption(">");
    cmdFindNextEmptyCart->setToolTip("Next empty cart");
    cmdFindNextPersonal = new uHoverButton(this);
    cmdFindNextPersonal->SetCaption("Find next Personal Cart");
    optMove = new uHoverButton(this);
    optMove->SetCaption("Move");
    optCopy = new uHoverButton(this);
    optCopy->SetCaption("Copy");
    cmdOK = new uHoverButton(this);
    cmdOK->SetCaption("OK");
    cmdCancel = new uHoverButton(this);
    cmdCancel->SetCaption("Cancel");
    for (uHoverButton* b : {cmdFindNextEmptyCart, cmdFindNextPersonal, optMove, optCopy, cmdOK, cmdCancel})
        DialogLook::SkinButton(b, *renderer);
    for (uHoverButton* b : {optMove, optCopy}) {
        b->SetStyle(hcOption);
        b->SetBackColour(renderer->MainColour());
    }
    for (uHoverButton* b : {cmdFindNextEmptyCart, cmdFindNextPersonal})
        b->SetBackColour(renderer->InnerColour());

    // The names tie the widgets to the rows of frmMoveCopyCartLayout::Places, so each must be
    // spelled as it is there and set before Place runs. A new widget needs a pair here and a row
    // in that table.
    const std::pair<const char*, QWidget*> named[] = {
        {"lblSourceCartDesc", lblSourceCartDesc}, {"lblSourceCartNumber", lblSourceCartNumber},
        {"picSource", picSource}, {"hdSource", hdSource}, {"waveSource", waveSource},
        {"lblDestinationCartDesc", lblDestinationCartDesc}, {"txtDestinationCartNumber", txtDestinationCartNumber},
        {"cmdFindNextEmptyCart", cmdFindNextEmptyCart}, {"picDestination", picDestination}, {"hdDest", hdDest},
        {"waveDestination", waveDestination}, {"cmdFindNextPersonal", cmdFindNextPersonal}, {"optMove", optMove},
        {"optCopy", optCopy}, {"cmdOK", cmdOK}, {"cmdCancel", cmdCancel}};
    for (const auto& [name, w] : named)
        w->setObjectName(name);
    DialogLook::Place(this, frmMoveCopyCartLayout::Places);
    // The backdrops are siblings of these four and cover the same ground: picSource spans 120 to
    // 4080 twips across, hdSource 180 to 4020. Raising them keeps them visible whatever order the
    // widgets are created in.
    for (QWidget* w : {static_cast<QWidget*>(hdSource), static_cast<QWidget*>(waveSource),
                       static_cast<QWidget*>(hdDest), static_cast<QWidget*>(waveDestination)})
        w->raise();

    const auto& audio = Globals().gPlayoutSystemAudio;
    if (audio && (audio->CapabilityBits() & IPlayoutSystemAudio::pscNumericCarts)) {
        // The box takes as many digits as the last cart's number has: a last cart of "9999" allows
        // four. The lower limit of 1 matters when LastCart gives an empty text, as a maximum
        // length of 0 would refuse all typing.
        txtDestinationCartNumber->setMaxLength(qMax(1, int(audio->LastCart({}).size())));
        txtDestinationCartNumber->setValidator(
            new QRegularExpressionValidator(QRegularExpression("[0-9]*"), txtDestinationCartNumber));
    }
    txtDestinationCartNumber->installEventFilter(this);
    cControlFunctions::SelectAllOnFocus(txtDestinationCartNumber);
    connect(txtDestinationCartNumber, &QLineEdit::textChanged, this, [this] { showDestination(); });
    // The search starts from what the box holds and leaves its result in the model's Destination.
    // The box is rewritten only on success, which in turn refreshes the destination side through
    // textChanged.
    connect(cmdFindNextEmptyCart, &uHoverButton::Click, this, [this] {
        mModel.Destination = txtDestinationCartNumber->text();
        if (mModel.FindNextEmptyCart())
            txtDestinationCartNumber->setText(mModel.Destination);
    });
    // The box is not copied first, because showDestination has put its text in the model at the
    // last change.
    connect(cmdFindNextPersonal, &uHoverButton::Click, this, [this] {
        if (mModel.FindNextPersonal())
            txtDestinationCartNumber->setText(mModel.Destination);
    });
    connect(optMove, &uHoverButton::Click, this, [this] { mModel.SetChoice(cMoveCopyCartModel::mcMove); });
    connect(optCopy, &uHoverButton::Click, this, [this] { mModel.SetChoice(cMoveCopyCartModel::mcCopy); });
    connect(cmdOK, &uHoverButton::Click, this, &frmMoveCopyCart::ok);
    connect(cmdCancel, &uHoverButton::Click, this, &frmMoveCopyCart::cancel);

    const auto& dir = Globals().gDirectory;
    if (const auto user = dir ? dir->CurrentUser() : nullptr) {
        // From the user's own area, or from the audiowall's start for a user without one.
        const QString first = user->Preferences().ReadSetting(PlayerPreferences::PersonalCartFirst, "");
        txtDestinationCartNumber->setText(first);
        // Set directly as well, because setText raises no textChanged when the text stays the
        // same, as with an empty setting in the empty box.
        mModel.Destination = first;
        if (mModel.FindNextEmptyCart())
            txtDestinationCartNumber->setText(mModel.Destination);
    }
    // Without a user, or with no cart found, the box may never have changed, so the first look-up
    // and the button states are asked for here.
    showDestination();
}

// Deleting the window without closing it does not pass through closeEvent, so the opener's
// settings are cleared here too.
frmMoveCopyCart::~frmMoveCopyCart()
{
    mModel.ClearOpenerSettings();
}

// ok() and cancel() both end here through close(). The window object may outlive the closing, so
// both waveforms are emptied rather than left with the last carts' drawings.
void frmMoveCopyCart::closeEvent(QCloseEvent* e)
{
    waveSource->Clear();
    waveDestination->Clear();
    // Every road out (the close box too) leaves the next opener to set them afresh.
    mModel.ClearOpenerSettings();
    QWidget::closeEvent(e);
}

void frmMoveCopyCart::SetMoveMode(bool move)
{
    mModel.SetMoveMode(move);
    applyChoice();
}

// Both options are set from the model's one choice, so they cannot both be on.
void frmMoveCopyCart::applyChoice()
{
    optMove->SetValue(mModel.Choice() == cMoveCopyCartModel::mcMove);
    optCopy->SetValue(mModel.Choice() == cMoveCopyCartModel::mcCopy);
}

// The label is the store for the source number: showSource and ok() read it back from there.
void frmMoveCopyCart::SetSourceCart(const QString& cart)
{
    lblSourceCartNumber->setText(cart);
    showSource();
}

bool frmMoveCopyCart::waveformsShown()
{
    const auto& audio = Globals().gPlayoutSystemAudio;
    return audio && audio->AudiowallSettings().WaveformOption();
}

// The old waveform goes first, so nothing stale remains when the cart isn't found or waveforms are
// off. It ends in showDestination because the Move and Copy states have to be asked again once the
// source has changed.
void frmMoveCopyCart::showSource()
{
    waveSource->Clear();
    mModel.Source = lblSourceCartNumber->text();
    const auto& audio = Globals().gPlayoutSystemAudio;
    const auto item = audio ? audio->HardDiskItem(mModel.Source.trimmed(), 3) : nullptr;
    hdSource->SetHardDiskItem(item);
    if (item && waveformsShown())
        waveSource->LoadFile(item->AudioFileName());
    showDestination();
}

// Runs at each change of the box, so typing "120" looks up "1", "12" and "120" in turn. The
// model's Destination must be set before CopyEnabled and MoveEnabled are asked, or they would
// answer for the previous number. Blanks are trimmed for the look-up only; the model keeps the
// text as typed.
void frmMoveCopyCart::showDestination()
{
    waveDestination->Clear();
    mModel.Destination = txtDestinationCartNumber->text();
    const auto& audio = Globals().gPlayoutSystemAudio;
    const auto item = audio ? audio->HardDiskItem(mModel.Destination.trimmed(), 3) : nullptr;
    hdDest->SetHardDiskItem(item);
    optCopy->SetEnabled(mModel.CopyEnabled());
    optMove->SetEnabled(mModel.MoveEnabled());
    if (item && waveformsShown())
        waveDestination->LoadFile(item->AudioFileName());
}

// Success closes the window, and a failure looks both carts up again. With any other outcome the
// window stays open as it is, so the user can change the number and try again.
void frmMoveCopyCart::ok()
{
    mModel.Source = lblSourceCartNumber->text();
    mModel.Destination = txtDestinationCartNumber->text();
    const auto outcome = mModel.Carry();
    if (outcome == cMoveCopyCartModel::mcoDone) {
        close();
        return;
    }
    if (outcome == cMoveCopyCartModel::mcoFailed) {
        showSource();
        showDestination();
    }
}

void frmMoveCopyCart::cancel()
{
    // Emptied before closing, so an opener that reads Tag afterwards finds no destination.
    mModel.Tag.clear();
    mModel.ClearOpenerSettings();
    close();
}

// M, C and N work in either case. No option button is pressed on this road, so applyChoice has to
// move the marks. Other keys return before accept(), since the base class ignores them to let them
// travel on.
void frmMoveCopyCart::keyPressEvent(QKeyEvent* e)
{
    const QString t = e->text();
    if (t.compare("M", Qt::CaseInsensitive) == 0) {
        mModel.SetChoice(cMoveCopyCartModel::mcMove);
        applyChoice();
    } else if (t.compare("C", Qt::CaseInsensitive) == 0) {
        mModel.SetChoice(cMoveCopyCartModel::mcCopy);
        applyChoice();
    } else if (t.compare("N", Qt::CaseInsensitive) == 0) {
        // Raises the button's own signal, so the key runs the same search as a click.
        emit cmdFindNextEmptyCart->Click();
    } else {
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
}

// Digits, Backspace and the arrows pass on to the box, as their text is not a single letter. A
// letter is held back from the box even when keyPressEvent has no use for it.
bool frmMoveCopyCart::eventFilter(QObject* o, QEvent* e)
{
    if (o == txtDestinationCartNumber) {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            // Letters are the window's keys, even in the number box.
            if (k->text().size() == 1 && k->text().at(0).isLetter()) {
                keyPressEvent(k);
                return true;
            }
        }
    }
    return QWidget::eventFilter(o, e);
}
