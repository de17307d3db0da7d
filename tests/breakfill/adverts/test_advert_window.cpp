/*
 * Drives the advert window through simulated keys, clicks and focus changes, then checks what the
 * window shows, which messages it raised and what the Adverts table holds. Windows are opened
 * through BreakfillFN, and Scalar reads the table by SQL, so a save is judged apart from the
 * window's own reading. Answers to message boxes are queued on mRoot.Ui() before the click that
 * raises the question. A closed window is deleted through a posted event, so tests that count open
 * windows first run the DeferredDelete events. The title table at the top needs neither window nor
 * database; the fixture tests are instantiated at the end for two database engines.
 */
#include "breakfill/adverts/BreakfillFN.h"
#include "breakfill/adverts/cAdvertDatabase.h"
#include "breakfill/adverts/cAdvertWindowModel.h"
#include "breakfill/adverts/frmAdvert.h"
#include "controls/render/uComboImageBox.h"
#include "controls/render/uDateRange.h"
#include "fixtures/AdvertWindowFixture.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLocale>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using advtest::AdvertWindowTest;
using advtest::Engine;

namespace {

// Sends the keys straight to the widget after giving it the focus. Text already in the box is not
// cleared, so callers that want to replace it must select or clear it first.
void Type(QWidget* w, const QString& text)
{
    w->setFocus();
    QTest::keyClicks(w, text);
}

} // namespace

// The last word is tested backwards but counted forwards. "10" reads backwards as 01, which is not
// zero, so it becomes 10 + 1 = 11; "0" is zero both ways, so the title gets a new last word, 2.
TEST(AdvertDuplicateTitle, TheLastWordsNumberCountsUpWhenItReadsBackwardsAsANumberOtherThanZero)
{
    // Traced: "2.5" gives 3.5, and half to even makes that 4, while "1.5" gives 2.5 and so 2.
    // "-1.5" gives -0.5, which rounds to 0. "3-" is read as 3 and its trailing sign is lost. "007"
    // counts as 7 and comes back without its zeros. The twenty nines go past 64 bits, so the sum
    // must not be made in an ordinary integer.
    const std::pair<QString, QString> cases[] = {
        {"Spring Sale", "Spring Sale 2"},       {"Spring Sale 2", "Spring Sale 3"},
        {"Spring Sale 10", "Spring Sale 11"},   {"Sale 0", "Sale 0 2"},
        {"Breakfast Promo 9", "Breakfast Promo 10"}, {"Promo", "Promo 2"},
        {"Mix 99999999999999999999", "Mix 100000000000000000000"},
        {"Week 007", "Week 8"},
        // Backwards the word starts with a number; forwards it has none, so it counts from 0.
        {"Sale X1", "Sale 1"},                  {"Flat B1", "Flat 1"},
        // A decimal point and a sign are read, the sum rounded half to even.
        {"Sale 1.5", "Sale 2"},                 {"Sale 2.5", "Sale 4"},
        {"Sale -3", "Sale -2"},                 {"Sale -1.5", "Sale 0"},
        {"Sale 3-", "Sale 4"},
        // Backwards it starts with no number, or with 0.
        {"Promo 1a", "Promo 1a 2"},             {"Sale 10", "Sale 11"},
        {"Sale 1.0", "Sale 2"},                 {"Sale -", "Sale - 2"},
    };
    for (const auto& [title, expected] : cases)
        EXPECT_EQ(cAdvertWindowModel::DuplicateTitle(title), expected) << title.toStdString();
}

