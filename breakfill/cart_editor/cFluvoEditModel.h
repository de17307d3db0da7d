#pragma once

#include "platform/audioedit/IAudioEditor.h"
#include "platform/playout/IAudioFormat.h"
#include "platform/playout/IHardDiskItem.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class IAudioCallback;
class IPlayoutSystemAudio;

// The cart editor's state and what it does with a cart or a plain audio file: open, clear,
// check and save, save as a file, pictures. The window shows the state and hands its
// controls' values in through Controls; the model asks its questions through the UI service.
class cFluvoEditModel {
public:
    // Flags of ClearDetails.
    enum enClearFlags : qint32 { cfSetupEditor = 1, cfNoSaveQuestion = 2, cfPreview = 4 };

    cFluvoEditModel();

    // --- window state --------------------------------------------------------------------
    QString CurrentCart;
    std::shared_ptr<IHardDiskItem> CurrentItem;
    IAudioCallback* EditorCallback = nullptr;
    bool DetailsEdited = false;
    bool AudioEdited = false;
    bool LoadingDetails = false;
    bool SavingCart = false;
    // 1 no audio view, 2 preview, 3 the audio is in the editor.
    qint32 AudioMode = 1;
    bool StandaloneMode = false;
    bool AllowEditInformation = true;
    bool IntroMidEnabled = true;
    bool TimeStretchAllowed = true;
    bool DisplayDescriptions = true;
    bool DisplayTimings = true;
    bool InternetLinksShown = true;
    // The audio file's length could not be read: the stored length and points are kept.
    bool LengthUnknown = false;
    QString TempLocationOverride;
    qint16 CurrentPicture = 0;
    // 1 none, 2 intro start, 3 intro mid, 4 intro end, 5 hook start, 6 hook end, 7 extro.
    qint32 SelectedTimingPoint = 1;

    // What the window's controls hold that the save reads.
    struct tyControls {
        bool LoopTicked = false;
        bool DefaultColoursTicked = true;
        int CategoryIndex = -1;
        bool KillDateTicked = false;
        QString KillDateText;
        // Intro start, intro end, hook start, hook end, extro.
        QString HardwareLineText[5];
        int HardwareAction[5] = {0, 0, 0, 0, 0};
    };
    tyControls Controls;

    // The window is told to empty its controls (with the flags) and to show the item.
    std::function<void(qint32 flags)> OnCleared;
    std::function<void()> OnDisplay;
    // The window's progress panel while audio is written: the caption shows it, an empty
    // caption hides it again.
    std::function<void(const QString& caption)> OnProgress;
    // A save refused for want of any title line: the window takes the user to the first line.
    std::function<void()> OnTitlesMissing;
    // The user's choice of an audio format among the kinds of the mask (-2 any kind); false,
    // with the format as it was, when declined. Without it nothing is chosen.
    std::function<bool(IAudioFormat& format, qint32 allowedTypes)> SelectFormat;

    // The audio editor control the window's audio commands drive.
    platform::IAudioEditor& Editor() { return *mEditor; }
    const platform::IAudioEditor& Editor() const { return *mEditor; }
    // The length of the audio in the editor, in seconds (0 when empty).
    double AudioLength() const;
    // The folder the editor keeps its clip and passing files in.
    QString TempFolder() const { return mTempFolder; }
    // How many times the audio was encoded into a file.
    qint32 AudioWrites() const { return mAudioWrites; }
    // The editor's transport as the player that plays it reports it: 0 stopped, 1 playing,
    // 2 recording, 5 paused; the stop hands the request to that player.
    std::function<qint32()> EditorTransportState;
    std::function<void()> EditorTransportStop;
    qint32 EditorState() const { return EditorTransportState ? EditorTransportState() : 0; }
    // The preview player lets go of the cart's file before the file is replaced or removed.
    std::function<void()> PreviewClose;
    void ClosePreview()
    {
        if (PreviewClose)
            PreviewClose();
    }
    void StopEditor()
    {
        if (EditorTransportStop)
            EditorTransportStop();
    }
    // The marker of a number ("1" intro .. "5" loop) as the editor holds it, or none.
    const platform::EditorMarker* Marker(const QString& name) const;

