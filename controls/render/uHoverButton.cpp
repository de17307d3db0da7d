#include "controls/render/uHoverButton.h"
#include "controls/render/HoverAccessKeys.h"

#include "controls/render/VbEvents.h"

#include "controls/render/GraphicFunctions.h"
#include "controls/render/Twips.h"
#include "controls/render/cPropertyBag.h"

#include <QPointer>
#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QAbstractButton>
#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcutEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

using GraphicFunctions::ToQColor;

uHoverButton::uHoverButton(QWidget* parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    RecomputeBorderWidth();
    resize(80, 30);
}

uHoverButton::~uHoverButton() = default;

void uHoverButton::RecomputeBorderWidth()
{
    mBorderWidth = mBorderStyle == hcsThinBorder ? 1 : mBorderStyle == hcsThickBorder ? 2 : 0;
}

void uHoverButton::SetBorderDownFillColour(OLE_COLOR v)
{
    mBorderDownFillColour = v;
    Repaint();
    emit PropertyChanged("BorderDownFillColour");
}

void uHoverButton::SetBorderFillTransparency(quint8 v)
{
    mBorderFillTransparency = v;
    Repaint();
    emit PropertyChanged("BorderFillTransparency");
}

void uHoverButton::SetFont(const QFont& f)
{
    setFont(f);
    emit PropertyChanged("Font");
    Refresh();
}

void uHoverButton::SetBorderStyle(hcBorderStyle v)
{
    if (v == mBorderStyle)
        return;
    mBorderStyle = v;
    RecomputeBorderWidth();
    emit PropertyChanged("BorderStyle");
    Repaint();
}

void uHoverButton::SetHighlightTextColour(OLE_COLOR v)
{
    mHighlightTextColour = v;
    emit PropertyChanged("HighlightTextColour");
    Repaint();
}

void uHoverButton::SetCaption(const QString& v)
{
    if (v == mCaption)
        return;
    mCaption = v;
    const int amp = static_cast<int>(v.indexOf('&'));
    if (amp >= 0 && amp + 1 < v.size()) {
        mAccessKey = v.at(amp + 1).toLower();
        // Alt and the key, from anywhere in the window.
        if (mAccessShortcut != 0)
            releaseShortcut(mAccessShortcut);
        mAccessShortcut = grabShortcut(QKeySequence(Qt::ALT | static_cast<Qt::Key>(mAccessKey.toUpper().unicode())));
    }
    emit PropertyChanged("Caption");
    Repaint();
}

void uHoverButton::SetXPThemed(bool v)
{
    mXPThemed = v;
    // The style's push button stands in for the visual-styles theme; it is always there.
    if (v)
        mButtonTheme = true;
    emit PropertyChanged("XPThemed");
    Repaint();
}

void uHoverButton::SetValue(bool v)
{
    mValue = v;
    if (mStyle == hcOption && v)
        ClearOtherOptions();
    Repaint();
}

void uHoverButton::Refresh()
{
    mButtonActive = IsButtonActive();
    Repaint();
}

void uHoverButton::ClearOtherOptions()
{
    QWidget* form = window();
    if (!form)
        return;
    for (uHoverButton* other : form->findChildren<uHoverButton*>()) {
        if (other == this || other->mStyle != hcOption || !other->mValue)
            continue;
        other->mValue = false;
        other->Repaint();
    }
}

bool uHoverButton::IsButtonActive() const
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->window() != window())
        return false;
    return qobject_cast<QPushButton*>(focus) || qobject_cast<uHoverButton*>(focus);
}

void uHoverButton::FocusChanged(bool in)
{
    mHasFocus = in;
    mButtonActive = IsButtonActive();
    Repaint();
    if (QWidget* parent = parentWidget()) {
        for (QObject* child : parent->children()) {
            if (auto* b = qobject_cast<uHoverButton*>(child); b && b != this)
                b->Refresh();
            else if (auto* pb = qobject_cast<QPushButton*>(child))
                pb->update();
        }
    }
}

// ---- input -------------------------------------------------------------------------------

void uHoverButton::HandleMouseDown(qint16 button, qint16 shift, float x, float y)
{
    if (button == 1)
        mClickArmed = true;
    const bool panel = mStyle == hcPanel;
    if (!panel) {
        mState = hcdown;
        Repaint();
    }
    mInMouseEvent = true;
    emit MouseDown(button, shift, x, y);
    mInMouseEvent = false;
    if (!panel)
        mState = mLeftDuringEvent ? hcNormal : hcdown;
    mLeftDuringEvent = false;
    Repaint();
}

