// Redrawing the cart editor's waveform view of a one-hour stereo file at 44.1 kHz, at every
// zoom from the whole hour down to a few hundred samples: each redraw must take at most one
// frame time (16 ms) once the peaks are held. The counter "slowest_ms" is the slowest single
// redraw of a zoom, "within_frame" 1 when it met the target. Runs on the offscreen platform.
#include "breakfill/cart_editor/uAudioEditorView.h"
#include "platform/audioedit/AudioEditor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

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
