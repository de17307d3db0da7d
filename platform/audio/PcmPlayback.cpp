/*
 * Plays a stretch of a frame stream through an AudioOutput and turns the output's elapsed time
 * back into a frame number. Start cuts the stretch out as a stream of its own, numbered from 0;
 * the wave overload first wraps its samples as a stream. Until a Start succeeds, and again after
 * Stop, mStarted is false and the position reported is mFrom.
 */
#include "platform/audio/PcmPlayback.h"

#include "platform/audio/PcmFrameSource.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

bool DecodeAudioFile(const QString& path, PcmWave& wave, QString& why)
{
    // Filled apart, so a failed read leaves the caller's wave as it was.
    PcmWave read;
    read.BitsPerSample = 16;
    const bool ok = ReadAudioBlocks(
        path, 65536,
        [&](const tyPcmFormat& f) {
            read.SampleRate = f.SampleRate;
            read.Channels = f.Channels;
            read.Samples.reserve(qsizetype(std::max<qint64>(0, f.Frames)) * f.Channels * 2);
        },
        [&](const qint16* frames, qint64 count) {
            read.Samples.append(reinterpret_cast<const char*>(frames), qsizetype(count * read.Channels * 2));
            return true;
        },
        &why);
    if (!ok || read.SampleRate <= 0 || read.Channels <= 0)
        return false;
    wave = std::move(read);
    return true;
}

PcmPlayback::PcmPlayback(bool allowDevice) : mOutput(AudioOutput::Create(allowDevice)) {}

PcmPlayback::~PcmPlayback() { Stop(); }

bool PcmPlayback::Start(const tyPcmStream& stream, qint64 from, qint64 to, double volume)
{
    Stop();
    from = std::clamp<qint64>(from, 0, stream.Frames);
    to = std::clamp<qint64>(to, 0, stream.Frames);
    // Set before the checks, so a refused Start leaves an empty stretch at from instead of the
    // previous one.
    mFrom = mTo = from;
    if (to <= from || stream.SampleRate <= 0 || stream.Channels <= 0 || !stream.Read)
        return false;
    tyPcmStream part;
    part.SampleRate = stream.SampleRate;
    part.Channels = stream.Channels;
    part.Frames = to - from;
    part.Read = [read = stream.Read, from](qint64 frame, qint64 count, qint16* out) { return read(from + frame, count, out); };
    if (!mOutput->Start(part, volume))
        return false;
    mTo = to;
    mRate = stream.SampleRate;
    mStarted = true;
    return true;
}

bool PcmPlayback::Start(const PcmWave& wave, qint64 from, qint64 to, double volume)
{
    if (wave.BitsPerSample != 16 || wave.Channels <= 0)
        return false;
    const qint64 count = qint64(wave.Samples.size()) / wave.BlockAlign();
    tyPcmStream s;
    s.SampleRate = wave.SampleRate;
    s.Channels = wave.Channels;
    s.Frames = count;
    // The lambda holds its own QByteArray, which shares the bytes without copying them and keeps
    // them alive while the output reads. It does not check the range, so frame + n must stay
    // within Frames.
    s.Read = [samples = wave.Samples, ch = qint64(wave.Channels)](qint64 frame, qint64 n, qint16* out) {
        std::memcpy(out, samples.constData() + frame * ch * 2, size_t(n * ch) * 2);
        return n;
    };
    return Start(s, from, to, volume);
}

void PcmPlayback::Stop()
{
    if (mStarted)
        mOutput->Stop();
    mStarted = false;
}

bool PcmPlayback::Running() const { return mStarted && mOutput->IsActive(); }

qint64 PcmPlayback::FrameReached() const
{
    if (!mStarted)
        return mFrom;
    // Starting at frame 1000 at 44100 Hz, 1.5 seconds give 1000 + 66150 = 67150; the cap keeps the
    // result from passing mTo.
    const qint64 done = qint64(std::llround(mOutput->ElapsedSeconds() * double(mRate)));
    return std::min(mTo, mFrom + done);
}

} // namespace platform
