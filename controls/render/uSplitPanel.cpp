/*
 * Draws two inner boxes side by side and lets the user drag the separator between them. The
 * separator is a child widget whose mouse events arrive through eventFilter and move mPosition; a
 * repaint then rebuilds the picture and both panel rectangles in UpdateDisplay. Sizes are held in
 * pixels, while the public properties speak twips. VerticalSeparatorMoved tells the host that the
 * rectangles have been recalculated.
 */
#include "controls/render/uSplitPanel.h"

#include "controls/render/GraphicFunctions.h"
#include "controls/render/Twips.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/cPropertyBag.h"
#include "controls/render/uSplitPanelGeometry.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

uSplitPanel::uSplitPanel(QWidget* parent)
    : QWidget(parent)
{
    mRenderer = GraphicFunctions::AcquireDefaultRenderer();
    // A repaint is enough here, because the colours are read from the renderer on each drawing and
    // not stored.
    mRendererConnection = connect(mRenderer.get(), &cGraphicsRenderer::FactorsChanged, this, [this] { update(); });
    mSeparator = new QWidget(this);
    mSeparator->setObjectName("imgSeparator");
    // The separator paints no background of its own, so the panel drawn beneath it shows through.
    mSeparator->setAttribute(Qt::WA_NoSystemBackground);
    mSeparator->installEventFilter(this);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Has to come after mSeparator is created, since it sets that widget's cursor.
    InitProperties();
}

// Lets go of the panel's own reference first, then balances the constructor's acquire.
uSplitPanel::~uSplitPanel()
{
    disconnect(mRendererConnection);
    mRenderer.reset();
    GraphicFunctions::ReleaseDefaultRenderer();
}

// These defaults are pixels and match those of the property bag methods.
void uSplitPanel::InitProperties()
{
    mMinLeft = 60;
    mMinRight = 60;
    mSepWidth = 8;
    mPosition = 120;
    SetVerticalSepMoveable(true);
}

// The getters convert on the way out. Where a pixel is 15 twips, the default position of 120 is
// reported as 1800.
qint32 uSplitPanel::MinLeftWidth() const { return Twips::FromPixelsX(mMinLeft); }
qint32 uSplitPanel::MinRightWidth() const { return Twips::FromPixelsX(mMinRight); }
qint32 uSplitPanel::SeparatorPosition() const { return Twips::FromPixelsX(mPosition); }
qint32 uSplitPanel::SeparatorWidth() const { return Twips::FromPixelsX(mSepWidth); }
// The rectangles date from the last UpdateDisplay, so a new position shows up here only after the
// next paint.
tyPOSITION uSplitPanel::LeftPanel() const { return uSplitPanelGeometry::ToTwips(mLeft); }
tyPOSITION uSplitPanel::RightPanel() const { return uSplitPanelGeometry::ToTwips(mRight); }

// The minimum limits the next SetSeparatorPosition or drag; the current position is not moved.
void uSplitPanel::SetMinLeftWidth(qint32 twips)
{
    mMinLeft = Twips::ToPixelsX(twips);
    update();
    emit PropertyChanged("MinLeftWidth");
}

void uSplitPanel::SetMinRightWidth(qint32 twips)
{
    mMinRight = Twips::ToPixelsX(twips);
    update();
    emit PropertyChanged("MinRightWidth");
}

void uSplitPanel::SetSeparatorPosition(qint32 twips)
{
    // The limits depend on the present width, so the same request can give another position after
    // a resize.
    mPosition = uSplitPanelGeometry::ClampPosition(Twips::ToPixelsX(twips), width(), mMinLeft, mMinRight);
    PlaceSeparator();
    update();
    emit PropertyChanged("SeparatorPosition");
}

void uSplitPanel::SetSeparatorWidth(qint32 twips)
{
    // Kept between 4 pixels and the widget's width; the lower bound wins if the widget is narrower
    // than 4.
    mSepWidth = std::max(4, std::min(Twips::ToPixelsX(twips), width()));
    PlaceSeparator();
    update();
    emit PropertyChanged("SeparatorWidth");
}

void uSplitPanel::SetVerticalSepMoveable(bool v)
{
    mMoveable = v;
    mSeparator->setCursor(v ? Qt::SizeHorCursor : Qt::ArrowCursor);
    emit PropertyChanged("VerticalSepMoveable");
}

void uSplitPanel::SetGraphicsRenderer(std::shared_ptr<cGraphicsRenderer> r)
{
    if (!r)
        return;
    disconnect(mRendererConnection);
    mRenderer = std::move(r);
    mRendererConnection = connect(mRenderer.get(), &cGraphicsRenderer::FactorsChanged, this, [this] { update(); });
    update();
}

