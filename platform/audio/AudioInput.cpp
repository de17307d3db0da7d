/*
 * Supplies a recorder with samples, from the machine's input when SoundDevices has a maker that
 * gives one, otherwise from a generated sine. For the sine, Begin only stores the format and End
 * builds the whole wave at once from the seconds it is given. A refused Begin leaves the earlier
 * format in place.
 */
#include "platform/audio/AudioInput.h"

#include "platform/audio/SoundDevices.h"

#include <QtMath>
#include <cstring>

namespace platform {

bool GeneratedAudioInput::Begin(qint32 sampleRate, qint16 channels)
{
    if (sampleRate < 1 || channels < 1)
        return false;
    mRate = sampleRate;
    mChannels = channels;
    return true;
}

PcmWave GeneratedAudioInput::End(double seconds)
{
    PcmWave wave;
    wave.SampleRate = mRate;
    wave.Channels = mChannels;
    // Rounds to the nearest frame, and a negative time gives none: 0.5 seconds at 44100 Hz is
    // 22050 frames.
    const qint64 frames = qint64(qMax(0.0, seconds) * mRate + 0.5);
    wave.Samples.resize(qsizetype(frames * wave.BlockAlign()));
    auto* out = reinterpret_cast<qint16*>(wave.Samples.data());
    for (qint64 f = 0; f < frames; ++f) {
        const auto v = qint16(16383.0 * qSin(2.0 * M_PI * 440.0 * double(f) / mRate));
        for (qint16 c = 0; c < mChannels; ++c)
            *out++ = v;
    }
    return wave;
}

bool AudioInput::DeviceAvailable()
{
    // A maker may still return null, so one input is made and destroyed at once to find out.
    if (const CreateSoundInputFn device = SoundDevices::Input())
        return std::unique_ptr<AudioInput>(device()) != nullptr;
    return false;
}

std::unique_ptr<AudioInput> AudioInput::Create(bool allowDevice)
{
    if (allowDevice)
        if (const CreateSoundInputFn device = SoundDevices::Input())
            if (AudioInput* card = device())
                return std::unique_ptr<AudioInput>(card);
    return std::make_unique<GeneratedAudioInput>();
}

} // namespace platform
