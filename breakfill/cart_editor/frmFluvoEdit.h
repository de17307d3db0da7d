#pragma once

#include "breakfill/cart_editor/FluvoEditAudioFN.h"
#include "breakfill/cart_editor/FluvoEditFN.h"
#include "breakfill/cart_editor/FluvoEditKeys.h"
#include "breakfill/cart_editor/cFluvoEditCommands.h"
#include "breakfill/cart_editor/cFluvoEditModel.h"
#include "breakfill/cart_editor/frmFluvoEditLayout.h"
#include "breakfill/cart_editor/cCartRecording.h"
#include "breakfill/cart_editor/cFluvoTimings.h"
#include "platform/vmfunctions/tyDateTime.h"
#include "breakfill/cart_editor/cFluvoEditTransport.h"
#include "platform/audioedit/AudioEditorTransport.h"
#include "platform/audioedit/IPeakFileScanner.h"
#include "platform/audioedit/uWaveform.h"

#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QGroupBox;
class QProgressBar;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
namespace platform {
class IAudioEditor;
}
class QPushButton;
class QTabWidget;
class QToolBar;
class QProgressBar;
class QTimer;
class cGraphicsRenderer;
class cFluvoEditTransport;
class cCopyAudioFileKRV;
namespace platform {
class AudioEditorTransport;
class uFluvoPlayer4;
} // namespace platform
class uPanel;
class uAudioEditorView;
class cFluvoEditAudio;
class uTabStrip;

// The cart editor window: one cart (or, standalone, one plain audio file) with its details,
// pictures and audio. Created once per editor slot, hidden when closed and reused.
class frmFluvoEdit : public QWidget {
    Q_OBJECT
public:
    explicit frmFluvoEdit(QWidget* parent = nullptr);
    ~frmFluvoEdit() override;

    // Runs the load handling once: settings, then an empty window.
    void Load();
    bool Loaded() const { return mLoaded; }

    cFluvoEditModel& Model() { return mModel; }
    const cFluvoEditModel& Model() const { return mModel; }

    bool OpenHDItem(const QString& reference, qint32 openMode, bool show, qint32 setupOptions = 0);
    bool OpenFile(const QString& fileName);
    bool ClearDetails(qint32 flags);
    void SetTempLocationOverride(const QString& location) { mModel.SetTempLocationOverride(location); }
    void SetDisplayDescriptions(bool on);
    void SetDisplayTimings(bool on);
    void SetStandaloneMode(bool on);
    void SetAllowEditInformation(bool on);
    void SetEditorCallback(IAudioCallback* callback) { mModel.EditorCallback = callback; }

    // The close guard: asks to save edited details; true when the close is cancelled. Mode 0
    // is the window's close box, which only empties a plain file's window.
    bool CancelHide(int unloadMode = 1);
    // Hides the window for reuse and frees its slot.
    void HideMe();
    // Shows the window (its frame in the main window's client area) in front.
    void ShowInFront();
    // The enabled state of every control from the state.
    void UpdateButtons();
    // Selects the content type and then the category whose item data are these, as a user
    // would; nothing when the content type is not in the list.
    void SetContentType(qint32 contentType, qint32 category);
    // Saves and, when that worked and nothing refuses, closes (Ctrl+Enter).
    bool SaveAndClose();
    // Keys and clicks that arrived while loading or saving and were turned away.
    int TurnedAway() const { return mTurnedAway; }

