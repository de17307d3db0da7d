/*
 * Holds one process-wide level that threads can read and set without locks.
 */
#include "platform/audio/FluvoSettings.h"

#include <atomic>

namespace {
std::atomic<qint32> gLevel{0};
}

qint32 FluvoSettings::DebugMode()
{
    return gLevel.load();
}

void FluvoSettings::SetDebugMode(qint32 level)
{
    gLevel.store(level);
}
