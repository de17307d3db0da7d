/*
 * Checks how cGraphicsRenderer turns three colour factors into colours and recoloured images, when
 * it raises FactorsChanged, and how it draws boxes. Presets, a target colour and direct factors
 * all lead to the same scaling of the greys 170, 119 and 198, which become the main, inner and
 * light colours. cGraRendSvc objects share one default renderer with a user count, so a test that
 * acquires it has to bring the count back to zero. The drawing tests fill an image with a known
 * colour, paint, and probe single pixels.
 */
#include "controls/render/cGraRendSvc.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/frmGraphicsHolder.h"

#include <QPainter>
#include <QSignalSpy>
#include <gtest/gtest.h>

using GraphicFunctions::RGB;

namespace {

struct PresetCase {
    qint32 preset;
    qint32 main, inner, light;
    OLE_COLOR text, innerText;
};

QColor Pixel(const QImage& img, int x, int y) { return QColor(img.pixel(x, y)); }

} // namespace

TEST(cGraphicsRenderer, NewRendererHasSilverColours)
{
    cGraphicsRenderer r;
    EXPECT_EQ(r.MainColour(), RGB(223, 223, 223));
    EXPECT_EQ(r.ColourSet(), gcpSilver);
    EXPECT_EQ(r.TextColour(), 0x4F4F4Fu);
    EXPECT_EQ(r.InnerTextColour(), 0xFFFFFFu);
    EXPECT_EQ(r.BoxType(), grbtNormal);
    EXPECT_TRUE(r.RaiseEvents());
    EXPECT_FALSE(r.IsGlobalRenderer());
}

TEST(cGraphicsRenderer, PresetsGiveTheirColours)
{
    const PresetCase cases[] = {
        {gcpGrey, RGB(170, 170, 170), RGB(119, 119, 119), RGB(198, 198, 198), 0, 0xFFFFFF},
        {gcpStrawberries, RGB(255, 213, 191), RGB(178, 149, 134), RGB(255, 248, 222), 0, 0xFFFFFF},
        {gcpMarine, RGB(117, 186, 255), RGB(82, 130, 178), RGB(136, 217, 255), static_cast<OLE_COLOR>(RGB(0, 0, 128)), 0xFFFFFF},
        {gcpCorvanev2, RGB(192, 192, 192), RGB(134, 134, 134), RGB(224, 224, 224), 0, 0xFFFFFF},
        {gcpBanana, RGB(230, 230, 0), RGB(161, 161, 0), RGB(255, 255, 0), 0, 0xFFFFFF},
        {gcpGreenLeaf, RGB(0, 191, 96), RGB(0, 134, 67), RGB(0, 222, 112), static_cast<OLE_COLOR>(RGB(0, 64, 0)),
         static_cast<OLE_COLOR>(RGB(0, 255, 0))},
    };
    // The colours in each row belong together. Strawberries has red 255, a factor of 255 / 170 =
    // 1.5, so the inner red is 119 x 1.5 = 178.5, rounded to 178, and the light red is 198 x 1.5 =
    // 297, cut to 255.
    for (const auto& c : cases) {
        cGraphicsRenderer r;
        QSignalSpy spy(&r, &cGraphicsRenderer::FactorsChanged);
        r.UsePresetFactors(c.preset);
        EXPECT_EQ(r.MainColour(), c.main) << c.preset;
        EXPECT_EQ(r.InnerColour(), c.inner) << c.preset;
        EXPECT_EQ(r.LightColour(), c.light) << c.preset;
        EXPECT_EQ(r.TextColour(), c.text) << c.preset;
        EXPECT_EQ(r.InnerTextColour(), c.innerText) << c.preset;
        EXPECT_EQ(r.ColourSet(), c.preset);
        // A preset changes several colours but raises the signal once, so listeners repaint a
        // single time.
        EXPECT_EQ(spy.count(), 1);
    }
}

