#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/cPropertyBag.h"
#include "controls/render/uTabStrip.h"
#include "controls/render/uTabStripGeometry.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace uTabStripGeometry;

TEST(uTabStripGeometry, EqualSharesGiveTheRestToTheLastTab)
{
    EXPECT_EQ(Pitch(100, 3, 0), 33);
    EXPECT_EQ(Span(1, 3, 100, 0).Length, 33);
    EXPECT_EQ(Span(2, 3, 100, 0).Start, 33);
    EXPECT_EQ(Span(3, 3, 100, 0).Start, 66);
    EXPECT_EQ(Span(3, 3, 100, 0).Length, 34);
    // A fixed size leaves the strip's end empty.
    EXPECT_EQ(Pitch(200, 3, 40), 40);
    EXPECT_EQ(Span(3, 3, 200, 40).Start, 80);
    EXPECT_EQ(Span(3, 3, 200, 40).Length, 40);
    EXPECT_FALSE(HasMiddleBand(18));
    EXPECT_TRUE(HasMiddleBand(19));
}

TEST(uTabStripGeometry, HitTestByOrientationAndDepth)
{
    struct Case { int orientation; int depth; QPoint pos; int expected; };
    const Case cases[] = {
        {1, 20, {25, 50}, 0},   // beyond the normal hit depth of a left strip
        {1, 36, {25, 50}, 2},   // a wide strip reaches it
        {1, 20, {20, 0}, 1},
        {2, 20, {70, 99}, 4},   // right strip of depth 90: x >= 70
        {2, 20, {69, 99}, 0},
        {3, 20, {99, 10}, 4},   // top strip: along is x
        {4, 20, {10, 75}, 1},   // bottom strip of depth 90: y >= 70
        {7, 20, {0, 0}, 0},     // unknown orientation selects nothing
    };
    for (const auto& c : cases)
        EXPECT_EQ(HitTab(c.orientation, c.depth, 90, c.pos, 33), c.expected) << c.orientation << " " << c.pos.x() << "," << c.pos.y();
    // A pitch of 0 never divides by zero.
    EXPECT_EQ(HitTab(3, 20, 90, {5, 5}, 0), 6);
}

TEST(uTabStripGeometry, CaptionsCentredAlongTheirTabs)
{
    EXPECT_EQ(CaptionOrigin(1, 1, 90, 33, 33, 13, 10), QPoint(2, 33 + 33 - 10)); // left: reads upward from the bottom
    EXPECT_EQ(CaptionOrigin(2, 1, 90, 33, 33, 13, 10), QPoint(88, 33 + 10));
    EXPECT_EQ(CaptionOrigin(3, 2, 90, 0, 40, 20, 10), QPoint(10, 10));
    EXPECT_EQ(CaptionOrigin(4, 1, 90, 0, 40, 20, 10), QPoint(10, 90 - 5 - 2 - 10));
}

TEST(uTabStrip, TabsSelectionAndClicks)
{
    uTabStrip t;
    QSignalSpy clicks(&t, &uTabStrip::Click);
    EXPECT_EQ(t.Tabs(), 3);
    EXPECT_EQ(t.TabCaption(1), "Caption 1");
    t.SetSelectedTab(3);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).value<qint16>(), 1);
    t.SetSelectedTab(3);
    t.SetSelectedTab(50); // clamps to the current one
    EXPECT_EQ(clicks.count(), 1);
    t.SetTabs(2); // the selection follows without a click
    EXPECT_EQ(t.SelectedTab(), 2);
    EXPECT_EQ(clicks.count(), 1);
    t.SetTabs(0);
    EXPECT_EQ(t.Tabs(), 1);
    t.SetTabs(150);
    EXPECT_EQ(t.Tabs(), 100);
    EXPECT_EQ(t.TabCaption(1), "Caption 1"); // kept through the changes
    t.SetTabCaption(101, "x");
    EXPECT_EQ(t.TabCaption(101), "");
    EXPECT_EQ(t.TabCaption(0), "");
}

