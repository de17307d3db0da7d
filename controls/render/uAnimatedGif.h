#pragma once

#include "controls/render/cGIFFrames.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

class cPropertyBag;

enum ScaleGIFConstants : qint32 { gfsClip = 0, gfsScaleAlways = 1, gfsStretch = 2, gfsShrinkScaleToFit = 3, gfsActualSize = 4 };
enum AnimationActions : qint32 { gfaStop = 0, gfaPlay = 1, gfaPause = 2, gfaForward = 3, gfaReset = 4 };
enum MirrorConstants : qint32 { gfmNone = 0, gfmHorizontal = 1, gfmVertical = 2, gfmHorAndVer = 3 };
enum DelayModeConstants : qint32 { gfdNone = 0, gfdDelayStartup = 1, gfdDoNotAnimate = 2 };

// Shows an animated GIF: frames decoded once, played on a timer with their own delays,
// a minimum delay and a loop count, scaled, offset and mirrored.
class uAnimatedGif : public QWidget {
    Q_OBJECT
public:
    explicit uAnimatedGif(QWidget* parent = nullptr);
    ~uAnimatedGif() override;

    // The current frame as a still picture; null with no picture.
    QImage AnimatedGIF() const;
    bool Enabled() const { return mEnabled; }
    void SetEnabled(bool v);
    qint32 FrameCount() const { return mFrames.FrameCount(); }
    qint32 ActualWidth() const;  // twips
    qint32 ActualHeight() const;
    ScaleGIFConstants Stretch() const { return mStretch; }
    void SetStretch(qint32 v);
    qint32 MinFrameDelay() const { return mMinFrameDelay; }
    void SetMinFrameDelay(qint32 v);
    qint32 Loops() const { return mLoops; }
    void SetLoops(qint32 v);
    qint32 LoopsRemaining() const;
    MirrorConstants Mirrored() const { return mMirrored; }
    void SetMirrored(qint32 v);
    AnimationActions Action() const { return mAction; }
    void SetAction(qint32 v);
    DelayModeConstants DelayAnimation() const { return mDelayAnimation; }
    void SetDelayAnimation(qint32 v);
    // The pointer over the control by its VB number (99 the custom icon); setting no icon
    // also sets the pointer back to 0.
    QPixmap MouseIcon() const { return mMouseIcon; }
    void SetMouseIcon(const QPixmap& icon);
    qint16 MousePointer() const { return mMousePointer; }
    void SetMousePointer(qint16 v);
    qint32 OffsetX() const { return mOffsetX; }
    void SetOffsetX(qint32 v) { mOffsetX = v; if (mAction != gfaPlay) update(); }
    qint32 OffsetY() const { return mOffsetY; }
    void SetOffsetY(qint32 v) { mOffsetY = v; if (mAction != gfaPlay) update(); }
    bool LoadAnimatedGIF(const QString& FileName);
    // Loads a GIF held in memory (a host's own resource); false when it is no usable GIF.
    bool LoadGIFBytes(const QByteArray& bytes);
    void Refresh() { update(); }

    // The frame on show (0 with no picture), the scale factors, and what drives the timer.
    qint32 CurrentFrame() const { return mCurrentFrame; }
    float ScaleX() const { return mScaleX; }
    float ScaleY() const { return mScaleY; }
    bool TimerActive() const { return mTimer.isActive(); }
    int TimerInterval() const { return mTimer.interval(); }
    bool BuildPending() const { return mBuildPending; }
    void FrameTick();
    void BuildTick();
    // Draws the current frame onto an image of the control's size.
    QImage RenderImage(const QColor& background = Qt::transparent);
    const cGIFFrames& Frames() const { return mFrames; }

    void InitProperties();
    void ReadProperties(const cPropertyBag& bag);
    void WriteProperties(cPropertyBag& bag) const;

signals:
    void Click();
    void MouseDown(qint16 Button, qint16 Shift, float X, float Y);
    void MouseUp(qint16 Button, qint16 Shift, float X, float Y);
    void MouseMove(qint16 Button, qint16 Shift, float X, float Y);
    void FrameChanged(qint32 FrameIndex);
    void LoopsEnded();
    void PropertyChanged(const QString& name);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;

private:
    bool LoadSequence();
    void ReleasePicture();
    void StartTimer();
    void StopTimer();
    void FinishBuild();
    void Fit(ScaleGIFConstants mode);
    int FrameDelay(int frame) const;

    cGIFFrames mFrames;
    QByteArray mRaw;
    QTimer mTimer;
    bool mBuildPending = false;
    bool mFrame1Mirrored = false;
    bool mFitting = false;
    bool mEnabled = true;
    qint32 mOffsetX = 0, mOffsetY = 0;
    qint32 mMinFrameDelay = 50;
    qint32 mLoopsDone = 0;
    AnimationActions mAction = gfaStop;
    ScaleGIFConstants mStretch = gfsScaleAlways;
    qint32 mCurrentFrame = 0;
    DelayModeConstants mDelayAnimation = gfdDelayStartup;
    MirrorConstants mMirrored = gfmNone;
    qint32 mLoops = 0;
    float mScaleX = 0.0f, mScaleY = 0.0f;
    QPixmap mMouseIcon;
    qint16 mMousePointer = 0;
};
