/*
 * Tests the WaveFile functions that read a WAV's format and data size and those that create files
 * ready for recording. Reading is checked on files and on RIFF bytes put together by hand, and
 * writing by comparing the bytes on disk or reading them back. A read gives 0 on success,
 * MMIOERR_CHUNKNOTFOUND when there is no RIFF form or no format chunk, and -1 when the file is
 * missing or empty. One test switches on the program's trace, whose settings are shared, and puts
 * them back at its end.
 */
#include "breakfill/audio_files/WaveFile.h"
#include "fixtures/AudioFixtures.h"
#include "services/modDebug.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "tests/support/TestEnvironment.h"

#include <QDirIterator>
#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace WaveFile;

namespace {
// RIFF numbers are little-endian, and the conversion gives the same bytes on any host. The
// explicit length keeps zero bytes, which would otherwise end the string.
QByteArray le32(quint32 v) { char c[4]; qToLittleEndian(v, c); return QByteArray(c, 4); }
QByteArray le16(quint16 v) { char c[2]; qToLittleEndian(v, c); return QByteArray(c, 2); }
// Builds a whole 24-byte chunk, 8 of header and 16 of body, for 16-bit PCM. Two bytes a sample
// give the derived fields: 2 channels at 44100 Hz make 176400 bytes a second in blocks of 4.
QByteArray pcmFmt(quint16 ch, quint32 rate)
{
    return "fmt " + le32(16) + le16(1) + le16(ch) + le32(rate) + le32(rate * ch * 2) + le16(quint16(ch * 2)) + le16(16);
}
} // namespace

TEST(WaveFile, ReadsFormatAndDataSize)
{
    bftest::TempDataRoot root;
    const QString path = root.File("a.wav");
    // 1000.0 / 44100 seconds is 1000 frames; at 4 bytes each they make the data size of 4000
    // expected below.
    ASSERT_TRUE(audiotest::WriteWav(path, 44100, 2, audiotest::Tone(44100, 2, 1000.0 / 44100, 0.5)));
    WAVEFORMATEX f;
    qint32 size = -5;
    ASSERT_EQ(ReadWaveFormat(path, f, size), 0);
    EXPECT_EQ(f.wFormatTag, 1);
    EXPECT_EQ(f.nChannels, 2);
    EXPECT_EQ(f.nSamplesPerSec, 44100u);
    EXPECT_EQ(f.nAvgBytesPerSec, 176400u);
    EXPECT_EQ(f.nBlockAlign, 4);
    EXPECT_EQ(f.wBitsPerSample, 16);
    EXPECT_EQ(size, 4000);
}

TEST(WaveFile, DataBeforeFormatNoDataAndForeignFiles)
{
    bftest::TempDataRoot root;
    const QByteArray data = "data" + le32(8) + QByteArray(8, '\1');
    // The RIFF size counts what follows it: 4 for "WAVE", 16 for the data chunk with its header,
    // 24 for the format chunk. With the data first, a reader that expects the format at a fixed
    // place would fail.
    const QByteArray dataFirst = "RIFF" + le32(4 + 16 + 24) + "WAVE" + data + pcmFmt(1, 8000);
    WAVEFORMATEX f;
    qint32 size = 0;
    EXPECT_EQ(ReadWaveFormatBytes(dataFirst, f, size), 0);
    EXPECT_EQ(f.nSamplesPerSec, 8000u);
    EXPECT_EQ(size, 8);

    const QByteArray noData = "RIFF" + le32(4 + 24) + "WAVE" + pcmFmt(2, 22050);
    // Starting from 99 shows that a missing data chunk sets the size to 0 and is no error.
    size = 99;
    EXPECT_EQ(ReadWaveFormatBytes(noData, f, size), 0);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(f.nChannels, 2);

    // A 16-byte format leaves the last field as it was.
    WAVEFORMATEX g;
    g.cbSize = 77;
    EXPECT_EQ(ReadWaveFormatBytes(noData, g, size), 0);
    EXPECT_EQ(g.cbSize, 77);

    EXPECT_EQ(ReadWaveFormatBytes("ID3\3\0\0\0\0\0\0 mp3 bytes", f, size), MMIOERR_CHUNKNOTFOUND);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(ReadWaveFormatBytes("RIFF" + le32(12) + "WAVE" + data, f, size), MMIOERR_CHUNKNOTFOUND);
    // A chunk size past the end of the file is not followed.
    EXPECT_EQ(ReadWaveFormatBytes("RIFF" + le32(100) + "WAVE" + "LIST" + le32(0xFFFFFFF0u), f, size), MMIOERR_CHUNKNOTFOUND);

    // A file that cannot be opened must leave the caller's size alone, so 5 has to survive.
    size = 5;
    EXPECT_EQ(ReadWaveFormat(root.File("missing.wav"), f, size), -1);
    EXPECT_EQ(size, 5);
    ASSERT_TRUE(bftest::WriteFile(root.File("empty.wav"), {}));
    EXPECT_EQ(ReadWaveFormat(root.File("empty.wav"), f, size), -1);
}

