/*
 * Generates, measures and alters interleaved 16-bit audio held in memory, for the most part in
 * place, working in floating point and clipping back to 16 bits at the end. Delay lines, envelopes
 * and filter memories are local and start from zero at each call, so an effect cut into several
 * calls gives another result than one call over the whole range. The noise and fade functions
 * ending in From take their state or place from the caller instead and can run block by block.
 * Flanger and Chorus share one swept delay, Compress and Expand one envelope follower; functions
 * that change the length return a new vector.
 */
#include "AudioDsp.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/audio/AudioFileObjects.h"

#include <cstring>

namespace platform::dsp {

namespace {
constexpr double kFull = 32767.0;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Samples left over after the last whole frame are not counted. A channel count of 0 or less gives
// no frames, so the loops built on this do nothing.
size_t frameCount(Frames f, int channels) { return channels > 0 ? f.size() / size_t(channels) : 0; }

// Reads a delay line at a fractional distance behind the write point.
double readBack(const std::vector<double>& line, size_t write, double behind)
{
    const size_t n = line.size();
    // Adding the line's length keeps the position positive across the wrap. With 10 slots, write 2
    // and behind 3.25 the position is 8.75, read as a quarter of slot 8 plus three quarters of
    // slot 9. The distance must not exceed write plus the length.
    const double pos = double(write) + double(n) - behind;
    const size_t i = size_t(pos) % n;
    const double frac = pos - std::floor(pos);
    return line[i] * (1.0 - frac) + line[(i + 1) % n] * frac;
}

void sweptDelay(Frames f, int channels, int rate, double baseMs, double delayRate, double effectLevel,
                double repeatLevel, double depth, double sweepRate)
{
    const size_t frames = frameCount(f, channels);
    if (!frames || rate <= 0) return;
    // A base of 20 ms with a delayRate of 50 at 44100 Hz comes to 20 x 1.5 x 44.1 = 1323 frames.
    // At full depth the swing equals the base, so the delay moves between about nothing and twice
    // the base.
    const double base = baseMs * (1.0 + delayRate / 100.0) * rate / 1000.0;
    const double swing = base * std::clamp(depth, 0.0, 100.0) / 100.0;
    const double sweepHz = std::max(sweepRate, 0.0) / 10.0;
    const double mix = effectLevel / 100.0, fb = std::clamp(repeatLevel, 0.0, 95.0) / 100.0;
    for (int c = 0; c < channels; ++c) {
        // Each channel has its own line, long enough for the longest delay plus the neighbour slot
        // readBack blends in.
        std::vector<double> line(size_t(base + swing) + 4, 0.0);
        size_t w = 0;
        for (size_t i = 0; i < frames; ++i) {
            // At least one frame behind, because the slot at the write point is read before this
            // frame is stored in it.
            const double behind = std::max(1.0, base + swing * std::sin(kTwoPi * sweepHz * double(i) / rate));
            qint16& s = f[i * size_t(channels) + size_t(c)];
            const double wet = readBack(line, w, behind);
            // The line keeps unclipped doubles; clipping touches just the output sample. Feedback
            // is held to 95 percent so the repeats die away.
            line[w] = s + fb * wet;
            w = (w + 1) % line.size();
            s = ToSample(s + mix * wet);
        }
    }
}

// Gain follows a level envelope; gainFor gives the wanted gain for an envelope value.
template <typename GainFor>
void dynamics(Frames f, int channels, int rate, double reactionMs, GainFor gainFor)
{
    const size_t frames = frameCount(f, channels);
    if (!frames || rate <= 0) return;
    // The share of the distance to the peak that the envelope falls in one frame. For 10 ms at
    // 44100 Hz it is about 0.00227, which leaves some 37 percent of the distance after 10 ms.
    const double k = 1.0 - std::exp(-1000.0 / (std::max(reactionMs, 0.01) * rate));
    double env = 0;
    for (size_t i = 0; i < frames; ++i) {
        double peak = 0;
        for (int c = 0; c < channels; ++c) peak = std::max(peak, std::abs(double(f[i * size_t(channels) + size_t(c)])));
        // The envelope jumps up to a louder frame at once and falls back gradually. It follows the
        // loudest channel, and the one gain is applied to every channel, which keeps the balance
        // between them.
        env = peak > env ? peak : env + k * (peak - env);
        const double g = gainFor(env);
        for (int c = 0; c < channels; ++c) {
            qint16& s = f[i * size_t(channels) + size_t(c)];
            s = ToSample(s * g);
        }
    }
}
} // namespace

qint16 ToSample(double v)
{
    // Clamped before rounding, so 40000 becomes 32767 instead of wrapping to a negative sample.
    return qint16(std::lround(std::clamp(v, -32768.0, 32767.0)));
}

void Silence(Frames f) { std::fill(f.begin(), f.end(), qint16(0)); }

void Tone(Frames f, int channels, int rate, double hz, double percent)
{
    const size_t frames = frameCount(f, channels);
    const double a = kFull * percent / 100.0;
    for (size_t i = 0; i < frames; ++i) {
        const qint16 v = ToSample(a * std::sin(kTwoPi * hz * double(i) / rate));
        for (int c = 0; c < channels; ++c) f[i * size_t(channels) + size_t(c)] = v;
    }
}

void WhiteNoise(Frames f, double percent, quint32 seed)
{
    // The generator is built from shifts and exclusive ors, so a state of 0 would stay 0 for ever.
    quint32 x = seed ? seed : 1;
    WhiteNoiseFrom(f, percent, x);
}

void WhiteNoiseFrom(Frames f, double percent, quint32& x)
{
    if (!x) x = 1;
    const double a = kFull * percent / 100.0;
    for (qint16& s : f) {
        x ^= x << 13; x ^= x >> 17; x ^= x << 5;
        // The state runs from 1 to 4294967295, which the division and subtraction spread over
        // about -1 to 1.
        s = ToSample(a * (double(x) / 2147483647.5 - 1.0));
    }
}

double FadeStep(qint64 frames, double startPercent, double endPercent)
{
    // A ramp over n frames has n - 1 steps: 0 to 100 percent over 5 frames moves by 25. A single
    // frame gets a step of 0 and so the start percentage.
    return frames > 1 ? (endPercent - startPercent) / double(frames - 1) : 0.0;
}

void Fade(Frames f, int channels, double startPercent, double endPercent)
{
    const size_t frames = frameCount(f, channels);
    if (!frames) return;
    FadeFrom(f, channels, startPercent, FadeStep(qint64(frames), startPercent, endPercent), 0);
}

void FadeFrom(Frames f, int channels, double startPercent, double step, qint64 first)
{
    const size_t frames = frameCount(f, channels);
    for (size_t i = 0; i < frames; ++i) {
        // Worked out from the frame's number, not added up, so no rounding error builds up and
        // blocks meet exactly.
        const double g = (startPercent + step * double(first + qint64(i))) / 100.0;
        for (int c = 0; c < channels; ++c) {
            qint16& s = f[i * size_t(channels) + size_t(c)];
            s = ToSample(s * g);
        }
    }
}

void Gain(Frames f, double percent)
{
    const float g = float(percent / 100.0);
    for (qint16& s : f) {
        const float v = std::clamp(float(s) * g, -32768.0f, 32767.0f);
        // In the default rounding mode this takes halves to the even number, unlike ToSample: a
        // sample of 5 at 50 percent becomes 2 here, where ToSample(2.5) gives 3.
        s = qint16(std::lrintf(v));
    }
}

double NormaliseFactor(double peak, double percent)
{
    // A peak of 8000 brought to 50 percent gives 16383.5 / 8000, about 2.048. The peak must not be
    // 0, as it is the divisor.
    return kFull * std::clamp(percent, 0.0, 100.0) / 100.0 / peak;
}

void ScaleAbout(Frames f, int channels, const double* mean, double g)
{
    const size_t frames = frameCount(f, channels);
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            qint16& s = f[i * size_t(channels) + size_t(c)];
            s = ToSample((s - (mean ? mean[c] : 0.0)) * g);
        }
}

