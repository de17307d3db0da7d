#pragma once

// The editor's document as a piece table: the audio is a list of pieces, each a stretch of
// frames of a store (the opened file, the editor's scratch file of new audio, or silence),
// so cutting, pasting and undoing move pieces and never the audio itself. Level changes that
// a sample's value alone decides (a gain, a fade, a normalisation) ride on the pieces as
// stages applied when the frames are read, with exactly the arithmetic of the effects that
// write them out. Every store keeps the peaks of its frames, so the largest sample of hours
// of audio is found by reading only the few blocks that can hold it.

#include "AudioPeaks.h"

#include <QString>
#include <QtGlobal>
#include <memory>
#include <span>
#include <vector>

namespace platform {

class PcmFrameSource;
class PcmScratchFile;

// Frames a piece can point into, with the peaks of every kBase frames of them (exact).
class AudioFrameStore {
public:
    static constexpr qint64 kCoarse = AudioPeaks::kBase * 256;

    virtual ~AudioFrameStore() = default;
    qint16 Channels() const { return mChannels; }
    virtual qint64 Frames() const = 0;
    virtual qint64 Read(qint64 frame, qint64 count, qint16* out) const = 0;
    // The smallest and largest sample of a channel over the column of kBase (fine) or kCoarse
    // frames that holds the frame.
    virtual Peak FinePeak(qint64 frame, int channel) const = 0;
    virtual Peak CoarsePeak(qint64 frame, int channel) const = 0;

protected:
    explicit AudioFrameStore(qint16 channels) : mChannels(channels) {}
    qint16 mChannels;
};

// A store whose peaks are kept in lists: the opened file, or the scratch file new audio is
// appended to (its peaks grow with it).
class AudioPeakedStore : public AudioFrameStore {
public:
    qint64 Frames() const override { return mFrames; }
    Peak FinePeak(qint64 frame, int channel) const override;
    Peak CoarsePeak(qint64 frame, int channel) const override;

protected:
    explicit AudioPeakedStore(qint16 channels);
    // The peaks of frames added at the end of the store.
    void addPeaks(const qint16* frames, qint64 count);
    // Peaks made elsewhere for all the store's frames (a peak file).
    void adoptPeaks(std::vector<Peak> fine, qint64 frames);

    qint64 mFrames = 0;

private:
    void rebuildCoarse(qint64 fromColumn);
    AudioPeaks::Accumulator mFine;
    std::vector<Peak> mAdopted;
    bool mUsesAdopted = false;
    std::vector<Peak> mCoarse;
};

// An audio file's frames, read in place (a 16-bit WAV) or from its decoded copy.
class AudioFileStore final : public AudioPeakedStore {
public:
    // The source's frames with the peaks of a fresh peak file, or scanned from the frames.
    static std::shared_ptr<AudioFileStore> Create(std::shared_ptr<PcmFrameSource> source);
    qint64 Read(qint64 frame, qint64 count, qint16* out) const override;
    const PcmFrameSource& Source() const { return *mSource; }

private:
    AudioFileStore(std::shared_ptr<PcmFrameSource> source);
    std::shared_ptr<PcmFrameSource> mSource;
};

// The editor's own new audio, appended to an unnamed temporary file.
class AudioScratchStore final : public AudioPeakedStore {
public:
    explicit AudioScratchStore(qint16 channels);
    ~AudioScratchStore() override;
    bool IsOpen() const;
    // The first frame the appended frames took; -1 when the disk refused them.
    qint64 Append(const qint16* frames, qint64 count);
    qint64 Read(qint64 frame, qint64 count, qint16* out) const override;

private:
    std::unique_ptr<PcmScratchFile> mFile;
};

// Silence of any length, held nowhere.
class AudioSilenceStore final : public AudioFrameStore {
public:
    explicit AudioSilenceStore(qint16 channels) : AudioFrameStore(channels) {}
    qint64 Frames() const override { return qint64(1) << 56; }
    qint64 Read(qint64, qint64 count, qint16* out) const override;
    Peak FinePeak(qint64, int) const override { return {0, 0}; }
    Peak CoarsePeak(qint64, int) const override { return {0, 0}; }
};

// A level change applied to a piece's frames as they are read, to the channels of its mask.
struct tyGainStage {
    enum enKind : quint8 { gsVolume, gsFade, gsScale };
    enKind Kind = gsVolume;
    // Volume: the percentage. Fade: the start percentage and the step a frame. Scale: the factor.
    double A = 0, B = 0;
    // Fade: the fade's frame number of the piece's first frame.
    qint64 First = 0;
    quint32 Channels = ~0u;
};

struct tyPiece {
    std::shared_ptr<const AudioFrameStore> Store;
    qint64 Start = 0, Length = 0;
    std::vector<tyGainStage> Stages;
};
using tyPieces = std::vector<tyPiece>;

qint64 PiecesLength(const tyPieces& pieces);
// Frames [at, at + count) of the pieces, stages applied; the number put into out.
qint64 ReadPieces(const tyPieces& pieces, qint64 at, qint64 count, qint16* out, int channels);

class AudioPieceTable {
public:
    explicit AudioPieceTable(int channels = 2) : mChannels(channels) {}

    void Clear(int channels);
    int Channels() const { return mChannels; }
    qint64 Frames() const { return mFrames; }
    const tyPieces& Pieces() const { return mPieces; }

    qint64 Read(qint64 at, qint64 count, qint16* out) const { return ReadPieces(mPieces, at, count, out, mChannels); }
    // The pieces that cover [at, at + length), cut at both ends.
    tyPieces Extract(qint64 at, qint64 length) const;
    // Puts the pieces in place of [at, at + length).
    void Replace(qint64 at, qint64 length, tyPieces with);

    // The largest sample magnitude over [at, at + length) of every channel, exactly.
    int PeakMagnitude(qint64 at, qint64 length) const;
    // The peaks of every kBase frames of the document, for a view: a column where pieces
    // meet may reach a little wider than its own frames.
    std::vector<Peak> BasePeaks() const;

private:
    int mChannels;
    qint64 mFrames = 0;
    tyPieces mPieces;
};

// A piece with a stage on the channels of the mask, over the piece's frames; the fade's frame
// numbers start at first for the piece's first frame.
tyPieces WithStage(tyPieces pieces, tyGainStage stage);

} // namespace platform
