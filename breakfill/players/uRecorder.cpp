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
    connect(cmdRecord, &uHoverButton::Click, this, &uRecorder::RecordClicked);
    connect(cmdStop, &uHoverButton::Click, this, &uRecorder::StopClicked);
}

void uRecorder::SetRecorder(std::shared_ptr<IAudioRecorder> recorder)
{
    if (mRecorder)
        disconnect(mRecorder.get(), nullptr, this, nullptr);
    mRecorder = std::move(recorder);
    if (mRecorder)
        connect(mRecorder.get(), &IAudioRecorder::StateChanged, this, &uRecorder::Refresh);
    Refresh();
}

void uRecorder::SetGraphicsRenderer(const cGraphicsRenderer& renderer)
{
    DialogLook::Fill(this, renderer.MainColour(), renderer.TextColour());
    DialogLook::SkinButton(cmdRecord, renderer);
    DialogLook::SkinButton(cmdStop, renderer);
}

void uRecorder::Refresh()
{
    const bool recording = mRecorder && mRecorder->State() != IAudioRecorder::arsIdle;
    const auto item = mRecorder ? mRecorder->Item() : nullptr;
    lblState->setText(recording && item ? "Recording into cart " + item->ItemReference() : QString("Recorder"));
    cmdRecord->SetEnabled(mRecorder && !recording);
    cmdStop->SetEnabled(recording);
}

void uRecorder::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    const qint32 w = Twips::FromPixelsX(width());
    const qint32 inner = qMax(150, w - 120);
    lblState->setGeometry(Twips::Rect(60, 45, inner, 510));
    const qint32 h = DoubleHeightButtons ? 600 : 360;
    const qint32 bw = qMax(150, (inner - 30) / 2);
    cmdRecord->setGeometry(Twips::Rect(60, 885, bw, h));
    cmdStop->setGeometry(Twips::Rect(60 + bw + 30, 885, bw, h));
}
