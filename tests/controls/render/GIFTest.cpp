/*
 * Takes GIF data through writing, reading, layout and drawing, using streams built in memory. The
 * writer's output is decoded both by Qt and by GIFCodec, the frame reader turns built streams into
 * frames and colour tables, and cGIFFrames lays the frames side by side in a strip that can be
 * mirrored and drawn. Helpers supply repeatable noise, one-colour frames and streams that claim
 * large sizes with little data. Load has to succeed before frames or strip can be used, and the
 * frame numbers given to cGIFFrames count from 1.
 */
#include "controls/render/GIFCodec.h"
#include "controls/render/GIFFrameReader.h"
#include "controls/render/GIFFrameWriter.h"
#include "controls/render/cGIFFrames.h"
#include "tests/controls/render/fixtures/GifFixtures.h"
#include "services/modDebug.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QImage>
#include <QRect>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using giffixtures::Build;
using giffixtures::DistinctPalette;

namespace {

QByteArray Noise(int count, quint32 seed)
{
    // The fixed seed makes the bytes the same on every run, so a failure can be repeated.
    QRandomGenerator gen(seed);
    QByteArray b(count, '\0');
    for (int i = 0; i < count; ++i)
        b[i] = static_cast<char>(gen.bounded(256));
    return b;
}

giffixtures::Frame Solid(int w, int h, char index, int left = 0, int top = 0)
{
    giffixtures::Frame f;
    f.left = left;
    f.top = top;
    f.width = w;
    f.height = h;
    f.indices = QByteArray(w * h, index);
    return f;
}

// The index of every pixel of a decoded picture, through the distinct palette.
QByteArray IndicesOf(const QImage& img, const QVector<quint32>& palette)
{
    // Goes row by row from the top, the order in which frame indices are stored, so the result
    // compares directly with the source pixels. The colours must all differ: indexOf returns the
    // first match, and a repeated colour would give the wrong index.
    QByteArray out;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const quint32 rgb = img.pixel(x, y) & 0xFFFFFF;
            out.append(static_cast<char>(palette.indexOf(rgb)));
        }
    return out;
}

tyGIFColourTable Table(const QVector<quint32>& colours)
{
    // Entries 0 to 255 hold colours and entry 256 holds how many are real, so at most 256 colours
    // may be passed. Unused entries stay 0, which is black.
    tyGIFColourTable t(257, 0);
    for (int j = 0; j < colours.size(); ++j)
        t[j] = colours[j];
    t[256] = colours.size();
    return t;
}

// A GIF whose frames claim the given places and sizes but hold only a few bytes of
// image data, as a damaged or hostile file would.
QByteArray ClaimedFrames(const QVector<QRect>& frames)
{
    // GIF stores 16-bit numbers low byte first: 20000 is 0x4E20 and is written as 20, then 4E.
    // Values up to 65535 fit, which covers the largest offset used below.
    auto word = [](QByteArray& b, int v) {
        b.append(static_cast<char>(v & 0xFF));
        b.append(static_cast<char>((v >> 8) & 0xFF));
    };
    QByteArray b("GIF89a");
    // The screen is declared as 1 x 1, so any larger image size found later must come from the
    // frames.
    word(b, 1);
    word(b, 1);
    b.append(char(0x80)).append(char(0)).append(char(0));
    b.append(QByteArray::fromHex("000000ffffff"));
    for (const QRect& r : frames) {
        b.append(char(0x2C));
        word(b, r.left());
        word(b, r.top());
        word(b, r.width());
        word(b, r.height());
        // No local colour table, then a minimum code size of 2. The same few data bytes follow
        // whatever size the frame claims.
        b.append(char(0)).append(char(2));
        b.append(QByteArray::fromHex("02440100"));
    }
    b.append(char(0x3B));
    return b;
}

} // namespace

TEST(GIF, QtCanReadGifs)
{
    EXPECT_TRUE(QImageReader::supportedImageFormats().contains("gif"));
}

