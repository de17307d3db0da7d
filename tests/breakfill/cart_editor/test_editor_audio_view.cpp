// The cart editor's audio in its editor and the waveform view, through the real window.
#include "fixtures/CartEditorFixture.h"

#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/cart_editor/frmFluvoEdit.h"
#include "breakfill/cart_editor/uAudioEditorView.h"
#include "platform/audioedit/IAudioEditor.h"
#include "platform/playout/IPlayoutSystemAudio.h"

#include <QAction>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QTest>
#include <QToolBar>

using cetest::CartEditorTest;

namespace {

// Opens the cart in the editor window and waits until it is laid out. The tests below turn pixel
// columns into samples, so the view needs its final width first, which is why pending events are
// run after the show. A null window is handed back as it is, for the caller's ASSERT_NE to report.
frmFluvoEdit* openForEditing(const QString& cart)
{
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, cart, 3);
    // The editor takes the place the window's rules give it.
    if (w) {
        w->show();
        QApplication::processEvents();
    }
    return w;
}

// Looks the action up by object name among the toolbar's children. An unknown key gives null and
// the callers use the result directly, so a key must be one the toolbar really has.
QAction* button(frmFluvoEdit* w, const char* key) { return w->toolAudioEditor->findChild<QAction*>(key); }

// The two ends are pixel columns of the view; from may lie to the right of to.
void drag(QWidget* view, int from, int to) { cetest::DragAcross(view, from, to, 60); }

} // namespace

TEST_F(CartEditorTest, EditingACartDecodesItIntoTheEditorAndShowsItsWaveform)
{
    AddCart("12", "Jingle", 2.0);
    frmFluvoEdit* w = openForEditing("12");
    ASSERT_NE(w, nullptr);
    platform::IAudioEditor& ed = w->Model().Editor();
    // Two seconds at 44100 a second make 88200: the total counts sample positions, not the
    // interleaved values of both channels.
    EXPECT_EQ(ed.Positions().TotalSamples(), 88200);
    EXPECT_EQ(ed.Channels(), 2);
    EXPECT_TRUE(w->ctlEditor->isVisibleTo(w));
    EXPECT_FALSE(w->fraNoWaveform->isVisibleTo(w));
    // The clip is kept in the window's own folder, which a clearing keeps.
    EXPECT_EQ(QFileInfo(ed.ClipFile()).fileName(), "clipboard.wav");
    EXPECT_EQ(QFileInfo(ed.ClipFile()).absolutePath(), QFileInfo(w->Model().TempFolder()).absoluteFilePath());
    EXPECT_FALSE(w->pnlProgress->isVisibleTo(w));
}

TEST_F(CartEditorTest, ADragSelectsAndAClickPlacesThePosition)
{
    AddCart("13", "Select", 2.0);
    frmFluvoEdit* w = openForEditing("13");
    ASSERT_NE(w, nullptr);
    auto& p = w->Model().Editor().Positions();
    drag(w->ctlEditor, 100, 300);
    EXPECT_TRUE(p.SelectionOn());
    // The exact checks tie the selection to the view's own mapping from column to sample. The
    // looser one after them works the position out independently: with the whole cart in view,
    // column 100 of a view 800 wide would be sample 11025. Its tolerance of 300 samples is about 7
    // ms.
    EXPECT_EQ(p.SelectionStart(), w->ctlEditor->SampleAt(100));
    EXPECT_EQ(p.SelectionEnd(), w->ctlEditor->SampleAt(300));
    EXPECT_NEAR(double(p.SelectionStart()), 88200.0 * 100 / w->ctlEditor->width(), 300);
    EXPECT_TRUE(button(w, "cut")->isEnabled());
    // Dragging leftwards selects the same way round.
    drag(w->ctlEditor, 300, 100);
    EXPECT_LT(p.SelectionStart(), p.SelectionEnd());
    // A plain click drops the selection as well as moving the position, so cut, enabled after the
    // first drag, has to be disabled again.
    QTest::mouseClick(w->ctlEditor, Qt::LeftButton, {}, QPoint(200, 60));
    EXPECT_FALSE(p.SelectionOn());
    EXPECT_EQ(p.PlayPosition(), w->ctlEditor->SampleAt(200));
    EXPECT_FALSE(button(w, "cut")->isEnabled());
}

