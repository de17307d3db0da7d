/*
 * Draws a clock strip into the off-screen image mPicture, which paintEvent merely copies to the
 * widget. drawStrip paints the background, logo and caption; drawClockBox then lays the time and
 * subtitle over one area of it. ClockTick redraws that area only when the time text differs from
 * mLastTimeText, so code that needs a forced redraw clears that text first. Colours and tiles come
 * from a graphics renderer, and text colours equal to the renderer's own keep following it.
 * Signals to the host are raised through guarded, which contains exceptions from handlers.
 */
#include "controls/profiles/uClockStrip.h"

#include "controls/render/VbEvents.h"

#include "controls/profiles/cAutoPlay.h"
#include "controls/render/GraphicFunctions.h"
#include "controls/render/Twips.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/cPropertyBag.h"
#include "controls/render/frmGraphicsHolder.h"
#include "platform/base/Clock.h"
#include "platform/base/TraceHook.h"

#include <QDragEnterEvent>
#include <QFontMetrics>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QTimer>

namespace {

QFont standardFont(const char* face, int points, bool bold)
{
    QFont f(face, points);
    f.setBold(bold);
    return f;
}

// One 3 x 3 piece of the panel tiles stretched over a target rectangle.
void piece(QPainter& p, const QImage& tiles, int sx, int sy, int x, int y, int w, int h)
{
    if (tiles.isNull() || w <= 0 || h <= 0)
        return;
    p.drawImage(QRect(x, y, w, h), tiles, QRect(sx, sy, 3, 3));
}

} // namespace

// Swallows whatever a connected handler throws, since exceptions must not travel through Qt's
// event delivery. The caller carries on after it: HandleMouseUp, for instance, still opens the
// menu when a MouseUp handler fails.
template <typename F> void uClockStrip::guarded(F&& f)
{
    try {
        f();
    } catch (...) {
        platform::TraceHook::Write("uClockStrip: an event handler failed; ignored");
    }
}

uClockStrip::uClockStrip(QWidget* parent) : QWidget(parent)
{
    // Holds back the redraw in rendererColoursChanged, which SetGraphicsRenderer triggers below
    // before the fonts, size and mode are set.
    mInitialising = true;
    setAcceptDrops(true);
    // paintEvent covers the widget with mPicture, so Qt need not clear the background first, which
    // avoids flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    mClockTimer = new QTimer(this);
    // Only created here; showEvent starts it and hideEvent stops it.
    mClockTimer->setInterval(ClockInterval);
    connect(mClockTimer, &QTimer::timeout, this, [this] { ClockTick(); });
    // Started and stopped by SetAutoPlay alone, so it keeps running while the strip is hidden.
    mAutoPlayTimer = new QTimer(this);
    mAutoPlayTimer->setInterval(AutoPlayInterval);
    connect(mAutoPlayTimer, &QTimer::timeout, this, [this] { AutoPlayTick(); });

    mMenu = new QMenu(this);
    mDisplayClock = mMenu->addAction("Display: &Clock", this, [this] { SetClockDisplayMode(cdmNormal); });
    mDisplayCountDown = mMenu->addAction("Display: Time remaining until end of hour", this,
                                         [this] { SetClockDisplayMode(cdmCountDown); });
    mAutoPlaySep = mMenu->addSeparator();
    mDisplayAutoPlayItem = mMenu->addAction("Display: AutoPlay: (No Cart loaded)", this,
                                            [this] { SetClockDisplayMode(cdmAutoPlay); });
    mDisplayAutoPlayItem->setEnabled(false);
    mAutoPlayRemove = mMenu->addAction("Remove the Auto-Play item", this, [this] {
        if (mAutoPlay)
            mAutoPlay->ClearItem();
    });
    mAutoPlayRemove->setVisible(false);
    for (QAction* a : {mDisplayClock, mDisplayCountDown, mDisplayAutoPlayItem})
        a->setCheckable(true);

    // Must come before InitProperties, which takes its text colours from the renderer. The
    // destructor gives the default renderer back with ReleaseDefaultRenderer.
    SetGraphicsRenderer(GraphicFunctions::AcquireDefaultRenderer());
    mCaptionFont = standardFont("Arial", 12, true);
    mSubTitleFont = standardFont("Arial", 8, false);
    mTimeFont = standardFont("Arial", 24, true);
    // Matches no display mode, so the SetClockDisplayMode call in InitProperties is not dismissed
    // as unchanged.
    mMode = -1;
    resize(430, 51);
    mInitialising = false;
    InitProperties();
}

