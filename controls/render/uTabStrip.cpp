/*
 * Draws a strip of tabs into a cached image and turns presses and drags into a selected tab.
 * Setters change a field and call UpdateDisplay, which recomputes the pitch and marks the image
 * stale; the drawing waits until paintEvent or a caller asks for Image. Drawing and hit testing
 * both take their positions from uTabStripGeometry, so they agree on where a tab lies. A press
 * goes through HandleMouseDown to SetSelectedTab, which emits Click with the previous tab.
 * Renderer changes arrive in OnFactorsChanged.
 */
#include "controls/render/uTabStrip.h"

#include "controls/render/VbEvents.h"
#include "controls/render/GraphicFunctions.h"
#include "controls/render/Twips.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/cPropertyBag.h"
#include "controls/render/frmGraphicsHolder.h"
#include "controls/render/uTabStripGeometry.h"

#include <QDragMoveEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {
QFont DefaultFont()
{
    QFont f("Arial");
    f.setPointSize(12);
    f.setBold(true);
    return f;
}

} // namespace

uTabStrip::uTabStrip(QWidget* parent)
    : QWidget(parent)
{
    // While this is set, SetGraphicsRenderer stores and connects the renderer but does not refresh
    // the strip, whose captions and font are not there yet. InitProperties does the first refresh.
    mInitialising = true;
    SetGraphicsRenderer(GraphicFunctions::AcquireDefaultRenderer());
    mCaptions = QStringList{"Caption 1"};
    mFont = DefaultFont();
    mInitialising = false;
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
    InitProperties();
}

uTabStrip::~uTabStrip()
{
    // Cut before the reference is dropped, since other holders may keep the renderer alive.
    disconnect(mRendererConnection);
    mRenderer.reset();
    GraphicFunctions::ReleaseDefaultRenderer();
}

void uTabStrip::InitProperties()
{
    mFont = DefaultFont();
    mDisplayOppositeEdge = true;
    mOrientation = tsoLeft;
    mTextColour = mRenderer->TextColour();
    mTextColourBound = true;
    mTabType = grttNormal;
    mHitDepth = 20;
    mTabs = 3;
    mCaptions = QStringList{"Caption 1", "", ""};
    mSelectedTab = 1;
    resize(90, std::max(height(), 67));
    OnFactorsChanged();
}

void uTabStrip::SetGraphicsRenderer(std::shared_ptr<cGraphicsRenderer> r)
{
    if (!r)
        return;
    // Without this the former renderer would go on triggering refreshes here.
    disconnect(mRendererConnection);
    mRenderer = std::move(r);
    mRendererConnection = connect(mRenderer.get(), &cGraphicsRenderer::FactorsChanged, this, &uTabStrip::OnFactorsChanged);
    if (!mInitialising)
        OnFactorsChanged();
}

void uTabStrip::OnFactorsChanged()
{
    // A bound text colour follows the renderer; one set by the host to another value stays as it
    // is.
    if (mTextColourBound)
        mTextColour = mRenderer->TextColour();
    UpdateDisplay();
}

void uTabStrip::SetFont(const QFont& f)
{
    mFont = f;
    UpdateDisplay();
    emit PropertyChanged("Font");
}

void uTabStrip::SetTextColour(OLE_COLOR v)
{
    mTextColour = v;
    // Choosing the renderer's present colour binds the text to it again, so a later renderer
    // change will also change the text.
    mTextColourBound = v == mRenderer->TextColour();
    UpdateDisplay();
    emit PropertyChanged("TextColour");
}

// Brings selection and captions into line with the new count. Going from 5 tabs to 3 with tab 5
// selected selects tab 3 and drops the last two captions; growing adds empty ones. A selection
// moved here emits neither Click nor a change of SelectedTab.
void uTabStrip::SetTabs(int v)
{
    mTabs = static_cast<qint16>(std::clamp(v, 1, 100));
    mSelectedTab = static_cast<qint16>(std::clamp<int>(mSelectedTab, 1, mTabs));
    while (mCaptions.size() < mTabs)
        mCaptions << QString();
    while (mCaptions.size() > mTabs)
        mCaptions.removeLast();
    UpdateDisplay();
    emit PropertyChanged("Tabs");
}

QString uTabStrip::TabCaption(int Index) const
{
    return Index >= 1 && Index <= mTabs && Index <= mCaptions.size() ? mCaptions.at(Index - 1) : QString();
}

void uTabStrip::SetTabCaption(int Index, const QString& v)
{
    if (Index < 1 || Index > mTabs)
        return;
    mCaptions[Index - 1] = v;
    UpdateDisplay();
    emit PropertyChanged("Caption" + QString::number(Index));
}

