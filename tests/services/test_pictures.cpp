/*
 * Checks how graphics handles are resized and how they are wrapped into picture objects. A handle
 * is a variant, and the tests read the outcome of ResizeBitmap from the alternative that comes
 * back: an image carries its own bits, a pixmap follows the screen, and an empty variant means the
 * request was refused. The palette goes in by reference, so a call can empty it or fill it for the
 * caller. CreatePictureFromHandle takes such a handle and gives null for an empty variant, a null
 * image or a null icon.
 */
#include "services/modGraphics.h"

#include <QBitmap>
#include <QPainter>
#include <gtest/gtest.h>

using namespace modGraphics;

namespace {

QImage Gradient(int w, int h, QImage::Format format)
{
    // Drawn in RGB32 first because setPixel takes a colour there, while in an indexed format it
    // would take a table index. Red grows with x and green with y: in an 800 wide image x = 799
    // gives 799 * 255 / 800 = 254.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, 128));
    return image.convertToFormat(format);
}

// A handle that is neither image nor pixmap gives the default QSize, -1 by -1, which matches no
// expected size.
QSize SizeOf(const GraphicsHandle& h)
{
    if (const auto* i = std::get_if<QImage>(&h))
        return i->size();
    if (const auto* p = std::get_if<QPixmap>(&h))
        return p->size();
    return {};
}

} // namespace

TEST(Pictures, ResizedBitmapsKeepTheirKindAndDepth)
{
    struct Case {
        const char* what;
        GraphicsHandle source;
        // A width or height of 0 keeps the source's own, a negative one counts by its absolute
        // value, and 0 bits keeps the depth of an image.
        qint32 kind, width, height, bits;
        bool wantImage; // with its own bits, else screen-compatible
        QSize size;
        // -1 leaves the depth unchecked, since a pixmap's depth depends on the screen.
        int depth;
    };
    const QImage rgb = Gradient(800, 600, QImage::Format_RGB32);
    const QImage rgb24 = Gradient(80, 60, QImage::Format_RGB888);
    const Case cases[] = {
        {"own bits shrink", rgb, rbkAutomatic, 200, 150, 0, true, {200, 150}, 32},
        {"same size", rgb24, rbkAutomatic, 0, 0, 0, true, {80, 60}, 24},
        {"negative sizes", rgb24, rbkAutomatic, -40, -30, 0, true, {40, 30}, 24},
        {"asked depth 8", rgb24, rbkDIBSection, 40, 30, 8, true, {40, 30}, 8},
        {"asked depth 16", rgb24, rbkDIBSection, 40, 30, 16, true, {40, 30}, 16},
        {"asked depth 1", rgb24, rbkDIBSection, 40, 30, 1, true, {40, 30}, 1},
        {"screen bitmap", QPixmap::fromImage(rgb24), rbkAutomatic, 160, 120, 0, false, {160, 120}, -1},
        {"made screen bitmap", rgb24, rbkDeviceDependent, 20, 10, 0, false, {20, 10}, -1},
    };
    for (const Case& c : cases) {
        QList<QRgb> palette;
        const GraphicsHandle result = ResizeBitmap(c.source, c.kind, c.width, c.height, c.bits, kStretchHalftone, palette, 0);
        // Both checks stop the test, because std::get below throws when the variant holds
        // something else.
        ASSERT_EQ(std::holds_alternative<QImage>(result), c.wantImage) << c.what;
        ASSERT_EQ(std::holds_alternative<QPixmap>(result), !c.wantImage) << c.what;
        EXPECT_EQ(SizeOf(result), c.size) << c.what;
        if (c.depth > 0) {
            EXPECT_EQ(std::get<QImage>(result).depth(), c.depth) << c.what;
        }
    }
    // The source is left as it was.
    EXPECT_EQ(rgb.size(), QSize(800, 600));
    EXPECT_EQ(rgb.pixel(799, 0), Gradient(800, 600, QImage::Format_RGB32).pixel(799, 0));
}

