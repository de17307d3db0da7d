#pragma once

// The audio editor control the cart editor drives: a document of 16-bit frames with undo,
// selection, markers, channels, edit commands and signal processing. Positions are frames
// ("samples"); a command that changes the audio raises OperationEnded when it is over,
// whether it worked or not, so a caller that disabled its buttons always gets them back.

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

namespace platform {

class IEditorPositions {
public:
    virtual ~IEditorPositions() = default;
    virtual qint64 TotalSamples() const = 0;
    virtual qint64 MsToSamples(qint64 ms) const = 0;
    virtual qint64 SamplesToMs(qint64 samples) const = 0;
    // Limits are ordered first (the lower end above the higher one is swapped) and held
    // inside the audio.
    virtual void SetSelection(qint64 start, qint64 end) = 0;
    virtual void SetSelectionOn(bool on) = 0;
    virtual bool SelectionOn() const = 0;
    virtual qint64 SelectionStart() const = 0;
    virtual qint64 SelectionEnd() const = 0;
    virtual qint64 PlayPosition() const = 0;
    virtual void SetPlayPosition(qint64 sample) = 0;
    virtual qint64 ViewStart() const = 0;
    virtual qint64 ViewEnd() const = 0;
};

struct EditorMarker {
    QString Name, Label;
    quint32 Colour = 0;
    qint64 Start = 0, Length = 0;
};

class IEditorMarkers {
public:
    virtual ~IEditorMarkers() = default;
    virtual qint32 Count() const = 0;
    // Numbered from 1; false for a number outside the list.
    virtual bool Select(qint32 number) = 0;
    // The selected marker, or none.
    virtual EditorMarker* Selected() = 0;
    virtual void DeleteSelected() = 0;
    virtual void Add(qint64 start, qint64 length, const QString& label, const QString& name) = 0;
};

class IEditorChannels {
public:
    virtual ~IEditorChannels() = default;
    virtual qint32 ChannelCount() const = 0;
    // From 1; false for a channel the audio does not have.
    virtual bool SetCurrent(qint32 channel) = 0;
    virtual bool TakesPartInEdits() const = 0;
    virtual void SetTakesPartInEdits(bool on) = 0;
    virtual bool ChannelFlag() const = 0;
    virtual void SetChannelFlag(bool on) = 0;
};

// Every operation works on the selection (the whole audio when nothing is selected) of the
// channels that take part in edits; false (with LastError) when it could not run.
class IEditorProcessing {
public:
    virtual ~IEditorProcessing() = default;
    // percentage = old length / new length x 100 for both stretches: 150 makes 30 s into 20 s.
    virtual bool StretchSpeed(float percentage) = 0;
    // The dialog's rate r (1..200) arrives as 201 - r; the pitch becomes r percent.
    virtual bool ShiftPitch(float value) = 0;
    virtual bool StretchTime(float percentage) = 0;
    virtual bool FillNoise(qint32, qint32) = 0;
    virtual bool RemoveSilence(float level, float attackMs, float releaseMs) = 0;
    // Replaces the selection by silence of the duration and selects it.
    virtual bool InsertSilence(qint32 ms) = 0;
    virtual bool EraseSelection() = 0;
    virtual bool ReverseSelection() = 0;
    virtual bool ChangeVolume(float percentage) = 0;
    virtual bool FadeVolume(float startPercentage, float endPercentage) = 0;
    virtual bool NormalisePeak(float percentage, bool removeDcBias) = 0;
    virtual bool ApplyVibrato(float strength, float hz, qint32) = 0;
    virtual bool CompressDynamics(float level, float percentage, float reactionMs) = 0;
    virtual bool ExpandDynamics(float level, float percentage, float reactionMs) = 0;
    virtual bool ApplyDelay(float delayMs, float delayLevel, float repeatLevel) = 0;
    virtual bool ApplyFlanger(float delayRate, float effectLevel, float repeatLevel, float depth, float sweepRate, qint32) = 0;
    virtual bool ApplyChorus(float delayRate, float effectLevel, float repeatLevel, float depth, float sweepRate, qint32) = 0;
    virtual bool BandPassFilter(float centreHz, float widthPercent) = 0;
    virtual bool ProcessingOption() const = 0;
    virtual void SetProcessingOption(bool on) = 0;
};

class IAudioEditor {
public:
    virtual ~IAudioEditor() = default;

