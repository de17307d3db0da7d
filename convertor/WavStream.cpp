/*
 * Writes PCM through a buffer into a temporary file beside the destination, and renames it into
 * place once the header is written, so the destination's name never shows a half-written WAV.
 * SetUpWavStream comes first, then WriteSampleData as often as needed, then FinishWavFile or
 * Discard. A negative fd_ means no file is open; a non-empty temp_ names a file still to be
 * removed.
 */
#include "convertor/WavStream.h"

#include "convertor/ResultCodes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace vmaudio4 {

namespace {

constexpr size_t kBufferSize = 1 << 20;
// The RIFF size (data + 38) must fit 32 bits.
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - 38;

void Put16(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// Low byte first, as RIFF wants: 44100 (0xAC44) becomes 44 AC 00 00.
void Put32(uint8_t* p, uint32_t v)
{
    Put16(p, v & 0xFFFF);
    Put16(p + 2, v >> 16);
}

// Loops because a write may take only part of the data. A negative offset appends at the file
// position; otherwise pwrite leaves that position alone.
bool WriteAll(int fd, const uint8_t* data, size_t bytes, off_t at = -1)
{
    while (bytes > 0) {
        const ssize_t n = at < 0 ? ::write(fd, data, bytes) : ::pwrite(fd, data, bytes, at);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        bytes -= static_cast<size_t>(n);
        if (at >= 0)
            at += n;
    }
    return true;
}

} // namespace

std::array<uint8_t, kWavHeaderSize> MakeWavHeader(const PcmLayout& layout, uint32_t dataBytes)
{
    std::array<uint8_t, kWavHeaderSize> h {};
    const auto block = static_cast<uint32_t>(layout.BlockAlign());
    std::memcpy(&h[0], "RIFF", 4);
    // The size leaves out the first 8 bytes: 4 for WAVE, 8 + 18 for the fmt chunk and 8 for the
    // data chunk's head make 38.
    Put32(&h[4], dataBytes + 38);
    std::memcpy(&h[8], "WAVE", 4);
    std::memcpy(&h[12], "fmt ", 4);
    Put32(&h[16], 18);
    Put16(&h[20], 1);
    Put16(&h[22], static_cast<uint32_t>(layout.Channels));
    Put32(&h[24], static_cast<uint32_t>(layout.Rate));
    Put32(&h[28], static_cast<uint32_t>(layout.Rate) * block);
    Put16(&h[32], block);
    Put16(&h[34], static_cast<uint32_t>(layout.Bits));
    Put16(&h[36], 0);
    std::memcpy(&h[38], "data", 4);
    Put32(&h[42], dataBytes);
    return h;
}

CWavStream::~CWavStream()
{
    Discard();
}

int32_t CWavStream::SetUpWavStream(const std::string& destPath, const PcmLayout& layout)
{
    dest_ = destPath;
    layout_ = layout;
    std::random_device seed;
    std::mt19937_64 random(seed());
    // A short name of its own in the destination's folder: the destination's name may
    // already be as long as a name can be.
    const size_t slash = destPath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : destPath.substr(0, slash + 1);
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, ".vm4-%08llx.tmp", static_cast<unsigned long long>(random() & 0xFFFFFFFFull));
        temp_ = folder + name;
        // O_EXCL refuses a name already in use, and only that failure earns another random name.
        // Sharing the folder lets the final rename stay within one file system.
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        temp_.clear();
        return kFileError;
    }
    // Leaves room for the header, whose sizes are known only at the end.
    if (::lseek(fd_, kWavHeaderSize, SEEK_SET) < 0) {
        Discard();
        return kFileError;
    }
    buffer_.resize(kBufferSize);
    return kOk;
}

int32_t CWavStream::Flush()
{
    if (used_ > 0 && !WriteAll(fd_, buffer_.data(), used_))
        return kFileError;
    used_ = 0;
    return kOk;
}

int32_t CWavStream::WriteSampleData(const uint8_t* data, size_t bytes)
{
    if (fd_ < 0)
        return kUnexpected;
    // Subtracting on this side cannot wrap, as dataBytes_ never passes the maximum, whereas adding
    // bytes to it could.
    if (bytes > kMaxDataBytes - dataBytes_)
        return kFileError;  // beyond what a WAV header can count
    dataBytes_ += bytes;
    // Held bytes go out first to keep the order. With 1,000,000 held, 100,000 more would pass
    // 1,048,576, so the buffer is flushed and they start at its beginning. A run as large as the
    // buffer skips it.
    if (used_ + bytes > buffer_.size()) {
        if (const int32_t r = Flush(); r != kOk)
            return r;
        if (bytes >= buffer_.size())
            return WriteAll(fd_, data, bytes) ? kOk : kFileError;
    }
    std::memcpy(buffer_.data() + used_, data, bytes);
    used_ += bytes;
    return kOk;
}

int32_t CWavStream::FinishWavFile()
{
    if (fd_ < 0)
        return kUnexpected;
    if (const int32_t r = Flush(); r != kOk)
        return r;
    const auto header = MakeWavHeader(layout_, static_cast<uint32_t>(dataBytes_));
    if (!WriteAll(fd_, header.data(), header.size(), 0))
        return kFileError;
    const int fd = fd_;
    // Cleared before close, so a later Discard cannot close a number that may by then belong to
    // another file.
    fd_ = -1;
    // close can report a delayed write error, so it must succeed before the rename.
    if (::close(fd) != 0 || ::rename(temp_.c_str(), dest_.c_str()) != 0) {
        ::unlink(temp_.c_str());
        temp_.clear();
        return kFileError;
    }
    temp_.clear();
    return kOk;
}

void CWavStream::Discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

} // namespace vmaudio4
