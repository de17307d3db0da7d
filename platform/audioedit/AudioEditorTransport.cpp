/*
 * Plays the editor's document through a PCM output and keeps the editor's play position in step
 * with it. Play fixes a range and starts one leg of output; a timer then calls Poll, which reads
 * how far the output got, moves the position, emits signals, and at the end of the range stops or
 * starts the next round of a loop. mLoopStart and mEnd carry the range between these calls, and
 * Resume reuses them. State changes go through setState, which also stops the timer on leaving
 * play.
 */
#include "platform/audioedit/AudioEditorTransport.h"

#include "platform/audio/PcmPlayback.h"

#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace platform {

AudioEditorTransport::AudioEditorTransport(IAudioEditor& editor, bool allowDevice, QObject* parent)
    : QObject(parent), mEditor(editor), mPlayback(std::make_unique<PcmPlayback>(allowDevice))
{
    // At 44100 Hz a poll every 25 ms covers about 1100 frames, well inside the stretch
    // reportLevels looks at.
    mTimer.setInterval(25);
    connect(&mTimer, &QTimer::timeout, this, [this] { Poll(); });
}

AudioEditorTransport::~AudioEditorTransport() = default;

// The timer stops even when the state is already the wanted one, but the signal goes out on a real
// change alone. mState is set before the signal, so a handler reads the new state.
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

// With 9000 frames and 1000..5000 selected, pmSelection from 2000 ends at 5000, but from 6000 ends
// at 9000. pmLoop from 6000 plays to 9000 first and then goes round from 1000.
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
    // The callback holds a reference to the editor, so the editor must outlive the playback.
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
    // The guard clears the flag on each way out, early returns included; a flag left set would
    // make later polls do nothing.
    const auto done = qScopeGuard([this] { mPolling = false; });
    if (mState != esPlaying)
        return;
    IEditorPositions& p = mEditor.Positions();
    const qint64 reached = mPlayback->FrameReached();
    if (reached >= mEnd || !mPlayback->Running()) {
        // An output that stopped short of mEnd counts as finished too. The range test keeps an
        // empty loop from being restarted over and over.
        if (mMode == pmLoop && mEnd > mLoopStart) {
            // Once round the loop: every later round covers just the loop.
            const qint64 end = mEnd;
            // The first argument is passed by value, so overwriting mLoopStart inside range does
            // not disturb it. The selection is read afresh here, so a changed one takes effect
            // from the next round.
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
        // The old position is kept before it is overwritten, since the levels cover the frames
        // between the two.
        const qint64 from = p.PlayPosition();
        p.SetPlayPosition(reached);
        emit PositionChanged(reached);
        reportLevels(from, reached);
    }
}

void AudioEditorTransport::reportLevels(qint64 from, qint64 to)
{
    // A long gap between polls is judged by its last stretch only.
    constexpr qint64 kMostFrames = 8192;
    const qint32 channels = std::max(1, mEditor.Channels());
    from = std::max(from, to - kMostFrames);
    if (to <= from)
        return;
    std::vector<qint16> frames(size_t((to - from) * channels));
    const qint64 read = mEditor.ReadFrames(from, to - from, frames.data());
    qint32 peak[2] = {0, 0};
    for (qint64 i = 0; i < read; ++i)
        for (qint32 c = 0; c < channels; ++c) {
            // Widening before abs matters: -32768 becomes 32768, which does not fit in 16 bits.
            // Channels past the second count towards the right peak.
            const qint32 v = std::abs(qint32(frames[size_t(i * channels + c)]));
            qint32& k = peak[std::min(c, 1)];
            k = std::max(k, v);
        }
    if (channels == 1)
        peak[1] = peak[0];
    // A peak of 16384 gives 45; 32768 is first capped to 32767 and gives 90.
    auto level = [](qint32 v) { return qint32(std::lround(double(std::min(v, 32767)) * 90.0 / 32767.0)); };
    emit LevelsChanged(level(peak[0]), level(peak[1]));
}

bool AudioEditorTransport::Pause()
{
    Poll();
    if (mState != esPlaying)
        return false;
    // Poll may have ended the play, which the check above catches. Otherwise the output may have
    // moved on since, so its place is read again for Resume to start from; no PositionChanged is
    // sent.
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
        // Poll can itself end the play and put the position at mEnd, so the state is tested again
        // before the position is written.
        if (mState == esPlaying)
            mEditor.Positions().SetPlayPosition(mPlayback->FrameReached());
    }
    mPlayback->Stop();
    setState(esStopped);
}

// Switching off does nothing unless the state is recording, so a late call cannot end a play.
// While recording, Play refuses to start.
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
