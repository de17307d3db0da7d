// Peak files of the waveform view: any bytes are refused or read as whole peaks that serve
// every zoom. The first byte chooses whether the file's checksum is made right (so the
// reader gets past it to the header and the peaks) or left as the input has it.
#include "fuzz/FuzzSupport.h"

#include "platform/audioedit/IPeakFileScanner.h"

#include <cmath>
#include <cstring>

namespace {

quint32 fnv1a(const QByteArray& bytes)
{
    quint32 h = 2166136261u;
    for (char c : bytes) {
        h ^= quint8(c);
        h *= 16777619u;
    }
    return h;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    QByteArray bytes = bffuzz::Bytes(data + 1, size - 1);
    if (data[0] & 1) {
        // The file as written: its body, then the body's checksum.
        const quint32 sum = fnv1a(bytes);
        bytes.append(reinterpret_cast<const char*>(&sum), 4);
    }
    const QString path = bffuzz::Scratch("in.ppk");
    bffuzz::WriteFile(path, bytes);
    platform::IPeakFileScanner scanner;
    if (!scanner.ReadPeakFile(path)) {
        BF_FUZZ_CHECK(!scanner.Loaded());
        return 0;
    }
    BF_FUZZ_CHECK(scanner.Loaded());
    BF_FUZZ_CHECK(scanner.Channels() >= 1 && scanner.Channels() <= 8);
    BF_FUZZ_CHECK(scanner.Frames() >= 0 && scanner.SampleRate() >= 1);
    BF_FUZZ_CHECK(std::isfinite(scanner.TotalLength()) && scanner.TotalLength() >= 0);
    BF_FUZZ_CHECK(scanner.InfoRecord().size() == platform::IPeakFileScanner::kInfoSize);
    const qint64 frames = scanner.Frames();
    for (int width : {1, 7, 640}) {
        const auto view = scanner.Peaks().View(0, frames, width);
        BF_FUZZ_CHECK(view.size() <= size_t(width) * size_t(scanner.Channels()));
    }
    (void)scanner.Peaks().View(frames / 3, frames / 2, 50);
    return 0;
}
