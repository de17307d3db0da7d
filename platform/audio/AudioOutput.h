#pragma once

#include "platform/audio/PcmWave.h"

#include <memory>

namespace platform {

// Where a player's samples go. The silent sink keeps time by platform::Clock, so players
// run (and tests advance them) on machines without a sound card.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual bool Start(const PcmWave& wave, double volume) = 0;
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
    bool Start(const PcmWave& wave, double volume) override;
    void Stop() override { mLengthMs = 0; }
    bool IsActive() const override;
    double ElapsedSeconds() const override;
    void SetVolume(double) override {}

private:
    qint64 mStartMs = 0;
    qint64 mLengthMs = 0;
};

} // namespace platform
