// The convertor's demux-and-decode path over the fuzz bytes (read through the same custom
// byte source as files are): whatever the input, decoding ends with one of the library's own
// result codes, and the PCM handed on is whole sample frames of the requested layout.
// Seeds in corpus/convertor are short sines made with the ffmpeg command, one per container.
#include "fuzz/FuzzSupport.h"

#include "convertor/AudioDecoder.h"
#include "convertor/ResultCodes.h"
#include "convertor/WavStream.h"

#include <atomic>
#include <memory>

extern "C" {
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

namespace {

bool IsLibraryCode(int32_t r)
{
    using namespace vmaudio4;
    for (int32_t code : {kOk, kNoConvertor, kBadHandle, kMediaError, kFileError, kUnexpected, kNullPointer, kFail,
                         kFileNotFound, kAccessDenied, kOutOfMemory, kPathTooLong, kUnsupportedType, kNoClock,
                         kNoDuration}) {
        if (r == code)
            return true;
    }
    return false;
}

constexpr int32_t kEnough = 1;                     // the sink's own stop
constexpr uint64_t kMaxBytes = 16ull * 1024 * 1024;  // long outputs teach nothing more

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // FFmpeg sizes some buffers from header fields; its own cap keeps one crafted header from
    // tripping libFuzzer's memory limit (a refused allocation is an ordinary failure).
    static const bool once = (av_log_set_level(AV_LOG_QUIET), av_max_alloc(64u << 20), true);
    (void)once;
    vmaudio4::AudioDecoder decoder;
    const int32_t opened = decoder.Open(std::make_unique<vmaudio4::MemorySource>(data, size), "");
    BF_FUZZ_CHECK(IsLibraryCode(opened));
    if (opened != vmaudio4::kOk)
        return 0;
    BF_FUZZ_CHECK(decoder.Duration() >= 0);

    // Stereo 16-bit at 22050 Hz: resampled and remixed for most inputs.
    const vmaudio4::PcmLayout layout {22050, 16, 2};
    uint64_t total = 0;
    unsigned sum = 0;
    const std::atomic<bool> stop {false};
    const int32_t r = decoder.Decode(
        layout,
        [&](const uint8_t* pcm, size_t bytes) {
            BF_FUZZ_CHECK(bytes > 0 && bytes % static_cast<size_t>(layout.BlockAlign()) == 0);
            sum += pcm[0] + pcm[bytes - 1];  // the whole run must be readable
            total += bytes;
            return total > kMaxBytes ? kEnough : vmaudio4::kOk;
        },
        stop);
    BF_FUZZ_CHECK(r == kEnough || IsLibraryCode(r));
    const auto header = vmaudio4::MakeWavHeader(layout, static_cast<uint32_t>(total));
    BF_FUZZ_CHECK(header[42] == static_cast<uint8_t>(total));
    return static_cast<int>(sum & 0);
}
