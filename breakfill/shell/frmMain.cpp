/*
 * Builds the main window and carries the program from start to end. The constructor makes the
 * menus, docked tab area, client area and players bar, and Load() then starts the services in
 * order, logs in and opens a station database. The directory's log-in and log-out signals decide
 * which menu entries, pages and trees can be used; LoadSettings() rebuilds the trees. Colours run
 * from the user's preferences into the shared renderer, whose FactorsChanged signal repaints the
 * widgets. Unload() takes everything down once, whether reached from closeEvent(), the destructor
 * or a failed start.
 */
#include "breakfill/shell/frmMain.h"

#include "platform/base/DataRoot.h"

#include "breakfill/adverts/HotKeyRoute.h"
#include "breakfill/adverts/cAdvertDatabase.h"
#include "breakfill/players/hardware/HardwarePlayerLines.h"
#include "breakfill/players/hardware/HardwareSettingsFN.h"
#include "services/Globals.h"
#include "services/LocalisationFN.h"
#include "services/Tools4_Common.h"
#include "services/Tools4_DirectoryEvents.h"
#include "services/Tools4_Startup.h"
#include "services/modCommandLine.h"
#include "services/modDebug.h"
#include "services/modUpdateInformation.h"
#include "breakfill/shell/AudioPlayer_FN.h"
#include "breakfill/shell/ColourPreferences.h"
#include "breakfill/shell/DirectoryLists.h"
#include "breakfill/shell/MainMenusFN.h"
#include "breakfill/shell/MainPictures.h"
#include "breakfill/shell/MainTreesFN.h"
#include "breakfill/shell/StartupFN.h"
#include "controls/dialogs/modGoodInputBox.h"
#include "breakfill/shell/frmMainLayout.h"
#include "breakfill/playlog_reports/copyright/CopyrightReportFN.h"
#include "breakfill/reports/frmPrintPreview.h"
#include "breakfill/adverts/BreakfillFN.h"
#include "breakfill/adverts/cAdvertDatabase.h"
#include "breakfill/adverts/frmDatabaseSettings.h"
#include "breakfill/adverts/frmImportDatabase.h"
#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/directory/frmQuickWebBrowser.h"
#include "breakfill/cart_editor/FluvoEditFN.h"
#include "breakfill/cart_editor/frmFluvoEditLayout.h"
#include "breakfill/adverts/frmAdvert.h"
#include "breakfill/playlog_reports/PlayLogWindowsFN.h"
#include "breakfill/playlog_reports/ReconciliationFN.h"
#include "breakfill/playlog_reports/frmPlayLogsOptions.h"
#include "breakfill/audio_import/frmImportAudio.h"
#include "breakfill/directory/AdvertWindowHooks.h"
#include "breakfill/directory/ContactWindowsFN.h"
#include "breakfill/directory/frmContact.h"
#include "breakfill/directory/frmHTMLPrintPreview.h"
#include "breakfill/players/AudioManipulation_FN.h"
#include "breakfill/players/AudioPlayer_FN_Recording.h"
#include "breakfill/players/frmAudioBrowser.h"
#include "breakfill/players/frmPad.h"
#include "breakfill/players/uAudioBrowser.h"
#include "breakfill/players/uPad.h"
#include "breakfill/players/frmPlayers.h"
#include "breakfill/directory/frmDirectoryHistory.h"
#include "breakfill/directory/frmSupportFile.h"
#include "breakfill/directory/frmWebBrowser.h"
#include "breakfill/reports/ReportWindowsFN.h"
#include "breakfill/reports/Report_FN.h"
#include "breakfill/reports/frmAdvertsReportOptions.h"
#include "breakfill/reports/frmScheduledLogReportOptions.h"
#include "breakfill/scheduling/frmAdLogViewer.h"
#include "breakfill/scheduling/frmBreakFinder.h"
#include "breakfill/scheduling/frmSchedule.h"
#include "services/ChildWindows.h"
#include "services/WindowClosing.h"
#include "breakfill/shell/frmDatePicker.h"
#include "breakfill/shell/frmDateRangePicker.h"
#include "controls/render/HoverAccessKeys.h"
#include "controls/render/uPanel.h"
#include "controls/render/uTabStrip.h"
#include "platform/base/TestPoints.h"
#include "platform/audio/IAudioPlayers.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "breakfill/shell/frmAbout.h"
#include "breakfill/shell/frmChangePassword.h"
#include "breakfill/shell/frmCustomise.h"
#include "breakfill/shell/frmLogIn.h"
#include "breakfill/shell/frmSplash.h"
#include "breakfill/shell/SettingsMenuFN.h"
#include "controls/dialogs/DialogLook.h"
#include "services/WindowFonts.h"
#include "controls/render/cGraRendSvc.h"
#include "controls/render/cGraphicsRenderer.h"
#include "platform/directory/IDirectory.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/stationdb/IStationDatabaseList.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QSqlDatabase>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtMath>
#include <algorithm>
#include <unordered_set>
#include <QTextStream>
#include <QUrl>
#include <QDomDocument>

#if __has_include("breakfill/scheduling/ScheduleRun.h")
#include "breakfill/scheduling/ScheduleRun.h"
// Tested in scheduleRun(): without the header the method still checks the user's right, but then
// writes a trace line and returns esOk instead of scheduling.
#define BF_HAVE_SCHEDULE_RUN 1
#endif

// Kept in twips, not pixels, with its origin at 0, 0. resizeEvent() refreshes it from the client
// area, or from the window itself while there is no client area yet.
tyRect gMainClientRect;
// Read at each log-in when the menu entries are switched, so a value set while somebody is logged
// in reaches those entries at the next log-in. The support file window is given the current value
// each time it is opened.
bool frmMain::gDatabaseMaintenanceAllowed = false;

namespace {

// A key that moves a tree to another node: the arrows and page keys, and a letter that finds
// a node by its text. Tab, Enter and Escape only pass through.
bool TreeKeyChoosesANode(const QKeyEvent& key)
{
    // The default branch goes by the text the key types. A function key types none and gives
    // false, a control character is not printable and gives false, and the letter "b" gives true
    // because the tree may have jumped to a node that starts with it.
    switch (key.key()) {
    case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Left: case Qt::Key_Right:
    case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Space:
        return true;
    case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Escape:
        return false;
    default:
        return !key.text().isEmpty() && key.text().at(0).isPrint();
    }
}


// Where a tree node keeps the store's identity of its saved set.
constexpr int kIdentityRole = Qt::UserRole + 4;

// Points at the window without owning it. The constructor sets it and the destructor clears it, so
// Default() gives null before the first window is made and after it has gone.
frmMain* gDefault = nullptr;

// Changes the Window role in a copy of the widget's palette and puts the copy back, so its other
// roles keep their colours. The trees paint with other roles and get their palette in
// clsRenderer_FactorsChanged().
void setBack(QWidget* w, quint32 bgr)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, cGeneralFunctions::ToQColor(bgr));
    w->setPalette(p);
    // A child widget leaves its background to its parent unless auto-fill is on; without this line
    // the colour just set would not show.
    w->setAutoFillBackground(true);
}

// Sets WindowText, the role a label draws its text with. It changes the text colour alone, so a
// label that needs both colours goes through setBack() as well.
void setText(QWidget* w, quint32 bgr)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, cGeneralFunctions::ToQColor(bgr));
    w->setPalette(p);
}

// Docked bars have no title bar of their own.
QWidget* noTitleBar(QWidget* dock)
{
    // An empty widget of no size takes the title bar's place. A null pointer would not do: Qt
    // takes it as a request for the standard title bar.
    auto* bar = new QWidget(dock);
    bar->setFixedSize(0, 0);
    return bar;
}

} // namespace

// The client area: child windows over the painted background, drawn in one copy.
class cMdiClient : public QMdiArea {
public:
    using QMdiArea::QMdiArea;
    // Takes a new logo and has the area painted again. The background is not composed here but at
    // the next paint, so several changes in a row cost one composition.
    void SetLogo(const QImage& logo)
    {
        mLogo = logo;
        // An empty image is 0 x 0, which differs from the size of a viewport that can be seen, so
        // the next paintEvent() composes the background again with the new logo.
        mBackground = {};
        viewport()->update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The composed picture is kept per viewport size: a repaint at 800 x 600 draws the kept
        // copy, while a change to 801 x 600 composes it anew. Background() has to return an image
        // of exactly the size asked for, or each paint would compose it again.
        if (mBackground.size() != viewport()->size())
            mBackground = MainPictures::Background(viewport()->size(), mLogo);
        QPainter p(viewport());
        p.drawImage(0, 0, mBackground);
    }

private:
    // Kept beside the finished background because a change of size needs the logo once more.
    QImage mLogo;
    QImage mBackground;
};

namespace {

// The cart editor goes no narrower than it is built: the main window opens wide enough for an
// editor's frame in its client area, or maximised where the screen is too narrow for that.
void makeRoomForEditor(frmMain& main)
{
    // A maximised window cannot be widened, so it is left as it is. The sums below use the frame
    // and viewport as they are on the screen, which is why Load() calls this after show().
    if (!main.MDIClient || main.isMaximized())
        return;
    const int frame = 2 * main.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, main.MDIClient) + 2;
    // How many pixels the client area lacks. If the editor's inner width comes to 1000 pixels and
    // a sub-window frame is 4 wide, the frame adds 2 * 4 + 2 = 10; with a viewport of 900 the
    // window is 110 short. Zero or less means the editor already fits.
    const int shortBy = Twips::ToPixelsX(frmFluvoEditLayout::kInnerWidth) + frame - main.MDIClient->viewport()->width();
    if (shortBy <= 0)
        return;
    const QRect free = main.screen() ? main.screen()->availableGeometry() : QRect();
    // The window system's own border, left and right together. It has to be added by hand because
    // width() and resize() count the inside of the window only.
    const int border = main.frameGeometry().width() - main.width();
    // Continuing the example, a window of 1024 pixels with a border of 16 would need 1024 + 110 +
    // 16 = 1150. On a screen with 1100 free it is maximised instead, as it is when the screen's
    // free area is not known.
    if (free.isEmpty() || main.width() + shortBy + border > free.width()) {
        main.showMaximized();
        return;
    }
    main.resize(main.width() + shortBy, main.height());
    // Kept on the screen.
    const int right = main.frameGeometry().x() + main.width() + border;
    // The variable right is the first pixel past the frame, while QRect::right() is the last pixel
    // inside, hence the 1. With free.right() at 1919 and a frame from 900 to 2050, the window
    // moves left by 2050 - 1919 - 1 = 130, to 770. It stops at the screen's left edge.
    if (right > free.right() + 1)
        main.move(std::max(free.left(), main.x() - (right - free.right() - 1)), main.y());
}

} // namespace

// Makes widgets and hands out callbacks, but starts no service: the renderer, the directory, the
// audio engine and the players come with Load(). Until then those members are unset, and the
// methods that use them test for it.
frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    // Set before buildWindow(), so code reached while the window is being built already finds it
    // through Default().
    gDefault = this;
    // The windows of their own the program opens stay above this one.
    ChildWindows::SetMainWindow(this);
    setObjectName("frmMain");
    setWindowTitle(StartupFN::MainWindowCaption);
    buildWindow();
    // The players' hot keys first, wherever the focus is in the window; a child window with
    // a route of its own keeps it.
    HotKeyRoute::Attach(this, QString());
}

frmMain::~frmMain()
{
    // Covers a window destroyed without having been closed. After a finished Unload() the call
    // returns at once.
    Unload();
    // Another window may have been made since and taken the place; its pointer must not be wiped
    // by an older one going.
    if (gDefault == this)
        gDefault = nullptr;
}

// May be null, before the window is made and after it is destroyed, so callers have to test the
// result.
frmMain* frmMain::Default()
{
    return gDefault;
}

void frmMain::buildWindow()
{
    // Comes first because Entry() finds only what buildMenus() has stored. The entry used next,
    // and those connectMenus() ties up, are used without a test, so their names must be in the
    // menu table.
    buildMenus();
    // Shown only while the hardware manager runs where no icon can bring it back.
    Entry("mnuHardwareManager")->setVisible(false);
    MDIClient = new cMdiClient(this);
    MDIClient->setObjectName("MDIClient");
    // A child window larger than the area (the cart editor goes no narrower than it is built)
    // is scrolled to rather than cut off.
    MDIClient->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MDIClient->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(MDIClient);
    // Document windows (adverts, contacts) open in the client area; they reach each other
    // and the date picker through these.
    ChildWindows::SetClientArea(MDIClient);
    WatchAccessKeysInsideMainWindow();
    BreakfillFN::SetMainWindow(this);
    AdvertWindowHooks::Install();
    {
        // The advert window's "Import Audio" puts a file the user chooses into its main cart.
        frmAdvert::Hooks hooks = frmAdvert::CurrentHooks();
        hooks.importIntoCart = [](const QString& cart, QWidget*) {
            // The import is given local variables. Whatever it writes into them ends here, and the
            // advert window gets back nothing but true or false.
            QString target = cart;
            bool option = true;
            QString text;
            return AudioManipulation_FN::ImportAudioIntoCart(target, QString(), nullptr, nullptr, option, text);
        };
        // The hooks are read, changed in one member and put back. Building a fresh set instead
        // would drop what AdvertWindowHooks::Install() and the neighbouring blocks have put in.
        frmAdvert::SetHooks(hooks);
    }
    {
        // The advert window's cart buttons choose through the program's audio browser.
        frmAdvert::Hooks hooks = frmAdvert::CurrentHooks();
        hooks.chooseCart = [](const QString& current, QWidget* owner) {
            const QPointer<frmAudioBrowser> browser(frmAudioBrowser::Shared());
            if (!browser)
                return QString();
            browser->SetDescription("Which Cart do you want to assign to this Advert?");
            // The advert window waits, out of reach, while the browser is up; the program may
            // close meanwhile, with both windows.
            const QPointer<QWidget> waiting(owner);
            if (waiting)
                waiting->setEnabled(false);
            QString initial = current;
            // Zero here, where the report options' cart chooser passes 1. The advert window is
            // therefore put out of reach by hand, with setEnabled() before the call and again
            // after it.
            qint32 modal = 0;
            const QString chosen = AudioManipulation_FN::BrowseForCart(initial, modal);
            if (waiting) {
                // Enabled before it is activated and focused, because a disabled widget does not
                // accept the focus.
                waiting->setEnabled(true);
                waiting->activateWindow();
                waiting->setFocus();
            }
            // The browser is shared with other callers, so the question meant for adverts is taken
            // off again once the choice is over.
            if (browser)
                browser->SetDescription(QString());
            return chosen;
        };
        frmAdvert::SetHooks(hooks);
    }
    {
        // The advert window's play history: a play-logs report of its main cart.
        frmAdvert::Hooks hooks = frmAdvert::CurrentHooks();
        hooks.showPlayHistory = [](const QString& cart, QWidget*) {
            const qint32 today = cTimeFunctions::NowDateTime().Date;
            // The range offered is the whole of yesterday. With today as day 45000 it runs from
            // second 0 of day 44999 to 86399.99 of the same day, and the user may go as far as the
            // last second of day 45001. A cancelled dialog opens no report.
            tyDateTime start{today - 1, 0}, end{today - 1, 86399.99f};
            if (frmDateRangePicker::SelectDateRange(start, end, tyDateTime{36892, 0}, tyDateTime{today + 1, 86399}))
                PlayLogWindowsFN::ShowCartPlays(cart, start, end);
        };
        frmAdvert::SetHooks(hooks);
    }
    frmDatabaseSettings::Install();
    // The import's results page opens in the program's HTML preview, which deletes its file.
    frmImportDatabase::SetResultsViewer([](const QString& file, QWidget* owner) -> QWidget* {
        frmHTMLPrintPreview* preview = frmHTMLPrintPreview::DefaultInstance();
        preview->AddFileToDelete(file);
        preview->PrintPreviewFile(file, owner, false);
        return preview;
    });
    frmAdLogViewer::SetDatePicker([](const tyDateTime& start, qint32 options, QWidget* parent) {
        return frmDatePicker::SelectDate(start, options, parent);
    });
    installReportSettings();
    buildTabArea();
    connectMenus();
    // A starting size only: once the window is shown, makeRoomForEditor() may widen or maximise
    // it.
    resize(1024, 740);
}

