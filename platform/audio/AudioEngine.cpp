/*
 * Runs a fixed set of numbered players and one recorder for the playout program, and turns hot
 * keys into their commands. A key or a direct request passes through AudioEngine, which asks
 * listeners for permission and then drives an EnginePlayer. A player decodes a whole file when it
 * is cued, hands the part between start and end points to its output, and follows it with a timer
 * that raises the intro, extro and stop events. The recorder moves between idle, armed, recording
 * and paused, and writes its file only when a recording is kept.
 */
#include "platform/audio/AudioEngine.h"

#include "platform/audio/PcmPlayback.h"
#include "platform/base/Clock.h"
#include "platform/base/TraceHook.h"
#include "platform/playout/IAudioSettings.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QFileInfo>
#include <QtGlobal>
#include <algorithm>

namespace platform {

namespace {

qint64 nowMs()
{
    return Clock::Now().toMSecsSinceEpoch();
}

} // namespace

// Output needs three things: the caller's permission, an environment variable other than "none",
// and a device that is there. The recorder gets only the first two, so a machine without an output
// device can still record from an input.
AudioEngine::AudioEngine(bool allowDevice, QObject* parent)
    : IAudioPlayers(parent),
      mUseDevice(allowDevice && qgetenv(OutputVariable) != "none" && AudioOutput::DeviceAvailable()),
      mRecorder(std::make_shared<EngineRecorder>(allowDevice && qgetenv(OutputVariable) != "none"))
{
    TraceHook::Write(mUseDevice ? "AudioEngine: playing on the default output device"
                                : "AudioEngine: no output device, players run on the silent sink");
    connect(mRecorder.get(), &IAudioRecorder::RecorderEvent, this, &IAudioPlayers::RecorderEvent);
}

AudioEngine::~AudioEngine()
{
    Close();
}

// Players are added and removed at the end only, so the others keep their numbers and play on:
// going from 4 to 2 stops and drops player 4, then 3. Null settings or a negative count leave no
// players.
void AudioEngine::SetAudioSettings(std::shared_ptr<IAudioSettings> settings)
{
    mSettings = std::move(settings);
    const qint32 wanted = mSettings ? std::max<qint32>(0, mSettings->NumberPlayers()) : 0;
    while (qint32(mPlayers.size()) > wanted) {
        // Stopped before it is dropped, because someone else may still hold the shared pointer,
        // and so that its stop event still goes out under its number.
        mPlayers.back()->Stop(0);
        mPlayers.pop_back();
    }
    while (qint32(mPlayers.size()) < wanted) {
        auto p = std::make_shared<EnginePlayer>(qint32(mPlayers.size()) + 1, mUseDevice);
        // The lambda below captures this number and not the shared pointer, which would make the
        // player own itself through its own connection and never be freed.
        const qint32 n = p->Number();
        connect(p.get(), &IAudioPlayer::PlayerEvent, this,
                [this, n](qint32 code, float first, float second, const QString& text) {
                    emit PlayerEvent(n, code, first, second, text);
                });
        connect(p.get(), &IAudioPlayer::CartNotPlayed, this, &IAudioPlayers::CartNotPlayed);
        mPlayers.push_back(std::move(p));
    }
}

std::shared_ptr<IAudioPlayer> AudioEngine::Player(qint32 number) const
{
    if (number < 1 || number > qint32(mPlayers.size()))
        return nullptr;
    return mPlayers[size_t(number - 1)];
}

// Null before CompleteInitialisation() and after Close(), so callers must test it each time.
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
    // Stop() and not StopRecording(): the item's length stays untouched and no areStopped event is
    // raised while closing.
    if (mRecorder && mRecorder->State() != IAudioRecorder::arsIdle)
        mRecorder->Stop(IAudioRecorder::arsStopDiscard);
    mOpen = false;
}

// A stopped player keeps its item, so the idle state is tested too: only a cued, playing or paused
// cart counts. References are compared without surrounding spaces but with case.
bool AudioEngine::IsCartInPlayer(const QString& cart) const
{
    const QString wanted = cart.trimmed();
    if (wanted.isEmpty())
        return false;
    for (const auto& p : mPlayers) {
        if (p->State() == IAudioPlayer::apsIdle || !p->CurrentItem())
            continue;
        if (p->CurrentItem()->ItemReference().trimmed() == wanted)
            return true;
    }
    return false;
}

