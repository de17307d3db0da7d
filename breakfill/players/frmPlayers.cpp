/*
 * Builds the players bar: a control and a floating list for each audio player, with the recorder
 * and a status strip. Player and recorder events go to cPlayersBarModel, which decides; its
 * signals and callbacks come back here to be carried out on the widgets. Players are numbered from
 * 1, and player n sits at index n - 1 in both ctlPlayer and ListWindows. User actions on the
 * controls generally end in focusHandOff, which returns the keyboard to the window that should
 * keep it.
 */
#include "breakfill/players/frmPlayers.h"

#include "breakfill/adverts/HotKeyRoute.h"
#include "breakfill/players/AudioPlayer_FN_Recording.h"
#include "breakfill/players/frmListPlayerList.h"
#include "breakfill/players/uPlayer.h"
#include "breakfill/players/uRecorder.h"
#include "controls/dialogs/DialogLook.h"
#include "controls/dialogs/frmProgress.h"
#include "controls/render/Twips.h"
#include "controls/render/cGraRendSvc.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/uPanel.h"
#include "controls/render/uStatus.h"
#include "platform/audio/IAudioPlayers.h"
#include "platform/playout/IAudioSettings.h"

#include <QCoreApplication>
#include <QEvent>

// The model is built from the member because the parameter has been moved from by then. Members
// are initialised in the order they are declared, so clsEvPlayers has to stand before mModel in
// the class.
frmPlayers::frmPlayers(std::shared_ptr<IAudioPlayers> players, QWidget* parent)
    : QWidget(parent), clsEvPlayers(std::move(players)), mModel(clsEvPlayers)
{
    setObjectName("frmPlayers");
    // The players' hot keys come first.
    HotKeyRoute::Attach(this, QString());
    cGraRendSvc renderers;
    const auto renderer = renderers.DefaultGraphicsRenderer();
    DialogLook::Fill(this, renderer->LightColour(), renderer->TextColour());
    pnlStatus = new uStatus(this);
    pnlStatus->setObjectName("pnlStatus");
    pnlStatus->SetGraphicsRenderer(renderer);
    pnlStatus->hide();
    // The player controls are created after the strip and would be stacked above it, so it is
    // raised each time it is shown.
    connect(pnlStatus, &uStatus::Show, this, [this] {
        pnlStatus->show();
        pnlStatus->raise();
    });
    connect(pnlStatus, &uStatus::Hide, pnlStatus, &QWidget::hide);
    for (uPanel** p : {&pnlSegueEditor, &pnlMicLive, &pnlSocial}) {
        *p = new uPanel(this);
        (*p)->hide();
    }
    pnlSegueEditor->setObjectName("pnlSegueEditor");
    pnlMicLive->setObjectName("pnlMicLive");
    pnlSocial->setObjectName("pnlSocial");
    ctlRecorder = new uRecorder(this);
    ctlRecorder->setObjectName("ctlRecorder");
    ctlRecorder->SetGraphicsRenderer(*renderer);
    ctlRecorder->hide();

    // Load.
    const qint32 count = clsEvPlayers ? clsEvPlayers->NumberPlayers() : 0;
    // There is at least one slot, left empty when there are no players.
    ListWindows.resize(size_t(std::max(1, count)));
    for (qint32 n = 1; n <= count; ++n) {
        auto* control = new uPlayer(this);
        control->setObjectName(QString("ctlPlayer_%1").arg(n));
        control->resize(control->width(), Twips::ToPixelsY(uPlayer::DesignHeight));
        ctlPlayer.push_back(control);
        auto* list = new frmListPlayerList(this);
        list->SetListPlayer(clsEvPlayers->Player(n)->ListPlayer());
        // The place is worked out at each call, so the list finds its player after the bar has
        // moved or been laid out again.
        list->PlayerPlace = [control] { return QRect(control->mapToGlobal(QPoint(0, 0)), control->size()); };
        // Looks at the bar's own callback at the time of the call, as that can be set after the
        // bar is built.
        list->CurrentModalForm = [this] { return CurrentModalForm ? CurrentModalForm() : nullptr; };
        ListWindows[size_t(n - 1)] = list;
        control->show();
        control->SetPlayer(clsEvPlayers->Player(n));
        wirePlayer(control, n);
    }
    if (clsEvPlayers) {
        ctlRecorder->SetRecorder(clsEvPlayers->Recorder());
        ctlRecorder->ShowLevels = false;
        connect(clsEvPlayers.get(), &IAudioPlayers::PlayerEvent, &mModel, &cPlayersBarModel::PlayerEvent);
        connect(clsEvPlayers.get(), &IAudioPlayers::RecorderEvent, &mModel, &cPlayersBarModel::RecorderEvent);
        // The answer goes back through the reference, so the call is direct.
        connect(
            clsEvPlayers.get(), &IAudioPlayers::CheckPlayerKeyCommand, &mModel,
            [this](qint32 n, qint32 command, bool& allow) { allow = mModel.CheckPlayerKeyCommand(n, command); },
            Qt::DirectConnection);
        // The record hot key records as the Record button does.
        if (const auto rec = clsEvPlayers->Recorder())
            connect(rec.get(), &IAudioRecorder::RecordRequested, this, &frmPlayers::recordClicked);
    }
    connect(ctlRecorder, &uRecorder::RecordClicked, this, &frmPlayers::recordClicked);
    connect(ctlRecorder, &uRecorder::StopClicked, this, [this] {
        if (clsEvPlayers && clsEvPlayers->Recorder())
            clsEvPlayers->Recorder()->StopRecording(IAudioRecorder::arsStopKeep);
        focusHandOff();
    });
    connect(ctlRecorder, &uRecorder::TransportBClicked, this, [this] {
        if (clsEvPlayers && clsEvPlayers->Recorder())
            clsEvPlayers->Recorder()->TransportB();
        focusHandOff();
    });
    connect(ctlRecorder, &uRecorder::TransportCClicked, this, [this] {
        if (clsEvPlayers && clsEvPlayers->Recorder())
            clsEvPlayers->Recorder()->TransportC();
        focusHandOff();
    });
    connect(&mModel, &cPlayersBarModel::ScanAudioStart, this, &frmPlayers::scanAudioStart);
    connect(&mModel, &cPlayersBarModel::ScanAudioProgress, this, &frmPlayers::scanAudioProgress);
    connect(&mModel, &cPlayersBarModel::ScanAudioEnd, this, &frmPlayers::scanAudioEnd);
    // The number is checked against the controls that exist, as it becomes an index.
    connect(&mModel, &cPlayersBarModel::PlayerItemChanged, this, [this](qint32 n) {
        if (n >= 1 && n <= qint32(ctlPlayer.size()))
            ctlPlayer[size_t(n - 1)]->Refresh();
    });
    // Customise recolours the shared renderer: the bar, its recorder and status and the players
    // that take its colours follow at once, as the rest of the main window does.
    connect(renderer.get(), &cGraphicsRenderer::FactorsChanged, this, [this] {
        const auto shared = cGraRendSvc().DefaultGraphicsRenderer();
        if (!shared)
            return;
        DialogLook::Fill(this, shared->LightColour(), shared->TextColour());
        pnlStatus->SetGraphicsRenderer(shared);
        ctlRecorder->SetGraphicsRenderer(*shared);
        for (uPlayer* player : ctlPlayer)
            if (player->GraphicsRenderer() == shared)
                player->SetGraphicsRenderer(shared);
        update();
    });
    mModel.Relayout = [this](bool show) { PositionCartPlayers(show); };
    mModel.RecordingChanged = [this](bool recording) {
        if (RecordingChanged)
            RecordingChanged(recording);
    };
    // Comes last because it works on the controls and the recorder made above, and it gives the
    // bar its first layout.
    UpdateSettings();
}

