#pragma once

// Generators and effects over spans of interleaved 16-bit frames. Each works in place on the
// span it is given (the editor hands it the selection); levels are percentages of the input.

#include <QtGlobal>
#include <span>
#include <vector>

namespace platform::dsp {

using Frames = std::span<qint16>;

// Rounded and held to the 16-bit range.
qint16 ToSample(double v);

void Silence(Frames f);
// A sine of the frequency on every channel, amplitude in percent of full scale.
void Tone(Frames f, int channels, int rate, double hz, double percent);
// Uniform white noise of the amplitude (percent of full scale); the seed makes it repeatable.
void WhiteNoise(Frames f, double percent, quint32 seed = 1);
// The same a block at a time: state carries the generator from one block to the next (start
// it at the seed, or 1 for a seed of 0).
void WhiteNoiseFrom(Frames f, double percent, quint32& state);
// A straight ramp of the gain from startPercent at the first frame to endPercent at the last.
void Fade(Frames f, int channels, double startPercent, double endPercent);
// Part of such a ramp: frame i of the span takes the gain startPercent + step x (first + i),
// so a long fade can be applied a block at a time with the same result.
void FadeFrom(Frames f, int channels, double startPercent, double step, qint64 first);
// The step a fade of the frames takes from one frame to the next.
double FadeStep(qint64 frames, double startPercent, double endPercent);
void Gain(Frames f, double percent);
// The largest sample becomes percent of full scale; the mean of each channel is taken out
// first when removeDc is set. Silence stays silence.
void NormalisePeak(Frames f, int channels, double percent, bool removeDc);
// The factor that brings a peak (a sample magnitude above 0) to percent of full scale.
double NormaliseFactor(double peak, double percent);
// Each sample less its channel's mean (none: 0), times the factor: how a normalisation is applied.
void ScaleAbout(Frames f, int channels, const double* mean, double factor);
// The largest sample magnitude of the frames.
int PeakMagnitude(std::span<const qint16> f);
// The frames in reverse order, the channels of each frame kept together.
void Reverse(Frames f, int channels);
// A delay line swept by a sine: the pitch wavers by up to strength percent of a 10 ms sweep.
void Vibrato(Frames f, int channels, int rate, double strengthPercent, double hz);
// Above the level (a sample value) the gain falls so that the excess is kept at percent of
// itself; the envelope follows in reactionMs.
void Compress(Frames f, int channels, int rate, int level, double percent, double reactionMs);
// Below the level the signal is brought down to percent of itself (a gate at 0).
void Expand(Frames f, int channels, int rate, int level, double percent, double reactionMs);
// An echo delayMs behind, mixed in at delayLevel percent, fed back at repeatLevel percent.
void Delay(Frames f, int channels, int rate, double delayMs, double delayLevel, double repeatLevel);
// A swept short delay mixed in at effectLevel percent, fed back at repeatLevel percent; the
// delay sweeps by depth percent around its base (flanger about 2 ms, chorus about 20 ms) at
// sweepRate tenths of a hertz.
void Flanger(Frames f, int channels, int rate, double delayRate, double effectLevel, double repeatLevel,
             double depth, double sweepRate);
void Chorus(Frames f, int channels, int rate, double delayRate, double effectLevel, double repeatLevel,
            double depth, double sweepRate);
// A band-pass around the centre, the band widthPercent of the centre wide.
void BandPass(Frames f, int channels, int rate, double centreHz, double widthPercent);
// Quiet stretches (every sample below level) longer than attack plus release are taken out,
// keeping releaseMs after the sound before them and attackMs before the sound after them.
std::vector<qint16> RemoveSilence(std::span<const qint16> f, int channels, int rate, int level,
                                  double attackMs, double releaseMs);

// Rate and channel conversion of a whole block through libswresample (mono to stereo keeps
// its level on both sides). Empty when the formats cannot be converted.
std::vector<qint16> Convert(std::span<const qint16> f, int inRate, int inChannels, int outRate, int outChannels);

} // namespace platform::dsp
