#pragma once

#include "breakfill/audio_import/CDGrabber.h"
#include "breakfill/audio_import/ImportList.h"
#include "breakfill/audio_import/ImportListReaders.h"
#include "platform/playout/IAudioFormat.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class IPlayoutSystemAudio;
class IHardDiskItem;
class cCopyAudioFileKRV;
class IDirectoryEntry;
class cDriveMonitor;

// The import wizard's state and working steps: its lists, its page settings, the file and
// folder adding, the titles, the summary, the file import run, the CD scan, look-up and rip
// run, and the results text. The window shows this state; tests drive it directly.
class cImportAudioWizard : public QObject {
    Q_OBJECT
public:
    enum Numbering { AssignHDRefs = 0, ReadHDRefs = 1, UseCutIDs = 3 };
    enum FormatChoice { AudioFormatDefault, AudioFormatConvert, AudioFormatLeave };

    explicit cImportAudioWizard(IPlayoutSystemAudio& audio, QObject* parent = nullptr);
    ~cImportAudioWizard() override;

    // --- entry ---------------------------------------------------------------------------
    // Prepares a run of the wizard as its entry does before showing it: the audiowall's
    // defaults, the destination format, mode 1 the CD source, mode 2 the files source with
    // the "|"-separated files and the folder added. False when a run is already active.
    bool Begin(qint32 mode, const QString& initialCart = {}, const QString& fileList = {}, const QString& folder = {});
    void End();
    bool Active() const { return mbActive; }
    // The wizard's Finished answer: while a run or a file adding is busy it only asks the
    // run to stop (true); otherwise false and the window closes.
    bool Finished();

    // --- page settings (the window's controls) -------------------------------------------
    bool optImportFiles = true;
    bool optRipCD = false;
    Numbering HDRefs = AssignHDRefs;
    QString txtInitialHDRef;
    bool chkHDRefOffset = false;
    QString txtHDOffset;
    bool chkOverwriteHDItems = false;
    FormatChoice AudioFormatChoice = AudioFormatDefault;
    std::shared_ptr<IAudioFormat> mclsDestFormat;
    bool chkNormalise = false;
    qint32 NormalisationModeData = -1; // -1 default, 0 peak, 1 RMS
    QString txtNormalise = "63";
    bool chkFileAutoTop = false;
    bool chkFileAutoCrop = false;
    bool chkCDAutoTop = false;
    bool chkAutoExtro = false;
    bool chkFilesDeleteOriginal = false;
    bool chkCZImport = false;
    bool chkFileSkipSteps = false;
    bool chkCDSkipSteps = false;
    qint32 comboFilesTitleProcessing = 1;
    QString comboFileNameSeparator[2] = {"-", "_"};
    bool chkFilesContentType = false;
    QString comboFilesContentType;
    bool chkFilesGenre = false;
    QString comboFilesCategory;
    qint32 comboCDTitleOrder = 0; // 0 normal (artist first), 1 reversed
    QString comboCdTitleSeparator[2] = {"-", "_"};
    bool chkCDTitle = false;
    QString comboCDTitle;
    QStringList comboCDTitleItems;
    bool chkCDArtist = false;
    QString comboCDArtist;
    QStringList comboCDArtistItems;
    QString comboCDContentType = "Music";
    QString comboCDCategory;

    // --- lists ---------------------------------------------------------------------------
    cImportList lvwFiles, lvwCDTracks, lvwSummary;
    // Set once a file with a cut ID is listed: the file list's Cut ID column is shown.
    bool CutIDColumnShown = false;

    // --- what the importing page shows ---------------------------------------------------
    QString txtResults;
    QString lblCurrentStatus;
    qint32 prgCurrent = 0, prgOverall = 0;
    bool CancelEnabled = true, NextEnabled = true, BackEnabled = true;
    QString FinishHeadline, FinishSubHeadline;
    QString WindowCaption = "Import Audio";