TEST(cGraphicsRenderer, GreyReproducesTheTemplates)
{
    cGraphicsRenderer r;
    r.UsePresetFactors(gcpGrey);
    auto* h = r.GraphicsHolder();
    // The grey preset's main colour is the template's own 170, so each factor is 1 and recolouring
    // must give back the templates pixel for pixel.
    EXPECT_EQ(h->picRenderPanels, h->picOriginalPanels);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(h->picRenderTabs[i], h->picOriginalTabs[i]);
    // The key greys sit where the box pieces expect them.
    EXPECT_EQ(Pixel(h->picOriginalPanels, 15, 15).red(), 170);
    EXPECT_EQ(Pixel(h->picOriginalPanels, 15, 45).red(), 119);
    EXPECT_EQ(Pixel(h->picOriginalPanels, 30, 0).red(), 198); // outside the curved corner
    EXPECT_EQ(Pixel(h->picOriginalPanels, 30, 30).red(), 170); // outside the small inner corner
    EXPECT_EQ(h->picOriginalTabs[1].size(), QSize(127, 68));
    EXPECT_EQ(h->picOriginalTabs[3].size(), QSize(127, 100));
    EXPECT_EQ(h->picOriginalWave.size(), QSize(47, 28));
}

TEST(cGraphicsRenderer, FactorsRoundHalfToEvenAndClip)
{
    cGraphicsRenderer r;
    r.SetToColour(RGB(255, 255, 255));
    // The factor is the wanted value divided by the key grey: 255 / 170 = 1.5.
    EXPECT_FLOAT_EQ(r.RedCustomFactor(), 1.5f);
    EXPECT_EQ(r.MainColour(), RGB(255, 255, 255));
    EXPECT_EQ(r.InnerColour(), RGB(178, 178, 178)); // 178.5 goes to the even 178
    EXPECT_EQ(r.LightColour(), RGB(255, 255, 255)); // 297 is taken as 255
    EXPECT_EQ(r.ColourSet(), gcpCustom);

    r.SetCustomFactors(0.5f, 0.5f, 0.5f);
    // 119 x 0.5 = 59.5. Together with 178.5 going down to 178, this tells half-to-even from both
    // plain rounding up and cutting off.
    EXPECT_EQ(r.InnerColour(), RGB(60, 60, 60)); // 59.5 goes to 60

    GraphicFunctions::tyFactors f;
    f.RedCustomFactor = 1.0f;
    f.GreenCustomFactor = 0.5f;
    f.BlueCustomFactor = 2.0f;
    // Red stays 10 x 1, green becomes 200 x 0.5 = 100, and blue would be 200 x 2 = 400 and is cut
    // to 255.
    EXPECT_EQ(GraphicFunctions::ApplyFactors(RGB(10, 200, 200), f), RGB(10, 100, 255)); // non-grey scaled per channel
}

TEST(cGraphicsRenderer, FactorLetsClampAndRaiseOnlyOnChange)
{
    cGraphicsRenderer r;
    QSignalSpy spy(&r, &cGraphicsRenderer::FactorsChanged);
    // The setter takes its argument by reference and writes the limited value back, so a variable
    // is needed here and 3 comes back as 2. The allowed range is 0 to 2.
    float v = 3.0f;
    r.SetRedCustomFactor(v);
    EXPECT_FLOAT_EQ(v, 2.0f);
    EXPECT_FLOAT_EQ(r.RedCustomFactor(), 2.0f);
    EXPECT_EQ(spy.count(), 1);
    float again = 2.0f;
    r.SetRedCustomFactor(again);
    // The stored factor is already 2, so the setter raises nothing; SetCustomFactors below raises
    // even with unchanged values.
    EXPECT_EQ(spy.count(), 1);
    float negative = -1.0f;
    r.SetBlueCustomFactor(negative);
    EXPECT_FLOAT_EQ(negative, 0.0f);
    EXPECT_EQ(spy.count(), 2);

    // The same factors again still re-render and raise.
    r.SetCustomFactors(r.RedCustomFactor(), r.GreenCustomFactor(), r.BlueCustomFactor());
    EXPECT_EQ(spy.count(), 3);
}

TEST(cGraphicsRenderer, RaiseEventsOffSilencesEveryPath)
{
    cGraphicsRenderer r;
    r.SetRaiseEvents(false);
    QSignalSpy spy(&r, &cGraphicsRenderer::FactorsChanged);
    r.UsePresetFactors(gcpGrey);
    r.SetCustomFactors(1, 1, 0.5f);
    float f = 0.7f;
    r.SetGreenCustomFactor(f);
    r.SetTextColour(0x123456);
    r.SetToColour(RGB(1, 2, 3));
    // Each of the five calls above would raise the signal by default. The checks that follow show
    // that the values still change while events are off.
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(r.TextColour(), 0x123456u);
    EXPECT_EQ(r.MainColour(), RGB(1, 2, 3));
}