// The table is rebuilt only when the settings' entries differ from those it was made from, so a
// bad entry is traced once per change and not at each key press. The reference returned is to the
// cached member, whose content a later call may replace.
const HotKeyTable& AudioEngine::HotKeys() const
{
    static const QMap<QString, QString> none;
    const QMap<QString, QString>& entries = mSettings ? mSettings->HotKeys() : none;
    if (entries != mHotKeySource) {
        QStringList problems;
        mHotKeys = HotKeyTable::WithEntries(entries, &problems);
        mHotKeySource = entries;
        for (const QString& p : problems)
            TraceHook::Write("AudioEngine: hot key left out: " + p);
    }
    return mHotKeys;
}

bool AudioEngine::IsHotKey(qint16 keyCode, qint16 shift) const
{
    const auto command = HotKeys().Find(keyCode, shift);
    if (!command)
        return false;
    // A key for a player this profile does not have is the window's.
    const bool playerKey = command->Command == HotKeyTable::hkcPlayStop || command->Command == HotKeyTable::hkcCuePause;
    return !playerKey || Player(command->Player) != nullptr;
}

// passOn tells the caller whether the window should still handle the key. A hot key is used up
// even when its command is then refused or finds nothing to do.
void AudioEngine::CheckKeyCommand(qint16 keyCode, qint16 shift, std::shared_ptr<IHardDiskItem> item, bool& passOn)
{
    passOn = true;
    if (!mOpen || !IsHotKey(keyCode, shift))
        return;
    passOn = false;
    // The lookup in IsHotKey() has just succeeded, so the result can be dereferenced. It is copied
    // because the signals emitted below run other code, which may change the settings and with
    // them the table.
    const HotKeyTable::tyCommand command = *HotKeys().Find(keyCode, shift);
    switch (command.Command) {
    case HotKeyTable::hkcPlayStop:
    case HotKeyTable::hkcCuePause:
        playerKey(command);
        break;
    case HotKeyTable::hkcPlayCart:
        playCart(std::move(item));
        break;
    case HotKeyTable::hkcRecord:
    case HotKeyTable::hkcStopRecording:
        recorderKey(command.Command);
        break;
    case HotKeyTable::hkcNone:
        break;
    }
}

// Listeners answer by writing to the bool reference, so they must be connected directly, not
// queued. With no listener the command is allowed; with several, the last one to write decides.
bool AudioEngine::allowed(qint32 player, qint32 command)
{
    bool allow = true;
    emit CheckPlayerKeyCommand(player, command, allow);
    return allow;
}

// Player() cannot be null here: IsHotKey() has already turned away keys for players that do not
// exist.
void AudioEngine::playerKey(const HotKeyTable::tyCommand& command)
{
    const auto p = Player(command.Player);
    const qint32 n = command.Player;
    const qint32 state = p->State();
    const auto item = p->CurrentItem();
    if (command.Command == HotKeyTable::hkcPlayStop) {
        if (state == IAudioPlayer::apsPlaying) {
            if (allowed(n, IAudioPlayer::apeStop))
                p->Stop(0);
        } else if ((state != IAudioPlayer::apsIdle || item) && allowed(n, IAudioPlayer::apePlay)) {
            p->PlayHeldItem();
        }
        return;
    }
    // The cue key pauses a playing player. In any other state it cues the held item afresh, so a
    // paused item goes back to its start point and does not resume.
    if (state == IAudioPlayer::apsPlaying) {
        if (allowed(n, IAudioPlayer::apePause))
            p->Pause();
    } else if (item && allowed(n, IAudioPlayer::apeCue)) {
        p->CueItem(item);
    }
}

void AudioEngine::playCart(std::shared_ptr<IHardDiskItem> item)
{
    playInIdlePlayer(item, true);
}

