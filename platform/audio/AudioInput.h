#pragma once

#include "platform/audio/PcmWave.h"

#include <memory>

namespace platform {

// Where the recorder's samples come from. Begin starts taking samples in a format; End
// gives what was taken, up to Seconds of it.
class AudioInput {
public:
    virtual ~AudioInput() = default;
    virtual bool Begin(qint32 sampleRate, qint16 channels) = 0;
    virtual PcmWave End(double seconds) = 0;
    // Takes no samples between the two (a paused recording); the generated tone needs nothing.
    virtual void Pause() {}
    virtual void Resume() {}

    // The computer's input when one exists (and AllowDevice), else the generated tone.
    static std::unique_ptr<AudioInput> Create(bool allowDevice);
    static bool DeviceAvailable();
};

// A 440 Hz tone at half scale for as long as the recording ran by the clock: what the
// recorder takes on a computer without an input, and in tests.
class GeneratedAudioInput : public AudioInput {
public:
    bool Begin(qint32 sampleRate, qint16 channels) override;
    PcmWave End(double seconds) override;

private:
    qint32 mRate = 44100;
    qint16 mChannels = 2;
};

} // namespace platform
