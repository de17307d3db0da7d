// Redrawing the cart editor's waveform view of a one-hour stereo file at 44.1 kHz, at every
// zoom from the whole hour down to a few hundred samples: each redraw must take at most one
// frame time (16 ms) once the peaks are held. The counter "slowest_ms" is the slowest single
// redraw of a zoom, "within_frame" 1 when it met the target. Runs on the offscreen platform.
// The preview's waveform view is timed the same way from its peak file.
#include "breakfill/cart_editor/uAudioEditorView.h"
#include "platform/audio/PcmWave.h"
#include "platform/audioedit/AudioEditor.h"
#include "platform/audioedit/IPeakFileScanner.h"
#include "platform/audioedit/uWaveform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr qint32 kRate = 44100;
constexpr qint64 kHour = 3600LL * kRate;
constexpr double kFrameMs = 16.0;

struct HourOfAudio {
    HourOfAudio()
    {
        editor.CreateEmpty(kRate, 2);
        editor.Processing().InsertSilence(3600 * 1000);
        editor.Processing().FillNoise(0, 1);
        editor.Positions().SetSelection(kHour / 3, kHour / 2);
        view = std::make_unique<uAudioEditorView>();
        view->resize(1200, 300);
        view->SetEditor(&editor);
        image = QImage(view->size(), QImage::Format_ARGB32_Premultiplied);
        // The first draw makes the peaks; every later one only reads them.
        editor.ZoomFull();
        view->render(&image);
    }
    platform::AudioEditor editor;
    std::unique_ptr<uAudioEditorView> view;
    QImage image;
};

HourOfAudio& Audio()
{
    static HourOfAudio audio;
    return audio;
}

// Argument: how many samples the view shows (the whole hour, then ever narrower), each range
// starting a little further in so every redraw reads other columns.
void BM_RedrawWaveformView(benchmark::State& state)
{
    HourOfAudio& a = Audio();
    const qint64 width = state.range(0);
    qint64 start = 0;
    double slowest = 0;
    for (auto _ : state) {
        a.editor.ShowRange(start, start + width);
        QElapsedTimer t;
        t.start();
        a.view->render(&a.image);
        slowest = std::max(slowest, double(t.nsecsElapsed()) / 1e6);
        start = (start + width / 7 + 1) % std::max<qint64>(1, kHour - width);
    }
    state.counters["slowest_ms"] = slowest;
    state.counters["within_frame"] = slowest <= kFrameMs ? 1 : 0;
}
BENCHMARK(BM_RedrawWaveformView)
    ->Arg(kHour)
    ->Arg(kHour / 10)
    ->Arg(kHour / 100)
    ->Arg(kHour / 1000)
    ->Arg(kRate * 10)
    ->Arg(kRate)
    ->Arg(4410)
    ->Arg(300)
    ->Unit(benchmark::kMillisecond);

// The preview's waveform view over the peak file of an hour of audio. The file is mono at
// 8 kHz to keep it small: a redraw reads at most two columns of one zoom level per pixel, so
// its cost does not depend on the rate. Argument: milliseconds shown.
struct HourPeakFile {
    HourPeakFile()
    {
        platform::PcmWave wave;
        wave.SampleRate = 8000;
        wave.Channels = 1;
        wave.Samples.resize(qsizetype(3600) * 8000 * 2);
        auto* s = reinterpret_cast<qint16*>(wave.Samples.data());
        for (qsizetype i = 0; i < wave.Samples.size() / 2; ++i)
            s[i] = qint16(QRandomGenerator::global()->bounded(-20000, 20000));
        const QString file = dir.path() + "/hour.wav";
        wave.Write(file);
        scanner.ScanAudioFile(file, QString(), false);
        view.resize(1200, 300);
        view.LoadPeakFile(&scanner, true);
        view.Highlight(600, 900, true);
        image = QImage(view.size(), QImage::Format_ARGB32_Premultiplied);
        view.render(&image);
    }
    QTemporaryDir dir;
    platform::IPeakFileScanner scanner;
    platform::uWaveform view;
    QImage image;
};

void BM_RedrawPreviewWaveform(benchmark::State& state)
{
    static HourPeakFile a;
    const qint64 width = state.range(0), hour = 3600LL * 1000;
    qint64 start = 0;
    double slowest = 0;
    for (auto _ : state) {
        a.view.ShowRange(start, start + width, false);
        QElapsedTimer t;
        t.start();
        a.view.render(&a.image);
        slowest = std::max(slowest, double(t.nsecsElapsed()) / 1e6);
        start = (start + width / 7 + 1) % std::max<qint64>(1, hour - width);
    }
    state.counters["slowest_ms"] = slowest;
    state.counters["within_frame"] = slowest <= kFrameMs ? 1 : 0;
    state.counters["audio_scans"] = a.scanner.AudioScans();
}
BENCHMARK(BM_RedrawPreviewWaveform)
    ->Arg(3600LL * 1000)
    ->Arg(360LL * 1000)
    ->Arg(36LL * 1000)
    ->Arg(3600)
    ->Arg(1000)
    ->Arg(100)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