int PeakMagnitude(std::span<const qint16> f)
{
    int peak = 0;
    // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
    for (qint16 s : f) peak = std::max(peak, std::abs(int(s)));
    return peak;
}

void NormalisePeak(Frames f, int channels, double percent, bool removeDc)
{
    const size_t frames = frameCount(f, channels);
    if (!frames) return;
    // The means stay 0 when the bias is to be kept, so the same loops below serve both cases.
    std::vector<double> mean(size_t(channels), 0.0);
    if (removeDc) {
        for (size_t i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c) mean[size_t(c)] += f[i * size_t(channels) + size_t(c)];
        for (double& m : mean) m /= double(frames);
    }
    double peak = 0;
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            peak = std::max(peak, std::abs(f[i * size_t(channels) + size_t(c)] - mean[size_t(c)]));
    // Nothing rises above the mean, and a peak of 0 cannot be divided by in NormaliseFactor.
    if (peak <= 0) return;
    ScaleAbout(f, channels, mean.data(), NormaliseFactor(peak, percent));
}

void Reverse(Frames f, int channels)
{
    const size_t frames = frameCount(f, channels);
    // With no frames b starts at 0, not at 0 - 1, which would wrap to a huge index.
    for (size_t a = 0, b = frames ? frames - 1 : 0; a < b; ++a, --b)
        for (int c = 0; c < channels; ++c)
            std::swap(f[a * size_t(channels) + size_t(c)], f[b * size_t(channels) + size_t(c)]);
}