// Centres the separator on mPosition: position 120 and width 8 give a left edge of 116.
void uSplitPanel::PlaceSeparator()
{
    mSeparator->setGeometry(Twips::RoundEven(mPosition - mSepWidth / 2.0), 0, mSepWidth, height());
}

void uSplitPanel::UpdateDisplay()
{
    const int W = std::max(1, width()), H = std::max(1, height());
    mImage = QImage(W, H, QImage::Format_RGB32);
    {
        // The painter lives in an inner scope so that it has finished with mImage before the
        // signal below goes out.
        QPainter p(&mImage);
        mRenderer->DrawOuterBox(p, {0, 0, W, H}, mRenderer->MainColour());
        PlaceSeparator();
        mLeft = uSplitPanelGeometry::LeftPanel(W, H, mPosition, mSepWidth);
        mRenderer->DrawInnerBox(p, mLeft, mRenderer->InnerColour());
        mRight = uSplitPanelGeometry::RightPanel(W, H, mPosition, mSepWidth);
        mRenderer->DrawInnerBox(p, mRight, mRenderer->InnerColour());
    }
    // Goes out on every rebuild, hence on every paint, even if nothing moved. A slot that always
    // requests a repaint would keep the cycle going.
    emit VerticalSeparatorMoved();
}

void uSplitPanel::paintEvent(QPaintEvent*)
{
    UpdateDisplay();
    QPainter p(this);
    p.drawImage(0, 0, mImage);
}

// The position stays the same in pixels, so the right side takes up the change in width.
void uSplitPanel::resizeEvent(QResizeEvent*)
{
    PlaceSeparator();
    update();
}

// Remembers where inside the separator it was gripped, as x is relative to the separator.
void uSplitPanel::HandleSeparatorDown(qint16 button, int x)
{
    if (button != 1 || !mMoveable)
        return;
    mDragOffset = x;
    mDragging = true;
    update();
}

void uSplitPanel::HandleSeparatorMove(qint16 buttons, int x)
{
    if (!(buttons & 1) || !mDragging || !mMoveable)
        return;
    // Gripped at 3 with the pointer now at 10, the separator moves by 7, from 120 to 127. That
    // brings the pointer back to 3 within it, so each move adds only the new distance.
    const int d = x - mDragOffset;
    const int np = uSplitPanelGeometry::ClampPosition(mPosition + d, width(), mMinLeft, mMinRight);
    // At a limit the clamped position stays equal, which saves a repaint.
    if (np != mPosition) {
        mPosition = np;
        PlaceSeparator();
        update();
    }
}

void uSplitPanel::HandleSeparatorUp()
{
    mDragging = false;
}

// Handles the separator's presses, moves and releases and returns true, which stops them from
// going any further. All else takes the default path.
bool uSplitPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mSeparator) {
        // Only mouse events may be read as such; the separator gets paint, enter and
        // other events too.
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
            return QWidget::eventFilter(watched, event);
        auto* me = static_cast<QMouseEvent*>(event);
        switch (type) {
        case QEvent::MouseButtonPress:
            HandleSeparatorDown(me->button() == Qt::LeftButton ? 1 : 2, me->position().toPoint().x());
            return true;
        case QEvent::MouseMove:
            HandleSeparatorMove((me->buttons() & Qt::LeftButton) ? 1 : 0, me->position().toPoint().x());
            return true;
        case QEvent::MouseButtonRelease:
            HandleSeparatorUp();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Stored sizes are pixels, unlike the public setters, so they are assigned without conversion. The
// position is only kept at 4 or above, not clamped to the width.
void uSplitPanel::ReadProperties(const cPropertyBag& bag)
{
    mMinLeft = bag.ReadProperty("MinLeftWidth", 60).toInt();
    mMinRight = bag.ReadProperty("MinRightWidth", 60).toInt();
    mSepWidth = bag.ReadProperty("SeparatorWidth", 8).toInt();
    SetVerticalSepMoveable(bag.ReadProperty("VerticalSepMoveable", true).toBool());
    mPosition = std::max(bag.ReadProperty("SeparatorPosition", 120).toInt(), 4);
    PlaceSeparator();
    update();
}

// Writes the raw pixel fields that ReadProperties expects; writing the getters' twips would
// enlarge the layout at each load.
void uSplitPanel::WriteProperties(cPropertyBag& bag) const
{
    bag.WriteProperty("MinLeftWidth", mMinLeft, 60);
    bag.WriteProperty("MinRightWidth", mMinRight, 60);
    bag.WriteProperty("SeparatorWidth", mSepWidth, 8);
    bag.WriteProperty("VerticalSepMoveable", mMoveable, true);
    bag.WriteProperty("SeparatorPosition", mPosition, 120);
}