TEST(WaveFile, AShortFormatChunkChangesOnlyTheBytesItHolds)
{
    // The record as it stood: every byte known.
    WAVEFORMATEX before;
    // No byte here equals the one a case writes in the same place, so a byte wrongly changed or
    // wrongly kept shows up.
    before.wFormatTag = 0xABCD;
    before.nChannels = 0x1234;
    before.nSamplesPerSec = 0x89ABCDEFu;
    before.nAvgBytesPerSec = 0x01020304u;
    before.nBlockAlign = 0x5566;
    before.wBitsPerSample = 0x7788;
    before.cbSize = 0x99AA;
    struct Case {
        QByteArray body;
        WAVEFORMATEX expected;
    };
    // Starts from the old record, so a case names only the fields its bytes reach and the rest are
    // expected unchanged.
    auto with = [&](auto change) {
        WAVEFORMATEX f = before;
        change(f);
        return f;
    };
    // Fields are stored low byte first, so a field cut short changes from its low end: the single
    // byte 01 turns 0xABCD into 0xAB01. The lengths are spelled out because the bodies hold zero
    // bytes.
    const Case cases[] = {
        {QByteArray("\x01", 1), with([](WAVEFORMATEX& f) { f.wFormatTag = 0xAB01; })},
        {QByteArray("\x01\x00", 2), with([](WAVEFORMATEX& f) { f.wFormatTag = 1; })},
        {QByteArray("\x01\x00\x02", 3), with([](WAVEFORMATEX& f) {
             f.wFormatTag = 1;
             f.nChannels = 0x1202;
         })},
        {QByteArray("\x01\x00\x02\x00\x40\x1F", 6), with([](WAVEFORMATEX& f) {
             f.wFormatTag = 1;
             f.nChannels = 2;
             // 40 1F replaces the low half of 0x89ABCDEF and the high half stays.
             f.nSamplesPerSec = 0x89AB1F40u;
         })},
        {QByteArray("\x01\x00\x02\x00\x40\x1F\x00\x00\x00\x7D\x00\x00\x04\x00\x10\x00\x05", 17),
         with([](WAVEFORMATEX& f) {
             f.wFormatTag = 1;
             f.nChannels = 2;
             f.nSamplesPerSec = 8000;
             f.nAvgBytesPerSec = 32000;
             f.nBlockAlign = 4;
             f.wBitsPerSample = 16;
             // The 17th byte is the low half of cbSize: 05 over 0x99AA gives 0x9905.
             f.cbSize = 0x9905;
         })},
    };
    for (const Case& c : cases) {
        const quint32 size = quint32(c.body.size());
        // A chunk of odd size is followed by a pad byte that its own size leaves out but the RIFF
        // size includes: a body of 17 gives 4 + 8 + 17 + 1 = 30.
        const QByteArray bytes = "RIFF" + le32(4 + 8 + size + (size & 1)) + "WAVE" + "fmt " + le32(size) + c.body
                               + QByteArray(size & 1, '\0');
        WAVEFORMATEX f = before;
        qint32 dataSize = -1;
        ASSERT_EQ(ReadWaveFormatBytes(bytes, f, dataSize), 0) << size;
        EXPECT_EQ(f.wFormatTag, c.expected.wFormatTag) << size;
        EXPECT_EQ(f.nChannels, c.expected.nChannels) << size;
        EXPECT_EQ(f.nSamplesPerSec, c.expected.nSamplesPerSec) << size;
        EXPECT_EQ(f.nAvgBytesPerSec, c.expected.nAvgBytesPerSec) << size;
        EXPECT_EQ(f.nBlockAlign, c.expected.nBlockAlign) << size;
        EXPECT_EQ(f.wBitsPerSample, c.expected.wBitsPerSample) << size;
        EXPECT_EQ(f.cbSize, c.expected.cbSize) << size;
        EXPECT_EQ(dataSize, 0) << size;
    }
}

