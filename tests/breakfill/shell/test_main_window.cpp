/*
 * Drives the program's main window with synthetic clicks, keys and menu triggers, and checks which
 * windows open, what gets stored and what the user is told. The MainWindow fixture fills the
 * process-wide Globals() with a playout system, a directory and a station database under a
 * temporary root, and takes them down again, so one fixture lives at a time. A test normally calls
 * start() to log a user in before it touches the window. Dialogs are answered by a script
 * installed beforehand, and questions, inputs and file choosers by answers queued on root.Ui(), so
 * the answer has to be in place before the trigger. Tests that need audio settings and players add
 * SettingsMenuSetUp after the fixture.
 */
#include "breakfill/adverts/BreakfillFN.h"
#include "breakfill/adverts/cAdvertDatabase.h"
#include "breakfill/adverts/frmAdvert.h"
#include "breakfill/adverts/frmImportDatabase.h"
#include "breakfill/directory/frmContact.h"
#include "breakfill/directory/frmHTMLPrintPreview.h"
#include "breakfill/playlog_reports/frmPlayLogsOptions.h"
#include "breakfill/reports/frmReportOptions.h"
#include "breakfill/players/frmAudioBrowser.h"
#include "breakfill/players/uAudioBrowser.h"
#include "breakfill/reports/Report_FN.h"
#include "breakfill/reports/frmPrintPreview.h"
#include "breakfill/reports/frmAudioReport.h"
#include "breakfill/reports/frmAudioSearchOptions.h"
#include "breakfill/scheduling/ScheduleRun.h"
#include "breakfill/scheduling/frmSchedule.h"
#include "platform/commonctl/uListSettings.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/tools/SampleWeek.h"
#include "services/ChildWindows.h"
#include "services/Globals.h"
#include "breakfill/shell/DirectoryLists.h"
#include "breakfill/shell/MainMenusFN.h"
#include "breakfill/shell/SettingsMenuFN.h"
#include "breakfill/shell/StartupFN.h"
#include "controls/dialogs/DialogPresenter.h"
#include "controls/dialogs/frmGoodInputBox.h"
#include "breakfill/shell/frmBFSettings.h"
#include "breakfill/shell/frmChangePassword.h"
#include "breakfill/shell/frmDateRangePicker.h"
#include "breakfill/shell/frmMain.h"
#include "breakfill/audio_import/frmImportAudio.h"
#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/cart_editor/frmFluvoEdit.h"
#include "breakfill/shell/frmMainLayout.h"
#include "breakfill/shell/frmSettingsPage.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/uHoverButton.h"
#include "controls/render/uPanel.h"
#include "controls/render/uDateRange.h"
#include "controls/render/uTabStrip.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/PcmWave.h"
#include "platform/commonctl/uStatusBar.h"
#include "platform/dirctl/uContact.h"
#include "platform/directory/SqliteDirectory.h"
#include "platform/playout/LocalPlayoutSystem.h"
#include "platform/registry/SettingsStore.h"
#include "platform/playout/SqlitePlayoutSystemAudio.h"
#include "platform/registry/SettingsStore.h"
#include "platform/stationdb/IStationDatabase.h"
#include "platform/stationdb/IStationDatabaseInfo.h"
#include "platform/stationdb/IStationDatabaseList.h"
#include "platform/stationdb/IStationDatabaseSettings.h"
#include "platform/vmfunctions/cTimeFunctions.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "tests/support/Answering.h"
#include "tests/support/GeometryCheck.h"
#include "tests/support/TestEnvironment.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

// GoogleTest finds this printer by argument-dependent lookup, which searches the namespace QString
// lives in, the global one. Moved into the unnamed namespace below it would no longer be found,
// and failed comparisons would print the string in some less readable form.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// The two rights here include none that concerns settings, which is why the menu test expects
// "limited" to find the settings entries greyed while "studio", holding urAll, has them enabled.
constexpr quint32 kLimitedRights = IUserRights::urEditScheduledLog | IUserRights::urSchedule;

// A main window over a started program's objects (playout system, directory with two users,
// a station database), without the rest of start-up.
struct MainWindow {
    // Declared first so that it is destroyed last: members go in reverse order, so the window and
    // the directory are released before the temporary folder that holds their files.
    bftest::TempDataRoot root;
    std::shared_ptr<platform::SqliteDirectory> dir;
    std::unique_ptr<frmMain> w;
    // The order matters. Globals are cleared first so nothing from an earlier test leaks in, the
    // playout system is in place before create() asks it for a database locator, and the directory
    // has its users before the window is attached to it. No user is logged in and no station
    // database is opened here; start() does both, and a few tests rely on the state before it.
    MainWindow()
    {
        ResetGlobals();
        auto playout = std::make_shared<platform::LocalPlayoutSystem>(true);
        // Success is a non-zero result here, while the directory's Open() and the locator's
        // CreateDatabase() below report success with 0.
        EXPECT_NE(playout->OpenSystem("Profile1", 65535), 0);
        Globals().gPlayoutSystem = playout;
        dir = std::make_shared<platform::SqliteDirectory>(root.File("Directory"));
        EXPECT_EQ(dir->Open(true), 0);
        dir->SetOperatingSystemUser("studio");
        // The two users differ in rights and in cart ranges. "studio" can do everything and owns
        // carts 1000 to 1999, "limited" has the two scheduling rights and no carts, so tests of
        // the recorder and of greyed entries can use one against the other.
        add("studio", IUserRights::urAll, true);
        add("limited", kLimitedRights, false);
        Globals().gDirectory = dir;
        Globals().gToolProfileFolder = root.File("Tool");
        QDir().mkpath(Globals().gToolProfileFolder);
        create("Studio");
        // This is static state of frmSchedule and outlives the fixture, so the destructor sets it
        // again with an empty name.
        frmSchedule::SetAnimationFile(root.File("no-animation.avi"));
        w = std::make_unique<frmMain>();
        w->AttachRenderer();
        w->AttachDirectory(dir.get());
        w->show();
    }
    // Teardown runs from the outside in: the window goes first because it uses everything below
    // it, then the shared schedule window, then the advert database is closed, and only then are
    // the globals dropped. Resetting the globals earlier would take away the objects the windows
    // still refer to. The database check covers tests that never called start().
    ~MainWindow()
    {
        w.reset();
        frmSchedule::UnloadInstance();
        frmSchedule::SetAnimationFile(QString());
        if (Globals().gAdvertDatabase)
            Globals().gAdvertDatabase->CloseAdvertDatabase();
        ResetGlobals();
    }
    // Stores a new user in the directory. The address goes into slot 3 with the others left unset,
    // which lets the contacts test prove that the list shows and mails the first address that is
    // set and not simply the first slot.
    void add(const QString& login, quint32 rights, bool carts)
    {
        auto e = dir->NewEntry();
        e->SetLoginName(login);
        e->UserRights() = IUserRights(rights);
        e->SetUnattendedLogIn(true);
        e->SetEmail(3, login + "@example.org");
        // The range makes "studio" a user who may record, so the players area shows its recorder;
        // without a range it is expected to stay hidden.
        if (carts)
            e->CartRights().AddRange(1000, 1999);
        // Reference 0 goes with an entry fresh from NewEntry(). To change a stored user, pass its
        // own Reference(), as the log-in test does when it sets a password.
        EXPECT_TRUE(dir->SaveEntry(0, *e));
    }
    // Creates a station database file by name in the playout system's own folder but does not open
    // it. It depends on gPlayoutSystem being set. ASSERT_EQ needs a function returning void and
    // leaves only this function, so after a failure the caller runs on with the failure recorded.
    void create(const QString& name)
    {
        auto locator = Globals().gPlayoutSystem->NewStationDatabaseList()->Locator();
        ASSERT_EQ(locator->CreateDatabase(name, "Test", IStationDatabaseLocator::KindStation,
                                          Globals().gPlayoutSystem->DataPath(IPlayoutSystem::pdpStationDatabases), {}),
                  0);
    }
    // Stores a contact of that name and returns its row in the reloaded contacts list.
    QTreeWidgetItem* listContact(const QString& name) const
    {
        // Gives null both when the entry cannot be saved and when no row matches, because value(0)
        // on an empty result is a null pointer; callers assert on it. The list is loaded again
        // after the save, so the returned row belongs to the fresh contents and should not be kept
        // across another Load().
        auto contact = dir->NewEntry();
        contact->SetFullName(name);
        if (!dir->SaveEntry(0, *contact))
            return nullptr;
        w->DirectoryContactsList->Load();
        return w->DirectoryContactsList->findItems(name, Qt::MatchContains).value(0);
    }
    // Logs the user in and opens the station database, as start-up leaves the window.
    void start(const QString& login)
    {
        // LogInEntry takes the entry itself, so no password is asked for. The log-in has to come
        // before the database is opened, since the window shows its trees for a logged-in user. As
        // in create(), a failed ASSERT leaves this method but not the test that called it.
        ASSERT_EQ(dir->LogInEntry(dir->EntryByLoginName(login), 4, "Breakfill"), IDirectory::dlrLoggedIn);
        ASSERT_TRUE(w->OpenBFDatabase("Studio", false));
    }
    // Gives an empty string both when there is no advert database and when it has no database
    // information, so a test can compare the result without checking pointers first.
    QString openDatabase() const
    {
        const auto& db = Globals().gAdvertDatabase;
        return db && db->DatabaseInfo() ? db->DatabaseInfo()->ShortName() : QString();
    }
    // Lists the object names of the windows in the main window's client area. Windows that stand
    // on their own, such as the log viewer or the break finder, are not expected here; tests look
    // for those among the application's top-level widgets.
    QStringList childWindows() const
    {
        QStringList names;
        for (QWidget* c : w->ChildWindows())
            names << c->objectName();
        return names;
    }
    // Returns the first node with exactly this text, or null. Captions are not unique: "(Run a
    // custom Report)" stands in four branches of the audio tree, and this finds the one under
    // Audio Reports. Tests that mean another branch compare the key held under Qt::UserRole
    // instead.
    QTreeWidgetItem* node(QTreeWidget* tree, const QString& text) const
    {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->text(0) == text)
                return *it;
        return nullptr;
    }
    // The node is scrolled into view first because visualItemRect() gives viewport coordinates,
    // and a point outside the viewport would hit nothing. The click goes to the viewport, not to
    // the tree, as a real one does, so it takes the same route through the view's signals.
    void clickNode(QTreeWidget* tree, QTreeWidgetItem* item) const
    {
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    }
    // Right-clicks the node and, when the report popup opens, chooses the entry of that name
    // (none: closes it unchosen). False when no popup opened.
    bool popup(QTreeWidget* tree, const QString& text, const char* entry) const
    {
        QTreeWidgetItem* item = node(tree, text);
        EXPECT_NE(item, nullptr) << text.toStdString();
        if (!item)
            return false;
        tree->scrollToItem(item);
        bool shown = false;
        // The timer has to be set before the click, because a popup menu may run its own event
        // loop and keep mouseClick() from returning until it closes. The zero timer then fires
        // inside that loop, finds the menu and works on it.
        QTimer::singleShot(0, w.get(), [&shown, entry] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            shown = true;
            // With a null entry no action matches and the menu is just closed, which is how a test
            // looks whether a menu appears at all. The close() after the loop runs in both cases;
            // without it a menu in its own event loop would keep the test waiting.
            for (QAction* a : menu->actions())
                if (entry && a->objectName() == entry)
                    a->trigger();
            menu->close();
        });
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, tree->visualItemRect(item).center());
        // When no menu opened, the timer is still pending at this point. Running the event loop
        // once lets it fire while the local variable it captured by reference still exists;
        // returning earlier would leave it writing to a dead variable.
        QCoreApplication::processEvents();
        return shown;
    }
    QStringList savedNames(int type) const
    {
        QStringList names;
        const Report_FN::ReportSettingsList list = Report_FN::LoadReportSettingsList(type);
        // Starts at 1 because element 0 of the loaded list is not a saved report. With the three
        // audio presets the list has four elements and this returns three names. The numbers match
        // the keys in the tree, so the name at index 0 here belongs to the node whose key ends in
        // 1.
        for (int i = 1; i < list.size(); ++i)
            names << list[i].Name;
        return names;
    }
    QStringList copyrightFiles() const
    {
        return QDir(Report_FN::ReportSettingsFolder(Report_FN::rtCopyrightReport)).entryList({"*.xml"}, QDir::Files,
                                                                                            QDir::Name);
    }
    QStringList nodeTexts(QTreeWidget* tree, const QString& prefix) const
    {
        QStringList out;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            const QString key = (*it)->data(0, Qt::UserRole).toString();
            if (key.startsWith(prefix) && key.size() > prefix.size() && key.at(prefix.size()).isDigit())
                out << (*it)->text(0);
        }
        return out;
    }
    void clickTab(int tab) const
    {
        const int h = w->tbsMain->height();
        // Aims at the middle of one of four equal tabs stacked from top to bottom, counted from 1.
        // With a strip 400 pixels high, tab 1 is hit at 50, tab 2 at 150, tab 3 at 250 and tab 4
        // at 350. The divisor 8 is twice the number of tabs, so it must change if a tab is added.
        QTest::mouseClick(w->tbsMain, Qt::LeftButton, {}, QPoint(8, h * (2 * tab - 1) / 8));
    }
};

// Shows every presented dialog to a script instead of the user.
struct Presenting {
    // The script sees the window but not the presenter's second argument, which says whether it is
    // modal; a test that needs that installs its own function. A script that does nothing but
    // record leaves the dialog unanswered.
    explicit Presenting(std::function<void(QWidget&)> script)
    {
        DialogPresenter::Install([script](QWidget& window, bool) { script(window); });
    }
    // Puts an empty function in place and does not bring back an earlier one, so these objects
    // should not be nested: the inner one would also end the outer one. Tests keep them in small
    // blocks so that scripts capturing local variables are gone before the variables are.
    ~Presenting() { DialogPresenter::Install({}); }
};