TEST_F(CartEditorTest, DrawingAndZoomingReadTheAudioOnceUntilItChanges)
{
    AddCart("14", "Peaks", 2.0);
    frmFluvoEdit* w = openForEditing("14");
    ASSERT_NE(w, nullptr);
    platform::IAudioEditor& ed = w->Model().Editor();
    // Grabbing makes the view paint itself, so each grab here is a full drawing of the waveform.
    const QImage first = w->ctlEditor->grab().toImage();
    ed.ShowRange(0, 20000);
    w->ctlEditor->grab();
    ed.ZoomFull();
    const QImage again = w->ctlEditor->grab().toImage();
    // Three drawings at two zoom levels have been made by now, yet the audio was scanned once;
    // zooming must draw from the peaks already held.
    EXPECT_EQ(w->ctlEditor->Peaks().Scans(), 1);
    EXPECT_EQ(first, again);
    // The tone's wave is drawn: the middle row holds the wave's colour, the top row does not.
    const QColor back = first.pixelColor(first.width() / 2, 0);
    // The background is read from row 0 of the same column, so the check depends on no fixed
    // colour.
    EXPECT_NE(first.pixelColor(first.width() / 2, first.height() / 4), back);
    drag(w->ctlEditor, 0, 200);
    // Reversing the selected stretch changes the frames, so the next drawing has to scan again,
    // and only once: the count goes from 1 to 2.
    button(w, "reverse")->trigger();
    w->ctlEditor->grab();
    EXPECT_EQ(w->ctlEditor->Peaks().Scans(), 2);
}

TEST_F(CartEditorTest, AnEditEndsWithTheProgressPanelGoneAndUndoOffered)
{
    AddCart("15", "Edit", 2.0);
    frmFluvoEdit* w = openForEditing("15");
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(button(w, "undo")->isEnabled());
    const std::vector<qint16> before = w->Model().Editor().Frames();
    // Selects from the very start, giving the fade a stretch to work on.
    drag(w->ctlEditor, 0, 200);
    button(w, "fadein")->trigger();
    EXPECT_NE(w->Model().Editor().Frames(), before);
    EXPECT_TRUE(w->Model().AudioEdited);
    EXPECT_FALSE(w->pnlProgress->isVisibleTo(w));
    EXPECT_TRUE(button(w, "undo")->isEnabled());
    EXPECT_TRUE(w->actSave->isEnabled());
    button(w, "undo")->trigger();
    // Undo must restore every sample exactly, not just the length.
    EXPECT_EQ(w->Model().Editor().Frames(), before);
    EXPECT_TRUE(button(w, "redo")->isEnabled());
}

