#pragma once

#include "controls/render/GIFTypes.h"

#include <QImage>
#include <QSize>
#include <QString>

class QPainter;

// The drawable frames of an animation: every frame decoded once into one strip of colour
// indices, a composite canvas where the disposal methods need one, and the drawing and
// mirroring of frames onto a target.
class cGIFFrames {
public:
    // Reads and builds a stream; false when it holds no usable frame. With onlyFirst, only
    // frame 1 is decoded (the rest by BuildRest).
    bool Load(const QByteArray& raw, bool onlyFirst);
    void BuildRest();
    void Clear();

    bool IsLoaded() const { return !mStream.Frames.isEmpty(); }
    int FrameCount() const { return static_cast<int>(mStream.Frames.size()); }
    int BuiltFrames() const { return mBuilt; }
    const tyGIFStream& Stream() const { return mStream; }
    const tyGIFFrame& Frame(int index) const { return mStream.Frames.at(index - 1); }
    QSize ImageSize() const { return {mStream.ImageWidth, mStream.ImageHeight}; }
    const QImage& Strip() const { return mStrip; }
    bool HasCanvas() const { return !mCanvas.isNull(); }
    bool HasMask() const { return mMask; }

    // Whether an animation needs a composite canvas, and a mask with it.
    static bool NeedsCanvas(const tyGIFStream& s, bool& mask);

    // The largest pictures the control takes: a side, and the pixels, of any frame, of
    // the strip of all frames and of the image (the canvas).
    static constexpr int MaxSide = 32767;
    static constexpr qint64 MaxPixels = qint64(1) << 25;
    // Whether every frame, the strip and the image keep within those limits; why not.
    static bool WithinLimits(const tyGIFStream& s, QString* why = nullptr);
    // The strip's size for all frames: false when the widths overflow or pass the limits.
    static bool StripSize(const tyGIFStream& s, int& width, int& height);

    // The colour indices of frame i (1-based) as an 8-bit image with its colour table;
    // the transparent index has alpha 0.
    QImage FrameImage(int index) const;

    // Draws frame i (1-based) onto target as the control shows it.
    struct tyDrawSettings {
        int OffsetX = 0, OffsetY = 0;
        float ScaleX = 1.0f, ScaleY = 1.0f;
        QSize ControlSize;
    };
    void DrawFrame(int index, QPainter& target, const tyDrawSettings& s);

    // Flips the frames (and the canvas) from one mirror orientation to another; bit 0
    // horizontal, bit 1 vertical. fromFrame lets frame 1 be skipped once it was done.
    void Mirror(int from, int to, int fromFrame = 1);

private:
    void BuildFrame(int index);

    QByteArray mRaw;
    tyGIFStream mStream;
    QImage mStrip;  // Format_Indexed8; frames side by side from the top
    QImage mCanvas; // ARGB32: transparent where nothing is covered yet
    QImage mSaved;  // canvas under a restore-to-previous frame
    bool mMask = false;
    int mBuilt = 0;
};