    // Controls, named as in the layout table.
    QToolBar* toolMain = nullptr;
    QAction* actOpen = nullptr;
    QAction* actSave = nullptr;
    QAction* actSaveAs = nullptr;
    QAction* actClose = nullptr;
    QAction* actDescriptions = nullptr;
    QAction* actTiming = nullptr;
    QWidget* picNavigation = nullptr;
    QPushButton* hovNavPrevious = nullptr;
    QPushButton* hovNavNext = nullptr;
    // The timing point and section play buttons; they act once the audio editing is in.
    QWidget* picTimingButtons = nullptr;
    QWidget* picPlaySections = nullptr;
    // The audio editing commands, offered disabled until the editing operations exist.
    QToolBar* toolAudioEditor = nullptr;
    QLabel* pnlCartNumber = nullptr;
    QLabel* lblLength = nullptr;
    uPanel* pnlAudioEditorCover = nullptr;
    QLabel* fraNoWaveform = nullptr;
    QTabWidget* tbsDetails = nullptr;
    QWidget* picGeneral = nullptr;
    QWidget* picOther = nullptr;
    QWidget* pnlPictures = nullptr;
    QLabel* lblDescriptionDesc[4] = {};
    QLineEdit* txtDescription[4] = {};
    QPushButton* cmdGoogleDesc[4] = {};
    QPushButton* cmdSwapDescriptions[3] = {};
    QCheckBox* chkDefaultColours = nullptr;
    QPushButton* cmdChangeBackgroundColour = nullptr;
    QPushButton* cmdChangeForegroundColour = nullptr;
    QLabel* lblContentTypeDesc = nullptr;
    QComboBox* comboContentType = nullptr;
    QLabel* lblEndTypeDesc = nullptr;
    QComboBox* imgComboEndType = nullptr;
    QLabel* lblCategoryDesc = nullptr;
    QComboBox* comboCategory = nullptr;
    QLabel* lblAudioFormat = nullptr;
    QLabel* lblOriginalFileName = nullptr;
    QCheckBox* chkLoop = nullptr;
    QLabel* lblLoopStartDesc = nullptr;
    QLineEdit* mtxtLoopStart = nullptr;
    QLabel* lblLoopEndDesc = nullptr;
    QLineEdit* mtxtLoopEnd = nullptr;
    QCheckBox* chkMaxLoop = nullptr;
    QLineEdit* txtMaxLoop = nullptr;
    QLabel* lblLoopCount = nullptr;
    QCheckBox* chkLoopJump = nullptr;
    QCheckBox* chkKillDate = nullptr;
    QLineEdit* txtKillDate = nullptr;
    QLabel* lblKillDay = nullptr;
    // The Other page's own tabs: the copyright details and the timing points' commands.
    QTabWidget* tbsOther = nullptr;
    QWidget* fraCopyright = nullptr;
    QWidget* picTimingCommands = nullptr;
    // At start, intro start, intro end, hook start, hook end, extro.
    QComboBox* comboPointCommand[6] = {};
    // The five points inside the audio (from intro start).
    QComboBox* comboPointHWLine[5] = {};
    QComboBox* comboPointHWType[5] = {};
    QLabel* lblHardwareASNotavail = nullptr;
    // Over the later points' commands when the audiowall hides the intro mid.
    QLabel* fraCommandCover = nullptr;
    QLineEdit* txtProductTitle = nullptr;
    QLineEdit* txtMusicTitle = nullptr;
    QPushButton* cmdCopyMusicTitle = nullptr;
    QLineEdit* txtPerformer = nullptr;
    QPushButton* cmdCopyPerformer = nullptr;
    QLineEdit* txtComposer = nullptr;
    QLineEdit* txtPublisher = nullptr;
    QLineEdit* txtRecordLabel = nullptr;
    QLineEdit* txtRecordNumber = nullptr;
    QLineEdit* txtISRC = nullptr;
    QPushButton* cmdISRCLookup = nullptr;
    QLineEdit* txtRightsManagementRef = nullptr;
    QCheckBox* chkCopyrightCode = nullptr;
    QComboBox* listCopyrightCode = nullptr;
    QLineEdit* txtURL = nullptr;
    QLineEdit* txtOnlineStoreRef = nullptr;
    QPlainTextEdit* txtWebNotes = nullptr;
    QPlainTextEdit* txtNotes = nullptr;
    QLabel* lblPictureReferenceDesc = nullptr;
    QLabel* imgPicture = nullptr;
    QLabel* lblNoPicture = nullptr;
    QPushButton* cmdPreviousPicture = nullptr;
    QPushButton* cmdNextPicture = nullptr;
    QPushButton* cmdMovePicUp = nullptr;
    QPushButton* cmdMovePicDown = nullptr;
    QPushButton* cmdImportPicture = nullptr;
    QPushButton* cmdClearPic = nullptr;
    QPushButton* cmdImageSearch = nullptr;

