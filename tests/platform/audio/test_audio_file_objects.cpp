#include "platform/audio/AudioFileObjects.h"
#include "platform/audio/PcmWave.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <cmath>

using platform::SampleBlock;

namespace {

SampleBlock ramp(qint32 frames, qint32 channels)
{
    SampleBlock s(size_t(frames) * size_t(channels));
    for (qint32 i = 0; i < frames; ++i)
        for (qint32 c = 0; c < channels; ++c)
            s[size_t(i) * size_t(channels) + size_t(c)] = qint16((i * 7 + c * 1000) % 30000 - 15000);
    return s;
}

SampleBlock tone(qint32 rate, qint32 channels, double seconds, double amplitude)
{
    const qint32 frames = qint32(std::lround(seconds * rate));
    SampleBlock s(size_t(frames) * size_t(channels));
    for (qint32 i = 0; i < frames; ++i)
        for (qint32 c = 0; c < channels; ++c)
            s[size_t(i) * size_t(channels) + size_t(c)] = qint16(std::lround(amplitude * 32767 * std::sin(2 * M_PI * 1000 * i / rate)));
    return s;
}

bool writeWav(const QString& path, qint32 rate, qint32 channels, const SampleBlock& s)
{
    platform::IAudioFile f;
    f.SetWavFormat(rate, channels, 16);
    f.SetInputFormat(rate, channels);
    return f.Create(path, platform::aftWAV) && f.Write(s) && f.Close();
}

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
    EXPECT_EQ(QDir(root.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{"cart.wav"});

    platform::IAudioFile g;
    g.SetWavFormat(22050, 1, 16);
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
    for (const QString name : {"a.wav", "a.flac"}) {
        platform::IAudioFile f;
        ASSERT_TRUE(f.OpenFile(root.File(name)));
        EXPECT_EQ(f.LengthFrames(), 200000) << name.toStdString();
        // Two forward seeks in a row, with nothing read between them, add up.
        ASSERT_TRUE(f.Seek(10, 3));
        ASSERT_TRUE(f.Seek(25, 3));
        const SampleBlock first = f.Read(2);
        ASSERT_EQ(first.size(), 4u);
        EXPECT_EQ(first[0], s[50]);
        for (qint64 at : {qint64(150000), qint64(3), qint64(99999), qint64(0), qint64(199990)}) {
            ASSERT_TRUE(f.Seek(at, 3));
            const SampleBlock b = f.Read(20);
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
        if (c.type == platform::aftMP3) f.SetMp3Settings(mp3);
        else if (c.type == platform::aftOgg) f.SetOggFormat(44100, 2, 128, 0, 0, true);
        else f.SetMp2Format(44100, 192, 2);
        f.SetInputFormat(44100, 2);
        ASSERT_TRUE(f.Create(root.File(c.name), c.type)) << c.name << f.LastError().toStdString();
        for (size_t at = 0; at < s.size(); at += 44100 * 2)
            ASSERT_TRUE(f.Write(s.data() + at, qsizetype(std::min<size_t>(44100 * 2, s.size() - at))));
        ASSERT_TRUE(f.Close()) << c.name;
        platform::IAudioFileInfo info;
        ASSERT_TRUE(info.Open(root.File(c.name))) << c.name;
        EXPECT_EQ(info.CodecKind(), c.kind) << c.name;
        EXPECT_EQ(info.SampleRate(), 44100);
        EXPECT_EQ(info.Channels(), 2);
        EXPECT_GT(info.BitRate(), 0);
        EXPECT_NEAR(double(readAll(root.File(c.name)).size()) / 2 / 44100, 3.0, 0.08) << c.name;
    }
    platform::IAudioFileInfo wav;
    ASSERT_TRUE(writeWav(root.File("w.wav"), 8000, 1, tone(8000, 1, 0.5, 0.3)));
    ASSERT_TRUE(wav.Open(root.File("w.wav")));
    EXPECT_TRUE(wav.IsWAV());
    EXPECT_EQ(wav.FormatTag(), 1);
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
    for (size_t at = 0; at < in.size(); at += 88200) {
        const QByteArray out = c.Convert(SampleBlock(in.begin() + qsizetype(at), in.begin() + qsizetype(at + 88200)));
        frames += out.size() / 2;
        const auto* p = reinterpret_cast<const qint16*>(out.constData());
        for (qsizetype i = 0; i < out.size() / 2; ++i) peak = std::max(peak, std::abs(int(p[i])));
    }
    EXPECT_NEAR(double(frames), 44100.0, 64.0);
    EXPECT_NEAR(peak / 32767.0, 0.5, 0.02);

    platform::IAudioFormatConverter up;
    up.SetInputFormat(22050, 1);
    up.SetOutputFormat(44100, 2);
    up.Prepare();
    const QByteArray out = up.Convert(tone(22050, 1, 1.0, 0.5));
    EXPECT_NEAR(double(out.size() / 4), 44100.0, 64.0);
    const auto* p = reinterpret_cast<const qint16*>(out.constData());
    int stereoPeak = 0;
    for (qsizetype i = 0; i < out.size() / 2; ++i) stereoPeak = std::max(stereoPeak, std::abs(int(p[i])));
    EXPECT_NEAR(stereoPeak / 32767.0, 0.5, 0.02); // mono at the same level on both sides
}

TEST(AudioFileObjects, ProcessorTrimsWholeFramesScalesAndMixes)
{
    platform::IAudioProcessor p;
    p.SetChannels(2);
    p.SetSampleRate(8000);
    SampleBlock b = {0, 0, 10, -10, 0, 900, 5, 5, 1000, 0, 3, 3};
    SampleBlock start = b;
    p.TrimStart(start, 900, 0);
    EXPECT_EQ(start, (SampleBlock{0, 900, 5, 5, 1000, 0, 3, 3}));
    SampleBlock end = b;
    p.TrimEnd(end, 900, 0);
    EXPECT_EQ(end, (SampleBlock{0, 0, 10, -10, 0, 900, 5, 5, 1000, 0}));
    SampleBlock quiet = {1, 2, 3, 4};
    p.TrimStart(quiet, 900, 0);
    EXPECT_TRUE(quiet.empty());
    SampleBlock loud = {20000, -20000, 100, -32768};
    p.Scale(loud, 200);
    EXPECT_EQ(loud, (SampleBlock{32767, -32768, 200, -32768}));
    EXPECT_EQ(p.Mix({1000, 2000, 3000}, 50, {400, 400}, 50), (SampleBlock{700, 1200}));
    EXPECT_NEAR(p.DecibelsToPercent(-6.0206f), 50.0, 0.01);
    EXPECT_EQ(p.PercentToLevel(100), 32767);
    EXPECT_EQ(p.PercentToLevel(5), 1638);
    // The level filter takes out an offset.
    SampleBlock dc(8000 * 2, 5000);
    p.Filter(dc, 150, 390);
    EXPECT_LT(std::abs(int(dc.back())), 10);
}
