#include "breakfill/shell/frmMain.h"

#include "breakfill/adverts/cAdvertDatabase.h"
#include "breakfill/services/Globals.h"
#include "breakfill/services/LocalisationFN.h"
#include "breakfill/services/Tools4_Common.h"
#include "breakfill/services/Tools4_DirectoryEvents.h"
#include "breakfill/services/Tools4_Startup.h"
#include "breakfill/services/modCommandLine.h"
#include "breakfill/services/modDebug.h"
#include "breakfill/services/modUpdateInformation.h"
#include "breakfill/shell/AudioPlayer_FN.h"
#include "breakfill/shell/ColourPreferences.h"
#include "breakfill/shell/StartupFN.h"
#include "breakfill/shell/frmBFSettings.h"
#include "breakfill/shell/frmLogIn.h"
#include "breakfill/shell/frmSplash.h"
#include "controls/render/cGraRendSvc.h"
#include "controls/render/cGraphicsRenderer.h"
#include "platform/directory/IDirectory.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/stationdb/IStationDatabaseList.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#if __has_include("breakfill/scheduling/ScheduleRun.h")
#include "breakfill/scheduling/ScheduleRun.h"
#define BF_HAVE_SCHEDULE_RUN 1
#endif

tyRect gMainClientRect;
bool frmMain::gDatabaseMaintenanceAllowed = false;

namespace {

frmMain* gDefault = nullptr;
constexpr int kTwipsPerPixel = 15;

void setBack(QWidget* w, quint32 bgr)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, cGeneralFunctions::ToQColor(bgr));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void setText(QWidget* w, quint32 bgr)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, cGeneralFunctions::ToQColor(bgr));
    w->setPalette(p);
}

// A placeholder for a window of a later subsystem: loaded, shown or hidden, unloaded.
QWidget* placeholderWindow(const QString& name, QWidget* parent)
{
    auto* w = new QWidget(parent, parent ? Qt::Widget : Qt::Window);
    w->setObjectName(name);
    w->setWindowTitle(name);
    return w;
}

} // namespace

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    gDefault = this;
    setObjectName("frmMain");
    setWindowTitle(StartupFN::DesignCaption);
    buildWindow();
}

frmMain::~frmMain()
{
    Unload();
    if (gDefault == this)
        gDefault = nullptr;
}

frmMain* frmMain::Default()
{
    return gDefault;
}

