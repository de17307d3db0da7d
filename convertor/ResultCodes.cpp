/*
 * Maps FFmpeg errors to the library's own codes, with kMediaError for whatever has no case, and
 * measures UTF-8 paths in UTF-16 units without converting them.
 */
#include "convertor/ResultCodes.h"

#include <cerrno>
#include <cstring>

extern "C" {
#include <libavutil/error.h>
}

namespace vmaudio4 {

int32_t FromAvError(int error)
{
    switch (error) {
    case AVERROR(ENOENT):
    case AVERROR(ENOTDIR):
        return kFileNotFound;
    case AVERROR(EACCES):
    case AVERROR(EPERM):
        return kAccessDenied;
    case AVERROR(ENOMEM):
        return kOutOfMemory;
    case AVERROR(ENAMETOOLONG):
        return kPathTooLong;
    case AVERROR_INVALIDDATA:
    case AVERROR_DEMUXER_NOT_FOUND:
    case AVERROR_DECODER_NOT_FOUND:
    case AVERROR_EOF:
    case AVERROR_PATCHWELCOME:
        return kUnsupportedType;
    case AVERROR_STREAM_NOT_FOUND:
        return kFail;
    default:
        return kMediaError;
    }
}

bool PathFits(const char* path)
{
    // Each code point of four UTF-8 bytes takes two UTF-16 units, every other one unit.
    size_t units = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(path); *p; ++p) {
        // Continuation bytes (10xxxxxx) add nothing; the lead byte counts for its whole character.
        // C3 A9 gives 1 unit, F0 9F 98 80 gives 2.
        if ((*p & 0xC0) != 0x80)
            units += (*p >= 0xF0) ? 2 : 1;
    }
    return units <= 259;
}

} // namespace vmaudio4
