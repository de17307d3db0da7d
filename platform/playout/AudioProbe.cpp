#include "platform/playout/AudioProbe.h"
#include "platform/playout/FfmpegLog.h"

#include "platform/playout/IAudioFormat.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/intreadwrite.h>
}

namespace {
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

qint64 DecodedMp3Frames(const QString& fileName)
{
    platform::RouteFfmpegLog();
    AVFormatContext* ctx = nullptr;
    if (avformat_open_input(&ctx, ("file:" + QFile::encodeName(fileName)).constData(), nullptr, nullptr) < 0)
        return -1;
    qint64 frames = -1;
    const int s = avformat_find_stream_info(ctx, nullptr) >= 0 ? av_find_best_stream(ctx, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) : -1;
    if (s >= 0 && ctx->streams[s]->codecpar->codec_id == AV_CODEC_ID_MP3 && ctx->streams[s]->codecpar->sample_rate > 0) {
        const AVStream* st = ctx->streams[s];
        const AVRational perFrame{1, st->codecpar->sample_rate};
        AVPacket* pkt = av_packet_alloc();
        frames = 0;
        // Only the packets are read, not decoded: the demuxer marks what the decoder drops.
        while (pkt && av_read_frame(ctx, pkt) >= 0) {
            if (pkt->stream_index == s) {
                frames += av_rescale_q(pkt->duration, st->time_base, perFrame);
                size_t size = 0;
                if (const uint8_t* skip = av_packet_get_side_data(pkt, AV_PKT_DATA_SKIP_SAMPLES, &size); skip && size >= 8)
                    frames -= qint64(AV_RL32(skip)) + qint64(AV_RL32(skip + 4));
            }
            av_packet_unref(pkt);
        }
        av_packet_free(&pkt);
        frames = std::max<qint64>(frames, 0);
    }
    avformat_close_input(&ctx);
    return frames;
}

bool ProbeAudioFile(const QString& fileName, IAudioFormat& format, double& seconds)
{
    seconds = 0;
    platform::RouteFfmpegLog();
    AVFormatContext* ctx = nullptr;
    if (avformat_open_input(&ctx, QFile::encodeName(fileName).constData(), nullptr, nullptr) < 0)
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
                if (bits <= 0 && p->format >= 0)
                    bits = av_get_bytes_per_sample(AVSampleFormat(p->format)) * 8;
                const bool lossy = r.FormatType() == afcMP3 || r.FormatType() == afcMP2 ||
                                   r.FormatType() == afcOggVorbis || r.FormatType() == afcWMA;
                r.SetBitsPerSample(lossy || bits <= 0 ? 16 : bits);
                const qint64 rate = p->bit_rate > 0 ? p->bit_rate : ctx->bit_rate;
                r.SetBitRate(rate > 0 ? qint32((rate + 500) / 1000) : 0);
                r.SetDescription(format.Description());
                if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
                    seconds = double(st->duration) * av_q2d(st->time_base);
                else if (ctx->duration != AV_NOPTS_VALUE && ctx->duration > 0)
                    seconds = double(ctx->duration) / AV_TIME_BASE;
                if (p->codec_id == AV_CODEC_ID_MP3) {
                    if (const qint64 frames = DecodedMp3Frames(fileName); frames > 0)
                        seconds = double(frames) / p->sample_rate;
                }
                format = r;
                ok = true;
            }
        }
    }
    avformat_close_input(&ctx);
    return ok;
}

bool FindWavChunk(QFile& f, const char* id, quint32& size)
{
    while (!f.atEnd()) {
        const QByteArray hdr = f.read(8);
        if (hdr.size() < 8)
            return false;
        size = qFromLittleEndian<quint32>(hdr.constData() + 4);
        if (hdr.left(4) == id)
            return true;
        if (!f.seek(f.pos() + qint64(size) + (size & 1)))
            return false;
    }
    return false;
}
