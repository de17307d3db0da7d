#pragma once

#include "breakfill/audio_import/ImportAudioWizard.h"
#include "controls/profiles/uWizard.h"
#include "platform/playout/IAudioCallback.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QFrame;
class QGroupBox;
class QTimer;
class IDirectoryEntry;
class cDriveMonitor;
class cGraphicsRenderer;
class uHoverButton;

// The Import Audio wizard's window: its pages on the wizard control, showing the state of
// a cImportAudioWizard and handing the user's choices to it. It hears the engine's progress
// reports while it is open.
class frmImportAudio : public QDialog, public IAudioCallback {
    Q_OBJECT
public:
    frmImportAudio(IPlayoutSystemAudio& audio, std::shared_ptr<IDirectoryEntry> user, QWidget* parent = nullptr);
    ~frmImportAudio() override;

    // The wizard's entry: refuses at once when there is no audiowall to import into, else
    // shows the window modally (mode 1 the CD page, 2 the files page with the files and
    // folder added) and gives back the number of items imported.
    static qint32 DisplayWizard(IPlayoutSystemAudio* audio, std::shared_ptr<IDirectoryEntry> user, QWidget* parent,
                                qint32 mode = 0, const QString& initialCart = {}, const QString& fileList = {},
                                const QString& folder = {});
    // Told of the wizard window while it is shown, and of nothing when it has closed (the
    // main window keeps it as the form that holds the focus meanwhile).
    static void SetModalFormHook(std::function<void(QWidget*)> hook);
    // Prepares the window for a run without showing it (the entry, and tests).
    bool Prepare(qint32 mode = 0, const QString& fileList = {}, const QString& folder = {},
                 const QString& initialCart = {});

    cImportAudioWizard& Wizard() { return *mWizard; }
    uWizard* ctlWizard = nullptr;
    QFrame *fraChoose = nullptr, *fraImportFiles = nullptr, *fraRipCD = nullptr, *fraHDRefs = nullptr,
           *fraAudioFormat = nullptr, *fraSummary = nullptr, *fraImporting = nullptr;
    QRadioButton *optUseDownloadService = nullptr, *optImportFiles = nullptr, *optRipCD = nullptr;
    QTreeWidget *lvwFiles = nullptr, *lvwCDTracks = nullptr, *lvwSummary = nullptr;
    uHoverButton *cmdFilesAddFiles = nullptr, *cmdFilesAddFolder = nullptr, *cmdFileRemove = nullptr,
                 *cmdFilesLoadList = nullptr, *cmdFilesSaveList = nullptr, *cmdFilesSelect = nullptr;
    QMenu* mnuSelect = nullptr;
    QComboBox *comboFilesTitleProcessing = nullptr, *comboFileNameSeparator[2] = {nullptr, nullptr};
    QCheckBox *chkFilesContentType = nullptr, *chkFilesGenre = nullptr, *chkFilesDeleteOriginal = nullptr,
              *chkFileSkipSteps = nullptr;
    QComboBox *comboFilesContentType = nullptr, *comboFilesCategory = nullptr;
    uHoverButton *cmdCDSelectAll = nullptr, *cmdCDDeselectAll = nullptr, *cmdCDQueryCDDB = nullptr;
    QCheckBox* chkCDSkipSteps = nullptr;
    QComboBox *comboCDTitleOrder = nullptr, *comboCDContentType = nullptr, *comboCDCategory = nullptr;
    QRadioButton *optAssignHDRefs = nullptr, *optReadHDRefs = nullptr, *optUseCutIDs = nullptr;
    QLineEdit *txtInitialHDRef = nullptr, *txtHDOffset = nullptr;
    QCheckBox *chkHDRefOffset = nullptr, *chkOverwriteHDItems = nullptr;
    QRadioButton *optAudioFormatDefault = nullptr, *optAudioFormatConvert = nullptr, *optAudioFormatLeave = nullptr;
    QCheckBox *chkAutoExtro = nullptr, *chkFileAutoCrop = nullptr, *chkFileAutoTop = nullptr, *chkNormalise = nullptr;
    QComboBox* comboNormalisationMode = nullptr;
    QLineEdit* txtNormalise = nullptr;
    QLabel *lblSummaryNotes = nullptr, *lblCurrentStatus = nullptr;
    QProgressBar *prgCurrent = nullptr, *prgOverall = nullptr;
    QPlainTextEdit* txtResults = nullptr;
    // The match search of the files page (0) and the CD page (1).
    uHoverButton* cmdSearchForMatches[2] = {nullptr, nullptr};
    QTreeWidget* treeMatches[2] = {nullptr, nullptr};
    QProgressBar* progScanForMatch[2] = {nullptr, nullptr};
    // The CD page's titling and the one-shot timer that reads the disc.
    QCheckBox *chkCDArtist = nullptr, *chkCDTitle = nullptr, *chkCDAutoTop = nullptr;
    QComboBox *comboCDArtist = nullptr, *comboCDTitle = nullptr, *comboCdTitleSeparator[2] = {nullptr, nullptr};
    QLabel *pnlCDQueryStatus = nullptr, *lblCDGenreDesc = nullptr, *imgCD = nullptr, *imgFreeDB = nullptr;
    QLabel *lblCDTitleHandlingDesc = nullptr, *lblCDTitleSeparatorDesc = nullptr, *lblSeperatorDescOr = nullptr,
           *lblCDContentDesc = nullptr;
    QTimer* tmrCd = nullptr;
    // The cart, format and normalisation options.
    uHoverButton *cmdSelectHDRef = nullptr, *cmdAudioFormatConvert = nullptr, *cmdNormaliseDefault = nullptr;
    QLabel *lblAudioFormatConvert = nullptr, *lblNormaliseDesc = nullptr, *lblAudioFormatLeaveDesc = nullptr;
    QFrame *fraAudioFormatConvert = nullptr, *fraNormalise = nullptr, *fraCZOptions = nullptr;
    QGroupBox* fraFilesOtherAudioOptions = nullptr;
    QCheckBox* chkCZImport = nullptr;
    QRadioButton *optCopyAudiowall = nullptr, *optDownloadAudio = nullptr;

