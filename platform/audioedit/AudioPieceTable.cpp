/*
 * Holds a document as a list of pieces, each a stretch of a frame store with gain stages that are
 * applied when it is read, so edits rearrange the list and leave stored audio alone. The peaked
 * stores keep smallest and largest samples in fine and coarse columns next to their frames.
 * Reading copies raw frames and runs the stages over them in order; peak queries run the stored
 * peaks through the same stages to get bounds, and read few samples or none. Three frame counts
 * meet here: document, piece and store, with p.Start and the running pos converting between them.
 */
#include "AudioPieceTable.h"

#include "AudioDsp.h"
#include "IPeakFileScanner.h"
#include "platform/audio/PcmFrameSource.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

constexpr qint64 kFine = AudioPeaks::kBase;
constexpr qint64 kCoarse = AudioFrameStore::kCoarse;

// One bit per channel, so two channels give binary 11. Shifting a 32-bit value by 32 is undefined,
// hence the separate case.
quint32 allChannels(int channels) { return channels >= 32 ? ~0u : (1u << channels) - 1u; }

// A stage on a block of frames whose first frame is the piece's frame offset.
void applyStage(const tyGainStage& st, qint16* frames, qint64 count, int channels, qint64 offset)
{
    const std::span<qint16> f(frames, size_t(count * channels));
    const quint32 all = allChannels(channels);
    std::vector<qint16> kept;
    // Channels left out keep their frames, as the effects that write them out keep them.
    if ((st.Channels & all) != all)
        kept.assign(f.begin(), f.end());
    switch (st.Kind) {
    case tyGainStage::gsVolume: dsp::Gain(f, st.A); break;
    // Of the three kinds, the fade alone depends on position. st.First + offset is the block's
    // place within the whole fade, so the gain comes out the same however the reading is split
    // into blocks.
    case tyGainStage::gsFade: dsp::FadeFrom(f, channels, st.A, st.B, st.First + offset); break;
    case tyGainStage::gsScale: dsp::ScaleAbout(f, channels, nullptr, st.A); break;
    }
    if (kept.empty())
        return;
    for (int c = 0; c < channels; ++c) {
        if (st.Channels & (1u << c))
            continue;
        for (qint64 i = 0; i < count; ++i)
            frames[i * channels + c] = kept[size_t(i * channels + c)];
    }
}

// What a stage makes of one sample at the piece's frame offset: the effect itself on one value.
qint16 stageValue(tyGainStage st, qint16 x, qint64 offset)
{
    qint16 v = x;
    st.Channels = ~0u; // the caller asks only for channels the stage works on
    // Handing the sample over as a block of one frame and one channel puts it through the same
    // arithmetic as a real read, so the bounds match what reading gives.
    applyStage(st, &v, 1, 1, offset);
    return v;
}

// The range a channel's samples can take after the stages, given the range before them and
// the piece's frames [from, to) they lie in: every stage is a product of the sample and a
// gain that runs straight over the frames, so the corners bound it.
Peak boundAfterStages(const std::vector<tyGainStage>& stages, Peak in, int channel, qint64 from, qint64 to)
{
    for (const tyGainStage& st : stages) {
        if (!(st.Channels & (1u << channel)))
            continue;
        // The last frame is to - 1; the max keeps an empty range on a single frame.
        const qint64 ends[2] = {from, std::max(from, to - 1)};
        qint16 lo = 32767, hi = -32768;
        for (qint16 x : {in.Min, in.Max})
            for (qint64 at : ends) {
                // All four corners are tried because a negative gain turns the smallest sample
                // into the largest. For samples -100..200 and a gain falling from 1 to 0.5 the
                // corners are -100, -50, 200 and 100, so the range stays -100..200. The result is
                // the input of the next stage.
                const qint16 v = stageValue(st, x, at);
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        in = {lo, hi};
    }
    return in;
}

// Widened to int first, so -32768 gives 32768.
int magnitude(Peak p) { return std::max(std::abs(int(p.Min)), std::abs(int(p.Max))); }

// from counts from the piece's own start. Each stage's First moves on by the same amount, so the
// second part of a cut piece carries on its fade: cut at 100, a stage with First 0 gets First 100.
tyPiece slice(const tyPiece& p, qint64 from, qint64 length)
{
    tyPiece s{p.Store, p.Start + from, length, p.Stages};
    for (tyGainStage& st : s.Stages)
        st.First += from;
    return s;
}

} // namespace

