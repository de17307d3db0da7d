/*
 * Finds out an audio file's format and playing time with FFmpeg, and locates chunks in WAV files.
 * Probing opens the file, picks the best audio stream and fills a format description from its
 * parameters. For codecs whose stated duration is not relied on, the length is counted from
 * packets or decoded frames instead and kept in a cache shared by all callers. Files without a
 * header are recognised by their extension and opened with a forced demuxer.
 */
#include "platform/playout/AudioProbe.h"
#include "platform/playout/FfmpegLog.h"

#include "platform/playout/IAudioFormat.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QtEndian>
#include <algorithm>
#include <sys/stat.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/intreadwrite.h>
}

namespace {
// The codec decides before the container, so MP3 data inside a WAV file is reported as MP3. A
// demuxer name can be a comma-separated list, hence the comparison with whole entries.
qint32 typeOfCodec(AVCodecID id, const char* demux)
{
    const QByteArray d(demux ? demux : "");
    switch (id) {
    case AV_CODEC_ID_MP3: return afcMP3;
    case AV_CODEC_ID_MP2: return afcMP2;
    case AV_CODEC_ID_VORBIS: return afcOggVorbis;
    case AV_CODEC_ID_WMAV1:
    case AV_CODEC_ID_WMAV2:
    case AV_CODEC_ID_WMAPRO:
    case AV_CODEC_ID_WMALOSSLESS: return afcWMA;
    default: return d.split(',').contains("wav") ? afcWAV : afcOther;
    }
}
} // namespace

// Gives 0 for a file with a header and 1 for raw PCM. The values 3 and 4 are also the bits per
// code, used as the demuxer's code size and in the bit rate.
int HeaderlessKindOf(const QString& fileName)
{
    const QString ext = QFileInfo(fileName).suffix().toLower();
    return ext == "pcm" ? 1 : ext == "g721" || ext == "g726" ? 4 : ext == "g723" ? 3 : 0;
}

// On success the caller owns the context and must close it with avformat_close_input; a negative
// result leaves nothing to close. The rate and channel count matter for raw PCM only, where values
// of 0 or less fall back to 44100 and stereo.
int OpenAudioInput(AVFormatContext** ctx, const QString& fileName, qint32 pcmRate, qint32 pcmChannels)
{
    platform::RouteFfmpegLog();
    const AVInputFormat* forced = nullptr;
    AVDictionary* opts = nullptr;
    // WAV is read in packets of up to 64 KB instead of 4 KB: far fewer rounds a copy.
    av_dict_set(&opts, "max_size", "65536", 0);
    if (const int kind = HeaderlessKindOf(fileName); kind == 1) {
        forced = av_find_input_format("s16le");
        const qint32 ch = pcmChannels > 0 ? pcmChannels : 2;
        av_dict_set(&opts, "sample_rate", QByteArray::number(pcmRate > 0 ? pcmRate : 44100).constData(), 0);
        // Other counts are written as a number and "c", so six channels become "6c".
        av_dict_set(&opts, "ch_layout", ch == 1 ? "mono" : ch == 2 ? "stereo" : (QByteArray::number(ch) + "c").constData(), 0);
    } else if (kind > 1) {
        // As the writer's muxer lays the codes out.
        forced = av_find_input_format("g726");
        av_dict_set(&opts, "code_size", QByteArray::number(kind).constData(), 0);
        av_dict_set(&opts, "sample_rate", "8000", 0);
    }
    // The "file:" prefix keeps FFmpeg from taking a name with a colon in it for a protocol.
    // Options the demuxer does not know are left in opts and do not fail the open.
    const int rc = avformat_open_input(ctx, ("file:" + QFile::encodeName(fileName)).constData(), forced, &opts);
    av_dict_free(&opts);
    return rc;
}

