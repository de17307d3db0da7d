#include "platform/audio/AudioOutput.h"

#include "platform/base/Clock.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

namespace platform {

namespace {

qint64 nowMs()
{
    return Clock::Now().toMSecsSinceEpoch();
}

// A sound card's output through QAudioSink, fed from memory.
class DeviceAudioOutput : public AudioOutput {
public:
    bool Start(const PcmWave& wave, double volume) override
    {
        Stop();
        QAudioFormat format;
        format.setSampleRate(wave.SampleRate);
        format.setChannelCount(wave.Channels);
        format.setSampleFormat(wave.BitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull() || !device.isFormatSupported(format))
            return false;
        mData = wave.Samples;
        mBuffer = std::make_unique<QBuffer>(&mData);
        mBuffer->open(QIODevice::ReadOnly);
        mSink = std::make_unique<QAudioSink>(device, format);
        mSink->setVolume(volume);
        mSink->start(mBuffer.get());
        return mSink->error() == QAudio::NoError;
    }
    void Stop() override
    {
        if (mSink)
            mSink->stop();
        mSink.reset();
        mBuffer.reset();
    }
    bool IsActive() const override
    {
        if (!mSink)
            return false;
        if (mSink->state() == QAudio::ActiveState)
            return true;
        // Idle with data left means the card is still being fed.
        return mSink->state() == QAudio::IdleState && mBuffer && !mBuffer->atEnd();
    }
    double ElapsedSeconds() const override { return mSink ? mSink->processedUSecs() / 1e6 : 0.0; }
    void SetVolume(double volume) override
    {
        if (mSink)
            mSink->setVolume(volume);
    }

private:
    QByteArray mData;
    std::unique_ptr<QBuffer> mBuffer;
    std::unique_ptr<QAudioSink> mSink;
};

} // namespace

bool NullAudioOutput::Start(const PcmWave& wave, double)
{
    mStartMs = nowMs();
    mLengthMs = qint64(wave.Seconds() * 1000.0 + 0.5);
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
    return double(qMin(nowMs() - mStartMs, mLengthMs)) / 1000.0;
}

bool AudioOutput::DeviceAvailable()
{
    return !QMediaDevices::defaultAudioOutput().isNull();
}

std::unique_ptr<AudioOutput> AudioOutput::Create(bool allowDevice)
{
    if (allowDevice && DeviceAvailable())
        return std::make_unique<DeviceAudioOutput>();
    return std::make_unique<NullAudioOutput>();
}

} // namespace platform
