// The cart editor window's preview with the waveform view: the cart's peak file scanned on
// request, the view's highlight reaching the selection, its zoom and its pointer seeks,
// driven through the real widgets over a fixture audiowall.
#include "fixtures/CartEditorFixture.h"

#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/cart_editor/CartSnapshots.h"
#include "breakfill/cart_editor/cFluvoEditTransport.h"
#include "breakfill/cart_editor/frmFluvoEdit.h"
#include "breakfill/cart_editor/frmFluvoEditLayout.h"
#include "controls/render/Twips.h"
#include "platform/audio/uFluvoPlayer4.h"
#include "platform/audioedit/IPeakFileScanner.h"
#include "platform/audioedit/uWaveform.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/vmfunctions/cTimeFunctions.h"
#include "tests/support/StillClock.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using cetest::CartEditorTest;
using platform::IPeakFileScanner;
using platform::uWaveform;

namespace {

// Runs the real editor window on a stored cart, driving it with clicks, drags, keys and wheel
// events, then checks that the waveform view, the transport's selection and the preview player
// agree. Whether a peak file exists when the window opens decides the starting view: mode 2 with
// the waveform if it does, mode 1 with a scan button if not. The view counts in milliseconds and
// the selection in seconds, so checks convert between them. Time moves only when a test advances
// the clock member.
struct WaveformWindowTest : CartEditorTest {
    bftest::StillClock still;

    QString audioOf(const QString& cart) { return Stored(cart)->AudioFileName(); }
    frmFluvoEdit* open(const QString& cart)
    {
        frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, cart);
        // An ASSERT cannot be used in a function that returns a value, so a failure is recorded
        // here and the null pointer goes back to the caller.
        EXPECT_NE(w, nullptr);
        if (w) {
            w->show();
            // Lets the show and layout events run, so that tests can read visibility and widths
            // straight away.
            QApplication::processEvents();
        }
        return w;
    }
    // A cart of 20 s whose peak file was made before the window opens.
    frmFluvoEdit* openScanned(const QString& cart)
    {
        AddCart(cart, "Song", 20.0);
        IPeakFileScanner scanner;
        // The scan has to come before open(), because the window looks for the peak file when it
        // loads the cart. This scanner is separate from the window's own, so the file on disk is
        // all they share.
        EXPECT_EQ(scanner.ScanAudioFile(audioOf(cart)), 0);
        return open(cart);
    }
    static void drag(QWidget* view, int from, int to) { cetest::DragAcross(view, from, to); }
};

} // namespace

TEST_F(WaveformWindowTest, ACartWithoutPeakFileOffersTheScanWhichShowsTheWaveform)
{
    AddCart("5", "Song", 20.0);
    frmFluvoEdit* w = open("5");
    ASSERT_EQ(w->Model().AudioMode, 1);
    EXPECT_FALSE(w->ctlWaveForm->isVisible());
    ASSERT_TRUE(w->hovScanAudio->isVisible());
    // Proves that the file found after the click was made by the click.
    EXPECT_FALSE(QFileInfo::exists(IPeakFileScanner::PeakFileOf(audioOf("5"))));

    // The scan is finished when click() returns, so the checks follow without waiting for events.
    w->hovScanAudio->click();
    EXPECT_EQ(w->Model().AudioMode, 2);
    EXPECT_TRUE(QFileInfo::exists(IPeakFileScanner::PeakFileOf(audioOf("5"))));
    EXPECT_TRUE(w->ctlWaveForm->isVisible());
    EXPECT_TRUE(w->hovRefreshWaveform->isVisible());
    EXPECT_FALSE(w->hovScanAudio->isVisible());
    EXPECT_FALSE(w->fraNoWaveform->isVisible());
    EXPECT_FALSE(w->pnlProgress->isVisible()) << "the scan's progress panel is hidden at its end";
    ASSERT_NE(w->ctlWaveForm->PeakFile(), nullptr);
    EXPECT_NEAR(w->ctlWaveForm->PeakFile()->TotalLength(), 20000.0, 1.0);
    // The view covers the whole cart, in milliseconds.
    EXPECT_EQ(w->ctlWaveForm->ViewEnd(), 20000);
    // The waveform's control takes its place from the window's table.
    EXPECT_EQ(w->ctlWaveForm->geometry(), w->Places().value("ctlWaveForm").ToPixels());
}