bool AudioEngine::PlayItem(std::shared_ptr<IHardDiskItem> item, qint32, qint32)
{
    return playInIdlePlayer(item, true);
}

// Takes the lowest-numbered idle player; cued and paused ones are passed over. A refusal by a
// listener ends the search, and no further player is tried.
bool AudioEngine::playInIdlePlayer(const std::shared_ptr<IHardDiskItem>& item, bool askFirst)
{
    if (!item)
        return false;
    for (const auto& p : mPlayers) {
        if (p->State() != IAudioPlayer::apsIdle)
            continue;
        if (askFirst && !allowed(p->Number(), IAudioPlayer::apePlay))
            return false;
        return p->CueToPlay(item) && p->Play();
    }
    TraceHook::Write("AudioEngine: no idle player for cart " + item->ItemReference());
    return false;
}


// The record key starts an armed recorder, resumes a paused one and, when idle, only signals that
// a recording is wanted. While recording it does nothing, so a second press cannot disturb the
// take.
void AudioEngine::recorderKey(HotKeyTable::enHotKeyCommand command)
{
    const auto rec = Recorder();
    if (!rec)
        return;
    const qint32 state = rec->State();
    if (command == HotKeyTable::hkcStopRecording) {
        if (state != IAudioRecorder::arsIdle)
            rec->StopRecording(IAudioRecorder::arsStopKeep);
        return;
    }
    if (state == IAudioRecorder::arsArmed)
        rec->StartRequest(2);
    else if (state == IAudioRecorder::arsPaused)
        rec->TransportB();
    else if (state == IAudioRecorder::arsIdle)
        emit rec->RecordRequested();
}

EnginePlayer::EnginePlayer(qint32 number, bool allowDevice)
    : mNumber(number), mOutput(AudioOutput::Create(allowDevice)), mList(std::make_shared<IListPlayer>(number))
{
    // Marks, fades and the end are noticed on these ticks, so their events can come about 50 ms
    // late. The timer runs only while the output plays.
    mPoll.setInterval(50);
    connect(&mPoll, &QTimer::timeout, this, [this] { Poll(); });
}

void EnginePlayer::setState(qint32 state)
{
    if (mState == state)
        return;
    mState = state;
    emit StateChanged(state);
}

void EnginePlayer::raiseEvent(qint32 code)
{
    emit PlayerEvent(code, float(Position()), float(Length()), mItem ? mItem->ItemReference() : QString());
}

// Unlike a failed CueItem(), a file that cannot be read here also stops what the player was doing.
bool EnginePlayer::PlayFile(const QString& path)
{
    PcmWave wave;
    QString why;
    if (!PcmWave::Read(path, wave, &why)) {
        TraceHook::Write(QString("AudioEngine: player %1 cannot play '%2': %3").arg(mNumber).arg(path, why));
        Stop(0);
        return false;
    }
    auto item = std::make_shared<IHardDiskItem>();
    item->SetAudioFileName(path);
    item->SetLength(float(wave.Seconds()));
    return CueItem(item) && Play();
}

bool EnginePlayer::CueItem(std::shared_ptr<IHardDiskItem> item, bool option)
{
    if (!item) {
        // Without an item the list's next entry is cued. The index moves on only after success, so
        // an entry that fails is tried again at the next call.
        const qint32 next = mList->IndexInPlayer() + 1;
        const auto entry = mList->Entry(next);
        if (!entry.Item || !CueItem(entry.Item, option))
            return false;
        mList->SetIndexInPlayer(next);
        emit mList->PlayerEvent(IListPlayer::lpeCued);
        return true;
    }
    mLastCueError.clear();
    if (!item->HasAudioFile()) {
        TraceHook::Write(QString("AudioEngine: player %1 cannot cue cart %2: it holds no audio").arg(mNumber).arg(item->ItemReference()));
        return false;
    }
    PcmWave wave;
    QString why;
    if (!DecodeAudioFile(item->AudioFileName(), wave, why) || wave.Seconds() <= 0) {
        TraceHook::Write(QString("AudioEngine: player %1 cannot cue '%2': %3").arg(mNumber).arg(item->AudioFileName(), why));
        mLastCueError = why.isEmpty() ? QString("its audio holds no sound") : why;
        return false;
    }
    // Only now is the old item given up: every check and the decoding come first, so a failed cue
    // leaves the current play running.
    Stop(0);
    mWave = std::move(wave);
    mItem = std::move(item);
    const double length = mWave.Seconds();
    // The start is held within the file, and an end at or before the start means the end of the
    // file. In a file of 180 s, start 5 and end 0 play 5 to 180; end 200 is cut to 180.
    mStart = qBound(0.0, double(mItem->StartPoint(1)), length);
    mEnd = mItem->EndPoint(1) > mStart ? qMin(double(mItem->EndPoint(1)), length) : length;
    mResume = mStart;
    mIntroEnd = mItem->IntroEnd(1);
    mExtro = mItem->Extro(1);
    // Marks at or before the start point count as already sent, so a mark left at zero raises no
    // event.
    mIntroEndSent = mIntroEnd <= mStart;
    mExtroSent = mExtro <= mStart;
    mFading = false;
    mEntry.reset();
    setState(apsCued);
    raiseEvent(apeCue);
    return true;
}

