#include "platform/audio/AudioInput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QBuffer>
#include <QMediaDevices>
#include <QtMath>
#include <cstring>

namespace platform {

namespace {

// The computer's input through QAudioSource, into memory.
class DeviceAudioInput : public AudioInput {
public:
    bool Begin(qint32 sampleRate, qint16 channels) override
    {
        QAudioFormat format;
        format.setSampleRate(sampleRate);
        format.setChannelCount(channels);
        format.setSampleFormat(QAudioFormat::Int16);
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull() || !device.isFormatSupported(format))
            return false;
        mRate = sampleRate;
        mChannels = channels;
        mData.clear();
        mBuffer = std::make_unique<QBuffer>(&mData);
        mBuffer->open(QIODevice::WriteOnly);
        mSource = std::make_unique<QAudioSource>(device, format);
        mSource->start(mBuffer.get());
        return mSource->error() == QAudio::NoError;
    }
    void Pause() override
    {
        if (mSource)
            mSource->suspend();
    }
    void Resume() override
    {
        if (mSource)
            mSource->resume();
    }
    PcmWave End(double seconds) override
    {
        if (mSource)
            mSource->stop();
        PcmWave wave;
        wave.SampleRate = mRate;
        wave.Channels = mChannels;
        wave.Samples = mData.left(qsizetype(qMax(0.0, seconds) * double(wave.BytesPerSecond())) / wave.BlockAlign()
                                  * wave.BlockAlign());
        mSource.reset();
        mBuffer.reset();
        return wave;
    }

private:
    qint32 mRate = 44100;
    qint16 mChannels = 2;
    QByteArray mData;
    std::unique_ptr<QBuffer> mBuffer;
    std::unique_ptr<QAudioSource> mSource;
};

} // namespace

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
    return !QMediaDevices::defaultAudioInput().isNull();
}

std::unique_ptr<AudioInput> AudioInput::Create(bool allowDevice)
{
    if (allowDevice && DeviceAvailable())
        return std::make_unique<DeviceAudioInput>();
    return std::make_unique<GeneratedAudioInput>();
}

} // namespace platform