void uTabStrip::SetSelectedTab(int v)
{
    // Clamping comes before the comparison, so a press past the last tab selects the last one, and
    // does nothing if that is already selected.
    const qint16 value = static_cast<qint16>(std::clamp(v, 1, static_cast<int>(mTabs)));
    if (value == mSelectedTab)
        return;
    const qint16 previous = mSelectedTab;
    mSelectedTab = value;
    UpdateDisplay();
    emit PropertyChanged("SelectedTab");
    // Emitted last, so a handler that reads SelectedTab gets the new tab and has the old one as
    // its argument.
    emit Click(previous);
}

void uTabStrip::SetTabSize(int v)
{
    mTabSize = std::clamp(v, 0, 10000);
    UpdateDisplay();
    emit PropertyChanged("TabSize");
}

void uTabStrip::SetTabOrientation(qint32 v)
{
    mOrientation = v;
    UpdateDisplay();
    emit PropertyChanged("TabOrientation");
}

void uTabStrip::SetDisplayOppositeEdge(bool v)
{
    mDisplayOppositeEdge = v;
    UpdateDisplay();
    emit PropertyChanged("DisplayOppositeEdge");
}

void uTabStrip::SetTabType(qint32 v)
{
    mTabType = v;
    // The hit depth depends on the type and must change with it, or presses would be tested
    // against the depth of the former type.
    mHitDepth = uTabStripGeometry::HitDepth(v);
    UpdateDisplay();
    emit PropertyChanged("TabType");
}

// Extent in the direction in which the tabs follow one another. An orientation outside the four
// known values counts as vertical here and in Depth.
int uTabStrip::Length() const
{
    return (mOrientation == tsoTop || mOrientation == tsoBottom) ? width() : height();
}

int uTabStrip::Depth() const
{
    return (mOrientation == tsoTop || mOrientation == tsoBottom) ? height() : width();
}

// Draws one tab of length n starting at s from three cuts of a template: a 9-pixel start, a
// stretched middle and a 9-pixel end. Each cut runs across the whole depth of the strip, so it
// also paints the page side next to the tab.
void uTabStrip::DrawTab(QPainter& p, int s, int n, bool selected, bool first, bool last) const
{
    const bool wide = mTabType != grttNormal;
    const bool vertical = mOrientation == tsoLeft || mOrientation == tsoRight;
    // Images 0 and 1 are the normal type, 2 and 3 the wide one; within each pair the vertical
    // template comes first.
    const QImage& src = mRenderer->GraphicsHolder()->picRenderTabs[(wide ? 2 : 0) + (vertical ? 0 : 1)];
    // Depth of the tab part within the template, in pixels.
    const int E = wide ? 39 : 24;
    const int D = Depth();
    // Offsets of the 9-pixel cuts along the template. The first and last tabs have end cuts of
    // their own, and a selected first tab also has its own middle.
    int startPiece, midPiece, endPiece;
    if (selected) {
        startPiece = first ? 0 : 27;
        midPiece = first ? 9 : 36;
        endPiece = last ? 100 : 18;
    } else {
        startPiece = first ? 109 : 54;
        midPiece = 64;
        endPiece = last ? 118 : 72;
    }
    // Copies a piece given along and across the strip into the strip's own orientation.
    auto blit = [&](int along, int alongLen, int across, int acrossLen, int srcAlong, int srcAlongLen, int srcAcross,
                    int srcAcrossLen) {
        // Strips too small for a part give it no room, and the part is left out.
        if (alongLen <= 0 || acrossLen <= 0)
            return;
        if (vertical)
            p.drawImage(QRect(across, along, acrossLen, alongLen), src, QRect(srcAcross, srcAlong, srcAcrossLen, srcAlongLen));
        else
            p.drawImage(QRect(along, across, alongLen, acrossLen), src, QRect(srcAlong, srcAcross, srcAlongLen, srcAcrossLen));
    };
    auto band = [&](int along, int alongLen, int piece) {
        if (mOrientation == tsoLeft || mOrientation == tsoTop) {
            // Tabs on the near side: tab part, filler, then the opposite edge. With a normal tab,
            // a depth of 90 and the edge shown, the tab covers 0 to 24, a 3-pixel cut is stretched
            // over 24 to 81, and the edge fills 81 to 90.
            const int X = mDisplayOppositeEdge ? std::max(0, D - 9) : D;
            blit(along, alongLen, 0, E, piece, 9, 0, E);
            if (X > E)
                blit(along, alongLen, E, X - E, piece, 9, E, 3);
            if (mDisplayOppositeEdge)
                blit(along, alongLen, X, 9, piece, 9, wide ? 40 : 25, 9);
        } else {
            // The mirrored case: at the same depth of 90 the edge fills 0 to 9, the filler 9 to 66
            // and the tab 66 to 90.
            const int X = D - E;
            int x0 = 0;
            if (mDisplayOppositeEdge) {
                blit(along, alongLen, 0, 9, piece, 9, wide ? 50 : 34, 9);
                x0 = 9;
            }
            if (X > x0)
                blit(along, alongLen, x0, X - x0, piece, 9, wide ? 58 : 42, 2);
            blit(along, alongLen, X, E, piece, 9, wide ? 60 : 44, E);
        }
    };
    band(s, 9, startPiece);
    if (uTabStripGeometry::HasMiddleBand(n))
        band(s + 9, n - 18, midPiece);
    // Placed from the tab's far end, so on a tab shorter than 18 pixels it overlaps the start: at
    // length 14 it begins 5 pixels in.
    band(s + n - 9, 9, endPiece);
}

