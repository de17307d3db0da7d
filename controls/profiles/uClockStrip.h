/*
 * Declares a custom-painted Qt widget whose state falls into three groups: settings, links to two
 * outside objects, and remembered results of the last drawing. Settings arrive through setters or
 * from a property bag. The AutoPlay object and the graphics renderer each have a saved signal
 * connection beside them, so a link can be cut when the object is exchanged. The getters for shown
 * texts and the picture return stored members, so calling them neither computes nor paints.
 */
#pragma once

#include "controls/profiles/ClockStripFN.h"
#include "controls/render/GraCtlTypes.h"

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <memory>

class QAction;
class QMenu;
class QMimeData;
class QTimer;
class cAutoPlay;
// Declaring the type is enough for the shared_ptr below, because a shared_ptr fixes its deleter
// when it first takes the object.
class cGraphicsRenderer;
class cPropertyBag;

// A skinned strip with a caption on the left and a large clock in a box at its right end:
// the time of day, the time left in the hour, or the time left until an AutoPlay item must
// start; under it the date or the item's caption. Times come from the one clock; the two
// timers only decide when to look.
class uClockStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int ClockInterval = 250;
    static constexpr int AutoPlayInterval = 100;
    static constexpr qint32 DefaultDropHeight = 25; // pixels
    static constexpr qint32 DefaultDropWidth = 200; // pixels

    explicit uClockStrip(QWidget* parent = nullptr);
    ~uClockStrip() override;

    void UpdateDisplay();
    QFont CaptionFont() const { return mCaptionFont; }
    void SetCaptionFont(const QFont& v);
    QFont SubTitleFont() const { return mSubTitleFont; }
    void SetSubTitleFont(const QFont& v);
    QFont TimeFont() const { return mTimeFont; }
    void SetTimeFont(const QFont& v);
    OLE_COLOR CaptionTextColour() const { return mCaptionColour; }
    void SetCaptionTextColour(OLE_COLOR v);
    OLE_COLOR SubTitleTextColour() const { return mSubTitleColour; }
    void SetSubTitleTextColour(OLE_COLOR v);
    OLE_COLOR TimeTextColour() const { return mTimeColour; }
    void SetTimeTextColour(OLE_COLOR v);
    // Twips.
    qint32 DropHeight() const;
    // Twips here, although the width is held in pixels: at 96 dpi a pixel is 15 twips, so the
    // default of 200 pixels reads as 3000.
    qint32 DropWidth() const;
    void SetDropWidth(qint32 twips);
    qint32 ClockDisplayMode() const { return mMode; }
    void SetClockDisplayMode(qint32 v);
    bool DisplayTopEdge() const { return mDisplayTopEdge; }
    void SetDisplayTopEdge(bool v);
    qint32 ClockDisplayCaption() const { return mSubTitle; }
    void SetClockDisplayCaption(qint32 v);
    QString Caption() const { return mCaption; }
    void SetCaption(const QString& v);
    // Becomes null by itself when the object is destroyed, because the member is a QPointer. Test
    // the result before each use.
    cAutoPlay* AutoPlay() const { return mAutoPlay; }
    void SetAutoPlay(cAutoPlay* v);
    bool DisplayLogo() const { return mDisplayLogo; }
    void SetDisplayLogo(bool v);
    // Gives the caller a share in the ownership, so the renderer stays alive while that pointer is
    // kept, even if the strip has moved on to another one.
    std::shared_ptr<cGraphicsRenderer> GraphicsRenderer() const { return mRenderer; }
    void SetGraphicsRenderer(std::shared_ptr<cGraphicsRenderer> v);
    bool DisplayDrop() const { return mDisplayDrop; }
    void SetDisplayDrop(bool v);

    void InitProperties();
    void ReadProperties(const cPropertyBag& bag);
    void WriteProperties(cPropertyBag& bag) const;

    // Timer ticks, also called directly by tests.
    void ClockTick();
    void AutoPlayTick();

    // What is shown, for hosts and tests.
    QString LastTimeText() const { return mLastTimeText; }
    QString SubTitleText() const { return mLastSubTitle; }
    QString DrawnCaption() const { return mLastCaption; }
    qint32 DropWidthPixels() const { return mDropWidth; }
    qint32 LogoLeftPixels() const { return mLogoLeft; }
    tyRECT ClockBox() const;
    // Refers to the member itself, so a later redraw can change what the caller sees. Copy the
    // QImage to keep a picture; Qt shares the pixels until one copy is changed.
    const QImage& Picture() const { return mPicture; }
    QMenu* mnuPopupClock() const { return mMenu; }
    QAction* mnuDisplayClock() const { return mDisplayClock; }
    QAction* mnuDisplayCountDown() const { return mDisplayCountDown; }
    QAction* mnuDisplayAutoPlayItem() const { return mDisplayAutoPlayItem; }
    QAction* mnuAutoPlayRemove() const { return mAutoPlayRemove; }
    QTimer* tmrClock() const { return mClockTimer; }
    QTimer* tmrAutoPlay() const { return mAutoPlayTimer; }
    // Mouse as the window delivers it (buttons 1 left, 2 right, 4 middle; pixels).
    void HandleMouseUp(qint16 button, qint16 shift, float x, float y);

