/*
 * Exercises the audio file classes end to end: writing and reading files, seeking, format
 * conversion, level processing and length reporting. Test sound comes from two generators, a ramp
 * for exact comparison and a 1 kHz tone for lossy formats, where only level, length or noise can
 * be compared. Writers are used in a fixed order: set the file format and the input format,
 * Create, Write in blocks, then Close, which puts the finished file under its name. Several tests
 * run the ffmpeg command as an independent coder or decoder, so it has to be on the path.
 */
#include "platform/audio/AudioFileObjects.h"
#include "platform/audio/PcmWave.h"
#include "platform/playout/AudioProbe.h"
#include "platform/playout/IAudioFormat.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cmath>

using platform::SampleBlock;

namespace {

// Frame i of channel c holds (7i + 1000c) modulo 30000, less 15000, so frame 0 in stereo is -15000
// and -14000. Neighbouring frames and the two channels differ, which makes a read that is one
// frame off or has its channels swapped fail. The pattern repeats after 30000 frames.
SampleBlock ramp(qint32 frames, qint32 channels)
{
    SampleBlock s(size_t(frames) * size_t(channels));
    for (qint32 i = 0; i < frames; ++i)
        for (qint32 c = 0; c < channels; ++c)
            s[size_t(i) * size_t(channels) + size_t(c)] = qint16((i * 7 + c * 1000) % 30000 - 15000);
    return s;
}

// A 1 kHz sine, identical in each channel. The amplitude is a share of full scale, so 0.5 peaks
// near 16384. The frame count is rounded, which lets a caller pass frames divided by rate and get
// exactly that many frames back.
SampleBlock tone(qint32 rate, qint32 channels, double seconds, double amplitude)
{
    const qint32 frames = qint32(std::lround(seconds * rate));
    SampleBlock s(size_t(frames) * size_t(channels));
    for (qint32 i = 0; i < frames; ++i)
        for (qint32 c = 0; c < channels; ++c)
            s[size_t(i) * size_t(channels) + size_t(c)] = qint16(std::lround(amplitude * 32767 * std::sin(2 * M_PI * 1000 * i / rate)));
    return s;
}

// Input and file format are the same, so the samples are stored unchanged. The chain stops at the
// first failure, so a file whose Write failed is not closed and put under its name.
bool writeWav(const QString& path, qint32 rate, qint32 channels, const SampleBlock& s)
{
    platform::IAudioFile f;
    f.SetWavFormat(rate, channels, 16);
    f.SetInputFormat(rate, channels);
    return f.Create(path, platform::aftWAV) && f.Write(s) && f.Close();
}

// Read takes a number of frames and returns interleaved samples; an empty block marks the end. A
// file that cannot be opened also gives an empty result, so callers have to compare content or
// size.
SampleBlock readAll(const QString& path)
{
    platform::IAudioFile f;
    SampleBlock all;
    if (!f.OpenFile(path)) return all;
    for (;;) {
        const SampleBlock b = f.Read(10000);
        if (b.empty()) break;
        all.insert(all.end(), b.begin(), b.end());
    }
    return all;
}

// The output format follows from the extension of the target name, and -y replaces an existing
// file without asking. The result is also false when the program cannot be started or runs longer
// than a minute.
bool ffmpeg(const QString& in, const QString& out)
{
    QProcess p;
    p.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-i", in, out});
    return p.waitForFinished(60000) && p.exitCode() == 0;
}

} // namespace