bool EnginePlayer::startOutput()
{
    const qint64 align = mWave.BlockAlign();
    // Seconds become whole sample frames before they become bytes, so the cut never falls inside a
    // frame: 1.5 s at 44100 Hz with 4-byte frames is 66150 * 4 = 264600. An empty part makes the
    // start fail.
    const qint64 from = qint64(mResume * double(mWave.SampleRate)) * align;
    const qint64 to = qint64(mEnd * double(mWave.SampleRate)) * align;
    PcmWave part = mWave;
    part.Samples = mWave.Samples.mid(qsizetype(from), qsizetype(qMax<qint64>(0, to - from)));
    if (part.Samples.isEmpty() || !mOutput->Start(part, mVolume / 100.0))
        return false;
    mPoll.start();
    return true;
}

bool EnginePlayer::Play()
{
    if (mState != apsCued && mState != apsPaused)
        return false;
    const bool first = mState == apsCued;
    if (!startOutput())
        return false;
    // Only the first start after a cue makes a log entry; resuming after a pause goes on with the
    // same one. It is filled in before the signals below go out.
    if (first) {
        mEntry = std::make_shared<IPlayLogEntry>();
        const tyDateTime now = cTimeFunctions::NowDateTime();
        mEntry->SetPlayDate(now.Date);
        mEntry->SetPlayTime(now.Time);
        mEntry->SetPlayerNumber(mNumber);
        mEntry->SetCartReference(mItem->ItemReference());
        mEntry->SetHardDiskItem(mItem);
        if (PreviewMode())
            mEntry->SetPlayFlags(IPlayLogEntry::plfPreview);
    }
    setState(apsPlaying);
    raiseEvent(apePlay);
    return true;
}

bool EnginePlayer::Pause()
{
    if (State() != apsPlaying)
        return false;
    // Taken before the output stops, since it is worked out from the output's elapsed time. The
    // next start cuts the samples from here.
    mResume = outputPosition();
    mOutput->Stop();
    mPoll.stop();
    // A pause drops a running fade and restores the full volume, so a resumed item does not go on
    // fading.
    mFading = false;
    mOutput->SetVolume(mVolume / 100.0);
    setState(apsPaused);
    raiseEvent(apePause);
    return true;
}

// Starts again from the item's start point, not from where the play had got to.
bool EnginePlayer::RetryStream()
{
    if (!mItem)
        return false;
    const auto item = mItem;
    return CueItem(item) && Play();
}

qint32 EnginePlayer::Stop(qint32)
{
    if (mState == apsIdle)
        return 0;
    stopAt(mState == apsPlaying ? outputPosition() : mResume);
    return 0;
}

void EnginePlayer::Unload()
{
    Stop(0);
    if (!mItem)
        return;
    mItem.reset();
    mWave = PcmWave();
    mStart = mEnd = mResume = 0;
    // Emitted directly because the state is already idle and setState() would stay silent;
    // listeners learn this way that the item is gone.
    emit StateChanged(mState);
}

