/*
 * Declares a widget whose look and click behaviour are chosen at run time by a style number and a
 * value. Setters store a property and schedule a repaint; the Handle methods take input in VB
 * terms and can be called without real mouse events. Signals report presses, clicks and property
 * changes to the host. The private bindings remember which colours came from the shared renderer,
 * so they can follow it.
 */
#pragma once

#include "controls/render/GraCtlTypes.h"
#include "controls/render/cGraphicsRenderer.h"

#include <QFont>
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <memory>

class QMimeData;
class cPropertyBag;

// The numbers are written to the property bag and accepted by SetStyle, so they must not be
// renumbered.
enum enPanel3Style : qint32 { p3sPanel = 0, p3sButton = 1, p3sCheckBox = 2, p3sOption = 3 };

// The library's all-purpose skinned surface: a bevelled panel, push button, check box or
// option button with a centred, wrapped caption and an optional picture. Colours taken
// from the renderer stay bound to it and follow its changes.
class uPanel : public QWidget {
    Q_OBJECT
public:
    explicit uPanel(QWidget* parent = nullptr);
    ~uPanel() override;

    void UpdateDisplay();
    QFont Font() const { return mFont; }
    void SetFont(const QFont& f);
    QString Caption() const { return mCaption; }
    void SetCaption(const QString& v);
    OLE_COLOR TextColour() const { return mTextColour; }
    void SetTextColour(OLE_COLOR v);
    OLE_COLOR InnerTextColour() const { return mInnerTextColour; }
    void SetInnerTextColour(OLE_COLOR v);
    OLE_COLOR PressedInnerColour() const { return mPressedInnerColour; }
    void SetPressedInnerColour(OLE_COLOR v);
    OLE_COLOR UnPressedInnerColour() const { return mUnPressedInnerColour; }
    void SetUnPressedInnerColour(OLE_COLOR v);
    enPanel3Style Style() const { return mStyle; }
    void SetStyle(qint32 v);
    qint32 Value() const { return mValue; }
    // The effect depends on the style, and a button ignores the value; use Press to trigger one
    // from code.
    void SetValue(qint32 v);
    bool DisplayPressedBevel() const { return mDisplayPressedBevel; }
    void SetDisplayPressedBevel(bool v);
    bool DisplayUnPressedBevel() const { return mDisplayUnPressedBevel; }
    void SetDisplayUnPressedBevel(bool v);
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool v);
    QPixmap Picture() const { return mPicture; }
    void SetPicture(const QPixmap& p);
    // Emits Click once and puts the former style back afterwards.
    void Press();
    qint32 OLEDropMode() const { return mOleDropMode; }
    // Mode 1 alone makes the widget accept drops; any other value turns them off.
    void SetOLEDropMode(qint32 v) { mOleDropMode = v; setAcceptDrops(v == 1); }
    // The pointer over the panel by its VB number (0 default, 11 hourglass, 99 MouseIcon).
    qint16 MousePointer() const { return mMousePointer; }
    void SetMousePointer(qint16 v);
    QPixmap MouseIcon() const { return mMouseIcon; }
    void SetMouseIcon(const QPixmap& icon);
    bool HostScaleTwips() const { return mHostScaleTwips; }
    // Affects only the positions in the drag signals. Mouse signals carry widget pixels either
    // way.
    void SetHostScaleTwips(bool v) { mHostScaleTwips = v; }
    std::shared_ptr<cGraphicsRenderer> GraphicsRenderer() const { return mRenderer; }
    // Shares ownership of the renderer and ignores null.
    void SetGraphicsRenderer(std::shared_ptr<cGraphicsRenderer> r);
    enGraRenBoxType BoxType() const { return mBoxType; }
    // The number is cast unchecked; RenderImage draws boxes for grbtNormal and grbtCurvedSmall
    // only.
    void SetBoxType(qint32 v) { mBoxType = static_cast<enGraRenBoxType>(v); update(); }
    bool UseMaskColour() const { return mUseMaskColour; }
    void SetUseMaskColour(bool v) { mUseMaskColour = v; update(); emit PropertyChanged("UseMaskColour"); }
    OLE_COLOR MaskColour() const { return mMaskColour; }
    void SetMaskColour(OLE_COLOR v) { mMaskColour = v; update(); emit PropertyChanged("MaskColour"); }

    // Input as the window delivers it.
    void HandleMouseDown(qint16 button, qint16 shift, float x, float y);
    void HandleMouseUp(qint16 button, qint16 shift, float x, float y);
    // Expects a click that is already complete; mouseReleaseEvent calls it after HandleMouseUp.
    void HandleClick();

    // The caption wrapped to a width: at blanks, when it is wider and holds one.
    using Measure = std::function<int(const QString& line)>;
    // Takes the measuring function as an argument, so wrapping needs neither a font nor a widget.
    static QString WrapCaption(const QString& caption, int width, const Measure& measure);
    static QString NormaliseLineBreaks(const QString& text);
    // Builds a new image from the current fields at each call, so nothing cached can go stale.
    QImage RenderImage();
    bool UsesDefaultColours() const { return mDefaultColours; }

    void InitProperties();
    void ReadProperties(const cPropertyBag& bag);
    void WriteProperties(cPropertyBag& bag) const;

