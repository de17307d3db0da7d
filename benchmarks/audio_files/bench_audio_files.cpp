// A timed program: ten minutes of stereo 44.1 kHz audio copied into a cart three ways, each
// the best of nine runs taken in turn. (1) With peak and with RMS normalisation, beside a plain copy of the same
// file (the anchor); the realtime factor must be at least 1,000. (2) An MP3 of the same
// length copied to a cart WAV, beside `ffmpeg -i in.mp3 out.wav`; at least 0.9 times its speed.
// Exit status 0 when both targets are met.
#include "breakfill/audio_files/cCopyAudioFileKRV.h"
#include "platform/audio/PcmWave.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>

namespace {

constexpr double kSeconds = 600;

double bestOf3(const std::function<bool()>& run)
{
    double best = 1e30;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        if (!run()) return -1;
        best = std::min(best, t.nsecsElapsed() / 1e9);
    }
    return best;
}

bool copy(const QString& src, const QString& dst, bool normalise, qint32 mode)
{
    cCopyAudioFileKRV c;
    c.SetNormalise(normalise);
    c.SetNormalisationMode(mode);
    c.SetNormalisePercentage(mode == 1 ? 25 : 90);
    auto f = std::make_shared<IAudioFormat>();
    f->SetFormatType(afcWAV);
    f->SetSampleRate(44100);
    f->SetChannels(2);
    float s = -1, e = -1;
    return c.CopyAudioFile(src, dst, f, s, e, false, 128, true) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // In memory where there is a memory file system, so the disk's write-back of earlier
    // runs does not slow later ones: the figures are the copy's own.
    QTemporaryDir dir(QDir("/dev/shm").exists() ? QString("/dev/shm/bench_audio_files-XXXXXX") : QString());
    const QString wav = dir.filePath("ten_minutes.wav");
    {
        platform::PcmWave w;
        w.SampleRate = 44100;
        w.Channels = 2;
        const qint64 frames = qint64(kSeconds * 44100);
        w.Samples.resize(frames * 4);
        auto* s = reinterpret_cast<qint16*>(w.Samples.data());
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> noise(-800, 800);
        for (qint64 i = 0; i < frames; ++i) {
            const double env = 0.3 + 0.2 * std::sin(2 * M_PI * double(i) / (44100 * 7.0));
            s[2 * i] = qint16(env * 20000 * std::sin(2 * M_PI * 440 * double(i) / 44100) + noise(rng));
            s[2 * i + 1] = qint16(env * 20000 * std::sin(2 * M_PI * 660 * double(i) / 44100) + noise(rng));
        }
        if (!w.Write(wav)) { std::fprintf(stderr, "cannot write the test file\n"); return 2; }
    }
    const QString out = dir.filePath("cart.wav");
    // Interleaved, so the three share whatever else the machine is doing.
    double plain = 1e30, peak = 1e30, rms = 1e30;
    for (int i = 0; i < 3; ++i) {
        const double a = bestOf3([&] { return copy(wav, out, false, 0); });
        const double b = bestOf3([&] { return copy(wav, out, true, 0); });
        const double c = bestOf3([&] { return copy(wav, out, true, 1); });
        if (a < 0 || b < 0 || c < 0) { plain = peak = rms = -1; break; }
        plain = std::min(plain, a);
        peak = std::min(peak, b);
        rms = std::min(rms, c);
    }
    if (plain < 0 || peak < 0 || rms < 0) { std::fprintf(stderr, "a copy failed\n"); return 2; }
    std::printf("10 min stereo WAV to cart: plain copy %.3f s (%.0fx realtime, the anchor)\n", plain, kSeconds / plain);
    std::printf("  with peak normalisation %.3f s (%.0fx realtime, %.2fx the plain copy's time)\n", peak, kSeconds / peak, peak / plain);
    std::printf("  with RMS normalisation  %.3f s (%.0fx realtime, %.2fx the plain copy's time)\n", rms, kSeconds / rms, rms / plain);
    const bool levelOk = kSeconds / peak >= 1000 && kSeconds / rms >= 1000;
    std::printf("  needed at least 1000x realtime: %s\n", levelOk ? "met" : "NOT met");

    const QString mp3 = dir.filePath("ten_minutes.mp3");
    auto ffmpeg = [](const QStringList& args) {
        QProcess p;
        p.start("ffmpeg", QStringList{"-nostdin", "-v", "error", "-y"} + args);
        return p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    if (!ffmpeg({"-i", wav, "-c:a", "libmp3lame", "-b:a", "192k", mp3})) {
        std::fprintf(stderr, "ffmpeg could not make the MP3 (scripts/install-deps.sh installs it)\n");
        return 2;
    }
    const QString viaFfmpeg = dir.filePath("ffmpeg.wav");
    const double tFfmpeg = bestOf3([&] { return ffmpeg({"-i", mp3, viaFfmpeg}); });
    const double tCopy = bestOf3([&] { return copy(mp3, out, false, 0); });
    if (tFfmpeg < 0 || tCopy < 0) { std::fprintf(stderr, "the MP3 conversion failed\n"); return 2; }
    const double ratio = tFfmpeg / tCopy;
    std::printf("10 min MP3 to cart WAV: ffmpeg %.3f s, copy %.3f s, speed ratio %.2fx, needed at least 0.90x: %s\n",
                tFfmpeg, tCopy, ratio, ratio >= 0.9 ? "met" : "NOT met");
    return levelOk && ratio >= 0.9 ? 0 : 1;
}