    // --- state ---------------------------------------------------------------------------
    bool mbActive = false, mbLoading = false, mbClosing = false, mbCancel = false;
    bool mbImporting = false, mbAddingFiles = false, mbRipImporting = false, mbRipConvert = false;
    qint32 mlCheckedCount = 0, mlSelectedCount = 0, mlImportedCount = 0;
    qint32 mlProcessedCount = 0, mlTotalCount = 0;
    qint16 miRipTrack = 0;
    std::vector<qint16> maRipTracks;
    QString msDiscID;

    // --- working steps -------------------------------------------------------------------
    void AddFileToImportList(const QString& FileName, const QString& CutID = {}, const QString& Title = {},
                             const QString& Artist = {}, const QString& Description = {}, float AudioStart = -1,
                             float AudioEnd = -1, float IntroStart = -1, float IntroEnd = -1, float Extro = -1,
                             const QString& EndType = {}, float HookStart = -1, float HookEnd = -1,
                             const QString& Category = {});
    void AddFolderToImportList(const QString& Folder);
    // Item is a row of lvwFiles, or nothing for all of them.
    void UpdateFileItemTitles(tyImportRow* Item = nullptr);
    void UpdateCDTrackTitles();
    void UpdateWindowCaption();
    void CountList(const cImportList& list);

    bool BuildImportSummary(bool ShowMessage);
    // The summary's message for its problem rows: the numbering and overwriting reasons, and
    // the user's cart rights when some row lies outside them.
    static QString SummaryProblemMessage(bool numberingProblem, bool rightsProblem);
    // Runs the import or the rip; RunSucceeded says whether it ended without a problem (the
    // wizard then shows its finish page, otherwise it stays on the importing page).
    void StartImport();
    bool RunSucceeded = false;
    bool ImportFilesRun();

    // The CD page's status panel and pictures while the disc is read and its titles looked
    // up: the panel's caption and whether it shows, and whether the look-up's picture
    // shows in place of the disc's.
    QString CDQueryStatus;
    bool CDQueryStatusVisible = false;
    bool FreeDBPictureShown = false;
    // The CD: the grabber opened on the drive or image, the scan, the look-up and the rip.
    bool OpenCD(const QString& drivePath);
    cCDGrabber* Grabber() { return cdGrabber.get(); }
    IPlayoutSystemAudio& Audio() { return mAudio; }
    void ScanCD();
    void QueryFreeDB(bool Automatic);
    bool RipCDTracksRun();

    // --- pages -----------------------------------------------------------------------------
    enum Page { PageWelcome = 0, PageSource = 1, PageFiles = 2, PageCD = 3, PageCarts = 4, PageFormat = 5,
                PageSummary = 6, PageImporting = 7, PageFinish = 65535 };
    bool optUseDownloadService = false;
    // The online store: its server's address and the installation's customer identifier.
    QString OnlineStoreServer, CustomerID;
    // Leaving a page: false to stay (with its message shown); Next may be replaced by another
    // page. Direction 0 forward, 1 backward.
    bool PageChanging(qint32 Current, qint32& Next, qint32 Direction);
    // Cancel or Finish pressed on a page: true when the window is to close.
    bool FinishRequested(qint32 CurrentPage);
    // Opens the online store in the browser; only web addresses are opened.
    bool OpenOnlineAudioStore();
    // A page control's choice stored as the user's preference: never while loading, and
    // only when it differs from what is stored.
    void StoreOption(const QString& Key, const QString& Value);
    // The numeric value of a text: its leading number, 0 when none.
    static double NumericValue(const QString& Text);

    // --- selecting files by their cut IDs ---------------------------------------------------
    enum SelectRule { SelectAll, SelectInvert, SelectCutID, SelectSameCutID, SelectSameCutIDNewest,
                      SelectSameCutIDOldest, SelectNumericCutID, SelectNumericCutIDExistingCarts,
                      SelectNumericCutIDOlderCarts };
    // Sets the highlighted rows of lvwFiles by a rule; the cut-ID rules sort the list by its
    // cut ID first. False when the user cancelled the offset question.
    bool SelectFiles(SelectRule Rule);

