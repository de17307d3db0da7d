#include "breakfill/adverts/cAdvertDatabase.h"
#include "breakfill/players/frmAudioBrowser.h"
#include "breakfill/players/uAudioBrowser.h"
#include "breakfill/reports/frmPrintPreview.h"
#include "breakfill/scheduling/frmSchedule.h"
#include "services/Globals.h"
#include "breakfill/shell/DirectoryLists.h"
#include "breakfill/shell/MainMenusFN.h"
#include "breakfill/shell/StartupFN.h"
#include "controls/dialogs/DialogPresenter.h"
#include "breakfill/shell/frmBFSettings.h"
#include "breakfill/shell/frmMain.h"
#include "breakfill/audio_import/frmImportAudio.h"
#include "breakfill/shell/frmMainLayout.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/uHoverButton.h"
#include "controls/render/uPanel.h"
#include "controls/render/uTabStrip.h"
#include "platform/audio/AudioEngine.h"
#include "platform/directory/SqliteDirectory.h"
#include "platform/playout/LocalPlayoutSystem.h"
#include "platform/playout/SqlitePlayoutSystemAudio.h"
#include "platform/stationdb/IStationDatabaseInfo.h"
#include "platform/stationdb/IStationDatabaseList.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "tests/support/GeometryCheck.h"
#include "tests/support/TestEnvironment.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

constexpr quint32 kLimitedRights = IUserRights::urEditScheduledLog | IUserRights::urSchedule;

// A main window over a started program's objects (playout system, directory with two users,
// a station database), without the rest of start-up.
struct MainWindow {
    bftest::TempDataRoot root;
    std::shared_ptr<platform::SqliteDirectory> dir;
    std::unique_ptr<frmMain> w;
    MainWindow()
    {
        ResetGlobals();
        auto playout = std::make_shared<platform::LocalPlayoutSystem>(true);
        EXPECT_NE(playout->OpenSystem("Profile1", 65535), 0);
        Globals().gPlayoutSystem = playout;
        dir = std::make_shared<platform::SqliteDirectory>(root.File("Directory"));
        EXPECT_EQ(dir->Open(true), 0);
        dir->SetOperatingSystemUser("studio");
        add("studio", IUserRights::urAll, true);
        add("limited", kLimitedRights, false);
        Globals().gDirectory = dir;
        Globals().gToolProfileFolder = root.File("Tool");
        QDir().mkpath(Globals().gToolProfileFolder);
        create("Studio");
        frmSchedule::SetAnimationFile(root.File("no-animation.avi"));
        w = std::make_unique<frmMain>();
        w->AttachRenderer();
        w->AttachDirectory(dir.get());
        w->show();
    }
    ~MainWindow()
    {
        w.reset();
        frmSchedule::UnloadInstance();
        frmSchedule::SetAnimationFile(QString());
        if (Globals().gAdvertDatabase)
            Globals().gAdvertDatabase->CloseAdvertDatabase();
        ResetGlobals();
    }
    void add(const QString& login, quint32 rights, bool carts)
    {
        auto e = dir->NewEntry();
        e->SetLoginName(login);
        e->UserRights() = IUserRights(rights);
        e->SetUnattendedLogIn(true);
        e->SetEmail(3, login + "@example.org");
        if (carts)
            e->CartRights().AddRange(1000, 1999);
        EXPECT_TRUE(dir->SaveEntry(0, *e));
    }
    void create(const QString& name)
    {
        auto locator = Globals().gPlayoutSystem->NewStationDatabaseList()->Locator();
        ASSERT_EQ(locator->CreateDatabase(name, "Test", IStationDatabaseLocator::KindStation,
                                          Globals().gPlayoutSystem->DataPath(IPlayoutSystem::pdpStationDatabases), {}),
                  0);
    }
    // Logs the user in and opens the station database, as start-up leaves the window.
    void start(const QString& login)
    {
        ASSERT_EQ(dir->LogInEntry(dir->EntryByLoginName(login), 4, "Breakfill"), IDirectory::dlrLoggedIn);
        ASSERT_TRUE(w->OpenBFDatabase("Studio", false));
    }
    QString openDatabase() const
    {
        const auto& db = Globals().gAdvertDatabase;
        return db && db->DatabaseInfo() ? db->DatabaseInfo()->ShortName() : QString();
    }
    QStringList childWindows() const
    {
        QStringList names;
        for (QWidget* c : w->ChildWindows())
            names << c->objectName();
        return names;
    }
    QTreeWidgetItem* node(QTreeWidget* tree, const QString& text) const
    {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->text(0) == text)
                return *it;
        return nullptr;
    }
    void clickNode(QTreeWidget* tree, QTreeWidgetItem* item) const
    {
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    }
    void clickTab(int tab) const
    {
        const int h = w->tbsMain->height();
        QTest::mouseClick(w->tbsMain, Qt::LeftButton, {}, QPoint(8, h * (2 * tab - 1) / 8));
    }
};

// Shows every presented dialog to a script instead of the user.
struct Presenting {
    explicit Presenting(std::function<void(QWidget&)> script)
    {
        DialogPresenter::Install([script](QWidget& window, bool) { script(window); });
    }
    ~Presenting() { DialogPresenter::Install({}); }
};

// A child window that will not be closed.
class RefusingWindow : public QWidget {
public:
    RefusingWindow() { setObjectName("RefusingWindow"); }

protected:
    void closeEvent(QCloseEvent* e) override { e->ignore(); }
};

struct NodeRow {
    QString text, key;
    bool enabled;
    bool operator==(const NodeRow&) const = default;
};

std::vector<NodeRow> nodesOf(QTreeWidget* tree)
{
    std::vector<NodeRow> rows;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        rows.push_back({(*it)->text(0), (*it)->data(0, Qt::UserRole).toString(), !(*it)->isDisabled()});
    return rows;
}

} // namespace

