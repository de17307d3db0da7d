/*
 * Hosts the pad control and feeds it by three roads: runs of carts from the audio browser and the
 * report windows, single clips through TakeClip, and carts the pad itself asks for through
 * CartRequest. The window registers itself as the target for the runs when built and withdraws in
 * its destructor.
 */
#include "breakfill/players/frmPad.h"

#include "breakfill/adverts/HotKeyRoute.h"
#include "breakfill/players/AudioManipulation_FN.h"
#include "breakfill/players/frmAudioBrowser.h"
#include "breakfill/players/uPad.h"
#include "services/Globals.h"
#include "services/Tools4_DirectoryEvents.h"
#include "controls/dialogs/DialogLook.h"
#include "controls/render/Twips.h"
#include "controls/render/cGraRendSvc.h"
#include "controls/render/cGraphicsRenderer.h"
#include "platform/audio/IAudioPlayers.h"
#include "platform/directory/IDirectory.h"
#include "platform/playout/IHardDiskItemList.h"
#include "breakfill/reports/ReportWindowsFN.h"

#include <QPointer>

frmPad::frmPad(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("frmPad");
    setWindowTitle("Pad");
    // The players' hot keys come first.
    HotKeyRoute::Attach(this, QString());
    cGraRendSvc renderers;
    const auto renderer = renderers.DefaultGraphicsRenderer();
    DialogLook::Fill(this, renderer->LightColour(), renderer->TextColour());
    ctlPad = new uPad(this);
    ctlPad->SetGraphicsRenderer(renderer);
    setMinimumSize(Twips::ToPixelsX(MinWidth), Twips::ToPixelsY(MinHeight));
    resize(Twips::ToPixelsX(MinWidth), Twips::ToPixelsY(StartHeight));
    const ProgramGlobals& g = Globals();
    ctlPad->SetPlayoutAudio(g.gPlayoutSystemAudio);
    ctlPad->SetPlayers(g.gPlayers);
    if (g.gDirectory)
        ctlPad->SetCurrentUser(g.gDirectory->CurrentUser());
    connect(ctlPad, &uPad::CartRequest, this, &frmPad::CartRequest);
    // The list counts from 1. The display is refreshed once, after the whole run has been added.
    auto take = [this](const IHardDiskItemList& items) {
        for (qint32 i = 1; i <= items.Count(); ++i)
            ctlPad->AddItem(items.Item(i).Item, false);
        ctlPad->RefreshDisplay();
        ctlPad->EndUpdate();
        // The pad comes up to show the run it was given.
        showNormal();
        raise();
    };
    frmAudioBrowser::SetPadTarget(take);
    ReportWindowsFN::SetPadSink([take](const IHardDiskItemList& items, QString&) {
        take(items);
        return true;
    });
}

// Both targets hold a function that captures this window, so they must be emptied before it goes;
// a later run would otherwise call into a destroyed object.
frmPad::~frmPad()
{
    frmAudioBrowser::SetPadTarget(nullptr);
    ReportWindowsFN::SetPadSink(nullptr);
}

void frmPad::TakeClip(std::shared_ptr<IHardDiskItem> clip)
{
    ctlPad->AddItem(std::move(clip), true);
    ctlPad->RefreshDisplay();
}

// The answer travels back through the reference, so the signal has to be delivered directly. An
// empty Cart starts the browser at a free personal cart.
void frmPad::CartRequest(QString& Cart)
{
    frmAudioBrowser* browser = frmAudioBrowser::Shared();
    if (!browser)
        return;
    browser->SetHDReference(Cart.isEmpty() ? GetFreePersonalCart() : Cart);
    // Keeps the user from starting a second request here while the browser waits.
    setEnabled(false);
    const QPointer<frmPad> self(this);
    const bool stayed = browser->ShowAndWait();
    // The program may have closed while the browser waited, with this window.
    if (!self)
        return;
    setEnabled(true);
    activateWindow();
    // All three tests must pass before Cart is touched; otherwise the caller keeps the number it
    // sent.
    if (stayed && !browser->Cancelled && Tools4_Common::CanEditCart(browser->HDReference(), true))
        Cart = browser->HDReference();
}

// The pad keeps a margin of 60 twips on each side: a window 6600 wide gives it 6480. A minimised
// window is skipped, so the pad keeps its last size.
void frmPad::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (isMinimized())
        return;
    const qint32 w = Twips::FromPixelsX(width()), h = Twips::FromPixelsY(height());
    ctlPad->setGeometry(Twips::Rect(60, 60, w - 120, h - 120));
}
