#include "AudioEditor.h"

#include "AudioDsp.h"
#include "AudioStretch.h"
#include "platform/audio/AudioFileObjects.h"
#include "platform/audio/PcmWave.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace platform {

std::optional<double> PositionFraction(double position, double length)
{
    if (!(length > 0)) return std::nullopt;
    return std::clamp(position / length, 0.0, 1.0);
}

bool ReplaceAudioFile(const QString& converted, const QString& source, const QString& newName, QString* error)
{
    std::error_code ec;
    if (!QFileInfo::exists(converted)) {
        if (error) *error = "The converted file " + converted + " does not exist";
        return false;
    }
    // A rename replaces a file of the new name in one step; the source goes only afterwards.
    std::filesystem::rename(converted.toStdString(), newName.toStdString(), ec);
    if (ec) {
        if (error) *error = QString::fromStdString(ec.message());
        return false;
    }
    if (QFileInfo(source).absoluteFilePath() != QFileInfo(newName).absoluteFilePath()) QFile::remove(source);
    return true;
}

AudioEditor::AudioEditor() { CreateEmpty(44100, 2); }
AudioEditor::~AudioEditor() = default;

bool AudioEditor::decode(const QString& fileName, std::vector<qint16>& out, qint32* rateOut, qint32* channelsOut)
{
    std::vector<qint16> pcm;
    qint32 rate = 0, ch = 0;
    // A 16-bit PCM WAV is read as it lies; everything else goes through the decoder.
    PcmWave wave;
    if (PcmWave::Read(fileName, wave) && wave.BitsPerSample == 16 && wave.Channels > 0 && wave.SampleRate > 0) {
        rate = wave.SampleRate;
        ch = wave.Channels;
        pcm.resize(size_t(wave.Samples.size() / 2 / ch * ch));
        std::memcpy(pcm.data(), wave.Samples.constData(), pcm.size() * 2);
    } else {
        IAudioFile file;
        if (!file.OpenFile(fileName)) {
            mError = file.LastError().isEmpty() ? "The file " + fileName + " cannot be read" : file.LastError();
            return false;
        }
        rate = file.SampleRate();
        ch = file.Channels();
        if (rate <= 0 || ch <= 0) {
            mError = "The file " + fileName + " holds no audio";
            return false;
        }
        pcm.reserve(size_t(std::max(0, file.LengthFrames())) * size_t(ch));
        SampleBlock block;
        for (;;) {
            file.Read(65536, block);
            if (block.empty()) break;
            pcm.insert(pcm.end(), block.begin(), block.end());
        }
        file.Close();
    }
    if (rateOut) *rateOut = rate;
    if (channelsOut) *channelsOut = ch;
    const qint32 toRate = rateOut ? rate : mRate, toCh = channelsOut ? ch : mChannels;
    out = (rate == toRate && ch == toCh) ? std::move(pcm) : dsp::Convert(pcm, rate, ch, toRate, toCh);
    return true;
}

bool AudioEditor::OpenFile(const QString& fileName)
{
    if (refuseBusy()) return false;
    std::vector<qint16> pcm;
    qint32 rate = 0, ch = 0;
    if (!decode(fileName, pcm, &rate, &ch)) return finish(false, mError);
    const QString clip = mClipFile;
    CreateEmpty(rate, ch);
    mClipFile = clip;
    mFrames = std::move(pcm);
    ZoomFull();
    return finish(true);
}

void AudioEditor::CreateEmpty(qint32 sampleRate, qint32 channels)
{
    mRate = sampleRate > 0 ? sampleRate : 44100;
    mChannels = channels > 0 ? channels : 2;
    mFrames.clear();
    mUndo.clear(); mRedo.clear();
    mChangeDepth = 0; mGroupOpen = false;
    mSelOn = false; mSelStart = mSelEnd = mPlay = mViewStart = mViewEnd = 0;
    mMarkers.clear(); mMarker = 0;
    mTakes.assign(size_t(mChannels), true);
    mFlags.assign(size_t(mChannels), true);
    mCurrentChannel = 1;
    ++mVersion;
}

void AudioEditor::CloseAudio() { CreateEmpty(mRate, mChannels); }

