// A timed program for the audio editor control, each figure the best of three runs (five for the stretch):
// (1) overview peaks of one hour of stereo 44.1 kHz audio, at least 500 times realtime;
// (2) edits on a ten-minute stereo document (delete, paste, gain, undo), each within 50 ms;
// (3) a one-minute stereo file stretched to 20% faster keeping its pitch, file to file,
//     beside `soundstretch in.wav out.wav -tempo=20` on the same file: at least 0.9 times its speed
//     (ours stretches long audio in pieces side by side).
// Exit status 0 when all targets are met.
#include "platform/audioedit/AudioDsp.h"
#include "platform/audioedit/AudioEditor.h"
#include "platform/audioedit/AudioPeaks.h"
#include "platform/audioedit/AudioStretch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bool ok = true;

    {
        std::vector<qint16> hour(size_t(3600) * kRate * 2);
        dsp::WhiteNoise(hour, 50, 3);
        quint64 version = 0;
        const double t = bestOf3([&] {
            AudioPeaks p;
            p.Build(hour, 2, ++version);
            return p.Level(kRate).size() > 0;
        });
        const double factor = 3600.0 / t;
        std::printf("peaks of 1 h stereo: %.3f s, %.0fx realtime, needed at least 500x: %s\n", t, factor,
                    factor >= 500 ? "met" : "NOT met");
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
        // Taken in turn, five of each, so both see the same load on a shared machine.
        double tOurs = 1e30, tTheirs = 1e30;
        for (int i = 0; i < 5 && tOurs > 0 && tTheirs > 0; ++i) {
            QElapsedTimer t;
            t.start();
            AudioEditor e;
            if (!(e.OpenFile(in) && e.Processing().StretchTime(120) && e.SaveFile(ours))) tOurs = -1;
            else tOurs = std::min(tOurs, t.nsecsElapsed() / 1e9);
            t.restart();
            if (QProcess::execute("soundstretch", {in, theirs, "-tempo=20"}) != 0) tTheirs = -1;
            else tTheirs = std::min(tTheirs, t.nsecsElapsed() / 1e9);
        }
        if (tOurs < 0 || tTheirs < 0) { std::fprintf(stderr, "a stretch failed (is soundstretch installed?)\n"); return 2; }
        const double ratio = tTheirs / tOurs;
        std::printf("1 min stereo stretched 20%% faster keeping pitch: soundstretch %.3f s, ours %.3f s, speed ratio %.2fx, "
                    "needed at least 0.90x: %s\n", tTheirs, tOurs, ratio, ratio >= 0.9 ? "met" : "NOT met");
        ok = ok && ratio >= 0.9;
        // For comparison only: the stretch itself in one run, as soundstretch does it.
        AudioEditor e;
        e.OpenFile(in);
        double single = 1e30;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer t;
            t.start();
            dsp::Stretch(e.Frames(), 2, kRate, 1.2, true, 1);
            single = std::min(single, t.nsecsElapsed() / 1e9);
        }
        std::printf("  (the same stretch in one piece, without reading or writing: %.3f s)\n", single);
    }
    return ok ? 0 : 1;
}
