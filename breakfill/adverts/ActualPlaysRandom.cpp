#include "breakfill/adverts/ActualPlaysRandom.h"

namespace {

constexpr quint64 kGamma = 0x9E3779B97F4A7C15ULL;

// A strong 64-bit finaliser: neighbouring inputs give unrelated outputs.
quint64 mix(quint64 z)
{
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

} // namespace

void ActualPlaysRandom::Seed(qint64 value)
{
    mBase = mix(mBase ^ mix(static_cast<quint64>(value) + kGamma));
    mCount = 0;
}

float ActualPlaysRandom::Next()
{
    ++mCount;
    const quint64 bits = mix(mBase + mCount * kGamma);
    // The top 24 bits fit a float exactly, so the draw never rounds up to 1.
    return static_cast<float>(bits >> 40) * (1.0f / 16777216.0f);
}
