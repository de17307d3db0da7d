// Imports 100 generated 3-minute MP3 files into carts (decoded into the audiowall's 16-bit
// stereo WAV) and times it beside ffmpeg decoding the same files, in the same run.
// Usage: bench_audio_import [file count]
#include "breakfill/audio_import/ImportAudioWizard.h"
#include "platform/playout/SqlitePlayoutSystemAudio.h"
#include "platform/ui/UiService.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
// Waits without a time limit, so a long decode is never cut off; true only when ffmpeg could be
// run and ended with exit code 0.
bool ffmpeg(const QStringList& args)
{
    QProcess p;
    p.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args);
    return p.waitForFinished(-1) && p.exitCode() == 0;
}

// The files, each a tone of its own pitch (so no two decode alike), a few encoded at once.
bool makeFiles(const QStringList& files)
{
    constexpr int kAtOnce = 4;
    std::vector<std::unique_ptr<QProcess>> running;
    bool ok = true;
    // Waits for the oldest encoder, not for whichever ends first. The list must not be empty, as
    // front() needs an element; both callers check that. A failure stays in ok while the remaining
    // files are still encoded.
    auto finishOne = [&] {
        running.front()->waitForFinished(-1);
        ok = ok && running.front()->exitStatus() == QProcess::NormalExit && running.front()->exitCode() == 0;
        running.erase(running.begin());
    };
    for (int i = 0; i < files.size(); ++i) {
        if (running.size() == kAtOnce)
            finishOne();
        auto p = std::make_unique<QProcess>();
        // File 0 is a 220 Hz tone, file 1 is 227 Hz and file 99 is 913 Hz.
        p->start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                            QString("sine=frequency=%1:duration=180").arg(220 + 7 * i), "-ac", "2", "-ar", "44100",
                            "-c:a", "libmp3lame", "-b:a", "192k", files[i]});
        running.push_back(std::move(p));
    }
    // Up to four encoders are still running here; destroying a QProcess kills its program, which
    // would leave files cut short.
    while (!running.empty())
        finishOne();
    return ok;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // An argument that is not a number reads as 0 and becomes 1, so the divisions by count are
    // sound.
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 100;
    QTemporaryDir dir;
    const QString in = dir.filePath("in");
    QDir().mkpath(in);
    // Each file its own tone, so no two decode alike.
    std::printf("Generating %d three-minute MP3 files...\n", count);
    QStringList files;
    // Padded to three digits, as in track007.mp3, so the names sort in number order up to 999.
    for (int i = 0; i < count; ++i)
        files << in + QString("/track%1.mp3").arg(i, 3, 10, QChar('0'));
    if (!makeFiles(files)) {
        std::fprintf(stderr, "ffmpeg could not make the files\n");
        return 1;
    }

    platform::InstallUi(std::make_shared<platform::ScriptedUiService>());
    platform::SqlitePlayoutSystemAudio wall(dir.filePath("wall"), true);
    wall.Open();
    cImportAudioWizard wizard(wall);
    wizard.CanEditCart = [](const QString&) { return true; };
    wizard.LogEvent = [](qint32, qint32, const QString&, const QString&, qint32) {};
    wizard.Begin(2);
    // The same sample layout that ffmpeg is asked for below, so both sides decode to 44.1 kHz
    // 16-bit stereo.
    IAudioFormat wav;
    wav.SetFormatType(afcWAV);
    wav.SetFormatTag(1);
    wav.SetSampleRate(44100);
    wav.SetChannels(2);
    wav.SetBitsPerSample(16);
    *wizard.mclsDestFormat = wav;
    wizard.AudioFormatChoice = cImportAudioWizard::AudioFormatConvert;
    wizard.chkNormalise = false;

    QElapsedTimer t;
    t.start();
    // The import time covers listing the folder and building the summary as well as the copying
    // itself.
    wizard.AddFolderToImportList(in);
    wizard.txtInitialHDRef = "1000";
    wizard.BuildImportSummary(false);
    wizard.StartImport();
    const double importMs = double(t.nsecsElapsed()) / 1e6;
    // A partial import would make the time per file too low, so no figures are printed for it.
    if (wizard.mlImportedCount != count) {
        std::fprintf(stderr, "only %d of %d files were imported\n", wizard.mlImportedCount, count);
        return 1;
    }

    t.restart();
    // One file after another, each paying for a process start; the samples go to /dev/null, so
    // this side writes no audio to disk.
    for (const QString& f : files)
        ffmpeg({"-i", f, "-f", "s16le", "-ac", "2", "-ar", "44100", "-y", "/dev/null"});
    const double ffmpegMs = double(t.nsecsElapsed()) / 1e6;

    std::printf("import into carts: %.0f ms (%.1f ms a file)\n", importMs, importMs / count);
    std::printf("ffmpeg decoding:   %.0f ms (%.1f ms a file)\n", ffmpegMs, ffmpegMs / count);
    // 6000 ms against 5000 ms prints 1.20; below 1 the import is the quicker. The ratio is only
    // reported and does not affect the exit status.
    std::printf("ratio import / ffmpeg: %.2f\n", importMs / ffmpegMs);
    return 0;
}