TEST_F(WaveformWindowTest, ADragOverTheWaveformBecomesTheWindowsSelection)
{
    frmFluvoEdit* w = openScanned("5");
    ASSERT_EQ(w->Model().AudioMode, 2);
    uWaveform* view = w->ctlWaveForm;
    ASSERT_TRUE(view->isVisible());
    const int width = view->width();
    // Guards the sums below: in a very narrow view the quarter and half points would be too coarse
    // to land near 5 s.
    ASSERT_GT(width, 100);
    drag(view, width / 4, width / 2);
    // The expected values come from the view's own mapping of pixels to time, because width / 4 is
    // cut to a whole pixel and need not be exactly 5 s.
    const float start = float(view->PositionAt(width / 4)) / 1000.0f;
    const float length = float(view->PositionAt(width / 2)) / 1000.0f - start;
    EXPECT_NEAR(start, 5.0f, 0.1f);
    EXPECT_FLOAT_EQ(w->Transport().SelectionStart, start);
    EXPECT_FLOAT_EQ(w->Transport().SelectionLength, length);
    EXPECT_TRUE(w->pnlSelection->isVisible());
    EXPECT_EQ(w->lblSelectionLength->text(), cTimeFunctions::FormatTime(double(length), 1));
    EXPECT_NEAR(w->CurrentPosition(), start, 0.01f) << "the preview follows the cursor";
    EXPECT_TRUE(w->cmdZoomSelection->isEnabled());

    // The selection set by the transport is shown by the view.
    w->SetSelection(2.0f, 3.5f);
    EXPECT_FLOAT_EQ(view->HighlightStart(), 2.0f);
    EXPECT_FLOAT_EQ(view->HighlightLength(), 1.5f);
    EXPECT_TRUE(view->HighlightShown());
}

TEST_F(WaveformWindowTest, TheZoomButtonsAndTheWheelZoomTheWaveformView)
{
    frmFluvoEdit* w = openScanned("5");
    uWaveform* view = w->ctlWaveForm;
    // The whole cart is in view at first, so there is nothing to zoom out to.
    EXPECT_FALSE(w->cmdZoomFull->isEnabled());
    EXPECT_FALSE(w->cmdZoomOut->isEnabled());
    ASSERT_TRUE(w->cmdZoomIn->isEnabled());
    // Halves the view around its middle: 20000 ms become 10000 ms centred on 10000, so 5000 to
    // 15000.
    w->cmdZoomIn->click();
    EXPECT_EQ(view->ViewStart(), 5000);
    EXPECT_EQ(view->ViewEnd(), 15000);
    EXPECT_TRUE(w->cmdZoomFull->isEnabled());
    EXPECT_TRUE(w->cmdZoomOut->isEnabled());
    w->cmdZoomFull->click();
    EXPECT_EQ(view->ViewStart(), 0);
    EXPECT_EQ(view->ViewEnd(), 20000);

    // Forward zooms in around the selection start, back zooms out.
    w->SetSelection(2.0f, 3.0f);
    auto wheel = [&](int delta) {
        const QPointF at(10, 10);
        // 120 is one notch of a common mouse wheel, and its sign gives the direction. sendEvent()
        // delivers the event before it returns, so the view can be checked at once.
        QWheelEvent e(at, view->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &e);
    };
    // A 10000 ms view centred on the selection's start at 2000 would begin at -3000, so it is
    // moved up to 0 to 10000.
    wheel(120);
    EXPECT_EQ(view->ViewStart(), 0);
    EXPECT_EQ(view->ViewEnd(), 10000);
    wheel(-120);
    EXPECT_EQ(view->ViewStart(), 0);
    EXPECT_EQ(view->ViewEnd(), 20000);
}

TEST_F(WaveformWindowTest, RightDraggingOverTheWaveformScrubsThePreviewAndLeavesTheSelection)
{
    frmFluvoEdit* w = openScanned("5");
    uWaveform* view = w->ctlWaveForm;
    ASSERT_EQ(w->ctlFluvoPlayer->State(), platform::uFluvoPlayer4::fpStopped);
    QTest::mousePress(view, Qt::RightButton, {}, {view->width() / 2, 5});
    // Repeats the whole-pixel division of the press: in a view 401 pixels wide the pointer is at
    // 200, which is 9.975 s and not 10.
    EXPECT_NEAR(w->CurrentPosition(), 20.0f * float(view->width() / 2) / float(view->width()), 0.001f);
    // A move event names no button as its cause; the one held down goes into the separate set of
    // buttons, which is how the view can tell this is a right drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(view->width() * 3 / 4, 5), view->mapToGlobal(QPointF(view->width() * 3 / 4, 5)),
                     Qt::NoButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::RightButton, {}, {view->width() * 3 / 4, 5});
    EXPECT_NEAR(w->CurrentPosition(), 20.0f * float(view->width() * 3 / 4) / float(view->width()), 0.001f);
    EXPECT_FALSE(view->HighlightShown());
    EXPECT_FLOAT_EQ(w->Transport().SelectionLength, 0.0f);
}

TEST_F(WaveformWindowTest, SpaceOnTheWaveformPlaysAndStopsThePreview)
{
    frmFluvoEdit* w = openScanned("5");
    // Qt gives a widget the keyboard focus only in the active window, so without this the focus
    // check after the click could fail.
    QApplication::setActiveWindow(w);
    QTest::mouseClick(w->ctlWaveForm, Qt::LeftButton, {}, {w->ctlWaveForm->width() / 2, 5});
    EXPECT_TRUE(w->ctlWaveForm->hasFocus()) << "a click hands the waveform the focus";
    QTest::keyClick(w->ctlWaveForm, Qt::Key_Space);
    EXPECT_TRUE(w->IsPlaying());
    QTest::keyClick(w->ctlWaveForm, Qt::Key_Space);
    EXPECT_FALSE(w->IsPlaying());
}

