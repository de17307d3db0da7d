#include "AudioStretch.h"

#include <SoundTouch.h>
#include <algorithm>
#include <cmath>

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
} // namespace

std::vector<qint16> Stretch(std::span<const qint16> f, int channels, int rate, double speed, bool keepPitch)
{
    return run(f, channels, rate, speed, keepPitch ? Mode::Tempo : Mode::Rate);
}

std::vector<qint16> ShiftPitch(std::span<const qint16> f, int channels, int rate, double factor)
{
    return run(f, channels, rate, factor, Mode::Pitch);
}

} // namespace platform::dsp