    // --- audio editing: the editor's waveform view, the audio toolbar's commands, the progress
    // panel (frmFluvoEditAudio.cpp) ---
    uAudioEditorView* ctlEditor = nullptr;
    QWidget* pnlProgress = nullptr;
    QLabel* lblProgressDesc = nullptr;
    QProgressBar* prgProgress = nullptr;
    cFluvoEditAudio& AudioCommands() { return *mAudio; }
    void ProcessAudioButton(const QString& key);
    // A choice in an audio toolbar button's drop-down menu.
    void ProcessMenuEntry(const QString& key);
    void DisplayProgressBar(const QString& caption);
    void HideProgressBar();
    void DisableAudioToolbar();
    void UpdateMarkers();
    void DisplayTimes(bool updateMarkers);
    // The sections' timeline in picAudioView, when no waveform is shown (view mode 1).
    void DrawAudioOverview();
    // The play position as text, the section it lies in, and the progress bar or the
    // waveform's play cursor when moveCursor is set.
    void DisplayPosition(float seconds, bool moveCursor);
    void SetPlayModeButton(qint32 mode);
    void ExportSectionToPad();
    // True while the timing boxes are filled: the markers wait until they are.
    bool MarkerUpdateInhibited = false;

private:
    void buildAudioEditing();
    void showAudioEditing();
    void paintAudioOverview();
    // The position text last written to lblPosition.
    QString mLastPositionText;
    void audioOperationEnded(bool ok);
    // Runs a command of the audio toolbar unless another job holds the window.
    void runAudioCommand(const std::function<void()>& command);
    std::unique_ptr<cFluvoEditAudio> mAudio;
    // A toolbar command runs: a failure the editor reports is shown.
    bool mAudioCommand = false;

public:
    // Frame, pages and look (frmFluvoEditFrame.cpp): the panels every area is laid out in,
    // their rules on resize, the skinned tab strips and toolbars, the overview's tooltip and the
    // set-up on the first activation after each showing.
    // Made here unless the transport or the full editor's hand-off made them first.
    QWidget* pnlAudioEditorRunning = nullptr;
    QWidget* pnlAudioEditorRunningDesc = nullptr;
    uPanel* pnlPosition = nullptr;
    QLabel* lblPosition = nullptr;
    QWidget* fraTitles = nullptr;
    uPanel* pnlCustomColours = nullptr;
    QWidget* fraContentType = nullptr;
    QWidget* picAudioDisplay = nullptr;
    uPanel* pnlAudioPart = nullptr;
    QLabel* lblAudioPart = nullptr;
    QWidget* picAudioView = nullptr;
    QTabWidget* tbsNotes = nullptr;
    QWidget* fraNotes = nullptr;
    QLineEdit* txtDAB = nullptr;
    QLabel* lblCustomFieldDesc[4] = {};
    QLineEdit* txtCustomField[4] = {};
    QWidget* picCopyrightMain = nullptr;
    QWidget* picCopyrightTiming = nullptr;
    QPushButton* cmdCopyProductTitle = nullptr;
    QGroupBox* fraLooping = nullptr;
    QGroupBox* fraKillDate = nullptr;
    QGroupBox* fraOtherAudioInfo = nullptr;
    // The skinned strips drawn over the tabs of the three tab controls.
    uTabStrip* tbsDetailsStrip = nullptr;
    uTabStrip* tbsNotesStrip = nullptr;
    uTabStrip* tbsOtherStrip = nullptr;
    // Places in twips of every laid-out control, as the rules last left them.
    const frmFluvoEditLayout::tyPlaces& Places() const { return mPlaces; }
    // Runs a panel's rules again (the General page after the descriptions are shown or hidden).
    void LayoutPanel(const QString& panel);
    // True once the set-up of the first activation after showing has run.
    bool ActivatedSinceShown() const { return mActivatedSinceShown; }
    int ActivationSetUps() const { return mActivationSetUps; }

signals:
    void CaptionChanged(const QString& caption);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildControls();
    void connectControls();
    void resetControls(qint32 flags);
    void fillControls();
    void updateEditorCaption();
    // Stepping reports a picture that cannot be shown and keeps the last one in view.
    void showPicture(bool stepping = false);
    void applyDefaultColours();
    void applyLoopState();
    void setCopyrightCodeFromCategory();
    // The music categories of the audiowall settings, on the settings' current one.
    void FillCategoryList();
    // The cart's category in the list, or the default one taken when it has none at all.
    void showItemCategory();
    // The chosen category into the cart.
    void storeChosenCategory();
    // The category label and list usable (window colour) or not (button-face colour).
    void showCategoryEnabled(bool on);
    void buildTimingCommands();
    // The intro-mid point's controls and the command cover as the audiowall settings say.
    void applyIntroMidSetting();
    void hardwareLineChanged(int index);
    void storeCopyrightCode();
    void factorsChanged();
    void lookupAndOpen(const QString& address, const QString& caption);
    bool save();
    bool saveAs();
    bool loading() const { return mModel.LoadingDetails; }
    // True, and the request counted, when a command arrives while busy.
    bool turnAway();
    // The window's key handling before the focused control sees the key; true when consumed.
    bool keyPreview(QKeyEvent* event, QObject* receiver);
    FluvoEditKeys::enActive activeKind(QObject* receiver) const;
    void carryOut(const FluvoEditKeys::tyKeyAction& action);
    void escape();
    bool pasteInto(QLineEdit* box, int cap);
    FluvoEditFN::enKeyFilter keyFilterOf(QObject* box) const;
    void edited();
    // Frame, pages and look (frmFluvoEditFrame.cpp).
    void arrangeControls();
    void connectFrameControls();
    void skinControls();
    void applyPlaces();
    frmFluvoEditLayout::tyLayoutState layoutState() const;
    void showAudioStatus(const QString& text);
    void firstActivation();
    void watchFrameActivation();
    void frameShownInFront();
    bool keepStandaloneMaximised();
    void overviewMouseMove(QPoint pos);
    bool pasteFromMenu(QLineEdit* box);
    void frameColours();
    // The audio views' colours from the renderer's tints.
    void waveColours();
    // The audio controls the other parts made, moved into the panels their rules lay out, and
    // the toolbars' pictures; run once every control exists.
    void placeAudioControls();
    void toolbarPictures();

