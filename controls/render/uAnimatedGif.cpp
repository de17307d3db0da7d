/*
 * Plays an animated GIF in a widget whose host works in twips and property bags. A load fills mRaw
 * and calls LoadSequence, which resets the player, decodes, computes the scale and reaches
 * FinishBuild either directly or through a delayed BuildTick. Playback runs on one single-shot
 * timer: FrameTick advances mCurrentFrame, asks for a repaint and arms the timer again. Frames
 * count from 1, and 0 means no picture. mAction holds the play state, and mFitting keeps the
 * control's own resizing from starting another fit.
 */
#include "controls/render/uAnimatedGif.h"

#include "controls/render/VbEvents.h"

#include "controls/render/GIFFrameWriter.h"
#include "controls/render/Twips.h"
#include "controls/render/cPropertyBag.h"
#include "services/modDebug.h"

#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

uAnimatedGif::uAnimatedGif(QWidget* parent)
    : QWidget(parent)
{
    mTimer.setSingleShot(true);
    // The timer has two duties: while mBuildPending is set its tick finishes the load, otherwise
    // it shows the next frame.
    connect(&mTimer, &QTimer::timeout, this, [this] {
        if (mBuildPending)
            BuildTick();
        else
            FrameTick();
    });
}

uAnimatedGif::~uAnimatedGif()
{
    mTimer.stop();
}

void uAnimatedGif::InitProperties()
{
    mMinFrameDelay = 50;
    mStretch = gfsScaleAlways;
    mDelayAnimation = gfdDelayStartup;
}

QImage uAnimatedGif::AnimatedGIF() const
{
    if (mCurrentFrame == 0)
        return {};
    return GIFFrameWriter::FrameAsPicture(mFrames, mCurrentFrame);
}

void uAnimatedGif::SetEnabled(bool v)
{
    mEnabled = v;
    // A disabled control takes no mouse.
    setEnabled(v);
    emit PropertyChanged("Enabled");
}

void uAnimatedGif::SetMouseIcon(const QPixmap& icon)
{
    mMouseIcon = icon;
    if (icon.isNull())
        mMousePointer = 0;
    setCursor(VbEvents::PointerCursor(mMousePointer, mMouseIcon));
    emit PropertyChanged("MouseIcon");
}

void uAnimatedGif::SetMousePointer(qint16 v)
{
    mMousePointer = v;
    setCursor(VbEvents::PointerCursor(mMousePointer, mMouseIcon));
}

qint32 uAnimatedGif::ActualWidth() const
{
    return static_cast<qint32>(Twips::PixelsToTwipsX(mFrames.ImageSize().width()));
}

qint32 uAnimatedGif::ActualHeight() const
{
    return static_cast<qint32>(Twips::PixelsToTwipsY(mFrames.ImageSize().height()));
}

void uAnimatedGif::SetMinFrameDelay(qint32 v)
{
    v = std::clamp(v, 10, 32700);
    if (v == mMinFrameDelay)
        return;
    mMinFrameDelay = v;
    emit PropertyChanged("Delay");
}

void uAnimatedGif::SetLoops(qint32 v)
{
    if (v == mLoops)
        return;
    // Zero means endless, since FrameTick counts loops only for a non-zero value; a negative count
    // loses its sign.
    mLoops = std::abs(v);
    emit PropertyChanged("Loops");
}

// Gives -1 without a picture and 0 for endless play, otherwise the loops still to run: 2 for 3
// loops with 1 done.
qint32 uAnimatedGif::LoopsRemaining() const
{
    if (mCurrentFrame == 0)
        return -1;
    return mLoops == 0 ? 0 : mLoops - mLoopsDone;
}

void uAnimatedGif::SetDelayAnimation(qint32 v)
{
    if (v < 0 || v > 3 || v == mDelayAnimation)
        return;
    mDelayAnimation = static_cast<DelayModeConstants>(v);
    emit PropertyChanged("DelayAnimation");
}

void uAnimatedGif::SetStretch(qint32 v)
{
    if (v < gfsClip || v > gfsActualSize || v == mStretch)
        return;
    mStretch = static_cast<ScaleGIFConstants>(v);
    // Pausing overwrites the play state, so it is noted first and restored after the fit.
    const AnimationActions previous = mAction;
    SetAction(gfaPause);
    Fit(mStretch);
    SetAction(previous == gfaPause ? gfaPause : previous);
    if (mAction != gfaPlay)
        update();
    emit PropertyChanged("Stretch");
}