// Fills the advert page by page, saves it with OK, and then compares it twice: once with the
// stored columns and once with a second window loaded from the saved reference.
TEST_P(AdvertWindowTest, ANewAdvertFilledThroughThePagesIsSavedAndReadBackTheSame)
{
    // The cart has to be in place before its number is typed, because the play button and the
    // empty notes are taken from it.
    AddCart("1001", "Bakery Spot", "cart notes");
    frmAdvert* w = BreakfillFN::ShowNewAdvertWindow();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Advert:");
    EXPECT_EQ(w->tbsDetails->currentIndex(), 3);
    // OK and Delete work opposite ways round: an unedited advert offers Delete but not OK, and the
    // first typed title swaps them.
    EXPECT_FALSE(w->cmdOK->isEnabled());
    EXPECT_TRUE(w->cmdDelete->isEnabled());
    EXPECT_EQ(w->comboCategory->text(), "<Held>");

    Type(w->txtItemTitle, "Bread Week");
    EXPECT_EQ(w->windowTitle(), "Advert: Bread Week");
    EXPECT_TRUE(w->cmdOK->isEnabled());
    EXPECT_FALSE(w->cmdDelete->isEnabled());
    Type(w->txtTheirRef, "PO-77");
    w->cmdChooseContact->click();
    EXPECT_EQ(w->lblContact->text(), "Jo Baker (Baker's Bakery)");
    w->comboCategory->SetListIndex(3); // "News Sponsor", tag 2 (positions count from 1)
    Type(w->txtHDRef[1], "1001");
    EXPECT_EQ(w->mskExtro[1]->text(), "00:00:00");
    EXPECT_TRUE(w->cmdReReadCartInfo->isEnabled());
    EXPECT_TRUE(w->cmdPlayCart[1]->isEnabled()) << "the cart holds 30 seconds of audio";

    w->tbsDetails->setCurrentIndex(1);
    EXPECT_EQ(w->txtNotes->toPlainText(), "cart notes") << "empty notes come from the cart";
    w->txtNotes->setFocus();
    // The notes already hold the cart's text, so it is selected for the typing to replace it;
    // otherwise the two texts would be mixed.
    w->txtNotes->selectAll();
    QTest::keyClicks(w->txtNotes, "Fresh every day");

    w->tbsDetails->setCurrentIndex(2);
    w->chkAdvertCollisions->click();
    ClickCell(w->grdCollisions, 0, 2); // group 1 hard
    ClickCell(w->grdCollisions, 2, 1); // group 3 soft

    w->tbsDetails->setCurrentIndex(3);
    ClickCell(w->gridWeek, 0, 8); // Monday 08
    ASSERT_TRUE(w->txtAdvertplays->isVisible());
    // The cell held 1 and must end as 3, not 13 or 31, so what is typed replaces the text the
    // editor opened with.
    QTest::keyClicks(w->txtAdvertplays, "3");
    QTest::keyClick(w->txtAdvertplays, Qt::Key_Return);
    // Columns 0 to 23 are the hours and 24 to 27 the ranges A to D, so column 24 is stored in the
    // range text and not among the hours.
    ClickCell(w->gridWeek, 1, 24); // Tuesday range A
    QTest::keyClicks(w->txtAdvertplays, "12");
    QTest::keyClick(w->txtAdvertplays, Qt::Key_Return);

    w->cmdOK->click();
    EXPECT_TRUE(mRoot.Ui().Messages().isEmpty()) << mRoot.Ui().Messages().join("|").toStdString();
    // Closing only posts the deletion. Without this the closed window could still be in the list
    // that is checked next.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(BreakfillFN::AdvertWindows().isEmpty()) << "OK after a good save closes the window";

    // The highest reference is taken to be the advert just saved, since nothing else adds a row in
    // between.
    const qint32 key = Scalar("SELECT MAX([Reference]) FROM [Adverts]").toInt();
    ASSERT_GT(key, 0);
    EXPECT_EQ(Scalar("SELECT [ItemTitle] FROM [Adverts] WHERE [Reference]=?", {key}).toString(), "Bread Week");
    // The hours are stored as 24 values joined by commas. Hour 08 is the ninth, so the 3 stands
    // there and the rest keep a new advert's 1.
    EXPECT_EQ(Scalar("SELECT [RequestedPlays1] FROM [Adverts] WHERE [Reference]=?", {key}).toString(),
              "1,1,1,1,1,1,1,1,3,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1");
    EXPECT_EQ(Scalar("SELECT [RequestedPlaysRange2] FROM [Adverts] WHERE [Reference]=?", {key}).toString(), "12,0,0,0");
    // The text has one digit for each group: 2 for group 1 (hard), 0 for the untouched group 2 and
    // 1 for group 3 (soft).
    EXPECT_TRUE(Scalar("SELECT [Collisions] FROM [Adverts] WHERE [Reference]=?", {key}).toString().startsWith("201"));

    // The first window is gone by now, so this one is built from the stored row and cannot simply
    // show what was typed before.
    frmAdvert* again = BreakfillFN::ShowAdvertWindowForKey(key);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->lblID->text(), QString::number(key));
    EXPECT_EQ(again->txtItemTitle->text(), "Bread Week");
    EXPECT_EQ(again->txtTheirRef->text(), "PO-77");
    EXPECT_EQ(again->lblContact->text(), "Jo Baker (Baker's Bakery)");
    EXPECT_EQ(again->comboCategory->text(), "News Sponsor");
    EXPECT_EQ(again->txtHDRef[1]->text(), "1001");
    EXPECT_EQ(again->txtNotes->toPlainText(), "Fresh every day");
    EXPECT_TRUE(again->chkAdvertCollisions->isChecked());
    EXPECT_TRUE(again->chkContactCollisions->isChecked());
    EXPECT_EQ(again->CollisionModel().index(0, 2).data(Qt::UserRole).toBool(), true);
    EXPECT_EQ(again->CollisionModel().index(2, 1).data(Qt::UserRole).toBool(), true);
    EXPECT_EQ(again->WeekModel().CellText(0, 8), "3");
    EXPECT_EQ(again->WeekModel().CellText(1, 24), "12");
    EXPECT_FALSE(again->lblOriginallyAdded->text().isEmpty());
    EXPECT_FALSE(again->cmdOK->isEnabled()) << "a freshly loaded advert is unedited";
}

