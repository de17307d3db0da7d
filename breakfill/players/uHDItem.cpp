/*
 * Shows one cart as a line of text beside a small removal button. Most setters store their value
 * and run redraw, which builds colours, font and text anew from the stored item, style and
 * renderer. The button only passes the click on as RemoveRequest, so the item stays shown until
 * the host acts.
 */
#include "breakfill/players/uHDItem.h"

#include "controls/dialogs/DialogLook.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/uHoverButton.h"
#include "platform/playout/IHardDiskItem.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QLabel>

uHDItem::uHDItem(QWidget* parent) : QWidget(parent)
{
    lblText = new QLabel(this);
    lblText->setObjectName("lblText");
    cmdRemove = new uHoverButton(this);
    cmdRemove->setObjectName("cmdRemove");
    cmdRemove->SetCaption("x");
    cmdRemove->setToolTip("Remove from the list");
    connect(cmdRemove, &uHoverButton::Click, this, &uHDItem::RemoveRequest);
    setAutoFillBackground(true);
}

void uHDItem::SetHardDiskItem(std::shared_ptr<IHardDiskItem> item)
{
    mItem = std::move(item);
    redraw();
}

void uHDItem::SetStyle(qint32 style)
{
    mStyle = style;
    redraw();
}

void uHDItem::SetUpdateDisplay(bool on)
{
    mUpdate = on;
    redraw();
}

void uHDItem::SetRemovable(bool on)
{
    mRemovable = on;
    // The button needs both the flag and an item. redraw applies the same test, so the flag and
    // the item may be set in either order.
    cmdRemove->setVisible(mRemovable && mItem != nullptr);
}

void uHDItem::SetGraphicsRenderer(std::shared_ptr<cGraphicsRenderer> renderer)
{
    mRenderer = std::move(renderer);
    redraw();
}

void uHDItem::redraw()
{
    // While updates are off the setters only store, and SetUpdateDisplay(true) then draws once
    // with the latest values.
    if (!mUpdate)
        return;
    if (mRenderer) {
        DialogLook::Fill(this, mRenderer->InnerColour(), mRenderer->TextColour());
        DialogLook::SkinButton(cmdRemove, *mRenderer);
    }
    QFont f = font();
    f.setBold(mStyle == 32);
    lblText->setFont(f);
    // A negative length is shown as zero, and no item gives an empty text.
    lblText->setText(mItem ? mItem->ItemReference() + "  " + mItem->ItemTitle() + "  "
                                 + cTimeFunctions::FormatTime(qMax(0.0f, mItem->Length()), 1)
                           : QString());
    cmdRemove->setVisible(mRemovable && mItem != nullptr);
}

void uHDItem::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The button is a square of at most 20 pixels: at 200 by 30 it sits at x 178, y 5, and the
    // label is 172 wide.
    const int button = qMin(height(), 20);
    lblText->setGeometry(4, 0, qMax(0, width() - button - 8), height());
    cmdRemove->setGeometry(width() - button - 2, (height() - button) / 2, button, button);
}