TEST(GIF, WriterOutputDecodesToTheSameIndicesAcrossManyCodes)
{
    // Without Qt's GIF plugin the decoded image would be null and the writer would seem to be at
    // fault, so the test stops here instead.
    ASSERT_TRUE(QImageReader::supportedImageFormats().contains("gif"));
    const QVector<quint32> palette = DistinctPalette();
    const QByteArray pixels = Noise(100 * 100, 7);
    const QByteArray stream = GIFFrameWriter::EncodeFrame(pixels, 100, 100, Table(palette), false, 0);
    // 10,000 noise pixels use far more than 4,096 codes: the table is cleared again inside.
    const QByteArray data = GIFCodec::JoinSubBlocks(stream, 13 + 768 + 10 + 1);
    EXPECT_GT(data.size(), 4096);
    const QImage decoded = QImage::fromData(stream, "GIF");
    ASSERT_EQ(decoded.size(), QSize(100, 100));
    EXPECT_EQ(IndicesOf(decoded, palette), pixels);
    // Our own decoder agrees.
    EXPECT_EQ(GIFCodec::Decompress(data, 8, 100 * 100), pixels);
}

TEST(GIF, CodecRoundTripsTable)
{
    struct Case { const char* name; QByteArray pixels; };
    // One pixel is the shortest input. A long run of one value makes LZW use codes that the
    // decoder has not yet entered in its table, and 70,000 noise pixels fill the 4,096-entry table
    // several times over.
    const Case cases[] = {
        {"one pixel", QByteArray(1, '\x05')},
        {"solid", QByteArray(10000, '\x2A')},
        {"runs", QByteArray(3000, '\x00') + QByteArray(3000, '\xFF') + Noise(3000, 3)},
        {"long noise", Noise(70000, 11)},
    };
    for (const auto& c : cases) {
        // Compress returns sub-blocks from its first byte on, hence offset 0; in a whole file the
        // joining starts behind the headers.
        const QByteArray data = GIFCodec::JoinSubBlocks(GIFCodec::Compress(c.pixels), 0);
        EXPECT_EQ(GIFCodec::Decompress(data, 8, static_cast<int>(c.pixels.size())), c.pixels) << c.name;
    }
}

TEST(GIF, SingleColourFrameStartsWithClearCode)
{
    const QVector<quint32> palette{0x112233, 0xFF0000};
    const QByteArray stream = GIFFrameWriter::EncodeFrame(QByteArray(100, '\x01'), 10, 10, Table(palette), false, 0);
    // 13 bytes of header and screen descriptor, 256 x 3 = 768 of colour table, 10 of image
    // descriptor and 1 of minimum code size give 792, the place of the first sub-block's length
    // byte.
    const int dataAt = 13 + 768 + 10 + 1;
    ASSERT_GT(stream.size(), dataAt + 3);
    // With 8-bit pixels codes start at 9 bits, packed from the low end: eight bits from the first
    // data byte and one from the second. The clear code is 2 to the power 8, or 256.
    const int firstCode = (static_cast<quint8>(stream.at(dataAt + 1)) | (static_cast<quint8>(stream.at(dataAt + 2)) << 8)) & 0x1FF;
    EXPECT_EQ(firstCode, 256);
    EXPECT_EQ(static_cast<quint8>(stream.back()), 59);
    const QImage img = QImage::fromData(stream, "GIF");
    ASSERT_EQ(img.size(), QSize(10, 10));
    EXPECT_EQ(img.pixel(9, 9) & 0xFFFFFF, 0xFF0000u);
    // The table holds the real colours first, the rest black.
    EXPECT_EQ(static_cast<quint8>(stream.at(13 + 3)), 0xFF);
    EXPECT_EQ(static_cast<quint8>(stream.at(13 + 6)), 0);
}

TEST(GIF, TransparentFrameWritesItsExtension)
{
    const QByteArray stream = GIFFrameWriter::EncodeFrame(QByteArray(4, '\x03'), 2, 2, Table(DistinctPalette(16)), true, 3);
    // The extension follows the colour table directly, at 13 + 768 = 781. After these four bytes
    // come two for the delay, which puts the transparent index at 787.
    EXPECT_EQ(stream.mid(781, 4), QByteArray("\x21\xF9\x04\x01", 4));
    EXPECT_EQ(static_cast<quint8>(stream.at(787)), 3);
}

