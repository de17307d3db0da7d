/*
 * Checks the peak file written beside an audio file: what is stored, when it is read back and when
 * the audio must be scanned again. Each test writes a small wave into its own temporary folder,
 * scans it, then damages, replaces or blocks a file and opens it with a new scanner. Using a new
 * scanner matters, because its counters start at zero and so tell a read of the peak file from a
 * scan of the audio.
 */
#include "fixtures/Signals.h"
#include "platform/audio/PcmPlayback.h"
#include "platform/audio/PcmWave.h"
#include "platform/audioedit/AudioPeaks.h"
#include "platform/audioedit/IPeakFileScanner.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <cstring>
#include <limits>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Samples are interleaved by channel, two bytes each. A failed write is noted with EXPECT, since
// ASSERT cannot be used in a function that returns a value.
QString writeWave(const QString& path, const std::vector<qint16>& v, int rate, int channels)
{
    PcmWave w;
    w.SampleRate = rate;
    w.Channels = qint16(channels);
    w.Samples = QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size() * 2));
    EXPECT_TRUE(w.Write(path));
    return path;
}

// A file that cannot be opened reads as empty, so comparisons with real contents fail.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT only leaves this helper; the calling test is marked as failed but carries on.
void writeAll(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

bool samePeaks(const std::vector<Peak>& a, const std::vector<Peak>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].Min != b[i].Min || a[i].Max != b[i].Max)
            return false;
    return true;
}

TEST(PeakFileScanner, ScanWritesThePeakFileWhoseReadBackEqualsThePeaksOfTheDecodedAudio)
{
    bftest::TempDataRoot root;
    // An odd frame count, so the last column is a partial one.
    auto v = audiotest::Sine(22050, 2, 440, 1.5, 20000);
    // 33075 frames less 37 leaves 33038: 129 full columns of 256 and a last one of 14.
    v.resize(v.size() - 2 * 37);
    // The lowest 16-bit value has no positive counterpart, so it must come back as a minimum
    // without being negated or clipped.
    v[2 * 5000] = -32768;
    const QString audio = writeWave(root.File("Cart 1.wav"), v, 22050, 2);

    IPeakFileScanner scanner;
    // The spies must be connected before the scan, as the signals are counted right after the call
    // with no event loop run between.
    QSignalSpy start(&scanner, &IPeakFileScanner::ScanAudioStart), progress(&scanner, &IPeakFileScanner::ScanAudioProgress),
        end(&scanner, &IPeakFileScanner::ScanAudioEnd);
    ASSERT_EQ(scanner.ScanAudioFile(audio), 0) << scanner.LastError().toStdString();
    EXPECT_EQ(scanner.PeakFile(), root.File("Peakfiles/Cart 1.ppk"));
    EXPECT_TRUE(QFileInfo::exists(scanner.PeakFile()));
    EXPECT_EQ(start.size(), 1);
    EXPECT_EQ(end.size(), 1);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.back().at(0).toInt(), 100);

    PcmWave decoded;
    QString why;
    ASSERT_TRUE(DecodeAudioFile(audio, decoded, why));
    AudioPeaks expected;
    // The reference peaks come from the decoded file rather than from v, so both sides start from
    // the same samples. The size is halved because Samples counts bytes.
    expected.Build(std::span<const qint16>(reinterpret_cast<const qint16*>(decoded.Samples.constData()),
                                           size_t(decoded.Samples.size() / 2)),
                   decoded.Channels, 1);

    IPeakFileScanner reader;
    ASSERT_TRUE(reader.ReadPeakFile(scanner.PeakFile()));
    EXPECT_EQ(reader.Frames(), expected.Frames());
    EXPECT_EQ(reader.Channels(), 2);
    EXPECT_EQ(reader.SampleRate(), 22050);
    // Coarser levels are compared too, since the reader has to arrive at the same columns at every
    // zoom, not just at the finest.
    for (qint64 f : {256, 1024, 65536})
        EXPECT_TRUE(samePeaks(reader.Peaks().Level(f), expected.Level(f))) << f;
    EXPECT_TRUE(samePeaks(reader.Peaks().View(0, expected.Frames(), 300), expected.View(0, expected.Frames(), 300)));

    // The description record carries the length in milliseconds at byte 16.
    const QByteArray info = reader.InfoRecord();
    ASSERT_EQ(info.size(), 260);
    double total = 0;
    std::memcpy(&total, info.constData() + 16, 8);
    EXPECT_NEAR(total, double(expected.Frames()) * 1000.0 / 22050, 1e-6);
    // Zero scans shows that everything above came from the peak file alone.
    EXPECT_EQ(reader.AudioScans(), 0);
}