// Timers and connections go first, so that no tick or renderer signal reaches a strip being torn
// down. The strip's own share of the renderer is dropped before the default one is released.
uClockStrip::~uClockStrip()
{
    mAutoPlayTimer->stop();
    mClockTimer->stop();
    disconnect(mAutoPlayConnection);
    disconnect(mRendererConnection);
    mAutoPlay = nullptr;
    mRenderer.reset();
    GraphicFunctions::ReleaseDefaultRenderer();
}

OLE_COLOR uClockStrip::rendererTextColour() const
{
    return mRenderer ? mRenderer->TextColour() : 0;
}

// A colour follows the renderer exactly when it equals the renderer's present text colour; there
// is no separate setting. With renderer text 0, a caption colour of 255 stays fixed through later
// renderer changes, while setting it back to 0 makes it follow again.
void uClockStrip::recomputeFollowFlags()
{
    const OLE_COLOR t = rendererTextColour();
    mCaptionFollows = mCaptionColour == t;
    mSubTitleFollows = mSubTitleColour == t;
    mTimeFollows = mTimeColour == t;
}

void uClockStrip::InitProperties()
{
    mCaptionFont = standardFont("Arial", 12, true);
    mSubTitleFont = standardFont("Arial", 8, false);
    mTimeFont = standardFont("Arial", 24, true);
    mDropHeight = DefaultDropHeight;
    mDropWidth = DefaultDropWidth;
    mCaptionColour = mSubTitleColour = mTimeColour = rendererTextColour();
    mCaptionFollows = mSubTitleFollows = mTimeFollows = true;
    mSubTitle = cdsNo;
    mDisplayTopEdge = mDisplayDrop = mDisplayLogo = true;
    SetClockDisplayMode(cdmNormal);
}

// Values absent from the bag fall back to defaults; for the fonts that is the current font, for
// the text colours the renderer's colour, so an absent colour ends up following the renderer.
void uClockStrip::ReadProperties(const cPropertyBag& bag)
{
    mCaptionFont = bag.ReadProperty("CaptionFont", mCaptionFont).value<QFont>();
    mSubTitleFont = bag.ReadProperty("SubTitleFont", mSubTitleFont).value<QFont>();
    mTimeFont = bag.ReadProperty("TimeFont", mTimeFont).value<QFont>();
    mSubTitle = bag.ReadProperty("ClockDisplayCaption", 0).toInt();
    mDisplayLogo = bag.ReadProperty("DisplayLogo", true).toBool();
    mCaption = bag.ReadProperty("Caption", QString()).toString();
    mDropHeight = bag.ReadProperty("DropHeight", DefaultDropHeight).toInt();
    mDropWidth = bag.ReadProperty("DropWidth", DefaultDropWidth).toInt();
    mDisplayTopEdge = bag.ReadProperty("DisplayTopEdge", true).toBool();
    mDisplayDrop = bag.ReadProperty("DisplayDrop", true).toBool();
    const OLE_COLOR t = rendererTextColour();
    mCaptionColour = bag.ReadProperty("CaptionTextColour", t).toUInt();
    mSubTitleColour = bag.ReadProperty("SubTitleTextColour", t).toUInt();
    mTimeColour = bag.ReadProperty("TimeTextColour", t).toUInt();
    recomputeFollowFlags();
    // Forces the stored mode through even if it equals the present one, so the menu ticks are set
    // and ClockDisplayModeChanged is raised on each load.
    mMode = -1;
    SetClockDisplayMode(bag.ReadProperty("ClockDisplayMode", 0).toInt());
}

