/*
 * Runs the audiowall search control against a real cart store in a temporary folder and checks its
 * layout, its searches and the choices it stores for a user. The fixture fills one store of
 * generated carts for the whole suite, and each test opens that store anew and gives it to a fresh
 * control. A press on Find starts a walk on a worker, so tests wait for the end through the event
 * loop before they read the list. Expected results follow from the cart number, which decides
 * title, artist, extro and ending.
 */
#include "controls/render/Twips.h"
#include "controls/render/uHoverButton.h"
#include "core/audiowall/uSearchAudiowall.h"
#include "core/audiowall/uSearchAudiowallLayout.h"
#include "controls/render/cPropertyBag.h"
#include "core/settings/cCrvCore4.h"
#include "platform/commonctl/uListSettings.h"
#include "platform/commonctl/uStatusBar.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/playout/SqlitePlayoutSystemAudio.h"
#include "tests/core/audiowall/fixtures/CartStoreFixture.h"
#include "tests/support/Answering.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include "tests/support/ColumnDrag.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>

using platform::SqlitePlayoutSystemAudio;

namespace {

// Expected counts depend on this size. "Title 1234" finds a single cart only because the store
// ends before 12340, and the 111 finds for "Title 77" would grow with a store that reached 77000.
constexpr int kCarts = 10000;

// Cart n: "Title n", an extro of n % 300 seconds and an ending of 1, 2 or 8 in turn.
IHardDiskItem FixtureItem(int n)
{
    IHardDiskItem item;
    item.SetItemTitle("Title " + QString::number(n));
    item.SetItemArtist(1, n % 7 == 0 ? "Robert Jones" : "Artist " + QString::number(n % 7));
    item.SetExtro(1, static_cast<float>(n % 300));
    item.SetLength(30);
    // The remainder of n / 3 picks the ending: cart 170 leaves 2 and gets 8, cart 171 leaves 0 and
    // gets 1.
    const qint32 endings[] = {1, 2, 8};
    item.SetItemEndType(endings[n % 3]);
    return item;
}

class SearchControl : public ::testing::Test {
protected:
    // Filling the store once spares each test the writing of all the carts. The tests share these
    // files, so a test that damages a store has to make its own, as the failing-search test does.
    static void SetUpTestSuite()
    {
        sRoot = std::make_unique<bftest::TempDataRoot>();
        ASSERT_TRUE(bftest::FillCartStore(sRoot->File("wall"), kCarts, FixtureItem));
    }
    static void TearDownTestSuite() { sRoot.reset(); }

    void SetUp() override
    {
        // The object is new for each test although the files are shared, so one test can close or
        // replace it without touching the next.
        store = std::make_unique<SqlitePlayoutSystemAudio>(sRoot->File("wall"));
        ASSERT_TRUE(store->Open());
        control = std::make_unique<uSearchAudiowall>();
        control->SetUseFastSearch(false); // the walk on a worker
        control->SetPlayoutSystemAudio(store.get());
        control->show();
        // Focus, key and visibility checks need a window that is really on the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(control.get()));
    }
    void TearDown() override
    {
        // The control was given a plain pointer to the store, so it has to go first.
        control.reset();
        store.reset();
    }