bool AudioEditor::SaveFile(const QString& fileName, bool selectionOnly)
{
    qint64 start = 0, end = frames();
    if (selectionOnly) {
        if (!mSelOn || mSelStart >= mSelEnd) return finish(false, "Nothing is selected");
        start = mSelStart; end = mSelEnd;
    }
    const QString ext = QFileInfo(fileName).suffix().toLower();
    IAudioFile out;
    qint32 type = aftWAV;
    if (ext == "mp3") {
        IMp3EncoderSettings s;
        s.SetChannels(mChannels); s.SetSampleRate(mRate);
        out.SetMp3Settings(s);
        type = aftMP3;
    } else if (ext == "ogg") {
        out.SetOggFormat(mRate, mChannels, 128, 0, 0, false);
        type = aftOgg;
    } else if (ext == "mp2") {
        out.SetMp2Format(mRate, 256, mChannels);
        type = aftMP2;
    } else {
        out.SetWavFormat(mRate, mChannels, 16);
    }
    out.SetInputFormat(mRate, mChannels);
    if (!out.Create(fileName, type)) return finish(false, out.LastError());
    const qint64 step = 65536;
    for (qint64 at = start; at < end; at += step) {
        const qint64 n = std::min(step, end - at);
        if (!out.Write(mFrames.data() + at * mChannels, qsizetype(n * mChannels))) {
            const QString e = out.LastError();
            out.Discard();
            return finish(false, e);
        }
    }
    // The file object writes beside the destination and renames over it when complete.
    if (!out.Close()) return finish(false, out.LastError());
    return finish(true);
}

qint64 AudioEditor::TotalSamples() const { return frames(); }
qint64 AudioEditor::MsToSamples(qint64 ms) const { return qint64(std::llround(double(ms) * mRate / 1000.0)); }
qint64 AudioEditor::SamplesToMs(qint64 samples) const { return qint64(std::llround(double(samples) * 1000.0 / mRate)); }

void AudioEditor::SetSelection(qint64 start, qint64 end)
{
    if (start > end) std::swap(start, end);
    const qint64 n = frames();
    mSelStart = std::clamp<qint64>(start, 0, n);
    mSelEnd = std::clamp<qint64>(end, 0, n);
    mSelOn = true;
}

void AudioEditor::SetPlayPosition(qint64 sample) { mPlay = std::clamp<qint64>(sample, 0, frames()); }

bool AudioEditor::Select(qint32 number)
{
    if (number < 1 || number > Count()) return false;
    mMarker = number;
    return true;
}

EditorMarker* AudioEditor::Selected()
{
    return mMarker >= 1 && mMarker <= Count() ? &mMarkers[size_t(mMarker - 1)] : nullptr;
}

void AudioEditor::DeleteSelected()
{
    if (!Selected()) return;
    mMarkers.erase(mMarkers.begin() + (mMarker - 1));
    if (mMarker > Count()) mMarker = Count();
}

void AudioEditor::Add(qint64 start, qint64 length, const QString& label, const QString& name)
{
    mMarkers.push_back({name, label, 0, std::max<qint64>(0, start), std::max<qint64>(0, length)});
    mMarker = Count();
}

bool AudioEditor::SetCurrent(qint32 channel)
{
    if (channel < 1 || channel > mChannels) return false;
    mCurrentChannel = channel;
    return true;
}
bool AudioEditor::TakesPartInEdits() const { return mTakes[size_t(mCurrentChannel - 1)]; }
void AudioEditor::SetTakesPartInEdits(bool on) { mTakes[size_t(mCurrentChannel - 1)] = on; }
bool AudioEditor::ChannelFlag() const { return mFlags[size_t(mCurrentChannel - 1)]; }
void AudioEditor::SetChannelFlag(bool on) { mFlags[size_t(mCurrentChannel - 1)] = on; }

bool AudioEditor::allChannels() const { return std::all_of(mTakes.begin(), mTakes.end(), [](bool b) { return b; }); }

void AudioEditor::target(qint64& start, qint64& end) const
{
    if (mSelOn && mSelStart < mSelEnd) { start = mSelStart; end = mSelEnd; }
    else { start = 0; end = frames(); }
}

qint64 AudioEditor::insertionPoint() const { return std::clamp<qint64>(mSelOn ? mSelStart : mPlay, 0, frames()); }