// The defaults passed here must stay equal to those in ReadProperties, because a property missing
// from the bag is restored from the default given there.
void uClockStrip::WriteProperties(cPropertyBag& bag) const
{
    const OLE_COLOR t = rendererTextColour();
    bag.WriteAlways("CaptionFont", mCaptionFont);
    bag.WriteAlways("SubTitleFont", mSubTitleFont);
    bag.WriteAlways("TimeFont", mTimeFont);
    bag.WriteProperty("ClockDisplayMode", mMode, 0);
    bag.WriteProperty("DisplayLogo", mDisplayLogo, true);
    bag.WriteProperty("CaptionTextColour", mCaptionColour, t);
    bag.WriteProperty("SubTitleTextColour", mSubTitleColour, t);
    bag.WriteProperty("TimeTextColour", mTimeColour, t);
    bag.WriteProperty("ClockDisplayCaption", mSubTitle, 0);
    bag.WriteProperty("Caption", mCaption, QString());
    bag.WriteProperty("DropHeight", mDropHeight, DefaultDropHeight);
    bag.WriteProperty("DropWidth", mDropWidth, DefaultDropWidth);
    bag.WriteProperty("DisplayTopEdge", mDisplayTopEdge, true);
    bag.WriteProperty("DisplayDrop", mDisplayDrop, true);
}

void uClockStrip::SetCaptionFont(const QFont& v) { mCaptionFont = v; UpdateDisplay(); }
void uClockStrip::SetSubTitleFont(const QFont& v) { mSubTitleFont = v; UpdateDisplay(); }
void uClockStrip::SetTimeFont(const QFont& v) { mTimeFont = v; UpdateDisplay(); }

void uClockStrip::SetCaptionTextColour(OLE_COLOR v)
{
    mCaptionColour = v;
    recomputeFollowFlags();
    UpdateDisplay();
}

void uClockStrip::SetSubTitleTextColour(OLE_COLOR v)
{
    mSubTitleColour = v;
    recomputeFollowFlags();
    UpdateDisplay();
}

void uClockStrip::SetTimeTextColour(OLE_COLOR v)
{
    mTimeColour = v;
    recomputeFollowFlags();
    UpdateDisplay();
}

// The drop size is kept in pixels but exposed in twips; SetDropWidth converts the other way.
qint32 uClockStrip::DropHeight() const { return Twips::FromPixelsY(mDropHeight); }
qint32 uClockStrip::DropWidth() const { return Twips::FromPixelsX(mDropWidth); }

void uClockStrip::SetDropWidth(qint32 twips)
{
    mDropWidth = ClockStripFN::DropWidthPixels(twips);
    UpdateDisplay();
}

// Setting the current mode again does nothing and raises no signal. Otherwise the clock is redrawn
// first, so handlers already find the new display in place.
void uClockStrip::SetClockDisplayMode(qint32 v)
{
    if (v == mMode)
        return;
    // Without this, two modes that happen to give the same text would leave the box undrawn in
    // ClockTick.
    mLastTimeText.clear();
    mMode = v;
    updateMenuChecks();
    ClockTick();
    guarded([&] { emit ClockDisplayModeChanged(v); });
}

void uClockStrip::updateMenuChecks()
{
    mDisplayClock->setChecked(mMode == cdmNormal);
    mDisplayCountDown->setChecked(mMode == cdmCountDown);
    mDisplayAutoPlayItem->setChecked(mMode == cdmAutoPlay);
}

void uClockStrip::SetDisplayTopEdge(bool v) { mDisplayTopEdge = v; UpdateDisplay(); }