    // The typed text replaces the old one because that is selected. Unlike a box that is cleared
    // first, an empty text here would leave the old text in place.
    void Type(const QString& text)
    {
        QLineEdit* box = control->comboSearch->lineEdit();
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    // Presses Find and waits until the search has ended.
    bool Search()
    {
        // Find and Stop are the same button, so call this only while no search is running;
        // otherwise the press would stop that search. True means that the search has ended, not
        // that it succeeded or found something.
        bftest::Press(control->cmdFind);
        return WaitEnded();
    }
    bool WaitEnded()
    {
        QElapsedTimer t;
        t.start();
        // qWait keeps the event loop going, which a plain sleep would not, so that results from
        // the worker can reach the control. Thirty seconds is the limit for a search that hangs.
        while (control->SearchRunning() && t.elapsed() < 30000)
            QTest::qWait(10);
        // A short extra turn of the event loop lets work that was queued at the end of the search
        // run before the list is read.
        QTest::qWait(20);
        return !control->SearchRunning();
    }
    // Ticks or unticks an option as the user does, by its caption.
    void SetOption(const QString& caption, bool on)
    {
        // The options are looked up at every depth of the tree. If the caption is not found
        // exactly once, the ASSERT leaves only this helper: the failure is recorded and the
        // calling test goes on.
        const auto found = control->ctlOptions->Tree()->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << caption.toStdString();
        found[0]->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
    // The first column of each row in the order shown, so it also reflects sorting. The row that
    // reports an empty result is counted too, so tests for "nothing found" look at the rows
    // themselves.
    QStringList Carts() const
    {
        QStringList out;
        for (int i = 0; i < control->lvwHDItems->topLevelItemCount(); ++i)
            out << control->lvwHDItems->topLevelItem(i)->text(0);
        return out;
    }

    // One root for each test, for its messages, beside the shared one that holds the carts. As the
    // first member it is destroyed after the store and the control.
    bftest::TempDataRoot root;
    static std::unique_ptr<bftest::TempDataRoot> sRoot;
    std::unique_ptr<SqlitePlayoutSystemAudio> store;
    std::unique_ptr<uSearchAudiowall> control;
};

std::unique_ptr<bftest::TempDataRoot> SearchControl::sRoot;

} // namespace

TEST(SearchControlLayout, EveryNamedControlIsPlacedAndTheResizeRulesHold)
{
    bftest::TempDataRoot root;
    uSearchAudiowall control;
    for (const auto& p : uSearchAudiowallLayout::PagePlaces) {
        QWidget* w = control.findChild<QWidget*>(p.Name);
        ASSERT_NE(w, nullptr) << p.Name;
        if (QString(p.Name) != "picAnimation") { // the animation follows the Find button
            EXPECT_EQ(w->geometry(), Twips::Rect(p)) << p.Name;
        }
    }
    for (const auto& p : uSearchAudiowallLayout::RulePlaces) {
        // These controls are children of picTimeRules, and their places are relative to it and not
        // to the page.
        QWidget* w = control.picTimeRules->findChild<QWidget*>(p.Name);
        ASSERT_NE(w, nullptr) << p.Name;
        EXPECT_EQ(w->geometry(), Twips::Rect(p)) << p.Name;
    }
    // Find sits 60 twips right of the rules, its bottom level with theirs.
    const QRect rules = control.picTimeRules->geometry();
    // QRect::right() is the last pixel inside the rectangle, one less than left plus width, hence
    // the + 1. The two bottom edges below are measured the same way and need none.
    EXPECT_EQ(control.cmdFind->x(), rules.right() + 1 + Twips::ToPixelsX(60));
    EXPECT_EQ(control.cmdFind->geometry().bottom(), rules.bottom());

    // In twips. The 360 comes off the bottom for the status bar, which leaves 5580 for the tabs,
    // and the progress bar starts 30 to the right of 3600 and runs to 15 before the right edge,
    // 5355 wide.
    const auto l = uSearchAudiowallLayout::ComputeLayout(9000, 6000, 360, 3600);
    ASSERT_TRUE(l.Moved);
    EXPECT_EQ(l.tbsFind.Height, 6000 - 360 - 60);
    EXPECT_EQ(l.lvwHDItems.Left, uSearchAudiowallLayout::FindWidth + 60);
    EXPECT_EQ(l.lvwHDItems.Left + l.lvwHDItems.Width, 9000);
    EXPECT_EQ(l.prgProgress.Left, 3630);
    EXPECT_EQ(l.prgProgress.Top, 6000 - 360 + 45);
    EXPECT_EQ(l.prgProgress.Left + l.prgProgress.Width, 9000 - 15);
    EXPECT_EQ(l.prgProgress.Height, 300);
    // Below 1000 in either direction nothing is moved, so a control squeezed to almost nothing
    // never gets negative sizes from here.
    EXPECT_FALSE(uSearchAudiowallLayout::ComputeLayout(999, 6000, 360, 3600).Moved);
    EXPECT_FALSE(uSearchAudiowallLayout::ComputeLayout(6000, 999, 360, 3600).Moved);

    struct Case {
        qint32 width, text;
    };
    // The figures fit (width - 4315) / 3, rounded, with zero as the floor: 6000 gives 1685 / 3 =
    // 561.67 and so 562, and 7315 gives 1000.
    for (const Case& c : {Case{6000, 562}, Case{4315, 0}, Case{3000, 0}, Case{7315, 1000}})
        EXPECT_EQ(uSearchAudiowallLayout::TextColumnWidth(c.width), c.text) << c.width;
}

TEST(SearchControlLayout, WithNoObjectsTheDefaultsShow)
{
    bftest::TempDataRoot root;
    uSearchAudiowall control;
    EXPECT_EQ(control.comboSearch->currentText(), "<All Audio>");
    EXPECT_EQ(control.mskLength->text(), "00:03:00");
    EXPECT_EQ(control.comboLength->currentText(), "10 Secs");
    EXPECT_EQ(control.comboEnding->currentText(), "Ends");
    EXPECT_EQ(control.cmdFind->Caption(), "&Find");
    // Similar-sounding titles are searched by default as long as no user is set. Tests without a
    // user that need exact finds switch that option off first.
    for (const char* on : {"SearchTitle", "SearchArtist", "SearchDescription", "SearchSoundex"})
        EXPECT_TRUE(control.ctlOptions->Value(on)) << on;
    for (const char* off : {"SearchNotes", "SearchCopyright"})
        EXPECT_FALSE(control.ctlOptions->Value(off)) << off;
    EXPECT_FALSE(control.ctlOptions->Exists("EXCLUDE")); // no core object: no recent plays to exclude
    EXPECT_FALSE(control.txtRangeStart->isEnabled());
    EXPECT_FALSE(control.mskLength->isEnabled());
    EXPECT_FALSE(control.comboEnding->isEnabled());
    // A check box answers clicks on its box and text only. The default click goes to the middle of
    // the widget, which can lie beyond the text, so the click is aimed at the left end.
    QTest::mouseClick(control.chkTimeSearch, Qt::LeftButton, {}, QPoint(5, control.chkTimeSearch->height() / 2));
    EXPECT_TRUE(control.mskLength->isEnabled());
    EXPECT_TRUE(control.comboLength->isEnabled());

    struct Fuzzy {
        qint32 set;
        QString shown;
    };
    // A value without an entry of its own still selects one, and not simply the nearest: 1 gives
    // "30 Secs" although "3 Secs" is in the list.
    for (const Fuzzy& f : {Fuzzy{45, "30 Secs"}, Fuzzy{1, "30 Secs"}, Fuzzy{1000, "5 Mins"}, Fuzzy{3, "3 Secs"}}) {
        control.SetTimeSearchFuzzy(f.set);
        EXPECT_EQ(control.comboLength->currentText(), f.shown) << f.set;
    }
    // 185 seconds are 3 minutes and 5 seconds, and the time is read back from the same box as
    // seconds.
    control.SetTimeSearchTime(185);
    EXPECT_EQ(control.mskLength->text(), "00:03:05");
    EXPECT_FLOAT_EQ(control.TimeSearchTime(), 185.0f);
    // The column set: twelve, three of them hidden sort keys.
    ASSERT_EQ(control.lvwHDItems->columnCount(), 12);
    EXPECT_EQ(control.lvwHDItems->headerItem()->text(1), "Title");
    EXPECT_TRUE(control.lvwHDItems->isColumnHidden(9));
    EXPECT_EQ(control.lvwHDItems->columnWidth(0), Twips::ToPixelsX(700));
}

TEST_F(SearchControl, TypedTextAndFindListTheMatchingCartsInCartOrder)
{
    IDirectoryEntry user;
    control->SetCurrentUser(&user);
    EXPECT_EQ(control->txtRangeStart->text(), "1");
    EXPECT_EQ(control->txtRangeEnd->text(), store->LastCart());
    // A user who never chose searches for the text itself, not for similar-sounding titles.
    EXPECT_FALSE(control->ctlOptions->Value("SearchSoundex"));
    EXPECT_TRUE(control->ctlOptions->Value("SearchTitle"));
    Type("Title 77");
    ASSERT_TRUE(Search());
    const QStringList carts = Carts();
    ASSERT_EQ(carts.size(), 111); // 77, 770-779, 7700-7799
    EXPECT_EQ(carts[0], "77");
    EXPECT_EQ(carts[1], "770");
    // This index tells number order from text order. The finds run 77, then ten from 770, then
    // 7700 at index 11; sorted as text, 7700 would come straight after 770.
    EXPECT_EQ(carts[11], "7700");
    EXPECT_EQ(carts.last(), "7799");
    EXPECT_EQ(control->lvwHDItems->topLevelItem(0)->text(1), "Title 77");
    // The first find is selected without a click.
    EXPECT_EQ(control->SelectedItemReference(), "77");
    EXPECT_EQ(control->cmdFind->Caption(), "&Find");
    EXPECT_TRUE(control->cmdFind->isEnabled());
    EXPECT_TRUE(control->comboSearch->isEnabled());
    EXPECT_FALSE(control->prgProgress->isVisible());
    // The text is remembered for the user, and the range searched.
    EXPECT_EQ(user.RecentSearch(1), "Title 77");
    // The default "x" would come back if nothing had been stored, so "1" shows that the search
    // wrote the setting.
    EXPECT_EQ(user.ReadSetting("SearchAudiowall.RangeStart", "x"), "1");

    // "+" in the search box searches too, and leaves no "+" behind.
    Type("nothing like this");
    QTest::keyClick(control->comboSearch, '+'); // the combo holds the focus for its edit field
    ASSERT_TRUE(WaitEnded());
    EXPECT_EQ(control->comboSearch->currentText(), "nothing like this");
    // An empty result is one row with a message in the third column, not an empty list.
    ASSERT_EQ(control->lvwHDItems->topLevelItemCount(), 1);
    EXPECT_EQ(control->lvwHDItems->topLevelItem(0)->text(2), "No carts found.");
}

// The search box's keys and entry as they arrive: the combo box holds the focus for its edit
// field, so the keys and the focus changes come to the combo.
TEST_F(SearchControl, TheSearchBoxsKeysAndEntryWorkWhereTheFocusIs)
{
    IDirectoryEntry user; // searches the titles
    control->SetCurrentUser(&user);
    QApplication::setActiveWindow(control.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(control.get()));
    // A disabled box cannot take the focus, and the range boxes start disabled. The cases use them
    // as the place to come from and to go to.
    control->SetRangeSearchEnabled(true);
    QComboBox* search = control->comboSearch;
    // Enters the search box by Tab or by a click into its text, with that text in it first.
    const auto enter = [&](bool click, const QString& before) {
        // The focus is put elsewhere first so that entering the search box is a real change of
        // focus in every case.
        control->txtRangeStart->setFocus(Qt::TabFocusReason);
        search->setEditText(before);
        // The click lands near the right end, past the text, where it would normally just set the
        // cursor. If the old text were not selected on entry, the result would read "Old textTitle
        // 77".
        if (click)
            QTest::mouseClick(search->lineEdit(), Qt::LeftButton, {}, QPoint(search->lineEdit()->width() - 6, 5));
        else
            search->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    };
    // Keys go to whichever widget has the focus, as they would from a keyboard, and not to one
    // picked by the test.
    const auto type = [](const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); };
    struct Case {
        const char* name;
        bool click;
        std::function<void()> act;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"entered by Tab, typing replaces the text", false, [&] { type("Title 77"); },
         [&] { EXPECT_EQ(search->currentText(), "Title 77"); }},
        {"entered by a click, typing replaces the text", true, [&] { type("Title 77"); },
         [&] { EXPECT_EQ(search->currentText(), "Title 77"); }},
        {"Enter searches", false,
         [&] {
             type("Title 77");
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
         },
         [&] {
             ASSERT_TRUE(WaitEnded());
             EXPECT_EQ(Carts().size(), 111);
         }},
        {"\"+\" searches and is not typed", true,
         [&] {
             type("Title 77");
             QTest::keyClick(QApplication::focusWidget(), '+');
         },
         [&] {
             ASSERT_TRUE(WaitEnded());
             EXPECT_EQ(Carts().size(), 111);
             EXPECT_EQ(search->currentText(), "Title 77");
         }},
        {"emptied and left, it reads <All Audio>", false,
         [&] {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
             control->txtRangeEnd->setFocus(Qt::TabFocusReason);
         },
         [&] { EXPECT_EQ(search->currentText(), "<All Audio>"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the 111 carts of one case could pass for the result of the next.
        control->lvwHDItems->clear();
        enter(c.click, "Old text");
        ASSERT_TRUE(search->hasFocus());
        c.act();
        c.check();
    }
}

TEST_F(SearchControl, TheTimeAndEndingRulesAndARangeNarrowTheFinds)
{
    // Extros of 170 to 190 seconds pass "00:03:00" +/- "10 Secs"; 169 and 191 do not.
    control->SetRangeSearchEnabled(true);
    // Extros repeat every 300 carts, so a range up to 600 holds two runs, 170 to 190 and 470 to
    // 490. The next would start at 770.
    control->txtRangeStart->setText("1");
    control->txtRangeEnd->setText("600");
    control->SetTimeSearchEnabled(true);
    ASSERT_TRUE(Search());
    QStringList expected;
    for (int n = 170; n <= 190; ++n)
        expected << QString::number(n);
    for (int n = 470; n <= 490; ++n)
        expected << QString::number(n);
    EXPECT_EQ(Carts(), expected);

    // The ending is a further condition on top of time and range. Each run has seven carts with
    // remainder 2, from 170 to 188 and from 470 to 488, which makes 14.
    QTest::mouseClick(control->chkEndingRules, Qt::LeftButton, {}, QPoint(5, control->chkEndingRules->height() / 2));
    control->comboEnding->setCurrentIndex(control->comboEnding->findText("Slow Fade"));
    ASSERT_TRUE(Search());
    for (const QString& cart : Carts())
        EXPECT_EQ(cart.toInt() % 3, 2) << cart.toStdString();
    EXPECT_EQ(Carts().size(), 14);
}

TEST_F(SearchControl, ARefusedRangeKeepsTheListAndShowsWhy)
{
    // No user is set, so similar-sounding titles would be searched too and could add other carts.
    SetOption("Search for similar items", false);
    Type("Title 1234");
    ASSERT_TRUE(Search());
    ASSERT_EQ(Carts(), QStringList{"1234"});
    struct Case {
        const char *start, *end, *message;
    };
    for (const Case& c : {Case{"abc", "20", "You must enter valid Start and End Cart numbers to search within a Range"},
                          Case{"50", "10", "You must enter a Start Cart numbers that is before the End Cart when searching within a Range"}}) {
        root.Ui().Clear();
        control->SetRangeSearchEnabled(true);
        // setText goes past the key handling that lets only digits in, which is how letters get
        // into the box here.
        control->txtRangeStart->setText(c.start);
        control->txtRangeEnd->setText(c.end);
        bftest::Press(control->cmdFind);
        // The range is checked before a search starts, so there is nothing to wait for and the
        // earlier finds stay in the list.
        EXPECT_FALSE(control->SearchRunning()) << c.start;
        ASSERT_EQ(root.Ui().Messages().size(), 1) << c.start;
        EXPECT_EQ(root.Ui().Messages()[0], c.message);
        EXPECT_EQ(Carts(), QStringList{"1234"}) << c.start;
    }
}

TEST_F(SearchControl, StopEndsTheSearchWithoutTheEmptyRowOrASelection)
{
    Type("no title is like this");
    bftest::Press(control->cmdFind);
    ASSERT_TRUE(control->SearchRunning());
    EXPECT_EQ(control->cmdFind->Caption(), "&Stop");
    EXPECT_FALSE(control->comboSearch->isEnabled());
    EXPECT_TRUE(control->prgProgress->isVisible());
    // The second press on the same button stops. The caption changes back at once, but the worker
    // may need a moment more, so the controls are checked only after the wait.
    bftest::Press(control->cmdFind);
    EXPECT_EQ(control->cmdFind->Caption(), "&Find");
    ASSERT_TRUE(WaitEnded());
    EXPECT_TRUE(control->cmdFind->isEnabled());
    EXPECT_TRUE(control->comboSearch->isEnabled());
    // No row at all sets a stopped search apart from a finished one without finds, which shows its
    // message row.
    EXPECT_EQ(control->lvwHDItems->topLevelItemCount(), 0);
    EXPECT_TRUE(control->SelectedItemReference().isEmpty());
}

TEST_F(SearchControl, AFailedSearchEndsTheBusyStateAndShowsTheFailure)
{
    // The worker opens the store again: a store file that is no longer one makes that fail.
    bftest::TempDataRoot broken;
    ASSERT_TRUE(bftest::FillCartStore(broken.File("wall"), 10, FixtureItem));
    SqlitePlayoutSystemAudio bad(broken.File("wall"));
    // Opened while the file is still good, so that only the worker's own opening fails.
    ASSERT_TRUE(bad.Open());
    ASSERT_TRUE(bftest::WriteFile(broken.File("wall/Audiowall.db"), QByteArray(4096, 'x')));
    control->SetPlayoutSystemAudio(&bad);
    // A failed search has ended too, so the wait succeeds; the failure shows in the status bar and
    // the message below.
    ASSERT_TRUE(Search());
    EXPECT_EQ(control->cmdFind->Caption(), "&Find");
    EXPECT_TRUE(control->cmdFind->isEnabled());
    EXPECT_TRUE(control->comboSearch->isEnabled());
    EXPECT_FALSE(control->prgProgress->isVisible());
    EXPECT_EQ(control->StatusBar1->PanelText(1), "The search failed");
    // The message is looked for in the root that was made last, not in the fixture's own.
    ASSERT_FALSE(broken.Ui().Messages().isEmpty());
    EXPECT_TRUE(broken.Ui().Messages().back().startsWith("There was a problem searching the audiowall"));
}

TEST_F(SearchControl, ClicksSortingAndDragsHandTheCartOn)
{
    control->SetRangeSearchEnabled(true);
    control->txtRangeStart->setText("8");
    control->txtRangeEnd->setText("12");
    ASSERT_TRUE(Search());
    // With the search text left at "<All Audio>" the range alone decides, and both of its ends are
    // included.
    ASSERT_EQ(Carts(), (QStringList{"8", "9", "10", "11", "12"}));
    QTreeWidget* list = control->lvwHDItems;
    QSignalSpy clicks(control.get(), &uSearchAudiowall::ItemClick);
    QSignalSpy doubles(control.get(), &uSearchAudiowall::DblClick);
    QSignalSpy downs(control.get(), &uSearchAudiowall::MouseDown);
    // Taking the focus is a click on the row selected then.
    list->setFocus();
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0][0].toString(), "8");
    clicks.clear();
    const QRect row = list->visualItemRect(list->topLevelItem(4));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0][0].toString(), "12");
    ASSERT_FALSE(downs.isEmpty());
    EXPECT_EQ(downs.back()[0].toString(), "12");
    // The second argument is the mouse button, 1 for the left one.
    EXPECT_EQ(downs.back()[1].value<qint16>(), 1);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_FALSE(doubles.isEmpty());
    EXPECT_EQ(doubles.back()[0].toString(), "12");

    // A drag carries the players' cart text.
    std::unique_ptr<QMimeData> data(list->model()->mimeData({list->currentIndex()}));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), "!VMHardDiskItem Reference=\"12\"");

    // The Cart header sorts by the padded number: 9 before 10; again, the other way round.
    QHeaderView* header = list->header();
    // The first click leaves the rows as they were, which still proves something: sorted as text
    // they would read 10, 11, 12, 8, 9.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    EXPECT_EQ(Carts(), (QStringList{"8", "9", "10", "11", "12"}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    EXPECT_EQ(Carts(), (QStringList{"12", "11", "10", "9", "8"}));

    // The empty-result row raises no click and drags nothing.
    Type("no title is like this");
    ASSERT_TRUE(Search());
    ASSERT_EQ(list->topLevelItemCount(), 1);
    clicks.clear();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
    EXPECT_TRUE(clicks.isEmpty());
    // The press itself is still signalled, with an empty reference, while ItemClick stays silent.
    // A receiver of MouseDown has to expect an empty text.
    EXPECT_EQ(downs.back()[0].toString(), "");
    EXPECT_EQ(control->DragData(), nullptr);
}

