#pragma once

#include "platform/playout/TransportProgress.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class cCopyAudioFileKRV;
class cFluvoEditModel;
class IHardDiskItem;
class QWidget;

// The cart editor's main toolbar commands over its model: the original-audio information,
// deleting the cart, snapshots, the hand-off to a full audio editor, importing into the open
// cart and the exports. The window passes each toolbar key to the dispatch and redraws; the
// commands ask their own questions through the UI service.
class cFluvoEditCommands {
public:
    explicit cFluvoEditCommands(cFluvoEditModel& model);

    // What a toolbar or menu key asks for (keys compared without regard to case; a snapshot
    // entry's key must begin with "revertsnapshot" as written).
    enum enCommand {
        fcNone = 0,
        fcInfo,
        fcNew,
        fcOpen,
        fcSaveAs,
        fcSave,
        fcDelete,
        fcExportAudio,
        fcExportTransport,
        fcImport,
        fcEdit,
        fcDescriptions,
        fcTiming,
        fcCreateSnapshot,
        fcRevertSnapshot,
    };
    static enCommand CommandOfKey(const QString& key);

    // "Original Audio Information:", two line feeds and what the two labels hold.
    static QString OriginalAudioInformation(const QString& formatCaption, const QString& originalFileName);
    void ShowOriginalAudioInformation(const QString& formatCaption, const QString& originalFileName);

    // Asks, then deletes the open cart; true when it is gone (the window then closes).
    bool DeleteCart();

    // Asks for a name and copies the cart's audio (or what the editor holds) with its
    // details into the snapshot folder; true when the snapshot was written.
    bool CreateSnapshot();
    // Puts the snapshot (file name without folder, and its name) back as the cart's audio;
    // true when the cart holds it afterwards.
    bool RevertSnapshot(const QString& snapshotFile, const QString& snapshotName);

    // Hands the cart's audio to the full audio editor, waits, and takes the file back.
    bool EditWithFullEditor();

    // Replaces the open cart's audio and details with an audio file or a transport file.
    bool ImportIntoCart();

    bool ExportTransportFile();
    bool ExportAudioFile();
    // FileName empty asks; true when the section was written. In the preview with the
    // waveform (view mode 2) the section is the waveform's highlight, copied out of the
    // cart's file; with the audio in the editor it is the editor's selection; without either
    // the audio is first loaded into the editor.
    bool ExportSectionToFile(QString& fileName);
    bool ExportSectionToCart();

    // The export name offered for a cart: its number and title, made safe for a file name.
    static QString DefaultExportName(const QString& cart, const IHardDiskItem& item);
    // The peak file kept for an audio file.
    static QString PeakFileOf(const QString& audioFile);
    // A file of at most this many bytes left by the full editor holds no audio.
    static constexpr double kNoAudioBytes = 100;

    // --- what the window (or a test) provides ------------------------------------------------
    // Starts the program with the argument and returns once it has ended; false when it could
    // not be started. The default runs it as a process, keeping the window's events flowing.
    std::function<bool(const QString& program, const QString& argument, bool startOption, qint32 startValue)>
        RunAndWait;
    // "Now", for the proposed snapshot name.
    std::function<QDateTime()> Now;
    // The file helper's copy of a snapshot (0 when copied; overwrite: an existing
    // destination may be replaced).
    std::function<int(const QString& source, const QString& destination, const QString& caption, bool overwrite)>
        CopyFile;
    // The window is covered and disabled while the full editor runs.
    std::function<void(bool running)> OnFullEditorRunning;
    // The window's progress panel during imports and exports.
    std::function<void(const QString& caption)> DisplayProgressBar;
    std::function<void()> HideProgressBar;
    // Told as a transport file is written (ZipProgress) or read (UnzipProgress).
    TransportProgress ZipProgress;
    TransportProgress UnzipProgress;
    // A section export has taken the editor or given it back: the window shows its commands
    // as they now stand.
    std::function<void()> BusyChanged;
    // The window shows the item's times, fitted to its length (markers: pushed to the editor).
    std::function<void(bool markers)> DisplayTimes;
    // Scans the audio into its peak file again (saying so when it fails).
    std::function<void(const QString& audioFile)> RescanPeakFile;
    // The waveform view's highlight in seconds (view mode 2); false when it shows none.
    std::function<bool(float& start, float& length)> WaveHighlight;
    // A copy's progress shown on the window's panel while it runs.
    std::function<void(cCopyAudioFileKRV& copy)> FollowCopy;
    // The selection may have changed: the window reads it again.
    std::function<void()> WaveHighlightChanged;
    // Opens the cart again in the window, its preview and times with it.
    std::function<bool(const QString& cart, qint32 viewMode)> OpenCart;
    // The owner of the input boxes.
    QWidget* Owner = nullptr;

private:
    void freePlayers() const;
    void progress(const QString& caption);
    void progressDone();
    bool saveEditorAudio(const QString& fileName, bool selectionOnly, QString& why);
    bool ensureEditor();
    bool hasSelection() const;
    bool reopen(qint32 viewMode);
    QString chooseSaveFile(const QString& title, const QString& filter, const QString& preset,
                           const QString& defaultExtension);

    cFluvoEditModel& mModel;
};
