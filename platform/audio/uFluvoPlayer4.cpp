/*
 * Plays one loaded audio file in stretches: each start hands the output a reader over the file, a
 * first frame and an end frame. While the state is playing, the position comes from the output; in
 * the other states mPosition holds it. Poll joins the two: the timer and several public calls run
 * it, and when a stretch has run out it starts the next one for a loop or stops at the end of the
 * range. OpenFile has to succeed before Play does anything, and Close leads back to the state
 * without a file.
 */
#include "platform/audio/uFluvoPlayer4.h"

#include "platform/audio/PcmFrameSource.h"
#include "platform/audio/PcmPlayback.h"
#include "platform/base/TraceHook.h"

#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace platform {

uFluvoPlayer4::uFluvoPlayer4(bool allowDevice, QObject* parent)
    : QObject(parent), mPlayback(std::make_unique<PcmPlayback>(allowDevice))
{
    mTimer.setInterval(50);
    connect(&mTimer, &QTimer::timeout, this, [this] { Poll(); });
}

uFluvoPlayer4::~uFluvoPlayer4() = default;

void uFluvoPlayer4::setState(qint32 state)
{
    // The timer stops before the equality test below, so asking for the same state again still
    // leaves no tick running.
    if (state != fpPlaying)
        mTimer.stop();
    if (mState == state)
        return;
    // Stored before the signal, so a handler that asks for the state sees the new one.
    mState = state;
    emit StateChanged(state);
}

qint64 uFluvoPlayer4::frames() const { return mSource ? mSource->Frames() : 0; }

qint64 uFluvoPlayer4::toFrame(float seconds) const
{
    // Without a source the rate is 0 and so is frames(), so any time becomes frame 0. At 44100 Hz,
    // 1.5 s becomes frame 66150.
    const qint32 rate = mSource ? mSource->SampleRate() : 0;
    return std::clamp<qint64>(qint64(std::llround(double(seconds) * rate)), 0, frames());
}

qint64 uFluvoPlayer4::rangeEnd() const
{
    const qint64 end = toFrame(mEndPoint);
    return mEndPoint > 0 && end > 0 ? end : frames();
}

// A start point behind the end point is pulled back to it: start 10 s with end 5 s gives an empty
// range at 5 s.
qint64 uFluvoPlayer4::rangeStart() const { return std::min(toFrame(mStartPoint), rangeEnd()); }

void uFluvoPlayer4::SetStartPoint(float seconds) { mStartPoint = std::max(0.0f, seconds); }

void uFluvoPlayer4::SetEndPoint(float seconds) { mEndPoint = std::max(0.0f, seconds); }

qint64 uFluvoPlayer4::reached() const { return mState == fpPlaying ? mPlayback->FrameReached() : mPosition; }

bool uFluvoPlayer4::OpenFile(const QString& fileName)
{
    Close();
    QString why;
    std::shared_ptr<PcmFrameSource> source = PcmFrameSource::Open(fileName, &why);
    if (!source || source->Frames() <= 0 || source->SampleRate() <= 0) {
        TraceHook::Write(QString("uFluvoPlayer4: cannot open '%1': %2").arg(fileName, source ? "no audio" : why));
        return false;
    }
    mSource = std::move(source);
    mFileName = fileName;
    mStartPoint = mEndPoint = 0;
    mPosition = 0;
    mLoopsDone = 0;
    setState(fpStopped);
    emit AudioLoaded();
    return true;
}

void uFluvoPlayer4::Close()
{
    // Closing an empty player returns here, so AudioClosed is sent just for a file that was
    // loaded.
    if (mState == fpNoFile)
        return;
    mPlayback->Stop();
    mSource.reset();
    mFileName.clear();
    mStartPoint = mEndPoint = 0;
    mPosition = 0;
    setState(fpNoFile);
    emit AudioClosed();
}

qint32 uFluvoPlayer4::State()
{
    Poll();
    return mState;
}

float uFluvoPlayer4::Position()
{
    Poll();
    return mSource ? float(double(reached()) / mSource->SampleRate()) : 0.0f;
}

float uFluvoPlayer4::Length() const { return mSource ? float(double(frames()) / mSource->SampleRate()) : 0.0f; }

