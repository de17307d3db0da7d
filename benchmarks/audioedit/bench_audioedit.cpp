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
// (4) a three-hour stereo 44.1 kHz cart (in a process of its own, so its memory is its own):
//     scanned into its peak file, opened in the editor, edited (cut, paste, fade, normalise, each
//     within 100 ms), every edit undone, edited again and saved, all within 300 MB of peak
//     memory (the process's high-water mark of resident memory).
// Exit status 0 when all targets are met.
// (bench_audioedit --stretch IN OUT stretches one file as the editor does and saves it;
// bench_audioedit --three-hour-cart runs (4) alone.)
#include "platform/audioedit/AudioDsp.h"
#include "platform/audioedit/AudioEditor.h"
#include "platform/audioedit/AudioPeaks.h"
#include "platform/audioedit/AudioStretch.h"
#include "platform/audioedit/IPeakFileScanner.h"
#include "platform/audio/PcmWave.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cmath>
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

// The process's high-water mark of resident memory, in megabytes.
double peakMegabytes()
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

double since(QElapsedTimer& t)
{
    const double s = t.nsecsElapsed() / 1e9;
    t.restart();
    return s;
}

// Three hours of programme-like audio: a 441 Hz tone whose level wanders between 10% and 50%
// of full scale over minutes, with one loud second (80%) at 1:30:00, written a block at a time.
bool writeLongCart(const QString& path, qint64 frames)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(PcmWave::Header(kRate, 2, 16, quint32(frames * 4)));
    double period[100];
    for (int i = 0; i < 100; ++i) period[i] = std::sin(2 * M_PI * i / 100.0);
    std::vector<qint16> block(size_t(kRate) * 2);
    for (qint64 at = 0; at < frames; at += kRate) {
        const qint64 n = std::min<qint64>(kRate, frames - at);
        const double second = double(at) / kRate;
        const double level = second >= 5400 && second < 5401 ? 0.8 : 0.3 + 0.2 * std::sin(second / 97.0);
        for (qint64 i = 0; i < n; ++i) {
            const qint16 v = qint16(std::lround(32767.0 * level * period[(at + i) % 100]));
            block[size_t(2 * i)] = v;
            block[size_t(2 * i + 1)] = qint16(-v);
        }
        if (f.write(reinterpret_cast<const char*>(block.data()), n * 4) != n * 4) return false;
    }
    return f.commit();
}

