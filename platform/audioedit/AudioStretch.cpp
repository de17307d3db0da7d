#include "AudioStretch.h"

#include <SoundTouch.h>
#include <algorithm>
#include <cmath>
#include <thread>

namespace platform::dsp {

namespace {
enum class Mode { Tempo, Rate, Pitch };

std::vector<qint16> run(std::span<const qint16> f, int channels, int rate, double value, Mode mode)
{
    if (channels <= 0 || rate <= 0 || !(value > 0) || f.empty()) return {f.begin(), f.end()};
    soundtouch::SoundTouch st;
    st.setSampleRate(uint(rate));
    st.setChannels(uint(channels));
    if (mode == Mode::Tempo) st.setTempo(value);
    else if (mode == Mode::Rate) st.setRate(value);
    else st.setPitch(value);
    const size_t frames = f.size() / size_t(channels);
    const double lengthFactor = mode == Mode::Pitch ? 1.0 : 1.0 / value;
    const size_t wanted = size_t(std::llround(double(frames) * lengthFactor));

    std::vector<qint16> out(wanted * size_t(channels) + size_t(channels), 0);
    size_t filled = 0;
    const size_t block = 16384;
    std::vector<soundtouch::SAMPLETYPE> buf(block * size_t(channels));
    // Samples come back scaled like they went in; put them in 16-bit range on the way out.
    auto drain = [&] {
        for (;;) {
            const uint got = st.receiveSamples(buf.data(), uint(block));
            if (!got) break;
            const size_t n = std::min(size_t(got) * size_t(channels), out.size() - filled);
            qint16* dst = out.data() + filled;
            for (size_t i = 0; i < n; ++i) {
                // Without branches, so the block goes through vector instructions.
                const float v = std::min(std::max(buf[i] * 32768.0f, -32768.0f), 32767.0f);
                dst[i] = qint16(int(v + std::copysign(0.5f, v)));
            }
            filled += n;
        }
    };
    constexpr float scale = 1.0f / 32768.0f;
    for (size_t at = 0; at < frames; at += block) {
        const size_t n = std::min(block, frames - at);
        const qint16* src = f.data() + at * size_t(channels);
        for (size_t i = 0; i < n * size_t(channels); ++i) buf[i] = float(src[i]) * scale;
        st.putSamples(buf.data(), uint(n));
        drain();
    }
    st.flush();
    drain();
    // The flush pads with silence; the result is exactly as long as the speed says.
    out.resize(wanted * size_t(channels), 0);
    return out;
}

// Where the two pieces' waves agree best near a join: the shift of the second piece (frames,
// from -range to the upper limit) that gives the largest normalised correlation.
qint64 bestShift(const qint16* a, const std::vector<qint16>& b, qint64 bAt, int channels, qint64 window, qint64 range,
                 qint64 upper)
{
    qint64 best = 0;
    double bestScore = -1e300;
    for (qint64 d = -range; d <= upper; ++d) {
        const qint16* q = b.data() + (bAt + d) * channels;
        double dot = 0, energy = 1e-9;
        for (qint64 i = 0; i < window * channels; ++i) {
            dot += double(a[i]) * q[i];
            energy += double(q[i]) * q[i];
        }
        const double score = dot / std::sqrt(energy);
        if (score > bestScore) {
            bestScore = score;
            best = d;
        }
    }
    return best;
}

// Long audio is cut into pieces that are stretched side by side, each running on into its
// neighbours so that the joins can be laid where the two waves agree and crossfaded there.
// Each piece keeps its nominal place in the result, so the length stays exact; a join is no
// more than one of the splices the stretch itself makes.
std::vector<qint16> inPieces(std::span<const qint16> f, int channels, int rate, double value, Mode mode, int pieces)
{
    const qint64 frames = qint64(f.size()) / channels;
    if (pieces <= 0) {
        const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
        pieces = int(std::min<qint64>({qint64(cores), frames / (qint64(rate) * 8), 8}));
    }
    if (pieces <= 1 || channels <= 0 || rate <= 0 || !(value > 0)) return run(f, channels, rate, value, mode);
    const double lf = mode == Mode::Pitch ? 1.0 : 1.0 / value;
    const qint64 pad = rate / 2, window = std::max<qint64>(16, rate / 100), range = std::max<qint64>(8, rate * 15 / 1000);
    const qint64 wanted = qint64(std::llround(double(frames) * lf));
    struct Piece { qint64 inStart = 0, offset = 0; std::vector<qint16> out; };
    std::vector<Piece> parts(static_cast<size_t>(pieces));
    std::vector<qint64> bounds(size_t(pieces) + 1);
    for (int k = 0; k <= pieces; ++k) bounds[size_t(k)] = frames * k / pieces;
    {
        std::vector<std::thread> workers;
        for (int k = 0; k < pieces; ++k) {
            Piece& piece = parts[size_t(k)];
            piece.inStart = std::max<qint64>(0, bounds[size_t(k)] - pad);
            const qint64 inEnd = std::min(frames, bounds[size_t(k) + 1] + pad);
            piece.offset = qint64(std::llround(double(piece.inStart) * lf));
            workers.emplace_back([&piece, f, channels, rate, value, mode, inEnd] {
                piece.out = run(f.subspan(size_t(piece.inStart * channels), size_t((inEnd - piece.inStart) * channels)),
                                channels, rate, value, mode);
            });
        }
        for (std::thread& t : workers) t.join();
    }
    std::vector<qint16> out(size_t(wanted * channels), 0);
    auto length = [&](const Piece& piece) { return qint64(piece.out.size()) / channels; };
    qint64 shift = 0; // the current piece is read this far from its nominal place
    qint64 from = 0;  // the next output frame to fill
    for (int k = 0; k < pieces; ++k) {
        const Piece& cur = parts[size_t(k)];
        const bool last = k + 1 == pieces;
        qint64 to = last ? wanted : qint64(std::llround(double(bounds[size_t(k) + 1]) * lf)) - window / 2;
        // The last piece is read no further than its own end.
        to = std::min(to, cur.offset - shift + length(cur));
        for (qint64 g = from; g < to; ++g)
            std::copy_n(cur.out.data() + (g - cur.offset + shift) * channels, channels, out.data() + g * channels);
        from = std::max(from, to);
        if (last) break;
        const Piece& next = parts[size_t(k) + 1];
        const qint64 aAt = from - cur.offset + shift, bAt = from - next.offset;
        const bool nextIsLast = k + 2 == pieces;
        // The last piece may not be shifted past its end, nor either piece before its start.
        const qint64 upper = nextIsLast ? 0 : range;
        if (aAt + window > length(cur) || bAt - range < 0 || bAt + upper + window > length(next)) {
            shift = 0;
            continue;
        }
        const qint64 d = bestShift(cur.out.data() + aAt * channels, next.out, bAt, channels, window, range, upper);
        for (qint64 i = 0; i < window && from + i < wanted; ++i) {
            const double w = (double(i) + 0.5) / double(window);
            for (int c = 0; c < channels; ++c) {
                const double v = cur.out[size_t((aAt + i) * channels + c)] * (1.0 - w) +
                                 next.out[size_t((bAt + d + i) * channels + c)] * w;
                out[size_t((from + i) * channels + c)] = qint16(std::lround(std::clamp(v, -32768.0, 32767.0)));
            }
        }
        from += window;
        shift = d;
    }
    return out;
}
} // namespace

std::vector<qint16> Stretch(std::span<const qint16> f, int channels, int rate, double speed, bool keepPitch, int pieces)
{
    return inPieces(f, channels, rate, speed, keepPitch ? Mode::Tempo : Mode::Rate, pieces);
}

std::vector<qint16> ShiftPitch(std::span<const qint16> f, int channels, int rate, double factor, int pieces)
{
    return inPieces(f, channels, rate, factor, Mode::Pitch, pieces);
}

} // namespace platform::dsp