// Looks at the advert while the editor is still open, before Enter is sent, so each keystroke must
// reach the stored text at once and not when the editor closes.
TEST_P(AdvertWindowTest, WeekGridKeystrokesLandInTheStoredText)
{
    struct Case {
        const char* name;
        // Rows count from 0 for Monday and columns from 0 for hour 00. When both ends are the same
        // cell it is clicked, otherwise the mouse is dragged from the first to the second.
        int fromRow, fromColumn, toRow, toColumn;
        QString keys;
        QString monday;     // RequestedPlays1 afterwards
        QString mondayRange; // RequestedPlaysRange1 afterwards
        QString cell;       // text of the cell pressed first
    };
    const QString ones = "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1";
    // A zero leaves an empty place between two commas. The backwards drag must fill the same block
    // as a forward one: hours 08 to 10 on Monday to Friday. The drag from 22 to column 27 fills 22
    // and 23 alone, because hours and ranges are never filled together.
    const Case cases[] = {
        {"zero empties", 0, 3, 0, 3, "0", "1,1,1,,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1", "0,0,0,0", ""},
        {"letter upper-cased", 0, 5, 0, 5, "b", "1,1,1,1,1,B,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1", "0,0,0,0", "B"},
        {"letter refused on a range", 0, 25, 0, 25, "b", ones, "0,0,0,0", ""},
        {"range clamped", 0, 26, 0, 26, "300", ones, "0,0,216,0", "216"},
        {"drag backwards from Friday 10 to Monday 08", 4, 10, 0, 8, "2",
         "1,1,1,1,1,1,1,1,2,2,2,1,1,1,1,1,1,1,1,1,1,1,1,1", "0,0,0,0", "2"},
        {"drag from hour 22 into the ranges stops at 23", 0, 22, 0, 27, "4",
         "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,4,4", "0,0,0,0", "4"},
    };
    for (const Case& c : cases) {
        // Messages of the case before are dropped, so the exact comparison for the clamped range
        // sees just its own.
        mRoot.Ui().Clear();
        frmAdvert* w = BreakfillFN::ShowNewAdvertWindow();
        ASSERT_TRUE(w);
        if (c.fromRow == c.toRow && c.fromColumn == c.toColumn)
            ClickCell(w->gridWeek, c.fromRow, c.fromColumn);
        else
            DragCells(w->gridWeek, c.fromRow, c.fromColumn, c.toRow, c.toColumn);
        ASSERT_TRUE(w->txtAdvertplays->isVisible()) << c.name;
        QTest::keyClicks(w->txtAdvertplays, c.keys);
        // A refused letter must not count as an edit, or the window would ask to save an advert
        // that has not changed.
        EXPECT_EQ(w->Edited(), QString(c.name) != "letter refused on a range") << c.name;
        EXPECT_EQ(w->Advert()->RequestedPlaysText(1), c.monday) << c.name;
        EXPECT_EQ(w->Advert()->RequestedPlaysRangeText(1), c.mondayRange) << c.name;
        EXPECT_EQ(w->WeekModel().CellText(c.fromRow, c.fromColumn), c.cell) << c.name;
        if (c.fromRow == 4) {
            // Monday's text shows one row of the block, so the other days are checked here. The
            // advert counts days from 1, while the grid's rows count from 0.
            for (int d = 1; d <= 5; ++d) {
                EXPECT_EQ(w->Advert()->RequestedPlays(d, 9), "2") << c.name << " day " << d;
            }
        }
        // Another application taking the focus leaves the editor open.
        QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        // Qt gives this reason when the whole window loses activation. It has to be told apart
        // from a click into another box, which does close the editor.
        QApplication::sendEvent(w->txtAdvertplays, &away);
        EXPECT_TRUE(w->txtAdvertplays->isVisible()) << c.name;
        QTest::keyClick(w->txtAdvertplays, Qt::Key_Return);
        EXPECT_FALSE(w->txtAdvertplays->isVisible()) << "Enter closes the editor, not the window: " << c.name;
        EXPECT_EQ(w->gridWeek->currentIndex(), w->gridWeek->model()->index(c.fromRow, c.fromColumn))
            << "the grid stays on the cell that was edited: " << c.name;
        EXPECT_TRUE(w->isVisible()) << c.name;
        if (QString(c.name) == "range clamped") {
            // Typing 3 and then 30 stays within the limit; the last 0 makes 300, which is cut to
            // 216. Exactly one message is therefore expected.
            EXPECT_EQ(mRoot.Ui().Messages(), QStringList{"You cannot have more than 216 plays per range"});
        }
        CloseAdvertWindows();
    }
}

