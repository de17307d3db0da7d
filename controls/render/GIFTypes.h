#pragma once

#include <QVector>
#include <QtGlobal>

// One image of a GIF stream as the animated picture works from it.
struct tyGIFFrame {
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Width = 0;
    qint32 Height = 0;
    qint32 Delay = 0;       // milliseconds; 0 without a graphic control extension
    qint32 ColourTable = 0; // 0 the global table, 1 and up the local tables in order
    // While reading: offset of the frame's graphic control extension, or of its image
    // descriptor when it has none. After building: its first column in the frame strip.
    qint32 Position = -1;
    quint8 TransparentIndex = 0;
    quint8 Transparent = 0;
    quint8 Disposal = 0; // 0 none, 1 leave, 2 restore to background, 3 restore to previous
};

// Where a frame's image block lies: from its separator to the end of its data.
struct tyGIFBlock {
    qint32 Length = 0;
    qint32 Start = 0;
};

// A colour table: entries 0..255 as red x 65536 + green x 256 + blue; entry 256 holds the
// number of colours the table really has.
using tyGIFColourTable = QVector<quint32>;

struct tyGIFStream {
    QVector<tyGIFFrame> Frames;
    QVector<tyGIFBlock> Blocks;
    QVector<tyGIFColourTable> ColourTables; // index 0 the global table (empty when absent)
    bool HasGlobalTable = false;
    qint32 ImageWidth = 0;
    qint32 ImageHeight = 0;
    qint32 Loops = 0; // NETSCAPE2.0 loop count, 0 when absent
};
