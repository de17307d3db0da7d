// The cart editor window opened again for another cart keeps nothing of the last one, and
// while stopped its "Current:" position follows every road that moves the position.
#include "fixtures/CartEditorFixture.h"

#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/cart_editor/cFluvoEditTransport.h"
#include "breakfill/cart_editor/frmFluvoEdit.h"
#include "breakfill/cart_editor/uAudioEditorView.h"
#include "controls/render/uPanel.h"
#include "platform/audio/uFluvoPlayer4.h"
#include "platform/audioedit/IPeakFileScanner.h"
#include "platform/audioedit/uWaveform.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/vmfunctions/cTimeFunctions.h"
#include "tests/support/StillClock.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <functional>

using cetest::CartEditorTest;

namespace {

// The still clock is a member, so it is in place for the whole of each test, before any window is
// opened.
struct ReusedWindowTest : CartEditorTest {
    bftest::StillClock still;

    frmFluvoEdit* open(const QString& cart, qint32 mode)
    {
        // The caller compares this pointer with an earlier one to tell whether the same window was
        // used again.
        frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, cart, mode);
        // An ASSERT cannot be used in a function that returns a value, so the null case is
        // recorded here and guarded by the if below.
        EXPECT_NE(w, nullptr);
        if (w) {
            w->show();
            // Lets the window handle its show events before a test asks what is visible or drags
            // across a view.
            QApplication::processEvents();
        }
        return w;
    }
};

// Label texts are compared with the output of the formatter itself, so the checks do not depend on
// how a time is written.
QString timeText(float seconds) { return cTimeFunctions::TimeText(seconds, 1); }

} // namespace

// The first cart is long (20 s) and the second short (3 s), so a selection or position left over
// from the first could even lie past the end of the second. Each case first proves that there is
// something to leave behind, then changes cart and looks for remains.
TEST_F(ReusedWindowTest, AWindowOpenedForTheNextCartKeepsNothingOfTheLastOne)
{
    struct Case {
        const char* name;
        qint32 mode;  // how the first cart is shown: 2 its waveform, 3 in the editor
        bool stepped; // the next cart reached with ">", or by closing and opening again
    };
    for (const Case& c : {Case{"waveform, reopened", 2, false}, Case{"waveform, stepped", 2, true},
                          Case{"editor, reopened", 3, false}, Case{"editor, stepped", 3, true}}) {
        SCOPED_TRACE(c.name);
        AddCart("61", "First", 20.0);
        AddCart("62", "Second", 3.0);
        // The peaks are scanned in advance so that the window, opened with mode 0, comes up in the
        // waveform view, mode 2, as asserted below.
        if (c.mode == 2) {
            platform::IPeakFileScanner scanner;
            ASSERT_EQ(scanner.ScanAudioFile(Stored("61")->AudioFileName()), 0);
        }
        frmFluvoEdit* w = open("61", c.mode == 3 ? 3 : 0);
        ASSERT_EQ(w->Model().AudioMode, c.mode);
        // A selection, a position in the main section and the stop at the selection's start.
        QWidget* view = c.mode == 3 ? static_cast<QWidget*>(w->ctlEditor) : static_cast<QWidget*>(w->ctlWaveForm);
        // From a quarter to three quarters of the view, which selects about half of the cart.
        cetest::DragAcross(view, view->width() / 4, 3 * view->width() / 4);
        ASSERT_TRUE(w->pnlSelection->isVisible());
        ASSERT_NE(w->lblSelectionLength->text(), timeText(0));
        ASSERT_GT(w->Transport().SelectionLength, 0.0f);
        if (c.mode == 2) {
            ASSERT_TRUE(w->hovWaveExportClip->isVisible());
        }
        // Moves the position off the start; without this, the zero expected for the next cart
        // would prove nothing.
        QTest::mouseClick(w->hovFastForward, Qt::LeftButton, Qt::ShiftModifier);
        ASSERT_NE(w->lblPosition->text(), timeText(0));
        // Kept only for the failure text further down.
        const QString firstSection = w->lblAudioPart->text();

        // Two ways to the next cart: stepping loads it into the window while it is open, the other
        // closes the window and opens it again.
        if (c.stepped) {
            QTest::mouseClick(w->hovNavNext, Qt::LeftButton);
        } else {
            cetest::PressMainTool(w, w->actClose);
            ASSERT_FALSE(w->isVisible());
            // The same pointer is required, since a new window would have nothing to forget.
            ASSERT_EQ(open("62", c.mode == 3 ? 3 : 0), w) << "the same window, reused";
        }
        ASSERT_EQ(w->Model().CurrentCart, "62");
        EXPECT_FALSE(w->pnlSelection->isVisible());
        EXPECT_EQ(w->lblSelectionLength->text(), timeText(0));
        EXPECT_FALSE(w->hovWaveExportClip->isVisible());
        EXPECT_FALSE(w->hoxWaveAddClipToPad->isVisible());
        EXPECT_EQ(w->Transport().SelectionStart, 0.0f);
        EXPECT_EQ(w->Transport().SelectionLength, 0.0f);
        EXPECT_EQ(w->lblPosition->text(), timeText(0));
        // At position 0 the second cart is before its intro, so either no section or "Pre-Intro"
        // is right.
        EXPECT_TRUE(w->lblAudioPart->text().isEmpty() || w->lblAudioPart->text() == "Pre-Intro")
            << w->lblAudioPart->text().toStdString() << " after " << firstSection.toStdString();
        // What the cover says is of this cart, if anything.
        const QString status = w->pnlAudioEditorCover->Caption();
        // Asks for the mode actually in use, because peaks were scanned only for cart 61 and the
        // second cart need not open in the same view.
        if (w->Model().AudioMode == 3)
            EXPECT_TRUE(status.startsWith("Audio loaded: " + timeText(3.0f))) << status.toStdString();
        else
            EXPECT_FALSE(status.startsWith("Audio loaded")) << status.toStdString();
        // Stop goes to this cart's start, not to the last cart's selection.
        QTest::mouseClick(w->hovStop, Qt::LeftButton);
        EXPECT_EQ(w->CurrentPosition(), 0.0f);
        EXPECT_EQ(w->lblPosition->text(), timeText(0));
        // The windows are closed before their carts are deleted, and the next case adds both carts
        // again.
        AudioEditor_FN::CloseAudioEditors();
        Audio().DeleteItem("61");
        Audio().DeleteItem("62");
    }
}

