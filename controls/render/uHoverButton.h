#pragma once

#include "controls/render/GraCtlTypes.h"
#include "controls/render/uHoverButtonLayout.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QMimeData;
class cPropertyBag;

enum hcStyle : qint32 { hcButton = 0, hcCheckbox = 1, hcOption = 2, hcPanel = 3 };
enum hcState : qint32 { hcNormal = 0, hcHover = 1, hcdown = 2 };
enum hcBorderStyle : qint32 { hcsThinBorder = 1, hcsThickBorder = 2, hcsFlatBorder = 3 };
enum hcHAlign : qint32 { hcaLeft = 1, hcaRight = 2, hcaCentre = 3 };
enum hcVAlign : qint32 { hcaTop = 1, hcaBottom = 2, hcaMiddle = 3 };
enum hcOrientation : qint32 { hcoHorizontal = 0, hcoVertical = 1 };

// A button that changes its look while hovered and pressed: push button, check box, option
// button (one of a group per window) or passive panel, with a picture and a caption.
class uHoverButton : public QWidget {
    Q_OBJECT
public:
    explicit uHoverButton(QWidget* parent = nullptr);
    ~uHoverButton() override;

    hcHAlign AlignTextH() const { return mAlignTextH; }
    void SetAlignTextH(hcHAlign v) { mAlignTextH = v; Repaint(); }
    hcVAlign AlignTextV() const { return mAlignTextV; }
    void SetAlignTextV(hcVAlign v) { mAlignTextV = v; Repaint(); }
    hcHAlign AlignPictureH() const { return mAlignPictureH; }
    void SetAlignPictureH(hcHAlign v) { mAlignPictureH = v; Repaint(); }
    hcOrientation Orientation() const { return mOrientation; }
    void SetOrientation(hcOrientation v) { mOrientation = v; Repaint(); }
    hcVAlign AlignPictureV() const { return mAlignPictureV; }
    void SetAlignPictureV(hcVAlign v) { mAlignPictureV = v; Repaint(); }
    OLE_COLOR BorderFillColour() const { return mBorderFillColour; }
    void SetBorderFillColour(OLE_COLOR v) { mBorderFillColour = v; Repaint(); emit PropertyChanged("BorderFillColour"); }
    OLE_COLOR BorderDownFillColour() const { return mBorderDownFillColour; }
    void SetBorderDownFillColour(OLE_COLOR v);
    quint8 BorderFillTransparency() const { return mBorderFillTransparency; }
    void SetBorderFillTransparency(quint8 v);
    OLE_COLOR BorderColour() const { return mBorderColour; }
    void SetBorderColour(OLE_COLOR v) { mBorderColour = v; Repaint(); emit PropertyChanged("BorderColour"); }
    QFont Font() const { return font(); }
    void SetFont(const QFont& f);
    qint32 Margin() const { return mMargin; }
    void SetMargin(qint32 v) { mMargin = v; Repaint(); }
    bool MoveContentsOnDown() const { return mMoveContentsOnDown; }
    void SetMoveContentsOnDown(bool v) { mMoveContentsOnDown = v; }
    bool UseMaskColour() const { return mUseMaskColour; }
    void SetUseMaskColour(bool v) { mUseMaskColour = v; emit PropertyChanged("UseMaskColour"); Repaint(); }
    OLE_COLOR MaskColour() const { return mMaskColour; }
    void SetMaskColour(OLE_COLOR v) { mMaskColour = v; emit PropertyChanged("MaskColour"); Repaint(); }
    OLE_COLOR ForeColour() const { return mForeColour; }
    void SetForeColour(OLE_COLOR v) { mForeColour = v; emit PropertyChanged("ForeColour"); Repaint(); }
    qint32 TextSpacing() const { return mTextSpacing; }
    void SetTextSpacing(qint32 v) { mTextSpacing = v; Repaint(); }
    hcBorderStyle BorderStyle() const { return mBorderStyle; }
    void SetBorderStyle(hcBorderStyle v);
    bool BorderPopup() const { return mBorderPopup; }
    void SetBorderPopup(bool v) { mBorderPopup = v; Repaint(); }
    bool ShowBorders() const { return mShowBorders; }
    void SetShowBorders(bool v) { mShowBorders = v; Repaint(); }
    bool ShowFocusRect() const { return mShowFocusRect; }
    void SetShowFocusRect(bool v) { mShowFocusRect = v; Repaint(); }
    bool HighlightText() const { return mHighlightText; }
    void SetHighlightText(bool v) { mHighlightText = v; }
    OLE_COLOR HighlightTextColour() const { return mHighlightTextColour; }
    void SetHighlightTextColour(OLE_COLOR v);
    QPixmap Picture() const { return mPicture; }
    void SetPicture(const QPixmap& p) { mPicture = p; emit PropertyChanged("Picture"); Repaint(); }
    QPixmap HovPicture() const { return mHovPicture; }
    void SetHovPicture(const QPixmap& p) { mHovPicture = p; emit PropertyChanged("HovPicture"); Repaint(); }
    QPixmap DownPicture() const { return mDownPicture; }
    void SetDownPicture(const QPixmap& p) { mDownPicture = p; emit PropertyChanged("DownPicture"); Repaint(); }
    QPixmap BGPicture() const { return mBGPicture; }
    void SetBGPicture(const QPixmap& p) { mBGPicture = p; emit PropertyChanged("BGPicture"); Repaint(); }
    QString Caption() const { return mCaption; }
    void SetCaption(const QString& v);
    QChar AccessKey() const { return mAccessKey; }
    bool XPThemed() const { return mXPThemed; }
    void SetXPThemed(bool v);
    quint8 AlphaTransparency() const { return mAlphaTransparency; }
    void SetAlphaTransparency(quint8 v) { mAlphaTransparency = v; emit PropertyChanged("TransparentCtl"); Repaint(); }
    OLE_COLOR DownTextColour() const { return mDownTextColour; }
    void SetDownTextColour(OLE_COLOR v) { mDownTextColour = v; emit PropertyChanged("DownTextColour"); }
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool v) { setEnabled(v); Repaint(); }
    OLE_COLOR BackColour() const { return mBackColour; }
    void SetBackColour(OLE_COLOR v) { mBackColour = v; Repaint(); }
    hcStyle Style() const { return mStyle; }
    void SetStyle(hcStyle v) { mStyle = v; }
    bool Value() const { return mValue; }
    void SetValue(bool v);
    qint32 OLEDropMode() const { return mOleDropMode; }
    void SetOLEDropMode(qint32 v) { mOleDropMode = v; setAcceptDrops(v == 1); }
    void Refresh();
    // Whether the host places its controls in twips (drop positions are then given in twips).
    bool HostScaleTwips() const { return mHostScaleTwips; }
    void SetHostScaleTwips(bool v) { mHostScaleTwips = v; }

    // Visual state and the layout of the last repaint, for hosts and tests.
    hcState State() const { return mState; }
    qint32 BorderWidth() const { return mBorderWidth; }
    const uHoverButtonLayout::tyLayoutResult& LastLayout() const { return mLastLayout; }
    // The border look of the moment: 1 raised, 2 sunken, 4 none; plus 8 when disabled.
    int BorderLook() const;
    // The inputs of the layout as the button's fields give them now.
    uHoverButtonLayout::tyLayoutInput LayoutInput() const;
    uHoverButtonLayout::Measure TextMeasure() const;
    // The whole button as it is painted.
    QImage RenderImage();

    // Input as the window delivers it (VB buttons: 1 left, 2 right, 4 middle).
    void HandleMouseDown(qint16 button, qint16 shift, float x, float y);
    void HandleMouseMove(qint16 button, qint16 shift, float x, float y);
    void HandleMouseUp(qint16 button, qint16 shift, float x, float y);
    void HandleMouseLeave();
    void HandleDblClick();
    // The access key (or Enter / Escape routed by the window) was pressed.
    void AccessKeyPress(qint16 keyAscii);
    // Space on the focused button: pressed as by a click (a check box or option button
    // changes its value first).
    void PressByKey();

    // The window's default button takes Enter (and keypad Enter), its cancel button Escape,
    // pressed anywhere in the window and left untaken by the control with the focus, as a
    // dialog's push buttons do.
    bool Default() const { return mDefault; }
    void SetDefault(bool v);
    bool Cancel() const { return mCancel; }
    void SetCancel(bool v);

    void InitProperties();
    void ReadProperties(const cPropertyBag& bag);
    void WriteProperties(cPropertyBag& bag) const;

