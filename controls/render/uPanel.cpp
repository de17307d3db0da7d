/*
 * Draws a skinned panel that can also act as a push button, check box or option button, and turns
 * Qt mouse and drag events into VB-style signals. The mouse events lead to the Handle methods,
 * which change mValue according to mStyle, emit the press and click signals and ask for a repaint;
 * paintEvent then shows the image built by RenderImage. Colours equal to one of the renderer's are
 * marked as bound by BindingPass, and TakeBoundColours refreshes them when the renderer changes or
 * is replaced. A renderer must be set before InitProperties or ReadProperties runs, since both
 * take default colours from it.
 */
#include "controls/render/uPanel.h"

#include "controls/render/VbEvents.h"
#include "controls/render/GraphicFunctions.h"
#include "controls/render/Twips.h"
#include "controls/render/cPropertyBag.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>

using GraphicFunctions::ToQColor;

namespace {
// Shared by InitProperties and both property bag methods, so a font missing from the bag reads
// back as the one a new panel starts with.
QFont DefaultFont()
{
    QFont f("Arial");
    f.setPointSize(12);
    f.setBold(true);
    return f;
}
} // namespace

// The renderer is set first because InitProperties reads its colours. mInitialising keeps
// SetGraphicsRenderer from requesting a repaint while the panel is still being set up.
uPanel::uPanel(QWidget* parent)
    : QWidget(parent)
{
    mInitialising = true;
    SetGraphicsRenderer(GraphicFunctions::AcquireDefaultRenderer());
    mFont = DefaultFont();
    mInitialising = false;
    // paintEvent covers the whole widget with an opaque image, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    InitProperties();
}

// The panel drops its own reference before ReleaseDefaultRenderer, which balances the
// constructor's acquire even if another renderer has been set since.
uPanel::~uPanel()
{
    disconnect(mRendererConnection);
    mRenderer.reset();
    GraphicFunctions::ReleaseDefaultRenderer();
}

void uPanel::InitProperties()
{
    mFont = DefaultFont();
    mPicture = QPixmap();
    mUseMaskColour = false;
    mMaskColour = 0;
    mCaption.clear();
    mTextColour = mRenderer->TextColour();
    mInnerTextColour = mRenderer->InnerTextColour();
    mPressedInnerColour = static_cast<OLE_COLOR>(mRenderer->InnerColour());
    mUnPressedInnerColour = static_cast<OLE_COLOR>(mRenderer->MainColour());
    mBoxType = grbtNormal;
    // Has to follow the colours above, because it compares them with the renderer's to decide
    // which are bound.
    BindingPass();
    mStyle = p3sPanel;
    mValue = 0;
    mDisplayPressedBevel = mDisplayUnPressedBevel = true;
    mOleDropMode = 1;
    setEnabled(true);
    mBackColour = static_cast<OLE_COLOR>(mRenderer->MainColour());
}

// Finds a binding purely by comparing values. Inner is tested first, so if the renderer's inner
// and main colours are equal, the result is BoundInner.
uPanel::Binding uPanel::BindingOf(OLE_COLOR c) const
{
    if (c == static_cast<OLE_COLOR>(mRenderer->InnerColour()))
        return BoundInner;
    if (c == static_cast<OLE_COLOR>(mRenderer->MainColour()))
        return BoundMain;
    if (c == static_cast<OLE_COLOR>(mRenderer->LightColour()))
        return BoundLight;
    return Unbound;
}

// The reverse of BindingOf: a bound colour is fetched afresh from the renderer, and an unbound one
// comes back as it was passed in.
OLE_COLOR uPanel::ColourOf(Binding b, OLE_COLOR current) const
{
    switch (b) {
    case BoundMain: return static_cast<OLE_COLOR>(mRenderer->MainColour());
    case BoundInner: return static_cast<OLE_COLOR>(mRenderer->InnerColour());
    case BoundLight: return static_cast<OLE_COLOR>(mRenderer->LightColour());
    default: return current;
    }
}