// Turns the flat list of menu rows into nested menus. Each row carries its level, and the rows
// must come in reading order, a menu before its entries, since a row goes into the menu opened
// last at the level above.
void frmMain::buildMenus()
{
    std::vector<QMenu*> open; // the menu of each level being filled
    for (const MainMenusFN::tyMenuRow& r : MainMenusFN::Rows()) {
        // Cuts the list back to the row's own parents. After the entries of a submenu inside a top
        // menu, open holds two menus; a following row of level 1 cuts it to one, and back() is the
        // top menu again. A row may not be deeper than the number of menus open, or resize() would
        // fill the gap with null pointers.
        open.resize(size_t(r.Level));
        QAction* action = nullptr;
        // A row of level 0 becomes a menu on the bar whether or not it is marked as a submenu.
        // Further down, the mark decides, and then a caption of "-" gives a separator.
        if (r.Level == 0) {
            QMenu* m = menuBar()->addMenu(r.Caption);
            m->setObjectName(r.Name);
            open.push_back(m);
            action = m->menuAction();
        } else if (r.Submenu) {
            QMenu* m = open.back()->addMenu(r.Caption);
            m->setObjectName(r.Name);
            open.push_back(m);
            action = m->menuAction();
        } else if (QLatin1String(r.Caption) == QLatin1String("-")) {
            action = open.back()->addSeparator();
        } else {
            action = open.back()->addAction(r.Caption);
            // Looks at the first character, so a row without a shortcut must hold an empty string
            // and not a null pointer.
            if (*r.Shortcut)
                action->setShortcut(QKeySequence(QString::fromLatin1(r.Shortcut)));
        }
        // Separators are named and stored like the other entries, because some of them are shown
        // and hidden later: mnuImportSep with the import entries, mnuHelpBar2 with the help file.
        action->setObjectName(r.Name);
        // The name is the key for all later access. A name used twice in the table would leave
        // only its last row within reach.
        mEntries.insert(r.Name, action);
        // Must follow the insert, as setEntryEnabled() looks the action up by its name. Going
        // through it also keeps an entry off from the start when Openable() says no.
        setEntryEnabled(r.Name, r.CreatedEnabled);
    }
    // These four have to be menus in the table, since menu() is null for a plain entry and for a
    // separator. The members that follow are shortcuts to entries other code switches or triggers
    // directly.
    mnuFile = Entry("mnuFile")->menu();
    mnuView = Entry("mnuView")->menu();
    mnuTools = Entry("mnuTools")->menu();
    mnuHelp = Entry("mnuHelp")->menu();
    mnuChangeStationDatabase = Entry("mnuChangeStationDatabase");
    mnuStationDBSettings = Entry("mnuStationDBSettings");
    mnuImportSep = Entry("mnuImportSep");
    mnuFileImport = Entry("mnuFileImport");
    mnuImportDatabase = Entry("mnuImportDatabase");
    mnuSettings = Entry("mnuSettings");
    mnuCorvaneSettings = Entry("mnuCorvaneSettings");
    mnuAudioSettings = Entry("mnuAudioSettings");
    mnuAWMaint = Entry("mnuAWMaint");
    mnuDBMaint = Entry("mnuDBMaint");
    mnuDirectoryLog = Entry("mnuDirectoryLog");
    mnuDirectorySettings = Entry("mnuDirectorySettings");
    mnuUsersChangePassword = Entry("mnuUsersChangePassword");
    mnuHelpContents = Entry("mnuHelpContents");
    mnuHelpSearch = Entry("mnuHelpSearch");
    mnuHelpBar2 = Entry("mnuHelpBar2");
    mnuUpdateInfo = Entry("mnuUpdateInfo");
    mnuExit = Entry("mnuExit");

    // The trees' right-click menu and the advert pop-up are never on the menu bar.
    mnuReportPopup = new QMenu("mnuReportPopup", this);
    mnuReportPopup->setObjectName("mnuReportPopup");
    // The Tag property carries the choice back to treeMouseUp(): "0" for none, "1" for rename and
    // "2" for delete. It is set to "0" there before each showing, so an earlier choice cannot
    // count again.
    mnuReportPopup->setProperty("Tag", "0");
    mnuReportRename = mnuReportPopup->addAction("&Rename Report");
    mnuReportRename->setObjectName("mnuReportRename");
    mnuReportDelete = mnuReportPopup->addAction("&Delete Report");
    mnuReportDelete->setObjectName("mnuReportDelete");
    connect(mnuReportRename, &QAction::triggered, this, [this] { mnuReportPopup->setProperty("Tag", "1"); });
    connect(mnuReportDelete, &QAction::triggered, this, [this] { mnuReportPopup->setProperty("Tag", "2"); });
    mnuPopupAdvert = new QMenu("&Edit", this);
    mnuPopupAdvert->setObjectName("mnuPopupAdvert");
    mnuPopupAdvert->addAction("&Edit");
    mnuPopupAdvert->addSeparator();
    mnuPopupAdvert->addAction("&Delete");
}

// Gives null for a name the menu table does not have. setEntryEnabled() copes with that; code that
// uses the result directly relies on the table holding the name.
QAction* frmMain::Entry(const QString& name) const
{
    return mEntries.value(name, nullptr);
}

// The one way entries are switched after log-in, log-out, recording and database changes. A caller
// can ask for an entry to be on but cannot force it.
void frmMain::setEntryEnabled(const char* name, bool enabled)
{
    QAction* a = Entry(name);
    if (!a)
        return;
    // Both sides must agree: asked for with true, an entry for which Openable() gives false still
    // stays grey. Asked for with false, it is off in either case.
    const bool on = enabled && MainMenusFN::Openable(name);
    a->setEnabled(on);
    // For a menu the action and the menu behind it are separate objects, so both are switched to
    // keep them in step.
    if (a->menu())
        a->menu()->setEnabled(on);
}

void frmMain::buildTabArea()
{
    using namespace frmMainLayout;
    // The name serves twice, as the widget's object name and as the key under which frmMainLayout
    // keeps its first position. A widget renamed here needs the same name there. These positions
    // hold until the layOut methods compute the real ones.
    auto place = [](QWidget* w, const char* name) {
        w->setObjectName(name);
        const tyArea r = Place(name);
        w->setGeometry(r.ToPixels());
    };
    // Makes a page inside the tab area. Its event filter brings the page's own size changes to
    // eventFilter(), which then places the page's children.
    auto page = [&](const char* name) {
        auto* w = new QWidget(picMainTabs);
        place(w, name);
        w->installEventFilter(this);
        return w;
    };
    // The trees' texts fit the tab area in the windows' own font, whatever the program's is.
    const QFont tahoma = WindowFonts::WindowFont();

    dockMainTabs = new QDockWidget(this);
    dockMainTabs->setObjectName("dockMainTabs");
    dockMainTabs->setTitleBarWidget(noTitleBar(dockMainTabs));
    dockMainTabs->setFeatures(QDockWidget::NoDockWidgetFeatures);
    picMainTabs = new QWidget(dockMainTabs);
    picMainTabs->setObjectName("picMainTabs");
    // Fixed, so a wider main window gives all its extra room to the client area;
    // makeRoomForEditor() counts on that. It is also why the texts of the trees have to be fitted
    // to the space there is.
    picMainTabs->setFixedWidth(Twips::ToPixelsX(TabAreaWidth));
    picMainTabs->setMinimumHeight(Twips::ToPixelsY(1000)); // the strip's own least height
    picMainTabs->installEventFilter(this);
    dockMainTabs->setWidget(picMainTabs);
    addDockWidget(Qt::LeftDockWidgetArea, dockMainTabs);

    tbsMain = new uTabStrip(picMainTabs);
    place(tbsMain, "tbsMain");
    // Tabs are counted from 1. tbsMain_Click() maps 1 to 4 to the adverts, contacts, audio and
    // websites pages and tests for 2 and 4 when it wants a directory list, so a change of order
    // here has to be made there too.
    tbsMain->SetTabs(4);
    tbsMain->SetTabCaption(1, "Adverts");
    tbsMain->SetTabCaption(2, "Contacts / Users");
    tbsMain->SetTabCaption(3, "Audio");
    tbsMain->SetTabCaption(4, "Websites");
    tbsMain->SetTabOrientation(tsoLeft);
    tbsMain->SetFont(QFont("Arial", 8));
    connect(tbsMain, &uTabStrip::Click, this, &frmMain::tbsMain_Click);

    picAdverts = page("picAdverts");
    lblAdvertOptionsDesc = new QLabel("Advert Options:", picAdverts);
    place(lblAdvertOptionsDesc, "lblAdvertOptionsDesc");
    lblAdvertOptionsDesc->setFont(tahoma);
    treeAdverts = new QTreeWidget(picAdverts);
    place(treeAdverts, "treeAdverts");
    cmdScheduleAdverts = new uPanel(picAdverts);
    place(cmdScheduleAdverts, "cmdScheduleAdverts");
    cmdScheduleAdverts->SetStyle(p3sButton);
    cmdScheduleAdverts->SetPicture(QPixmap::fromImage(MainPictures::SchedulePicture()));
    cmdOpenAdverts = new uPanel(picAdverts);
    place(cmdOpenAdverts, "cmdOpenAdverts");
    cmdOpenAdverts->SetStyle(p3sButton);
    cmdOpenAdverts->SetCaption("Open >");
    lblOpenStationDatabase = new QLabel("Click here to Select Database", picAdverts);
    place(lblOpenStationDatabase, "lblOpenStationDatabase");
    lblOpenStationDatabase->setAlignment(Qt::AlignCenter);
    lblOpenStationDatabase->setCursor(Qt::PointingHandCursor);
    // A plain label has no click signal, so eventFilter() watches it and turns the release of a
    // mouse button into the "change station database" entry.
    lblOpenStationDatabase->installEventFilter(this);

    picContacts = page("picContacts");
    DirectoryContactsList = new uDirectoryList(uDirectoryList::dlContacts, picContacts);
    DirectoryContactsList->setObjectName("DirectoryContactsList");

    picAudiowall = page("picAudiowall");
    lblAudioOptionsDesc = new QLabel("Audio Options:", picAudiowall);
    place(lblAudioOptionsDesc, "lblAudioOptionsDesc");
    lblAudioOptionsDesc->setFont(tahoma);
    treeAudio = new QTreeWidget(picAudiowall);
    place(treeAudio, "treeAudio");
    cmdOpenAudio = new uPanel(picAudiowall);
    place(cmdOpenAudio, "cmdOpenAudio");
    cmdOpenAudio->SetStyle(p3sButton);
    cmdOpenAudio->SetCaption("Open >");

    picWebsites = page("picWebsites");
    DirectoryWebsitesList = new uDirectoryList(uDirectoryList::dlWebsites, picWebsites);
    DirectoryWebsitesList->setObjectName("DirectoryWebsitesList");

    for (QTreeWidget* tree : {treeAdverts, treeAudio}) {
        tree->setHeaderHidden(true);
        tree->setIconSize(QSize(16, 16));
        tree->setFont(tahoma);
        tree->setIndentation(14);
        // Every node is one line beside a 16-pixel picture: the tree need not measure each.
        tree->setUniformRowHeights(true);
        // Long node texts scroll instead of being cut.
        tree->setTextElideMode(Qt::ElideNone);
        tree->header()->setStretchLastSection(false);
        // The column is as wide as its widest shown node (sizeTreeColumn), so long texts
        // scroll: measured from the texts' widths, not by laying out every node again at
        // each change as the header's own sizing to contents would.
        tree->header()->setSectionResizeMode(QHeaderView::Fixed);
        // An item view gets its mouse events on the viewport, and the viewport's size is what the
        // texts are fitted to, so the filter goes on it. Key events go to the tree itself, which
        // therefore gets the same filter separately below.
        tree->viewport()->installEventFilter(this);
    }
    connect(treeAdverts, &QTreeWidget::itemClicked, this, [this] { treeNodeClick(treeAdverts, cmdOpenAdverts); });
    connect(treeAudio, &QTreeWidget::itemClicked, this, [this] { treeNodeClick(treeAudio, cmdOpenAudio); });
    // A node reached with the keys counts as clicked ("Open >" follows it); a node chosen by
    // the program (the trees rebuilt) does not.
    treeAdverts->installEventFilter(this);
    treeAudio->installEventFilter(this);
    // A double click skips the "Open >" button and whatever state it is in. Both ways meet in
    // openNode(), which checks the node itself.
    connect(treeAdverts, &QTreeWidget::itemDoubleClicked, this, [this] { OpenAdvertsNode(); });
    connect(treeAudio, &QTreeWidget::itemDoubleClicked, this, [this] { OpenAudioNode(); });
    connect(cmdOpenAdverts, &uPanel::Click, this, &frmMain::OpenAdvertsNode);
    connect(cmdOpenAudio, &uPanel::Click, this, &frmMain::OpenAudioNode);
    connect(cmdScheduleAdverts, &uPanel::Click, this, [this] { showSchedule(false); });
    connect(DirectoryContactsList, &uDirectoryList::OpenContact, this, [](const std::shared_ptr<IDirectoryEntry>& c) {
        ContactWindowsFN::ShowContactWindow(c, true);
    });
    // Printed from a window of its own, which goes again afterwards even when it was open.
    connect(DirectoryContactsList, &uDirectoryList::PrintContact, this, [](const std::shared_ptr<IDirectoryEntry>& c) {
        // The window can be null, and then nothing is printed. Otherwise it is printed without
        // being brought up, and closed straight after.
        if (frmContact* window = ContactWindowsFN::ShowContactWindow(c, false)) {
            window->PrintContact();
            ChildWindows::Close(window);
        }
    });
    // Web-site windows come with the directory's windows.
    connect(DirectoryContactsList, &uDirectoryList::SendMail, this, [](const std::shared_ptr<IDirectoryEntry>& c) {
        // A contact without a mail address does nothing here, rather than opening an empty
        // message.
        const QString address = DirectoryListsFN::MailAddress(c.get());
        if (!address.isEmpty())
            platform::Ui().OpenUrl(QUrl("mailto:" + address));
    });
    connect(DirectoryWebsitesList, &uDirectoryList::OpenWebsite, this,
            [](const IDirectoryWebsite& site) { WebWindowsFN::ShowWebsiteWindow(site); });

    dockPlayers = new QDockWidget(this);
    dockPlayers->setObjectName("dockPlayers");
    dockPlayers->setTitleBarWidget(noTitleBar(dockPlayers));
    dockPlayers->setFeatures(QDockWidget::NoDockWidgetFeatures);
    picPlayers = new QWidget(dockPlayers);
    picPlayers->setObjectName("picPlayers");
    picPlayers->setFixedHeight(Twips::ToPixelsY(PlayersHeight));
    picPlayers->installEventFilter(this);
    dockPlayers->setWidget(picPlayers);
    // The bar's own height, not one the window's layout takes a separator's pixel from.
    dockPlayers->setFixedHeight(picPlayers->height());
    // Both bottom corners go to the bottom dock, so the players bar runs the full width of the
    // window and the tab area ends above it. By default the left corner would belong to the left
    // dock.
    setCorner(Qt::BottomLeftCorner, Qt::BottomDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::BottomDockWidgetArea);
    addDockWidget(Qt::BottomDockWidgetArea, dockPlayers);
}

