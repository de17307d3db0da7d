/*
 * Drives an animated GIF control by hand: a small three-frame GIF is built in memory, loaded, and
 * stepped through FrameTick, BuildTick and SetAction instead of waiting for timers. The tests then
 * read back the current frame, the action, the loop counts, the size and the signals raised. With
 * gfdNone the control plays straight after a load, while with gfdDoNotAnimate it stays stopped on
 * frame one, and the tests choose between the two to get a known starting state. Later tests cover
 * visibility, saved properties, the mouse cursor and mouse events.
 */
#include "controls/render/cPropertyBag.h"
#include "controls/render/uAnimatedGif.h"
#include "tests/controls/render/fixtures/GifFixtures.h"

#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds a 4 x 4 GIF whose three frames are each filled with a single palette index, 1 to 3, so
// that the frames differ from one another. Passing nullopt leaves the loop count unset in the
// stream; delayCs goes to all three frames.
QByteArray ThreeFrames(std::optional<int> loops, int delayCs = 0)
{
    giffixtures::Stream s;
    s.width = s.height = 4;
    s.globalTable = giffixtures::DistinctPalette(4);
    s.loops = loops;
    for (char i = 1; i <= 3; ++i) {
        giffixtures::Frame f;
        f.width = f.height = 4;
        // One index per pixel: 4 x 4 = 16.
        f.indices = QByteArray(16, i);
        f.delayCs = delayCs;
        s.frames << f;
    }
    return giffixtures::Build(s);
}

} // namespace

TEST(uAnimatedGif, LoopsCountPassesAndEndOnFrameOne)
{
    uAnimatedGif g;
    g.resize(4, 4);
    g.SetDelayAnimation(gfdNone);
    ASSERT_TRUE(g.LoadGIFBytes(ThreeFrames(std::nullopt)));
    // Set after the load, because loading a GIF that carries a loop count replaces the value of
    // Loops.
    g.SetLoops(2);
    QSignalSpy ended(&g, &uAnimatedGif::LoopsEnded);
    ASSERT_EQ(g.Action(), gfaPlay);
    EXPECT_EQ(g.LoopsRemaining(), 2);
    QList<int> shown{g.CurrentFrame()};
    QList<int> remaining;
    // The limit of 20 frames ends the loop even if the control never stops playing, so a fault
    // shows as a failed comparison and not as a hang.
    while (g.Action() == gfaPlay && shown.size() < 20) {
        g.FrameTick();
        shown << g.CurrentFrame();
        remaining << g.LoopsRemaining();
    }
    // Six ticks after the starting frame: two passes of 1, 2, 3, then the return to frame 1 that
    // stops the animation.
    EXPECT_EQ(shown, QList<int>({1, 2, 3, 1, 2, 3, 1}));
    // The count drops on the wrap to frame 1, not on reaching frame 3. The third tick wraps and
    // takes 2 down to 1; the sixth wraps again, ends the play and puts the count back to 2 for the
    // next one.
    EXPECT_EQ(remaining, QList<int>({2, 2, 1, 1, 1, 2}));
    EXPECT_EQ(g.Action(), gfaStop);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(g.TimerActive());
}

TEST(uAnimatedGif, GifLoopCountAndDelays)
{
    uAnimatedGif g;
    g.SetDelayAnimation(gfdNone);
    ASSERT_TRUE(g.LoadGIFBytes(ThreeFrames(3, 0)));
    EXPECT_EQ(g.Loops(), 3);
    EXPECT_EQ(g.TimerInterval(), 50); // a frame delay of 0 shows for the minimum delay
    // The minimum delay is held between 10 and 32700, so 5 becomes 10 and 40000 becomes 32700
    // below.
    g.SetMinFrameDelay(5);
    EXPECT_EQ(g.MinFrameDelay(), 10);
    g.SetMinFrameDelay(40000);
    EXPECT_EQ(g.MinFrameDelay(), 32700);
    // A negative loop count loses its sign, so -4 is kept as 4.
    g.SetLoops(-4);
    EXPECT_EQ(g.Loops(), 4);
}

