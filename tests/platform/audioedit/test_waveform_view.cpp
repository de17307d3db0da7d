/*
 * Drives the waveform widget as its users do, through calls, mouse and wheel events, and reads
 * back its range, highlight, signals and pixels. View ranges and the cursor are in milliseconds,
 * while highlights are in seconds. The fixture scans a wave once and hands the scanner to the
 * view, which must draw from those peaks at every zoom.
 */
#include "fixtures/Signals.h"
#include "platform/audio/PcmWave.h"
#include "platform/audioedit/IPeakFileScanner.h"
#include "platform/audioedit/uWaveform.h"
#include "tests/support/TestEnvironment.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Ten seconds of a loud sine at 8 kHz: 10000 ms of waveform positions.
struct WaveFixture {
    // The order matters: members are destroyed last to first, so the view goes before the scanner
    // it was given a pointer to, and the folder goes last.
    bftest::TempDataRoot root;
    IPeakFileScanner scanner;
    uWaveform view;

    WaveFixture()
    {
        const auto v = audiotest::Sine(8000, 1, 50, 10.0, 30000);
        PcmWave w;
        w.SampleRate = 8000;
        w.Channels = 1;
        w.Samples = QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size() * 2));
        EXPECT_TRUE(w.Write(root.File("wave.wav")));
        EXPECT_EQ(scanner.OpenAudioFile(root.File("wave.wav")), 0);
        view.resize(500, 120);
        // The wave is drawn in pure green, the colour that greenPixels() counts.
        view.SetColours(0x000000, 0x00FF00, 0x800000, 0xFFFFFF);
        view.LoadPeakFile(&scanner, true);
        view.show();
    }
    // 500 pixels show 10000 ms, so a pixel is 20 ms and x = 100 means 2000 ms.
    QPoint at(int x) const { return {x, 60}; }
};

// Only exact green counts; a blended or highlighted shade does not.
int greenPixels(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) == QColor(0, 255, 0))
                ++n;
    return n;
}

TEST(WaveformView, TheHighlightCommandIsReadBackAndZoomsToIt)
{
    WaveFixture f;
    EXPECT_EQ(f.view.ViewStart(), 0);
    EXPECT_EQ(f.view.ViewEnd(), 10000);
    f.view.Highlight(2.5f, 1.25f, true);
    EXPECT_FLOAT_EQ(f.view.HighlightStart(), 2.5f);
    EXPECT_FLOAT_EQ(f.view.HighlightLength(), 1.25f);
    EXPECT_TRUE(f.view.HighlightShown());
    // A start before the audio is moved to 0.
    f.view.Highlight(-1.0f, 0.0f, false);
    EXPECT_FLOAT_EQ(f.view.HighlightStart(), 0.0f);
    EXPECT_FALSE(f.view.HighlightShown());

    f.view.Highlight(2.5f, 1.25f, true);
    QSignalSpy zoom(&f.view, &uWaveform::ZoomChanged);
    f.view.ZoomSelection(true);
    EXPECT_EQ(f.view.ViewStart(), 2500);
    EXPECT_EQ(f.view.ViewEnd(), 3750);
    EXPECT_EQ(zoom.size(), 1);
}

TEST(WaveformView, ZoomStepsStayInsideTheAudioAtBothEnds)
{
    WaveFixture f;
    struct Case { const char* name; float start; qint64 first, last; };
    // Zooming halves the width to 5000 around the start. At 100 ms that would be -2400..2600, and
    // at 9900 ms 7400..12400; both are shifted back inside with the width kept.
    for (const Case& c : {Case{"near the start", 0.1f, 0, 5000}, Case{"near the end", 9.9f, 5000, 10000}}) {
        f.view.ShowRange(0, 10000, false);
        f.view.Highlight(c.start, 0, false);
        f.view.ZoomSelectionStart(true);
        EXPECT_EQ(f.view.ViewStart(), c.first) << c.name;
        EXPECT_EQ(f.view.ViewEnd(), c.last) << c.name;
    }
    f.view.ShowRange(4000, 6000, false);
    f.view.ZoomIn(true);
    EXPECT_EQ(f.view.ViewStart(), 4500);
    EXPECT_EQ(f.view.ViewEnd(), 5500);
    // Each step doubles the width around 5000: 2000, 4000, then 8000. The fourth would be 16000
    // and is cut to the whole audio.
    f.view.ZoomOut(true);
    f.view.ZoomOut(true);
    f.view.ZoomOut(true);
    EXPECT_EQ(f.view.ViewStart(), 1000);
    EXPECT_EQ(f.view.ViewEnd(), 9000);
    f.view.ZoomOut(true);
    EXPECT_EQ(f.view.ViewStart(), 0);
    EXPECT_EQ(f.view.ViewEnd(), 10000);
    // Off screen, the view scrolls to the selection start keeping its width.
    f.view.ShowRange(0, 1000, false);
    f.view.Highlight(7.0f, 0.5f, true);
    f.view.ZoomSelectionStart(true);
    EXPECT_EQ(f.view.ViewStart(), 6500);
    EXPECT_EQ(f.view.ViewEnd(), 7500);
    // The selection ends at 7000 + 500 = 7500, which is in view, so this halves the width around
    // it rather than scrolling.
    f.view.ZoomSelectionEnd(true);
    EXPECT_EQ(f.view.ViewStart(), 7250);
    EXPECT_EQ(f.view.ViewEnd(), 7750);
}

