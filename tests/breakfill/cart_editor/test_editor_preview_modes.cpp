// The cart editor's two preview modes through the real window: the preview player alone
// (mode 1) and the preview with the waveform (mode 2, after "Scan the Audio..."): the
// cart's range on the player, the length from the player, the position and its section,
// the overview, and the clip buttons exporting the waveform's highlight.
#include "fixtures/CartEditorFixture.h"

#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/cart_editor/cFluvoEditTransport.h"
#include "breakfill/cart_editor/FluvoEditFN.h"
#include "breakfill/cart_editor/frmFluvoEdit.h"
#include "controls/render/cGraRendSvc.h"
#include "controls/render/uPanel.h"
#include "controls/dialogs/frmGoodInputBox.h"
#include "controls/render/uHoverButton.h"
#include "platform/audio/PcmWave.h"
#include "platform/audio/uFluvoPlayer4.h"
#include "platform/audioedit/AudioEditorTransport.h"
#include "platform/audioedit/uWaveform.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/vmfunctions/cTimeFunctions.h"
#include "tests/support/Answering.h"
#include "tests/support/StillClock.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using cetest::CartEditorTest;
using platform::uFluvoPlayer4;

namespace {

struct PreviewTest : CartEditorTest {
    bftest::StillClock still;

    frmFluvoEdit* open(const QString& cart)
    {
        frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, cart, 1);
        EXPECT_NE(w, nullptr);
        if (w) {
            w->show();
            QApplication::processEvents();
        }
        return w;
    }
    // Opened in the preview, then scanned into the waveform view.
    frmFluvoEdit* openWithWaveform(const QString& cart)
    {
        frmFluvoEdit* w = open(cart);
        EXPECT_EQ(w->Model().AudioMode, 1);
        bftest::Press(w->hovScanAudio);
        EXPECT_EQ(w->Model().AudioMode, 2);
        return w;
    }
    static void drag(QWidget* view, int from, int to) { cetest::DragAcross(view, from, to); }
    // Frames [from, to) seconds of a 44.1 kHz stereo file's samples.
    static QByteArray slice(const QByteArray& pcm, double from, double to)
    {
        const qsizetype a = qsizetype(std::llround(from * 44100)) * 4, b = qsizetype(std::llround(to * 44100)) * 4;
        return pcm.mid(a, b - a);
    }
};

} // namespace

TEST_F(PreviewTest, ThePreviewPlaysTheCartsRangeFromItsStartPointToItsEndPoint)
{
    auto item = AddCart("30", "Range", 4.0);
    item->SetStartPoint(1, 1.5f);
    qint32 result = 0;
    ASSERT_TRUE(Audio().SaveItem("30", *item, 3, result));
    frmFluvoEdit* w = open("30");
    ASSERT_EQ(w->ctlFluvoPlayer->State(), uFluvoPlayer4::fpStopped);
    EXPECT_FLOAT_EQ(w->ctlFluvoPlayer->StartPoint(), 1.5f);
    bftest::Press(w->hovPlayPause);
    ASSERT_TRUE(w->IsPlaying());
    EXPECT_FLOAT_EQ(w->CurrentPosition(), 1.5f) << "the trimmed start is not heard";
    // The end point, changed, reaches the player through the markers' update.
    w->Model().CurrentItem->SetEndPoint(1, 2.5f);
    w->UpdateMarkers();
    EXPECT_FLOAT_EQ(w->ctlFluvoPlayer->EndPoint(), 2.5f);
    w->hovStop->click();
    w->SeekPosition(1.5f);
    bftest::Press(w->hovPlayPause);
    still.Advance(1200);
    w->ctlFluvoPlayer->Poll();
    EXPECT_FALSE(w->IsPlaying()) << "the play ends at the end point";
    EXPECT_FLOAT_EQ(w->CurrentPosition(), 2.5f);
}

TEST_F(PreviewTest, InThePreviewTheLengthComesFromThePlayerAndAnExtroAtTheEndFollowsIt)
{
    AddCart("31", "Length", 3.0);
    frmFluvoEdit* w = open("31");
    IHardDiskItem& item = *w->Model().CurrentItem;
    // As if the stored length were stale: the extro lay at its end.
    item.SetLength(9.0f);
    item.SetExtro(1, 8.95f);
    item.SetHookStart(1, 1.0f);
    item.SetHookEnd(1, 7.0f);
    w->DisplayTimes(true);
    EXPECT_FLOAT_EQ(item.Length(), 3.0f);
    EXPECT_FLOAT_EQ(item.EndPoint(1), 3.0f);
    EXPECT_FLOAT_EQ(item.Extro(1), 3.0f);
    EXPECT_FLOAT_EQ(item.HookEnd(1), 3.0f) << "a point beyond the end is pulled back";
    EXPECT_EQ(w->lblLength->text(), cTimeFunctions::TimeText(3.0, 1));
    EXPECT_FLOAT_EQ(w->ctlFluvoPlayer->EndPoint(), 3.0f);
    // Without audio in the player nothing is corrected or shown.
    w->ctlFluvoPlayer->Close();
    item.SetLength(5.0f);
    w->DisplayTimes(true);
    EXPECT_FLOAT_EQ(item.Length(), 5.0f);
    EXPECT_FALSE(w->MarkerUpdateInhibited);
}

