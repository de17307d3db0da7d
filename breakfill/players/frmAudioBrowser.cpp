/*
 * Wraps one uAudioBrowser control in a top-level window and turns its signals into actions on the
 * program's globals and on three installable callbacks: pad target, cart editor and import wizard.
 * The window and the callbacks sit in function-level statics, so a callback may be installed
 * before or after the window exists. A chooser call goes through ShowAndWait, and the outcome is
 * left in Cancelled: choosing a cart clears it, Escape and the close box set it. These three ways
 * out hide the window instead of destroying it; UnloadShared deletes the shared one.
 */
#include "breakfill/players/frmAudioBrowser.h"

#include "breakfill/adverts/HotKeyRoute.h"
#include "breakfill/players/uAudioBrowser.h"
#include "services/Globals.h"
#include "controls/dialogs/DialogLook.h"
#include "controls/dialogs/DialogPresenter.h"
#include "controls/render/cGraRendSvc.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/uHoverButton.h"
#include "platform/audio/IAudioPlayers.h"
#include "platform/directory/IDirectory.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/ui/UiService.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>

namespace {

// A QPointer turns null by itself when the window is deleted, so Shared() cannot return a dangling
// pointer.
QPointer<frmAudioBrowser>& shared()
{
    static QPointer<frmAudioBrowser> w;
    return w;
}

std::function<void(const IHardDiskItemList&)>& padTarget()
{
    static std::function<void(const IHardDiskItemList&)> f;
    return f;
}

std::function<void(const QString&)>& cartEditor()
{
    static std::function<void(const QString&)> f;
    return f;
}

std::function<void(QWidget*, qint32, const QString&)>& importWizard()
{
    static std::function<void(QWidget*, qint32, const QString&)> f;
    return f;
}

constexpr const char* kProduct = "Orvanta3";
constexpr const char* kPart = "AudioBrowser";

} // namespace

frmAudioBrowser::frmAudioBrowser(QWidget* parent) : QWidget(parent, Qt::Window)
{
    // The window has DesignLimits until SetDisplayMode(2) runs below. The signal connections come
    // last, so signals raised by the control during set-up do not reach the handlers.
    setObjectName("frmAudioBrowser");
    SetDescription(QString());
    cGraRendSvc renderers;
    const auto renderer = renderers.DefaultGraphicsRenderer();
    DialogLook::Fill(this, renderer->MainColour(), renderer->TextColour());
    ctlBrowser = new uAudioBrowser(this);
    // The players' hot keys come first, with the browser's current cart.
    HotKeyRoute::Attach(this, [this] { return ctlBrowser->CurrentCart(); });
    ctlBrowser->SetGraphicsRenderer(*renderer);
    ctlBrowser->cmdEdit->SetEnabled(bool(cartEditor()));
    ctlBrowser->cmdImportFiles->SetEnabled(bool(importWizard()));
    ctlBrowser->cmdImportCD->SetEnabled(bool(importWizard()));

    // Load.
    resize(Twips::ToPixelsX(mLimits.MinWidth), height());
    ctlBrowser->ShowEmptyCarts = true;
    ctlBrowser->FollowTypedNumber = true;
    SetDisplayMode(2);
    const ProgramGlobals& g = Globals();
    ctlBrowser->SetPlayoutAudio(g.gPlayoutSystemAudio);
    if (g.gDirectory) {
        ctlBrowser->SetUser(g.gDirectory->CurrentUser());
        ctlBrowser->StartUp(kProduct, kPart);
    }
    ctlBrowser->Activate();

    connect(ctlBrowser, &uAudioBrowser::DisplayModeChanged, this, &frmAudioBrowser::displayModeChanged);
    connect(ctlBrowser, &uAudioBrowser::HighlightChanged, this, &frmAudioBrowser::highlighted);
    connect(ctlBrowser, &uAudioBrowser::CartChosen, this, &frmAudioBrowser::chosen);
    connect(ctlBrowser, &uAudioBrowser::PlayCart, this, &frmAudioBrowser::play);
    connect(ctlBrowser, &uAudioBrowser::EditCart, this, &frmAudioBrowser::edit);
    connect(ctlBrowser, &uAudioBrowser::ImportFiles, this, [this](const QString& cart) {
        if (importWizard())
            importWizard()(this, 2, cart);
    });
    connect(ctlBrowser, &uAudioBrowser::ImportFromCD, this, [this](const QString& cart) {
        if (importWizard())
            importWizard()(this, 1, cart);
    });
    // The callback is looked up when the signal arrives, not when it is connected, so a target
    // installed or replaced later takes effect without reconnecting.
    connect(ctlBrowser, &uAudioBrowser::ItemsForPad, this, [](const IHardDiskItemList& items) {
        if (padTarget())
            padTarget()(items);
    });
}