// The item stays held for another play. The state is idle before the event is raised, so the
// position reached is passed on explicitly: Position() gives 0 by then. Played length counts from
// the start point: start 5, stopped at 65, gives 60.
void EnginePlayer::stopAt(double reached)
{
    mOutput->Stop();
    mPoll.stop();
    mFading = false;
    if (mEntry)
        mEntry->SetPlayedLength(float(qMax(0.0, reached - mStart)));
    mResume = reached;
    mState = apsIdle;
    emit PlayerEvent(apeStop, float(reached), float(mEnd - mStart), mItem ? mItem->ItemReference() : QString());
    emit StateChanged(apsIdle);
}

bool EnginePlayer::FadeOut(float start, float duration, qint32)
{
    if (mState == apsIdle)
        return false;
    // There is nothing to fade unless the player is playing, so a cued or paused one stops at
    // once.
    if (duration <= 0 || mState != apsPlaying) {
        Stop(0);
        return true;
    }
    mFading = true;
    // A start already past is moved to now: at 100 s, start 90 and duration 5 fade from 100 to
    // 105. Poll() does the fading.
    mFadeFrom = qMax(double(start), outputPosition());
    mFadeTo = mFadeFrom + duration;
    return true;
}

// Seconds from the beginning of the file: mResume is where the output was last started, and its
// elapsed time is added to it.
double EnginePlayer::outputPosition() const
{
    return qMin(mEnd, mResume + mOutput->ElapsedSeconds());
}

double EnginePlayer::Position() const
{
    switch (mState) {
    case apsPlaying:
        return outputPosition();
    case apsPaused:
    case apsCued:
        return mResume;
    default:
        return 0.0;
    }
}

void EnginePlayer::SetVolume(qint16 volume)
{
    mVolume = qint16(qBound(0, int(volume), 100));
    // During a fade the new volume is only stored; the next Poll() applies it scaled by the fade.
    if (!mFading)
        mOutput->SetVolume(mVolume / 100.0);
}

void EnginePlayer::Poll()
{
    if (mState != apsPlaying)
        return;
    const double pos = outputPosition();
    if (!mIntroEndSent && pos >= mIntroEnd) {
        mIntroEndSent = true;
        raiseEvent(apeIntroEnd);
    }
    if (!mExtroSent && pos >= mExtro) {
        mExtroSent = true;
        raiseEvent(apeExtro);
    }
    if (mFading) {
        if (pos >= mFadeTo) {
            // The fade is silent from its end on: the play ends there.
            stopAt(mFadeTo);
            return;
        }
        // Falls in a straight line from 1 to 0: in a fade from 100 to 105, position 102 leaves
        // 0.6, so volume 80 plays at 0.48.
        const double left = pos <= mFadeFrom ? 1.0 : (mFadeTo - pos) / (mFadeTo - mFadeFrom);
        mOutput->SetVolume(mVolume / 100.0 * left);
    }
    if (pos >= mEnd || !mOutput->IsActive())
        Stop(0);
}

bool EngineRecorder::begin(const QString& path, qint32 rate, qint16 channels)
{
    if (mState == arsRecording || mState == arsPaused || path.isEmpty())
        return false;
    mInput = AudioInput::Create(mAllowDevice);
    if (!mInput->Begin(rate, channels)) {
        TraceHook::Write("AudioEngine: the input cannot record in this format, recording a generated tone");
        // A refused format does not fail the recording: a generated tone takes the input's place,
        // and the trace line is the sign of it.
        mInput = std::make_unique<GeneratedAudioInput>();
        if (!mInput->Begin(rate, channels))
            return false;
    }
    mPath = path;
    mStartMs = nowMs();
    mPausedMs = 0;
    mStartedAt = Clock::Now();
    mLength = 0;
    mState = arsRecording;
    emit StateChanged(mState);
    return true;
}

bool EngineRecorder::StartRecording(const QString& path)
{
    mItem.reset();
    return begin(path, 44100, 2);
}

