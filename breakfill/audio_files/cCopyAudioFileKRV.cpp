/*
 * Copies audio from one or more source files into one destination file, converting rate and
 * channels, and optionally normalising, trimming the quiet start and mixing overlapped joins on
 * the way. CopyAudioFile does a whole copy in one call; for joins, CreateDestinationFile comes
 * first, then AddFile for each source, then FinishDestAudioFile or AbandonDestAudioFile. Both ways
 * go through ValidateAndCreate and RangeCopy, which share mDest, the open output; mPending carries
 * the held-back end of one source to the next. Listeners can stop the work through the Cancel
 * reference of the signals. AutoFindExtro reads a file backwards and writes nothing.
 */
#include "breakfill/audio_files/cCopyAudioFileKRV.h"

#include "breakfill/audio_files/MultimediaAPI.h"
#include "breakfill/audio_files/MultimediaKRVAdditions.h"
#include "breakfill/audio_files/VMAudio4Library.h"
#include "breakfill/audio_files/WaveFile.h"
#include "services/modDebug.h"
#include "services/modErrors.h"
#include "services/modFiles.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

// Takes 16-bit samples and returns the peak in percent of 32767: a peak of 16384 gives about 50,
// and -32768 gives slightly more than 100. Left and Right are set to 0; the result covers the
// channels together.
float AudioScanBufferForMaxLevel(const qint16* Buffer, qint64 Bytes, qint16 Channels, qint32& Left, qint32& Right, qint32)
{
    // The widest excursion either way; -32768 counts as 32768.
    qint16 hi = 0, lo = 0;
    const qint64 n = Bytes / 2;
    for (qint64 i = 0; i < n; ++i) {
        hi = std::max(hi, Buffer[i]);
        lo = std::min(lo, Buffer[i]);
    }
    const qint32 peak = std::max(qint32(hi), -qint32(lo));
    Left = Right = 0;
    (void)Channels;
    return float(double(peak) / 32767.0 * 100.0);
}

namespace {
qint64 roundEven(double v) { return qint64(std::nearbyint(v)); }
double round3(double v) { return std::nearbyint(v * 1000.0) / 1000.0; }
constexpr qint32 kRates[] = {8000, 11025, 22050, 32000, 33075, 44100, 48000, 96000};
} // namespace

cCopyAudioFileKRV::cCopyAudioFileKRV(QObject* parent) : QObject(parent)
{
    mProcessor.Option1 = mProcessor.Option2 = mProcessor.Option3 = 0;
}

cCopyAudioFileKRV::~cCopyAudioFileKRV()
{
    if (mDest.IsOpen()) AbandonDestAudioFile();
    mPending.clear();
}

// The lower limit of 0.00001 keeps the percentage above zero, so normalising cannot work out a
// factor of 0 that would silence the copy.
void cCopyAudioFileKRV::SetNormalisePercentage(float v) { mNormalisePercentage = float(cGeneralFunctions::Clamp(double(v), 0.00001, 500.0)); }
void cCopyAudioFileKRV::SetAutoTopThreshold(float v) { mAutoTopThreshold = float(cGeneralFunctions::Clamp(double(v), 0.00001, 100.0)); }
void cCopyAudioFileKRV::SetMixVolume(float v) { mMixVolume = float(cGeneralFunctions::Clamp(double(v), 0.00001, 100.0)); }

QString cCopyAudioFileKRV::ErrorDescription(qint32 Code)
{
    switch (Code) {
    case 0: return "No problem";
    case -1: return "The source file was invalid";
    case -2: return "The destination file was invalid";
    case -3: return "The sample rate was invalid";
    case -4: return "The number of channels was invalid";
    case -5: return "The source file could not be opened";
    case -6: return "The Start Position in the source file was invalid";
    case -7: return "The End Position in the source file was invalid";
    case -8: return "The Start Position was after the End Position";
    case -9: return "FluvoCompress could not load";
    case -10: return "The destination file could not be created";
    case -11: return "No Destination Audio Format was supplied";
    case -12: return "The Destination Audio Format Type was invalid";
    case -13: return "The amount of audio to retain was invalid";
    case -15: return "The existing destination file could not be deleted";
    case -16: return "There was no audio to between the Start and End positions";
    default: return "Unknown problem, the code was " + QString::number(Code);
    }
}

QString cCopyAudioFileKRV::GetLastErrorDescription() const { return ErrorDescription(mLastResult); }

// Two outcomes besides a plain success: 5 when the engine fails to open the file for reading, and
// 0 with rec.File still null when the file is empty or not readable as audio. The return value
// alone is therefore not enough; rec.File has to be tested too.
qint32 cCopyAudioFileKRV::OpenSource(const QString& fileName, tyAudioFileRecord& rec)
{
    if (cFileFunctions::GetFileLength(fileName) <= 0) return 0;
    // Any file the engine decodes has a format: its kind by the file's codec, its figures
    // from the stream.
    platform::IAudioFileInfo info;
    info.Option = true;
    if (!info.Open(fileName)) return 0;
    qint32 samples = 0;
    bool matchWma = false;
    auto format = MultimediaKRVAdditions::GetAudioFileFormatKRV(fileName, samples, matchWma);
    if (!format) {
        format = std::make_shared<IAudioFormat>();
        format->SetFormatType(afcOther);
        format->SetDescription(info.Description());
    }
    format->SetSampleRate(info.SampleRate());
    format->SetChannels(info.Channels());
    rec.Format = format;
    rec.File = std::make_unique<platform::IAudioFile>();
    rec.File->ReadOption = true;
    if (!rec.File->OpenFile(fileName, 0, 1)) {
        rec.File.reset();
        return 5; // an input/output error
    }
    rec.Duration = float(rec.File->DurationMs() / 1000.0);
    rec.Length = rec.File->LengthFrames();
    return 0;
}