TEST(Pictures, StretchedContentFollowsTheSource)
{
    QImage halves(100, 50, QImage::Format_RGB32);
    halves.fill(Qt::red);
    // The painter is a temporary, so painting has ended by the end of this statement and the image
    // can be read.
    QPainter(&halves).fillRect(50, 0, 50, 50, Qt::blue);
    QList<QRgb> palette;
    const GraphicsHandle result = ResizeBitmap(halves, rbkAutomatic, 20, 10, 0, kStretchHalftone, palette, 0);
    const QImage& small = std::get<QImage>(result);
    // The shrink is five to one, so the border at x = 50 lands at x = 10. Pixel 2 stands for
    // source columns 10 to 14 and pixel 17 for 85 to 89, both far enough from the border to stay
    // unmixed.
    EXPECT_EQ(QColor(small.pixel(2, 5)), QColor(Qt::red));
    EXPECT_EQ(QColor(small.pixel(17, 5)), QColor(Qt::blue));
}

TEST(Pictures, BadDepthsAndSourcesGiveNothing)
{
    const QImage rgb = Gradient(10, 10, QImage::Format_RGB32);
    // 64 is refused too, although QImage has formats of that depth.
    for (qint32 bits : {2, 12, 7, 64, -1}) {
        QList<QRgb> palette;
        EXPECT_TRUE(std::holds_alternative<std::monostate>(ResizeBitmap(rgb, 0, 5, 5, bits, 4, palette, 0))) << bits;
    }
    QPicture drawing;
    QList<QRgb> palette;
    EXPECT_TRUE(std::holds_alternative<std::monostate>(ResizeBitmap(drawing, 0, 5, 5, 0, 4, palette, 0)));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(ResizeBitmap(QImage(), 0, 5, 5, 0, 4, palette, 0)));
    // The shorter overload, without a kind or a palette, refuses an empty handle in the same way.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(ResizeBitmap(GraphicsHandle{}, 5, 5, 0, 4, 0)));
}

TEST(Pictures, MonochromeStaysMonochrome)
{
    QImage mono(64, 32, QImage::Format_Mono);
    // Index 1 is white, so the fill below makes a white image, and a result with its colours
    // swapped would read as black.
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mono.fill(1);
    QList<QRgb> palette;
    const GraphicsHandle screen = ResizeBitmap(QPixmap(QBitmap::fromImage(mono)), rbkDeviceDependent, 32, 16, 0, 4, palette, 0);
    ASSERT_TRUE(std::holds_alternative<QPixmap>(screen));
    EXPECT_EQ(std::get<QPixmap>(screen).depth(), 1);
    EXPECT_EQ(std::get<QPixmap>(screen).size(), QSize(32, 16));

    const GraphicsHandle own = ResizeBitmap(mono, rbkAutomatic, 32, 16, 0, 4, palette, 0);
    ASSERT_TRUE(std::holds_alternative<QImage>(own));
    EXPECT_EQ(std::get<QImage>(own).depth(), 1);
    EXPECT_EQ(QColor(std::get<QImage>(own).pixel(5, 5)), QColor(Qt::white));
}