// Turning the subtitle on or off also moves the time within the box, so a redraw is needed even
// though the time text is the same.
void uClockStrip::SetClockDisplayCaption(qint32 v)
{
    if (v == mSubTitle)
        return;
    mSubTitle = v;
    mLastTimeText.clear();
    UpdateDisplay();
}

void uClockStrip::SetCaption(const QString& v)
{
    if (v == mCaption)
        return;
    mCaption = v;
    UpdateDisplay();
}

// The previous object is disconnected but not deleted. Passing null also stops the periodic Check
// calls.
void uClockStrip::SetAutoPlay(cAutoPlay* v)
{
    disconnect(mAutoPlayConnection);
    mAutoPlay = v;
    if (v) {
        mAutoPlayConnection = connect(v, &cAutoPlay::Changed, this,
                                      [this](const QString& r, const QString& c, float l) { autoPlayChanged(r, c, l); });
        // Brings the menu in line with an item that was loaded before the connection existed.
        autoPlayChanged(v->Reference(), v->Caption(), v->Length());
        mAutoPlayTimer->start();
    } else {
        mAutoPlayTimer->stop();
    }
}

// The reference decides whether an item is loaded, not the caption: an item with a reference and a
// blank caption can still be displayed and removed.
void uClockStrip::autoPlayChanged(const QString& reference, const QString& caption, float)
{
    mAutoPlaySep->setVisible(true);
    if (!reference.isEmpty()) {
        mDisplayAutoPlayItem->setText("Display: (AutoPlay) " + caption);
        mDisplayAutoPlayItem->setEnabled(true);
        mDisplayAutoPlayItem->setVisible(true);
        mAutoPlayRemove->setVisible(true);
    } else {
        mDisplayAutoPlayItem->setText("Display: (AutoPlay) (No Cart loaded)");
        mDisplayAutoPlayItem->setEnabled(false);
        mAutoPlayRemove->setVisible(false);
    }
}

void uClockStrip::SetDisplayLogo(bool v) { mDisplayLogo = v; UpdateDisplay(); }
void uClockStrip::SetDisplayDrop(bool v) { mDisplayDrop = v; UpdateDisplay(); }

// A null renderer is ignored and the present one stays. The old connection is cut before the
// pointer is replaced, so a renderer no longer in use cannot trigger redraws here.
void uClockStrip::SetGraphicsRenderer(std::shared_ptr<cGraphicsRenderer> v)
{
    if (!v)
        return;
    disconnect(mRendererConnection);
    mRenderer = std::move(v);
    mRendererConnection =
        connect(mRenderer.get(), &cGraphicsRenderer::FactorsChanged, this, [this] { rendererColoursChanged(); });
    if (frmGraphicsHolder* holder = mRenderer->GraphicsHolder())
        mLogo = holder->picLogo;
    mLogoWidth = mLogo.width();
    mLogoHeight = mLogo.height();
    rendererColoursChanged();
}

// Refreshes the tiles and the colours that follow the renderer. If the renderer has no graphics
// holder, the tiles already loaded are kept.
void uClockStrip::rendererColoursChanged()
{
    if (frmGraphicsHolder* holder = mRenderer ? mRenderer->GraphicsHolder() : nullptr) {
        mPanels = holder->picRenderPanels;
        mWave = holder->picRenderWave;
    }
    // The flags are used as they were before the change. Recomputing them here would compare old
    // colours with the new text colour and lose the link.
    const OLE_COLOR t = rendererTextColour();
    if (mCaptionFollows) mCaptionColour = t;
    if (mSubTitleFollows) mSubTitleColour = t;
    if (mTimeFollows) mTimeColour = t;
    if (!mInitialising)
        UpdateDisplay();
}

// Depends on mLogoLeft, so the logo position must be worked out for the current size beforehand.
tyRECT uClockStrip::ClockBox() const
{
    return ClockStripFN::ClockBoxRect(width(), height(), mDropWidth, mDisplayLogo, mLogoLeft);
}

