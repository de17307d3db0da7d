/*
 * Drives the database settings window with simulated mouse and key events and checks what arrives
 * in its grids, in the advert database object and in the store. Tests that go through
 * DisplaySettings() first create an Answering, whose callback plays the user while that call is
 * running. The tests of the editor itself build the window directly and call Fill(), with no login
 * and no modal call. In both grids a line edit is laid over the clicked name; its text goes into
 * the cell as it is typed, but reaches the database only through OK.
 */
#include "breakfill/adverts/cAdvertDatabase.h"
#include "breakfill/adverts/frmAdvert.h"
#include "breakfill/adverts/frmDatabaseSettings.h"
#include "breakfill/adverts/frmDatabaseSettingsLayout.h"
#include "controls/dialogs/DialogPresenter.h"
#include "fixtures/StationFixture.h"
#include "platform/commonctl/uListSettings.h"
#include "platform/playout/cListItem.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using advtest::AdvertDbTest;
using advtest::Engine;

namespace {

// Answers the modal settings window in place; the presenter is put back however the test ends.
class Answering {
public:
    // The callback is copied into the presenter, so it may be a temporary. The cast is to a
    // reference and throws std::bad_cast if some other kind of window is presented.
    explicit Answering(std::function<void(frmDatabaseSettings&)> answer)
    {
        DialogPresenter::Install([answer](QWidget& w, bool) { answer(dynamic_cast<frmDatabaseSettings&>(w)); });
    }
    ~Answering() { DialogPresenter::Install({}); }
};

// Rows count from 0 while categories and groups count from 1, so row 9 is category 10. Column 1
// holds the name. The events go to the viewport because visualRect() gives its result in viewport
// coordinates.
void ClickName(QAbstractItemView* grid, int row)
{
    const QPoint at = grid->visualRect(grid->model()->index(row, 1)).center();
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
}

class SettingsWindowTest : public AdvertDbTest {
protected:
    void SetUp() override
    {
        AdvertDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(OpenAdverts("Station"));
        frmDatabaseSettings::Install();
    }
    void TearDown() override
    {
        // The settings window is registered on the class, not on an object, so it would stay in
        // place for later tests if it were not taken out here.
        cAdvertDatabase::SetSettingsWindow({});
        AdvertDbTest::TearDown();
    }
};

} // namespace