void frmMain::buildWindow()
{
    mnuFile = menuBar()->addMenu("&File");
    mnuChangeStationDatabase = mnuFile->addAction("Change Station Database...");
    mnuStationDBSettings = mnuFile->addAction("Station Database Settings...");
    mnuImportSep = mnuFile->addSeparator();
    mnuFileImport = mnuFile->addAction("Import");
    mnuImportDatabase = mnuFile->addAction("Import Adverts Database...");
    mnuFile->addSeparator();
    mnuExit = mnuFile->addAction("E&xit");
    mnuView = menuBar()->addMenu("&View");
    mnuTools = menuBar()->addMenu("&Tools");
    auto* settings = menuBar()->addMenu("&Settings");
    mnuSettings = settings->menuAction();
    mnuCorvaneSettings = settings->addAction("Breakfill Settings...");
    mnuAudioSettings = settings->addAction("Audio Settings...");
    mnuAWMaint = settings->addAction("Audiowall Maintenance...");
    mnuDBMaint = settings->addAction("Database Maintenance...");
    mnuDirectoryLog = settings->addAction("Directory Log...");
    mnuDirectorySettings = settings->addAction("Directory Settings...");
    mnuUsersChangePassword = settings->addAction("Change Password...");
    mnuHelp = menuBar()->addMenu("&Help");
    mnuHelpContents = mnuHelp->addAction("Contents");
    mnuHelpSearch = mnuHelp->addAction("Search");
    mnuHelpBar2 = mnuHelp->addSeparator();
    mnuUpdateInfo = mnuHelp->addAction("Update Information");
    connect(mnuExit, &QAction::triggered, this, &QWidget::close);
    connect(mnuCorvaneSettings, &QAction::triggered, this,
            [this] { frmBFSettings::Display(StartupFN::SettingsFile(), this); });
    connect(mnuChangeStationDatabase, &QAction::triggered, this, [this] {
        if (CloseDBWindows())
            OpenBFDatabase({}, true);
    });

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    picPlayers = new QWidget(central);
    picPlayers->setObjectName("picPlayers");
    picPlayers->setMinimumHeight(48);
    new QHBoxLayout(picPlayers);
    picMainTabs = new QTabWidget(central);
    picMainTabs->setObjectName("picMainTabs");
    picAdverts = new QWidget;
    auto* advertsLayout = new QVBoxLayout(picAdverts);
    lblAdvertOptionsDesc = new QLabel("Advert options:", picAdverts);
    lblOpenStationDatabase = new QLabel("Click here to Select Database", picAdverts);
    lblOpenStationDatabase->setObjectName("lblOpenStationDatabase");
    lblOpenStationDatabase->setCursor(Qt::PointingHandCursor);
    lblOpenStationDatabase->installEventFilter(this);
    treeAdverts = new QTreeWidget(picAdverts);
    treeAdverts->setHeaderHidden(true);
    auto* advertButtons = new QHBoxLayout;
    cmdOpenAdverts = new QPushButton("Open", picAdverts);
    cmdScheduleAdverts = new QPushButton("Schedule", picAdverts);
    advertButtons->addWidget(cmdScheduleAdverts);
    advertButtons->addStretch();
    advertButtons->addWidget(cmdOpenAdverts);
    advertsLayout->addWidget(lblAdvertOptionsDesc);
    advertsLayout->addWidget(lblOpenStationDatabase);
    advertsLayout->addWidget(treeAdverts, 1);
    advertsLayout->addLayout(advertButtons);
    picMainTabs->addTab(picAdverts, "Adverts");
    auto* audio = new QWidget;
    auto* audioLayout = new QVBoxLayout(audio);
    treeAudio = new QTreeWidget(audio);
    treeAudio->setHeaderHidden(true);
    cmdOpenAudio = new QPushButton("Open", audio);
    audioLayout->addWidget(treeAudio, 1);
    audioLayout->addWidget(cmdOpenAudio, 0, Qt::AlignRight);
    picMainTabs->addTab(audio, "Audiowall");
    picMainTabs->addTab(new QWidget, "Contacts");
    picMainTabs->addTab(new QWidget, "Websites");
    layout->addWidget(picPlayers);
    layout->addWidget(picMainTabs, 1);
    setCentralWidget(central);
    resize(1024, 740);
}

int frmMain::endStartUp(int status, const QString& why)
{
    if (status != StartupFN::esOk)
        StartupFN::NoteStopReason(why);
    DebugTrace(why, dbmNormal, vmOutdent);
    Unload();
    return status;
}

void frmMain::loadWindow(QWidget* w)
{
    mLoadedWindows.emplace_back(w);
}