void uTabStrip::UpdateDisplay()
{
    if (mTabs < 1 || !mRenderer)
        return;
    // Computed at once rather than with the image, so Pitch is up to date even if nothing has been
    // painted.
    mPitch = uTabStripGeometry::Pitch(Length(), mTabs, mTabSize);
    mImageStale = true;
    update();
}

const QImage& uTabStrip::Image() const
{
    // Drawing on demand from a const getter is why the image and its stale flag are mutable.
    if (mImageStale)
        drawImage();
    return mImage;
}

void uTabStrip::drawImage() const
{
    if (mTabs < 1 || !mRenderer)
        return;
    mImageStale = false;
    const int W = std::max(1, width()), H = std::max(1, height());
    mImage = QImage(W, H, QImage::Format_RGB32);
    mImage.fill(GraphicFunctions::ToQColor(static_cast<OLE_COLOR>(mRenderer->LightColour())));
    const int L = Length();
    QPainter p(&mImage);
    // With an unknown orientation no tabs are drawn, but the captions still are, unrotated.
    const bool known = mOrientation >= tsoLeft && mOrientation <= tsoBottom;
    // The selected tab is drawn last so it stands in front of its neighbours.
    for (int pass = 0; pass < 2 && known; ++pass) {
        for (int i = 1; i <= mTabs; ++i) {
            const bool selected = i == mSelectedTab;
            // Pass 0 takes the unselected tabs, pass 1 the selected one.
            if (selected != (pass == 1))
                continue;
            const auto span = uTabStripGeometry::Span(i, mTabs, L, mTabSize);
            DrawTab(p, span.Start, span.Length, selected, i == 1, i == mTabs);
        }
    }
    const QFont font = [this] {
        QFont f = GraphicFunctions::StdFont(mFont);
        // Captions appear in Arial whatever family the Font property names.
        f.setFamily("Arial");
        return f;
    }();
    p.setFont(font);
    p.setPen(GraphicFunctions::ToQColor(mTextColour));
    const QFontMetrics fm(font);
    for (int i = 1; i <= mTabs; ++i) {
        const QString caption = TabCaption(i);
        if (caption.isEmpty())
            continue;
        const auto span = uTabStripGeometry::Span(i, mTabs, L, mTabSize);
        const int w = fm.horizontalAdvance(caption), h = fm.height();
        const QPoint at = uTabStripGeometry::CaptionOrigin(mOrientation, mTabType, Depth(), span.Start, span.Length, w, h);
        p.save();
        if (mOrientation == tsoTop || mOrientation == tsoBottom || !known) {
            p.translate(at.x(), at.y());
        } else {
            p.translate(mOrientation == tsoLeft ? at.x() : at.x(), at.y());
            // Left captions read upwards and right ones downwards. The rotation turns about the
            // translated origin, so CaptionOrigin has to return the point where the text begins,
            // not the top left corner of its box.
            p.rotate(mOrientation == tsoLeft ? -90 : 90);
        }
        p.drawText(QRect(0, 0, w + 2, h), Qt::AlignLeft | Qt::AlignTop, caption);
        p.restore();
    }
    p.end();
}

void uTabStrip::paintEvent(QPaintEvent*)
{
    // An image of another size is out of date even if not marked so; UpdateDisplay marks it, and
    // Image then redraws it at the present size.
    if (mImage.size() != size())
        UpdateDisplay();
    QPainter p(this);
    p.drawImage(0, 0, Image());
}