void cCopyAudioFileKRV::CloseRecord(tyAudioFileRecord& rec, bool keep)
{
    if (rec.Compressor) {
        rec.Duration = float(rec.Compressor->DurationMs() / 1000.0);
        rec.Length = rec.Compressor->LengthFrames();
        if (keep) {
            if (!rec.Compressor->Close()) mWriteFailed = true;
        } else {
            rec.Compressor->Discard();
        }
        rec.Compressor.reset();
        return;
    }
    if (!rec.File) return;
    rec.Duration = float(rec.File->DurationMs() / 1000.0);
    rec.Length = rec.File->LengthFrames();
    if (keep) {
        if (!rec.File->Close()) mWriteFailed = true;
    } else {
        rec.File->Discard();
    }
    rec.File.reset();
}

// Opens mDest for writing once name, format, rate and channels have passed. A refusal leaves its
// code in mLastResult.
qint32 cCopyAudioFileKRV::ValidateAndCreate(const QString& name, const std::shared_ptr<IAudioFormat>& format, qint32 attributes,
                                            bool silent)
{
    auto fail = [&](qint32 rc) { mLastResult = rc; return rc; };
    if (name.isEmpty()) return fail(-2);
    if (!format) return fail(-11);
    if (format->FormatType() <= 0) return fail(-12);
    if (std::find(std::begin(kRates), std::end(kRates), format->SampleRate()) == std::end(kRates)) return fail(-3);
    const qint16 ch = qint16(format->Channels());
    if (ch != 1 && ch != 2) return fail(-4);
    // CreateDest reads the format from mDest, so this has to come first.
    mDest.Format = format;
    const qint32 rc = CreateDest(name, attributes, silent);
    if (rc == -1) return fail(-15);
    if (rc != 0) return fail(-10);
    // Set on success alone: AbandonDestAudioFile does nothing while the name is empty.
    mDestFileName = name;
    mWriteFailed = false;
    return fail(0);
}

// Returns 0, -1 when an existing file cannot be replaced, or 10 when the new one cannot be made;
// ValidateAndCreate turns these into 0, -15 and -10.
qint32 cCopyAudioFileKRV::CreateDest(const QString& name, qint32 attributes, bool silent)
{
    // The old file stays until the new one is complete; here it is only checked that it can
    // be replaced.
    const QFileInfo fi(name);
    if (cFileFunctions::GetFileLength(name) >= 0 && (!fi.isFile() || !fi.isWritable())) {
        Err().Raise(75, "the file is read-only or not a file");
        ReportError("deleting the destination file " + name, 75, silent);
        return -1;
    }
    const IAudioFormat& f = *mDest.Format;
    // WMA is written by a compressor object, the other kinds by an audio file object; WriteDest
    // and CloseRecord pick whichever of the two is set in mDest.
    if (f.FormatType() == afcWMA) {
        auto c = std::make_unique<platform::IAudioCompressor>();
        if (!f.WmaProfileText().isEmpty()) c->SetProfileText(f.WmaProfileText());
        c->SetProfileNumber(f.WmaProfileNumber());
        c->SetFormat(f.SampleRate(), f.Channels());
        if (!c->Create(name)) {
            DebugTrace("The destination could not be created: " + c->LastError(), dbmMax);
            return 10;
        }
        mDest.Compressor = std::move(c);
        mDest.Duration = 0;
        mDest.Length = 0;
        return 0;
    }
    auto file = std::make_unique<platform::IAudioFile>();
    qint32 type = platform::aftAny;
    switch (f.FormatType()) {
    case afcWAV:
        type = platform::aftWAV;
        // IMA ADPCM has block figures that rate, channels and bits do not express, so the format
        // is passed through a small template WAV.
        if (f.FormatTag() == 17) {
            const QString tmp = GetTempFile(QString(), "WAV");
            const bool ok = WaveFile::CreateAudioFile(tmp, f.SampleRate(), qint16(f.Channels()), 17) &&
                            file->SetFormatFromTemplate(tmp);
            QFile::remove(tmp);
            if (!ok) return 10;
        } else {
            file->SetWavFormat(f.SampleRate(), f.Channels(), qint16(f.BitsPerSample()));
        }
        break;
    case afcMP3: {
        type = platform::aftMP3;
        platform::IMp3EncoderSettings s;
        s.SetBitRate(f.BitRate());
        s.SetChannels(f.Channels());
        s.SetSampleRate(f.SampleRate());
        file->SetMp3Settings(s);
        break;
    }
    case afcOggVorbis:
        type = platform::aftOgg;
        file->SetOggFormat(f.SampleRate(), f.Channels(), f.BitRate(), 0, 0, true);
        break;
    case afcMP2:
        type = platform::aftMP2;
        file->SetMp2Format(f.SampleRate(), f.BitRate(), f.Channels());
        break;
    case afcRawAudio:
        type = platform::aftHeaderless;
        file->SetHeaderlessFormat(f.FormatTag(), f.SampleRate(), f.Channels(), qint16(f.BitsPerSample()));
        break;
    default:
        file->SetWavFormat(f.SampleRate(), f.Channels(), 16);
        break;
    }
    // RangeCopy converts the samples before writing, so the input already has the destination's
    // rate and channels.
    file->SetInputFormat(f.SampleRate(), f.Channels());
    if (!file->Create(name, type)) {
        DebugTrace("The destination could not be created: " + file->LastError(), dbmMax);
        return 10;
    }
    file->SetInputFormat(f.SampleRate(), f.Channels());
    mDest.File = std::move(file);
    mDest.Duration = 0;
    mDest.Length = 0;
    if (attributes != 128 && (attributes & 1)) {
        // Read-only is the one attribute a file here has; it is applied once the file is in place.
    }
    return 0;
}