TEST(AudioFileObjects, WavWrittenCompleteOrNotAtAll)
{
    bftest::TempDataRoot root;
    const QString path = root.File("cart.wav");
    const SampleBlock s = ramp(30000, 2);
    ASSERT_TRUE(writeWav(path, 48000, 2, s));
    platform::PcmWave w;
    ASSERT_TRUE(platform::PcmWave::Read(path, w));
    EXPECT_EQ(w.SampleRate, 48000);
    EXPECT_EQ(w.Channels, 2);
    // 30000 stereo frames are 60000 samples of two bytes, so 120000 bytes are expected.
    EXPECT_EQ(w.Samples.size(), qsizetype(s.size() * 2));
    EXPECT_EQ(readAll(path), s);

    // Another file of the name being written: the old one is whole until the new one is closed,
    // and stays when it is dropped.
    const QByteArray before = bftest::ReadFile(path);
    platform::IAudioFile f;
    f.SetWavFormat(22050, 1, 16);
    ASSERT_TRUE(f.Create(path, platform::aftWAV));
    ASSERT_TRUE(f.Write(ramp(1000, 1)));
    EXPECT_EQ(bftest::ReadFile(path), before);
    f.Discard();
    EXPECT_EQ(bftest::ReadFile(path), before);
    // Hidden files are listed too, so that a working file left behind under a dot name would be
    // noticed.
    EXPECT_EQ(QDir(root.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{"cart.wav"});

    platform::IAudioFile g;
    g.SetWavFormat(22050, 1, 16);
    // Create fails when the folder is missing; the same object is then used again for the opening
    // checks.
    EXPECT_FALSE(g.Create(root.File("no/folder/x.wav"), platform::aftWAV));
    EXPECT_FALSE(g.OpenFile(root.File("missing.wav")));
    ASSERT_TRUE(bftest::WriteFile(root.File("junk.wav"), QByteArray(500, 'q')));
    EXPECT_FALSE(g.OpenFile(root.File("junk.wav")));
}

TEST(AudioFileObjects, SeekReadsFromTheExactFrame)
{
    bftest::TempDataRoot root;
    const SampleBlock s = ramp(200000, 2);
    ASSERT_TRUE(writeWav(root.File("a.wav"), 44100, 2, s));
    ASSERT_TRUE(ffmpeg(root.File("a.wav"), root.File("a.flac")));
    // FLAC is lossless, so its decoded samples must match the ramp as exactly as plain PCM does,
    // even though a seek has to land inside compressed blocks.
    for (const QString name : {"a.wav", "a.flac"}) {
        platform::IAudioFile f;
        ASSERT_TRUE(f.OpenFile(root.File(name)));
        EXPECT_EQ(f.LengthFrames(), 200000) << name.toStdString();
        // Two forward seeks in a row, with nothing read between them, add up.
        ASSERT_TRUE(f.Seek(10, 3));
        ASSERT_TRUE(f.Seek(25, 3));
        const SampleBlock first = f.Read(2);
        ASSERT_EQ(first.size(), 4u);
        // Index 50 in stereo is the left sample of frame 25, the frame named by the second seek.
        EXPECT_EQ(first[0], s[50]);
        // The positions jump forward and back, touch frame 0 and end close to the last frame, so a
        // seek cannot rely on the reader standing before its target.
        for (qint64 at : {qint64(150000), qint64(3), qint64(99999), qint64(0), qint64(199990)}) {
            ASSERT_TRUE(f.Seek(at, 3));
            const SampleBlock b = f.Read(20);
            // Twenty frames are 40 samples, but from frame 199990 only ten frames are left: 400000
            // - 399980 = 20 samples.
            const size_t n = std::min<size_t>(40, s.size() - size_t(at) * 2);
            ASSERT_EQ(b.size(), n) << name.toStdString() << " " << at;
            EXPECT_TRUE(std::equal(b.begin(), b.end(), s.begin() + qsizetype(at * 2))) << name.toStdString() << " " << at;
        }
    }
}

TEST(AudioFileObjects, CompressedWritersAndInformation)
{
    bftest::TempDataRoot root;
    const SampleBlock s = tone(44100, 2, 3.0, 0.5);
    const struct { const char* name; qint32 type; qint16 kind; } cases[] = {
        {"c.mp3", platform::aftMP3, 4}, {"c.ogg", platform::aftOgg, 3}, {"c.mp2", platform::aftMP2, 2},
    };
    for (const auto& c : cases) {
        platform::IAudioFile f;
        platform::IMp3EncoderSettings mp3;
        mp3.SetBitRate(160);
        mp3.SetChannels(2);
        mp3.SetSampleRate(44100);
        // Each compressed type has its own call for the file format, while the input format is set
        // the same way for all three.
        if (c.type == platform::aftMP3) f.SetMp3Settings(mp3);
        else if (c.type == platform::aftOgg) f.SetOggFormat(44100, 2, 128, 0, 0, true);
        else f.SetMp2Format(44100, 192, 2);
        f.SetInputFormat(44100, 2);
        ASSERT_TRUE(f.Create(root.File(c.name), c.type)) << c.name << f.LastError().toStdString();
        // The step is one second of stereo, 88200 samples. This Write overload counts samples, not
        // frames, and the minimum keeps the last block inside the buffer.
        for (size_t at = 0; at < s.size(); at += 44100 * 2)
            ASSERT_TRUE(f.Write(s.data() + at, qsizetype(std::min<size_t>(44100 * 2, s.size() - at))));
        ASSERT_TRUE(f.Close()) << c.name;
        platform::IAudioFileInfo info;
        ASSERT_TRUE(info.Open(root.File(c.name))) << c.name;
        EXPECT_EQ(info.CodecKind(), c.kind) << c.name;
        EXPECT_EQ(info.SampleRate(), 44100);
        EXPECT_EQ(info.Channels(), 2);
        EXPECT_GT(info.BitRate(), 0);
        // Coders of this kind work in blocks of samples and may add some at the ends, so the
        // length may differ by 80 ms, about three MP3 frames of 1152 samples.
        EXPECT_NEAR(double(readAll(root.File(c.name)).size()) / 2 / 44100, 3.0, 0.08) << c.name;
    }
    platform::IAudioFileInfo wav;
    ASSERT_TRUE(writeWav(root.File("w.wav"), 8000, 1, tone(8000, 1, 0.5, 0.3)));
    ASSERT_TRUE(wav.Open(root.File("w.wav")));
    EXPECT_TRUE(wav.IsWAV());
    EXPECT_EQ(wav.FormatTag(), 1);
    // Half a second at 8000 Hz is 4000 samples, and format tag 1 above is plain PCM.
    EXPECT_EQ(wav.Samples(), 4000);
    EXPECT_FALSE(wav.Open(root.File("missing.wav")));
}

TEST(AudioFileObjects, ConverterResamplesAndRemixes)
{
    platform::IAudioFormatConverter c;
    c.SetInputFormat(44100, 2);
    c.SetOutputFormat(22050, 1);
    ASSERT_EQ(c.Prepare(1), 0);
    const SampleBlock in = tone(44100, 2, 2.0, 0.5);
    qint64 frames = 0;
    int peak = 0;
    // Two seconds are 176400 samples, exactly two steps of 88200, so the end iterator cannot pass
    // the end of the input.
    for (size_t at = 0; at < in.size(); at += 88200) {
        const QByteArray out = c.Convert(SampleBlock(in.begin() + qsizetype(at), in.begin() + qsizetype(at + 88200)));
        frames += out.size() / 2;
        const auto* p = reinterpret_cast<const qint16*>(out.constData());
        for (qsizetype i = 0; i < out.size() / 2; ++i) peak = std::max(peak, std::abs(int(p[i])));
    }
    // Two seconds at 22050 Hz are 44100 frames. Nothing is flushed here, so the slack of 64 leaves
    // room for frames the resampler still holds back.
    EXPECT_NEAR(double(frames), 44100.0, 64.0);
    // Both input channels carry the same tone, so mixing them to mono has to keep the peak at 0.5
    // and not add them up to full scale.
    EXPECT_NEAR(peak / 32767.0, 0.5, 0.02);

    platform::IAudioFormatConverter up;
    up.SetInputFormat(22050, 1);
    up.SetOutputFormat(44100, 2);
    up.Prepare();
    const QByteArray out = up.Convert(tone(22050, 1, 1.0, 0.5));
    // An output frame is two channels of two bytes, hence the division by 4.
    EXPECT_NEAR(double(out.size() / 4), 44100.0, 64.0);
    const auto* p = reinterpret_cast<const qint16*>(out.constData());
    int stereoPeak = 0;
    for (qsizetype i = 0; i < out.size() / 2; ++i) stereoPeak = std::max(stereoPeak, std::abs(int(p[i])));
    EXPECT_NEAR(stereoPeak / 32767.0, 0.5, 0.02); // mono at the same level on both sides
}

// A conversion fed in blocks and flushed ends with every sample: as many frames as the rates
// make of the input, the tone going on to the last of them.
TEST(AudioFileObjects, AFlushedConversionEndsWithEverySample)
{
    struct Case { qint32 inRate, inCh, outRate, outCh; size_t block; };
    // The block sizes, given in frames, do not divide the inputs evenly, so the last Convert call
    // gets a shorter block. 1.5 seconds at 44100 Hz are 66150 frames: sixteen blocks of 4096 and a
    // rest of 614.
    for (const Case& c : {Case{44100, 2, 22050, 1, 4096}, Case{22050, 1, 44100, 2, 1000}, Case{44100, 2, 48000, 2, 65536},
                          Case{48000, 1, 44100, 1, 777}}) {
        platform::IAudioFormatConverter conv;
        conv.SetInputFormat(c.inRate, c.inCh);
        conv.SetOutputFormat(c.outRate, c.outCh);
        ASSERT_EQ(conv.Prepare(), 0);
        const SampleBlock in = tone(c.inRate, c.inCh, 1.5, 0.5);
        QByteArray out;
        for (size_t at = 0; at < in.size(); at += c.block * size_t(c.inCh))
            out += conv.Convert(SampleBlock(in.begin() + qsizetype(at),
                                            in.begin() + qsizetype(std::min(in.size(), at + c.block * size_t(c.inCh)))));
        out += conv.Flush();
        // The input lasts 1.5 seconds, so an output rate of 22050 calls for 33075 frames, give or
        // take one for rounding.
        const qint64 frames = out.size() / 2 / c.outCh, want = std::llround(1.5 * c.outRate);
        EXPECT_LE(std::abs(frames - want), 1) << c.inRate << " to " << c.outRate;
        // The last 5 ms still hold the tone.
        const auto* p = reinterpret_cast<const qint16*>(out.constData());
        int tail = 0;
        // The output rate divided by 200 is 5 ms, five periods of the tone. Its peak lies near
        // 16384, so a tail of silence or of a fading filter would stay below the 10000 asked for.
        for (qint64 i = (frames - c.outRate / 200) * c.outCh; i < frames * c.outCh; ++i) tail = std::max(tail, std::abs(int(p[i])));
        EXPECT_GT(tail, 10000) << c.inRate << " to " << c.outRate;
        // Flushed, the converter starts the next stream afresh.
        const QByteArray again = conv.Convert(in);
        EXPECT_GT(again.size(), 0);
    }
}

TEST(AudioFileObjects, ProcessorTrimsWholeFramesScalesAndMixes)
{
    platform::IAudioProcessor p;
    p.SetChannels(2);
    p.SetSampleRate(8000);
    SampleBlock b = {0, 0, 10, -10, 0, 900, 5, 5, 1000, 0, 3, 3};
    SampleBlock start = b;
    // The first frame with a sample reaching 900 is the third, {0, 900}. Cutting goes by whole
    // frames, so its silent left sample stays and the channels do not change places.
    p.TrimStart(start, 900, 0);
    EXPECT_EQ(start, (SampleBlock{0, 900, 5, 5, 1000, 0, 3, 3}));
    SampleBlock end = b;
    // From the end, the last frame reaching the level is {1000, 0}; only {3, 3} after it goes.
    p.TrimEnd(end, 900, 0);
    EXPECT_EQ(end, (SampleBlock{0, 0, 10, -10, 0, 900, 5, 5, 1000, 0}));
    SampleBlock quiet = {1, 2, 3, 4};
    // When no sample reaches the level, the whole block is removed.
    p.TrimStart(quiet, 900, 0);
    EXPECT_TRUE(quiet.empty());
    SampleBlock loud = {20000, -20000, 100, -32768};
    // Doubling 20000 gives 40000, beyond 16 bits, so the result is held at 32767; without that it
    // would wrap to a negative value.
    p.Scale(loud, 200);
    EXPECT_EQ(loud, (SampleBlock{32767, -32768, 200, -32768}));
    // Each sample is half of one plus half of the other: 500 + 200 = 700 and 1000 + 200 = 1200.
    // The third has no partner, so the result is as long as the shorter input.
    EXPECT_EQ(p.Mix({1000, 2000, 3000}, 50, {400, 400}, 50), (SampleBlock{700, 1200}));
    // Decibels are turned into an amplitude share: 10 to the power of -6.0206 / 20 is 0.5, thus 50
    // percent.
    EXPECT_NEAR(p.DecibelsToPercent(-6.0206f), 50.0, 0.01);
    EXPECT_EQ(p.PercentToLevel(100), 32767);
    // 5 percent of 32767 is 1638.35, which comes out as 1638.
    EXPECT_EQ(p.PercentToLevel(5), 1638);
    // The level filter takes out an offset.
    SampleBlock dc(8000 * 2, 5000);
    // The block is one second of a constant value in stereo, long enough for the filter to settle
    // before the last sample is looked at.
    p.Filter(dc, 150, 390);
    EXPECT_LT(std::abs(int(dc.back())), 10);
}

namespace {
quint32 u32(const QByteArray& b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
quint16 u16(const QByteArray& b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }

// An IMA ADPCM template as the format chooser leaves it: the format chunk and an empty data chunk.
QByteArray imaTemplate(quint32 rate, quint16 ch, quint16 align)
{
    QByteArray b("RIFF");
    auto p32 = [&](quint32 v) { char c[4]; qToLittleEndian(v, c); b.append(c, 4); };
    auto p16 = [&](quint16 v) { char c[2]; qToLittleEndian(v, c); b.append(c, 2); };
    // Each channel spends 4 bytes of a block on a header that already holds one sample, and the
    // rest on 4-bit samples, two a byte. Mono with 256 bytes gives 252 x 2 + 1 = 505, and stereo
    // with 512 gives 504 x 2 / 2 + 1 = 505.
    const quint16 per = quint16((align - 4 * ch) * 2 / ch + 1);
    p32(40);
    b.append("WAVEfmt ");
    // Tag 17 is IMA ADPCM. The chunk is 20 bytes, not 16, because a 2-byte extension with its own
    // size in front carries the samples per block. The byte rate follows from whole blocks: 22050
    // x 256 / 505 = 11177.
    p32(20); p16(17); p16(ch); p32(rate); p32(quint32(quint64(rate) * align / per)); p16(align); p16(4); p16(2); p16(per);
    b.append("data");
    p32(0);
    return b;
}
} // namespace

// Written in IMA ADPCM and read back by FFmpeg's own decoder: Microsoft's layout, and the tone
// within what 4 bits a sample keep of it.
TEST(AudioFileObjects, ImaAdpcmWavDecodesBackToTheTone)
{
    bftest::TempDataRoot root;
    const struct { quint32 rate; quint16 ch; quint16 align; quint16 perBlock; qint32 frames; } cases[] = {
        {22050, 1, 256, 505, 22050 * 2 + 17},  // a partial last block
        {44100, 2, 512, 505, 505 * 40},        // whole blocks only
        {44100, 2, 2048, 2041, 44100},         // the block size a 44.1 kHz template names
        {8000, 1, 3, 0, 8000},                 // a template whose block size is none: 256 a channel
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz " << c.ch << " ch align " << c.align);
        const QString tmpl = root.File("template.wav");
        // An align of 3 is smaller than a block header and would make the samples per block wrap
        // to 65535. The template is therefore built with 256, and only the align field at offset
        // 32 is then overwritten with 3.
        QByteArray t = imaTemplate(c.rate, c.ch, c.align < 8 ? 256 : c.align);
        if (c.align < 8) qToLittleEndian<quint16>(c.align, t.data() + 32);
        ASSERT_TRUE(bftest::WriteFile(tmpl, t));
        const quint16 align = c.align < 8 ? quint16(256 * c.ch) : c.align;
        const quint16 per = c.perBlock ? c.perBlock : quint16((align - 4 * c.ch) * 2 / c.ch + 1);
        const SampleBlock s = tone(qint32(c.rate), c.ch, double(c.frames) / c.rate, 0.5);

        platform::IAudioFile f;
        ASSERT_TRUE(f.SetFormatFromTemplate(tmpl));
        f.SetInputFormat(qint32(c.rate), c.ch);
        const QString path = root.File("ima.wav");
        ASSERT_TRUE(f.Create(path, platform::aftWAV));
        // Pieces of 3000 frames match none of the block sizes, so the writer has to carry
        // unfinished blocks from one Write to the next.
        for (size_t at = 0; at < s.size(); at += 3000 * c.ch)
            ASSERT_TRUE(f.Write(s.data() + at, qsizetype(std::min<size_t>(3000 * c.ch, s.size() - at))));
        EXPECT_FALSE(QFile::exists(path)) << "nothing under the name until it is closed";
        ASSERT_TRUE(f.Close()) << f.LastError().toStdString();

        const QByteArray b = bftest::ReadFile(path);
        // Rounded up, since a partial block is written at full size: 44117 frames at 505 a block
        // make 88 blocks.
        const qint32 blocks = (c.frames + per - 1) / per;
        // The header takes 60 bytes: 12 for RIFF and WAVE, 28 for the format chunk, 12 for the
        // fact chunk and 8 for the data header. With 88 blocks of 256 bytes the file has 22588.
        ASSERT_EQ(b.size(), 60 + blocks * align);
        EXPECT_EQ(b.left(4), "RIFF");
        EXPECT_EQ(u32(b, 4), quint32(b.size() - 8));
        EXPECT_EQ(b.mid(8, 8), "WAVEfmt ");
        EXPECT_EQ(u32(b, 16), 20u);
        EXPECT_EQ(u16(b, 20), 17);
        EXPECT_EQ(u16(b, 22), c.ch);
        EXPECT_EQ(u32(b, 24), c.rate);
        EXPECT_EQ(u32(b, 28), quint32(quint64(c.rate) * align / per));
        EXPECT_EQ(u16(b, 32), align);
        EXPECT_EQ(u16(b, 34), 4);
        EXPECT_EQ(u16(b, 36), 2);
        EXPECT_EQ(u16(b, 38), per);
        EXPECT_EQ(b.mid(40, 4), "fact");
        EXPECT_EQ(u32(b, 44), 4u);
        // The fact chunk stores the true frame count, 44117 in the first case, and not the 88 x
        // 505 = 44440 the blocks have room for.
        EXPECT_EQ(u32(b, 48), quint32(c.frames));
        EXPECT_EQ(b.mid(52, 4), "data");
        EXPECT_EQ(u32(b, 56), quint32(blocks * align));
        // Each block opens with every channel's first sample exactly.
        for (qint32 k = 0; k < blocks; k += std::max(1, blocks / 5))
            for (qint32 ch = 0; ch < c.ch; ++ch)
                EXPECT_EQ(qint16(u16(b, 60 + k * align + 4 * ch)), s[size_t(k) * per * c.ch + size_t(ch)]) << k;

        const QString back = root.File("back.wav");
        ASSERT_TRUE(ffmpeg(path, back));
        platform::PcmWave w;
        ASSERT_TRUE(platform::PcmWave::Read(back, w));
        EXPECT_EQ(w.Channels, qint16(c.ch));
        EXPECT_EQ(w.SampleRate, qint32(c.rate));
        const qsizetype got = w.Samples.size() / 2;
        ASSERT_GE(got, qsizetype(s.size()));
        // The decoder may hand out the padding of the last block too, so the result can be longer,
        // but by less than one block.
        EXPECT_LT(got, qsizetype(s.size()) + qsizetype(per) * c.ch);
        const qint16* d = reinterpret_cast<const qint16*>(w.Samples.constData());
        double signal = 0, noise = 0;
        int worst = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            const double e = double(d[i]) - s[i];
            signal += double(s[i]) * s[i];
            noise += e * e;
            // The step size needs a few samples to grow to the tone at the very start.
            if (i >= 64 * size_t(c.ch)) worst = std::max(worst, int(std::abs(e)));
        }
        // The noise is raised to at least 1 so that a perfect match does not divide by zero.
        const double snr = 10 * std::log10(signal / std::max(noise, 1.0));
        // A 1 kHz tone at half scale: about 21 dB at 8 kHz, 30 at 22 kHz, 34 and more at 44.1 kHz.
        EXPECT_GT(snr, c.rate >= 44100 ? 32.0 : c.rate >= 22050 ? 27.0 : 18.0);
        EXPECT_LT(worst, c.rate >= 22050 ? 1000 : 2500);
        // The padding of the last block holds the last sample.
        if (got > qsizetype(s.size())) {
            EXPECT_NEAR(d[got - 1], s[s.size() - 1], 800);
        }
        // The next case uses the same names, and its check that nothing exists before Close needs
        // the file gone.
        QFile::remove(path);
        QFile::remove(back);
    }
}

namespace {
// The frames FFmpeg's own command decodes the file to.
qint64 framesFfmpegDecodes(const QString& path, qint32 channels)
{
    QProcess p;
    // The audio goes to standard output as bare 16-bit samples without a header, so the byte count
    // divided by two bytes times the channels is the frame count. A failed run gives -1, which the
    // caller's check for a positive count catches.
    p.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-i", path, "-f", "s16le", "-acodec", "pcm_s16le", "-"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return -1;
    return p.readAllStandardOutput().size() / (2 * channels);
}
} // namespace

// The length of a compressed file is that of the audio it decodes to: an MP3's encoder delay and
// padding are not counted, as the decoder drops them.
TEST(AudioFileObjects, LengthsAreOfTheDecodedAudio)
{
    bftest::TempDataRoot root;
    const struct {
        const char* name;
        qint32 rate, channels;
        double seconds;
        QStringList args;
    } cases[] = {
        {"cbr.mp3", 44100, 2, 4.0, {"-c:a", "libmp3lame", "-b:a", "128k"}},
        {"vbr.mp3", 44100, 2, 12.5, {"-c:a", "libmp3lame", "-q:a", "4"}},
        {"mono.mp3", 22050, 1, 3.3, {"-c:a", "libmp3lame", "-b:a", "64k"}},
        {"tone.ogg", 44100, 2, 4.0, {"-c:a", "libvorbis"}},
        {"tone.mp2", 44100, 2, 4.0, {"-c:a", "mp2", "-b:a", "192k"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString wav = root.File(QString(c.name) + ".wav");
        ASSERT_TRUE(writeWav(wav, c.rate, c.channels, tone(c.rate, c.channels, c.seconds, 0.5)));
        const QString file = root.File(c.name);
        QProcess p;
        // The codec options stand between input and output, because ffmpeg applies options to the
        // file named after them.
        p.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y", "-i", wav} + c.args + QStringList{file});
        ASSERT_TRUE(p.waitForFinished(60000) && p.exitCode() == 0);
        const qint64 decoded = framesFfmpegDecodes(file, c.channels);
        ASSERT_GT(decoded, 0);
        // The stream's own reckoning of other kinds may round off one frame.
        const double frames = QString(c.name).endsWith(".mp3") ? 0 : 1;
        platform::IAudioFile f;
        ASSERT_TRUE(f.OpenFile(file));
        EXPECT_NEAR(f.LengthFrames(), decoded, frames);
        // Samples are counted by reading the file through, so this holds exactly for each format,
        // while the length announced above may be one frame off.
        EXPECT_EQ(qint64(readAll(file).size()) / c.channels, decoded) << "the file object reads what FFmpeg decodes";
        EXPECT_NEAR(f.DurationMs(), 1000.0 * decoded / c.rate, 1.0);
        platform::IAudioFileInfo info;
        ASSERT_TRUE(info.Open(file));
        EXPECT_NEAR(info.Samples(), decoded, frames);
        IAudioFormat format;
        double seconds = 0;
        ASSERT_TRUE(ProbeAudioFile(file, format, seconds));
        // A frame at 44100 Hz lasts about 23 microseconds, so the tolerance of one microsecond for
        // MP3 still demands the exact frame count.
        EXPECT_NEAR(seconds, double(decoded) / c.rate, frames > 0 ? 0.0005 : 1e-6);
    }
}