int frmMain::Load()
{
    ProgramGlobals& g = Globals();
    // Step 1 to 2: the general helper and the trace level.
    LayoutSuspended = true;
    // The program named itself (and its title) before loading the window: keep that.
    if (cGeneralFunctions::AppEXEName().isEmpty())
        cGeneralFunctions::SetApp(qApp);
    InitialiseDebugMode();
    const QString commandLine = cGeneralFunctions::CommandLine();
    mUnattended = StartupFN::IsUnattended(commandLine);
    DebugTrace("Start frmMain:Form_Load " + commandLine, dbmNormal, vmIndent);

    // Steps 3 and 4: the screen, and one instance only.
    const QScreen* screen = QGuiApplication::primaryScreen();
    QString why;
    if (const int refused = StartupFN::ScreenAndInstanceTest(commandLine, mUnattended,
                                                             screen ? screen->geometry().width() : 0, why))
        return endStartUp(refused, why);
    // Steps 5 to 7: the renderer and the window's colours.
    AttachRenderer();

    // Step 8: the splash.
    DebugTrace("Loading Splash screen");
    auto splash = frmSplashInstance::Default();
    Tools4_Common::InstallToolSplash(splash);
    splash->Load();
    splash->SetNumberIcons(3);
    splash->SetIconInfo(1, "local", "Local Settings");
    splash->SetIconInfo(2, "playout", "Audio Systems");
    splash->SetIconInfo(3, "security", "User Security");
    splash->SetLastIconChangedIndex(0);
    splash->SetCurrentAction("Starting Corvane Breakfill");
    splash->Show();
    QCoreApplication::processEvents();

    // Step 9: tool start-up.
    splash->SetCurrentAction("Loading Computer Settings");
    QString forcedProfile;
    bool createPlayout = true;
    if (!InitialiseTool(StartupFN::ToolName, 5, false, false, -1, forcedProfile, createPlayout, clsRenderer)) {
        StartupFN::NoteStopReason("Tool start-up failed: " + Tools4_Common::InitialiseToolFailure());
        splash->Unload();
        return endStartUp(StartupFN::esToolStart, "Exit as InitialiseTool failed");
    }
    mUnattended = mUnattended || g.gSilentMode;

    // Step 10: the application log.
    if (g.gPlayoutSystem)
        StartApplicationLog(g.gPlayoutSystem->DataPath(IPlayoutSystem::pdpData) + "/Breakfill v4", 5);

    // Step 11: the directory's events; a first start gets its first user.
    if (g.gDirectory) {
        StartupFN::EnsureFirstUser(*g.gDirectory);
        const bool unattended = mUnattended;
        g.gDirectory->SetCredentialPrompt([unattended](const QString& product, QString& name, QString& password) {
            return !unattended && platform::Ui().IsInteractive() && frmLogIn::Ask(product, name, password);
        });
        AttachDirectory(g.gDirectory.get());
    }
    // Step 12: the playout system's callback.
    if (g.gPlayoutSystem)
        g.gPlayoutSystem->AttachCallback(this);

    // Steps 13 to 19: audio engine and the windows of later subsystems.
    splash->SetCurrentAction("Positioning Main Window");
    splash->SetIconInfo(1, "localon", "Local Settings");
    splash->SetCurrentAction("Loading Audio Engine");
    if (!InitialiseAudio(-1))
        return endStartUp(StartupFN::esAudio, "Exit as the audio engine did not start");
    splash->SetCurrentAction("Loading Contacts/Websites");
    splash->SetCurrentAction("Loading Audio Players");
    mPlayers = placeholderWindow("frmPlayers", picPlayers);
    picPlayers->layout()->addWidget(mPlayers);
    loadWindow(mPlayers);
    mAudioBrowser = placeholderWindow("frmAudioBrowser", nullptr);
    splash->SetCurrentAction("Loading FluvoEditors");
    DebugTrace("InitAudioEditors: no cart editors in this build");
    splash->SetCurrentAction("Loading Pad");
    mPad = placeholderWindow("frmPad", nullptr);
    loadWindow(mPad);
    splash->SetIconInfo(2, "playouton", "Audio Systems");
    LayoutSuspended = false;
    splash->SetIconInfo(3, "securityon", "User Security");
    splash->Unload();

    // Step 20: the help file.
    DebugTrace("Check for help file");
    if (!(cFileFunctions::GetFileLength(cGeneralFunctions::AppPath() + "/" + StartupFN::HelpFileName) > 0)) {
        mnuHelpContents->setVisible(false);
        mnuHelpSearch->setVisible(false);
        mnuHelpBar2->setVisible(false);
    }
    // Step 21: the import menu.
    const QString server = g.gPlayoutSystem ? g.gPlayoutSystem->DataPath(IPlayoutSystem::pdpServer) : QString();
    mnuImportSep->setVisible(!server.isEmpty());
    mnuFileImport->setVisible(!server.isEmpty());
    mnuImportDatabase->setVisible(!server.isEmpty());
    if (!server.isEmpty() && g.gPlayoutSystem) {
        if (auto list = g.gPlayoutSystem->NewStationDatabaseList()) {
            QString first;
            const qint32 older = list->Locator()->CountDatabases(
                IStationDatabaseLocator::KindOldAdverts, g.gPlayoutSystem->DataPath(IPlayoutSystem::pdpMain) + "/Adverts",
                server, first);
            mnuImportDatabase->setEnabled(older >= 1);
        }
    }
    // Steps 22 and 23.
    SetNoDatabaseState();
    if (!mUnattended) {
        show();
        mPlayers->show();
    }
    LoadSettings();
    mLoaded = true;

    // Step 24: log-in.
    std::shared_ptr<IDirectoryEntry> named;
    const QString userName = GetCommandLineParameter(commandLine, "/User", "=", false, " ");
    if (!userName.isEmpty() && g.gDirectory) {
        QString refused;
        if (StartupFN::LogInNamedUser(*g.gDirectory, userName, mUnattended, &refused)) {
            named = g.gDirectory->CurrentUser();
        } else if (mUnattended) {
            // Nobody may stand in for the named user in a run nobody watches.
            StartupFN::NoteStopReason(refused);
            return endStartUp(StartupFN::esNoLogIn, "Exit as the /User log-in failed");
        }
    }
    const bool autoLogin = StartupFN::ReadIniInteger(StartupFN::SettingsFile(), "Startup", "AutoLogin", 1) != 0;
    DebugTrace(QString("Logging in to the Directory (AutoLogin %1)").arg(autoLogin ? 1 : 0));
    if (!StartupFN::LoginToDirectory(clsVMDirectoryLocal.data(), autoLogin, named))
        return endStartUp(StartupFN::esNoLogIn, "Exit as nobody logged in");

    // Step 25: the station database.
    splash->SetCurrentAction("Choosing Database");
    QString location = GetCommandLineParameter(commandLine, "/DATABASE", "=", false, " ");
    if (location.isEmpty() &&
        StartupFN::ReadIniInteger(StartupFN::SettingsFile(), "Startup", "OpenPreviousDatabase", 1) != 0)
        location = StartupFN::ReadIniString(StartupFN::SettingsFile(), "Databases", "LastDatabase", {});
    const bool opened = OpenBFDatabase(location, true);
    splash->Unload();
    if (!opened) {
        if (mUnattended)
            return endStartUp(StartupFN::esNoDatabase, "Exit as no station database could be opened");
        DebugTrace("Finish frmMain:Form_Load without a station database", dbmNormal, vmOutdent);
        return -1;
    }

    // Step 26: the unattended scheduling run.
    int status = StartupFN::esOk;
    if (g.gScheduleMode)
        status = scheduleRun();
    g.gScheduleMode = false;

    // Step 27: new update information.
    if (!g.gSilentMode && ShouldShowUpdateInformation(StartupFN::UpdateInformationKey)) {
        DebugTrace("New update information: " + GetUpdateInformationFile());
        mnuUpdateInfo->trigger();
    }
    // Step 28.
    if (StartupFN::QuitRequested(commandLine))
        return endStartUp(status, "Exit as /QUIT was given");
    DebugTrace("Finish frmMain:Form_Load", dbmNormal, vmOutdent);
    return -1;
}