void uAnimatedGif::SetMirrored(qint32 v)
{
    if (v < 0 || v > 3)
        return;
    // Without a picture the value just waits for LoadSequence, which mirrors the frames it loads.
    if (!mFrames.IsLoaded()) {
        mMirrored = static_cast<MirrorConstants>(v);
        return;
    }
    if (v == mMirrored)
        return;
    const bool playing = mAction == gfaPlay;
    SetAction(gfaPause);
    mFrames.Mirror(mMirrored, v);
    mMirrored = static_cast<MirrorConstants>(v);
    if (playing)
        SetAction(gfaPlay);
    else
        update();
    emit PropertyChanged("Mirrored");
}

void uAnimatedGif::SetAction(qint32 v)
{
    if (!mFrames.IsLoaded())
        return;
    switch (v) {
    case gfaStop:
        StopTimer();
        mLoopsDone = 0;
        mCurrentFrame = 1;
        update();
        break;
    case gfaPlay:
        StartTimer();
        break;
    case gfaPause:
        // A stopped animation stays stopped, so hiding and showing the control does not start it.
        // StopTimer sets gfaStop, which is why gfaPause is assigned after it.
        if (mAction != gfaStop) {
            StopTimer();
            mAction = gfaPause;
        }
        break;
    case gfaForward:
        StopTimer();
        mCurrentFrame = mCurrentFrame >= FrameCount() ? 1 : mCurrentFrame + 1;
        mAction = gfaPause;
        update();
        break;
    case gfaReset:
        // StopTimer must come first, because StartTimer returns at once while mAction is still
        // gfaPlay.
        StopTimer();
        mLoopsDone = 0;
        mCurrentFrame = 1;
        update();
        StartTimer();
        break;
    default:
        break;
    }
}

int uAnimatedGif::FrameDelay(int frame) const
{
    const int d = frame >= 1 && frame <= FrameCount() ? mFrames.Frame(frame).Delay : 0;
    // Also lifts the 0 of an out-of-range frame; with a minimum of 50, a delay of 20 becomes 50
    // and 120 stays.
    return d >= mMinFrameDelay ? d : mMinFrameDelay;
}

void uAnimatedGif::StartTimer()
{
    if (mAction == gfaPlay)
        return;
    mAction = gfaStop;
    // A single frame with no build pending leaves the state at stop, as there is nothing to
    // advance to.
    if (!mFrames.IsLoaded() || (FrameCount() < 2 && !mBuildPending))
        return;
    // A build interrupted by a pause is still pending here and gets its short delay again instead
    // of a frame delay.
    mTimer.start(mBuildPending ? 20 : FrameDelay(mCurrentFrame));
    mAction = gfaPlay;
}

void uAnimatedGif::StopTimer()
{
    mTimer.stop();
    mAction = gfaStop;
}

void uAnimatedGif::FrameTick()
{
    mTimer.stop();
    if (!mFrames.IsLoaded())
        return;
    ++mCurrentFrame;
    bool wrapped = false;
    if (mCurrentFrame > FrameCount()) {
        mCurrentFrame = 1;
        wrapped = true;
    }
    bool again = true;
    if (FrameCount() == 1) {
        mLoopsDone = 1;
        mAction = gfaStop;
        again = false;
    } else if (wrapped && mLoops != 0) {
        // With 3 frames and mLoops = 2 the display runs 1, 2, 3, 1, 2, 3, 1: the second wrap ends
        // play on frame 1, and the cleared count lets the next play run in full.
        ++mLoopsDone;
        if (mLoopsDone >= mLoops) {
            mAction = gfaStop;
            mLoopsDone = 0;
            again = false;
        }
    }
    update();
    // The signal comes last, with the state already at stop, so a handler can start the animation
    // again.
    if (!again)
        emit LoopsEnded();
    else
        mTimer.start(FrameDelay(mCurrentFrame));
}

void uAnimatedGif::BuildTick()
{
    mTimer.stop();
    mBuildPending = false;
    // LoadSequence marked the wait as playing; without this reset StartTimer in FinishBuild would
    // return at once and no frame would follow.
    mAction = gfaStop;
    mFrames.BuildRest();
    FinishBuild();
}

void uAnimatedGif::FinishBuild()
{
    if (mMirrored != gfmNone) {
        // After a delayed load frame 1 is already mirrored, so mirroring starts at frame 2; a
        // second pass would turn the first one back.
        mFrames.Mirror(gfmNone, mMirrored, mFrame1Mirrored ? 2 : 1);
        mFrame1Mirrored = false;
    }
    mRaw.clear();
    // Modes 2 and 3 leave the built animation standing until it is started through SetAction.
    if (!(mDelayAnimation & 2))
        StartTimer();
}

void uAnimatedGif::ReleasePicture()
{
    mTimer.stop();
    mBuildPending = false;
    mFrame1Mirrored = false;
    mFrames.Clear();
    mAction = gfaStop;
    mCurrentFrame = 0;
}