TEST(GIFFrameReader, ReadsFramesLoopsAndSizes)
{
    giffixtures::Stream s;
    s.width = 100;
    s.height = 100;
    s.globalTable = DistinctPalette(4);
    s.loops = 5;
    // The capital A differs from the usual "GIF89a" and has to be accepted all the same.
    s.signature = "GIF89A";
    auto f1 = Solid(50, 50, 1, 10, 10);
    f1.delayCs = 7;
    f1.disposal = 3; // restore-to-previous on the first frame counts as none
    auto f2 = Solid(4, 4, 2);
    f2.graphicControl = false;
    f2.localTable = DistinctPalette(16);
    s.frames = {f1, f2};
    tyGIFStream out;
    ASSERT_EQ(GIFFrameReader::ReadFrames(Build(s), out), 2);
    EXPECT_EQ(out.Loops, 5);
    // The first frame starts at 10 and is 50 wide, so it reaches 60; the header claims 100. The
    // height works the same way.
    EXPECT_EQ(out.ImageWidth, 60); // from the frames, not the header
    EXPECT_EQ(out.ImageHeight, 60);
    // Delays are stored in hundredths of a second and returned in milliseconds: 7 becomes 70. The
    // second frame has no control block and gets 0.
    EXPECT_EQ(out.Frames[0].Delay, 70);
    EXPECT_EQ(out.Frames[0].Disposal, 0);
    EXPECT_EQ(out.Frames[1].Delay, 0);
    // Table 0 is the global one, so the frame's local table becomes table 1, with its count of 16
    // in entry 256.
    EXPECT_EQ(out.Frames[1].ColourTable, 1);
    EXPECT_EQ(out.ColourTables[1][256], 16u);
    EXPECT_EQ(out.Frames[1].Position, out.Blocks[1].Start);
}

TEST(GIFFrameReader, DamagedAndUnusualStreams)
{
    giffixtures::Stream noGlobal;
    auto a = Solid(2, 2, 0);
    a.localTable = DistinctPalette(2);
    noGlobal.frames = {a, Solid(2, 2, 0)}; // the second has no table at all
    tyGIFStream out;
    // One frame without any colour table makes the whole stream count as 0 frames, although the
    // first frame is complete.
    EXPECT_EQ(GIFFrameReader::ReadFrames(Build(noGlobal), out), 0);
    EXPECT_EQ(GIFFrameReader::ReadFrames("PNG89a-not-a-gif", out), 0);

    giffixtures::Stream ok;
    ok.globalTable = DistinctPalette(2);
    ok.frames = {Solid(3, 3, 1), Solid(3, 3, 0)};
    QByteArray cut = Build(ok);
    cut.chop(12); // the second frame's descriptor is cut short
    // A stream that breaks off is treated differently: the frames read before the cut are kept.
    EXPECT_EQ(GIFFrameReader::ReadFrames(cut, out), 1);

    // A NETSCAPE block whose data sub-block is not 3 bytes leaves Loops at 0.
    QByteArray odd = Build(ok);
    // '!' is 0x21, the byte that opens an extension, so the new block goes in front of the first
    // one. The length 20 is passed because the literal contains zero bytes, where a plain C string
    // would end.
    const int at = static_cast<int>(odd.indexOf('!'));
    odd.insert(at, QByteArray("\x21\xFF\x0BNETSCAPE2.0\x04\x01\x05\x00\x00\x00", 20));
    EXPECT_EQ(GIFFrameReader::ReadFrames(odd, out), 2);
    EXPECT_EQ(out.Loops, 0);
}