int frmMain::scheduleRun()
{
    const auto& directory = Globals().gDirectory;
    const auto user = directory ? directory->CurrentUser() : nullptr;
    if (!user || !user->UserRights().CanSchedule()) {
        platform::Ui().MsgBox(StartupFN::ScheduleRightMessage, platform::vbExclamation, StartupFN::ProgramTitle);
        // A refused right is a failed run: "/QUIT" then ends with a non-zero status.
        return StartupFN::esNoScheduleRight;
    }
    const QString commandLine = cGeneralFunctions::CommandLine();
    const QString start = GetCommandLineParameterEx(commandLine, "/start", "=", true, " ", true);
    const QString end = GetCommandLineParameterEx(commandLine, "/end", "=", true, " ", true);
#ifdef BF_HAVE_SCHEDULE_RUN
    // Only an absent switch takes the preset range: a given one with no date is a bad date.
    for (const auto& [name, value, which] : {std::tuple{"/start", start, "start"}, std::tuple{"/end", end, "end"}}) {
        if (HasCommandLineSwitch(commandLine, name) && value.trimmed().isEmpty()) {
            const QString text = QString("The %1 \"\" is not a valid date").arg(which);
            platform::Ui().MsgBox(text, platform::vbExclamation, StartupFN::ProgramTitle);
            DebugTrace("Unattended scheduling refused - " + text, dbmNormal);
            StartupFN::NoteStopReason("Unattended scheduling refused");
            return ScheduleRun::usRefused;
        }
    }
    DebugTrace("Unattended scheduling from '" + start + "' to '" + end + "'");
    const int status = ScheduleRun::RunUnattendedSchedule(start, end);
    if (status != ScheduleRun::usDone)
        StartupFN::NoteStopReason(QString("The scheduling run ended with status %1 (the run's application log: %2)")
                                      .arg(status)
                                      .arg(Globals().gApplicationLogFile));
    return status;
#else
    DebugTrace("Scheduling is not available in this build");
    return StartupFN::esOk;
#endif
}