// Writes interleaved samples at the destination's rate and channels and keeps the running totals.
// An empty block or a closed destination counts as success; false means that a write failed, which
// mWriteFailed remembers until the next destination is created.
bool cCopyAudioFileKRV::WriteDest(const platform::SampleBlock& block)
{
    if (!mDest.IsOpen() || block.empty()) return true;
    if (!(mDest.File ? mDest.File->Write(block) : mDest.Compressor->Write(block))) {
        mWriteFailed = true;
        return false;
    }
    const qint32 ch = std::max(1, mDest.Format->Channels());
    const qint64 frames = roundEven(double(block.size()) / ch);
    mDest.Length += qint32(frames);
    mDest.Duration += float(double(frames) / mDest.Format->SampleRate());
    return true;
}

// Reads the range once without writing to find mItemScaleFactor, the percentage by which RangeCopy
// then scales the samples. In mode 1 the factor follows the loudness of the filtered sound,
// otherwise the highest peak. Returns 0, or -14 when a listener cancels.
qint32 cCopyAudioFileKRV::ScanPass(tyAudioFileRecord& src, qint64 startFrame, qint64 frameCount, qint16& lastPercent, bool& Cancel)
{
    emit ScanAudioStart(Cancel);
    if (Cancel) return -14;
    src.File->Seek(startFrame, 3);
    mItemMaxPercentage = 0;
    mItemPeakValue = 0;
    const qint32 rate = src.File->SampleRate();
    const qint32 ch = src.File->Channels();
    const bool rms = mNormalisationMode == 1;
    // 50 ms in frames: 44100 Hz gives 2205, 11025 Hz gives 551 (from 551.25).
    const qint64 blockLen = roundEven(50.0 / 1000.0 * rate);
    std::vector<double> values;
    if (rms) values.reserve(size_t(std::max<qint64>(0, roundEven(double(frameCount) / blockLen))));
    qint64 framesRead = 0;
    lastPercent = -1;
    platform::SampleBlock block;
    while (framesRead < frameCount) {
        const qint16 percent = qint16(cGeneralFunctions::Clamp(qint32(roundEven(double(framesRead) / frameCount * 100.0)), 0, 100));
        if (percent != lastPercent) {
            emit ScanAudioProgress(percent, Cancel);
            if (Cancel) return -14;
            lastPercent = percent;
        }
        // One second at a time; RangeCopy has sized mScanBuffer to hold that much in the source's
        // channels.
        const qint64 want = std::min<qint64>(rate, frameCount - framesRead);
        if (want <= 0) break;
        src.File->Read(qint32(want), block);
        // A read that yields nothing ends the scan early, so a file shorter than its stated length
        // does not loop for ever.
        if (block.size() <= 1) break;
        framesRead += roundEven(double(block.size()) / ch);
        const qint64 bytes = std::min<qint64>(qint64(block.size()) * 2, qint64(mScanBuffer.size()) * 2);
        std::memcpy(mScanBuffer.data(), block.data(), size_t(bytes));
        qint32 l = 0, r = 0;
        // The peak is taken from this copy before Filter runs, so it describes the unfiltered
        // sound.
        const float level = AudioScanBufferForMaxLevel(mScanBuffer.data(), bytes, qint16(ch), l, r, 24);
        if (level > mItemMaxPercentage) {
            mItemMaxPercentage = level;
            mItemPeakValue = qint32(std::lround(double(level) / 100.0 * 32767.0));
        }
        if (rms) {
            mProcessor.Filter(block, 150, 390);
            // Whole 50 ms blocks of this second; what is left over at its end is dropped.
            const size_t frames = block.size() / size_t(ch);
            const qint16* p = block.data();
            // The filter can overshoot the unfiltered peak: the peak value follows the
            // filtered samples of every frame, the left-over ones included.
            for (size_t k = 0; k < frames; ++k) {
                mItemPeakValue = std::max<qint32>(mItemPeakValue, p[k * size_t(ch)]);
                if (ch >= 2)
                    mItemPeakValue = std::max<qint32>(mItemPeakValue, p[k * size_t(ch) + 1]);
            }
            for (size_t fr = 0; fr + size_t(blockLen) <= frames; fr += size_t(blockLen)) {
                qint64 left = 0, right = 0;
                for (size_t k = fr; k < fr + size_t(blockLen); ++k) {
                    const qint32 a = p[k * size_t(ch)];
                    left += qint64(a) * a;
                    if (ch >= 2) {
                        const qint32 b = p[k * size_t(ch) + 1];
                        right += qint64(b) * b;
                    }
                }
                const double sum = ch >= 2 ? double(left + right) / 2 : double(left);
                // Silence is counted as a level of 1, about -90 dB, because the logarithm of 0 is
                // not finite.
                const double value = sum > 0 ? std::sqrt(sum / double(blockLen)) : 1.0;
                values.push_back(20.0 * std::log10(value / 32767.0));
            }
        }
    }
    if (rms && !values.empty()) {
        std::sort(values.begin(), values.end());
        // Takes the level that about 95 percent of the blocks do not exceed, so a few very loud
        // blocks do not decide: of 200 sorted values it is the 190th, at index 189. The maximum
        // with 1 below keeps the index from going negative.
        const qint64 index = std::min<qint64>(roundEven(double(values.size()) * 0.95), qint64(values.size()));
        const float rmsPercent =
            float(cGeneralFunctions::Clamp(double(mProcessor.DecibelsToPercent(float(values[size_t(std::max<qint64>(1, index) - 1)]))), 0.0, 100.0));
        mItemScaleFactor = 100;
        if (rmsPercent > 0) {
            // Wanted over measured: a target of 50 with a level of 20 gives 2.5. If the peak is
            // 60, that would reach 150 and clip, so the factor is cut to 100 / 60, a scale of
            // about 167 percent.
            float factor = mNormalisePercentage / rmsPercent;
            if (factor * mItemMaxPercentage > 100) factor = 100 / mItemMaxPercentage;
            mItemScaleFactor = factor * 100;
        }
    } else if (mItemMaxPercentage > 0) {
        // Peak scaling, which mode 1 also falls back to when the range holds no whole 50 ms block.
        // A target of 90 with a peak of 45 gives 200. Silence skips this and keeps the 100 set by
        // RangeCopy.
        mItemScaleFactor = mNormalisePercentage / mItemMaxPercentage * 100;
    }
    emit ScanAudioProgress(100, Cancel);
    emit ScanAudioEnd();
    return Cancel ? -14 : 0;
}

