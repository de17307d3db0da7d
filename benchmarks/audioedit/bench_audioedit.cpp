// A timed program for the audio editor control, each figure the best of three runs (five for the stretch):
// (1) overview peaks of one hour of stereo 44.1 kHz audio scanned from its WAV file into a peak
//     file, at least 500 times realtime (and, for comparison, the peaks of the samples already in
//     memory);
// (2) edits on a ten-minute stereo document (delete, paste, gain, undo), each within 50 ms;
// (3) a one-minute stereo file stretched to 20% faster keeping its pitch, file to file, beside
//     `soundstretch in.wav out.wav -tempo=20` on the same file, which runs on one core: ours in
//     one piece on one core, and ours as a whole process of its own (this program started again,
//     stretching in pieces side by side as the editor does) against soundstretch's process; the
//     whole process at least 0.9 times soundstretch's speed.
// Exit status 0 when all targets are met.
// (bench_audioedit --stretch IN OUT stretches one file as the editor does and saves it.)
#include "platform/audioedit/AudioDsp.h"
#include "platform/audioedit/AudioEditor.h"
#include "platform/audioedit/AudioPeaks.h"
#include "platform/audioedit/AudioStretch.h"
#include "platform/audioedit/IPeakFileScanner.h"
#include "platform/audio/PcmWave.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <QFile>
#include <cstdio>
#include <functional>

using namespace platform;

namespace {

constexpr int kRate = 44100;

double bestOf3(const std::function<bool()>& run, const std::function<void()>& between = {})
{
    double best = 1e30;
    for (int i = 0; i < 3; ++i) {
        if (between) between();
        QElapsedTimer t;
        t.start();
        if (!run()) return -1;
        best = std::min(best, t.nsecsElapsed() / 1e9);
    }
    return best;
}

void fill(AudioEditor& ed, qint32 seconds)
{
    ed.CreateEmpty(kRate, 2);
    ed.Processing().InsertSilence(seconds * 1000);
    ed.Processing().FillNoise(0, 1);
}

// A program run to its end with what it prints let go; its exit status, -1 when it failed to run.
int quietly(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    return p.exitCode();
}

bool writeWave(const QString& path, const std::vector<qint16>& frames, int channels)
{
    QFile f(path);
    const qint64 bytes = qint64(frames.size() * sizeof(qint16));
    return f.open(QIODevice::WriteOnly) &&
           f.write(PcmWave::Header(kRate, qint16(channels), 16, quint32(bytes))) == 44 &&
           f.write(reinterpret_cast<const char*>(frames.data()), bytes) == bytes;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && QString(argv[1]) == "--stretch") {
        AudioEditor e;
        return e.OpenFile(argv[2]) && e.Processing().StretchTime(120) && e.SaveFile(argv[3]) ? 0 : 2;
    }
    bool ok = true;

    {
        std::vector<qint16> hour(size_t(3600) * kRate * 2);
        dsp::WhiteNoise(hour, 50, 3);
        quint64 version = 0;
        const double inMemory = bestOf3([&] {
            AudioPeaks p;
            p.Build(hour, 2, ++version);
            return p.Level(kRate).size() > 0;
        });
        QTemporaryDir dir;
        const QString wav = dir.filePath("hour.wav"), peaks = dir.filePath("hour.pk");
        if (!writeWave(wav, hour, 2)) {
            std::fprintf(stderr, "cannot write the hour's file\n");
            return 2;
        }
        hour = {};
        const double scan = bestOf3([&] {
            IPeakFileScanner scanner;
            return scanner.ScanAudioFile(wav, peaks, false) == IPeakFileScanner::psrOK && scanner.Frames() == 3600LL * kRate;
        });
        const double factor = scan > 0 ? 3600.0 / scan : 0;
        std::printf("peaks of 1 h stereo scanned from its file into a peak file: %.3f s, %.0fx realtime, needed at least "
                    "500x: %s\n", scan, factor, factor >= 500 ? "met" : "NOT met");
        std::printf("  (the peaks of the same samples already in memory: %.3f s, %.0fx realtime)\n", inMemory,
                    3600.0 / inMemory);
        ok = ok && factor >= 500;
    }

