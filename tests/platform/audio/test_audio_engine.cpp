/*
 * Tests playing, recording and WAV reading and writing without a sound card or real waiting. The
 * engine runs with no output device, and the tests move a fixed clock forward to make playback
 * advance and recordings grow. The WAV tests write a file and read it back, then feed the reader
 * headers built byte by byte, whose numbers lie on either side of what the format's fields can
 * hold.
 */
#include "platform/audio/AudioEngine.h"
#include "platform/audio/PcmWave.h"
#include "platform/base/Clock.h"
#include "platform/playout/IAudioSettings.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QSignalSpy>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// A clock standing still, installed for one test.
struct StillClock {
    // The installed clock and this pointer share one object, so advancing it here moves the time
    // the engine reads.
    std::shared_ptr<platform::FixedClock> clock =
        std::make_shared<platform::FixedClock>(QDateTime(QDate(2026, 12, 19), QTime(10, 0)));
    StillClock() { platform::Clock::Install(clock); }
    ~StillClock() { platform::Clock::Install(nullptr); }
};

// A sample takes two bytes, so 2.0 seconds at 8000 Hz mono make 32000 bytes. A failed write is
// recorded but the path is returned all the same, and playing it then fails in the caller.
QString WriteSilence(const QString& path, double seconds)
{
    platform::PcmWave w;
    w.SampleRate = 8000;
    w.Channels = 1;
    w.Samples = QByteArray(int(seconds * 8000) * 2, '\0');
    EXPECT_TRUE(w.Write(path));
    return path;
}

} // namespace

TEST(AudioEngine, PlayersFollowTheSettingsAndRunOnTheSilentSinkByTheClock)
{
    bftest::TempDataRoot root;
    // Declared before the engine, so the engine is destroyed first, while the still clock is in
    // place.
    StillClock still;
    platform::AudioEngine engine(false);
    EXPECT_FALSE(engine.HasOutputDevice());
    auto settings = std::make_shared<IAudioSettings>();
    settings->SetNumberPlayers(3);
    engine.SetAudioSettings(settings);
    ASSERT_EQ(engine.NumberPlayers(), 3);
    // Players are numbered from 1, so with three of them both 0 and 4 give none.
    EXPECT_FALSE(engine.Player(0));
    EXPECT_FALSE(engine.Player(4));
    auto p = engine.Player(2);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->State(), IAudioPlayer::apsIdle);
    const QString file = WriteSilence(root.File("two.wav"), 2.0);
    ASSERT_TRUE(p->PlayFile(file));
    EXPECT_EQ(p->State(), IAudioPlayer::apsPlaying);
    EXPECT_DOUBLE_EQ(p->Length(), 2.0);
    still.clock->AdvanceMs(1500);
    EXPECT_EQ(p->State(), IAudioPlayer::apsPlaying);
    EXPECT_NEAR(p->Position(), 1.5, 1e-9);
    // 1500 + 600 = 2100 ms have passed, beyond the item's 2000 ms. The state changes by the clock
    // alone, with no call to Stop.
    still.clock->AdvanceMs(600);
    EXPECT_EQ(p->State(), IAudioPlayer::apsIdle) << "idle once the item's length has passed";
    EXPECT_FALSE(p->PlayFile(root.File("missing.wav")));
    // The RIFF and WAVE marks stand where they belong, but the chunk after them breaks off right
    // behind its name.
    bftest::WriteFile(root.File("bad.wav"), "RIFF....WAVEjunk");
    EXPECT_FALSE(p->PlayFile(root.File("bad.wav")));
    EXPECT_EQ(p->State(), IAudioPlayer::apsIdle);
    p->SetVolume(250);
    // Volume is a percentage, and a value above the range is cut to 100 instead of being refused.
    EXPECT_EQ(p->Volume(), 100);
}

TEST(AudioEngine, StopAndCloseEndWhatPlaysAndTheRecorderKeepsWhatItRecorded)
{
    bftest::TempDataRoot root;
    StillClock still;
    platform::AudioEngine engine(false);
    engine.SetAudioSettings(std::make_shared<IAudioSettings>());
    auto p = engine.Player(1);
    ASSERT_TRUE(p->PlayFile(WriteSilence(root.File("a.wav"), 5)));
    // The spy is attached after playback has begun, so the one change it counts is the one made by
    // Stop.
    QSignalSpy changes(p.get(), &IAudioPlayer::StateChanged);
    p->Stop(0);
    EXPECT_EQ(p->State(), IAudioPlayer::apsIdle);
    EXPECT_EQ(changes.count(), 1);

    auto recorder = engine.Recorder();
    ASSERT_TRUE(recorder);
    ASSERT_TRUE(recorder->StartRecording(root.File("take.wav")));
    EXPECT_FALSE(recorder->StartRecording(root.File("other.wav"))) << "one recording at a time";
    EXPECT_EQ(recorder->State(), IAudioRecorder::arsRecording);
    still.clock->AdvanceMs(1000);
    EXPECT_EQ(recorder->Stop(IAudioRecorder::arsStopKeep), 0);
    EXPECT_EQ(recorder->State(), IAudioRecorder::arsIdle);
    platform::PcmWave take;
    ASSERT_TRUE(platform::PcmWave::Read(root.File("take.wav"), take));
    // The take is as long as the clock advanced, 1000 ms, to within a millisecond.
    EXPECT_NEAR(take.Seconds(), 1.0, 0.001);

    ASSERT_TRUE(p->PlayFile(root.File("a.wav")));
    ASSERT_TRUE(recorder->StartRecording(root.File("dropped.wav")));
    // A player and the recorder are both busy at this point, so one Close has to end both.
    engine.Close();
    EXPECT_EQ(p->State(), IAudioPlayer::apsIdle);
    EXPECT_FALSE(QFile::exists(root.File("dropped.wav"))) << "closing drops an unfinished recording";
    EXPECT_FALSE(engine.IsOpen());
}