void frmMain::connectMenus()
{
    // Ties a handler to an entry by name. The window is given as the connection's context, so a
    // handler that captured it is dropped when the window is destroyed. The name must exist in the
    // menu table.
    auto on = [this](const char* name, auto handler) { connect(Entry(name), &QAction::triggered, this, handler); };
    on("mnuPrinterSetup", [] {
        QPrinter printer;
        platform::Ui().ChoosePrinter(printer, "Printer Setup");
    });
    // The windows that work on the database go first. If one refuses to close, no other database
    // is asked for and the present one stays open.
    on("mnuChangeStationDatabase", [this] {
        if (CloseDBWindows())
            OpenBFDatabase({}, true);
    });
    on("mnuLogin", [this] { LoginAsDifferentUser(); });
    on("mnuExit", [this] { close(); });
    on("mnuAdvertsSend", [this] { showSchedule(false); });
    on("mnuAdvertsRemove", [this] { showSchedule(true); });
    on("mnuAdvertsViewLogs", [this] {
        auto* viewer = new frmAdLogViewer(this);
        ChildWindows::ShowInFront(viewer);
    });
    // LoadSettings() is handed over as a callback, so changed audio settings can reach the players
    // bar and the trees without the settings code knowing this window.
    on("mnuAudioSettings", [this] { SettingsMenuFN::AudioSettings(this, [this] { LoadSettings(); }); });
    on("mnuGlobalAudiowallSettings", [this] { SettingsMenuFN::GlobalAudiowallSettings(this); });
    on("mnuFileLocations", [this] {
        SettingsMenuFN::FileLocations(this, clsRenderer && clsRenderer->MainColour() != 0);
    });
    on("mnuAdvertDBSettings", [] {
        if (Globals().gAdvertDatabase)
            Globals().gAdvertDatabase->DisplaySettings();
    });
    on("mnuImportDatabase", [this] { frmImportDatabase::ShowImportWindow(this); });
    on("mnuViewHistory", [this] { viewHistoryLogFile(); });
    on("mnuViewLogFiles", [] {
        // Qt leaves the folder of an empty file name undefined, so the name itself is tested
        // before the folder counts. The folder is opened only if it is there; in the other cases a
        // message says so.
        const QString folder = QFileInfo(Globals().gApplicationLogFile).absolutePath();
        if (!Globals().gApplicationLogFile.isEmpty() && QFileInfo(folder).isDir())
            platform::Ui().OpenUrl(QUrl::fromLocalFile(folder));
        else
            platform::Ui().MsgBox(MainMenusFN::NoLogFiles, platform::vbInformation, StartupFN::ProgramTitle);
    });
    on("mnuCompactAnyDatabase", [this] { compactAnyDatabase(); });
    on("mnuBackupAW", [this] { backupAudiowall(); });
    on("mnuVerifyAW", [this] { verifyAudiowall(); });
    on("mnuCorvaneSettings", [this] { SettingsMenuFN::ProgramSettings(this); });
    on("mnuCustomise", [] { frmCustomise::ShowCustomise(nullptr); });
    on("mnuHelpAbout", [this] { frmAbout::ShowAbout(this); });
    on("mnuAudioBrowser", [] {
        if (frmAudioBrowser* browser = frmAudioBrowser::Shared())
            ChildWindows::ShowInFront(browser);
    });
    on("mnuDisplayPad", [this] { DisplayDockedPad(true); });
    on("mnuHardwareManager", [] { HardwareSettingsFN::ShowHardwareManager(); });
    on("mnuQuickRecord", [] {
        QString cart;
        AudioPlayer_FN::QuickRecord(cart, QString(), 0, false);
    });
    // Needs both a set of players and a recorder. Before the audio engine is up, or on a system
    // without a recorder, the entry does nothing.
    on("mnuStopRecording", [] {
        const auto& players = Globals().gPlayers;
        if (players && players->Recorder())
            players->Recorder()->StopRecording(IAudioRecorder::arsStopKeep);
    });
    on("mnuUsersChangePassword", [this] {
        if (clsVMDirectoryLocal)
            frmChangePassword::ChangePassword(*clsVMDirectoryLocal, clsVMDirectoryLocal->CurrentUser(), this);
    });
    on("mnuDirectoryLog", [] { frmDirectoryHistory::ShowDirectoryHistory(); });
    on("mnuCreateSupportFile", [this] { frmSupportFile::ShowSupportFile(this, gDatabaseMaintenanceAllowed); });
    on("mnuStationDBSettings", [this] { SettingsMenuFN::StationDatabaseSettings(this); });
    on("mnuDirectorySettings", [] {
        const auto& dir = Globals().gDirectory;
        if (!dir)
            return;
        platform::Ui().MsgBox("Velmora Directory: " + QDir::toNativeSeparators(dir->DatabaseFolder()),
                              platform::vbInformation, StartupFN::ProgramTitle);
    });
    // One handler for two entries: contents and search both open the same file. Load() hides the
    // two when that file is missing or empty.
    const auto help = [] { platform::Ui().OpenUrl(QUrl::fromLocalFile(cGeneralFunctions::AppPath() + "/" + StartupFN::HelpFileName)); };
    on("mnuHelpContents", help);
    on("mnuHelpSearch", help);
    on("mnuUpdateInfo", [this] { updateInformation(); });
    for (const auto& [name, key] : {std::pair{"mnuForum", MainMenusFN::ForumKey},
                                    std::pair{"mnuVelmoraSupportWebsite", MainMenusFN::SupportKey},
                                    std::pair{"mnuVelmoraWebsite", MainMenusFN::HomeKey}}) {
        // A structured binding cannot be captured by a lambda before C++20, so the key is copied
        // to a plain variable first. The address itself is looked up at each click, so a change in
        // the settings file takes effect without a restart.
        const char* k = key;
        on(name, [k] { platform::Ui().OpenUrl(QUrl(MainMenusFN::WebAddress(StartupFN::SettingsFile(), k))); });
    }
}
// The common way out of Load() once tracing has begun: notes the reason, closes the trace block,
// unloads what has been loaded so far and hands the status back for the caller to return. It works
// at any stage because Unload() tests what exists.
int frmMain::endStartUp(int status, const QString& why)
{
    // A run that ends as asked, for example a good one with /QUIT, passes esOk and leaves no stop
    // reason.
    if (status != StartupFN::esOk)
        StartupFN::NoteStopReason(why);
    // Pairs with the indenting trace line near the top of Load(). A new way out of Load() that
    // does not come through here has to write an outdenting line itself.
    DebugTrace(why, dbmNormal, vmOutdent);
    Unload();
    return status;
}

// Puts a window on the list Unload() works through. Windows are deleted last loaded first, so one
// that uses another should be added after it.
void frmMain::loadWindow(QWidget* w)
{
    mLoadedWindows.emplace_back(w);
}

