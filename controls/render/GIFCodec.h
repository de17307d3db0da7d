#pragma once

#include <QByteArray>

// The LZW scheme of GIF image data, both ways.
namespace GIFCodec {

// Compresses 8-bit colour indices (minimum code size 8) into data sub-blocks of at most
// 254 bytes, followed by the block terminator.
QByteArray Compress(const QByteArray& indices);

// Decompresses image data (sub-blocks already joined) of a minimum code size into at most
// pixelCount indices; a damaged stream yields what was decoded before the damage, the rest 0.
QByteArray Decompress(const QByteArray& data, int minCodeSize, int pixelCount);

// The sub-blocks starting at offset in raw, joined (the data without size bytes).
QByteArray JoinSubBlocks(const QByteArray& raw, int offset);

} // namespace GIFCodec