TEST_F(SearchControl, TheUsersChoicesAreStoredAndComeBack)
{
    IDirectoryEntry user;
    control->SetCurrentUser(&user);
    // Both choices go against their defaults, so what is read back cannot be a default by chance.
    SetOption("Search Notes", true);
    SetOption("Search Artist", false);
    EXPECT_TRUE(user.SearchNotes());
    EXPECT_EQ(user.ReadSetting("SearchArtist", "1"), "0");
    control->SetRangeSearchEnabled(true);
    control->txtRangeStart->setText("20");
    control->txtRangeEnd->setText("30");
    ASSERT_TRUE(Search());
    EXPECT_EQ(Carts().size(), 11);

    // The column layout is the user's too.
    control->show();
    // The helper takes a distance, so the present width is subtracted from the wanted 123.
    bftest::DragColumnEdge(control->lvwHDItems, 2, 123 - control->lvwHDItems->columnWidth(2));
    ASSERT_EQ(control->lvwHDItems->columnWidth(2), 123);
    control->StoreContactPreferences();

    uSearchAudiowall again;
    again.SetPlayoutSystemAudio(store.get());
    again.SetCurrentUser(&user);
    // A resize recalculates the width of the text columns. The width the user chose has to survive
    // that.
    again.resize(again.width() + 200, again.height());
    EXPECT_EQ(again.lvwHDItems->columnWidth(2), 123);
    EXPECT_EQ(again.lvwHDItems->columnWidth(0), Twips::ToPixelsX(700));
    EXPECT_TRUE(again.ctlOptions->Value("SearchNotes"));
    EXPECT_FALSE(again.ctlOptions->Value("SearchArtist"));
    EXPECT_TRUE(again.ctlOptions->Value("SearchTitle"));
    EXPECT_EQ(again.txtRangeStart->text(), "20");
    EXPECT_EQ(again.txtRangeEnd->text(), "30");
}

