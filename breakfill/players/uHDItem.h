#pragma once

#include <QWidget>
#include <memory>

class IHardDiskItem;
class cGraphicsRenderer;
class QLabel;
class uHoverButton;

// A cart item control: the cart's number, title and length on the renderer's colours, in
// style 16 (plain) or 32 (bold), with a button that asks for the item's removal.
class uHDItem : public QWidget {
    Q_OBJECT
public:
    explicit uHDItem(QWidget* parent = nullptr);

    std::shared_ptr<IHardDiskItem> HardDiskItem() const { return mItem; }
    void SetHardDiskItem(std::shared_ptr<IHardDiskItem> item);
    qint32 Style() const { return mStyle; }
    void SetStyle(qint32 style);
    // Off while the host changes the control, on afterwards (then it redraws).
    bool UpdateDisplay() const { return mUpdate; }
    void SetUpdateDisplay(bool on);
    void SetGraphicsRenderer(std::shared_ptr<cGraphicsRenderer> renderer);
    // Whether the control offers its removal button (a list's items do, a lone cart does not).
    bool Removable() const { return mRemovable; }
    void SetRemovable(bool on);

    QLabel* lblText = nullptr;
    uHoverButton* cmdRemove = nullptr;

signals:
    void RemoveRequest();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void redraw();

    std::shared_ptr<IHardDiskItem> mItem;
    std::shared_ptr<cGraphicsRenderer> mRenderer;
    qint32 mStyle = 16;
    bool mUpdate = true;
    bool mRemovable = true;
};