// Gives -1 when the program is to go on running, which includes an attended start without a
// station database, and an exit status when endStartUp() has already unloaded everything. The
// order of the steps counts: the renderer is there before the splash, the directory's signals are
// connected before anybody logs in, and the database is opened only for a logged-in user.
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
    // A first answer from the command line, needed before the tool start-up. Silent mode is added
    // to it after InitialiseTool().
    mUnattended = StartupFN::IsUnattended(commandLine);
    DebugTrace("Start frmMain:Form_Load " + commandLine, dbmNormal, vmIndent);

    // Steps 3 and 4: the screen, and one instance only.
    const QScreen* screen = QGuiApplication::primaryScreen();
    QString why;
    // Zero lets the start go on; any other value is the exit status. A computer without a primary
    // screen is tested as one of width 0.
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
    // The steps below hold up the event loop, so the splash is given its chance to paint here.
    QCoreApplication::processEvents();

    // Step 9: tool start-up.
    splash->SetCurrentAction("Loading Computer Settings");
    QString forcedProfile;
    bool createPlayout = true;
    if (!InitialiseTool(StartupFN::ToolName, 5, false, false, -1, forcedProfile, createPlayout, clsRenderer)) {
        StartupFN::NoteStopReason("Tool start-up failed: " + Tools4_Common::InitialiseToolFailure());
        splash->Unload();
        // Started from a desktop menu nobody reads standard error: the reason is shown too.
        if (QString why; !mUnattended && !platform::DataRoot::CanWrite(&why))
            platform::Ui().MsgBox(Tools4_Common::InitialiseToolFailure(), platform::vbCritical, cGeneralFunctions::AppTitle());
        return endStartUp(StartupFN::esToolStart, "Exit as InitialiseTool failed");
    }
    // Silent mode counts as unattended from this point. The log-in prompt, the sound output, the
    // showing of the window and the message boxes below go by the combined value, so it has to be
    // settled before them.
    mUnattended = mUnattended || g.gSilentMode;

    // Step 10: the application log.
    if (g.gPlayoutSystem)
        StartApplicationLog(g.gPlayoutSystem->DataPath(IPlayoutSystem::pdpData) + "/Breakfill v4", 5);

    // Step 11: the directory's events; a first start gets its first user.
    if (g.gDirectory) {
        // Comes before any log-in, so a new directory already has somebody who can log in when
        // step 24 is reached.
        StartupFN::EnsureFirstUser(*g.gDirectory);
        // Copied because the prompt belongs to the directory and is called later. It holds the
        // final value, as mUnattended is not changed again during the start.
        const bool unattended = mUnattended;
        g.gDirectory->SetCredentialPrompt(
            [unattended](const QString& product, const QString& refusal, QString& name, QString& password) {
                // The dialog presenter shows nothing where nobody can answer.
                return !unattended && frmLogIn::Ask(product, refusal, name, password);
            });
        // Connected well before step 24: it is the ContactLogin signal that colours the window,
        // switches the menu entries, fills the trees and shows the first tab.
        AttachDirectory(g.gDirectory.get());
    }
    // Step 12: the playout system's callback.
    if (g.gPlayoutSystem)
        g.gPlayoutSystem->AttachCallback(this);

    // Steps 13 to 19: audio engine and the windows of later subsystems.
    splash->SetCurrentAction("Positioning Main Window");
    splash->SetIconInfo(1, "localon", "Local Settings");
    splash->SetCurrentAction("Loading Audio Engine");
    // An unattended run plays nothing: it opens no sound output.
    if (!InitialiseAudio(-1, !mUnattended))
        return endStartUp(StartupFN::esAudio, "Exit as the audio engine did not start");
    splash->SetCurrentAction("Loading Contacts/Websites");
    DirectoryContactsList->SetDirectory(g.gDirectory.get());
    DirectoryWebsitesList->SetDirectory(g.gDirectory.get());
    splash->SetCurrentAction("Loading Audio Players");
    {
        auto* bar = new frmPlayers(g.gPlayers, picPlayers);
        // The bar asks the main window through these callbacks instead of knowing it. They capture
        // the window, which Unload() takes into account by deleting the bar before the window
        // goes.
        bar->MainMinimised = [this] { return isMinimized(); };
        bar->CurrentModalForm = [this] { return CurrentModalForm.data(); };
        bar->RecordingChanged = [this](bool recording) {
            // The two entries are opposites: while a recording runs, quick record is off and stop
            // is on, and the other way round when it ends.
            setEntryEnabled("mnuQuickRecord", !recording);
            setEntryEnabled("mnuStopRecording", recording);
        };
        if (!AudioPlayer_FN::StartupNote().isEmpty())
            bar->AddStatusMessage(AudioPlayer_FN::StartupNote());
        mPlayers = bar;
    }
    loadWindow(mPlayers);
    mAudioBrowser = frmAudioBrowser::LoadShared();
    ChildWindows::OwnByMainWindow(mAudioBrowser);
    splash->SetCurrentAction("Loading FluvoEditors");
    {
        // Callbacks through which the cart editors reach this window and its pad. They hold a
        // plain pointer to the window, so Unload() replaces the host with an empty one after
        // closing the editors.
        AudioEditor_FN::tyHost host;
        host.Unloading = [this] { return Unloading; };
        // A section the editors send to the pad: shown docked, the clip added.
        host.AddClipToPad = [this](std::shared_ptr<IHardDiskItem> clip) {
            auto* pad = qobject_cast<frmPad*>(mPad);
            // False tells the editor that the clip was not taken: there is no pad, or it could not
            // be shown. The clip is moved to the pad after all the tests, so a refusal does not
            // lose it.
            if (!pad || !pad->ctlPad || !DisplayDockedPad(true))
                return false;
            pad->TakeClip(std::move(clip));
            return true;
        };
        host.PadClipCount = [this] {
            auto* pad = qobject_cast<frmPad*>(mPad);
            return pad && pad->ctlPad ? pad->ctlPad->ItemCount() : 0;
        };
        host.ExportPadMixDown = [this](const QString& fileName, const IAudioFormat& format) {
            auto* pad = qobject_cast<frmPad*>(mPad);
            return pad && pad->ctlPad && pad->ctlPad->ExportMixDown(fileName, format, false);
        };
        AudioEditor_FN::SetHost(host);
        // The first editor is made ahead of its use once the window is up, not before it shows
        // (an editor asked for sooner is made then, as any other).
        AudioEditor_FN::InitAudioEditors(false);
        // Runs as soon as an event loop does, which may be that of a log-in box further down. The
        // start may also have failed by then and unloaded the window, hence the test inside.
        QTimer::singleShot(0, this, [this] {
            if (!mUnloaded && !Unloading)
                AudioEditor_FN::PrepareFirstEditor();
        });
        // The editors' web look-ups show in the program's quick web browser.
        FluvoEditFN::SetWebWindowOpener([](const QString& caption, const QString& address) {
            return QuickWebBrowserFN::ShowWebSearch(caption, address) != nullptr;
        });
        // So are the artist and title searches, in the main window's colour.
        AudioManipulation_FN::SetWebSearchWindow([this](const QString& caption, const QString& address, bool newWindow) {
            frmQuickWebBrowser* w = QuickWebBrowserFN::ShowWebSearch(caption, address, newWindow);
            // The result may be null when no search window could be shown. The colours are then
            // skipped and false is returned.
            if (w && clsRenderer)
                DialogLook::Fill(w, clsRenderer->MainColour(), clsRenderer->TextColour());
            return w != nullptr;
        });
    }
    splash->SetCurrentAction("Loading Pad");
    mPad = new frmPad(this);
    ChildWindows::OwnByMainWindow(mPad);
    loadWindow(mPad);
    splash->SetIconInfo(2, "playouton", "Audio Systems");
    // Size changes up to here were not laid out, because the players window and others were still
    // missing. The skipped work is made good when LoadSettings() lays out the tab area and the
    // players bar.
    LayoutSuspended = false;
    splash->SetIconInfo(3, "securityon", "User Security");
    splash->Unload();

    // Step 20: the help file.
    DebugTrace("Check for help file");
    // Written as "not greater than zero" so that an empty file and an error value lead to the same
    // result: no help entries and no separator for them.
    if (!(cFileFunctions::GetFileLength(cGeneralFunctions::AppPath() + "/" + StartupFN::HelpFileName) > 0)) {
        mnuHelpContents->setVisible(false);
        mnuHelpSearch->setVisible(false);
        mnuHelpBar2->setVisible(false);
    }
    // Step 21: the import menu.
    ShowImportMenu();
    // Steps 22 and 23.
    SetNoDatabaseState();
    if (!mUnattended) {
        // Shown before makeRoomForEditor(), which measures the viewport and the window frame as
        // they are on the screen. In an unattended run none of this happens and the window stays
        // hidden.
        show();
        mPlayers->show();
        makeRoomForEditor(*this);
        // The boxes of the log-in and the database choice open over it where it is placed.
        ChildWindows::WaitUntilPlaced(this);
    }
    LoadSettings();
    mLoaded = true;
    // The station's hardware lines are followed from here on when a card is set up.
    if (!mUnattended && HardwareSettingsFN::StartHardware(false))
        PlayerLines::SetLines(std::make_shared<cHardwarePlayerLines>());
    // Without a notification area the manager's icon is missing, so the menu opens it.
    Entry("mnuHardwareManager")->setVisible(HardwareSettingsFN::NeedsMenuEntry());
    setEntryEnabled("mnuHardwareManager", HardwareSettingsFN::NeedsMenuEntry());

    // Step 24: log-in.
    std::shared_ptr<IDirectoryEntry> named;
    const QString userName = GetCommandLineParameter(commandLine, "/User", "=", false, " ");
    if (!userName.isEmpty() && g.gDirectory) {
        QString refused;
        // When the named log-in fails in an attended run, named stays null and the start goes on
        // to the ordinary log-in below, where somebody can type another name. An unattended run
        // stops here instead.
        if (StartupFN::LogInNamedUser(*g.gDirectory, userName, mUnattended, &refused)) {
            named = g.gDirectory->CurrentUser();
        } else if (mUnattended) {
            // Nobody may stand in for the named user in a run nobody watches.
            StartupFN::NoteStopReason(refused);
            return endStartUp(StartupFN::esNoLogIn, "Exit as the /User log-in failed");
        }
    }
    // On unless the settings file turns it off; the same holds for OpenPreviousDatabase in step
    // 25.
    const bool autoLogin = StartupFN::ReadIniFlag(StartupFN::SettingsFile(), "Startup", "AutoLogin", true);
    DebugTrace(QString("Logging in to the Directory (AutoLogin %1)").arg(autoLogin ? 1 : 0));
    if (!StartupFN::LoginToDirectory(clsVMDirectoryLocal.data(), autoLogin, named)) {
        const QString why = StartupFN::NobodyLoggedIn(clsVMDirectoryLocal.data());
        StartupFN::NoteStopReason(why);
        if (!mUnattended)
            platform::Ui().MsgBox(why, platform::vbExclamation, StartupFN::ProgramTitle);
        return endStartUp(StartupFN::esNoLogIn, "Exit as nobody logged in");
    }

    // Step 25: the station database.
    splash->SetCurrentAction("Choosing Database");
    // The command line comes first, then the database used last, provided OpenPreviousDatabase
    // allows it. With neither, the location stays empty and OpenBFDatabase() is called with
    // prompting on and nothing to start from.
    QString location = GetCommandLineParameter(commandLine, "/DATABASE", "=", false, " ");
    if (location.isEmpty() &&
        StartupFN::ReadIniFlag(StartupFN::SettingsFile(), "Startup", "OpenPreviousDatabase", true))
        location = StartupFN::ReadIniString(StartupFN::SettingsFile(), "Databases", "LastDatabase", {});
    const bool opened = OpenBFDatabase(location, true);
    splash->Unload();
    // Without a database an attended program stays up, with the tree replaced by the label that
    // offers to choose one. An unattended run has nothing left to work on and ends with a status
    // of its own.
    if (!opened) {
        if (mUnattended)
            return endStartUp(StartupFN::esNoDatabase, "Exit as no station database could be opened");
        DebugTrace("Finish frmMain:Form_Load without a station database", dbmNormal, vmOutdent);
        return -1;
    }

    // Step 26: the unattended scheduling run.
    int status = StartupFN::esOk;
    platform::TestPoint("startup-opened");
    // The status of the run is kept until the /QUIT test below, where it becomes the exit status.
    // Without /QUIT the program stays open and the status is dropped.
    if (g.gScheduleMode)
        status = scheduleRun();
    // Cleared after the start whether a run took place or not, so nothing the user does later is
    // taken for part of a scheduling run.
    g.gScheduleMode = false;

    // Step 27: new update information.
    if (!g.gSilentMode && ShouldShowUpdateInformation(StartupFN::UpdateInformationKey)) {
        DebugTrace("New update information: " + GetUpdateInformationFile());
        // Going through the menu entry runs updateInformation(), which shows the file and then
        // marks it as seen, so the same text does not come up at the next start.
        mnuUpdateInfo->trigger();
    }
    // Step 28.
    if (StartupFN::QuitRequested(commandLine))
        return endStartUp(status, "Exit as /QUIT was given");
    DebugTrace("Finish frmMain:Form_Load", dbmNormal, vmOutdent);
    return -1;
}

// Runs the scheduling asked for on the command line and gives its status. The order is right
// first, then dates, then the run itself, so a user without the right gets that answer even when
// the dates are bad as well.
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
        // Given "/start=" with nothing behind it, the switch is present and its value empty, so
        // the run is refused. With no /start at all the value is just as empty, but the switch is
        // absent and the run goes on with the preset range.
        if (HasCommandLineSwitch(commandLine, name) && value.trimmed().isEmpty()) {
            const QString text = QString("The %1 \"\" is not a valid date").arg(which);
            platform::Ui().MsgBox(text, platform::vbExclamation, StartupFN::ProgramTitle);
            DebugTrace("Unattended scheduling refused - " + text, dbmNormal);
            StartupFN::NoteStopReason("Unattended scheduling refused");
            return ScheduleRun::usRefused;
        }
    }
    DebugTrace("Unattended scheduling from '" + start + "' to '" + end + "'");
    ScheduleRun::Outcome outcome;
    const int status = ScheduleRun::RunUnattendedSchedule(start, end, &outcome);
    // Written even when the run succeeds: it tells about the range, not about a failure.
    if (!outcome.RangeNote.isEmpty())
        StartupFN::SayOnStandardError("CorvaneBreakfill4: " + outcome.RangeNote);
    // Only the explanation depends on the outcome. The status is handed back as it came, and the
    // reason noted here adds the application log's path and, where there is one, the problem.
    if (status != ScheduleRun::usDone) {
        const QString problem = outcome.Problem();
        // A run refused before it started wrote no log: name the file only when it is there.
        const QString log = Globals().gApplicationLogFile;
        const QString where = !log.isEmpty() && QFileInfo(log).isFile() ? "the run's application log: " + log
                                                                         : QString("no application log was started");
        StartupFN::NoteStopReason(QString("The scheduling run ended with status %1 (%2)").arg(status).arg(where) +
                                  (problem.isEmpty() ? QString() : ": " + problem));
    }
    return status;
#else
    DebugTrace("Scheduling is not available in this build");
    return StartupFN::esOk;
#endif
}

// Takes down what Load() set up. It may be called any number of times: once finished it returns at
// once, and while a window is busy it returns before anything is touched. mUnloaded is still false
// then, and closeEvent() reads that as a refusal.
void frmMain::Unload()
{
    if (mUnloaded)
        return;
    if (const QList<QWidget*> busy = WindowClosing::BusyWindows(); !busy.isEmpty()) {
        DebugTrace("Exit frmMain:Form_Unload - a window is busy: " + busy.first()->objectName());
        return;
    }
    // Set before the work starts, so a call that comes back in while windows are being deleted
    // ends at the first test.
    mUnloaded = true;
    ProgramGlobals& g = Globals();
    LayoutSuspended = true;
    // Read by the log-out handler, which otherwise would rebuild the trees and lay out the bars in
    // the middle of the taking down, and by the cart editors through their host. It has to be set
    // before the editors close and before LogOut() below.
    Unloading = true;
    DebugTrace("Start frmMain:Form_Unload", dbmNormal, vmIndent);
    frmAudioBrowser::UnloadShared();
    mAudioBrowser = nullptr;
    CurrentModalForm.clear();
    // The editors are closed while their host is still in place, as they ask it whether the
    // program is unloading. Only then is the host emptied, since its callbacks point to this
    // window.
    AudioEditor_FN::CloseAudioEditors();
    AudioEditor_FN::SetHost({});
    AudioManipulation_FN::SetWebSearchWindow({});
    // Nobody is asked here: when the user closes the program, QueryUnload() has put the questions
    // already. Windows that are busy are passed over.
    unloadChildWindows(false);
    // Last loaded first: the pad goes before the players bar. Both go before TerminateAudio(), so
    // no window is left using an audio engine that has stopped.
    for (auto it = mLoadedWindows.rbegin(); it != mLoadedWindows.rend(); ++it)
        delete it->data();
    mLoadedWindows.clear();
    mPlayers = nullptr;
    mPad = nullptr;
    TerminateAudio();
    // After the players: their stops set their lines off, and the cards are then left at rest.
    HardwareSettingsFN::StopHardware();
    // Disconnects the user's preference signal first, so the log-out that follows cannot recolour
    // a window that is going.
    setCurrentUser(nullptr);
    // A directory that never opened, or is closed already, is left alone. For an open one the user
    // is logged out first, then the event log is closed, then the directory itself.
    if (g.gDirectory && g.gDirectory->IsOpen()) {
        g.gDirectory->LogOut();
        g.gDirectory->EventLog().CloseLog(4, qApp);
        g.gDirectory->Close(0);
    }
    disconnectDirectory();
    if (g.gPlayoutSystem)
        g.gPlayoutSystem->DetachCallback(this);
    if (g.gAdvertDatabase) {
        // Closed before the pointer is reset, so the closing does not depend on whether somebody
        // else still holds the database.
        g.gAdvertDatabase->CloseAdvertDatabase();
        g.gAdvertDatabase.reset();
    }
    TerminateTool();
    // The renderer is shared with the panels and the tab strip and may live on after the reset
    // below, so its signal is cut explicitly.
    if (clsRenderer)
        disconnect(clsRenderer.get(), nullptr, this, nullptr);
    clsRenderer.reset();
    mRendererService.reset();
    DebugTrace("Finish frmMain:Form_Unload", dbmNormal, vmOutdent);
    hide();
}

// Asks whether the program may close and gives false at the first refusal. Nothing is unloaded
// here; closeEvent() does that when the answer is true. After an Unload() there is nothing left to
// ask.
bool frmMain::QueryUnload()
{
    if (mUnloaded)
        return true;
    // The editors last: their question tidies the editor up for closing.
    if (!WindowClosing::MayCloseAll(openWindows()))
        return false;
    if (!AudioEditor_FN::QueryCloseAudioEditors()) {
        // Marks that it was the cart editors that refused. A refusal by one of the other windows
        // leaves it as it was.
        EditorCloseCancelled = true;
        return false;
    }
    return true;
}

// Gathers the windows that have a say in closing from three places: the client area, the program's
// own separate windows, and the remaining top-level windows. A window found twice is listed once,
// so it is not asked twice.
QList<QWidget*> frmMain::openWindows() const
{
    QList<QWidget*> out;
    // Uses isHidden() and not isVisible(), because a child of a main window that is not shown is
    // not visible either, yet it is open and has to be asked. A frame hidden on its own counts as
    // closed.
    for (QMdiSubWindow* sub : MDIClient->subWindowList())
        if (sub->widget() && !sub->isHidden())
            out << sub->widget();
    for (QWidget* w : ChildWindows::OpenWindows())
        if (w->isVisible() && !out.contains(w))
            out << w;
    // Catches windows that neither list knows. The main window is a top-level window too and must
    // be left out, or closing it would mean asking itself.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && !out.contains(w))
            out << w;
    return out;
}

// Asks first, then unloads, and accepts the event only when both went through. The second test is
// needed because Unload() makes its own check for busy windows and reports a refusal through
// mUnloaded alone.
void frmMain::closeEvent(QCloseEvent* e)
{
    // Every road of closing the program comes here: a window's Cancel, a busy one or a modal
    // one keeps the program running.
    if (!QueryUnload()) {
        e->ignore();
        return;
    }
    Unload();
    if (!mUnloaded) {
        e->ignore();
        return;
    }
    e->accept();
    // Asked for outright, since a window still open would otherwise keep the program running after
    // the main one has gone.
    QCoreApplication::quit();
}

