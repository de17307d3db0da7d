#pragma once

// The six functions of the audio convertor library, bound by name at run time.
// Result codes: 0 success, negative failure (see convertor/ResultCodes.h).

#include <cstdint>

#if defined(VMAUDIO4_BUILDING)
#define VMAUDIO4_EXPORT __attribute__((visibility("default")))
#else
#define VMAUDIO4_EXPORT
#endif

extern "C" {

VMAUDIO4_EXPORT int32_t CreateConvertor();
VMAUDIO4_EXPORT int32_t ConvertFile(int16_t handle, const char* sourcePath, const char* destPath,
                                    int16_t format, int32_t sampleRate, int16_t bitsPerSample,
                                    int16_t channels);
VMAUDIO4_EXPORT int32_t GetState(int16_t handle, int32_t* state);
VMAUDIO4_EXPORT int32_t GetProgress(int16_t handle, double* percent);
VMAUDIO4_EXPORT int32_t GetAudioLength(const char* path, float* seconds);
VMAUDIO4_EXPORT int32_t CloseConvertor(int16_t handle);

}
