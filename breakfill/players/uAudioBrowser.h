#pragma once

#include "platform/playout/IAudioCallback.h"
#include "platform/playout/IHardDiskItemList.h"

#include <QWidget>
#include <memory>

class IPlayoutSystemAudio;
class IDirectoryEntry;
class QComboBox;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class uHoverButton;
class cGraphicsRenderer;

// The audiowall browser control: a page of carts around the current one, a cart number
// box and buttons to choose, play, edit or send carts to the pad. Display modes: 1 the
// whole wall, 2 a list, 3 compact. The page follows the carts the audiowall saves or deletes.
class uAudioBrowser : public QWidget, public IAudioCallback {
    Q_OBJECT
public:
    static constexpr qint32 PageSize = 40;

    explicit uAudioBrowser(QWidget* parent = nullptr);
    ~uAudioBrowser() override;

    void Callback(qint32 reason, const QString& cart1, const QString& cart2) override;

    QString CurrentCart() const { return mCurrent; }
    void SetCurrentCart(const QString& cart);
    qint32 DisplayMode() const { return mDisplayMode; }
    void SetDisplayMode(qint32 mode);
    void SetPlayoutAudio(std::shared_ptr<IPlayoutSystemAudio> audio);
    std::shared_ptr<IDirectoryEntry> User() const { return mUser; }
    void SetUser(std::shared_ptr<IDirectoryEntry> user) { mUser = std::move(user); }
    void SetGraphicsRenderer(const cGraphicsRenderer& renderer);
    // Options the window switches on: show empty carts, follow the typed number.
    bool ShowEmptyCarts = false;
    bool FollowTypedNumber = false;
    // True while the browser previews a cart.
    bool Previewing() const { return mPreviewing; }
    void StopPreview() { mPreviewing = false; }
    void StartUp(const QString& product, const QString& part);
    void ShutDown(const QString& product, const QString& part);
    void Activate() { Refresh(); }
    void Refresh();
    void Closing();

    QTreeWidget* lvwCarts = nullptr;
    QLineEdit* txtCart = nullptr;
    QComboBox* cboDisplayMode = nullptr;
    uHoverButton* cmdChoose = nullptr;
    uHoverButton* cmdPlay = nullptr;
    uHoverButton* cmdEdit = nullptr;
    uHoverButton* cmdPad = nullptr;
    uHoverButton* cmdImportFiles = nullptr;
    uHoverButton* cmdImportCD = nullptr;

signals:
    void ItemsForPad(const IHardDiskItemList& items);
    void DisplayModeChanged(qint32 mode);
    void EditCart(const QString& cart);
    void ImportFromCD(const QString& cart);
    void ImportFiles(const QString& cart);
    void HighlightChanged(const QString& cart);
    void CartChosen(const QString& cart);
    void PlayCart(const QString& cart);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void layOut();
    void fill();
    // The first cart of the page around the current one.
    qint64 firstOnPage() const;
    QString selectedCart() const;

    QString mCurrent;
    qint32 mDisplayMode = 2;
    bool mPreviewing = false;
    bool mFilling = false;
    bool mRefillQueued = false;
    std::shared_ptr<IPlayoutSystemAudio> mAudio;
    std::shared_ptr<IDirectoryEntry> mUser;
};