// Serves the widgets that buildTabArea() put the filter on. It keeps two events to itself, the
// release on the database label and a right-button release in a tree. The rest are passed on after
// the work, so the widgets still behave as usual.
bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblOpenStationDatabase && event->type() == QEvent::MouseButtonRelease) {
        mnuChangeStationDatabase->trigger();
        return true;
    }
    // The layout runs in a chain. A new size of the tab area places the strip and the pages; each
    // page that changes size by this sends its own Resize and has its children placed; a tree that
    // changes size then has its texts fitted by the block below.
    if (event->type() == QEvent::Resize) {
        if (watched == picMainTabs)
            layOutTabArea();
        else if (watched == picAdverts)
            layOutAdvertsPage();
        else if (watched == picAudiowall)
            layOutAudioPage();
        else if (watched == picContacts)
            layOutListPage(picContacts, DirectoryContactsList);
        else if (watched == picWebsites)
            layOutListPage(picWebsites, DirectoryWebsitesList);
        else if (watched == picPlayers)
            layOutPlayers();
    }
    // The viewport also changes size when a scroll bar comes or goes, not only with the window.
    // The pointer is tested because events can arrive before both trees have been made.
    if (event->type() == QEvent::Resize)
        for (QTreeWidget* tree : {treeAdverts, treeAudio})
            if (tree && watched == tree->viewport())
                fitTreeTexts(tree);
    if (event->type() == QEvent::KeyRelease && (watched == treeAdverts || watched == treeAudio)) {
        // After the tree has moved to the node the key chose.
        if (TreeKeyChoosesANode(*static_cast<QKeyEvent*>(event))) {
            // The cast holds because the test above let only the two trees through, and not their
            // viewports.
            auto* tree = static_cast<QTreeWidget*>(watched);
            treeNodeClick(tree, tree == treeAdverts ? cmdOpenAdverts : cmdOpenAudio);
        }
    }
    const bool mouse = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease;
    for (QTreeWidget* tree : {treeAdverts, treeAudio}) {
        // Only mouse presses and releases are mouse events; nothing else may be read as one.
        if (!mouse || !tree || watched != tree->viewport())
            continue;
        auto* m = static_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseButtonPress) {
            // The press is passed on afterwards, so the tree itself selects the node under the
            // mouse. That is the node treeMouseUp() finds when the right button is released.
            treeMouseDown(tree, m->position().toPoint());
        } else if (event->type() == QEvent::MouseButtonRelease && m->button() == Qt::RightButton) {
            treeMouseUp(tree, tree == treeAdverts ? MainTreesFN::tAdverts : MainTreesFN::tAudio,
                        m->position().toPoint());
            // Kept from the tree: the menu shown meanwhile may have renamed or deleted a report
            // and rebuilt all nodes, so the release no longer belongs to what is there now.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    // The client area, where the child windows are placed.
    const QWidget* inner = MDIClient ? static_cast<QWidget*>(MDIClient) : this;
    // Converted to twips, the unit the layout code works in. At 96 dots per inch a pixel is 15
    // twips, so a client area 800 pixels wide is stored as 12000.
    gMainClientRect = {0, 0, Twips::FromPixelsX(inner->width()), Twips::FromPixelsY(inner->height())};
}

// True while the window is being loaded or unloaded, when parts of it are missing, and while it is
// minimised, when its measurements are of no use. changeEvent() makes up for what was skipped in
// the second case.
bool frmMain::layoutPaused() const
{
    return LayoutSuspended || isMinimized();
}

void frmMain::layOutTabArea()
{
    if (layoutPaused())
        return;
    // The sums are done by frmMainLayout in twips: the widget's size is converted on the way in
    // and each resulting rectangle on the way out. The other layOut methods follow the same
    // pattern.
    const auto a = frmMainLayout::ComputeTabArea(Twips::FromPixelsX(picMainTabs->width()),
                                                 Twips::FromPixelsY(picMainTabs->height()));
    tbsMain->setGeometry(a.Strip.ToPixels());
    // All four pages get the same rectangle and lie on top of each other; tbsMain_Click() shows
    // one and hides the others. Placing the hidden ones as well means a page is already right when
    // its tab is chosen.
    for (QWidget* page : {picAdverts, picAudiowall, picContacts, picWebsites})
        page->setGeometry(a.Page.ToPixels());
}

// Places the children of the adverts page, including the label that stands in for the tree while
// no database is open. The tree's texts are fitted last because they depend on its new width.
void frmMain::layOutAdvertsPage()
{
    const auto p = frmMainLayout::ComputeAdvertsPage(Twips::FromPixelsX(picAdverts->width()),
                                                     Twips::FromPixelsY(picAdverts->height()));
    lblOpenStationDatabase->setGeometry(p.OpenStationDatabase.ToPixels());
    cmdOpenAdverts->setGeometry(p.OpenAdverts.ToPixels());
    cmdScheduleAdverts->setGeometry(p.ScheduleAdverts.ToPixels());
    treeAdverts->setGeometry(p.Tree.ToPixels());
    fitTreeTexts(treeAdverts);
}

void frmMain::layOutAudioPage()
{
    const auto p = frmMainLayout::ComputeAudioPage(Twips::FromPixelsX(picAudiowall->width()),
                                                   Twips::FromPixelsY(picAudiowall->height()));
    cmdOpenAudio->setGeometry(p.OpenAudio.ToPixels());
    treeAudio->setGeometry(p.Tree.ToPixels());
    fitTreeTexts(treeAudio);
}

void frmMain::layOutListPage(QWidget* page, QWidget* list)
{
    list->setGeometry(
        frmMainLayout::ComputeListPage(Twips::FromPixelsX(page->width()), Twips::FromPixelsY(page->height())).ToPixels());
}

// There is no players window before Load() has made it and none after Unload(), while the dock
// around it exists the whole time and sends its Resize events regardless.
void frmMain::layOutPlayers()
{
    if (layoutPaused() || !mPlayers)
        return;
    mPlayers->setGeometry(
        frmMainLayout::ComputePlayers(Twips::FromPixelsX(picPlayers->width()), Twips::FromPixelsY(picPlayers->height()))
            .ToPixels());
}

// Log-in passes true for a user with at least one audiowall right, log-out passes false. The wish
// is stored first, so it is kept even when there is no players window to apply it to.
void frmMain::PositionCartPlayers(bool showRecorder)
{
    // The players window is a placeholder: it keeps the layout it was asked for.
    mPlayersRecorderShown = showRecorder;
    if (mPlayers)
        mPlayers->setProperty("RecorderShown", showRecorder);
    // The bar gets its outer size first and is then told how to arrange itself inside it.
    layOutPlayers();
    if (auto* bar = qobject_cast<frmPlayers*>(mPlayers))
        bar->PositionCartPlayers(showRecorder);
}

void frmMain::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    // Size changes that came while the window was minimised were skipped by layoutPaused(), so
    // both areas are laid out when it is restored or maximised.
    if (e->type() == QEvent::WindowStateChange && !isMinimized()) {
        layOutTabArea();
        layOutPlayers();
    }
}

void frmMain::paintBackground()
{
    // A dynamic_cast, because cMdiClient is declared without Q_OBJECT and qobject_cast cannot tell
    // it from a plain QMdiArea.
    if (auto* client = dynamic_cast<cMdiClient*>(MDIClient))
        client->SetLogo(mLogo);
}

// Shows a window in the client area, wrapping it in a frame the first time. A second call for the
// same window finds that frame and brings it to the front, so one window never gets two frames.
void frmMain::ShowChildWindow(QWidget* window)
{
    if (!window)
        return;
    for (QMdiSubWindow* sub : MDIClient->subWindowList()) {
        if (sub->widget() == window) {
            // The window and its frame can be hidden separately, so both are shown before the
            // frame is made the active one.
            window->show();
            sub->show();
            MDIClient->setActiveSubWindow(sub);
            return;
        }
    }
    // Noted before addSubWindow(), since putting the window into a frame may change its size.
    const QSize size = window->size();
    QMdiSubWindow* sub = MDIClient->addSubWindow(window);
    // Closed, the window unloads with its frame.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The frame is made at least as large as the window was, with 24 pixels more in height for the
    // title bar. A window of 600 x 400 gets a frame of at least 600 x 424, or more if the frame's
    // own size hint is larger.
    sub->resize(sub->sizeHint().expandedTo(size + QSize(0, 24)));
    ChildWindows::KeepInsideClientArea(window);
    window->show();
    sub->show();
    MDIClient->setActiveSubWindow(sub);
}

// Lists what is on view now, which is stricter than openWindows(): nothing is listed while the
// main window is not shown. The method shares its name with the ChildWindows used before "::"
// elsewhere; C++ passes over functions when it looks up a name in that place, so the two do not
// clash.
QList<QWidget*> frmMain::ChildWindows() const
{
    QList<QWidget*> out;
    for (QMdiSubWindow* sub : MDIClient->subWindowList())
        if (sub->widget() && sub->isVisible())
            out << sub->widget();
    return out;
}

// With ask, each window gets a close event and may refuse, in which case it stays. Without it the
// windows are deleted with no question. The first way is for changing database or user, the second
// for the end of the program.
void frmMain::unloadChildWindows(bool ask)
{
    // The list is a copy, so deleting frames inside the loop does not disturb it.
    for (QMdiSubWindow* sub : MDIClient->subWindowList()) {
        // A window a running job reports to stays, whoever asks.
        if (WindowClosing::IsBusy(sub))
            continue;
        // A hidden one is closed already (a cart editor kept for its slot).
        if (ask && (sub->isHidden() || !sub->close()))
            continue;
        // After a successful close() the frame is already marked for deletion, but that would
        // happen later, from the event loop. Deleting it here ends the window at once and the
        // pending deletion falls away with it.
        delete sub;
    }
}

// Closes the windows in the client area and tells whether all of them went. Callers change the
// database or the user only on true. With something in the way it stops before the first window is
// asked, so the user does not lose half of them.
bool frmMain::CloseDBWindows()
{
    DebugTrace("Start frmMain:CloseDBWindows", dbmNormal, vmIndent);
    if (!WindowClosing::NothingInTheWay()) {
        DebugTrace("Exit frmMain:CloseDBWindows - a window is busy", dbmNormal, vmOutdent);
        return false;
    }
    unloadChildWindows(true);
    const QList<QMdiSubWindow*> left = MDIClient->subWindowList();
    // Hidden frames do not count as left over, since unloadChildWindows() leaves those alone on
    // purpose. One frame still shown is enough for false.
    const bool closed = std::none_of(left.begin(), left.end(), [](QMdiSubWindow* sub) { return !sub->isHidden(); });
    DebugTrace(closed ? "Finish frmMain:CloseDBWindows" : "Exit frmMain:CloseDBWindows - a window refused to close",
               dbmNormal, vmOutdent);
    return closed;
}

void frmMain::showSchedule(bool removal)
{
    // Scheduling and removal share one window. Its mode is set before it is shown, and a window
    // that is already open changes over to the mode asked for.
    frmSchedule& w = frmSchedule::Instance(this);
    if (removal)
        w.DisplayRemovePlayout();
    else
        w.DisplaySchedule();
    ShowChildWindow(&w);
}

// Brings everything that depends on settings or on stored reports up to date: the default audio
// format, the players bar and both trees. All tree nodes are deleted and made anew, so no pointer
// to a node may be used after a call.
void frmMain::LoadSettings()
{
    DebugTrace("Main Form - LoadSettings", dbmNormal, vmIndent);
    const ProgramGlobals& g = Globals();
    if (g.gPlayoutSystemAudio) {
        // With matching switched on, the default format is overwritten by the audiowall's at each
        // call, so a format chosen by hand does not last beyond the next one.
        if (auto settings = g.gPlayoutSystemAudio->AudioSettings(); settings && settings->MatchAudiowallFormat())
            settings->DefaultAudioFormat().SetFormatText(
                g.gPlayoutSystemAudio->AudiowallSettings().AudioFormat().FormatText());
    }
    // With no players configured the whole bar goes and the client area gets its height.
    dockPlayers->setVisible(g.gPlayers && g.gPlayers->NumberPlayers() >= 1);
    // Changed player settings (titles, colours, button height) show at once.
    if (auto* bar = qobject_cast<frmPlayers*>(mPlayers))
        bar->UpdateSettings();
    fillTree(treeAdverts, MainTreesFN::tAdverts);
    fillTree(treeAudio, MainTreesFN::tAudio);
    layOutTabArea();
    layOutPlayers();
    DebugTrace("Main Form - LoadSettings Finished", dbmNormal, vmOutdent);
}

// Fills a tree from the flat node list of MainTreesFN in this order: make and fit the nodes,
// choose their pictures, insert them all, expand, select, then reconnect the signals. The tree
// must be given its nodes before expanding, as an item outside a tree has no expanded state.
void frmMain::fillTree(QTreeWidget* tree, int which)
{
    tree->clear();
    // The nodes are made and fitted before they go into the tree, which then lays them out once
    // instead of once per node and property.
    const TreeTextFit fit(tree);
    QList<QTreeWidgetItem*> roots;
    std::vector<QTreeWidgetItem*> parents;
    std::vector<QTreeWidgetItem*> expanded;
    QTreeWidgetItem* selected = nullptr;
    for (const MainTreesFN::tyTreeNode& n : MainTreesFN::BuildNodes(MainTreesFN::enTree(which))) {
        // A node below the top level with no top node before it has no parent to go under and is
        // left out.
        if (n.Level > 0 && parents.empty())
            continue;
        // Leaves just the ancestors of the new node. For levels 0, 1, 1 the list is cut to one
        // entry before the third node, which so becomes a child of the first and not of the
        // second. If a level is skipped, say 0 and then 3, min() keeps the one ancestor there is
        // and the node goes directly below it.
        parents.resize(std::min(parents.size(), size_t(n.Level)));
        auto* item = new QTreeWidgetItem(QStringList{n.Text});
        if (parents.empty())
            roots.append(item);
        else
            parents.back()->addChild(item);
        parents.push_back(item);
        // The roles count up from Qt::UserRole: the key at 0, the tag at 1, the closed picture at
        // 2, the open one at 3 where there is one, and the store's identity at 4. Clicking,
        // opening and the report menu read the key from here, so the numbers must agree
        // throughout.
        item->setData(0, Qt::UserRole, n.Key);
        item->setData(0, Qt::UserRole + 1, n.Tag);
        item->setData(0, Qt::UserRole + 2, n.Image);
        item->setData(0, kIdentityRole, n.Identity);
        if (!n.ExpandedImage.isEmpty())
            item->setData(0, Qt::UserRole + 3, n.ExpandedImage);
        if (!n.Enabled)
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        if (n.Expanded)
            expanded.push_back(item);
        if (n.Selected)
            selected = item;
        // The depth is taken from the list of ancestors and not from the node's stated level, so
        // it is still right when a level was skipped. The node itself is already in the list,
        // hence the 1 taken off.
        fit.Apply(item, int(parents.size()) - 1);
    }
    // The node selected at the end brings its ancestors into view.
    if (selected)
        for (QTreeWidgetItem* p = selected->parent(); p; p = p->parent())
            expanded.push_back(p);
    // Held as a set because the walk below looks up each node once.
    std::unordered_set<QTreeWidgetItem*> open(expanded.begin(), expanded.end());
    // Open folders show their open picture.
    const auto picture = [](QTreeWidgetItem* item, bool isOpen) {
        // A node without a picture of its own for the open state shows its closed one in both.
        const QString openImage = item->data(0, Qt::UserRole + 3).toString();
        item->setIcon(0, MainPictures::TreeIcon(isOpen && !openImage.isEmpty() ? openImage
                                                                               : item->data(0, Qt::UserRole + 2).toString()));
    };
    std::vector<QTreeWidgetItem*> pending(roots.begin(), roots.end());
    // Visits the children with a list of its own instead of recursion. The order does not matter,
    // as each picture depends only on its own node.
    while (!pending.empty()) {
        QTreeWidgetItem* item = pending.back();
        pending.pop_back();
        picture(item, open.count(item) > 0);
        for (int i = 0; i < item->childCount(); ++i)
            pending.push_back(item->child(i));
    }
    tree->addTopLevelItems(roots);
    // Only possible now that the nodes are in the tree. The loop after it looks at what really
    // opened and corrects the pictures chosen in advance.
    for (QTreeWidgetItem* item : expanded)
        item->setExpanded(true);
    // A node that would not open (it has no children) keeps its closed picture.
    for (QTreeWidgetItem* item : expanded)
        if (!item->isExpanded())
            picture(item, false);
    if (selected) {
        tree->setCurrentItem(selected);
        tree->scrollToItem(selected);
    }
    // Nodes shown or hidden change the widest one.
    const auto follow = [this, tree, picture](QTreeWidgetItem* item) {
        // Runs each time the user opens or closes a node. Nodes with just one picture are left
        // alone, but the column is measured again in either case.
        if (!item->data(0, Qt::UserRole + 3).toString().isEmpty())
            picture(item, item->isExpanded());
        sizeTreeColumn(tree);
    };
    // The tree widget outlives its nodes, so without this each fill would add one more pair of
    // connections, and after five fills a single click on a node would measure the column five
    // times.
    disconnect(tree, &QTreeWidget::itemExpanded, this, nullptr);
    disconnect(tree, &QTreeWidget::itemCollapsed, this, nullptr);
    connect(tree, &QTreeWidget::itemExpanded, this, follow);
    connect(tree, &QTreeWidget::itemCollapsed, this, follow);
    // "Open >" follows the node chosen at the end, but only while someone may use it.
    uPanel* openButton = tree == treeAdverts ? cmdOpenAdverts : cmdOpenAudio;
    if (clsVMDirectoryLocal && clsVMDirectoryLocal->CurrentUser())
        treeNodeClick(tree, openButton);
    else
        openButton->SetEnabled(false);
    // A scroll bar the nodes brought may leave less room than they were fitted to.
    fitTreeTexts(tree);
}