TEST(MainWindow, EveryControlOfTheLayoutTableIsPlacedAndTheTabAreaKeepsItsWidth)
{
    MainWindow t;
    t.start("studio");
    frmMain& w = *t.w;
    w.resize(800, 600); // 12000 twips
    QCoreApplication::processEvents();
    for (const Twips::tyPlace& p : frmMainLayout::kPlaces)
        EXPECT_TRUE(w.findChild<QWidget*>(p.Name)) << p.Name;
    EXPECT_EQ(w.picMainTabs->width() * 15, frmMainLayout::TabAreaWidth);
    EXPECT_GT(w.MDIClient->width(), 800 - w.picMainTabs->width() - 20) << "the client area takes the rest";
    EXPECT_EQ(w.picPlayers->height() * 15, frmMainLayout::PlayersHeight);
    EXPECT_EQ(w.cmdOpenAdverts->geometry().bottom() + 1, w.picAdverts->height()) << "on the page's bottom edge";
    t.clickTab(3);
    EXPECT_EQ(w.cmdOpenAudio->geometry().bottom() + 1, w.picAudiowall->height() - 4) << "60 twips above it";
    EXPECT_EQ(w.picAdverts->geometry(), w.picWebsites->geometry());
    EXPECT_EQ(w.tbsMain->Tabs(), 4);
    EXPECT_EQ(w.tbsMain->TabOrientation(), tsoLeft);
    EXPECT_EQ(w.tbsMain->TabCaption(2), "Contacts / Users");
}

TEST(MainWindow, EveryNodeOfTheTreesAndEveryFieldOfTheSideListsShowsWhole)
{
    MainWindow t;
    t.start("studio");
    frmMain& w = *t.w;
    auto site = IDirectoryWebsite();
    site.SetTitle("Market Town Bakery");
    site.SetAddress("https://bakery.example/");
    ASSERT_TRUE(t.dir->AddWebsite(site));
    auto contact = t.dir->NewEntry();
    contact->SetFullName("Jane Gilroy");
    contact->SetCompany("Market Town Bakery");
    ASSERT_TRUE(t.dir->SaveEntry(0, *contact));
    for (int tab = 1; tab <= 4; ++tab) {
        t.clickTab(tab);
        for (QTreeWidget* view : {w.treeAdverts, w.treeAudio, static_cast<QTreeWidget*>(w.DirectoryContactsList),
                                  static_cast<QTreeWidget*>(w.DirectoryWebsitesList)}) {
            if (!view->isVisible())
                continue;
            for (QTreeWidgetItemIterator it(view); *it; ++it)
                (*it)->setExpanded(true);
            QCoreApplication::processEvents();
            EXPECT_EQ(bftest::CutCells(*view), QStringList()) << "tab " << tab << ": " << view->objectName().toStdString();
        }
    }
}

TEST(MainWindow, BothTreesHoldEveryNodeWithItsKeyAndOnlyNodesWithABuiltWindowEnabled)
{
    // The report branches hold the presets a fresh data root stores on first use.
    const std::vector<NodeRow> adverts = {
        {"Advert Options:", "", true},
        {"Advert Options", "", true},
        {"Add a new Advert", "ADVERTnew", true},
        {"(Run a custom Advert Report)", "ADVERTREPORT", true},
        {"Show 'On-Air' Adverts", "ADVERTREPORT1", true},
        {"Show Adverts due 'On-Air' soon", "ADVERTREPORT2", true},
        {"Show old Adverts", "ADVERTREPORT3", true},
        {"Show All Adverts", "ADVERTREPORT4", true},
        {"(Add a new Advert Report)", "ADVERTREPORTnew", true},
        {"Scheduling Options", "", true},
        {"Schedule Adverts", "SCHEDULEADVERTS", true},
        {"Advert Reports", "", true},
        {"Display number of Breaks in Log", "DISPLAYBREAKS", true},
        {"Display number of Adverts in Log", "DISPLAYADVERTS", true},
        {"Display number of Adverts per hour", "DISPLAYADVERTSPERHOUR", true},
    };
    const std::vector<NodeRow> audio = {
        {"Audio Options:", "", true},
        {"Import Audio using Wizard", "", true},
        {"Rip tracks from CD", "IMPORTCD", true},
        {"Import Audio files", "IMPORTFILES", true},
        {"Audio Reports", "", true},
        {"(Run a custom Report)", "AUDIOREPORT", true},
        {"Show carts with the wrong length", "AUDIOREPORT1", true},
        {"Show carts that are not compressed", "AUDIOREPORT2", true},
        {"Show carts with long Extros", "AUDIOREPORT3", true},
        {"(Add a new Report)", "AUDIOREPORTnew", true},
        {"Audio Play Logs Reports", "", true},
        {"(Run a custom Report)", "PLAYLOGREPORT", true},
        {"Show carts played in the last 7 days", "PLAYLOGREPORT1", true},
        {"Show carts played in the last 30 days", "PLAYLOGREPORT2", true},
        {"Show the most played carts this week", "PLAYLOGREPORT3", true},
        {"(Add a new Report)", "PLAYLOGREPORTnew", true},
        {"Copyright Reports", "", true},
        {"(Run a custom Report)", "COPYRIGHT", true},
        {"General Copyright Report", "COPYRIGHT1", true},
        {"IMRO Commercial+Ident Return", "COPYRIGHT2", true},
        {"IMRO Music Return", "COPYRIGHT3", true},
        {"UK PPL Return", "COPYRIGHT4", true},
        {"UK PRS Commercial Return", "COPYRIGHT5", true},
        {"UK PRS Music Return", "COPYRIGHT6", true},
        {"(Add a new Report)", "COPYRIGHTnew", true},
        {"Scheduled Log Reports", "", true},
        {"(Run a custom Report)", "SCHEDULEDLOG", true},
        {"Underrunning Hours+Missing Items", "SCHEDULEDLOG1", true},
        {"(Add a new Report)", "SCHEDULEDLOGnew", true},
    };
    for (const char* user : {"studio", "limited"}) {
        MainWindow t;
        t.start(user);
        frmMain& w = *t.w;
        EXPECT_EQ(nodesOf(w.treeAdverts), adverts) << user;
        EXPECT_EQ(nodesOf(w.treeAudio), audio) << user;
        for (QTreeWidget* tree : {w.treeAdverts, w.treeAudio})
            for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                EXPECT_FALSE((*it)->icon(0).isNull()) << (*it)->text(0).toStdString();
                EXPECT_TRUE((*it)->childCount() == 0 || (*it)->isExpanded()) << (*it)->text(0).toStdString();
            }
        EXPECT_TRUE(w.treeAdverts->isVisibleTo(&w)) << user;
        EXPECT_FALSE(w.lblOpenStationDatabase->isVisibleTo(&w)) << user;
    }
}

