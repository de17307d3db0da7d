// The sound card's output and input on Qt Multimedia, in a library of their own that the
// programs load when they first ask for a card (see SoundDevices.h). It links Qt only, so
// loading it brings no second copy of our libraries.
#include "platform/audio/SoundDevices.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QAudioSource>
#include <QBuffer>
#include <QMediaDevices>

#include <algorithm>
#include <memory>

namespace platform {

namespace {

// The stream as a device the sink pulls bytes from, a block at a time.
class StreamDevice : public QIODevice {
public:
    explicit StreamDevice(tyPcmStream stream) : mStream(std::move(stream)) {}
    bool isSequential() const override { return true; }
    bool atEnd() const override { return mFrame >= mStream.Frames; }
    qint64 bytesAvailable() const override
    {
        return (mStream.Frames - mFrame) * qint64(mStream.Channels) * 2 + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 align = qint64(mStream.Channels) * 2;
        const qint64 want = std::min(maxSize / align, mStream.Frames - mFrame);
        if (want <= 0 || !mStream.Read)
            return 0;
        const qint64 got = mStream.Read(mFrame, want, reinterpret_cast<qint16*>(data));
        if (got <= 0) {
            mFrame = mStream.Frames; // a source that ran dry ends the stream
            return 0;
        }
        mFrame += got;
        return got * align;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    tyPcmStream mStream;
    qint64 mFrame = 0;
};

// A sound card's output through QAudioSink, pulling from the stream.
class DeviceAudioOutput : public AudioOutput {
public:
    using AudioOutput::Start;
    bool Start(const tyPcmStream& stream, double volume) override
    {
        Stop();
        QAudioFormat format;
        format.setSampleRate(stream.SampleRate);
        format.setChannelCount(stream.Channels);
        format.setSampleFormat(QAudioFormat::Int16);
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull() || !device.isFormatSupported(format))
            return false;
        mDevice = std::make_unique<StreamDevice>(stream);
        mDevice->open(QIODevice::ReadOnly);
        mSink = std::make_unique<QAudioSink>(device, format);
        mSink->setVolume(volume);
        mSink->start(mDevice.get());
        return mSink->error() == QAudio::NoError;
    }
    void Stop() override
    {
        if (mSink)
            mSink->stop();
        mSink.reset();
        mDevice.reset();
    }
    bool IsActive() const override
    {
        if (!mSink)
            return false;
        if (mSink->state() == QAudio::ActiveState)
            return true;
        // Idle with data left means the card is still being fed.
        return mSink->state() == QAudio::IdleState && mDevice && !mDevice->atEnd();
    }
    double ElapsedSeconds() const override { return mSink ? mSink->processedUSecs() / 1e6 : 0.0; }
    void SetVolume(double volume) override
    {
        if (mSink)
            mSink->setVolume(volume);
    }

private:
    std::unique_ptr<StreamDevice> mDevice;
    std::unique_ptr<QAudioSink> mSink;
};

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

} // namespace platform

extern "C" __attribute__((visibility("default"))) platform::AudioOutput* bfCreateSoundOutput()
{
    if (QMediaDevices::defaultAudioOutput().isNull())
        return nullptr;
    return new platform::DeviceAudioOutput;
}

extern "C" __attribute__((visibility("default"))) platform::AudioInput* bfCreateSoundInput()
{
    if (QMediaDevices::defaultAudioInput().isNull())
        return nullptr;
    return new platform::DeviceAudioInput;
}