namespace {

// How many ancestors a node has.
int nodeLevel(const QTreeWidgetItem* item)
{
    // Gives the level that Apply() and Offset() expect: 0 for a top node, 1 for its child, 2 for a
    // grandchild.
    int level = 0;
    for (const QTreeWidgetItem* p = item->parent(); p; p = p->parent())
        ++level;
    return level;
}

} // namespace

// The tab area's width is fixed: a node's text that the window's font does not fit takes the
// narrow one, and one that neither fits shows whole in its tip.
frmMain::TreeTextFit::TreeTextFit(QTreeWidget* tree)
    : Tree(tree), Regular(tree->font()), Narrow(WindowFonts::NarrowFont(Regular)), Wide(Regular), Slim(Narrow),
      RegularKey(Regular.key()), NarrowKey(Narrow.key())
{
    // A vertical scroll bar yet to come takes its width too.
    Width = tree->viewport()->width() -
            (tree->verticalScrollBar()->isVisible() ? 0 : tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

int frmMain::TreeTextFit::TextWidth(const QString& text, bool narrow, bool laidOut) const
{
    // The trees are fitted at every fill and resize: each text is measured once per font.
    // The fit takes the whole-pixel width (the measure rounded); LaidOut, the width the view
    // gives a node (the measure rounded up).
    static QHash<QString, qreal> widths;
    // Both fonts share one table, so the font's key is part of the entry's key. The zero character
    // between font and text keeps the two apart, so that no other pair can run together into the
    // same key.
    const QString key = (narrow ? NarrowKey : RegularKey) + QChar(0) + text;
    auto it = widths.constFind(key);
    if (it == widths.constEnd())
        it = widths.insert(key, QFontMetricsF(narrow ? Narrow : Regular).horizontalAdvance(text));
    // A text measured at 100.4 pixels counts as 100 when deciding whether it fits and as 101 when
    // the column's width is worked out.
    return laidOut ? qCeil(*it) : qRound(*it);
}

// The pixels to the left of a node's text. With the indentation of 14 and the pictures of 16 set
// in buildTabArea(), and a tree that draws branches for its top nodes, a node of level 1 starts at
// (1 + 1) * 14 + 16 = 44.
int frmMain::TreeTextFit::Offset(int level) const
{
    return (level + (Tree->rootIsDecorated() ? 1 : 0)) * Tree->indentation() + Tree->iconSize().width();
}

void frmMain::TreeTextFit::Apply(QTreeWidgetItem* item, int level) const
{
    // The room for the text, with 14 pixels kept free. At a width of 220 a node of level 1 has 220
    // - 44 - 14 = 162. A text of 170 in the regular font takes the narrow one; if it is still 165
    // there, it also gets a tip with the full text.
    const int room = Width - Offset(level) - 14;
    const QString text = item->text(0);
    const bool fits = TextWidth(text, false) <= room;
    item->setFont(0, fits ? Regular : Narrow);
    // An empty text is set on purpose when one of the fonts fits: it removes a tip left from a
    // time when the tree was narrower.
    item->setToolTip(0, fits || TextWidth(text, true) <= room ? QString() : text);
}

// Called after each change of the tree's width and at the end of each fill. The fit is made anew
// here because it notes the viewport's width and the scroll bar when it is constructed.
void frmMain::fitTreeTexts(QTreeWidget* tree)
{
    const TreeTextFit fit(tree);
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        fit.Apply(*it, nodeLevel(*it));
    sizeTreeColumn(tree);
}

// Makes the column as wide as the widest node that can be seen now, so the horizontal scroll bar
// goes no further than needed. Nodes inside closed folders do not count, which is why opening or
// closing a folder calls this again.
void frmMain::sizeTreeColumn(QTreeWidget* tree)
{
    const TreeTextFit fit(tree);
    int widest = 0;
    QTreeWidgetItem* sample = nullptr;
    int sampleWidth = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QTreeWidgetItem* item = *it;
        // A node can be seen if neither it nor an ancestor is hidden and all its ancestors are
        // expanded. The walk up stops at the first ancestor that fails.
        bool shown = !item->isHidden();
        for (QTreeWidgetItem* p = item->parent(); p && shown; p = p->parent())
            shown = p->isExpanded() && !p->isHidden();
        if (!shown)
            continue;
        const int level = nodeLevel(item);
        // Apply() has left its choice in the node's font, so the same font is measured here
        // without deciding again.
        const bool narrow = item->font(0).key() == fit.NarrowKey;
        const int text = fit.TextWidth(item->text(0), narrow, true);
        widest = std::max(widest, fit.Offset(level) + text);
        if (!sample) {
            sample = item;
            // Picture and text without any indentation, because the size hint it is compared with
            // leaves indentation out too. For a drawn-branch tree Offset(0) is 30; less 14 that
            // leaves the picture's 16, and a text of 100 gives 116.
            sampleWidth = fit.Offset(0) - (tree->rootIsDecorated() ? tree->indentation() : 0) + text;
        }
    }
    // The delegate's margins around picture and text, taken from one node.
    const int margins = sample ? tree->sizeHintForIndex(tree->indexFromItem(sample)).width() - sampleWidth : 0;
    // If the hint for that node is 124, the margins are 124 - 116 = 8, and a widest node of 164
    // gives a column of 172. They are taken from one node only, since they are the same for all.
    // An empty tree has no such node and gets a width of 0.
    tree->header()->resizeSection(0, std::max(0, widest + margins));
}

// Decides whether "Open >" can be pressed for the current node. The node must be selected as well
// as current, because a tree can have a current node that is not selected. With no node the button
// is off.
void frmMain::treeNodeClick(QTreeWidget* tree, uPanel* open)
{
    QTreeWidgetItem* item = tree->currentItem();
    open->SetEnabled(item && item->isSelected() && MainTreesFN::OpenEnabled(item->parent() != nullptr, item->data(0, Qt::UserRole).toString(),
                                                      !item->isDisabled()));
}

void frmMain::treeMouseDown(QTreeWidget* tree, QPoint pos)
{
    // A press on the empty part of a tree takes the selection away. openNode() and treeMouseUp()
    // then find no node, so neither the button nor a right click can act on one the user no longer
    // points at.
    QTreeWidgetItem* item = tree->itemAt(pos);
    if (!item) {
        tree->setCurrentItem(nullptr);
        tree->clearSelection();
    }
}

void frmMain::OpenAdvertsNode()
{
    openNode(treeAdverts, MainTreesFN::tAdverts);
}

void frmMain::OpenAudioNode()
{
    openNode(treeAudio, MainTreesFN::tAudio);
}

// Carries out what a node stands for: its key gives an action, the action is checked against the
// parts available, and the switch opens the window. Top nodes are headings and do nothing.
void frmMain::openNode(QTreeWidget* tree, int which)
{
    QTreeWidgetItem* item = tree->currentItem();
    // Tested again although "Open >" is greyed by similar rules, because a double click comes here
    // without passing the button.
    if (!item || !item->isSelected() || !item->parent() || item->isDisabled())
        return;
    const QString key = item->data(0, Qt::UserRole).toString();
    const MainTreesFN::tyNodeAction a = MainTreesFN::ActionOf(MainTreesFN::enTree(which), key);
    // An action whose part is not available ends here quietly, before a window is made for it.
    if (!MainWindowParts::Available(MainTreesFN::PartOf(a.Action)))
        return;
    switch (a.Action) {
    case MainTreesFN::naScheduleAdverts:
        showSchedule(false);
        break;
    case MainTreesFN::naNewAdvert:
        BreakfillFN::ShowNewAdvertWindow();
        break;
    case MainTreesFN::naAdvertReport:
        // The last argument is the length of the key's fixed part, in front of the number of the
        // saved set. It differs per kind of report and has to match the keys the tree nodes are
        // built with, or the number is cut wrongly.
        openReportNode(Report_FN::rtAdvertReport, key, 12);
        break;
    case MainTreesFN::naNewAdvertReport:
        newReportSettings(Report_FN::rtAdvertReport);
        break;
    case MainTreesFN::naScheduledLogReport:
        openReportNode(Report_FN::rtScheduledLogReport, key, 12);
        break;
    case MainTreesFN::naNewScheduledLogReport:
        newReportSettings(Report_FN::rtScheduledLogReport);
        break;
    case MainTreesFN::naPlayLogReport:
        openReportNode(Report_FN::rtPlayLogReport, key, 13);
        break;
    case MainTreesFN::naNewPlayLogReport:
        newReportSettings(Report_FN::rtPlayLogReport);
        break;
    case MainTreesFN::naAudioReport:
        openReportNode(Report_FN::rtAudioReport, key, 11);
        break;
    case MainTreesFN::naNewAudioReport:
        newReportSettings(Report_FN::rtAudioReport);
        break;
    case MainTreesFN::naNewCopyrightReport:
        newReportSettings(Report_FN::rtCopyrightReport);
        break;
    case MainTreesFN::naCopyrightReport:
        // A saved set opens without running; the custom entry asks for its options first.
        if (key.mid(9).toInt() > 0)
            CopyrightReportFN::OpenSavedCopyrightReport(key.mid(9).toInt(), this);
        else
            CopyrightReportFN::NewCopyrightReport(this);
        break;
    case MainTreesFN::naDisplayBreaks:
    case MainTreesFN::naDisplayAdverts: {
        auto* finder = new frmBreakFinder(this);
        ChildWindows::ShowInFront(finder);
        // One window does both searches; 0 asks for breaks and 1 for adverts. It is shown first,
        // so the search runs in a window the user can already see.
        finder->FindBreaks(a.Action == MainTreesFN::naDisplayBreaks ? 0 : 1);
        break;
    }
    case MainTreesFN::naDisplayAdvertsPerHour: {
        // From ten days back to the last second of five days on.
        const qint32 today = cTimeFunctions::NowDateTime().Date;
        // With today as day 45000 the dialog opens with day 44990 at second 0 to day 45005 at
        // second 86399. The two limits passed with day 0 are no limits, so the dialog's own apply.
        // On cancel no window is made.
        tyDateTime start{today - 10, 0};
        tyDateTime end{today + 5, 86399};
        if (!frmDateRangePicker::SelectDateRange(start, end, tyDateTime{0, 0}, tyDateTime{0, 0}, this))
            break;
        auto* finder = new frmBreakFinder(this);
        ChildWindows::ShowInFront(finder);
        finder->FindAdvertsPerHour(start, end);
        break;
    }
    case MainTreesFN::naImport: {
        const auto& dir = Globals().gDirectory;
        frmImportAudio::DisplayWizard(Globals().gPlayoutSystemAudio.get(), dir ? dir->LoggedInUser() : nullptr, this,
                                      a.ImportSource);
        break;
    }
    default:
        // The other nodes open windows this build does not have; they are disabled.
        break;
    }
}

// Hands the report windows, the audio browser and the import wizard the callbacks through which
// they reach the trees, the cart editor and each other. It runs once, while the window is built,
// and so before LoadSettings() first asks the store for the saved sets.
void frmMain::installReportSettings()
{
    // The trees list the reports' saved sets without the stored list's placeholder, so entry
    // n of a tree is set n of the reports.
    MainTreesFN::tyReportSettingsStore store;
    store.Load = [](int type) {
        MainTreesFN::ReportSettingsList out;
        const Report_FN::ReportSettingsList sets = Report_FN::LoadReportSettingsList(type);
        // Begins at 1 to pass over the placeholder at 0. With four stored entries, sets 1 to 3 are
        // given out in positions 0 to 2, and the tree numbers them 1 to 3 again. Those numbers go
        // back unchanged to Rename and Delete below.
        for (int i = 1; i < sets.size(); ++i) {
            QString node;
            // The settings document is passed on as text. A set without one has a null element and
            // gives an empty string.
            if (const QDomElement settings = sets[i].Settings.documentElement(); !settings.isNull()) {
                QTextStream text(&node);
                settings.save(text, 0);
            }
            // A copyright set is known by its file: the folder's order is no place to trust.
            out.append({sets[i].Name, sets[i].LegacySettings, node, sets[i].IconRef, sets[i].File});
        }
        return out;
    };
    store.Rename = [](int type, int number, const QString& identity, const QString& name) {
        // The two strings change places here: the store passes the identity and then the name,
        // while RenameReportSettings() takes the name first. Both are QStrings, so the compiler
        // would not notice a mix-up.
        return Report_FN::RenameReportSettings(type, number, name, identity);
    };
    store.Delete = [](int type, int number, const QString& identity) {
        return Report_FN::DeleteReportSettings(type, number, identity);
    };
    MainTreesFN::SetReportSettingsStore(store);
    // A set saved from any report window shows in the trees at once, since the handler rebuilds
    // them.
    ReportWindowsFN::SetSettingsSavedHandler([this] { LoadSettings(); });
    ReportWindowsFN::SetAdvertOpener([](qint32 reference, QWidget*) { BreakfillFN::ShowAdvertWindowForKey(reference); });
    ReportWindowsFN::SetCartEditor([](const QString& cart, QWidget*) { AudioEditor_FN::EditHDItem(nullptr, cart, 0); });
    frmAudioBrowser::SetCartEditor([](const QString& cart) { AudioEditor_FN::EditHDItem(nullptr, cart, 0); });
    // While the import wizard is shown it is the form the players hand the focus to.
    frmImportAudio::SetModalFormHook([self = QPointer<frmMain>(this)](QWidget* form) {
        // The hook may be called after the window has been destroyed. The QPointer is null by then
        // and the call does nothing.
        if (self)
            self->CurrentModalForm = form;
    });
    // The browser's import buttons open the wizard on its CD or files page, filling the cart;
    // so do the audio report's.
    const auto importWizard = [](QWidget* owner, qint32 mode, const QString& cart) {
        const auto& dir = Globals().gDirectory;
        frmImportAudio::DisplayWizard(Globals().gPlayoutSystemAudio.get(), dir ? dir->LoggedInUser() : nullptr, owner,
                                      mode, cart);
    };
    frmAudioBrowser::SetImportWizard(importWizard);
    ReportWindowsFN::SetImportWizard(importWizard);
    // The report options dialogs choose carts in the shared audio browser, shown modally over them.
    ReportWindowsFN::SetCartChooser([](QString& cart) {
        qint32 modal = 1;
        const QString chosen = AudioManipulation_FN::BrowseForCart(cart, modal);
        if (chosen.isEmpty())
            return false;
        cart = chosen;
        return true;
    });
    // Reconciliation files asked for before the advert logs folder is set: its page sets it.
    ReconciliationFN::SetSettingsEditor([self = QPointer<frmMain>(this)](IStationDatabase& db) {
        SettingsMenuFN::EditStationDatabaseSettings(db, self);
    });
}

// Opens a saved set, or the options for a one-off report. Text after the fixed part of the key
// that is missing or not a number converts to 0, so a key of a 12-character prefix and "3" runs
// set 3, and the prefix alone goes on to the switch.
void frmMain::openReportNode(int type, const QString& key, int prefixLength)
{
    // The prefix alone is the custom entry; the prefix and a number a saved set.
    const int number = key.mid(prefixLength).toInt();
    // Play logs have a runner of their own, so they are taken out before the general one.
    if (number > 0 && type == Report_FN::rtPlayLogReport) {
        PlayLogWindowsFN::RunSavedPlayLogsReport(number, this);
        return;
    }
    if (number > 0) {
        ReportWindowsFN::RunSavedReport(type, number, this);
        return;
    }
    switch (type) {
    case Report_FN::rtAdvertReport: ReportWindowsFN::NewAdvertsReport(this); break;
    case Report_FN::rtScheduledLogReport: ReportWindowsFN::NewScheduledLogReport(this); break;
    case Report_FN::rtAudioReport: ReportWindowsFN::NewAudioReport(this); break;
    case Report_FN::rtPlayLogReport: PlayLogWindowsFN::NewPlayLogsReport(this); break;
    default: break;
    }
}

// Asks for a report's options and stores them as a new set without running the report. Each kind
// has its own dialog, and the icon goes into the stored set together with the settings.
void frmMain::newReportSettings(int type)
{
    // The audio report's options belong to its window, asked for on one never shown.
    if (type == Report_FN::rtAudioReport) {
        ReportWindowsFN::NewAudioReportSettings();
        return;
    }
    QString settings;
    bool ok = false;
    const char* icon = "";
    if (type == Report_FN::rtAdvertReport) {
        ok = frmAdvertsReportOptions::DisplayOptions(settings, this);
        icon = "pound";
    } else if (type == Report_FN::rtScheduledLogReport) {
        ok = frmScheduledLogReportOptions::GetSettings(settings, this);
        icon = "logs";
    } else if (type == Report_FN::rtPlayLogReport) {
        ok = frmPlayLogsOptions::GetSettings(settings, false, this);
        icon = "logs";
    } else if (type == Report_FN::rtCopyrightReport) {
        ok = frmPlayLogsOptions::GetSettings(settings, true, this);
        icon = "clockpanel";
    }
    // Nothing is stored when the dialog was cancelled, nor when it was confirmed but gave back
    // only blanks. A type that none of the branches knows also ends here, as ok is still false.
    if (!ok || settings.trimmed().isEmpty())
        return;
    Report_FN::SaveReportSettingsAs(type, QString(), QString::fromLatin1(icon), settings, QDomDocument(), false);
    // A copyright set is a file of its own, stored without the trees being told.
    if (type == Report_FN::rtCopyrightReport)
        LoadSettings();
}

// Offers rename and delete for a saved report. It works on the tree's current node, which the
// press before has chosen or cleared; the position only decides where the menu opens.
void frmMain::treeMouseUp(QTreeWidget* tree, int which, QPoint pos)
{
    QTreeWidgetItem* item = tree->currentItem();
    if (!item || !item->parent() || item->isDisabled())
        return;
    MainTreesFN::tyReportTarget target =
        MainTreesFN::ReportTargetOf(MainTreesFN::enTree(which), item->data(0, Qt::UserRole).toString());
    // The number in the key says which place the set had when the tree was filled. The identity
    // says which set it was, so a list changed since then is noticed instead of the wrong set
    // being renamed or deleted.
    target.Identity = item->data(0, kIdentityRole).toString();
    const MainTreesFN::enReportChange check = MainTreesFN::CheckTarget(target);
    if (check == MainTreesFN::rcOutOfDate) {
        LoadSettings();
        return;
    }
    // Nodes that are not stored sets, such as the entries for a new report, get no menu.
    if (check != MainTreesFN::rcStored)
        return;
    mnuReportPopup->setProperty("Tag", "0");
    // Waits until the menu has closed. By then one of the two actions has changed the Tag
    // property, or it is still "0" and both branches below are passed over.
    mnuReportPopup->exec(tree->viewport()->mapToGlobal(pos));
    const QString name = item->text(0);
    const int choice = mnuReportPopup->property("Tag").toInt();
    if (choice == 1) {
        QString typed;
        // The input box answers True when it was cancelled.
        if (GoodInputBox(MainTreesFN::RenamePrompt, MainTreesFN::RenameTitle, name, 0, typed, this))
            return;
        const QString refusal = MainTreesFN::RenameRefusal(typed);
        if (!refusal.isEmpty()) {
            platform::Ui().MsgBox(refusal, platform::vbExclamation, StartupFN::ProgramTitle);
            return;
        }
        // A renamed set may take another file and place: every node is built again.
        if (MainTreesFN::RenameSavedReport(target, typed) == MainTreesFN::rcStored) {
            item->setText(0, typed);
            // Has to be the last step: it deletes all nodes, the renamed one included, and item
            // points to nothing afterwards.
            LoadSettings();
        }
    } else if (choice == 2) {
        // The second button, No, is the default, so pressing Enter without reading deletes
        // nothing.
        if (platform::Ui().MsgBox(MainTreesFN::DeleteQuestion(name),
                                  platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2,
                                  StartupFN::ProgramTitle) != platform::vbYes)
            return;
        if (MainTreesFN::DeleteSavedReport(target) == MainTreesFN::rcStored) {
            delete item;
            LoadSettings();
        }
    }
}

// Shows the page of the selected tab. The tab is read from the strip and the argument is ignored,
// so a caller that wants another tab has to select it in the strip first.
void frmMain::tbsMain_Click(qint16)
{
    const int tab = tbsMain->SelectedTab();
    // A directory list keeps itself up to date only while its own tab is selected: contacts on tab
    // 2, websites on tab 4. On tabs 1 and 3 both are off.
    DirectoryContactsList->SetAutoUpdate(tab == 2);
    DirectoryWebsitesList->SetAutoUpdate(tab == 4);
    // With nobody logged in the pages stay as they are. The range test protects the array below,
    // where tab 3 takes pages[2], the audio page.
    if (clsVMDirectoryLocal && clsVMDirectoryLocal->CurrentUser() && tab >= 1 && tab <= 4) {
        QWidget* pages[] = {picAdverts, picContacts, picAudiowall, picWebsites};
        QWidget* shown = pages[tab - 1];
        for (QWidget* p : pages)
            if (p != shown)
                p->hide();
        shown->show();
        shown->raise();
        uDirectoryList* list = tab == 2 ? DirectoryContactsList : tab == 4 ? DirectoryWebsitesList : nullptr;
        if (list) {
            // A list is loaded when its tab is first opened and not at log-in. A list that is
            // empty after loading is loaded again at the next visit, since only the count is
            // looked at.
            if (list->ListCount() == 0)
                list->Load();
            if (list->isVisible())
                list->setFocus();
        }
    }
    unsetCursor();
}

void frmMain::LoginAsDifferentUser()
{
    // Goes first: if a window refuses to close, the present user stays logged in and nothing has
    // changed.
    if (!CloseDBWindows())
        return;
    if (clsVMDirectoryLocal)
        clsVMDirectoryLocal->LogOut();
    SetNoDatabaseState();
    // Called without automatic log-in and without a named user, unlike at the start, since the
    // point is to let somebody else in. Both the answer and the current user are tested before the
    // program goes on.
    if (!StartupFN::LoginToDirectory(clsVMDirectoryLocal.data(), false, nullptr) || !clsVMDirectoryLocal ||
        !clsVMDirectoryLocal->CurrentUser()) {
        // The program ends here: it says why first.
        const QString why = StartupFN::NobodyLoggedIn(clsVMDirectoryLocal.data());
        DebugTrace("Exit frmMain:LoginAsDifferentUser - " + why);
        platform::Ui().MsgBox(why, platform::vbExclamation, StartupFN::ProgramTitle);
        close();
        return;
    }
    // The station database stays open while the user changes; only the look of the window was set
    // back above. It is restored here if there is a database.
    if (Globals().gAdvertDatabase)
        SetDatabaseOpenState();
}

void frmMain::viewHistoryLogFile()
{
    // This run's application log only: earlier runs' logs and the push history stay for
    // View All Log Files.
    const QString file = Globals().gApplicationLogFile;
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        platform::Ui().MsgBox(MainMenusFN::NoHistoryLog, platform::vbExclamation, StartupFN::ProgramTitle);
        return;
    }
    frmPrintPreview::DisplayFile(file, {}, 1, false);
}