void AudioEditor::swapIn(Step& s)
{
    const size_t at = size_t(s.Pos) * size_t(mChannels), nOld = size_t(s.Length) * size_t(mChannels);
    const size_t nNew = s.Other.size();
    if (at == 0 && nOld == mFrames.size()) {
        // The whole audio changes: the two states simply trade places.
        std::swap(mFrames, s.Other);
    } else {
        std::vector<qint16> current(mFrames.begin() + qsizetype(at), mFrames.begin() + qsizetype(at + nOld));
        const size_t common = std::min(nOld, nNew);
        std::copy(s.Other.begin(), s.Other.begin() + qsizetype(common), mFrames.begin() + qsizetype(at));
        if (nNew > nOld)
            mFrames.insert(mFrames.begin() + qsizetype(at + nOld), s.Other.begin() + qsizetype(common), s.Other.end());
        else if (nOld > nNew)
            mFrames.erase(mFrames.begin() + qsizetype(at + nNew), mFrames.begin() + qsizetype(at + nOld));
        s.Other = std::move(current);
    }
    s.Length = qint64(nNew / size_t(mChannels));
    std::swap(s.SelStart, mSelStart);
    std::swap(s.SelEnd, mSelEnd);
    std::swap(s.SelOn, mSelOn);
    mPlay = std::min(mPlay, frames());
    mViewEnd = std::min(mViewEnd, frames());
    mViewStart = std::min(mViewStart, mViewEnd);
    ++mVersion;
}

void AudioEditor::replace(qint64 pos, qint64 len, std::vector<qint16>&& with)
{
    const qint64 newLen = qint64(with.size()) / mChannels;
    Step s{pos, len, std::move(with), pos, pos + newLen, newLen > 0};
    swapIn(s);
    if (mViewEnd == mViewStart || mViewEnd == pos + len) mViewEnd = frames();
    if (mChangeDepth > 0 && mGroupOpen) {
        mUndo.back().push_back(std::move(s));
    } else {
        mUndo.push_back(Group{});
        mUndo.back().push_back(std::move(s));
        mGroupOpen = mChangeDepth > 0;
    }
    mRedo.clear();
}

bool AudioEditor::refuseBusy()
{
    if (!mBusy) return false;
    finish(false, "The audio is busy; try again when the current job has finished");
    return true;
}

bool AudioEditor::finish(bool ok, const QString& error)
{
    mError = ok ? QString() : error;
    if (OperationEnded) OperationEnded(ok);
    return ok;
}

bool AudioEditor::process(const std::function<void(std::span<qint16>)>& fx)
{
    if (refuseBusy()) return false;
    qint64 start, end;
    target(start, end);
    if (start >= end) return finish(false, "There is no audio to process");
    std::vector<qint16> buf(mFrames.begin() + qsizetype(start * mChannels), mFrames.begin() + qsizetype(end * mChannels));
    fx(buf);
    // Channels left out of edits keep their own frames.
    for (qint32 c = 0; c < mChannels; ++c) {
        if (mTakes[size_t(c)]) continue;
        for (qint64 i = 0; i < end - start; ++i)
            buf[size_t(i * mChannels + c)] = mFrames[size_t((start + i) * mChannels + c)];
    }
    replace(start, end - start, std::move(buf));
    return finish(true);
}

bool AudioEditor::transform(const std::function<std::vector<qint16>(std::span<const qint16>)>& fx)
{
    if (refuseBusy()) return false;
    if (!allChannels()) return finish(false, "Every channel must take part to change the length of the audio");
    qint64 start, end;
    target(start, end);
    if (start >= end) return finish(false, "There is no audio to process");
    std::vector<qint16> out = fx(std::span<const qint16>(mFrames.data() + start * mChannels, size_t((end - start) * mChannels)));
    replace(start, end - start, std::move(out));
    return finish(true);
}

void AudioEditor::writeClip()
{
    if (mClipFile.isEmpty()) return;
    PcmWave w;
    w.SampleRate = mClipRate;
    w.Channels = qint16(mClipChannels);
    w.Samples = QByteArray(reinterpret_cast<const char*>(mClip.data()), qsizetype(mClip.size() * 2));
    if (!w.Write(mClipFile)) QFile::remove(mClipFile);
}

bool AudioEditor::Copy()
{
    if (refuseBusy()) return false;
    if (!mSelOn || mSelStart >= mSelEnd) return finish(false, "Nothing is selected");
    mClip.assign(mFrames.begin() + qsizetype(mSelStart * mChannels), mFrames.begin() + qsizetype(mSelEnd * mChannels));
    mClipRate = mRate; mClipChannels = mChannels;
    writeClip();
    return finish(true);
}

bool AudioEditor::Delete()
{
    if (refuseBusy()) return false;
    if (!mSelOn || mSelStart >= mSelEnd) return finish(false, "Nothing is selected");
    const qint64 at = mSelStart;
    replace(at, mSelEnd - at, {});
    mPlay = at;
    return finish(true);
}