TEST(WaveFile, TemplateHeaderIsExactly44Bytes)
{
    bftest::TempDataRoot root;
    const struct { qint32 rate; qint16 ch; } cases[] = {{22050, 1}, {44100, 2}, {48000, 2}, {8000, 1}};
    for (const auto& c : cases) {
        const QString path = root.File(QString("t%1_%2.wav").arg(c.rate).arg(c.ch));
        ASSERT_TRUE(CreateAudioFile(path, c.rate, c.ch, 1));
        // 36 is 4 for "WAVE", 24 for the format chunk and 8 for the header of the empty data
        // chunk; the 8 bytes of the RIFF header bring the file to 44.
        const QByteArray expected = "RIFF" + le32(36) + "WAVE" + pcmFmt(quint16(c.ch), quint32(c.rate)) + "data" + le32(0);
        EXPECT_EQ(bftest::ReadFile(path), expected) << c.rate << " " << c.ch;
        EXPECT_EQ(bftest::ReadFile(path).size(), 44);
    }
    // 22050 Hz mono: 44100 bytes a second, blocks of 2.
    const QByteArray b = bftest::ReadFile(root.File("t22050_1.wav"));
    // The format body starts at 20, after 12 bytes of RIFF header and 8 of chunk header; the byte
    // rate lies 8 into it and the block size 12.
    EXPECT_EQ(qFromLittleEndian<quint32>(b.constData() + 28), 44100u);
    EXPECT_EQ(qFromLittleEndian<quint16>(b.constData() + 32), 2);

    EXPECT_FALSE(CreateAudioFile(root.File("no/such/folder/t.wav"), 44100, 2, 1));
    EXPECT_FALSE(CreateAudioFile("", 44100, 2, 1));
    // A rate or channel count of zero must be refused without leaving a file behind, which the
    // last check confirms.
    EXPECT_FALSE(CreateAudioFile(root.File("z.wav"), 0, 2, 1));
    EXPECT_FALSE(CreateAudioFile(root.File("z.wav"), 44100, 0, 1));
    EXPECT_FALSE(QFile::exists(root.File("z.wav")));
}

