/*
 * Checks the length and the format that MultimediaKRVAdditions reads from real audio files. A
 * generated tone is written as WAV and encoded to the other kinds inside a temporary data folder,
 * then the results are compared with the tone's known rate, channels and duration. A length that
 * cannot be read is -1 and a format that cannot be named is null, with the caller's sample count
 * either left alone or set to 0.
 */
#include "breakfill/audio_files/MultimediaKRVAdditions.h"
#include "fixtures/AudioFixtures.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace MultimediaKRVAdditions;

namespace {
struct Made {
    QString wav;
    QString path;
};
// A 3 s stereo tone at 44100 Hz, encoded to ext.
QString make(const bftest::TempDataRoot& root, const QString& ext, qint32 rate = 44100, qint32 ch = 2, double seconds = 3.0)
{
    // The name carries the rate and channels but not the duration, so a later call with the same
    // two gets the first file back whatever length it asks for. The 1.5 s tone is a new file only
    // because src_22050_1.wav differs from src_44100_2.wav.
    const QString wav = root.File(QString("src_%1_%2.wav").arg(rate).arg(ch));
    if (!QFile::exists(wav)) audiotest::WriteWav(wav, rate, ch, audiotest::Tone(rate, ch, seconds, 0.5));
    if (ext == "wav") return wav;
    const QString out = root.File(QString("src_%1_%2.%3").arg(rate).arg(ch).arg(ext));
    // An empty path stands for a failed encoding; the length test asserts on it before measuring.
    return audiotest::Encode(wav, out) ? out : QString();
}
} // namespace

TEST(AudioFileLength, OfEachKind)
{
    bftest::TempDataRoot root;
    EXPECT_EQ(GetAudioFileLength(root.File("missing.wav")), -1);
    ASSERT_TRUE(bftest::WriteFile(root.File("empty.mp3"), {}));
    EXPECT_EQ(GetAudioFileLength(root.File("empty.mp3")), -1);
    ASSERT_TRUE(bftest::WriteFile(root.File("junk.mp3"), QByteArray(4000, 'x')));
    EXPECT_EQ(GetAudioFileLength(root.File("junk.mp3")), -1);
    // Within a frame for the exact kinds; an encoder's padding for the compressed ones.
    const struct { const char* ext; double tolerance; } cases[] = {
        {"wav", 1.0 / 44100}, {"flac", 1.0 / 44100}, {"mp3", 0.06}, {"ogg", 0.03}, {"m4a", 0.06},
    };
    for (const auto& c : cases) {
        const QString path = make(root, c.ext);
        ASSERT_FALSE(path.isEmpty()) << c.ext;
        EXPECT_NEAR(GetAudioFileLength(path), 3.0, c.tolerance) << c.ext;
    }
    const QString mono = make(root, "wav", 22050, 1, 1.5);
    EXPECT_NEAR(GetAudioFileLength(mono), 1.5, 1.0 / 22050);
}

TEST(AudioFileFormat, OfEachKind)
{
    bftest::TempDataRoot root;
    bool match = false;
    // No reading gives -7, so finding it afterwards proves the call left the count alone.
    qint32 samples = -7;
    EXPECT_EQ(GetAudioFileFormatKRV(root.File("missing.wav"), samples, match), nullptr);
    EXPECT_EQ(samples, -7);
    EXPECT_EQ(GetAudioFileFormatKRV(make(root, "m4a"), samples, match), nullptr);
    EXPECT_EQ(samples, -7);

    auto wav = GetAudioFileFormatKRV(make(root, "wav", 48000, 1, 3.0), samples, match);
    ASSERT_NE(wav, nullptr);
    EXPECT_EQ(wav->FormatType(), afcWAV);
    EXPECT_EQ(wav->SampleRate(), 48000);
    EXPECT_EQ(wav->Channels(), 1);
    EXPECT_EQ(wav->FormatTag(), 1);
    EXPECT_EQ(samples, 3 * 48000);

    auto mp3 = GetAudioFileFormatKRV(make(root, "mp3"), samples, match);
    ASSERT_NE(mp3, nullptr);
    EXPECT_EQ(mp3->FormatType(), afcMP3);
    EXPECT_EQ(mp3->Channels(), 2);
    EXPECT_EQ(mp3->SampleRate(), 44100);
    EXPECT_GT(mp3->BitRate(), 0);

    auto ogg = GetAudioFileFormatKRV(make(root, "ogg"), samples, match);
    ASSERT_NE(ogg, nullptr);
    EXPECT_EQ(ogg->FormatType(), afcOggVorbis);

    auto mp2 = GetAudioFileFormatKRV(make(root, "mp2"), samples, match);
    ASSERT_NE(mp2, nullptr);
    EXPECT_EQ(mp2->FormatType(), afcMP2);

    // FLAC opens but has no kind of its own here.
    samples = -7;
    // Null alone does not tell the cases apart: here the count is reset to 0, while the missing
    // file and the M4A leave it at -7.
    EXPECT_EQ(GetAudioFileFormatKRV(make(root, "flac"), samples, match), nullptr);
    EXPECT_EQ(samples, 0);
}