// --- stores ---------------------------------------------------------------------------------

AudioPeakedStore::AudioPeakedStore(qint16 channels) : AudioFrameStore(channels), mFine(channels) {}

// frame counts within the store, not the document. In stereo, frame 600 lies in column 2, so
// channel 1 is entry 5. A frame past the stored columns reads as a zero peak.
Peak AudioPeakedStore::FinePeak(qint64 frame, int channel) const
{
    const std::vector<Peak>& fine = mUsesAdopted ? mAdopted : mFine.Base();
    const size_t i = size_t(frame / kFine) * size_t(mChannels) + size_t(channel);
    return i < fine.size() ? fine[i] : Peak{0, 0};
}

Peak AudioPeakedStore::CoarsePeak(qint64 frame, int channel) const
{
    const size_t i = size_t(frame / kCoarse) * size_t(mChannels) + size_t(channel);
    return i < mCoarse.size() ? mCoarse[i] : Peak{0, 0};
}

// Columns before fromColumn keep their values, so appending does not go over the whole store
// again. The last column may cover fewer fine columns than the rest.
void AudioPeakedStore::rebuildCoarse(qint64 fromColumn)
{
    const std::vector<Peak>& fine = mUsesAdopted ? mAdopted : mFine.Base();
    const qint64 per = kCoarse / kFine, fineColumns = qint64(fine.size()) / mChannels;
    const qint64 columns = (fineColumns + per - 1) / per;
    mCoarse.resize(size_t(columns * mChannels));
    for (qint64 c = fromColumn; c < columns; ++c)
        for (int ch = 0; ch < mChannels; ++ch) {
            Peak p{32767, -32768};
            for (qint64 f = c * per; f < std::min(fineColumns, (c + 1) * per); ++f) {
                const Peak& q = fine[size_t(f * mChannels + ch)];
                p.Min = std::min(p.Min, q.Min);
                p.Max = std::max(p.Max, q.Max);
            }
            mCoarse[size_t(c * mChannels + ch)] = p;
        }
}

void AudioPeakedStore::addPeaks(const qint16* frames, qint64 count)
{
    // Taken before mFrames grows: this is the coarse column where the old end lies, which may be
    // partly filled and has to be made again with the new frames.
    const qint64 from = mFrames / kCoarse;
    mFine.Add(frames, count);
    mFrames += count;
    rebuildCoarse(from);
}

void AudioPeakedStore::adoptPeaks(std::vector<Peak> fine, qint64 frames)
{
    mAdopted = std::move(fine);
    // From here on the lookups use mAdopted and no longer look at mFine, so frames added later
    // would not show in the peaks.
    mUsesAdopted = true;
    mFrames = frames;
    rebuildCoarse(0);
}

// The base class is initialised before the members, so source is still set when its channel count
// is read and is moved from afterwards.
AudioFileStore::AudioFileStore(std::shared_ptr<PcmFrameSource> source)
    : AudioPeakedStore(source->Channels()), mSource(std::move(source))
{
}

