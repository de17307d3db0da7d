/*
 * Keeps the process's one clock in a function-local static, a SystemClock until Install swaps it;
 * use a reference from Current only until then.
 */
#include "platform/base/Clock.h"

namespace platform {

namespace {
std::shared_ptr<IClock>& installed()
{
    static std::shared_ptr<IClock> clock = std::make_shared<SystemClock>();
    return clock;
}
} // namespace

QDateTime Clock::Now()
{
    return installed()->Now();
}

void Clock::Install(std::shared_ptr<IClock> clock)
{
    installed() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

IClock& Clock::Current()
{
    return *installed();
}

} // namespace platform