void uHoverButton::HandleMouseMove(qint16 button, qint16 shift, float x, float y)
{
    const bool panel = mStyle == hcPanel;
    if (!panel) {
        if (button == 0 && mState != hcHover) {
            mState = hcHover;
            Repaint();
        } else if (button != 0 && mState != hcdown) {
            mState = hcdown;
            Repaint();
        }
    }
    mInMouseEvent = true;
    emit MouseMove(button, shift, x, y);
    mInMouseEvent = false;
    if (!panel)
        mState = mLeftDuringEvent ? hcNormal : button != 0 ? hcdown : hcHover;
    mLeftDuringEvent = false;
    Repaint();
}

void uHoverButton::HandleMouseUp(qint16 button, qint16 shift, float x, float y)
{
    if (mStyle == hcCheckbox) {
        mValue = !mValue;
    } else if (mStyle == hcOption) {
        mValue = true;
        ClearOtherOptions();
    }
    mInMouseEvent = true;
    // A click may close the window the button is on (the program closed while it waited).
    const QPointer<uHoverButton> self(this);
    if (button == 1 && mClickArmed) {
        mClickArmed = false;
        emit Click();
        if (!self)
            return;
    }
    emit MouseUp(button, shift, x, y);
    if (!self)
        return;
    mInMouseEvent = false;
    if (mStyle != hcPanel)
        mState = mLeftDuringEvent ? hcNormal : hcHover;
    mLeftDuringEvent = false;
    Repaint();
}

void uHoverButton::HandleMouseLeave()
{
    if (mInMouseEvent) {
        mLeftDuringEvent = true;
        return;
    }
    mClickArmed = false;
    mState = hcNormal;
    Repaint();
    emit MouseLeave();
}

void uHoverButton::HandleDblClick()
{
    emit DblClick();
}

void uHoverButton::AccessKeyPress(qint16 keyAscii)
{
    emit Click();
    if (keyAscii == 13 || keyAscii == 27)
        emit KeyPress(keyAscii);
}