TEST(WaveFile, ATemplateThatCannotBeMadeTracesWhichStepFailed)
{
    bftest::TempDataRoot root;
    // CreateAudioFile answers only false, so the trace is what tells the failing steps apart.
    cGeneralFunctions::SetApp("CorvaneBreakfill4", root.File("Program"), "Breakfill");
    cGeneralFunctions::SetDebugMode(10);
    cGeneralFunctions::SetDebugPath(root.File("Logs/"));
    // The second case needs 2147483647 * 4 = 8589934588 bytes a second, more than the header's
    // 32-bit field can hold.
    const struct { const char* name; qint32 rate; qint16 ch; qint16 tag; const char* line; } cases[] = {
        {"unknown tag", 44100, 2, 2, "Exit CreateAudioFile (acmFormatTagDetails failed. rc = 512)"},
        {"PCM beyond 32 bits", 0x7FFFFFFF, 2, 1, "Exit CreateAudioFile (acmFormatSuggestFailed. rc = 512)"},
    };
    QString text;
    for (const auto& c : cases) {
        EXPECT_FALSE(CreateAudioFile(root.File("t.wav"), c.rate, c.ch, c.tag)) << c.name;
        // The text is gathered anew from all the logs in each round, so after the last one it
        // holds the lines of both cases.
        text.clear();
        QDirIterator it(root.File("Logs"), {"*.log"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            text += QString::fromUtf8(bftest::ReadFile(it.next()));
        EXPECT_TRUE(text.contains(c.line)) << c.name;
    }
    // A count of 1 shows that the second case got past the tag step and failed only at the later
    // one.
    EXPECT_EQ(text.count("acmFormatTagDetails failed"), 1);
    // The trace settings are shared and point into this test's temporary folder, so they are reset
    // for the tests that follow. Only EXPECTs stand above, so a failed check does not skip this.
    cGeneralFunctions::SetDebugMode(0);
    cGeneralFunctions::SetDebugPath(QString());
    modDebug::ResetTraceState();
}

TEST(WaveFile, OpenRecordingFile)
{
    bftest::TempDataRoot root;
    EXPECT_FALSE(OpenRecordingFile(root.File("r.wav"), nullptr, false));
    ASSERT_EQ(root.Ui().Messages().size(), 1);
    EXPECT_TRUE(root.Ui().Messages()[0].contains("becuase no Audio Format has been specified"));

    const QString path = root.File("r.wav");
    // This text is no WAV, so the successful read below proves that the file was replaced.
    ASSERT_TRUE(bftest::WriteFile(path, "old contents"));
    IAudioFormat f;
    f.SetFormatType(afcWAV);
    f.SetSampleRate(48000);
    f.SetChannels(1);
    EXPECT_TRUE(OpenRecordingFile(path, &f, true));
    WAVEFORMATEX w;
    qint32 size = -1;
    ASSERT_EQ(ReadWaveFormat(path, w, size), 0);
    EXPECT_EQ(w.nSamplesPerSec, 48000u);
    EXPECT_EQ(w.nChannels, 1);
    EXPECT_EQ(size, 0);
}

TEST(WaveFile, RecordingFilesOfEachKind)
{
    bftest::TempDataRoot root;
    // Each kind is created empty (no audio yet), replacing an older file of the name.
    for (const auto& [type, name] : std::vector<std::pair<qint32, QString>>{
             {afcMP3, "r.mp3"}, {afcOggVorbis, "r.ogg"}, {afcMP2, "r.mp2"}, {afcWMA, "r.wma"}}) {
        ASSERT_TRUE(bftest::WriteFile(root.File(name), "older recording"));
        IAudioFormat f;
        f.SetFormatType(type);
        f.SetSampleRate(44100);
        f.SetChannels(2);
        f.SetBitRate(128);
        ASSERT_TRUE(OpenRecordingFile(root.File(name), &f, true)) << name.toStdString();
        EXPECT_TRUE(QFile::exists(root.File(name))) << name.toStdString();
        // Only the loss of the old text is checked, which leaves room for a header written on
        // opening.
        EXPECT_NE(bftest::ReadFile(root.File(name)), QByteArray("older recording")) << name.toStdString();
    }
    // A kind without a writer creates nothing and still answers yes.
    IAudioFormat other;
    other.SetFormatType(afcOther);
    EXPECT_TRUE(OpenRecordingFile(root.File("r.xyz"), &other, true));
    EXPECT_FALSE(QFile::exists(root.File("r.xyz")));
}