    // --- list files ------------------------------------------------------------------------
    // The files page's Load List button: the clear question, the file chooser, then the load.
    void cmdFilesLoadList();
    // Loads a chosen list by its extension (txt, csv, tsv, xls, xml) into lvwFiles.
    void LoadListFile(const QString& ListFileName);
    // The files page's Save List button: the question about selected rows and the chooser.
    void cmdFilesSaveList();
    // Writes the paths of all or the selected rows, one quoted path a line, through a
    // temporary file that replaces the old list only once it is complete.
    bool SaveFileList(const QString& FileName, bool SelectedOnly, QString* Error = nullptr);

    // --- the window's CD drive, engine reports and number fields ----------------------------
    // The drive (or disc image) the CD page opens; empty for the first drive found.
    QString CDDrivePath;
    // An engine progress report (start: Percent 0, end: 100): shown while a track is ripped,
    // or while a file import runs and the report is the engine's import progress. False
    // when the report is not for this wizard.
    bool EngineProgress(qint32 Kind, const QString& Text, qint32 Percent);
    // How far the transport archive being unpacked has come: the current item's bar.
    void UnzipMinorStatus(qint32 Percent);
    // The normalisation percentage as the field keeps it: a whole number from 1 to 100.
    static QString NormalisePercentText(const QString& Text);
    // The audiowall's default percentage, as the field shows it.
    QString DefaultNormaliseText() const;

    // --- sorting the lists and the summary's reasons ---------------------------------------
    // A list's sort: the key (0 the row's own text, n the n-th column's cell) and order.
    struct tySort {
        bool Sorted = false;
        qint32 Key = 0;
        bool Descending = false;
    };
    tySort FilesSort, CDTracksSort, SummarySort;
    // The file list's hidden "CUTIDSORT" column, the seventh (the row's own text is the first).
    static constexpr qint32 FilesCutIDSortColumn = 6;
    // A heading clicked: Column counts from 1, Tagged marks a column sorted by the hidden one
    // after it; Keys name the list's columns in order. The second column sorts by the row's
    // own text; the same key again reverses the order.
    static void ColumnClick(cImportList& List, tySort& Sort, qint32 Column, bool Tagged, const QStringList& Keys);
    // Says why a summary row will not be imported; nothing for a row that will.
    void ShowSummaryReason(const tyImportRow& Row);

    // --- the audiowall match search ----------------------------------------------------------
    // One row of the list with the carts that resemble it (key and text of each).
    struct tyMatchNode {
        QString Key, Text;
        std::vector<std::pair<QString, QString>> Carts;
    };
    // The search's face: idle, asking its question, or walking the carts.
    enum SearchFace { SearchIdle, SearchAsking, SearchWalking };
    // Where the page's list ends: its full height, above the search button, above the tree.
    enum ListEnd { ListFull, ListAboveButton, ListAboveTree };
    // The search of page Index (0 files, 1 CD): walks the carts and collects the ones whose
    // titles resemble the ticked rows. A press while a walk runs asks it to stop.
    void SearchForMatches(qint32 Index);
    // True when ItemText contains SearchText (case ignored) or its Soundex form is like
    // the pattern.
    static bool MatchSearchText(const QString& ItemText, const QString& SearchText, const QString& SoundexPattern);
    bool mbSearchRunning = false;
    SearchFace SearchState[2] = {SearchIdle, SearchIdle};
    bool SearchButtonEnabled[2] = {true, true};
    ListEnd ListEnds[2] = {ListFull, ListFull};
    bool treeMatchesVisible[2] = {false, false};
    bool TreeToButton[2] = {false, false}; // after a walk the tree reaches the button's bottom
    bool progScanForMatchVisible[2] = {false, false};
    qint32 progScanForMatch[2] = {0, 0};
    std::vector<tyMatchNode> treeMatches[2];

    void AddResultLine(const QString& Text, bool EndLine);
    QString GetLastImportFolder() const;
    void SaveLastImportFolder(const QString& Folder);