    cFluvoEditModel mModel;
    std::shared_ptr<cGraphicsRenderer> clsRenderer;
    std::shared_ptr<cGraphicsRenderer> mCoverRenderer;
    bool mLoaded = false;
    int mTurnedAway = 0;
    // Toolbar commands running now (an import, an export, the full editor).
    int mCommandsRunning = 0;
    // True while a previewed key goes on to its control.
    bool mDispatching = false;
    bool mClosingWindow = false;

    // --- Audio controls: the timing fields with their set, nudge and play buttons, the loop
    // and copyright durations, zoom, recording into the cart, the selection's commands and the
    // audio editor's events (frmFluvoEditControls.cpp).
public:
    QLineEdit* mtxtIntroStart = nullptr;
    QLineEdit* mtxtIntroMid = nullptr;
    QLineEdit* mtxtIntroEnd = nullptr;
    QLineEdit* mtxtHookStart = nullptr;
    QLineEdit* mtxtHookEnd = nullptr;
    QLineEdit* mtxtExtro = nullptr;
    QCheckBox* chkCopyrightMusicDuration = nullptr;
    QLineEdit* mtxtCopyrightMusicDuration = nullptr;
    QCheckBox* chkCopyrightTotalDuration = nullptr;
    QLineEdit* mtxtCopyrightTotalDuration = nullptr;
    QPushButton* hovSetIntroStart = nullptr;
    QPushButton* hovSetIntroMid = nullptr;
    QPushButton* hovSetIntroEnd = nullptr;
    QPushButton* hovSetHookStart = nullptr;
    QPushButton* hovSetHookEnd = nullptr;
    QPushButton* hovSetExtro = nullptr;
    QPushButton* cmdSetLoopStart = nullptr;
    QPushButton* cmdSetLoopEnd = nullptr;
    // Elements 2 (intro start) to 7 (extro).
    QPushButton* hovTimingNudgeLeft[8] = {};
    QPushButton* hovTimingNudgeRight[8] = {};
    QPushButton* hovTimingPlay[8] = {};
    QWidget* picZoomControls = nullptr;
    QPushButton* cmdZoomFull = nullptr;
    QPushButton* cmdZoomIn = nullptr;
    QPushButton* cmdZoomOut = nullptr;
    QPushButton* cmdZoomSelection = nullptr;
    QPushButton* cmdZoomSelectionStart = nullptr;
    QPushButton* cmdZoomSelectionEnd = nullptr;
    QPushButton* hovRecord = nullptr;
    QWidget* pnlSelection = nullptr;
    QLabel* lblSelectionLength = nullptr;
    QPushButton* hovWaveExportClip = nullptr;
    QPushButton* hoxWaveAddClipToPad = nullptr;

