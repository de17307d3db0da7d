#pragma once

#include "breakfill/shell/DatabaseSelectionFN.h"
#include "platform/playout/IPlaySysCallback.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <vector>

class QAction;
class QDockWidget;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class cGraRendSvc;
class cGraphicsRenderer;
class IDirectory;
class IDirectoryEntry;
class uDirectoryList;
class uPanel;
class uTabStrip;

// The main window: its Load runs the whole start-up, its Unload the whole shut-down.
// Child windows open in its client area; the tab area with the trees and side lists is docked
// on the left, the players bar at the bottom. The players, pad and cart editors of later
// subsystems are placeholders, loaded and unloaded in their places in the order.
class frmMain : public QMainWindow, public IPlaySysCallback, private DatabaseSelectionFN::Host {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The program's one main window (set while it exists).
    static frmMain* Default();

    // Runs the start-up. The result is the exit status when start-up ended the program
    // (it has then been unloaded already), or -1 when the program runs on.
    int Load();
    // Whether the program may end now: no window busy or modal, and every window with unsaved
    // work has asked its question (the cart editors last). Every road of closing asks it.
    bool QueryUnload();
    // Runs the shut-down once; later calls do nothing. Never while a window is busy: a running
    // job still reports to it.
    void Unload();
    bool IsUnloaded() const { return mUnloaded; }

    // Public members other windows use.
    void LoadSettings() override;
    bool CloseDBWindows();
    bool OpenBFDatabase(const QString& Location, bool Prompt);
    bool DisplayDockedPad(bool Display);
    // The import menu: shown while the playout system names a server, the import of an
    // older adverts database enabled while its folder holds one.
    void ShowImportMenu();
    void Speak(const QString&) {}
    void StopSpeaking() {}
    void FluvoEditorOpened(QWidget*, qint32) {}
    void FluvoEditorClosed(QWidget*) {}
    void FluvoEditorUpdateCaption(const QString&, QWidget*) {}
    void FluvoEditorActivated(QWidget*) {}
    void WindowOpened(const QString&, QWidget*) {}
    void UpdateWindowCaption(const QString&, QWidget*) {}
    void WindowClosed(QWidget*) {}
    std::shared_ptr<cGraphicsRenderer> GraphicsRenderer() const { return clsRenderer; }
    cGraRendSvc* GraphicsRenderServices() const { return mRendererService.get(); }

    bool LayoutSuspended = false;
    bool Unloading = false;
    QPointer<QWidget> CurrentModalForm;
    bool EditorCloseCancelled = false;

    // IPlaySysCallback: actions go to the directory's event log.
    void LogAction(qint32 category, qint32 eventType, const QString& action, const QString& area,
                   qint32 success) override;
    void LogItemEndingChanged(qint32, qint32, qint32) override {}

    // The window's controls, by their names.
    QMdiArea* MDIClient = nullptr;
    QDockWidget* dockMainTabs = nullptr;
    QDockWidget* dockPlayers = nullptr;
    QWidget* picPlayers = nullptr;
    QWidget* picMainTabs = nullptr;
    uTabStrip* tbsMain = nullptr;
    QWidget* picAdverts = nullptr;
    QWidget* picContacts = nullptr;
    QWidget* picAudiowall = nullptr;
    QWidget* picWebsites = nullptr;
    QTreeWidget* treeAdverts = nullptr;
    QTreeWidget* treeAudio = nullptr;
    QLabel* lblOpenStationDatabase = nullptr;
    QLabel* lblAdvertOptionsDesc = nullptr;
    QLabel* lblAudioOptionsDesc = nullptr;
    uPanel* cmdOpenAdverts = nullptr;
    uPanel* cmdOpenAudio = nullptr;
    uPanel* cmdScheduleAdverts = nullptr;
    uDirectoryList* DirectoryContactsList = nullptr;
    uDirectoryList* DirectoryWebsitesList = nullptr;
    QMenu* mnuFile = nullptr;
    QMenu* mnuView = nullptr;
    QMenu* mnuTools = nullptr;
    QMenu* mnuHelp = nullptr;
    QMenu* mnuReportPopup = nullptr;
    QMenu* mnuPopupAdvert = nullptr;
    QAction* mnuChangeStationDatabase = nullptr;
    QAction* mnuStationDBSettings = nullptr;
    QAction* mnuImportSep = nullptr;
    QAction* mnuFileImport = nullptr;
    QAction* mnuImportDatabase = nullptr;
    QAction* mnuSettings = nullptr;
    QAction* mnuCorvaneSettings = nullptr;
    QAction* mnuAudioSettings = nullptr;
    QAction* mnuAWMaint = nullptr;
    QAction* mnuDBMaint = nullptr;
    QAction* mnuDirectoryLog = nullptr;
    QAction* mnuDirectorySettings = nullptr;
    QAction* mnuUsersChangePassword = nullptr;
    QAction* mnuHelpContents = nullptr;
    QAction* mnuHelpSearch = nullptr;
    QAction* mnuHelpBar2 = nullptr;
    QAction* mnuUpdateInfo = nullptr;
    QAction* mnuExit = nullptr;
    QAction* mnuReportRename = nullptr;
    QAction* mnuReportDelete = nullptr;
    // Any entry of the menu bar by its name (a submenu's own entry for a submenu).
    QAction* Entry(const QString& name) const;

