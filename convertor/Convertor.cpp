/*
 * Runs one conversion on a worker thread: StartConversion stores the paths and layout, removes an
 * existing destination and waits briefly while ConversionThread opens source and output. The
 * worker then passes PCM from the decoder to the WAV writer. Paths and layout are written before
 * the thread starts and only read afterwards, so they need no lock; progress and state cross over
 * in atomics. ShutdownConversion joins the worker, without which destroying the std::thread would
 * end the process.
 */
#include "convertor/Convertor.h"

#include "convertor/ResultCodes.h"
#include "convertor/WavStream.h"

#include <cerrno>
#include <chrono>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace vmaudio4 {

VMAudio4::~VMAudio4()
{
    if (state_.load() != csClosed)
        ShutdownConversion(true);
}

int32_t VMAudio4::StartConversion(const char* destPath, const char* sourcePath, int format, int rate,
                                  int bits, int channels)
{
    // The state never returns to csCreated, so an object converts once. A refused path or
    // destination leaves it csCreated and can be tried again.
    if (worker_.joinable() || state_.load() != csCreated)
        return kUnexpected;
    if (!PathFits(destPath) || !PathFits(sourcePath))
        return kFileError;
    dest_ = destPath;
    source_ = sourcePath;
    layout_ = PcmLayout {rate, bits, channels};
    (void)format;  // only PCM exists, checked by the caller

    // An existing destination goes first; a read-only one is kept, as the caller protected it.
    struct stat st {};
    // lstat sees a symbolic link itself, so the link is removed and its target stays.
    if (::lstat(destPath, &st) == 0) {
        if (S_ISDIR(st.st_mode) || (st.st_mode & 0222) == 0 || ::unlink(destPath) != 0)
            return kFileError;
    } else if (errno != ENOENT) {
        return kFileError;
    }

    // Set before the thread exists; a later store could overwrite the csFailed or csFinished of a
    // quick worker.
    state_ = csConverting;
    try {
        worker_ = std::thread(&VMAudio4::ConversionThread, this);
    } catch (const std::system_error&) {
        state_ = csFailed;
        return kUnexpected;
    }
    std::unique_lock lock(readyMutex_);
    // The outcome is ignored: a set-up failure shows only in the state.
    readyChanged_.wait_for(lock, std::chrono::milliseconds(750), [this] { return ready_; });
    return kOk;
}

void VMAudio4::SignalReady()
{
    {
        std::lock_guard lock(readyMutex_);
        ready_ = true;
    }
    readyChanged_.notify_all();
}

void VMAudio4::ConversionThread()
{
    AudioDecoder decoder;
    CWavStream wav;
    std::unique_ptr<ByteSource> source;
    int32_t r = OpenFileSource(source_.c_str(), source);
    if (r == kOk)
        r = decoder.Open(std::move(source), source_.c_str());
    if (r == kOk)
        r = wav.SetUpWavStream(dest_, layout_);
    if (r != kOk) {
        state_ = csFailed;
        SignalReady();
        return;
    }
    duration_ = decoder.Duration();
    // Stored after duration_, so a reader that sees the clock also sees the duration.
    clock_ = true;
    SignalReady();

    const int64_t bytesPerSecond = static_cast<int64_t>(layout_.Rate) * layout_.BlockAlign();
    r = decoder.Decode(
        layout_,
        [&](const uint8_t* data, size_t bytes) {
            const int32_t w = wav.WriteSampleData(data, bytes);
            // At 44100 Hz, 16 bits and 2 channels, 88200 bytes * 10,000,000 / 176400 gives
            // 5,000,000, half a second.
            position_.store(static_cast<int64_t>(wav.DataBytes() * 10'000'000 / bytesPerSecond),
                            std::memory_order_relaxed);
            return w;
        },
        stop_);
    if (r == kOk && !stop_.load())
        r = wav.FinishWavFile();
    if (stop_.load()) {
        wav.Discard();  // closed while running: no partial file stays behind
        return;
    }
    if (r != kOk) {
        wav.Discard();
        state_ = csFailed;
        return;
    }
    // Set before csFinished, so whoever sees that state reads 100 percent.
    done_ = true;
    state_ = csFinished;
}

int32_t VMAudio4::GetPercentDone(double* percent) const
{
    if (!percent)
        return kNullPointer;
    if (done_.load()) {
        *percent = 100.0;
        return kOk;
    }
    if (!clock_.load())
        return kNoClock;
    // Some sources give no duration: 0 until one is known rather than a division by 0.
    const int64_t duration = duration_.load();
    if (duration <= 0) {
        *percent = 0.0;
        return kOk;
    }
    double p = static_cast<double>(position_.load()) / static_cast<double>(duration) * 100.0;
    *percent = p < 0.0 ? 0.0 : (p > 100.0 ? 100.0 : p);
    return kOk;
}

int32_t VMAudio4::ShutdownConversion(bool abandon)
{
    if (abandon)
        stop_ = true;
    if (worker_.joinable())
        worker_.join();
    // Only after the join, or the worker's last store could replace csClosed.
    state_ = csClosed;
    return kOk;
}

} // namespace vmaudio4