TEST_F(SearchControl, RangeBoxesTakeDigitsAndFollowEachOther)
{
    // Leaving a box is what triggers its correction, and focus changes arrive only in an active
    // window.
    QApplication::setActiveWindow(control.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(control.get()));
    control->SetRangeSearchEnabled(true);
    control->txtRangeStart->setFocus();
    control->txtRangeStart->clear();
    QTest::keyClicks(control->txtRangeStart, "5x0");
    EXPECT_EQ(control->txtRangeStart->text(), "50");
    control->txtRangeEnd->setText("10");
    control->txtRangeEnd->setFocus(); // leaving the start: an end before it moves to the start
    EXPECT_EQ(control->txtRangeEnd->text(), "50");
    control->txtRangeEnd->clear();
    control->txtRangeStart->setFocus(); // leaving an empty end: the last cart
    EXPECT_EQ(control->txtRangeEnd->text(), store->LastCart());
    control->txtRangeStart->clear();
    control->txtRangeEnd->setFocus();
    EXPECT_EQ(control->txtRangeStart->text(), "1");
}

TEST_F(SearchControl, EscapeStopsAndHidingStopsTheSearchAndEndsItsBusyState)
{
    SetOption("Search for similar items", false);
    Type("no title is like this");
    bftest::Press(control->cmdFind);
    ASSERT_TRUE(control->SearchRunning());
    // Escape works from the list as well, not only from the search box or the button.
    QTest::keyClick(control->lvwHDItems, Qt::Key_Escape);
    EXPECT_EQ(control->cmdFind->Caption(), "&Find");
    ASSERT_TRUE(WaitEnded());
    EXPECT_EQ(control->lvwHDItems->topLevelItemCount(), 0);

    // The search text is still in the box, so this starts the same search again.
    bftest::Press(control->cmdFind);
    ASSERT_TRUE(control->SearchRunning());
    // Hiding has to stop the search and also restore button and box, or the control would come
    // back still looking busy.
    control->hide();
    ASSERT_TRUE(WaitEnded());
    EXPECT_EQ(control->cmdFind->Caption(), "&Find");
    EXPECT_TRUE(control->cmdFind->isEnabled());
    EXPECT_TRUE(control->comboSearch->isEnabled());
    EXPECT_EQ(control->lvwHDItems->topLevelItemCount(), 0);
}