void frmMain::updateInformation()
{
    const QString file = GetUpdateInformationFile();
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        platform::Ui().MsgBox(MainMenusFN::NoUpdateInformation, platform::vbInformation, StartupFN::ProgramTitle);
        return;
    }
    frmPrintPreview::DisplayFile(file, MainMenusFN::UpdateInformationCaption, 1, false);
    // Marked after the file has been shown. If the file is missing, the method has returned
    // already and the information still counts as unseen.
    MarkUpdateInformationSeen(StartupFN::UpdateInformationKey);
}

// Lets the user pick any database file and has it compacted. The tests run from cheap to final:
// not the directory's own file, not empty, and then a question, so the user is asked only about a
// file that can be worked on.
void frmMain::compactAnyDatabase()
{
    const ProgramGlobals& g = Globals();
    platform::FileRequest request;
    request.mode = platform::FileRequest::Open;
    request.title = MainMenusFN::CompactTitle;
    request.filter = MainMenusFN::CompactFilter;
    if (g.gPlayoutSystem)
        request.folder = g.gPlayoutSystem->DataPath(IPlayoutSystem::pdpMain);
    const QStringList chosen = platform::Ui().ChooseFiles(request);
    if (chosen.isEmpty())
        return;
    const QString path = chosen.first();
    const QString own = g.gDirectory ? g.gDirectory->ContactsDatabase().databaseName() : QString();
    // Compares full paths without regard to case, so "C:/Data/Users.db" and "c:/data/users.DB"
    // count as the same file. The directory in use must not be compacted underneath the running
    // program.
    if (!own.isEmpty() && QFileInfo(path).absoluteFilePath().compare(QFileInfo(own).absoluteFilePath(), Qt::CaseInsensitive) == 0) {
        platform::Ui().MsgBox(MainMenusFN::CompactDirectoryRefusal, platform::vbExclamation, StartupFN::ProgramTitle);
        return;
    }
    if (!(cFileFunctions::GetFileLength(path) > 0)) {
        platform::Ui().MsgBox(MainMenusFN::CompactInvalidFile, platform::vbExclamation, StartupFN::ProgramTitle);
        return;
    }
    if (platform::Ui().MsgBox(MainMenusFN::CompactQuestion(path),
                              platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2,
                              StartupFN::ProgramTitle) != platform::vbYes)
        return;
    // The locator that does the compacting comes from the playout system, so without one there is
    // nothing to call.
    if (!g.gPlayoutSystem)
        return;
    // The locator takes the folder and the name separately, the name without its extension.
    // "/data/North.West.db" is split into "/data" and "North.West"; completeBaseName() takes off
    // only the last part, where baseName() would leave just "North".
    if (auto list = g.gPlayoutSystem->NewStationDatabaseList())
        list->Locator()->CompactDatabase(QFileInfo(path).absolutePath(), {}, QFileInfo(path).completeBaseName());
}

void frmMain::backupAudiowall()
{
    const auto& audio = Globals().gPlayoutSystemAudio;
    if (!audio)
        return;
    platform::Ui().SetWaitCursor(true);
    const bool done = audio->BackupCartInformation(true, QString(), 0);
    // Set back before the message, so the box does not come up under a wait cursor, and before the
    // result is looked at, so a failure clears it too.
    platform::Ui().SetWaitCursor(false);
    // A failure has been told by the audiowall itself.
    if (done)
        platform::Ui().MsgBox(MainMenusFN::BackupDone, platform::vbInformation, StartupFN::ProgramTitle);
}

void frmMain::verifyAudiowall()
{
    const auto& audio = Globals().gPlayoutSystemAudio;
    if (!audio)
        return;
    if (platform::Ui().MsgBox(MainMenusFN::VerifyQuestion, platform::vbYesNo | platform::vbQuestion,
                              StartupFN::ProgramTitle) != platform::vbYes)
        return;
    platform::Ui().SetWaitCursor(true);
    const bool done = audio->VerifyAllCarts(true);
    platform::Ui().SetWaitCursor(false);
    if (done)
        platform::Ui().MsgBox(MainMenusFN::VerifyDone, platform::vbInformation, StartupFN::ProgramTitle);
}