// One editor serves the whole grid, so text left from the first cell could be shown in, or stored
// into, the second. Each case edits one cell, opens another without typing and leaves it by a
// different road.
TEST_P(AdvertWindowTest, TheEditorOpenedOnAnotherCellHoldsThatCellsValueAndStoresNothingUntilTyped)
{
    struct Case {
        const char* name;
        int firstRow, firstColumn;
        QString keys;
        const char* road; // how the second cell's editor is left: "enter", "escape" or "click"
        int secondRow, secondColumn;
        QString secondCell;   // the second cell's text, before and after
        QString mondayRange;  // RequestedPlaysRange1 afterwards
        QString tuesday;      // RequestedPlays2 afterwards
    };
    const QString ones = "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1";
    // In the first case Monday's range A takes 45, and then Tuesday 00 opens with its own 1 and
    // still holds 1 afterwards. In the last case range C opens empty although 0 is stored, because
    // a range of 0 is shown as no text.
    const Case cases[] = {
        {"45 in a range, then an hour, Enter", 0, 24, "45", "enter", 1, 0, "1", "45,0,0,0", ones},
        {"300 in a range, then an hour, Escape", 0, 25, "300", "escape", 1, 0, "1", "0,216,0,0", ones},
        {"45 in a range, then an hour, a click away", 0, 24, "45", "click", 1, 0, "1", "45,0,0,0", ones},
        {"an hour, then a range", 0, 8, "3", "enter", 0, 26, "", "0,0,0,0", ones},
    };
    for (const Case& c : cases) {
        mRoot.Ui().Clear();
        frmAdvert* w = BreakfillFN::ShowNewAdvertWindow();
        ASSERT_TRUE(w);
        w->tbsDetails->setCurrentIndex(3);
        ClickCell(w->gridWeek, c.firstRow, c.firstColumn);
        ASSERT_TRUE(w->txtAdvertplays->isVisible()) << c.name;
        QTest::keyClicks(w->txtAdvertplays, c.keys);
        QTest::keyClick(w->txtAdvertplays, Qt::Key_Return);
        ASSERT_FALSE(w->txtAdvertplays->isVisible()) << c.name;

        ClickCell(w->gridWeek, c.secondRow, c.secondColumn);
        ASSERT_TRUE(w->txtAdvertplays->isVisible()) << c.name;
        EXPECT_EQ(w->txtAdvertplays->text(), c.secondCell) << c.name << ": the editor shows the cell it stands over";
        EXPECT_EQ(w->WeekModel().CellText(c.secondRow, c.secondColumn), c.secondCell) << c.name;
        if (QString(c.road) == "click") {
            // A widget gets the real keyboard focus only in the active window, and it is the move
            // of the focus to the title that must close the editor.
            QApplication::setActiveWindow(w);
            ASSERT_TRUE(w->txtItemTitle->isVisible());
            QTest::mouseClick(w->txtItemTitle, Qt::LeftButton);
            EXPECT_TRUE(w->txtItemTitle->hasFocus()) << c.name;
        } else
            QTest::keyClick(w->txtAdvertplays, QString(c.road) == "enter" ? Qt::Key_Return : Qt::Key_Escape);
        EXPECT_FALSE(w->txtAdvertplays->isVisible()) << c.name;
        EXPECT_EQ(w->WeekModel().CellText(c.secondRow, c.secondColumn), c.secondCell) << c.name;
        EXPECT_EQ(w->Advert()->RequestedPlaysRangeText(1), c.mondayRange) << c.name;
        EXPECT_EQ(w->Advert()->RequestedPlaysText(2), c.tuesday) << c.name;
        // The case that starts at hour 08 is the one that changes Monday's hours; the others write
        // to a range, which is stored in a text of its own.
        EXPECT_EQ(w->Advert()->RequestedPlaysText(1), QString(c.firstColumn == 8 ? "1,1,1,1,1,1,1,1,3,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1" : ones))
            << c.name;
        CloseAdvertWindows();
    }
}