TEST_F(SearchControl, TheSearchListHoldsTheUsersRecentTexts)
{
    IDirectoryEntry user;
    user.AddRecentSearch("Jingle");
    user.AddRecentSearch("Bakery");
    control->SetCurrentUser(&user);
    // The list is read with the popup open. The newest text comes first, after the fixed entry:
    // "Bakery" was added after "Jingle".
    control->comboSearch->showPopup();
    ASSERT_EQ(control->comboSearch->count(), 3);
    EXPECT_EQ(control->comboSearch->itemText(0), "<All Audio>");
    EXPECT_EQ(control->comboSearch->itemText(1), "Bakery");
    EXPECT_EQ(control->comboSearch->itemText(2), "Jingle");
    EXPECT_EQ(control->comboSearch->currentText(), "<All Audio>"); // the box keeps its text
    control->comboSearch->hidePopup();
}

TEST(SearchControlSettings, TheCoreObjectsProfileAndTheSavedProperty)
{
    bftest::TempDataRoot root;
    cCrvCore4 core;
    core.Settings().SetDisplayOptimiseForTouchScreen(true);
    core.Settings().SetAudiowallDisplayRecentPlaysMode(1);
    uSearchAudiowall control;
    control.SetCorvane(&core);
    EXPECT_EQ(control.lvwHDItems->font().pointSize(), 20);
    EXPECT_TRUE(control.ctlOptions->Exists("EXCLUDE"));
    EXPECT_TRUE(control.ctlOptions->Exists("ExcludeRecent"));
    core.Settings().SetDisplayOptimiseForTouchScreen(false);
    core.Settings().SetAudiowallDisplayRecentPlaysMode(0);
    // The settings take effect when the core object is given to the control, so it is given again
    // after the change. The second time has to undo the first, including the options for recent
    // plays.
    control.SetCorvane(&core);
    EXPECT_EQ(control.lvwHDItems->font().pointSize(), 10);
    EXPECT_FALSE(control.ctlOptions->Exists("EXCLUDE"));
    // Each group and item once, however often the pane is set up.
    EXPECT_EQ(control.ctlOptions->Keys().size(), 8);

    cPropertyBag bag;
    control.WriteProperties(bag);
    EXPECT_EQ(bag.Count(), 0); // the default is not stored
    // Fast search is on by default, so only switching it off puts an entry into the bag.
    control.SetUseFastSearch(false);
    control.WriteProperties(bag);
    uSearchAudiowall loaded;
    loaded.ReadProperties(bag);
    EXPECT_FALSE(loaded.UseFastSearch());
}

TEST_F(SearchControl, ANewAudioObjectStopsTheSearchOfTheOldOne)
{
    SetOption("Search for similar items", false);
    Type("no title is like this");
    bftest::Press(control->cmdFind);
    ASSERT_TRUE(control->SearchRunning());
    auto other = std::make_unique<SqlitePlayoutSystemAudio>(sRoot->File("wall"));
    ASSERT_TRUE(other->Open());
    control->SetPlayoutSystemAudio(other.get());
    // This holds only if the control and its worker have let go of the old object by the time
    // SetPlayoutSystemAudio returns.
    store.reset(); // the old object may go at once
    ASSERT_TRUE(WaitEnded());
    // Neither finds nor the message row of the old search may turn up in the list of the new
    // object.
    EXPECT_EQ(control->lvwHDItems->topLevelItemCount(), 0);
    EXPECT_EQ(control->cmdFind->Caption(), "&Find");
    SetOption("Search for similar items", false); // the new object set the pane up afresh
    Type("Title 4321");
    ASSERT_TRUE(Search());
    EXPECT_EQ(Carts(), QStringList{"4321"});
    // "other" is a local and is destroyed before TearDown runs, so the control that points to it
    // has to go now.
    control.reset();
}