TEST(MainWindow, TheMenuBarHoldsEveryEntryWithItsCaptionKeyAndTheUsersEnabling)
{
    const QStringList always = {"mnuFile",        "mnuPrinterSetup",     "mnuFileImport",     "mnuChangeStationDatabase",
                                "mnuLogin",       "mnuExit",             "mnuSchedule",       "mnuAdvertsSend",
                                "mnuAdvertsRemove", "mnuView",           "mnuViewHistory",    "mnuViewLogFiles",
                                "mnuTools",       "mnuCustomise", "mnuHelpAbout", "mnuCompactAnyDatabase", "mnuStationDBSettings", "mnuHelp",
                                "mnuHelpContents", "mnuHelpSearch",      "mnuUpdateInfo",     "mnuVelmora",
                                "mnuForum",       "mnuVelmoraSupportWebsite", "mnuVelmoraWebsite",
                                "mnuAdvertsViewLogs", "mnuAdvertDBSettings", "mnuImportDatabase",
                                "mnuAudioBrowser", "mnuDisplayPad", "mnuQuickRecord",
                                "mnuCreateSupportFile", "mnuGlobalAudiowallSettings", "mnuFileLocations",
                                "mnuBackupAW", "mnuVerifyAW"};
    const QStringList settingsRight = {"mnuAWMaint", "mnuSettings", "mnuCorvaneSettings", "mnuDirectorySettings",
                                       "mnuDirectoryLog", "mnuAudioSettings"};
    struct Case {
        const char* user;
        QStringList enabled;
    };
    for (const Case& c : {Case{"studio", always + settingsRight}, Case{"limited", always}}) {
        MainWindow t;
        t.start(c.user);
        QStringList enabled;
        for (const MainMenusFN::tyMenuRow& r : MainMenusFN::Rows()) {
            QAction* a = t.w->Entry(r.Name);
            ASSERT_TRUE(a) << r.Name;
            if (QString(r.Caption) == "-") {
                EXPECT_TRUE(a->isSeparator()) << r.Name;
                continue;
            }
            EXPECT_EQ(a->text(), QString(r.Caption)) << r.Name;
            EXPECT_EQ(a->shortcut(), QKeySequence(QString(r.Shortcut))) << r.Name;
            EXPECT_EQ(a->menu() != nullptr, r.Submenu) << r.Name;
            if (a->isEnabled())
                enabled << r.Name;
        }
        std::sort(enabled.begin(), enabled.end());
        QStringList expected = c.enabled;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(enabled, expected) << c.user;
        EXPECT_EQ(t.w->Entry("mnuStopRecording")->shortcut(), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F12));
        EXPECT_FALSE(t.w->menuBar()->actions().contains(t.w->mnuReportPopup->menuAction()))
            << "the trees' pop-up is not on the menu bar";
    }
}

TEST(MainWindow, TheDirectoryEntriesAndTheWebsitesListOpenTheirWindows)
{
    MainWindow t;
    t.start("studio");
    frmMain& w = *t.w;
    w.Entry("mnuDirectoryLog")->trigger();
    w.Entry("mnuDirectoryLog")->trigger();
    EXPECT_EQ(t.childWindows().count("frmDirectoryHistory"), 2) << "each choice opens a new window";
    int shown = 0;
    bool modal = false;
    DialogPresenter::Install([&](QWidget& window, bool m) {
        if (window.objectName() == "frmSupportFile") {
            ++shown;
            modal = m;
        }
    });
    w.Entry("mnuCreateSupportFile")->trigger();
    DialogPresenter::Install(nullptr);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(modal);
    IDirectoryWebsite site;
    site.SetAddress(QUrl::fromLocalFile(QDir::tempPath() + "/no-such-page.htm").toString());
    emit w.DirectoryWebsitesList->OpenWebsite(site);
    EXPECT_EQ(t.childWindows().count("frmWebBrowser"), 1);
}