void frmMain::Unload()
{
    if (mUnloaded)
        return;
    mUnloaded = true;
    ProgramGlobals& g = Globals();
    LayoutSuspended = true;
    Unloading = true;
    DebugTrace("Start frmMain:Form_Unload", dbmNormal, vmIndent);
    delete mAudioBrowser;
    mAudioBrowser = nullptr;
    CurrentModalForm.clear();
    DebugTrace("CloseAudioEditors: no cart editors in this build");
    for (auto it = mLoadedWindows.rbegin(); it != mLoadedWindows.rend(); ++it)
        delete it->data();
    mLoadedWindows.clear();
    mPlayers = nullptr;
    mPad = nullptr;
    TerminateAudio();
    setCurrentUser(nullptr);
    if (g.gDirectory && g.gDirectory->IsOpen()) {
        g.gDirectory->LogOut();
        g.gDirectory->EventLog().CloseLog(4, qApp);
        g.gDirectory->Close(0);
    }
    disconnectDirectory();
    if (g.gPlayoutSystem)
        g.gPlayoutSystem->DetachCallback(this);
    if (g.gAdvertDatabase) {
        g.gAdvertDatabase->CloseAdvertDatabase();
        g.gAdvertDatabase.reset();
    }
    TerminateTool();
    if (clsRenderer)
        disconnect(clsRenderer.get(), nullptr, this, nullptr);
    clsRenderer.reset();
    mRendererService.reset();
    DebugTrace("Finish frmMain:Form_Unload", dbmNormal, vmOutdent);
    hide();
}

void frmMain::closeEvent(QCloseEvent* e)
{
    Unload();
    e->accept();
    QCoreApplication::quit();
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblOpenStationDatabase && event->type() == QEvent::MouseButtonRelease) {
        mnuChangeStationDatabase->trigger();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    const QWidget* inner = centralWidget() ? centralWidget() : this;
    gMainClientRect = {0, 0, inner->width() * kTwipsPerPixel, inner->height() * kTwipsPerPixel};
}

void frmMain::LoadSettings()
{
    // The trees come with the main window's trees; start-up only calls this in its place.
    DebugTrace("LoadSettings");
}

bool frmMain::CloseDBWindows()
{
    // No database-dependent child windows exist in this build.
    return true;
}

bool frmMain::OpenBFDatabase(const QString& Location, bool Prompt)
{
    return DatabaseSelectionFN::OpenBFDatabase(*this, Location, Prompt);
}

bool frmMain::DisplayDockedPad(bool Display)
{
    if (!mPad)
        return false;
    if (!Display) {
        mPad->hide();
        return false;
    }
    mPad->showNormal();
    mPad->raise();
    return true;
}

ISplash& frmMain::Splash()
{
    return *frmSplashInstance::Default();
}

void frmMain::UpdateMainCaption()
{
    setWindowTitle(DatabaseSelectionFN::MainCaption());
}

void frmMain::SetNoDatabaseState()
{
    UpdateMainCaption();
    mnuStationDBSettings->setEnabled(false);
    cmdScheduleAdverts->hide();
    mnuFileImport->setEnabled(false);
    treeAdverts->setEnabled(false);
    treeAdverts->hide();
    lblAdvertOptionsDesc->hide();
    cmdOpenAdverts->hide();
    lblOpenStationDatabase->show();
}

void frmMain::SetDatabaseOpenState()
{
    UpdateMainCaption();
    mnuStationDBSettings->setEnabled(true);
    mnuFileImport->setEnabled(true);
    cmdScheduleAdverts->show();
    cmdScheduleAdverts->setFocus();
    treeAdverts->setEnabled(true);
    treeAdverts->show();
    lblAdvertOptionsDesc->show();
    cmdOpenAdverts->show();
    lblOpenStationDatabase->hide();
}