// Each case breaks one rule and then presses Apply. The right message must come first, no row may
// be added, and the window must stay open, still edited, with the reference that was typed.
TEST_P(AdvertWindowTest, RefusedSavesKeepTheWindowAndItsEdits)
{
    struct Case {
        const char* name;
        bool title, contact;
        QString start, end;
        QString message;
        int page; // -1: not switched
    };
    // The dates run from 10 March back to 1 March 2030. They are turned into text by uDateRange
    // itself, so the boxes get the form they can read and the refusal comes from the order of the
    // dates.
    const Case cases[] = {
        {"missing title", false, true, "", "", "You must enter an Item Title and select a Contact", -1},
        {"missing contact", true, false, "", "", "You must enter an Item Title and select a Contact", -1},
        {"end before start", true, true, uDateRange::DateText(cTimeFunctions::DayFromDate(QDate(2030, 3, 10))),
         uDateRange::DateText(cTimeFunctions::DayFromDate(QDate(2030, 3, 1))), "The start time must be before the end time", 3},
    };
    // A cart number that exists keeps the question about saving without a cart out of the cases
    // that have a title.
    AddCart("1001", "Spot");
    const int before = Scalar("SELECT COUNT(*) FROM [Adverts]").toInt();
    for (const Case& c : cases) {
        mRoot.Ui().Clear();
        frmAdvert* w = BreakfillFN::ShowNewAdvertWindow();
        ASSERT_TRUE(w);
        if (c.title)
            Type(w->txtItemTitle, "Fair");
        if (c.contact)
            w->cmdChooseContact->click();
        if (c.title)
            Type(w->txtHDRef[1], "1001"); // an empty title would be filled from the cart
        Type(w->txtTheirRef, "kept");
        if (!c.start.isEmpty()) {
            w->ctlDateRange->txtStartDate()->setText(c.start);
            w->ctlDateRange->txtEndDate()->setText(c.end);
            // Page 0 is opened on purpose: the refused save has to switch to page 3, and that
            // would not show if the window were there already.
            w->tbsDetails->setCurrentIndex(0);
        }
        w->cmdApply->click();
        // value(0) gives an empty text when no message came, so a missing refusal fails the
        // comparison instead of reading past the end of the list.
        EXPECT_EQ(mRoot.Ui().Messages().value(0).toStdString(), c.message.toStdString()) << c.name;
        EXPECT_TRUE(w->isVisible()) << c.name;
        EXPECT_TRUE(w->Edited()) << c.name;
        EXPECT_EQ(w->txtTheirRef->text(), "kept") << c.name;
        if (c.page >= 0) {
            EXPECT_EQ(w->tbsDetails->currentIndex(), c.page) << c.name;
        }
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [Adverts]").toInt(), before) << c.name;
        CloseAdvertWindows();
    }
}