// Works out the bindings from the present colours and renderer. Run it after a box colour is
// assigned, or the next renderer change would act on the old binding and could overwrite the new
// colour.
void uPanel::BindingPass()
{
    mPressedBinding = BindingOf(mPressedInnerColour);
    mUnPressedBinding = BindingOf(mUnPressedInnerColour);
    mTextBound = mTextColour == mRenderer->TextColour();
    mInnerTextBound = mInnerTextColour == mRenderer->InnerTextColour();
    if (mTextBound && mInnerTextBound && mPressedBinding == BoundInner && mUnPressedBinding == BoundMain)
        mDefaultColours = true;
    // The window's own background: what shows where no box is drawn.
    mBackColour = mValue == 1 ? mPressedInnerColour : mUnPressedInnerColour;
}

// Relies on the bindings stored by the last BindingPass and leaves them as they are, so a bound
// colour stays bound through any number of renderer changes.
void uPanel::TakeBoundColours()
{
    mPressedInnerColour = ColourOf(mPressedBinding, mPressedInnerColour);
    mUnPressedInnerColour = ColourOf(mUnPressedBinding, mUnPressedInnerColour);
    if (mTextBound)
        mTextColour = mRenderer->TextColour();
    if (mInnerTextBound)
        mInnerTextColour = mRenderer->InnerTextColour();
}

// A null renderer is ignored, so mRenderer stays valid from construction until the destructor and
// the drawing code uses it without a check.
void uPanel::SetGraphicsRenderer(std::shared_ptr<cGraphicsRenderer> r)
{
    if (!r)
        return;
    disconnect(mRendererConnection);
    const bool first = !mRenderer;
    mRenderer = std::move(r);
    // The connection is kept so that it can be cut when the renderer is replaced; otherwise the
    // old renderer would go on triggering refreshes.
    mRendererConnection = connect(mRenderer.get(), &cGraphicsRenderer::FactorsChanged, this, [this] {
        TakeBoundColours();
        update();
    });
    // The bindings still describe the previous renderer here, which is what lets bound colours
    // move to the new one. BindingPass must come afterwards: run first, it would compare the old
    // colours with the new renderer and lose the bindings. On the first call there are no bindings
    // to carry over.
    if (!first)
        TakeBoundColours();
    BindingPass();
    if (!mInitialising)
        update();
}

void uPanel::SetFont(const QFont& f)
{
    mFont = f;
    update();
    emit PropertyChanged("Font");
}

// Reduces all line breaks to a single form before expanding them, so an existing pair is not
// doubled: "a\r\nb\rc" becomes "a\r\nb\r\nc". WrapCaption and RenderImage split on exactly "\r\n"
// and depend on this.
QString uPanel::NormaliseLineBreaks(const QString& text)
{
    QString t = text;
    t.replace("\r\n", "\n");
    t.replace('\r', '\n');
    t.replace("\n", "\r\n");
    return t;
}

void uPanel::SetCaption(const QString& v)
{
    mCaption = NormaliseLineBreaks(v);
    update();
    emit PropertyChanged("Caption");
}

void uPanel::SetTextColour(OLE_COLOR v) { mTextColour = v; update(); emit PropertyChanged("TextColour"); }
void uPanel::SetInnerTextColour(OLE_COLOR v) { mInnerTextColour = v; update(); emit PropertyChanged("InnerTextColour"); }

void uPanel::SetPressedInnerColour(OLE_COLOR v)
{
    mPressedInnerColour = v;
    BindingPass();
    update();
    emit PropertyChanged("PressedInnerColour");
}

void uPanel::SetUnPressedInnerColour(OLE_COLOR v)
{
    mUnPressedInnerColour = v;
    BindingPass();
    update();
    emit PropertyChanged("UnPressedInnerColour");
}

void uPanel::SetStyle(qint32 v)
{
    mStyle = static_cast<enPanel3Style>(v);
    update();
    emit PropertyChanged("Style");
}

