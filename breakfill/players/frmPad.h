#pragma once

#include <QWidget>
#include <memory>

class IHardDiskItem;
class uPad;

// The pad window: hosts the pad, sized to the window, and lets it ask for a cart through
// the shared audio browser. It also takes the carts the report windows send to the pad.
class frmPad : public QWidget {
    Q_OBJECT
public:
    // The window's starting width, in twips.
    static constexpr qint32 MinWidth = 6600, StartHeight = 3600;
    // Room for the pad's buttons: the window goes no lower.
    static constexpr qint32 MinHeight = 1800;

    explicit frmPad(QWidget* parent = nullptr);
    ~frmPad() override;

    // The pad's cart request: Cart in is where to start, out the chosen cart (unchanged
    // when the browser is cancelled, missing, or the user may not edit the cart).
    void CartRequest(QString& Cart);
    // A clip sent from a cart editor: on the pad in place of one of its cart, shown at once.
    void TakeClip(std::shared_ptr<IHardDiskItem> clip);

    uPad* ctlPad = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;
};
