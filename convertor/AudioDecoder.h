#pragma once

// Demuxes and decodes the first audio stream of a file (any format FFmpeg reads) into
// interleaved PCM of one requested layout. Input comes only through a ByteSource, never
// through FFmpeg's URL protocols, so a path cannot reach the network or another file.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct AVFormatContext;
struct AVIOContext;
struct AVCodecContext;
struct SwrContext;
struct AVFrame;

namespace vmaudio4 {

struct PcmLayout {
    int Rate = 44100;
    int Bits = 16;     // 8 (unsigned) or 16 (signed)
    int Channels = 2;  // 1 or 2
    int BlockAlign() const { return Channels * (Bits / 8); }
};

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Bytes read, 0 at the end, or a negative AVERROR.
    virtual int Read(uint8_t* buffer, int size) = 0;
    // The new position, the size for AVSEEK_SIZE, or a negative AVERROR.
    virtual int64_t Seek(int64_t offset, int whence) = 0;
};

// A local file; a library result code on failure.
int32_t OpenFileSource(const char* path, std::unique_ptr<ByteSource>& source);

class MemorySource : public ByteSource {
public:
    MemorySource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    int Read(uint8_t* buffer, int size) override;
    int64_t Seek(int64_t offset, int whence) override;

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

class AudioDecoder {
public:
    AudioDecoder() = default;
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;
    ~AudioDecoder();

    // Opens the source and its first audio stream; nameHint helps format probing by extension.
    int32_t Open(std::unique_ptr<ByteSource> source, const char* nameHint);

    // The presentation's duration in 100-nanosecond units, 0 when unknown.
    int64_t Duration() const { return duration_; }

    // Receives each run of PCM bytes; a non-zero result stops decoding and is returned.
    using Sink = std::function<int32_t(const uint8_t* data, size_t bytes)>;

    // Decodes to the end. Packets the decoder rejects are skipped; a file that gives no sound
    // and only errors fails. stop is polled between packets (then the result is kUnexpected).
    int32_t Decode(const PcmLayout& layout, const Sink& sink, const std::atomic<bool>& stop);

private:
    int32_t ConvertFrame(const AVFrame* frame, const PcmLayout& layout, const Sink& sink);
    int32_t SetUpResampler(const AVFrame* frame, const PcmLayout& layout);
    int32_t Resample(const uint8_t** input, int samples, const PcmLayout& layout, const Sink& sink);
    int32_t FlushResampler(const PcmLayout& layout, const Sink& sink);

    std::unique_ptr<ByteSource> source_;
    AVIOContext* io_ = nullptr;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    SwrContext* swr_ = nullptr;
    int streamIndex_ = -1;
    int64_t duration_ = 0;
    // What the resampler was set up for.
    int swrFormat_ = -1;
    int swrRate_ = 0;
    int swrChannels_ = 0;
    uint64_t swrMask_ = 0;
    std::vector<uint8_t> out_;
    uint64_t bytesOut_ = 0;
};

} // namespace vmaudio4