void uPanel::SetDisplayPressedBevel(bool v)
{
    if (v == mDisplayPressedBevel)
        return;
    mDisplayPressedBevel = v;
    // The pressed bevel is drawn only while the value is 1, so at other times there is nothing to
    // repaint.
    if (mValue == 1)
        update();
    emit PropertyChanged("DisplayPressedBevel");
}

void uPanel::SetDisplayUnPressedBevel(bool v)
{
    if (v == mDisplayUnPressedBevel)
        return;
    mDisplayUnPressedBevel = v;
    if (mValue == 0)
        update();
    emit PropertyChanged("DisplayUnPressedBevel");
}

void uPanel::SetEnabled(bool v)
{
    setEnabled(v);
    emit PropertyChanged("Enabled");
    update();
}

void uPanel::SetPicture(const QPixmap& p)
{
    mPicture = p;
    emit PropertyChanged("Picture");
    update();
}

// What a value set from code does depends on the style. A panel takes it and signals even when it
// is unchanged, but does not emit Click. A button ignores it, as its value follows the mouse.
// Check boxes and options act only on a change; a check box then emits Click either way, an option
// only when switched on. PropertyChanged goes out in every case.
void uPanel::SetValue(qint32 v)
{
    switch (mStyle) {
    case p3sPanel:
        mValue = v;
        if (v == 1)
            emit PressedDown();
        else
            emit ReleasedUp();
        update();
        break;
    case p3sButton:
        break;
    case p3sCheckBox:
        if (v != mValue) {
            mValue = v;
            if (v == 1)
                emit PressedDown();
            else
                emit ReleasedUp();
            update();
            emit Click();
        }
        break;
    case p3sOption:
        if (v != mValue) {
            mValue = v;
            if (v == 1)
                emit PressedDown();
            else
                emit ReleasedUp();
            OptionStep();
        }
        break;
    }
    emit PropertyChanged("Value");
}

// Finishes a change of an option's value, whether it came from SetValue or HandleClick. An option
// that was switched off stops after the repaint.
void uPanel::OptionStep()
{
    update();
    if (mValue != 1)
        return;
    if (QWidget* form = window()) {
        // The search covers the whole top-level window, so options in different containers of one
        // window form a single group.
        for (uPanel* other : form->findChildren<uPanel*>()) {
            if (other != this && other->mStyle == p3sOption && other->mValue == 1)
                other->SetValue(0);
        }
    }
    // Emitted after the others are released, so a slot already finds this option as the one that
    // is on.
    emit Click();
}

// Simulates a press from code for any style. It switches to the panel style for the duration
// because SetValue ignores buttons and would add group handling and a second Click for the others.
// A panel that was already at 1 stays at 1; otherwise the value returns to 0.
void uPanel::Press()
{
    const qint32 oldValue = mValue;
    const enPanel3Style oldStyle = mStyle;
    mStyle = p3sPanel;
    SetValue(1);
    emit Click();
    if (oldValue != 1)
        SetValue(0);
    if (mStyle != oldStyle)
        SetStyle(oldStyle);
}

// For the button style the value changes before MouseDown is emitted, so a slot sees the pressed
// state. The other styles wait for HandleClick or SetValue.
void uPanel::HandleMouseDown(qint16 button, qint16 shift, float x, float y)
{
    if (mStyle == p3sButton) {
        mValue = 1;
        emit PressedDown();
        update();
    }
    emit MouseDown(button, shift, x, y);
}

void uPanel::HandleMouseUp(qint16 button, qint16 shift, float x, float y)
{
    if (mStyle == p3sButton) {
        mValue = 0;
        emit ReleasedUp();
        update();
    }
    emit MouseUp(button, shift, x, y);
}

// Applies a completed click. A check box toggles, while an option can only be switched on here:
// clicking one that is already on keeps it on, yet still emits Click through OptionStep. Panels
// and buttons just emit Click.
void uPanel::HandleClick()
{
    switch (mStyle) {
    case p3sCheckBox:
        if (mValue == 1) {
            mValue = 0;
            emit ReleasedUp();
        } else {
            mValue = 1;
            emit PressedDown();
        }
        update();
        emit Click();
        break;
    case p3sOption:
        if (mValue == 0) {
            mValue = 1;
            emit PressedDown();
        }
        OptionStep();
        break;
    default:
        emit Click();
        break;
    }
}

