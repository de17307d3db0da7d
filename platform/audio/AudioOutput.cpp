#include "platform/audio/AudioOutput.h"

#include "platform/base/Clock.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

qint64 nowMs()
{
    return Clock::Now().toMSecsSinceEpoch();
}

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