TEST(Pictures, PalettesAreUsedHandedBackAndLetGo)
{
    const QImage rgb = Gradient(16, 16, QImage::Format_RGB32);
    const QList<QRgb> mine{qRgb(10, 20, 30), qRgb(200, 100, 50)};
    struct Case {
        qint32 kind, flags;
        bool paletteEmptyAfter;
        QRgb firstColour; // of the result's colour table, or of the palette handed back
    };
    // With no flags the caller's palette becomes the colour table and stays with the caller. The
    // halftone flag puts another palette, beginning with black, in its place; the delete flag uses
    // the caller's palette and then empties it.
    const Case cases[] = {
        {rbkDIBSection, 0, false, qRgb(10, 20, 30)},
        {rbkDIBSection, rbfHalftonePalette, false, qRgb(0, 0, 0)},
        {rbkDIBSection, rbfDeletePalette, true, qRgb(10, 20, 30)},
    };
    for (const Case& c : cases) {
        // Each case needs its own copy, since the call may empty the list it is given.
        QList<QRgb> palette = mine;
        const GraphicsHandle result = ResizeBitmap(rgb, c.kind, 8, 8, 8, 4, palette, c.flags);
        ASSERT_TRUE(std::holds_alternative<QImage>(result)) << c.flags;
        // value(0) gives 0 for an empty table, which differs from opaque black, so a missing table
        // fails in the halftone case as well.
        EXPECT_EQ(std::get<QImage>(result).colorTable().value(0), c.firstColour) << c.flags;
        EXPECT_EQ(palette.isEmpty(), c.paletteEmptyAfter) << c.flags;
    }
    QList<QRgb> handedBack;
    const GraphicsHandle screen = ResizeBitmap(rgb, rbkDeviceDependent, 8, 8, 8, 4, handedBack, rbfReturnPalette);
    ASSERT_TRUE(std::holds_alternative<QPixmap>(screen));
    EXPECT_EQ(handedBack, HalftonePalette());
    EXPECT_EQ(HalftonePalette().size(), 256);
}

TEST(Pictures, PicturesOfEachKind)
{
    QImage bitmap = Gradient(30, 20, QImage::Format_RGB32);
    auto p = CreatePictureFromHandle(bitmap, true, {}, true);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Type(), StdPicture::vbPicTypeBitmap);
    EXPECT_EQ(p->Width(), 30);
    EXPECT_EQ(p->Height(), 20);
    EXPECT_TRUE(p->OwnsHandle());
    EXPECT_EQ(p->ToImage().pixel(3, 3), bitmap.pixel(3, 3));

    QPicture drawing;
    {
        // The inner scope ends the painter, which must be done before the recorded drawing is
        // complete.
        QPainter painter(&drawing);
        painter.fillRect(QRect(10, 5, 90, 45), Qt::green);
    }
    auto m = CreatePictureFromHandle(drawing, true);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Type(), StdPicture::vbPicTypeMetafile);
    // The size counts from the origin and not from the first mark: 10 + 90 = 100 wide and 5 + 45 =
    // 50 high.
    EXPECT_EQ(m->Width(), 100);
    EXPECT_EQ(m->Height(), 50);
    // A drawing without content still gives a picture, of width 0, unlike the null image and null
    // icon further down.
    auto empty = CreatePictureFromHandle(QPicture(), true);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->Width(), 0);

    QPixmap iconPixmap(16, 16);
    iconPixmap.fill(Qt::yellow);
    auto i = CreatePictureFromHandle(QIcon(iconPixmap), false);
    ASSERT_TRUE(i);
    EXPECT_EQ(i->Type(), StdPicture::vbPicTypeIcon);
    EXPECT_EQ(i->Width(), 16);
    EXPECT_FALSE(i->OwnsHandle());

    EXPECT_FALSE(CreatePictureFromHandle(GraphicsHandle{}, true));
    EXPECT_FALSE(CreatePictureFromHandle(QImage(), true));
    EXPECT_FALSE(CreatePictureFromHandle(QIcon(), true));
}

TEST(Pictures, TheImportWizardsSteps)
{
    // Resize to the wanted size, then wrap it in a picture that owns it.
    const QImage loaded = Gradient(640, 480, QImage::Format_RGB32);
    auto picture = CreatePictureFromHandle(ResizeBitmap(loaded, 128, 96, 0, kStretchHalftone, 0), true, {}, true);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), 128);
    EXPECT_EQ(picture->Height(), 96);
    EXPECT_EQ(BuildPictureIID().toString(), "{7bf80980-bf32-101a-8bbb-00aa00300cab}");
}