// Copies the part of src from Start to End, in seconds, to mDest. Per block the steps are read,
// convert, trim the quiet start, scale, mix with mPending, then write or hold back as tail; the
// steps after converting rely on samples in the destination's format. A Start or End of -1 means
// that end of the file and is replaced by the real value. Overlap is the length at the end kept
// back for mixing into the next source.
qint32 cCopyAudioFileKRV::RangeCopy(tyAudioFileRecord& src, float& Start, float& End, float& Overlap, bool& Cancel)
{
    if (!src.File) return mLastResult = -1;
    if (!mDest.IsOpen()) return mLastResult = -2;
    const qint32 srcRate = src.File->SampleRate();
    const qint32 srcCh = src.File->Channels();
    qint64 startFrame = 0;
    if (Start == -1) {
        Start = 0;
    } else {
        if (!(Start >= 0 && Start <= src.Duration)) return mLastResult = -6; // a NaN too
        startFrame = roundEven(double(Start) * srcRate);
    }
    qint64 endFrame = 0;
    // Compared to the millisecond, so an End that was rounded still means the end of the file:
    // with a duration of 12.3456, an End of 12.346 copies up to the last frame.
    if (End == -1 || round3(End) >= round3(src.Duration)) {
        End = src.Duration;
        endFrame = src.Length;
    } else {
        // Negative (or not a number) ends before any start.
        endFrame = End >= 0 ? roundEven(double(End) * srcRate) : -1;
    }
    if (startFrame > endFrame) return mLastResult = -8;
    const qint64 frameCount = endFrame - startFrame;
    if (frameCount <= 0) return mLastResult = -16;
    // Counted from the start of the range, in source frames; -1 means no overlap. Ten seconds at
    // 44100 Hz with an overlap of 2 give 441000 - 88200 = 352800. An overlap longer than the range
    // is held at 0, and the whole range becomes tail.
    qint64 overlapPoint = -1;
    if (Overlap > 0)
        overlapPoint = roundEven(std::clamp(double(frameCount) - double(Overlap) * srcRate, 0.0, double(frameCount)));

    const qint32 dstCh = mDest.Format->Channels();
    const qint32 dstRate = mDest.Format->SampleRate();
    const bool convert = !(srcRate == dstRate && srcCh == dstCh);
    // The scan works on source samples, so the processor first gets the source's format; it
    // changes to the destination's after the scan.
    mProcessor.SetChannels(srcCh);
    mProcessor.SetSampleRate(srcRate);
    mItemScaleFactor = 100;
    mScanBuffer.assign(size_t(std::max(4 * srcRate, 4 * dstRate)), 0);
    mScanBuffer.resize(std::max(mScanBuffer.size(), size_t(srcRate) * size_t(srcCh)));

    qint16 lastPercent = 0;
    qint32 rc = 0;
    if (mNormalise) {
        rc = ScanPass(src, startFrame, frameCount, lastPercent, Cancel);
        if (rc != 0) {
            mScanBuffer.clear();
            return mLastResult = rc;
        }
    }
    mProcessor.SetChannels(dstCh);
    mProcessor.SetSampleRate(dstRate);
    mConverter.SetInputFormat(srcRate, srcCh);
    mConverter.SetOutputFormat(dstRate, dstCh);
    mConverter.Prepare(1);

    emit AddAudioStart(Cancel);
    bool writeFailed = false;
    if (!Cancel) {
        src.File->Seek(startFrame, 3);
        qint64 framesRead = 0;
        bool topFound = !mAutoTop;
        bool tailHeld = false;
        platform::SampleBlock tail;
        platform::SampleBlock samples;
        while (framesRead < frameCount) {
            const qint16 percent = qint16(cGeneralFunctions::Clamp(qint32(roundEven(double(framesRead) / frameCount * 100.0)), 0, 100));
            if (percent != lastPercent) {
                emit AddAudioProgress(percent, Cancel);
                if (Cancel) break;
                lastPercent = percent;
            }
            // Starts from one second and is cut so that a block does not cross overlapPoint: with
            // the point at 350000 and 308700 frames read, it shrinks from 44100 to 41300. The tail
            // test below looks at a block's start alone and depends on this.
            qint64 block = srcRate;
            if (overlapPoint >= 0) {
                if (framesRead >= overlapPoint) block = frameCount - framesRead;
                else if (framesRead + block >= overlapPoint) block = overlapPoint - framesRead;
            }
            if (mPendingFrames > 0) block = std::min(block, mPendingFrames);
            block = std::min(block, frameCount - framesRead);
            if (block <= 0) break;
            const qint64 blockStart = framesRead;
            src.File->Read(qint32(block), samples);
            const bool ended = samples.empty();
            if (ended && !convert) break;
            // An early end counts as the whole range read, so that the resampler below is flushed
            // and the loop ends.
            framesRead = ended ? frameCount : framesRead + roundEven(double(samples.size()) / srcCh);
            if (convert) {
                QByteArray bytes = ended ? QByteArray() : mConverter.Convert(samples);
                // The last block carries what the resampler still held back.
                if (framesRead >= frameCount)
                    bytes += mConverter.Flush();
                samples.resize(size_t(bytes.size() / 2));
                std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
                if (samples.empty()) continue;
            }
            if (!topFound) {
                // Quiet blocks are trimmed away and dropped until one keeps at least two samples;
                // from then on nothing is trimmed. This comes before scaling, so the threshold
                // applies to the source's own level.
                mProcessor.TrimStart(samples, mProcessor.PercentToLevel(mAutoTopThreshold), 0);
                if (samples.size() >= 2) topFound = true;
            }
            if (!topFound) continue;
            if (mItemScaleFactor != 100 && mNormalise) mProcessor.Scale(samples, mItemScaleFactor);
            if (mPendingFrames > 0) {
                // The previous source's held tail is mixed into the start of this one, with
                // mMixVolume given for both.
                if (mPending.size() > 1) samples = mProcessor.Mix(samples, mMixVolume, mPending, mMixVolume);
                const qint64 frames = roundEven(double(samples.size()) / dstCh);
                // Once this block covers the pending audio, it is used up. Otherwise the mixed
                // part is erased and the remainder waits for the next block.
                if (frames >= mPendingFrames) {
                    mPending.clear();
                    mPendingFrames = 0;
                } else {
                    mPending.erase(mPending.begin(), mPending.begin() + qsizetype(std::min(samples.size(), mPending.size())));
                    mPendingFrames = roundEven(double(mPending.size()) / dstCh);
                }
            }
            if (overlapPoint >= 0 && blockStart >= overlapPoint) {
                if (!tailHeld) {
                    // The first held block goes through PrepareTail, later ones are appended to
                    // its result; either way nothing is written yet.
                    tail = mProcessor.PrepareTail(samples);
                    tailHeld = true;
                } else {
                    tail.insert(tail.end(), samples.begin(), samples.end());
                }
                continue;
            }
            if (!WriteDest(samples)) {
                writeFailed = true;
                break;
            }
        }
        if (!Cancel && !writeFailed && tailHeld) {
            // Pending audio that this source was too short to use up follows the new tail, and
            // together they wait for the next AddFile or for FinishDestAudioFile.
            tail.insert(tail.end(), mPending.begin(), mPending.end());
            mPending = mProcessor.PrepareTail(tail);
            mPendingFrames = roundEven(double(mPending.size()) / dstCh);
        }
    }
    mScanBuffer.clear();
    if (writeFailed) return mLastResult = -10;
    if (!Cancel) {
        emit AddAudioProgress(100, Cancel);
        emit AddAudioEnd();
    }
    return mLastResult = Cancel ? -14 : 0;
}