TEST(MainWindow, EntriesButtonsAndNodesWithABuiltWindowOpenIt)
{
    MainWindow t;
    t.start("studio");
    frmMain& w = *t.w;

    w.Entry("mnuAdvertsSend")->trigger();
    EXPECT_EQ(t.childWindows(), QStringList{"frmSchedule"});
    EXPECT_EQ(frmSchedule::Instance().tbsOverall->currentIndex(), frmSchedule::tabSchedule);
    w.Entry("mnuAdvertsRemove")->trigger();
    EXPECT_EQ(t.childWindows(), QStringList{"frmSchedule"}) << "the one schedule window";
    EXPECT_EQ(frmSchedule::Instance().tbsOverall->currentIndex(), frmSchedule::tabRemove);

    // The schedule button, the tree's node and the "Open >" button all reach it too.
    const std::function<void()> ways[] = {
        [&] { QTest::mouseClick(w.cmdScheduleAdverts, Qt::LeftButton); },
        [&] {
            QTreeWidgetItem* n = t.node(w.treeAdverts, "Schedule Adverts");
            t.clickNode(w.treeAdverts, n);
            QTest::mouseDClick(w.treeAdverts->viewport(), Qt::LeftButton, {}, w.treeAdverts->visualItemRect(n).center());
        },
        [&] {
            t.clickNode(w.treeAdverts, t.node(w.treeAdverts, "Scheduling Options"));
            EXPECT_FALSE(w.cmdOpenAdverts->isEnabled()) << "a grouping node";
            t.clickNode(w.treeAdverts, t.node(w.treeAdverts, "Schedule Adverts"));
            EXPECT_TRUE(w.cmdOpenAdverts->isEnabled());
            QTest::mouseClick(w.cmdOpenAdverts, Qt::LeftButton);
        },
    };
    for (const auto& way : ways) {
        ASSERT_TRUE(w.CloseDBWindows());
        ASSERT_TRUE(t.childWindows().isEmpty());
        way();
        EXPECT_EQ(t.childWindows(), QStringList{"frmSchedule"});
        EXPECT_EQ(frmSchedule::Instance().tbsOverall->currentIndex(), frmSchedule::tabSchedule);
    }

    // The modal windows: which one, and whether the main window owns it.
    struct Modal {
        const char* entry;
        const char* window;
        bool owned;
    };
    for (const Modal& m : {Modal{"mnuCorvaneSettings", "frmBFSettings", true}, Modal{"mnuHelpAbout", "frmAbout", true},
                           Modal{"mnuCustomise", "frmCustomise", false},
                           Modal{"mnuAudioSettings", "frmCorvaneSettings", false},
                           Modal{"mnuGlobalAudiowallSettings", "frmCorvaneSettings", false},
                           Modal{"mnuFileLocations", "frmCorvaneSettings", false}}) {
        QStringList shown;
        {
            Presenting p([&](QWidget& dialog) {
                shown << dialog.metaObject()->className();
                EXPECT_EQ(dialog.parentWidget() == &w, m.owned) << m.entry;
            });
            w.Entry(m.entry)->trigger();
        }
        EXPECT_EQ(shown, QStringList{m.window}) << m.entry;
    }

    w.Entry("mnuPrinterSetup")->trigger();
    EXPECT_EQ(t.root.Ui().Records().back().kind, "ChoosePrinter");
    w.Entry("mnuForum")->trigger();
    EXPECT_EQ(t.root.Ui().Records().back().kind, "OpenUrl");
    w.Entry("mnuDirectorySettings")->trigger();
    EXPECT_TRUE(t.root.Ui().Messages().last().contains(QDir::toNativeSeparators(t.dir->DatabaseFolder())));
    w.Entry("mnuStationDBSettings")->trigger();
    EXPECT_TRUE(t.root.Ui().Messages().last().contains("Studio"));

    // The history log: refused before there is one, shown in the preview once there is; the
    // push history of an earlier run counts before this run has written its own log.
    Globals().gApplicationLogFile = t.root.File("Logs/today.log");
    w.Entry("mnuViewHistory")->trigger();
    EXPECT_EQ(t.root.Ui().Messages().last(), "There has not been a History Log File created yet!");
    QStringList previews;
    frmPrintPreview::SetShowFunction([&](frmPrintPreview& p, bool) { previews << p.Text(); });
    ASSERT_TRUE(bftest::WriteFile(t.root.File("Logs/RecentHistory.log"), "Pushed 2027-01-04 07\r\n"));
    w.Entry("mnuViewHistory")->trigger();
    ASSERT_TRUE(bftest::WriteFile(Globals().gApplicationLogFile, "Schedule: done\r\n"));
    w.Entry("mnuViewHistory")->trigger();
    frmPrintPreview::SetShowFunction({});
    ASSERT_EQ(previews.size(), 2);
    EXPECT_TRUE(previews[0].contains("Pushed 2027-01-04 07"));
    EXPECT_TRUE(previews[1].contains("Schedule: done"));
}

