#pragma once

// The library's result codes. FFmpeg's own numbers (negative errno values such as -2) would
// collide with these, so every FFmpeg failure is mapped here and never returned raw.

#include <cstdint>

namespace vmaudio4 {

constexpr int32_t kOk = 0;
constexpr int32_t kNoConvertor = -1;
constexpr int32_t kBadHandle = -2;
constexpr int32_t kBadFormat = -3;
constexpr int32_t kBadSampleRate = -4;
constexpr int32_t kBadBits = -5;
constexpr int32_t kBadChannels = -6;
constexpr int32_t kMediaError = -7;   // a decoding failure without a closer code
constexpr int32_t kFileError = -8;    // the destination cannot be replaced or written
constexpr int32_t kUnexpected = static_cast<int32_t>(0x8000FFFF);
constexpr int32_t kNullPointer = static_cast<int32_t>(0x80004003);
constexpr int32_t kFail = static_cast<int32_t>(0x80004005);           // no audio stream
constexpr int32_t kFileNotFound = static_cast<int32_t>(0x80070002);
constexpr int32_t kAccessDenied = static_cast<int32_t>(0x80070005);
constexpr int32_t kOutOfMemory = static_cast<int32_t>(0x8007000E);
constexpr int32_t kPathTooLong = static_cast<int32_t>(0x800700CE);
constexpr int32_t kUnsupportedType = static_cast<int32_t>(0xC00D36C4);
constexpr int32_t kNoClock = static_cast<int32_t>(0xC00D36D7);
constexpr int32_t kNoDuration = static_cast<int32_t>(0xC00D36E6);

// One FFmpeg (or errno-style) failure as one of the codes above; never 0.
int32_t FromAvError(int error);

// Paths are taken as UTF-8 and must fit 259 UTF-16 units, as the caller's buffers do.
bool PathFits(const char* path);

} // namespace vmaudio4