bool AudioEditor::Cut()
{
    if (refuseBusy()) return false;
    if (!mSelOn || mSelStart >= mSelEnd) return finish(false, "Nothing is selected");
    mClip.assign(mFrames.begin() + qsizetype(mSelStart * mChannels), mFrames.begin() + qsizetype(mSelEnd * mChannels));
    mClipRate = mRate; mClipChannels = mChannels;
    writeClip();
    const qint64 at = mSelStart;
    replace(at, mSelEnd - at, {});
    mPlay = at;
    return finish(true);
}

bool AudioEditor::Paste()
{
    if (refuseBusy()) return false;
    if (mClip.empty()) return finish(false, "There is nothing on the clipboard");
    std::vector<qint16> in = dsp::Convert(mClip, mClipRate, mClipChannels, mRate, mChannels);
    const qint64 at = insertionPoint();
    const qint64 len = (mSelOn && mSelStart < mSelEnd) ? mSelEnd - mSelStart : 0;
    replace(at, len, std::move(in));
    return finish(true);
}

bool AudioEditor::mixAt(qint64 pos, const std::vector<qint16>& in, float originalPercent, float newPercent)
{
    const qint64 inFrames = qint64(in.size()) / mChannels;
    const qint64 overlap = std::min(inFrames, frames() - pos);
    std::vector<qint16> out(in.size());
    const double a = originalPercent / 100.0, b = newPercent / 100.0;
    for (qint64 i = 0; i < inFrames * mChannels; ++i) {
        const double old = i < overlap * mChannels ? mFrames[size_t(pos * mChannels + i)] : 0.0;
        out[size_t(i)] = dsp::ToSample(old * a + in[size_t(i)] * b);
    }
    replace(pos, overlap, std::move(out));
    return finish(true);
}

bool AudioEditor::MixPaste(float originalPercent, float newPercent)
{
    if (refuseBusy()) return false;
    if (mClip.empty()) return finish(false, "There is nothing on the clipboard");
    return mixAt(insertionPoint(), dsp::Convert(mClip, mClipRate, mClipChannels, mRate, mChannels), originalPercent, newPercent);
}

bool AudioEditor::InsertFile(const QString& fileName)
{
    if (refuseBusy()) return false;
    std::vector<qint16> in;
    if (!decode(fileName, in)) return finish(false, mError);
    const qint64 at = insertionPoint();
    const qint64 len = (mSelOn && mSelStart < mSelEnd) ? mSelEnd - mSelStart : 0;
    replace(at, len, std::move(in));
    return finish(true);
}

bool AudioEditor::MixInsertFile(float originalPercent, const QString& fileName, float newPercent)
{
    if (refuseBusy()) return false;
    std::vector<qint16> in;
    if (!decode(fileName, in)) return finish(false, mError);
    return mixAt(insertionPoint(), in, originalPercent, newPercent);
}

bool AudioEditor::Undo()
{
    if (refuseBusy()) return false;
    if (mUndo.empty()) return finish(false, "There is nothing to undo");
    Group g = std::move(mUndo.back());
    mUndo.pop_back();
    for (auto it = g.rbegin(); it != g.rend(); ++it) swapIn(*it);
    mRedo.push_back(std::move(g));
    mGroupOpen = false;
    return finish(true);
}

bool AudioEditor::Redo()
{
    if (refuseBusy()) return false;
    if (mRedo.empty()) return finish(false, "There is nothing to redo");
    Group g = std::move(mRedo.back());
    mRedo.pop_back();
    for (Step& s : g) swapIn(s);
    mUndo.push_back(std::move(g));
    mGroupOpen = false;
    return finish(true);
}

void AudioEditor::BeginChange()
{
    if (mChangeDepth++ == 0) mGroupOpen = false;
}

void AudioEditor::EndChange()
{
    if (mChangeDepth > 0 && --mChangeDepth == 0) mGroupOpen = false;
}

void AudioEditor::ZoomSelection()
{
    if (mSelOn && mSelStart < mSelEnd) ShowRange(mSelStart, mSelEnd);
    else ZoomFull();
}

void AudioEditor::ZoomFull() { mViewStart = 0; mViewEnd = frames(); }

void AudioEditor::ShowRange(qint64 start, qint64 end)
{
    if (start > end) std::swap(start, end);
    mViewStart = std::clamp<qint64>(start, 0, frames());
    mViewEnd = std::clamp<qint64>(end, 0, frames());
}

