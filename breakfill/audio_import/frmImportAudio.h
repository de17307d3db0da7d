#pragma once

#include "breakfill/audio_import/ImportAudioWizard.h"
#include "controls/profiles/uWizard.h"

#include <QDialog>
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
class IDirectoryEntry;

// The Import Audio wizard's window: its pages on the wizard control, showing the state of
// a cImportAudioWizard and handing the user's choices to it.
class frmImportAudio : public QDialog {
    Q_OBJECT
public:
    frmImportAudio(IPlayoutSystemAudio& audio, std::shared_ptr<IDirectoryEntry> user, QWidget* parent = nullptr);
    ~frmImportAudio() override;

    // The wizard's entry: refuses at once when there is no audiowall to import into, else
    // shows the window modally (mode 1 the CD page, 2 the files page with the files and
    // folder added) and gives back the number of items imported.
    static qint32 DisplayWizard(IPlayoutSystemAudio* audio, std::shared_ptr<IDirectoryEntry> user, QWidget* parent,
                                qint32 mode = 0, const QString& fileList = {}, const QString& folder = {});
    // Prepares the window for a run without showing it (the entry, and tests).
    bool Prepare(qint32 mode = 0, const QString& fileList = {}, const QString& folder = {});

    cImportAudioWizard& Wizard() { return *mWizard; }
    uWizard* ctlWizard = nullptr;
    QFrame *fraChoose = nullptr, *fraImportFiles = nullptr, *fraRipCD = nullptr, *fraHDRefs = nullptr,
           *fraAudioFormat = nullptr, *fraSummary = nullptr, *fraImporting = nullptr;
    QRadioButton *optUseDownloadService = nullptr, *optImportFiles = nullptr, *optRipCD = nullptr;
    QTreeWidget *lvwFiles = nullptr, *lvwCDTracks = nullptr, *lvwSummary = nullptr;
    QPushButton *cmdFilesAddFiles = nullptr, *cmdFilesAddFolder = nullptr, *cmdFileRemove = nullptr,
                *cmdFilesLoadList = nullptr, *cmdFilesSaveList = nullptr, *cmdFilesSelect = nullptr;
    QMenu* mnuSelect = nullptr;
    QComboBox *comboFilesTitleProcessing = nullptr, *comboFileNameSeparator[2] = {nullptr, nullptr};
    QCheckBox *chkFilesContentType = nullptr, *chkFilesGenre = nullptr, *chkFilesDeleteOriginal = nullptr,
              *chkFileSkipSteps = nullptr;
    QComboBox *comboFilesContentType = nullptr, *comboFilesCategory = nullptr;
    QPushButton *cmdCDSelectAll = nullptr, *cmdCDDeselectAll = nullptr, *cmdCDQueryCDDB = nullptr;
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

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildPages();
    void addPages();
    void showOptions();
    void showList(QTreeWidget* view, const cImportList& list, const QStringList& keys);
    void showFiles();
    void showProgress();
    void pageChanging(cWizardPagePtr& current, cWizardPagePtr& next, enWizDirection& direction, bool& cancel);
    void pageChanged(cWizardPagePtr& current, enWizDirection& direction);
    void finished(bool& early);
    void cartNumbering();
    void addFiles();
    void addFolder();
    void removeFiles();
    void selectFiles(int rule);

    std::unique_ptr<cImportAudioWizard> mWizard;
    std::shared_ptr<IDirectoryEntry> mUser;
    bool mClosing = false;
};