TEST(cGIFFrames, StripAndCanvasDecisions)
{
    giffixtures::Stream s;
    s.globalTable = DistinctPalette(4);
    s.frames = {Solid(10, 10, 1), Solid(10, 10, 2), Solid(10, 10, 3)};
    cGIFFrames frames;
    ASSERT_TRUE(frames.Load(Build(s), false));
    EXPECT_EQ(frames.Strip().size(), QSize(30, 10));
    EXPECT_EQ(frames.Frame(3).Position, 20);
    // Frame 3 covers columns 20 to 29 of the strip, so x = 25 lies in it and shows its index, 3.
    EXPECT_EQ(frames.Strip().pixelIndex(25, 5), 3);

    for (auto& f : s.frames)
        f.disposal = 2;
    bool mask = false;
    ASSERT_TRUE(frames.Load(Build(s), false));
    EXPECT_FALSE(frames.HasCanvas()); // every frame restores to background

    // Frames of different height, one of them with a transparent colour and neither given disposal
    // 2 here, need both a canvas and a mask.
    giffixtures::Stream t;
    t.globalTable = DistinctPalette(4);
    auto small = Solid(8, 4, 1);
    auto big = Solid(8, 8, 2);
    big.transparent = 0;
    t.frames = {small, big};
    tyGIFStream st;
    GIFFrameReader::ReadFrames(Build(t), st);
    EXPECT_TRUE(cGIFFrames::NeedsCanvas(st, mask));
    EXPECT_TRUE(mask);
    ASSERT_TRUE(frames.Load(Build(t), false));
    EXPECT_EQ(frames.Strip().pixelIndex(3, 3), 1);  // the short frame fills rows 0 to 3 only
    EXPECT_EQ(frames.Strip().pixelIndex(3, 6), 0);
}

TEST(cGIFFrames, MirroringAndWritingTheMirroredFrame)
{
    giffixtures::Stream s;
    s.globalTable = DistinctPalette(4);
    auto f = Solid(20, 2, 1, 10, 0);
    f.indices[0] = 2; // top-left marks the orientation
    s.frames = {Solid(100, 2, 0), f};
    cGIFFrames frames;
    ASSERT_TRUE(frames.Load(Build(s), false));
    frames.Mirror(0, 1);
    // Mirrored across the 100 pixel wide image, the frame's left edge goes from 10 to 100 - 10 -
    // 20 = 70.
    EXPECT_EQ(frames.Frame(2).Left, 70);
    const QImage pic = GIFFrameWriter::FrameAsPicture(frames, 2);
    ASSERT_EQ(pic.size(), QSize(20, 2));
    // The marked top-left pixel ends up at the right, x = 19. Its colour is looked up in the full
    // palette, so DistinctPalette(4) must begin with the same colours.
    EXPECT_EQ(pic.pixel(19, 0) & 0xFFFFFF, DistinctPalette()[2]);
}

TEST(cGIFFrames, TransparentPixelsShowTheBackground)
{
    giffixtures::Stream s;
    // Entry 0 is red, so the first pixel would turn red instead of staying blue if the transparent
    // index were ignored.
    s.globalTable = {0xFF0000, 0x00FF00};
    auto f = Solid(2, 1, 1);
    f.indices[0] = 0;
    f.transparent = 0;
    s.frames = {f};
    cGIFFrames frames;
    ASSERT_TRUE(frames.Load(Build(s), false));
    QImage target(2, 1, QImage::Format_RGB32);
    target.fill(Qt::blue);
    QPainter p(&target);
    frames.DrawFrame(1, p, {});
    // Painting is ended before the image is read, so the drawing is complete by then.
    p.end();
    EXPECT_EQ(QColor(target.pixel(0, 0)), QColor(Qt::blue));
    EXPECT_EQ(QColor(target.pixel(1, 0)), QColor(0, 255, 0));
}

