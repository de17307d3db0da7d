#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class IListPlayer;
class uPanel;
class uHDItem;
class QFrame;

// The list of a player's queued items, floating above its player: the item in the player
// at the bottom, the last item of the list at the top. It sizes itself to the list and
// can be collapsed to its title bar.
class frmListPlayerList : public QWidget {
    Q_OBJECT
public:
    explicit frmListPlayerList(QWidget* parent = nullptr);
    ~frmListPlayerList() override;

    std::shared_ptr<IListPlayer> cListPlayer() const { return mList; }
    void SetListPlayer(std::shared_ptr<IListPlayer> list);
    void SetFloating(bool floating);
    void UpdateDisplay();
    bool Minimised() const { return mMinimised; }
    // The player control's place on the screen (pixels), from the players bar.
    std::function<QRect()> PlayerPlace;
    // The window that keeps the focus (the main window's CurrentModalForm), or nothing.
    std::function<QWidget*()> CurrentModalForm;

    uPanel* pnlBack = nullptr;
    uPanel* pnlMinimise = nullptr;
    QWidget* picCarts = nullptr;
    std::vector<uHDItem*> ctlHDItem;
    QFrame* shpHighlight = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void listEvent(qint32 code);
    void layOutCarts();
    uHDItem* element(size_t k);

    std::shared_ptr<IListPlayer> mList;
    bool mMinimised = false;
};
