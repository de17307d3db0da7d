/*
 * Reduces interleaved 16-bit frames to the smallest and largest sample per column and serves them
 * at power-of-two zoom levels. Build scans samples, while Sync and Adopt take finished
 * finest-level peaks; each replaces the whole level map, since coarser levels derive from the
 * finest. View picks a level to suit the width, and Level makes missing ones from the level below
 * and keeps them. mVersion ties the held levels to one state of the audio, so unchanged audio is
 * not processed again.
 */
#include "AudioPeaks.h"

#include "AudioEditor.h"

#include <algorithm>

namespace platform {

namespace {
// Columns of kBase frames from p into out (columns x channels peaks, channel fastest).
template <int C>
void scanInto(const qint16* p, qint64 frames, Peak* out, int channels)
{
    // C is the channel count fixed at compile time; 0 means the count comes from the argument.
    const int ch = C ? C : channels;
    // Rounded up, so 600 frames make three columns, the last holding 88 frames.
    const qint64 columns = (frames + AudioPeaks::kBase - 1) / AudioPeaks::kBase;
    for (qint64 col = 0; col < columns; ++col) {
        const qint64 from = col * AudioPeaks::kBase, to = std::min(frames, from + AudioPeaks::kBase);
        for (int c = 0; c < ch; ++c) {
            // The limits start reversed so that the first sample replaces both. Each column has at
            // least one frame, so none is stored reversed.
            qint16 lo = 32767, hi = -32768;
            for (qint64 i = from; i < to; ++i) {
                const qint16 s = p[i * ch + c];
                lo = std::min(lo, s);
                hi = std::max(hi, s);
            }
            out[size_t(col * ch + c)] = {lo, hi};
        }
    }
}

void scanAny(const qint16* p, qint64 frames, Peak* out, int channels)
{
    // Fixed channel counts let the compiler unroll the inner loop.
    if (channels == 1) scanInto<1>(p, frames, out, 1);
    else if (channels == 2) scanInto<2>(p, frames, out, 2);
    else scanInto<0>(p, frames, out, channels);
}

template <int C>
void scan(const qint16* p, qint64 frames, std::vector<Peak>& out, int channels)
{
    const int ch = C ? C : channels;
    out.assign(size_t((frames + AudioPeaks::kBase - 1) / AudioPeaks::kBase * ch), Peak{});
    scanInto<C>(p, frames, out.data(), channels);
}
} // namespace

// Blocks may be cut anywhere. Two blocks of 300 frames: the first makes two columns, the second of
// them holding 44 frames; the next block puts 212 frames into that one and its last 88 into a
// third.
void AudioPeaks::Accumulator::Add(const qint16* frames, qint64 count)
{
    if (count <= 0)
        return;
    const int ch = mChannels;
    // The frames that finish a column begun by the last block are merged into it.
    const qint64 partial = mFrames % kBase;
    if (partial) {
        const qint64 fill = std::min(count, kBase - partial);
        Peak* col = mBase.data() + mBase.size() - size_t(ch);
        for (qint64 i = 0; i < fill; ++i)
            for (int c = 0; c < ch; ++c) {
                const qint16 s = frames[i * ch + c];
                col[c].Min = std::min(col[c].Min, s);
                col[c].Max = std::max(col[c].Max, s);
            }
        frames += fill * ch;
        count -= fill;
        mFrames += fill;
    }
    if (count <= 0)
        return;
    // Here mFrames is a multiple of kBase, so the new columns start on a column boundary.
    const size_t at = mBase.size();
    mBase.resize(at + size_t((count + kBase - 1) / kBase * ch));
    scanAny(frames, count, mBase.data() + at, ch);
    mFrames += count;
}

void AudioPeaks::Build(std::span<const qint16> frames, int channels, quint64 version)
{
    if (version == mVersion && !mLevels.empty()) return;
    mChannels = std::max(1, channels);
    // The division drops trailing samples that do not fill a whole frame.
    mFrames = qint64(frames.size()) / mChannels;
    mVersion = version;
    mLevels.clear();
    std::vector<Peak>& base = mLevels[kBase];
    // Fixed channel counts let the compiler unroll the inner loop.
    if (mChannels == 1) scan<1>(frames.data(), mFrames, base, 1);
    else if (mChannels == 2) scan<2>(frames.data(), mFrames, base, 2);
    else scan<0>(frames.data(), mFrames, base, mChannels);
    ++mScans;
}

void AudioPeaks::Sync(const IAudioEditor& editor)
{
    if (editor.Version() == mVersion && !mLevels.empty()) return;
    // The editor knows its peaks without reading its audio: hours cost no more than seconds.
    const qint64 frames = const_cast<IAudioEditor&>(editor).Positions().TotalSamples();
    const std::vector<qint16> pairs = editor.BasePeaks();
    std::vector<Peak> base(pairs.size() / 2);
    for (size_t i = 0; i < base.size(); ++i)
        base[i] = {pairs[2 * i], pairs[2 * i + 1]};
    Adopt(std::move(base), frames, editor.Channels());
    // Set after Adopt, which resets the version; the other way round, each Sync would fetch the
    // peaks again.
    mVersion = editor.Version();
    ++mScans;
}

void AudioPeaks::Adopt(std::vector<Peak> base, qint64 frames, int channels)
{
    mChannels = std::max(1, channels);
    mFrames = std::max<qint64>(0, frames);
    // All ones stands for no known version, so the next Build or Sync with an ordinary version
    // replaces these peaks.
    mVersion = ~0ull;
    mLevels.clear();
    mLevels[kBase] = std::move(base);
}

std::vector<Peak> AudioPeaks::TakeBase()
{
    std::vector<Peak> base = std::move(mLevels[kBase]);
    mLevels.clear();
    // With no frames left, View returns before it asks for a level, which matters because the
    // finest level is gone.
    mFrames = 0;
    mVersion = ~0ull;
    return base;
}

// A wish of 1000 gives 512; anything below 512 gives kBase, the finest there is.
qint64 AudioPeaks::FramesPerColumn(qint64 wanted) const
{
    qint64 f = kBase;
    while (f * 2 <= wanted) f *= 2;
    return f;
}

// Works down by recursion until it meets a held level, so the finest level must be in the map
// before the call. The returned reference stays good while levels are added, because map entries
// do not move, but ends when the map is cleared.
const std::vector<Peak>& AudioPeaks::Level(qint64 framesPerColumn)
{
    const qint64 f = FramesPerColumn(framesPerColumn);
    auto it = mLevels.find(f);
    if (it != mLevels.end()) return it->second;
    // Each level is the one below with its columns taken in pairs.
    const std::vector<Peak>& below = Level(f / 2);
    const size_t columnsBelow = below.size() / size_t(mChannels);
    std::vector<Peak> level(((columnsBelow + 1) / 2) * size_t(mChannels));
    for (size_t col = 0; col < level.size() / size_t(mChannels); ++col)
        for (int c = 0; c < mChannels; ++c) {
            Peak p = below[col * 2 * size_t(mChannels) + size_t(c)];
            // With an odd count the last column has no partner and is taken alone: five columns
            // become three.
            if (col * 2 + 1 < columnsBelow) {
                const Peak& q = below[(col * 2 + 1) * size_t(mChannels) + size_t(c)];
                p.Min = std::min(p.Min, q.Min);
                p.Max = std::max(p.Max, q.Max);
            }
            level[col * size_t(mChannels) + size_t(c)] = p;
        }
    return mLevels.emplace(f, std::move(level)).first->second;
}

std::vector<Peak> AudioPeaks::View(qint64 start, qint64 end, int width)
{
    if (start > end) std::swap(start, end);
    start = std::clamp<qint64>(start, 0, mFrames);
    end = std::clamp<qint64>(end, 0, mFrames);
    std::vector<Peak> out(size_t(std::max(0, width)) * size_t(mChannels));
    if (width <= 0 || end <= start) return out;
    const qint64 f = FramesPerColumn((end - start) / width);
    const std::vector<Peak>& level = Level(f);
    const qint64 columns = qint64(level.size()) / mChannels;
    for (int x = 0; x < width; ++x) {
        const qint64 a = start + (end - start) * x / width, b = start + (end - start) * (x + 1) / width;
        // Frames 0..1000 over three pixels use columns of 256: the middle pixel shows 333..666 and
        // takes columns 1 and 2. Since b is exclusive, b - 1 is the last frame. Zoomed in so far
        // that a equals b, the max still leaves one column to read.
        const qint64 c0 = std::min(columns - 1, a / f), c1 = std::max(c0, std::min(columns - 1, (b - 1) / f));
        for (int c = 0; c < mChannels; ++c) {
            Peak p{32767, -32768};
            for (qint64 col = c0; col <= c1; ++col) {
                const Peak& q = level[size_t(col * mChannels + c)];
                p.Min = std::min(p.Min, q.Min);
                p.Max = std::max(p.Max, q.Max);
            }
            out[size_t(x * mChannels + c)] = p;
        }
    }
    return out;
}

} // namespace platform