TEST(cGIFFrames, PicturesPastTheLimitsAreRefusedBeforeAnythingIsAllocated)
{
    bftest::TempDataRoot root;
    cGeneralFunctions::SetApp("vmGraCtl4", root.Path(), "Graphics");
    // Tracing has to be on before the first Load, because the refusals are read back from the
    // trace file at the end. These settings are static and outlive the test, hence the reset in
    // the last lines.
    cGeneralFunctions::SetDebugPath(root.File("Logs/"));
    cGeneralFunctions::SetDebugMode(10);
    modDebug::ResetTraceState();

    struct Case {
        const char* what;
        QVector<QRect> frames;
        bool accepted;
    };
    // A side of 30326 is below 32767, but squared it makes 919,666,276 pixels. The far frame
    // stretches the image to 20000 + 1 = 20001 each way. Three frames of 20000 would each pass
    // alone but make a strip 60000 wide. The accepted limit case has 32767 x 1024 = 33,553,408
    // pixels.
    const Case cases[] = {
        {"a frame of 30326 x 30326", {QRect(0, 0, 30326, 30326)}, false},
        {"a frame wider than a side", {QRect(0, 0, 40000, 1)}, false},
        {"an image grown by a far frame", {QRect(0, 0, 1, 1), QRect(20000, 20000, 1, 1)}, false},
        {"an image wider than a side", {QRect(0, 0, 1, 1), QRect(65535, 0, 1, 1)}, false},
        {"frames too wide side by side", {QRect(0, 0, 20000, 1), QRect(0, 0, 20000, 1), QRect(0, 0, 20000, 1)}, false},
        {"many frames at the side limit", QVector<QRect>(GIFFrameReader::MaxFrames, QRect(0, 0, 32767, 1)), false},
        {"a frame at the limit", {QRect(0, 0, 32767, 1024)}, true},
        {"small frames", {QRect(0, 0, 16, 16), QRect(4, 4, 8, 8)}, true},
    };
    for (const Case& c : cases) {
        // Asking for the first frame only gives no exemption: a far second frame gets the picture
        // refused in that mode too.
        for (bool onlyFirst : {false, true}) {
            cGIFFrames frames;
            const bool loaded = frames.Load(ClaimedFrames(c.frames), onlyFirst);
            EXPECT_EQ(loaded, c.accepted) << c.what << (onlyFirst ? ", first frame only" : "");
            if (!loaded) {
                EXPECT_FALSE(frames.IsLoaded());
                EXPECT_TRUE(frames.Strip().isNull());
                continue;
            }
            // After a first-frame-only load the strip may not be complete yet, so the rest is
            // built before its size is measured. The product is formed in 64 bits so that it
            // cannot overflow.
            frames.BuildRest();
            EXPECT_LE(qint64(frames.Strip().width()) * frames.Strip().height(), cGIFFrames::MaxPixels) << c.what;
        }
    }
    QFile trace(modDebug::TraceFileName());
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    const QString lines = QString::fromUtf8(trace.readAll());
    EXPECT_TRUE(lines.contains("uAnimatedGif: refused a GIF picture: frame 1 is 30326 x 30326 pixels")) << lines.toStdString();
    EXPECT_TRUE(lines.contains("the image is 20001 x 20001 pixels")) << lines.toStdString();
    cGeneralFunctions::SetDebugMode(0);
    cGeneralFunctions::SetDebugPath({});
}

TEST(cGIFFrames, MirroringSkipsEmptyFrames)
{
    // Frames of no width or no height have nothing to flip; the others still flip.
    const QVector<QRect> layouts[] = {
        {QRect(0, 0, 4, 2), QRect(1, 0, 0, 2)},
        {QRect(0, 0, 4, 2), QRect(1, 0, 2, 0)},
        {QRect(0, 0, 4, 2), QRect(0, 0, 0, 0), QRect(1, 0, 2, 2)},
    };
    for (const auto& layout : layouts) {
        cGIFFrames frames;
        ASSERT_TRUE(frames.Load(ClaimedFrames(layout), false));
        // Each call gets the mode being left and the mode being entered: 0 to 1, 1 to 3, 3 to 2
        // and 2 to 0. The walk ends where it began, so every frame must be back at the left edge
        // it was loaded with.
        for (int m : {1, 3, 2, 0})
            frames.Mirror(m == 1 ? 0 : (m == 3 ? 1 : (m == 2 ? 3 : 2)), m);
        EXPECT_EQ(frames.Frame(1).Left, 0);
        EXPECT_EQ(frames.Frame(frames.FrameCount()).Left, layout.last().left());
    }
}
