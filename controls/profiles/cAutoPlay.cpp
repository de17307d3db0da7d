/*
 * Follows one item that should start so that it ends on the full hour, and signals Cue, NearEnd
 * and Play as that moment approaches. SetItem stores the item and re-arms the three flags; Check
 * compares the time left in the hour with the item's length. Signals go out through raise, which
 * logs and swallows exceptions from handlers.
 */
#include "controls/profiles/cAutoPlay.h"

#include "controls/profiles/ClockStripFN.h"
#include "platform/base/Clock.h"
#include "platform/base/TraceHook.h"


cAutoPlay::cAutoPlay(QObject* parent) : QObject(parent) {}

float cAutoPlay::RemainingSecondsOfHour()
{
    return ClockStripFN::RemainingSecondsOfHour(platform::Clock::Now().time());
}

// Errors in a holder's handler must not stop the timing.
template <typename Raise> void cAutoPlay::raise(Raise&& raise)
{
    try {
        raise();
    } catch (...) {
        platform::TraceHook::Write("cAutoPlay: an event handler failed; ignored");
    }
}

void cAutoPlay::resetItem()
{
    mReference.clear();
    mCaption.clear();
    mLength = 0;
    mPlayRaised = mCueRaised = mNearEndRaised = false;
}

void cAutoPlay::SetCueTime(float value)
{
    mCueTime = value;
    // Checked at once, since a wider window may already include the present moment.
    Check();
}

void cAutoPlay::SetNearEndTime(float value)
{
    mNearEndTime = value;
    Check();
}

void cAutoPlay::ClearItem()
{
    resetItem();
    raise([this] { emit Changed(QString(), QString(), 0); });
}

void cAutoPlay::SetItem(const QString& Reference, const QString& Caption, float Length)
{
    // An empty reference leaves the current item in place; removing it is ClearItem's job.
    if (Reference.isEmpty())
        return;
    resetItem();
    mReference = Reference;
    mCaption = CaptionPrefix + Caption;
    mLength = Length;
    // Handlers get the caption as passed in; only the stored one carries the prefix.
    raise([&] { emit Changed(Reference, Caption, Length); });
}

void cAutoPlay::Check()
{
    const float remaining = RemainingSecondsOfHour();
    if (mLength <= 0)
        return;
    // Each flag is set before its event, so a failing handler never gets it twice.
    if (remaining <= mLength) {
        if (!mPlayRaised) {
            mPlayRaised = true;
            raise([this] { emit Play(mReference); });
        }
    } else if (remaining <= mLength + mNearEndTime) {
        if (!mNearEndRaised) {
            mNearEndRaised = true;
            raise([this] { emit NearEnd(mReference); });
        }
    } else if (remaining <= mLength + mCueTime && !mCueRaised) {
        mCueRaised = true;
        raise([this] { emit Cue(mReference); });
    }
}