signals:
    void Click();
    void DblClick();
    // Non-const references let a handler write back into the arguments. That needs a direct
    // connection, since a queued one cannot carry them.
    void MouseDown(qint16& Button, qint16& Shift, float& X, float& Y);
    void MouseUp(qint16& Button, qint16& Shift, float& X, float& Y);
    void Resize();
    // Effect goes in and out: a handler answers by assigning it. Data is a plain pointer that
    // passes no ownership, so copy what must outlive the call.
    void OLEDragDrop(const QMimeData* Data, qint32& Effect, qint16& Button, qint16& Shift, float& X, float& Y);
    void OLEDragOver(const QMimeData* Data, qint32& Effect, qint16& Button, qint16& Shift, float& X, float& Y,
                     qint16& State);
    // Passed by value, unlike the mouse arguments: a handler is told of the mode but cannot alter
    // it.
    void ClockDisplayModeChanged(qint32 ClockDisplayMode);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void drawStrip();
    void drawClockBox();
    void rendererColoursChanged();
    void autoPlayChanged(const QString& reference, const QString& caption, float length);
    void updateMenuChecks();
    void recomputeFollowFlags();
    OLE_COLOR rendererTextColour() const;
    // A template without a body here can be called only where its definition is visible too.
    template <typename F> void guarded(F&& f);

    QString mCaption;
    QFont mCaptionFont, mSubTitleFont, mTimeFont;
    // OLE_COLOR keeps red in the lowest byte, so 0x0000FF is red and the initial 0 is black.
    OLE_COLOR mCaptionColour = 0, mSubTitleColour = 0, mTimeColour = 0;
    bool mCaptionFollows = true, mSubTitleFollows = true, mTimeFollows = true;
    // ClockDisplayMode() reports this -1 until a mode is stored.
    qint32 mMode = -1;
    qint32 mSubTitle = cdsNo;
    bool mDisplayTopEdge = true;
    bool mDisplayDrop = true;
    bool mDisplayLogo = true;
    qint32 mDropWidth = DefaultDropWidth;
    qint32 mDropHeight = DefaultDropHeight;
    QPointer<cAutoPlay> mAutoPlay;
    std::shared_ptr<cGraphicsRenderer> mRenderer;
    // A saved handle can end this one connection without touching others of the same sender.
    // Disconnecting an empty handle does nothing.
    QMetaObject::Connection mRendererConnection;
    QMetaObject::Connection mAutoPlayConnection;
    QImage mPanels, mWave, mLogo;
    qint32 mLogoLeft = 0, mLogoTop = 0, mLogoWidth = 0, mLogoHeight = 0;
    QString mLastTimeText, mLastSubTitle, mLastCaption;
    QImage mPicture;
    bool mInitialising = false;
    QTimer* mClockTimer = nullptr;
    QTimer* mAutoPlayTimer = nullptr;
    QMenu* mMenu = nullptr;
    QAction* mDisplayClock = nullptr;
    QAction* mDisplayCountDown = nullptr;
    QAction* mAutoPlaySep = nullptr;
    QAction* mDisplayAutoPlayItem = nullptr;
    QAction* mAutoPlayRemove = nullptr;
};