    cFluvoTimings& Timings() { return mTimings; }
    cCartRecording& Recording() { return mRecording; }
    // Starts a recording into the cart when the editor is stopped, stops one that runs.
    void RecordClicked();
    // The selection read again and the commands that depend on it set.
    void WaveHighlightChanged();
    void UpdateZoomButtons();
    // Highlights the marker's buttons and makes it the target of the keys and the repeat.
    void EnableTimingButtons(qint32 index);
    // Presses of the nudge and play buttons: Button 1 left, 2 right, 0 repeated or keyboard.
    void hovTimingNudgeLeft_MouseDown(int index, int button, int shift);
    void hovTimingNudgeRight_MouseDown(int index, int button, int shift);
    void hovTimingPlay_MouseDown(int index, int button, int shift);
    void hovTiming_MouseUp();
    void ctlEditor_MarkerChanged(qint32 number);
    void ctlEditor_OperationProgress(qint32 progress);
    void ctlEditor_OperationComplete();
    void ctlEditor_SelectionChanged();
    void ctlEditor_SelectVisibleRequest();
    void ctlEditor_PlaybackStopped();
    void ctlEditor_LevelsChanged(qint32 left, qint32 right);
    void ctlEditor_MouseActivity();
    // The audio toolbar's paste menu is about to open ("paste").
    void ButtonDropDown(const QString& key);
    // The minor status of a transport export's zip work and of an import's unzip work moves
    // prgProgress; their major status shows nothing.
    void dzip_ZipMinorStatus(const QString& text, qint32 percent);
    void duzip_UnZipMinorStatus(const QString& text, qint32 percent);

signals:
    // The editor's view or audio changed under the audio controls.
    void AudioViewChanged();

private:
    class cTimingButtonFilter;
    void buildAudioControls();
    void connectAudioControls();
    QLineEdit* timingBox(cFluvoTimings::enField field) const;
    void showTimings();
    qint32 editorState();
    platform::IAudioEditor* audioEditor();
    QWidget* audioEditorWidget();
    cFluvoTimings::tyPositions buttonPositions();
    void setMarkerButton_Click(int button);
    void armTimingRepeat(qint32 direction);
    void zoom_Click(QPushButton* button);
    void stopRecording();
    // The web and picture search buttons from the title lines.
    void refreshSearchButtons();
    bool selectsAllOnFocus(QObject* box) const;

