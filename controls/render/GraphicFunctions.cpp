/*
 * Recolours the skin pictures, draws the disabled look of icons, and converts colours and fonts
 * for the painter. RenderGraphics derives three colours from the channel factors and passes each
 * original picture through RecolourPicture into its rendered counterpart; both ways end in
 * Channel, so colours and pictures match. The shared renderer lives behind a user count, in which
 * every acquire needs one release. The count and the pointer are plain globals without a lock, so
 * these calls belong on one thread.
 */
#include "controls/render/GraphicFunctions.h"

#include "controls/render/Twips.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/frmGraphicsHolder.h"
#include "services/modDebug.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

namespace GraphicFunctions {

namespace {

// One shared renderer per library; all users run on the host's user-interface thread.
std::shared_ptr<cGraphicsRenderer> gSharedRenderer;
int gSharedUsers = 0;

// With the default factor 1.311765, 170 becomes 223, while 200 would give 262 and is held at 255.
int Channel(int value, float factor)
{
    const double product = static_cast<double>(value) * static_cast<double>(factor);
    return std::min(255, std::max(0, Twips::RoundEven(product)));
}

} // namespace

QColor ToQColor(OLE_COLOR colour)
{
    const quint32 rgb = cGeneralFunctions::OleColourToRGB(colour);
    return QColor(RedOf(rgb), GreenOf(rgb), BlueOf(rgb));
}

qint32 FromQColor(const QColor& colour)
{
    return RGB(colour.red(), colour.green(), colour.blue());
}

qint32 TranslateColour(OLE_COLOR colour)
{
    return static_cast<qint32>(cGeneralFunctions::OleColourToRGB(colour));
}

// Reads the low three bytes as channels, so a system colour has to go through TranslateColour
// first; its number would otherwise be taken for red.
qint32 ApplyFactors(qint32 colour, const tyFactors& factors)
{
    return RGB(Channel(RedOf(colour), factors.RedCustomFactor), Channel(GreenOf(colour), factors.GreenCustomFactor),
               Channel(BlueOf(colour), factors.BlueCustomFactor));
}

QImage DisabledPicture(const QImage& source)
{
    if (source.isNull())
        return source;
    // Not premultiplied, so that qGray sees the real colour: half-transparent white would
    // otherwise look like mid grey and count as ink.
    const QImage in = source.convertToFormat(QImage::Format_ARGB32);
    QImage ink(in.size(), QImage::Format_ARGB32_Premultiplied);
    ink.fill(Qt::transparent);
    for (int y = 0; y < in.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(in.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(ink.scanLine(y));
        for (int x = 0; x < in.width(); ++x)
            if (qAlpha(from[x]) >= 128 && qGray(from[x]) < 200)
                to[x] = 0xFF000000u;
    }
    const auto tinted = [&ink](const QColor& colour) {
        QImage out = ink;
        QPainter p(&out);
        // SourceIn keeps the fill only where the ink is opaque, which turns the black mask into
        // the wanted colour.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(out.rect(), colour);
        return out;
    };
    QImage out(in.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    // The highlight goes first so that the shadow covers it where they overlap. Its last row and
    // column fall outside the picture and are cut off.
    p.drawImage(1, 1, tinted(ToQColor(0x80000014)));
    p.drawImage(0, 0, tinted(ToQColor(0x80000010)));
    return out;
}

QIcon WithDisabledLook(const QIcon& icon)
{
    if (icon.isNull())
        return icon;
    // Scalable icons may name no sizes, so three common ones are rendered for them. Only the
    // normal picture of the off state is carried over.
    QList<QSize> sizes = icon.availableSizes();
    if (sizes.isEmpty())
        sizes = {QSize(16, 16), QSize(24, 24), QSize(32, 32)};
    QIcon out;
    for (const QSize& size : sizes) {
        const QPixmap normal = icon.pixmap(size);
        out.addPixmap(normal, QIcon::Normal);
        out.addPixmap(QPixmap::fromImage(DisabledPicture(normal.toImage())), QIcon::Disabled);
    }
    return out;
}

void RecolourPicture(const QImage& source, QImage& dest, int width, int height, const tyFactors& factors)
{
    if (source.isNull() || width <= 0 || height <= 0)
        return;
    // The copy leaves the source untouched. Where width or height exceed the source, the added
    // area comes out black.
    QImage work = source.convertToFormat(QImage::Format_RGB32).copy(0, 0, width, height);
    // Each channel's 256 answers once, instead of three roundings per pixel.
    int red[256], green[256], blue[256];
    for (int v = 0; v < 256; ++v) {
        red[v] = Channel(v, factors.RedCustomFactor);
        green[v] = Channel(v, factors.GreenCustomFactor);
        blue[v] = Channel(v, factors.BlueCustomFactor);
    }
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(work.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb p = line[x];
            line[x] = qRgb(red[qRed(p)], green[qGreen(p)], blue[qBlue(p)]);
        }
    }
    // A new dest loses what it held. One that is large enough and already Format_RGB32 keeps its
    // pixels outside width x height.
    if (dest.width() < width || dest.height() < height || dest.format() != QImage::Format_RGB32)
        dest = QImage(std::max(width, dest.width()), std::max(height, dest.height()), QImage::Format_RGB32);
    QPainter p(&dest);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, work);
}

// Starts from the untouched originals each time, so repeated calls don't add up. The default
// factors turn the three greys 170, 119 and 198 into 223, 156 and 255. Without a holder, the
// colours in factors stay as they were.
void RenderGraphics(frmGraphicsHolder* holder, tyFactors& factors)
{
    if (!holder)
        return;
    factors.MainColour = ApplyFactors(0xAAAAAA, factors);
    factors.InnerColour = ApplyFactors(0x777777, factors);
    factors.LightColour = ApplyFactors(0xC6C6C6, factors);
    auto render = [&factors](const QImage& src, QImage& dst) {
        RecolourPicture(src, dst, src.width(), src.height(), factors);
    };
    render(holder->picOriginalPanels, holder->picRenderPanels);
    render(holder->picOriginalWave, holder->picRenderWave);
    for (int i = 0; i < 4; ++i)
        render(holder->picOriginalTabs[i], holder->picRenderTabs[i]);
}

std::shared_ptr<cGraphicsRenderer> AcquireDefaultRenderer()
{
    if (!gSharedRenderer) {
        gSharedRenderer = std::make_shared<cGraphicsRenderer>();
        gSharedRenderer->SetIsGlobalRenderer(true);
        DebugTrace("GraphicFunctions.AcquireDefaultRenderer: shared renderer created", 5);
    }
    ++gSharedUsers;
    return gSharedRenderer;
}

void ReleaseDefaultRenderer()
{
    if (!gSharedRenderer)
        return;
    // Only the reference held here is dropped. If a holder still keeps the old renderer, the next
    // acquire creates a second one beside it.
    if (--gSharedUsers <= 0) {
        gSharedUsers = 0;
        gSharedRenderer.reset();
        DebugTrace("GraphicFunctions.ReleaseDefaultRenderer: last user gone, shared renderer dropped", 5);
    }
}

std::shared_ptr<cGraphicsRenderer> CurrentDefaultRenderer()
{
    return gSharedRenderer;
}

int DefaultRendererUsers()
{
    return gSharedUsers;
}

QFont StdFont(const QFont& font)
{
    QFont f(font.family());
    // pointSizeF is negative for a font sized in pixels; its size then counts as 0.75 points per
    // pixel. A point is 20 twips, so at 15 twips per pixel 9 points become 12 pixels. The lower
    // bound of 1 is there because Qt rejects a pixel size of 0.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 0.75;
    f.setPixelSize(std::max(1, Twips::RoundEven(20.0 * points / Twips::TwipsPerPixelY)));
    f.setWeight(font.weight());
    f.setItalic(font.italic());
    f.setUnderline(font.underline());
    f.setStrikeOut(font.strikeOut());
    return f;
}

// The previous font is read before the new one is set, so the caller can restore it. With an
// inactive painter neither output font is written.
void SelectStdFont(QPainter& dc, const QFont& font, QFont& newFont, QFont& previousFont)
{
    if (!dc.isActive())
        return;
    newFont = StdFont(font);
    previousFont = dc.font();
    dc.setFont(newFont);
}

} // namespace GraphicFunctions