bool uAnimatedGif::LoadSequence()
{
    ReleasePicture();
    mLoops = 0;
    mScaleX = mScaleY = 0.0f;
    const bool delayed = mDelayAnimation != gfdNone;
    if (mRaw.isEmpty() || !mFrames.Load(mRaw, delayed)) {
        mRaw.clear();
        ReleasePicture();
        return false;
    }
    mLoops = mFrames.Stream().Loops;
    mCurrentFrame = 1;
    // Scale factors for the present size, without resizing.
    mFitting = true;
    Fit(mStretch);
    mFitting = false;
    if (!delayed) {
        FinishBuild();
    } else if (FrameCount() == 1) {
        FinishBuild();
    } else {
        // Frame 1 can be painted before the rest is built, so it is mirrored now and flagged for
        // FinishBuild.
        if (mMirrored != gfmNone) {
            mFrames.Mirror(gfmNone, mMirrored);
            mFrame1Mirrored = true;
        }
        mBuildPending = true;
        mTimer.start(20);
        // Counting the wait as playing lets hideEvent pause the build and showEvent take it up
        // again.
        mAction = gfaPlay;
    }
    update();
    return true;
}

bool uAnimatedGif::LoadGIFBytes(const QByteArray& bytes)
{
    mRaw = bytes;
    const bool ok = LoadSequence();
    // LoadSequence only computed the scale; these modes also adapt the control's size to the
    // picture, so they fit again.
    if (ok && (mStretch == gfsActualSize || mStretch == gfsScaleAlways || mStretch == gfsShrinkScaleToFit))
        Fit(mStretch);
    return ok;
}

bool uAnimatedGif::LoadAnimatedGIF(const QString& FileName)
{
    QFile file(FileName);
    if (file.open(QIODevice::ReadOnly) && file.size() > 0) {
        const qint64 size = file.size();
        mRaw = file.readAll();
        if (mRaw.size() < size)
            mRaw.clear();
    }
    const bool ok = LoadSequence();
    if (ok && (mStretch == gfsActualSize || mStretch == gfsScaleAlways || mStretch == gfsShrinkScaleToFit))
        Fit(mStretch);
    if (!ok)
        DebugTrace("uAnimatedGif.LoadAnimatedGIF: no picture from " + FileName, 5);
    return ok;
}

// A 50 x 50 picture in a 200 x 100 control gives the factors 4 and 2. gfsScaleAlways takes 2 and
// makes the control 100 x 100, gfsShrinkScaleToFit takes 1 and makes it 50 x 50, and gfsStretch
// keeps both factors and the control's size. In a 40 x 100 control the first two both take 0.8 and
// yield 40 x 40.
void uAnimatedGif::Fit(ScaleGIFConstants mode)
{
    if (!mFrames.IsLoaded())
        return;
    const QSize img = mFrames.ImageSize();
    if (img.width() <= 0 || img.height() <= 0)
        return;
    int W = width(), H = height();
    float sx = 1.0f, sy = 1.0f;
    switch (mode) {
    case gfsClip:
        W = std::min(W, img.width());
        H = std::min(H, img.height());
        break;
    case gfsActualSize:
        W = img.width();
        H = img.height();
        break;
    default:
        sx = static_cast<float>(W) / img.width();
        sy = static_cast<float>(H) / img.height();
        if (mode == gfsShrinkScaleToFit) {
            if (sx > 1 && sy > 1)
                sx = sy = 1;
            else
                sx = sy = std::min(sx, sy);
        } else if (mode == gfsScaleAlways) {
            sx = sy = std::min(sx, sy);
        }
        if (mode != gfsStretch) {
            W = Twips::RoundEven(sx * img.width());
            H = Twips::RoundEven(sy * img.height());
        }
        break;
    }
    mScaleX = sx;
    mScaleY = sy;
    if (!mFitting && (W != width() || H != height())) {
        // On a visible widget resize() calls resizeEvent at once, which would enter Fit again
        // without this flag.
        mFitting = true;
        resize(W, H);
        mFitting = false;
    }
}

QImage uAnimatedGif::RenderImage(const QColor& background)
{
    QImage img(std::max(1, width()), std::max(1, height()), QImage::Format_ARGB32);
    img.fill(background);
    if (mCurrentFrame > 0) {
        QPainter p(&img);
        cGIFFrames::tyDrawSettings s;
        s.OffsetX = mOffsetX;
        s.OffsetY = mOffsetY;
        s.ScaleX = mScaleX;
        s.ScaleY = mScaleY;
        s.ControlSize = size();
        mFrames.DrawFrame(mCurrentFrame, p, s);
        p.end();
        // Sent with each rendering, so repainting the same frame sends it again.
        emit FrameChanged(mCurrentFrame);
    }
    return img;
}