// A child window that will not be closed.
class RefusingWindow : public QWidget {
public:
    RefusingWindow() { setObjectName("RefusingWindow"); }

protected:
    // An ignored close event makes QWidget::close() return false and leaves the widget showing.
    // That is how a window says no to a change of database. Deleting the widget sends no close
    // event that could stop it, so the fixture can still tear it down.
    void closeEvent(QCloseEvent* e) override { e->ignore(); }
};

// One tree node as the tests compare it. The key is the text stored under Qt::UserRole, which is
// empty on grouping nodes. The defaulted comparison lets whole vectors be compared at once, so a
// missing, extra or misplaced node fails just as a wrong caption does.
struct NodeRow {
    QString text, key;
    bool enabled;
    bool operator==(const NodeRow&) const = default;
};

std::vector<NodeRow> nodesOf(QTreeWidget* tree)
{
    std::vector<NodeRow> rows;
    // The iterator goes through the tree depth first, a parent before its children, so the rows
    // come out in the order a user reads them. The depth itself is not recorded: a node hung under
    // another parent goes unnoticed as long as the reading order stays the same.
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
    // The layout table is in twips, 15 to a pixel here, so checks against it multiply pixel sizes
    // by 15: 800 pixels are 12000 twips. The events are processed before measuring so that the
    // resize has reached the layout.
    w.resize(800, 600); // 12000 twips
    QCoreApplication::processEvents();
    // Looks up each row of the table by object name. A control renamed in only one of the two
    // places would be skipped without notice, and this is where that shows.
    for (const Twips::tyPlace& p : frmMainLayout::kPlaces)
        EXPECT_TRUE(w.findChild<QWidget*>(p.Name)) << p.Name;
    EXPECT_EQ(w.picMainTabs->width() * 15, frmMainLayout::TabAreaWidth);
    EXPECT_GT(w.MDIClient->width(), 800 - w.picMainTabs->width() - 20) << "the client area takes the rest";
    EXPECT_EQ(w.picPlayers->height() * 15, frmMainLayout::PlayersHeight);
    // QRect::bottom() is top + height - 1, so 1 is added to get the edge. A button at top 300 with
    // height 25 has bottom() 324 and its edge at 325, which must equal the page's height.
    EXPECT_EQ(w.cmdOpenAdverts->geometry().bottom() + 1, w.picAdverts->height()) << "on the page's bottom edge";
    t.clickTab(3);
    // The audio page's button stands 60 twips higher, which is 60 / 15 = 4 pixels.
    EXPECT_EQ(w.cmdOpenAudio->geometry().bottom() + 1, w.picAudiowall->height() - 4) << "60 twips above it";
    // The pages lie on top of each other in the same rectangle, and the tab strip decides which of
    // them is shown.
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
    // A website and a contact with fairly long texts are stored first, because empty lists would
    // pass the check for cut-off cells without proving anything.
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
            // Only the page of the clicked tab is visible, so each round measures the view on that
            // page. Its nodes are expanded first, and the events processed, because a node inside
            // a closed folder is not laid out and could not be found cut.
            if (!view->isVisible())
                continue;
            for (QTreeWidgetItemIterator it(view); *it; ++it)
                (*it)->setExpanded(true);
            QCoreApplication::processEvents();
            EXPECT_EQ(bftest::CutCells(*view), QStringList()) << "tab " << tab << ": " << view->objectName().toStdString();
        }
    }
}

// The trees' one column is as wide as the view itself would lay out its widest shown node,
// at the start and as folders close and open, so a long text scrolls instead of being cut.
TEST(MainWindow, EachTreesColumnFollowsItsWidestShownNode)
{
    MainWindow t;
    t.start("studio");
    frmMain& w = *t.w;
    // Tabs 1 and 3 carry the two plain trees. The contacts and websites lists on tabs 2 and 4 are
    // not part of this rule.
    for (int tab : {1, 3}) {
        t.clickTab(tab);
        QTreeWidget* tree = tab == 1 ? w.treeAdverts : w.treeAudio;
        ASSERT_TRUE(tree->isVisible());
        const auto column = [tree] { return tree->header()->sectionSize(0); };
        // What the view lays out for each shown node: its indentation and the delegate's size.
        const auto widestShown = [tree] {
            int widest = 0;
            for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                // A node's width is its indentation plus the delegate's size, with one level more
                // when the root is decorated. A node with two parents under a decorated root is at
                // level 3; with an indentation of 20 and a text 140 wide it needs 3 * 20 + 140 =
                // 200 pixels.
                int level = tree->rootIsDecorated() ? 1 : 0;
                bool shown = true;
                for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) {
                    ++level;
                    // All the ancestors have to be open for a node to count. Looking at the direct
                    // parent alone would still count nodes whose folder is open inside a closed
                    // one.
                    shown = shown && p->isExpanded();
                }
                if (shown)
                    widest = std::max(widest, level * tree->indentation() +
                                                  tree->sizeHintForIndex(tree->indexFromItem(*it)).width());
            }
            return widest;
        };
        EXPECT_EQ(column(), widestShown()) << "as built, tab " << tab;
        // The folder holding the widest node, closed and opened again.
        QTreeWidgetItem* widest = nullptr;
        int most = 0;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            QTreeWidgetItem* item = *it;
            // Passes over top-level nodes and their direct children. The node found therefore has
            // a folder that is not the root itself, so closing that folder hides the node and
            // leaves the rest of the tree standing.
            if (!item->parent() || !item->parent()->parent())
                continue;
            const int width = tree->visualItemRect(item).right();
            if (width > most) {
                most = width;
                widest = item;
            }
        }
        ASSERT_NE(widest, nullptr);
        const int open = column();
        widest->parent()->setExpanded(false);
        EXPECT_EQ(column(), widestShown()) << "closed, tab " << tab;
        // Closing a folder hides nodes and reveals none, so the column may shrink or stay but not
        // grow. Opening the same folder again must bring back exactly the width measured before.
        EXPECT_LE(column(), open);
        widest->parent()->setExpanded(true);
        EXPECT_EQ(column(), open) << "open again, tab " << tab;
        EXPECT_EQ(column(), widestShown());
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
    // Several captions repeat between the branches, and it is the key that tells what a node
    // opens: a bare word for the custom report, a number for a saved one and "new" for the entry
    // that creates one. The numbers follow the order of the saved reports within their own branch.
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
    // Both users are checked against the same two lists, so the trees must not depend on the
    // user's rights. Each user gets a fresh fixture and with it a fresh data root, which makes the
    // presets the same both times.
    for (const char* user : {"studio", "limited"}) {
        MainWindow t;
        t.start(user);
        frmMain& w = *t.w;
        EXPECT_EQ(nodesOf(w.treeAdverts), adverts) << user;
        EXPECT_EQ(nodesOf(w.treeAudio), audio) << user;
        for (QTreeWidget* tree : {w.treeAdverts, w.treeAudio})
            for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                EXPECT_FALSE((*it)->icon(0).isNull()) << (*it)->text(0).toStdString();
                // A node with children must already be open as the tree is built. Other tests rely
                // on it, because they click nodes in these branches without opening the folders
                // first.
                EXPECT_TRUE((*it)->childCount() == 0 || (*it)->isExpanded()) << (*it)->text(0).toStdString();
            }
        EXPECT_TRUE(w.treeAdverts->isVisibleTo(&w)) << user;
        // The label belongs to the state without an open station database, so it has to give way
        // once the tree can be shown.
        EXPECT_FALSE(w.lblOpenStationDatabase->isVisibleTo(&w)) << user;
    }
}

