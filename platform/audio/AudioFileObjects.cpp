/*
 * Reads, writes, tags and converts audio files through FFmpeg, and works on blocks of interleaved
 * 16-bit samples. Reading runs from packet to decoder to a pending block from which the caller's
 * frames are taken; a seek mostly just sets how many frames to drop on that path. Writing needs a
 * format setter first, then Create, Write and Close, and goes to a temporary file that replaces
 * the destination when Close succeeds. The reading and writing halves share one Impl, so Create
 * ends any reading, and the getters answer for whichever half is active. The converter and the
 * sample processor work on samples in memory and know nothing of files.
 */
#include "platform/audio/AudioFileObjects.h"
#include "platform/playout/AudioProbe.h"
#include "platform/playout/FfmpegLog.h"
#include "platform/audio/PcmWave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/intreadwrite.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace platform {

namespace {

QString avText(int err)
{
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(err, buf, sizeof buf);
    return QString::fromUtf8(buf);
}

// Rounded half away from zero and held to 16 bits; cheap enough for every sample of a copy.
inline qint16 clip16(double v)
{
    // The limits come before the rounding so the result still fits: 32767.0 + 0.5 is cut back to
    // 32767. Below zero the half is subtracted, because the cast cuts towards zero: -2.5 becomes
    // -3.0 and then -3.
    v = v < -32768.0 ? -32768.0 : v > 32767.0 ? 32767.0 : v;
    return qint16(v < 0 ? v - 0.5 : v + 0.5);
}

// A temporary name in the destination's own folder, so the final rename stays on one disk.
QString partName(const QString& dest)
{
    const QFileInfo fi(dest);
    // Tries numbers until a name is free: "song.mp3" gives ".song.mp3.part0", then
    // ".song.mp3.part1" if that one exists.
    for (int i = 0;; ++i) {
        const QString n = fi.absolutePath() + "/." + fi.fileName() + QString(".part%1").arg(i);
        if (!QFileInfo::exists(n))
            return n;
    }
}

bool putInPlace(const QString& part, const QString& dest)
{
    // On POSIX systems std::rename replaces an existing destination in one step, where
    // QFile::rename refuses when the destination exists.
    return std::rename(QFile::encodeName(part).constData(), QFile::encodeName(dest).constData()) == 0;
}

// IMA ADPCM in the Microsoft WAV layout: per block and channel a 4-byte header (the first sample
// exact, then the step index), then the rest as nibbles, 8 samples of a channel to 4 bytes,
// channels taking turns.
const int kImaSteps[89] = {
    7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60, 66, 73, 80, 88, 97,
    107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408, 449, 494, 544, 598, 658, 724, 796,
    876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066, 2272, 2499, 2749, 3024, 3327, 3660, 4026, 4428, 4871,
    5358, 5894, 6484, 7132, 7845, 8630, 9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623,
    27086, 29794, 32767};
// Looked up by the 4-bit code. The top bit is the sign, so both halves are alike: sizes 0 to 3
// shrink the step by one place, and sizes 4 to 7 grow it by 2 to 8 places.
const int kImaIndexMove[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

// What the encoder remembers of one channel. The predictor is the value a decoder will have
// rebuilt so far, not the last true sample, so the error of one code is taken up by the next
// instead of adding up.
struct ImaChannel {
    int predictor = 0;
    int index = 0;

    // Codes the distance from the predictor as a sign bit and three bits worth step, step/2 and
    // step/4. From predictor 0 and index 0 (step 7), sample 10 gives: 10 >= 7 sets 4 and leaves 3,
    // 3 >= 3 sets 2 and leaves 0, 0 >= 1 fails. The code is 6, the predictor moves to 10 and the
    // index to 6.
    quint8 encode(int sample)
    {
        int diff = sample - predictor;
        quint8 nibble = 0;
        if (diff < 0) { nibble = 8; diff = -diff; }
        int step = kImaSteps[index];
        // The decoder adds this eighth of a step to every move, so it has to be counted here as
        // well, or the two predictors would drift apart.
        int moved = step >> 3;
        if (diff >= step) { nibble |= 4; diff -= step; moved += step; }
        step >>= 1;
        if (diff >= step) { nibble |= 2; diff -= step; moved += step; }
        step >>= 1;
        if (diff >= step) { nibble |= 1; moved += step; }
        predictor += (nibble & 8) ? -moved : moved;
        predictor = std::clamp(predictor, -32768, 32767);
        index = std::clamp(index + kImaIndexMove[nibble], 0, 88);
        return nibble;
    }
};

// One block from perBlock interleaved frames into align bytes.
void encodeImaBlock(const qint16* frames, int channels, int perBlock, ImaChannel* state, char* out)
{
    // The first frame goes into the header as it is, so the predictor starts exactly right in each
    // block and an earlier error ends there. The step index is not reset: it carries on from the
    // block before.
    for (int c = 0; c < channels; ++c) {
        state[c].predictor = frames[c];
        qToLittleEndian<qint16>(frames[c], out + 4 * c);
        out[4 * c + 2] = char(state[c].index);
        out[4 * c + 3] = 0;
    }
    char* p = out + 4 * channels;
    // Takes 8 frames a turn after the header's one, so perBlock has to be a multiple of 8 plus 1;
    // otherwise the last turn would read past the frames. 505 frames are 1 + 63 * 8.
    for (int first = 1; first < perBlock; first += 8) {
        for (int c = 0; c < channels; ++c) {
            for (int k = 0; k < 8; k += 2) {
                // The earlier sample goes into the low half of the byte. The two calls must stay
                // in this order, since each one moves the channel's predictor and index for the
                // next.
                const quint8 lo = state[c].encode(frames[(first + k) * channels + c]);
                const quint8 hi = state[c].encode(frames[(first + k + 1) * channels + c]);
                *p++ = char(lo | (hi << 4));
            }
        }
    }
}

} // namespace

// The state behind IAudioFile. The reading fields are valid after open, the writing fields between
// Create and Close; error is shared and holds the last failure that set a text.
struct IAudioFile::Impl {
    QString error;
    // Reading.
    AVFormatContext* fmt = nullptr;
    AVCodecContext* dec = nullptr;
    SwrContext* swr = nullptr;
    AVPacket* pkt = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    int inFmt = -1;          // the decoder's sample format the conversion was set up for
    qint32 rate = 0, channels = 0;
    qint64 length = 0;
    qint64 position = 0;     // frame of the next sample handed out
    qint64 skip = 0;         // frames still to drop after a seek
    SampleBlock pending;     // decoded, not yet handed out
    // An index in samples, not frames, so it moves by a multiple of the channel count.
    size_t pendingAt = 0;
    bool eof = false;

    // Writing.
    qint32 type = 0;         // file-type code
    // The bit rate is in thousands of bits a second; Create multiplies it by 1000.
    qint32 outRate = 44100, outChannels = 2, bits = 16, bitRate = 128;
    qint32 inRate = 44100, inChannels = 2;
    QString dest, part;
    std::unique_ptr<QSaveFile> wav;
    qint64 dataBytes = 0;
    // IMA ADPCM output (WAV tag 17): the block size, frames a block, frames waiting for a block.
    qint32 formatTag = 1, blockAlign = 0, perBlock = 0;
    bool headerless = false; // raw PCM through the WAV writer, without its header
    // Two are enough because Create refuses more than two output channels.
    ImaChannel ima[2];
    // After a successful Write this holds less than one block; Close pads and writes what is left.
    SampleBlock imaPending;
    QByteArray imaBlock;
    qint64 written = 0;      // frames
    AVFormatContext* ofmt = nullptr;
    AVCodecContext* enc = nullptr;
    SwrContext* encSwr = nullptr;
    AVAudioFifo* fifo = nullptr;
    AVFrame* encFrame = nullptr;
    // The time stamp of the next encoder frame, counted in sample frames handed to the encoder. It
    // lags behind written by what still waits in the fifo.
    qint64 encPts = 0;
    bool writing = false;

