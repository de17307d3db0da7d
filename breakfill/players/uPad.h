#pragma once

#include <QWidget>
#include <memory>
#include <vector>

class IAudioFormat;
class IHardDiskItem;
class IPlayoutSystemAudio;
class IAudioPlayers;
class IDirectoryEntry;
class uHoverButton;
class cGraphicsRenderer;

// The pad: short clips (carts) on buttons that play through the players object, and an
// "Add" button that asks its host for a cart.
class uPad : public QWidget {
    Q_OBJECT
public:
    static constexpr int Columns = 3;

    explicit uPad(QWidget* parent = nullptr);

    void SetPlayoutAudio(std::shared_ptr<IPlayoutSystemAudio> audio) { mAudio = std::move(audio); }
    void SetPlayers(std::shared_ptr<IAudioPlayers> players) { mPlayers = std::move(players); }
    std::shared_ptr<IDirectoryEntry> CurrentUser() const { return mUser; }
    void SetCurrentUser(std::shared_ptr<IDirectoryEntry> user) { mUser = std::move(user); }
    void SetGraphicsRenderer(std::shared_ptr<cGraphicsRenderer> renderer);

    // Adds a clip; Replace puts it in place of a clip of the same cart.
    void AddItem(std::shared_ptr<IHardDiskItem> item, bool replace);
    // The two calls after a batch of items: redraw the buttons and keep the order.
    void RefreshDisplay();
    void EndUpdate() { RefreshDisplay(); }
    qint32 ItemCount() const { return qint32(mItems.size()); }
    std::shared_ptr<IHardDiskItem> Item(qint32 index) const;
    // Plays clip Index (from 1) on the first idle player; false when none is idle.
    bool PlayItem(qint32 index);
    // The pad's clips mixed down into one PCM WAV file of the format's rate and channels
    // (a clip's own where the format gives none): every clip from its start, summed, as long
    // as the longest. False (no file written) without a clip whose audio can be read.
    bool ExportMixDown(const QString& fileName, const IAudioFormat& format, bool option = false) const;

    uHoverButton* cmdAdd = nullptr;
    std::vector<uHoverButton*> cmdClip;

signals:
    // Asks for a cart to add: in, the cart to start from; out, the chosen one.
    void CartRequest(QString& cart);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void layOut();

    std::vector<std::shared_ptr<IHardDiskItem>> mItems;
    std::shared_ptr<IPlayoutSystemAudio> mAudio;
    std::shared_ptr<IAudioPlayers> mPlayers;
    std::shared_ptr<IDirectoryEntry> mUser;
    std::shared_ptr<cGraphicsRenderer> mRenderer;
};