void uTabStrip::resizeEvent(QResizeEvent*)
{
    // 360 twips are a quarter of an inch. The corrected size brings its own resize event, so
    // drawing and the Resize signal are left to that one.
    if (width() < Twips::ToPixelsX(360)) {
        resize(Twips::ToPixelsX(360), height());
        return;
    }
    if (height() < Twips::ToPixelsY(1000)) {
        resize(width(), Twips::ToPixelsY(1000));
        return;
    }
    UpdateDisplay();
    emit Resize();
}

// Handles real presses as well as drags, which pass button 0 and so emit no MouseDown.
void uTabStrip::HandleMouseDown(qint16 button, qint16 shift, QPoint pos)
{
    if (button != 0)
        emit MouseDown(button, shift, pos.x(), pos.y());
    mPitch = uTabStripGeometry::Pitch(Length(), mTabs, mTabSize);
    // The result may exceed the tab count, which SetSelectedTab clamps; 0 means the press missed
    // the tabs.
    const int tab = uTabStripGeometry::HitTab(mOrientation, mHitDepth, Depth(), pos, mPitch);
    if (tab > 0)
        SetSelectedTab(tab);
}

void uTabStrip::mousePressEvent(QMouseEvent* e)
{
    HandleMouseDown(VbEvents::Button(e->button()), 0, e->position().toPoint());
}

void uTabStrip::mouseReleaseEvent(QMouseEvent* e)
{
    emit MouseUp(VbEvents::Button(e->button()), 0, e->position().x(), e->position().y());
}

void uTabStrip::mouseDoubleClickEvent(QMouseEvent*)
{
    emit DblClick();
}

void uTabStrip::dragEnterEvent(QDragEnterEvent* e)
{
    // Qt sends the drag move events that dragMoveEvent relies on once the enter event is accepted.
    e->acceptProposedAction();
    // Entering counts as being dragged over: the tab under the pointer is chosen at once.
    HandleMouseDown(0, 0, e->position().toPoint());
}

void uTabStrip::dragMoveEvent(QDragMoveEvent* e)
{
    // Runs on every move, but SetSelectedTab returns early for the same tab, so Click comes once
    // per tab entered.
    HandleMouseDown(0, 0, e->position().toPoint());
}

// Writes the fields directly instead of calling the setters, so loading emits no PropertyChanged
// and refreshes the strip once, at the end.
void uTabStrip::ReadProperties(const cPropertyBag& bag)
{
    const QVariant f = bag.ReadProperty("Font");
    if (f.canConvert<QFont>())
        mFont = f.value<QFont>();
    // Read before the captions, since it decides how many of them are looked up.
    mTabs = static_cast<qint16>(bag.ReadProperty("Tabs", 3).toInt());
    mCaptions.clear();
    for (int i = 1; i <= mTabs; ++i)
        mCaptions << bag.ReadProperty("Caption" + QString::number(i), QString()).toString();
    mSelectedTab = static_cast<qint16>(bag.ReadProperty("SelectedTab", 1).toInt());
    mTabSize = bag.ReadProperty("TabSize", 0).toInt();
    mTabType = bag.ReadProperty("TabType", grttNormal).toInt();
    mHitDepth = uTabStripGeometry::HitDepth(mTabType);
    // The fallback is tsoRight although InitProperties starts with tsoLeft. WriteProperties passes
    // the same value, 2, as its default, so the two must change together.
    mOrientation = bag.ReadProperty("TabOrientation", tsoRight).toInt();
    mDisplayOppositeEdge = bag.ReadProperty("DisplayOppositeEdge", true).toBool();
    // A bag without a colour yields the renderer's own, which leaves the text bound to it.
    mTextColour = bag.ReadProperty("TextColour", mRenderer->TextColour()).toUInt();
    mTextColourBound = mTextColour == mRenderer->TextColour();
    OnFactorsChanged();
}

void uTabStrip::WriteProperties(cPropertyBag& bag) const
{
    bag.WriteProperty("Font", mFont, QFont());
    bag.WriteProperty("TextColour", mTextColour, mRenderer->TextColour());
    bag.WriteProperty("Tabs", static_cast<int>(mTabs), 3);
    for (int i = 1; i <= mTabs; ++i)
        bag.WriteProperty("Caption" + QString::number(i), TabCaption(i), QString());
    bag.WriteProperty("SelectedTab", static_cast<int>(mSelectedTab), 1);
    bag.WriteProperty("TabSize", mTabSize, 0);
    bag.WriteProperty("TabType", mTabType, 1);
    bag.WriteProperty("TabOrientation", mOrientation, 2);
    bag.WriteProperty("DisplayOppositeEdge", mDisplayOppositeEdge, true);
}