TEST(MainWindow, TheMenuBarHoldsEveryEntryWithItsCaptionKeyAndTheUsersEnabling)
{
    // The entries that both users find enabled, including the top-level menus that hold them. The
    // comparison below works both ways: a listed entry that is greyed fails, and so does an
    // enabled one that is not listed.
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
    // The password entry follows the user's password permission, which "limited" lacks.
    for (const Case& c : {Case{"studio", always + settingsRight + QStringList{"mnuUsersChangePassword"}},
                          Case{"limited", always}}) {
        MainWindow t;
        t.start(c.user);
        QStringList enabled;
        // Walks the program's own menu table, so a new entry is covered by the caption, shortcut
        // and submenu checks as soon as it has a row. If it is enabled, it also has to be added to
        // one of the two lists above.
        for (const MainMenusFN::tyMenuRow& r : MainMenusFN::Rows()) {
            QAction* a = t.w->Entry(r.Name);
            ASSERT_TRUE(a) << r.Name;
            // A caption of "-" marks a separator. It has neither text nor shortcut to compare and
            // must not end up among the enabled names, hence the continue.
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
        // Both lists are sorted, so the comparison is about which entries are enabled and not
        // about their order in the menu table.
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
    // A presenter of its own is installed here, since Presenting does not pass on the modal flag.
    // It captures local variables by reference and is therefore taken out again directly after the
    // entry is triggered.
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
    // The address is a local file URL, so opening the website needs no network. The signal is
    // emitted straight from the list, which makes the test independent of the tab being shown.
    site.SetAddress(QUrl::fromLocalFile(QDir::tempPath() + "/no-such-page.htm").toString());
    emit w.DirectoryWebsitesList->OpenWebsite(site);
    EXPECT_EQ(t.childWindows().count("frmWebBrowser"), 1);
}

TEST(MainWindow, EntriesButtonsAndNodesWithABuiltWindowOpenIt)
{
    MainWindow t;
    t.start("studio");
    frmMain& w = *t.w;

    // The schedule window is a single shared instance reached by two entries. The second entry
    // must not add a window but turn the existing one to its other tab, which is why the list of
    // child windows stays the same while the tab index changes.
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
    // All schedule windows are closed before each way is tried, so the window found afterwards can
    // have been opened by that way alone. The tab is checked too, because the previous use of the
    // window left it on the remove tab.
    for (const auto& way : ways) {
        ASSERT_TRUE(w.CloseDBWindows());
        ASSERT_TRUE(t.childWindows().isEmpty());
        way();
        EXPECT_EQ(t.childWindows(), QStringList{"frmSchedule"});
        EXPECT_EQ(frmSchedule::Instance().tbsOverall->currentIndex(), frmSchedule::tabSchedule);
    }

    // The modal windows: which one, and whether the main window owns it. The settings
    // pages need the settings they show.
    Globals().gAudioSettings = std::make_shared<IAudioSettings>();
    Globals().gPlayoutSystemAudio = Globals().gPlayoutSystem->PlayoutSystemAudio();
    struct Modal {
        const char* entry;
        const char* window;
        bool owned;
    };
    // For each entry the table gives the class of the dialog and whether the main window is its
    // parent. Four entries lead to the same settings page class, so here the class shows that a
    // page opened but not which one; the Settings menu tests below check the titles.
    for (const Modal& m : {Modal{"mnuCorvaneSettings", "frmBFSettings", true}, Modal{"mnuHelpAbout", "frmAbout", true},
                           // Owned too, so a click in the main window does not bury it.
                           Modal{"mnuCustomise", "frmCustomise", true},
                           Modal{"mnuAudioSettings", "frmSettingsPage", true},
                           Modal{"mnuGlobalAudiowallSettings", "frmSettingsPage", true},
                           Modal{"mnuFileLocations", "frmSettingsPage", true},
                           Modal{"mnuStationDBSettings", "frmSettingsPage", true},
                           Modal{"mnuUsersChangePassword", "frmChangePassword", true}}) {
        QStringList shown;
        {
            // The script records the dialog and lets it go unanswered. Comparing the whole list
            // below means that no dialog, a wrong one or a second one fails alike. The inner block
            // removes the script before the list is read.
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

    // The history log is this run's application log: refused before the run has written it,
    // even beside the push history and an earlier run's log, shown in the preview once written.
    Globals().gApplicationLogFile = t.root.File("Logs/today.log");
    ASSERT_TRUE(bftest::WriteFile(t.root.File("Logs/RecentHistory.log"), "Pushed 2027-01-04 07\r\n"));
    ASSERT_TRUE(bftest::WriteFile(t.root.File("Logs/2027-01-03-001.log"), "Schedule: earlier\r\n"));
    w.Entry("mnuViewHistory")->trigger();
    EXPECT_EQ(t.root.Ui().Messages().last(), "There has not been a History Log File created yet!");
    ASSERT_TRUE(bftest::WriteFile(Globals().gApplicationLogFile, "Schedule: done\r\n"));
    QStringList previews;
    // The preview's show function is replaced for this one command, so its text is collected and
    // no window is put up. It is set back straight afterwards because it is static and captures a
    // local variable.
    frmPrintPreview::SetShowFunction([&](frmPrintPreview& p, bool) { previews << p.Text(); });
    w.Entry("mnuViewHistory")->trigger();
    frmPrintPreview::SetShowFunction({});
    ASSERT_EQ(previews.size(), 1);
    EXPECT_TRUE(previews[0].contains("Schedule: done"));
    EXPECT_FALSE(previews[0].contains("Pushed")) << "the push history is a file of its own";
}

// A node reached with the arrow keys counts as clicked: "Open >" follows it.
TEST(MainWindow, OpenFollowsANodeReachedWithTheArrowKeys)
{
    MainWindow t;
    t.start("studio");
    frmMain& w = *t.w;
    struct Case {
        int tab;
        const char* group; // a grouping node, the first child just below it
        const char* child;
    };
    const Case cases[] = {{1, "Scheduling Options", "Schedule Adverts"}, {3, "Import Audio using Wizard", "Rip tracks from CD"}};
    for (const Case& c : cases) {
        t.clickTab(c.tab);
        QTreeWidget* tree = c.tab == 1 ? w.treeAdverts : w.treeAudio;
        uPanel* open = c.tab == 1 ? w.cmdOpenAdverts : w.cmdOpenAudio;
        ASSERT_TRUE(tree->isVisible()) << c.group;
        t.clickNode(tree, t.node(tree, c.group));
        EXPECT_FALSE(open->isEnabled()) << c.group;
        // The group is expanded and its first child is the next row, so a single Down reaches the
        // child and a single Up returns to the group. The current item is asserted each time, so a
        // change in the tree's order shows up here and not as a puzzling button state.
        QTest::keyClick(tree, Qt::Key_Down);
        ASSERT_EQ(tree->currentItem()->text(0), c.child);
        EXPECT_TRUE(open->isEnabled()) << c.child;
        QTest::keyClick(tree, Qt::Key_Up);
        ASSERT_EQ(tree->currentItem()->text(0), c.group);
        EXPECT_FALSE(open->isEnabled()) << c.group << " again";
        // A node the program chooses is no click: the button stays as it was.
        tree->setCurrentItem(t.node(tree, c.child));
        EXPECT_FALSE(open->isEnabled()) << c.child << " chosen by the program";
    }
}

TEST(MainWindow, AdvertContactLogAndBreakFinderWindowsOpenFromTheirEntriesAndNodes)
{
    MainWindow t;
    t.start("studio");
    frmMain& w = *t.w;
    // Counts visible top-level windows by object name. Each bool is added as 0 or 1. Visibility
    // matters because a closed window can stay in the application's list until it is deleted.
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
    QTreeWidgetItem* row = t.listContact("Sam Miller");
    ASSERT_NE(row, nullptr);
    // The double click is sent as the list's own signal, as the contacts page does not have to be
    // the one shown and a mouse event on a hidden list would have no row to hit.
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
    // topLevelWidgets() returns a list by value, so deleting windows inside the loop does not
    // disturb the iteration. Neither of the two windows owns the other, so no pointer in the copy
    // goes stale before it has been looked at.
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

    // The answer to the chooser is queued before the entry is triggered, because the command asks
    // and carries on within that one call.
    t.root.Ui().QueueInput(QString("Other")); // the chooser
    w.Entry("mnuChangeStationDatabase")->trigger();
    EXPECT_TRUE(t.childWindows().isEmpty());
    EXPECT_FALSE(frmSchedule::InstanceExists()) << "unloaded, not only hidden";
    EXPECT_EQ(t.openDatabase(), "Other");

    auto* refusing = new RefusingWindow;
    w.ShowChildWindow(refusing);
    w.Entry("mnuAdvertsSend")->trigger();
    ASSERT_EQ(t.childWindows().size(), 2);
    // The advert database object and the number of things shown to the user are remembered, so the
    // test can prove that a refusal ends the command before it opens or asks anything. Comparing
    // the name alone would miss the same database being opened again.
    const auto before = Globals().gAdvertDatabase;
    const size_t asked = t.root.Ui().Records().size();
    w.Entry("mnuChangeStationDatabase")->trigger();
    EXPECT_EQ(t.childWindows(), QStringList{"RefusingWindow"}) << "the others still close";
    EXPECT_EQ(Globals().gAdvertDatabase, before);
    EXPECT_EQ(t.openDatabase(), "Other");
    EXPECT_EQ(t.root.Ui().Records().size(), asked) << "no chooser";
    // CloseDBWindows() must report the refusal as well, as it is the result a caller uses to
    // decide whether to go on.
    EXPECT_FALSE(w.CloseDBWindows());
}

TEST(MainWindow, TheScheduleWindowsCloseBoxUnloadsItAndTheNextOpeningStartsAfresh)
{
    MainWindow t;
    t.start("studio");
    frmMain& w = *t.w;
    w.Entry("mnuAdvertsSend")->trigger();
    ASSERT_TRUE(frmSchedule::InstanceExists());
    // A QPointer turns null by itself when its object is deleted. That is what lets the test tell
    // a window that was unloaded from one that was merely hidden; a plain pointer would still look
    // valid.
    QPointer<frmSchedule> first = &frmSchedule::Instance();
    EXPECT_EQ(first->lblMusicScheduled->text(), "(Log is Empty)");
    // The user ticks "Force any remaining..." and moves the range.
    QTreeWidget* options = first->ctlScheduleOptions->Tree();
    for (QTreeWidgetItemIterator it(options); *it; ++it)
        if ((*it)->text(0).startsWith("Force any remaining"))
            options->setCurrentItem(*it);
    options->setFocus();
    // The option is ticked as a user would do it, with Space on the current item, so the tree's
    // own handling of the key is used. Value() is then asserted, since a tick that did not take
    // would make the later check for "off" pass without meaning.
    QTest::keyClick(options, Qt::Key_Space);
    ASSERT_TRUE(first->ctlScheduleOptions->Value("FORCEFULL"));
    // A day after the preset of the empty log (today).
    tyDateTime later{first->ctlDateRange->GetStartDate().Date + 1, 0};
    first->ctlDateRange->SetStartDate(later);
    const tyDateTime moved = first->ctlDateRange->GetStartDate();
    ASSERT_EQ(moved.Date, later.Date);

    // The scheduled log grows while the window is closed, by a week that starts two weeks
    // or more from today, so its first day is never where the moved range was held.
    QDate monday = cTimeFunctions::DateFromDay(cTimeFunctions::NowDateTime().Date).addDays(14);
    while (monday.dayOfWeek() != Qt::Monday)
        monday = monday.addDays(1);
    // The log is filled after the first window has read its summary, so the filled log can only
    // show in the second window if that one reads everything again.
    ASSERT_TRUE(platform::SampleWeek::Fill(*Globals().gStationDatabase, *Globals().gPlayoutSystem->PlayoutSystemAudio(), monday, 7).ok);
    // The schedule window sits in an MDI frame, and the user's close box belongs to that frame.
    // Closing the frame therefore tests the real path; calling close() on the inner widget would
    // pass it by.
    auto* frame = qobject_cast<QMdiSubWindow*>(first->parentWidget());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->close()) << "the close box";
    // The window is deleted later, through the event loop. Sending the pending deletions by hand
    // completes that, and without it the QPointer could still be set.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "unloaded, not hidden";
    EXPECT_FALSE(frmSchedule::InstanceExists());
    EXPECT_TRUE(t.childWindows().isEmpty());

    w.Entry("mnuAdvertsSend")->trigger();
    ASSERT_TRUE(frmSchedule::InstanceExists());
    frmSchedule& again = frmSchedule::Instance();
    EXPECT_FALSE(again.ctlScheduleOptions->Value("FORCEFULL")) << "both options off at each loading";
    EXPECT_FALSE(again.ctlScheduleOptions->Value("DIAGNOSTICMODE"));
    EXPECT_NE(again.lblMusicScheduled->text(), "(Log is Empty)") << "the summary read again";
    // The expected start comes from the same reading of the log that the program offers, so the
    // test fixes no date of its own. The assertion that follows makes sure this date differs from
    // the moved one; were they equal, a window that kept its old range would pass.
    const ScheduleRun::LogDetails log = ScheduleRun::ReadLogDetails(*Globals().gStationDatabase, nullptr);
    ASSERT_NE(log.PresetStart.Date, moved.Date);
    EXPECT_EQ(again.ctlDateRange->GetStartDate().Date, log.PresetStart.Date) << "the range preset again";
    EXPECT_EQ(t.childWindows(), QStringList{"frmSchedule"});
}

TEST(MainWindow, LogOutUnloadsTheChildWindowsAndLaysThePlayersOutWithoutTheRecorder)
{
    MainWindow t;
    t.start("studio");
    frmMain& w = *t.w;
    EXPECT_TRUE(w.PlayersRecorderShown()) << "a user with cart ranges records";
    EXPECT_TRUE(w.dockMainTabs->isVisibleTo(&w));
    w.Entry("mnuAdvertsSend")->trigger();
    // The directory logs out directly, with no menu entry involved, so the window has to react to
    // the directory it was attached to. Everything checked next must already be done when LogOut()
    // returns, as no events are processed in between.
    t.dir->LogOut();
    EXPECT_TRUE(t.childWindows().isEmpty());
    EXPECT_FALSE(frmSchedule::InstanceExists());
    EXPECT_FALSE(w.PlayersRecorderShown());
    EXPECT_FALSE(w.dockMainTabs->isVisibleTo(&w));
    EXPECT_FALSE(w.DirectoryContactsList->AutoUpdate());
    EXPECT_FALSE(w.cmdOpenAdverts->isEnabled());

    // A second user on the same window shows that the layout is worked out again at each log-in.
    // "limited" has no cart ranges, so the recorder stays away although the dock with the tabs may
    // return, and the strip starts on the first tab.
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
    // The order 3, 2, 4, 1 makes each click a real change of page and ends on the first. A list
    // may keep itself up to date only while its page shows, so the two flags are false on the
    // pages without a list and are expected to drop again when the user moves on.
    for (const Case& c : {Case{3, w.picAudiowall, false, false}, Case{2, w.picContacts, true, false},
                          Case{4, w.picWebsites, false, true}, Case{1, w.picAdverts, false, false}}) {
        t.clickTab(c.tab);
        EXPECT_EQ(w.tbsMain->SelectedTab(), c.tab);
        for (QWidget* page : {w.picAdverts, w.picContacts, w.picAudiowall, w.picWebsites})
            EXPECT_EQ(page->isVisibleTo(&w), page == c.page) << c.tab << page->objectName().toStdString();
        EXPECT_EQ(w.DirectoryContactsList->AutoUpdate(), c.contactsUpdate) << c.tab;
        EXPECT_EQ(w.DirectoryWebsitesList->AutoUpdate(), c.websitesUpdate) << c.tab;
    }
    // The two contacts are the users the fixture stored, "studio" in row 0 and "limited" in row 1.
    // Their only address is in slot 3, so seeing it in column 2 shows that the empty slots were
    // passed over.
    EXPECT_EQ(w.DirectoryContactsList->ListCount(), 2) << "loaded on its first visit";
    EXPECT_EQ(w.DirectoryContactsList->topLevelItem(0)->text(2), "studio@example.org") << "first address that is set";

    // Mailing a contact opens a new message at its first address that is set.
    t.clickTab(2);
    QTreeWidget* list = w.DirectoryContactsList;
    // Row 1 is clicked so that the mail entry has a contact to work on. Using "limited" and not
    // the logged-in user shows that the address comes from the chosen row.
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
        // Saved under its own reference, so the stored user is changed and not added a second
        // time. The password has to be there before the log-in below, because a wrong or missing
        // one would leave nothing to verify.
        ASSERT_TRUE(t.dir->SaveEntry(limited->Reference(), *limited));
        t.start("studio");
        t.w->Entry("mnuAdvertsSend")->trigger();
        // The name and then the password are taken from the queue in the order in which they are
        // asked for.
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
        // Nothing stands for a cancelled input. Two are queued, so the log-in is given up and the
        // window has to report itself unloaded.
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
    // The expected colours are read from the renderer after the change. The test thus checks that
    // the widgets follow the renderer and fixes no shades, so the way these are worked out can
    // change without touching it.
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
    // A pixel near the corner is taken because the picture in the background should leave the edge
    // plain. The viewport is grabbed and not just its palette read, as the background is painted.
    EXPECT_EQ(shot.pixelColor(2, 2), main);
}

TEST(MainWindow, CompactingRefusesTheDirectoryAndEmptyFilesAndAsksFirst)
{
    MainWindow t;
    t.start("studio");
    // The directory's own file is offered in capitals below, so the refusal must compare paths
    // without regard to case, as the file system on Windows does.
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
        // The answer No is queued in each round, although only the last case gets as far as a
        // question. The leftovers do no harm because they are all the same, and the No keeps the
        // station database from really being compacted.
        t.root.Ui().QueueAnswer(platform::vbNo);
        t.w->Entry("mnuCompactAnyDatabase")->trigger();
        // mid() from the earlier count leaves just the messages of this round. An empty expected
        // message means that nothing may have been said, which is the case when no file was
        // chosen.
        const QStringList messages = t.root.Ui().Messages().mid(int(before));
        EXPECT_EQ(messages, c.message.isEmpty() ? QStringList{} : QStringList{c.message}) << c.chosen.value(0).toStdString();
    }
    // The last thing shown is the question about the station database. Its style has to make the
    // second button, No, the default, so that pressing Enter too quickly does not start the
    // compacting.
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
    // A cart is stored first so that the wall is not empty when it is backed up and verified.
    ASSERT_TRUE(audio->SaveItem("5", item, 0, result));
    Globals().gPlayoutSystemAudio = audio;

    size_t before = t.root.Ui().Messages().size();
    t.w->Entry("mnuBackupAW")->trigger();
    EXPECT_EQ(t.root.Ui().Messages().mid(int(before)),
              QStringList{"A Backup of your Audiowall Information has been created in each Audiowall Location"});
    // Exactly one file is expected: the wall has one location here, and a second would mean that
    // the command ran twice.
    EXPECT_EQ(QDir(t.root.File("Wall/Backups")).entryList(QDir::Files).size(), 1);

    const QString question = "Are you sure you want to Verify the Audiowall - it can take some time";
    // The same question is asked twice. With No, the question must be the last word; with Yes, the
    // closing message follows it. Both lists are compared in full, so a success message after No
    // would fail.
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
    // The wall is dropped here so that the global does not keep an object whose files lie in the
    // temporary folder about to be removed.
    Globals().gPlayoutSystemAudio.reset();
}

TEST(MainWindow, LoadSettingsAlignsTheAudioFormatOnlyWhenAskedAndRebuildsBothTrees)
{
    for (const bool match : {false, true}) {
        MainWindow t;
        auto audio = std::make_shared<platform::SqlitePlayoutSystemAudio>(t.root.File("Audiowall"), true);
        auto settings = std::make_shared<IAudioSettings>();
        settings->SetMatchAudiowallFormat(match);
        // The two rates differ, so the result tells which one won: with matching on, the default
        // format must take the wall's 48000, and with it off it must keep its own 22050.
        settings->DefaultAudioFormat().SetSampleRate(22050);
        audio->SetAudioSettings(settings);
        audio->AudiowallSettings().AudioFormat().SetSampleRate(48000);
        Globals().gPlayoutSystemAudio = audio;
        // start() is not called, so LoadSettings() runs here without a user or an open database.
        // The trees are emptied first; finding their root nodes again proves that this call built
        // them.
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
    // While the flag is set a resize leaves the page's geometry alone. Clearing it does not make
    // up for the resize that was missed; the next one does, which is why the height goes to 720
    // and not back to a size already used.
    w.LayoutSuspended = true;
    w.resize(900, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.picAdverts->geometry(), laidOut) << "not laid out while suspended";
    w.LayoutSuspended = false;
    w.resize(900, 720);
    QCoreApplication::processEvents();
    // The page's height in pixels is turned into twips and compared with the layout function
    // itself, given the tab area's present height. The check against the old height makes sure
    // that the page really grew.
    EXPECT_EQ(w.picAdverts->height() * 15,
              frmMainLayout::ComputeTabArea(frmMainLayout::TabAreaWidth, w.picMainTabs->height() * 15).Page.Height);
    EXPECT_GT(w.picAdverts->height(), laidOut.height());
}

TEST(MainWindow, QuickRecordFromTheMenuRecordsIntoTheUsersFirstFreePersonalCart)
{
    MainWindow t;
    t.start("studio");
    auto settings = std::make_shared<IAudioSettings>();
    // Low rate and one channel keep the recording small; the test is about which cart is used, not
    // about sound.
    settings->RecordingFormat().SetSampleRate(8000);
    settings->RecordingFormat().SetChannels(1);
    Globals().gAudioSettings = settings;
    auto engine = std::make_shared<platform::AudioEngine>(false);
    engine->SetAudioSettings(settings);
    Globals().gPlayers = engine;
    Globals().gPlayoutSystemAudio = Globals().gPlayoutSystem->PlayoutSystemAudio();
    auto prefs = t.dir->CurrentUser()->Preferences();
    // The personal range 1000 to 1009 lies within the carts the user may change, 1000 to 1999. The
    // audiowall of this fixture holds nothing in it, so the first free cart is the first of the
    // range, 1000.
    ASSERT_TRUE(prefs.SaveSetting("PersonalCartFirst", "1000"));
    ASSERT_TRUE(prefs.SaveSetting("PersonalCartLast", "1009"));
    t.w->Entry("mnuQuickRecord")->trigger();
    EXPECT_EQ(engine->Recorder()->State(), IAudioRecorder::arsRecording);
    ASSERT_TRUE(engine->Recorder()->Item());
    EXPECT_EQ(engine->Recorder()->Item()->ItemReference(), "1000");
    // The recording is stopped and thrown away, and the engine closed, before the fixture starts
    // to take down the objects the engine works with.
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
    // Looked up by key, because the caption "(Run a custom Report)" occurs earlier in the tree
    // under Audio Reports and node() would return that one.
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
    // The column count is read from the results list of the opened report, so it shows that the
    // saved set was applied even though the search has not been started.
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

TEST(MainWindow, AddANewCopyrightReportAsksForTheExportOptionsAndListsTheNamedSetAtOnce)
{
    MainWindow t;
    t.start("studio");
    frmMain& w = *t.w;
    // Searches the tree anew on each call instead of keeping a pointer, because the tree is built
    // again after a set is added and the old items are gone. The cast at the end gives both return
    // statements the same type, which a lambda without a declared return type needs.
    auto creating = [&] {
        for (QTreeWidgetItemIterator it(w.treeAudio); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == "COPYRIGHTnew")
                return *it;
        return static_cast<QTreeWidgetItem*>(nullptr);
    };
    // Cancelled options store nothing and open no report.
    {
        // The script lives in a block of its own, so it is gone before the one that confirms is
        // installed. Its counter proves that the options were really asked for; otherwise a click
        // that did nothing would pass as a cancelled one.
        bftest::Answering<frmPlayLogsOptions> options([](frmPlayLogsOptions& d) { bftest::Press(d.cmdCancel); });
        ASSERT_NE(creating(), nullptr);
        t.clickNode(w.treeAudio, creating());
        QTest::mouseClick(w.cmdOpenAudio, Qt::LeftButton);
        EXPECT_EQ(options.shown, 1);
    }
    EXPECT_TRUE(t.childWindows().isEmpty());
    EXPECT_EQ(t.node(w.treeAudio, "Station Return"), nullptr);
    // Confirmed options, then a name: the set is stored and its node follows at once.
    bool exportShown = false;
    bftest::Answering<frmPlayLogsOptions> options([&](frmPlayLogsOptions& d) {
        // Whether the file name box is part of the form is noted from inside the script, while the
        // dialog exists. isHidden() asks if the box was hidden on purpose, so the answer does not
        // depend on the dialog being on the screen.
        exportShown = !d.txtDefaultFilename->isHidden();
        bftest::Press(d.cmdOK);
    });
    t.root.Ui().QueueInput(QString("Station Return"));
    ASSERT_NE(creating(), nullptr);
    t.clickNode(w.treeAudio, creating());
    QTest::mouseClick(w.cmdOpenAudio, Qt::LeftButton);
    EXPECT_EQ(options.shown, 1);
    EXPECT_TRUE(exportShown) << "the copyright options carry the export file name";
    EXPECT_TRUE(t.childWindows().isEmpty()) << "no report window opens";
    QTreeWidgetItem* added = t.node(w.treeAudio, "Station Return");
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(added->data(0, Qt::UserRole).toString().startsWith("COPYRIGHT"));
    EXPECT_NE(added->data(0, Qt::UserRole).toString(), "COPYRIGHTnew");
    bool listed = false;
    for (const auto& set : Report_FN::LoadReportSettingsList(Report_FN::rtCopyrightReport))
        if (set.Name == "Station Return") {
            listed = true;
            EXPECT_EQ(set.IconRef, "clockpanel");
        }
    EXPECT_TRUE(listed);
}

TEST(MainWindow, AddANewAudioReportAsksForTheSearchOptionsOnAHiddenWindowAndListsTheNamedSet)
{
    MainWindow t;
    t.start("studio");
    frmMain& w = *t.w;
    t.clickTab(3);
    auto byKey = [&](const QString& key) {
        for (QTreeWidgetItemIterator it(w.treeAudio); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == key)
                return *it;
        return static_cast<QTreeWidgetItem*>(nullptr);
    };
    // Goes through all widgets and not only the top-level ones, so a report window is counted
    // wherever it sits and whether or not it is shown. The visible ones are counted separately
    // while the options are up.
    auto audioReportWindows = [] {
        int n = 0;
        for (QWidget* top : QApplication::allWidgets())
            if (qobject_cast<frmAudioReport*>(top))
                ++n;
        return n;
    };
    const QStringList before = t.savedNames(Report_FN::rtAudioReport);
    // The options belong to a report window that is never shown; cancelled, nothing stays
    // or is stored.
    int windowsWhileAsked = 0, shownWhileAsked = 0;
    {
        bftest::Answering<frmAudioSearchOptions> options([&](frmAudioSearchOptions& d) {
            windowsWhileAsked = audioReportWindows();
            for (QWidget* each : QApplication::allWidgets())
                if (qobject_cast<frmAudioReport*>(each) && each->isVisible())
                    ++shownWhileAsked;
            bftest::Press(d.cmdCancel);
        });
        ASSERT_NE(byKey("AUDIOREPORTnew"), nullptr);
        t.clickNode(w.treeAudio, byKey("AUDIOREPORTnew"));
        QTest::mouseClick(w.cmdOpenAudio, Qt::LeftButton);
        EXPECT_EQ(options.shown, 1);
    }
    EXPECT_EQ(windowsWhileAsked, 1);
    EXPECT_EQ(shownWhileAsked, 0) << "the report window stays hidden";
    // The hidden report window is removed by a deferred deletion, so this has to run before it can
    // be counted as gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(audioReportWindows(), 0) << "the hidden report window goes again";
    EXPECT_TRUE(t.childWindows().isEmpty());
    EXPECT_EQ(t.savedNames(Report_FN::rtAudioReport), before);
    EXPECT_TRUE(t.root.Ui().Messages().isEmpty());
    // Confirmed and named: the set is stored with its criteria and listed after the rebuild.
    bftest::Answering<frmAudioSearchOptions> options([](frmAudioSearchOptions& d) {
        d.txtSearchString->setText("jingle");
        bftest::Press(d.chkLengthErrors);
        bftest::Press(d.cmdOK);
    });
    t.root.Ui().QueueInput(QString("Jingles to check"));
    ASSERT_NE(byKey("AUDIOREPORTnew"), nullptr);
    t.clickNode(w.treeAudio, byKey("AUDIOREPORTnew"));
    QTest::mouseClick(w.cmdOpenAudio, Qt::LeftButton);
    EXPECT_EQ(options.shown, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(audioReportWindows(), 0);
    EXPECT_TRUE(t.childWindows().isEmpty()) << "no report window opens";
    // A new set goes to the end of the list. With the three presets, savedNames() then gives four
    // names while the full list has five elements, because its element 0 is not a report; that is
    // the size before plus 2.
    EXPECT_EQ(t.savedNames(Report_FN::rtAudioReport), before + QStringList{"Jingles to check"});
    const Report_FN::ReportSettingsList sets = Report_FN::LoadReportSettingsList(Report_FN::rtAudioReport);
    ASSERT_EQ(sets.size(), before.size() + 2);
    EXPECT_EQ(sets.back().IconRef, "hditems");
    // The criteria are stored as one text of name="value" pairs, so the typed search and the
    // ticked box can be looked for as pieces of it without fixing the rest.
    EXPECT_TRUE(sets.back().LegacySettings.contains("SearchString=\"jingle\"")) << sets.back().LegacySettings.toStdString();
    EXPECT_TRUE(sets.back().LegacySettings.contains("LenErr=\"1\"")) << sets.back().LegacySettings.toStdString();
    QTreeWidgetItem* added = t.node(w.treeAudio, "Jingles to check");
    ASSERT_NE(added, nullptr);
    // The number in the key is the position in the list: three presets before, so the new node is
    // AUDIOREPORT4.
    EXPECT_EQ(added->data(0, Qt::UserRole).toString(), "AUDIOREPORT" + QString::number(before.size() + 1));
    // The custom entry shows its window, then asks; a confirmed search runs in it.
    bftest::Answering<frmAudioSearchOptions> custom([](frmAudioSearchOptions& d) {
        d.txtSearchString->setText("nothing of that name");
        bftest::Press(d.cmdOK);
    });
    ASSERT_NE(byKey("AUDIOREPORT"), nullptr);
    t.clickNode(w.treeAudio, byKey("AUDIOREPORT"));
    QTest::mouseClick(w.cmdOpenAudio, Qt::LeftButton);
    EXPECT_EQ(custom.shown, 1);
    ASSERT_EQ(t.childWindows(), QStringList{"frmAudioReport"});
    auto* report = qobject_cast<frmAudioReport*>(w.ChildWindows().value(0));
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->txtSearch->text(), "nothing of that name");
    EXPECT_FALSE(report->StatusBar1->PanelText(1).isEmpty()) << "the search ran";
    ASSERT_TRUE(w.CloseDBWindows());
}

TEST(MainWindow, TheAudioBrowsersEditButtonReachesTheCartEditor)
{
    MainWindow t;
    t.start("studio");
    // The audiowall has to be in place before the shared browser is loaded, since its edit and
    // import buttons are expected to be enabled.
    Globals().gPlayoutSystemAudio = std::make_shared<platform::SqlitePlayoutSystemAudio>(t.root.File("Audiowall"), true);
    frmAudioBrowser::LoadShared();
    t.w->Entry("mnuAudioBrowser")->trigger();
    frmAudioBrowser* browser = frmAudioBrowser::Shared();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->ctlBrowser->cmdEdit->Enabled());
    // The import buttons open the wizard on its files or CD page with the browser's cart.
    browser->SetHDReference("42");
    // Page 2 of the wizard is for files and page 3 for a CD. The page shown starts at -1 in each
    // round, so a wizard that does not open is told apart from one that opens on the wrong page.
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
    // Edit on an empty row opens the editor on that cart, as a new cart.
    browser->SetHDReference("1042");
    QTreeWidget* rows = browser->ctlBrowser->lvwCarts;
    QList<QTreeWidgetItem*> empty = rows->findItems("1043", Qt::MatchExactly, 0);
    ASSERT_EQ(empty.size(), 1);
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(empty[0]).center());
    ASSERT_EQ(browser->ctlBrowser->CurrentCart(), "1043");
    QTest::mouseClick(browser->ctlBrowser->cmdEdit, Qt::LeftButton);
    const AudioEditor_FN::tySlot slot = AudioEditor_FN::Slot(1);
    EXPECT_TRUE(slot.InUse);
    EXPECT_EQ(slot.CartReference, "1043");
    ASSERT_NE(slot.Editor, nullptr);
    EXPECT_TRUE(slot.Editor->isVisible());
    EXPECT_EQ(slot.Editor->Model().CurrentCart, "1043");
    // Takes things down in the order of their use: the editors first, then the browser and its
    // shared instance, and the audiowall they all read from last.
    AudioEditor_FN::CloseAudioEditors();
    browser->hide();
    frmAudioBrowser::UnloadShared();
    Globals().gPlayoutSystemAudio.reset();
}

TEST(MainWindow, TheAdvertWindowsCartButtonChoosesThroughTheAudioBrowser)
{
    MainWindow t;
    t.start("studio");
    Globals().gPlayoutSystemAudio = std::make_shared<platform::SqlitePlayoutSystemAudio>(t.root.File("Audiowall"), true);
    frmAudioBrowser::LoadShared();
    frmMain& w = *t.w;
    t.clickNode(w.treeAdverts, t.node(w.treeAdverts, "Add a new Advert"));
    QTest::mouseClick(w.cmdOpenAdverts, Qt::LeftButton);
    ASSERT_EQ(BreakfillFN::AdvertWindows().size(), 1);
    frmAdvert* advert = BreakfillFN::AdvertWindows()[0];
    // Cancelling has to come first. The text box is still empty then, so the expected empty text
    // means that nothing was taken over; after the second round it holds 1002 and a cancel could
    // no longer be told by an empty box.
    for (const bool cancel : {true, false}) {
        QString caption;
        bool advertEnabled = true;
        {
            // Runs while the browser is up, so it can look at the caption and at the state of the
            // advert window, which both change back afterwards. advertEnabled starts as true and
            // has to be set to false from in here, so a browser that never appears fails too.
            Presenting p([&](QWidget& shown) {
                auto* browser = qobject_cast<frmAudioBrowser*>(&shown);
                ASSERT_NE(browser, nullptr);
                caption = browser->windowTitle();
                advertEnabled = advert->isEnabled();
                browser->SetHDReference("1002");
                if (cancel)
                    QTest::keyClick(browser, Qt::Key_Escape);
                else
                    QTest::mouseClick(browser->ctlBrowser->cmdChoose, Qt::LeftButton);
            });
            // Index 1 is used for both the button and the text box, which shows that the chosen
            // cart lands in the box beside the button that was pressed.
            advert->cmdBrowse[1]->click();
        }
        EXPECT_EQ(caption, "Which Cart do you want to assign to this Advert?") << cancel;
        EXPECT_FALSE(advertEnabled) << "the advert window waits while the browser is up";
        EXPECT_TRUE(advert->isEnabled());
        EXPECT_EQ(advert->txtHDRef[1]->text(), cancel ? "" : "1002") << cancel;
    }
    EXPECT_EQ(frmAudioBrowser::Shared()->windowTitle(), "Audio Browser") << "the prompt is cleared afterwards";
    t.root.Ui().QueueAnswer(platform::vbNo); // the changed advert is not saved
    // The chosen cart has changed the advert, so closing its window asks whether to save. The
    // answer queued just before keeps this from blocking or refusing.
    ASSERT_TRUE(w.CloseDBWindows());
    frmAudioBrowser::UnloadShared();
    Globals().gPlayoutSystemAudio.reset();
}

TEST(MainWindow, TheImportEntryIsEnabledByTheOlderAdvertsFilesInThePlayoutAdvertsFolder)
{
    MainWindow t;
    t.start("studio");
    frmMain& w = *t.w;
    auto& store = platform::SettingsStore::Instance();
    // The server is set through the same settings value the playout system reads, under its own
    // key, so the entry is decided by stored settings as in the running program.
    const QString serverValue = QString("DataPath%1").arg(IPlayoutSystem::pdpServer);
    const QString folder = Globals().gPlayoutSystem->DataPath(IPlayoutSystem::pdpMain) + "/Adverts";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString older = folder + "/Clients v3.mdb";
    struct Case {
        const char* name;
        const char* server; // a server that cannot be reached: its databases are never counted
        bool olderFile;
        bool shown;
        bool enabled;
    };
    for (const Case& c : {Case{"a server and an older file", "host=127.0.0.1 port=1 connect_timeout=2", true, true, true},
                          Case{"a server and no older file", "host=127.0.0.1 port=1 connect_timeout=2", false, true, false},
                          Case{"no server", "", true, false, true}}) {
        ASSERT_TRUE(store.SetString(platform::Hive::LocalMachine, platform::LocalPlayoutSystem::SettingsKey, serverValue,
                                    c.server));
        // The file is removed in each round and written again only where the case wants it, so a
        // file from the round before cannot decide the result.
        QFile::remove(older);
        if (c.olderFile) {
            // The beginning of an SQLite file is a 16-byte text that ends in a zero byte, so the
            // length is given explicitly; taken as a plain C string it would lose that byte. With
            // 496 zero bytes after it the file has 512 bytes.
            ASSERT_TRUE(bftest::WriteFile(older, QByteArray("SQLite format 3\0", 16) + QByteArray(496, '\0')));
        }
        // The entry is first set to the opposite of what is expected, so ShowImportMenu() has to
        // change it. Otherwise the state left by the case before could pass for a result.
        w.Entry("mnuImportDatabase")->setEnabled(!c.enabled);
        w.ShowImportMenu();
        EXPECT_EQ(w.Entry("mnuFileImport")->isVisible(), c.shown) << c.name;
        // When there is no server the parent menu is hidden, and the state of the entry inside it
        // is not checked, since the user cannot reach it.
        if (c.shown) {
            EXPECT_EQ(w.Entry("mnuImportDatabase")->isEnabled(), c.enabled) << c.name;
        }
    }
}

TEST(MainWindow, TheImportResultsOpenOverTheMainWindowAndWhollyOnTheScreen)
{
    MainWindow t;
    t.start("studio");
    frmMain& w = *t.w;
    // The main window away from the screen's corner, as a user leaves it, and within the
    // test's screen.
    w.resize(740, 540);
    w.move(40, 30);
    QApplication::processEvents();
    w.Entry("mnuImportDatabase")->trigger();
    frmImportDatabase* import = nullptr;
    // The import window is found by its type among the top-level windows, because it is not one of
    // the main window's child windows and the menu command hands back no pointer.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<frmImportDatabase*>(top))
            import = f;
    ASSERT_NE(import, nullptr);
    auto* preview = qobject_cast<frmHTMLPrintPreview*>(import->DisplayResults());
    ASSERT_NE(preview, nullptr);
    QApplication::processEvents();
    const QRect screen = preview->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(preview->frameGeometry()))
        << "the page lies wholly on the screen, not across its edge";
    const QPoint off = preview->frameGeometry().center() - w.frameGeometry().center();
    // The distance is the sum of the horizontal and vertical offsets of the two centres. Up to 4
    // pixels are allowed for rounding and frame sizes: 2 across and 2 down still pass, 3 and 2 do
    // not.
    EXPECT_LE(off.manhattanLength(), 4) << "the page opens over the main window, off by " << off.x() << "," << off.y();
    preview->close();
    // Sends the preview's pending deletion while its import window still exists, so nothing is
    // left for the fixture's teardown to come across.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    import->close();
}

TEST(MainWindow, TheImportEntryShowsOneWindowWhoseResultsOpenInTheHtmlPreview)
{
    MainWindow t;
    t.start("studio");
    frmMain& w = *t.w;
    const auto importWindows = [] {
        int n = 0;
        for (QWidget* top : QApplication::topLevelWidgets())
            n += qobject_cast<frmImportDatabase*>(top) && top->isVisible();
        return n;
    };
    w.Entry("mnuImportDatabase")->trigger();
    // The second trigger is the point of the test: the command must find the window that is
    // already open. Counting visible windows by type would give 2 if it made another.
    w.Entry("mnuImportDatabase")->trigger();
    EXPECT_EQ(importWindows(), 1) << "a second command brings the same window forward";
    frmImportDatabase* import = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<frmImportDatabase*>(top))
            import = f;
    ASSERT_NE(import, nullptr);
    EXPECT_EQ(import->parentWidget(), &w);

    auto* preview = qobject_cast<frmHTMLPrintPreview*>(import->DisplayResults());
    ASSERT_NE(preview, nullptr) << "the results page opens in the program's HTML preview";
    EXPECT_TRUE(preview->isVisible());
    // The preview belongs to the main window and not to the import window, so it does not depend
    // on the import window for its place or its life.
    EXPECT_EQ(preview->parentWidget(), &w);
    ASSERT_EQ(preview->FilesToDelete().size(), 1);
    const QString file = preview->FilesToDelete()[0];
    EXPECT_TRUE(QFile::exists(file));
    // Both paths are turned into absolute ones before they are compared, because the browser holds
    // a URL and the list a file name and the two can be written differently.
    EXPECT_EQ(QFileInfo(preview->WebBrowser1->source().toLocalFile()).absoluteFilePath(), QFileInfo(file).absoluteFilePath());
    preview->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(QFile::exists(file)) << "the page's file goes with the preview";
    import->close();
}

