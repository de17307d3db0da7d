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
    return SampleRate >= 1 && Channels >= 1 && BlockAlign() >= 1 && BlockAlign() <= 0xFFFF &&
           BytesPerSecond() <= qint64(0xFFFFFFFFu);
}

bool PcmWave::Read(const QString& path, PcmWave& wave, QString* error)
{
    auto fail = [&](const QString& why) { if (error) *error = why; return false; };
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail("cannot open " + path);
    const QByteArray all = f.readAll();
    if (all.size() < 12 || all.left(4) != "RIFF" || all.mid(8, 4) != "WAVE")
        return fail("not a WAV file");
    bool haveFormat = false;
    qsizetype at = 12;
    while (at + 8 <= all.size()) {
        const QByteArray id = all.mid(at, 4);
        const quint32 size = u32(all.constData() + at + 4);
        const qsizetype body = at + 8;
        if (size > quint32(all.size() - body))
            return fail("a chunk runs past the end of the file");
        if (id == "fmt ") {
            if (size < 16 || u16(all.constData() + body) != 1)
                return fail("not PCM");
            const quint32 channels = u16(all.constData() + body + 2);
            const quint32 rate = u32(all.constData() + body + 4);
            const quint32 bits = u16(all.constData() + body + 14);
            if (channels < 1 || channels > 0x7FFF || rate < 1 || rate > 0x7FFFFFFFu || (bits != 8 && bits != 16))
                return fail("unsupported PCM format");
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
            wave.Samples = all.mid(body, size);
            return true;
        }
        at = body + size + (size & 1);
    }
    return fail("no samples");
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
    put32(b, quint32(quint64(quint32(sampleRate)) * align));
    put16(b, quint16(align));
    put16(b, quint16(bitsPerSample));
    b.append("data");
    put32(b, dataBytes);
    return b;
}

bool PcmWave::Write(const QString& path) const
{
    if (!HeaderCanHold() || Samples.size() > qsizetype(0xFFFFFFFFu - 36))
        return false;
    QByteArray b = Header(SampleRate, Channels, BitsPerSample, quint32(Samples.size()));
    b.append(Samples);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(b) != b.size())
        return false;
    return f.commit();
}

} // namespace platform
