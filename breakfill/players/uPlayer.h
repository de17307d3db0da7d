#pragma once

#include <QTimer>
#include <QWidget>
#include <memory>

class IAudioPlayer;
class cGraphicsRenderer;
class QLabel;
class uHoverButton;

// A cart player control: the cart, its position and length, and Cue, Play, Pause and Stop
// buttons. Each button asks its host first (the request may be cancelled); carts dragged
// onto it as "!VMHardDiskItem" texts are offered to the host.
class uPlayer : public QWidget {
    Q_OBJECT
public:
    static constexpr qint32 DesignHeight = 1380;

    explicit uPlayer(QWidget* parent = nullptr);

    std::shared_ptr<cGraphicsRenderer> GraphicsRenderer() const { return mRenderer; }
    void SetGraphicsRenderer(std::shared_ptr<cGraphicsRenderer> renderer);
    std::shared_ptr<IAudioPlayer> Player() const { return mPlayer; }
    void SetPlayer(std::shared_ptr<IAudioPlayer> player);
    // Settings copied from the audio settings.
    bool PlayerOptionA = false, DoubleHeightButtons = false, PlayerOptionC = false, PlayerOptionD = false;
    QString PlayerTitle() const { return mTitle; }
    void SetPlayerTitle(const QString& title);
    void SetDoubleHeightButtons(bool on);
    void Refresh();

    QLabel* lblTitle = nullptr;
    QLabel* lblCart = nullptr;
    QLabel* lblTime = nullptr;
    uHoverButton* cmdCue = nullptr;
    uHoverButton* cmdPlay = nullptr;
    uHoverButton* cmdPause = nullptr;
    uHoverButton* cmdStop = nullptr;
    uHoverButton* cmdList = nullptr;

signals:
    void PlayRequest(bool& cancel);
    void PauseRequest(bool& cancel);
    void CueRequest(bool& cancel);
    void StopRequest(bool& cancel);
    void CommandCheck(qint32 command, bool& allow);
    void DragOverText(const QString& text, qint32& effect);
    void DropText(const QString& text, qint32& effect);
    void ListClick();
    // A mouse press on the cart shown, and one anywhere else on the control.
    void ItemMouse();
    void MouseActivity();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void layOut();

    std::shared_ptr<IAudioPlayer> mPlayer;
    std::shared_ptr<cGraphicsRenderer> mRenderer;
    QString mTitle;
    QTimer mRefresh;
};