TEST(MainWindow, TheAudioTreesImportNodesOpenTheImportWizard)
{
    MainWindow t;
    t.start("studio");
    frmMain& w = *t.w;
    // Clicks the node and then double-clicks it at the same place, as a user opens an entry from
    // the tree without the "Open >" button.
    auto open = [&](const char* node) {
        QTreeWidgetItem* n = t.node(w.treeAudio, node);
        t.clickNode(w.treeAudio, n);
        QTest::mouseDClick(w.treeAudio->viewport(), Qt::LeftButton, {}, w.treeAudio->visualItemRect(n).center());
    };
    // Without an audiowall the wizard does not open, and says nothing.
    Globals().gPlayoutSystemAudio.reset();
    {
        QStringList shown;
        Presenting p([&](QWidget& dialog) { shown << dialog.metaObject()->className(); });
        const qsizetype before = t.root.Ui().Records().size();
        open("Import Audio files");
        EXPECT_TRUE(shown.isEmpty());
        EXPECT_EQ(t.root.Ui().Records().size(), before) << t.root.Ui().Messages().join("\n").toStdString();
    }
    Globals().gPlayoutSystemAudio = std::make_shared<platform::SqlitePlayoutSystemAudio>(t.root.File("Audiowall"), true);
    const struct {
        const char* node;
        qint32 page;
    } cases[] = {{"Rip tracks from CD", 3}, {"Import Audio files", 2}};
    for (const auto& c : cases) {
        QStringList shown;
        qint32 page = -1;
        bool modal = false;
        {
            // Page and modal state are read inside the script, because both hold only while the
            // wizard is up. After the block CurrentModalForm must be null again, or the main
            // window would go on referring to a dialog that is gone.
            Presenting p([&](QWidget& dialog) {
                shown << dialog.metaObject()->className();
                if (auto* f = qobject_cast<frmImportAudio*>(&dialog))
                    page = f->ctlWizard->CurrentPage()->PageReference();
                // While it is shown the wizard is the main window's modal form.
                modal = w.CurrentModalForm.data() == &dialog;
            });
            open(c.node);
        }
        EXPECT_EQ(shown, QStringList{"frmImportAudio"}) << c.node;
        EXPECT_EQ(page, c.page) << c.node;
        EXPECT_TRUE(modal) << c.node;
        EXPECT_EQ(w.CurrentModalForm.data(), nullptr) << c.node;
    }
    Globals().gPlayoutSystemAudio.reset();
}