// The order matters: recording and playing are stopped while the model is still connected, then
// the model is cut off, then the windows go. The players object is shared and may outlive the bar.
frmPlayers::~frmPlayers()
{
    if (clsEvPlayers) {
        if (auto rec = clsEvPlayers->Recorder(); rec && rec->State() != IAudioRecorder::arsIdle)
            rec->StopRecording(IAudioRecorder::arsStopKeep);
        // The bar logs the plays, so a play still going ends here, logged at the length it played.
        for (qint32 n = 1; n <= clsEvPlayers->NumberPlayers(); ++n)
            if (const auto p = clsEvPlayers->Player(n); p && p->State() != IAudioPlayer::apsIdle)
                p->Stop(0);
        // Cut only after the stops, so that the events they raise still reach the model.
        disconnect(clsEvPlayers.get(), nullptr, &mModel, nullptr);
    }
    // Deleted ahead of the bar's other children, because each list holds a callback that uses its
    // player control. An entry already gone is null, and deleting null does nothing.
    for (auto& w : ListWindows)
        delete w.data();
    ListWindows.clear();
    // This window is created without a parent, so nothing else deletes it along with the bar.
    delete ScanProgress.data();
}

// Connects one control to the model under its number n, which each handler keeps by value. Several
// signals carry a reference for the answer and read it on return, so these handlers must run
// directly. Play, pause and cue only hand the focus on and leave their flag alone; for a stop, the
// model decides whether it is cancelled.
void frmPlayers::wirePlayer(uPlayer* control, qint32 n)
{
    connect(control, &uPlayer::PlayRequest, this, [this](bool&) { focusHandOff(); });
    connect(control, &uPlayer::PauseRequest, this, [this](bool&) { focusHandOff(); });
    connect(control, &uPlayer::CueRequest, this, [this](bool&) { focusHandOff(); });
    connect(control, &uPlayer::StopRequest, this, [this, n](bool& cancel) {
        cancel = mModel.StopRequest(n);
        focusHandOff();
    });
    // The current value of allow goes in as well, so the model can take the earlier verdict into
    // account.
    connect(control, &uPlayer::CommandCheck, this,
            [this, n](qint32 command, bool& allow) { allow = mModel.CommandCheck(n, command, allow); });
    // The effect shown while dragging depends on the text alone; the drop itself also depends on
    // the player.
    connect(control, &uPlayer::DragOverText, this,
            [](const QString& text, qint32& effect) { effect = cPlayersBarModel::DragOverEffect(text); });
    connect(control, &uPlayer::DropText, this,
            [this, n](const QString& text, qint32& effect) { effect = mModel.Drop(n, text); });
    // With no item in the player the focus stays where the click put it.
    connect(control, &uPlayer::ItemMouse, this, [this, n] {
        const auto p = clsEvPlayers ? clsEvPlayers->Player(n) : nullptr;
        if (p && p->CurrentItem())
            focusHandOff();
    });
    connect(control, &uPlayer::MouseActivity, this, &frmPlayers::focusHandOff);
    connect(control, &uPlayer::ListClick, this, [this, n] {
        const auto p = clsEvPlayers ? clsEvPlayers->Player(n) : nullptr;
        if (p && p->ListMode() && ListWindows[size_t(n - 1)])
            ListWindows[size_t(n - 1)]->SetFloating(true);
        focusHandOff();
    });
}

