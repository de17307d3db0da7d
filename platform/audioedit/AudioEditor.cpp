/*
 * Edits audio held as a list of pieces that point into stores (a decoded file, a scratch store,
 * silence), so an edit exchanges pieces and leaves stored frames alone. Commands work on the
 * selection, or on the whole audio or the play position where there is none, and change the audio
 * through replace, which records the undo step and, by way of swapIn, raises mVersion. Effects
 * that need samples read the range, compute, append the result to the scratch store and put it in
 * as one piece; plain gains are attached to the pieces as stages. Commands report their outcome
 * through finish.
 */
#include "AudioEditor.h"

#include "AudioPieceTable.h"

#include "AudioDsp.h"
#include "AudioStretch.h"
#include "platform/audio/AudioFileObjects.h"
#include "platform/audio/PcmFrameSource.h"
#include "platform/audio/PcmWave.h"
#include "platform/base/StoreFileMode.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QSaveFile>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace platform {

std::optional<double> PositionFraction(double position, double length)
{
    // Written as a negated test so that a length that is not a number is refused along with 0 and
    // negative ones.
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
    // Only the source itself is replaced: another file of the new name is not ours.
    const bool ownName = QFileInfo(source).absoluteFilePath() == QFileInfo(newName).absoluteFilePath();
    if (!ownName && QFileInfo::exists(newName)) {
        if (error) *error = "A file named " + newName + " already exists";
        return false;
    }
    // The result was written owner-only; in the store it reads as the file it replaces did.
    GiveStoreMode(converted, source);
    // One rename puts the result in place (over the source when the name is its own); a
    // source of another name goes only afterwards.
    std::filesystem::rename(converted.toStdString(), newName.toStdString(), ec);
    // When the rename fails the source has not been touched, since it is removed just below and
    // only after success.
    if (ec) {
        if (error) *error = QString::fromStdString(ec.message());
        return false;
    }
    if (!ownName) QFile::remove(source);
    return true;
}

namespace {
// Frames read, converted or written a block at a time.
constexpr qint64 kBlock = 65536;
} // namespace

AudioEditor::AudioEditor() : mDoc(std::make_unique<AudioPieceTable>()) { CreateEmpty(44100, 2); }
AudioEditor::~AudioEditor() = default;

// The piece table is made first because the assignment in the body writes through mDoc, which has
// to point at something by then.
AudioEditor::AudioEditor(const AudioEditor& other)
    : IAudioEditor(other), mDoc(std::make_unique<AudioPieceTable>(*other.mDoc))
{
    *this = other;
}

// Copies field by field, since the piece table is held by a unique pointer and needs a deep copy.
// A field added to the class has to be added here too, or copies of the editor lose it.
AudioEditor& AudioEditor::operator=(const AudioEditor& o)
{
    if (this == &o) return *this;
    OperationEnded = o.OperationEnded;
    *mDoc = *o.mDoc;
    mRate = o.mRate; mChannels = o.mChannels; mVersion = o.mVersion;
    mFlat = o.mFlat; mFlatVersion = o.mFlatVersion;
    // The stores are shared, not duplicated: both editors append to the same scratch store from
    // now on. That does no harm to existing pieces, as appended frames go after those already
    // there.
    mScratch = o.mScratch; mSilence = o.mSilence;
    mSelOn = o.mSelOn; mSelStart = o.mSelStart; mSelEnd = o.mSelEnd; mPlay = o.mPlay;
    mViewStart = o.mViewStart; mViewEnd = o.mViewEnd;
    mMarkers = o.mMarkers; mMarker = o.mMarker;
    mTakes = o.mTakes; mFlags = o.mFlags; mCurrentChannel = o.mCurrentChannel; mOption = o.mOption;
    mUndo = o.mUndo; mRedo = o.mRedo; mChangeDepth = o.mChangeDepth; mGroupOpen = o.mGroupOpen;
    mSavedDepth = o.mSavedDepth;
    mClip = o.mClip; mClipRate = o.mClipRate; mClipChannels = o.mClipChannels; mClipFile = o.mClipFile;
    mBusy = o.mBusy; mError = o.mError;
    return *this;
}

qint64 AudioEditor::frames() const { return mDoc->Frames(); }

size_t AudioEditor::PieceCount() const { return mDoc->Pieces().size(); }

int AudioEditor::PeakMagnitude(qint64 start, qint64 end) const
{
    start = std::clamp<qint64>(start, 0, frames());
    // The end is held to the start, so a reversed range becomes an empty one.
    end = std::clamp<qint64>(end, start, frames());
    return mDoc->PeakMagnitude(start, end - start);
}

std::vector<qint16> AudioEditor::BasePeaks() const
{
    const std::vector<Peak> peaks = mDoc->BasePeaks();
    std::vector<qint16> out(peaks.size() * 2);
    for (size_t i = 0; i < peaks.size(); ++i) {
        // Lowest and highest sample of each peak lie side by side: peak 3 is at indexes 6 and 7.
        out[2 * i] = peaks[i].Min;
        out[2 * i + 1] = peaks[i].Max;
    }
    return out;
}

AudioScratchStore* AudioEditor::scratch()
{
    // A store has one fixed channel count, so a document of another count needs a new one. Pieces
    // made earlier carry their own pointer to the old store.
    if (!mScratch || mScratch->Channels() != mChannels)
        mScratch = std::make_shared<AudioScratchStore>(qint16(mChannels));
    return mScratch.get();
}