TEST(MainWindow, RenamingASavedReportThroughEitherTreesPopupStoresTheNameAsTyped)
{
    MainWindow t;
    t.start("studio");
    frmMain& w = *t.w;
    using namespace Report_FN;
    struct Case {
        const char* name;
        QTreeWidget* tree;
        QString node;
        std::optional<QString> typed; // nothing: Cancel
        int type;
        QStringList messages;
        QString shownAfter; // the node's text after, empty when it keeps its own
    };
    // The cases run one after the other on the same window and their renames add up, so a node may
    // be used again only if the earlier case left it alone. "Show All Adverts" is used twice for
    // that reason: neither a cancel nor a name of blanks changes it. The accepted names are kept
    // letter for letter, including the blanks around " Spring Sale ".
    const Case cases[] = {
        {"adverts, blanks kept", w.treeAdverts, "Show old Adverts", " Spring Sale ", rtAdvertReport, {}, " Spring Sale "},
        {"cancelled", w.treeAdverts, "Show All Adverts", std::nullopt, rtAdvertReport, {}, {}},
        {"blanks only", w.treeAdverts, "Show All Adverts", "   ", rtAdvertReport,
         {"You must enter a name for this report"}, {}},
        {"a bar", w.treeAudio, "Show carts with long Extros", "a|b", rtAudioReport,
         {"You cannot include the | character in Report names"}, {}},
        {"play logs", w.treeAudio, "Show carts played in the last 30 days", "Monthly", rtPlayLogReport, {}, "Monthly"},
        {"copyright", w.treeAudio, "UK PPL Return", "PPL Weekly", rtCopyrightReport, {}, "PPL Weekly"},
        {"copyright, a path", w.treeAudio, "UK PRS Commercial Return", "../evil", rtCopyrightReport, {}, "../evil"},
        {"bracket", w.treeAudio, "Underrunning Hours+Missing Items", "(Bad", rtScheduledLogReport,
         {"You cannot start a Report name with the '(' character"}, {}},
    };
    for (const Case& c : cases) {
        const QStringList before = t.savedNames(c.type);
        const int shownBefore = int(t.root.Ui().Messages().size());
        bftest::Answering<frmGoodInputBox> box([&](frmGoodInputBox& b) {
            // The box is checked before it is answered: it must open with the present name in it.
            // The text is then selected so that the typed keys replace the old name and are not
            // added to it.
            EXPECT_EQ(b.windowTitle(), "Rename Report") << c.name;
            EXPECT_EQ(b.lblCaption->text(), "What to do you want to call this Report?") << c.name;
            EXPECT_EQ(b.Text1->text(), c.node) << c.name;
            if (!c.typed) {
                bftest::Press(b.cmdCancel);
                return;
            }
            b.Text1->selectAll();
            QTest::keyClicks(b.Text1, *c.typed);
            bftest::Press(b.cmdOK);
        });
        ASSERT_TRUE(t.popup(c.tree, c.node, "mnuReportRename")) << c.name;
        EXPECT_EQ(box.shown, 1) << c.name;
        EXPECT_EQ(t.root.Ui().Messages().mid(shownBefore), c.messages) << c.name;
        QStringList expected = before;
        if (!c.shownAfter.isEmpty())
            expected[expected.indexOf(c.node)] = *c.typed;
        const QStringList stored = t.savedNames(c.type);
        if (c.type == rtCopyrightReport) { // kept one file a set, in the folder's order
            EXPECT_EQ(QSet<QString>(stored.begin(), stored.end()), QSet<QString>(expected.begin(), expected.end()))
                << c.name;
        } else {
            EXPECT_EQ(stored, expected) << c.name;
        }
        // Whatever happened, a node must be there under the name that applies now, and after a
        // rename none under the old one, without the tree being built again by the test.
        const QString now = c.shownAfter.isEmpty() ? c.node : c.shownAfter;
        EXPECT_NE(t.node(c.tree, now), nullptr) << c.name;
        if (!c.shownAfter.isEmpty()) {
            EXPECT_EQ(t.node(c.tree, c.node), nullptr) << c.name;
        }
    }
    EXPECT_TRUE(t.copyrightFiles().contains("PPL Weekly.xml"));
    EXPECT_FALSE(t.copyrightFiles().contains("UK PPL Return.xml"));
    // The name with a path in it is kept as typed, in a file of the folder that every
    // listing shows, and stays in the tree when it is built again.
    EXPECT_TRUE(t.copyrightFiles().contains("evil.xml")) << t.copyrightFiles().join(",").toStdString();
    // Hidden and system files are asked for as well, so a file whose name begins with a dot would
    // be seen. The check after it looks one folder up, where a name with a path in it would end if
    // it were used as it was typed.
    EXPECT_TRUE(QDir(Report_FN::ReportSettingsFolder(rtCopyrightReport))
                    .entryList(QDir::Files | QDir::Hidden | QDir::System)
                    .filter(QRegularExpression("^\\."))
                    .isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Report_FN::ReportSettingsRoot() + "/evil.xml"));
    // Building the trees again from what is stored proves that the odd name survives in the file's
    // contents, as the file name itself no longer holds the path.
    w.LoadSettings();
    EXPECT_NE(t.node(w.treeAudio, "../evil"), nullptr);
    // The custom and creating entries have no menu.
    EXPECT_FALSE(t.popup(w.treeAdverts, "(Run a custom Advert Report)", nullptr));
    EXPECT_FALSE(t.popup(w.treeAudio, "(Add a new Report)", nullptr));
    // A menu closed without a choice changes nothing.
    const QStringList adverts = t.savedNames(rtAdvertReport);
    EXPECT_TRUE(t.popup(w.treeAdverts, "Show All Adverts", nullptr));
    EXPECT_EQ(t.savedNames(rtAdvertReport), adverts);
}