void frmMain::LogAction(qint32 category, qint32 eventType, const QString& action, const QString& area, qint32 success)
{
    LogActionToDirectory(category, eventType, action, area, success);
}

void frmMain::AttachRenderer()
{
    if (mRendererService)
        return;
    mRendererService = CreateGraRendSvc();
    clsRenderer = mRendererService->DefaultGraphicsRenderer();
    connect(clsRenderer.get(), &cGraphicsRenderer::FactorsChanged, this, &frmMain::clsRenderer_FactorsChanged);
    clsRenderer_FactorsChanged();
}

void frmMain::AttachDirectory(IDirectory* directory)
{
    disconnectDirectory();
    clsVMDirectoryLocal = directory;
    if (!directory)
        return;
    connect(directory, &IDirectory::ContactLogin, this, &frmMain::clsVMDirectoryLocal_ContactLogin);
    connect(directory, &IDirectory::ContactLoginRequest, this, &frmMain::clsVMDirectoryLocal_ContactLoginRequest,
            Qt::DirectConnection);
    connect(directory, &IDirectory::ContactLogout, this, &frmMain::clsVMDirectoryLocal_ContactLogout);
    connect(directory, &IDirectory::SecurityKeyInserted, this, &frmMain::clsVMDirectoryLocal_SecurityKeyInserted,
            Qt::DirectConnection);
    connect(directory, &IDirectory::SecurityKeyRemoved, this, &frmMain::clsVMDirectoryLocal_SecurityKeyRemoved,
            Qt::DirectConnection);
}

void frmMain::disconnectDirectory()
{
    if (clsVMDirectoryLocal)
        disconnect(clsVMDirectoryLocal.data(), nullptr, this, nullptr);
    clsVMDirectoryLocal.clear();
}

void frmMain::setCurrentUser(const std::shared_ptr<IDirectoryEntry>& user)
{
    if (clsCurrentUser)
        disconnect(clsCurrentUser.get(), nullptr, this, nullptr);
    clsCurrentUser = user;
    if (clsCurrentUser)
        connect(clsCurrentUser.get(), &IDirectoryEntry::PreferencesChanged, this,
                &frmMain::clsCurrentUser_PreferencesChanged);
}

void frmMain::clsVMDirectoryLocal_ContactLogin()
{
    if (!clsVMDirectoryLocal)
        return;
    setCurrentUser(clsVMDirectoryLocal->CurrentUser());
    picMainTabs->show();
    mnuView->setEnabled(true);
    mnuTools->setEnabled(true);
    if (clsCurrentUser) {
        const IUserRights& r = clsCurrentUser->UserRights();
        const bool settings = r.CanChangeSettings();
        mnuUsersChangePassword->setEnabled(r.CanChangePassword());
        mnuDirectorySettings->setEnabled(r.CanChangeDirectorySettings());
        mnuSettings->setEnabled(r.CanAdministerStationDatabase() || settings || r.CanChangeDirectorySettings());
        mnuDirectoryLog->setEnabled(settings);
        mnuAudioSettings->setEnabled(settings);
        mnuCorvaneSettings->setEnabled(settings);
        mnuAWMaint->setEnabled(settings);
        mnuDBMaint->setEnabled(r.CanAdministerStationDatabase() && gDatabaseMaintenanceAllowed);
    }
    LoadSettings();
    picMainTabs->setCurrentIndex(0);
    UpdateMainCaption();
}

void frmMain::clsVMDirectoryLocal_ContactLoginRequest(IDirectoryEntry* entry, bool& cancel)
{
    if (entry && !entry->UserRights().CanEditScheduledLog()) {
        platform::Ui().MsgBox(
            "You do not have the correct Permissions to Edit the Scheduled Log so you cannot use the Breakfill",
            platform::vbExclamation, StartupFN::ProgramTitle);
        cancel = true;
    }
}