// Returns null for a missing source, one without channels, or one that cannot be read in full, so
// callers must test the result.
std::shared_ptr<AudioFileStore> AudioFileStore::Create(std::shared_ptr<PcmFrameSource> source)
{
    if (!source || source->Channels() <= 0)
        return nullptr;
    std::shared_ptr<AudioFileStore> s(new AudioFileStore(source));
    // A peak file made from these very bytes saves reading them all again.
    if (source->Direct()) {
        IPeakFileScanner scanner;
        // Stored peaks are taken only if their frame and channel counts match the source;
        // otherwise the audio is scanned in blocks below.
        if (scanner.ReadFreshPeakFile(source->FileName()) && scanner.Frames() == source->Frames()
            && scanner.Channels() == source->Channels()) {
            s->adoptPeaks(scanner.Peaks().TakeBase(), source->Frames());
            return s;
        }
    }
    std::vector<qint16> block(size_t(65536) * size_t(source->Channels()));
    for (qint64 at = 0; at < source->Frames();) {
        const qint64 got = source->Read(at, 65536, block.data());
        // A failed read or an early end leaves the loop here, and the length check after it turns
        // that into a null result.
        if (got <= 0)
            break;
        s->addPeaks(block.data(), got);
        at += got;
    }
    if (s->Frames() != source->Frames())
        return nullptr; // the file could not be read to its end
    return s;
}

qint64 AudioFileStore::Read(qint64 frame, qint64 count, qint16* out) const { return mSource->Read(frame, count, out); }

AudioScratchStore::AudioScratchStore(qint16 channels)
    : AudioPeakedStore(channels), mFile(std::make_unique<PcmScratchFile>(channels))
{
}

AudioScratchStore::~AudioScratchStore() = default;

bool AudioScratchStore::IsOpen() const { return mFile->IsOpen(); }

// Returns the store frame where the block begins, for a piece to start at, or -1 if writing
// failed. Peaks and length grow after a successful write only, so mFrames does not count frames
// the file refused. An empty block returns the current end.
qint64 AudioScratchStore::Append(const qint16* frames, qint64 count)
{
    const qint64 at = mFrames;
    if (count <= 0)
        return at;
    if (!mFile->Append(frames, count))
        return -1;
    addPeaks(frames, count);
    return at;
}

qint64 AudioScratchStore::Read(qint64 frame, qint64 count, qint16* out) const { return mFile->Read(frame, count, out); }

// The position does not matter: any request is met in full with zeros.
qint64 AudioSilenceStore::Read(qint64, qint64 count, qint16* out) const
{
    std::memset(out, 0, size_t(count * mChannels) * sizeof(qint16));
    return count;
}

// --- pieces ---------------------------------------------------------------------------------

qint64 PiecesLength(const tyPieces& pieces)
{
    qint64 n = 0;
    for (const tyPiece& p : pieces)
        n += p.Length;
    return n;
}

// done counts frames delivered and pos is the document frame where the current piece starts. With
// pieces of 100 and 50 frames, reading 40 from 80 takes frames 80..99 of the first and 0..19 of
// the second. The result is smaller than count when the list ends first.
qint64 ReadPieces(const tyPieces& pieces, qint64 at, qint64 count, qint16* out, int channels)
{
    qint64 done = 0, pos = 0;
    for (const tyPiece& p : pieces) {
        if (done >= count)
            break;
        const qint64 end = pos + p.Length;
        if (end > at + done) {
            const qint64 from = at + done - pos, n = std::min(p.Length - from, count - done);
            qint16* into = out + done * channels;
            const qint64 got = p.Store->Read(p.Start + from, n, into);
            // A store that delivers less than asked is filled up with silence, and the full n
            // still counts as done; otherwise the pieces after it would slide forward in the
            // output.
            if (got < n)
                std::memset(into + std::max<qint64>(0, got) * channels, 0, size_t((n - std::max<qint64>(0, got)) * channels) * 2);
            // The stages run in the order they were added, and from tells them where in the piece
            // this block begins.
            for (const tyGainStage& st : p.Stages)
                applyStage(st, into, n, channels, from);
            done += n;
        }
        pos = end;
    }
    return done;
}