void frmPlayers::recordClicked()
{
    QString cart;
    AudioPlayer_FN::QuickRecord(cart, QString(), 0, false);
    focusHandOff();
}

// A start without an end before it replaces the old progress window. The user may close the window
// during the scan, which deletes it; ScanProgress then turns null, and the next progress call
// finds that out.
void frmPlayers::scanAudioStart(const QString& audioFile)
{
    delete ScanProgress.data();
    ScanProgress = new frmProgress();
    ScanProgress->setAttribute(Qt::WA_DeleteOnClose);
    ScanProgress->SetCurrentTaskCaption("Scanning " + audioFile);
    ScanProgress->SetProgress(0);
    ScanProgress->show();
}

void frmPlayers::scanAudioProgress(qint32 percent)
{
    if (ScanProgress)
        ScanProgress->SetProgress(qint16(qBound(0, percent, 100)));
    // Lets the progress window paint while the scan goes on. Pending events may also close and
    // delete that window, so it must not be used after this call without a new test.
    QCoreApplication::processEvents();
}

void frmPlayers::scanAudioEnd()
{
    delete ScanProgress.data();
    ScanProgress = nullptr;
}

// The focus is left alone when no callback is set or it names no window.
void frmPlayers::focusHandOff()
{
    if (CurrentModalForm)
        if (QWidget* w = CurrentModalForm())
            w->setFocus();
}