void uPanel::mousePressEvent(QMouseEvent* e)
{
    // Only the left button arms a click; the release decides whether it happens.
    mClickPending = e->button() == Qt::LeftButton;
    HandleMouseDown(VbEvents::Button(e->button()), VbEvents::Shift(e->modifiers()), e->position().x(),
                    e->position().y());
}

void uPanel::mouseReleaseEvent(QMouseEvent* e)
{
    HandleMouseUp(VbEvents::Button(e->button()), VbEvents::Shift(e->modifiers()), e->position().x(),
                  e->position().y());
    // Runs after HandleMouseUp, so MouseUp comes before Click. Releasing outside the panel drops
    // the click, although a button has already popped up by then.
    if (mClickPending && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        HandleClick();
    mClickPending = false;
}

void uPanel::mouseMoveEvent(QMouseEvent* e)
{
    emit MouseMove(VbEvents::Buttons(e->buttons()), VbEvents::Shift(e->modifiers()), e->position().x(),
                   e->position().y());
}

void uPanel::SetMousePointer(qint16 v)
{
    mMousePointer = v;
    setCursor(VbEvents::PointerCursor(mMousePointer, mMouseIcon));
}

void uPanel::SetMouseIcon(const QPixmap& icon)
{
    mMouseIcon = icon;
    setCursor(VbEvents::PointerCursor(mMousePointer, mMouseIcon));
}

// Qt sends this in place of the second press, so mClickPending stays false and the release that
// follows does not call HandleClick again.
void uPanel::mouseDoubleClickEvent(QMouseEvent*)
{
    emit DblClick();
}


// Entering shares the move handling, which tells the two apart by event type and reports state 0
// for entering and 2 for moving.
void uPanel::dragEnterEvent(QDragEnterEvent* e)
{
    dragMoveEvent(e);
}

void uPanel::dragMoveEvent(QDragMoveEvent* e)
{
    qint32 effect = VbEvents::DropEffect(e->possibleActions());
    float x = 0, y = 0;
    VbEvents::HostPoint(e->position(), mHostScaleTwips, x, y);
    // The effect is passed by reference: slots may change it, and the value they leave decides
    // what is offered to the drag source. Zero refuses the drop.
    emit OLEDragOver(e->mimeData(), effect, 0, 0, x, y, e->type() == QEvent::DragEnter ? 0 : 2);
    if (effect != 0) {
        e->setDropAction(VbEvents::DropAction(effect));
        e->accept();
    } else {
        e->ignore();
    }
}

void uPanel::dropEvent(QDropEvent* e)
{
    qint32 effect = VbEvents::DropEffect(e->possibleActions());
    float x = 0, y = 0;
    VbEvents::HostPoint(e->position(), mHostScaleTwips, x, y);
    // Slots can alter the effect here too, so the drop action is set only after the signal
    // returns.
    emit OLEDragDrop(e->mimeData(), effect, 0, 0, x, y);
    e->setDropAction(VbEvents::DropAction(effect));
    e->accept();
}

// Adds words one by one and starts a new line when the next does not fit. With one unit per
// character and width 5, "aa bb cc" is 8 wide: "bb" joins "aa", "cc" does not, giving "aa
// bb\r\ncc". A word wider than the room is never split.
QString uPanel::WrapCaption(const QString& caption, int width, const Measure& measure)
{
    // A caption may hold line breaks of its own, so its width is that of its widest line.
    auto widthOf = [&measure](const QString& text) {
        int w = 0;
        for (const QString& line : text.split("\r\n"))
            w = std::max(w, measure(line));
        return w;
    };
    if (widthOf(caption) <= width || !caption.contains(' '))
        return caption;
    const QStringList words = caption.split(' ');
    QString text = words.first();
    for (int i = 1; i < words.size(); ++i) {
        // Neighbouring blanks produce empty words when split; trimming removes the blank or break
        // such a word added, so inner runs shrink to one separator.
        text = text.trimmed();
        if (widthOf(text + words[i]) <= width)
            text += ' ' + words[i];
        else
            text += "\r\n" + words[i];
    }
    return text;
}

// Paints from back to front: background, box, picture, caption. Width and height are raised to at
// least 1 because an empty image cannot be painted on.
QImage uPanel::RenderImage()
{
    const int W = std::max(1, width()), H = std::max(1, height());
    QImage img(W, H, QImage::Format_RGB32);
    img.fill(ToQColor(mBackColour));
    QPainter p(&img);
    const tyRECT r{0, 0, W, H};
    // Only the value 1 counts as pressed. A box type other than the two handled draws no box and
    // leaves the background fill visible.
    if (mValue == 1) {
        if (!mDisplayPressedBevel)
            p.fillRect(0, 0, W, H, ToQColor(mPressedInnerColour));
        else if (mBoxType == grbtNormal)
            mRenderer->DrawLargeInnerBox(p, r, static_cast<qint32>(mPressedInnerColour));
        else if (mBoxType == grbtCurvedSmall)
            mRenderer->DrawSmallInnerBox(p, r, static_cast<qint32>(mPressedInnerColour));
    } else {
        if (!mDisplayUnPressedBevel)
            p.fillRect(0, 0, W, H, ToQColor(mUnPressedInnerColour));
        else if (mBoxType == grbtNormal)
            mRenderer->DrawLargeOuterBox(p, r, static_cast<qint32>(mUnPressedInnerColour));
        else if (mBoxType == grbtCurvedSmall)
            mRenderer->DrawCurvedOuterBox(p, r, static_cast<qint32>(mUnPressedInnerColour));
    }
    if (!mPicture.isNull()) {
        // Outside the panel style, a pressed picture shifts by 2 pixels right and down. In a panel
        // 100 wide, a picture 32 wide starts at 34, or at 36 when pressed.
        const int d = (mStyle != p3sPanel && mValue == 1) ? 2 : 0;
        const int x = Twips::RoundEven((W - mPicture.width()) / 2.0) + d;
        // Without a caption the picture is centred vertically; with one it moves to 6 pixels from
        // the top to leave room below.
        const int y = mCaption.isEmpty() ? Twips::RoundEven((H - mPicture.height()) / 2.0) + d : d + 6;
        // The mask goes on a copy, so mPicture keeps its original pixels. Pixels of the mask
        // colour become transparent.
        QPixmap pm = mPicture;
        if (mUseMaskColour)
            pm.setMask(pm.createMaskFromColor(ToQColor(mMaskColour)));
        p.drawPixmap(x, y, pm);
    }
    if (!mCaption.isEmpty()) {
        const QFont font = GraphicFunctions::StdFont(mFont);
        p.setFont(font);
        const QFontMetrics fm(font);
        QColor colour;
        if (isEnabled())
            colour = ToQColor(mValue == 1 ? mInnerTextColour : mTextColour);
        else
            colour = ToQColor(static_cast<OLE_COLOR>(mValue == 1 ? mRenderer->MainColour() : mRenderer->InnerColour()));
        p.setPen(colour);
        // Leaves 4 pixels free on each side of the caption.
        const QString text = WrapCaption(mCaption, W - 8, [&fm](const QString& s) { return fm.horizontalAdvance(s); });
        const QStringList lines = text.split("\r\n");
        const int textHeight = static_cast<int>(lines.size()) * fm.height();
        // Alone, the text block is centred; under a picture it ends 6 pixels above the bottom. Two
        // lines of 15 in a height of 100 start at 35 or at 64.
        int y = mPicture.isNull() ? (H - textHeight) / 2 : H - 6 - textHeight;
        for (const QString& line : lines) {
            const int x = (W - fm.horizontalAdvance(line)) / 2;
            p.drawText(QRect(x, y, fm.horizontalAdvance(line) + 2, fm.height()), Qt::AlignLeft | Qt::AlignTop, line);
            y += fm.height();
        }
    }
    return img;
}

// Paints at once, unlike the setters, whose update() waits for the event loop.
void uPanel::UpdateDisplay()
{
    repaint();
}

void uPanel::paintEvent(QPaintEvent*)
{
    const QImage img = RenderImage();
    QPainter p(this);
    p.drawImage(0, 0, img);
}

void uPanel::resizeEvent(QResizeEvent*)
{
    update();
    emit Resize();
}

// Assigns the fields directly, so no PropertyChanged or press signals are emitted while loading.
// Missing colours fall back to the current renderer's.
void uPanel::ReadProperties(const cPropertyBag& bag)
{
    const QVariant f = bag.ReadProperty("Font", DefaultFont());
    // A stored value that is no font leaves the present font in place.
    if (f.canConvert<QFont>())
        mFont = f.value<QFont>();
    mPicture = bag.ReadPicture("Picture");
    mUseMaskColour = bag.ReadProperty("UseMaskColour", false).toBool();
    mMaskColour = bag.ReadProperty("MaskColour", 0u).toUInt();
    mCaption = bag.ReadProperty("Caption", QString()).toString();
    mTextColour = bag.ReadProperty("TextColour", mRenderer->TextColour()).toUInt();
    mInnerTextColour = bag.ReadProperty("InnerTextColour", mRenderer->InnerTextColour()).toUInt();
    mPressedInnerColour = bag.ReadProperty("PressedInnerColour", static_cast<uint>(mRenderer->InnerColour())).toUInt();
    mUnPressedInnerColour = bag.ReadProperty("UnPressedInnerColour", static_cast<uint>(mRenderer->MainColour())).toUInt();
    mBoxType = static_cast<enGraRenBoxType>(bag.ReadProperty("BoxType", 0).toInt());
    // Needs all the colours read above, so that those matching the renderer are bound to it again.
    BindingPass();
    mStyle = static_cast<enPanel3Style>(bag.ReadProperty("Style", 0).toInt());
    mValue = bag.ReadProperty("Value", 0).toInt();
    mDisplayPressedBevel = bag.ReadProperty("DisplayPressedBevel", true).toBool();
    mDisplayUnPressedBevel = bag.ReadProperty("DisplayUnPressedBevel", true).toBool();
    mOleDropMode = bag.ReadProperty("OleDropMode", 1).toInt();
    setEnabled(bag.ReadProperty("Enabled", true).toBool());
    mBackColour = static_cast<OLE_COLOR>(mRenderer->MainColour());
    update();
}

// Names and defaults mirror ReadProperties, which supplies its own default for an absent entry, so
// change the two together.
void uPanel::WriteProperties(cPropertyBag& bag) const
{
    bag.WriteProperty("UseMaskColour", mUseMaskColour, false);
    bag.WriteProperty("MaskColour", mMaskColour, 0u);
    bag.WriteProperty("Font", mFont, DefaultFont());
    bag.WritePicture("Picture", mPicture);
    bag.WriteProperty("Caption", mCaption, QString());
    bag.WriteProperty("TextColour", mTextColour, mRenderer->TextColour());
    bag.WriteProperty("InnerTextColour", mInnerTextColour, mRenderer->InnerTextColour());
    bag.WriteProperty("PressedInnerColour", mPressedInnerColour, static_cast<uint>(mRenderer->InnerColour()));
    bag.WriteProperty("UnPressedInnerColour", mUnPressedInnerColour, static_cast<uint>(mRenderer->MainColour()));
    bag.WriteProperty("UseDefaultColours", mDefaultColours, false);
    bag.WriteProperty("BoxType", static_cast<int>(mBoxType), 0);
    bag.WriteProperty("Style", static_cast<int>(mStyle), 0);
    bag.WriteProperty("Value", mValue, 0);
    bag.WriteProperty("DisplayPressedBevel", mDisplayPressedBevel, true);
    bag.WriteProperty("DisplayUnPressedBevel", mDisplayUnPressedBevel, true);
    bag.WriteProperty("OleDropMode", mOleDropMode, 1);
    bag.WriteProperty("Enabled", isEnabled(), true);
}