    // Opening reads any file the audio engine reads; false keeps the audio held before.
    virtual bool OpenFile(const QString& fileName) = 0;
    virtual void CreateEmpty(qint32 sampleRate, qint32 channels) = 0;
    virtual void CloseAudio() = 0;
    // Written whole beside the destination and renamed over it; a failure leaves an older file.
    virtual bool SaveFile(const QString& fileName, bool selectionOnly = false) = 0;
    virtual qint32 SampleRate() const = 0;
    virtual qint32 Channels() const = 0;
    // Up to count frames from frame on (interleaved); the number read. Players and writers
    // read the audio this way, a block at a time.
    virtual qint64 ReadFrames(qint64 frame, qint64 count, qint16* out) const = 0;
    // All the frames in one list, made when asked: for short audio (and tests) only.
    virtual const std::vector<qint16>& Frames() const = 0;
    // The smallest and largest sample of every 256 frames (AudioPeaks::kBase), a pair per
    // channel, for views; got without reading the audio.
    virtual std::vector<qint16> BasePeaks() const = 0;
    // Counts every change of the frames, so views know when their peaks are stale.
    virtual quint64 Version() const = 0;

    virtual IEditorPositions& Positions() = 0;
    virtual IEditorMarkers& Markers() = 0;
    virtual IEditorChannels& Channel() = 0;
    virtual IEditorProcessing& Processing() = 0;

    virtual bool Cut() = 0;
    virtual bool Copy() = 0;
    virtual bool Paste() = 0;
    virtual bool MixPaste(float originalPercent, float newPercent) = 0;
    virtual bool InsertFile(const QString& fileName) = 0;
    virtual bool MixInsertFile(float originalPercent, const QString& fileName, float newPercent) = 0;
    virtual bool Delete() = 0;
    virtual bool Undo() = 0;
    virtual bool Redo() = 0;
    virtual bool CanUndo() const = 0;
    virtual bool CanRedo() const = 0;
    // The saved point: the audio as it was last opened, created or saved. Undo and redo may
    // come back to it; a change made after undoing past it leaves it out of reach.
    virtual void MarkSaved() = 0;
    virtual bool AtSaved() const = 0;
    // Everything between the two is one step of undo.
    virtual void BeginChange() = 0;
    virtual void EndChange() = 0;
    // The clip the cut and copy commands keep, written to a file the caller can test.
    virtual QString ClipFile() const = 0;
    virtual void SetClipFile(const QString& fileName) = 0;
    // The selection onto the system clipboard as WAV data; false with nothing selected.
    virtual bool CopyToClipboard() = 0;
    // WAV data on the system clipboard in at the position, in place of any selection.
    virtual bool PasteFromClipboard() = 0;
    // The MIME type of the clipboard's WAV data.
    static constexpr const char* kClipboardMime = "audio/wav";

    virtual void ZoomSelection() = 0;
    virtual void ZoomFull() = 0;
    virtual void ShowRange(qint64 start, qint64 end) = 0;

    // While busy (a long job of the caller's runs) every command is turned away.
    virtual void SetBusy(bool busy) = 0;
    virtual bool IsBusy() const = 0;
    // Raised once at the end of every command that changes the audio, with its result.
    std::function<void(bool ok)> OperationEnded;
    // Raised when a caller's call turns the selection on or off or moves its ends, so whatever
    // shows the selection never lags behind it.
    std::function<void()> SelectionChanged;
    // Raised during a long command with how far it has got, 0 to 100, each value once and
    // rising. The holder may let other events run meanwhile: a command whose audio is changed
    // by them in the meantime ends without its change, saying why.
    std::function<void(qint32 percent)> OperationProgress;
    virtual QString LastError() const = 0;
};

// Holds the editor busy for one long job of its caller and gives it back on every way out,
// an exception included. Changed, told at both ends, lets the window show its commands as
// they now stand.
class EditorBusyHold {
public:
    explicit EditorBusyHold(IAudioEditor& editor, std::function<void()> changed = {})
        : mEditor(editor), mWasBusy(editor.IsBusy()), mChanged(std::move(changed))
    {
        mEditor.SetBusy(true);
        if (mChanged)
            mChanged();
    }
    ~EditorBusyHold()
    {
        mEditor.SetBusy(mWasBusy);
        if (mChanged)
            mChanged();
    }
    EditorBusyHold(const EditorBusyHold&) = delete;
    EditorBusyHold& operator=(const EditorBusyHold&) = delete;

private:
    IAudioEditor& mEditor;
    bool mWasBusy;
    std::function<void()> mChanged;
};

// How far a position lies into a length, 0..1; none for a length of 0 (nothing to place).
std::optional<double> PositionFraction(double position, double length);

// Puts a converted file in the place of its source: the result takes the new name first and
// only then is the source removed, so a failure leaves the old audio reachable. False (and
// the source untouched) when the result cannot take the name, or another file has it.
bool ReplaceAudioFile(const QString& converted, const QString& source, const QString& newName, QString* error = nullptr);

} // namespace platform