TEST(uAnimatedGif, ActionsAndSingleFrames)
{
    uAnimatedGif g;
    g.SetDelayAnimation(gfdDoNotAnimate);
    ASSERT_TRUE(g.LoadGIFBytes(ThreeFrames(std::nullopt)));
    EXPECT_TRUE(g.BuildPending()); // the rest is built a moment later
    // Finishes the pending frames by hand, so that the steps below have all three to move through.
    g.BuildTick();
    EXPECT_EQ(g.Action(), gfaStop);
    // The three steps go from frame 1 to 2, to 3 and round to 1 again. Stepping leaves the control
    // paused, not stopped.
    g.SetAction(gfaForward);
    g.SetAction(gfaForward);
    g.SetAction(gfaForward); // past the last frame
    EXPECT_EQ(g.CurrentFrame(), 1);
    EXPECT_EQ(g.Action(), gfaPause);
    g.SetAction(gfaPlay);
    EXPECT_EQ(g.Action(), gfaPlay);
    g.SetAction(gfaPause);
    EXPECT_EQ(g.Action(), gfaPause);
    g.SetAction(gfaStop);
    EXPECT_EQ(g.Action(), gfaStop);

    giffixtures::Stream one;
    one.globalTable = giffixtures::DistinctPalette(2);
    giffixtures::Frame f;
    f.indices = QByteArray(1, '\x01');
    one.frames = {f};
    uAnimatedGif single;
    ASSERT_TRUE(single.LoadGIFBytes(giffixtures::Build(one)));
    // With a single frame there is nothing to play, so the request leaves the control stopped and
    // its timer off.
    single.SetAction(gfaPlay);
    EXPECT_EQ(single.Action(), gfaStop);
    EXPECT_FALSE(single.TimerActive());
    EXPECT_EQ(single.FrameCount(), 1);
}

TEST(uAnimatedGif, EmptyAndFailedLoads)
{
    uAnimatedGif g;
    // With no GIF loaded the remaining count is -1, which keeps it apart from a real count.
    EXPECT_EQ(g.LoopsRemaining(), -1);
    EXPECT_TRUE(g.AnimatedGIF().isNull());
    EXPECT_FALSE(g.LoadAnimatedGIF("/no/such/file.gif"));
    EXPECT_FALSE(g.LoadGIFBytes("not a gif at all"));
    EXPECT_EQ(g.FrameCount(), 0);
    // Play is ignored while there are no frames, here after two failed loads.
    g.SetAction(gfaPlay);
    EXPECT_EQ(g.Action(), gfaStop);

    QTemporaryDir dir;
    // The space and the letters outside ASCII check that the path reaches the file system
    // unchanged.
    const QString path = dir.filePath("anim ünï.gif");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ThreeFrames(2));
    // Closing flushes the buffered bytes to disk; loading earlier could find a short or empty
    // file.
    file.close();
    ASSERT_TRUE(g.LoadAnimatedGIF(path));
    EXPECT_EQ(g.FrameCount(), 3);
    // ActualWidth is in twips, 15 to the pixel, so 4 pixels give 60, while AnimatedGIF below has
    // its size in pixels.
    EXPECT_EQ(g.ActualWidth(), 4 * 15);
    EXPECT_EQ(g.AnimatedGIF().size(), QSize(4, 4));
}

TEST(uAnimatedGif, StretchModesFitTheControl)
{
    uAnimatedGif g;
    g.resize(40, 20);
    ASSERT_TRUE(g.LoadGIFBytes(ThreeFrames(std::nullopt)));
    // The factors are 40 / 4 = 10 across and 20 / 4 = 5 down; taking 5 keeps the proportions, and
    // the control shrinks to 20 x 20.
    EXPECT_EQ(g.size(), QSize(20, 20)); // scale always: the smaller factor
    EXPECT_FLOAT_EQ(g.ScaleX(), 5.0f);
    g.SetStretch(gfsActualSize);
    EXPECT_EQ(g.size(), QSize(4, 4));
    EXPECT_FLOAT_EQ(g.ScaleX(), 1.0f);
    // A value that is no stretch mode is ignored and the earlier mode stays.
    g.SetStretch(9);
    EXPECT_EQ(g.Stretch(), gfsActualSize);

    cPropertyBag bag;
    g.WriteProperties(bag);
    // The bag leaves out values equal to their defaults: Stretch was changed above and is written,
    // Delay was not.
    EXPECT_TRUE(bag.Contains("Stretch"));
    EXPECT_FALSE(bag.Contains("Delay"));
}

TEST(uAnimatedGif, HidingPausesAndShowingResumes)
{
    QWidget form;
    // Declared after the form so that it is destroyed first and takes itself off its parent; in
    // the other order the form would delete an object that lives on the stack.
    uAnimatedGif g(&form);
    g.SetDelayAnimation(gfdNone);
    form.show();
    ASSERT_TRUE(g.LoadGIFBytes(ThreeFrames(std::nullopt)));
    ASSERT_EQ(g.Action(), gfaPlay);
    g.hide();
    EXPECT_EQ(g.Action(), gfaPause);
    g.show();
    EXPECT_EQ(g.Action(), gfaPlay);
    g.SetAction(gfaPause); // paused by the host: showing again resumes too
    g.hide();
    g.show();
    EXPECT_EQ(g.Action(), gfaPlay);
}