void Vibrato(Frames f, int channels, int rate, double strengthPercent, double hz)
{
    const size_t frames = frameCount(f, channels);
    if (!frames || rate <= 0) return;
    // Half of the 10 ms sweep: at 44100 Hz and full strength 220.5 frames, so the distance read
    // back runs from 0 to 441 frames.
    const double swing = 0.005 * rate * std::clamp(strengthPercent, 0.0, 100.0) / 100.0;
    for (int c = 0; c < channels; ++c) {
        std::vector<double> line(size_t(2 * swing) + 4, 0.0);
        size_t w = 0;
        for (size_t i = 0; i < frames; ++i) {
            qint16& s = f[i * size_t(channels) + size_t(c)];
            // Stored before the read, since the sweep comes down to a distance of 0, which means
            // this very sample.
            line[w] = s;
            const double behind = swing * (1.0 + std::sin(kTwoPi * hz * double(i) / rate));
            s = ToSample(readBack(line, w, behind));
            w = (w + 1) % line.size();
        }
    }
}

void Compress(Frames f, int channels, int rate, int level, double percent, double reactionMs)
{
    const double t = std::max(level, 1), keep = std::clamp(percent, 0.0, 100.0) / 100.0;
    // With a level of 1000 and 50 percent, an envelope of 3000 gives (1000 + 2000 x 0.5) / 3000,
    // about 0.67. The threshold is at least 1, so the division is not reached with an envelope of
    // 0.
    dynamics(f, channels, rate, reactionMs, [&](double env) { return env > t ? (t + (env - t) * keep) / env : 1.0; });
}

void Expand(Frames f, int channels, int rate, int level, double percent, double reactionMs)
{
    const double keep = std::clamp(percent, 0.0, 100.0) / 100.0;
    // The gain switches between two values as the envelope crosses the level. As the envelope
    // falls gradually, the reduction sets in some time after the sound has dropped.
    dynamics(f, channels, rate, reactionMs, [&](double env) { return env < level ? keep : 1.0; });
}

void Delay(Frames f, int channels, int rate, double delayMs, double delayLevel, double repeatLevel)
{
    const size_t frames = frameCount(f, channels);
    // At least one frame, since the length is also the divisor of the index below. 250 ms at 44100
    // Hz is 11025 frames.
    const size_t d = size_t(std::max(1.0, std::round(delayMs * rate / 1000.0)));
    if (!frames) return;
    const double mix = delayLevel / 100.0, fb = std::clamp(repeatLevel, 0.0, 95.0) / 100.0;
    for (int c = 0; c < channels; ++c) {
        std::vector<double> line(d, 0.0);
        for (size_t i = 0; i < frames; ++i) {
            qint16& s = f[i * size_t(channels) + size_t(c)];
            // The line is exactly the delay long, so this slot holds what was stored d frames ago,
            // or 0 during the first d frames.
            const double wet = line[i % d];
            line[i % d] = s + fb * wet;
            s = ToSample(s + mix * wet);
        }
    }
}

void Flanger(Frames f, int channels, int rate, double delayRate, double effectLevel, double repeatLevel,
             double depth, double sweepRate)
{
    sweptDelay(f, channels, rate, 2.0, delayRate, effectLevel, repeatLevel, depth, sweepRate);
}

void Chorus(Frames f, int channels, int rate, double delayRate, double effectLevel, double repeatLevel,
            double depth, double sweepRate)
{
    sweptDelay(f, channels, rate, 20.0, delayRate, effectLevel, repeatLevel, depth, sweepRate);
}