signals:
    void Click();
    void DblClick();
    void MouseLeave();
    void MouseMove(qint16 Button, qint16 Shift, float X, float Y);
    void MouseDown(qint16 Button, qint16 Shift, float X, float Y);
    void MouseUp(qint16 Button, qint16 Shift, float X, float Y);
    void GetPictureOrg(qint32& X, qint32& Y);
    void OLEDragDrop(const QMimeData* Data, qint32& Effect, qint16 Button, qint16 Shift, float X, float Y);
    void OLEDragOver(const QMimeData* Data, qint32& Effect, qint16 Button, qint16 Shift, float X, float Y, qint16 State);
    // Keys typed while the button has the focus (Windows key codes, characters), for its host
    // first: a host that sets the code to 0 takes the key. Space then presses the button;
    // every other key goes on to the window, so its own keys (Escape, Enter, its shortcuts,
    // Ctrl+Tab) work while a button has the focus.
    void KeyDown(qint16& KeyCode, qint16 Shift);
    void KeyPress(qint16& KeyAscii);
    void KeyUp(qint16& KeyCode, qint16 Shift);
    void PropertyChanged(const QString& name);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void keyReleaseEvent(QKeyEvent*) override;
    void dragEnterEvent(QDragEnterEvent*) override;
    void dragMoveEvent(QDragMoveEvent*) override;
    void dragLeaveEvent(QDragLeaveEvent*) override;
    void dropEvent(QDropEvent*) override;

