/*
 * Shows the entries of one IListPlayer as a column of uHDItem controls in a frameless tool window
 * placed just above the player. SetListPlayer connects the list, whose events arrive in listEvent
 * and mostly lead to UpdateDisplay, which places the window and refills the items. Items are
 * created on demand by element and then reused, so an item's entry is known only from its Tag
 * property. Widths follow a second path: resizeEvent sizes picCarts, the event filter sees that,
 * and layOutCarts adjusts the items.
 */
#include "breakfill/players/frmListPlayerList.h"

#include "breakfill/adverts/HotKeyRoute.h"
#include "breakfill/players/ListPlayerFN.h"
#include "breakfill/players/uHDItem.h"
#include "controls/render/Twips.h"
#include "controls/render/cGraRendSvc.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/uPanel.h"
#include "platform/audio/IListPlayer.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QEvent>
#include <QFrame>

namespace {
// In twips, like the other layout figures here; kMinimiseTop also serves as the bar's left margin.
constexpr qint32 kMinimiseTop = 60, kMinimiseHeight = 255;
}

frmListPlayerList::frmListPlayerList(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("frmListPlayerList");
    setWindowTitle("List");
    // The players' hot keys come first.
    HotKeyRoute::Attach(this, QStringLiteral("0"));
    cGraRendSvc renderers;
    pnlBack = new uPanel(this);
    pnlBack->setObjectName("pnlBack");
    pnlBack->SetGraphicsRenderer(renderers.DefaultGraphicsRenderer());
    pnlMinimise = new uPanel(pnlBack);
    pnlMinimise->setObjectName("pnlMinimise");
    pnlMinimise->SetGraphicsRenderer(renderers.DefaultGraphicsRenderer());
    pnlMinimise->SetCaption("List");
    picCarts = new QWidget(pnlBack);
    picCarts->setObjectName("picCarts");
    picCarts->setAutoFillBackground(true);
    picCarts->installEventFilter(this);
    shpHighlight = new QFrame(picCarts);
    shpHighlight->setObjectName("shpHighlight");
    shpHighlight->setFrameShape(QFrame::Box);
    shpHighlight->setLineWidth(2);
    shpHighlight->hide();
    // Creates the first item in advance; it needs picCarts and the renderer of pnlBack, so both
    // must be set up before this.
    element(0);
    connect(pnlMinimise, &uPanel::Click, this, [this] {
        mMinimised = !mMinimised;
        UpdateDisplay();
        picCarts->setVisible(!mMinimised);
    });
    resize(Twips::ToPixelsX(3000), Twips::ToPixelsY(1500));
}

frmListPlayerList::~frmListPlayerList()
{
    mMinimised = false;
    SetListPlayer(nullptr);
}

uHDItem* frmListPlayerList::element(size_t k)
{
    // Grows the pool up to index k, so the returned pointer is valid for any k. Items after the
    // first start hidden until UpdateDisplay gives them an entry.
    while (ctlHDItem.size() <= k) {
        auto* item = new uHDItem(picCarts);
        const size_t index = ctlHDItem.size();
        item->setObjectName(QString("ctlHDItem_%1").arg(index + 1));
        item->SetGraphicsRenderer(pnlBack->GraphicsRenderer());
        // The entry number is read from Tag at the moment of the request, since the same item may
        // stand for another entry after each UpdateDisplay.
        connect(item, &uHDItem::RemoveRequest, this, [this, item] {
            if (mList)
                ListPlayerFN::RemoveEntry(*mList, qint32(cGeneralFunctions::Val(item->property("Tag").toString())));
        });
        if (index > 0)
            item->hide();
        ctlHDItem.push_back(item);
    }
    return ctlHDItem[k];
}

void frmListPlayerList::SetListPlayer(std::shared_ptr<IListPlayer> list)
{
    // The old list may live on through other owners, so without this disconnect its events would
    // still redraw this window.
    if (mList)
        disconnect(mList.get(), nullptr, this, nullptr);
    mList = std::move(list);
    if (mList)
        connect(mList.get(), &IListPlayer::PlayerEvent, this, &frmListPlayerList::listEvent);
}

void frmListPlayerList::SetFloating(bool floating)
{
    // UpdateDisplay calls this every time, so the flag is touched only when it really changes;
    // otherwise each refresh would hide and show the window again.
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) != floating) {
        // Changing a window's flags hides it: a shown list stays shown.
        const bool shown = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, floating);
        if (shown)
            show();
    }
    if (floating && isVisible())
        raise();
}

void frmListPlayerList::listEvent(qint32 code)
{
    switch (code) {
    case 11:
    case 222:
    case 223:
    case 224:
        UpdateDisplay();
        break;
    case IListPlayer::lpeShow:
        // Placed and filled before it is shown, so it does not appear at its old position.
        // Enabling it undoes the disabling in the lpeHide case.
        UpdateDisplay();
        setEnabled(true);
        show();
        break;
    case IListPlayer::lpeHide:
        hide();
        if (isVisible()) {
            move(-30000, y());
            setEnabled(false);
        }
        // The next show starts with the list expanded, whatever state it was hidden in.
        mMinimised = false;
        picCarts->setVisible(true);
        break;
    default:
        break;
    }
}

