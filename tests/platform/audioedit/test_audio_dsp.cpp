/*
 * Checks the sample effects on generated signals whose results can be worked out by hand or
 * measured by peak, RMS and frequency. Samples are interleaved 16-bit values, so a frame takes as
 * many entries as there are channels. Most effects change the vector they are given, while
 * RemoveSilence and Convert return a new one. The last test reaches the effects through the
 * editor, where they apply to the selected frames.
 */
#include "fixtures/Signals.h"
#include "platform/audioedit/AudioDsp.h"
#include "platform/audioedit/AudioEditor.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace platform;
using namespace audiotest;

namespace {

constexpr int kRate = 8000;

// For amplitude ratios, so half the amplitude is about -6 dB. A ratio of 0 gives minus infinity.
double db(double ratio) { return 20.0 * std::log10(ratio); }

// The RMS of channel 0 over frames from..to.
double rms(const std::vector<qint16>& v, int channels, size_t from, size_t to)
{
    // The end frame is not included and must lie beyond the start, as the sum is divided by their
    // difference.
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(v[i * size_t(channels)]) * v[i * size_t(channels)];
    return std::sqrt(sum / double(to - from));
}

TEST(AudioDsp, SilenceAndToneGiveWhatTheySay)
{
    auto v = Ramp(100, 2);
    dsp::Silence(v);
    EXPECT_EQ(v, std::vector<qint16>(200, 0));
    std::vector<qint16> t(2 * kRate * 2);
    dsp::Tone(t, 2, kRate, 440, 50);
    EXPECT_NEAR(Frequency(t, 2, kRate, 0, 2 * kRate), 440, 0.5);
    // 50 percent of 32768 is 16384.
    EXPECT_NEAR(Peak(t), 16384, 2);
    // Both channels of a frame must carry the same sample.
    for (size_t i = 0; i < t.size(); i += 2) ASSERT_EQ(t[i], t[i + 1]);
}

TEST(AudioDsp, NoiseIsRepeatableForItsSeedAndWithinItsAmplitude)
{
    std::vector<qint16> a(10000), b(10000), c(10000);
    dsp::WhiteNoise(a, 25, 7);
    dsp::WhiteNoise(b, 25, 7);
    dsp::WhiteNoise(c, 25, 8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // 25 percent of 32768 is 8192, the most the noise may reach; the lower bound shows that it
    // fills most of that range.
    EXPECT_LE(Peak(a), 8192);
    EXPECT_GT(Peak(a), 7000);
}

TEST(AudioDsp, FadesRampTheGainFromStartToEnd)
{
    // 101 frames make 100 steps, so the gain at frame n is exactly n percent: frame 50 gives 5000
    // and frame 100 the full 10000.
    std::vector<qint16> in(101 * 2, 10000);
    auto up = in, down = in;
    dsp::Fade(up, 2, 0, 100);
    dsp::Fade(down, 2, 100, 0);
    EXPECT_EQ(up[0], 0);
    EXPECT_EQ(up[1], 0);
    EXPECT_EQ(up[50 * 2], 5000);
    EXPECT_EQ(up[100 * 2 + 1], 10000);
    EXPECT_EQ(down[0], 10000);
    EXPECT_EQ(down[25 * 2], 7500);
    EXPECT_EQ(down[100 * 2], 0);
}

TEST(AudioDsp, GainScalesAndHoldsTheRange)
{
    struct Case { double percent; std::vector<qint16> in, want; };
    // Halves round away from zero: 3 at 50 percent is 1.5 and becomes 2, and 32767 becomes 16384.
    // At 200 percent, 20000 would be 40000 and is held at 32767, while -20000 is held at -32768.
    for (const Case& c : {Case{50, {100, -100, 3, 32767}, {50, -50, 2, 16384}},
                          Case{200, {100, -100, 20000, -20000}, {200, -200, 32767, -32768}},
                          Case{0, {100, -100}, {0, 0}}}) {
        auto v = c.in;
        dsp::Gain(v, c.percent);
        EXPECT_EQ(v, c.want) << c.percent;
    }
}

TEST(AudioDsp, NormaliseBringsThePeakToTheLevelWithinATenthOfADecibel)
{
    for (double level : {100.0, 50.0, 10.0}) {
        auto v = Sine(kRate, 2, 440, 1, 3000);
        dsp::NormalisePeak(v, 2, level, false);
        EXPECT_NEAR(db(Peak(v) / (32767.0 * level / 100.0)), 0.0, 0.1) << level;
    }
    // An offset is taken out first when asked: the wave ends up centred.
    auto v = Sine(kRate, 1, 440, 1, 3000);
    // The wave now runs from about -1000 to 5000. Scaling it without taking the offset out would
    // leave the average far from zero.
    for (auto& s : v) s = qint16(s + 2000);
    dsp::NormalisePeak(v, 1, 100, true);
    double mean = 0;
    for (auto s : v) mean += s;
    EXPECT_NEAR(mean / double(v.size()), 0, 50);
    EXPECT_NEAR(db(Peak(v) / 32767.0), 0.0, 0.1);
    // Silence has a peak of 0, from which no gain can be worked out, so it must come back
    // unchanged.
    std::vector<qint16> quiet(100, 0);
    dsp::NormalisePeak(quiet, 1, 100, false);
    EXPECT_EQ(quiet, std::vector<qint16>(100, 0));
}

TEST(AudioDsp, ReverseKeepsTheChannelsOfAFrameTogether)
{
    auto v = Ramp(4, 2);
    dsp::Reverse(v, 2);
    // The frames change places but the two samples inside each keep their order; swapping single
    // samples would exchange the channels.
    EXPECT_EQ(v, (std::vector<qint16>{4, 1004, 3, 1003, 2, 1002, 1, 1001}));
    auto odd = Ramp(3, 1);
    dsp::Reverse(odd, 1);
    EXPECT_EQ(odd, (std::vector<qint16>{3, 2, 1}));
}

TEST(AudioDsp, DelayPutsAnEchoAtTheDelayAndRepeatsIt)
{
    // A single sample makes the echoes easy to find: half of 10000 at frame 80, half of that at
    // frame 160, and nothing on either side of the first echo.
    std::vector<qint16> v(1000, 0);
    v[0] = 10000;
    dsp::Delay(v, 1, kRate, 10, 50, 50); // 10 ms = 80 frames
    EXPECT_EQ(v[0], 10000);
    EXPECT_EQ(v[80], 5000);
    EXPECT_EQ(v[160], 2500);
    EXPECT_EQ(v[79], 0);
    EXPECT_EQ(v[81], 0);
}

TEST(AudioDsp, TheTelephoneBandPassesItsCentreAndCutsTheBass)
{
    auto centre = Sine(44100, 1, 1650, 1, 10000), bass = Sine(44100, 1, 60, 1, 10000);
    dsp::BandPass(centre, 1, 44100, 1650, 100);
    dsp::BandPass(bass, 1, 44100, 1650, 100);
    // The first 4410 frames, a tenth of a second, are left out so the filter can settle. A sine of
    // peak 10000 has an RMS of 10000 divided by the root of 2, which is the 0 dB mark here.
    EXPECT_NEAR(db(rms(centre, 1, 4410, 44100) / (10000 / std::sqrt(2.0))), 0.0, 0.5);
    EXPECT_LT(db(rms(bass, 1, 4410, 44100) / (10000 / std::sqrt(2.0))), -20.0);
}

TEST(AudioDsp, CompressionHoldsLoudPassagesAndLeavesQuietOnes)
{
    auto loud = Sine(kRate, 1, 200, 1, 30000), quiet = Sine(kRate, 1, 200, 1, 5000);
    const auto quietIn = quiet;
    // The loud wave peaks 20000 over the threshold of 10000 and keeps half of that excess. The
    // quiet one peaks at 5000, never crosses the threshold, and must come back sample for sample.
    dsp::Compress(loud, 1, kRate, 10000, 50, 10);
    dsp::Compress(quiet, 1, kRate, 10000, 50, 10);
    // The excess over the threshold is halved: 30000 peaks become about 20000.
    EXPECT_NEAR(Peak(std::vector<qint16>(loud.begin() + kRate / 2, loud.end())), 20000, 600);
    EXPECT_EQ(quiet, quietIn);
}

TEST(AudioDsp, ExpansionBringsDownWhatStaysUnderTheThreshold)
{
    auto quiet = Sine(kRate, 1, 200, 1, 1000), loud = Sine(kRate, 1, 200, 1, 20000);
    const auto loudIn = loud;
    dsp::Expand(quiet, 1, kRate, 5000, 0, 10);
    // At 200 Hz a cycle has 40 frames. Rising from zero, the wave is near 3129 after one frame and
    // 6180 after two, so it passes 5000 within the three frames that the comparison leaves out.
    dsp::Expand(loud, 1, kRate, 5000, 0, 10);
    EXPECT_EQ(Peak(quiet), 0);
    // Past the first rise (still under the threshold, so held back) the loud tone is untouched.
    EXPECT_EQ(std::vector<qint16>(loud.begin() + 3, loud.end()), std::vector<qint16>(loudIn.begin() + 3, loudIn.end()));
}

TEST(AudioDsp, SweptEffectsChangeTheSoundButNotItsLengthOrSilence)
{
    using Fx = std::function<void(std::vector<qint16>&)>;
    const std::vector<std::pair<const char*, Fx>> fx = {
        {"vibrato", [](auto& v) { dsp::Vibrato(v, 2, kRate, 100, 10); }},
        {"flanger", [](auto& v) { dsp::Flanger(v, 2, kRate, 5, 75, 50, 50, 50); }},
        {"chorus", [](auto& v) { dsp::Chorus(v, 2, kRate, 20, 60, 0, 50, 50); }},
    };
    for (const auto& [name, run] : fx) {
        const auto in = Sine(kRate, 2, 440, 1, 10000);
        auto v = in;
        run(v);
        EXPECT_EQ(v.size(), in.size()) << name;
        EXPECT_NE(v, in) << name;
        EXPECT_LE(Peak(v), 32767) << name;
        // Silence must stay exactly silent, so an effect may add neither noise nor an offset of
        // its own.
        std::vector<qint16> silent(2000, 0);
        run(silent);
        EXPECT_EQ(Peak(silent), 0) << name;
    }
}

TEST(AudioDsp, RemovingSilencesKeepsTheMarginsAroundTheSound)
{
    // 0.5 s of sound, 1 s silence, 0.5 s of sound; 100 ms kept before the next sound, 25 ms after.
    std::vector<qint16> tone(size_t(kRate / 2));
    // A square wave never comes near zero, so no part of the sound itself can be taken for
    // silence.
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = (i / 10) % 2 ? 10000 : -10000;
    std::vector<qint16> v = tone;
    v.insert(v.end(), size_t(kRate), qint16(0));
    v.insert(v.end(), tone.begin(), tone.end());
    const auto out = dsp::RemoveSilence(v, 1, kRate, 100, 100, 25);
    // Of the 8000 silent frames the two margins stay, 125 ms or 1000 frames, so 9000 frames are
    // left in all.
    EXPECT_EQ(out.size(), tone.size() * 2 + size_t(0.125 * kRate));
    EXPECT_EQ(std::vector<qint16>(out.begin(), out.begin() + qsizetype(tone.size())), tone);
    // Nothing quiet enough: nothing taken out.
    const auto loud = Sine(kRate, 1, 400, 0.5, 10000);
    // A sine passes through zero in every cycle, but moments that short must not be cut out.
    EXPECT_EQ(dsp::RemoveSilence(loud, 1, kRate, 100, 100, 25), loud);
}

TEST(AudioDsp, ConversionChangesRateAndChannelsKeepingTheSound)
{
    const auto in = Sine(44100, 2, 440, 1, 10000);
    const auto mono = dsp::Convert(in, 44100, 2, 22050, 1);
    EXPECT_EQ(mono.size(), 22050u);
    // Measured a little inside both ends, so edge effects of the rate change do not disturb the
    // count.
    EXPECT_NEAR(Frequency(mono, 1, 22050, 100, 22000), 440, 1);
    const auto m = Sine(8000, 1, 300, 1, 10000);
    const auto stereo = dsp::Convert(m, 8000, 1, 8000, 2);
    ASSERT_EQ(stereo.size(), m.size() * 2);
    // Mono plays at its own level on both sides.
    EXPECT_NEAR(Peak(stereo), 10000, 5);
    // Entries 200 and 201 are the two sides of frame 100.
    EXPECT_EQ(stereo[200], stereo[201]);
    // A source rate of 0 cannot be converted and gives an empty result.
    EXPECT_TRUE(dsp::Convert(m, 0, 1, 8000, 2).empty());
}

// The effects through the editor's processing object, as the toolbar calls them.
TEST(AudioDsp, TheEditorsProcessingAppliesToTheSelectionOnly)
{
    AudioEditor ed;
    IAudioEditor& e = ed;
    e.CreateEmpty(kRate, 1);
    e.Processing().InsertSilence(1000);
    ASSERT_TRUE(e.Processing().FillNoise(0, 1));
    // A copy, since the effects below change the editor's own frames.
    const auto noisy = e.Frames();
    // The end is not included: frames 100 to 199 are selected, and the comparisons below cover 0
    // to 99 and everything from 200 on.
    e.Positions().SetSelection(100, 200);
    ASSERT_TRUE(e.Processing().FadeVolume(0, 100));
    EXPECT_EQ(e.Frames()[100], 0);
    EXPECT_EQ(std::vector<qint16>(e.Frames().begin(), e.Frames().begin() + 100),
              std::vector<qint16>(noisy.begin(), noisy.begin() + 100));
    EXPECT_EQ(std::vector<qint16>(e.Frames().begin() + 200, e.Frames().end()),
              std::vector<qint16>(noisy.begin() + 200, noisy.end()));
    // The selection still stands after the fade, so the peak is brought to half of full scale
    // within those 100 frames.
    ASSERT_TRUE(e.Processing().NormalisePeak(50, false));
    const std::vector<qint16> sel(e.Frames().begin() + 100, e.Frames().begin() + 200);
    EXPECT_NEAR(db(Peak(sel) / (32767.0 * 0.5)), 0.0, 0.1);
    ASSERT_TRUE(e.Processing().BandPassFilter(1650, 100));
    ASSERT_TRUE(e.Processing().RemoveSilence(100, 100, 25));
    // The noise in the selection holds no silence to remove, so the length is still the one second
    // inserted at the start, 8000 frames.
    EXPECT_EQ(e.Positions().TotalSamples(), kRate);
}

} // namespace