int threeHourCart()
{
    bool ok = true;
    QTemporaryDir dir;
    const QString cart = dir.filePath("cart.wav"), saved = dir.filePath("saved.wav");
    const qint64 frames = 3LL * 3600 * kRate;
    QElapsedTimer t;
    t.start();
    if (!writeLongCart(cart, frames)) { std::fprintf(stderr, "cannot write the three-hour cart\n"); return 2; }
    std::printf("three-hour cart: written (%.2f GB) in %.1f s\n", double(frames) * 4 / 1e9, since(t));

    IPeakFileScanner scanner;
    if (scanner.ScanAudioFile(cart, QString(), false) != IPeakFileScanner::psrOK) {
        std::fprintf(stderr, "the scan failed: %s\n", qPrintable(scanner.LastError()));
        return 2;
    }
    std::printf("three-hour cart: peak file scanned in %.2f s, %lld frames\n", since(t), (long long)scanner.Frames());

    AudioEditor ed;
    IAudioEditor& e = ed;
    // As the window has it: what is cut or copied is also written to the clip file.
    e.SetClipFile(dir.filePath("clipboard.wav"));
    if (!e.OpenFile(cart)) { std::fprintf(stderr, "cannot open: %s\n", qPrintable(e.LastError())); return 2; }
    std::printf("three-hour cart: opened in the editor in %.3f s\n", since(t));
    std::vector<qint16> peaks = e.BasePeaks();
    std::printf("three-hour cart: the view's peaks of the whole cart made in %.3f s\n", since(t));
    peaks = {};

    IEditorPositions& p = e.Positions();
    const qint64 minute = 60LL * kRate, hour = 3600LL * kRate;
    struct Op { const char* name; std::function<bool()> run; };
    const qint32 full98 = qint32(std::lround(32767 * 0.98));
    const Op ops[] = {
        {"cut 60 s at 1:00:00", [&] { p.SetSelection(hour, hour + minute); return e.Cut(); }},
        {"paste 60 s at 2:00:00", [&] { p.SetSelectionOn(false); p.SetPlayPosition(2 * hour); return e.Paste(); }},
        {"fade in the first 10 s", [&] { p.SetSelection(0, 10LL * kRate); return e.Processing().FadeVolume(0, 100); }},
        {"fade out the last 10 s", [&] { p.SetSelection(frames - 10LL * kRate, frames); return e.Processing().FadeVolume(100, 0); }},
        {"normalise the whole cart", [&] { p.SetSelection(0, frames); return e.Processing().NormalisePeak(98, false); }},
        {"amplify the whole cart", [&] { p.SetSelection(0, frames); return e.Processing().ChangeVolume(90); }},
        {"normalise 1 min to 50%", [&] { p.SetSelection(hour, hour + minute); return e.Processing().NormalisePeak(50, false); }},
        {"fade out the whole cart", [&] { p.SetSelection(0, frames); return e.Processing().FadeVolume(100, 0); }},
        {"delete 10 min", [&] { p.SetSelection(hour / 2, hour / 2 + 10 * minute); return e.Delete(); }},
    };
    const int kept = 5; // the edits redone before saving: up to the normalisation
    for (const Op& op : ops) {
        QElapsedTimer each;
        each.start();
        const bool done = op.run();
        const double ms = each.nsecsElapsed() / 1e6;
        const bool met = done && ms < 100;
        std::printf("three-hour cart, %-32s %8.2f ms, needed under 100 ms: %s\n", op.name, ms, met ? "met" : "NOT met");
        ok = ok && met;
        if (&op == &ops[kept - 1]) {
            QElapsedTimer find;
            find.start();
            const int largest = ed.PeakMagnitude(0, frames);
            std::printf("three-hour cart: the largest sample after normalising is %d (98%% of full scale is %d), "
                        "found in %.1f ms\n", largest, full98, find.nsecsElapsed() / 1e6);
            ok = ok && largest == full98;
        }
    }
    for (int i = int(std::size(ops)) - 1; i >= 0; --i) {
        QElapsedTimer each;
        each.start();
        const bool done = e.Undo();
        const double ms = each.nsecsElapsed() / 1e6;
        const bool met = done && ms < 100;
        std::printf("three-hour cart, undo: %-26s %8.2f ms, needed under 100 ms: %s\n", ops[i].name, ms, met ? "met" : "NOT met");
        ok = ok && met;
    }
    const bool back = !e.CanUndo() && p.TotalSamples() == frames;
    std::printf("three-hour cart: every edit undone, back to %lld frames: %s\n", (long long)p.TotalSamples(),
                back ? "yes" : "NO");
    ok = ok && back;
    for (int i = 0; i < kept; ++i) e.Redo();
    t.restart();
    if (!e.SaveFile(saved)) { std::fprintf(stderr, "cannot save: %s\n", qPrintable(e.LastError())); return 2; }
    const double saveSeconds = since(t);
    IPeakFileScanner check;
    const bool read = check.ScanAudioFile(saved, dir.filePath("saved.ppk"), false) == IPeakFileScanner::psrOK;
    int savedPeak = 0;
    if (read)
        for (const Peak& q : check.Peaks().Level(AudioPeaks::kBase))
            savedPeak = std::max({savedPeak, std::abs(int(q.Min)), std::abs(int(q.Max))});
    std::printf("three-hour cart: saved with the first %d edits redone in %.1f s, %lld frames, largest sample %d "
                "(98%% of full scale is %d)\n",
                kept, saveSeconds, (long long)check.Frames(), savedPeak, full98);
    ok = ok && read && check.Frames() == p.TotalSamples() && savedPeak == full98;
    const double mb = peakMegabytes();
    std::printf("three-hour cart: peak memory %.0f MB, needed within 300 MB: %s\n", mb, mb > 0 && mb <= 300 ? "met" : "NOT met");
    ok = ok && mb > 0 && mb <= 300;
    return ok ? 0 : 1;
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
    if (argc > 1 && QByteArray(argv[1]) == "--three-hour-cart") return threeHourCart();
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
    {
        // The long cart runs alone, so the peak memory it shows is its own.
        std::fflush(stdout);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {"--three-hour-cart"});
        child.waitForFinished(-1);
        const bool met = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
        if (!met) std::printf("three-hour cart: NOT met (exit %d)\n", child.exitCode());
        ok = ok && met;
    }
    return ok ? 0 : 1;
}