std::optional<tyPiece> AudioEditor::keep(const qint16* frames, qint64 count)
{
    AudioScratchStore* store = scratch();
    // A negative position stands for failure, whether the store is not open or the append was
    // refused. The error text is left in mError, and the callers hand it on to finish.
    const qint64 at = store->IsOpen() ? store->Append(frames, count) : -1;
    if (at < 0) {
        mError = "The edited audio cannot be kept: the temporary folder refused it";
        return std::nullopt;
    }
    return tyPiece{mScratch, at, count, {}};
}

tyPiece AudioEditor::silence(qint64 frames)
{
    // One store serves silence of any length: every such piece starts at frame 0 and differs in
    // its frame count alone.
    if (!mSilence || mSilence->Channels() != mChannels)
        mSilence = std::make_shared<AudioSilenceStore>(qint16(mChannels));
    return tyPiece{mSilence, 0, frames, {}};
}

qint64 AudioEditor::ReadFrames(qint64 frame, qint64 count, qint16* out) const
{
    // A start outside the audio or an empty request reads nothing; a request running past the end
    // is shortened below. With 1000 frames, 300 asked for at 900 gives 100.
    if (frame < 0 || frame >= frames() || count <= 0)
        return 0;
    return mDoc->Read(frame, std::min(count, frames() - frame), out);
}

const std::vector<qint16>& AudioEditor::Frames() const
{
    // The flat copy is rebuilt just when the version has moved on. The returned reference is to
    // this cache, so its contents change with a later call after an edit.
    if (mFlatVersion != mVersion) {
        mFlat.resize(size_t(frames() * mChannels));
        mDoc->Read(0, frames(), mFlat.data());
        mFlatVersion = mVersion;
    }
    return mFlat;
}

// Turns pieces of the given rate and channel count into pieces in the document's format. On
// failure it returns false with mError set; the document itself has not been changed, though some
// blocks may already lie in the scratch store.
bool AudioEditor::convert(const tyPieces& in, qint32 rate, qint32 channels, tyPieces& out)
{
    out.clear();
    const qint64 total = PiecesLength(in);
    // In the same format the pieces are shared as they are and no frame is read.
    if (rate == mRate && channels == mChannels) {
        out = in;
        return true;
    }
    IAudioFormatConverter conv;
    conv.SetInputFormat(rate, channels);
    conv.SetOutputFormat(mRate, mChannels);
    if (conv.Prepare() < 0) {
        mError = "The audio cannot be converted to the document's format";
        return false;
    }
    // Converted a block at a time into the scratch file, the resampler's tail included; the
    // result is as long as the rates make it.
    const qint64 want = qint64(std::llround(double(total) * mRate / rate));
    qint64 made = 0, start = -1;
    SampleBlock block(size_t(kBlock * channels));
    auto put = [&](QByteArray bytes) {
        // Bytes to frames: two bytes for each sample, one sample for each channel.
        qint64 n = qint64(bytes.size()) / 2 / mChannels;
        // What goes beyond the wanted length is dropped, and having nothing left to store counts
        // as success.
        n = std::min(n, want - made);
        if (n <= 0)
            return true;
        const std::optional<tyPiece> p = keep(reinterpret_cast<const qint16*>(bytes.constData()), n);
        if (!p)
            return false;
        // Just the first block's start is kept: the blocks are appended one after another, so
        // start and total count describe them as a single piece.
        if (start < 0)
            start = p->Start;
        made += n;
        return true;
    };
    // The same converter takes block after block, so it can carry what it holds over the block
    // borders; a new one per block would break the sound there.
    for (qint64 at = 0; at < total; at += kBlock) {
        const qint64 n = std::min(kBlock, total - at);
        block.resize(size_t(n * channels));
        ReadPieces(in, at, n, block.data(), channels);
        if (!put(conv.Convert(block)))
            return false;
    }
    // Flushed after the last block, to bring out the frames the converter still holds back.
    if (!put(conv.Flush()))
        return false;
    // The shortfall is filled with zero frames, so that the length matches the rates.
    if (made < want) {
        const std::vector<qint16> pad(size_t((want - made) * mChannels), 0);
        if (!put(QByteArray(reinterpret_cast<const char*>(pad.data()), qsizetype(pad.size() * 2))))
            return false;
    }
    if (made > 0)
        out.push_back({mScratch, start, made, {}});
    return true;
}

// Opens a file as pieces that refer to it instead of copying its frames. A caller that passes both
// rateOut and channelsOut gets the file's own format; otherwise the pieces are converted to the
// document's.
bool AudioEditor::decode(const QString& fileName, tyPieces& out, qint32* rateOut, qint32* channelsOut)
{
    QString why;
    std::shared_ptr<PcmFrameSource> source = PcmFrameSource::Open(fileName, &why);
    std::shared_ptr<AudioFileStore> store = source ? AudioFileStore::Create(source) : nullptr;
    if (!store) {
        mError = why.isEmpty() ? "The file " + fileName + " cannot be read" : why;
        return false;
    }
    const qint32 rate = source->SampleRate(), ch = source->Channels();
    if (rate <= 0 || ch <= 0) {
        mError = "The file " + fileName + " holds no audio";
        return false;
    }
    if (rateOut) *rateOut = rate;
    if (channelsOut) *channelsOut = ch;
    tyPieces own;
    // A file without frames gives an empty list, not a piece of length 0.
    if (store->Frames() > 0)
        own.push_back({store, 0, store->Frames(), {}});
    if (rateOut && channelsOut) {
        out = std::move(own);
        return true;
    }
    return convert(own, rate, ch, out);
}