TEST(MainWindow, DeletingACopyrightSetThroughThePopupDeletesThatSetAndNoOther)
{
    MainWindow t;
    t.start("studio");
    frmMain& w = *t.w;
    const QStringList presets{"General Copyright Report", "UK PPL Return",           "UK PRS Commercial Return",
                              "UK PRS Music Return",      "IMRO Commercial+Ident Return", "IMRO Music Return"};
    // The Yes is queued before the menu is used, because the question is asked and answered while
    // the entry is being triggered. The question has to name the report, so deleting the wrong one
    // would show in its text as well.
    auto remove = [&](const QString& name) {
        t.root.Ui().QueueAnswer(platform::vbYes);
        EXPECT_TRUE(t.popup(w.treeAudio, name, "mnuReportDelete")) << name.toStdString();
        EXPECT_EQ(t.root.Ui().Messages().last(), "Are you sure you want to delete this Report ('" + name + "')?");
    };
    // Every set deleted, one by one: the presets come back.
    for (const QString& name : presets)
        remove(name);
    EXPECT_EQ(t.copyrightFiles().size(), 6);
    QStringList shown = t.nodeTexts(w.treeAudio, "COPYRIGHT");
    std::sort(shown.begin(), shown.end());
    QStringList sorted = presets;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(shown, sorted);

    // Then the one the user points at goes, and no other.
    remove("UK PPL Return");
    EXPECT_FALSE(t.copyrightFiles().contains("UK PPL Return.xml"));
    EXPECT_TRUE(t.copyrightFiles().contains("IMRO Commercial+Ident Return.xml"));
    EXPECT_EQ(t.node(w.treeAudio, "UK PPL Return"), nullptr);
    EXPECT_NE(t.node(w.treeAudio, "IMRO Commercial+Ident Return"), nullptr);

    // A rename moves a set to another file and place; the next delete still finds its own.
    bftest::Answering<frmGoodInputBox> box([](frmGoodInputBox& b) {
        // The name "Annual Return" sorts before all the others while "UK PRS Music Return" stood
        // at the end, so the rename shifts the position of each set between. A deletion that still
        // went by the old positions would now hit a neighbour.
        b.Text1->selectAll();
        QTest::keyClicks(b.Text1, "Annual Return");
        bftest::Press(b.cmdOK);
    });
    ASSERT_TRUE(t.popup(w.treeAudio, "UK PRS Music Return", "mnuReportRename"));
    remove("IMRO Music Return");
    // Of the six sets one was deleted, one renamed and another deleted, which leaves four files.
    // Listing them by name proves that it was the right two that went.
    EXPECT_EQ(t.copyrightFiles(), (QStringList{"Annual Return.xml", "General Copyright Report.xml",
                                               "IMRO Commercial+Ident Return.xml", "UK PRS Commercial Return.xml"}));
    EXPECT_EQ(t.nodeTexts(w.treeAudio, "COPYRIGHT").size(), 4);

    // A set another window removed is not acted on: the trees are built again, no menu shows.
    ASSERT_TRUE(QFile::remove(Report_FN::ReportSettingsFolder(Report_FN::rtCopyrightReport) + "/Annual Return.xml"));
    const int before = int(t.root.Ui().Messages().size());
    EXPECT_FALSE(t.popup(w.treeAudio, "Annual Return", "mnuReportDelete"));
    EXPECT_EQ(t.node(w.treeAudio, "Annual Return"), nullptr) << "the trees were built again";
    EXPECT_EQ(t.root.Ui().Messages().size(), before);
    EXPECT_EQ(t.copyrightFiles().size(), 3);
}

namespace {

// The settings and players the Settings menu works on, with a cart playing when asked.
struct SettingsMenuSetUp {
    std::shared_ptr<IAudioSettings> settings = std::make_shared<IAudioSettings>();
    std::shared_ptr<platform::AudioEngine> engine = std::make_shared<platform::AudioEngine>(false);
    QString silence;
    // Needs the fixture's globals, so it is declared after the MainWindow and is destroyed before
    // it, closing the engine while the playout system still exists. It stores two players as the
    // starting point, and the window is not told: tests trigger the menu entries after this.
    SettingsMenuSetUp(MainWindow& t)
    {
        Globals().gProfileName = "Profile1";
        EXPECT_EQ(settings->LoadProfile("Profile1"), 0);
        settings->SetNumberPlayers(2);
        Globals().gAudioSettings = settings;
        engine->SetAudioSettings(settings);
        Globals().gPlayers = engine;
        Globals().gPlayoutSystemAudio = Globals().gPlayoutSystem->PlayoutSystemAudio();
        platform::PcmWave w;
        w.SampleRate = 8000;
        w.Channels = 1;
        // One minute of silence: 8000 samples a second at two bytes each for 60 seconds is 960000
        // bytes. It is long enough for a cart to be still playing when a test asks, so no timing
        // is needed.
        w.Samples = QByteArray(8000 * 2 * 60, '\0');
        silence = t.root.File("minute.wav");
        EXPECT_TRUE(w.Write(silence));
    }
    ~SettingsMenuSetUp() { engine->Close(); }
    // Starts or stops player 2, which exists because the settings ask for two players. Starting is
    // checked at once, since a file that did not play would turn the "while a cart plays" cases
    // into idle ones.
    void play(bool on) const
    {
        if (on)
            EXPECT_TRUE(engine->Player(2)->PlayFile(silence));
        else
            engine->Player(2)->Stop();
    }
    // Texts of the event records written since the given time.
    static QStringList records(MainWindow& t)
    {
        QStringList out;
        for (const IDirectoryEvent& e :
             t.dir->EventLog().Search(QDateTime::currentDateTime().addDays(-1), QDateTime::currentDateTime().addDays(1)))
            if (!e.SystemEvent)
                out << QString("%1 %2 %3 %4 %5").arg(e.ApplicationCode).arg(e.ActionCode).arg(e.ActionText, e.Notes).arg(e.Success);
        return out;
    }
};

} // namespace

TEST(MainWindow, AudioSettingsAsksWhileACartPlaysAndTellsOfTheNextStart)
{
    MainWindow t;
    t.start("studio");
    SettingsMenuSetUp s(t);
    struct Case {
        const char* name;
        bool playing;
        int answer;            // to the question while playing
        std::optional<int> players; // typed into the page; nothing: Cancel
        int shown;
        QStringList messages;
        int stored;
    };
    const QString question =
        "You should avoid changing any Audio Settings while a cart is playing\n\nAre you sure you want to continue?";
    const QString nextStart =
        "Any changes made to your Player Sound Cart Assignments will take effect the next time you start Corvane";
    // The cases build on each other, as the stored number of players carries over: it starts at 2,
    // becomes 6, stays 6 through a cancel, an unchanged OK and a No, and ends at 3. The 4 in the
    // "No" case is never typed, because the page does not open.
    const Case cases[] = {
        {"idle, changed", false, 0, 6, 1, {nextStart}, 6},
        {"idle, cancelled", false, 0, std::nullopt, 1, {}, 6},
        {"idle, OK without a change", false, 0, 6, 1, {}, 6},
        {"playing, No", true, platform::vbNo, 4, 0, {question}, 6},
        {"playing, Yes", true, platform::vbYes, 3, 1, {question, nextStart}, 3},
    };
    for (const Case& c : cases) {
        s.play(c.playing);
        const int before = int(t.root.Ui().Messages().size());
        const int records = int(SettingsMenuSetUp::records(t).size());
        if (c.playing)
            t.root.Ui().QueueAnswer(c.answer);
        // The tree is emptied before the entry is triggered. One top-level node afterwards means
        // that the trees were built again, none means that they were left alone, which is right
        // when nothing changed.
        t.w->treeAdverts->clear();
        bftest::Answering<frmSettingsPage> page([&](frmSettingsPage& p) {
            EXPECT_EQ(p.windowTitle(), "Audio Settings") << c.name;
            if (!c.players) {
                bftest::Press(p.cmdCancel);
                return;
            }
            auto* spin = qobject_cast<QSpinBox*>(p.Field("NumberPlayers"));
            ASSERT_NE(spin, nullptr);
            spin->setValue(*c.players);
            bftest::Press(p.cmdOK);
        });
        t.w->Entry("mnuAudioSettings")->trigger();
        EXPECT_EQ(page.shown, c.shown) << c.name;
        EXPECT_EQ(t.root.Ui().Messages().mid(before), c.messages) << c.name;
        if (c.playing) {
            // The count of messages serves as an index into the records, so this relies on the two
            // lists running in step in this test. The style checks that No is the default button.
            EXPECT_EQ(t.root.Ui().Records()[size_t(before)].style,
                      platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2)
                << c.name;
        }
        // A fresh settings object reads the profile again, so the number compared is the stored
        // one and not the one still held in memory by the program.
        IAudioSettings reread;
        reread.LoadProfile("Profile1");
        EXPECT_EQ(reread.NumberPlayers(), c.stored) << c.name;
        // The notice about the next start stands for a real change. The event record and the
        // rebuilding of the trees are tied to it, so an OK without a change may cause neither.
        const bool changed = c.messages.contains(nextStart);
        const QStringList written = SettingsMenuSetUp::records(t).mid(records);
        EXPECT_EQ(written, changed ? QStringList{"2 15 Audio Settings Changed Main Audio Settings 1"} : QStringList{})
            << c.name;
        EXPECT_EQ(t.w->treeAdverts->topLevelItemCount(), changed ? 1 : 0) << c.name << ": the trees built again";
    }
}

TEST(MainWindow, GlobalAudiowallSettingsStoreAndTellTheAudiowall)
{
    MainWindow t;
    t.start("studio");
    SettingsMenuSetUp s(t);
    s.play(true); // no refusal for these settings
    auto& system = *Globals().gPlayoutSystem;
    // The round without a change comes first. Pressing the box toggles it, so the second round
    // changes the stored value, and only that round may send a notice and write an event.
    for (const bool change : {false, true}) {
        const int notices = system.ChangeNotices();
        const int records = int(SettingsMenuSetUp::records(t).size());
        bftest::Answering<frmSettingsPage> page([&](frmSettingsPage& p) {
            EXPECT_EQ(p.windowTitle(), "Audiowall Settings (Global)");
            if (change)
                bftest::Press(p.Field("NormaliseLocked"));
            bftest::Press(p.cmdOK);
        });
        t.w->Entry("mnuGlobalAudiowallSettings")->trigger();
        EXPECT_EQ(page.shown, 1);
        EXPECT_EQ(system.ChangeNotices() - notices, change ? 1 : 0) << change;
        EXPECT_EQ(SettingsMenuSetUp::records(t).mid(records),
                  change ? QStringList{"2 15 Audio Settings Changed Global Audiowall Settings 1"} : QStringList{})
            << change;
    }
    EXPECT_EQ(system.LastChangeNotice(), 0x100);
    EXPECT_TRUE(Globals().gPlayoutSystemAudio->AudiowallSettings().NormaliseLocked());
    // The value is checked in two places: in the audiowall in use, and in a new object that loads
    // it from the stored settings, so a change kept only in memory would be found.
    IAudiowallSettings stored;
    stored.Load(platform::SqlitePlayoutSystemAudio::DefaultSettingsKey());
    EXPECT_TRUE(stored.NormaliseLocked()) << "stored by the audiowall";
    EXPECT_TRUE(t.root.Ui().Messages().isEmpty());
}

