/*
 * Turns a wave in memory into a stream that an output pulls from, and chooses between a sound card
 * and a silent sink. The sink reads no samples: it notes the start time and the stream's length,
 * and works out its state from the clock whenever it is asked. Stopping it sets the length to 0,
 * which both queries take as idle.
 */
#include "platform/audio/AudioOutput.h"

#include "platform/audio/SoundDevices.h"
#include "platform/base/Clock.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

qint64 nowMs()
{
    return Clock::Now().toMSecsSinceEpoch();
}

} // namespace

bool AudioOutput::Start(const PcmWave& wave, double volume)
{
    if (wave.Channels <= 0 || (wave.BitsPerSample != 8 && wave.BitsPerSample != 16))
        return false;
    tyPcmStream s;
    s.SampleRate = wave.SampleRate;
    s.Channels = wave.Channels;
    s.Frames = qint64(wave.Samples.size()) / wave.BlockAlign();
    // The samples are shared, not copied: the stream keeps them while it plays.
    s.Read = [samples = wave.Samples, bits = wave.BitsPerSample, ch = qint64(wave.Channels)](qint64 frame, qint64 count,
                                                                                            qint16* out) {
        const qint64 n = count * ch;
        if (bits == 16) {
            std::memcpy(out, samples.constData() + frame * ch * 2, size_t(n) * 2);
        } else {
            // 8-bit samples are unsigned with silence at 128, so 0 becomes -32768, 128 becomes 0
            // and 255 becomes 32512.
            const auto* p = reinterpret_cast<const quint8*>(samples.constData()) + frame * ch;
            for (qint64 i = 0; i < n; ++i)
                out[i] = qint16((int(p[i]) - 128) * 256);
        }
        return count;
    };
    return Start(s, volume);
}

bool NullAudioOutput::Start(const tyPcmStream& stream, double)
{
    mStartMs = nowMs();
    // Rounds to whole milliseconds: 22050 frames at 44100 Hz give 500. A rate of 0 or less gives
    // 0, so the sink is idle although Start returns true.
    mLengthMs = stream.SampleRate > 0 ? qint64(double(stream.Frames) * 1000.0 / stream.SampleRate + 0.5) : 0;
    return true;
}

bool NullAudioOutput::IsActive() const
{
    return mLengthMs > 0 && nowMs() - mStartMs < mLengthMs;
}

double NullAudioOutput::ElapsedSeconds() const
{
    if (mLengthMs <= 0)
        return 0.0;
    // Stays at the full length once the time has run out, when IsActive is already false.
    return double(qMin(nowMs() - mStartMs, mLengthMs)) / 1000.0;
}

bool AudioOutput::DeviceAvailable()
{
    if (const CreateSoundOutputFn device = SoundDevices::Output())
        return std::unique_ptr<AudioOutput>(device()) != nullptr;
    return false;
}

std::unique_ptr<AudioOutput> AudioOutput::Create(bool allowDevice)
{
    if (allowDevice)
        if (const CreateSoundOutputFn device = SoundDevices::Output())
            if (AudioOutput* card = device())
                return std::unique_ptr<AudioOutput>(card);
    return std::make_unique<NullAudioOutput>();
}

} // namespace platform