frmAudioBrowser::~frmAudioBrowser()
{
    // The control is a child widget and is deleted only after this body, so it can still be called
    // here. The preview is stopped while the control still has its playout audio, which is taken
    // away further down.
    if (ctlBrowser->Previewing())
        ctlBrowser->StopPreview();
    // Takes the same product and part names that StartUp was given; change them together.
    ctlBrowser->ShutDown(kProduct, kPart);
    ctlBrowser->Closing();
    ctlBrowser->SetPlayoutAudio(nullptr);
    ctlBrowser->SetUser(nullptr);
    Cancelled = false;
}

frmAudioBrowser* frmAudioBrowser::Shared()
{
    return shared().data();
}

frmAudioBrowser* frmAudioBrowser::LoadShared()
{
    // Created without a parent, so no other widget deletes it: UnloadShared has to be called. A
    // second call returns the existing window.
    if (!shared())
        shared() = new frmAudioBrowser();
    return shared().data();
}

void frmAudioBrowser::UnloadShared()
{
    delete shared().data();
    shared() = nullptr;
}

void frmAudioBrowser::SetPadTarget(std::function<void(const IHardDiskItemList&)> target)
{
    padTarget() = std::move(target);
}

void frmAudioBrowser::SetCartEditor(std::function<void(const QString&)> open)
{
    cartEditor() = std::move(open);
    // Covers a window that is already loaded; one created later reads the callback in its
    // constructor. An empty function disables the button again.
    if (frmAudioBrowser* b = Shared())
        b->ctlBrowser->cmdEdit->SetEnabled(bool(cartEditor()));
}

void frmAudioBrowser::SetImportWizard(std::function<void(QWidget*, qint32, const QString&)> start)
{
    importWizard() = std::move(start);
    if (frmAudioBrowser* b = Shared()) {
        b->ctlBrowser->cmdImportFiles->SetEnabled(bool(importWizard()));
        b->ctlBrowser->cmdImportCD->SetEnabled(bool(importWizard()));
    }
}

void frmAudioBrowser::SetDescription(const QString& text)
{
    mDescription = text;
    // Only the caption falls back to the default text; Description() still returns the empty
    // string.
    setWindowTitle(text.isEmpty() ? QString("Audio Browser") : text);
}

QString frmAudioBrowser::HDReference() const
{
    return ctlBrowser->CurrentCart();
}

void frmAudioBrowser::SetHDReference(const QString& cart)
{
    platform::Ui().SetWaitCursor(true);
    ctlBrowser->SetCurrentCart(cart);
    platform::Ui().SetWaitCursor(false);
}

qint32 frmAudioBrowser::DisplayMode() const
{
    return ctlBrowser->DisplayMode();
}

void frmAudioBrowser::SetDisplayMode(qint32 mode)
{
    ctlBrowser->SetDisplayMode(mode);
    // Called directly because the constructor uses this method before DisplayModeChanged is
    // connected; without it the first mode's size limits would not be applied.
    displayModeChanged(mode);
}