// The stage is placed against the whole list, and each piece gets its own copy moved on by the
// frames before it. Over pieces of 100 and 50 frames, First 0 becomes 0 and 100, so one fade runs
// across both without a jump.
tyPieces WithStage(tyPieces pieces, tyGainStage stage)
{
    qint64 offset = 0;
    for (tyPiece& p : pieces) {
        tyGainStage st = stage;
        st.First = stage.First + offset;
        p.Stages.push_back(st);
        offset += p.Length;
    }
    return pieces;
}

void AudioPieceTable::Clear(int channels)
{
    mChannels = channels;
    mFrames = 0;
    mPieces.clear();
}

// Returns cut copies that keep their stages and leaves the table as it was. Any part of the range
// outside the document adds nothing.
tyPieces AudioPieceTable::Extract(qint64 at, qint64 length) const
{
    tyPieces out;
    qint64 pos = 0;
    const qint64 end = at + length;
    for (const tyPiece& p : mPieces) {
        const qint64 pEnd = pos + p.Length;
        if (pEnd > at && pos < end) {
            const qint64 from = std::max(at, pos) - pos, to = std::min(end, pEnd) - pos;
            out.push_back(slice(p, from, to - from));
        }
        if (pEnd >= end)
            break;
        pos = pEnd;
    }
    return out;
}

// A length of 0 inserts and an empty list deletes. Replacing 20 frames at 30 in a single piece of
// 100 gives its frames 0..29, the new pieces, then its frames 50..99.
void AudioPieceTable::Replace(qint64 at, qint64 length, tyPieces with)
{
    tyPieces out;
    out.reserve(mPieces.size() + with.size() + 2);
    qint64 pos = 0;
    const qint64 end = at + length;
    bool placed = false;
    for (const tyPiece& p : mPieces) {
        const qint64 pEnd = pos + p.Length;
        if (pos < at)
            out.push_back(pEnd <= at ? p : slice(p, 0, at - pos));
        // The new pieces go in once, right after whatever lies before at. A piece ending exactly
        // at at counts, so they land between it and the next.
        if (!placed && pEnd >= at) {
            for (tyPiece& w : with)
                if (w.Length > 0)
                    out.push_back(std::move(w));
            placed = true;
        }
        if (pEnd > end)
            out.push_back(pos >= end ? p : slice(p, end - pos, pEnd - end));
        pos = pEnd;
    }
    // Reached when the table is empty or at lies past its end; the new pieces are then appended.
    if (!placed)
        for (tyPiece& w : with)
            if (w.Length > 0)
                out.push_back(std::move(w));
    mPieces = std::move(out);
    mFrames = PiecesLength(mPieces);
}

