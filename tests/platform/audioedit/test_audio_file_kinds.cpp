// Every kind of PCM WAV file reaches the scanner, the preview player and a playout player as
// the same 16-bit audio: 8-bit unsigned, 16-bit (plain and extensible), 24-bit and 32-bit float.
#include "platform/audio/AudioEngine.h"
#include "platform/audio/PcmFrameSource.h"
#include "platform/audio/PcmPlayback.h"
#include "platform/audio/uFluvoPlayer4.h"
#include "platform/audioedit/AudioEditor.h"
#include "platform/audioedit/IPeakFileScanner.h"
#include "platform/playout/IHardDiskItem.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

using namespace platform;

namespace {

constexpr int kRate = 22050;
constexpr int kChannels = 2;
// 33075 / 22050 = 1.5, the length that the scanner, the players and the editor are checked
// against.
constexpr int kFrames = 33075; // 1.5 s
constexpr double kLevel = 0.5;

struct tyKind {
    const char* Name;
    quint16 Tag; // 1 PCM, 3 float, 0xFFFE extensible
    quint16 Bits;
    int Tolerance; // of a decoded sample, in 16-bit steps
};

// The second channel is the first turned upside down. Swapped channels would give the wrong sign
// and a mix of the two would give silence, so either mistake shows. At 441 Hz one cycle is exactly
// 50 frames.
double wave(int frame, int channel) { return kLevel * std::sin(2 * M_PI * 441.0 * frame / kRate) * (channel ? -1 : 1); }

// A WAV file of the kind holding the tone, its header written by hand.
QByteArray waveFile(const tyKind& k)
{
    // align is the size of one frame in bytes, for example 3 * 2 = 6 for 24-bit stereo.
    const int bytes = k.Bits / 8, align = bytes * kChannels;
    QByteArray data;
    for (int i = 0; i < kFrames; ++i)
        for (int c = 0; c < kChannels; ++c) {
            const double v = wave(i, c);
            // Holds the widest sample, four bytes. Only the first bytes of it are appended, as
            // many as the kind uses.
            char b[4];
            if (k.Tag == 3) {
                const float f = float(v);
                std::memcpy(b, &f, 4);
            } else if (k.Bits == 8) {
                // 8-bit WAV samples are unsigned with silence at 128, so 0.5 becomes 128 + 63.5,
                // rounded to 192.
                b[0] = char(quint8(std::lround(128 + 127 * v)));
            } else if (k.Bits == 24) {
                qToLittleEndian(qint32(std::lround(v * 8388607)), b); // low three bytes used
            } else {
                qToLittleEndian(qint16(std::lround(v * 32767)), b);
            }
            data.append(b, bytes);
        }
    QByteArray fmt;
    auto put16 = [](QByteArray& a, quint16 v) { char c[2]; qToLittleEndian(v, c); a.append(c, 2); };
    auto put32 = [](QByteArray& a, quint32 v) { char c[4]; qToLittleEndian(v, c); a.append(c, 4); };
    put16(fmt, k.Tag);
    put16(fmt, kChannels);
    put32(fmt, kRate);
    // Bytes per second: 22050 * 4 = 88200 for 16-bit stereo.
    put32(fmt, kRate * align);
    put16(fmt, quint16(align));
    put16(fmt, k.Bits);
    if (k.Tag == 0xFFFE) {
        // The extension is 22 bytes long: two for the valid bits, four for the channel mask and
        // sixteen for the GUID. It brings the format chunk from 16 bytes to 40.
        put16(fmt, 22);
        put16(fmt, k.Bits);
        put32(fmt, 3); // front left and right
        // The PCM sub-format's GUID.
        fmt.append(QByteArray::fromHex("0100000000001000800000aa00389b71"));
    }
    QByteArray file("RIFF");
    // Counts everything after this field: WAVE, then the two chunks with 8 bytes of header each.
    // Plain 16-bit gives 4 + 8 + 16 + 8 + 132300 = 132336. Two channels make every data size even,
    // so no padding byte is needed.
    put32(file, quint32(4 + 8 + fmt.size() + 8 + data.size()));
    file.append("WAVEfmt ");
    put32(file, quint32(fmt.size()));
    file.append(fmt);
    file.append("data");
    put32(file, quint32(data.size()));
    file.append(data);
    return file;
}

// One 8-bit step is about 256 steps of 16-bit audio, hence the wide tolerance for that kind. The
// others only need room for rounding.
const tyKind kKinds[] = {
    {"8-bit unsigned", 1, 8, 300},
    {"16-bit", 1, 16, 1},
    {"16-bit extensible", 0xFFFE, 16, 1},
    {"24-bit", 1, 24, 2},
    {"32-bit float", 3, 32, 2},
};

// Largest difference between the frames and the tone, in 16-bit steps.
int worstError(const qint16* frames, qint64 count)
{
    // count is in frames, and each frame is checked on both channels against the tone worked out
    // again. The samples are widened to int first, so the difference cannot overflow 16 bits.
    int worst = 0;
    for (qint64 i = 0; i < count; ++i)
        for (int c = 0; c < kChannels; ++c)
            worst = std::max(worst, std::abs(int(frames[i * kChannels + c]) - int(std::lround(wave(int(i), c) * 32767))));
    return worst;
}

struct KindTest : ::testing::Test {
    bftest::TempDataRoot root;
    // Uses EXPECT, since a fatal assertion cannot be used in a function that returns a value.
    // Spaces in the kind's name become dashes, so each kind gets a file of its own.
    QString write(const tyKind& k)
    {
        const QString path = root.File(QString(k.Name).replace(' ', '-') + ".wav");
        EXPECT_TRUE(bftest::WriteFile(path, waveFile(k)));
        return path;
    }
};

TEST_F(KindTest, EveryKindDecodesToTheSameSixteenBitAudio)
{
    for (const tyKind& k : kKinds) {
        SCOPED_TRACE(k.Name);
        const QString file = write(k);
        PcmWave w;
        QString why;
        ASSERT_TRUE(DecodeAudioFile(file, w, why)) << why.toStdString();
        EXPECT_EQ(w.BitsPerSample, 16);
        EXPECT_EQ(w.SampleRate, kRate);
        EXPECT_EQ(w.Channels, kChannels);
        // Must stop the test when it fails, because the next check reads kFrames frames straight
        // from this buffer.
        ASSERT_EQ(w.Samples.size(), kFrames * kChannels * 2);
        EXPECT_LE(worstError(reinterpret_cast<const qint16*>(w.Samples.constData()), kFrames), k.Tolerance);

        const auto source = PcmFrameSource::Open(file, &why);
        ASSERT_TRUE(source) << why.toStdString();
        EXPECT_EQ(source->Frames(), kFrames);
        // Only the 16-bit PCM file is read where it lies.
        EXPECT_EQ(source->Direct(), k.Bits == 16 && k.Tag == 1);
        std::vector<qint16> tail(size_t(1000 * kChannels));
        // Asks for 2000 frames with 1000 left. Only those 1000 may come back, and the buffer has
        // room for no more.
        ASSERT_EQ(source->Read(kFrames - 1000, 2000, tail.data()), 1000);
        const auto* all = reinterpret_cast<const qint16*>(w.Samples.constData());
        EXPECT_TRUE(std::equal(tail.begin(), tail.end(), all + (kFrames - 1000) * kChannels));
    }
}

TEST_F(KindTest, TheScannerThePreviewAPlayerAndTheEditorHearEveryKindAlike)
{
    for (const tyKind& k : kKinds) {
        SCOPED_TRACE(k.Name);
        const QString file = write(k);
        IPeakFileScanner scanner;
        ASSERT_EQ(scanner.ScanAudioFile(file, QString(), false), IPeakFileScanner::psrOK) << scanner.LastError().toStdString();
        EXPECT_EQ(scanner.Frames(), kFrames);
        EXPECT_EQ(scanner.Channels(), kChannels);
        // The scanner gives its length in milliseconds, while the preview and the player below
        // give seconds.
        EXPECT_NEAR(scanner.TotalLength(), 1500.0, 0.01);
        int peak = 0;
        for (const Peak& p : scanner.Peaks().Level(AudioPeaks::kBase))
            peak = std::max({peak, std::abs(int(p.Min)), std::abs(int(p.Max))});
        // Taken from the tone's own samples, not from kLevel. The crest falls between frames 12
        // and 13 of each 50, so the largest sample is about 16351 and not the 16384 that half
        // scale suggests.
        int tonePeak = 0;
        for (int i = 0; i < kFrames; ++i)
            tonePeak = std::max(tonePeak, std::abs(int(std::lround(wave(i, 0) * 32767))));
        EXPECT_NEAR(peak, tonePeak, k.Tolerance);

        uFluvoPlayer4 preview(false);
        ASSERT_TRUE(preview.OpenFile(file));
        // Opening a file only loads it; the preview must not start to play by itself.
        EXPECT_EQ(preview.State(), uFluvoPlayer4::fpStopped);
        EXPECT_NEAR(preview.Length(), 1.5f, 1e-4);

        EnginePlayer player(1, false);
        auto item = std::make_shared<IHardDiskItem>();
        item->SetAudioFileName(file);
        ASSERT_TRUE(player.CueItem(item));
        EXPECT_NEAR(player.Length(), 1.5, 1e-4);

        AudioEditor editor;
        ASSERT_TRUE(editor.OpenFile(file)) << editor.LastError().toStdString();
        EXPECT_EQ(editor.Positions().TotalSamples(), kFrames);
        // The editor is held to the same tolerance as the decoder, so opening a file there may add
        // no further error.
        EXPECT_LE(worstError(editor.Frames().data(), kFrames), k.Tolerance);
    }
}

} // namespace
