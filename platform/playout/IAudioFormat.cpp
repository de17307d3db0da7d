/*
 * Holds one audio format and moves it between a settings line, a readable name and the header of a
 * file. The settings line is the form that counts: the class compares formats by it, so a field
 * left out of the writer is left out of equality too. Writer and reader share the key names and
 * the escaping of the description, and have to change together. Parsing a settings line or a WAV
 * header fills a fresh format and copies it over the object only at the end, so input that is
 * refused leaves the object as it was.
 */
#include "platform/playout/IAudioFormat.h"

#include "platform/playout/AudioProbe.h"

#include <QFile>
#include <QStringList>
#include <QtEndian>
#include <cstdlib>

namespace {
// The reader refuses a line with any other first part, so a changed prefix makes lines already
// stored unreadable.
const char* const kPrefix = "AF1";

// Description text may hold anything; keep the separators out of it.
QString escape(const QString& s)
{
    QString out;
    for (QChar c : s) {
        // The percent sign is escaped as well, because it opens an escape. Each escape has exactly
        // four hex digits: "a;b" becomes "a%003bb".
        if (c == '%' || c == ';' || c == '=' || c < QChar(0x20))
            out += QChar('%') + QString("%1").arg(c.unicode(), 4, 16, QChar('0'));
        else
            out += c;
    }
    return out;
}

// Undoes escape. On a cut-off or non-hex escape it returns false, and out then holds only the part
// read so far.
bool unescape(const QString& s, QString& out)
{
    out.clear();
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // Four digits must follow the percent sign: with the sign at index 0 the last digit is at
        // 4, so the text needs at least five characters.
        if (i + 4 >= s.size())
            return false;
        bool ok = false;
        const uint code = s.mid(i + 1, 4).toUInt(&ok, 16);
        if (!ok)
            return false;
        out += QChar(static_cast<char16_t>(code));
        // Passes the four digits; the loop's own step passes the percent sign.
        i += 4;
    }
    return true;
}

struct WmaProfile {
    qint32 bitRate, sampleRate, channels;
};
// A profile's number is its position here plus one, and settings lines store that number, so a new
// profile belongs at the end.
const WmaProfile kWmaProfiles[] = {
    {32, 22050, 1}, {48, 32000, 2}, {64, 44100, 2}, {96, 44100, 2}, {128, 44100, 2}, {192, 48000, 2},
};
} // namespace

QString IAudioFormat::WmaProfileText() const
{
    // Number 0 means no profile was chosen, and a number loaded from text may lie beyond the
    // table; both give an empty text.
    if (mWmaProfile < 1 || mWmaProfile > static_cast<int>(std::size(kWmaProfiles)))
        return {};
    const WmaProfile& p = kWmaProfiles[mWmaProfile - 1];
    return QString("%1 kbps, %2 Hz, %3").arg(p.bitRate).arg(p.sampleRate).arg(p.channels == 1 ? "mono" : "stereo");
}

