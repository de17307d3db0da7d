#pragma once

#include <QtGlobal>

// The repeatable source of draws behind an advert's share of a range of hours. Each draw is
// computed from its position in the sequence, so skipping any number of draws costs the same
// as skipping one: an advert's key can be large without making every call slower.
class ActualPlaysRandom {
public:
    // The fixed starting state.
    void Reset() { mBase = kStart; mCount = 0; }
    // Starts the sequence that belongs to a number (an advert's day).
    void Seed(qint64 value);
    // Moves past draws without computing them.
    void Skip(quint64 draws) { mCount += draws; }
    // The next draw, 0 <= r < 1.
    float Next();

private:
    static constexpr quint64 kStart = 0x2545F4914F6CDD1DULL;
    quint64 mBase = kStart;
    quint64 mCount = 0;
};