void BandPass(Frames f, int channels, int rate, double centreHz, double widthPercent)
{
    const size_t frames = frameCount(f, channels);
    if (!frames || rate <= 0 || centreHz <= 0 || centreHz >= rate / 2.0) return;
    // A width of 50 percent gives a q of 2; widths under 1 percent count as 1.
    const double q = 100.0 / std::max(widthPercent, 1.0);
    const double w0 = kTwoPi * centreHz / rate, alpha = std::sin(w0) / (2.0 * q), a0 = 1.0 + alpha;
    // The coefficients of a second-order band-pass that passes its centre at unchanged level,
    // already divided by a0. The one for x1 is 0, which is why x1 appears just in the shifting
    // below.
    const double b0 = alpha / a0, b2 = -alpha / a0, a1 = -2.0 * std::cos(w0) / a0, a2 = (1.0 - alpha) / a0;
    for (int c = 0; c < channels; ++c) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (size_t i = 0; i < frames; ++i) {
            qint16& s = f[i * size_t(channels) + size_t(c)];
            const double y = b0 * s + b2 * x2 - a1 * y1 - a2 * y2;
            // The input sample is saved before the output overwrites it, and y1 keeps the
            // unrounded output so that rounding does not feed back.
            x2 = x1; x1 = s; y2 = y1; y1 = y;
            s = ToSample(y);
        }
    }
}

std::vector<qint16> RemoveSilence(std::span<const qint16> f, int channels, int rate, int level,
                                  double attackMs, double releaseMs)
{
    const size_t frames = channels > 0 ? f.size() / size_t(channels) : 0;
    const size_t attack = size_t(std::max(0.0, attackMs) * rate / 1000.0);
    const size_t release = size_t(std::max(0.0, releaseMs) * rate / 1000.0);
    auto quiet = [&](size_t i) {
        // One channel at or above the level makes the whole frame count as sound. A level of 0
        // finds no quiet at all.
        for (int c = 0; c < channels; ++c)
            if (std::abs(int(f[i * size_t(channels) + size_t(c)])) >= level) return false;
        return true;
    };
    std::vector<qint16> out;
    out.reserve(f.size());
    size_t i = 0;
    while (i < frames) {
        if (!quiet(i)) {
            out.insert(out.end(), f.begin() + qsizetype(i * size_t(channels)), f.begin() + qsizetype((i + 1) * size_t(channels)));
            ++i;
            continue;
        }
        size_t j = i;
        while (j < frames && quiet(j)) ++j;
        const size_t run = j - i;
        // Leading and trailing quiet is cut too, each keeping its side's margin.
        const size_t keepHead = i == 0 ? 0 : release, keepTail = j == frames ? 0 : attack;
        // With a release of 200 frames and an attack of 100, a pause of 1000 keeps its first 200
        // and last 100 and loses 700. A pause of 300 or less stays whole.
        if (run > keepHead + keepTail) {
            out.insert(out.end(), f.begin() + qsizetype(i * size_t(channels)), f.begin() + qsizetype((i + keepHead) * size_t(channels)));
            out.insert(out.end(), f.begin() + qsizetype((j - keepTail) * size_t(channels)), f.begin() + qsizetype(j * size_t(channels)));
        } else {
            out.insert(out.end(), f.begin() + qsizetype(i * size_t(channels)), f.begin() + qsizetype(j * size_t(channels)));
        }
        i = j;
    }
    return out;
}

std::vector<qint16> Convert(std::span<const qint16> f, int inRate, int inChannels, int outRate, int outChannels)
{
    if (inRate <= 0 || outRate <= 0 || inChannels <= 0 || outChannels <= 0) return {};
    if (inRate == outRate && inChannels == outChannels) return {f.begin(), f.end()};
    IAudioFormatConverter conv;
    conv.SetInputFormat(inRate, inChannels);
    conv.SetOutputFormat(outRate, outChannels);
    if (conv.Prepare() < 0) return {};
    const size_t inFrames = f.size() / size_t(inChannels);
    SampleBlock in(f.begin(), f.begin() + qsizetype(inFrames * size_t(inChannels)));
    QByteArray out = conv.Convert(in);
    out += conv.Flush();
    // The result is as long as the rates make it, whatever the resampler rounded to.
    const size_t want = size_t(std::llround(double(inFrames) * outRate / inRate)) * size_t(outChannels);
    std::vector<qint16> result(want, 0);
    // A longer result is cut here; a shorter one leaves the zeros the vector was filled with at
    // its end.
    std::memcpy(result.data(), out.constData(), std::min(want * 2, size_t(out.size())));
    return result;
}

} // namespace platform::dsp
