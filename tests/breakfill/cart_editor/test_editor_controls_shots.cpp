// Pictures of the cart editor's audio controls: the editor showing a generated signal with a
// selection and the timing markers, drawn offscreen into a temporary folder;
// tests/screenshot-editor-controls.sh sets BREAKFILL_SHOT_DIR to keep them.
#include "fixtures/CartEditorFixture.h"

#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/cart_editor/frmFluvoEdit.h"
#include "breakfill/cart_editor/frmFluvoEditLayout.h"
#include "breakfill/cart_editor/uAudioEditorView.h"
#include "platform/audio/PcmWave.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "tests/support/CaptionCheck.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cmath>
#include <cstdio>

using cetest::CartEditorTest;

namespace {

// Eight seconds of a tone that swells and fades twice, so the waveform has a shape.
bool writeSwell(const QString& path)
{
    platform::PcmWave wave;
    wave.SampleRate = 22050;
    wave.Channels = 2;
    const qint64 frames = 8 * wave.SampleRate;
    wave.Samples.resize(frames * 4);
    auto* out = reinterpret_cast<uchar*>(wave.Samples.data());
    for (qint64 f = 0; f < frames; ++f) {
        const double t = double(f) / wave.SampleRate;
        const double envelope = 0.15 + 0.8 * std::pow(std::sin(M_PI * t / 4.0), 2);
        const double s = envelope * std::sin(2 * M_PI * 220.0 * t) * 30000.0;
        qToLittleEndian<qint16>(qint16(std::lround(s)), out + f * 4);
        qToLittleEndian<qint16>(qint16(std::lround(s * 0.6)), out + f * 4 + 2);
    }
    return wave.Write(path);
}

} // namespace

TEST_F(CartEditorTest, PicturesOfTheEditorsAudioControls)
{
    QTemporaryDir fallback;
    const QString folder = cetest::ShotFolder(fallback.path());
    IHardDiskItem item;
    const QString file = Audio().CartAudioFileName("120", afcWAV);
    QDir().mkpath(QFileInfo(file).path());
    ASSERT_TRUE(writeSwell(file));
    ASSERT_TRUE(item.ReadFromFile(file));
    item.SetItemTitle("Swell and Fade");
    item.SetItemArtist(1, "Generated signal");
    item.SetIntroStart(1, 0.5f);
    item.SetIntroMid(1, 1.25f);
    item.SetIntroEnd(1, 2.0f);
    item.SetHookStart(1, 3.0f);
    item.SetHookEnd(1, 4.5f);
    item.SetExtro(1, 7.0f);
    item.SetEndPoint(1, 8.0f);
    qint32 result = 0;
    ASSERT_TRUE(Audio().SaveItem("120", item, 3, result));
    User()->Preferences().SaveSetting("EditorUsesAudioEditor", "1");
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "120");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Model().AudioMode, 3);
    w->show();
    w->resize(Twips::ToPixelsX(frmFluvoEditLayout::kInnerWidth), Twips::ToPixelsY(frmFluvoEditLayout::kInnerHeight));
    platform::IEditorPositions& p = w->Model().Editor().Positions();
    p.SetSelection(p.MsToSamples(2600), p.MsToSamples(5200));
    p.SetPlayPosition(p.MsToSamples(2600));
    w->ctlEditor_SelectionChanged();
    w->EnableTimingButtons(5);
    EXPECT_EQ(w->mtxtHookStart->text(), "00:00:03.00");
    EXPECT_TRUE(w->pnlSelection->isVisible());
    cetest::SaveShot(*w, folder, "frmFluvoEdit-audio-selection.png");
    // Zoomed in around the selection start, the hook start nudged later once.
    QTest::mouseClick(w->cmdZoomSelectionStart, Qt::LeftButton);
    QTest::mouseClick(w->hovTimingNudgeRight[5], Qt::LeftButton);
    EXPECT_EQ(w->mtxtHookStart->text(), "00:00:03.03");
    cetest::SaveShot(*w, folder, "frmFluvoEdit-audio-zoomed.png");
    // The copyright durations on the Other page.
    w->tbsDetails->setCurrentIndex(1);
    cetest::SaveShot(*w, folder, "frmFluvoEdit-audio-other.png");
}
