#pragma once

#include "platform/audio/PcmWave.h"

#include <functional>
#include <memory>

namespace platform {

// Frames an output pulls as it plays: 16-bit interleaved, read from the first frame on; Read
// gives the number it put into out (fewer only at the end).
struct tyPcmStream {
    qint32 SampleRate = 44100;
    qint16 Channels = 2;
    qint64 Frames = 0;
    std::function<qint64(qint64 frame, qint64 count, qint16* out)> Read;
};

// Where a player's samples go. The silent sink keeps time by platform::Clock, so players
// run (and tests advance them) on machines without a sound card.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // The sound card reads the stream a little at a time, so an hour of audio costs no
    // more memory than a second.
    virtual bool Start(const tyPcmStream& stream, double volume) = 0;
    // A wave held in memory, as a stream over its samples.
    bool Start(const PcmWave& wave, double volume);
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
    virtual double ElapsedSeconds() const = 0;
    virtual void SetVolume(double volume) = 0;

    // A sound card's output when one exists (and AllowDevice), else the silent sink.
    static std::unique_ptr<AudioOutput> Create(bool allowDevice);
    static bool DeviceAvailable();
};

class NullAudioOutput : public AudioOutput {
public:
    using AudioOutput::Start;
    bool Start(const tyPcmStream& stream, double volume) override;
    void Stop() override { mLengthMs = 0; }
    bool IsActive() const override;
    double ElapsedSeconds() const override;
    void SetVolume(double) override {}

private:
    qint64 mStartMs = 0;
    qint64 mLengthMs = 0;
};

} // namespace platform