bool AudioEditor::StretchSpeed(float percentage)
{
    if (!(percentage > 0)) return finish(false, "The speed must be above 0");
    const double speed = double(percentage) / 100.0;
    return transform([&](std::span<const qint16> f) { return dsp::Stretch(f, mChannels, mRate, speed, false); });
}

bool AudioEditor::StretchTime(float percentage)
{
    if (!(percentage > 0)) return finish(false, "The speed must be above 0");
    const double speed = double(percentage) / 100.0;
    return transform([&](std::span<const qint16> f) { return dsp::Stretch(f, mChannels, mRate, speed, true); });
}

bool AudioEditor::ShiftPitch(float value)
{
    if (!(value >= 1 && value <= 200)) return finish(false, "The pitch value must be from 1 to 200");
    const double factor = (201.0 - double(value)) / 100.0;
    return transform([&](std::span<const qint16> f) { return dsp::ShiftPitch(f, mChannels, mRate, factor); });
}

bool AudioEditor::FillNoise(qint32, qint32)
{
    quint32 seed = quint32(mVersion * 2654435761u) | 1u;
    return process([&](std::span<qint16> f) { dsp::WhiteNoise(f, 50.0, seed); });
}

bool AudioEditor::RemoveSilence(float level, float attackMs, float releaseMs)
{
    return transform([&](std::span<const qint16> f) {
        return dsp::RemoveSilence(f, mChannels, mRate, int(level), attackMs, releaseMs);
    });
}

bool AudioEditor::InsertSilence(qint32 ms)
{
    if (refuseBusy()) return false;
    if (ms <= 0) return finish(false, "The duration must be above 0");
    const qint64 at = insertionPoint();
    const qint64 len = (mSelOn && mSelStart < mSelEnd) ? mSelEnd - mSelStart : 0;
    replace(at, len, std::vector<qint16>(size_t(MsToSamples(ms) * mChannels), 0));
    return finish(true);
}

bool AudioEditor::EraseSelection()
{
    if (!mSelOn || mSelStart >= mSelEnd) return finish(false, "Nothing is selected");
    return process([](std::span<qint16> f) { dsp::Silence(f); });
}

bool AudioEditor::ReverseSelection()
{
    return process([&](std::span<qint16> f) { dsp::Reverse(f, mChannels); });
}

bool AudioEditor::ChangeVolume(float percentage)
{
    return process([&](std::span<qint16> f) { dsp::Gain(f, percentage); });
}

bool AudioEditor::FadeVolume(float startPercentage, float endPercentage)
{
    return process([&](std::span<qint16> f) { dsp::Fade(f, mChannels, startPercentage, endPercentage); });
}

bool AudioEditor::NormalisePeak(float percentage, bool removeDcBias)
{
    return process([&](std::span<qint16> f) { dsp::NormalisePeak(f, mChannels, percentage, removeDcBias); });
}

bool AudioEditor::ApplyVibrato(float strength, float hz, qint32)
{
    return process([&](std::span<qint16> f) { dsp::Vibrato(f, mChannels, mRate, strength, hz); });
}

bool AudioEditor::CompressDynamics(float level, float percentage, float reactionMs)
{
    return process([&](std::span<qint16> f) { dsp::Compress(f, mChannels, mRate, int(level), percentage, reactionMs); });
}

bool AudioEditor::ExpandDynamics(float level, float percentage, float reactionMs)
{
    return process([&](std::span<qint16> f) { dsp::Expand(f, mChannels, mRate, int(level), percentage, reactionMs); });
}

bool AudioEditor::ApplyDelay(float delayMs, float delayLevel, float repeatLevel)
{
    return process([&](std::span<qint16> f) { dsp::Delay(f, mChannels, mRate, delayMs, delayLevel, repeatLevel); });
}

bool AudioEditor::ApplyFlanger(float delayRate, float effectLevel, float repeatLevel, float depth, float sweepRate, qint32)
{
    return process([&](std::span<qint16> f) {
        dsp::Flanger(f, mChannels, mRate, delayRate, effectLevel, repeatLevel, depth, sweepRate);
    });
}

bool AudioEditor::ApplyChorus(float delayRate, float effectLevel, float repeatLevel, float depth, float sweepRate, qint32)
{
    return process([&](std::span<qint16> f) {
        dsp::Chorus(f, mChannels, mRate, delayRate, effectLevel, repeatLevel, depth, sweepRate);
    });
}

bool AudioEditor::BandPassFilter(float centreHz, float widthPercent)
{
    return process([&](std::span<qint16> f) { dsp::BandPass(f, mChannels, mRate, centreHz, widthPercent); });
}

} // namespace platform