    {
        AudioEditor ed;
        fill(ed, 600);
        IAudioEditor& e = ed;
        const qint64 mid = e.Positions().TotalSamples() / 2, ten = 10LL * kRate;
        struct Op { const char* name; std::function<bool()> run; };
        const Op ops[] = {
            {"delete 10 s", [&] { e.Positions().SetSelection(mid, mid + ten); return e.Delete(); }},
            {"undo the delete", [&] { return e.Undo(); }},
            {"copy 10 s", [&] { e.Positions().SetSelection(mid, mid + ten); return e.Copy(); }},
            {"paste 10 s", [&] { e.Positions().SetSelectionOn(false); e.Positions().SetPlayPosition(mid); return e.Paste(); }},
            {"gain on 10 s", [&] { e.Positions().SetSelection(mid, mid + ten); return e.Processing().ChangeVolume(90); }},
            {"insert 1 s of silence", [&] { e.Positions().SetSelection(mid, mid); return e.Processing().InsertSilence(1000); }},
        };
        for (const Op& op : ops) {
            const double t = bestOf3(op.run);
            const bool met = t >= 0 && t <= 0.050;
            std::printf("10 min stereo document, %-22s %.1f ms, needed within 50 ms: %s\n", op.name, t * 1000, met ? "met" : "NOT met");
            ok = ok && met;
        }
    }

    {
        QTemporaryDir dir;
        const QString in = dir.filePath("in.wav"), ours = dir.filePath("ours.wav"), theirs = dir.filePath("theirs.wav");
        AudioEditor ed;
        fill(ed, 60);
        ed.Processing().BandPassFilter(1000, 100);
        if (!ed.SaveFile(in)) { std::fprintf(stderr, "cannot write the test file\n"); return 2; }
        // Taken in turn, five of each, so all see the same load on a shared machine.
        const QString self = QCoreApplication::applicationFilePath();
        const QString single = dir.filePath("single.wav");
        double tProcess = 1e30, tTheirs = 1e30, tSingle = 1e30;
        for (int i = 0; i < 5 && tProcess > 0 && tTheirs > 0 && tSingle > 0; ++i) {
            QElapsedTimer t;
            t.start();
            if (quietly(self, {"--stretch", in, ours}) != 0) tProcess = -1;
            else tProcess = std::min(tProcess, t.nsecsElapsed() / 1e9);
            t.restart();
            if (quietly("soundstretch", {in, theirs, "-tempo=20"}) != 0) tTheirs = -1;
            else tTheirs = std::min(tTheirs, t.nsecsElapsed() / 1e9);
            // One core, file to file, as soundstretch works.
            t.restart();
            PcmWave wave;
            if (!PcmWave::Read(in, wave)) { tSingle = -1; break; }
            const std::span<const qint16> frames(reinterpret_cast<const qint16*>(wave.Samples.constData()),
                                                 size_t(wave.Samples.size()) / sizeof(qint16));
            const std::vector<qint16> out = dsp::Stretch(frames, 2, kRate, 1.2, true, 1);
            if (out.empty() || !writeWave(single, out, 2)) tSingle = -1;
            else tSingle = std::min(tSingle, t.nsecsElapsed() / 1e9);
        }
        if (tProcess < 0 || tTheirs < 0 || tSingle < 0) { std::fprintf(stderr, "a stretch failed (is soundstretch installed?)\n"); return 2; }
        const double ratio = tTheirs / tProcess;
        std::printf("1 min stereo stretched 20%% faster keeping pitch, file to file: soundstretch (one core) %.3f s\n", tTheirs);
        std::printf("  ours on one core, in one piece: %.3f s, speed ratio %.2fx\n", tSingle, tTheirs / tSingle);
        std::printf("  ours as a whole process, in pieces side by side: %.3f s, speed ratio %.2fx, needed at least 0.90x: %s\n",
                    tProcess, ratio, ratio >= 0.9 ? "met" : "NOT met");
        ok = ok && ratio >= 0.9;
    }
    return ok ? 0 : 1;
}
