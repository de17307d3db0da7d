/*
 * Makes the peaks of an audio file, keeps them in a peak file beside the audio and loads them back
 * when they still match. OpenAudioFile first tries the stored peaks through ReadFreshPeakFile,
 * which compares size and change time before ReadPeakFile checks and loads the whole file; when
 * that fails, ScanAudioFile reads the audio and writes a new peak file. Both ways end by putting
 * the peaks, sample rate and peak file name into the same members, which TotalLength and
 * InfoRecord report from. Those members change only once a load or scan has succeeded, so a
 * failure keeps the peaks held before.
 */
#include "IPeakFileScanner.h"

#include "platform/audio/PcmFrameSource.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cstring>
#include <memory>
#include <limits>

namespace platform {

namespace {
constexpr char kMagic[8] = {'B', 'F', 'P', 'E', 'A', 'K', 'S', 0};
// Raise this when the layout changes: ReadPeakFile refuses other versions, and OpenAudioFile then
// scans the audio again.
constexpr quint32 kVersion = 1;
// 48 bytes: the magic, four 32-bit fields and three 64-bit ones, in the order of tyPeakHeader.
constexpr int kHeaderBytes = 8 + 4 * 4 + 8 * 3;
constexpr int kMaxChannels = 8;

quint32 fnv1a(const char* p, qint64 n)
{
    quint32 h = 2166136261u;
    for (qint64 i = 0; i < n; ++i) {
        h ^= quint8(p[i]);
        h *= 16777619u;
    }
    return h;
}

// Rounds up, so a partly filled last column counts: with a base of 256, 257 frames take 2 columns
// and 0 frames take none.
qint64 columnsFor(qint64 frames) { return (frames + AudioPeaks::kBase - 1) / AudioPeaks::kBase; }

// Size and change time of the audio, so a peak file older than its audio is scanned again.
struct tyAudioStamp {
    // A size of -1 marks audio that does not exist.
    qint64 Size = -1, Changed = 0;
};
tyAudioStamp stampOf(const QString& audioFile)
{
    const QFileInfo fi(audioFile);
    if (!fi.exists())
        return {};
    return {fi.size(), fi.lastModified().toMSecsSinceEpoch()};
}

struct tyPeakHeader {
    quint32 Version = 0, Channels = 0, SampleRate = 0, Base = 0;
    qint64 Frames = 0, AudioSize = 0, AudioChanged = 0;
};

// Asks for the header plus the 4 checksum bytes, the smallest whole peak file (one with no
// frames). Only the magic is judged here; the field values are left to the callers.
bool readHeader(const QByteArray& data, tyPeakHeader& h)
{
    if (data.size() < kHeaderBytes + 4 || std::memcmp(data.constData(), kMagic, 8) != 0)
        return false;
    QDataStream in(data.mid(8, kHeaderBytes - 8));
    in.setByteOrder(QDataStream::LittleEndian);
    in >> h.Version >> h.Channels >> h.SampleRate >> h.Base >> h.Frames >> h.AudioSize >> h.AudioChanged;
    return in.status() == QDataStream::Ok;
}
} // namespace

// Only the last suffix is dropped: a/song.take1.wav gives a/Peakfiles/song.take1.ppk.
QString IPeakFileScanner::PeakFileOf(const QString& audioFile)
{
    const QFileInfo fi(audioFile);
    return fi.path() + "/Peakfiles/" + fi.completeBaseName() + ".ppk";
}

qint32 IPeakFileScanner::fail(qint32 code, const QString& why)
{
    mLastError = why;
    return code;
}

// In milliseconds, 0 until peaks are loaded: 22050 frames at 44100 Hz give 500.
double IPeakFileScanner::TotalLength() const
{
    return mLoaded && mSampleRate > 0 ? double(mPeaks.Frames()) * 1000.0 / mSampleRate : 0.0;
}

// A fixed-size record in the machine's own byte order: rate at 0, channels at 4, frames at 8, the
// length in milliseconds at kTotalLengthOffset. Bytes not written stay zero.
QByteArray IPeakFileScanner::InfoRecord() const
{
    QByteArray r(kInfoSize, '\0');
    const double total = TotalLength();
    const qint32 rate = mSampleRate, channels = qint32(mPeaks.Channels());
    std::memcpy(r.data(), &rate, 4);
    std::memcpy(r.data() + 4, &channels, 4);
    const qint64 frames = mPeaks.Frames();
    std::memcpy(r.data() + 8, &frames, 8);
    std::memcpy(r.data() + kTotalLengthOffset, &total, 8);
    return r;
}

qint32 IPeakFileScanner::ScanAudioFile(const QString& audioFile, const QString& peakFile, bool raiseEvents)
{
    mLastError.clear();
    if (audioFile.isEmpty() || !QFileInfo(audioFile).isFile())
        return fail(psrNoAudio, "the audio file '" + audioFile + "' does not exist");
    const QString target = peakFile.isEmpty() ? PeakFileOf(audioFile) : peakFile;
    mScanFile = audioFile;
    if (raiseEvents)
        emit ScanAudioStart();
    // Every return after ScanAudioStart goes through here, so a listener gets its matching
    // ScanAudioEnd on failure too.
    auto end = [&](qint32 code) {
        if (raiseEvents)
            emit ScanAudioEnd();
        return code;
    };
    // Taken before the audio is read: if the file changes during the scan, the stored stamp is the
    // older one and the next open scans again.
    const tyAudioStamp stamp = stampOf(audioFile);
    QString why;
    ++mAudioScans;
    // The audio is read a block at a time: an hour of stereo costs the peaks, not the hour.
    std::unique_ptr<AudioPeaks::Accumulator> peaks;
    tyPcmFormat format;
    bool badFormat = false;
    const bool read = ReadAudioBlocks(
        audioFile, 65536,
        [&](const tyPcmFormat& f) {
            format = f;
            badFormat = f.Channels < 1 || f.Channels > kMaxChannels || f.SampleRate < 1;
            // The clamp only keeps the accumulator constructible for a bad channel count; the
            // block callback then stops the read before any frames are added.
            peaks = std::make_unique<AudioPeaks::Accumulator>(std::clamp<int>(f.Channels, 1, kMaxChannels));
        },
        [&](const qint16* frames, qint64 count) {
            if (badFormat)
                return false;
            peaks->Add(frames, count);
            return true;
        },
        &why);
    if (!read || badFormat || !peaks)
        return end(fail(psrUnreadable, "the audio file could not be read" + (why.isEmpty() ? QString() : " (" + why + ")")));
    const qint64 frames = peaks->Frames();
    std::vector<Peak> base = peaks->TakeBase();
    const int channels = peaks->Channels();
    // The audio read, then its peaks made; the file written gives the 100.
    if (raiseEvents) {
        emit ScanAudioProgress(50);
        emit ScanAudioProgress(90);
    }

    QByteArray data;
    {
        QDataStream out(&data, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        out.writeRawData(kMagic, 8);
        out << kVersion << quint32(channels) << quint32(format.SampleRate) << quint32(AudioPeaks::kBase)
            << qint64(frames) << stamp.Size << stamp.Changed;
        for (const Peak& p : base)
            out << p.Min << p.Max;
    }
    // Covers the header and the peaks, so it must be computed before it is appended itself.
    const quint32 sum = fnv1a(data.constData(), data.size());
    data.append(reinterpret_cast<const char*>(&sum), 4);
    QDir().mkpath(QFileInfo(target).path());
    // QSaveFile replaces the target only on commit, so a failed write leaves an older peak file as
    // it was.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return end(fail(psrWriteFailed, "the peak file '" + target + "' could not be written"));

    mPeaks.Adopt(std::move(base), frames, channels);
    mSampleRate = format.SampleRate;
    mAudioFile = audioFile;
    mPeakFile = target;
    mLoaded = true;
    if (raiseEvents)
        emit ScanAudioProgress(100);
    return end(psrOK);
}

bool IPeakFileScanner::ReadPeakFile(const QString& peakFile)
{
    QFile f(peakFile);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    ++mPeakFileReads;
    // Nothing of ours is larger than a few hours of stereo peaks; refuse before reading more.
    constexpr qint64 kMaxBytes = qint64(1) << 30;
    if (f.size() > kMaxBytes)
        return false;
    const QByteArray data = f.readAll();
    tyPeakHeader h;
    // The limit on frames also keeps the size arithmetic below far from overflowing 64 bits.
    if (!readHeader(data, h) || h.Version != kVersion || h.Base != AudioPeaks::kBase || h.Channels < 1
        || h.Channels > quint32(kMaxChannels) || h.SampleRate < 1
        || h.SampleRate > quint32(std::numeric_limits<qint32>::max()) || h.Frames < 0
        || h.Frames > kMaxBytes / 4 * AudioPeaks::kBase)
        return false;
    const qint64 peaks = columnsFor(h.Frames) * qint64(h.Channels);
    // The size must match exactly before the list is allocated, so a damaged header cannot ask for
    // more memory than the file accounts for. 1000 stereo frames make 4 columns and 8 peaks of 4
    // bytes, so 48 + 32 + 4 = 84 bytes.
    if (qint64(data.size()) != kHeaderBytes + peaks * 4 + 4)
        return false;
    quint32 sum = 0;
    std::memcpy(&sum, data.constData() + data.size() - 4, 4);
    if (sum != fnv1a(data.constData(), data.size() - 4))
        return false;
    std::vector<Peak> base(static_cast<size_t>(peaks));
    QDataStream in(data.mid(kHeaderBytes, peaks * 4));
    in.setByteOrder(QDataStream::LittleEndian);
    for (Peak& p : base)
        in >> p.Min >> p.Max;
    if (in.status() != QDataStream::Ok)
        return false;
    mPeaks.Adopt(std::move(base), h.Frames, int(h.Channels));
    mSampleRate = qint32(h.SampleRate);
    mPeakFile = peakFile;
    mLoaded = true;
    return true;
}

bool IPeakFileScanner::ReadFreshPeakFile(const QString& audioFile)
{
    const QString peakFile = PeakFileOf(audioFile);
    QFile f(peakFile);
    tyPeakHeader h;
    const tyAudioStamp stamp = stampOf(audioFile);
    // Reads just the header, so a stale peak file is turned down without loading its peaks.
    if (stamp.Size < 0 || !f.open(QIODevice::ReadOnly) || !readHeader(f.read(kHeaderBytes + 4), h)
        || h.AudioSize != stamp.Size || h.AudioChanged != stamp.Changed)
        return false;
    f.close();
    if (!ReadPeakFile(peakFile))
        return false;
    // The peak file does not hold the name of its audio, so it is set here.
    mAudioFile = audioFile;
    return true;
}

// Fresh peaks load without raising any scan events, even when raiseEvents is true. Missing audio
// fails the freshness test and gets its error code from ScanAudioFile.
qint32 IPeakFileScanner::OpenAudioFile(const QString& audioFile, bool raiseEvents)
{
    mLastError.clear();
    if (ReadFreshPeakFile(audioFile))
        return psrOK;
    return ScanAudioFile(audioFile, PeakFileOf(audioFile), raiseEvents);
}

} // namespace platform