TEST(WaveformView, ALeftDragHighlightsAndRaisesCursorEventsWhileTheRightButtonOnlyReportsIt)
{
    WaveFixture f;
    QSignalSpy cursor(&f.view, &uWaveform::CursorChanged), down(&f.view, &uWaveform::MouseDown),
        up(&f.view, &uWaveform::MouseUp), wheel(&f.view, &uWaveform::WheelMoved);
    QTest::mousePress(&f.view, Qt::LeftButton, {}, f.at(100));
    EXPECT_EQ(f.view.CursorPosition(), 2000);
    EXPECT_FALSE(f.view.HighlightShown());
    // A move event has no button of its own; the held left button is told through the buttons
    // state, which makes this a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(f.at(200)), f.view.mapToGlobal(QPointF(f.at(200))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&f.view, &move);
    QTest::mouseRelease(&f.view, Qt::LeftButton, {}, f.at(200));
    // Pixels 100 to 200 are 2000 to 4000 ms.
    EXPECT_FLOAT_EQ(f.view.HighlightStart(), 2.0f);
    EXPECT_FLOAT_EQ(f.view.HighlightLength(), 2.0f);
    EXPECT_TRUE(f.view.HighlightShown());
    EXPECT_GE(cursor.size(), 2);
    ASSERT_EQ(down.size(), 1);
    // The first argument is the button, 1 for left and 2 for right; the third is x.
    EXPECT_EQ(down[0][0].toInt(), 1);
    EXPECT_EQ(down[0][2].toInt(), 100);
    EXPECT_EQ(up.size(), 1);

    // Dragging backwards orders the highlight.
    QTest::mousePress(&f.view, Qt::LeftButton, {}, f.at(400));
    // No move is sent here, so the release alone must set the other end: 8000 back to 6000 ms.
    QTest::mouseRelease(&f.view, Qt::LeftButton, {}, f.at(300));
    EXPECT_FLOAT_EQ(f.view.HighlightStart(), 6.0f);
    EXPECT_FLOAT_EQ(f.view.HighlightLength(), 2.0f);

    const int before = int(cursor.size());
    QTest::mouseClick(&f.view, Qt::RightButton, {}, f.at(50));
    EXPECT_EQ(cursor.size(), before);
    EXPECT_EQ(down.back()[0].toInt(), 2);
    EXPECT_FLOAT_EQ(f.view.HighlightStart(), 6.0f);

    // An angle of 120 is one wheel notch; forward reports 1 and back 0.
    QWheelEvent forward(QPointF(f.at(10)), f.view.mapToGlobal(QPointF(f.at(10))), {}, {0, 120}, Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&f.view, &forward);
    QWheelEvent back(QPointF(f.at(10)), f.view.mapToGlobal(QPointF(f.at(10))), {}, {0, -120}, Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&f.view, &back);
    ASSERT_EQ(wheel.size(), 2);
    EXPECT_EQ(wheel[0][0].toInt(), 1);
    EXPECT_EQ(wheel[1][0].toInt(), 0);
}

TEST(WaveformView, DrawingAtEveryZoomReadsNeitherTheAudioNorThePeakFileAgain)
{
    WaveFixture f;
    // The fixture's own scan is already counted, so the later checks compare with these values
    // instead of zero.
    const int scans = f.scanner.AudioScans(), reads = f.scanner.PeakFileReads();
    f.view.Highlight(1.0f, 1.0f, true);
    // The range of 20 ms is 160 frames over 500 pixels, less than one 256-frame column, and must
    // still draw a visible wave.
    for (auto [a, b] : {std::pair<qint64, qint64>{0, 10000}, {0, 100}, {4000, 4020}, {9990, 10000}, {0, 10000}}) {
        f.view.ShowRange(a, b, true);
        const QImage img = f.view.grab().toImage();
        EXPECT_GT(greenPixels(img), 500) << a << "-" << b;
    }
    // grab() paints at once without waiting for the event loop, so each of the five ranges adds
    // one draw.
    EXPECT_EQ(f.view.Draws(), 5);
    EXPECT_EQ(f.scanner.AudioScans(), scans);
    EXPECT_EQ(f.scanner.PeakFileReads(), reads);
    EXPECT_EQ(f.scanner.Peaks().Scans(), 0);

    // A shown highlight changes what lies under it and nothing beside it.
    f.view.ShowRange(0, 10000, true);
    const QImage shown = f.view.grab().toImage();
    f.view.Highlight(1.0f, 1.0f, false);
    const QImage hidden = f.view.grab().toImage();
    // The highlight of 1000 to 2000 ms covers pixels 50 to 100. The first strip, 60 to 89, lies
    // inside it; the second, 300 to 399, well outside.
    EXPECT_NE(shown.copy(60, 0, 30, 120), hidden.copy(60, 0, 30, 120));
    EXPECT_EQ(shown.copy(300, 0, 100, 120), hidden.copy(300, 0, 100, 120));

    // Without peaks it draws nothing but its back colour.
    f.view.LoadPeakFile(nullptr, true);
    EXPECT_EQ(f.view.PeakFile(), nullptr);
    EXPECT_EQ(greenPixels(f.view.grab().toImage()), 0);
}

} // namespace