TEST(MainMenusFN, TheHistoryLogIsThisRunsLogElseTheNewestOfItsFolder)
{
    bftest::TempDataRoot root;
    struct Case {
        const char* name;
        QStringList files; // oldest first
        QString shown;     // empty: none
    };
    const Case cases[] = {
        {"no log at all", {}, {}},
        {"this run's log", {"2027-01-05-001.log", "today.log"}, "today.log"},
        {"only the push history", {"RecentHistory.log"}, "RecentHistory.log"},
        {"an earlier run's log after the push history", {"RecentHistory.log", "2027-01-05-001.log"}, "2027-01-05-001.log"},
        {"the push history after an earlier run", {"2027-01-05-001.log", "RecentHistory.log"}, "RecentHistory.log"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString folder = root.File(QString("Logs%1").arg(++n));
        QDir().mkpath(folder);
        QDateTime at = QDateTime::currentDateTime().addDays(-1);
        for (const QString& f : c.files) {
            ASSERT_TRUE(bftest::WriteFile(folder + "/" + f, "line\r\n"));
            QFile file(folder + "/" + f);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            file.setFileTime(at, QFileDevice::FileModificationTime);
            at = at.addSecs(60);
        }
        const QString got = MainMenusFN::HistoryLogFile(folder + "/today.log");
        EXPECT_EQ(QFileInfo(got).fileName(), c.shown) << c.name;
    }
    EXPECT_EQ(MainMenusFN::HistoryLogFile(QString()), QString()) << "no application log folder";
}

TEST(MainWindow, AdvertContactLogAndBreakFinderWindowsOpenFromTheirEntriesAndNodes)
{
    MainWindow t;
    t.start("studio");
    frmMain& w = *t.w;
    const auto topLevels = [](const char* name) {
        int n = 0;
        for (QWidget* top : QApplication::topLevelWidgets())
            n += top->objectName() == name && top->isVisible();
        return n;
    };

    // A new advert opens in the client area; changing the database closes it with the rest.
    QTreeWidgetItem* newAdvert = t.node(w.treeAdverts, "Add a new Advert");
    t.clickNode(w.treeAdverts, newAdvert);
    EXPECT_TRUE(w.cmdOpenAdverts->isEnabled());
    QTest::mouseClick(w.cmdOpenAdverts, Qt::LeftButton);
    EXPECT_EQ(t.childWindows(), QStringList{"frmAdvert"});
    ASSERT_TRUE(w.CloseDBWindows());
    EXPECT_TRUE(t.childWindows().isEmpty());

    // A contact of the contacts list opens in its contact window.
    auto contact = t.dir->NewEntry();
    contact->SetFullName("Sam Miller");
    ASSERT_TRUE(t.dir->SaveEntry(0, *contact));
    w.DirectoryContactsList->Load();
    QTreeWidgetItem* row = w.DirectoryContactsList->findItems("Sam Miller", Qt::MatchContains).value(0);
    ASSERT_NE(row, nullptr);
    emit w.DirectoryContactsList->itemDoubleClicked(row, 0);
    EXPECT_EQ(t.childWindows(), QStringList{"frmContact"});
    ASSERT_TRUE(w.CloseDBWindows());

    // The log viewer and the break finder are windows of their own, owned by the main window.
    w.Entry("mnuAdvertsViewLogs")->trigger();
    EXPECT_EQ(topLevels("frmAdLogViewer"), 1);
    QTreeWidgetItem* breaks = t.node(w.treeAdverts, "Display number of Breaks in Log");
    t.clickNode(w.treeAdverts, breaks);
    QTest::mouseClick(w.cmdOpenAdverts, Qt::LeftButton);
    EXPECT_EQ(topLevels("frmBreakFinder"), 1);
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == "frmAdLogViewer" || top->objectName() == "frmBreakFinder")
            delete top;

    // A saved adverts report opens its report window in the client area and runs.
    QTreeWidgetItem* onAir = t.node(w.treeAdverts, "Show 'On-Air' Adverts");
    t.clickNode(w.treeAdverts, onAir);
    QTest::mouseClick(w.cmdOpenAdverts, Qt::LeftButton);
    ASSERT_EQ(t.childWindows().size(), 1);
    EXPECT_TRUE(t.childWindows()[0].contains("AdvertsReport")) << t.childWindows()[0].toStdString();
    ASSERT_TRUE(w.CloseDBWindows());

    // The advert database settings and the import of an older database are modal windows.
    QStringList shown;
    {
        Presenting p([&](QWidget& dialog) { shown << dialog.metaObject()->className(); });
        w.Entry("mnuAdvertDBSettings")->trigger();
    }
    EXPECT_EQ(shown, QStringList{"frmDatabaseSettings"});
}

TEST(MainWindow, ChangeStationDatabaseClosesTheScheduleWindowFirstAndStopsWhenAWindowRefuses)
{
    MainWindow t;
    t.start("studio");
    t.create("Other");
    frmMain& w = *t.w;
    w.Entry("mnuAdvertsSend")->trigger();
    ASSERT_EQ(t.childWindows(), QStringList{"frmSchedule"});

    t.root.Ui().QueueInput(QString("Other")); // the chooser
    w.Entry("mnuChangeStationDatabase")->trigger();
    EXPECT_TRUE(t.childWindows().isEmpty());
    EXPECT_FALSE(frmSchedule::InstanceExists()) << "unloaded, not only hidden";
    EXPECT_EQ(t.openDatabase(), "Other");

    auto* refusing = new RefusingWindow;
    w.ShowChildWindow(refusing);
    w.Entry("mnuAdvertsSend")->trigger();
    ASSERT_EQ(t.childWindows().size(), 2);
    const auto before = Globals().gAdvertDatabase;
    const size_t asked = t.root.Ui().Records().size();
    w.Entry("mnuChangeStationDatabase")->trigger();
    EXPECT_EQ(t.childWindows(), QStringList{"RefusingWindow"}) << "the others still close";
    EXPECT_EQ(Globals().gAdvertDatabase, before);
    EXPECT_EQ(t.openDatabase(), "Other");
    EXPECT_EQ(t.root.Ui().Records().size(), asked) << "no chooser";
    EXPECT_FALSE(w.CloseDBWindows());
}

TEST(MainWindow, LogOutUnloadsTheChildWindowsAndLaysThePlayersOutWithoutTheRecorder)
{
    MainWindow t;
    t.start("studio");
    frmMain& w = *t.w;
    EXPECT_TRUE(w.PlayersRecorderShown()) << "a user with cart ranges records";
    EXPECT_TRUE(w.dockMainTabs->isVisibleTo(&w));
    w.Entry("mnuAdvertsSend")->trigger();
    t.dir->LogOut();
    EXPECT_TRUE(t.childWindows().isEmpty());
    EXPECT_FALSE(frmSchedule::InstanceExists());
    EXPECT_FALSE(w.PlayersRecorderShown());
    EXPECT_FALSE(w.dockMainTabs->isVisibleTo(&w));
    EXPECT_FALSE(w.DirectoryContactsList->AutoUpdate());
    EXPECT_FALSE(w.cmdOpenAdverts->isEnabled());

    ASSERT_EQ(t.dir->LogInEntry(t.dir->EntryByLoginName("limited"), 4, "Breakfill"), IDirectory::dlrLoggedIn);
    EXPECT_FALSE(w.PlayersRecorderShown()) << "no cart ranges, no recorder";
    EXPECT_EQ(w.tbsMain->SelectedTab(), 1);
    EXPECT_TRUE(w.picAdverts->isVisibleTo(&w));
}