signals:
    // For check boxes and options this also follows a value changed from code, not just the mouse.
    void Click();
    void DblClick();
    void MouseDown(qint16 Button, qint16 Shift, float X, float Y);
    void MouseMove(qint16 Button, qint16 Shift, float X, float Y);
    void MouseUp(qint16 Button, qint16 Shift, float X, float Y);
    void Resize();
    void PressedDown();
    void ReleasedUp();
    // Drag and drop, as the window reports it; positions in twips when the host's are.
    void OLECompleteDrag(qint32& Effect);
    // Effect is read back after the slots return, so they must be connected directly to influence
    // the drop.
    void OLEDragDrop(const QMimeData* Data, qint32& Effect, qint16 Button, qint16 Shift, float X, float Y);
    void OLEDragOver(const QMimeData* Data, qint32& Effect, qint16 Button, qint16 Shift, float X, float Y, qint16 State);
    void OLEGiveFeedback(qint32& Effect, bool& DefaultCursors);
    void OLESetData(QMimeData* Data, qint16& DataFormat);
    void OLEStartDrag(QMimeData* Data, qint32& AllowedEffects);
    void PropertyChanged(const QString& name);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void dragEnterEvent(QDragEnterEvent*) override;
    void dragMoveEvent(QDragMoveEvent*) override;
    void dropEvent(QDropEvent*) override;

private:
    // Names the renderer colour that a box colour follows; Unbound marks one chosen by the host,
    // which renderer changes leave alone.
    enum Binding { Unbound, BoundMain, BoundInner, BoundLight };
    Binding BindingOf(OLE_COLOR c) const;
    OLE_COLOR ColourOf(Binding b, OLE_COLOR current) const;
    void BindingPass();
    void TakeBoundColours();
    void OptionStep();

    std::shared_ptr<cGraphicsRenderer> mRenderer;
    // Handle to the renderer's FactorsChanged connection, renewed each time the renderer is
    // replaced.
    QMetaObject::Connection mRendererConnection;
    QFont mFont;
    QPixmap mPicture;
    bool mUseMaskColour = false;
    OLE_COLOR mMaskColour = 0;
    QString mCaption;
    OLE_COLOR mTextColour = 0, mInnerTextColour = 0, mPressedInnerColour = 0, mUnPressedInnerColour = 0;
    enGraRenBoxType mBoxType = grbtNormal;
    enPanel3Style mStyle = p3sPanel;
    // 1 means pressed, checked or selected; drawing treats any other value as released.
    qint32 mValue = 0;
    bool mDisplayPressedBevel = true, mDisplayUnPressedBevel = true;
    qint32 mOleDropMode = 1;
    // Valid for the colours and renderer seen by the last BindingPass.
    Binding mPressedBinding = Unbound, mUnPressedBinding = Unbound;
    bool mTextBound = false, mInnerTextBound = false;
    bool mDefaultColours = false;
    // Fills the image before the box is drawn, so it shows wherever the box leaves gaps.
    OLE_COLOR mBackColour = 0;
    // True only during part of the constructor, to hold back a repaint.
    bool mInitialising = false;
    // Set by a left press and cleared by the next release, whether or not that release counted as
    // a click.
    bool mClickPending = false;
    bool mHostScaleTwips = true;
    // Kept together with mMouseIcon because the cursor is worked out from both, whichever is set
    // last.
    qint16 mMousePointer = 0;
    QPixmap mMouseIcon;
};