qint32 cCopyAudioFileKRV::CreateDestinationFile(const QString& DestFileName, const std::shared_ptr<IAudioFormat>& DestFormat,
                                                qint32 FileAttributes, bool Silent)
{
    return ValidateAndCreate(DestFileName, DestFormat, FileAttributes, Silent);
}

// Appends part of one source to the open destination, so CreateDestinationFile must have succeeded
// before. RangeCopy may rewrite Start and End. When the copy fails, mSourceFileName keeps the
// source's name and the destination stays open; the caller still has to finish or abandon it.
qint32 cCopyAudioFileKRV::AddFile(const QString& SourceFileName, float& Start, float& End, float& Overlap)
{
    if (!cFileFunctions::FileExists(SourceFileName)) return mLastResult = -1;
    if (!mDest.IsOpen()) return mLastResult = -2;
    tyAudioFileRecord src;
    if (OpenSource(SourceFileName, src) != 0) return mLastResult = -5;
    mSourceFileName = SourceFileName;
    bool cancel = false;
    const qint32 rc = RangeCopy(src, Start, End, Overlap, cancel);
    CloseRecord(src);
    if (rc == 0) mSourceFileName.clear();
    return mLastResult = rc;
}

void cCopyAudioFileKRV::FinishDestAudioFile()
{
    if (mPendingFrames > 0) {
        // The last source's tail has no successor to be mixed with, so it is written as it is,
        // before the file is closed.
        WriteDest(mPending);
        mPending.clear();
        mPendingFrames = 0;
    }
    // A file whose writing failed is not put in place: the old one stays.
    CloseRecord(mDest, !mWriteFailed);
    mDestFileName.clear();
}