namespace {

// Only the packets are read, not decoded: the demuxer marks what the decoder drops.
qint64 mpegFrames(AVFormatContext* ctx, int s)
{
    const AVStream* st = ctx->streams[s];
    // One tick of this time base is one sample frame, so rescaling a packet's duration to it gives
    // frames.
    const AVRational perFrame{1, st->codecpar->sample_rate};
    AVPacket* pkt = av_packet_alloc();
    qint64 frames = 0;
    while (pkt && av_read_frame(ctx, pkt) >= 0) {
        if (pkt->stream_index == s) {
            frames += av_rescale_q(pkt->duration, st->time_base, perFrame);
            size_t size = 0;
            // The side data starts with two little-endian 32-bit counts, the samples to drop at
            // the start and at the end. A packet of 1152 frames with 1105 to skip at its start
            // adds 47.
            if (const uint8_t* skip = av_packet_get_side_data(pkt, AV_PKT_DATA_SKIP_SAMPLES, &size); skip && size >= 8)
                frames -= qint64(AV_RL32(skip)) + qint64(AV_RL32(skip + 4));
        }
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    return std::max<qint64>(frames, 0);
}

// Every packet decoded and its frames counted.
qint64 decodedCount(AVFormatContext* ctx, int s, const AVCodec* codec)
{
    const AVCodecParameters* par = ctx->streams[s]->codecpar;
    AVCodecContext* dec = codec ? avcodec_alloc_context3(codec) : nullptr;
    // Returns -1 when there is no usable decoder, which the caller keeps apart from a count of 0.
    if (!dec || avcodec_parameters_to_context(dec, par) < 0 || avcodec_open2(dec, codec, nullptr) < 0) {
        avcodec_free_context(&dec);
        return -1;
    }
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    qint64 frames = 0;
    bool ended = false;
    while (pkt && frame) {
        // Frames are drained before the next packet is sent, because one packet can yield several
        // frames or none.
        int rc = avcodec_receive_frame(dec, frame);
        if (rc == 0) {
            frames += frame->nb_samples;
            av_frame_unref(frame);
            continue;
        }
        // Only a request for more input continues the loop, and after the end of the file not even
        // that, so the loop cannot run for ever.
        if (rc != AVERROR(EAGAIN) || ended)
            break;
        if (av_read_frame(ctx, pkt) < 0) {
            ended = true;
            // An empty packet tells the decoder that the input is over, so it hands out the frames
            // it still holds back.
            avcodec_send_packet(dec, nullptr);
            continue;
        }
        if (pkt->stream_index == s)
            avcodec_send_packet(dec, pkt); // a bad packet is skipped, as a reader skips it
        av_packet_unref(pkt);
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&dec);
    return frames;
}

// A counted length with what it depends on: the file's size, time and inode, and the PCM settings
// it was opened with. A difference in any of them makes the entry stale.
struct tyKnownLength {
    qint64 size = -1, modified = -1, inode = -1;
    qint32 pcmRate = 0, pcmChannels = 0;
    qint64 frames = -1;
};

} // namespace

// Chooses the codecs whose length is counted. For the others DecodedFrames answers -1 and
// ProbeAudioFile keeps the duration that FFmpeg states.
bool HasDecodedLength(int codecId)
{
    switch (codecId) {
    case AV_CODEC_ID_MP1:
    case AV_CODEC_ID_MP2:
    case AV_CODEC_ID_MP3:
    case AV_CODEC_ID_WMAV1:
    case AV_CODEC_ID_WMAV2:
    case AV_CODEC_ID_WMAPRO:
    case AV_CODEC_ID_WMALOSSLESS:
    case AV_CODEC_ID_ADPCM_G726:
    case AV_CODEC_ID_ADPCM_G726LE: return true;
    default: return false;
    }
}

qint64 DecodedFrames(const QString& fileName, qint32 pcmRate, qint32 pcmChannels)
{
    struct stat sb {};
    // Taken before the file is read. If the file changes during the count, the entry carries the
    // old stamp and the next call counts again.
    if (::stat(QFile::encodeName(fileName).constData(), &sb) != 0)
        return -1;
    const QString key = QFileInfo(fileName).absoluteFilePath();
    const qint64 modified = qint64(sb.st_mtim.tv_sec) * 1000000000 + sb.st_mtim.tv_nsec;
    static QMutex lock;
    static QHash<QString, tyKnownLength> known;
    {
        // The lock covers only the lookup and the insertion, not the slow count, so two threads
        // may count the same file at the same time.
        const QMutexLocker hold(&lock);
        const auto it = known.constFind(key);
        if (it != known.cend() && it->size == sb.st_size && it->modified == modified && it->inode == qint64(sb.st_ino) &&
            it->pcmRate == pcmRate && it->pcmChannels == pcmChannels)
            return it->frames;
    }
    AVFormatContext* ctx = nullptr;
    if (OpenAudioInput(&ctx, fileName, pcmRate, pcmChannels) < 0)
        return -1;
    qint64 frames = -1;
    const AVCodec* codec = nullptr;
    // FFmpeg buffers the packets it reads while looking for stream information and returns them
    // again later, so the count still starts at the beginning.
    const int s = avformat_find_stream_info(ctx, nullptr) >= 0 ? av_find_best_stream(ctx, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0) : -1;
    if (s >= 0 && ctx->streams[s]->codecpar->sample_rate > 0 && HasDecodedLength(ctx->streams[s]->codecpar->codec_id)) {
        const AVCodecID id = ctx->streams[s]->codecpar->codec_id;
        // MPEG audio can be counted from packet durations, which is far cheaper than decoding.
        if (id == AV_CODEC_ID_MP1 || id == AV_CODEC_ID_MP2 || id == AV_CODEC_ID_MP3)
            frames = mpegFrames(ctx, s);
        else
            frames = codec ? decodedCount(ctx, s, codec) : -1;
    }
    avformat_close_input(&ctx);
    // Failures are not remembered, so the next call tries the file again.
    if (frames >= 0) {
        const QMutexLocker hold(&lock);
        // A simple bound on memory: the whole cache is dropped once it has grown past 256 entries.
        if (known.size() > 256)
            known.clear();
        known.insert(key, tyKnownLength{qint64(sb.st_size), modified, qint64(sb.st_ino), pcmRate, pcmChannels, frames});
    }
    return frames;
}

// The format is both input and output: for raw PCM it may bring the rate and channels, and its
// description is carried over. It is replaced only on success, whereas seconds is set to 0 even on
// failure.
bool ProbeAudioFile(const QString& fileName, IAudioFormat& format, double& seconds)
{
    seconds = 0;
    const int headerless = HeaderlessKindOf(fileName);
    // A raw file cannot state its own layout, so the caller's is used, but only when it really
    // describes untagged PCM data; otherwise the zeros select the defaults.
    const bool givenPcm = headerless == 1 && format.FormatType() == afcRawAudio && format.FormatTag() == 1;
    const qint32 pcmRate = givenPcm ? format.SampleRate() : 0, pcmChannels = givenPcm ? format.Channels() : 0;
    AVFormatContext* ctx = nullptr;
    if (OpenAudioInput(&ctx, fileName, pcmRate, pcmChannels) < 0)
        return false;
    bool ok = false;
    if (avformat_find_stream_info(ctx, nullptr) >= 0) {
        const int s = av_find_best_stream(ctx, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (s >= 0) {
            const AVStream* st = ctx->streams[s];
            const AVCodecParameters* p = st->codecpar;
            if (p->sample_rate > 0 && p->ch_layout.nb_channels > 0) {
                IAudioFormat r;
                r.SetFormatType(typeOfCodec(p->codec_id, ctx->iformat->name));
                // Only a WAV carries a format tag; a compressed kind is described without one,
                // as the format chooser and the imports describe it.
                if (r.FormatType() != afcWAV)
                    r.SetFormatTag(0);
                r.SetSampleRate(p->sample_rate);
                r.SetChannels(p->ch_layout.nb_channels);
                // Lossy codecs carry no sample width; they decode to 16 bits here.
                qint32 bits = p->bits_per_raw_sample > 0 ? p->bits_per_raw_sample : p->bits_per_coded_sample;
                // With neither width given, the size of the decoded sample format is used.
                if (bits <= 0 && p->format >= 0)
                    bits = av_get_bytes_per_sample(AVSampleFormat(p->format)) * 8;
                const bool lossy = r.FormatType() == afcMP3 || r.FormatType() == afcMP2 ||
                                   r.FormatType() == afcOggVorbis || r.FormatType() == afcWMA;
                r.SetBitsPerSample(lossy || bits <= 0 ? 16 : bits);
                const qint64 rate = p->bit_rate > 0 ? p->bit_rate : ctx->bit_rate;
                // Rounded to the nearest kilobit: 127999 becomes 128.
                r.SetBitRate(rate > 0 ? qint32((rate + 500) / 1000) : 0);
                r.SetDescription(format.Description());
                if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
                    seconds = double(st->duration) * av_q2d(st->time_base);
                else if (ctx->duration != AV_NOPTS_VALUE && ctx->duration > 0)
                    seconds = double(ctx->duration) / AV_TIME_BASE;
                // A counted length replaces the stated duration; 441000 frames at 44100 give 10
                // seconds. If counting fails, the stated one stands.
                if (HasDecodedLength(p->codec_id)) {
                    if (const qint64 frames = DecodedFrames(fileName, pcmRate, pcmChannels); frames >= 0)
                        seconds = double(frames) / p->sample_rate;
                }
                if (headerless) {
                    // Described as the writer describes them: the codes' format tag and size.
                    const QString ext = QFileInfo(fileName).suffix().toLower();
                    r.SetFormatType(afcRawAudio);
                    r.SetFormatTag(headerless == 1 ? 1 : ext == "g721" ? 64 : ext == "g723" ? 20 : 100);
                    r.SetBitsPerSample(headerless == 1 ? 16 : headerless);
                    // At 8000 samples a second, 4-bit codes make 32 kbit/s and 3-bit codes 24.
                    // This replaces the values set above.
                    r.SetBitRate(headerless == 1 ? 0 : 8 * headerless);
                }
                format = r;
                ok = true;
            }
        }
    }
    avformat_close_input(&ctx);
    return ok;
}

// Searches forward from the current position, which must be the start of a chunk header, so the
// caller has to be past the 12-byte RIFF header. On success the file stands at the first byte of
// the chunk's data and size is its length; on failure size is no result.
bool FindWavChunk(QFile& f, const char* id, quint32& size)
{
    while (!f.atEnd()) {
        const QByteArray hdr = f.read(8);
        if (hdr.size() < 8)
            return false;
        size = qFromLittleEndian<quint32>(hdr.constData() + 4);
        if (hdr.left(4) == id)
            return true;
        // Chunks are padded to an even length, so a chunk of 5 bytes is skipped by moving 6.
        if (!f.seek(f.pos() + qint64(size) + (size & 1)))
            return false;
    }
    return false;
}