TEST_F(CartEditorTest, MarkersAtOneSpotKeepTheirCaptionsApartAndReadable)
{
    // Marker times are in seconds on a ten-second cart. In the last case they are 0.02, 0.05 and
    // 0.08, which on a view 1000 pixels wide would be columns 2, 5 and 8, far too close for
    // captions side by side on one row.
    struct Case {
        const char* what;
        float introStart, introMid, introEnd, loopStart, loopEnd, extro;
        QStringList labels;
    };
    for (const Case& c : {Case{"intro and its middle at 0 s", 0, 0, 3, 0, 0, 8, {"Intro", "IntroMid", "Extro"}},
                          Case{"intro and loop at 5 s", 5, 1, 7, 5, 8, 9, {"Intro", "IntroMid", "Extro", "Loop"}},
                          Case{"middle a hair after the intro", 0.02f, 0.05f, 3, 0, 0, 0.08f,
                               {"Intro", "IntroMid", "Extro"}}}) {
        SCOPED_TRACE(c.what);
        auto item = AddCart("14", "Markers", 10.0);
        item->SetIntroStart(1, c.introStart);
        item->SetIntroMid(1, c.introMid);
        item->SetIntroEnd(1, c.introEnd);
        item->SetExtro(1, c.extro);
        // With the hook and, in two of the cases, the loop at zero, no caption is expected for
        // them.
        item->SetHookStart(1, 0);
        item->SetHookEnd(1, 0);
        item->SetLoopStart(c.loopStart);
        item->SetLoopEnd(c.loopEnd);
        qint32 result = 0;
        // The markers are saved before the window opens, because it is opened by cart number and
        // not given this item.
        ASSERT_TRUE(Audio().SaveItem("14", *item, 3, result));
        frmFluvoEdit* w = openForEditing("14");
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->Model().AudioMode, 3);
        ASSERT_TRUE(w->Model().IntroMidEnabled);
        const QList<uAudioEditorView::tyCaption> captions = w->ctlEditor->MarkerCaptions();
        QStringList labels;
        for (const auto& k : captions)
            labels << k.Label;
        // Both lists are sorted, so the order in which the view hands out its captions does not
        // matter.
        labels.sort();
        QStringList wanted = c.labels;
        wanted.sort();
        EXPECT_EQ(labels.join(","), wanted.join(","));
        const QFontMetrics fm(w->ctlEditor->font());
        for (int i = 0; i < captions.size(); ++i) {
            const auto& a = captions[i];
            // Beside its own line, wide enough for its text, on the view.
            EXPECT_EQ(a.Place.left(), a.Column + 2) << a.Label.toStdString();
            EXPECT_GE(a.Place.width(), fm.horizontalAdvance(a.Label)) << a.Label.toStdString();
            EXPECT_TRUE(w->ctlEditor->rect().contains(a.Place)) << a.Label.toStdString();
            // Starting at i + 1 compares each pair once and never a caption with itself.
            for (int j = i + 1; j < captions.size(); ++j)
                EXPECT_FALSE(a.Place.intersects(captions[j].Place))
                    << a.Label.toStdString() << " meets " << captions[j].Label.toStdString();
        }
        // What is drawn there is the caption itself: the view shows ink in each caption's place.
        const QImage shown = w->ctlEditor->grab().toImage();
        for (const auto& k : captions) {
            const QColor back = shown.pixelColor(shown.width() - 1, shown.height() / 2 - 1);
            int ink = 0;
            // QRect's bottom and right are the last row and column inside it, hence the inclusive
            // bounds.
            for (int y = k.Place.top(); y <= k.Place.bottom(); ++y)
                for (int x = k.Place.left(); x <= k.Place.right(); ++x)
                    ink += shown.pixelColor(x, y) != back;
            EXPECT_GT(ink, 10) << k.Label.toStdString();
        }
        w->Model().ClearEdits();
        AudioEditor_FN::CloseAudioEditors();
    }
}

TEST(AudioOverview, TheBandsAreDrawnOverOneAnotherAcrossTheWidth)
{
    IHardDiskItem item;
    item.SetLength(10.0f);
    item.SetIntroStart(1, 1.0f);
    item.SetIntroEnd(1, 3.0f);
    item.SetExtro(1, 8.0f);
    item.SetHookStart(1, 4.0f);
    item.SetHookEnd(1, 5.0f);
    // A hundred pixels for ten seconds makes each column 0.1 s: column 20 is 2 s, inside the intro
    // from 1 to 3 s, and column 45 is 4.5 s, inside the hook from 4 to 5 s.
    QImage image(100, 20, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        // The inner scope ends the painter before the image's pixels are read.
        QPainter g(&image);
        PaintAudioOverview(g, image.rect(), &item, true);
    }
    struct Case {
        int x, y;
        QColor colour;
    };
    // Windows colours: blue before the intro, green intro, white main, grey hook in the upper
    // half, red extro to the right edge.
    for (const Case& c : {Case{5, 10, Qt::blue}, Case{20, 10, Qt::green}, Case{60, 10, Qt::white},
                          Case{45, 5, QColor(0xA0, 0xA0, 0xA0)}, Case{45, 15, Qt::white}, Case{99, 10, Qt::red}})
        EXPECT_EQ(image.pixelColor(c.x, c.y), c.colour) << c.x << "," << c.y;
    // No duration: the area is only cleared.
    QImage empty(10, 10, QImage::Format_RGB32);
    empty.fill(Qt::black);
    {
        QPainter g(&empty);
        // The image starts black, so grey can only come from clearing with the painter's
        // background. The null item stands for having no duration.
        g.setBackground(Qt::gray);
        PaintAudioOverview(g, empty.rect(), nullptr, true);
    }
    EXPECT_EQ(empty.pixelColor(5, 5), QColor(Qt::gray));
}