bool uFluvoPlayer4::startFrom(qint64 frame)
{
    mPosition = frame;
    qint64 end = rangeEnd();
    // A loop end left at 0 gives frame 0, which fails the test below, so an unset loop has no
    // effect.
    const qint64 loopEnd = std::min(toFrame(mLoopEnd), end);
    if (mLooping && loopEnd > toFrame(mLoopStart) && frame < loopEnd &&
        (mLoopCount <= 0 || mLoopsDone < mLoopCount))
        end = loopEnd;
    tyPcmStream stream;
    stream.SampleRate = mSource->SampleRate();
    stream.Channels = mSource->Channels();
    stream.Frames = frames();
    // The reader captures its own share of the source, so it does not depend on mSource staying
    // set.
    stream.Read = [source = mSource](qint64 at, qint64 count, qint16* out) { return source->Read(at, count, out); };
    return mPlayback->Start(stream, frame, end);
}

void uFluvoPlayer4::Seek(float seconds)
{
    if (mState == fpNoFile)
        return;
    const qint64 to = toFrame(std::max(0.0f, seconds));
    if (mState == fpPlaying) {
        if (!startFrom(to))
            setState(fpStopped);
        else
            mTimer.start();
    } else {
        mPosition = to;
    }
}

bool uFluvoPlayer4::Play()
{
    if (mState != fpStopped && mState != fpPaused)
        return false;
    // Outside the play range the play begins at its start.
    if (mPosition >= rangeEnd() || mPosition < rangeStart())
        mPosition = rangeStart();
    // A play resumed from pause keeps its count of loops; one from stopped counts anew.
    if (mState == fpStopped)
        mLoopsDone = 0;
    if (!startFrom(mPosition))
        return false;
    setState(fpPlaying);
    mTimer.start();
    return true;
}

bool uFluvoPlayer4::Pause()
{
    Poll();
    if (mState != fpPlaying)
        return false;
    // The position is taken before the output stops, and after Poll has dealt with a play that had
    // already run out.
    mPosition = mPlayback->FrameReached();
    mPlayback->Stop();
    setState(fpPaused);
    return true;
}

void uFluvoPlayer4::Stop()
{
    if (mState == fpNoFile)
        return;
    if (mState == fpPlaying)
        mPosition = mPlayback->FrameReached();
    mPlayback->Stop();
    setState(fpStopped);
}

void uFluvoPlayer4::SetLoopStart(float seconds) { mLoopStart = std::clamp(seconds, 0.0f, Length()); }

void uFluvoPlayer4::SetLoopEnd(float seconds) { mLoopEnd = std::clamp(seconds, 0.0f, Length()); }

void uFluvoPlayer4::levels(qint64 at)
{
    const qint16 channels = mSource->Channels();
    // The peaks of the 20 ms after the position.
    std::vector<qint16> s(size_t(std::max(1, mSource->SampleRate() / 50)) * size_t(channels));
    // Near the end fewer frames come back than asked for; the loop below looks at just those.
    const qint64 got = mSource->Read(at, qint64(s.size()) / channels, s.data());
    int peak[2] = {0, 0};
    for (qint64 f = 0; f < got; ++f)
        for (int c = 0; c < std::min<int>(channels, 2); ++c)
            peak[c] = std::max(peak[c], std::abs(int(s[size_t(f * channels + c)])));
    if (channels == 1)
        peak[1] = peak[0];
    // A peak of 16384 gives 50, and 32768, the magnitude of the lowest sample, gives 100.
    emit Level(qint16(peak[0] * 100 / 32768), qint16(peak[1] * 100 / 32768));
}

void uFluvoPlayer4::Poll()
{
    // A handler of the events sent from here may read the position again.
    if (mPolling)
        return;
    mPolling = true;
    const auto done = qScopeGuard([this] { mPolling = false; });
    if (mState != fpPlaying)
        return;
    const qint64 at = mPlayback->FrameReached();
    if (at >= mPlayback->To() || !mPlayback->Running()) {
        const qint64 end = mPlayback->To();
        if (end < rangeEnd()) {
            // The end of the loop: round again from its start, or on when looping was
            // switched off meanwhile.
            const bool again = mLooping && (mLoopCount <= 0 || mLoopsDone < mLoopCount);
            // The count rises before startFrom tests it. With a LoopCount of 2 the section sounds
            // three times, and the third pass runs on to the end of the range.
            if (again)
                ++mLoopsDone;
            if (!startFrom(again ? toFrame(mLoopStart) : end)) {
                mPosition = end;
                setState(fpStopped);
                return;
            }
            emit PositionTick();
            return;
        }
        mPlayback->Stop();
        // Left at the range's end, the position makes the next Play begin at the range's start.
        mPosition = end;
        setState(fpStopped);
        emit AudioEnded();
        return;
    }
    emit PositionTick();
    levels(at);
}

} // namespace platform