TEST(uAnimatedGif, StretchOnAStoppedControlReturnsToFrameOne)
{
    uAnimatedGif g;
    g.SetDelayAnimation(gfdDoNotAnimate);
    ASSERT_TRUE(g.LoadGIFBytes(ThreeFrames(std::nullopt)));
    g.BuildTick();
    g.SetAction(gfaForward);
    g.SetAction(gfaStop);
    g.SetAction(gfaForward);
    g.SetAction(gfaForward);
    // Stop had returned the control to frame 1, so the two steps after it end on frame 3. Had Stop
    // kept frame 2, they would have wrapped to 1.
    EXPECT_EQ(g.CurrentFrame(), 3);
    g.SetAction(gfaStop);
    EXPECT_EQ(g.CurrentFrame(), 1);
    g.SetAction(gfaForward);
    g.SetStretch(gfsStretch); // paused: stays paused where it is
    EXPECT_EQ(g.Action(), gfaPause);
    EXPECT_EQ(g.CurrentFrame(), 2);
    g.SetAction(gfaStop);
    g.SetStretch(gfsClip);
    EXPECT_EQ(g.CurrentFrame(), 1);
    EXPECT_EQ(g.Action(), gfaStop);
}

TEST(uAnimatedGif, RepaintRaisesFrameChangedEachTime)
{
    uAnimatedGif g;
    g.resize(4, 4);
    g.SetDelayAnimation(gfdDoNotAnimate);
    ASSERT_TRUE(g.LoadGIFBytes(ThreeFrames(std::nullopt)));
    g.BuildTick();
    QSignalSpy changed(&g, &uAnimatedGif::FrameChanged);
    // Neither call moves to another frame, yet both raise FrameChanged with the current number, 1.
    g.RenderImage();
    g.RenderImage();
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(1).at(0).toInt(), 1);
}

TEST(uAnimatedGif, MousePointerIconAndEnabledAreKeptAndHonoured)
{
    QWidget form;
    form.resize(100, 100);
    // Owned by the form, which deletes it at the end of the test.
    auto* g = new uAnimatedGif(&form);
    g->resize(40, 40);
    ASSERT_TRUE(g->LoadGIFBytes(ThreeFrames(std::nullopt)));
    form.show();

    QPixmap icon(16, 16);
    icon.fill(Qt::red);
    QSignalSpy changed(g, &uAnimatedGif::PropertyChanged);
    g->SetMouseIcon(icon);
    // Pointer 99 shows the mouse icon as the cursor, so the icon is set first.
    g->SetMousePointer(99);
    EXPECT_EQ(g->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(changed.count(), 1) << "only the icon is reported changed";
    EXPECT_EQ(changed.takeFirst().at(0).toString(), "MouseIcon");

    cPropertyBag bag;
    g->WriteProperties(bag);
    EXPECT_TRUE(bag.Contains("MouseIcon"));
    EXPECT_TRUE(bag.Contains("MousePointer"));
    cPropertyBag copy;
    ASSERT_TRUE(copy.Load(bag.Save()));
    uAnimatedGif read;
    read.ReadProperties(copy);
    EXPECT_EQ(read.MousePointer(), 99);
    EXPECT_EQ(read.MouseIcon().size(), QSize(16, 16));

    // Setting no icon sets the pointer back to the default.
    g->SetMouseIcon(QPixmap());
    EXPECT_EQ(g->MousePointer(), 0);
    EXPECT_EQ(g->cursor().shape(), Qt::ArrowCursor);

    // The mouse events carry the buttons and keys held; a disabled control takes no mouse.
    QSignalSpy downs(g, &uAnimatedGif::MouseDown);
    QSignalSpy clicks(g, &uAnimatedGif::Click);
    QTest::mouseClick(g, Qt::RightButton, Qt::ShiftModifier, QPoint(5, 5));
    ASSERT_EQ(downs.count(), 1);
    // The button comes first, 2 for the right one, and the shift state second, 1 for Shift. A
    // right click raises Click as well.
    EXPECT_EQ(downs.at(0).at(0).value<qint16>(), 2);
    EXPECT_EQ(downs.at(0).at(1).value<qint16>(), 1);
    EXPECT_EQ(clicks.count(), 1);
    g->SetEnabled(false);
    EXPECT_FALSE(g->isEnabled());
    // Both counts stay at 1 from the earlier click, so the disabled control raised neither signal.
    QTest::mouseClick(g, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(downs.count(), 1);
    EXPECT_EQ(clicks.count(), 1);
}