TEST_F(PreviewTest, ThePositionAndItsSectionFollowThePlayInEveryMode)
{
    AddCart("32", "Position", 4.0); // intro from 0.2 s to 0.8 s, extro at 3.5 s
    for (const int mode : {1, 2, 3}) {
        SCOPED_TRACE(mode);
        frmFluvoEdit* w = mode == 1 ? open("32") : mode == 2 ? openWithWaveform("32") : AudioEditor_FN::EditHDItem(nullptr, "32", 3);
        ASSERT_EQ(w->Model().AudioMode, mode);
        QLabel* position = w->findChild<QLabel*>("lblPosition");
        ASSERT_NE(position, nullptr);
        w->SeekPosition(0.0f);
        bftest::Press(w->hovPlayPause);
        ASSERT_TRUE(w->IsPlaying());
        struct Step { qint64 ms; const char* section; };
        for (const Step& s : {Step{500, "Intro"}, Step{1250, "Main"}, Step{2000, "Extro"}}) {
            still.Advance(s.ms);
            w->ctlFluvoPlayer->Poll();
            w->Transport().EditorTransport->Poll();
            const float at = w->CurrentPosition();
            EXPECT_EQ(position->text(), cTimeFunctions::TimeText(at, 1));
            EXPECT_EQ(w->lblAudioPart->text(), s.section) << at;
        }
        EXPECT_NE(position->text(), cTimeFunctions::TimeText(0.0, 1));
        if (mode == 1) {
            EXPECT_GT(w->prgPlayProgress->value(), w->prgPlayProgress->maximum() / 2);
        } else if (mode == 2) {
            EXPECT_GT(w->ctlWaveForm->PlayPosition(), 3000);
        }
        w->hovStop->click();
        w->HideMe();
    }
}

TEST_F(PreviewTest, TheOverviewShowsTheCartsSectionsInThePreview)
{
    AddCart("33", "Overview", 4.0);
    frmFluvoEdit* w = open("33");
    const QImage shown = w->picAudioView->grab().toImage();
    // The intro (green) and the extro (red) lie across the overview.
    auto has = [&](const QColor& c) {
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixelColor(x, shown.height() / 2) == c)
                return true;
        return false;
    };
    EXPECT_TRUE(has(QColor(0, 255, 0)));
    EXPECT_TRUE(has(QColor(255, 0, 0)));
    EXPECT_TRUE(has(QColor(255, 255, 255)));
}

TEST_F(PreviewTest, TheClipButtonsOfTheWaveformExportItsHighlight)
{
    const auto item = AddCart("34", "Clips", 4.0);
    const QByteArray pcm = cetest::PcmOf(item->AudioFileName());
    frmFluvoEdit* w = openWithWaveform("34");
    platform::uWaveform* view = w->ctlWaveForm;
    drag(view, view->width() / 4, view->width() / 2);
    const float start = view->HighlightStart(), length = view->HighlightLength();
    ASSERT_NEAR(start, 1.0f, 0.05f);
    ASSERT_TRUE(w->hovWaveExportClip->isVisibleTo(w));
    ASSERT_TRUE(w->hoxWaveAddClipToPad->isVisibleTo(w));

    mRoot.Ui().Clear();
    mRoot.Ui().QueueFiles({mRoot.File("clip.wav")});
    bftest::Press(w->hovWaveExportClip);
    EXPECT_EQ(mRoot.Ui().LastFileRequest().title, "Export section to an Audio File");
    // The highlight's frames, out of the cart's own file; the window stays in its preview.
    EXPECT_EQ(cetest::PcmOf(mRoot.File("clip.wav")), slice(pcm, start, start + length));
    EXPECT_EQ(w->Model().AudioMode, 2);
    EXPECT_TRUE(view->HighlightShown());
    EXPECT_FLOAT_EQ(view->HighlightStart(), start);
    EXPECT_FALSE(mRoot.Ui().Messages().contains("You must select a section of audio to export"));

    std::shared_ptr<IHardDiskItem> padded;
    AudioEditor_FN::tyHost host;
    host.TempBase = mRoot.File("EditorTemp");
    host.AddClipToPad = [&](std::shared_ptr<IHardDiskItem> clip) {
        padded = clip;
        return true;
    };
    AudioEditor_FN::SetHost(host);
    QString prompt;
    bftest::Answering<frmGoodInputBox> name([&](frmGoodInputBox& box) {
        prompt = box.lblCaption->text();
        box.Text1->setText("The Bed");
        bftest::Press(box.cmdOK);
    });
    bftest::Press(w->hoxWaveAddClipToPad);
    ASSERT_TRUE(padded);
    EXPECT_EQ(padded->ItemTitle(), "The Bed");
    EXPECT_EQ(padded->ItemReference(), "<CLIP>");
    EXPECT_TRUE(prompt.startsWith("What do you want to call this ")) << prompt.toStdString();
    EXPECT_NEAR(padded->Length(), length, 0.001);
    EXPECT_EQ(cetest::PcmOf(padded->AudioFileName()), slice(pcm, start, start + length));
    EXPECT_EQ(w->Model().AudioMode, 2);
}

