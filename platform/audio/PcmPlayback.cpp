#include "platform/audio/PcmPlayback.h"

#include "platform/audio/AudioFileObjects.h"

#include <algorithm>
#include <cmath>

namespace platform {

bool DecodeAudioFile(const QString& path, PcmWave& wave, QString& why)
{
    if (PcmWave::Read(path, wave))
        return true;
    IAudioFile file;
    if (!file.OpenFile(path)) {
        why = file.LastError();
        return false;
    }
    wave = PcmWave();
    wave.SampleRate = file.SampleRate();
    wave.Channels = qint16(file.Channels());
    wave.BitsPerSample = 16;
    SampleBlock block;
    for (;;) {
        file.Read(8192, block);
        if (block.empty())
            break;
        wave.Samples.append(reinterpret_cast<const char*>(block.data()), qsizetype(block.size() * sizeof(qint16)));
    }
    file.Close();
    return wave.SampleRate > 0 && wave.Channels > 0;
}

PcmPlayback::PcmPlayback(bool allowDevice) : mOutput(AudioOutput::Create(allowDevice)) {}

PcmPlayback::~PcmPlayback() { Stop(); }

bool PcmPlayback::Start(const qint16* frames, qint64 frameCount, qint32 rate, qint16 channels, qint64 from, qint64 to,
                        double volume)
{
    Stop();
    from = std::clamp<qint64>(from, 0, frameCount);
    to = std::clamp<qint64>(to, 0, frameCount);
    mFrom = mTo = from;
    if (to <= from || rate <= 0 || channels <= 0)
        return false;
    PcmWave part;
    part.SampleRate = rate;
    part.Channels = channels;
    part.BitsPerSample = 16;
    part.Samples = QByteArray(reinterpret_cast<const char*>(frames + from * channels),
                              qsizetype((to - from) * channels * qint64(sizeof(qint16))));
    if (!mOutput->Start(part, volume))
        return false;
    mTo = to;
    mRate = rate;
    mStarted = true;
    return true;
}

bool PcmPlayback::Start(const PcmWave& wave, qint64 from, qint64 to, double volume)
{
    if (wave.BitsPerSample != 16 || wave.Channels <= 0)
        return false;
    const qint64 count = qint64(wave.Samples.size()) / wave.BlockAlign();
    return Start(reinterpret_cast<const qint16*>(wave.Samples.constData()), count, wave.SampleRate, wave.Channels,
                 from, to, volume);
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
    const qint64 done = qint64(std::llround(mOutput->ElapsedSeconds() * double(mRate)));
    return std::min(mTo, mFrom + done);
}

} // namespace platform