// The label has to match the position after each command without the play running to refresh it.
// The commands run in sequence, each from where the one before left the position, so their order
// matters.
TEST_F(ReusedWindowTest, WhileStoppedTheCurrentPositionFollowsEverySeek)
{
    AddCart("63", "Seek", 20.0);
    struct Command {
        const char* name;
        std::function<void(frmFluvoEdit*)> press;
        // Set for ">>|" alone, which is passed over unless the window is in the editor, mode 3.
        bool editorOnly = false;
    };
    const std::vector<Command> commands = {
        {">>", [](frmFluvoEdit* w) { QTest::mouseClick(w->hovFastForward, Qt::LeftButton); }},
        {"Shift >>", [](frmFluvoEdit* w) { QTest::mouseClick(w->hovFastForward, Qt::LeftButton, Qt::ShiftModifier); }},
        {"<<", [](frmFluvoEdit* w) { QTest::mouseClick(w->hovRewind, Qt::LeftButton); }},
        {"|<<", [](frmFluvoEdit* w) { QTest::mouseClick(w->hovSeekStart, Qt::LeftButton); }},
        {">>|", [](frmFluvoEdit* w) { QTest::mouseClick(w->hovSeekEnd, Qt::LeftButton); }, true},
        {"nudge the extro later", [](frmFluvoEdit* w) { QTest::mouseClick(w->hovTimingNudgeRight[7], Qt::LeftButton); }},
        {"nudge the intro end earlier",
         [](frmFluvoEdit* w) { QTest::mouseClick(w->hovTimingNudgeLeft[4], Qt::LeftButton); }},
        {"play key of the intro start, stopped again",
         [](frmFluvoEdit* w) {
             // Playing moves the position to the intro start. The stop has to follow, because the
             // check after each command expects a stopped player.
             QTest::mouseClick(w->hovTimingPlay[2], Qt::LeftButton);
             QTest::mouseClick(w->hovStop, Qt::LeftButton);
         }},
    };
    // Mode 0 leaves the view to the window, and the trace calls anything but mode 3 the preview.
    for (const qint32 mode : {0, 3}) {
        frmFluvoEdit* w = open("63", mode);
        ASSERT_NE(w, nullptr);
        SCOPED_TRACE(w->Model().AudioMode == 3 ? "editor" : "preview");
        // Away from the start first, so that every command has somewhere to go.
        w->SeekPosition(10.0f);
        for (const Command& c : commands) {
            if (c.editorOnly && w->Model().AudioMode != 3)
                continue;
            SCOPED_TRACE(c.name);
            // Taken before the press, so a label that is right only because nothing moved is also
            // caught.
            const float before = w->CurrentPosition();
            c.press(w);
            QApplication::processEvents();
            EXPECT_FALSE(w->IsPlaying());
            const float now = w->CurrentPosition();
            EXPECT_EQ(w->lblPosition->text(), timeText(now)) << "at " << now << " from " << before;
            // "|<<" is excused when the position is already 0, since it then has nowhere to go.
            if (QString(c.name) != "|<<" || before > 0) {
                EXPECT_NE(now, before) << "the command moved the position";
            }
        }
        // The nudges have changed the cart's timings, so the edits are dropped before the windows
        // are closed.
        w->Model().ClearEdits();
        AudioEditor_FN::CloseAudioEditors();
    }
}
