// FFmpeg for the program, loaded when it first reads, converts or writes audio instead of at
// every start: FFmpeg and the hundred codec libraries under it cost the start more than all
// the rest of the program (see OnDemand.h).
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include "breakfill/OnDemand.h"

namespace {

// The libraries by the names their headers were built for; avformat brings avcodec and avutil.
BF_ON_DEMAND_FAMILY(ffmpeg, "FFmpeg", "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
                    "libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR))

} // namespace

extern "C" {

// Sizes in the FIFO calls are samples per channel, not bytes or total values. nb_samples is only
// the initial room, as a write enlarges the FIFO when needed.
AVAudioFifo* av_audio_fifo_alloc(enum AVSampleFormat sample_fmt, int channels, int nb_samples)
{
    BF_ON_DEMAND_CALL(ffmpeg(), av_audio_fifo_alloc, sample_fmt, channels, nb_samples);
}

void av_audio_fifo_free(AVAudioFifo* af)
{
    BF_ON_DEMAND_CALL(ffmpeg(), av_audio_fifo_free, af);
}

// May return fewer samples than asked when the FIFO holds less. data points to one plane for
// packed formats and one for each channel for planar ones.
int av_audio_fifo_read(AVAudioFifo* af, void** data, int nb_samples)
{
    BF_ON_DEMAND_CALL(ffmpeg(), av_audio_fifo_read, af, data, nb_samples);
}

int av_audio_fifo_size(AVAudioFifo* af)
{
    BF_ON_DEMAND_CALL(ffmpeg(), av_audio_fifo_size, af);
}

int av_audio_fifo_write(AVAudioFifo* af, void** data, int nb_samples)
{
    BF_ON_DEMAND_CALL(ffmpeg(), av_audio_fifo_write, af, data, nb_samples);
}

// A plain struct assignment would share the channel map of a custom layout, and both copies would
// then free it. This call releases what dst held and duplicates the map.
int av_channel_layout_copy(AVChannelLayout* dst, const AVChannelLayout* src)
{
    BF_ON_DEMAND_CALL(ffmpeg(), av_channel_layout_copy, dst, src);
}

void av_channel_layout_default(AVChannelLayout* ch_layout, int nb_channels)
{
    BF_ON_DEMAND_CALL(ffmpeg(), av_channel_layout_default, ch_layout, nb_channels);
}

void av_channel_layout_uninit(AVChannelLayout* channel_layout)
{
    BF_ON_DEMAND_CALL(ffmpeg(), av_channel_layout_uninit, channel_layout);
}

void av_dict_free(AVDictionary** m)
{
    BF_ON_DEMAND_CALL(ffmpeg(), av_dict_free, m);
}

// Passing the previous result as prev continues the search after it, which is how a whole
// dictionary is walked.
AVDictionaryEntry* av_dict_get(const AVDictionary* m, const char* key, const AVDictionaryEntry* prev, int flags)
{
    BF_ON_DEMAND_CALL(ffmpeg(), av_dict_get, m, key, prev, flags);
}

// Creates the dictionary when *pm is null, and a null value removes the key. The dictionary's
// address can change, hence the double pointer.
int av_dict_set(AVDictionary** pm, const char* key, const char* value, int flags)
{
    BF_ON_DEMAND_CALL(ffmpeg(), av_dict_set, pm, key, value, flags);
}

// Returns a stream index or a negative error, so 0 is a valid find.
int av_find_best_stream(AVFormatContext* ic, enum AVMediaType type, int wanted_stream_nb, int related_stream, const AVCodec** decoder_ret, int flags)
{
    BF_ON_DEMAND_CALL(ffmpeg(), av_find_best_stream, ic, type, wanted_stream_nb, related_stream, decoder_ret, flags);
}

AVFrame* av_frame_alloc(void)
{
    BF_ON_DEMAND_CALL(ffmpeg(), av_frame_alloc);
}

void av_frame_free(AVFrame** frame)
{
    BF_ON_DEMAND_CALL(ffmpeg(), av_frame_free, frame);
}

// The frame's sample format, sample count and channel layout must be set beforehand, since the
// buffer size is worked out from them.
int av_frame_get_buffer(AVFrame* frame, int align)
{
    BF_ON_DEMAND_CALL(ffmpeg(), av_frame_get_buffer, frame, align);
}

// Drops the data but keeps the frame itself for reuse, whereas av_frame_free gives up both.
void av_frame_unref(AVFrame* frame)
{
    BF_ON_DEMAND_CALL(ffmpeg(), av_frame_unref, frame);
}

// ptr is the address of the pointer to free, which is also set to null. As the type is void*, the
// compiler accepts the pointer itself by mistake.
void av_freep(void* ptr)
{
    BF_ON_DEMAND_CALL(ffmpeg(), av_freep, ptr);
}

int av_get_bytes_per_sample(enum AVSampleFormat sample_fmt)
{
    BF_ON_DEMAND_CALL(ffmpeg(), av_get_bytes_per_sample, sample_fmt);
}

// Takes over the packet's reference and leaves it blank, so the packet can be refilled. A null
// packet flushes the interleaving queue.
int av_interleaved_write_frame(AVFormatContext* s, AVPacket* pkt)
{
    BF_ON_DEMAND_CALL(ffmpeg(), av_interleaved_write_frame, s, pkt);
}

// This setting goes through the family like the rest, so calling it at program start would bring
// the libraries in there.
void av_log_set_level(int level)
{
    BF_ON_DEMAND_CALL(ffmpeg(), av_log_set_level, level);
}

void av_log_set_callback(void (*callback)(void*, int, const char*, va_list))
{
    BF_ON_DEMAND_CALL(ffmpeg(), av_log_set_callback, callback);
}

// print_prefix carries state between calls: it records whether the last text ended a line, so the
// caller must keep it. The va_list is used up by the call.
int av_log_format_line2(void* ptr, int level, const char* fmt, va_list vl, char* line, int line_size, int* print_prefix)
{
    BF_ON_DEMAND_CALL(ffmpeg(), av_log_format_line2, ptr, level, fmt, vl, line, line_size, print_prefix);
}

AVPacket* av_packet_alloc(void)
{
    BF_ON_DEMAND_CALL(ffmpeg(), av_packet_alloc);
}

void av_packet_free(AVPacket** pkt)
{
    BF_ON_DEMAND_CALL(ffmpeg(), av_packet_free, pkt);
}

uint8_t* av_packet_get_side_data(const AVPacket* pkt, enum AVPacketSideDataType type, size_t* size)
{
    BF_ON_DEMAND_CALL(ffmpeg(), av_packet_get_side_data, pkt, type, size);
}

// Converts the packet's timestamps and duration: a pts of 48000 in 1/48000 units becomes 1000 in
// 1/1000 units.
void av_packet_rescale_ts(AVPacket* pkt, AVRational tb_src, AVRational tb_dst)
{
    BF_ON_DEMAND_CALL(ffmpeg(), av_packet_rescale_ts, pkt, tb_src, tb_dst);
}

void av_packet_unref(AVPacket* pkt)
{
    BF_ON_DEMAND_CALL(ffmpeg(), av_packet_unref, pkt);
}

// Returns a negative value at the end of the file as well as on errors. Each packet read must be
// released with av_packet_unref before the next.
int av_read_frame(AVFormatContext* s, AVPacket* pkt)
{
    BF_ON_DEMAND_CALL(ffmpeg(), av_read_frame, s, pkt);
}

// Computes a * b / c rounded to nearest without overflowing in the product: 1000 samples at 44100
// Hz give av_rescale(1000, 48000, 44100) = 1088.
int64_t av_rescale(int64_t a, int64_t b, int64_t c)
{
    BF_ON_DEMAND_CALL(ffmpeg(), av_rescale, a, b, c);
}

int64_t av_rescale_q(int64_t a, AVRational bq, AVRational cq)
{
    BF_ON_DEMAND_CALL(ffmpeg(), av_rescale_q, a, bq, cq);
}

// Makes two allocations, the pointer array and the sample block its first entry points to. Free
// the block first, then the array, or the block's address is lost.
int av_samples_alloc_array_and_samples(uint8_t*** audio_data, int* linesize, int nb_channels, int nb_samples, enum AVSampleFormat sample_fmt, int align)
{
    BF_ON_DEMAND_CALL(ffmpeg(), av_samples_alloc_array_and_samples, audio_data, linesize, nb_channels, nb_samples, sample_fmt, align);
}

const AVInputFormat* av_find_input_format(const char* short_name)
{
    BF_ON_DEMAND_CALL(ffmpeg(), av_find_input_format, short_name);
}

// dst is overwritten without being released, so it must be blank; src is blank afterwards.
void av_packet_move_ref(AVPacket* dst, AVPacket* src)
{
    BF_ON_DEMAND_CALL(ffmpeg(), av_packet_move_ref, dst, src);
}

// Moves only the demuxer. An open decoder still holds data from the old position until
// avcodec_flush_buffers is called.
int av_seek_frame(AVFormatContext* s, int stream_index, int64_t timestamp, int flags)
{
    BF_ON_DEMAND_CALL(ffmpeg(), av_seek_frame, s, stream_index, timestamp, flags);
}

int av_strerror(int errnum, char* errbuf, size_t errbuf_size)
{
    BF_ON_DEMAND_CALL(ffmpeg(), av_strerror, errnum, errbuf, errbuf_size);
}

// Valid only after avformat_write_header has succeeded, and needed before the output is closed.
int av_write_trailer(AVFormatContext* s)
{
    BF_ON_DEMAND_CALL(ffmpeg(), av_write_trailer, s);
}

AVCodecContext* avcodec_alloc_context3(const AVCodec* codec)
{
    BF_ON_DEMAND_CALL(ffmpeg(), avcodec_alloc_context3, codec);
}

const AVCodec* avcodec_find_encoder_by_name(const char* name)
{
    BF_ON_DEMAND_CALL(ffmpeg(), avcodec_find_encoder_by_name, name);
}

void avcodec_flush_buffers(AVCodecContext* avctx)
{
    BF_ON_DEMAND_CALL(ffmpeg(), avcodec_flush_buffers, avctx);
}

void avcodec_free_context(AVCodecContext** avctx)
{
    BF_ON_DEMAND_CALL(ffmpeg(), avcodec_free_context, avctx);
}

const char* avcodec_get_name(enum AVCodecID id)
{
    BF_ON_DEMAND_CALL(ffmpeg(), avcodec_get_name, id);
}

int avcodec_open2(AVCodecContext* avctx, const AVCodec* codec, AVDictionary** options)
{
    BF_ON_DEMAND_CALL(ffmpeg(), avcodec_open2, avctx, codec, options);
}

int avcodec_parameters_copy(AVCodecParameters* dst, const AVCodecParameters* src)
{
    BF_ON_DEMAND_CALL(ffmpeg(), avcodec_parameters_copy, dst, src);
}

int avcodec_parameters_from_context(AVCodecParameters* par, const AVCodecContext* codec)
{
    BF_ON_DEMAND_CALL(ffmpeg(), avcodec_parameters_from_context, par, codec);
}

// Runs in the opposite direction to avcodec_parameters_from_context: this one prepares a decoder
// before avcodec_open2, the other describes an opened encoder to its output stream.
int avcodec_parameters_to_context(AVCodecContext* codec, const AVCodecParameters* par)
{
    BF_ON_DEMAND_CALL(ffmpeg(), avcodec_parameters_to_context, codec, par);
}

// AVERROR(EAGAIN) means that more input is needed and AVERROR_EOF that the decoder is drained. One
// packet can yield several frames, so callers loop until one of these.
int avcodec_receive_frame(AVCodecContext* avctx, AVFrame* frame)
{
    BF_ON_DEMAND_CALL(ffmpeg(), avcodec_receive_frame, avctx, frame);
}

int avcodec_receive_packet(AVCodecContext* avctx, AVPacket* avpkt)
{
    BF_ON_DEMAND_CALL(ffmpeg(), avcodec_receive_packet, avctx, avpkt);
}

// A null frame begins draining, after which avcodec_receive_packet hands out the delayed packets.
int avcodec_send_frame(AVCodecContext* avctx, const AVFrame* frame)
{
    BF_ON_DEMAND_CALL(ffmpeg(), avcodec_send_frame, avctx, frame);
}

int avcodec_send_packet(AVCodecContext* avctx, const AVPacket* avpkt)
{
    BF_ON_DEMAND_CALL(ffmpeg(), avcodec_send_packet, avctx, avpkt);
}

int avformat_alloc_output_context2(AVFormatContext** ctx, const AVOutputFormat* oformat, const char* format_name, const char* filename)
{
    BF_ON_DEMAND_CALL(ffmpeg(), avformat_alloc_output_context2, ctx, oformat, format_name, filename);
}

void avformat_close_input(AVFormatContext** s)
{
    BF_ON_DEMAND_CALL(ffmpeg(), avformat_close_input, s);
}

int avformat_find_stream_info(AVFormatContext* ic, AVDictionary** options)
{
    BF_ON_DEMAND_CALL(ffmpeg(), avformat_find_stream_info, ic, options);
}

void avformat_free_context(AVFormatContext* s)
{
    BF_ON_DEMAND_CALL(ffmpeg(), avformat_free_context, s);
}

AVStream* avformat_new_stream(AVFormatContext* s, const AVCodec* c)
{
    BF_ON_DEMAND_CALL(ffmpeg(), avformat_new_stream, s, c);
}

// On failure a context passed in through *ps is freed and the pointer set to null. Entries left in
// options are those that were not recognised.
int avformat_open_input(AVFormatContext** ps, const char* url, const AVInputFormat* fmt, AVDictionary** options)
{
    BF_ON_DEMAND_CALL(ffmpeg(), avformat_open_input, ps, url, fmt, options);
}

int avformat_write_header(AVFormatContext* s, AVDictionary** options)
{
    BF_ON_DEMAND_CALL(ffmpeg(), avformat_write_header, s, options);
}

int avio_closep(AVIOContext** s)
{
    BF_ON_DEMAND_CALL(ffmpeg(), avio_closep, s);
}

int avio_open(AVIOContext** s, const char* url, int flags)
{
    BF_ON_DEMAND_CALL(ffmpeg(), avio_open, s, url, flags);
}

// Allocates a context when *ps is null and otherwise reconfigures it. Either way swr_init must
// follow before any conversion.
int swr_alloc_set_opts2(struct SwrContext** ps, AVChannelLayout* out_ch_layout, enum AVSampleFormat out_sample_fmt, int out_sample_rate, AVChannelLayout* in_ch_layout, enum AVSampleFormat in_sample_fmt, int in_sample_rate, int log_offset, void* log_ctx)
{
    BF_ON_DEMAND_CALL(ffmpeg(), swr_alloc_set_opts2, ps, out_ch_layout, out_sample_fmt, out_sample_rate, in_ch_layout, in_sample_fmt, in_sample_rate, log_offset, log_ctx);
}

// Counts are per channel, and out_count is the room available. Input that does not fit is
// buffered, and null input flushes what is left.
int swr_convert(struct SwrContext* s, uint8_t** out, int out_count, const uint8_t** in, int in_count)
{
    BF_ON_DEMAND_CALL(ffmpeg(), swr_convert, s, out, out_count, in, in_count);
}

void swr_free(struct SwrContext** s)
{
    BF_ON_DEMAND_CALL(ffmpeg(), swr_free, s);
}

// Gives an upper bound that includes buffered samples, so it suits sizing the output buffer; the
// true count comes from swr_convert.
int swr_get_out_samples(struct SwrContext* s, int in_samples)
{
    BF_ON_DEMAND_CALL(ffmpeg(), swr_get_out_samples, s, in_samples);
}

int swr_init(struct SwrContext* s)
{
    BF_ON_DEMAND_CALL(ffmpeg(), swr_init, s);
}

// Must come between swr_alloc_set_opts2 and swr_init. The weight of input i in output o is
// matrix[i + stride * o], so stereo to mono could use {0.5, 0.5} with stride 2.
int swr_set_matrix(struct SwrContext* s, const double* matrix, int stride)
{
    BF_ON_DEMAND_CALL(ffmpeg(), swr_set_matrix, s, matrix, stride);
}

} // extern "C"