void cCopyAudioFileKRV::AbandonDestAudioFile()
{
    if (mDestFileName.isEmpty()) return;
    mPending.clear();
    mPendingFrames = 0;
    // The file being written is dropped; an older file of the name is left as it was.
    CloseRecord(mDest, false);
    mDestFileName.clear();
}

namespace {
// Shared by the copiers of the process and atomic, so it can be changed while a conversion on
// another thread reads it.
std::atomic<qint64> gConversionBaseMs {30000};
} // namespace

void cCopyAudioFileKRV::SetConversionTimeLimitBaseMs(qint64 ms) { gConversionBaseMs = std::max<qint64>(0, ms); }

// With the starting base of 30000, 180 seconds of audio may take 30000 + 360000 = 390000 ms. The
// cap of 1e7 seconds bounds the product for an absurd length.
qint64 cCopyAudioFileKRV::ConversionTimeLimitMs(double sourceSeconds)
{
    // Two seconds a second of audio on top: far slower than any working conversion.
    return gConversionBaseMs + qint64(std::clamp(sourceSeconds, 0.0, 1e7) * 2000.0);
}

// Has the VMAudio4 library turn SourceFile into a temporary 16-bit WAV and waits for it on the
// calling thread. The caller owns the returned file and has to delete it. An empty result means
// failure or cancellation.
QString cCopyAudioFileKRV::PreConvertToWav(const QString& SourceFile, const IAudioFormat* AudioFormat, bool Silent)
{
    const qint32 handle = VMAudio4Library::CreateConvertor();
    if (handle <= 0) {
        if (!Silent)
            platform::Ui().MsgBox("The file '" + SourceFile +
                                      "' cannot be converted because Corvane couldn't open a connection to the Media Foundation Services",
                                  platform::vbExclamation, QString());
        return {};
    }
    const QString tmp = GetTempFile(QString(), "wav");
    // The common way out once the convertor exists: it closes the handle and removes the temporary
    // file. message is false for a cancellation, which needs no explanation to the user.
    auto giveUp = [&](bool message) {
        VMAudio4Library::CloseConvertor(qint16(handle));
        QFile::remove(tmp);
        if (message && !Silent)
            platform::Ui().MsgBox("The file '" + SourceFile + "' cannot be imported because it could not be converted to a temporary WAV file '" +
                                      tmp + "'",
                                  platform::vbExclamation, QString());
        return QString();
    };
    if (tmp.isEmpty()) return giveUp(true);
    bool cancel = false;
    emit ScanAudioStart(cancel);
    if (cancel) return giveUp(false);
    // The destination's figures when it has them, else the source's own (a destination
    // format may still be empty here). A destination rate of none of the known ones cannot
    // be converted to; a source's own such rate becomes 44100.
    float seconds = 0;
    VMAudio4Library::GetAudioLength(SourceFile, seconds);
    platform::IAudioFileInfo info;
    info.Open(SourceFile);
    const bool destinationRate = AudioFormat && AudioFormat->SampleRate() > 0;
    qint32 rate = destinationRate ? AudioFormat->SampleRate() : info.SampleRate();
    qint32 channels = AudioFormat && AudioFormat->Channels() > 0 ? AudioFormat->Channels() : std::min(2, info.Channels());
    if (std::find(std::begin(kRates), std::end(kRates), rate) == std::end(kRates)) {
        if (destinationRate)
            return giveUp(true);
        rate = 44100;
    }
    if (channels < 1 || channels > 2) channels = 2;
    if (VMAudio4Library::ConvertFile(qint16(handle), SourceFile, tmp, 0, rate, 16, qint16(channels)) != 0)
        return giveUp(true);
    QElapsedTimer clock;
    clock.start();
    const qint64 limit = ConversionTimeLimitMs(seconds);
    QString result;
    // Polls the convertor: 1 brings progress, 2 is treated as a failure, 3 and 4 end the wait with
    // the file as result. Other states simply wait on, until the time limit stops a conversion
    // that does not end.
    for (;;) {
        qint32 state = 0;
        VMAudio4Library::GetState(qint16(handle), state);
        if (state == 1) {
            double percent = 0;
            VMAudio4Library::GetProgress(qint16(handle), percent);
            emit ScanAudioProgress(qint16(cGeneralFunctions::Clamp(qint32(std::lround(percent)), 0, 100)), cancel);
            if (cancel) return giveUp(false);
        } else if (state == 2 || state == 3 || state == 4) {
            emit ScanAudioEnd();
            if (state == 2) return giveUp(true);
            result = tmp;
            break;
        }
        if (clock.elapsed() > limit) {
            DebugTrace(QString("Pre-converting '%1' took longer than %2 s").arg(SourceFile).arg(limit / 1000), dbmNormal);
            return giveUp(true);
        }
        QThread::msleep(5);
    }
    VMAudio4Library::CloseConvertor(qint16(handle));
    return result;
}

