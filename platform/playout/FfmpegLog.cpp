#include "platform/playout/FfmpegLog.h"

#include "platform/base/TraceHook.h"

extern "C" {
#include <libavutil/log.h>
}

#include <QByteArray>
#include <QString>
#include <cstdarg>
#include <mutex>

namespace platform {

namespace {

constexpr int kLongestLine = 4096;

void toTrace(void* avcl, int level, const char* fmt, va_list vl)
{
    // Verbose and debugging notes are not worth a line even in a full trace.
    if (level > AV_LOG_INFO)
        return;
    // FFmpeg builds some lines in pieces; each thread keeps its own until the line ends.
    thread_local QByteArray pending;
    thread_local int printPrefix = 1;
    char piece[1024];
    av_log_format_line2(avcl, level, fmt, vl, piece, sizeof piece, &printPrefix);
    pending += piece;
    if (!pending.endsWith('\n') && pending.size() < kLongestLine)
        return;
    const QString line = QString::fromUtf8(pending).trimmed();
    pending.clear();
    if (!line.isEmpty())
        TraceHook::Write("FFmpeg: " + line, level <= AV_LOG_ERROR ? 5 : 10);
}

} // namespace

void RouteFfmpegLog()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(toTrace); });
}

} // namespace platform
