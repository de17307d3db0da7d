// A seek in a compressed file lands on the sample asked for: the frames after it, and the first
// frames of a range copy that starts inside the file, are the frames ffmpeg's straight decode
// of the whole file has there. Every kind is compared exactly: each decoder here gives the same
// samples for the same packets whatever came before, once it has decoded the packets the
// samples depend on, so nothing but a wrong landing makes a difference.
#include "breakfill/audio_files/MultimediaKRVAdditions.h"
#include "breakfill/audio_files/cCopyAudioFileKRV.h"
#include "platform/audio/AudioFileObjects.h"
#include "platform/playout/AudioProbe.h"
#include "platform/playout/IAudioFormat.h"
#include "tests/support/TestEnvironment.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using Samples = std::vector<qint16>;

bool ffmpeg(const QStringList& args)
{
    QProcess p;
    p.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A rising tone in stereo, its two sides apart, so a landing a few frames off shows at once.
bool makeChirp(const QString& path, double seconds, const QStringList& options)
{
    return ffmpeg(QStringList{"-f", "lavfi", "-i",
                              QString("aevalsrc=0.5*sin(2*PI*(200+300*t)*t)|0.4*sin(2*PI*(330+200*t)*t):s=44100:d=%1").arg(seconds)} +
                  options + QStringList{path});
}

// The whole file as ffmpeg decodes it, 16-bit interleaved.
Samples straightDecode(const QString& path, const QStringList& inputOptions = {})
{
    QProcess p;
    p.start("ffmpeg", QStringList{"-v", "error"} + inputOptions + QStringList{"-i", path, "-f", "s16le", "-c:a", "pcm_s16le", "-"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    const QByteArray pcm = p.readAllStandardOutput();
    Samples s(size_t(pcm.size() / 2));
    std::memcpy(s.data(), pcm.constData(), s.size() * 2);
    return s;
}

// Frames [from, from + count) of the decode, fewer at its end.
Samples framesOf(const Samples& all, qint64 from, qint64 count, int channels)
{
    const qint64 total = qint64(all.size()) / channels;
    from = std::clamp<qint64>(from, 0, total);
    const qint64 n = std::min(count, total - from);
    return Samples(all.begin() + qsizetype(from * channels), all.begin() + qsizetype((from + n) * channels));
}

// Where two runs of frames first differ, and by how much at most; empty when they are equal.
std::string difference(const Samples& got, const Samples& want, int channels)
{
    if (got == want)
        return {};
    qint64 first = -1;
    int worst = 0;
    for (size_t i = 0; i < std::min(got.size(), want.size()); ++i) {
        const int d = std::abs(int(got[i]) - int(want[i]));
        if (d && first < 0)
            first = qint64(i) / channels;
        worst = std::max(worst, d);
    }
    return "lengths " + std::to_string(got.size() / size_t(channels)) + " and " + std::to_string(want.size() / size_t(channels)) +
           ", first difference at frame " + std::to_string(first) + ", up to " + std::to_string(worst);
}

Samples readFrames(platform::IAudioFile& f, qint32 count)
{
    Samples all;
    while (qint32(all.size()) < count * f.Channels()) {
        const Samples b = f.Read(std::min<qint32>(count - qint32(all.size()) / f.Channels(), 10000));
        if (b.empty())
            break;
        all.insert(all.end(), b.begin(), b.end());
    }
    return all;
}

} // namespace

TEST(CompressedSeek, ASeekAndARangeCopyLandOnTheStraightDecodesFrames)
{
    bftest::TempDataRoot root;
    struct Case {
        const char* file;
        QStringList options;
    };
    const Case cases[] = {
        {"chirp.wav", {"-c:a", "pcm_s16le"}},
        {"chirp.mp3", {"-c:a", "libmp3lame", "-b:a", "128k"}},
        {"chirp.mp2", {"-c:a", "mp2", "-b:a", "192k"}},
        {"chirp.ogg", {"-c:a", "libvorbis", "-q:a", "4"}},
        {"chirp.wma", {"-c:a", "wmav2", "-b:a", "128k"}},
    };
    const qint32 kCompared = 4096;
    for (const Case& c : cases) {
        const QString path = root.File(c.file);
        ASSERT_TRUE(makeChirp(path, 6.0, c.options)) << c.file;
        const Samples straight = straightDecode(path);
        ASSERT_FALSE(straight.empty()) << c.file;
        platform::IAudioFile f;
        ASSERT_TRUE(f.OpenFile(path)) << c.file;
        const int ch = f.Channels();
        ASSERT_EQ(ch, 2) << c.file;
        const qint64 total = qint64(straight.size()) / ch;
        EXPECT_EQ(f.LengthFrames(), total) << c.file << ": the decoded audio's length";
        // Forward, far forward, back, near the end, past the end, and back to the start.
        for (const qint64 at : {qint64(110250), qint64(200000), qint64(1000), total - 100, total - 3000, total + 50, qint64(0),
                                qint64(57)}) {
            ASSERT_TRUE(f.Seek(at, 3)) << c.file << " " << at;
            const Samples got = readFrames(f, kCompared);
            const Samples want = framesOf(straight, at, kCompared, ch);
            EXPECT_EQ(difference(got, want, ch), "") << c.file << ": after Seek(" << at << ")";
        }

        // A range copy from 4.535 s to the end starts with the straight decode's frame there.
        const float start = 4.535f;
        const qint64 startFrame = qint64(std::nearbyint(double(start) * 44100));
        const QString dest = root.File(QString(c.file) + ".copy.wav");
        auto format = std::make_shared<IAudioFormat>();
        format->SetFormatType(afcWAV);
        format->SetFormatTag(1);
        format->SetSampleRate(44100);
        format->SetChannels(2);
        cCopyAudioFileKRV copy;
        float from = start, to = -1;
        ASSERT_EQ(copy.CopyAudioFile(path, dest, format, from, to, false, 128, true), 0) << c.file;
        platform::IAudioFile copied;
        ASSERT_TRUE(copied.OpenFile(dest)) << c.file;
        const Samples head = readFrames(copied, kCompared);
        EXPECT_EQ(difference(head, framesOf(straight, startFrame, kCompared, ch), ch), "") << c.file << ": the copy's first frames";
        EXPECT_EQ(copied.LengthFrames(), total - startFrame) << c.file << ": the copy holds the rest";
    }
}

// One length, the decoded audio's, wherever a file's length is read: the file object's, the
// file information's, the probe's and the length the copy class measures all give the frames
// a straight decode makes, and a seek then reads exactly what remains.
TEST(CompressedSeek, EveryLengthIsTheDecodedAudiosAndASeekReadsWhatRemains)
{
    bftest::TempDataRoot root;
    struct Case {
        const char* file;
        QStringList options;
    };
    const Case cases[] = {
        {"ten.wma", {"-c:a", "wmav2", "-b:a", "128k"}},
        {"ten.mp3", {"-c:a", "libmp3lame", "-b:a", "128k"}},
        {"ten.mp2", {"-c:a", "mp2", "-b:a", "192k"}},
        {"ten.ogg", {"-c:a", "libvorbis", "-q:a", "4"}},
        {"ten.wav", {"-c:a", "pcm_s16le"}},
    };
    for (const Case& c : cases) {
        const QString path = root.File(c.file);
        ASSERT_TRUE(makeChirp(path, 10.0, c.options)) << c.file;
        const Samples straight = straightDecode(path);
        const qint64 total = qint64(straight.size()) / 2;
        ASSERT_GT(total, 400000) << c.file;
        platform::IAudioFile f;
        ASSERT_TRUE(f.OpenFile(path)) << c.file;
        EXPECT_EQ(f.LengthFrames(), total) << c.file;
        EXPECT_EQ(qint64(readFrames(f, 1000000).size()) / 2, total) << c.file << ": a sequential read";
        platform::IAudioFileInfo info;
        ASSERT_TRUE(info.Open(path)) << c.file;
        EXPECT_EQ(info.Samples(), total) << c.file;
        IAudioFormat format;
        double seconds = 0;
        ASSERT_TRUE(ProbeAudioFile(path, format, seconds)) << c.file;
        EXPECT_EQ(std::llround(seconds * 44100), total) << c.file;
        EXPECT_NEAR(MultimediaKRVAdditions::GetAudioFileLength(path), double(total) / 44100, 0.001) << c.file;
        for (const qint64 at : {qint64(300000), total - 100, qint64(20)}) {
            ASSERT_TRUE(f.Seek(at, 3)) << c.file;
            EXPECT_EQ(qint64(readFrames(f, 1000000).size()) / 2, total - at) << c.file << " after Seek(" << at << ")";
        }
    }
}