TEST_P(SettingsWindowTest, NamesTypedInTheGridsAreStoredOnOK)
{
    // The right has to be granted before DisplaySettings() is called; without it the window is
    // never presented and the callback does not run.
    LogInUser(true);
    // An ASSERT that fails in here leaves only the callback, before OK is clicked; the checks
    // after DisplaySettings() still run.
    Answering a([](frmDatabaseSettings& w) {
        w.show();
        EXPECT_EQ(w.windowTitle(), "Database Settings");
        EXPECT_EQ(w.tbsOptions->currentIndex(), 0);
        EXPECT_TRUE(w.lblNoOptionsDesc->isVisibleTo(&w));
        EXPECT_TRUE(w.ctlGeneral->Keys().isEmpty());
        // The grids have a row for every possible number, 64 categories and 32 collision groups,
        // whether or not a name is stored for it.
        EXPECT_EQ(w.grdCategories->model()->rowCount(), 64);
        EXPECT_EQ(w.grdCollisions->model()->rowCount(), 32);
        EXPECT_EQ(w.grdCategories->model()->headerData(1, Qt::Horizontal).toString(), "Category Name");
        EXPECT_EQ(w.grdCategories->model()->index(1, 1).data().toString(), "News Sponsor");

        w.tbsOptions->setCurrentIndex(1);
        ClickName(w.grdCategories, 1); // category 2
        ASSERT_TRUE(w.txtCategoryName->isVisibleTo(&w));
        EXPECT_EQ(w.txtCategoryName->text(), "News Sponsor");
        // Selecting all makes the typing replace the old name instead of adding to it.
        w.txtCategoryName->selectAll();
        QTest::keyClicks(w.txtCategoryName, "  Weather");
        QTest::keyClick(w.txtCategoryName, Qt::Key_Return);
        EXPECT_FALSE(w.txtCategoryName->isVisibleTo(&w)) << "Enter closes the editor only";
        EXPECT_TRUE(w.isVisible());
        ClickName(w.grdCategories, 2); // category 3 cleared
        w.txtCategoryName->selectAll();
        QTest::keyClick(w.txtCategoryName, Qt::Key_Delete);
        // The cell now holds three blanks and not an empty text, to show that blanks alone also
        // count as no name.
        QTest::keyClicks(w.txtCategoryName, "   ");
        ClickName(w.grdCategories, 9); // category 10 is new
        QTest::keyClicks(w.txtCategoryName, "Sport");

        w.tbsOptions->setCurrentIndex(2);
        ClickName(w.grdCollisions, 31); // group 32
        QTest::keyClicks(w.txtCollisionName, "Cars");
        // Escape does not take the typing back: "Cars" is expected in the database afterwards. The
        // window also has to stay open for the click on OK.
        QTest::keyClick(w.txtCollisionName, Qt::Key_Escape);
        w.cmdOK->click();
    });
    // The callback runs inside this call, so everything typed above has happened by the time it
    // returns true for OK.
    EXPECT_TRUE(Adverts().DisplaySettings());
    EXPECT_EQ(Adverts().CategoryName(1), "General");
    EXPECT_EQ(Adverts().CategoryName(2), "  Weather") << "leading blanks are kept";
    EXPECT_EQ(Adverts().CategoryName(3), "") << "blanks only remove the number";
    EXPECT_EQ(Adverts().CategoryName(10), "Sport");
    EXPECT_EQ(Adverts().CollisionName(32), "Cars");
    // Stored, not only in memory.
    ASSERT_TRUE(Adverts().OpenAdvertDatabase(Folder(), ServerText(), "Station"));
    EXPECT_EQ(Adverts().CategoryName(10), "Sport");
    EXPECT_EQ(Adverts().CategoryName(3), "");
}

TEST_P(SettingsWindowTest, NewNamesListAfterTheNamesNumberedBeforeThem)
{
    LogInUser(true);
    Answering a([](frmDatabaseSettings& w) {
        w.show();
        w.tbsOptions->setCurrentIndex(1);
        // Category 5 is typed before category 4 and starts with blanks, which would put it first
        // in an alphabetical list. Only ordering by number gives the list expected below, with
        // "Scrolled" in fourth place and "  Lead Blanks" in fifth.
        ClickName(w.grdCategories, 4); // category 5
        QTest::keyClicks(w.txtCategoryName, "  Lead Blanks");
        ClickName(w.grdCategories, 3); // category 4
        QTest::keyClicks(w.txtCategoryName, "Scrolled");
        QTest::keyClick(w.txtCategoryName, Qt::Key_Return);
        w.cmdOK->click();
    });
    EXPECT_TRUE(Adverts().DisplaySettings());
    ASSERT_TRUE(Adverts().OpenAdvertDatabase(Folder(), ServerText(), "Station"));
    QStringList listed;
    // Fetched only after the database has been opened again, so that the list comes from the
    // stored names.
    const cListItem* categories = Adverts().Categories();
    ASSERT_TRUE(categories);
    for (qint16 i = 1; i <= categories->Count(); ++i)
        listed << categories->Item(i)->Description();
    EXPECT_EQ(listed, (QStringList{"General", "News Sponsor", "Travel Sponsor", "Scrolled", "  Lead Blanks"}));
}