// Time spent paused does not count, and the value stands still during a pause. Started at 0,
// paused from 10 s to 14 s and read at 20 s, it gives 16 s. The floor at zero covers a clock that
// is set back.
qint64 EngineRecorder::recordedMs() const
{
    const qint64 until = mState == arsPaused ? mPausedAt : nowMs();
    return std::max<qint64>(0, until - mStartMs - mPausedMs);
}

float EngineRecorder::RecordedLength() const
{
    if (mState == arsRecording || mState == arsPaused)
        return float(double(recordedMs()) / 1000.0);
    return mLength;
}

qint32 EngineRecorder::finish(qint32 how)
{
    // Must be read before the state becomes idle, because a paused recording is measured up to the
    // moment of its pause.
    const qint64 ms = recordedMs();
    PcmWave wave = mInput ? mInput->End(double(ms) / 1000.0) : PcmWave();
    mInput.reset();
    mState = arsIdle;
    qint32 result = 0;
    mLength = 0;
    // A discarded recording still ends its input but writes no file and has length 0. A kept one
    // takes its length from the samples, not the clock; 1 is returned if the file cannot be
    // written.
    if (how == arsStopKeep) {
        if (wave.Write(mPath)) {
            mLastFile = mPath;
            mLength = float(wave.Seconds());
        } else {
            result = 1;
        }
    }
    emit StateChanged(mState);
    return result;
}

qint32 EngineRecorder::Stop(qint32 how)
{
    if (mState != arsRecording && mState != arsPaused) {
        mState = arsIdle;
        return 0;
    }
    return finish(how);
}

// Only an idle recorder can be armed, with a rate of 1 to 48000 and one or two channels. The
// item's own audio file name is where the recording will be written.
bool EngineRecorder::ArmRecorder(std::shared_ptr<IHardDiskItem> item, const IAudioFormat& format, qint16 levelTrigger,
                                 qint32, const QString&)
{
    if (mState != arsIdle || !item || item->AudioFileName().isEmpty())
        return false;
    if (format.SampleRate() < 1 || format.SampleRate() > 48000 || format.Channels() < 1 || format.Channels() > 2)
        return false;
    mItem = std::move(item);
    mFormat = format;
    mLevelTrigger = levelTrigger;
    mLength = 0;
    mState = arsArmed;
    emit StateChanged(mState);
    return true;
}

bool EngineRecorder::StartRequest(qint32)
{
    if (mState != arsArmed || !mItem)
        return false;
    mState = arsIdle;
    if (!begin(mItem->AudioFileName(), mFormat.SampleRate(), qint16(mFormat.Channels())))
        return false;
    emit RecorderEvent(areStarted, mItem->ItemReference(), 0.0f);
    return true;
}

qint32 EngineRecorder::StopRecording(qint32 how)
{
    // Nothing has been recorded yet, so disarming writes no file, whatever way of stopping is
    // asked for.
    if (mState == arsArmed) {
        mState = arsIdle;
        emit StateChanged(mState);
        return 0;
    }
    if (mState != arsRecording && mState != arsPaused)
        return 0;
    // Only a recording made for an item reports its end with an event. The length is read after
    // finish(), which sets it.
    const bool cart = mItem != nullptr;
    const qint32 result = finish(how);
    if (cart) {
        mItem->SetLength(mLength);
        emit RecorderEvent(areStopped, mItem->ItemReference(), mLength);
    }
    return result;
}

// Toggles between recording and paused, adding each finished pause to mPausedMs. In other states
// it changes nothing and returns 1.
qint32 EngineRecorder::TransportB()
{
    if (mState == arsRecording) {
        mPausedAt = nowMs();
        if (mInput)
            mInput->Pause();
        mState = arsPaused;
    } else if (mState == arsPaused) {
        mPausedMs += std::max<qint64>(0, nowMs() - mPausedAt);
        if (mInput)
            mInput->Resume();
        mState = arsRecording;
    } else {
        return 1;
    }
    emit StateChanged(mState);
    return 0;
}

// Throws the recording away, or disarms an armed recorder; returns 1 when there was nothing to
// cancel.
qint32 EngineRecorder::TransportC()
{
    if (mState == arsIdle)
        return 1;
    StopRecording(arsStopDiscard);
    return 0;
}

} // namespace platform