TEST(cGraphicsRenderer, CustomPresetKeepsColoursAndUnknownPresetDoesNothing)
{
    cGraphicsRenderer r;
    r.SetCustomFactors(0.9f, 1.1f, 1.2f);
    r.SetTextColour(0x010203);
    const qint32 main = r.MainColour();
    QSignalSpy spy(&r, &cGraphicsRenderer::FactorsChanged);
    // The custom preset carries no colours of its own: it keeps the current factors and text
    // colour, yet still raises the signal once.
    r.UsePresetFactors(gcpCustom);
    EXPECT_EQ(r.MainColour(), main);
    EXPECT_EQ(r.TextColour(), 0x010203u);
    EXPECT_EQ(r.ColourSet(), gcpCustom);
    EXPECT_EQ(spy.count(), 1);

    r.UsePresetFactors(gcpGrey);
    r.UsePresetFactors(12);
    r.UsePresetFactors(-1);
    EXPECT_EQ(r.ColourSet(), gcpGrey);
    // Only the grey preset adds to the count. The numbers 12 and -1 match no preset and neither
    // change the colour set nor raise.
    EXPECT_EQ(spy.count(), 2);
}

TEST(cGraphicsRenderer, TextColourChangeRaisesWithoutRerendering)
{
    cGraphicsRenderer r;
    QSignalSpy spy(&r, &cGraphicsRenderer::FactorsChanged);
    r.SetTextColour(r.TextColour());
    EXPECT_EQ(spy.count(), 0);
    // QImage shares its data until one side is written to, so this copy keeps the old pixels even
    // if the holder's image were rendered again.
    const QImage before = r.GraphicsHolder()->picRenderPanels;
    r.SetInnerTextColour(0x00FF00);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(r.GraphicsHolder()->picRenderPanels, before);
}

TEST(cGraRendSvc, SharesOneRendererAndStartsFreshAfterTheLastUser)
{
    // A weak pointer lets the test see the renderer go without keeping it alive itself.
    std::weak_ptr<cGraphicsRenderer> first;
    {
        cGraRendSvc a;
        cGraRendSvc b;
        ASSERT_EQ(a.DefaultGraphicsRenderer(), b.DefaultGraphicsRenderer());
        EXPECT_TRUE(a.DefaultGraphicsRenderer()->IsGlobalRenderer());
        EXPECT_EQ(GraphicFunctions::DefaultRendererUsers(), 2);
        a.DefaultGraphicsRenderer()->UsePresetFactors(gcpMarine);
        first = a.DefaultGraphicsRenderer();
        auto priv = a.NewGraphicsRenderer();
        // A new renderer is private to its caller: it starts in silver although the shared one has
        // just been set to marine, but it can still hand out the shared one.
        EXPECT_NE(priv, a.DefaultGraphicsRenderer());
        EXPECT_FALSE(priv->IsGlobalRenderer());
        EXPECT_EQ(priv->MainColour(), RGB(223, 223, 223));
        EXPECT_EQ(priv->DefaultGraphicsRenderer(), a.DefaultGraphicsRenderer());
    }
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(GraphicFunctions::DefaultRendererUsers(), 0);
    EXPECT_EQ(GraphicFunctions::CurrentDefaultRenderer(), nullptr);
    // The marine preset went away with the old renderer, so the next user gets a new one in
    // silver.
    cGraRendSvc c;
    EXPECT_EQ(c.DefaultGraphicsRenderer()->ColourSet(), gcpSilver);
    EXPECT_EQ(c.DefaultGraphicsRenderer()->MainColour(), RGB(223, 223, 223));
    // The service c still exists and will release once more when it goes out of scope, so a
    // release at count 0 has to leave the count at 0 and not below.
    GraphicFunctions::ReleaseDefaultRenderer(); // extra release with a user left: count 0, dropped
    GraphicFunctions::ReleaseDefaultRenderer(); // and with none: nothing happens
    EXPECT_EQ(GraphicFunctions::DefaultRendererUsers(), 0);
}