TEST_P(SettingsWindowTest, CancelAndTheCloseBoxChangeNothing)
{
    LogInUser(true);
    // Round 0 leaves by the Cancel button and round 1 by closing the window. Both begin from
    // "General", so the second round would also notice a change left behind by the first.
    for (int how = 0; how < 2; ++how) {
        Answering a([how](frmDatabaseSettings& w) {
            w.tbsOptions->setCurrentIndex(1);
            ClickName(w.grdCategories, 0);
            QTest::keyClicks(w.txtCategoryName, "X");
            if (how == 0)
                w.cmdCancel->click();
            else
                w.close();
        });
        EXPECT_FALSE(Adverts().DisplaySettings()) << how;
        EXPECT_EQ(Adverts().CategoryName(1), "General") << how;
    }
}

TEST_P(SettingsWindowTest, TheHeaderOpensNoEditorAndScrollingHidesItKeepingTheText)
{
    frmDatabaseSettings w;
    w.Fill(Adverts());
    w.show();
    w.tbsOptions->setCurrentIndex(1);
    QHeaderView* header = w.grdCategories->horizontalHeader();
    // Five pixels into section 1 is the heading of the name column, the one column where a click
    // on a row does open the editor.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionPosition(1) + 5, 5));
    EXPECT_FALSE(w.txtCategoryName->isVisible());
    ClickName(w.grdCategories, 0);
    ASSERT_TRUE(w.txtCategoryName->isVisible());
    // The editor's geometry is relative to its parent and the cell's rectangle to the viewport, so
    // they are equal only while both share the same origin.
    EXPECT_EQ(w.txtCategoryName->geometry(), w.grdCategories->visualRect(w.grdCategories->model()->index(0, 1)));
    // End drops any selection and puts the cursor behind the text, so "!" turns "General" into
    // "General!" and does not replace it.
    QTest::keyClick(w.txtCategoryName, Qt::Key_End);
    QTest::keyClicks(w.txtCategoryName, "!");
    w.grdCategories->verticalScrollBar()->setValue(w.grdCategories->verticalScrollBar()->maximum());
    EXPECT_FALSE(w.txtCategoryName->isVisible());
    EXPECT_EQ(w.grdCategories->model()->index(0, 1).data().toString().toStdString(), std::string("General!")) << "typing goes into the cell at once";
}

TEST_P(SettingsWindowTest, WhatIsTypedStaysWithTheNameThatWasClicked)
{
    frmDatabaseSettings w;
    w.Fill(Adverts());
    w.show();
    w.tbsOptions->setCurrentIndex(1);
    ClickName(w.grdCategories, 2); // category 3
    ASSERT_TRUE(w.txtCategoryName->isVisible());
    // Another application taking the focus leaves the editor open on its name.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    // The event is delivered at once and directly to the editor, so no second application is
    // needed and the result can be checked on the next line.
    QApplication::sendEvent(w.txtCategoryName, &away);
    EXPECT_TRUE(w.txtCategoryName->isVisible());
    // Whatever moves the grid's current cell meanwhile, the typing belongs to category 3.
    w.grdCategories->setCurrentIndex(w.grdCategories->model()->index(5, 0));
    w.txtCategoryName->selectAll();
    QTest::keyClicks(w.txtCategoryName, "Weather");
    QAbstractItemModel* names = w.grdCategories->model();
    // Row 2 is category 3, where the editor was opened. Row 5 is where the current cell was moved
    // to, and row 3 is the next one down; both must stay empty.
    EXPECT_EQ(names->index(2, 1).data().toString().toStdString(), "Weather");
    EXPECT_EQ(names->index(5, 1).data().toString().toStdString(), "");
    EXPECT_EQ(names->index(3, 1).data().toString().toStdString(), "");

    // Enter closes the editor with the grid's current cell on the name that was edited.
    ClickName(w.grdCategories, 0);
    QTest::keyClick(w.txtCategoryName, Qt::Key_Return);
    EXPECT_FALSE(w.txtCategoryName->isVisible());
    // A grid's usual answer to Enter could move on to the next row, so the current row is checked
    // as well as the text.
    EXPECT_EQ(w.grdCategories->currentIndex().row(), 0);
    EXPECT_EQ(names->index(0, 1).data().toString().toStdString(), "General");
}

