#pragma once

#include "breakfill/shell/DatabaseSelectionFN.h"
#include "platform/playout/IPlaySysCallback.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class cGraRendSvc;
class cGraphicsRenderer;
class IDirectory;
class IDirectoryEntry;

// The main window: its Load runs the whole start-up, its Unload the whole shut-down.
// The trees, menus, side lists, players bar, pad and cart editors of later subsystems are
// placeholders here, loaded and unloaded in their places in the order.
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
    // Runs the shut-down once; later calls do nothing.
    void Unload();
    bool IsUnloaded() const { return mUnloaded; }

    // Public members other windows use.
    void LoadSettings();
    bool CloseDBWindows();
    bool OpenBFDatabase(const QString& Location, bool Prompt);
    bool DisplayDockedPad(bool Display);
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

    // The window's controls that start-up and the events switch (public for tests).
    QWidget* picPlayers;
    QTabWidget* picMainTabs;
    QWidget* picAdverts;
    QTreeWidget* treeAdverts;
    QTreeWidget* treeAudio;
    QLabel* lblOpenStationDatabase;
    QLabel* lblAdvertOptionsDesc;
    QPushButton* cmdOpenAdverts;
    QPushButton* cmdOpenAudio;
    QPushButton* cmdScheduleAdverts;
    QMenu* mnuFile;
    QMenu* mnuView;
    QMenu* mnuTools;
    QMenu* mnuHelp;
    QAction* mnuChangeStationDatabase;
    QAction* mnuStationDBSettings;
    QAction* mnuImportSep;
    QAction* mnuFileImport;
    QAction* mnuImportDatabase;
    QAction* mnuSettings;
    QAction* mnuCorvaneSettings;
    QAction* mnuAudioSettings;
    QAction* mnuAWMaint;
    QAction* mnuDBMaint;
    QAction* mnuDirectoryLog;
    QAction* mnuDirectorySettings;
    QAction* mnuUsersChangePassword;
    QAction* mnuHelpContents;
    QAction* mnuHelpSearch;
    QAction* mnuHelpBar2;
    QAction* mnuUpdateInfo;
    QAction* mnuExit;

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
};

// The main window's inner size in twips, rewritten on every resize.
struct tyRect {
    qint32 Left = 0, Top = 0, Right = 0, Bottom = 0;
};
extern tyRect gMainClientRect;