void frmListPlayerList::UpdateDisplay()
{
    SetFloating(true);
    shpHighlight->hide();
    if (auto r = pnlBack->GraphicsRenderer()) {
        QPalette p = picCarts->palette();
        p.setColor(QPalette::Window, cGeneralFunctions::ToQColor(quint32(r->InnerColour())));
        picCarts->setPalette(p);
    }
    if (!mList)
        return;
    const qint32 cartsTop = kMinimiseTop + kMinimiseHeight + 30;
    const qint32 h = ListPlayerFN::WindowHeight(*mList, mMinimised, kMinimiseTop, kMinimiseHeight, cartsTop);
    // Without PlayerPlace, the window's own left, bottom and width stand in for the player's.
    const QRect player = PlayerPlace ? PlayerPlace() : QRect(x(), y() + height(), width(), 0);
    const int hp = Twips::ToPixelsY(h);
    // The bottom edge overlaps the player by 30 twips. At 15 twips a pixel, a player top of 500
    // and a height of 200 give a top of 302 and a bottom of 502.
    setGeometry(player.left(), player.top() - hp + Twips::ToPixelsY(30), player.width(), hp);
    // Uses the width of picCarts after the move above. While the window is hidden Qt holds its
    // resize event back until it is shown, so this width can be out of date; layOutCarts then
    // corrects it.
    const QRect first(30, 30, qMax(300, Twips::FromPixelsX(picCarts->width()) - 75), ListPlayerFN::EntryHeight);
    const auto places = ListPlayerFN::ItemPlaces(*mList, first);
    size_t k = 0;
    for (const auto& place : places) {
        uHDItem* item = element(k);
        item->setGeometry(Twips::Rect(place.Place.left(), place.Place.top(), place.Place.width(), place.Place.height()));
        if (place.InPlayer) {
            // Reaches 15 twips past the item at the left and top and 30 at the right and bottom:
            // an item from 30 to 1030 gets a frame from 15 to 1060. Lowering it keeps it behind
            // the items, so only the rim shows.
            shpHighlight->setGeometry(Twips::Rect(place.Place.left() - 15, place.Place.top() - 15,
                                                  place.Place.width() + 45, place.Place.height() + 45));
            shpHighlight->show();
            shpHighlight->lower();
        }
        item->SetUpdateDisplay(false);
        item->setVisible(!mMinimised);
        const auto entry = mList->Entry(place.Entry);
        // An attached place shows no item, but its Tag is still set, so a removal request from it
        // finds its own entry.
        item->SetHardDiskItem(place.Attached ? nullptr : entry.Item);
        item->SetStyle((entry.Flags & IListPlayer::lefSecondStyle) ? 32 : 16);
        item->setProperty("Tag", QString::number(place.Entry));
        item->SetUpdateDisplay(true);
        ++k;
    }
    // Surplus items are hidden and kept for reuse: with five items and three places, indexes 3 and
    // 4 are hidden.
    for (size_t i = k; i < ctlHDItem.size(); ++i)
        ctlHDItem[i]->hide();
}

void frmListPlayerList::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    const qint32 w = Twips::FromPixelsX(width()), h = Twips::FromPixelsY(height());
    // 60 twips taller than the window, which puts the panel's bottom edge out of sight.
    pnlBack->setGeometry(Twips::Rect(0, 0, w, h + 60));
    pnlMinimise->setGeometry(Twips::Rect(kMinimiseTop, kMinimiseTop, w - 150, kMinimiseHeight));
    if (!mMinimised) {
        // Must equal cartsTop in UpdateDisplay, from which the window height is worked out: 60 +
        // 255 + 30 = 345. A window 1500 high leaves 1095 for picCarts. When minimised, picCarts
        // keeps its last geometry.
        const qint32 t = kMinimiseTop + kMinimiseHeight + 30;
        picCarts->setGeometry(Twips::Rect(30, t, w - 90, h - t - 60));
    }
}

void frmListPlayerList::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // A running wizard keeps the focus while the list is used.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && CurrentModalForm)
        if (QWidget* w = CurrentModalForm())
            w->setFocus();
}

bool frmListPlayerList::eventFilter(QObject* o, QEvent* e)
{
    if (o == picCarts && e->type() == QEvent::Resize)
        layOutCarts();
    return QWidget::eventFilter(o, e);
}

// The width formula has to match the one for the first place in UpdateDisplay, or items would
// change width between a refresh and a resize.
void frmListPlayerList::layOutCarts()
{
    // The items keep their tops and heights from UpdateDisplay; only the width follows.
    const int width = Twips::ToPixelsX(qMax(300, Twips::FromPixelsX(picCarts->width()) - 75));
    for (uHDItem* item : ctlHDItem)
        item->resize(width, item->height());
}