TEST(MainWindow, TabStripClicksSwitchPagesAndOnlyTheShownListUpdates)
{
    MainWindow t;
    t.start("studio");
    frmMain& w = *t.w;
    struct Case {
        int tab;
        QWidget* page;
        bool contactsUpdate, websitesUpdate;
    };
    for (const Case& c : {Case{3, w.picAudiowall, false, false}, Case{2, w.picContacts, true, false},
                          Case{4, w.picWebsites, false, true}, Case{1, w.picAdverts, false, false}}) {
        t.clickTab(c.tab);
        EXPECT_EQ(w.tbsMain->SelectedTab(), c.tab);
        for (QWidget* page : {w.picAdverts, w.picContacts, w.picAudiowall, w.picWebsites})
            EXPECT_EQ(page->isVisibleTo(&w), page == c.page) << c.tab << page->objectName().toStdString();
        EXPECT_EQ(w.DirectoryContactsList->AutoUpdate(), c.contactsUpdate) << c.tab;
        EXPECT_EQ(w.DirectoryWebsitesList->AutoUpdate(), c.websitesUpdate) << c.tab;
    }
    EXPECT_EQ(w.DirectoryContactsList->ListCount(), 2) << "loaded on its first visit";
    EXPECT_EQ(w.DirectoryContactsList->topLevelItem(0)->text(2), "studio@example.org") << "first address that is set";

    // Mailing a contact opens a new message at its first address that is set.
    t.clickTab(2);
    QTreeWidget* list = w.DirectoryContactsList;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(1)).center());
    w.DirectoryContactsList->SendMailEntry()->trigger();
    ASSERT_EQ(t.root.Ui().Records().back().kind, "OpenUrl");
    EXPECT_EQ(t.root.Ui().Records().back().text, "mailto:limited@example.org");
}

TEST(MainWindow, LogInAsADifferentUserAsksAgainAndEndsTheProgramWhenNobodyLogsIn)
{
    {
        MainWindow t;
        auto limited = t.dir->EntryByLoginName("limited");
        ASSERT_TRUE(limited->SetPassword("secret"));
        ASSERT_TRUE(t.dir->SaveEntry(limited->Reference(), *limited));
        t.start("studio");
        t.w->Entry("mnuAdvertsSend")->trigger();
        t.root.Ui().QueueInput(QString("limited"));
        t.root.Ui().QueueInput(QString("secret"));
        t.w->Entry("mnuLogin")->trigger();
        ASSERT_TRUE(t.dir->CurrentUser());
        EXPECT_EQ(t.dir->CurrentUser()->LoginName(), "limited");
        EXPECT_TRUE(t.childWindows().isEmpty()) << "the schedule window closed first";
        EXPECT_TRUE(t.w->treeAdverts->isVisibleTo(t.w.get())) << "the database is still open";
        EXPECT_FALSE(t.w->mnuSettings->isEnabled()) << "the new user's rights";
        EXPECT_FALSE(t.w->IsUnloaded());
    }
    {
        MainWindow t;
        t.start("studio");
        t.root.Ui().QueueInput(std::nullopt);
        t.root.Ui().QueueInput(std::nullopt);
        t.w->Entry("mnuLogin")->trigger();
        EXPECT_TRUE(t.w->IsUnloaded()) << "nobody logged in: the program shuts down";
    }
}

TEST(MainWindow, ColourChangesRecolourEverySkinnedPart)
{
    MainWindow t;
    t.start("studio");
    frmMain& w = *t.w;
    auto renderer = w.GraphicsRenderer();
    renderer->SetToColour(0x335577);
    const QColor inner = cGeneralFunctions::ToQColor(quint32(renderer->InnerColour()));
    const QColor main = cGeneralFunctions::ToQColor(quint32(renderer->MainColour()));
    const QColor text = cGeneralFunctions::ToQColor(renderer->TextColour());
    for (QWidget* page : {w.picMainTabs, w.picAdverts, w.picContacts, w.picAudiowall, w.picWebsites})
        EXPECT_EQ(page->palette().color(QPalette::Window), inner) << page->objectName().toStdString();
    EXPECT_EQ(w.picPlayers->palette().color(QPalette::Window), main);
    for (QLabel* l : {w.lblAdvertOptionsDesc, w.lblOpenStationDatabase, w.lblAudioOptionsDesc}) {
        EXPECT_EQ(l->palette().color(QPalette::Window), inner) << l->objectName().toStdString();
        EXPECT_EQ(l->palette().color(QPalette::WindowText), text) << l->objectName().toStdString();
    }
    for (QWidget* list : {static_cast<QWidget*>(w.DirectoryContactsList), static_cast<QWidget*>(w.DirectoryWebsitesList),
                          static_cast<QWidget*>(w.treeAdverts), static_cast<QWidget*>(w.treeAudio)})
        EXPECT_EQ(list->palette().color(QPalette::Base), inner) << list->objectName().toStdString();
    // The background takes the logo's colour, which follows the main colour.
    const QImage shot = w.MDIClient->viewport()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(2, 2), main);
}

TEST(MainWindow, CompactingRefusesTheDirectoryAndEmptyFilesAndAsksFirst)
{
    MainWindow t;
    t.start("studio");
    const QString directoryFile = t.dir->ContactsDatabase().databaseName();
    const QString empty = t.root.File("empty.mdb");
    ASSERT_TRUE(bftest::WriteFile(empty, {}));
    const QString station =
        Globals().gPlayoutSystem->DataPath(IPlayoutSystem::pdpStationDatabases) + "/Studio.mdb";
    struct Case {
        QStringList chosen;
        QString message;
    };
    const Case cases[] = {
        {{}, {}},
        {{directoryFile.toUpper()}, "You cannot use this utility to Compact or Repair the Velmora Directory"},
        {{empty}, "That is not a valid database file and cannot be compacted or repaired"},
        {{station}, "Are you sure you want to compact this database?\n\n" + station},
    };
    for (const Case& c : cases) {
        const size_t before = t.root.Ui().Messages().size();
        t.root.Ui().QueueFiles(c.chosen);
        t.root.Ui().QueueAnswer(platform::vbNo);
        t.w->Entry("mnuCompactAnyDatabase")->trigger();
        const QStringList messages = t.root.Ui().Messages().mid(int(before));
        EXPECT_EQ(messages, c.message.isEmpty() ? QStringList{} : QStringList{c.message}) << c.chosen.value(0).toStdString();
    }
    EXPECT_EQ(t.root.Ui().Records().back().style, platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2);
}