private:
    void Repaint();
    void WatchWindowKeys();
    void ClearOtherOptions();
    bool IsButtonActive() const;
    void FocusChanged(bool in);
    void RecomputeBorderWidth();
    const QPixmap* PictureLaidOut() const;
    const QPixmap* PictureDrawn() const;
    void DrawBorders(QPainter& p, const QRect& r);
    void DrawFlatBorder(QPainter& p, const QRect& r, OLE_COLOR fill);
    bool ThemeActive() const { return mXPThemed && mButtonTheme; }

    QString mCaption = "uHoverButton";
    QChar mAccessKey;
    QPixmap mPicture, mHovPicture, mDownPicture, mBGPicture;
    hcBorderStyle mBorderStyle = hcsThinBorder;
    bool mBorderPopup = true;
    bool mShowBorders = true;
    bool mShowFocusRect = false;
    hcState mState = hcNormal;
    bool mHighlightText = false;
    OLE_COLOR mHighlightTextColour = 0;
    OLE_COLOR mDownTextColour = 0x80000012;
    OLE_COLOR mForeColour = 0x80000012;
    OLE_COLOR mBackColour = 0x8000000F;
    hcHAlign mAlignTextH = hcaCentre, mAlignPictureH = hcaCentre;
    hcVAlign mAlignTextV = hcaMiddle, mAlignPictureV = hcaMiddle;
    hcOrientation mOrientation = hcoVertical;
    qint32 mMargin = 5;
    qint32 mTextSpacing = 3;
    hcStyle mStyle = hcButton;
    bool mValue = false;
    bool mMoveContentsOnDown = true;
    bool mUseMaskColour = false;
    OLE_COLOR mMaskColour = 0;
    bool mXPThemed = true;
    quint8 mAlphaTransparency = 255;
    OLE_COLOR mBorderFillColour = 255;
    OLE_COLOR mBorderDownFillColour = 0x0586FF;
    quint8 mBorderFillTransparency = 128;
    OLE_COLOR mBorderColour = 255;
    qint32 mOleDropMode = 0;
    qint32 mBorderWidth = 1;
    bool mClickArmed = false;
    bool mInMouseEvent = false;
    bool mLeftDuringEvent = false;
    bool mHasFocus = false;
    bool mButtonActive = false;
    bool mReading = false;
    bool mButtonTheme = false;   // the style's push button is in use
    bool mReleaseLost = false;   // left while held: the release elsewhere no longer counts
    bool mHostScaleTwips = true;
    bool mPainting = false;
    int mAccessShortcut = 0; // the window's shortcut for Alt and the access key
    bool mDefault = false;
    bool mCancel = false;
    QPointer<QWidget> mKeyWindow; // the window whose Enter or Escape the button takes
    uHoverButtonLayout::tyLayoutResult mLastLayout;
};