TEST(MainWindow, FileLocationsAreRefusedWhileACartPlaysAndTakenOverWhenChanged)
{
    MainWindow t;
    t.start("studio");
    SettingsMenuSetUp s(t);
    auto& system = *Globals().gPlayoutSystem;
    const QString refusal = "You cannot change the Audiowall File Locations while a cart is playing!";
    // Playing: refused at once, no page.
    s.play(true);
    {
        // The script is there only to keep a page from waiting if one opened by mistake; the count
        // of 0 is the real check. A playing cart rules these settings out altogether, while the
        // Audio Settings page merely asks first.
        bftest::Answering<frmSettingsPage> page([](frmSettingsPage& p) { bftest::Press(p.cmdCancel); });
        t.w->Entry("mnuFileLocations")->trigger();
        EXPECT_EQ(page.shown, 0);
        EXPECT_EQ(t.root.Ui().Messages(), QStringList{refusal});
        EXPECT_EQ(t.root.Ui().Records().back().style, platform::vbExclamation);
    }
    s.play(false);
    const QString moved = t.root.File("Elsewhere/Shared");
    QDir().mkpath(moved);
    struct Case {
        const char* name;
        std::function<void(frmSettingsPage&)> answer;
        int notices;
        QString shared;
    };
    // The present folder is the expected value for the first three cases, none of which may change
    // it. The one that does change it comes last, so the others can share this value.
    const QString before = system.DataPath(IPlayoutSystem::pdpShared);
    const Case cases[] = {
        {"cancelled", [](frmSettingsPage& p) { bftest::Press(p.cmdCancel); }, 0, before},
        {"no change", [](frmSettingsPage& p) { bftest::Press(p.cmdOK); }, 0, before},
        {"an empty folder is refused and the page stays",
         [&](frmSettingsPage& p) {
             // After the refusal the page is still open, which is why the same script goes on to
             // read the message and then cancels. A page that closed on OK would have taken the
             // empty folder.
             auto* edit = qobject_cast<QLineEdit*>(p.Field("DataPath5"));
             ASSERT_NE(edit, nullptr);
             edit->clear();
             bftest::Press(p.cmdOK);
             EXPECT_EQ(t.root.Ui().Messages().last(), "You must give a folder for the 'Shared folder (saved Report settings)'");
             bftest::Press(p.cmdCancel);
         },
         0, before},
        {"browsed to another folder",
         [&](frmSettingsPage& p) {
             // The folder for the chooser is queued before the Browse button is pressed. The box
             // then shows it with the system's own separators, while the playout system is
             // compared below with the plain path.
             t.root.Ui().QueueFiles({moved});
             bftest::Press(p.Browse("DataPath5"));
             EXPECT_EQ(qobject_cast<QLineEdit*>(p.Field("DataPath5"))->text(), QDir::toNativeSeparators(moved));
             bftest::Press(p.cmdOK);
         },
         1, moved},
    };
    for (const Case& c : cases) {
        const int notices = system.ChangeNotices();
        bftest::Answering<frmSettingsPage> page([&](frmSettingsPage& p) {
            EXPECT_EQ(p.windowTitle(), "Corvane File Locations") << c.name;
            c.answer(p);
        });
        t.w->Entry("mnuFileLocations")->trigger();
        EXPECT_EQ(page.shown, 1) << c.name;
        EXPECT_EQ(system.ChangeNotices() - notices, c.notices) << c.name;
        EXPECT_EQ(system.DataPath(IPlayoutSystem::pdpShared), c.shared) << c.name;
        // Holds for the refused and cancelled cases as well: a page that is left without saving
        // must not leave paths waiting to be taken over later.
        EXPECT_FALSE(system.HasPendingDataPaths()) << c.name;
    }
    EXPECT_EQ(system.LastChangeNotice(), 0xFFFF);
}

TEST(MainWindow, EveryBuildOfTheTreesEndsOnAddANewAdvertAndRipTracksFromCd)
{
    MainWindow t;
    frmMain& w = *t.w;
    // Builds the trees before anybody has logged in. The build still chooses a node, but the
    // button must stay off until there is a user.
    w.LoadSettings();
    EXPECT_FALSE(w.cmdOpenAdverts->isEnabled()) << "nobody logged in";
    t.start("studio");
    // The first round looks at the trees as log-in and opening left them, the second at those
    // built by LoadSettings(). The chosen node has to enable the button too, unlike a node set
    // from outside, which leaves the button as it was.
    for (int build = 0; build < 2; ++build) {
        ASSERT_NE(w.treeAdverts->currentItem(), nullptr);
        EXPECT_EQ(w.treeAdverts->currentItem()->text(0), "Add a new Advert");
        EXPECT_TRUE(w.treeAdverts->currentItem()->isSelected());
        ASSERT_NE(w.treeAudio->currentItem(), nullptr);
        EXPECT_EQ(w.treeAudio->currentItem()->text(0), "Rip tracks from CD");
        EXPECT_TRUE(w.cmdOpenAdverts->isEnabled());
        EXPECT_TRUE(w.cmdOpenAudio->isEnabled());
        w.LoadSettings();
    }
    // "Open >" acts on the node the build chose.
    QTest::mouseClick(w.cmdOpenAdverts, Qt::LeftButton);
    EXPECT_EQ(t.childWindows(), QStringList{"frmAdvert"});
    ASSERT_TRUE(w.CloseDBWindows());
    t.dir->LogOut();
    EXPECT_FALSE(w.cmdOpenAdverts->isEnabled());
    EXPECT_FALSE(w.cmdOpenAudio->isEnabled());
}

TEST(MainWindow, AdvertsPerHourAsksFromTenDaysBackToTheLastSecondOfFiveDaysOn)
{
    MainWindow t;
    t.start("studio");
    frmMain& w = *t.w;
    const qint32 today = cTimeFunctions::NowDateTime().Date;
    QStringList shown;
    {
        bftest::Answering<frmDateRangePicker> picker([&](frmDateRangePicker& p) {
            EXPECT_EQ(p.parentWidget(), &w) << "owned by the main window";
            uDateRange* range = p.ctlDateRange;
            // The four boxes are read while the picker is open: start date, start hour, end date,
            // end hour. Cancelling afterwards keeps the break finder from being opened, which the
            // last loop checks.
            shown << range->txtStartDate()->text() << range->txtStartHour()->text() << range->txtEndDate()->text()
                  << range->txtEndHour()->text();
            bftest::Press(p.cmdCancel);
        });
        QTreeWidgetItem* perHour = t.node(w.treeAdverts, "Display number of Adverts per hour");
        t.clickNode(w.treeAdverts, perHour);
        QTest::mouseClick(w.cmdOpenAdverts, Qt::LeftButton);
        EXPECT_EQ(picker.shown, 1);
    }
    // Sixteen days are offered, counting both ends. If today is the 20th, the range goes from the
    // 10th at hour 00 to the 25th at hour 23.
    EXPECT_EQ(shown, (QStringList{uDateRange::DateText(today - 10), "00", uDateRange::DateText(today + 5), "23"}));
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_NE(top->objectName(), "frmBreakFinder") << "a cancelled range opens no window";
}

TEST(MainWindow, ACustomReportWhoseOptionsAreCancelledStaysOpenEmpty)
{
    struct Case {
        const char* node;
        bool audioTree;
        const char* window;
    };
    // The node is given by its caption for the adverts tree and by its key for the audio tree,
    // where the caption of the custom entry occurs four times. The search below accepts either.
    for (const Case& c : {Case{"(Run a custom Advert Report)", false, "AdvertsReport"},
                          Case{"SCHEDULEDLOG", true, "ScheduledLogReport"}}) {
        MainWindow t;
        t.start("studio");
        frmMain& w = *t.w;
        QTreeWidget* tree = c.audioTree ? w.treeAudio : w.treeAdverts;
        // The audio tree is on the third page, so that page has to be shown before its node can be
        // clicked; the adverts page needs no click.
        if (c.audioTree)
            t.clickTab(3);
        QTreeWidgetItem* item = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->text(0) == c.node || (*it)->data(0, Qt::UserRole).toString() == c.node)
                item = *it;
        ASSERT_NE(item, nullptr) << c.node;
        t.clickNode(tree, item);
        bftest::Answering<frmReportOptions> options([](frmReportOptions& d) { bftest::Press(d.cmdCancel); });
        QTest::mouseClick(c.audioTree ? w.cmdOpenAudio : w.cmdOpenAdverts, Qt::LeftButton);
        const int asked = options.shown;
        EXPECT_EQ(asked, 1) << c.node;
        ASSERT_EQ(t.childWindows().size(), 1) << c.node;
        EXPECT_TRUE(t.childWindows()[0].contains(c.window)) << t.childWindows()[0].toStdString();
    }
}

TEST(MainWindow, StationDatabaseSettingsShowTheOpenDatabasesOwnAndStoreThem)
{
    MainWindow t;
    frmMain& w = *t.w;
    {
        bftest::Answering<frmSettingsPage> page([](frmSettingsPage& p) { bftest::Press(p.cmdCancel); });
        // Called directly and before start(), since no station database is open yet. It has to
        // return without a page, as there would be no settings to fill one with.
        SettingsMenuFN::StationDatabaseSettings(&w);
        EXPECT_EQ(page.shown, 0) << "no station database, no page";
    }
    t.start("studio");
    EXPECT_TRUE(w.Entry("mnuStationDBSettings")->isEnabled());
    const QString logs = t.root.File("Advert Logs");
    QDir().mkpath(logs);
    // Sets a text box of the page by its settings key. The assertion makes a changed key stand out
    // by name; it leaves just this helper, so the script goes on to press its button and the page
    // does not stay open.
    auto edit = [](frmSettingsPage& p, const char* key, const QString& text) {
        auto* box = qobject_cast<QLineEdit*>(p.Field(key));
        ASSERT_NE(box, nullptr) << key;
        box->setText(text);
    };
    struct Case {
        const char* name;
        std::function<void(frmSettingsPage&)> answer;
        QString refusal; // the message OK gave; the page then stays until Cancel
        QString folder, prefix;
    };
    // The cases run in order on one database. Those that refuse or cancel expect empty values, as
    // nothing has been stored yet. The last one expects the prefix "AD " although it types none,
    // because the case before stored it, which shows that changing the folder leaves the prefix
    // alone.
    const Case cases[] = {
        {"cancelled", [](frmSettingsPage& p) { bftest::Press(p.cmdCancel); }, {}, {}, {}},
        {"a folder that is not there, not made",
         [&](frmSettingsPage& p) {
             edit(p, "AdvertsLogsDirectory", t.root.File("Nowhere"));
             bftest::Press(p.cmdOK);
             // A refused OK leaves the page open, so these scripts press Cancel afterwards. In
             // this case no answer is queued for the question about creating the folder, and the
             // folder must then not be made.
             bftest::Press(p.cmdCancel);
         },
         "The Advert Logs Directory '" + QDir::toNativeSeparators(t.root.File("Nowhere"))
             + "' does not exist\n\nDo you want to create it?",
         {}, {}},
        {"a file named as the folder",
         [&](frmSettingsPage& p) {
             QFile file(t.root.File("A File"));
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             edit(p, "AdvertsLogsDirectory", t.root.File("A File"));
             bftest::Press(p.cmdOK);
             bftest::Press(p.cmdCancel);
         },
         "The Advert Logs Directory '" + QDir::toNativeSeparators(t.root.File("A File")) + "' is a file, not a folder",
         {}, {}},
        {"a date form it does not know",
         [&](frmSettingsPage& p) {
             edit(p, "AdvertLogsTemplate", "dd-mm");
             bftest::Press(p.cmdOK);
             bftest::Press(p.cmdCancel);
         },
         "The date in Advert Log names must be one of yyyymmdd, yymmdd, yyddmm, ddmmyy or mmddyy", {}, {}},
        {"browsed to a folder and a prefix typed",
         [&](frmSettingsPage& p) {
             t.root.Ui().QueueFiles({logs});
             bftest::Press(p.Browse("AdvertsLogsDirectory"));
             edit(p, "AdvertLogsPrefix", "AD ");
             bftest::Press(p.cmdOK);
         },
         {}, logs, "AD "},
        {"a folder that is not there, made",
         [&](frmSettingsPage& p) {
             edit(p, "AdvertsLogsDirectory", t.root.File("New Logs/Station"));
             t.root.Ui().QueueAnswer(platform::vbYes);
             bftest::Press(p.cmdOK);
         },
         "The Advert Logs Directory '" + QDir::toNativeSeparators(t.root.File("New Logs/Station"))
             + "' does not exist\n\nDo you want to create it?",
         t.root.File("New Logs/Station"), "AD "},
    };
    for (const Case& c : cases) {
        const int messages = int(t.root.Ui().Messages().size());
        bftest::Answering<frmSettingsPage> page([&](frmSettingsPage& p) {
            EXPECT_EQ(p.windowTitle(), "Station Database Settings") << c.name;
            c.answer(p);
        });
        w.Entry("mnuStationDBSettings")->trigger();
        EXPECT_EQ(page.shown, 1) << c.name;
        const QStringList said = t.root.Ui().Messages().mid(messages);
        EXPECT_EQ(said, c.refusal.isEmpty() ? QStringList{} : QStringList{c.refusal}) << c.name;
        // What the station database holds, read again from it.
        IStationDatabaseSettingsPtr stored = Globals().gStationDatabase->Settings();
        // Reload() reads the settings back from the database, so the comparison does not see
        // values that are merely held in memory after a page was cancelled.
        ASSERT_TRUE(stored->Reload());
        EXPECT_EQ(stored->AdvertsLogsDirectory(), c.folder) << c.name;
        EXPECT_EQ(stored->AdvertLogsPrefix(), c.prefix) << c.name;
    }
}