bool TakeAccessKey(QWidget* scope, const QKeyEvent& key, bool press)
{
    if (!scope || (key.modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier)
        return false;
    const int k = key.key();
    if (!((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)))
        return false;
    const QChar letter = QChar(k).toLower();
    for (uHoverButton* b : scope->findChildren<uHoverButton*>())
        if (b->AccessKey() == letter && b->isEnabled() && b->isVisible()) {
            if (press)
                b->AccessKeyPress(qint16(letter.unicode()));
            return true;
        }
    const QKeySequence wanted(Qt::ALT | static_cast<Qt::Key>(k));
    for (QAbstractButton* b : scope->findChildren<QAbstractButton*>())
        if (b->isEnabled() && b->isVisible() && QKeySequence::mnemonic(b->text()) == wanted) {
            if (press) {
                if (b->focusPolicy() & Qt::TabFocus)
                    b->setFocus(Qt::ShortcutFocusReason);
                b->click();
            }
            return true;
        }
    return false;
}

void uHoverButton::SetDefault(bool v)
{
    mDefault = v;
    WatchWindowKeys();
}

void uHoverButton::SetCancel(bool v)
{
    mCancel = v;
    WatchWindowKeys();
}

void uHoverButton::WatchWindowKeys()
{
    QWidget* w = (mDefault || mCancel) && window() != this ? window() : nullptr;
    if (w == mKeyWindow)
        return;
    if (mKeyWindow)
        mKeyWindow->removeEventFilter(this);
    mKeyWindow = w;
    if (w)
        w->installEventFilter(this);
}

bool uHoverButton::eventFilter(QObject* watched, QEvent* e)
{
    // A key reaches the window itself only when the control with the focus left it.
    if (watched == mKeyWindow && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        const bool plain = (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        const bool enter = mDefault && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter);
        const bool escape = mCancel && k->key() == Qt::Key_Escape;
        if (plain && (enter || escape) && isEnabled() && isVisibleTo(mKeyWindow)) {
            AccessKeyPress(enter ? 13 : 27);
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

bool uHoverButton::event(QEvent* e)
{
    if (e->type() == QEvent::ParentChange || e->type() == QEvent::Show)
        WatchWindowKeys();
    if (e->type() == QEvent::Shortcut && static_cast<QShortcutEvent*>(e)->shortcutId() == mAccessShortcut &&
        mAccessShortcut != 0) {
        AccessKeyPress(static_cast<qint16>(mAccessKey.unicode()));
        return true;
    }
    return QWidget::event(e);
}

void uHoverButton::mousePressEvent(QMouseEvent* e)
{
    mReleaseLost = false;
    HandleMouseDown(VbEvents::Button(e->button()), VbEvents::Shift(e->modifiers()), e->position().x(), e->position().y());
}

void uHoverButton::mouseMoveEvent(QMouseEvent* e)
{
    const bool inside = rect().contains(e->position().toPoint());
    if (e->buttons() != Qt::NoButton && !inside) {
        // The window keeps the mouse while a button is held; leaving counts at once, and the
        // release outside no longer reaches the button.
        if (!mReleaseLost) {
            mReleaseLost = true;
            HandleMouseLeave();
        }
        return;
    }
    mReleaseLost = false;
    HandleMouseMove(VbEvents::Buttons(e->buttons()), VbEvents::Shift(e->modifiers()), e->position().x(), e->position().y());
}

void uHoverButton::mouseReleaseEvent(QMouseEvent* e)
{
    const bool lost = mReleaseLost || !rect().contains(e->position().toPoint());
    if (lost) {
        if (!mReleaseLost)
            HandleMouseLeave();
        mReleaseLost = true; // the leave has been told; the window's own leave adds nothing
        return;
    }
    HandleMouseUp(VbEvents::Button(e->button()), VbEvents::Shift(e->modifiers()), e->position().x(), e->position().y());
}

void uHoverButton::mouseDoubleClickEvent(QMouseEvent*)
{
    HandleDblClick();
}

void uHoverButton::leaveEvent(QEvent*)
{
    if (mReleaseLost) {
        mReleaseLost = false;
        return;
    }
    HandleMouseLeave();
}

void uHoverButton::focusInEvent(QFocusEvent*) { FocusChanged(true); }
void uHoverButton::focusOutEvent(QFocusEvent*) { FocusChanged(false); }

void uHoverButton::keyPressEvent(QKeyEvent* e)
{
    // The host sees the key first and takes it by setting it to 0.
    qint16 code = VbEvents::KeyCode(e->key(), e->modifiers());
    if (code != 0) {
        emit KeyDown(code, VbEvents::Shift(e->modifiers()));
        if (code == 0)
            return e->accept();
    }
    if (!e->text().isEmpty()) {
        qint16 ascii = static_cast<qint16>(e->text().at(0).unicode());
        emit KeyPress(ascii);
        if (ascii == 0)
            return e->accept();
    }
    // Space presses the button (once, however long it is held); every other key is the
    // window's, so its Escape, Enter and shortcuts work while a button has the focus.
    if (e->key() == Qt::Key_Space && mStyle != hcPanel && !(e->modifiers() & ~Qt::KeypadModifier)) {
        if (!e->isAutoRepeat())
            PressByKey();
        return e->accept();
    }
    e->ignore();
}

void uHoverButton::keyReleaseEvent(QKeyEvent* e)
{
    qint16 code = VbEvents::KeyCode(e->key(), e->modifiers());
    if (code != 0) {
        emit KeyUp(code, VbEvents::Shift(e->modifiers()));
        if (code == 0)
            return e->accept();
    }
    if (e->key() == Qt::Key_Space && mStyle != hcPanel)
        return e->accept();
    e->ignore();
}

void uHoverButton::PressByKey()
{
    if (mStyle == hcCheckbox) {
        mValue = !mValue;
    } else if (mStyle == hcOption) {
        mValue = true;
        ClearOtherOptions();
    }
    Repaint();
    emit Click();
}


void uHoverButton::dragEnterEvent(QDragEnterEvent* e)
{
    qint32 effect = VbEvents::DropEffect(e->possibleActions());
    float x = 0, y = 0;
    VbEvents::HostPoint(e->position(), mHostScaleTwips, x, y);
    emit OLEDragOver(e->mimeData(), effect, VbEvents::Buttons(e->buttons()), VbEvents::Shift(e->modifiers()), x, y, 0);
    if (effect != 0) {
        e->setDropAction(VbEvents::DropAction(effect));
        e->accept();
    } else {
        e->ignore();
    }
}

void uHoverButton::dragMoveEvent(QDragMoveEvent* e)
{
    qint32 effect = VbEvents::DropEffect(e->possibleActions());
    float x = 0, y = 0;
    VbEvents::HostPoint(e->position(), mHostScaleTwips, x, y);
    emit OLEDragOver(e->mimeData(), effect, VbEvents::Buttons(e->buttons()), VbEvents::Shift(e->modifiers()), x, y, 2);
    if (effect != 0) {
        e->setDropAction(VbEvents::DropAction(effect));
        e->accept();
    } else {
        e->ignore();
    }
}

void uHoverButton::dragLeaveEvent(QDragLeaveEvent*)
{
    qint32 effect = 0;
    emit OLEDragOver(nullptr, effect, 0, 0, 0, 0, 1);
}

void uHoverButton::dropEvent(QDropEvent* e)
{
    qint32 effect = VbEvents::DropEffect(e->possibleActions());
    float x = 0, y = 0;
    VbEvents::HostPoint(e->position(), mHostScaleTwips, x, y);
    emit OLEDragDrop(e->mimeData(), effect, VbEvents::Buttons(e->buttons()), VbEvents::Shift(e->modifiers()), x, y);
    e->setDropAction(VbEvents::DropAction(effect));
    e->accept();
}

// ---- painting ----------------------------------------------------------------------------

void uHoverButton::Repaint()
{
    if (mReading)
        return;
    // At once, so a host's handler that keeps the thread busy still sees the new look; a
    // change made while painting (from GetPictureOrg) waits for the next paint.
    if (isVisible() && !mPainting)
        repaint();
    else
        update();
}

int uHoverButton::BorderLook() const
{
    const hcState drawing = mStyle == hcButton ? mState : (mValue ? hcdown : mState);
    int look = 1;
    if (mBorderPopup && (drawing == hcNormal || mLeftDuringEvent))
        look = 4;
    else if (drawing == hcNormal || drawing == hcHover)
        look = 1;
    else
        look = 2;
    if (!isEnabled())
        look += 8;
    return look;
}

const QPixmap* uHoverButton::PictureLaidOut() const
{
    if (!mDownPicture.isNull() && mState == hcdown)
        return &mDownPicture;
    if (!mHovPicture.isNull() && mState == hcHover)
        return &mHovPicture;
    return mPicture.isNull() ? nullptr : &mPicture;
}

const QPixmap* uHoverButton::PictureDrawn() const
{
    if (!mDownPicture.isNull() && (mState == hcdown || mValue))
        return &mDownPicture;
    if (!mHovPicture.isNull() && mState == hcHover)
        return &mHovPicture;
    return mPicture.isNull() ? nullptr : &mPicture;
}

uHoverButtonLayout::Measure uHoverButton::TextMeasure() const
{
    const QFontMetrics fm(font());
    return [fm](const QString& line) { return QSize(fm.horizontalAdvance(line), fm.height()); };
}

uHoverButtonLayout::tyLayoutInput uHoverButton::LayoutInput() const
{
    uHoverButtonLayout::tyLayoutInput in;
    in.Width = width();
    in.Height = height();
    if (const QPixmap* p = PictureLaidOut())
        in.Picture = p->size();
    in.Caption = mCaption;
    in.AlignTextH = mAlignTextH;
    in.AlignTextV = mAlignTextV;
    in.AlignPictureH = mAlignPictureH;
    in.AlignPictureV = mAlignPictureV;
    in.Orientation = mOrientation;
    in.Margin = mMargin;
    in.TextSpacing = mTextSpacing;
    in.BorderWidth = mBorderWidth;
    in.ThemeMargin = ThemeActive() ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) : -1;
    in.State = mState;
    in.Style = mStyle;
    in.Value = mValue;
    in.MoveContentsOnDown = mMoveContentsOnDown;
    in.BorderStyle = mBorderStyle;
    return in;
}

void uHoverButton::DrawFlatBorder(QPainter& p, const QRect& r, OLE_COLOR fill)
{
    QColor c = ToQColor(fill);
    c.setAlpha(mBorderFillTransparency);
    p.fillRect(r, c);
    p.setPen(ToQColor(mBorderColour));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

void uHoverButton::DrawBorders(QPainter& p, const QRect& r)
{
    // A button that sits in no container draws no borders.
    if (!parentWidget())
        return;
    const int look = BorderLook();
    const bool disabled = look & 8;
    const int base = look & 7;
    if (ThemeActive()) {
        QStyleOptionButton opt;
        opt.initFrom(this);
        opt.rect = r;
        opt.state &= ~(QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_HasFocus);
        if (disabled) {
            opt.state &= ~QStyle::State_Enabled;
        } else {
            const bool focusLook = mShowFocusRect && mHasFocus;
            if (base == 1 && mBorderPopup)
                opt.state |= QStyle::State_MouseOver;
            else if (base == 2)
                opt.state |= QStyle::State_Sunken;
            else if (focusLook)
                opt.features |= QStyleOptionButton::DefaultButton;
        }
        p.save();
        p.setClipRect(r);
        style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, this);
        p.restore();
        return;
    }
    const QPalette pal = palette();
    auto edge = [&p](const QRect& rc, const QColor& topLeft, const QColor& bottomRight, bool tl, bool br) {
        if (tl) {
            p.setPen(topLeft);
            p.drawLine(rc.left(), rc.top(), rc.right(), rc.top());
            p.drawLine(rc.left(), rc.top(), rc.left(), rc.bottom());
        }
        if (br) {
            p.setPen(bottomRight);
            p.drawLine(rc.left(), rc.bottom(), rc.right(), rc.bottom());
            p.drawLine(rc.right(), rc.top(), rc.right(), rc.bottom());
        }
    };
    if (base == 1) {
        if (mBorderStyle == hcsThinBorder) {
            edge(r, pal.color(QPalette::Light), pal.color(QPalette::Dark), true, true);
        } else if (mBorderStyle == hcsThickBorder) {
            edge(r, pal.color(QPalette::Midlight), pal.color(QPalette::Shadow), false, true);
            edge(r.adjusted(1, 1, -1, -1), pal.color(QPalette::Light), pal.color(QPalette::Dark), false, true);
            edge(r.adjusted(0, 0, -1, -1), pal.color(QPalette::Light), pal.color(QPalette::Dark), true, false);
        } else if (mBorderStyle == hcsFlatBorder) {
            DrawFlatBorder(p, r, mBorderFillColour);
        }
    } else if (base == 2) {
        if (mBorderStyle == hcsFlatBorder)
            DrawFlatBorder(p, r, mBorderDownFillColour);
        else
            edge(r, pal.color(QPalette::Dark), pal.color(QPalette::Light), true, true);
    }
    if (mShowFocusRect && mHasFocus) {
        QStyleOptionFocusRect fr;
        fr.initFrom(this);
        fr.rect = r.adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &fr, &p, this);
    }
}

QImage uHoverButton::RenderImage()
{
    const int W = std::max(1, width()), H = std::max(1, height());
    QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    const QRect r(0, 0, W, H);
    QBrush brush = mBGPicture.isNull() ? QBrush(ToQColor(mBackColour)) : QBrush(mBGPicture);
    qint32 ox = 0, oy = 0;
    emit GetPictureOrg(ox, oy);
    if (mState == hcdown && mBorderStyle != hcsFlatBorder) {
        ++ox;
        ++oy;
    }
    p.setBrushOrigin(ox, oy);
    p.fillRect(r, brush);
    p.setBrushOrigin(0, 0);
    if (mShowBorders)
        DrawBorders(p, r);
    if (mAlphaTransparency < 255 && parentWidget()) {
        QImage under(W, H, QImage::Format_ARGB32_Premultiplied);
        under.fill(parentWidget()->palette().color(parentWidget()->backgroundRole()));
        {
            QPainter up(&under);
            parentWidget()->render(&up, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
        }
        p.setOpacity((255 - mAlphaTransparency) / 255.0);
        p.drawImage(0, 0, under);
        p.setOpacity(1.0);
    }
    mLastLayout = uHoverButtonLayout::LayoutContents(LayoutInput(), TextMeasure());
    if (const QPixmap* pic = PictureDrawn()) {
        QPixmap pm = *pic;
        // The mask colour is background whether the picture is drawn plain or embossed.
        if (mUseMaskColour)
            pm.setMask(pm.createMaskFromColor(ToQColor(mMaskColour)));
        if (!isEnabled())
            pm = QPixmap::fromImage(GraphicFunctions::DisabledPicture(pm.toImage()));
        p.drawPixmap(mLastLayout.Picture, pm);
    }
    // Caption
    QColor colour;
    if (isEnabled()) {
        if (mHighlightText && mState != hcNormal)
            colour = ToQColor(mHighlightTextColour);
        else if (mState == hcdown)
            colour = ToQColor(mDownTextColour);
        else
            colour = ToQColor(mForeColour);
    } else {
        colour = ToQColor(0x80000010);
    }
    p.setPen(colour);
    p.setFont(font());
    const QFontMetrics fm(font());
    const int B = mLastLayout.Block.width();
    int y = mLastLayout.Caption.y();
    for (const QString& line : mLastLayout.WrappedCaption.split("\r\n")) {
        const int w = fm.horizontalAdvance(line);
        if (!line.isEmpty()) {
            int x = mLastLayout.Caption.x();
            if (B > 0) {
                if (mAlignTextH == hcaRight)
                    x += B - w;
                else if (mAlignTextH == hcaCentre)
                    x += Twips::RoundEven((B - w) / 2.0);
            }
            p.drawText(QRect(x, y, w + fm.maxWidth(), fm.height()), Qt::TextShowMnemonic | Qt::AlignLeft | Qt::AlignTop,
                       line);
        }
        y += fm.height();
    }
    return img;
}

void uHoverButton::paintEvent(QPaintEvent*)
{
    if (mReading)
        return;
    mPainting = true;
    const QImage img = RenderImage();
    mPainting = false;
    QPainter p(this);
    p.drawImage(0, 0, img);
}

void uHoverButton::resizeEvent(QResizeEvent*)
{
    Repaint();
}

// ---- stored properties -------------------------------------------------------------------

void uHoverButton::InitProperties()
{
    mCaption = "uHoverButton";
    mBorderStyle = hcsThinBorder;
    mShowBorders = true;
    mBorderPopup = true;
    mShowFocusRect = false;
    mHighlightText = false;
    mAlignPictureH = mAlignTextH = hcaCentre;
    mAlignPictureV = mAlignTextV = hcaMiddle;
    mOrientation = hcoVertical;
    mMargin = 5;
    mTextSpacing = 3;
    mUseMaskColour = false;
    mMaskColour = 0;
    mPicture = mHovPicture = mDownPicture = mBGPicture = QPixmap();
    mBackColour = 0x8000000F;
    mForeColour = 0x80000012;
    mHighlightTextColour = 0;
    mStyle = hcButton;
    mMoveContentsOnDown = true;
    mAlphaTransparency = 255;
    mBorderFillColour = 255;
    mBorderDownFillColour = 0x0586FF;
    mBorderFillTransparency = 128;
    mBorderColour = 255;
    mDownTextColour = 0x80000012;
    RecomputeBorderWidth();
    SetXPThemed(true);
}

void uHoverButton::ReadProperties(const cPropertyBag& bag)
{
    mReading = true;
    SetCaption(bag.ReadProperty("Caption", "uHoverButton").toString());
    SetBorderStyle(static_cast<hcBorderStyle>(bag.ReadProperty("BorderStyle", 1).toInt()));
    mShowBorders = bag.ReadProperty("ShowBorders", true).toBool();
    SetBorderPopup(bag.ReadProperty("Popup", true).toBool());
    mShowFocusRect = bag.ReadProperty("ShowFocusRect", true).toBool();
    SetHighlightText(bag.ReadProperty("HighlightText", false).toBool());
    RecomputeBorderWidth();
    SetAlignPictureH(static_cast<hcHAlign>(bag.ReadProperty("AlignPicH", 3).toInt()));
    SetAlignTextH(static_cast<hcHAlign>(bag.ReadProperty("AlignTextH", 3).toInt()));
    SetAlignPictureV(static_cast<hcVAlign>(bag.ReadProperty("AlignPicV", 3).toInt()));
    SetAlignTextV(static_cast<hcVAlign>(bag.ReadProperty("AlignTextV", 3).toInt()));
    SetOrientation(static_cast<hcOrientation>(bag.ReadProperty("Orientation", 1).toInt()));
    SetMargin(bag.ReadProperty("Margin", 5).toInt());
    SetTextSpacing(bag.ReadProperty("TextSpacing", 3).toInt());
    mUseMaskColour = bag.ReadProperty("UseMaskColour", false).toBool();
    mMaskColour = bag.ReadProperty("MaskColour", 0u).toUInt();
    mHovPicture = bag.ReadPicture("HovPicture");
    mPicture = bag.ReadPicture("Picture");
    mDownPicture = bag.ReadPicture("DownPicture");
    mBGPicture = bag.ReadPicture("BGPicture");
    SetBackColour(bag.ReadProperty("BackColour", 0x8000000Fu).toUInt());
    SetForeColour(bag.ReadProperty("ForeColour", 0x80000012u).toUInt());
    SetHighlightTextColour(bag.ReadProperty("HighlightTextColour", 0x8000000Du).toUInt());
    SetEnabled(bag.ReadProperty("Enabled", true).toBool());
    SetOLEDropMode(bag.ReadProperty("OleDropMode", 0).toInt());
    const QVariant f = bag.ReadProperty("Font");
    if (f.canConvert<QFont>())
        SetFont(f.value<QFont>());
    SetStyle(static_cast<hcStyle>(bag.ReadProperty("Style", 0).toInt()));
    SetMoveContentsOnDown(bag.ReadProperty("MoveContentsOnDown", true).toBool());
    SetXPThemed(bag.ReadProperty("XPThemed", true).toBool());
    SetAlphaTransparency(static_cast<quint8>(bag.ReadProperty("TransparentCtl", 255).toUInt()));
    SetBorderFillColour(bag.ReadProperty("BorderFillColour", 255u).toUInt());
    SetBorderDownFillColour(bag.ReadProperty("BorderDownFillColour", 0x0586FFu).toUInt());
    SetBorderFillTransparency(static_cast<quint8>(bag.ReadProperty("BorderFillTransparency", 128).toUInt()));
    SetBorderColour(bag.ReadProperty("BorderColour", 255u).toUInt());
    SetDownTextColour(bag.ReadProperty("DownTextColour", 0x80000012u).toUInt());
    mButtonTheme = true;
    mReading = false;
    Repaint();
}

void uHoverButton::WriteProperties(cPropertyBag& bag) const
{
    bag.WriteProperty("Caption", mCaption, "uHoverButton");
    bag.WriteProperty("BorderStyle", static_cast<int>(mBorderStyle), 1);
    bag.WriteProperty("ShowBorders", mShowBorders, true);
    bag.WriteProperty("Popup", mBorderPopup, true);
    bag.WriteProperty("ShowFocusRect", mShowFocusRect, true);
    bag.WriteProperty("HighlightText", mHighlightText, false);
    bag.WriteProperty("AlignPicH", static_cast<int>(mAlignPictureH), 3);
    bag.WriteProperty("AlignTextH", static_cast<int>(mAlignTextH), 3);
    bag.WriteProperty("AlignPicV", static_cast<int>(mAlignPictureV), 3);
    bag.WriteProperty("AlignTextV", static_cast<int>(mAlignTextV), 3);
    bag.WriteProperty("Orientation", static_cast<int>(mOrientation), 1);
    bag.WriteProperty("Margin", mMargin, 5);
    bag.WriteProperty("TextSpacing", mTextSpacing, 3);
    bag.WriteProperty("UseMaskColour", mUseMaskColour, false);
    bag.WriteProperty("MaskColour", mMaskColour, 0u);
    bag.WritePicture("Picture", mPicture);
    bag.WritePicture("HovPicture", mHovPicture);
    bag.WritePicture("DownPicture", mDownPicture);
    bag.WritePicture("BGPicture", mBGPicture);
    bag.WriteProperty("BackColour", mBackColour, 0x8000000Fu);
    bag.WriteProperty("ForeColour", mForeColour, 0x80000012u);
    bag.WriteProperty("HighlightTextColour", mHighlightTextColour, 0x8000000Du);
    bag.WriteProperty("Enabled", isEnabled(), true);
    bag.WriteProperty("OleDropMode", mOleDropMode, 0);
    bag.WriteAlways("Font", font());
    bag.WriteProperty("Style", static_cast<int>(mStyle), 0);
    bag.WriteProperty("MoveContentsOnDown", mMoveContentsOnDown, true);
    bag.WriteProperty("XPThemed", mXPThemed, true);
    bag.WriteProperty("TransparentCtl", static_cast<uint>(mAlphaTransparency), 255u);
    bag.WriteProperty("BorderFillColour", mBorderFillColour, 255u);
    bag.WriteProperty("BorderDownFillColour", mBorderDownFillColour, 0x0586FFu);
    bag.WriteProperty("BorderFillTransparency", static_cast<uint>(mBorderFillTransparency), 128u);
    bag.WriteProperty("BorderColour", mBorderColour, 255u);
    bag.WriteProperty("DownTextColour", mDownTextColour, 0x80000012u);
}