// Gives each profile a distance from the figures and keeps the smallest; on a tie the earlier
// profile stays. Asked for 64 kbit/s, 44100 Hz, mono, the mono profile scores 32000 + 2205 =
// 34205, while each stereo one starts at 1000000000, so the caller gets back 32 kbit/s, 22050 Hz,
// mono.
void IAudioFormat::ChooseWmaProfile(qint32& bitRate, qint32& sampleRate, qint32& channels)
{
    int best = 0;
    long bestScore = -1;
    for (int i = 0; i < static_cast<int>(std::size(kWmaProfiles)); ++i) {
        const WmaProfile& p = kWmaProfiles[i];
        // The channels first, then the bit rate, then the sample rate: mono stays mono where a
        // mono profile exists, whatever its bit rate.
        const long score = (p.channels == channels ? 0 : 1000000000L) + std::labs(p.bitRate - bitRate) * 1000L
            + std::labs(p.sampleRate - sampleRate) / 10;
        if (bestScore < 0 || score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    mWmaProfile = best + 1;
    mWma = true;
    bitRate = mBitRate = kWmaProfiles[best].bitRate;
    sampleRate = mSampleRate = kWmaProfiles[best].sampleRate;
    channels = mChannels = kWmaProfiles[best].channels;
}

// The description goes in last: its escapes hold percent signs, and a further arg call would
// search them for place markers.
QString IAudioFormat::FormatSettings() const
{
    return QString("%1;Type=%2;Rate=%3;Channels=%4;BitRate=%5;Bits=%6;Tag=%7;Wma=%8;WmaProfile=%9;Desc=%10")
        .arg(kPrefix)
        .arg(mFormatType)
        .arg(mSampleRate)
        .arg(mChannels)
        .arg(mBitRate)
        .arg(mBitsPerSample)
        .arg(mFormatTag)
        .arg(mWma ? 1 : 0)
        .arg(mWmaProfile)
        .arg(escape(mDescription));
}

// Keys may come in any order, and a missing one keeps its default: "AF1;Type=4;BitRate=128" gives
// an MP3 format at 44100 Hz, stereo. A repeated key takes its last value.
bool IAudioFormat::SetFormatSettings(const QString& text)
{
    const QStringList parts = text.split(';');
    if (parts.isEmpty() || parts[0] != kPrefix)
        return false;
    IAudioFormat f;
    for (int i = 1; i < parts.size(); ++i) {
        const int eq = parts[i].indexOf('=');
        // A part without a key fails the whole line, and so does a semicolon at the end, which
        // leaves an empty last part.
        if (eq < 1)
            return false;
        const QString key = parts[i].left(eq);
        const QString value = parts[i].mid(eq + 1);
        if (key == "Desc") {
            if (!unescape(value, f.mDescription))
                return false;
            continue;
        }
        // The number is converted before the key is looked at, so an unknown key has to hold a
        // whole number too.
        bool ok = false;
        const qint32 n = value.toInt(&ok);
        if (!ok)
            return false;
        if (key == "Type") f.mFormatType = n;
        else if (key == "Rate") f.mSampleRate = n;
        else if (key == "Channels") f.mChannels = n;
        else if (key == "BitRate") f.mBitRate = n;
        else if (key == "Bits") f.mBitsPerSample = n;
        else if (key == "Tag") f.mFormatTag = n;
        else if (key == "Wma") f.mWma = n != 0;
        else if (key == "WmaProfile") f.mWmaProfile = n;
        // Unknown keys are skipped so that a newer writer's text still loads.
    }
    *this = f;
    return true;
}

QString IAudioFormat::FormatName() const
{
    const QString ch = mChannels == 1 ? "mono" : mChannels == 2 ? "stereo" : QString("%1 channels").arg(mChannels);
    switch (mFormatType) {
    case afcWAV:
        if (mFormatTag == 17)
            return QString("IMA ADPCM WAV %1 Hz %2").arg(mSampleRate).arg(ch);
        return QString("PCM WAV %1 Hz %2 bit %3").arg(mSampleRate).arg(mBitsPerSample).arg(ch);
    case afcMP3: return QString("MP3 %1 kbit/s %2 Hz %3").arg(mBitRate).arg(mSampleRate).arg(ch);
    case afcMP2: return QString("MP2 %1 kbit/s %2 Hz %3").arg(mBitRate).arg(mSampleRate).arg(ch);
    case afcOggVorbis: return QString("Ogg Vorbis %1 kbit/s %2 Hz %3").arg(mBitRate).arg(mSampleRate).arg(ch);
    case afcWMA: return QString("Windows Media %1 kbit/s %2 Hz %3").arg(mBitRate).arg(mSampleRate).arg(ch);
    case afcRawAudio:
        if (mFormatTag == 1)
            return QString("Raw PCM %1 Hz %2 bit %3").arg(mSampleRate).arg(mBitsPerSample).arg(ch);
        return QString("%1 ADPCM %2 Hz %3 bit %4")
            .arg(mFormatTag == 64 ? "G.721" : mFormatTag == 20 ? "G.723" : "G.726")
            .arg(mSampleRate)
            .arg(mBitsPerSample)
            .arg(ch);
    default: return QString("Audio %1 Hz %2").arg(mSampleRate).arg(ch);
    }
}

QString IAudioFormat::ExtensionOf(qint32 formatType)
{
    switch (formatType) {
    case afcWAV: return "wav";
    case afcMP3: return "mp3";
    case afcOggVorbis: return "ogg";
    case afcWMA: return "wma";
    case afcMP2: return "mp2";
    default: return {};
    }
}

// Asks ExtensionOf for the spelling, so it is kept in one place, but a new kind has to be added to
// this list as well. None of the kinds listed has an empty extension, so an empty one gives 0.
qint32 IAudioFormat::TypeOfExtension(const QString& extension)
{
    for (qint32 type : {afcWAV, afcMP3, afcOggVorbis, afcWMA, afcMP2}) {
        if (extension.compare(ExtensionOf(type), Qt::CaseInsensitive) == 0)
            return type;
    }
    return 0;
}

// A file that starts with RIFF is judged here alone and is not handed to the probe: if it is not
// WAVE, or its fmt chunk is absent or too short, ok stays false.
void IAudioFormat::ReadFileFormat(const QString& fileName, bool& ok)
{
    ok = false;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray head = f.read(12);
    if (!head.startsWith("RIFF")) {
        f.close();
        double seconds = 0;
        ok = ProbeAudioFile(fileName, *this, seconds);
        return;
    }
    if (head.size() < 12 || head.mid(8, 4) != "WAVE")
        return;
    quint32 size = 0;
    if (!FindWavChunk(f, "fmt ", size) || size < 16)
        return;
    const QByteArray fmt = f.read(16);
    if (fmt.size() < 16)
        return;
    const uchar* p = reinterpret_cast<const uchar*>(fmt.constData());
    IAudioFormat r;
    r.mFormatType = afcWAV;
    r.mFormatTag = qFromLittleEndian<quint16>(p);
    r.mChannels = qFromLittleEndian<quint16>(p + 2);
    r.mSampleRate = static_cast<qint32>(qFromLittleEndian<quint32>(p + 4));
    // The header gives average bytes a second: 176400 becomes 1411 kbit/s. The product is taken in
    // 64 bits so that a large figure does not wrap before the division.
    r.mBitRate = static_cast<qint32>(quint64(qFromLittleEndian<quint32>(p + 8)) * 8 / 1000);
    r.mBitsPerSample = qFromLittleEndian<quint16>(p + 14);
    // The header fields read here carry no description, so the object's own is kept through the
    // copy.
    r.mDescription = mDescription;
    *this = r;
    ok = true;
}