TEST_F(WaveformWindowTest, ThePlayPositionIsShownOnTheWaveform)
{
    frmFluvoEdit* w = openScanned("5");
    // -1 means that no play position is drawn yet.
    EXPECT_EQ(w->ctlWaveForm->PlayPosition(), -1);
    w->hovPlayPause->click();
    ASSERT_TRUE(w->IsPlaying());
    still.Advance(1500);
    // The test runs no event loop after moving the clock, so the player is polled by hand to pass
    // its new position on to the view.
    w->ctlFluvoPlayer->Poll();
    EXPECT_EQ(w->ctlWaveForm->PlayPosition(), 1500);
    // Ends playback so that the window is not left playing when the test is over.
    w->hovStop->click();
}

TEST_F(WaveformWindowTest, ARefreshThatFailsSaysWhyAndKeepsTheWaveform)
{
    frmFluvoEdit* w = openScanned("5");
    ASSERT_NE(w->ctlWaveForm->PeakFile(), nullptr);
    {
        // The inner block closes the file, and so writes its text out, before the refresh reads
        // it.
        QFile f(audioOf("5"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("no audio in here");
    }
    // Counted just before the click, so the check proves that the refresh added exactly one
    // message.
    const size_t before = mRoot.Ui().Records().size();
    w->hovRefreshWaveform->click();
    ASSERT_EQ(mRoot.Ui().Records().size(), before + 1);
    EXPECT_TRUE(mRoot.Ui().Records().back().text.startsWith("The Waveform could not be re-scanned because the audio"))
        << mRoot.Ui().Records().back().text.toStdString();
    EXPECT_EQ(mRoot.Ui().Records().back().style, platform::vbOKOnly | platform::vbExclamation);
    EXPECT_TRUE(w->hovRefreshWaveform->isEnabled());
    ASSERT_NE(w->ctlWaveForm->PeakFile(), nullptr);
    // Still the 20 s waveform from before, although the audio file now holds only text.
    EXPECT_NEAR(w->ctlWaveForm->PeakFile()->TotalLength(), 20000.0, 1.0);
}

TEST_F(WaveformWindowTest, PuttingASnapshotBackRescansThePeakFileOnceAndShowsTheSnapshotsWaveform)
{
    frmFluvoEdit* w = openScanned("5");
    const QString audio = audioOf("5");
    const QString folder = CartSnapshots::FolderOf(audio);
    ASSERT_TRUE(QDir().mkpath(folder));
    // The snapshot's name is the cart's file name with a label before the extension, so "a.wav"
    // gives "a.first.wav".
    const QString snapshot = QFileInfo(audio).completeBaseName() + ".first.wav";
    ASSERT_TRUE(cetest::WriteTone(folder + "/" + snapshot, 3.0));
    // Opening the window may already have scanned, so only the difference counts.
    const int scans = w->PeakFileScanner()->AudioScans();
    // The answer has to be waiting before the call, which asks its question while it runs.
    mRoot.Ui().QueueAnswer(platform::vbYes);
    ASSERT_TRUE(w->Commands().RevertSnapshot(snapshot, "first"));
    EXPECT_EQ(w->PeakFileScanner()->AudioScans(), scans + 1);
    EXPECT_EQ(w->Model().AudioMode, 2);
    ASSERT_NE(w->ctlWaveForm->PeakFile(), nullptr);
    EXPECT_NEAR(w->ctlWaveForm->PeakFile()->TotalLength(), 3000.0, 1.0);
    EXPECT_EQ(w->ctlWaveForm->ViewEnd(), 3000);
    // A new scanner reads the file back from disk, so this checks what was stored and not what the
    // window holds in memory. 3 s at 44100 frames a second are 132300 frames.
    IPeakFileScanner stored;
    ASSERT_TRUE(stored.ReadPeakFile(IPeakFileScanner::PeakFileOf(Stored("5")->AudioFileName())));
    EXPECT_EQ(stored.Frames(), 3 * 44100);
}

TEST_F(WaveformWindowTest, PicturesOfThePreviewWaveform)
{
    // Deletes its folder when it goes out of scope, so it has to live until the last picture is
    // saved.
    QTemporaryDir fallback;
    const QString folder = cetest::ShotFolder(fallback.path());
    frmFluvoEdit* w = openScanned("5");
    w->resize(Twips::ToPixelsX(frmFluvoEditLayout::kInnerWidth), Twips::ToPixelsY(frmFluvoEditLayout::kInnerHeight));
    QApplication::processEvents();
    // Selects from a fifth to a third of the cart, about 4 to 6.7 s, which gives the zoom button
    // below a selection to work on.
    drag(w->ctlWaveForm, w->ctlWaveForm->width() / 5, w->ctlWaveForm->width() / 3);
    EXPECT_TRUE(w->ctlWaveForm->HighlightShown());
    cetest::SaveShot(*w, folder, "frmFluvoEdit-preview-waveform.png");
    w->cmdZoomSelection->click();
    cetest::SaveShot(*w, folder, "frmFluvoEdit-preview-waveform-zoomed.png");
}
