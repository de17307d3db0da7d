#pragma once

#include "platform/audio/AudioOutput.h"
#include "platform/audio/PcmWave.h"

#include <QString>
#include <memory>

namespace platform {

// Any file the engine reads (see PcmFrameSource), whole, as 16-bit PCM in memory; false with
// the reason when it cannot be read.
bool DecodeAudioFile(const QString& path, PcmWave& wave, QString& why);

// Plays a stretch of frames through an output and says how far it has got: by the sound
// card's count of samples played, or by the silent sink's clock. The editor's transport and
// the preview player both run on it, so both follow the one clock in tests.
class PcmPlayback {
public:
    explicit PcmPlayback(bool allowDevice);
    ~PcmPlayback();

    // Frames [from, to) of a stream of frameCount frames, read as the output goes; false when
    // the stretch is empty or the output refuses it.
    bool Start(const tyPcmStream& stream, qint64 from, qint64 to, double volume = 1.0);
    bool Start(const PcmWave& wave, qint64 from, qint64 to, double volume = 1.0);
    void Stop();
    // Still playing: the output has not yet run out.
    bool Running() const;
    // The frame the output has reached, from the start of the stretch to its end.
    qint64 FrameReached() const;
    qint64 From() const { return mFrom; }
    qint64 To() const { return mTo; }

private:
    std::unique_ptr<AudioOutput> mOutput;
    qint64 mFrom = 0, mTo = 0;
    qint32 mRate = 0;
    bool mStarted = false;
};

} // namespace platform