TEST(MainWindow, TheAudiowallBackupAndVerifyAskTheAudiowallAndSayWhenTheyAreDone)
{
    MainWindow t;
    t.start("studio");
    auto audio = std::make_shared<platform::SqlitePlayoutSystemAudio>(t.root.File("Wall"));
    ASSERT_TRUE(audio->Open());
    IHardDiskItem item;
    item.SetItemTitle("Morning Promo");
    qint32 result = 0;
    ASSERT_TRUE(audio->SaveItem("5", item, 0, result));
    Globals().gPlayoutSystemAudio = audio;

    size_t before = t.root.Ui().Messages().size();
    t.w->Entry("mnuBackupAW")->trigger();
    EXPECT_EQ(t.root.Ui().Messages().mid(int(before)),
              QStringList{"A Backup of your Audiowall Information has been created in each Audiowall Location"});
    EXPECT_EQ(QDir(t.root.File("Wall/Backups")).entryList(QDir::Files).size(), 1);

    const QString question = "Are you sure you want to Verify the Audiowall - it can take some time";
    before = t.root.Ui().Messages().size();
    t.root.Ui().QueueAnswer(platform::vbNo);
    t.w->Entry("mnuVerifyAW")->trigger();
    EXPECT_EQ(t.root.Ui().Messages().mid(int(before)), QStringList{question});
    before = t.root.Ui().Messages().size();
    t.root.Ui().QueueAnswer(platform::vbYes);
    t.w->Entry("mnuVerifyAW")->trigger();
    EXPECT_EQ(t.root.Ui().Messages().mid(int(before)),
              (QStringList{question, "Your Audiowall has been verified and all carts are now fully compliant"}));

    // A backup that cannot be written is told by the audiowall, and no success follows it.
    audio->Close();
    before = t.root.Ui().Messages().size();
    t.w->Entry("mnuBackupAW")->trigger();
    const QStringList failed = t.root.Ui().Messages().mid(int(before));
    ASSERT_EQ(failed.size(), 1);
    EXPECT_TRUE(failed.first().contains("not open")) << failed.first().toStdString();
    Globals().gPlayoutSystemAudio.reset();
}

TEST(MainWindow, LoadSettingsAlignsTheAudioFormatOnlyWhenAskedAndRebuildsBothTrees)
{
    for (const bool match : {false, true}) {
        MainWindow t;
        auto audio = std::make_shared<platform::SqlitePlayoutSystemAudio>(t.root.File("Audiowall"), true);
        auto settings = std::make_shared<IAudioSettings>();
        settings->SetMatchAudiowallFormat(match);
        settings->DefaultAudioFormat().SetSampleRate(22050);
        audio->SetAudioSettings(settings);
        audio->AudiowallSettings().AudioFormat().SetSampleRate(48000);
        Globals().gPlayoutSystemAudio = audio;
        t.w->treeAdverts->clear();
        t.w->treeAudio->clear();
        t.w->LoadSettings();
        EXPECT_EQ(settings->DefaultAudioFormat().SampleRate(), match ? 48000 : 22050) << match;
        EXPECT_EQ(t.w->treeAdverts->topLevelItemCount(), 1) << match;
        EXPECT_EQ(t.w->treeAudio->topLevelItem(0)->text(0), "Audio Options:") << match;
        EXPECT_FALSE(t.w->dockPlayers->isVisibleTo(t.w.get())) << "no audio engine players";
    }
}

TEST(MainWindow, ASuspendedLayoutLeavesTheTabAreaUntilTheNextResize)
{
    MainWindow t;
    t.start("studio");
    frmMain& w = *t.w;
    w.resize(900, 600);
    QCoreApplication::processEvents();
    const QRect laidOut = w.picAdverts->geometry();
    w.LayoutSuspended = true;
    w.resize(900, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.picAdverts->geometry(), laidOut) << "not laid out while suspended";
    w.LayoutSuspended = false;
    w.resize(900, 720);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.picAdverts->height() * 15,
              frmMainLayout::ComputeTabArea(frmMainLayout::TabAreaWidth, w.picMainTabs->height() * 15).Page.Height);
    EXPECT_GT(w.picAdverts->height(), laidOut.height());
}

TEST(MainWindow, QuickRecordFromTheMenuRecordsIntoTheUsersFirstFreePersonalCart)
{
    MainWindow t;
    t.start("studio");
    auto settings = std::make_shared<IAudioSettings>();
    settings->RecordingFormat().SetSampleRate(8000);
    settings->RecordingFormat().SetChannels(1);
    Globals().gAudioSettings = settings;
    auto engine = std::make_shared<platform::AudioEngine>(false);
    engine->SetAudioSettings(settings);
    Globals().gPlayers = engine;
    Globals().gPlayoutSystemAudio = Globals().gPlayoutSystem->PlayoutSystemAudio();
    auto prefs = t.dir->CurrentUser()->Preferences();
    ASSERT_TRUE(prefs.SaveSetting("PersonalCartFirst", "1000"));
    ASSERT_TRUE(prefs.SaveSetting("PersonalCartLast", "1009"));
    t.w->Entry("mnuQuickRecord")->trigger();
    EXPECT_EQ(engine->Recorder()->State(), IAudioRecorder::arsRecording);
    ASSERT_TRUE(engine->Recorder()->Item());
    EXPECT_EQ(engine->Recorder()->Item()->ItemReference(), "1000");
    engine->Recorder()->StopRecording(IAudioRecorder::arsStopDiscard);
    engine->Close();
}