    // The engine's progress reports.
    void ProgressStart(qint32 code, const QString& text) override;
    void Progress2(qint32 code, const QString& text, qint16 percent, bool& cancel) override;
    void ProgressEnd(qint32 code, const QString& text) override;

    // Escape: the wizard closes as by its close box, asking first where it asks.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The number fields take digits only (the offset its sign too).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The files page's selection keys (those its Select menu shows); true when one ran.
    bool selectionKey(const QKeyEvent& event);
    void buildPages();
    void addPages();
    void showOptions();
    // Get Titles and the controls of looked-up titles (their order, separators, the search).
    void enableTitleLookUps(bool titles);
    // The audiowall's categories, on the default one.
    void fillCategories(QComboBox* combo);
    void showList(QTreeWidget* view, const cImportList& list, const QStringList& keys);
    void showListRow(QTreeWidget* view, const tyImportRow& r, const QStringList& keys);
    void showAddedFileRows();
    void showFiles();
    void showProgress();
    void pageChanging(cWizardPagePtr& current, cWizardPagePtr& next, enWizDirection& direction, bool& cancel);
    void pageChanged(cWizardPagePtr& current, enWizDirection& direction);
    // Opens the CD drive once and starts reading its disc; a drive that cannot be opened is
    // said over the window, so the CD page is opened before that only once the window shows.
    void openCD();
    bool mOpenCDWhenShown = false;
    void finished(bool& early);
    void cartNumbering();
    void addFiles();
    void addFolder();
    void removeFiles();
    void selectFiles(int rule);
    void buildSource();
    void buildFiles();
    void buildCD();
    void buildCarts();
    void buildFormat();
    void buildSummaryAndImporting();
    void buildSearch(QFrame* frame, int index);
    // A check box that sets a wizard choice, stored as the user's preference under Key.
    QCheckBox* optionBox(QWidget* parent, const char* name, const QString& caption, bool cImportAudioWizard::*field,
                         const char* key);
    void showSearch(int index);
    void showCD();
    void showNormalise();
    // The CD page's controls while its disc is read (false) and after (whether it is usable).
    void enableCDControls(bool enable);
    // The CD titling controls changed: their combos follow their boxes, the tracks retitle.
    void cdTitlingChanged();
    void showCDStatus();
    // The file list's Cut ID column, shown once a listed file has a cut ID.
    void showCutIDColumn();
    // A drive arrived: the files source, on the files page.
    void showFilesPage();
    void prepareFormatPage();
    void chooseFormat();
    void engineReport(qint32 code, const QString& text, qint32 percent);

    std::unique_ptr<cImportAudioWizard> mWizard;
    std::shared_ptr<IDirectoryEntry> mUser;
    IPlayoutSystemAudio& mAudio;
    std::shared_ptr<cGraphicsRenderer> mRenderer;
    cDriveMonitor* mDrives = nullptr;
    bool mClosing = false;
    // Whether each page's search has left its first face (its tip then names the AudioWall).
    bool mSearched[2] = {false, false};
    // The CD page's search follows its title controls, which a disc without look-ups leaves off.
    bool mCDSearchAllowed = true;
    // A page shown by the window itself, not by the wizard's buttons: no page rule applies.
    bool mDirectPage = false;
    // The stored choices are being put into the controls: the cart page's handlers wait
    // until all of them stand, or they would read (and keep) a half-set page.
    bool mShowingOptions = false;
};