// Makes a complete copy in one call. A Media Foundation source is first converted to a temporary
// WAV, then the missing figures of DestFormat are filled in, the destination is created, the range
// copied and the file finished; read-only and tags come last, once the file is in place.
// DestFormat may be changed for the caller: a null one becomes a copy of the source's format.
qint32 cCopyAudioFileKRV::CopyAudioFile(const QString& SourceFileName, const QString& DestFileName,
                                        std::shared_ptr<IAudioFormat>& DestFormat, float& Start, float& End, bool CopyTags,
                                        qint32 FileAttributes, bool Silent)
{
    DebugTrace("Start cCopyAudioFileKRV:CopyAudioFile from '" + SourceFileName + "' to '" + DestFileName + ", Start=" +
                   QString::number(Start, 'g', 7) + ", End=" + QString::number(End, 'g', 7),
               dbmMax, vmIndent);
    auto exit = [&](qint32 rc, const QString& line) {
        mLastResult = rc;
        DebugTrace("Exit cCopyAudioFileKRV:CopyAudioFile - " + line, dbmMax, vmOutdent);
        return rc;
    };
    if (!cFileFunctions::FileExists(SourceFileName)) return exit(-1, "Source File Missing");
    // A pipe or a device named like an audio file would hold every reader (and the window)
    // until something wrote to it: only a regular file is read.
    if (!QFileInfo(SourceFileName).isFile()) return exit(-1, "Source File is not a regular file");
    QString readName = SourceFileName;
    QString tempWav;
    if (MultimediaAPI::IsMediaFoundationFile(SourceFileName)) {
        tempWav = PreConvertToWav(SourceFileName, DestFormat.get(), Silent);
        if (tempWav.isEmpty()) return exit(-1, "Media Foundation cannot process Source File");
        readName = tempWav;
    }
    // The temporary WAV goes on every way out.
    auto dropTemp = [&] {
        if (!tempWav.isEmpty() && QFile::exists(tempWav) && !QFile::remove(tempWav))
            ReportError("removing the Media Foundation Temporary file '" + tempWav + "'", 75, Silent);
    };
    tyAudioFileRecord src;
    if (OpenSource(readName, src) != 0) {
        dropTemp();
        return exit(-5, "Couldn't open Source File " + ErrorDescription(-5));
    }
    // OpenSource also returns 0 for a source that it could not read, with no file.
    if (!src.File) {
        dropTemp();
        return exit(-1, "Couldn't open Source File " + ErrorDescription(-1));
    }
    mSourceFileName = SourceFileName;
    if (!DestFormat) DestFormat = src.Format->Copy();
    if (DestFormat->FormatType() == afcWMA && DestFormat->WmaProfileNumber() == 0) {
        // The figures the destination was given are kept where it has them. A PCM source
        // states no bit rate; its own is the rate times channels times bits.
        const IAudioFormat& from = *src.Format;
        qint32 sourceKbps = from.BitRate();
        // 44100 Hz * 2 channels * 16 bits / 1000 gives 1411. The product is taken in 64 bits so
        // that it cannot overflow before the division.
        if (sourceKbps <= 0 && from.FormatType() == afcWAV && from.BitsPerSample() > 0)
            sourceKbps = qint32(qint64(from.SampleRate()) * from.Channels() * from.BitsPerSample() / 1000);
        qint32 br = DestFormat->BitRate() > 0 ? DestFormat->BitRate() : sourceKbps;
        qint32 sr = DestFormat->SampleRate() > 0 ? DestFormat->SampleRate() : from.SampleRate();
        qint32 ch = DestFormat->Channels() > 0 ? DestFormat->Channels() : from.Channels();
        DestFormat->ChooseWmaProfile(br, sr, ch);
    }
    if (DestFormat->Channels() <= 0) DestFormat->SetChannels(src.Format->Channels());
    if (DestFormat->SampleRate() <= 0) DestFormat->SetSampleRate(src.Format->SampleRate());
    // A destination WAV without a tag takes over the source's, or 1 (PCM) when that has none
    // either.
    if (DestFormat->FormatType() == afcWAV && DestFormat->FormatTag() <= 0) DestFormat->SetFormatTag(std::max(1, src.Format->FormatTag()));
    qint32 rc = ValidateAndCreate(DestFileName, DestFormat, FileAttributes, Silent);
    if (rc != 0) {
        CloseRecord(src);
        mSourceFileName.clear();
        dropTemp();
        return exit(rc, "Failed to create Dest File " + ErrorDescription(rc));
    }
    bool cancel = false;
    float overlap = 0;
    // A single copy has no earlier source, so a tail left over from AddFile must not be mixed in.
    mPending.clear();
    mPendingFrames = 0;
    rc = RangeCopy(src, Start, End, overlap, cancel);
    if (rc != 0) {
        CloseRecord(src);
        mSourceFileName.clear();
        AbandonDestAudioFile();
        dropTemp();
        return exit(rc, "Failed to Add From File" + ErrorDescription(rc));
    }
    CloseRecord(src);
    mWriteFailed = mWriteFailed && true;
    const bool writeFailed = mWriteFailed;
    FinishDestAudioFile();
    // Checked after finishing, because closing the file can still fail.
    if (writeFailed || mWriteFailed) {
        mSourceFileName.clear();
        dropTemp();
        return exit(-10, "Failed to Add From File" + ErrorDescription(-10));
    }
    if (FileAttributes != 128 && (FileAttributes & 1))
        QFile::setPermissions(DestFileName, QFile::permissions(DestFileName) & ~(QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther));
    if (CopyTags) {
        // The caller's source, not a converted copy of it; a failure here changes nothing.
        platform::IAudioFileInfo info;
        info.Option = true;
        if (info.Open(mSourceFileName) && !info.Tags().isEmpty())
            info.WriteInfo(DestFileName);
    }
    mSourceFileName.clear();
    mDestFileName.clear();
    dropTemp();
    mLastResult = 0;
    DebugTrace("Finish cCopyAudioFileKRV:CopyAudioFile", dbmMax, vmOutdent);
    return 0;
}

