/*
 * Reads the format record of a WAV file and creates empty audio files in a wanted format. Both
 * readers go through readFormat, which walks the RIFF chunks with findChunk, once for "fmt " and
 * once for "data". On the writing side AudioFileTemplate builds the bytes of a WAV without samples
 * and CreateAudioFile saves them. OpenRecordingFile uses such a file, under a temporary name, to
 * tell the audio engine which WAV format a recording should have; for the compressed kinds it
 * passes the figures directly.
 */
#include "breakfill/audio_files/WaveFile.h"

#include "services/modDebug.h"
#include "services/modErrors.h"
#include "services/modFiles.h"
#include "platform/audio/AudioFileObjects.h"
#include "platform/audio/PcmWave.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cFileFunctions.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

namespace WaveFile {

namespace {
void put32(QByteArray& b, quint32 v) { char c[4]; qToLittleEndian(v, c); b.append(c, 4); }
void put16(QByteArray& b, quint16 v) { char c[2]; qToLittleEndian(v, c); b.append(c, 2); }

// Finds a chunk among the RIFF chunk's chunks by walking their headers; the body's offset
// and size. Chunk bodies are skipped by seeking, so a long data chunk costs nothing.
bool findChunk(QIODevice& d, qint64 riffEnd, const char* id, qint64& body, quint32& size)
{
    // The first chunk follows the 12 bytes of "RIFF", the size and "WAVE".
    qint64 at = 12;
    char h[8];
    // A chunk header takes 8 bytes; fewer than that before riffEnd means the chunk was not found.
    while (at + 8 <= riffEnd) {
        if (!d.seek(at) || d.read(h, 8) != 8)
            return false;
        const quint32 sz = qFromLittleEndian<quint32>(h + 4);
        if (memcmp(h, id, 4) == 0) {
            body = at + 8;
            size = sz;
            return true;
        }
        // RIFF pads a chunk of odd size with one byte that the size does not count: a size of 5
        // moves on by 8 + 5 + 1 = 14. The sum is in 64 bits, so a size near 4 GB cannot wrap and
        // send the walk backwards.
        at += 8 + qint64(sz) + (sz & 1);
    }
    return false;
}

// Expects the device at its start. The caller sets DataSize to 0 beforehand, because it is written
// only when a "data" chunk turns up.
qint32 readFormat(QIODevice& d, WAVEFORMATEX& Format, qint32& DataSize)
{
    char h[12];
    if (d.read(h, 12) != 12 || memcmp(h, "RIFF", 4) != 0 || memcmp(h + 8, "WAVE", 4) != 0)
        return MMIOERR_CHUNKNOTFOUND;
    // The RIFF size leaves out its own 8-byte header. The file's real length caps it, so a size
    // field that is too large does not lead the walk past the end.
    const qint64 riffEnd = std::min<qint64>(8 + qint64(qFromLittleEndian<quint32>(h + 4)), d.size());
    qint64 body = 0;
    quint32 size = 0;
    if (!findChunk(d, riffEnd, "fmt ", body, size))
        return MMIOERR_CHUNKNOTFOUND;
    // An empty "fmt " chunk counts as success and leaves Format and DataSize as they were.
    if (size == 0)
        return 0;
    // At most the 18 bytes of the record are taken; a plain PCM chunk has 16, an IMA ADPCM chunk
    // from AudioFileTemplate 20, whose last two are passed over.
    const qint64 n = std::min<qint64>(size, 18);
    // The chunk's bytes go over the record as it stands, byte for byte: a short chunk (even
    // one of a single byte) changes only the bytes it holds, the rest keep their old values.
    char p[18];
    qToLittleEndian<quint16>(Format.wFormatTag, p);
    qToLittleEndian<quint16>(Format.nChannels, p + 2);
    qToLittleEndian<quint32>(Format.nSamplesPerSec, p + 4);
    qToLittleEndian<quint32>(Format.nAvgBytesPerSec, p + 8);
    qToLittleEndian<quint16>(Format.nBlockAlign, p + 12);
    qToLittleEndian<quint16>(Format.wBitsPerSample, p + 14);
    qToLittleEndian<quint16>(Format.cbSize, p + 16);
    if (!d.seek(body) || d.read(p, n) != n)
        return -1;
    Format.wFormatTag = qFromLittleEndian<quint16>(p);
    Format.nChannels = qFromLittleEndian<quint16>(p + 2);
    Format.nSamplesPerSec = qFromLittleEndian<quint32>(p + 4);
    Format.nAvgBytesPerSec = qFromLittleEndian<quint32>(p + 8);
    Format.nBlockAlign = qFromLittleEndian<quint16>(p + 12);
    Format.wBitsPerSample = qFromLittleEndian<quint16>(p + 14);
    Format.cbSize = qFromLittleEndian<quint16>(p + 16);
    // "data" may come before "fmt ": look from the first chunk again.
    if (findChunk(d, riffEnd, "data", body, size))
        DataSize = qint32(std::min<quint32>(size, quint32(INT32_MAX)));
    return 0;
}
} // namespace

qint32 ReadWaveFormatBytes(const QByteArray& Bytes, WAVEFORMATEX& Format, qint32& DataSize)
{
    DataSize = 0;
    QBuffer b;
    b.setData(Bytes);
    b.open(QIODevice::ReadOnly);
    return readFormat(b, Format, DataSize);
}

qint32 ReadWaveFormat(const QString& FileName, WAVEFORMATEX& Format, qint32& DataSize)
{
    if (cFileFunctions::GetFileLength(FileName) <= 0)
        return -1;
    DataSize = 0;
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return readFormat(f, Format, DataSize);
}

QByteArray AudioFileTemplate(qint32 SampleRate, qint16 Channels, qint16 FormatTag)
{
    if (SampleRate <= 0 || Channels <= 0)
        return {};
    if (FormatTag == 1) {
        // The header stores bytes per second in 32 bits: rate times channels times 2 bytes must
        // fit, otherwise the layout cannot be described.
        if (quint64(SampleRate) * quint32(2 * Channels) > 0xFFFFFFFFu) return {};
        return platform::PcmWave::Header(SampleRate, Channels, 16, 0);
    }
    QByteArray fmt;
    if (FormatTag == 17 && Channels <= 2) {
        // IMA ADPCM: 4 bits a sample, 256 bytes a channel a block.
        const quint16 align = quint16(256 * Channels * (SampleRate > 22050 ? 4 : SampleRate > 11025 ? 2 : 1));
        // At 44100 Hz stereo, align is 256 * 2 * 4 = 2048. A block opens with 4 bytes a channel
        // that hold one sample, and the rest is 4 bits a sample: (2048 - 8) * 8 / 8 + 1 = 2041
        // samples. The average rate below is then 44100 * 2048 / 2041 = 44251 bytes a second.
        const quint16 perBlock = quint16((align - 4 * Channels) * 8 / (4 * Channels) + 1);
        put16(fmt, 17);
        put16(fmt, quint16(Channels));
        put32(fmt, quint32(SampleRate));
        put32(fmt, quint32(quint64(SampleRate) * align / perBlock));
        put16(fmt, align);
        put16(fmt, 4);
        put16(fmt, 2);
        put16(fmt, perBlock);
    } else {
        return {};
    }
    QByteArray b;
    b.append("RIFF");
    // What follows the size field: "WAVE" (4), the "fmt " header (8), its body (20 here) and the
    // "data" header (8), 40 in total.
    put32(b, quint32(4 + 8 + fmt.size() + 8));
    b.append("WAVE");
    b.append("fmt ");
    put32(b, quint32(fmt.size()));
    b.append(fmt);
    b.append("data");
    put32(b, 0);
    return b;
}

bool CreateAudioFile(const QString& FileName, qint32 SampleRate, qint16 Channels, qint16 FormatTag)
{
    DebugTrace("Start CreateAudioFile", dbmNormal);
    if (FileName.isEmpty()) { DebugTrace("Exit CreateAudioFile (Filename = \"\")", dbmNormal); return false; }
    if (SampleRate == 0) { DebugTrace("Exit CreateAudioFile (SampleRate = 0)", dbmNormal); return false; }
    if (Channels == 0) { DebugTrace("Exit CreateAudioFile (Channels = 0)", dbmNormal); return false; }
    const QByteArray bytes = AudioFileTemplate(SampleRate, Channels, FormatTag);
    if (bytes.isEmpty()) {
        // A PCM layout that cannot be described fails the first suggestion; a tag other
        // than PCM and IMA ADPCM has no details; IMA ADPCM beyond two channels fails only
        // the second suggestion, which ends like any other failed write.
        if (FormatTag == 17)
            DebugTrace("Finish CreateAudioFile", dbmNormal);
        else if (FormatTag == 1)
            DebugTrace("Exit CreateAudioFile (acmFormatSuggestFailed. rc = 512)", dbmNormal);
        else
            DebugTrace("Exit CreateAudioFile (acmFormatTagDetails failed. rc = 512)", dbmNormal);
        return false;
    }
    // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves an
    // existing file untouched.
    QSaveFile f(FileName);
    const bool ok = f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
    DebugTrace("Finish CreateAudioFile", dbmNormal);
    return ok;
}

bool OpenRecordingFile(const QString& FileName, const IAudioFormat* AudioFormat, bool Silent)
{
    DebugTrace("Start OpenRecordingFile", dbmNormal);
    if (!AudioFormat) {
        if (!Silent)
            platform::Ui().MsgBox("There was a problem creating the file '" + FileName +
                                      "' becuase no Audio Format has been specified",
                                  platform::vbExclamation, QString());
        DebugTrace("Exit as no AudioFormat set", dbmNormal);
        return false;
    }
    // The old recording is removed before the new file is created, so a failure further down does
    // not bring it back.
    if (cFileFunctions::FileExists(FileName) && !QFile::remove(FileName)) {
        ReportError("deleting the old file to record over", 75, Silent);
        DebugTrace("Exit as couldn't delete old File " + FileName, dbmNormal);
        return false;
    }
    platform::IAudioFile file;
    file.ReadOption = true;
    qint32 number = 0;
    switch (AudioFormat->FormatType()) {
    case afcWAV: {
        const QString tmp = GetTempFile(QString(), "WAV");
        if (CreateAudioFile(tmp, AudioFormat->SampleRate(), qint16(AudioFormat->Channels()), qint16(AudioFormat->FormatTag()))) {
            number = platform::aftWAV;
            file.SetFormatFromTemplate(tmp);
        }
        // The template is needed just while its format is taken over, so it goes whether or not
        // that succeeded.
        QFile::remove(tmp);
        break;
    }
    case afcMP3: {
        number = platform::aftMP3;
        platform::IMp3EncoderSettings s;
        s.SetSampleRate(AudioFormat->SampleRate());
        s.SetBitRate(AudioFormat->BitRate());
        s.SetChannels(AudioFormat->Channels());
        file.SetMp3Settings(s);
        break;
    }
    case afcOggVorbis:
        number = platform::aftOggRecording;
        file.SetOggFormat(AudioFormat->SampleRate(), AudioFormat->Channels(), AudioFormat->BitRate(), 0, 0, true);
        break;
    case afcWMA:
        number = platform::aftWMA;
        file.SetWmaFormat(AudioFormat->SampleRate(), AudioFormat->Channels(), AudioFormat->BitRate() > 0 ? AudioFormat->BitRate() : 128);
        break;
    case afcMP2:
        number = platform::aftMP2;
        file.SetMp2Format(AudioFormat->SampleRate(), AudioFormat->BitRate(), AudioFormat->Channels());
        break;
    default:
        break;
    }
    DebugTrace(QString("Opening Audio File - Format Number %1").arg(number), dbmNormal);
    if (number > 0) {
        if (!file.Create(FileName, number)) {
            Err().Raise(75, file.LastError());
            ReportError("creating the new audio file " + FileName, 75, Silent);
            DebugTrace("Exit with File Create error " + file.LastError(), dbmNormal);
            return false;
        }
        DebugTrace("Close the audio file", dbmNormal);
        file.Close();
    }
    DebugTrace("Finish CreateAudioFile", dbmNormal);
    return true;
}

} // namespace WaveFile