    cFluvoTimings mTimings{[this] { return mModel.CurrentItem.get(); }};
    cCartRecording mRecording;
    cTimingButtonFilter* mTimingFilter = nullptr;
    bool mMirroringTimings = false;
    std::array<QString, 3> mRecordingRestore;
    tyDateTime mProgressStamp{};
    // While a recording runs it reports to the window as the editor's level events do.
    QTimer* tmrRecording = nullptr;
    // --- transport, seeking, section playback, cart navigation and keyboard help ----------
public:
    cFluvoEditTransport& Transport() { return *mTransport; }
    void SeekForward(float seconds);
    float CurrentPosition();
    void SetSelection(float startSeconds, float endSeconds);
    float GetSelectionStart();
    float GetSelectionEnd();
    void SeekPosition(float seconds);
    void SeekBackward(float seconds);
    bool IsPlaying();
    void TogglePlayStop();
    void TogglePlayPause();
    void StartPlayback();
    void PausePlayback();
    platform::uFluvoPlayer4* ctlFluvoPlayer = nullptr;
    QWidget* picTransport = nullptr;
    QPushButton* hovSeekStart = nullptr;
    QPushButton* hovRewind = nullptr;
    QPushButton* hovPlayPause = nullptr;
    QPushButton* hovFastForward = nullptr;
    QPushButton* hovSeekEnd = nullptr;
    QPushButton* hovStop = nullptr;
    QProgressBar* prgPlayProgress = nullptr;
    QProgressBar* krvLeftVol = nullptr;
    QProgressBar* krvRightVol = nullptr;
    QTimer* tmrSeekRepeat = nullptr;
    QPushButton* hovPlayIntro = nullptr;
    QPushButton* hovPlayHook = nullptr;
    QPushButton* hovPlayEnding = nullptr;
    QPushButton* cmdPlayLoop = nullptr;
    QPushButton* hovKeyboardHelp = nullptr;
    QPushButton* hovAutoExtro = nullptr;
    // A copy's start, progress and end events shown on the progress panel while it runs.
    void FollowCopyProgress(cCopyAudioFileKRV& copy);

private:
    void buildTransport();
    void connectTransport();
    void updateTransportButtons();
    // Enables the neighbour buttons from the audiowall's neighbours of the open cart.
    void updateNavigation();
    void navigate(bool next);
    void showKeyboardHelp();
    // The open item's audio into the preview player, unless the editor holds it.
    void loadPreview();
    void focusEditor();
    void seekButtonDown(qint32 direction, Qt::KeyboardModifiers modifiers);
    void playerLevel(qint16 left, qint16 right);
    // Finds the extro from the end of the stored audio and writes it into the extro's time.
    void autoExtro();
    bool mFindingExtro = false;
    std::unique_ptr<cFluvoEditTransport> mTransport;
    std::unique_ptr<platform::AudioEditorTransport> mEditorTransport;
    QObject* mTransportMouse = nullptr;

    // --- main toolbar commands: snapshots, the full editor, import and exports
    // (frmFluvoEditCommands.cpp) ---------------------------------------------------------------
public:
    // Runs the command of a toolbar button's or menu entry's key.
    void ProcessButton(const QString& key);
    cFluvoEditCommands& Commands() { return mCommands; }
    QAction* actNew = nullptr;
    QAction* actCreateSnapshot = nullptr;
    QAction* actEdit = nullptr;
    QAction* actImport = nullptr;
    QAction* actExportTransport = nullptr;
    QAction* actDelete = nullptr;
    QAction* actInfo = nullptr;
    // The snapshot button's menu: "Create a new Snapshot", then one entry per snapshot.
    QMenu* mnuSnapshots = nullptr;
    QMenu* mnuExport = nullptr;

private:
    void buildMainCommands();
    void fillSnapshotMenu();
    void updateMainCommands();
    void fullEditorRunning(bool running);
    cFluvoEditCommands mCommands{mModel};
    // Frame, pages and look.
    frmFluvoEditLayout::tyPlaces mPlaces;
    bool mActivatedSinceShown = false;
    int mActivationSetUps = 0;

    // --- the preview's waveform view over the cart's peak file (frmFluvoEditWaveform.cpp) -------
public:
    platform::uWaveform* ctlWaveForm = nullptr;
    QPushButton* hovScanAudio = nullptr;
    QPushButton* hovRefreshWaveform = nullptr;
    platform::IPeakFileScanner* PeakFileScanner() { return clsPeakFile.get(); }

private:
    void buildWaveform();
    // Loads the open cart's peak file into the waveform view (scanning a damaged or stale one
    // again); false when the cart has none.
    bool showWaveform();
    void showWaveformControls();
    void hovScanAudio_Click();
    void hovRefreshWaveform_Click();
    void waveCursorChanged();
    void waveWheel(int movement);
    // The zoom buttons' states while the waveform view shows the audio.
    FluvoEditAudioFN::tyZoomStates waveZoomStates();
    void waveZoom_Click(QPushButton* button);
    // Scans the audio into its peak file again; false (after its message) when it fails.
    bool rescanPeakFile(const QString& audioFile);
    std::unique_ptr<platform::IPeakFileScanner> clsPeakFile;
};