TEST_F(PreviewTest, WithoutAHighlightTheClipExportSaysWhatItNeeds)
{
    AddCart("35", "No highlight", 2.0);
    frmFluvoEdit* w = openWithWaveform("35");
    mRoot.Ui().Clear();
    QString name;
    ASSERT_FALSE(w->Commands().ExportSectionToFile(name));
    EXPECT_EQ(mRoot.Ui().Messages(), QStringList{"You must select a section of audio to export"});
    EXPECT_EQ(w->Model().AudioMode, 2);
}

// What the running program showed: the waveform of a full-scale tone drawn in a colour of its
// own (not white on grey), and no caption lying under the scan button.
TEST_F(PreviewTest, AFullScaleToneShowsInTheWaveColourAndNothingLiesUnderTheScanButton)
{
    std::vector<qint16> full(size_t(3 * 44100) * 2);
    for (size_t i = 0; i < full.size() / 2; ++i)
        full[2 * i] = full[2 * i + 1] = qint16(std::lround(32767 * std::sin(2 * M_PI * double(i) / 100.0)));
    AddCartAudio("36", "Full Scale", full);
    frmFluvoEdit* w = open("36");
    ASSERT_TRUE(w->hovScanAudio->isVisible());
    EXPECT_EQ(w->pnlAudioEditorCover->Caption(), QString()) << "the scan button says what there is to do";
    bftest::Press(w->hovScanAudio);
    ASSERT_EQ(w->Model().AudioMode, 2);
    const QImage wave = w->ctlWaveForm->grab().toImage();
    const auto renderer = cGraRendSvc().DefaultGraphicsRenderer();
    const QColor dark = FluvoEditFN::DarkTint(renderer->RedCustomFactor(), renderer->GreenCustomFactor(),
                                              renderer->BlueCustomFactor());
    const QColor light = FluvoEditFN::LightTint(renderer->RedCustomFactor(), renderer->GreenCustomFactor(),
                                                renderer->BlueCustomFactor());
    // Both lanes are full of the wave; the background shows only between them.
    const int x = wave.width() * 3 / 4;
    for (int y : {wave.height() / 8, wave.height() / 4, wave.height() * 3 / 4})
        EXPECT_EQ(wave.pixelColor(x, y), dark) << y;
    EXPECT_NE(dark, light);
    EXPECT_NE(dark, QColor(Qt::white));
}

// A cart whose audio is damaged still opens in the preview, so its details can be mended or
// the cart recorded again; in the audio editor the same cart says why it cannot be opened.
TEST_F(PreviewTest, ACartWithDamagedAudioOpensItsDetailsInThePreviewButNotInTheEditor)
{
    AddCart("31", "Good", 1.0);
    auto bad = AddCart("32", "Damaged", 1.0);
    ASSERT_TRUE(bftest::WriteFile(bad->AudioFileName(), QByteArray("RIFF....WAVEjunkjunkjunkjunk", 28).repeated(40)));
    ASSERT_NE(open("31"), nullptr);
    mRoot.Ui().Clear();
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "32", 1);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(mRoot.Ui().Messages().isEmpty()) << mRoot.Ui().Messages().join("|").toStdString();
    EXPECT_EQ(w->Model().CurrentCart, "32");
    EXPECT_NE(w->Model().AudioMode, 3);
    EXPECT_EQ(w->txtDescription[1]->text(), "Damaged");
    // The details are the user's to mend, and are saved.
    w->txtDescription[1]->setFocus();
    w->txtDescription[1]->selectAll();
    QTest::keyClicks(w->txtDescription[1], "Mended");
    cetest::PressMainTool(w, w->actSave);
    EXPECT_EQ(Stored("32")->ItemTitle(), "Mended");
    AudioEditor_FN::CloseAudioEditors();

    // The editor cannot take the audio, and says so.
    frmFluvoEdit* e = AudioEditor_FN::EditHDItem(nullptr, "31", 3);
    ASSERT_NE(e, nullptr);
    mRoot.Ui().Clear();
    AudioEditor_FN::EditHDItem(nullptr, "32", 3);
    EXPECT_EQ(mRoot.Ui().Messages(),
              QStringList{"The audio file could not be opened because it is corrupt or in an unsupported format"});
}
