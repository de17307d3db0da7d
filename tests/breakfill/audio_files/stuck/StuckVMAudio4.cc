// A convertor library whose conversions never finish: for the pre-conversion's time limit.
#include <atomic>
#include <cstdint>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// Atomic, so closes made on several threads are all counted and StuckCloseCount can be read at any
// time.
std::atomic<int32_t> closes {0};
}

EXPORT int32_t CreateConvertor() { return 1; }
// Returns at once; polling afterwards sees state 1 and 50 % for ever, whichever convertor number
// is passed.
EXPORT int32_t ConvertFile(int16_t, const char*, const char*, int16_t, int32_t, int16_t, int16_t) { return 0; }
EXPORT int32_t GetState(int16_t, int32_t* state) { *state = 1; return 0; }
EXPORT int32_t GetProgress(int16_t, double* percent) { *percent = 50; return 0; }
EXPORT int32_t GetAudioLength(const char*, float* seconds) { *seconds = 1; return 0; }
EXPORT int32_t CloseConvertor(int16_t) { ++closes; return 0; }
EXPORT int32_t StuckCloseCount() { return closes.load(); }