TEST(uTabStrip, PressesSelectWithinTheHitDepth)
{
    uTabStrip t;
    t.resize(90, 200);
    t.SetTabSize(40);
    QSignalSpy downs(&t, &uTabStrip::MouseDown);
    t.HandleMouseDown(1, 0, {25, 100});
    EXPECT_EQ(t.SelectedTab(), 1);
    EXPECT_EQ(downs.count(), 1);
    t.HandleMouseDown(1, 0, {10, 190}); // past the last tab: index 5 clamps to 3
    EXPECT_EQ(t.SelectedTab(), 3);
    t.SetTabType(grttWide);
    t.HandleMouseDown(1, 0, {25, 45});
    EXPECT_EQ(t.SelectedTab(), 2);
    // A strip far too short for its tabs.
    t.SetTabOrientation(tsoTop);
    t.resize(24, 67);
    t.SetTabs(100);
    t.SetTabSize(0);
    t.HandleMouseDown(0, 0, {5, 5});
    EXPECT_GE(t.SelectedTab(), 1);
    EXPECT_EQ(downs.count(), 3); // a drag over raises no MouseDown
}

TEST(uTabStrip, ADragEnteringOrMovingOverATabSelectsIt)
{
    uTabStrip t;
    t.resize(90, 200);
    t.SetTabSize(40);
    QSignalSpy clicks(&t, &uTabStrip::Click);
    QSignalSpy downs(&t, &uTabStrip::MouseDown);
    QMimeData data;
    data.setText("cart 1001");
    // Entering over tab 3, then moving on to tab 2, then on to the page (too deep: no change).
    QDragEnterEvent enter(QPoint(10, 90), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    static_cast<QObject&>(t).event(&enter);
    EXPECT_EQ(t.SelectedTab(), 3);
    QDragMoveEvent over(QPoint(10, 50), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    static_cast<QObject&>(t).event(&over);
    EXPECT_EQ(t.SelectedTab(), 2);
    QDragMoveEvent deep(QPoint(60, 10), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    static_cast<QObject&>(t).event(&deep);
    EXPECT_EQ(t.SelectedTab(), 2);
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(downs.count(), 0);
}

TEST(uTabStrip, FollowsTheRendererAndPaintsItsBackground)
{
    uTabStrip t;
    t.resize(90, 200);
    t.SetTabSize(40);
    t.GraphicsRenderer()->UsePresetFactors(gcpMarine);
    EXPECT_EQ(t.TextColour(), t.GraphicsRenderer()->TextColour()); // bound colour follows
    const QImage& img = t.Image();
    ASSERT_EQ(img.size(), QSize(90, 200));
    const qint32 light = t.GraphicsRenderer()->LightColour();
    EXPECT_EQ(QColor(img.pixel(45, 190)), GraphicFunctions::ToQColor(static_cast<OLE_COLOR>(light))); // beyond the tabs
    t.SetTextColour(0x123456);
    t.GraphicsRenderer()->UsePresetFactors(gcpGrey);
    EXPECT_EQ(t.TextColour(), 0x123456u); // a host colour is not bound
}

TEST(uTabStrip, SavesOnlyWhatDiffers)
{
    uTabStrip t;
    cPropertyBag bag;
    t.WriteProperties(bag);
    EXPECT_TRUE(bag.Contains("TabOrientation")); // a new strip is left-handed, the default written is right
    EXPECT_TRUE(bag.Contains("Caption1"));
    EXPECT_FALSE(bag.Contains("Caption2"));
    EXPECT_FALSE(bag.Contains("Tabs"));
    t.SetTabs(5);
    t.SetTabCaption(4, "Four");
    cPropertyBag again;
    t.WriteProperties(again);
    uTabStrip r;
    r.ReadProperties(again);
    EXPECT_EQ(r.Tabs(), 5);
    EXPECT_EQ(r.TabCaption(4), "Four");
    EXPECT_EQ(r.TabOrientation(), tsoLeft);
}
