/*
 * Reads and writes PCM WAV files. ReadLayout walks the RIFF chunks, fills in the format and stops
 * at the data chunk with its offset and size; Read builds on it and then fetches the samples.
 * Write checks the limits of the header fields, then puts the 44 bytes from Header before the
 * samples. The header numbers are little-endian whatever the machine's own byte order.
 */
#include "platform/audio/PcmWave.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

namespace platform {

namespace {
quint32 u32(const char* p) { return qFromLittleEndian<quint32>(p); }
quint16 u16(const char* p) { return qFromLittleEndian<quint16>(p); }
void put32(QByteArray& b, quint32 v) { char c[4]; qToLittleEndian(v, c); b.append(c, 4); }
void put16(QByteArray& b, quint16 v) { char c[2]; qToLittleEndian(v, c); b.append(c, 2); }
}

bool PcmWave::HeaderCanHold() const
{
    // Two channels of 16 bits at 2147483647 Hz would need 8589934588 bytes per second, more than
    // the 32-bit field's 4294967295.
    return SampleRate >= 1 && Channels >= 1 && BlockAlign() >= 1 && BlockAlign() <= 0xFFFF &&
           BytesPerSecond() <= qint64(0xFFFFFFFFu);
}

bool PcmWave::ReadLayout(const QString& path, PcmWave& wave, qint64& dataOffset, qint64& dataBytes, QString* error)
{
    auto fail = [&](const QString& why) { if (error) *error = why; return false; };
    if (path.isEmpty())
        return fail("no audio file is named");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail("cannot open " + path);
    const qint64 total = f.size();
    const QByteArray head = f.read(12);
    if (head.size() < 12 || head.left(4) != "RIFF" || head.mid(8, 4) != "WAVE")
        return fail("not a WAV file");
    bool haveFormat = false;
    qint64 at = 12;
    // Only the chunk headers and the format are read: the samples may be hours long.
    while (at + 8 <= total) {
        if (!f.seek(at))
            return fail("cannot read " + path);
        const QByteArray chunk = f.read(8);
        if (chunk.size() < 8)
            return fail("cannot read " + path);
        const QByteArray id = chunk.left(4);
        const quint32 size = u32(chunk.constData() + 4);
        const qint64 body = at + 8;
        // Compared in 64 bits with what is left, so a false size cannot send the walk beyond the
        // file.
        if (qint64(size) > total - body)
            return fail("a chunk runs past the end of the file");
        if (id == "fmt ") {
            const QByteArray fmt = f.read(16);
            // Format tag 1 is plain integer PCM; float and extensible headers carry other tags and
            // are refused.
            if (size < 16 || fmt.size() < 16 || u16(fmt.constData()) != 1)
                return fail("not PCM");
            const quint32 channels = u16(fmt.constData() + 2);
            const quint32 rate = u32(fmt.constData() + 4);
            const quint32 bits = u16(fmt.constData() + 14);
            if (channels < 1 || channels > 0x7FFF || rate < 1 || rate > 0x7FFFFFFFu || (bits != 8 && bits != 16))
                return fail("unsupported PCM format");
            // The wave is filled as soon as the format is known, so it may already be changed when
            // a later chunk makes the call fail.
            wave.Channels = qint16(channels);
            wave.SampleRate = qint32(rate);
            wave.BitsPerSample = qint16(bits);
            if (!wave.HeaderCanHold())
                return fail(QString("a sample rate of %1 with %2 channels is more than a WAV file can hold")
                                .arg(rate)
                                .arg(channels));
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat)
                return fail("samples before the format");
            wave.Samples.clear();
            dataOffset = body;
            dataBytes = size;
            return true;
        }
        // Chunks are padded to an even length: a 5-byte chunk at 12 has its body at 20, and the
        // next one starts at 20 + 5 + 1 = 26.
        at = body + size + (size & 1);
    }
    return fail("no samples");
}

bool PcmWave::Read(const QString& path, PcmWave& wave, QString* error)
{
    qint64 offset = 0, bytes = 0;
    if (!ReadLayout(path, wave, offset, bytes, error))
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(offset)) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    wave.Samples = f.read(bytes);
    if (wave.Samples.size() != bytes) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    return true;
}

QByteArray PcmWave::Header(qint32 sampleRate, qint16 channels, qint16 bitsPerSample, quint32 dataBytes)
{
    const quint32 align = quint32(channels) * quint32(bitsPerSample / 8);
    QByteArray b;
    b.reserve(44);
    // The RIFF size counts the 36 header bytes after it as well.
    b.append("RIFF");
    put32(b, 36 + dataBytes);
    b.append("WAVEfmt ");
    put32(b, 16);
    put16(b, 1);
    put16(b, quint16(channels));
    put32(b, quint32(sampleRate));
    // Multiplied in 64 bits, then cut to the 32-bit field, so the value is right only for a format
    // that passes HeaderCanHold.
    put32(b, quint32(quint64(quint32(sampleRate)) * align));
    put16(b, quint16(align));
    put16(b, quint16(bitsPerSample));
    b.append("data");
    put32(b, dataBytes);
    return b;
}

bool PcmWave::Write(const QString& path) const
{
    // Header adds 36 to the size in 32 bits, so more than 4294967259 bytes of samples would make
    // the sum wrap round to a small number.
    if (!HeaderCanHold() || Samples.size() > qsizetype(0xFFFFFFFFu - 36))
        return false;
    QByteArray b = Header(SampleRate, Channels, BitsPerSample, quint32(Samples.size()));
    b.append(Samples);
    QSaveFile f(path);
    // Leaving without commit drops QSaveFile's temporary file, and whatever stood at the path
    // stays.
    if (!f.open(QIODevice::WriteOnly) || f.write(b) != b.size())
        return false;
    return f.commit();
}

} // namespace platform