    // An output that was never closed is thrown away here, and the destination stays as it was.
    ~Impl() { closeRead(); dropWrite(); }

    bool writeImaBlock(const qint16* frames)
    {
        // The sizes in a WAV header are 32 bits wide. The ADPCM header takes 60 bytes, so header
        // and data together must stay within 0xFFFFFFFF.
        if (dataBytes + blockAlign > qint64(0xFFFFFFFFu - 60)) { error = "more audio than a WAV file holds"; return false; }
        encodeImaBlock(frames, outChannels, perBlock, ima, imaBlock.data());
        if (wav->write(imaBlock) != imaBlock.size()) { error = wav->errorString(); return false; }
        dataBytes += blockAlign;
        return true;
    }

    // May be called at any time and repeatedly, since FFmpeg's free functions set the pointers to
    // null. Rate, channels and length are left alone, so the getters still answer after reading
    // has ended.
    void closeRead()
    {
        if (swr) swr_free(&swr);
        if (dec) avcodec_free_context(&dec);
        if (fmt) avformat_close_input(&fmt);
        if (pkt) av_packet_free(&pkt);
        if (frame) av_frame_free(&frame);
        dropQueued();
        pending.clear();
        pendingAt = 0;
        stream = -1;
    }

    void freeEncoder()
    {
        if (encSwr) swr_free(&encSwr);
        if (enc) avcodec_free_context(&enc);
        if (fifo) { av_audio_fifo_free(fifo); fifo = nullptr; }
        if (encFrame) av_frame_free(&encFrame);
        if (ofmt) {
            // avformat_free_context does not close the output's I/O context, so this has to come
            // first.
            if (ofmt->pb) avio_closep(&ofmt->pb);
            avformat_free_context(ofmt);
            ofmt = nullptr;
        }
    }

    void dropWrite()
    {
        if (wav) { wav->cancelWriting(); wav.reset(); }
        freeEncoder();
        // Comes after freeEncoder, which closes the file. Close clears part once it has dealt with
        // it, so a finished output is never removed here.
        if (!part.isEmpty()) QFile::remove(part);
        part.clear();
        writing = false;
    }

    // How a seek finds its frame. By time where the stream's time stamps are exact sample
    // numbers and the decoder starts afresh after a seek (PCM, FLAC, IMA ADPCM, Vorbis); by
    // counting MPEG audio's frames from the start and decoding a few before the one asked
    // for; by decoding from the start everywhere else, where neither holds (WMA's times are
    // whole milliseconds, G.726 carries its state through the file, MPEG audio decoded to
    // whole numbers carries its dither, and kinds not checked here).
    enum enSeekWay { swByTime, swByFrames, swByDecoding };
    enSeekWay seekWay = swByTime;
    QString fileName;
    qint32 pcmRate = 0, pcmChannels = 0; // a headerless PCM file's format, when the caller gave one
    std::deque<AVPacket*> queued;         // read by a seek, for the decoder before any other

    void dropQueued()
    {
        for (AVPacket*& p : queued)
            av_packet_free(&p);
        queued.clear();
    }

