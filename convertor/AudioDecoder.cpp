/*
 * Decodes the first audio stream of a file or memory block with FFmpeg and hands it to a sink as
 * 8-bit or 16-bit PCM. Bytes flow from a ByteSource through the I/O callbacks into the demuxer,
 * then packets go to the codec and frames to the resampler. Open must succeed before Decode is
 * called. Decode drives the loop, ConvertFrame rebuilds the resampler whenever the frame layout
 * changes, and FlushResampler delivers what it still holds. Damaged packets are skipped, and their
 * error is returned only if no sound came out at all.
 */
#include "convertor/AudioDecoder.h"

#include "convertor/ResultCodes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace vmaudio4 {

namespace {

constexpr int kIoBufferSize = 64 * 1024;
// Resampler output is bounded per call, so a tiny input rate cannot ask for a huge buffer.
constexpr int kMaxOutSamples = 64 * 1024;

// Owns the descriptor and closes it on destruction.
class FileSource : public ByteSource {
public:
    explicit FileSource(int fd) : fd_(fd) {}
    ~FileSource() override { ::close(fd_); }

    int Read(uint8_t* buffer, int size) override
    {
        // A signal can interrupt a read before any data arrives, so EINTR means trying again and
        // not failure.
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, static_cast<size_t>(size));
            if (n >= 0)
                return static_cast<int>(n);
            if (errno != EINTR)
                return AVERROR(errno);
        }
    }

    int64_t Seek(int64_t offset, int whence) override
    {
        // FFmpeg asks for the total size through this special whence; the file position must not
        // move.
        if (whence == AVSEEK_SIZE) {
            struct stat st {};
            if (::fstat(fd_, &st) != 0)
                return AVERROR(errno);
            return st.st_size;
        }
        // AVSEEK_FORCE is FFmpeg's own flag and has to be masked off, as lseek does not know it.
        const off_t pos = ::lseek(fd_, offset, whence & ~AVSEEK_FORCE);
        return pos < 0 ? AVERROR(errno) : pos;
    }

private:
    int fd_;
};

int ReadPacket(void* opaque, uint8_t* buffer, int size)
{
    const int n = static_cast<ByteSource*>(opaque)->Read(buffer, size);
    // Sources report their end as 0, while FFmpeg expects AVERROR_EOF from a read callback.
    return n == 0 ? AVERROR_EOF : n;
}

int64_t SeekSource(void* opaque, int64_t offset, int whence)
{
    return static_cast<ByteSource*>(opaque)->Seek(offset, whence);
}

// Playlists and similar formats would open further URLs named inside the file: refused.
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**)
{
    return AVERROR(EPERM);
}

// Both formats are interleaved, so a single output plane is enough in Resample and FlushResampler.
// Any depth other than 8 is produced as 16-bit.
AVSampleFormat OutputFormat(const PcmLayout& layout)
{
    return layout.Bits == 8 ? AV_SAMPLE_FMT_U8 : AV_SAMPLE_FMT_S16;
}

// Converts to units of 100 ns: 44100 ticks of 1/44100 s become 10,000,000. A result beyond 64 bits
// comes back as INT64_MIN, which callers must tell from a real time.
int64_t To100ns(int64_t value, AVRational base)
{
    return av_rescale_q(value, base, AVRational{1, 10'000'000});
}

} // namespace

int32_t OpenFileSource(const char* path, std::unique_ptr<ByteSource>& source)
{
    // Opened without waiting, so a pipe or a device named like an audio file is refused
    // instead of holding the caller until something writes to it.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return FromAvError(AVERROR(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return kFileNotFound;
    }
    // Non-blocking mode was wanted just for the opening; it is cleared so that later reads behave
    // as ordinary file reads.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return kFileError;
    }
    // From here the source closes the descriptor. On the failure paths above, source is left
    // untouched.
    source = std::make_unique<FileSource>(fd);
    return kOk;
}

int MemorySource::Read(uint8_t* buffer, int size)
{
    // Seek keeps pos_ within size_, so the subtraction cannot wrap. At the end n is 0, which
    // ReadPacket turns into end of file.
    const size_t n = std::min(static_cast<size_t>(size), size_ - pos_);
    if (n > 0)
        std::memcpy(buffer, data_ + pos_, n);
    pos_ += n;
    return static_cast<int>(n);
}