// drawStrip replaces the whole picture, including the clock area. The last time text is therefore
// cleared so that ClockTick paints the box again within the same second or minute.
void uClockStrip::UpdateDisplay()
{
    drawStrip();
    mLastTimeText.clear();
    ClockTick();
}

void uClockStrip::drawStrip()
{
    const int W = width(), H = height(), dw = mDropWidth, dh = mDropHeight;
    // A hidden strip gets its resize event only when shown: the logo follows the size now.
    mLogoTop = ClockStripFN::LogoTop(H, mLogoHeight);
    mLogoLeft = ClockStripFN::LogoLeft(W, H, mLogoWidth, mLogoHeight);
    // At least one pixel each way, because a painter cannot work on an empty image.
    QImage img(std::max(1, W), std::max(1, H), QImage::Format_RGB32);
    const QColor main = GraphicFunctions::ToQColor(mRenderer ? mRenderer->MainColour() : 0xAAAAAA);
    QPainter p(&img);
    if (mDisplayDrop) {
        p.fillRect(img.rect(), main);
        // Corners come from offsets 0 and 27 of the tile image; edges use a sample at offset 3,
        // which piece stretches along the side.
        piece(p, mPanels, 27, 27, W - 3, H - 3, 3, 3);
        piece(p, mPanels, 0, 27, W - dw - 3, H - 3, 3, 3);
        piece(p, mPanels, 0, 0, 0, 0, 3, 3);
        piece(p, mPanels, 27, 0, W - 3, 0, 3, 3);
        if (mDisplayTopEdge)
            piece(p, mPanels, 3, 0, 3, 0, W - 6, 3);
        // The light band at the lower left, next to the full-height drop panel. This QRect form
        // includes both corner points: with W = 430, H = 51, dw = 150 and dh = 20 it covers x 0 to
        // 276 and y 31 to 50. The panel's left edge then takes x 277 to 279, and its inside starts
        // at 280.
        p.fillRect(QRect(QPoint(0, H - dh), QPoint(W - dw - 4, H - 1)),
                   GraphicFunctions::ToQColor(mRenderer ? mRenderer->LightColour() : 0xC6C6C6));
        piece(p, mPanels, 0, 27, 0, H - dh - 3, 3, 3);
        piece(p, mPanels, 3, 27, 3, H - dh - 3, W - dw - 6, 3);
        piece(p, mPanels, 0, 3, 0, 3, 3, H - dh - 6);
        piece(p, mPanels, 3, 27, W - dw, H - 3, dw - 3, 3);
        piece(p, mPanels, 0, 3, W - dw - 3, H - dh, 3, dh - 3);
        piece(p, mPanels, 27, 3, W - 3, 3, 3, H - 6);
        // Ends exactly where the drop panel's inside begins, at W - dw, and is drawn after the
        // band because it lies over it.
        if (!mWave.isNull())
            p.drawImage(W - dw - mWave.width(), H - mWave.height(), mWave);
    } else if (mRenderer) {
        tyRECT r;
        r.Right = W;
        r.Bottom = H;
        mRenderer->DrawLargeOuterBox(p, r, mRenderer->MainColour());
    }
    if (mDisplayLogo && !mLogo.isNull()) {
        QImage logo = mLogo.convertToFormat(QImage::Format_ARGB32);
        // Logo pixels of exactly this colour become fully transparent; near matches stay. The mask
        // leaves alpha out of the comparison, and the work is done on a copy so mLogo keeps its
        // pixels.
        const QRgb key = qRgb(159, 168, 208);
        for (int y = 0; y < logo.height(); ++y)
            for (int x = 0; x < logo.width(); ++x)
                if ((logo.pixel(x, y) & 0xFFFFFF) == (key & 0xFFFFFF))
                    logo.setPixel(x, y, 0);
        p.drawImage(mLogoLeft, mLogoTop, logo);
    }
    const QFontMetrics fm(mCaptionFont);
    const qint32 available = ClockStripFN::CaptionWidth(W, dw, mDisplayLogo, mLogoLeft);
    mLastCaption = ClockStripFN::FitText(mCaption, available, [&](const QString& t) { return fm.horizontalAdvance(t); });
    if (!mLastCaption.isEmpty()) {
        p.setFont(mCaptionFont);
        p.setPen(GraphicFunctions::ToQColor(mCaptionColour));
        // Centres the caption in the height above the band. drawText wants the baseline, hence the
        // ascent: with H = 51, dh = 20 and a font height of 19, the text's top is at (51 - 20 -
        // 19) / 2 = 6.
        p.drawText(9, (H - dh - fm.height()) / 2 + fm.ascent(), mLastCaption);
    }
    p.end();
    mPicture = img;
}

