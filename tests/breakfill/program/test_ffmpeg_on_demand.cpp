// The program's FFmpeg is loaded on the first call, not at the start, and each call reaches
// the library's own function: files are opened and read, errors come back as FFmpeg's codes,
// and the resampler (a library of its own) converts.
extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libswresample/swresample.h>
}

#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Searches the text of the process's memory map, which names the files mapped into it. False also
// comes back if the map cannot be opened, so a false before a call proves something only together
// with a true for the same name after it.
bool mapped(const char* library)
{
    QFile maps("/proc/self/maps");
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

// A mono 16-bit PCM WAV file of Frames samples at Rate.
QByteArray wav(int rate, int frames)
{
    // Both sizes follow from two bytes per frame: 800 frames give 1600 data bytes and a RIFF size
    // of 1636, where 36 is the header after the size field itself.
    QByteArray b;
    auto u32 = [&](quint32 v) { char c[4]; qToLittleEndian(v, c); b.append(c, 4); };
    auto u16 = [&](quint16 v) { char c[2]; qToLittleEndian(v, c); b.append(c, 2); };
    b += "RIFF"; u32(36 + frames * 2); b += "WAVEfmt "; u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    b += "data"; u32(frames * 2);
    // A sawtooth that climbs from -10000 to 9500 in steps of 500 and starts again after 40 frames,
    // so it stays within 16 bits.
    for (int i = 0; i < frames; ++i)
        u16(quint16(qint16((i % 40) * 500 - 10000)));
    return b;
}

} // namespace

TEST(FfmpegOnDemand, TheLibraryIsLoadedOnTheFirstCallAndReadsAFile)
{
    // This holds while nothing earlier in the same process has called the library, so it must come
    // before the first FFmpeg call.
    EXPECT_FALSE(mapped("libavformat.so")) << "FFmpeg is not among the program's libraries";
    bftest::TempDataRoot root;
    const QString path = root.File("tone.wav");
    ASSERT_TRUE(bftest::WriteFile(path, wav(8000, 800)));
    AVFormatContext* ctx = nullptr;
    ASSERT_EQ(avformat_open_input(&ctx, QFile::encodeName(path).constData(), nullptr, nullptr), 0);
    EXPECT_TRUE(mapped("libavformat.so"));
    ASSERT_GE(avformat_find_stream_info(ctx, nullptr), 0);
    const int stream = av_find_best_stream(ctx, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    ASSERT_GE(stream, 0);
    EXPECT_EQ(ctx->streams[stream]->codecpar->sample_rate, 8000);
    EXPECT_EQ(ctx->streams[stream]->codecpar->ch_layout.nb_channels, 1);
    AVPacket* packet = av_packet_alloc();
    ASSERT_NE(packet, nullptr);
    int bytes = 0;
    // Adds up payload bytes without the file header: 800 frames of two bytes make 1600. Each
    // packet's data is released before the next read reuses the packet.
    while (av_read_frame(ctx, packet) >= 0) {
        bytes += packet->size;
        av_packet_unref(packet);
    }
    EXPECT_EQ(bytes, 1600) << "every sample read";
    av_packet_free(&packet);
    EXPECT_EQ(packet, nullptr);
    avformat_close_input(&ctx);
    EXPECT_EQ(ctx, nullptr);
}

TEST(FfmpegOnDemand, FailuresComeBackAsTheLibrarysCodesAndTexts)
{
    bftest::TempDataRoot root;
    AVFormatContext* ctx = nullptr;
    const int missing = avformat_open_input(&ctx, QFile::encodeName(root.File("none.wav")).constData(), nullptr, nullptr);
    EXPECT_EQ(missing, AVERROR(ENOENT));
    EXPECT_EQ(ctx, nullptr);
    char text[128] = {};
    // Zero means a description was found. For an unknown code the function still fills in a
    // general text, so the check on the text alone would not be enough.
    EXPECT_EQ(av_strerror(missing, text, sizeof text), 0);
    EXPECT_STRNE(text, "") << "a text that says why";
}

TEST(FfmpegOnDemand, TheResamplerConvertsMonoToStereo)
{
    AVChannelLayout mono{}, stereo{};
    av_channel_layout_default(&mono, 1);
    av_channel_layout_default(&stereo, 2);
    SwrContext* swr = nullptr;
    // Output settings come before input settings. Rate and sample format are equal on both sides,
    // so just the channel layout changes and the four frames come out of a single call.
    ASSERT_EQ(swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, 8000, &mono, AV_SAMPLE_FMT_S16, 8000, 0, nullptr), 0);
    ASSERT_EQ(swr_init(swr), 0);
    const std::vector<qint16> in = {1000, -2000, 3000, -4000};
    // Two values per frame plus 16 spare make 24, passed on below as room for 12 frames, because
    // the resampler counts samples per channel.
    std::vector<qint16> out(2 * in.size() + 16, 0);
    const uint8_t* inputs[] = {reinterpret_cast<const uint8_t*>(in.data())};
    uint8_t* outputs[] = {reinterpret_cast<uint8_t*>(out.data())};
    const int converted = swr_convert(swr, outputs, int(out.size() / 2), inputs, int(in.size()));
    EXPECT_EQ(converted, int(in.size()));
    for (int i = 0; i < converted; ++i)
        EXPECT_EQ(out[2 * i], out[2 * i + 1]) << "both channels carry the mono sample " << i;
    // An untouched buffer of zeros would also have equal channels, so this shows that something
    // was written.
    EXPECT_NE(out[0], 0);
    swr_free(&swr);
    EXPECT_EQ(swr, nullptr);
    av_channel_layout_uninit(&mono);
    av_channel_layout_uninit(&stereo);
}
