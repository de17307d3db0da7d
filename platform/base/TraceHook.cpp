/*
 * Keeps one process-wide sink, built at first use, and passes trace lines to it when set.
 */
#include "platform/base/TraceHook.h"

namespace platform {

namespace {
TraceHook::Sink& sink()
{
    static TraceHook::Sink s;
    return s;
}
} // namespace

void TraceHook::Install(Sink s)
{
    sink() = std::move(s);
}

void TraceHook::Write(const QString& text, int level)
{
    if (sink())
        sink()(text, level);
}

} // namespace platform