void frmMain::clsVMDirectoryLocal_ContactLogout()
{
    if (Unloading)
        return;
    cmdOpenAdverts->setEnabled(false);
    treeAdverts->clear();
    cmdOpenAudio->setEnabled(false);
    treeAudio->clear();
    if (clsVMDirectoryLocal && clsVMDirectoryLocal->CurrentUser())
        clsVMDirectoryLocal->LogOut();
    setCurrentUser(nullptr);
    if (mPad)
        mPad->hide();
    LoadSettings();
    mnuView->setEnabled(false);
    mnuTools->setEnabled(false);
    mnuSettings->setEnabled(false);
    mnuDirectoryLog->setEnabled(false);
    picMainTabs->hide();
    UpdateMainCaption();
}

void frmMain::clsVMDirectoryLocal_SecurityKeyInserted(const QString&, const QString& userName, bool& switchUser)
{
    if (!clsVMDirectoryLocal || !clsVMDirectoryLocal->CurrentUser())
        return;
    if (switchUser) {
        if (platform::Ui().MsgBox("Do you want to Logout and Log in as '" + userName + "'?",
                                  platform::vbYesNo | platform::vbQuestion, StartupFN::ProgramTitle) == platform::vbNo)
            switchUser = false;
    } else if (userName.compare(clsVMDirectoryLocal->CurrentUser()->LoginName(), Qt::CaseInsensitive) == 0) {
        LoadSettings();
    }
}

void frmMain::clsVMDirectoryLocal_SecurityKeyRemoved(const QString&, bool& logOut)
{
    if (platform::Ui().MsgBox("Do you want to Logout?", platform::vbYesNo | platform::vbQuestion,
                              StartupFN::ProgramTitle) == platform::vbNo) {
        LoadSettings();
        logOut = false;
    }
}

void frmMain::clsCurrentUser_PreferencesChanged(qint32 kinds, const QString& name)
{
    if (!clsCurrentUser)
        return;
    const bool colourName = name.isEmpty() || name.compare(ColourPreferences::BackColour, Qt::CaseInsensitive) == 0 ||
                            name.compare(ColourPreferences::TextColour, Qt::CaseInsensitive) == 0 ||
                            name.compare(ColourPreferences::InnerTextColour, Qt::CaseInsensitive) == 0;
    if ((kinds == 0 || (kinds & 4)) && colourName && mRendererService && clsRenderer) {
        auto preset = mRendererService->NewGraphicsRenderer();
        preset->UsePresetFactors(ColourPreferences::DefaultPreset);
        auto read = [this](const char* key, qint64 def) {
            bool ok = false;
            const qint64 v = clsCurrentUser->ReadSetting(key, QString::number(def)).toLongLong(&ok);
            return ok ? v : def;
        };
        const qint64 back = read(ColourPreferences::BackColour, preset->MainColour());
        const qint64 text = read(ColourPreferences::TextColour, qint64(preset->TextColour()));
        const qint64 innerText = read(ColourPreferences::InnerTextColour, qint64(preset->InnerTextColour()));
        if (back != clsRenderer->MainColour() || text != qint64(clsRenderer->TextColour()) ||
            innerText != qint64(clsRenderer->InnerTextColour())) {
            clsRenderer->SetRaiseEvents(false);
            clsRenderer->SetTextColour(OLE_COLOR(text));
            clsRenderer->SetInnerTextColour(OLE_COLOR(innerText));
            clsRenderer->SetRaiseEvents(true);
            clsRenderer->SetToColour(qint32(back));
        }
    }
    if ((kinds == 0 || (kinds & 1)) && (name.isEmpty() || name.compare("Language", Qt::CaseInsensitive) == 0)) {
        LocalisationFN::SetLanguageByCountry(clsCurrentUser->LanguageCode());
        LocalisationFN::TranslateControls(this);
    }
}

void frmMain::clsRenderer_FactorsChanged()
{
    if (!clsRenderer)
        return;
    const quint32 main = quint32(clsRenderer->MainColour());
    const quint32 inner = quint32(clsRenderer->InnerColour());
    const quint32 text = quint32(clsRenderer->TextColour());
    setBack(picPlayers, main);
    setBack(picAdverts, inner);
    for (QLabel* l : {lblAdvertOptionsDesc, lblOpenStationDatabase}) {
        setBack(l, inner);
        setText(l, text);
    }
    setBack(picMainTabs, inner);
    update();
}
