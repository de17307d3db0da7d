#include "platform/audio/AudioEngine.h"

#include "platform/base/Clock.h"
#include "platform/base/TraceHook.h"
#include "platform/playout/IAudioSettings.h"

#include <QtGlobal>
#include <algorithm>

namespace platform {

AudioEngine::AudioEngine(bool allowDevice, QObject* parent)
    : IAudioPlayers(parent),
      mUseDevice(allowDevice && qgetenv(OutputVariable) != "none" && AudioOutput::DeviceAvailable()),
      mRecorder(std::make_shared<EngineRecorder>())
{
    TraceHook::Write(mUseDevice ? "AudioEngine: playing on the default output device"
                                : "AudioEngine: no output device, players run on the silent sink");
}

AudioEngine::~AudioEngine()
{
    Close();
}

void AudioEngine::SetAudioSettings(std::shared_ptr<IAudioSettings> settings)
{
    mSettings = std::move(settings);
    const qint32 wanted = mSettings ? std::max<qint32>(0, mSettings->NumberPlayers()) : 0;
    while (qint32(mPlayers.size()) > wanted) {
        mPlayers.back()->Stop(0);
        mPlayers.pop_back();
    }
    while (qint32(mPlayers.size()) < wanted)
        mPlayers.push_back(std::make_shared<EnginePlayer>(qint32(mPlayers.size()) + 1, mUseDevice));
}

std::shared_ptr<IAudioPlayer> AudioEngine::Player(qint32 number) const
{
    if (number < 1 || number > qint32(mPlayers.size()))
        return nullptr;
    return mPlayers[size_t(number - 1)];
}

std::shared_ptr<IAudioRecorder> AudioEngine::Recorder() const
{
    return mOpen ? mRecorder : nullptr;
}

qint32 AudioEngine::CompleteInitialisation()
{
    mOpen = true;
    return 0;
}

void AudioEngine::Close()
{
    if (!mOpen)
        return;
    for (auto& p : mPlayers)
        p->Stop(0);
    if (mRecorder && mRecorder->State() != IAudioRecorder::arsIdle)
        mRecorder->Stop(IAudioRecorder::arsStopDiscard);
    mOpen = false;
}

EnginePlayer::EnginePlayer(qint32 number, bool allowDevice) : mNumber(number), mOutput(AudioOutput::Create(allowDevice))
{
    mPoll.setInterval(100);
    connect(&mPoll, &QTimer::timeout, this, [this] { poll(); });
}

qint32 EnginePlayer::State() const
{
    return mOutput->IsActive() ? apsPlaying : apsIdle;
}

bool EnginePlayer::PlayFile(const QString& path)
{
    Stop(0);
    PcmWave wave;
    QString why;
    if (!PcmWave::Read(path, wave, &why)) {
        TraceHook::Write(QString("AudioEngine: player %1 cannot play '%2': %3").arg(mNumber).arg(path, why));
        return false;
    }
    if (!mOutput->Start(wave, mVolume / 100.0))
        return false;
    mLength = wave.Seconds();
    mWasPlaying = true;
    mPoll.start();
    emit StateChanged(State());
    return true;
}

qint32 EnginePlayer::Stop(qint32)
{
    mOutput->Stop();
    mPoll.stop();
    if (mWasPlaying) {
        mWasPlaying = false;
        emit StateChanged(apsIdle);
    }
    return 0;
}

double EnginePlayer::Position() const
{
    return State() == apsIdle ? 0.0 : mOutput->ElapsedSeconds();
}

void EnginePlayer::SetVolume(qint16 volume)
{
    mVolume = qint16(qBound(0, int(volume), 100));
    mOutput->SetVolume(mVolume / 100.0);
}

void EnginePlayer::poll()
{
    if (mWasPlaying && State() == apsIdle) {
        mWasPlaying = false;
        mPoll.stop();
        emit StateChanged(apsIdle);
    }
}

bool EngineRecorder::StartRecording(const QString& path)
{
    if (mRecording || path.isEmpty())
        return false;
    mPath = path;
    mStartMs = Clock::Now().toMSecsSinceEpoch();
    mRecording = true;
    emit StateChanged(State());
    return true;
}

qint32 EngineRecorder::Stop(qint32 how)
{
    if (!mRecording)
        return 0;
    mRecording = false;
    qint32 result = 0;
    if (how == arsStopKeep) {
        PcmWave wave;
        const qint64 ms = std::max<qint64>(0, Clock::Now().toMSecsSinceEpoch() - mStartMs);
        const qint64 frames = ms * wave.SampleRate / 1000;
        wave.Samples = QByteArray(qsizetype(frames * wave.Channels * (wave.BitsPerSample / 8)), '\0');
        if (wave.Write(mPath))
            mLastFile = mPath;
        else
            result = 1;
    }
    emit StateChanged(State());
    return result;
}

} // namespace platform