// Finds the largest magnitude after the stages while reading as little audio as it can. Stored
// peaks give each block an upper bound, first in coarse columns and then in fine ones, and samples
// are read only where the bound beats the best value found so far.
int AudioPieceTable::PeakMagnitude(qint64 at, qint64 length) const
{
    struct tyCandidate {
        int Bound;
        qint64 From, To; // document frames
        size_t Piece;
        qint64 PiecePos; // document frame of the piece's start
    };
    std::vector<tyCandidate> coarse;
    const qint64 end = std::min(mFrames, at + length);
    qint64 pos = 0;
    for (size_t i = 0; i < mPieces.size() && pos < end; ++i) {
        const tyPiece& p = mPieces[i];
        const qint64 pEnd = pos + p.Length;
        if (pEnd > at) {
            const qint64 o0 = std::max(at, pos) - pos, o1 = std::min(end, pEnd) - pos;
            for (qint64 s = p.Start + o0; s < p.Start + o1;) {
                // Blocks are cut on the store's column borders, not the document's, because the
                // peaks are kept by store frame. The first and last block of a piece may be
                // shorter, so their bound can come from samples outside the piece.
                const qint64 next = std::min(p.Start + o1, (s / kCoarse + 1) * kCoarse);
                int bound = 0;
                for (int c = 0; c < mChannels; ++c)
                    bound = std::max(bound, magnitude(boundAfterStages(p.Stages, p.Store->CoarsePeak(s, c), c,
                                                                       s - p.Start, next - p.Start)));
                coarse.push_back({bound, pos + s - p.Start, pos + next - p.Start, i, pos});
                s = next;
            }
        }
        pos = pEnd;
    }
    // The blocks that could hold the largest sample are read, loudest bound first, until no
    // block left could beat what was found.
    std::sort(coarse.begin(), coarse.end(), [](const tyCandidate& a, const tyCandidate& b) { return a.Bound > b.Bound; });
    int best = 0;
    std::vector<qint16> buf(size_t(kFine * mChannels));
    std::vector<tyCandidate> fine;
    for (const tyCandidate& c : coarse) {
        // With bounds 900, 700 and 300, a real peak of 750 found in the first block ends the
        // search, as the sorted rest cannot exceed it.
        if (c.Bound <= best)
            break;
        const tyPiece& p = mPieces[c.Piece];
        fine.clear();
        for (qint64 s = p.Start + (c.From - c.PiecePos); s < p.Start + (c.To - c.PiecePos);) {
            const qint64 next = std::min(p.Start + (c.To - c.PiecePos), (s / kFine + 1) * kFine);
            int bound = 0;
            for (int ch = 0; ch < mChannels; ++ch)
                bound = std::max(bound, magnitude(boundAfterStages(p.Stages, p.Store->FinePeak(s, ch), ch, s - p.Start,
                                                                   next - p.Start)));
            fine.push_back({bound, c.PiecePos + s - p.Start, c.PiecePos + next - p.Start, c.Piece, c.PiecePos});
            s = next;
        }
        std::sort(fine.begin(), fine.end(), [](const tyCandidate& a, const tyCandidate& b) { return a.Bound > b.Bound; });
        for (const tyCandidate& f : fine) {
            if (f.Bound <= best)
                break;
            // Reads through the table, so the stages are applied and the value is exact, not a
            // bound. A fine block is at most kFine frames long, which is what buf holds.
            const qint64 n = Read(f.From, f.To - f.From, buf.data());
            best = std::max(best, dsp::PeakMagnitude(std::span<const qint16>(buf.data(), size_t(n * mChannels))));
        }
    }
    return best;
}

// Builds the document's finest peaks from the stored ones without reading samples. Where store and
// document columns do not line up, or stages are present, a column may come out wider than its
// true range.
std::vector<Peak> AudioPieceTable::BasePeaks() const
{
    const qint64 columns = (mFrames + kFine - 1) / kFine;
    std::vector<Peak> out(size_t(columns * mChannels), Peak{32767, -32768});
    qint64 pos = 0;
    for (const tyPiece& p : mPieces) {
        for (qint64 s = p.Start; s < p.Start + p.Length;) {
            const qint64 next = std::min(p.Start + p.Length, (s / kFine + 1) * kFine);
            const qint64 d0 = pos + s - p.Start, d1 = pos + next - p.Start;
            for (int c = 0; c < mChannels; ++c) {
                const Peak q = p.Stages.empty() ? p.Store->FinePeak(s, c)
                                                : boundAfterStages(p.Stages, p.Store->FinePeak(s, c), c, s - p.Start,
                                                                   next - p.Start);
                // A store column can touch two document columns and is merged into both. For a
                // piece at document frame 0 starting at store frame 100, store frames 256..511 are
                // document frames 156..411, which lie in columns 0 and 1.
                for (qint64 col = d0 / kFine; col <= (d1 - 1) / kFine; ++col) {
                    Peak& o = out[size_t(col * mChannels + c)];
                    o.Min = std::min(o.Min, q.Min);
                    o.Max = std::max(o.Max, q.Max);
                }
            }
            s = next;
        }
        pos += p.Length;
    }
    return out;
}

} // namespace platform
