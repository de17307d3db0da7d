/*
 * Shows one audio player and works it from buttons. A click on Cue, Play, Pause or Stop first asks
 * the host through a signal, then commands the player unless the host cancelled, then calls
 * Refresh. Refresh alone derives the texts, the enabled buttons and the timer from the player, and
 * the player's own signals and the timer lead there too. Dragged texts are judged by the host,
 * whose answer comes back in an effect number.
 */
#include "breakfill/players/uPlayer.h"

#include "controls/dialogs/DialogLook.h"
#include "controls/render/Twips.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/uHoverButton.h"
#include "platform/audio/IAudioPlayer.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>

uPlayer::uPlayer(QWidget* parent) : QWidget(parent)
{
    setAcceptDrops(true);
    setAutoFillBackground(true);
    lblTitle = new QLabel(this);
    lblTitle->setObjectName("lblTitle");
    lblCart = new QLabel(this);
    lblCart->setObjectName("lblCart");
    lblTime = new QLabel(this);
    lblTime->setObjectName("lblTime");
    lblTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The struct holds references to the member pointers, so the assignment in the loop sets
    // cmdCue, cmdPlay and the others themselves.
    struct B { uHoverButton*& b; const char* name; const char* caption; };
    for (const B& b : {B{cmdCue, "cmdCue", "Cue"}, B{cmdPlay, "cmdPlay", "Play"}, B{cmdPause, "cmdPause", "Pause"},
                       B{cmdStop, "cmdStop", "Stop"}, B{cmdList, "cmdList", "List"}}) {
        b.b = new uHoverButton(this);
        b.b->setObjectName(b.name);
        b.b->SetCaption(b.caption);
    }
    connect(cmdPlay, &uHoverButton::Click, this, [this] {
        // It starts as false, so the command goes ahead when nobody listens. The host answers
        // through the reference, which needs a direct connection: the value is read as soon as
        // emit returns.
        bool cancel = false;
        emit PlayRequest(cancel);
        if (!cancel && mPlayer)
            mPlayer->PlayHeldItem();
        Refresh();
    });
    connect(cmdPause, &uHoverButton::Click, this, [this] {
        bool cancel = false;
        emit PauseRequest(cancel);
        if (!cancel && mPlayer)
            mPlayer->Pause();
        Refresh();
    });
    connect(cmdCue, &uHoverButton::Click, this, [this] {
        bool cancel = false;
        emit CueRequest(cancel);
        // Cue loads the current cart again, and without a cart nothing is sent to the player.
        if (!cancel && mPlayer && mPlayer->CurrentItem())
            mPlayer->CueItem(mPlayer->CurrentItem());
        Refresh();
    });
    connect(cmdStop, &uHoverButton::Click, this, [this] {
        bool cancel = false;
        emit StopRequest(cancel);
        // Stop has a second question besides the cancel. It is asked even after a cancel, and both
        // answers must permit the stop.
        bool allow = true;
        emit CommandCheck(18, allow);
        if (!cancel && allow && mPlayer)
            mPlayer->Stop(0);
        Refresh();
    });
    connect(cmdList, &uHoverButton::Click, this, &uPlayer::ListClick);
    mRefresh.setInterval(100);
    connect(&mRefresh, &QTimer::timeout, this, &uPlayer::Refresh);
}

void uPlayer::SetGraphicsRenderer(std::shared_ptr<cGraphicsRenderer> renderer)
{
    mRenderer = std::move(renderer);
    // A null renderer is stored, but the colours already applied stay.
    if (!mRenderer)
        return;
    DialogLook::Fill(this, mRenderer->MainColour(), mRenderer->TextColour());
    for (uHoverButton* b : {cmdCue, cmdPlay, cmdPause, cmdStop, cmdList})
        DialogLook::SkinButton(b, *mRenderer);
}

void uPlayer::SetPlayer(std::shared_ptr<IAudioPlayer> player)
{
    // The old player and its list player are disconnected first. Otherwise, if others still hold
    // them, their signals would go on refreshing this control.
    if (mPlayer) {
        disconnect(mPlayer.get(), nullptr, this, nullptr);
        if (const auto list = mPlayer->ListPlayer())
            disconnect(list.get(), nullptr, this, nullptr);
    }
    mPlayer = std::move(player);
    if (mPlayer) {
        connect(mPlayer.get(), &IAudioPlayer::StateChanged, this, [this] { Refresh(); });
        // The List button follows whether the player holds a list.
        if (const auto list = mPlayer->ListPlayer())
            connect(list.get(), &IListPlayer::PlayerEvent, this, [this] { Refresh(); });
    }
    Refresh();
}

void uPlayer::SetPlayerTitle(const QString& title)
{
    mTitle = title;
    Refresh();
}