// Most of the work is skipped while the text stays the same. The subtitle is refreshed only
// together with the time text, so a new subtitle needs mLastTimeText cleared to appear at once.
void uClockStrip::ClockTick()
{
    const QDateTime now = platform::Clock::Now();
    const QString text = ClockStripFN::ClockText(mMode, now.time(), mAutoPlay);
    if (text == mLastTimeText)
        return;
    mLastTimeText = text;
    // The auto-play caption needs an attached object; without one that setting falls back to the
    // long date in the user's locale.
    if (mSubTitle == cdsNo)
        mLastSubTitle.clear();
    else if (mSubTitle == cdsAutoPlay && mAutoPlay)
        mLastSubTitle = mAutoPlay->Caption();
    else
        mLastSubTitle = QLocale().toString(now.date(), QLocale::LongFormat);
    drawClockBox();
}

void uClockStrip::drawClockBox()
{
    // Covers a size change whose resize event has not arrived yet. It has to precede ClockBox,
    // since drawStrip also updates the logo position used there.
    if (mPicture.size() != size())
        drawStrip();
    const tyRECT r = ClockBox();
    const int bw = r.Right - r.Left, bh = r.Bottom - r.Top;
    if (bw <= 0 || bh <= 0)
        return;
    // Painted as a separate opaque image, so copying it over the strip wipes the old digits
    // completely and clips long text to the box.
    QImage box(bw, bh, QImage::Format_RGB32);
    box.fill(GraphicFunctions::ToQColor(mRenderer ? mRenderer->MainColour() : 0xAAAAAA));
    QPainter p(&box);
    const int centre = Twips::RoundEven(bw / 2.0);
    const QFontMetrics tm(mTimeFont);
    // With a subtitle the time is pushed to the top to leave room below; without one it is
    // centred, so a 45 pixel box and a 37 pixel font give a top of 4.
    const int timeTop = mSubTitle != cdsNo ? -2 : (bh - tm.height()) / 2;
    p.setFont(mTimeFont);
    p.setPen(GraphicFunctions::ToQColor(mTimeColour));
    // Half the text width is taken off the centre: in a box 150 wide, a text 100 wide starts at 75
    // - 50 = 25.
    p.drawText(centre - Twips::RoundEven(tm.horizontalAdvance(mLastTimeText) / 2.0), timeTop + tm.ascent(),
               mLastTimeText);
    if (mSubTitle != cdsNo) {
        const QFontMetrics sm(mSubTitleFont);
        // Overwrites the full subtitle with the fitted one, which is harmless because ClockTick
        // sets it afresh before each call.
        mLastSubTitle = ClockStripFN::FitText(mLastSubTitle, bw, [&](const QString& t) { return sm.horizontalAdvance(t); });
        p.setFont(mSubTitleFont);
        p.setPen(GraphicFunctions::ToQColor(mSubTitleColour));
        p.drawText(centre - sm.horizontalAdvance(mLastSubTitle) / 2, bh - sm.height() + 1 + sm.ascent(), mLastSubTitle);
    }
    p.end();
    QPainter strip(&mPicture);
    strip.drawImage(r.Left, r.Top, box);
    strip.end();
    update();
}