TEST_P(SettingsWindowTest, TheFirstClickOnANameOpensAnEditorThatStaysForTyping)
{
    frmDatabaseSettings w;
    w.Fill(Adverts());
    w.show();
    w.activateWindow();
    // Only an active window has a focus widget, and the keys below are sent to whichever widget
    // has the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    for (int tab : {1, 2}) {
        w.tbsOptions->setCurrentIndex(tab);
        uAdvertGrid* grid = tab == 1 ? w.grdCategories : w.grdCollisions;
        QLineEdit* editor = tab == 1 ? w.txtCategoryName : w.txtCollisionName;
        QTest::qWait(50);
        // The name column has to end inside the viewport; otherwise scrolling to a clicked cell
        // could shift the grid sideways and move the editor off its cell.
        EXPECT_LE(grid->columnViewportPosition(1) + grid->columnWidth(1), grid->viewport()->width()) << tab;
        // A name in full view, then the one cut off at the grid's foot, which the grid
        // scrolls up into view by itself.
        const int bottom = grid->rowAt(grid->viewport()->height() - 2);
        // Row 3 is category 4, which has no name yet. The second value is the row found two pixels
        // above the viewport's lower edge, so it depends on the window's height.
        for (int row : {3, bottom}) {
            const QPoint at = grid->visualRect(grid->model()->index(row, 1)).center();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
            // Qt's scroll to a clicked cell comes after the double-click time.
            QTest::qWait(QApplication::doubleClickInterval() + 300);
            EXPECT_EQ(grid->horizontalScrollBar()->value(), 0) << tab;
            ASSERT_TRUE(editor->isVisible()) << tab << " " << row;
            // The cell's rectangle is asked for again here because the grid may have scrolled
            // since the click; the point worked out before it is out of date by then.
            EXPECT_EQ(editor->geometry(), grid->visualRect(grid->model()->index(row, 1))) << "over its cell";
            ASSERT_EQ(QApplication::focusWidget(), editor) << tab;
            // Sending the keys to the focus widget, not to the editor by name, proves that a user
            // could type straight after a single click.
            QTest::keyClicks(QApplication::focusWidget(), "Weather");
            EXPECT_EQ(grid->model()->index(row, 1).data().toString().toStdString(), "Weather") << tab;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_TRUE(w.isVisible()) << "Enter closes the editor, not the window";
            EXPECT_FALSE(editor->isVisible());
        }
    }
}

TEST_P(SettingsWindowTest, EveryControlOfTheLayoutIsPlaced)
{
    frmDatabaseSettings w;
    // The layout table is the reference: each entry must have a widget with the same object name,
    // placed exactly where Twips::Rect() puts it. A control that is renamed in one place only
    // fails at the lookup.
    for (const Twips::tyPlace& r : frmDatabaseSettingsLayout::kControls) {
        QWidget* c = w.findChild<QWidget*>(QString::fromLatin1(r.Name));
        ASSERT_TRUE(c) << r.Name;
        EXPECT_EQ(c->geometry(), Twips::Rect(r)) << r.Name;
    }
}

TEST_P(SettingsWindowTest, AUserWithoutTheRightIsRefused)
{
    LogInUser(false);
    bool shown = false;
    // Should the window open after all, the callback records it and clicks OK, so the test fails
    // on its checks instead of waiting for a user.
    Answering a([&](frmDatabaseSettings& w) {
        shown = true;
        w.cmdOK->click();
    });
    EXPECT_FALSE(Adverts().DisplaySettings());
    EXPECT_FALSE(shown);
    // value(0) gives an empty text when no message was shown, so a missing message fails the
    // comparison without an access out of range.
    EXPECT_EQ(mRoot.Ui().Messages().value(0), "You are not allowed to use or alter the Advert Database's Settings");
}

// These tests are about the window's behaviour and run on SQLite only; the other suites cover both
// engines.
INSTANTIATE_TEST_SUITE_P(Windows, SettingsWindowTest, ::testing::Values(Engine::Sqlite), advtest::EngineName);