TEST(MainWindow, PlayLogNodesOpenThePlayLogsReport)
{
    MainWindow t;
    t.start("studio");
    frmMain& w = *t.w;
    QTreeWidgetItem* saved = t.node(w.treeAudio, "Show carts played in the last 7 days");
    ASSERT_NE(saved, nullptr);
    t.clickNode(w.treeAudio, saved);
    QTest::mouseClick(w.cmdOpenAudio, Qt::LeftButton);
    ASSERT_EQ(t.childWindows(), QStringList{"frmPlayLogsReport"});
    EXPECT_EQ(w.ChildWindows().value(0)->windowTitle(), "Play Logs Report - 'Show carts played in the last 7 days'");
    ASSERT_TRUE(w.CloseDBWindows());
    // A custom report opens its window; unanswered options leave it with its defaults.
    QTreeWidgetItem* custom = nullptr;
    for (QTreeWidgetItemIterator it(w.treeAudio); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == "PLAYLOGREPORT")
            custom = *it;
    ASSERT_NE(custom, nullptr);
    t.clickNode(w.treeAudio, custom);
    QTest::mouseClick(w.cmdOpenAudio, Qt::LeftButton);
    EXPECT_EQ(t.childWindows(), QStringList{"frmPlayLogsReport"});
    ASSERT_TRUE(w.CloseDBWindows());
}

TEST(MainWindow, CopyrightNodesOpenTheCopyrightReport)
{
    MainWindow t;
    t.start("studio");
    frmMain& w = *t.w;
    QTreeWidgetItem* saved = t.node(w.treeAudio, "UK PPL Return");
    ASSERT_NE(saved, nullptr);
    t.clickNode(w.treeAudio, saved);
    QTest::mouseClick(w.cmdOpenAudio, Qt::LeftButton);
    ASSERT_EQ(t.childWindows(), QStringList{"frmCopyrightReport"});
    QWidget* report = w.ChildWindows().value(0);
    EXPECT_EQ(report->windowTitle(), "Copyright Report - 'UK PPL Return'");
    auto* list = report->findChild<QTreeWidget*>("lvwResults");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->columnCount(), 16) << "a saved legacy set brings the sixteen columns";
    EXPECT_EQ(list->topLevelItemCount(), 0) << "a saved set does not run until asked";
    ASSERT_TRUE(w.CloseDBWindows());
    QTreeWidgetItem* custom = nullptr;
    for (QTreeWidgetItemIterator it(w.treeAudio); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == "COPYRIGHT")
            custom = *it;
    ASSERT_NE(custom, nullptr);
    t.clickNode(w.treeAudio, custom);
    QTest::mouseClick(w.cmdOpenAudio, Qt::LeftButton);
    EXPECT_EQ(t.childWindows(), QStringList{"frmCopyrightReport"});
    ASSERT_TRUE(w.CloseDBWindows());
}

TEST(MainWindow, TheAudioBrowsersEditButtonReachesTheCartEditor)
{
    MainWindow t;
    t.start("studio");
    Globals().gPlayoutSystemAudio = std::make_shared<platform::SqlitePlayoutSystemAudio>(t.root.File("Audiowall"), true);
    frmAudioBrowser::LoadShared();
    t.w->Entry("mnuAudioBrowser")->trigger();
    frmAudioBrowser* browser = frmAudioBrowser::Shared();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->ctlBrowser->cmdEdit->Enabled());
    // The import buttons open the wizard on its files or CD page with the browser's cart.
    browser->SetHDReference("42");
    for (const auto& [button, page] : {std::pair{browser->ctlBrowser->cmdImportFiles, 2},
                                       std::pair{browser->ctlBrowser->cmdImportCD, 3}}) {
        ASSERT_TRUE(button->Enabled());
        QString first;
        qint32 shown = -1;
        {
            Presenting p([&](QWidget& dialog) {
                if (auto* f = qobject_cast<frmImportAudio*>(&dialog)) {
                    shown = f->ctlWizard->CurrentPage()->PageReference();
                    first = f->txtInitialHDRef->text();
                }
            });
            QTest::mouseClick(button, Qt::LeftButton);
        }
        EXPECT_EQ(shown, page);
        EXPECT_EQ(first, "42");
    }
    browser->hide();
    frmAudioBrowser::UnloadShared();
    Globals().gPlayoutSystemAudio.reset();
}

TEST(MainWindow, TheAudioTreesImportNodesOpenTheImportWizard)
{
    MainWindow t;
    t.start("studio");
    frmMain& w = *t.w;
    auto open = [&](const char* node) {
        QTreeWidgetItem* n = t.node(w.treeAudio, node);
        t.clickNode(w.treeAudio, n);
        QTest::mouseDClick(w.treeAudio->viewport(), Qt::LeftButton, {}, w.treeAudio->visualItemRect(n).center());
    };
    // Without an audiowall the wizard says so and does not open.
    Globals().gPlayoutSystemAudio.reset();
    {
        QStringList shown;
        Presenting p([&](QWidget& dialog) { shown << dialog.metaObject()->className(); });
        open("Import Audio files");
        EXPECT_TRUE(shown.isEmpty());
        EXPECT_TRUE(t.root.Ui().Messages().last().startsWith("The AudioWall Settings Information has not been"));
    }
    Globals().gPlayoutSystemAudio = std::make_shared<platform::SqlitePlayoutSystemAudio>(t.root.File("Audiowall"), true);
    const struct {
        const char* node;
        qint32 page;
    } cases[] = {{"Rip tracks from CD", 3}, {"Import Audio files", 2}};
    for (const auto& c : cases) {
        QStringList shown;
        qint32 page = -1;
        {
            Presenting p([&](QWidget& dialog) {
                shown << dialog.metaObject()->className();
                if (auto* f = qobject_cast<frmImportAudio*>(&dialog))
                    page = f->ctlWizard->CurrentPage()->PageReference();
            });
            open(c.node);
        }
        EXPECT_EQ(shown, QStringList{"frmImportAudio"}) << c.node;
        EXPECT_EQ(page, c.page) << c.node;
    }
    Globals().gPlayoutSystemAudio.reset();
}