TEST(PcmWave, WritesAndReadsBackTheFormatAndSamples)
{
    bftest::TempDataRoot root;
    platform::PcmWave w;
    w.SampleRate = 22050;
    w.Channels = 2;
    // One byte a sample in two channels makes the four bytes below two frames.
    w.BitsPerSample = 8;
    w.Samples = QByteArray("\x01\x02\x03\x04", 4);
    ASSERT_TRUE(w.Write(root.File("w.wav")));
    platform::PcmWave r;
    ASSERT_TRUE(platform::PcmWave::Read(root.File("w.wav"), r));
    EXPECT_EQ(r.SampleRate, 22050);
    EXPECT_EQ(r.Channels, 2);
    EXPECT_EQ(r.BitsPerSample, 8);
    EXPECT_EQ(r.Samples, w.Samples);
    // A chunk claiming more bytes than the file holds is refused.
    QByteArray bytes = bftest::ReadFile(root.File("w.wav"));
    // With a 16-byte format chunk the data size starts at offset 40, low byte first. Changing it
    // from 4 to 255 claims 255 bytes where four follow.
    bytes[40] = char(0xFF);
    bftest::WriteFile(root.File("cut.wav"), bytes);
    QString why;
    EXPECT_FALSE(platform::PcmWave::Read(root.File("cut.wav"), r, &why));
    EXPECT_FALSE(why.isEmpty());
}

namespace {

// A PCM WAV file's bytes with the given header numbers and four sample bytes.
QByteArray WaveBytes(quint32 rate, quint16 channels, quint16 bits)
{
    QByteArray b("RIFF");
    auto put32 = [&](quint32 v) { char c[4]; qToLittleEndian(v, c); b.append(c, 4); };
    auto put16 = [&](quint16 v) { char c[2]; qToLittleEndian(v, c); b.append(c, 2); };
    // The RIFF size counts what comes after it: 4 for WAVE, 24 for the format chunk, 8 for the
    // data header and 4 sample bytes.
    put32(40);
    b.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(channels);
    put32(rate);
    // The product is formed in 64 bits and then cut to 32. For 0x7FFFFFFF Hz, stereo, 16 bits it
    // is 8589934588 and is stored as 4294967292, so the stored number alone does not show the
    // overflow.
    put32(quint32(quint64(rate) * channels * (bits / 8)));
    put16(quint16(channels * (bits / 8)));
    put16(bits);
    b.append("data");
    put32(4);
    b.append("\x01\x02\x03\x04", 4);
    return b;
}

} // namespace

TEST(PcmWave, HeadersAWavFileCannotHoldAreRefused)
{
    bftest::TempDataRoot root;
    struct Case {
        quint32 rate;
        quint16 channels, bits;
        bool readable;
    };
    // Two limits meet in the channel cases. A frame must fit 16 bits: 0x8000 channels of two bytes
    // make 65536, one too many, while 0x7FFF make 65534. The byte rate must fit 32 bits: 44100 x
    // 65534 = 2890049400 does, 100000 x 65534 = 6553400000 does not.
    const Case cases[] = {
        {0x7FFFFFFFu, 2, 16, false}, // the byte rate passes 32 bits
        {0x7FFFFFFFu, 1, 8, true},   // ... but just fits with one byte a frame
        {0x80000000u, 1, 8, false},
        {0xFFFFFFFFu, 1, 8, false},
        {0, 2, 16, false},
        {44100, 0, 16, false},
        {44100, 0x8000, 16, false},
        {44100, 0x7FFF, 16, true},
        {100000, 0x7FFF, 16, false},
        {44100, 2, 24, false},
        {48000, 2, 16, true},
    };
    for (const Case& c : cases) {
        const QString file = root.File(QString("h%1-%2-%3.wav").arg(c.rate).arg(c.channels).arg(c.bits));
        ASSERT_TRUE(bftest::WriteFile(file, WaveBytes(c.rate, c.channels, c.bits)));
        platform::PcmWave w;
        QString why;
        const bool read = platform::PcmWave::Read(file, w, &why);
        EXPECT_EQ(read, c.readable) << c.rate << " Hz, " << c.channels << " channels, " << c.bits << " bits";
        if (read) {
            // The first factor is widened so that the expected product is not itself cut to 32
            // bits.
            EXPECT_EQ(w.BytesPerSecond(), qint64(c.rate) * c.channels * (c.bits / 8));
            // Four sample bytes are less than one frame of 0x7FFF channels, and the length still
            // has to come out above zero.
            EXPECT_GT(w.Seconds(), 0.0);
        } else {
            EXPECT_FALSE(why.isEmpty());
        }
    }
    // Nor is such a format written.
    platform::PcmWave big;
    big.SampleRate = 0x7FFFFFFF;
    big.Samples = QByteArray(4, '\0');
    EXPECT_FALSE(big.Write(root.File("big.wav")));
    EXPECT_FALSE(QFile::exists(root.File("big.wav")));
}