void uAnimatedGif::paintEvent(QPaintEvent*)
{
    if (mCurrentFrame == 0)
        return;
    const QImage img = RenderImage();
    QPainter p(this);
    p.drawImage(0, 0, img);
}

void uAnimatedGif::resizeEvent(QResizeEvent*)
{
    if (!mFitting)
        Fit(mStretch);
}

void uAnimatedGif::showEvent(QShowEvent*)
{
    if (mAction == gfaPause)
        SetAction(gfaPlay);
}

void uAnimatedGif::hideEvent(QHideEvent*)
{
    SetAction(gfaPause);
}

namespace {
// A pointer position as the host takes it: twips, rounded down.
float hostX(const QMouseEvent* e) { return static_cast<float>(std::floor(Twips::PixelsToTwipsX(e->position().x()))); }
float hostY(const QMouseEvent* e) { return static_cast<float>(std::floor(Twips::PixelsToTwipsY(e->position().y()))); }
} // namespace

void uAnimatedGif::mousePressEvent(QMouseEvent* e)
{
    emit MouseDown(VbEvents::Button(e->button()), VbEvents::Shift(e->modifiers()), hostX(e), hostY(e));
}

void uAnimatedGif::mouseReleaseEvent(QMouseEvent* e)
{
    emit MouseUp(VbEvents::Button(e->button()), VbEvents::Shift(e->modifiers()), hostX(e), hostY(e));
    // Qt sends the release to the widget that was pressed even when the pointer has left it; only
    // a release inside counts as a click.
    if (rect().contains(e->position().toPoint()))
        emit Click();
}

void uAnimatedGif::mouseMoveEvent(QMouseEvent* e)
{
    // Qt reports no single button for a move, so the set of held buttons is passed.
    emit MouseMove(VbEvents::Buttons(e->buttons()), VbEvents::Shift(e->modifiers()), hostX(e), hostY(e));
}

void uAnimatedGif::ReadProperties(const cPropertyBag& bag)
{
    // Stretch, delay mode and mirroring must be in place before LoadSequence runs, because it
    // applies them to the new picture.
    mRaw = bag.ReadProperty("GIF", mRaw).toByteArray();
    mMinFrameDelay = std::clamp(bag.ReadProperty("Delay", mMinFrameDelay).toInt(), 10, 32700);
    const int stretch = bag.ReadProperty("Stretch", 1).toInt();
    // A value outside 0 to 4 falls back to 1 instead of the nearest limit, so 7 becomes 1.
    mStretch = static_cast<ScaleGIFConstants>(stretch >= 0 && stretch <= 4 ? stretch : 1);
    int delay = bag.ReadProperty("DelayLoad", 1).toInt();
    // -1 has to be caught before the clamp, which would turn it into 0.
    if (delay == -1)
        delay = 1;
    mDelayAnimation = static_cast<DelayModeConstants>(std::clamp(delay, 0, 3));
    mMirrored = static_cast<MirrorConstants>(bag.ReadProperty("Mirror", 0).toInt() & 3);
    mEnabled = bag.ReadProperty("Enabled", true).toBool();
    setEnabled(mEnabled);
    mMouseIcon = bag.ReadPicture("MouseIcon");
    mMousePointer = static_cast<qint16>(bag.ReadProperty("MousePointer", 0).toInt());
    setCursor(VbEvents::PointerCursor(mMousePointer, mMouseIcon));
    mOffsetX = bag.ReadProperty("OffsetX", 0).toInt();
    mOffsetY = bag.ReadProperty("OffsetY", 0).toInt();
    // Loops is read after the load, which sets mLoops from the stream; that count stays when the
    // bag holds none.
    if (LoadSequence())
        mLoops = std::abs(bag.ReadProperty("Loops", mLoops).toInt());
}

void uAnimatedGif::WriteProperties(cPropertyBag& bag) const
{
    bag.WriteAlways("GIF", mRaw);
    bag.WriteProperty("Delay", mMinFrameDelay, 50);
    // A setting left out reads back as the default in ReadProperties, so the defaults of Stretch,
    // DelayLoad, Mirror, MousePointer, Enabled and the offsets must stay equal in both methods.
    bag.WriteProperty("Stretch", static_cast<int>(mStretch), 1);
    bag.WriteProperty("Loops", mLoops, 0);
    bag.WriteProperty("DelayLoad", static_cast<int>(mDelayAnimation), 1);
    bag.WriteProperty("Mirror", static_cast<int>(mMirrored), 0);
    bag.WritePicture("MouseIcon", mMouseIcon);
    bag.WriteProperty("MousePointer", static_cast<int>(mMousePointer), 0);
    bag.WriteProperty("Enabled", mEnabled, true);
    bag.WriteProperty("OffsetX", mOffsetX, 0);
    bag.WriteProperty("OffsetY", mOffsetY, 0);
}
