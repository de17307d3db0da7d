/*
 * Checks a split panel control: where its two panels lie, how far its separator can go, dragging,
 * saved properties and stray events. Panel rectangles and SetSeparatorPosition() count 15 units to
 * a pixel, while SeparatorPixels() and the drag handlers count whole pixels. The rectangles are
 * filled in by UpdateDisplay(), so a test that measures them sizes the control and calls it first.
 * The signal for a finished drag is likewise expected from the next UpdateDisplay().
 */
#include "controls/render/cPropertyBag.h"
#include "controls/render/uSplitPanel.h"
#include "controls/render/uSplitPanelGeometry.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

TEST(uSplitPanel, NewControlPanels)
{
    uSplitPanel s;
    s.resize(300, 100);
    EXPECT_EQ(s.LeftPanel().Width, 0); // nothing drawn yet
    s.UpdateDisplay();
    const tyPOSITION l = s.LeftPanel(), r = s.RightPanel();
    EXPECT_EQ(l.Left, 4 * 15);
    EXPECT_EQ(l.Width, (116 - 4) * 15);
    EXPECT_EQ(r.Left, 124 * 15);
    EXPECT_EQ(r.Width, (294 - 124) * 15);
    EXPECT_EQ(l.Top, 4 * 15);
    EXPECT_EQ(l.Height, (100 - 6 - 4) * 15);
}

// At a width of 300 pixels the separator stays between 60 and 240, so 0 rises to 60 and 290 falls
// to 240. A width of 15 units, one pixel, rises to four pixels.
TEST(uSplitPanel, SeparatorClampsToTheLimits)
{
    uSplitPanel s;
    s.resize(300, 100);
    s.SetSeparatorPosition(0);
    EXPECT_EQ(s.SeparatorPixels(), 60);
    s.SetSeparatorPosition(290 * 15);
    EXPECT_EQ(s.SeparatorPixels(), 240);
    s.SetSeparatorWidth(15);
    EXPECT_EQ(s.SeparatorWidth(), 4 * 15);
    // Limits that cross: the left one wins.
    EXPECT_EQ(uSplitPanelGeometry::ClampPosition(50, 100, 80, 60), 80);
}

TEST(uSplitPanel, DragMovesAndRaisesFromTheRepaint)
{
    uSplitPanel s;
    s.resize(300, 100);
    s.UpdateDisplay();
    const qint32 before = s.LeftPanel().Width;
    s.HandleSeparatorDown(1, 3);
    s.HandleSeparatorMove(1, 13);
    s.HandleSeparatorUp();
    // The spy is attached after the drag has ended, so the one signal it counts must come from
    // UpdateDisplay().
    QSignalSpy moved(&s, &uSplitPanel::VerticalSeparatorMoved);
    s.UpdateDisplay();
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(s.LeftPanel().Width, before + 10 * 15);

    s.SetVerticalSepMoveable(false);
    EXPECT_EQ(s.imgSeparator()->cursor().shape(), Qt::ArrowCursor);
    s.HandleSeparatorDown(1, 3);
    s.HandleSeparatorMove(1, 40);
    // Still the 130 left by the first drag, 120 + 10: a separator that is not moveable ignores the
    // second.
    EXPECT_EQ(s.SeparatorPixels(), 130);
}

TEST(uSplitPanel, SavedPositionIsAtLeastFour)
{
    cPropertyBag bag;
    bag.WriteProperty("SeparatorPosition", 2, 120);
    uSplitPanel s;
    s.ReadProperties(bag);
    EXPECT_EQ(s.SeparatorPixels(), 4);
    cPropertyBag out;
    uSplitPanel fresh;
    fresh.WriteProperties(out);
    EXPECT_EQ(out.Count(), 0);
}

TEST(uSplitPanel, SeparatorTakesOnlyMouseEventsAsMouseEvents)
{
    uSplitPanel s;
    s.resize(300, 100);
    s.show();
    s.UpdateDisplay();
    QWidget* sep = s.imgSeparator();
    ASSERT_NE(sep, nullptr);
    const qint32 before = s.SeparatorPixels();

    // Events of other kinds reach the separator too; none may be read as a mouse event
    // (the sanitizer build reports the bad cast) and none may move it.
    QEvent enter(QEvent::Enter), leave(QEvent::Leave), show(QEvent::Show), custom(QEvent::User);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    for (QEvent* e : {&enter, &leave, &show, &custom, static_cast<QEvent*>(&key)})
        QCoreApplication::sendEvent(sep, e);
    EXPECT_EQ(s.SeparatorPixels(), before);

    // A real drag on the separator still moves it.
    QTest::mousePress(sep, Qt::LeftButton, Qt::NoModifier, QPoint(3, 10));
    QMouseEvent move(QEvent::MouseMove, QPointF(23, 10), sep->mapToGlobal(QPointF(23, 10)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(sep, &move);
    QTest::mouseRelease(sep, Qt::LeftButton, Qt::NoModifier, QPoint(23, 10));
    s.UpdateDisplay();
    EXPECT_EQ(s.SeparatorPixels(), before + 20);
}
