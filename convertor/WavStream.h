#pragma once

// Writes PCM into a WAV file: the samples from byte 46 on as they come, the 46-byte header
// last. The file is written under a temporary name beside the destination and renamed to it
// only when complete, so the destination never holds a partial file.

#include "convertor/AudioDecoder.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vmaudio4 {

constexpr size_t kWavHeaderSize = 46;

// The header for a data chunk of dataBytes bytes of this layout.
std::array<uint8_t, kWavHeaderSize> MakeWavHeader(const PcmLayout& layout, uint32_t dataBytes);

class CWavStream {
public:
    CWavStream() = default;
    CWavStream(const CWavStream&) = delete;
    CWavStream& operator=(const CWavStream&) = delete;
    ~CWavStream();  // an unfinished file is removed

    // Creates the temporary file for destPath; a library result code.
    int32_t SetUpWavStream(const std::string& destPath, const PcmLayout& layout);
    int32_t WriteSampleData(const uint8_t* data, size_t bytes);
    // Header, close, rename onto the destination.
    int32_t FinishWavFile();
    // Removes the temporary file.
    void Discard();

    uint64_t DataBytes() const { return dataBytes_; }

private:
    int32_t Flush();

    int fd_ = -1;
    std::string dest_;
    std::string temp_;
    PcmLayout layout_;
    std::vector<uint8_t> buffer_;
    size_t used_ = 0;
    uint64_t dataBytes_ = 0;
};

} // namespace vmaudio4