    // Drives coming and going (a mount point for an arrival, a device's mount point or path
    // prefix for a removal). While a run or a file adding is busy the change waits until it
    // ends. A removal never takes rows away by itself: the user is asked first.
    enum DeviceEvent { DeviceArrival = 0x8000, DeviceQueryRemove = 0x8001, DeviceRemovePending = 0x8003,
                       DeviceRemoveComplete = 0x8004 };
    void HandleDeviceChange(qint32 EventType, const QString& MountPath);
    // Follows udev's drives: a volume is taken once it is mounted, its removal asks the
    // user, a CD's media change clears the disc identifier and scans the disc again.
    void AttachDriveMonitor(cDriveMonitor& monitor);
    void MediaChanged();
    qsizetype PendingDeviceChanges() const { return qsizetype(mPendingDevices.size()); }

    // The logged-in user: Begin applies their stored import preferences ("ImportAudio.")
    // and the last import folder is kept for them as well.
    std::shared_ptr<IDirectoryEntry> User;
    // Outside services, replaceable by tests: may the user edit a cart; the event log.
    std::function<bool(const QString&)> CanEditCart;
    std::function<void(qint32, qint32, const QString&, const QString&, qint32)> LogEvent;
    // The CDDB server and mail address, when the audiowall settings should not be used.
    QString FreeDBServerOverride;

signals:
    void ResultsChanged();
    // The match search of a page changed its face, progress or finds.
    void SearchChanged(qint32 Index);
    // The bars of the importing page moved.
    void ProgressChanged();
    // The disc in the drive changed: the CD page reads it again shortly.
    void DiscChanged();
    // A drive arrived: the files page is to be shown and the files source chosen.
    void FilesPageWanted();
    // Rows of the file list came or went outside the page's own buttons (a drive).
    void FilesListChanged();
    // The CD page's status panel or pictures changed; the page draws them at once.
    void CDStatusChanged();
    // The CD page's controls are to be enabled (after a scan of a usable disc) or not.
    void CDControlsChanged(bool Enable);
    // The summary's rows were built again; the page draws them before anything is asked.
    void SummaryChanged();
    // A row was added to the end of the file list; the page shows it at once.
    void FileRowAdded();

private:
    qint32 runFileRow(tyImportRow& row, bool& rowFailed);
    bool fillImportedItem(const QString& cart, const tyImportRow& row, const QString& source, bool temporary,
                          float cropStart);
    bool ripNextCDTrack(qint32 index);
    void connectCopyEvents();
    void applyPendingDeviceChanges();
    void setOverall(double share);
    void LoadTextList(const QString& ListFileName);
    void LoadDelimitedList(const QString& ListFileName);
    void LoadSpreadsheetList(const QString& ListFileName);
    void LoadSelectorList(const QString& ListFileName);
    bool ResolveListPath(QString& Path, const QString& ListFileName, QString& BaseFolder, bool AudioOnly);
    void HandOverListEntry(const ListEntry& e);
    QString BrowseForFolder(const QString& Title, const QString& Start);

    IPlayoutSystemAudio& mAudio;
    std::unique_ptr<cCDGrabber> cdGrabber;
    std::unique_ptr<cCopyAudioFileKRV> clsCompress;
    std::vector<std::pair<qint32, QString>> mPendingDevices;
    bool mCdQueryMark = false;
    bool mDiscChangedInRun = false; // a media change while a run read the disc
    void setCDStatus(const QString& caption, bool visible);
    bool mListLoadCut = false; // a question ended the list load: no recount
    QMap<QString, QString> mMounts; // device node -> mount point of arrived volumes
};

// The playout system's audio import: puts the audio file into the cart (its audio file of
// that format, replaced only once the whole file is in place beside it) and stores the
// cart's item with the file's format and length. Flags bit 2: the file is a temporary copy
// that may be moved rather than copied. False, with Error set and the cart as it was, when
// the file cannot be read, copied or the item not saved.
bool ImportAudioFileIntoCart(IPlayoutSystemAudio& audio, const QString& cart, const QString& file, qint32 flags,
                             const QString& source, QString& error);