    // The container, the decoder and the conversion, at the start of the file.
    bool openInput(const QString& name)
    {
        // Lets this serve as a reopen too: rewind calls it on a file that is already being read.
        closeRead();
        int rc = OpenAudioInput(&fmt, name, pcmRate, pcmChannels);
        if (rc < 0) { error = avText(rc); return false; }
        if ((rc = avformat_find_stream_info(fmt, nullptr)) < 0) { error = avText(rc); return false; }
        const AVCodec* codec = nullptr;
        stream = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        if (stream < 0 || !codec) { error = "no audio stream"; return false; }
        AVStream* st = fmt->streams[stream];
        dec = avcodec_alloc_context3(codec);
        if (!dec || avcodec_parameters_to_context(dec, st->codecpar) < 0 || avcodec_open2(dec, codec, nullptr) < 0) {
            error = "cannot decode the audio";
            return false;
        }
        rate = dec->sample_rate;
        channels = dec->ch_layout.nb_channels;
        // Later code divides by both the rate and the channel count, so neither may be zero.
        if (rate <= 0 || channels <= 0 || channels > 8) { error = "unsupported audio layout"; return false; }
        AVChannelLayout layout;
        // A decoder may know only the number of channels and not their places; the default layout
        // for that number then stands in.
        av_channel_layout_default(&layout, channels);
        if (dec->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_copy(&layout, &dec->ch_layout);
        inFmt = dec->sample_fmt;
        // Rate and layout are the same on both sides, so this changes only the sample format: n
        // frames in give n frames out, and channels are not mixed.
        rc = swr_alloc_set_opts2(&swr, &layout, AV_SAMPLE_FMT_S16, rate, &layout, dec->sample_fmt, rate, 0, nullptr);
        av_channel_layout_uninit(&layout);
        if (rc < 0 || swr_init(swr) < 0) { error = "cannot convert the samples"; return false; }
        pkt = av_packet_alloc();
        frame = av_frame_alloc();
        position = 0;
        skip = 0;
        eof = false;
        const AVCodecID id = st->codecpar->codec_id;
        // Ogg pages carry the exact sample number, and the Vorbis decoder holds back the first
        // packet after a seek for its overlap, so a Vorbis seek by time lands exactly too.
        const bool exactTimes = (id >= AV_CODEC_ID_PCM_S16LE && id < AV_CODEC_ID_ADPCM_IMA_QT) || id == AV_CODEC_ID_FLAC ||
                                id == AV_CODEC_ID_ADPCM_IMA_WAV || id == AV_CODEC_ID_ADPCM_MS || id == AV_CODEC_ID_VORBIS;
        // A decoder of MPEG audio to whole numbers carries its rounding's dither from sample
        // to sample through the whole file, so only the floating-point ones start afresh.
        const bool mpeg = id == AV_CODEC_ID_MP1 || id == AV_CODEC_ID_MP2 || id == AV_CODEC_ID_MP3;
        const bool floats = inFmt == AV_SAMPLE_FMT_FLT || inFmt == AV_SAMPLE_FMT_FLTP;
        seekWay = mpeg && floats ? swByFrames : exactTimes ? swByTime : swByDecoding;
        return true;
    }

    bool open(const QString& name)
    {
        if (!openInput(name)) return false;
        fileName = name;
        AVStream* st = fmt->streams[stream];
        // The stream's own duration is preferred and is turned from its time base into frames:
        // 14112000 units of 1/14112000 s at 44100 Hz are 44100 frames. The container's duration,
        // in microseconds, is the second choice, and 0 stands for unknown.
        if (st->duration > 0 && st->duration != AV_NOPTS_VALUE)
            length = av_rescale_q(st->duration, st->time_base, AVRational{1, rate});
        else if (fmt->duration > 0)
            length = av_rescale(fmt->duration, rate, AV_TIME_BASE);
        else
            length = 0;
        // Where the container's figure is not what the decoder hands out, the decoded one.
        if (HasDecodedLength(st->codecpar->codec_id)) {
            // A negative count means the decoding failed, and the container's figure then stays.
            if (const qint64 decoded = DecodedFrames(name, pcmRate, pcmChannels); decoded >= 0)
                length = decoded;
        }
        return true;
    }

    // Back to the start of the file as a fresh open finds it, with the length already known.
    bool rewind()
    {
        const qint64 known = length;
        // After a failed reopen everything is closed, so later reads give nothing instead of
        // working on a half-opened decoder.
        if (!openInput(fileName)) { closeRead(); return false; }
        length = known;
        return true;
    }

    // The next packet for the decoder: one a seek read ahead, else the file's next.
    int nextPacket()
    {
        // Packets read ahead must reach the decoder before the file's next one, or the audio would
        // be out of order. The contents move into pkt and the emptied packet is freed here.
        if (!queued.empty()) {
            AVPacket* p = queued.front();
            queued.pop_front();
            av_packet_move_ref(pkt, p);
            av_packet_free(&p);
            return 0;
        }
        return av_read_frame(fmt, pkt);
    }

    // Decodes the next frame into pending; false at the end.
    bool decodeMore()
    {
        // The decoder is asked for a frame first and fed only when it answers EAGAIN, since one
        // packet may give several frames or none. At the end of the file a null packet makes it
        // hand out what it still holds, after which it answers AVERROR_EOF and the loop ends.
        while (!eof || dec) {
            int rc = avcodec_receive_frame(dec, frame);
            if (rc == 0) {
                // A frame whose layout changed mid-stream does not fit the conversion set up
                // at opening; it is skipped rather than read with the wrong layout.
                if (frame->format != inFmt || frame->ch_layout.nb_channels != channels ||
                    frame->sample_rate != rate || !frame->extended_data || frame->nb_samples <= 0) {
                    av_frame_unref(frame);
                    continue;
                }
                const int n = frame->nb_samples;
                pending.resize(size_t(n) * size_t(channels));
                const qint64 ts = frame->best_effort_timestamp;
                // The frame number at which this block starts, counted from the stream's start
                // time: with a 1/rate time base, a stamp of 5000 in a stream starting at 1000
                // gives 4000. It is -1 when the frame has no stamp, which seek takes as not
                // usable.
                lastStart = ts == AV_NOPTS_VALUE ? -1
                    : av_rescale_q(ts - std::max<qint64>(0, fmt->streams[stream]->start_time == AV_NOPTS_VALUE ? 0 : fmt->streams[stream]->start_time),
                                   fmt->streams[stream]->time_base, AVRational{1, rate});
                uint8_t* out[1] = {reinterpret_cast<uint8_t*>(pending.data())};
                int got = n;
                // Only the interleaved 16-bit format can be copied whole; its planar form has a
                // separate buffer per channel and goes through the conversion.
                if (inFmt == AV_SAMPLE_FMT_S16)
                    std::memcpy(out[0], frame->extended_data[0], size_t(n) * size_t(channels) * 2); // already what is handed out
                else
                    got = swr_convert(swr, out, n, const_cast<const uint8_t**>(frame->extended_data), n);
                av_frame_unref(frame);
                if (got <= 0) { pending.clear(); continue; }
                pending.resize(size_t(got) * size_t(channels));
                pendingAt = 0;
                return true;
            }
            if (rc == AVERROR_EOF) return false;
            if (rc != AVERROR(EAGAIN)) return false;
            // Once the null packet has been sent there is nothing left to feed, so a decoder still
            // asking for input is finished.
            if (eof) return false;
            rc = nextPacket();
            if (rc < 0) {
                // Any read error counts as the end of the audio, and the frames already inside the
                // decoder are still handed out.
                eof = true;
                avcodec_send_packet(dec, nullptr);
                continue;
            }
            // Other streams in the file, such as a cover picture, are read past.
            if (pkt->stream_index == stream)
                avcodec_send_packet(dec, pkt); // a bad packet is skipped
            av_packet_unref(pkt);
        }
        return false;
    }

    void read(qint32 frames, SampleBlock& out)
    {
        // The result may be shorter than asked for, and is empty at the end of the audio or when
        // nothing is open. Clearing keeps the block's memory, so a caller passing the same block
        // again avoids a new allocation.
        out.clear();
        if (!dec || frames <= 0) return;
        out.reserve(size_t(frames) * size_t(channels));
        const size_t want = size_t(frames) * size_t(channels);
        while (out.size() < want) {
            if (pendingAt >= pending.size() && !decodeMore()) break;
            size_t avail = pending.size() - pendingAt;
            // Frames before a seek's target are dropped here as they come out of the decoder, over
            // as many blocks as it takes. The loop then tests again, because the block may be used
            // up.
            if (skip > 0) {
                const size_t drop = std::min(avail, size_t(skip) * size_t(channels));
                pendingAt += drop;
                skip -= qint64(drop / size_t(channels));
                continue;
            }
            const size_t take = std::min(avail, want - out.size());
            out.insert(out.end(), pending.begin() + qsizetype(pendingAt), pending.begin() + qsizetype(pendingAt + take));
            pendingAt += take;
        }
        // Counts just what was handed out. Dropped frames are left out because the seek has
        // already set position to its target.
        position += qint64(out.size() / size_t(channels));
    }

    // From the start of the file, counting MPEG audio's frames without decoding them, to the
    // frame that holds the target; the decoder is then given that frame and the ones before it
    // that its bit reservoir and filters draw on, and what they give before the target is dropped.
    bool seekByFrames(qint64 target)
    {
        if (!rewind()) return false;
        // Layer III draws on up to 511 bytes of earlier frames (eight of the smallest) and each
        // frame's filters on the one before; sixteen frames cover both with room to spare.
        constexpr size_t kLeadIn = 16;
        const AVRational perFrame{1, rate};
        const AVStream* st = fmt->streams[stream];
        qint64 startSkip = 0;   // what the decoder drops at the start of the file
        qint64 at = 0;          // the frame the next packet starts at, counted before that drop
        qint64 firstQueued = 0; // the same for the first packet kept
        bool first = true, fromStart = true;
        std::deque<AVPacket*> kept;
        for (;;) {
            if (av_read_frame(fmt, pkt) < 0) {
                // The target lies beyond the audio: the reads end at once.
                for (AVPacket*& p : kept) av_packet_free(&p);
                eof = true;
                avcodec_send_packet(dec, nullptr);
                position = target;
                return true;
            }
            if (pkt->stream_index != stream) { av_packet_unref(pkt); continue; }
            const qint64 frames = av_rescale_q(pkt->duration, st->time_base, perFrame);
            if (frames <= 0) {
                // No sample count to go by: decode from the start instead.
                av_packet_unref(pkt);
                for (AVPacket*& p : kept) av_packet_free(&p);
                // Has to start from the beginning again, because the packets read so far have been
                // freed and the decoder never saw them.
                return seekByDecoding(target, true);
            }
            // The first packet may say how many samples the decoder is to drop at the start, in
            // the first four bytes of its side data. Targets are counted after that drop and
            // packets before it, which is why startSkip is added to the target below.
            if (first) {
                size_t size = 0;
                if (const uint8_t* sd = av_packet_get_side_data(pkt, AV_PKT_DATA_SKIP_SAMPLES, &size); sd && size >= 8)
                    startSkip = qint64(AV_RL32(sd));
                first = false;
            }
            AVPacket* p = av_packet_alloc();
            av_packet_move_ref(p, pkt);
            kept.push_back(p);
            // Keeps the packet just read and the sixteen before it. Each one let go moves
            // firstQueued forward by its length, so that always tells where the oldest kept packet
            // starts.
            if (kept.size() > kLeadIn + 1) {
                AVPacket* old = kept.front();
                kept.pop_front();
                firstQueued += av_rescale_q(old->duration, st->time_base, perFrame);
                av_packet_free(&old);
                fromStart = false;
            }
            at += frames;
            // With 1152-frame packets, a start drop of 1105 and target 44100, the sum is 45205 and
            // the loop stops after 40 packets, at 46080. Packets 23 to 39 are kept, firstQueued is
            // 26496, and 45205 - 26496 = 18709 frames are dropped after decoding.
            if (at > target + startSkip)
                break;
        }
        queued = std::move(kept);
        // From the first packet the decoder drops the start itself; from a later one, what lies
        // before the target is dropped here, the start's drop included.
        skip = fromStart ? target : target + startSkip - firstQueued;
        position = target;
        return true;
    }

    // Decoding and dropping up to the target, from where reading stands when the target lies
    // ahead, else from the start.
    bool seekByDecoding(qint64 target, bool fromStart)
    {
        if (fromStart || target < position) {
            if (!rewind()) return false;
        }
        // Added rather than assigned, since an earlier skip may not have been read past yet. After
        // a rewind both skip and position are 0, so this comes to the target itself.
        skip += target - position;
        position = target;
        return true;
    }

    bool seek(qint64 target)
    {
        // Fails when no file is open. A negative target is taken as 0; one past the end may still
        // succeed, and the reads after it give nothing.
        if (!fmt) return false;
        target = std::max<qint64>(0, target);
        const qint64 buffered = qint64(pending.size() - pendingAt) / channels;
        // A short way forward is covered by decoding and dropping, whatever the kind of file. With
        // 500 frames buffered at 44100 Hz this holds for jumps of up to 44600 frames, and a seek
        // to the current position costs nothing.
        if (target >= position && target - position <= buffered + rate) {
            skip += target - position; // on top of a skip not yet read past
            position = target;
            return true;
        }
        if (seekWay == swByFrames) return seekByFrames(target);
        if (seekWay == swByDecoding) return seekByDecoding(target, false);
        // Seek to the frame at or before it and decode forward from the position reached.
        AVStream* st = fmt->streams[stream];
        const qint64 ts = av_rescale_q(target, AVRational{1, rate}, st->time_base);
        // When the container cannot seek by time, going to byte 0 is tried before giving up.
        if (av_seek_frame(fmt, stream, ts, AVSEEK_FLAG_BACKWARD) < 0 &&
            av_seek_frame(fmt, stream, 0, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_BYTE) < 0)
            return false;
        // Clears out frames from the old place and also lets a decoder that has reached its end
        // take packets again.
        avcodec_flush_buffers(dec);
        eof = false;
        pending.clear();
        pendingAt = 0;
        // Decoding starts again at the first decoded frame's time stamp; without one, or past
        // the target, from the beginning.
        lastStart = -1;
        // Decoding one block shows where the container really landed. Landing on frame 40960 for
        // target 44100 leaves 3140 frames to drop, starting with the block just decoded.
        if (decodeMore() && lastStart >= 0 && lastStart <= target) {
            skip = target - lastStart;
        } else {
            // The landing place is unknown or too late, so everything from the beginning up to the
            // target is decoded and dropped: slower, but it does not depend on time stamps.
            if (av_seek_frame(fmt, stream, 0, AVSEEK_FLAG_BACKWARD) < 0) return false;
            avcodec_flush_buffers(dec);
            eof = false;
            pending.clear();
            pendingAt = 0;
            skip = target;
        }
        position = target;
        return true;
    }

    qint64 lastStart = -1;
};

IAudioFile::IAudioFile() : d(std::make_unique<Impl>())
{
    // FFmpeg's notes on damaged frames and doubtful formats go to the trace.
    RouteFfmpegLog();
}
// Defined here because unique_ptr needs the complete Impl to delete it, and that is known only in
// this file.
IAudioFile::~IAudioFile() = default;

bool IAudioFile::OpenFile(const QString& fileName, qint32, qint32)
{
    return d->open(fileName);
}
// While writing, this tells how much has been written so far. Part milliseconds are cut off, the
// result is held to 32 bits, and without a known rate it is 0.
qint32 IAudioFile::DurationMs() const
{
    const qint64 frames = d->writing ? d->written : d->length;
    const qint32 r = d->writing ? d->outRate : d->rate;
    return r > 0 ? qint32(std::min<qint64>(frames * 1000 / r, INT32_MAX)) : 0;
}
qint32 IAudioFile::LengthFrames() const
{
    return qint32(std::min<qint64>(d->writing ? d->written : d->length, INT32_MAX));
}
qint32 IAudioFile::SampleRate() const { return d->writing ? d->outRate : d->rate; }
qint32 IAudioFile::Channels() const { return d->writing ? d->outChannels : d->channels; }
bool IAudioFile::Seek(qint64 frame, qint32) { return d->seek(frame); }
SampleBlock IAudioFile::Read(qint32 frames)
{
    SampleBlock out;
    d->read(frames, out);
    return out;
}
void IAudioFile::Read(qint32 frames, SampleBlock& into) { d->read(frames, into); }
QString IAudioFile::LastError() const { return d->error; }

// Setting the tag back to 1 matters when an earlier template chose ADPCM; Create would otherwise
// still write that.
void IAudioFile::SetWavFormat(qint32 sampleRate, qint32 channels, qint16 bits)
{
    d->outRate = sampleRate;
    d->outChannels = channels;
    d->bits = bits;
    d->formatTag = 1;
}

// Takes over the output format of an existing WAV file. The format chunk must come straight after
// the RIFF header, because the fields are read at fixed places; the last one needed ends at byte
// 36.
bool IAudioFile::SetFormatFromTemplate(const QString& templateFile)
{
    QFile f(templateFile);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray h = f.read(64);
    if (h.size() < 36 || !h.startsWith("RIFF") || h.mid(8, 8) != "WAVEfmt ") return false;
    d->outChannels = qFromLittleEndian<quint16>(h.constData() + 22);
    d->outRate = qint32(qFromLittleEndian<quint32>(h.constData() + 24));
    d->bits = qFromLittleEndian<quint16>(h.constData() + 34);
    d->formatTag = 1;
    const quint16 tag = qFromLittleEndian<quint16>(h.constData() + 20);
    const quint32 fmtSize = qFromLittleEndian<quint32>(h.constData() + 16);
    if (tag == 17 && d->outChannels >= 1 && d->outChannels <= 2) {
        // The template's block size when it states a consistent one, else 256 bytes a channel.
        const qint32 ch = d->outChannels;
        // The frames-per-block field lies at bytes 38 and 39 and exists only in a format chunk of
        // at least 20 bytes.
        qint32 align = fmtSize >= 20 && h.size() >= 40 ? qFromLittleEndian<quint16>(h.constData() + 32) : 0;
        qint32 per = fmtSize >= 20 && h.size() >= 40 ? qFromLittleEndian<quint16>(h.constData() + 38) : 0;
        // A block must hold its 4-byte headers plus whole groups of 4 bytes a channel, which also
        // gives encodeImaBlock its multiple of 8 plus 1. For stereo, 512 bytes leave 504, a
        // multiple of 8, and 504 * 2 / 2 + 1 = 505 frames.
        if (align < 8 * ch || (align - 4 * ch) % (4 * ch) != 0 || per != (align - 4 * ch) * 2 / ch + 1) {
            align = 256 * ch;
            per = (align - 4 * ch) * 2 / ch + 1;
        }
        d->formatTag = 17;
        d->blockAlign = align;
        d->perBlock = per;
        d->bits = 4;
        return d->outRate > 0;
    }
    d->bits = 16; // samples are written as 16-bit PCM
    return d->outChannels > 0 && d->outRate > 0;
}

// With tag 1 Create writes bare samples; with another tag it uses the G.726 encoder, which works
// out its code size from the bit rate: 8000 Hz at 4 bits gives 32, that is 32000 bits a second.
void IAudioFile::SetHeaderlessFormat(qint32 formatTag, qint32 sampleRate, qint32 channels, qint16 bits)
{
    d->outRate = sampleRate;
    d->outChannels = channels;
    d->formatTag = formatTag;
    d->bits = bits;
    // A raw PCM file opened after this is read in this format.
    d->pcmRate = formatTag == 1 ? sampleRate : 0;
    // Zero for the other formats, so that a PCM format set earlier is not applied to the next file
    // opened.
    d->pcmChannels = formatTag == 1 ? channels : 0;
    // The ADPCM code size is the encoder's bit rate over its sample rate.
    d->bitRate = formatTag == 1 ? 0 : sampleRate * bits / 1000;
}

// Bit rates here and in the setters below are in thousands of bits a second. Create puts 128 in
// place of zero or less.
void IAudioFile::SetMp2Format(qint32 sampleRate, qint32 bitRate, qint32 channels)
{
    d->outRate = sampleRate; d->bitRate = bitRate; d->outChannels = channels;
}
void IAudioFile::SetMp3Settings(const IMp3EncoderSettings& s)
{
    d->outRate = s.SampleRate(); d->bitRate = s.BitRate(); d->outChannels = s.Channels();
}
void IAudioFile::SetOggFormat(qint32 sampleRate, qint32 channels, qint32 bitRate, qint32, qint32, bool)
{
    d->outRate = sampleRate; d->outChannels = channels; d->bitRate = bitRate;
}
void IAudioFile::SetWmaFormat(qint32 sampleRate, qint32 channels, qint32 bitRate)
{
    d->outRate = sampleRate; d->outChannels = channels; d->bitRate = bitRate;
}
void IAudioFile::SetInputFormat(qint32 sampleRate, qint32 channels)
{
    d->inRate = sampleRate; d->inChannels = channels;
}

namespace {
// Appends in little-endian order, as RIFF wants it, whatever the processor's own order.
void put32(QByteArray& b, quint32 v) { char c[4]; qToLittleEndian(v, c); b.append(c, 4); }
void put16(QByteArray& b, quint16 v) { char c[2]; qToLittleEndian(v, c); b.append(c, 2); }

QByteArray wavHeader(qint32 rate, qint32 channels, qint32 bits, quint32 dataBytes)
{
    return PcmWave::Header(rate, qint16(channels), qint16(bits), dataBytes);
}

// Gives 60 bytes whatever the lengths are, so Close can write the final header over the one Create
// put there.
QByteArray imaHeader(qint32 rate, qint32 channels, qint32 align, qint32 perBlock, quint32 frames, quint32 dataBytes)
{
    QByteArray b;
    b.append("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 28 for the format chunk, 12
    // for the fact chunk, 8 for the data chunk's head, then the data.
    put32(b, 4 + 28 + 12 + 8 + dataBytes);
    b.append("WAVEfmt ");
    put32(b, 20);
    put16(b, 17);
    put16(b, quint16(channels));
    put32(b, quint32(rate));
    // The average bytes a second: 44100 Hz with 256-byte blocks of 505 frames gives 22355. The
    // product is taken in 64 bits so that it cannot overflow.
    put32(b, quint32(quint64(rate) * quint32(align) / quint32(perBlock)));
    put16(b, quint16(align));
    put16(b, 4);
    // The number of extra bytes in the format chunk; they hold the frames per block that follow.
    put16(b, 2);
    put16(b, quint16(perBlock));
    b.append("fact");
    put32(b, 4);
    put32(b, frames);
    b.append("data");
    put32(b, dataBytes);
    return b;
}
} // namespace

bool IAudioFile::Create(const QString& fileName, qint32 fileType)
{
    d->closeRead();
    // An output still in progress is discarded, not finished, when a new one is begun.
    d->dropWrite();
    d->written = 0;
    d->dataBytes = 0;
    d->dest = QFileInfo(fileName).absoluteFilePath();
    if (d->outRate <= 0 || d->outChannels <= 0 || d->outChannels > 2) { d->error = "bad output format"; return false; }
    // The kind follows the file name's ending, in upper or lower case; an unknown ending gives a
    // WAV file.
    if (fileType == aftAny) {
        const QString ext = QFileInfo(fileName).suffix().toLower();
        fileType = ext == "mp3" ? aftMP3 : ext == "ogg" ? aftOgg : ext == "mp2" ? aftMP2 : ext == "wma" ? aftWMA : aftWAV;
    }
    d->type = fileType;
    d->headerless = fileType == aftHeaderless && d->formatTag == 1;
    if (fileType == aftWAV || d->headerless) {
        d->wav = std::make_unique<QSaveFile>(d->dest);
        const bool ima = !d->headerless && d->formatTag == 17;
        if (ima) {
            for (ImaChannel& c : d->ima) c = ImaChannel();
            d->imaPending.clear();
            d->imaBlock.resize(d->blockAlign);
        }
        // The lengths are not known yet, so the header goes out with zeros to keep its place.
        // Headerless output starts straight with the samples.
        const QByteArray head = d->headerless ? QByteArray()
                                : ima ? imaHeader(d->outRate, d->outChannels, d->blockAlign, d->perBlock, 0, 0)
                                      : wavHeader(d->outRate, d->outChannels, 16, 0);
        if (!d->wav->open(QIODevice::WriteOnly) || d->wav->write(head) != head.size()) {
            d->error = d->wav->errorString();
            d->wav->cancelWriting();
            d->wav.reset();
            return false;
        }
        d->writing = true;
        return true;
    }
    const char* encName = nullptr;
    const char* muxName = nullptr;
    if (fileType == aftMP3) { encName = "libmp3lame"; muxName = "mp3"; }
    else if (fileType == aftOgg || fileType == aftOggRecording) { encName = "libvorbis"; muxName = "ogg"; }
    else if (fileType == aftMP2) { encName = "mp2"; muxName = "mp2"; }
    else if (fileType == aftWMA) { encName = "wmav2"; muxName = "asf"; }
    else if (fileType == aftHeaderless) { encName = "g726"; muxName = "g726"; }
    else { d->error = "no encoder for this kind of file"; return false; }
    // Asked for by name, since FFmpeg may have more than one encoder for the same codec.
    const AVCodec* codec = avcodec_find_encoder_by_name(encName);
    if (!codec) { d->error = QString("FFmpeg has no %1 encoder").arg(encName); return false; }
    d->part = partName(d->dest);
    const QByteArray partPath = QFile::encodeName(d->part);
    // Every failure after this point goes through here, so the encoder is freed, the temporary
    // file removed and the destination left untouched.
    auto fail = [&](const QString& why) { d->error = why; d->dropWrite(); return false; };
    // The container is named outright because the temporary file's ending would not tell FFmpeg
    // which one to use.
    if (avformat_alloc_output_context2(&d->ofmt, nullptr, muxName, partPath.constData()) < 0 || !d->ofmt)
        return fail("cannot make the output");
    d->enc = avcodec_alloc_context3(codec);
    d->enc->sample_rate = d->outRate;
    av_channel_layout_default(&d->enc->ch_layout, d->outChannels);
    d->enc->bit_rate = qint64(d->bitRate > 0 ? d->bitRate : 128) * 1000;
    d->enc->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    // A 16-bit format is taken when the encoder has one, as it is closest to what Write receives.
    // Otherwise the encoder's first format stays, as with libvorbis, which takes floating point.
    for (const AVSampleFormat* f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
        if (*f == AV_SAMPLE_FMT_S16P || *f == AV_SAMPLE_FMT_S16) { d->enc->sample_fmt = *f; break; }
    // Has to be set before the encoder is opened, because that is when it decides where its
    // headers go.
    if (d->ofmt->oformat->flags & AVFMT_GLOBALHEADER) d->enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int rc = avcodec_open2(d->enc, codec, nullptr);
    if (rc < 0) return fail("the encoder refused the format: " + avText(rc));
    AVStream* st = avformat_new_stream(d->ofmt, nullptr);
    if (!st || avcodec_parameters_from_context(st->codecpar, d->enc) < 0) return fail("cannot make the stream");
    st->time_base = AVRational{1, d->outRate};
    if ((rc = avio_open(&d->ofmt->pb, partPath.constData(), AVIO_FLAG_WRITE)) < 0) return fail(avText(rc));
    if ((rc = avformat_write_header(d->ofmt, nullptr)) < 0) return fail(avText(rc));
    AVChannelLayout layout;
    av_channel_layout_default(&layout, d->outChannels);
    rc = swr_alloc_set_opts2(&d->encSwr, &layout, d->enc->sample_fmt, d->outRate, &layout, AV_SAMPLE_FMT_S16, d->outRate, 0, nullptr);
    av_channel_layout_uninit(&layout);
    if (rc < 0 || swr_init(d->encSwr) < 0) return fail("cannot convert the samples");
    // 4096 frames is only the starting size; the fifo grows when more is written to it.
    d->fifo = av_audio_fifo_alloc(d->enc->sample_fmt, d->outChannels, 4096);
    d->encFrame = av_frame_alloc();
    d->encPts = 0;
    // Set last, so Write refuses samples unless every step above has worked.
    d->writing = true;
    return true;
}

namespace {
// Takes all finished packets from the encoder and writes them. EAGAIN (more input wanted) and EOF
// (flushed) are both normal ends, so true does not mean that a packet was written.
bool drainPackets(AVFormatContext* ofmt, AVCodecContext* enc, AVStream* st)
{
    AVPacket* p = av_packet_alloc();
    bool ok = true;
    for (;;) {
        const int rc = avcodec_receive_packet(enc, p);
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) break;
        if (rc < 0) { ok = false; break; }
        // The muxer may have changed the stream's time base when the header was written, so the
        // stamps are always converted to the one it has now.
        av_packet_rescale_ts(p, enc->time_base, st->time_base);
        p->stream_index = st->index;
        if (av_interleaved_write_frame(ofmt, p) < 0) { ok = false; break; }
    }
    av_packet_free(&p);
    return ok;
}
} // namespace

bool IAudioFile::Write(const qint16* samples, qsizetype count)
{
    // The count is in samples, not frames. An empty call does nothing and just tells whether an
    // output is open.
    if (!d->writing || count <= 0) return d->writing;
    const qint64 frames = count / d->outChannels;
    if (d->wav && d->formatTag == 17) {
        d->imaPending.insert(d->imaPending.end(), samples, samples + frames * d->outChannels);
        const size_t blockSamples = size_t(d->perBlock) * size_t(d->outChannels);
        size_t at = 0;
        bool good = true;
        // Writes as many whole blocks as have gathered. With 505 frames a block, 1200 waiting
        // frames give two blocks and leave 190 for the next call.
        for (; good && d->imaPending.size() - at >= blockSamples; at += blockSamples)
            good = d->writeImaBlock(d->imaPending.data() + at);
        d->imaPending.erase(d->imaPending.begin(), d->imaPending.begin() + qsizetype(at));
        if (!good) return false;
        d->written += frames;
        return true;
    }
    if (d->wav) {
        const qint64 bytes = frames * d->outChannels * 2;
        // The RIFF size is the data plus 36 bytes and has to fit in 32 bits. It is checked before
        // writing, so a refused call leaves the file as it was.
        if (d->dataBytes + bytes > qint64(0xFFFFFFFFu - 36)) { d->error = "more audio than a WAV file holds"; return false; }
        if (d->wav->write(reinterpret_cast<const char*>(samples), bytes) != bytes) { d->error = d->wav->errorString(); return false; }
        d->dataBytes += bytes;
        d->written += frames;
        return true;
    }
    // Into the encoder's sample layout, then whole encoder frames out of the queue.
    uint8_t** planes = nullptr;
    if (av_samples_alloc_array_and_samples(&planes, nullptr, d->outChannels, int(frames), d->enc->sample_fmt, 0) < 0) return false;
    const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(samples)};
    const int got = swr_convert(d->encSwr, planes, int(frames), in, int(frames));
    if (got > 0) av_audio_fifo_write(d->fifo, reinterpret_cast<void**>(planes), got);
    // All planes lie in one allocation that starts at the first plane, so one call frees the
    // samples and a second the array of pointers.
    av_freep(&planes[0]);
    av_freep(&planes);
    d->written += frames;
    // Encoders want frames of their own fixed size; 0 means that any size will do, and 1152 is
    // then used. Samples short of a full frame wait in the fifo for the next Write or for Close.
    const int frameSize = d->enc->frame_size > 0 ? d->enc->frame_size : 1152;
    AVStream* st = d->ofmt->streams[0];
    while (av_audio_fifo_size(d->fifo) >= frameSize) {
        AVFrame* f = d->encFrame;
        // The encoder may still hold the buffer of the last frame, so every round lets it go and
        // gets a new one.
        av_frame_unref(f);
        f->nb_samples = frameSize;
        f->format = d->enc->sample_fmt;
        av_channel_layout_copy(&f->ch_layout, &d->enc->ch_layout);
        f->sample_rate = d->outRate;
        if (av_frame_get_buffer(f, 0) < 0) return false;
        av_audio_fifo_read(d->fifo, reinterpret_cast<void**>(f->data), frameSize);
        f->pts = d->encPts;
        d->encPts += frameSize;
        if (avcodec_send_frame(d->enc, f) < 0 || !drainPackets(d->ofmt, d->enc, st)) { d->error = "encoding failed"; return false; }
    }
    return true;
}

bool IAudioFile::Close()
{
    // When nothing is being written this simply ends the reading and reports success.
    if (!d->writing) { d->closeRead(); return true; }
    bool ok = true;
    if (d->wav && d->formatTag == 17) {
        // The last block is filled out by holding its last sample; the fact chunk gives the true length.
        if (!d->imaPending.empty()) {
            const size_t blockSamples = size_t(d->perBlock) * size_t(d->outChannels);
            const size_t have = d->imaPending.size();
            d->imaPending.resize(blockSamples);
            // Looks back one whole frame, so left is filled from left and right from right. With
            // 190 frames waiting in a 505-frame block, 315 are added; the header still gets the
            // count without them.
            for (size_t i = have; i < blockSamples; ++i) d->imaPending[i] = d->imaPending[i - size_t(d->outChannels)];
            ok = d->writeImaBlock(d->imaPending.data());
            d->imaPending.clear();
        }
        const QByteArray head = imaHeader(d->outRate, d->outChannels, d->blockAlign, d->perBlock, quint32(d->written),
                                          quint32(d->dataBytes));
        // The final header replaces the placeholder, and commit then puts the file in place. The
        // first step to fail stops the rest, so an incomplete file does not replace the
        // destination.
        ok = ok && d->wav->seek(0) && d->wav->write(head) == head.size() && d->wav->commit();
        if (!ok) { if (d->error.isEmpty()) d->error = d->wav->errorString(); d->wav->cancelWriting(); }
        d->wav.reset();
    } else if (d->wav) {
        const QByteArray head = wavHeader(d->outRate, d->outChannels, 16, quint32(d->dataBytes));
        ok = d->headerless || (d->wav->seek(0) && d->wav->write(head) == head.size());
        ok = ok && d->wav->commit();
        if (!ok) d->error = d->wav->errorString();
        d->wav.reset();
    } else {
        AVStream* st = d->ofmt->streams[0];
        const int left = av_audio_fifo_size(d->fifo);
        // The last encoder frame may be shorter than the others, so the rest needs no padding.
        if (left > 0) {
            AVFrame* f = d->encFrame;
            av_frame_unref(f);
            f->nb_samples = left;
            f->format = d->enc->sample_fmt;
            av_channel_layout_copy(&f->ch_layout, &d->enc->ch_layout);
            f->sample_rate = d->outRate;
            ok = av_frame_get_buffer(f, 0) >= 0;
            if (ok) {
                av_audio_fifo_read(d->fifo, reinterpret_cast<void**>(f->data), left);
                f->pts = d->encPts;
                ok = avcodec_send_frame(d->enc, f) >= 0 && drainPackets(d->ofmt, d->enc, st);
            }
        }
        // The null frame makes the encoder give up the packets it still holds. They must be
        // written before the trailer, which completes the file.
        ok = ok && avcodec_send_frame(d->enc, nullptr) >= 0 && drainPackets(d->ofmt, d->enc, st);
        ok = ok && av_write_trailer(d->ofmt) >= 0;
        // Buffered data reaches the disk here, so a failure counts. The rename below has to wait
        // until the file is closed.
        ok = ok && avio_closep(&d->ofmt->pb) >= 0;
        d->freeEncoder();
        if (ok && !putInPlace(d->part, d->dest)) { ok = false; d->error = "cannot replace " + d->dest; }
        if (!ok) QFile::remove(d->part);
        d->part.clear();
    }
    d->writing = false;
    // Once writing is off the getters read these fields, so they go on describing the file just
    // written.
    d->length = d->written;
    d->rate = d->outRate;
    d->channels = d->outChannels;
    return ok;
}

void IAudioFile::Discard()
{
    d->dropWrite();
    d->closeRead();
}

// Reads the number before the first space: "128 kbps" sets 128. Text without a leading number, or
// one outside 1 to 320, leaves the bit rate as it was.
void IAudioCompressor::SetProfileText(const QString& text)
{
    bool ok = false;
    const qint32 kbps = text.section(' ', 0, 0).toInt(&ok);
    if (ok && kbps > 0 && kbps <= 320) mBitRate = kbps;
}

bool IAudioCompressor::Create(const QString& fileName)
{
    mFile.SetWmaFormat(mRate, mChannels, mBitRate);
    mFile.SetInputFormat(mRate, mChannels);
    return mFile.Create(fileName, aftWMA);
}

bool IAudioFileInfo::Open(const QString& fileName)
{
    // Cleared first, so a failed open does not leave the last file's values behind.
    mKind = 0; mLayer = 0; mChannels = mRate = mTag = 0; mBitRate = mSamples = 0;
    mDescription.clear(); mTags.clear();
    RouteFfmpegLog();
    AVFormatContext* fmt = nullptr;
    if (OpenAudioInput(&fmt, fileName) < 0) return false;
    bool ok = avformat_find_stream_info(fmt, nullptr) >= 0;
    const int si = ok ? av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) : -1;
    if (si >= 0) {
        const AVStream* st = fmt->streams[si];
        const AVCodecParameters* p = st->codecpar;
        mChannels = p->ch_layout.nb_channels;
        mRate = p->sample_rate;
        // When the stream does not state its bit rate, that of the whole container stands in.
        mBitRate = p->bit_rate > 0 ? p->bit_rate : fmt->bit_rate;
        if (st->duration > 0 && st->duration != AV_NOPTS_VALUE && mRate > 0)
            mSamples = av_rescale_q(st->duration, st->time_base, AVRational{1, mRate});
        else if (fmt->duration > 0)
            mSamples = av_rescale(fmt->duration, mRate, AV_TIME_BASE);
        if (HasDecodedLength(p->codec_id)) {
            if (const qint64 decoded = DecodedFrames(fileName); decoded >= 0)
                mSamples = decoded;
        }
        const QString demux = QString::fromLatin1(fmt->iformat->name);
        // MPEG, Vorbis and Windows Media audio are sorted by codec even inside a WAV file. Codecs
        // without a case here count by their container: a WAV file gives kind 1 with its format
        // tag, anything else stays at 0.
        switch (p->codec_id) {
        case AV_CODEC_ID_MP3: mKind = 4; mLayer = 3; break;
        case AV_CODEC_ID_MP2: mKind = 2; mLayer = 2; break;
        case AV_CODEC_ID_MP1: mKind = 2; mLayer = 1; break;
        case AV_CODEC_ID_VORBIS: mKind = 3; break;
        case AV_CODEC_ID_WMAV1: case AV_CODEC_ID_WMAV2: case AV_CODEC_ID_WMAPRO: mKind = 6; break;
        case AV_CODEC_ID_ADPCM_IMA_WAV: mKind = demux == "wav" ? 1 : 0; mTag = 17; break;
        default:
            if (demux == "wav") { mKind = 1; mTag = p->codec_tag > 0 ? qint32(p->codec_tag) : 1; }
            break;
        }
        if (mKind == 1 && mTag == 0) mTag = 1;
        mDescription = QString::fromLatin1(avcodec_get_name(p->codec_id));
        const AVDictionaryEntry* e = nullptr;
        // An empty key with this flag matches every entry, and passing the last entry back in
        // moves on to the next.
        while ((e = av_dict_get(fmt->metadata, "", e, AV_DICT_IGNORE_SUFFIX)))
            mTags.insert(QString::fromUtf8(e->key), QString::fromUtf8(e->value));
    }
    avformat_close_input(&fmt);
    return si >= 0;
}

// Replaces the tags without encoding again: the packets are copied into a new container beside the
// file, which then takes its place.
bool IAudioFileInfo::WriteInfo(const QString& fileName) const
{
    const QString dest = QFileInfo(fileName).absoluteFilePath();
    RouteFfmpegLog();
    AVFormatContext* in = nullptr;
    // The "file:" prefix keeps FFmpeg from taking a name with a colon in it for a protocol.
    if (avformat_open_input(&in, ("file:" + QFile::encodeName(dest)).constData(), nullptr, nullptr) < 0) return false;
    bool ok = avformat_find_stream_info(in, nullptr) >= 0;
    const QString part = partName(dest);
    const QByteArray partPath = QFile::encodeName(part);
    AVFormatContext* out = nullptr;
    // The same container as the file has, by its name.
    ok = ok && avformat_alloc_output_context2(&out, nullptr, nullptr, QFile::encodeName(dest).constData()) >= 0 && out;
    for (unsigned i = 0; ok && i < in->nb_streams; ++i) {
        AVStream* st = avformat_new_stream(out, nullptr);
        ok = st && avcodec_parameters_copy(st->codecpar, in->streams[i]->codecpar) >= 0;
        // The codec tag belongs to the old container; 0 lets the muxer choose its own. Streams are
        // made in the same order as in the source, so a packet's stream index is good for both.
        if (ok) { st->codecpar->codec_tag = 0; st->time_base = in->streams[i]->time_base; }
    }
    if (ok) {
        // Must come before the header is written. The file's old entries are not copied over, so
        // whatever should stay has to be in mTags, which Open fills.
        for (auto it = mTags.cbegin(); it != mTags.cend(); ++it)
            av_dict_set(&out->metadata, it.key().toUtf8().constData(), it.value().toUtf8().constData(), 0);
        ok = avio_open(&out->pb, partPath.constData(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(out, nullptr) >= 0;
    }
    AVPacket* pkt = av_packet_alloc();
    while (ok && av_read_frame(in, pkt) >= 0) {
        AVStream* is = in->streams[pkt->stream_index];
        av_packet_rescale_ts(pkt, is->time_base, out->streams[pkt->stream_index]->time_base);
        // The byte position was that in the source file; -1 marks it as unknown in the new one.
        pkt->pos = -1;
        ok = av_interleaved_write_frame(out, pkt) >= 0;
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    if (ok) ok = av_write_trailer(out) >= 0;
    if (out) {
        if (out->pb && avio_closep(&out->pb) < 0) ok = false;
        avformat_free_context(out);
    }
    avformat_close_input(&in);
    // Both files are closed by now. If any step failed, the part file is removed and the original
    // stays as it was.
    ok = ok && putInPlace(part, dest);
    if (!ok) QFile::remove(part);
    return ok;
}

struct IAudioFormatConverter::Impl {
    qint32 inRate = 44100, inCh = 2, outRate = 44100, outCh = 2;
    SwrContext* swr = nullptr;
    ~Impl() { if (swr) swr_free(&swr); }
};

IAudioFormatConverter::IAudioFormatConverter() : d(std::make_unique<Impl>()) {}
IAudioFormatConverter::~IAudioFormatConverter() = default;
// A new format reaches the converter at the next Prepare. Convert calls that itself only when
// there is no converter yet, so a change after the first Convert needs a Prepare of its own.
void IAudioFormatConverter::SetInputFormat(qint32 r, qint32 c) { d->inRate = r; d->inCh = c; }
void IAudioFormatConverter::SetOutputFormat(qint32 r, qint32 c) { d->outRate = r; d->outCh = c; }

qint32 IAudioFormatConverter::Prepare(qint32)
{
    // Drops the old converter with any samples it still holds; call Flush first if those are
    // wanted.
    if (d->swr) swr_free(&d->swr);
    AVChannelLayout in, out;
    av_channel_layout_default(&in, d->inCh);
    av_channel_layout_default(&out, d->outCh);
    int rc = swr_alloc_set_opts2(&d->swr, &out, AV_SAMPLE_FMT_S16, d->outRate, &in, AV_SAMPLE_FMT_S16, d->inRate, 0, nullptr);
    if (rc >= 0 && d->inCh == 1 && d->outCh == 2) {
        const double both[2] = {1.0, 1.0}; // mono plays at its own level on both sides
        // The matrix has to be set after the options and before swr_init. It has one row per
        // output channel, here left and right, each taking the one input at full level.
        rc = swr_set_matrix(d->swr, both, 1);
    }
    if (rc >= 0) rc = swr_init(d->swr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    return rc < 0 ? rc : 0;
}

QByteArray IAudioFormatConverter::Convert(const SampleBlock& in)
{
    if (!d->swr && Prepare() < 0) return {};
    const int inFrames = int(in.size() / size_t(d->inCh));
    // An upper limit that counts samples held from earlier calls, with a little to spare; the
    // block is cut to the true length afterwards. When the rate changes, some input stays inside
    // until the next call or Flush.
    const int cap = swr_get_out_samples(d->swr, inFrames) + 16;
    QByteArray out(qsizetype(cap) * d->outCh * 2, Qt::Uninitialized);
    uint8_t* o[1] = {reinterpret_cast<uint8_t*>(out.data())};
    const uint8_t* i[1] = {reinterpret_cast<const uint8_t*>(in.data())};
    const int got = swr_convert(d->swr, o, cap, i, inFrames);
    out.resize(got > 0 ? qsizetype(got) * d->outCh * 2 : 0);
    return out;
}

QByteArray IAudioFormatConverter::Flush()
{
    QByteArray all;
    if (!d->swr)
        return all;
    // A null input asks for what the converter still holds, and this repeats until nothing more
    // comes.
    for (;;) {
        const int cap = swr_get_out_samples(d->swr, 0) + 16;
        QByteArray out(qsizetype(cap) * d->outCh * 2, Qt::Uninitialized);
        uint8_t* o[1] = {reinterpret_cast<uint8_t*>(out.data())};
        const int got = swr_convert(d->swr, o, cap, nullptr, 0);
        if (got <= 0)
            break;
        all.append(out.constData(), qsizetype(got) * d->outCh * 2);
    }
    // Drained: the next stream starts without this one's history.
    Prepare();
    return all;
}

namespace {
inline qint16 toSample(float v)
{
    // Without branches, so whole blocks go through vector instructions.
    v = std::min(std::max(v, -32768.0f), 32767.0f);
    // copysign gives the half the sign of the value, so the cut towards zero rounds both sides
    // alike: 0.5 becomes 1 and -0.5 becomes -1.
    return qint16(int(v + std::copysign(0.5f, v)));
}

// One channel of a first-order high-pass, every step-th sample from first.
void highPass(qint16* p, size_t count, size_t step, float a)
{
    // Starting from the first sample instead of 0 makes the first output 0, so a constant offset
    // causes no jump: a block of all 1000 comes out as all 0.
    float prevIn = p[0], prevOut = 0;
    for (size_t i = 0; i < count; ++i) {
        const float x = p[i * step];
        prevOut = a * prevOut + a * (x - prevIn);
        prevIn = x;
        p[i * step] = toSample(prevOut);
    }
}
} // namespace

void IAudioProcessor::Filter(SampleBlock& block, qint32 lowHz, qint32) const
{
    // Without a cut-off frequency the block is left as it is. The filter starts afresh on each
    // call, so audio filtered in two pieces differs from the same audio filtered in one.
    if (lowHz <= 0 || block.empty()) return;
    const float rc = float(1.0 / (2.0 * M_PI * lowHz));
    // The share of the last output that is kept: 50 Hz at 44100 samples a second gives about
    // 0.993, and a higher cut-off gives less.
    const float a = rc / (rc + 1.0f / float(mRate));
    const size_t ch = size_t(mChannels);
    const size_t frames = block.size() / ch;
    if (frames == 0) return;
    if (ch == 2) {
        // Both channels in one pass: two independent chains keep the processor busy.
        qint16* p = block.data();
        float inL = p[0], inR = p[1], outL = 0, outR = 0;
        for (size_t f = 0; f < frames; ++f) {
            const float xl = p[2 * f], xr = p[2 * f + 1];
            outL = a * outL + a * (xl - inL);
            outR = a * outR + a * (xr - inR);
            inL = xl;
            inR = xr;
            p[2 * f] = toSample(outL);
            p[2 * f + 1] = toSample(outR);
        }
        return;
    }
    for (size_t c = 0; c < ch; ++c) highPass(block.data() + c, frames, ch, a);
}

// 0 dB is 100 percent, -20 dB is 10 and -6 dB about 50.
float IAudioProcessor::DecibelsToPercent(float db) const
{
    return float(100.0 * std::pow(10.0, double(db) / 20.0));
}

qint32 IAudioProcessor::PercentToLevel(float percent) const
{
    if (!(percent >= 0)) percent = 0; // a NaN too
    // Held to 100 percent, which is 32767. 50 percent is 16383.5 and rounds to 16384.
    return qint32(std::lround(std::min(double(percent), 100.0) / 100.0 * 32767.0));
}

namespace {
// One channel at the level is enough. The sample is widened before abs, so -32768 gives 32768,
// which 16 bits could not hold. At level 0 every frame counts as loud, and the trims then remove
// no whole frame.
bool loud(const SampleBlock& b, size_t frame, qint32 ch, qint32 level)
{
    for (qint32 c = 0; c < ch; ++c)
        if (std::abs(qint32(b[frame * size_t(ch) + size_t(c)])) >= level) return true;
    return false;
}
} // namespace

void IAudioProcessor::TrimStart(SampleBlock& block, qint32 level, qint32) const
{
    const size_t frames = block.size() / size_t(mChannels);
    size_t f = 0;
    while (f < frames && !loud(block, f, mChannels, level)) ++f;
    // Cuts whole frames, so the channels stay in step. A block with no loud frame ends up empty.
    block.erase(block.begin(), block.begin() + qsizetype(f * size_t(mChannels)));
    block.resize(block.size() / size_t(mChannels) * size_t(mChannels));
}

void IAudioProcessor::TrimEnd(SampleBlock& block, qint32 level, qint32) const
{
    // The division leaves out an incomplete frame at the end, so that is cut off too, even when
    // nothing else is.
    size_t f = block.size() / size_t(mChannels);
    while (f > 0 && !loud(block, f - 1, mChannels, level)) --f;
    block.resize(f * size_t(mChannels));
}

void IAudioProcessor::Scale(SampleBlock& block, float percent) const
{
    // Over 100 percent makes the block louder, and toSample holds what goes past 16 bits at the
    // limit.
    const float g = percent / 100.0f;
    for (qint16& s : block) s = toSample(float(s) * g);
}

SampleBlock IAudioProcessor::Mix(const SampleBlock& block, float volume, const SampleBlock& pending, float pendingVolume) const
{
    // The result is as long as the shorter block; the rest of the longer one is left out.
    const size_t n = std::min(block.size(), pending.size());
    SampleBlock out(n);
    const double a = double(volume) / 100.0, b = double(pendingVolume) / 100.0;
    // Limited only after adding: 30000 and 10000 at full volume make 40000, which is held to
    // 32767.
    for (size_t i = 0; i < n; ++i) out[i] = clip16(block[i] * a + pending[i] * b);
    return out;
}

} // namespace platform