TEST(MainWindow, EachSettingsEntryRefusesAUserWithoutItsRightAndWritesNothing)
{
    using R = IUserRights;
    const QString settingsRefusal = "You do not have sufficient permissions to edit the Corvane Settings\n\n"
                                    "Please contact your System Administrator for more information";
    const QString stationRefusal = "You do not have sufficient permissions to edit the Station Database Settings\n\n"
                                   "Please contact your System Administrator for more information";
    // The directory-settings right opens the Settings menu without any right of its entries.
    constexpr quint32 base = R::urEditScheduledLog | R::urSchedule | R::urChangeDirectorySettings;
    struct Case {
        const char* user;
        quint32 rights;
        const char* entry;
        bool allowed;
    };
    // Each right is tried against an entry it covers and, where there is one, against an entry it
    // does not. The station database page can be opened through either of two rights, and the
    // general settings right is not one of them, though it opens the other two pages.
    const Case cases[] = {
        {"plain", base, "mnuStationDBSettings", false},
        {"plain", base, "mnuGlobalAudiowallSettings", false},
        {"plain", base, "mnuFileLocations", false},
        {"settings", base | R::urChangeSettings, "mnuStationDBSettings", false},
        {"settings", base | R::urChangeSettings, "mnuGlobalAudiowallSettings", true},
        {"settings", base | R::urChangeSettings, "mnuFileLocations", true},
        {"stationsettings", base | R::urChangeStationDatabaseSettings, "mnuStationDBSettings", true},
        {"stationsettings", base | R::urChangeStationDatabaseSettings, "mnuFileLocations", false},
        {"stationadmin", base | R::urAdministerStationDatabase, "mnuStationDBSettings", true},
        {"stationadmin", base | R::urAdministerStationDatabase, "mnuGlobalAudiowallSettings", false},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.user) + " " + c.entry;
        // Each case has its own fixture, so users, stored settings and messages start anew, and
        // Messages() can be compared as a whole without counting.
        MainWindow t;
        t.add(c.user, c.rights, false);
        t.start(c.user);
        SettingsMenuSetUp s(t);
        frmMain& w = *t.w;
        ASSERT_TRUE(w.Entry("mnuSettings")->isEnabled()) << name;
        ASSERT_TRUE(w.Entry(c.entry)->isEnabled()) << name;
        // The hive and the event records are taken after the log-in and the set-up, which may
        // write to both themselves. What the test forbids is a change made from here on.
        const QString hive = platform::SettingsStore::Instance().HiveFile(platform::Hive::LocalMachine);
        const QByteArray hiveBefore = bftest::ReadFile(hive);
        const QStringList recordsBefore = SettingsMenuSetUp::records(t);
        // Allowed, the page opens and takes a change; refused, it never opens.
        bftest::Answering<frmSettingsPage> page([&](frmSettingsPage& p) {
            // The prefix box exists on the station database page only, so the other pages skip
            // this. Where it exists a change is typed and then cancelled, so that "nothing
            // written" also says something about the user who is allowed in.
            if (auto* box = qobject_cast<QLineEdit*>(p.Field("AdvertLogsPrefix")))
                box->setText("AD ");
            bftest::Press(p.cmdCancel);
        });
        w.Entry(c.entry)->trigger();
        EXPECT_EQ(page.shown, c.allowed ? 1 : 0) << name;
        const QString refusal = QString(c.entry) == "mnuStationDBSettings" ? stationRefusal : settingsRefusal;
        EXPECT_EQ(t.root.Ui().Messages(), c.allowed ? QStringList{} : QStringList{refusal}) << name;
        if (!c.allowed && !t.root.Ui().Records().empty()) {
            EXPECT_EQ(t.root.Ui().Records().back().style, platform::vbExclamation) << name;
        }
        // Nothing written: the settings hive, the event log and the station database's settings.
        EXPECT_EQ(bftest::ReadFile(hive), hiveBefore) << name;
        EXPECT_EQ(SettingsMenuSetUp::records(t), recordsBefore) << name;
        IStationDatabaseSettingsPtr stored = Globals().gStationDatabase->Settings();
        ASSERT_TRUE(stored->Reload());
        EXPECT_EQ(stored->AdvertLogsPrefix(), "") << name;
    }
}

TEST(MainWindow, EntriesGreyedForAUserWithoutTheSettingsRightRefuseWhenReachedAnotherWay)
{
    MainWindow t;
    t.add("plain", IUserRights::urEditScheduledLog | IUserRights::urChangeDirectorySettings, false);
    t.start("plain");
    SettingsMenuSetUp s(t);
    frmMain& w = *t.w;
    const QString refusal = "You do not have sufficient permissions to edit the Corvane Settings\n\n"
                            "Please contact your System Administrator for more information";
    const QString settingsFile = StartupFN::SettingsFile();
    // A known text is written to the program's settings file first. The script for that page would
    // switch the value and press OK, so a page that opened in spite of the missing right would
    // alter the file and be seen at the end.
    ASSERT_TRUE(bftest::WriteFile(settingsFile, "[Startup]\nAutoLogin=0\n"));
    int shown = 0;
    bftest::Answering<frmSettingsPage> page([&](frmSettingsPage& p) {
        ++shown;
        bftest::Press(p.cmdOK);
    });
    bftest::Answering<frmBFSettings> program([&](frmBFSettings& p) {
        ++shown;
        p.SetSettingValue("Startup.AutoLogin", true);
        bftest::Press(p.cmdOK);
    });
    // The functions behind the entries are called directly, because a disabled action ignores
    // trigger(). The refusal has to come from the function itself and not just from the greyed
    // menu.
    const std::pair<const char*, std::function<void()>> entries[] = {
        {"mnuAudioSettings", [&] { SettingsMenuFN::AudioSettings(&w, {}); }},
        {"mnuCorvaneSettings", [&] { SettingsMenuFN::ProgramSettings(&w); }},
    };
    for (const auto& [entry, reach] : entries) {
        EXPECT_FALSE(w.Entry(entry)->isEnabled()) << entry;
        // Emptying the record before each entry lets the whole list of messages be compared with
        // the single refusal.
        t.root.Ui().Clear();
        reach();
        EXPECT_EQ(shown, 0) << entry;
        EXPECT_EQ(t.root.Ui().Messages(), QStringList{refusal}) << entry;
    }
    EXPECT_EQ(bftest::ReadFile(settingsFile), QByteArray("[Startup]\nAutoLogin=0\n"));
}

TEST(MainWindow, ChangePasswordAsksForTheCurrentOneAndStoresTheNewOneTypedTwice)
{
    MainWindow t;
    t.start("studio");
    frmMain& w = *t.w;
    // The first time there is no password to confirm.
    {
        // "studio" was stored without a password, so the box for the current one is not shown.
        // Once this round has stored "first one", the cases below expect the box to be there.
        bftest::Answering<frmChangePassword> page([&](frmChangePassword& p) {
            EXPECT_FALSE(p.txtCurrent->isVisibleTo(&p));
            p.txtNew->setText("first one");
            p.txtConfirm->setText("first one");
            bftest::Press(p.cmdOK);
        });
        w.Entry("mnuUsersChangePassword")->trigger();
        EXPECT_EQ(page.shown, 1);
    }
    EXPECT_EQ(t.root.Ui().Messages().last(), "Your password has been changed");
    struct Case {
        const char* name;
        QString current, fresh, confirmation, refusal;
        QString works; // the password the directory takes afterwards
    };
    // The first three cases must leave "first one" in force and the fourth replaces it, so the
    // change has to come last. Each refusal is reached with the earlier conditions met: the right
    // current password for the second, and a new one typed for the third.
    const Case cases[] = {
        {"wrong current password", "guess", "second", "second", "The current password is not correct", "first one"},
        {"no new password", "first one", "", "", "You must enter a new password", "first one"},
        {"typed differently", "first one", "second", "secnod", "The new password and its confirmation are not the same",
         "first one"},
        {"changed", "first one", "second", "second", "Your password has been changed", "second"},
    };
    for (const Case& c : cases) {
        bftest::Answering<frmChangePassword> page([&](frmChangePassword& p) {
            EXPECT_TRUE(p.txtCurrent->isVisibleTo(&p)) << c.name;
            EXPECT_EQ(p.txtNew->echoMode(), QLineEdit::Password);
            p.txtCurrent->setText(c.current);
            p.txtNew->setText(c.fresh);
            p.txtConfirm->setText(c.confirmation);
            bftest::Press(p.cmdOK);
            // After a refusal the page is still open and has to be left by Cancel. After an
            // accepted change it is closed already, and pressing Cancel then could turn the result
            // round.
            if (p.isVisible() || p.result() != QDialog::Accepted)
                bftest::Press(p.cmdCancel);
        });
        w.Entry("mnuUsersChangePassword")->trigger();
        EXPECT_EQ(t.root.Ui().Messages().last(), c.refusal) << c.name;
        // A second directory on the same file sees what was stored.
        platform::SqliteDirectory again(t.root.File("Directory"));
        ASSERT_EQ(again.Open(false), 0);
        EXPECT_EQ(again.LogIn("studio", c.works, "Breakfill"), IDirectory::dlrLoggedIn) << c.name;
        again.Close(0);
    }
}

TEST(MainWindow, TheContactsListPrintsAContactFromAWindowThatGoesAgain)
{
    MainWindow t;
    t.start("studio");
    frmMain& w = *t.w;
    QTreeWidgetItem* row = t.listContact("Sam Miller");
    ASSERT_NE(row, nullptr);
    // Printing is tried once with no contact window and once with the contact's window already
    // open. In both rounds no contact window may be left afterwards, and the printer choice shows
    // that the print command got that far.
    for (const bool openBefore : {false, true}) {
        if (openBefore) {
            emit w.DirectoryContactsList->itemDoubleClicked(row, 0);
            ASSERT_EQ(t.childWindows(), QStringList{"frmContact"});
        }
        w.DirectoryContactsList->setCurrentItem(row);
        // The queued answer for the printer is false, so the choice is made without anything being
        // sent to a printer.
        t.root.Ui().QueuePrinter(false);
        const int records = int(t.root.Ui().Records().size());
        w.DirectoryContactsList->PrintEntry()->trigger();
        ASSERT_GT(int(t.root.Ui().Records().size()), records) << openBefore;
        EXPECT_EQ(t.root.Ui().Records().back().kind, "ChoosePrinter") << openBefore;
        EXPECT_TRUE(t.childWindows().isEmpty()) << "the printing window goes again, open before: " << openBefore;
        // Its deletion waits for the event loop, as between a user's clicks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(MainWindow, LogOutTakesTheUserFromTheSharedAudioBrowser)
{
    MainWindow t;
    t.start("studio");
    // The shared browser outlives a log-out, so it would go on working for the old user if the
    // main window did not take the user from it. It is unloaded by hand at the end because the
    // fixture does not do so.
    frmAudioBrowser* browser = frmAudioBrowser::LoadShared();
    ASSERT_NE(browser, nullptr);
    EXPECT_NE(browser->ctlBrowser->User(), nullptr);
    t.dir->LogOut();
    EXPECT_EQ(browser->ctlBrowser->User(), nullptr);
    frmAudioBrowser::UnloadShared();
}

TEST(MainWindow, AContactSavedInItsWindowShowsInTheContactsListAtOnce)
{
    MainWindow t;
    t.start("studio");
    frmMain& w = *t.w;
    t.clickTab(2);
    QTreeWidget* list = w.DirectoryContactsList;
    QTreeWidgetItem* row = t.listContact("Sam Miller");
    ASSERT_NE(row, nullptr);
    const int before = list->topLevelItemCount();
    // Selects the row with one click and opens it with a double click at the same point, then asks
    // for the open contact windows by type. It returns null when none opened, which the caller
    // asserts on.
    auto openRow = [&](QTreeWidgetItem* item) -> frmContact* {
        list->scrollToItem(item);
        const QPoint at = list->visualItemRect(item).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        const auto open = ChildWindows::OpenWindowsOf<frmContact>();
        return open.isEmpty() ? nullptr : open.front();
    };
    auto typeName = [](frmContact* c, const QString& name) {
        QLineEdit* box = c->ctlContact->txtFullName();
        QTest::mouseClick(box, Qt::LeftButton);
        box->selectAll();
        QTest::keyClicks(box, name);
    };
    struct Case {
        const char* name;
        bool fresh; // a new entry from the window's toolbar
        QString typed;
        int rows;
    };
    // The order matters: the first case renames "Sam Miller" to "Sam Millar", and the second opens
    // that renamed row to get a window whose toolbar starts a new entry. The count stays the same
    // for the rename and grows by one for the new contact.
    for (const Case& c : {Case{"renamed", false, "Sam Millar", before}, Case{"new", true, "Ann Jones", before + 1}}) {
        QTreeWidgetItem* item = list->findItems(c.fresh ? "Sam Millar" : "Sam Miller", Qt::MatchContains).value(0);
        ASSERT_NE(item, nullptr) << c.name;
        frmContact* contact = openRow(item);
        ASSERT_NE(contact, nullptr) << c.name;
        // The window was opened on an existing contact, and the toolbar's "new" button turns it to
        // an empty one. Without this the typed name would rename that contact, and the number of
        // rows would not grow.
        if (c.fresh)
            QTest::mouseClick(contact->toolbarMain->widgetForAction(contact->ToolbarButton("new")), Qt::LeftButton);
        typeName(contact, c.typed);
        QTest::mouseClick(contact->cmdOK, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(ChildWindows::OpenWindowsOf<frmContact>().isEmpty()) << c.name;
        EXPECT_EQ(list->topLevelItemCount(), c.rows) << c.name;
        // One row with the typed name must be there as soon as the window has closed, with no tab
        // clicked and no Load() called by the test. More than one would mean that the row was
        // added beside the old one and not brought up to date.
        EXPECT_EQ(list->findItems(c.typed, Qt::MatchContains).size(), 1) << c.name << ": without changing the tab";
        EXPECT_TRUE(list->findItems("Sam Miller", Qt::MatchContains).isEmpty()) << c.name;
    }
    EXPECT_EQ(w.tbsMain->SelectedTab(), 2);
}
