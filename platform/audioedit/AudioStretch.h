#pragma once

// Time-stretch and pitch shift of interleaved 16-bit frames through SoundTouch.

#include <QtGlobal>
#include <span>
#include <vector>

namespace platform::dsp {

// Speed is the old length over the new one (1.5 plays a 30 s stretch in 20 s). Keeping the
// pitch changes only the tempo; otherwise the pitch moves with the speed, as a tape would.
// Long audio is stretched in pieces side by side (pieces 0: as many as the machine's cores and
// the length allow, 1: in one run), joined where their waves agree.
std::vector<qint16> Stretch(std::span<const qint16> f, int channels, int rate, double speed, bool keepPitch, int pieces = 0);
// The pitch times factor, the length kept.
std::vector<qint16> ShiftPitch(std::span<const qint16> f, int channels, int rate, double factor, int pieces = 0);

} // namespace platform::dsp