TEST(cGraphicsRenderer, HolderKeepsRendererAliveAfterRelease)
{
    auto r = GraphicFunctions::AcquireDefaultRenderer();
    GraphicFunctions::ReleaseDefaultRenderer();
    EXPECT_EQ(GraphicFunctions::CurrentDefaultRenderer(), nullptr);
    EXPECT_EQ(r->MainColour(), RGB(223, 223, 223)); // still usable by its holder
    auto fresh = GraphicFunctions::AcquireDefaultRenderer();
    // As r still holds the old renderer, its address cannot be reused, and the comparison really
    // tells two objects apart.
    EXPECT_NE(fresh, r);
    // Balances the second acquire, so the next test starts with no users.
    GraphicFunctions::ReleaseDefaultRenderer();
}

TEST(cGraphicsRenderer, BoxesFillBodyAndKeepPiecesInside)
{
    cGraphicsRenderer r;
    r.UsePresetFactors(gcpGrey);
    QImage img(100, 60, QImage::Format_RGB32);
    img.fill(Qt::magenta);
    {
        QPainter p(&img);
        // The rectangle is left, top, right, bottom, with right and bottom outside the box: column
        // 59 belongs to the rim and column 60 keeps its magenta. The enclosing block ends the
        // painter before the pixels are read.
        r.DrawLargeOuterBox(p, {10, 10, 60, 50}, RGB(0, 0, 255));
    }
    EXPECT_EQ(QColor(img.pixel(30, 30)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(img.pixel(30, 10)).red(), 171); // top rim's outer row stretched
    EXPECT_EQ(QColor(img.pixel(59, 30)).red(), 110); // right rim's outer column
    EXPECT_EQ(QColor(img.pixel(9, 30)), QColor(Qt::magenta));
    EXPECT_EQ(QColor(img.pixel(60, 30)), QColor(Qt::magenta));

    // Box type selects the pair; an unknown type draws nothing.
    img.fill(Qt::magenta);
    // DrawOuterBox and DrawInnerBox choose their pieces by box type, unlike DrawLargeOuterBox
    // above, which is called directly. With type 5 neither may touch the magenta.
    r.SetBoxType(static_cast<enGraRenBoxType>(5));
    {
        QPainter p(&img);
        r.DrawOuterBox(p, {0, 0, 50, 50}, RGB(0, 255, 0));
        r.DrawInnerBox(p, {0, 0, 50, 50}, RGB(0, 255, 0));
    }
    EXPECT_EQ(QColor(img.pixel(25, 25)), QColor(Qt::magenta));
}

TEST(cGraphicsRenderer, SmallInnerBoxFloodFillKeepsCorners)
{
    cGraphicsRenderer r;
    r.UsePresetFactors(gcpGrey);
    QImage img(40, 40, QImage::Format_RGB32);
    img.fill(qRgb(119, 119, 119)); // the surround has the inner colour: the fill must not leak out
    {
        QPainter p(&img);
        r.DrawSmallInnerBox(p, {5, 5, 35, 35}, RGB(255, 0, 0));
    }
    // The body is recoloured by a fill that spreads over the inner grey and stops at the rims, so
    // the centre turns red while the rim row and the corner keep their template greys.
    EXPECT_EQ(QColor(img.pixel(20, 20)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(img.pixel(5, 5)).red(), 170); // outside the rounded corner: main grey
    EXPECT_EQ(QColor(img.pixel(2, 2)), QColor(119, 119, 119));
    EXPECT_EQ(QColor(img.pixel(20, 5)).red(), 74); // the top rim stays
}

TEST(cGraphicsRenderer, TabBoxCoversOneLessColumnAndRow)
{
    cGraphicsRenderer r;
    QImage img(80, 60, QImage::Format_RGB32);
    img.fill(Qt::magenta);
    {
        QPainter p(&img);
        r.DrawTabBox(p, {0, 0, 70, 50});
    }
    // For a rectangle of 70 x 50 the last painted column is 68 and the last row 48. The large
    // outer box, by contrast, also paints the column just before its right edge.
    EXPECT_NE(QColor(img.pixel(68, 48)), QColor(Qt::magenta));
    EXPECT_EQ(QColor(img.pixel(69, 20)), QColor(Qt::magenta));
    EXPECT_EQ(QColor(img.pixel(20, 49)), QColor(Qt::magenta));
    // The inside of a tab box has the light colour. For silver that is 198 x 223 / 170, about 260,
    // cut to 255 in each channel.
    EXPECT_EQ(img.pixel(30, 25), qRgb(GraphicFunctions::RedOf(r.LightColour()), GraphicFunctions::GreenOf(r.LightColour()),
                                      GraphicFunctions::BlueOf(r.LightColour())));
}
