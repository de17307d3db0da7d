#pragma once

#include "controls/render/GIFTypes.h"

#include <QByteArray>

// Walks a GIF stream held in memory: frames, colour tables, loop count and where each
// image block lies. No pixels are decompressed here.
namespace GIFFrameReader {

// The number of frames kept (0: the stream is unusable); fills out.
int ReadFrames(const QByteArray& raw, tyGIFStream& out);

constexpr int MaxFrames = 32764;

} // namespace GIFFrameReader