void uClockStrip::AutoPlayTick()
{
    if (mAutoPlay)
        mAutoPlay->Check();
}

// Normally a plain copy; the picture is rebuilt first only if its size no longer matches the
// widget.
void uClockStrip::paintEvent(QPaintEvent*)
{
    if (mPicture.size() != size())
        UpdateDisplay();
    QPainter p(this);
    p.drawImage(0, 0, mPicture);
}

void uClockStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    mLogoTop = ClockStripFN::LogoTop(height(), mLogoHeight);
    mLogoLeft = ClockStripFN::LogoLeft(width(), height(), mLogoWidth, mLogoHeight);
    UpdateDisplay();
    // Raised after the redraw, so handlers see the strip already laid out for its new size.
    guarded([this] { emit Resize(); });
}

void uClockStrip::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    mClockTimer->start();
}

// Only the clock rests while hidden; the auto-play timer goes on calling Check.
void uClockStrip::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    mClockTimer->stop();
}

void uClockStrip::mousePressEvent(QMouseEvent* event)
{
    qint16 b = VbEvents::Button(event->button()), s = VbEvents::Shift(event->modifiers());
    float x = event->position().x(), y = event->position().y();
    guarded([&] { emit MouseDown(b, s, x, y); });
}

void uClockStrip::mouseReleaseEvent(QMouseEvent* event)
{
    HandleMouseUp(VbEvents::Button(event->button()), VbEvents::Shift(event->modifiers()), event->position().x(), event->position().y());
}

// Handlers get copies of the position, so the menu test below uses the original x whatever they
// do. The menu opens after MouseUp for any button, over the drop panel only: with a width of 430
// and a drop width of 150, x = 281 opens it and x = 280 does not.
void uClockStrip::HandleMouseUp(qint16 button, qint16 shift, float x, float y)
{
    qint16 b = button, s = shift;
    float mx = x, my = y;
    guarded([&] { emit MouseUp(b, s, mx, my); });
    if (x > width() - mDropWidth)
        mMenu->popup(mapToGlobal(QPoint(static_cast<int>(x), static_cast<int>(y))));
}

void uClockStrip::mouseDoubleClickEvent(QMouseEvent*)
{
    guarded([this] { emit DblClick(); });
}

// Accepts any drag, because Qt sends move events only after the enter event is accepted; the real
// decision is made in dragMoveEvent.
void uClockStrip::dragEnterEvent(QDragEnterEvent* event)
{
    event->acceptProposedAction();
}

void uClockStrip::dragMoveEvent(QDragMoveEvent* event)
{
    qint32 effect = static_cast<qint32>(event->dropAction());
    // The button is reported as the left one, whichever started the drag.
    qint16 b = VbEvents::Button(Qt::LeftButton), s = VbEvents::Shift(event->modifiers()), state = 2;
    float x = event->position().x(), y = event->position().y();
    guarded([&] { emit OLEDragOver(event->mimeData(), effect, b, s, x, y, state); });
    // The effect is looked at again after the signal: 0 refuses the drop at this point, any other
    // value accepts it. If a handler throws, the value it left behind still decides.
    if (effect == 0)
        event->ignore();
    else
        event->acceptProposedAction();
}

// Qt delivers a drop only where the last move was accepted, so a position refused in dragMoveEvent
// does not get here.
void uClockStrip::dropEvent(QDropEvent* event)
{
    qint32 effect = static_cast<qint32>(event->dropAction());
    qint16 b = VbEvents::Button(Qt::LeftButton), s = VbEvents::Shift(event->modifiers());
    float x = event->position().x(), y = event->position().y();
    guarded([&] { emit OLEDragDrop(event->mimeData(), effect, b, s, x, y); });
    event->acceptProposedAction();
}