// One window goes through four tries in a fixed order: Cancel, Yes with a failing check, a save
// the database refuses, and No. Each of the first three must leave the edits that the next one
// starts from.
TEST_P(AdvertWindowTest, ClosingAnEditedWindowAsksAndARefusedSaveKeepsTheEdits)
{
    frmAdvert* w = BreakfillFN::ShowNewAdvertWindow();
    Type(w->txtItemTitle, "Ask me");
    // The answer is queued first because the question is asked and answered inside the click.
    mRoot.Ui().QueueAnswer(platform::vbCancel);
    w->cmdCancel->click();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(mRoot.Ui().Records().back().text, "Do you want to save this information?");
    EXPECT_EQ(mRoot.Ui().Records().back().style, platform::vbYesNoCancel | platform::vbQuestion);

    // Yes with a failing check: the window stays with its title.
    mRoot.Ui().QueueAnswer(platform::vbYes);
    // A title has been typed but no contact chosen, so the save that Yes starts is refused by the
    // window's own check.
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->txtItemTitle->text(), "Ask me");

    // A save the database refuses says so and keeps the edits.
    w->cmdChooseContact->click();
    // With the contact chosen the window's checks pass, and the missing table makes the save fail
    // in the database itself.
    Exec("DROP TABLE [Adverts]");
    mRoot.Ui().Clear();
    mRoot.Ui().QueueAnswer(platform::vbYes); // go on without a cart
    w->cmdApply->click();
    // Stops the test when there is no message, since back() must not be called on an empty list.
    ASSERT_FALSE(mRoot.Ui().Messages().isEmpty());
    EXPECT_EQ(mRoot.Ui().Messages().back(), "The Advert could not be saved in the database.\n\nYour changes are still in the window.");
    EXPECT_TRUE(w->Edited());
    EXPECT_TRUE(w->cmdOK->isEnabled());
    EXPECT_EQ(w->txtItemTitle->text(), "Ask me");

    mRoot.Ui().QueueAnswer(platform::vbNo);
    w->close();
    // The window can still be asked after close() because its deletion waits for the event loop.
    EXPECT_FALSE(w->isVisible());
}

// The button replaces the advert in the open window, edits and all, and leaves the database alone.
TEST_P(AdvertWindowTest, NewAdvertDropsUnsavedChangesWithoutAQuestion)
{
    const int before = Scalar("SELECT COUNT(*) FROM [Adverts]").toInt();
    frmAdvert* w = BreakfillFN::ShowNewAdvertWindow();
    Type(w->txtItemTitle, "Dropped");
    Type(w->txtTheirRef, "gone");
    ASSERT_TRUE(w->Edited());
    // Emptying the records first makes the check after the click prove that the button asked
    // nothing.
    mRoot.Ui().Clear();
    w->cmdClear->click();
    EXPECT_TRUE(mRoot.Ui().Records().empty()) << "no question";
    EXPECT_TRUE(w->txtItemTitle->text().isEmpty());
    EXPECT_TRUE(w->txtTheirRef->text().isEmpty());
    EXPECT_EQ(w->windowTitle(), "Advert:");
    EXPECT_FALSE(w->Edited());
    EXPECT_FALSE(w->cmdOK->isEnabled());
    // The fresh advert holds nothing to save: it closes at once.
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(mRoot.Ui().Records().empty());
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [Adverts]").toInt(), before);
}