    // --- operations ----------------------------------------------------------------------
    void LoadSettings();
    void SetTempLocationOverride(const QString& location);
    // Opens a cart; false (and what the editor showed before kept) when it cannot be shown.
    // The options go to the editor's set-up (bit 2: a cart without audio takes the default
    // format without asking).
    bool OpenHDItem(const QString& reference, qint32 openMode, qint32 setupOptions = 0);
    // Opens a plain audio file ("" asks the user); false and nothing changed when refused.
    bool OpenFile(const QString& fileName);
    // Empties the editor; false, with nothing changed, when the save question was cancelled
    // or the save chosen failed.
    bool ClearDetails(qint32 flags);
    // The question asked before unsaved changes would be dropped.
    QString SaveQuestion() const;
    bool SaveItemOrFile();
    bool SaveHDItem();
    bool SaveFile();
    bool SaveAsFile(QString& fileName, bool selectionOnly);
    // Loads the open item's audio into the editor (view mode 3); false when it cannot be read.
    bool SetupEditor(qint32 options = 0) { return setupEditor(options); }
    // The editor's selection as a WAV file of its own rate and channels; false when nothing
    // is selected or it cannot be written.
    bool WriteSelection(const QString& fileName);

    QString Caption(const QString& descriptionLine1) const;
    // Points of the command lists: at start, intro start, intro end, hook start, hook end, extro.
    enum enPoint : int { ptAtStart = 0, ptIntroStart, ptIntroEnd, ptHookStart, ptHookEnd, ptExtro, ptCount };
    // A point's command list changed: the command it names is stored and the details marked
    // edited; nothing while loading.
    void SetPointCommand(int point, const QString& comboText);
    // The command the point holds now (empty for none).
    QString PointCommand(int point) const;
    // Loading or saving: commands that would start another long operation are turned away.
    // The two display toggles, kept as the logged-in user's preferences.
    void SetDisplayDescriptions(bool on);
    void SetDisplayTimings(bool on);
    // The name this computer records under: its playout system record's, else the computer's.
    static QString ThisSystemName();
    // Closing a cart whose stored item is still the empty "Editing" item that starting a
    // recording here left in it empties the cart again; true when it was removed.
    bool RemoveRecordingPlaceholder();
    // Every idle player that still holds the open cart (stopped with it) lets go of it, so no
    // player keeps the audio the editor is about to change.
    void ReleaseIdlePlayers() const;
    // The main recorder records into the open cart.
    bool IsCartRecording() const;
    bool Busy() const { return LoadingDetails || SavingCart; }
    // The user's choice that a cart opens with the focus on its audio rather than its title.
    bool FocusAudioPreferred() const;
    // The edited flags; each also sets the window's "save" and "saveas" buttons at once.
    void SetTextEdited();
    void SetAudioEdited();
    // Both flags down: "save" off, "saveas" on only with audio in the editor. The audio is
    // then the saved one.
    void ClearEdits();
    // After an undo or redo: the audio counts as edited exactly when it is not the saved
    // audio, and the details when that or a change of the details since the save says so.
    void FollowSavedAudio();
    // The window's "save" and "saveas" buttons as the edited flags leave them.
    std::function<void(bool save, bool saveAs)> OnSaveButtons;

    // --- pictures ------------------------------------------------------------------------
    qint16 PictureCount() const { return CurrentItem ? CurrentItem->PictureCount() : 0; }
    QString PictureFile(qint16 number, bool resized = false) const;
    // Re-counts the cart's pictures and moves to the one after the current.
    void RefreshPictures();
    void NextPicture();
    void PreviousPicture();
    // Copies picture files in after the last one; the number imported.
    int ImportPictures(const QStringList& files);
    // Asks first; false when declined or nothing was deleted.
    bool DeleteCurrentPicture();
    bool MovePicture(bool down);
    // Takes back the pictures imported since the cart was last saved, when the user declines
    // to save it: their files go and the pictures after them move up.
    void DropUnsavedPictures();

private:
    bool setupEditor(qint32 options);
    void displayDetails(qint32 openMode, qint32 setupOptions = 0);
    bool writeAudio(const QString& fileName, const IAudioFormat& format, bool selectionOnly, QString& why);
    void progress(const QString& caption);
    bool checkBeforeSave();
    bool writeInfoToFile(const QString& fileName);
    IPlayoutSystemAudio* audio() const;

    void setTempFolder(const QString& folder);
    // The timing markers the editor shows for the item.
    void placeMarkers();
    // The resized copy of an imported picture, at the audiowall's picture size.
    void makeResizedPicture(const QString& source, qint16 number) const;
    // Deletes a picture's files and moves the later ones up; false (reported) when its file stays.
    bool removePictureFiles(qint16 number);
    // Numbers of the pictures imported since the last save, followed through deletions and moves.
    std::vector<qint16> mUnsavedPictures;

    std::unique_ptr<platform::IAudioEditor> mEditor;
    // The details were changed since the last save (besides the audio).
    bool mTextEdited = false;
    QString mTempFolder;
    qint32 mAudioWrites = 0;
};
