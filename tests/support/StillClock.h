#pragma once

#include "platform/base/Clock.h"

#include <memory>

namespace bftest {

// A clock standing still until the test moves it, installed for the object's life.
struct StillClock {
    std::shared_ptr<platform::FixedClock> clock =
        std::make_shared<platform::FixedClock>(QDateTime(QDate(2026, 12, 19), QTime(10, 0)));
    StillClock() { platform::Clock::Install(clock); }
    ~StillClock() { platform::Clock::Install(nullptr); }
    StillClock(const StillClock&) = delete;
    StillClock& operator=(const StillClock&) = delete;
    void Advance(qint64 ms) { clock->AdvanceMs(ms); }
};

} // namespace bftest