// Three cases cover closing without a question, closing after No, and saving through the default
// button. The key goes to whichever widget holds the focus, as a user's key would.
TEST_P(AdvertWindowTest, EnterAndEscapeInTheCategoryBoxReachTheWindow)
{
    // The category box is a picture combo; a click into it and then Enter or Esc work as they
    // do in any other box of the window: Esc is Cancel, Enter the default button (OK).
    AddCart("1001", "Spot");
    struct Case {
        const char* name;
        Qt::Key key;
        bool edit;
        bool saved;
    };
    const Case cases[] = {
        {"Esc on an unedited advert closes it", Qt::Key_Escape, false, false},
        {"Esc on an edited advert asks, No closes it", Qt::Key_Escape, true, false},
        {"Enter on an edited advert is OK", Qt::Key_Return, true, true},
    };
    for (const Case& c : cases) {
        const int before = Scalar("SELECT COUNT(*) FROM [Adverts]").toInt();
        mRoot.Ui().Clear();
        frmAdvert* w = BreakfillFN::ShowNewAdvertWindow();
        ASSERT_TRUE(w) << c.name;
        w->activateWindow();
        // The focus checks below hold only in an active window, and activation can come later than
        // the request for it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w->window())) << c.name;
        if (c.edit) {
            Type(w->txtItemTitle, "Keys");
            w->cmdChooseContact->click();
            // With title, contact and an existing cart the advert can be saved without a further
            // question, so Enter needs no queued answer.
            Type(w->txtHDRef[1], "1001");
        }
        QComboBox* box = w->comboCategory->cboItems();
        QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
        // The click lands on the combo's inner line edit. The focus is then given to the box
        // directly, and the assert stops the case if the key would go elsewhere.
        box->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(box->hasFocus()) << c.name;
        if (c.edit && !c.saved)
            mRoot.Ui().QueueAnswer(platform::vbNo);
        QTest::keyClick(QApplication::focusWidget(), c.key);
        // From here on w may point to a deleted window, so the checks below use the window list,
        // the messages and the table.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(BreakfillFN::AdvertWindows().isEmpty()) << c.name;
        if (c.edit && !c.saved) {
            EXPECT_EQ(mRoot.Ui().Messages().value(0).toStdString(), "Do you want to save this information?") << c.name;
        }
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [Adverts]").toInt(), before + (c.saved ? 1 : 0)) << c.name;
        CloseAdvertWindows();
    }
}

// Nothing is clicked and Type is not used, because Type sets the focus itself and would hide a
// window that opens with the focus elsewhere.
TEST_P(AdvertWindowTest, ANewAdvertWindowTakesTheTypingInItsTitle)
{
    frmAdvert* w = BreakfillFN::ShowNewAdvertWindow();
    ASSERT_TRUE(w);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w->window()));
    EXPECT_EQ(QApplication::focusWidget(), w->txtItemTitle);
    QTest::keyClicks(QApplication::focusWidget(), "Typed at once");
    EXPECT_EQ(w->txtItemTitle->text(), "Typed at once");
    EXPECT_EQ(w->windowTitle(), "Advert: Typed at once");
}