int64_t MemorySource::Seek(int64_t offset, int whence)
{
    if (whence == AVSEEK_SIZE)
        return static_cast<int64_t>(size_);
    int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = static_cast<int64_t>(pos_); break;
    case SEEK_END: base = static_cast<int64_t>(size_); break;
    default: return AVERROR(EINVAL);
    }
    // Compared before adding, so a huge offset cannot overflow. With 100 bytes and position 40, a
    // relative offset of 60 reaches the end and is allowed, while 61 and -41 are refused.
    if (offset > static_cast<int64_t>(size_) - base || offset < -base)
        return AVERROR(EINVAL);
    pos_ = static_cast<size_t>(base + offset);
    return static_cast<int64_t>(pos_);
}

// Also cleans up after an Open that failed half way, as these calls accept null. The demuxer goes
// before io_, which it uses.
AudioDecoder::~AudioDecoder()
{
    swr_free(&swr_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
    if (io_) {
        // FFmpeg may have replaced the buffer allocated in Open, so the context's current pointer
        // is the one to free.
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
}

// Builds the chain of source, I/O context, demuxer and codec. An error returns at once and leaves
// the parts built so far to the destructor.
int32_t AudioDecoder::Open(std::unique_ptr<ByteSource> source, const char* nameHint)
{
    // Stored first because the I/O context keeps a raw pointer to it for its callbacks.
    source_ = std::move(source);
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
    if (!buffer)
        return kOutOfMemory;
    io_ = avio_alloc_context(buffer, kIoBufferSize, 0, source_.get(), ReadPacket, nullptr, SeekSource);
    if (!io_) {
        // Until the context exists nothing else owns the buffer.
        av_free(buffer);
        return kOutOfMemory;
    }
    format_ = avformat_alloc_context();
    if (!format_)
        return kOutOfMemory;
    // With pb set beforehand, the input is read through io_, and nameHint serves as a name rather
    // than a file to open. The custom I/O flag keeps FFmpeg from closing io_ itself.
    format_->pb = io_;
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    format_->io_open = RefuseNestedOpen;
    int r = avformat_open_input(&format_, nameHint ? nameHint : "", nullptr, nullptr);
    if (r < 0)
        return FromAvError(r);  // format_ is freed and null; io_ stays ours
    r = avformat_find_stream_info(format_, nullptr);
    if (r < 0)
        return FromAvError(r);

    // The first audio stream, so a file with several converts the same way every time.
    for (unsigned i = 0; i < format_->nb_streams; ++i) {
        // Once an index is found the first test fails, so later audio streams are discarded along
        // with video and other data.
        if (streamIndex_ < 0 && format_->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            streamIndex_ = static_cast<int>(i);
        else
            format_->streams[i]->discard = AVDISCARD_ALL;
    }
    if (streamIndex_ < 0)
        return kFail;
    AVStream* stream = format_->streams[streamIndex_];

    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder)
        return kUnsupportedType;
    codec_ = avcodec_alloc_context3(decoder);
    if (!codec_)
        return kOutOfMemory;
    r = avcodec_parameters_to_context(codec_, stream->codecpar);
    if (r < 0)
        return FromAvError(r);
    // Lets the codec correct timestamps when it trims samples, which the priming test in
    // ConvertFrame depends on.
    codec_->pkt_timebase = stream->time_base;
    r = avcodec_open2(codec_, decoder, nullptr);
    if (r < 0)
        return FromAvError(r);

    // The container's duration, in microseconds, is preferred to that of the stream: 3,000,000
    // becomes 30,000,000.
    if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0)
        duration_ = To100ns(format_->duration, AVRational{1, AV_TIME_BASE});
    else if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        duration_ = To100ns(stream->duration, stream->time_base);
    if (duration_ < 0)
        duration_ = 0;  // beyond 64 bits of 100 ns: as good as unknown
    return kOk;
}

// Feeds packets to the codec and passes its frames on until the input ends, the sink returns
// something other than kOk, memory runs out or stop is set. A stop returns kUnexpected. The stop
// flag is looked at once per packet.
int32_t AudioDecoder::Decode(const PcmLayout& layout, const Sink& sink, const std::atomic<bool>& stop)
{
    if (!codec_)
        return kUnexpected;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    if (!packet || !frame) {
        av_packet_free(&packet);
        av_frame_free(&frame);
        return kOutOfMemory;
    }
    int32_t result = kOk;
    int32_t firstError = kOk;  // of a packet or frame that was skipped
    // Turns false when reading ends; the loop then only drains the codec.
    bool input = true;
    while (result == kOk) {
        if (stop.load(std::memory_order_relaxed)) {
            result = kUnexpected;
            break;
        }
        int r = 0;
        if (input) {
            r = av_read_frame(format_, packet);
            if (r < 0) {
                // A read failure part way is the end of what can be had, as for a cut file.
                if (r != AVERROR_EOF && firstError == kOk)
                    firstError = FromAvError(r);
                input = false;
                // A null packet starts draining, so frames the codec has held back still come out.
                r = avcodec_send_packet(codec_, nullptr);
            } else if (packet->stream_index != streamIndex_) {
                // Packets from av_read_frame hold a reference that must be released before the
                // next read, on this path too.
                av_packet_unref(packet);
                continue;
            } else {
                r = avcodec_send_packet(codec_, packet);
                // The codec keeps its own reference to what it needs, so the packet can be
                // released whether or not it was accepted.
                av_packet_unref(packet);
            }
            if (r < 0 && r != AVERROR_EOF) {
                if (r == AVERROR(ENOMEM)) {
                    result = kOutOfMemory;
                    break;
                }
                if (firstError == kOk)
                    firstError = FromAvError(r);
                // A rejected packet is passed over. While draining there is no next packet, so
                // control falls through to collect the remaining frames.
                if (input)
                    continue;
            }
        }
        // One packet may yield no frame or several, so frames are taken until the codec wants more
        // input or has ended.
        for (;;) {
            r = avcodec_receive_frame(codec_, frame);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                break;
            if (r < 0) {
                if (r == AVERROR(ENOMEM))
                    result = kOutOfMemory;
                else if (firstError == kOk)
                    firstError = FromAvError(r);
                break;
            }
            // A sink's refusal arrives here as the result and ends both loops.
            result = ConvertFrame(frame, layout, sink);
            av_frame_unref(frame);
            if (result != kOk)
                break;
        }
        // While input remains, running out of frames just means reading the next packet; after
        // draining has begun it is the end.
        if (!input && (r == AVERROR_EOF || r < 0))
            break;
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    // The resampler holds back some samples, so the tail of the sound would be lost without this.
    if (result == kOk)
        result = FlushResampler(layout, sink);
    // One bad packet among good ones still gives kOk; a file whose packets all fail gives the
    // first error.
    if (result == kOk && bytesOut_ == 0 && firstError != kOk)
        result = firstError;
    return result;
}

int32_t AudioDecoder::SetUpResampler(const AVFrame* frame, const PcmLayout& layout)
{
    AVChannelLayout in {};
    // Unspecified and custom orders are replaced by the default layout for the channel count,
    // which gives the resampler a standard arrangement to mix from.
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame->ch_layout.order == AV_CHANNEL_ORDER_CUSTOM)
        av_channel_layout_default(&in, frame->ch_layout.nb_channels);
    else if (av_channel_layout_copy(&in, &frame->ch_layout) < 0)
        return kOutOfMemory;
    AVChannelLayout out {};
    av_channel_layout_default(&out, layout.Channels);
    swr_free(&swr_);
    int r = swr_alloc_set_opts2(&swr_, &out, OutputFormat(layout), layout.Rate, &in,
                                static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    if (r >= 0)
        r = swr_init(swr_);
    if (r < 0) {
        // Leaves swr_ null after a failure, so a half-built resampler is never taken for a usable
        // one.
        swr_free(&swr_);
        return r == AVERROR(ENOMEM) ? kOutOfMemory : kMediaError;
    }
    // Records the frame's own values, not the substituted layout, because ConvertFrame compares
    // them with the next frame's. An unspecified layout thus gives mask 0 both times and causes no
    // rebuild.
    swrFormat_ = frame->format;
    swrRate_ = frame->sample_rate;
    swrChannels_ = frame->ch_layout.nb_channels;
    swrMask_ = frame->ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? frame->ch_layout.u.mask : 0;
    return kOk;
}

int32_t AudioDecoder::ConvertFrame(const AVFrame* frame, const PcmLayout& layout, const Sink& sink)
{
    const int channels = frame->ch_layout.nb_channels;
    // Nothing to convert is not an error. The test also keeps a zero rate out of the divisions
    // below.
    if (frame->nb_samples <= 0 || channels <= 0 || frame->sample_rate <= 0)
        return kOk;
    // Priming frames that end before the presentation starts carry no sound of the file.
    const AVStream* stream = format_->streams[streamIndex_];
    if (frame->best_effort_timestamp != AV_NOPTS_VALUE) {
        const int64_t start = To100ns(frame->best_effort_timestamp, stream->time_base);
        // A frame of 1024 samples at 44100 Hz lasts 232200 units: starting at -232200 it is
        // dropped, starting at -200000 it is kept whole. INT64_MIN marks an overflowed time, and
        // such a frame is kept.
        if (start < 0 && start > INT64_MIN && start + av_rescale(frame->nb_samples, 10'000'000, frame->sample_rate) <= 0)
            return kOk;
    }
    const uint64_t mask = frame->ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? frame->ch_layout.u.mask : 0;
    if (!swr_ || frame->format != swrFormat_ || frame->sample_rate != swrRate_ || channels != swrChannels_ ||
        mask != swrMask_) {
        // The stream changed its layout: what the old set-up holds goes out first.
        if (swr_) {
            // Flushing also frees the resampler, so this has to come before the new set-up.
            if (const int32_t r = FlushResampler(layout, sink); r != kOk)
                return r;
        }
        if (const int32_t r = SetUpResampler(frame, layout); r != kOk)
            return r;
    }

    const auto format = static_cast<AVSampleFormat>(frame->format);
    const bool planar = av_sample_fmt_is_planar(format);
    const int sampleBytes = av_get_bytes_per_sample(format);
    const int planes = planar ? channels : 1;
    // The slice array below has room for 64 planes.
    if (sampleBytes <= 0 || planes > 64)
        return kMediaError;
    // Input samples that make about 32768 output samples: going from 8000 to 48000 Hz that is
    // 5461. The minimum of 1 keeps the loop advancing.
    const int64_t step64 = std::max<int64_t>(1, av_rescale(kMaxOutSamples / 2, frame->sample_rate, layout.Rate));
    const int step = static_cast<int>(std::min<int64_t>(step64, frame->nb_samples));
    const uint8_t* slice[64];
    for (int done = 0; done < frame->nb_samples; done += step) {
        const int count = std::min(step, frame->nb_samples - done);
        // Planar data has one pointer per channel, packed data a single one that must step over
        // all channels. At sample 1000 of 16-bit stereo that is 2000 bytes into each plane, or
        // 4000 into the packed block.
        for (int p = 0; p < planes; ++p)
            slice[p] = frame->extended_data[p] + static_cast<size_t>(done) * sampleBytes * (planar ? 1 : channels);
        if (const int32_t r = Resample(slice, count, layout, sink); r != kOk)
            return r;
    }
    return kOk;
}

int32_t AudioDecoder::Resample(const uint8_t** input, int samples, const PcmLayout& layout, const Sink& sink)
{
    // An upper bound that includes samples still held from earlier calls, so the buffer can take
    // everything swr_convert returns.
    const int capacity = swr_get_out_samples(swr_, samples);
    if (capacity < 0)
        return kMediaError;
    if (capacity == 0)
        return kOk;
    const size_t bytes = static_cast<size_t>(capacity) * layout.BlockAlign();
    // The buffer grows but does not shrink, and later calls reuse it.
    if (out_.size() < bytes)
        out_.resize(bytes);
    uint8_t* outPlanes[1] = {out_.data()};
    const int n = swr_convert(swr_, outPlanes, capacity, input, samples);
    if (n < 0)
        return kMediaError;
    // The resampler may keep a short input to itself for now; it comes out with a later call or
    // the flush.
    if (n == 0)
        return kOk;
    const size_t written = static_cast<size_t>(n) * layout.BlockAlign();
    bytesOut_ += written;
    // The next call overwrites out_, so the sink must use or copy the bytes before it returns.
    return sink(out_.data(), written);
}

int32_t AudioDecoder::FlushResampler(const PcmLayout& layout, const Sink& sink)
{
    if (!swr_)
        return kOk;
    for (;;) {
        // The extra 256 keep the capacity above zero even when the estimate is 0, so a result of 0
        // means the resampler is empty.
        const int capacity = std::max(swr_get_out_samples(swr_, 0), 0) + 256;
        const size_t bytes = static_cast<size_t>(capacity) * layout.BlockAlign();
        if (out_.size() < bytes)
            out_.resize(bytes);
        uint8_t* outPlanes[1] = {out_.data()};
        // Null input asks for the samples still held back.
        const int n = swr_convert(swr_, outPlanes, capacity, nullptr, 0);
        if (n < 0)
            return kMediaError;
        if (n == 0)
            break;
        const size_t written = static_cast<size_t>(n) * layout.BlockAlign();
        bytesOut_ += written;
        if (const int32_t r = sink(out_.data(), written); r != kOk)
            return r;
    }
    // With swr_ null, a second flush does nothing and the next frame sets up a new resampler.
    swr_free(&swr_);
    swrFormat_ = -1;
    return kOk;
}

} // namespace vmaudio4
