#pragma once

// The peaks an overview draws: the smallest and largest sample of each column, per channel.
// The audio is scanned once into columns of kBase frames; every coarser zoom level is made
// from the one below and kept, so zooming and redrawing never rescan the audio.

#include <QtGlobal>
#include <algorithm>
#include <map>
#include <span>
#include <vector>

namespace platform {

class IAudioEditor;

struct Peak {
    qint16 Min = 0, Max = 0;
};

class AudioPeaks {
public:
    static constexpr qint64 kBase = 256;

    // The finest level made from frames handed over a block at a time (a file being read),
    // exactly as a scan of the whole would make it.
    class Accumulator {
    public:
        explicit Accumulator(int channels) : mChannels(std::max(1, channels)) {}
        void Add(const qint16* frames, qint64 count);
        qint64 Frames() const { return mFrames; }
        int Channels() const { return mChannels; }
        const std::vector<Peak>& Base() const { return mBase; }
        std::vector<Peak> TakeBase() { return std::move(mBase); }

    private:
        int mChannels;
        qint64 mFrames = 0;
        std::vector<Peak> mBase;
    };

    // Scans the frames; later calls with the same version keep what was made.
    void Build(std::span<const qint16> frames, int channels, quint64 version);
    // The same for the editor's audio, rescanned only when it changed since the last build.
    void Sync(const IAudioEditor& editor);
    // Takes finest-level peaks made elsewhere (a peak file) in place of a scan.
    void Adopt(std::vector<Peak> base, qint64 frames, int channels);
    // Hands the finest level on, leaving nothing held.
    std::vector<Peak> TakeBase();

    // The level whose columns hold at least framesPerColumn frames (a power of two times
    // kBase, the finest at or below the wish); columns x channels peaks, channel fastest.
    const std::vector<Peak>& Level(qint64 framesPerColumn);
    qint64 FramesPerColumn(qint64 wanted) const;
    // Peaks for width columns showing frames start..end (limits ordered first).
    std::vector<Peak> View(qint64 start, qint64 end, int width);

    int Channels() const { return mChannels; }
    qint64 Frames() const { return mFrames; }
    // How often the audio itself was read, and how many zoom levels are held.
    int Scans() const { return mScans; }
    int LevelsHeld() const { return int(mLevels.size()); }

private:
    int mChannels = 1;
    qint64 mFrames = 0;
    quint64 mVersion = ~0ull;
    int mScans = 0;
    std::map<qint64, std::vector<Peak>> mLevels;
};

} // namespace platform