bool frmAudioBrowser::ShowAndWait(bool modal)
{
    // Nobody there to choose (an unattended run) reads as a cancel.
    Cancelled = true;
    // The window may be deleted while Present waits, so after it returns no member may be touched
    // until this pointer has been tested.
    const QPointer<frmAudioBrowser> self(this);
    DialogPresenter::Present(*this, modal);
    if (!self)
        return false;
    // Shown again later as a window of its own, it blocks nothing.
    if (!isVisible())
        setWindowModality(Qt::NonModal);
    return true;
}

void frmAudioBrowser::displayModeChanged(qint32 mode)
{
    frmAudioBrowserLayout::tyLimits limits;
    // For a mode without limits of its own, mLimits and the window's size stay as they were.
    if (!frmAudioBrowserLayout::LimitsFor(mode, limits))
        return;
    mLimits = limits;
    setMinimumSize(Twips::ToPixelsX(limits.MinWidth), Twips::ToPixelsY(limits.MinHeight));
    setMaximumSize(Twips::ToPixelsX(limits.MaxWidth), Twips::ToPixelsY(limits.MaxHeight));
    // Keeps the current size as far as the new mode allows. Going from mode 1 (fixed at 10950 by
    // 9000 twips) to mode 2 keeps the width, which lies within 5610 to 90000, but cuts the height
    // to 7060, where minimum and maximum are equal.
    resize(qBound(Twips::ToPixelsX(limits.MinWidth), width(), Twips::ToPixelsX(limits.MaxWidth)),
           qBound(Twips::ToPixelsY(limits.MinHeight), height(), Twips::ToPixelsY(limits.MaxHeight)));
}

void frmAudioBrowser::highlighted(const QString&)
{
    // The spoken tool text is empty in this system: nothing to say.
}

void frmAudioBrowser::chosen(const QString&)
{
    // Cancelled is cleared before hiding because hiding is what lets a waiting ShowAndWait return,
    // and its caller then reads the flag.
    Cancelled = false;
    hide();
}

void frmAudioBrowser::play(const QString& cart)
{
    const ProgramGlobals& g = Globals();
    if (!g.gPlayers || !g.gPlayoutSystemAudio)
        return;
    // A cart for which no item comes back is skipped without a message, as is the whole request
    // when the players or the playout audio are absent.
    if (const auto item = g.gPlayoutSystemAudio->HardDiskItem(cart, 3))
        g.gPlayers->PlayItem(item, 0, 0);
}

void frmAudioBrowser::edit(const QString& cart)
{
    // An empty row's cart opens in the editor as a new cart.
    const auto& audio = Globals().gPlayoutSystemAudio;
    // Only the number's validity is tested, not whether the cart has any content.
    if (cartEditor() && audio && audio->IsValidCartNumber(cart))
        cartEditor()(cart);
}

void frmAudioBrowser::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // Activation changes arrive on losing activation too, hence the isActiveWindow test. Clearing
    // Cancelled here overrides the true set by ShowAndWait, so that value survives only if the
    // window never becomes active; after that, Escape or the close box must set it again.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        if (ctlBrowser->DisplayMode() != 3)
            ctlBrowser->Refresh();
        Cancelled = false;
    }
}

void frmAudioBrowser::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Loaded at start-up, it would come back under the windows made since: whoever waits
    // for a cart must see it.
    raise();
    activateWindow();
}

void frmAudioBrowser::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    ctlBrowser->setGeometry(0, 0, width(), height());
}

void frmAudioBrowser::keyPressEvent(QKeyEvent* e)
{
    // Accepting the event keeps Escape from travelling on to a parent.
    if (e->key() == Qt::Key_Escape) {
        Cancelled = true;
        hide();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void frmAudioBrowser::closeEvent(QCloseEvent* e)
{
    if (ctlBrowser->Previewing())
        ctlBrowser->StopPreview();
    // The close box only hides: the browser keeps its place for the next use.
    Cancelled = true;
    // Ignoring the event stops Qt from closing the window itself, so it has to be hidden by hand.
    e->ignore();
    hide();
}
