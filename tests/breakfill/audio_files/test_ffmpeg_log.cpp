// FFmpeg's own notes on a file it doubts go to the program's trace, never to standard error,
// whichever of the program's readers opens the file first.
#include "breakfill/audio_files/MultimediaKRVAdditions.h"
#include "breakfill/audio_files/VMAudio4Library.h"
#include "breakfill/audio_files/cCopyAudioFileKRV.h"
#include "platform/audio/AudioFileObjects.h"
#include "platform/base/TraceHook.h"
#include "platform/playout/AudioProbe.h"
#include "platform/playout/IAudioFormat.h"
#include "tests/support/CapturedStandardError.h"
#include "tests/support/TestEnvironment.h"

#include <QStringList>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

struct Opener {
    const char* name;
    std::function<void(const QString&)> open;
};

// Runs in a process of its own: 0 when standard error stayed empty and the trace got
// FFmpeg's note, 1 when standard error got something (written to it afterwards), 2 when the
// trace got nothing.
void openAlone(const Opener& o)
{
    bftest::TempDataRoot root;
    const QString junk = root.File("junk.mp3");
    QByteArray text;
    for (int i = 0; i < 50; ++i)
        text += "this is not audio at all, just some text\n";
    if (!bftest::WriteFile(junk, text))
        std::_Exit(3);
    QStringList traced;
    platform::TraceHook::Install([&](const QString& line, int) { traced << line; });
    bftest::CapturedStandardError err;
    o.open(junk);
    const QByteArray written = err.Text();
    platform::TraceHook::Install(nullptr);
    if (!written.isEmpty()) {
        std::fprintf(stderr, "standard error got: %s\n", written.constData());
        std::_Exit(1);
    }
    std::_Exit(traced.filter("FFmpeg: ").isEmpty() ? 2 : 0);
}

} // namespace

TEST(FfmpegLog, EveryReaderOfTheProgramSendsFfmpegsNotesToTheTrace)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Opener openers[] = {
        {"an audio file object", [](const QString& f) { platform::IAudioFile().OpenFile(f); }},
        {"the file information", [](const QString& f) { platform::IAudioFileInfo().Open(f); }},
        {"the format probe",
         [](const QString& f) {
             IAudioFormat format;
             double seconds = 0;
             ProbeAudioFile(f, format, seconds);
         }},
        {"the convertor's length",
         [](const QString& f) {
             float seconds = 0;
             VMAudio4Library::GetAudioLength(f, seconds);
         }},
        {"a file's length", [](const QString& f) { MultimediaKRVAdditions::GetAudioFileLength(f); }},
        {"a copy into a cart",
         [](const QString& f) {
             cCopyAudioFileKRV copy;
             std::shared_ptr<IAudioFormat> format;
             float start = -1, end = -1;
             copy.CopyAudioFile(f, f + ".wav", format, start, end, false, 128, true);
         }},
    };
    for (const Opener& o : openers)
        EXPECT_EXIT(openAlone(o), ::testing::ExitedWithCode(0), "") << o.name;
}
