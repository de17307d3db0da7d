#include "platform/audioedit/AudioEditorTransport.h"

#include "platform/audio/PcmPlayback.h"

#include <QScopeGuard>
#include <algorithm>

namespace platform {

AudioEditorTransport::AudioEditorTransport(IAudioEditor& editor, bool allowDevice, QObject* parent)
    : QObject(parent), mEditor(editor), mPlayback(std::make_unique<PcmPlayback>(allowDevice))
{
    mTimer.setInterval(25);
    connect(&mTimer, &QTimer::timeout, this, [this] { Poll(); });
}

AudioEditorTransport::~AudioEditorTransport() = default;

void AudioEditorTransport::setState(qint32 state)
{
    if (state != esPlaying)
        mTimer.stop();
    if (mState == state)
        return;
    mState = state;
    emit StateChanged(state);
}

qint32 AudioEditorTransport::EditorState()
{
    Poll();
    return mState;
}

qint64 AudioEditorTransport::PlayPosition()
{
    Poll();
    return mEditor.Positions().PlayPosition();
}

void AudioEditorTransport::range(qint64 from, qint64& loopStart, qint64& end) const
{
    IEditorPositions& p = mEditor.Positions();
    const qint64 total = p.TotalSamples();
    const bool selected = p.SelectionOn() && p.SelectionEnd() > p.SelectionStart();
    loopStart = 0;
    end = total;
    if (mMode == pmSelection && selected && p.SelectionEnd() > from)
        end = p.SelectionEnd();
    if (mMode == pmLoop && selected) {
        loopStart = p.SelectionStart();
        // A start outside the loop plays into it (or, after it, round from its start).
        if (p.SelectionEnd() > from)
            end = p.SelectionEnd();
    }
}

bool AudioEditorTransport::startLeg(qint64 from)
{
    // The output reads the document as it plays; an edit stops the play first.
    tyPcmStream stream;
    stream.SampleRate = mEditor.SampleRate();
    stream.Channels = qint16(std::max<qint32>(1, mEditor.Channels()));
    stream.Frames = mEditor.Positions().TotalSamples();
    stream.Read = [&editor = mEditor](qint64 frame, qint64 count, qint16* out) { return editor.ReadFrames(frame, count, out); };
    return mPlayback->Start(stream, from, mEnd);
}

bool AudioEditorTransport::Play(qint32 mode)
{
    if (mState == esRecording)
        return false;
    if (mode != pmDefault)
        mMode = mode;
    IEditorPositions& p = mEditor.Positions();
    qint64 from = p.PlayPosition();
    range(from, mLoopStart, mEnd);
    if (mMode == pmLoop && from >= mEnd)
        from = mLoopStart;
    if (from >= mEnd || !startLeg(from)) {
        mPlayback->Stop();
        setState(esStopped);
        return false;
    }
    p.SetPlayPosition(from);
    setState(esPlaying);
    mTimer.start();
    return true;
}

void AudioEditorTransport::Poll()
{
    // A handler of the events sent from here may read the position again.
    if (mPolling)
        return;
    mPolling = true;
    const auto done = qScopeGuard([this] { mPolling = false; });
    if (mState != esPlaying)
        return;
    IEditorPositions& p = mEditor.Positions();
    const qint64 reached = mPlayback->FrameReached();
    if (reached >= mEnd || !mPlayback->Running()) {
        if (mMode == pmLoop && mEnd > mLoopStart) {
            // Once round the loop: every later round covers just the loop.
            const qint64 end = mEnd;
            range(mLoopStart, mLoopStart, mEnd);
            if (!startLeg(mLoopStart)) {
                mEnd = end;
                p.SetPlayPosition(end);
                setState(esStopped);
                return;
            }
            p.SetPlayPosition(mLoopStart);
            emit PositionChanged(mLoopStart);
            return;
        }
        mPlayback->Stop();
        p.SetPlayPosition(mEnd);
        emit PositionChanged(mEnd);
        setState(esStopped);
        return;
    }
    if (reached != p.PlayPosition()) {
        p.SetPlayPosition(reached);
        emit PositionChanged(reached);
    }
}

bool AudioEditorTransport::Pause()
{
    Poll();
    if (mState != esPlaying)
        return false;
    mEditor.Positions().SetPlayPosition(mPlayback->FrameReached());
    mPlayback->Stop();
    setState(esPaused);
    return true;
}

bool AudioEditorTransport::Resume()
{
    if (mState != esPaused)
        return false;
    IEditorPositions& p = mEditor.Positions();
    const qint64 from = p.PlayPosition();
    // The range stays the one the play began with; a position moved past it plays on to the end.
    if (from >= mEnd)
        range(from, mLoopStart, mEnd);
    if (from >= mEnd || !startLeg(from)) {
        setState(esStopped);
        return false;
    }
    setState(esPlaying);
    mTimer.start();
    return true;
}

void AudioEditorTransport::Stop()
{
    if (mState == esPlaying) {
        Poll();
        if (mState == esPlaying)
            mEditor.Positions().SetPlayPosition(mPlayback->FrameReached());
    }
    mPlayback->Stop();
    setState(esStopped);
}

void AudioEditorTransport::SetRecording(bool on)
{
    if (on) {
        mPlayback->Stop();
        setState(esRecording);
    } else if (mState == esRecording) {
        setState(esStopped);
    }
}

} // namespace platform
