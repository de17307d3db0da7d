#pragma once

#include "IAudioEditor.h"

#include <memory>
#include <span>

namespace platform {

class AudioPieceTable;
class AudioScratchStore;
class AudioSilenceStore;
struct tyPiece;
struct tyGainStage;

// The audio editor control over a piece table: the opened file is read where it lies and new
// audio goes to a scratch file, so hours of audio take little memory. Each change is kept as
// the pieces it replaced (and what replaced them), so undo and redo give back the exact
// frames without copying any audio. Gains, fades and normalisations are stages on the pieces;
// the other effects work on the selection's frames in memory.
class AudioEditor final : public IAudioEditor,
                          private IEditorPositions,
                          private IEditorMarkers,
                          private IEditorChannels,
                          private IEditorProcessing {
public:
    AudioEditor();
    ~AudioEditor() override;
    // A copy shares the stores (they only ever grow) and holds pieces of its own.
    AudioEditor(const AudioEditor& other);
    AudioEditor& operator=(const AudioEditor& other);

    bool OpenFile(const QString& fileName) override;
    void CreateEmpty(qint32 sampleRate, qint32 channels) override;
    void CloseAudio() override;
    bool SaveFile(const QString& fileName, bool selectionOnly = false) override;
    qint32 SampleRate() const override { return mRate; }
    qint32 Channels() const override { return mChannels; }
    qint64 ReadFrames(qint64 frame, qint64 count, qint16* out) const override;
    const std::vector<qint16>& Frames() const override;
    std::vector<qint16> BasePeaks() const override;
    quint64 Version() const override { return mVersion; }

    IEditorPositions& Positions() override { return *this; }
    IEditorMarkers& Markers() override { return *this; }
    IEditorChannels& Channel() override { return *this; }
    IEditorProcessing& Processing() override { return *this; }

    bool Cut() override;
    bool Copy() override;
    bool Paste() override;
    bool MixPaste(float originalPercent, float newPercent) override;
    bool InsertFile(const QString& fileName) override;
    bool MixInsertFile(float originalPercent, const QString& fileName, float newPercent) override;
    bool Delete() override;
    bool Undo() override;
    bool Redo() override;
    bool CanUndo() const override { return !mUndo.empty(); }
    bool CanRedo() const override { return !mRedo.empty(); }
    void MarkSaved() override { mSavedDepth = qint64(mUndo.size()); }
    bool AtSaved() const override { return qint64(mUndo.size()) == mSavedDepth; }
    void BeginChange() override;
    void EndChange() override;
    QString ClipFile() const override { return mClipFile; }
    void SetClipFile(const QString& fileName) override { mClipFile = fileName; }
    bool CopyToClipboard() override;
    bool PasteFromClipboard() override;
    // How many pieces the document is made of now.
    size_t PieceCount() const;
    // The largest sample magnitude of frames [start, end) of every channel, found from the
    // stores' peaks by reading only the blocks that can hold it.
    int PeakMagnitude(qint64 start, qint64 end) const;

    void ZoomSelection() override;
    void ZoomFull() override;
    void ShowRange(qint64 start, qint64 end) override;

    void SetBusy(bool busy) override { mBusy = busy; }
    bool IsBusy() const override { return mBusy; }
    QString LastError() const override { return mError; }

private:
    // IEditorPositions
    qint64 TotalSamples() const override;
    qint64 MsToSamples(qint64 ms) const override;
    qint64 SamplesToMs(qint64 samples) const override;
    void SetSelection(qint64 start, qint64 end) override;
    void SetSelectionOn(bool on) override;
    bool SelectionOn() const override { return mSelOn; }
    qint64 SelectionStart() const override { return mSelStart; }
    qint64 SelectionEnd() const override { return mSelEnd; }
    qint64 PlayPosition() const override { return mPlay; }
    void SetPlayPosition(qint64 sample) override;
    qint64 ViewStart() const override { return mViewStart; }
    qint64 ViewEnd() const override { return mViewEnd; }

    // IEditorMarkers
    qint32 Count() const override { return qint32(mMarkers.size()); }
    bool Select(qint32 number) override;
    EditorMarker* Selected() override;
    void DeleteSelected() override;
    void Add(qint64 start, qint64 length, const QString& label, const QString& name) override;

    // IEditorChannels
    qint32 ChannelCount() const override { return mChannels; }
    bool SetCurrent(qint32 channel) override;
    bool TakesPartInEdits() const override;
    void SetTakesPartInEdits(bool on) override;
    bool ChannelFlag() const override;
    void SetChannelFlag(bool on) override;

    // IEditorProcessing
    bool StretchSpeed(float percentage) override;
    bool ShiftPitch(float value) override;
    bool StretchTime(float percentage) override;
    bool FillNoise(qint32, qint32) override;
    bool RemoveSilence(float level, float attackMs, float releaseMs) override;
    bool InsertSilence(qint32 ms) override;
    bool EraseSelection() override;
    bool ReverseSelection() override;
    bool ChangeVolume(float percentage) override;
    bool FadeVolume(float startPercentage, float endPercentage) override;
    bool NormalisePeak(float percentage, bool removeDcBias) override;
    bool ApplyVibrato(float strength, float hz, qint32) override;
    bool CompressDynamics(float level, float percentage, float reactionMs) override;
    bool ExpandDynamics(float level, float percentage, float reactionMs) override;
    bool ApplyDelay(float delayMs, float delayLevel, float repeatLevel) override;
    bool ApplyFlanger(float delayRate, float effectLevel, float repeatLevel, float depth, float sweepRate, qint32) override;
    bool ApplyChorus(float delayRate, float effectLevel, float repeatLevel, float depth, float sweepRate, qint32) override;
    bool BandPassFilter(float centreHz, float widthPercent) override;
    bool ProcessingOption() const override { return mOption; }
    void SetProcessingOption(bool on) override { mOption = on; }

private:
    // Where the editor's own passing files go.
    QString workFolder() const;
    struct Step {
        qint64 Pos = 0;      // first frame of the changed region
        qint64 Length = 0;   // frames the region holds now
        std::vector<tyPiece> Other; // the region's pieces in the other state
        qint64 SelStart = 0, SelEnd = 0; bool SelOn = false; // selection in the other state
    };
    using Group = std::vector<Step>;

    qint64 frames() const;
    // The range a command works on: the selection, or everything when none.
    void target(qint64& start, qint64& end) const;
    bool allChannels() const;
    quint32 channelMask() const;
    // Puts the pieces in place of frames [pos, pos+len), records the step and selects the new
    // region.
    void replace(qint64 pos, qint64 len, std::vector<tyPiece>&& with);
    void swapIn(Step& s);
    // New frames as a piece of the scratch file; none (with LastError) when the disk refused.
    std::optional<tyPiece> keep(const qint16* frames, qint64 count);
    // The long parts of a command a block at a time, telling OperationProgress how far they
    // have got: reading frames [start, start+count) into out, and keeping frames as one piece,
    // each from the fraction From of the whole command to To. Reported is the last whole
    // percentage told (each is told once).
    void readReporting(qint64 start, qint64 count, qint16* out, qint32& reported, double from, double to);
    std::optional<tyPiece> keepReporting(const qint16* frames, qint64 count, qint32& reported, double from, double to);
    void report(qint32& reported, double fraction);
    AudioScratchStore* scratch();
    tyPiece silence(qint64 frames);
    // Runs a same-length effect on the target range for the channels taking part.
    bool process(const std::function<void(std::span<qint16>)>& fx);
    // Runs a length-changing transform of the target range (all channels only).
    bool transform(const std::function<std::vector<qint16>(std::span<const qint16>)>& fx);
    // A level change on the target range as a stage of its pieces.
    bool stage(const tyGainStage& st);
    bool refuseBusy();
    bool finish(bool ok, const QString& error = {});
    // A file's audio as pieces: in the document's format, or in its own when rate and channels
    // are asked for.
    bool decode(const QString& fileName, std::vector<tyPiece>& out, qint32* rate = nullptr, qint32* channels = nullptr);
    // Pieces of another rate or channel count in the document's format.
    bool convert(const std::vector<tyPiece>& in, qint32 rate, qint32 channels, std::vector<tyPiece>& out);
    bool mixAt(qint64 pos, const std::vector<tyPiece>& in, float originalPercent, float newPercent);
    bool writeWave(const QString& fileName, const std::vector<tyPiece>& pieces, qint32 rate, qint32 channels);
    void writeClip();
    qint64 insertionPoint() const;

    std::unique_ptr<AudioPieceTable> mDoc;
    qint32 mRate = 44100, mChannels = 2;
    quint64 mVersion = 0;
    mutable std::vector<qint16> mFlat;
    mutable quint64 mFlatVersion = ~0ull;
    std::shared_ptr<AudioScratchStore> mScratch;
    std::shared_ptr<AudioSilenceStore> mSilence;
    bool mSelOn = false;
    qint64 mSelStart = 0, mSelEnd = 0, mPlay = 0, mViewStart = 0, mViewEnd = 0;
    std::vector<EditorMarker> mMarkers;
    qint32 mMarker = 0;
    std::vector<bool> mTakes, mFlags;
    qint32 mCurrentChannel = 1;
    bool mOption = true;
    std::vector<Group> mUndo, mRedo;
    // How many steps of undo lead to the saved audio; -1 when no undo or redo leads there.
    qint64 mSavedDepth = 0;
    int mChangeDepth = 0;
    bool mGroupOpen = false;
    std::vector<tyPiece> mClip;
    qint32 mClipRate = 44100, mClipChannels = 2;
    QString mClipFile;
    bool mBusy = false;
    QString mError;
};

} // namespace platform