void uPlayer::SetDoubleHeightButtons(bool on)
{
    // Setting the public field directly would leave the buttons as they are until the next resize,
    // so the change goes through here.
    DoubleHeightButtons = on;
    layOut();
}

void uPlayer::Refresh()
{
    // Without a player the control still draws: number 0, idle state, no cart and zero times.
    const qint32 n = mPlayer ? mPlayer->Number() : 0;
    lblTitle->setText(mTitle.isEmpty() ? QString("Player %1").arg(n) : mTitle);
    const auto item = mPlayer ? mPlayer->CurrentItem() : nullptr;
    lblCart->setText(item ? item->ItemReference() + "  " + item->ItemTitle() : QString("(no cart)"));
    const qint32 state = mPlayer ? mPlayer->State() : IAudioPlayer::apsIdle;
    const double length = item ? qMax(0.0f, item->PlayLength(1)) : 0.0;
    const double position = mPlayer ? mPlayer->Position() : 0.0;
    lblTime->setText(cTimeFunctions::FormatTime(position, 1) + " / " + cTimeFunctions::FormatTime(length, 1));
    // A stopped player plays its cart again from the start, as its key does.
    cmdPlay->SetEnabled(state == IAudioPlayer::apsCued || state == IAudioPlayer::apsPaused
                        || (state == IAudioPlayer::apsIdle && item));
    cmdPause->SetEnabled(state == IAudioPlayer::apsPlaying);
    // Stop is offered in every state but idle, so a cued or paused player can be stopped too.
    cmdStop->SetEnabled(state != IAudioPlayer::apsIdle);
    cmdCue->SetEnabled(item != nullptr);
    cmdList->SetEnabled(mPlayer && mPlayer->ListMode());
    // The timer calls Refresh again every 100 ms to move the time on while playing. The first
    // Refresh that finds another state stops it.
    if (state == IAudioPlayer::apsPlaying)
        mRefresh.start();
    else
        mRefresh.stop();
}

void uPlayer::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layOut();
}

void uPlayer::layOut()
{
    const qint32 w = Twips::FromPixelsX(width());
    const qint32 inner = qMax(300, w - 120);
    // Double-height buttons take room from the three text lines, so the buttons stay inside
    // the control's design height.
    const qint32 lineTop = DoubleHeightButtons ? 30 : 45, lineHeight = DoubleHeightButtons ? 225 : 255,
                 linePitch = lineHeight + (DoubleHeightButtons ? 0 : 15);
    lblTitle->setGeometry(Twips::Rect(60, lineTop, inner, lineHeight));
    lblCart->setGeometry(Twips::Rect(60, lineTop + linePitch, inner, lineHeight));
    lblTime->setGeometry(Twips::Rect(60, lineTop + 2 * linePitch, inner, lineHeight));
    const qint32 buttonHeight = DoubleHeightButtons ? 600 : 360;
    const qint32 top = DoubleHeightButtons ? lineTop + 3 * linePitch + 30 : 885;
    // Five buttons share the width with four gaps of 30. An inner width of 1500 gives 276 each,
    // and the last one ends at 1560, level with the text lines.
    const qint32 bw = qMax(150, (inner - 4 * 30) / 5);
    qint32 x = 60;
    for (uHoverButton* b : {cmdCue, cmdPlay, cmdPause, cmdStop, cmdList}) {
        b->setGeometry(Twips::Rect(x, top, bw, buttonHeight));
        x += bw + 30;
    }
}

void uPlayer::mousePressEvent(QMouseEvent* e)
{
    QWidget::mousePressEvent(e);
    // A plain label leaves mouse presses to its parent, so a press on the cart text arrives here
    // and is told apart by position.
    if (childAt(e->position().toPoint()) == lblCart)
        emit ItemMouse();
    else
        emit MouseActivity();
}

void uPlayer::dragEnterEvent(QDragEnterEvent* e)
{
    // Entering asks the same question as moving over the player.
    dragMoveEvent(e);
}

void uPlayer::dragMoveEvent(QDragMoveEvent* e)
{
    // Zero means refusal, so a drag without text, or one the host does not answer, is ignored.
    // Only 1 accepts it.
    qint32 effect = 0;
    if (e->mimeData()->hasText())
        emit DragOverText(e->mimeData()->text(), effect);
    if (effect == 1)
        e->acceptProposedAction();
    else
        e->ignore();
}

void uPlayer::dropEvent(QDropEvent* e)
{
    // The drop is asked about afresh through its own signal, and the answer given while dragging
    // is not reused.
    qint32 effect = 0;
    if (e->mimeData()->hasText())
        emit DropText(e->mimeData()->text(), effect);
    if (effect == 1)
        e->acceptProposedAction();
    else
        e->ignore();
    // The host may have given the player another cart while handling the drop.
    Refresh();
}
