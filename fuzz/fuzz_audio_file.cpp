// The engine's FFmpeg read path as copies into carts use it: open, information, reads in
// one-second blocks, a seek and reads again. Blocks are whole frames and never longer than
// asked for. Seeds: copies of the convertor's seeds, short sines in every container.
#include "fuzz/FuzzSupport.h"

#include "platform/audio/AudioFileObjects.h"

extern "C" {
#include <libavutil/log.h>
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    av_log_set_level(AV_LOG_QUIET);
    const QString path = bffuzz::Scratch("in.audio");
    bffuzz::WriteFile(path, bffuzz::Bytes(data, size));
    platform::IAudioFileInfo info;
    info.Open(path);
    platform::IAudioFile file;
    if (!file.OpenFile(path))
        return 0;
    const qint32 ch = file.Channels();
    BF_FUZZ_CHECK(ch >= 1 && file.SampleRate() > 0);
    const qint32 block = std::min(file.SampleRate(), 48000);
    qint64 total = 0;
    for (int i = 0; i < 64; ++i) {
        const platform::SampleBlock b = file.Read(block);
        BF_FUZZ_CHECK(b.size() % size_t(ch) == 0 && b.size() <= size_t(block) * size_t(ch));
        if (b.empty())
            break;
        total += qint64(b.size()) / ch;
    }
    file.Seek(total / 2, 3);
    const platform::SampleBlock again = file.Read(block);
    BF_FUZZ_CHECK(again.size() % size_t(ch) == 0);
    file.Close();
    return 0;
}