bool frmMain::OpenBFDatabase(const QString& Location, bool Prompt)
{
    return DatabaseSelectionFN::OpenBFDatabase(*this, Location, Prompt);
}

// The result says whether the pad is on view after the call. Hiding it therefore gives false, as a
// missing pad does, and callers that add a clip go on only with true.
bool frmMain::DisplayDockedPad(bool Display)
{
    if (!mPad)
        return false;
    if (!Display) {
        mPad->hide();
        return false;
    }
    // Only a minimised pad goes back to its normal state; a maximised one stays maximised.
    if (mPad->isMinimized()) {
        mPad->showNormal();
    } else if (!mPad->isVisible()) {
        // Centred only when it comes up from being hidden. A pad already on view keeps the place
        // the user gave it, and a maximised one has no place to set.
        if (!mPad->isMaximized())
            ChildWindows::CentreOverMainWindow(mPad);
        mPad->show();
    }
    ChildWindows::BringToFront(mPad);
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

// Shows the import entries when the playout system names a server folder, and enables the database
// import when at least one older adverts database is found. One count is enough for that; the name
// found along with it is not used.
void frmMain::ShowImportMenu()
{
    const auto& playout = Globals().gPlayoutSystem;
    const QString server = playout ? playout->DataPath(IPlayoutSystem::pdpServer) : QString();
    mnuImportSep->setVisible(!server.isEmpty());
    mnuFileImport->setVisible(!server.isEmpty());
    mnuImportDatabase->setVisible(!server.isEmpty());
    // Beyond this point the playout system is known to exist, since a missing one gives an empty
    // folder. That is why it is used below without a test.
    if (server.isEmpty())
        return;
    // The older adverts databases are files in the playout adverts folder, wherever the
    // station databases live.
    const auto list = playout->NewStationDatabaseList();
    const auto locator = list ? list->Locator() : nullptr;
    QString first;
    const qint32 older = locator ? locator->CountDatabases(IStationDatabaseLocator::KindOldAdverts,
                                                           playout->DataPath(IPlayoutSystem::pdpMain) + "/Adverts",
                                                           QString(), first)
                                 : 0;
    setEntryEnabled("mnuImportDatabase", older >= 1);
}

// The counterpart of SetDatabaseOpenState(). The two switch the same widgets in opposite
// directions, so one added here has to be added there as well. The label that offers to choose a
// database takes the place of the tree.
void frmMain::SetNoDatabaseState()
{
    UpdateMainCaption();
    setEntryEnabled("mnuStationDBSettings", false);
    cmdScheduleAdverts->hide();
    setEntryEnabled("mnuFileImport", false);
    treeAdverts->setEnabled(false);
    treeAdverts->hide();
    lblAdvertOptionsDesc->hide();
    cmdOpenAdverts->hide();
    lblOpenStationDatabase->show();
}

// Called for an open database, also after a change of user that left it open. Everything
// SetNoDatabaseState() hid or disabled is brought back, and the schedule button gets the focus.
void frmMain::SetDatabaseOpenState()
{
    UpdateMainCaption();
    setEntryEnabled("mnuStationDBSettings", true);
    setEntryEnabled("mnuFileImport", true);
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
    // The service is created once; a second call would connect the signal twice.
    if (mRendererService)
        return;
    // Kept as a member and not just used here, because each change of colours needs it to make a
    // renderer with the preset's values.
    mRendererService = CreateGraRendSvc();
    clsRenderer = mRendererService->DefaultGraphicsRenderer();
    connect(clsRenderer.get(), &cGraphicsRenderer::FactorsChanged, this, &frmMain::clsRenderer_FactorsChanged);
    tbsMain->SetGraphicsRenderer(clsRenderer);
    for (uPanel* b : {cmdScheduleAdverts, cmdOpenAdverts, cmdOpenAudio})
        b->SetGraphicsRenderer(clsRenderer);
    // Called by hand for the first colouring, since the signal reports only later changes.
    clsRenderer_FactorsChanged();
}

// Takes the place of whatever directory was attached before, whose signals are cut first. With
// null the lists are emptied of their directory and nothing is connected.
void frmMain::AttachDirectory(IDirectory* directory)
{
    disconnectDirectory();
    clsVMDirectoryLocal = directory;
    DirectoryContactsList->SetDirectory(directory);
    DirectoryWebsitesList->SetDirectory(directory);
    if (!directory)
        return;
    connect(directory, &IDirectory::ContactLogin, this, &frmMain::clsVMDirectoryLocal_ContactLogin);
    // This signal passes a bool by reference that the sender reads as soon as the signal returns.
    // A direct connection runs the handler before that; a queued one would answer too late. The
    // two security key signals are direct for the same reason.
    connect(directory, &IDirectory::ContactLoginRequest, this, &frmMain::clsVMDirectoryLocal_ContactLoginRequest,
            Qt::DirectConnection);
    connect(directory, &IDirectory::ContactLogout, this, &frmMain::clsVMDirectoryLocal_ContactLogout);
    connect(directory, &IDirectory::SecurityKeyInserted, this, &frmMain::clsVMDirectoryLocal_SecurityKeyInserted,
            Qt::DirectConnection);
    connect(directory, &IDirectory::SecurityKeyRemoved, this, &frmMain::clsVMDirectoryLocal_SecurityKeyRemoved,
            Qt::DirectConnection);
}

// Leaves the window without a directory. It may be called when there is none, and the handlers
// test for that.
void frmMain::disconnectDirectory()
{
    if (clsVMDirectoryLocal)
        disconnect(clsVMDirectoryLocal.data(), nullptr, this, nullptr);
    clsVMDirectoryLocal.clear();
}

// The old user's signal is cut before the new one is taken over, or a change in the former user's
// preferences would still recolour the window. Null stands for nobody logged in.
void frmMain::setCurrentUser(const std::shared_ptr<IDirectoryEntry>& user)
{
    if (clsCurrentUser)
        disconnect(clsCurrentUser.get(), nullptr, this, nullptr);
    clsCurrentUser = user;
    if (clsCurrentUser)
        connect(clsCurrentUser.get(), &IDirectoryEntry::PreferencesChanged, this,
                &frmMain::clsCurrentUser_PreferencesChanged);
}

// Prepares the window for the user who has just logged in. Colours come first, then the menu
// entries according to the user's rights, then the trees, and the adverts tab at the end, so
// nothing is shown with the former user's settings.
void frmMain::clsVMDirectoryLocal_ContactLogin()
{
    if (!clsVMDirectoryLocal)
        return;
    setCurrentUser(clsVMDirectoryLocal->CurrentUser());
    // The user's own colours, at start-up as at every log-in.
    clsCurrentUser_PreferencesChanged(IDirectoryEntry::pckColours, QString());
    // The recorder is shown to users with at least one audiowall right.
    PositionCartPlayers(clsCurrentUser && clsCurrentUser->AudiowallRightsCount() >= 1);
    dockMainTabs->show();
    picMainTabs->show();
    if (clsCurrentUser)
        for (const auto& e : MainMenusFN::LogInStates(clsCurrentUser->UserRights(), gDatabaseMaintenanceAllowed))
            setEntryEnabled(e.Name, e.Enabled);
    // Switched on for both lists at first; tbsMain_Click() below sets them again according to the
    // selected tab.
    DirectoryContactsList->SetAutoUpdate(true);
    DirectoryWebsitesList->SetAutoUpdate(true);
    LoadSettings();
    if (auto* pad = qobject_cast<frmPad*>(mPad); pad && pad->ctlPad)
        pad->ctlPad->SetCurrentUser(clsVMDirectoryLocal->CurrentUser());
    // The tab is selected before the handler is called, because the handler asks the strip for it
    // and does not look at its argument.
    tbsMain->SetSelectedTab(1);
    tbsMain_Click(1);
    UpdateMainCaption();
}

void frmMain::clsVMDirectoryLocal_ContactLoginRequest(IDirectoryEntry* entry, bool& cancel)
{
    // Without the right to edit the scheduled log the log-in is refused. In the other cases cancel
    // is left untouched, so a refusal by another receiver of the signal still stands.
    if (entry && !entry->UserRights().CanEditScheduledLog()) {
        platform::Ui().MsgBox(
            "You do not have the correct Permissions to Edit the Scheduled Log so you cannot use the Breakfill",
            platform::vbExclamation, StartupFN::ProgramTitle);
        cancel = true;
    }
}

// Sets the window back to its state without a user. It does nothing while the program is
// unloading, as Unload() deletes the same windows and trees in its own order.
void frmMain::clsVMDirectoryLocal_ContactLogout()
{
    if (Unloading)
        return;
    DirectoryContactsList->SetAutoUpdate(false);
    DirectoryWebsitesList->SetAutoUpdate(false);
    cmdOpenAdverts->SetEnabled(false);
    treeAdverts->clear();
    cmdOpenAudio->SetEnabled(false);
    treeAudio->clear();
    // A window in the middle of a run refuses; every other one goes without a question.
    unloadChildWindows(true);
    // Called only while somebody is still logged in, so if the signal comes a second time there is
    // nobody left to log out.
    if (clsVMDirectoryLocal && clsVMDirectoryLocal->CurrentUser())
        clsVMDirectoryLocal->LogOut();
    setCurrentUser(nullptr);
    if (frmAudioBrowser* browser = frmAudioBrowser::Shared(); browser && browser->ctlBrowser)
        browser->ctlBrowser->SetUser(nullptr);
    if (mPad)
        mPad->hide();
    if (auto* pad = qobject_cast<frmPad*>(mPad); pad && pad->ctlPad)
        pad->ctlPad->SetCurrentUser(nullptr);
    // Fills both trees again although nobody is logged in, and fillTree() keeps "Open >" off in
    // that case. The menu entries are set afterwards and the whole tab area is then hidden.
    LoadSettings();
    for (const auto& e : MainMenusFN::LogOutStates())
        setEntryEnabled(e.Name, e.Enabled);
    dockMainTabs->hide();
    PositionCartPlayers(false);
    UpdateMainCaption();
}

// The flag switchUser comes in as what the directory means to do and goes back as what the user
// wants. True with the answer No becomes false; true with Yes stays true. With nobody logged in it
// is not touched, so the key can log its owner in.
void frmMain::clsVMDirectoryLocal_SecurityKeyInserted(const QString&, const QString& userName, bool& switchUser)
{
    if (!clsVMDirectoryLocal || !clsVMDirectoryLocal->CurrentUser())
        return;
    if (switchUser) {
        if (platform::Ui().MsgBox("Do you want to Logout and Log in as '" + userName + "'?",
                                  platform::vbYesNo | platform::vbQuestion, StartupFN::ProgramTitle) == platform::vbNo)
            switchUser = false;
    } else if (userName.compare(clsVMDirectoryLocal->CurrentUser()->LoginName(), Qt::CaseInsensitive) == 0) {
        // The key belongs to the user who is logged in already, so no change of user is needed and
        // only the settings are read again. The names are compared without regard to case.
        LoadSettings();
    }
}

// The flag logOut is changed only by the answer No, which also reads the settings again. With Yes
// it goes back as it came.
void frmMain::clsVMDirectoryLocal_SecurityKeyRemoved(const QString&, bool& logOut)
{
    if (platform::Ui().MsgBox("Do you want to Logout?", platform::vbYesNo | platform::vbQuestion,
                              StartupFN::ProgramTitle) == platform::vbNo) {
        LoadSettings();
        logOut = false;
    }
}

// Both arguments narrow down what is applied. In kinds, 4 stands for colours, 1 for the language
// and 0 for everything; an empty name means all preferences of that kind. So kinds 5 with an empty
// name does both, and kinds 4 with the name of another preference does neither.
void frmMain::clsCurrentUser_PreferencesChanged(qint32 kinds, const QString& name)
{
    if (!clsCurrentUser)
        return;
    const bool colourName = name.isEmpty() || name.compare(ColourPreferences::BackColour, Qt::CaseInsensitive) == 0 ||
                            name.compare(ColourPreferences::TextColour, Qt::CaseInsensitive) == 0 ||
                            name.compare(ColourPreferences::InnerTextColour, Qt::CaseInsensitive) == 0;
    if ((kinds == 0 || (kinds & 4)) && colourName && mRendererService && clsRenderer) {
        // A fresh renderer supplies the values for colours the user has not chosen. The shared one
        // cannot be asked, as it may still hold the colours of the user before.
        auto preset = mRendererService->NewGraphicsRenderer();
        preset->UsePresetFactors(ColourPreferences::DefaultPreset);
        const IDirectoryEntry& user = *clsCurrentUser;
        const qint64 back = ColourPreferences::Read(user, ColourPreferences::BackColour, preset->MainColour());
        const qint64 text = ColourPreferences::Read(user, ColourPreferences::TextColour, qint64(preset->TextColour()));
        const qint64 innerText =
            ColourPreferences::Read(user, ColourPreferences::InnerTextColour, qint64(preset->InnerTextColour()));
        // Equal colours end here, so a log-in or a saved preference that changes nothing does not
        // repaint the window.
        if (back != clsRenderer->MainColour() || text != qint64(clsRenderer->TextColour()) ||
            innerText != qint64(clsRenderer->InnerTextColour())) {
            // With events off, the two text colours go in silently. They are on again before
            // SetToColour(), so those who listen hear of all three colours together and do not
            // paint with a mixture of old and new.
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

// Applies the renderer's colours to the parts of the window that do not ask it themselves: the
// players bar gets the main colour, the tab area and its pages the inner one. The panels and the
// tab strip hold the renderer and are not touched here.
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
    for (QWidget* w : {picMainTabs, picAudiowall, picContacts})
        setBack(w, inner);
    DirectoryContactsList->SetColours(inner, text);
    setBack(picWebsites, inner);
    DirectoryWebsitesList->SetColours(inner, text);
    setBack(lblAudioOptionsDesc, inner);
    setText(lblAudioOptionsDesc, text);
    // The trees sit on the pages: the same inner colour, and nodes that cannot open yet in the
    // light colour so the ones that can stand out.
    for (QTreeWidget* tree : {treeAdverts, treeAudio}) {
        QPalette p = tree->palette();
        p.setColor(QPalette::Base, cGeneralFunctions::ToQColor(inner));
        // Set for the active and the inactive state alike, so the nodes keep their colour when
        // another window comes to the front.
        p.setColor(QPalette::Active, QPalette::Text, cGeneralFunctions::ToQColor(quint32(clsRenderer->InnerTextColour())));
        p.setColor(QPalette::Inactive, QPalette::Text, cGeneralFunctions::ToQColor(quint32(clsRenderer->InnerTextColour())));
        p.setColor(QPalette::Disabled, QPalette::Text, cGeneralFunctions::ToQColor(quint32(clsRenderer->LightColour())));
        tree->setPalette(p);
    }
    // The logo is made from the main and the text colour, so it has to be drawn again with each
    // change. Handing it to the client area drops the composed background there.
    mLogo = MainPictures::Logo(main, text);
    paintBackground();
    update();
}
