#pragma once

#include "controls/render/GIFTypes.h"

#include <QByteArray>
#include <QImage>

class cGIFFrames;

// Writes one frame of an animation as a still one-image GIF89a stream.
namespace GIFFrameWriter {

// The stream for width x height colour indices (row by row from the top) with a colour
// table; a transparent frame gets a graphic control extension.
QByteArray EncodeFrame(const QByteArray& indices, int width, int height, const tyGIFColourTable& table,
                       bool transparent, quint8 transparentIndex);

// Frame i of the animation as a picture; a null image when nothing is loaded or the
// picture can't be made.
QImage FrameAsPicture(const cGIFFrames& frames, int index);
QByteArray FrameStream(const cGIFFrames& frames, int index);

} // namespace GIFFrameWriter