// Ten windows fill the limit. Adverts already open must still lead to their own window, an
// eleventh saved advert is refused, and a new advert is let through.
TEST_P(AdvertWindowTest, TheEleventhAdvertWindowIsRefusedAndAnOpenAdvertIsReused)
{
    std::vector<qint32> keys;
    for (int i = 1; i <= 11; ++i) {
        cAdvert a;
        a.SetItemTitle(QStringLiteral("Advert %1").arg(i));
        a.SetContactReference(mContact);
        ASSERT_TRUE(Adverts().SaveAdvert(&a));
        // The reference is read after the save because the save is what gives the advert its
        // number.
        keys.push_back(a.Reference());
    }
    frmAdvert* third = nullptr;
    for (int i = 0; i < 10; ++i) {
        frmAdvert* w = BreakfillFN::ShowAdvertWindowForKey(keys[size_t(i)]);
        ASSERT_TRUE(w) << i;
        if (i == 2)
            third = w;
    }
    EXPECT_EQ(BreakfillFN::AdvertWindows().size(), 10);
    EXPECT_TRUE(mRoot.Ui().Messages().isEmpty());

    // The limit is already reached here, so the search for an open window has to come before the
    // limit is checked.
    EXPECT_EQ(BreakfillFN::ShowAdvertWindowForKey(keys[2]), third) << "the tenth window's advert again: re-used";
    cAdvertPtr copy = Adverts().GetAdvert(keys[2]);
    EXPECT_EQ(BreakfillFN::ShowAdvertWindow(copy), third);

    EXPECT_EQ(BreakfillFN::ShowAdvertWindowForKey(keys[10]), nullptr);
    // The exact list also shows that the two calls that re-used a window raised no message.
    EXPECT_EQ(mRoot.Ui().Messages(), QStringList{"You cannot have more than 10 Advert windows open simultaneously"});
    EXPECT_EQ(mRoot.Ui().Records().back().style, platform::vbExclamation | platform::vbOKOnly);
    EXPECT_EQ(BreakfillFN::AdvertWindows().size(), 10);

    frmAdvert* fresh = BreakfillFN::ShowNewAdvertWindow();
    EXPECT_TRUE(fresh) << "a new advert is not held to the limit";
    fresh->close();
    third->close();
    // Ten windows and the new one, less the two closed, leave nine once the deletions have run, so
    // one more fits.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(BreakfillFN::ShowAdvertWindowForKey(keys[10])) << "room again after one closed";
}

// The copy gets the next title and loses its ID and its date of adding, which makes it an unsaved
// advert; Apply then adds a row and does not overwrite the first.
TEST_P(AdvertWindowTest, DuplicateMakesANewAdvertAndLeavesTheFirst)
{
    cAdvert a;
    a.SetItemTitle("Breakfast Promo 9");
    a.SetContactReference(mContact);
    a.SetHDReference(1, "");
    ASSERT_TRUE(Adverts().SaveAdvert(&a));
    frmAdvert* w = BreakfillFN::ShowAdvertWindowForKey(a.Reference());
    ASSERT_TRUE(w);
    w->cmdDuplicate->click();
    EXPECT_EQ(w->txtItemTitle->text(), "Breakfast Promo 10");
    EXPECT_EQ(w->lblID->text(), "");
    EXPECT_EQ(w->lblOriginallyAdded->text(), "");
    EXPECT_TRUE(w->Edited());
    const int before = Scalar("SELECT COUNT(*) FROM [Adverts]").toInt();
    mRoot.Ui().QueueAnswer(platform::vbYes); // no cart
    w->cmdApply->click();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [Adverts]").toInt(), before + 1);
    EXPECT_EQ(Scalar("SELECT [ItemTitle] FROM [Adverts] WHERE [Reference]=?", {a.Reference()}).toString(), "Breakfast Promo 9");
}

// Sends titles through the box and the button, where the table at the top calls the function
// directly. The same window serves each title, so the earlier copy is selected and typed over.
TEST_P(AdvertWindowTest, DuplicateCountsUpTheLastWordsNumberAsTyped)
{
    frmAdvert* w = BreakfillFN::ShowNewAdvertWindow();
    ASSERT_TRUE(w);
    struct Case {
        const char* typed;
        const char* copy;
    };
    for (const Case& c : {Case{"Sale X1", "Sale 1"}, Case{"Sale 1.5", "Sale 2"}, Case{"Sale -3", "Sale -2"},
                          Case{"Sale 3-", "Sale 4"}}) {
        w->txtItemTitle->setFocus();
        w->txtItemTitle->selectAll();
        QTest::keyClicks(w->txtItemTitle, c.typed);
        QTest::mouseClick(w->cmdDuplicate, Qt::LeftButton);
        EXPECT_EQ(w->txtItemTitle->text(), c.copy) << c.typed;
    }
}

// Runs the fixture tests once on SQLite and once on PostgreSQL, so the SQL in them has to be
// understood by both.
INSTANTIATE_TEST_SUITE_P(Windows, AdvertWindowTest, ::testing::Values(Engine::Sqlite, Engine::PostgreSql), advtest::EngineName);
