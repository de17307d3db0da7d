// The kill-date box of the cart editor through the real window: leaving it writes the date
// out in full with its weekday, and its colour says whether the date has passed.
#include "fixtures/CartEditorFixture.h"

#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/cart_editor/FluvoEditFN.h"
#include "breakfill/cart_editor/frmFluvoEdit.h"
#include "platform/vmfunctions/cTimeFunctions.h"
#include "services/ChildWindows.h"
#include "tests/support/StillClock.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QTest>

using cetest::CartEditorTest;

namespace {

QColor backOf(QLineEdit* box) { return box->palette().color(QPalette::Base); }

} // namespace

TEST_F(CartEditorTest, LeavingTheKillDateWritesItInFullAndItsColourSaysWhetherItHasPassed)
{
    bftest::StillClock still; // 19 December 2026
    AddCart("27", "Kill Date", 1.0);
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "27", 1);
    ASSERT_NE(w, nullptr);
    w->show();
    QApplication::setActiveWindow(w);
    w->chkKillDate->setChecked(true);
    struct Case {
        const char *typed, *shown, *weekday;
        bool past;
    };
    for (const Case& c : {Case{"28/09/2002", "28 September 2002", "Saturday", true},
                          Case{"5/1/2027", "05 January 2027", "Tuesday", false},
                          Case{"19/12/2026", "19 December 2026", "Saturday", false}, // today has not passed
                          Case{"18 December 2026", "18 December 2026", "Friday", true}}) {
        SCOPED_TRACE(c.typed);
        w->txtKillDate->setFocus();
        w->txtKillDate->selectAll();
        QTest::keyClicks(w->txtKillDate, c.typed);
        // Leaving the box.
        w->txtDescription[1]->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(w->txtKillDate->text(), c.shown);
        EXPECT_EQ(w->lblKillDay->text(), c.weekday);
        EXPECT_EQ(w->Model().CurrentItem->KillDate(), FluvoEditFN::KillDateOf(c.shown));
        EXPECT_EQ(backOf(w->txtKillDate) == QColor(255, 0, 0), c.past);
    }
    // Left by Tab as by a click.
    w->txtKillDate->setFocus();
    w->txtKillDate->selectAll();
    QTest::keyClicks(w->txtKillDate, "6/1/2027");
    QTest::keyClick(w->txtKillDate, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), w->txtKillDate);
    EXPECT_EQ(w->txtKillDate->text(), "06 January 2027");
    EXPECT_EQ(w->lblKillDay->text(), "Wednesday");
    // Text that is no date: the weekday goes, the text stays, the box is not red.
    w->txtKillDate->setFocus();
    w->txtKillDate->selectAll();
    QTest::keyClicks(w->txtKillDate, "next week");
    w->txtDescription[1]->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(w->txtKillDate->text(), "next week");
    EXPECT_EQ(w->lblKillDay->text(), QString());
    EXPECT_EQ(w->Model().CurrentItem->KillDate(), 0);
    EXPECT_NE(backOf(w->txtKillDate), QColor(255, 0, 0));
    // Unticked, the box takes the button face whatever it holds.
    const QColor window = backOf(w->txtKillDate);
    w->chkKillDate->setChecked(false);
    EXPECT_NE(backOf(w->txtKillDate), window);
    EXPECT_EQ(FluvoEditFN::KillDateColour(false, 100, 200), FluvoEditFN::kcButtonFace);
}

// The user's road: Other page, tick the box, click into the date, type it and Tab on; what
// is typed next goes to the next control and the date stands written out in full. The same
// in a window of its own and inside the main window's document area.
TEST_F(CartEditorTest, TabLeavesTheKillDateForTheNextControlAndWritesTheDateOut)
{
    bftest::StillClock still; // 19 December 2026
    AddCart("28", "Kill Date Tab", 1.0);
    for (const bool inArea : {false, true}) {
        SCOPED_TRACE(inArea ? "in the document area" : "on its own");
        QMdiArea area;
        if (inArea) {
            area.resize(1000, 700);
            area.show();
            ChildWindows::SetClientArea(&area);
        }
        frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "28", 1);
        ASSERT_NE(w, nullptr);
        w->show();
        QApplication::setActiveWindow(w->window());
        w->activateWindow();
        w->tbsDetails->setCurrentIndex(1);
        w->tbsOther->setCurrentIndex(w->tbsOther->count() - 1);
        ASSERT_EQ(w->tbsOther->tabText(w->tbsOther->currentIndex()), "Other");
        ASSERT_TRUE(w->chkKillDate->isVisible());
        QTest::mouseClick(w->chkKillDate, Qt::LeftButton);
        ASSERT_TRUE(w->chkKillDate->isChecked());
        QTest::mouseClick(w->txtKillDate, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), w->txtKillDate);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), "01/01/2020");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        QWidget* next = QApplication::focusWidget();
        ASSERT_NE(next, nullptr);
        EXPECT_NE(next, w->txtKillDate);
        EXPECT_TRUE(w->isAncestorOf(next));
        EXPECT_EQ(w->txtKillDate->text(), "01 January 2020");
        EXPECT_EQ(w->lblKillDay->text(), "Wednesday");
        QTest::keyClicks(next, "7");
        EXPECT_EQ(w->txtKillDate->text(), "01 January 2020");
        EXPECT_EQ(w->Model().CurrentItem->KillDate(), FluvoEditFN::KillDateOf("01 January 2020"));
        // Shift+Tab comes back to the box, which offers its whole text to be typed over.
        QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), w->txtKillDate);
        w->Model().ClearEdits();
        AudioEditor_FN::CloseAudioEditors();
        ChildWindows::SetClientArea(nullptr);
    }
}