bool AudioEditor::OpenFile(const QString& fileName)
{
    if (refuseBusy()) return false;
    tyPieces pieces;
    qint32 rate = 0, ch = 0;
    // Decoding comes before CreateEmpty, so a file that cannot be read leaves the present document
    // and its undo history as they were.
    if (!decode(fileName, pieces, &rate, &ch)) return finish(false, mError);
    const QString clip = mClipFile;
    CreateEmpty(rate, ch);
    mClipFile = clip;
    // Put straight into the table, not through replace: opening a file makes no undo step, and the
    // history starts empty with the saved depth at 0.
    mDoc->Replace(0, 0, std::move(pieces));
    ZoomFull();
    return finish(true);
}

void AudioEditor::CreateEmpty(qint32 sampleRate, qint32 channels)
{
    // A rate or channel count of 0 or less falls back to 44100 Hz and stereo, so later divisions
    // by them have a usable divisor.
    mRate = sampleRate > 0 ? sampleRate : 44100;
    mChannels = channels > 0 ? channels : 2;
    mDoc->Clear(mChannels);
    mUndo.clear(); mRedo.clear();
    // Matches the empty undo list, so the fresh document counts as saved.
    mSavedDepth = 0;
    mChangeDepth = 0; mGroupOpen = false;
    mSelOn = false; mSelStart = mSelEnd = mPlay = mViewStart = mViewEnd = 0;
    mMarkers.clear(); mMarker = 0;
    // One entry per channel, which the lookups by mCurrentChannel rely on; channel numbers start
    // at 1.
    mTakes.assign(size_t(mChannels), true);
    mFlags.assign(size_t(mChannels), true);
    mCurrentChannel = 1;
    mFlat.clear();
    mFlat.shrink_to_fit();
    // Makes the cleared flat copy out of date and tells a command that is still running that its
    // audio has gone. The clip is not touched here, so it can be pasted into the next document.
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
    // The ending of the name picks the format; any ending other than these three, or none, gives a
    // 16-bit WAV.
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
    // The input is described in the document's own rate and channels, which is what the blocks
    // read below hold.
    out.SetInputFormat(mRate, mChannels);
    if (!out.Create(fileName, type)) return finish(false, out.LastError());
    std::vector<qint16> block(size_t(kBlock * mChannels));
    for (qint64 at = start; at < end; at += kBlock) {
        const qint64 n = std::min(kBlock, end - at);
        mDoc->Read(at, n, block.data());
        if (!out.Write(block.data(), qsizetype(n * mChannels))) {
            // The error text is fetched before Discard, so that clearing up cannot replace it.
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
// 1500 ms at 44100 Hz is 66150. The result counts frames, so the number of channels plays no part.
qint64 AudioEditor::MsToSamples(qint64 ms) const { return qint64(std::llround(double(ms) * mRate / 1000.0)); }
qint64 AudioEditor::SamplesToMs(qint64 samples) const { return qint64(std::llround(double(samples) * 1000.0 / mRate)); }

void AudioEditor::SetSelection(qint64 start, qint64 end)
{
    if (start > end) std::swap(start, end);
    const qint64 n = frames();
    const qint64 from = std::clamp<qint64>(start, 0, n), to = std::clamp<qint64>(end, 0, n);
    // Compared after clamping, so a drag beyond the end that lands on the same frames sends no
    // event.
    const bool changed = !mSelOn || from != mSelStart || to != mSelEnd;
    mSelStart = from;
    mSelEnd = to;
    mSelOn = true;
    if (changed && SelectionChanged) SelectionChanged();
}

void AudioEditor::SetSelectionOn(bool on)
{
    // The bounds are kept while the selection is off, so switching it on again brings back the
    // same range.
    if (on == mSelOn) return;
    mSelOn = on;
    if (SelectionChanged) SelectionChanged();
}

void AudioEditor::SetPlayPosition(qint64 sample) { mPlay = std::clamp<qint64>(sample, 0, frames()); }

bool AudioEditor::Select(qint32 number)
{
    // Markers are numbered from 1; 0 in mMarker means that none is selected.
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
    // The number now names the marker that followed the deleted one. After deleting the last it
    // steps back by one, which gives 0 when no marker is left.
    if (mMarker > Count()) mMarker = Count();
}

void AudioEditor::Add(qint64 start, qint64 length, const QString& label, const QString& name)
{
    mMarkers.push_back({name, label, 0, std::max<qint64>(0, start), std::max<qint64>(0, length)});
    mMarker = Count();
}

bool AudioEditor::SetCurrent(qint32 channel)
{
    // Refusing other numbers keeps mCurrentChannel within 1 to mChannels, and the four functions
    // below index with it unchecked.
    if (channel < 1 || channel > mChannels) return false;
    mCurrentChannel = channel;
    return true;
}
bool AudioEditor::TakesPartInEdits() const { return mTakes[size_t(mCurrentChannel - 1)]; }
void AudioEditor::SetTakesPartInEdits(bool on) { mTakes[size_t(mCurrentChannel - 1)] = on; }
bool AudioEditor::ChannelFlag() const { return mFlags[size_t(mCurrentChannel - 1)]; }
void AudioEditor::SetChannelFlag(bool on) { mFlags[size_t(mCurrentChannel - 1)] = on; }

bool AudioEditor::allChannels() const { return std::all_of(mTakes.begin(), mTakes.end(), [](bool b) { return b; }); }

quint32 AudioEditor::channelMask() const
{
    quint32 m = 0;
    // Bit 0 is the first channel: with channels 1 and 3 taking part the mask is 5. Channels past
    // the 32nd have no bit.
    for (size_t c = 0; c < mTakes.size() && c < 32; ++c)
        if (mTakes[c]) m |= 1u << c;
    return m;
}

void AudioEditor::target(qint64& start, qint64& end) const
{
    // A selection that is on but empty counts as none, so the command takes the whole audio.
    if (mSelOn && mSelStart < mSelEnd) { start = mSelStart; end = mSelEnd; }
    else { start = 0; end = frames(); }
}

// An empty selection still counts here, as a cursor; target, by contrast, ignores it.
qint64 AudioEditor::insertionPoint() const { return std::clamp<qint64>(mSelOn ? mSelStart : mPlay, 0, frames()); }

// Exchanges a step's pieces and selection with the document's and leaves the opposite step behind,
// so the same call does, undoes and redoes. Putting 40 frames in place of 100 at frame 500 leaves
// a step with length 40 that holds the 100 old frames; running it again restores them.
void AudioEditor::swapIn(Step& s)
{
    // Taken out before Replace overwrites the range; this is what a later undo puts back.
    tyPieces current = mDoc->Extract(s.Pos, s.Length);
    // Measured before the pieces are moved away, since the moved-from list can no longer be relied
    // on.
    const qint64 newLength = PiecesLength(s.Other);
    mDoc->Replace(s.Pos, s.Length, std::move(s.Other));
    s.Other = std::move(current);
    s.Length = newLength;
    std::swap(s.SelStart, mSelStart);
    std::swap(s.SelEnd, mSelEnd);
    std::swap(s.SelOn, mSelOn);
    // The audio may have become shorter, so the play position and the view are pulled back inside
    // it.
    mPlay = std::min(mPlay, frames());
    mViewEnd = std::min(mViewEnd, frames());
    mViewStart = std::min(mViewStart, mViewEnd);
    ++mVersion;
}

// The way for edits to reach the document: it makes the change, records it and drops what could be
// redone. Callers have done whatever can fail before they come here.
void AudioEditor::replace(qint64 pos, qint64 len, tyPieces&& with)
{
    const qint64 newLen = PiecesLength(with);
    // The new audio becomes the selection; with nothing put in, as after a delete, the selection
    // is switched off at pos.
    Step s{pos, len, std::move(with), pos, pos + newLen, newLen > 0};
    swapIn(s);
    // A view that is empty, or that ends where the replaced range ended, is taken on to the end of
    // the audio.
    if (mViewEnd == mViewStart || mViewEnd == pos + len) mViewEnd = frames();
    // Counts the undo groups before this edit. The saved depth is compared with it, and -1 marks a
    // saved audio that no undo or redo reaches: saved at depth 3, undone to 2 and edited there, it
    // is gone.
    const qint64 depth = qint64(mUndo.size());
    if (mChangeDepth > 0 && mGroupOpen) {
        // The step joins the last one, so no undo leads back to the audio after that step.
        if (depth == mSavedDepth)
            mSavedDepth = -1;
        mUndo.back().push_back(std::move(s));
    } else {
        // The steps to redo go, and the saved audio with them when it lay among them.
        if (depth < mSavedDepth)
            mSavedDepth = -1;
        mUndo.push_back(Group{});
        mUndo.back().push_back(std::move(s));
        // Inside BeginChange and EndChange the group stays open for the following steps; outside
        // them each edit is a group of its own.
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
    // Stored before the event, so a handler can read the message. A success clears the text of an
    // earlier failure.
    mError = ok ? QString() : error;
    if (OperationEnded) OperationEnded(ok);
    return ok;
}

namespace {
const char* const kChangedMeanwhile = "The audio was changed while this command ran, so the command was not applied";
}

void AudioEditor::report(qint32& reported, double fraction)
{
    const qint32 percent = std::clamp(qint32(fraction * 100.0), 0, 100);
    // Progress is sent just when it has risen to a new whole percent. Callers start from -1, so
    // that 0 is reported as well.
    if (!OperationProgress || percent <= reported) return;
    // Noted before the call. The handler may itself change the audio, which is why the callers
    // compare mVersion after reporting.
    reported = percent;
    OperationProgress(percent);
}

void AudioEditor::readReporting(qint64 start, qint64 count, qint16* out, qint32& reported, double from, double to)
{
    for (qint64 done = 0; done < count; done += kBlock) {
        const qint64 n = std::min(kBlock, count - done);
        mDoc->Read(start + done, n, out + done * mChannels);
        // The share done is mapped onto the part of the job this read stands for: halfway through
        // with from 0 and to 0.3 it reports 15.
        report(reported, from + (to - from) * double(done + n) / double(count));
    }
}

std::optional<tyPiece> AudioEditor::keepReporting(const qint16* frames, qint64 count, qint32& reported, double from,
                                                  double to)
{
    // The blocks follow one another in the scratch file, so together they are one piece.
    qint64 first = -1;
    for (qint64 done = 0; done < count; done += kBlock) {
        const qint64 n = std::min(kBlock, count - done);
        std::optional<tyPiece> p = keep(frames + done * mChannels, n);
        if (!p) return std::nullopt;
        if (first < 0) {
            // A later block that does not start right behind the one before means that something
            // else was appended in between, so start and count would no longer describe this
            // audio.
            first = p->Start;
        } else if (p->Start != first + done) {
            mError = kChangedMeanwhile;
            return std::nullopt;
        }
        report(reported, from + (to - from) * double(done + n) / double(count));
    }
    return tyPiece{mScratch, first, count, {}};
}

// Runs an in-place effect over the target range, which keeps its length, and puts the result in as
// one new piece. The effect gets the whole range at once, so memory use grows with the selection.
bool AudioEditor::process(const std::function<void(std::span<qint16>)>& fx)
{
    if (refuseBusy()) return false;
    qint64 start, end;
    target(start, end);
    if (start >= end) return finish(false, "There is no audio to process");
    // Remembered to notice edits made by a progress handler. Without the comparisons below, the
    // result would be put over audio it was not made from.
    const quint64 version = mVersion;
    qint32 reported = -1;
    report(reported, 0);
    std::vector<qint16> buf(size_t((end - start) * mChannels));
    readReporting(start, end - start, buf.data(), reported, 0.0, 0.3);
    if (mVersion != version) return finish(false, kChangedMeanwhile);
    std::vector<qint16> before;
    // The copy is needed just when some channel stays out; the loop below then puts its samples
    // back.
    if (!allChannels()) before = buf;
    fx(buf);
    // Channels left out of edits keep their own frames.
    for (qint32 c = 0; c < mChannels; ++c) {
        if (mTakes[size_t(c)]) continue;
        for (qint64 i = 0; i < end - start; ++i)
            buf[size_t(i * mChannels + c)] = before[size_t(i * mChannels + c)];
    }
    report(reported, 0.6);
    if (mVersion != version) return finish(false, kChangedMeanwhile);
    // Already appended frames stay unused in the scratch store when the command gives up after
    // this; the document does not refer to them.
    std::optional<tyPiece> p = keepReporting(buf.data(), end - start, reported, 0.6, 1.0);
    if (!p) return finish(false, mError);
    if (mVersion != version) return finish(false, kChangedMeanwhile);
    replace(start, end - start, tyPieces{std::move(*p)});
    return finish(true);
}

// Like process, for effects whose result may have another length.
bool AudioEditor::transform(const std::function<std::vector<qint16>(std::span<const qint16>)>& fx)
{
    if (refuseBusy()) return false;
    // The channels share their frames, so one of them cannot become shorter or longer than the
    // others.
    if (!allChannels()) return finish(false, "Every channel must take part to change the length of the audio");
    qint64 start, end;
    target(start, end);
    if (start >= end) return finish(false, "There is no audio to process");
    const quint64 version = mVersion;
    qint32 reported = -1;
    report(reported, 0);
    std::vector<qint16> in(size_t((end - start) * mChannels));
    readReporting(start, end - start, in.data(), reported, 0.0, 0.3);
    if (mVersion != version) return finish(false, kChangedMeanwhile);
    std::vector<qint16> out = fx(in);
    in = {};
    report(reported, 0.7);
    if (mVersion != version) return finish(false, kChangedMeanwhile);
    tyPieces with;
    // An empty result removes the range, as when RemoveSilence finds nothing but quiet.
    if (!out.empty()) {
        std::optional<tyPiece> p = keepReporting(out.data(), qint64(out.size()) / mChannels, reported, 0.7, 1.0);
        if (!p) return finish(false, mError);
        with.push_back(std::move(*p));
    }
    if (mVersion != version) return finish(false, kChangedMeanwhile);
    replace(start, end - start, std::move(with));
    return finish(true);
}

// Changes the gain of the target range without reading a sample: the range is replaced by its own
// pieces with the stage added. An undo brings back the pieces without it, so no rounding loss
// remains.
bool AudioEditor::stage(const tyGainStage& given)
{
    // Copied so that the channels taking part can be filled in; what the caller set there is
    // overwritten.
    tyGainStage st = given;
    if (refuseBusy()) return false;
    qint64 start, end;
    target(start, end);
    if (start >= end) return finish(false, "There is no audio to process");
    st.Channels = channelMask();
    replace(start, end - start, WithStage(mDoc->Extract(start, end - start), st));
    return finish(true);
}

bool AudioEditor::writeWave(const QString& fileName, const tyPieces& pieces, qint32 rate, qint32 channels)
{
    const qint64 total = PiecesLength(pieces);
    const qint64 bytes = total * channels * 2;
    // The sizes in a WAV header have 32 bits, and the size of the whole file counts 36 header
    // bytes besides the samples. For 16-bit stereo at 44100 Hz the limit is about six and three
    // quarter hours.
    if (bytes > qint64(0xFFFFFFFFu - 36)) return false;
    // A passing file: written whole under another name and renamed over the old one, without
    // waiting for the disk (nothing is lost if the machine stops meanwhile).
    const QString part = fileName + ".part";
    QFile f(part);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray head = PcmWave::Header(rate, qint16(channels), 16, quint32(bytes));
    bool ok = f.write(head) == head.size();
    std::vector<qint16> block(size_t(kBlock * channels));
    for (qint64 at = 0; ok && at < total; at += kBlock) {
        const qint64 n = std::min(kBlock, total - at);
        ReadPieces(pieces, at, n, block.data(), channels);
        ok = f.write(reinterpret_cast<const char*>(block.data()), n * channels * 2) == n * channels * 2;
    }
    // Closed before the error is looked at, because closing writes out what is still buffered and
    // that can fail too.
    f.close();
    // The C library's rename is used since QFile::rename refuses to replace a file that exists.
    ok = ok && f.error() == QFileDevice::NoError
         && std::rename(QFile::encodeName(part).constData(), QFile::encodeName(fileName).constData()) == 0;
    if (!ok) QFile::remove(part);
    return ok;
}

void AudioEditor::writeClip()
{
    // Without a clip file the clip lives just in this editor's memory.
    if (mClipFile.isEmpty()) return;
    // When the new clip cannot be written the file is removed, so that it does not go on offering
    // an older clip.
    if (!writeWave(mClipFile, mClip, mClipRate, mClipChannels)) QFile::remove(mClipFile);
}

bool AudioEditor::Copy()
{
    if (refuseBusy()) return false;
    if (!mSelOn || mSelStart >= mSelEnd) return finish(false, "Nothing is selected");
    // The clip is a list of pieces, not samples, so later edits to the document leave it as it was
    // copied.
    mClip = mDoc->Extract(mSelStart, mSelEnd - mSelStart);
    // Kept with the clip, because a file of another format may be opened before it is pasted.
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
    // Set after replace, so that playing goes on from the joint.
    mPlay = at;
    return finish(true);
}

// Does the work of Copy and Delete in one body, not by calling them, so that OperationEnded is
// sent once for the whole command.
bool AudioEditor::Cut()
{
    if (refuseBusy()) return false;
    if (!mSelOn || mSelStart >= mSelEnd) return finish(false, "Nothing is selected");
    mClip = mDoc->Extract(mSelStart, mSelEnd - mSelStart);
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
    tyPieces in;
    // Converted before the document is touched; a failure leaves the audio and the undo list
    // unchanged.
    if (!convert(mClip, mClipRate, mClipChannels, in)) return finish(false, mError);
    const qint64 at = insertionPoint();
    // A real selection is replaced by the clip; otherwise the length is 0 and the clip is
    // inserted.
    const qint64 len = (mSelOn && mSelStart < mSelEnd) ? mSelEnd - mSelStart : 0;
    replace(at, len, std::move(in));
    return finish(true);
}

// Lays the new audio over the document from pos on, each side scaled by its percentage. The pieces
// must already be in the document's format.
bool AudioEditor::mixAt(qint64 pos, const tyPieces& in, float originalPercent, float newPercent)
{
    const qint64 inFrames = PiecesLength(in);
    // Just the frames that exist under the new audio are replaced. With 1000 frames, a position of
    // 800 and 500 new frames, 200 are replaced by 500 and the audio grows to 1300.
    const qint64 overlap = std::min(inFrames, frames() - pos);
    const double a = originalPercent / 100.0, b = newPercent / 100.0;
    std::vector<qint16> old(size_t(kBlock * mChannels)), add(size_t(kBlock * mChannels));
    qint64 first = -1;
    // Mixed a block at a time into the scratch file: one piece in place of the overlap.
    for (qint64 at = 0; at < inFrames; at += kBlock) {
        const qint64 n = std::min(kBlock, inFrames - at);
        // How many frames of this block still have old audio beneath: the whole block, part of it,
        // or none once the end is passed, where the difference turns negative and is clamped to 0.
        const qint64 under = std::clamp<qint64>(overlap - at, 0, n);
        std::fill(old.begin(), old.end(), qint16(0));
        if (under > 0) mDoc->Read(pos + at, under, old.data());
        ReadPieces(in, at, n, add.data(), mChannels);
        // Past the old end the original counts as 0, but the new audio still gets its own
        // percentage.
        for (qint64 i = 0; i < n * mChannels; ++i)
            add[size_t(i)] = dsp::ToSample((i < under * mChannels ? double(old[size_t(i)]) : 0.0) * a + add[size_t(i)] * b);
        std::optional<tyPiece> p = keep(add.data(), n);
        if (!p) return finish(false, mError);
        if (first < 0) first = p->Start;
    }
    tyPieces with;
    if (inFrames > 0) with.push_back({mScratch, first, inFrames, {}});
    replace(pos, overlap, std::move(with));
    return finish(true);
}

bool AudioEditor::MixPaste(float originalPercent, float newPercent)
{
    if (refuseBusy()) return false;
    if (mClip.empty()) return finish(false, "There is nothing on the clipboard");
    tyPieces in;
    if (!convert(mClip, mClipRate, mClipChannels, in)) return finish(false, mError);
    // Of a selection just the start matters here: the mix runs as long as the clip, not as the
    // selection.
    return mixAt(insertionPoint(), in, originalPercent, newPercent);
}

bool AudioEditor::InsertFile(const QString& fileName)
{
    if (refuseBusy()) return false;
    tyPieces in;
    // Called without places for rate and channels, so the pieces come back in the document's
    // format.
    if (!decode(fileName, in)) return finish(false, mError);
    const qint64 at = insertionPoint();
    const qint64 len = (mSelOn && mSelStart < mSelEnd) ? mSelEnd - mSelStart : 0;
    replace(at, len, std::move(in));
    return finish(true);
}

bool AudioEditor::MixInsertFile(float originalPercent, const QString& fileName, float newPercent)
{
    if (refuseBusy()) return false;
    tyPieces in;
    if (!decode(fileName, in)) return finish(false, mError);
    return mixAt(insertionPoint(), in, originalPercent, newPercent);
}

QString AudioEditor::workFolder() const
{
    // Beside the clip, in the folder the editor's owner gave it.
    const QString folder = mClipFile.isEmpty() ? QString() : QFileInfo(mClipFile).absolutePath();
    // The temporary folder steps in when there is no clip file or its folder does not exist.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::tempPath();
}

bool AudioEditor::CopyToClipboard()
{
    if (refuseBusy()) return false;
    if (!mSelOn || mSelStart >= mSelEnd) return finish(false, "Nothing is selected");
    QTemporaryFile temp(workFolder() + "/clipboard-XXXXXX.wav");
    if (!temp.open()) return finish(false, "The selection cannot be put on the clipboard");
    // The object is kept for its unique name and for removing the file at the end; the content is
    // written by writeWave, which renames a new file over it.
    temp.close();
    if (!writeWave(temp.fileName(), mDoc->Extract(mSelStart, mSelEnd - mSelStart), mRate, mChannels))
        return finish(false, "The selection is too long for the clipboard");
    // Opened again by name, because the rename put another file there than the one temp had
    // opened.
    QFile f(temp.fileName());
    if (!f.open(QIODevice::ReadOnly)) return finish(false, "The selection cannot be put on the clipboard");
    auto* data = new QMimeData;
    data->setData(kClipboardMime, f.readAll());
    // The clipboard takes ownership of the data object, so it is not deleted here. It holds the
    // bytes themselves and does not need the temporary file.
    QGuiApplication::clipboard()->setMimeData(data);
    return finish(true);
}

bool AudioEditor::PasteFromClipboard()
{
    if (refuseBusy()) return false;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QByteArray wav;
    if (data)
        for (const char* type : {kClipboardMime, "audio/x-wav", "audio/wave"})
            if (data->hasFormat(type)) {
                wav = data->data(type);
                break;
            }
    if (wav.isEmpty()) return finish(false, "There is no audio on the clipboard");
    QTemporaryFile temp(workFolder() + "/clipboard-XXXXXX.wav");
    // Flushed because the decoder opens the file by name and would miss bytes still in this
    // object's buffer.
    if (!temp.open() || temp.write(wav) != wav.size() || !temp.flush())
        return finish(false, "The audio on the clipboard cannot be read");
    tyPieces in;
    if (!decode(temp.fileName(), in)) return finish(false, "The clipboard holds no audio this editor can read");
    const qint64 at = insertionPoint();
    const qint64 len = (mSelOn && mSelStart < mSelEnd) ? mSelEnd - mSelStart : 0;
    replace(at, len, std::move(in));
    return finish(true);
}

bool AudioEditor::Undo()
{
    if (refuseBusy()) return false;
    if (mUndo.empty()) return finish(false, "There is nothing to undo");
    Group g = std::move(mUndo.back());
    mUndo.pop_back();
    // Last step first: each step's position is counted in the audio as the steps before it left
    // it.
    for (auto it = g.rbegin(); it != g.rend(); ++it) swapIn(*it);
    // After swapIn each step holds what it took out, so the same group now serves as the redo.
    mRedo.push_back(std::move(g));
    // An edit that follows inside a change still in progress has to begin a new group; joining
    // would add it to the group before, or to none when the list is now empty.
    mGroupOpen = false;
    return finish(true);
}

bool AudioEditor::Redo()
{
    if (refuseBusy()) return false;
    if (mRedo.empty()) return finish(false, "There is nothing to redo");
    Group g = std::move(mRedo.back());
    mRedo.pop_back();
    // In the order in which they were first made, the reverse of Undo.
    for (Step& s : g) swapIn(s);
    mUndo.push_back(std::move(g));
    mGroupOpen = false;
    return finish(true);
}

void AudioEditor::BeginChange()
{
    // Changes may be nested. Just the outermost one closes the previous group, so all edits up to
    // its end are undone together.
    if (mChangeDepth++ == 0) mGroupOpen = false;
}

void AudioEditor::EndChange()
{
    // A surplus call finds the depth at 0 and does nothing.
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
    // Both ends are clamped to the audio, so a range wholly beyond it leaves an empty view at its
    // end.
    mViewStart = std::clamp<qint64>(start, 0, frames());
    mViewEnd = std::clamp<qint64>(end, 0, frames());
}

bool AudioEditor::StretchSpeed(float percentage)
{
    // The negated test also refuses a value that is not a number.
    if (!(percentage > 0)) return finish(false, "The speed must be above 0");
    // 200 percent becomes a factor of 2, and 100 percent a factor of 1.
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
    // The scale runs backwards: 1 gives a factor of 2, 101 gives 1 and 200 gives 0.01.
    const double factor = (201.0 - double(value)) / 100.0;
    return transform([&](std::span<const qint16> f) { return dsp::ShiftPitch(f, mChannels, mRate, factor); });
}

bool AudioEditor::FillNoise(qint32, qint32)
{
    if (refuseBusy()) return false;
    qint64 start, end;
    target(start, end);
    if (start >= end) return finish(false, "There is no audio to process");
    // Taken from the version, which every edit raises, so filling twice in a row does not give the
    // same noise. The lowest bit is set to keep the state from being 0.
    quint32 state = quint32(mVersion * 2654435761u) | 1u;
    const quint64 version = mVersion;
    qint32 reported = -1;
    report(reported, 0);
    // Made a block at a time: the generator carries on from one block into the next.
    std::vector<qint16> buf(size_t(kBlock * mChannels)), before;
    qint64 first = -1;
    for (qint64 at = start; at < end; at += kBlock) {
        // Checked before each block, since the progress handler called at the end of the last one
        // may have edited the audio.
        if (mVersion != version) return finish(false, kChangedMeanwhile);
        const qint64 n = std::min(kBlock, end - at);
        const std::span<qint16> f(buf.data(), size_t(n * mChannels));
        // The old frames are read just when some channel has to keep them; otherwise the noise
        // overwrites the whole buffer anyway.
        if (!allChannels()) {
            mDoc->Read(at, n, buf.data());
            before.assign(f.begin(), f.end());
        }
        dsp::WhiteNoiseFrom(f, 50.0, state);
        for (qint32 c = 0; c < mChannels; ++c)
            if (!mTakes[size_t(c)])
                for (qint64 i = 0; i < n; ++i) buf[size_t(i * mChannels + c)] = before[size_t(i * mChannels + c)];
        std::optional<tyPiece> p = keep(buf.data(), n);
        if (!p) return finish(false, mError);
        // The blocks must lie one behind another in the scratch store, as a single piece is made
        // of them below.
        if (first < 0) first = p->Start;
        else if (p->Start != first + (at - start)) return finish(false, kChangedMeanwhile);
        report(reported, double(at + n - start) / double(end - start));
    }
    if (mVersion != version) return finish(false, kChangedMeanwhile);
    // The document changes here, once, so the fill is a single undo step however many blocks it
    // took.
    replace(start, end - start, tyPieces{{mScratch, first, end - start, {}}});
    return finish(true);
}

bool AudioEditor::RemoveSilence(float level, float attackMs, float releaseMs)
{
    return transform([&](std::span<const qint16> f) {
        // The fraction of the level is cut off: 99.9 compares as 99.
        return dsp::RemoveSilence(f, mChannels, mRate, int(level), attackMs, releaseMs);
    });
}

bool AudioEditor::InsertSilence(qint32 ms)
{
    if (refuseBusy()) return false;
    if (ms <= 0) return finish(false, "The duration must be above 0");
    const qint64 at = insertionPoint();
    const qint64 len = (mSelOn && mSelStart < mSelEnd) ? mSelEnd - mSelStart : 0;
    // 1000 ms at 44100 Hz is a piece of 44100 frames. It points at the silence store, so nothing
    // is written to the scratch store.
    replace(at, len, tyPieces{silence(MsToSamples(ms))});
    return finish(true);
}

bool AudioEditor::EraseSelection()
{
    if (refuseBusy()) return false;
    if (!mSelOn || mSelStart >= mSelEnd) return finish(false, "Nothing is selected");
    // With every channel taking part the old pieces can be exchanged for silence of the same
    // length, so the audio after it does not move.
    if (allChannels()) {
        replace(mSelStart, mSelEnd - mSelStart, tyPieces{silence(mSelEnd - mSelStart)});
        return finish(true);
    }
    // A gain of nothing on the channels taking part silences them and keeps the others.
    return stage({tyGainStage::gsVolume, 0, 0, 0});
}

bool AudioEditor::ReverseSelection()
{
    // Through process, channels that take no part keep their order while the others run backwards.
    return process([&](std::span<qint16> f) { dsp::Reverse(f, mChannels); });
}

bool AudioEditor::ChangeVolume(float percentage)
{
    return stage({tyGainStage::gsVolume, double(percentage), 0, 0});
}

bool AudioEditor::FadeVolume(float startPercentage, float endPercentage)
{
    qint64 start, end;
    // The range is found here because the step depends on its length; stage finds the same range
    // again, and refuses it when empty. From 0 to 100 percent over 101 frames the step is 1.
    target(start, end);
    return stage({tyGainStage::gsFade, double(startPercentage),
                  dsp::FadeStep(end - start, startPercentage, endPercentage), 0});
}

bool AudioEditor::NormalisePeak(float percentage, bool removeDcBias)
{
    // Taking out a bias needs every sample's mean: that one works on the frames themselves.
    if (removeDcBias)
        return process([&](std::span<qint16> f) { dsp::NormalisePeak(f, mChannels, percentage, true); });
    if (refuseBusy()) return false;
    qint64 start, end;
    target(start, end);
    if (start >= end) return finish(false, "There is no audio to process");
    // The largest sample found from the peaks, reading only the blocks that may hold it.
    const int peak = mDoc->PeakMagnitude(start, end - start);
    if (peak <= 0) {
        // The range is replaced by its own pieces, so the command still makes an undo step and
        // selects the range as it does otherwise.
        replace(start, end - start, mDoc->Extract(start, end - start)); // silence stays silence
        return finish(true);
    }
    return stage({tyGainStage::gsScale, dsp::NormaliseFactor(peak, percentage), 0, 0});
}

bool AudioEditor::ApplyVibrato(float strength, float hz, qint32)
{
    return process([&](std::span<qint16> f) { dsp::Vibrato(f, mChannels, mRate, strength, hz); });
}

bool AudioEditor::CompressDynamics(float level, float percentage, float reactionMs)
{
    // The level is a sample value, not a percentage, and loses its fraction here.
    return process([&](std::span<qint16> f) { dsp::Compress(f, mChannels, mRate, int(level), percentage, reactionMs); });
}

bool AudioEditor::ExpandDynamics(float level, float percentage, float reactionMs)
{
    return process([&](std::span<qint16> f) { dsp::Expand(f, mChannels, mRate, int(level), percentage, reactionMs); });
}

bool AudioEditor::ApplyDelay(float delayMs, float delayLevel, float repeatLevel)
{
    // The range keeps its length, so echoes still sounding at its last frame end there and do not
    // run into the audio after it.
    return process([&](std::span<qint16> f) { dsp::Delay(f, mChannels, mRate, delayMs, delayLevel, repeatLevel); });
}

bool AudioEditor::ApplyFlanger(float delayRate, float effectLevel, float repeatLevel, float depth, float sweepRate, qint32)
{
    return process([&](std::span<qint16> f) {
        // The sweep starts at phase 0 on the first frame of the range, wherever that range lies in
        // the audio.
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
    // A centre of 0 or less, or from half the sample rate up, leaves the frames as they are, yet
    // the command still succeeds and makes an undo step.
    return process([&](std::span<qint16> f) { dsp::BandPass(f, mChannels, mRate, centreHz, widthPercent); });
}

} // namespace platform
