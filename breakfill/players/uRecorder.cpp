/*
 * Shows what a recorder is doing and offers four buttons for it. The buttons only emit signals,
 * and the host does the recording work. The recorder's StateChanged signal then leads to Refresh,
 * which sets the text and the enabled buttons, so the display follows the recorder's real state
 * and not the click.
 */
#include "breakfill/players/uRecorder.h"

#include "controls/dialogs/DialogLook.h"
#include "controls/render/Twips.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/uHoverButton.h"
#include "platform/audio/IAudioRecorder.h"

#include <QLabel>

uRecorder::uRecorder(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    lblState = new QLabel(this);
    lblState->setObjectName("lblState");
    lblState->setWordWrap(true);
    cmdRecord = new uHoverButton(this);
    cmdRecord->setObjectName("cmdRecord");
    cmdRecord->SetCaption("Record");
    cmdStop = new uHoverButton(this);
    cmdStop->setObjectName("cmdStop");
    cmdStop->SetCaption("Stop");
    cmdTransportB = new uHoverButton(this);
    cmdTransportB->setObjectName("cmdTransportB");
    cmdTransportB->SetCaption("Pause");
    cmdTransportB->setToolTip("Pause the recording, or go on with a paused one");
    cmdTransportC = new uHoverButton(this);
    cmdTransportC->setObjectName("cmdTransportC");
    cmdTransportC->SetCaption("Cancel");
    cmdTransportC->setToolTip("Cancel the recording and keep nothing of it");
    connect(cmdRecord, &uHoverButton::Click, this, &uRecorder::RecordClicked);
    connect(cmdStop, &uHoverButton::Click, this, &uRecorder::StopClicked);
    connect(cmdTransportB, &uHoverButton::Click, this, &uRecorder::TransportBClicked);
    connect(cmdTransportC, &uHoverButton::Click, this, &uRecorder::TransportCClicked);
}

void uRecorder::SetRecorder(std::shared_ptr<IAudioRecorder> recorder)
{
    // If the old recorder lives on elsewhere, its state changes must no longer reach this control.
    if (mRecorder)
        disconnect(mRecorder.get(), nullptr, this, nullptr);
    mRecorder = std::move(recorder);
    if (mRecorder)
        connect(mRecorder.get(), &IAudioRecorder::StateChanged, this, &uRecorder::Refresh);
    // The new recorder may already be running, so its state is read at once and not at its next
    // change. With null this turns all four buttons off.
    Refresh();
}

void uRecorder::SetGraphicsRenderer(const cGraphicsRenderer& renderer)
{
    // The renderer is used only during this call and not kept, so changed colours need another
    // call.
    DialogLook::Fill(this, renderer.MainColour(), renderer.TextColour());
    DialogLook::SkinButton(cmdRecord, renderer);
    DialogLook::SkinButton(cmdStop, renderer);
    DialogLook::SkinButton(cmdTransportB, renderer);
    DialogLook::SkinButton(cmdTransportC, renderer);
}

void uRecorder::Refresh()
{
    const qint32 state = mRecorder ? mRecorder->State() : qint32(IAudioRecorder::arsIdle);
    // Any state but idle counts as recording, a paused one included, which keeps Stop and Cancel
    // available during a pause.
    const bool recording = state != IAudioRecorder::arsIdle;
    const bool paused = state == IAudioRecorder::arsPaused;
    const auto item = mRecorder ? mRecorder->Item() : nullptr;
    // The cart is named only when the recorder has an item. Until then the text stays "Recorder",
    // even in a running state.
    lblState->setText(recording && item ? (paused ? "Paused in cart " : "Recording into cart ") + item->ItemReference()
                                        : QString("Recorder"));
    cmdRecord->SetEnabled(mRecorder && !recording);
    cmdStop->SetEnabled(recording);
    cmdTransportB->SetCaption(paused ? "Resume" : "Pause");
    // This test is narrower than the one for Stop: pausing is offered only in the recording and
    // paused states, not in every state other than idle.
    cmdTransportB->SetEnabled(state == IAudioRecorder::arsRecording || paused);
    cmdTransportC->SetEnabled(recording);
}

void uRecorder::SetDoubleHeightButtons(bool on)
{
    DoubleHeightButtons = on;
    layOut();
}

void uRecorder::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layOut();
}

void uRecorder::layOut()
{
    const qint32 w = Twips::FromPixelsX(width());
    const qint32 inner = qMax(150, w - 120);
    // Record and Stop where the players have their buttons, Pause and Cancel above them. Two
    // rows of taller buttons and the state line fill the players' design height (1380).
    const qint32 h = DoubleHeightButtons ? 510 : 360;
    // The upper row is reckoned back from the lower one. Plain buttons give rows at 495 and 885,
    // ending at 1245, and taller ones give rows at 300 and 840, ending at 1350.
    const qint32 bottomRow = DoubleHeightButtons ? 840 : 885, topRow = bottomRow - 30 - h;
    // The state line takes what is left above the upper row: 420 twips with plain buttons, 225
    // with taller ones.
    lblState->setGeometry(Twips::Rect(60, 45, inner, qMax(150, topRow - 45 - 30)));
    // Two columns share the width with a gap of 30. An inner width of 1200 gives 585 each, so the
    // second column starts at 675.
    const qint32 bw = qMax(150, (inner - 30) / 2);
    cmdTransportB->setGeometry(Twips::Rect(60, topRow, bw, h));
    cmdTransportC->setGeometry(Twips::Rect(60 + bw + 30, topRow, bw, h));
    cmdRecord->setGeometry(Twips::Rect(60, bottomRow, bw, h));
    cmdStop->setGeometry(Twips::Rect(60 + bw + 30, bottomRow, bw, h));
}
