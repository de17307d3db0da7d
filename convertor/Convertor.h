#pragma once

// One convertor: converts one source file into one PCM WAV file on a worker thread of its
// own, and reports its state and progress to the exported functions.

#include "convertor/AudioDecoder.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace vmaudio4 {

enum ConvertorState : int32_t {
    csCreated = 0,
    csConverting = 1,
    csFailed = 2,
    csFinished = 3,
    csClosed = 4,
};

class VMAudio4 {
public:
    VMAudio4() = default;
    VMAudio4(const VMAudio4&) = delete;
    VMAudio4& operator=(const VMAudio4&) = delete;
    ~VMAudio4();

    // Returns 0 once the worker runs (after its set-up, or 750 ms at most), kFileError when
    // an existing destination cannot be deleted, kUnexpected when no worker can be started
    // or a conversion was already given.
    int32_t StartConversion(const char* destPath, const char* sourcePath, int format, int rate,
                            int bits, int channels);
    int32_t GetPercentDone(double* percent) const;
    // Waits for the worker: a running conversion goes on to its end and leaves its WAV whole,
    // unless Abandon tells it to stop, which removes its file.
    int32_t ShutdownConversion(bool abandon = false);

    int32_t State() const { return state_.load(); }

private:
    void ConversionThread();
    void SignalReady();

    std::string source_;
    std::string dest_;
    PcmLayout layout_;
    std::atomic<int32_t> state_ {csCreated};
    std::atomic<bool> done_ {false};
    std::atomic<bool> clock_ {false};  // set once decoding has begun
    std::atomic<bool> stop_ {false};
    std::atomic<int64_t> position_ {0};  // 100-nanosecond units
    std::atomic<int64_t> duration_ {0};  // 0 while unknown
    std::thread worker_;
    std::mutex readyMutex_;
    std::condition_variable readyChanged_;
    bool ready_ = false;
};

} // namespace vmaudio4