    // Opens a window as a child window of the client area, or brings it to the front.
    void ShowChildWindow(QWidget* window);
    // The loaded child windows of the client area.
    QList<QWidget*> ChildWindows() const;
    // Whether the players window shows its recorder (the last layout by the user's rights).
    bool PlayersRecorderShown() const { return mPlayersRecorderShown; }

    // Tab strip, tree and button handlers.
    void tbsMain_Click(qint16 previousTab);
    void OpenAdvertsNode();
    void OpenAudioNode();

    // The windows of later subsystems held by start-up (placeholders for now).
    QWidget* frmPlayersWindow() const { return mPlayers; }
    QWidget* frmPadWindow() const { return mPad; }

    // Directory and user events.
    void clsVMDirectoryLocal_ContactLogin();
    void clsVMDirectoryLocal_ContactLoginRequest(IDirectoryEntry* entry, bool& cancel);
    void clsVMDirectoryLocal_ContactLogout();
    void clsVMDirectoryLocal_SecurityKeyInserted(const QString& text, const QString& userName, bool& switchUser);
    void clsVMDirectoryLocal_SecurityKeyRemoved(const QString& text, bool& logOut);
    void clsCurrentUser_PreferencesChanged(qint32 kinds, const QString& name);
    void clsRenderer_FactorsChanged();

    // Start-up's steps 6 and 11: the shared renderer, and the directory whose events the
    // window follows (public so the events can be driven without a whole start-up).
    void AttachRenderer();
    void AttachDirectory(IDirectory* directory);

    // The public flag no part of the system sets; it enables database maintenance.
    static bool gDatabaseMaintenanceAllowed;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void SetNoDatabaseState() override;
    void SetDatabaseOpenState() override;
    ISplash& Splash() override;
    bool Unattended() const override { return mUnattended; }
    void UpdateMainCaption();
    void buildWindow();
    int endStartUp(int status, const QString& why);
    void disconnectDirectory();
    void setCurrentUser(const std::shared_ptr<IDirectoryEntry>& user);
    void loadWindow(QWidget* w);
    int scheduleRun();
    void buildMenus();
    void buildTabArea();
    void connectMenus();
    void setEntryEnabled(const char* name, bool enabled);
    void fillTree(QTreeWidget* tree, int which);
    void treeNodeClick(QTreeWidget* tree, uPanel* open);
    void fitTreeTexts(QTreeWidget* tree);
    // How a tree's node texts are fitted to the tree's width at one moment.
    struct TreeTextFit {
        explicit TreeTextFit(QTreeWidget* tree);
        void Apply(QTreeWidgetItem* item, int level) const;
        int TextWidth(const QString& text, bool narrow, bool laidOut = false) const;
        // Where a node's text starts at Level: indentation and picture.
        int Offset(int level) const;
        QTreeWidget* Tree;
        QFont Regular, Narrow;
        QFontMetrics Wide, Slim;
        QString RegularKey, NarrowKey;
        int Width = 0;
    };
    // The tree's one column as wide as its widest shown node.
    void sizeTreeColumn(QTreeWidget* tree);
    void treeMouseDown(QTreeWidget* tree, QPoint pos);
    void installReportSettings();
    void openReportNode(int type, const QString& key, int prefixLength);
    void newReportSettings(int type);
    void treeMouseUp(QTreeWidget* tree, int which, QPoint pos);
    void openNode(QTreeWidget* tree, int which);
    void layOutTabArea();
    void layOutAdvertsPage();
    void layOutAudioPage();
    void layOutListPage(QWidget* page, QWidget* list);
    void layOutPlayers();
    void PositionCartPlayers(bool showRecorder);
    void paintBackground();
    void showSchedule(bool removal);
    void unloadChildWindows(bool ask);
    // The windows the program's closing asks, in their order of opening.
    QList<QWidget*> openWindows() const;
    void LoginAsDifferentUser();
    void compactAnyDatabase();
    void backupAudiowall();
    void verifyAudiowall();
    void viewHistoryLogFile();
    void updateInformation();
    bool layoutPaused() const;

    bool mUnattended = false;
    bool mUnloaded = false;
    bool mLoaded = false;
    std::unique_ptr<cGraRendSvc> mRendererService;
    std::shared_ptr<cGraphicsRenderer> clsRenderer;
    QPointer<IDirectory> clsVMDirectoryLocal;
    std::shared_ptr<IDirectoryEntry> clsCurrentUser;
    QWidget* mPlayers = nullptr;
    QWidget* mAudioBrowser = nullptr;
    QWidget* mPad = nullptr;
    // Windows loaded by the program, in load order (shut-down unloads them last first).
    std::vector<QPointer<QWidget>> mLoadedWindows;
    QHash<QString, QAction*> mEntries;
    QImage mLogo;
    bool mPlayersRecorderShown = false;
};

// The main window's inner size in twips, rewritten on every resize.
struct tyRect {
    qint32 Left = 0, Top = 0, Right = 0, Bottom = 0;
};
extern tyRect gMainClientRect;