// Searches from the end for the last sound that Threshold does not trim away and gives its end in
// seconds in ExtroPoint, or -1 when nothing was found. Reading backwards lets the search stop at
// the first block, counted from the end, with something left after trimming.
qint32 cCopyAudioFileKRV::AutoFindExtro(const QString& FileName, float Threshold, float& ExtroPoint, bool& Cancel)
{
    ExtroPoint = -1;
    if (!cFileFunctions::FileExists(FileName)) return mLastResult = -1;
    tyAudioFileRecord src;
    if (OpenSource(FileName, src) != 0) return mLastResult = -5;
    if (!src.File) return mLastResult = -1;
    const qint64 length = src.Length;
    if (length < 0) { CloseRecord(src); return mLastResult = -8; }
    const qint32 rate = src.File->SampleRate();
    const qint32 ch = src.File->Channels();
    mProcessor.SetChannels(ch);
    mProcessor.SetSampleRate(rate);
    emit ScanAudioStart(Cancel);
    if (Cancel) { CloseRecord(src); return mLastResult = -14; }
    qint64 scanned = 0;
    qint64 readPos = length;
    qint16 lastPercent = -1;
    bool cancelled = false;
    while (scanned < length) {
        const qint16 percent = qint16(cGeneralFunctions::Clamp(qint32(roundEven(double(scanned) / length * 100.0)), 0, 100));
        if (percent != lastPercent) {
            emit ScanAudioProgress(percent, Cancel);
            if (Cancel) { cancelled = true; break; }
            lastPercent = percent;
        }
        // Up to ten seconds a step; near the start the block shrinks to what is left, so readPos
        // does not go below 0.
        const qint64 block = std::min<qint64>(qint64(10) * rate, length - scanned);
        if (block <= 0) break;
        readPos -= block;
        src.File->Seek(readPos, 3);
        platform::SampleBlock samples = src.File->Read(qint32(block));
        if (samples.size() <= 1) break;
        scanned += roundEven(double(samples.size()) / ch);
        mProcessor.TrimEnd(samples, mProcessor.PercentToLevel(Threshold), 0);
        if (samples.size() >= 2) {
            // Frames before this block plus what TrimEnd left of it. For 60 s at 44100 Hz whose
            // last 3 s are quiet: 2646000 - 441000 + 308700 = 2513700 frames, or 57 s.
            const qint64 extroFrame = (length - scanned) + roundEven(double(samples.size()) / ch);
            ExtroPoint = float(double(extroFrame) / rate);
            break;
        }
    }
    if (!cancelled) {
        emit ScanAudioProgress(100, Cancel);
        emit ScanAudioEnd();
    }
    CloseRecord(src);
    return mLastResult = Cancel ? -14 : 0;
}