// Applies the audio settings to the controls that exist; it creates none, so a raised player count
// adds nothing here. Without settings the players take the shared colours and their options stay
// as they were.
void frmPlayers::UpdateSettings()
{
    if (!clsEvPlayers)
        return;
    const auto settings = clsEvPlayers->AudioSettings();
    cGraRendSvc renderers;
    const auto shared = renderers.DefaultGraphicsRenderer();
    const qint32 count = clsEvPlayers->NumberPlayers();
    for (qint32 n = 1; n <= count && n <= qint32(ctlPlayer.size()); ++n) {
        uPlayer* control = ctlPlayer[size_t(n - 1)];
        // The value -1 means the player has no colour of its own and uses the shared renderer.
        const qint32 colour = settings ? settings->PlayerColour(n) : -1;
        const auto current = control->GraphicsRenderer();
        if (colour != -1) {
            // A coloured player needs a renderer of its own, because recolouring the shared one
            // would change the whole bar. Going from -1 to a colour makes a new one, as does a
            // change of colour; a player whose own renderer already has that colour keeps it.
            if (!current || current == shared || current->MainColour() != colour) {
                auto own = renderers.NewGraphicsRenderer();
                own->SetToColour(colour);
                control->SetGraphicsRenderer(own);
            }
        } else if (current != shared) {
            control->SetGraphicsRenderer(shared);
        }
        if (settings) {
            control->PlayerOptionA = settings->PlayerOptionA();
            control->SetDoubleHeightButtons(settings->DoubleHeightButtons());
            control->SetPlayerTitle(settings->PlayerTitle(n));
            control->PlayerOptionC = settings->PlayerOptionC();
            control->PlayerOptionD = settings->PlayerOptionD();
        }
    }
    if (settings)
        ctlRecorder->SetDoubleHeightButtons(settings->DoubleHeightButtons());
    pnlSegueEditor->hide();
    PositionCartPlayers(mModel.ShowRecorder);
}

// The model works out the layout in twips and this method turns it into pixels. When the model
// returns false, the widgets stay as they are.
void frmPlayers::PositionCartPlayers(bool showRecorder)
{
    const bool minimised = isMinimized() || (MainMinimised && MainMinimised());
    cPlayersBarModel::tyLayout layout;
    if (!mModel.PositionCartPlayers(showRecorder, Twips::FromPixelsX(width()), minimised, layout))
        return;
    const int height = Twips::ToPixelsY(uPlayer::DesignHeight);
    for (size_t i = 0; i < ctlPlayer.size(); ++i) {
        uPlayer* control = ctlPlayer[i];
        // A player without a place, or beyond the end of the layout, is hidden. The conditional
        // yields a temporary, which the const reference keeps alive to the end of the loop body.
        const auto& place = i < layout.Players.size() ? layout.Players[i] : std::nullopt;
        if (place) {
            control->setGeometry(Twips::ToPixelsX(place->left()), 0, Twips::ToPixelsX(place->width()), height);
            control->show();
        } else {
            control->hide();
        }
    }
    pnlMicLive->hide();
    pnlSocial->hide();
    if (layout.RecorderShown)
        ctlRecorder->setGeometry(Twips::ToPixelsX(layout.Recorder.left()), 0, Twips::ToPixelsX(layout.Recorder.width()),
                                 height);
    ctlRecorder->setVisible(layout.RecorderShown);
}

void frmPlayers::AddStatusMessage(const QString& text)
{
    tyStatusMessage m;
    m.Message = text;
    m.Clickable = true;
    m.Status = cmtCaution;
    pnlStatus->AddStatusMessage(m);
}

// The strip is 590 twips shorter than the bar but never under 300: a bar 1000 high gives 410, and
// one 800 high gives 300, not 210. While minimised nothing is moved, so the last layout remains.
void frmPlayers::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (isMinimized() || (MainMinimised && MainMinimised()))
        return;
    PositionCartPlayers(mModel.ShowRecorder);
    const qint32 w = Twips::FromPixelsX(width()), h = Twips::FromPixelsY(height());
    pnlStatus->setGeometry(Twips::Rect(90, 60, w - 180, qMax(300, h - 590)));
}

void frmPlayers::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // This event comes on losing activation as well as on gaining it, so the second test limits
    // the hand-off to gaining it.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        focusHandOff();
}