TEST(PeakFileScanner, ADamagedOrForeignPeakFileIsRefusedAndScannedAgain)
{
    bftest::TempDataRoot root;
    const QString audio = writeWave(root.File("c.wav"), audiotest::Sine(8000, 1, 300, 2.0, 12000), 8000, 1);
    IPeakFileScanner first;
    ASSERT_EQ(first.ScanAudioFile(audio), 0);
    const QByteArray good = readAll(first.PeakFile());
    ASSERT_GT(good.size(), 64);

    struct Case { const char* name; QByteArray bytes; };
    QByteArray flipped = good;
    // Flipping one bit with XOR is sure to change the byte, whatever it held.
    flipped[good.size() / 2] = char(flipped[good.size() / 2] ^ 0x40);
    QByteArray hugeFrames = good;
    const qint64 frames = qint64(1) << 40;
    // The frame count is the 8-byte number at offset 24; 2^40 frames is far more than the file has
    // data for.
    std::memcpy(hugeFrames.data() + 24, &frames, 8);
    QByteArray hugestFrames = good;
    const qint64 most = std::numeric_limits<qint64>::max();
    std::memcpy(hugestFrames.data() + 24, &most, 8);
    QByteArray otherVersion = good;
    otherVersion[8] = 9;
    // A sample rate no signed 32-bit number holds, in a file whose checksum is right for it.
    QByteArray hugeRate = good.left(good.size() - 4);
    // This is 2^31 + 44100, which turns negative when read as a signed 32-bit number.
    const quint32 rate = 0x8000AC44u;
    std::memcpy(hugeRate.data() + 16, &rate, 4);
    // The checksum is 32-bit FNV-1a over everything before the last four bytes: XOR the byte in,
    // then multiply. It is computed anew after the rate is changed, so only the rate itself can
    // get this file refused.
    quint32 sum = 2166136261u;
    for (char b : hugeRate) {
        sum ^= quint8(b);
        sum *= 16777619u;
    }
    hugeRate.append(reinterpret_cast<const char*>(&sum), 4);
    // The foreign header is given its length of 16, because it contains zero bytes that would
    // otherwise end the string early.
    for (const Case& c : {Case{"empty", {}}, Case{"truncated", good.left(good.size() - 9)},
                          Case{"header only", good.left(20)}, Case{"one byte flipped", flipped},
                          Case{"frame count beyond the data", hugeFrames},
                          Case{"largest frame count", hugestFrames}, Case{"other version", otherVersion},
                          Case{"a sample rate out of range", hugeRate},
                          Case{"foreign", QByteArray("RIFF\x10\0\0\0WAVEfmt ", 16) + QByteArray(500, 'x')},
                          Case{"longer", good + QByteArray(8, '\0')}}) {
        // Writing the bad bytes now also makes the peak file newer than its audio, so its
        // contents, not its age, must cause the new scan.
        writeAll(first.PeakFile(), c.bytes);
        IPeakFileScanner reader;
        EXPECT_FALSE(reader.ReadPeakFile(first.PeakFile())) << c.name;
        EXPECT_FALSE(reader.Loaded()) << c.name;
        IPeakFileScanner opener;
        ASSERT_EQ(opener.OpenAudioFile(audio), 0) << c.name;
        EXPECT_EQ(opener.AudioScans(), 1) << c.name;
        EXPECT_EQ(opener.Frames(), 16000) << c.name;
        // Scanning unchanged audio gives the same bytes again, which also leaves a sound file in
        // place for the check after the loop.
        EXPECT_EQ(readAll(first.PeakFile()), good) << c.name;
    }
    // A sound peak file of the unchanged audio is read, not rescanned.
    IPeakFileScanner opener;
    ASSERT_EQ(opener.OpenAudioFile(audio), 0);
    EXPECT_EQ(opener.AudioScans(), 0);
    EXPECT_EQ(opener.PeakFileReads(), 1);
}

TEST(PeakFileScanner, APeakFileOlderThanItsAudioIsScannedAgain)
{
    bftest::TempDataRoot root;
    const QString audio = writeWave(root.File("c.wav"), audiotest::Sine(8000, 1, 300, 1.0, 12000), 8000, 1);
    IPeakFileScanner first;
    ASSERT_EQ(first.ScanAudioFile(audio), 0);
    // Three seconds in place of one: 24000 frames can only come from the new audio, while the old
    // peak file would give 8000.
    writeWave(audio, audiotest::Sine(8000, 1, 300, 3.0, 12000), 8000, 1);
    IPeakFileScanner opener;
    ASSERT_EQ(opener.OpenAudioFile(audio), 0);
    EXPECT_EQ(opener.AudioScans(), 1);
    EXPECT_EQ(opener.Frames(), 24000);
}

TEST(PeakFileScanner, AFailedScanLeavesThePeakFileAsItWasAndNoTemporaryFilesBehind)
{
    bftest::TempDataRoot root;
    const QString audio = writeWave(root.File("c.wav"), audiotest::Sine(8000, 1, 300, 1.0, 12000), 8000, 1);
    IPeakFileScanner scanner;
    ASSERT_EQ(scanner.ScanAudioFile(audio), 0);
    const QByteArray before = readAll(scanner.PeakFile());
    // Hidden files are listed too, so that a leftover temporary file with a leading dot would
    // show.
    EXPECT_EQ(QDir(root.File("Peakfiles")).entryList(QDir::Files | QDir::Hidden), QStringList{"c.ppk"});

    writeAll(audio, QByteArray("not audio at all"));
    QSignalSpy end(&scanner, &IPeakFileScanner::ScanAudioEnd);
    EXPECT_NE(scanner.ScanAudioFile(audio), 0);
    EXPECT_FALSE(scanner.LastError().isEmpty());
    // The end signal comes after a failed scan as well, so a listener waiting for it is not left
    // hanging.
    EXPECT_EQ(end.size(), 1);
    EXPECT_EQ(readAll(scanner.PeakFile()), before);
    EXPECT_EQ(QDir(root.File("Peakfiles")).entryList(QDir::Files | QDir::Hidden), QStringList{"c.ppk"});

    // A target that cannot be written (its folder is a file) fails cleanly.
    writeWave(audio, audiotest::Sine(8000, 1, 300, 1.0, 12000), 8000, 1);
    // A plain file stands where the folder should be, so no folder of that name can be made.
    writeAll(root.File("blocked"), "x");
    EXPECT_EQ(scanner.ScanAudioFile(audio, root.File("blocked/c.ppk")), IPeakFileScanner::psrWriteFailed);
    EXPECT_EQ(scanner.ScanAudioFile(root.File("missing.wav")), IPeakFileScanner::psrNoAudio);
}

} // namespace
