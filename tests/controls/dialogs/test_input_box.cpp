/*
 * Drives the input boxes without a user and checks what their callers get back. In most tests an
 * Answering object installs itself in DialogPresenter, a box function is called, and the lambda
 * given to Answering inspects and answers the window while that call is still running. Values
 * gathered in the lambda reach the test through captured locals, so they mean something only after
 * the call. The call returns true for cancelled and false for answered. The two tests of waiting
 * build the window themselves and let a timer answer it from the event loop.
 */
#include "controls/dialogs/DialogPresenter.h"
#include "controls/dialogs/frmGoodInputBox.h"
#include "controls/dialogs/modGoodInputBox.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "controls/render/Twips.h"
#include "controls/render/uHoverButton.h"
#include "tests/support/Answering.h"
#include "tests/support/CaptionCheck.h"
#include "tests/support/TestEnvironment.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QKeyEvent>
#include <QTimer>
#include <gtest/gtest.h>
#include <ctime>
#include <functional>

using modGoodInputBox::StringArray;

namespace {

// Answers each input box in place of a user.
class Answering {
public:
    // The installed callback keeps this object's address, so the object must stay in place until
    // its destructor takes the callback out again. A later Answering replaces an earlier one that
    // is still alive.
    explicit Answering(std::function<void(frmGoodInputBox&)> answer)
    {
        DialogPresenter::Install([this, answer](QWidget& w, bool modal) {
            ++shown;
            wasModal = modal;
            auto& box = dynamic_cast<frmGoodInputBox&>(w);
            prompt = box.lblCaption->text();
            title = box.windowTitle();
            answer(box);
        });
    }
    // An empty function takes the presenter out, which the cancel test needs to reach the case
    // where there is nobody to ask.
    ~Answering() { DialogPresenter::Install({}); }
    int shown = 0;
    bool wasModal = false;
    QString prompt, title;
};

QStringList DisplayOrder(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

// The title and the prompt lose their outer blanks, but the answer comes back exactly as typed.
// The final false asks for a box that is not modal, which wasModal confirms.
TEST(InputBox, TextAnswerKeepsTheUsersBlanksAndTrimsTitleAndPrompt)
{
    bftest::TempDataRoot root;
    Answering a([](frmGoodInputBox& w) {
        EXPECT_TRUE(w.Text1->isVisibleTo(&w));
        EXPECT_FALSE(w.comboCombo->isVisibleTo(&w));
        EXPECT_EQ(w.Text1->text(), "Old name");
        w.Text1->setText("  New name ");
        bftest::Press(w.cmdOK);
    });
    QString result;
    EXPECT_FALSE(GoodInputBox("  Name of the report?  ", " Save ", "Old name", 0, result, nullptr, {}, false));
    EXPECT_EQ(result, "  New name ");
    EXPECT_EQ(a.prompt, "Name of the report?");
    EXPECT_EQ(a.title, "Save");
    EXPECT_FALSE(a.wasModal);
}

TEST(InputBox, CancelCloseBoxAndNobodyToAskAllReadAsCancelled)
{
    bftest::TempDataRoot root;
    // Both endings type something first, so an empty result proves that the typed text was dropped
    // and not merely never entered.
    const std::function<void(frmGoodInputBox&)> endings[] = {
        [](frmGoodInputBox& w) { w.Text1->setText("typed"); bftest::Press(w.cmdCancel); },
        [](frmGoodInputBox& w) { w.Text1->setText("typed"); w.close(); },
    };
    for (const auto& ending : endings) {
        // Living inside the loop, the object is destroyed after each ending, so no presenter is
        // left for the call below the loop.
        Answering a(ending);
        QString result = "before";
        EXPECT_TRUE(GoodInputBox("Prompt", "Title", "x", 0, result));
        EXPECT_TRUE(result.isEmpty());
    }
    // No presenter and a UI that cannot show windows: nothing is shown, nothing waited for.
    QString result = "before";
    EXPECT_TRUE(GoodInputBox("Prompt", "Title", "x", 0, result));
    EXPECT_TRUE(result.isEmpty());
}

// The limit of 4 holds back typing but must not shorten a default text. The default 1234567 has
// seven characters and comes back whole, while 123456789 put into an empty field stops at 1234.
TEST(InputBox, LengthLimitAppliesToTypingOnlyAndPasswordMasksWithTheFirstCharacter)
{
    bftest::TempDataRoot root;
    int limit = 0;
    QString shownText;
    Answering a([&](frmGoodInputBox& w) {
        shownText = w.Text1->text();
        limit = w.Text1->maxLength();
        EXPECT_EQ(w.Text1->echoMode(), QLineEdit::Password);
        // The mask character is looked for in the style sheet as its decimal code, 42 for the
        // asterisk. The mask text has two characters, and the first is the one used.
        EXPECT_TRUE(w.Text1->styleSheet().contains(QString::number(QChar('*').unicode())));
        bftest::Press(w.cmdOK);
    });
    QString result;
    EXPECT_FALSE(GoodInputBox("Cart?", "Cart", "1234567", 4, result, nullptr, "*#"));
    EXPECT_EQ(shownText, "1234567") << "a longer default is shown whole";
    EXPECT_EQ(result, "1234567");
    // QLineEdit cuts its text to maxLength, so the field's own limit has to be at least 7 to hold
    // this default.
    EXPECT_GE(limit, 7);

    Answering b([&](frmGoodInputBox& w) {
        w.Text1->clear();
        w.Text1->insert("123456789");
        bftest::Press(w.cmdOK);
    });
    EXPECT_FALSE(GoodInputBox("Cart?", "Cart", "", 4, result));
    EXPECT_EQ(result, "1234") << "typing stops at the limit";
}

// The array's lower bound of 3 does not affect what is offered, and the items are not sorted.
// Neither Evening nor the answer is among the items, so the field has to take free text.
TEST(InputBox, ComboOffersTheItemsInArrayOrderAndAnswersTheFieldsText)
{
    bftest::TempDataRoot root;
    QStringList offered;
    Answering a([&](frmGoodInputBox& w) {
        for (int i = 0; i < w.comboCombo->count(); ++i)
            offered << w.comboCombo->itemText(i);
        EXPECT_EQ(w.comboCombo->currentText(), "Evening");
        w.comboCombo->setCurrentText("Morning hotlist");
        bftest::Press(w.cmdOK);
    });
    QString result;
    EXPECT_FALSE(GoodComboInputBox("Save as?", "Evening", result, "Hotlist", nullptr, true,
                                   StringArray{3, {"Zulu", "Alpha", "Mike"}}));
    EXPECT_EQ(offered, (QStringList{"Zulu", "Alpha", "Mike"}));
    EXPECT_EQ(result, "Morning hotlist");
    EXPECT_TRUE(a.wasModal);

    // The first Answering is still installed and its lambda appends, so the list is emptied before
    // the second call.
    offered.clear();
    EXPECT_FALSE(GoodComboInputBox("Save as?", "Evening", result, "Hotlist", nullptr, true, std::nullopt));
    EXPECT_TRUE(offered.isEmpty()) << "no array gives an empty list";
}

// The preselected item is found by its text. Klingon matches no item, so nothing is chosen and OK
// gives an empty result, yet the call still returns false because nobody cancelled.
TEST(InputBox, SortedListChoosesByTextAndAnswersEmptyWithoutAChoice)
{
    bftest::TempDataRoot root;
    struct Case {
        QString selected;
        QString expected;
    };
    const Case cases[] = {{"French", "French"}, {"Klingon", ""}, {"", ""}};
    for (const Case& c : cases) {
        QStringList order;
        Answering a([&](frmGoodInputBox& w) {
            for (int i = 0; i < w.comboSortedList->count(); ++i)
                order << w.comboSortedList->itemText(i);
            bftest::Press(w.cmdOK);
        });
        QString result = "x";
        EXPECT_FALSE(GoodSortedListBox("Language?", StringArray{0, {"German", "English", "French"}}, c.selected, result,
                                       "Language", nullptr, true, 0, nullptr, false));
        EXPECT_EQ(order, (QStringList{"English", "French", "German"}));
        EXPECT_EQ(result, c.expected) << c.selected.toStdString();
    }
}

// The selected text holds indexes split by commas, and the answer lists the checked ones from the
// top row down. For ",1,3" Pear and Melon start checked; checking Apple as well gives Apple 2,
// Melon 3, Pear 1, hence "2,3,1". The text "13" means index 13, which does not exist, and not 1
// and 3, so nothing starts checked.
TEST(InputBox, SortedCheckListChecksByIndexAndAnswersIndexesInDisplayOrder)
{
    bftest::TempDataRoot root;
    struct Case {
        QString selected;
        QStringList checkedAtStart;
        QStringList checkAlso;
        QString expected;
    };
    // Items by index: 1 Pear, 2 Apple, 3 Melon, 4 Banana; display order Apple, Banana, Melon, Pear.
    const Case cases[] = {
        {"", {}, {}, ""},
        {"3", {"Melon"}, {}, "3"},
        {",1,3", {"Melon", "Pear"}, {"Apple"}, "2,3,1"},
        {"13", {}, {"Banana"}, "4"},
    };
    for (const Case& c : cases) {
        QStringList checked, order;
        Answering a([&](frmGoodInputBox& w) {
            order = DisplayOrder(w.listMultiSorted);
            for (int i = 0; i < w.listMultiSorted->count(); ++i) {
                auto* item = w.listMultiSorted->item(i);
                // The state is read before the extra check is made, so checked holds only what the
                // selected text caused.
                if (item->checkState() == Qt::Checked)
                    checked << item->text();
                if (c.checkAlso.contains(item->text()))
                    item->setCheckState(Qt::Checked);
            }
            EXPECT_EQ(w.listMultiSorted->currentRow(), 0);
            bftest::Press(w.cmdOK);
        });
        QString result = "x";
        EXPECT_FALSE(GoodSortedListBox("Fruit?", StringArray{1, {"Pear", "Apple", "Melon", "Banana"}}, c.selected,
                                       result, "Fruit", nullptr, true, 0, nullptr, true));
        EXPECT_EQ(order, (QStringList{"Apple", "Banana", "Melon", "Pear"}));
        checked.sort();
        EXPECT_EQ(checked, c.checkedAtStart) << c.selected.toStdString();
        EXPECT_EQ(result, c.expected) << c.selected.toStdString();
    }
}

// With a lower bound of 0 or 1 the default index and the answer use the array's own numbering. In
// {1, 3, 1, 2, 2} index 3 starts on row 2, then row 1 is picked and gives 1 + 1 = 2. Without a
// selection the answer is one less than the bound: 0 for bound 1, -1 for bound 0. For bound 5,
// picking row 2 gives 3 and not 7.
TEST(InputBox, ListBoxAnswersInTheArraysOwnNumbering)
{
    bftest::TempDataRoot root;
    cGeneralFunctions::SetApp("CorvaneBreakfill4", root.Path(), "Breakfill");
    struct Case {
        qint32 lower;
        qint16 defaultIndex;
        int rowToPick; // -1: leave the selection as it is
        int expectedStartRow;
        qint16 expected;
    };
    const Case cases[] = {
        {1, 1, -1, 0, 1},  {1, 3, 1, 2, 2},   {1, 4, -1, -1, 0}, // out of range: nothing selected, OK gives 0
        {0, 0, -1, 0, 0},  {0, 2, -1, 2, 2},  {0, 3, -1, -1, -1},
        {5, 5, 2, -1, 3}, // another lower bound: nothing at first, the position counting from 1
    };
    for (const Case& c : cases) {
        int startRow = -2;
        Answering a([&](frmGoodInputBox& w) {
            auto* list = w.listMultiNonSel;
            // The current row alone is not enough, since a QListWidget can have a current row that
            // is not selected.
            startRow = list->selectedItems().isEmpty() ? -1 : list->currentRow();
            if (c.rowToPick >= 0)
                list->setCurrentRow(c.rowToPick);
            bftest::Press(w.cmdOK);
        });
        qint16 result = 99;
        EXPECT_FALSE(GoodListBox("Load which?", StringArray{c.lower, {"a", "b", "c"}}, result, "", nullptr, true,
                                 c.defaultIndex));
        EXPECT_EQ(startRow, c.expectedStartRow) << c.lower << "/" << c.defaultIndex;
        EXPECT_EQ(result, c.expected) << c.lower << "/" << c.defaultIndex;
        EXPECT_EQ(a.title, "Breakfill") << "an empty title gives the program's title";
    }
    // Cancel gives 0 here, the same as OK without a selection, so a caller needs the returned flag
    // to tell them apart.
    Answering cancel([](frmGoodInputBox& w) { bftest::Press(w.cmdCancel); });
    qint16 result = 7;
    EXPECT_TRUE(GoodListBox("Load which?", StringArray{1, {"a"}}, result, "T", nullptr, true, 1));
    EXPECT_EQ(result, 0);
}

// The timer can fire only while WaitUntilHidden is running events, so the window is answered from
// inside the wait. CancelL gives 0 after OK and 1 after Cancel.
TEST(InputBox, ModelessWaitEndsWhenTheWindowIsHiddenByTheEventLoop)
{
    bftest::TempDataRoot root;
    frmGoodInputBox w;
    QTimer::singleShot(30, &w, [&w] { w.cmdOK_Click(); });
    QElapsedTimer t;
    t.start();
    DialogPresenter::WaitUntilHidden(w);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.CancelL(), "0");
    EXPECT_LT(t.elapsed(), 20000) << "the wait ended by the window's own hide";
}

// Compares the processor time with the elapsed time of one wait. In a wait of 400 ms the process
// has to use less than 200 ms; the lower bound of 350 ms makes sure that the wait really lasted
// until about the timer.
TEST(InputBox, ModelessWaitSleepsInsteadOfSpinning)
{
    bftest::TempDataRoot root;
    frmGoodInputBox w;
    QTimer::singleShot(400, &w, [&w] { w.cmdCancel_Click(); });
    QElapsedTimer wall;
    wall.start();
    const std::clock_t cpuBefore = std::clock();
    DialogPresenter::WaitUntilHidden(w);
    const double cpuMs = 1000.0 * double(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
    const qint64 wallMs = wall.elapsed();
    EXPECT_GE(wallMs, 350);
    // A loop that polls without sleeping keeps a processor busy for the whole wait.
    EXPECT_LT(cpuMs, 0.5 * double(wallMs)) << cpuMs << " ms of processor time in " << wallMs << " ms";
    EXPECT_EQ(w.CancelL(), "1");
}

// Four prompt lines instead of one push the input down and make the window taller. A list under a
// one-line prompt keeps the input's top and adds its height below.
TEST(InputBox, ThePromptPushesTheInputAndButtonsDownAndListsMakeTheWindowTaller)
{
    bftest::TempDataRoot root;
    struct Shape { int height; int buttonTop; int inputTop; int inputBottom; };
    auto shapeOf = [](frmGoodInputBox& w, QWidget* input) {
        return Shape{w.height(), w.cmdOK->y(), input->y(), input->geometry().bottom()};
    };
    Shape oneLine{}, manyLines{}, list{};
    {
        Answering a([&](frmGoodInputBox& w) {
            oneLine = shapeOf(w, w.Text1);
            EXPECT_EQ(w.width(), Twips::ToPixelsX(5055));
            EXPECT_EQ(w.cmdCancel->y(), w.cmdOK->y());
            EXPECT_EQ(w.cmdCancel->x(), Twips::ToPixelsX(180));
            EXPECT_EQ(w.cmdOK->x(), Twips::ToPixelsX(3660));
            // QRect::bottom() is the last row inside the rectangle, so 1 is added before the gap
            // of 120 twips. With top 10 and height 20, bottom() is 29 and the next free row is 30.
            EXPECT_EQ(w.Text1->y(), w.lblCaption->geometry().bottom() + 1 + Twips::ToPixelsY(120));
            EXPECT_EQ(w.cmdOK->y(), w.Text1->geometry().bottom() + 1 + Twips::ToPixelsY(120));
            EXPECT_EQ(w.height(), w.cmdOK->geometry().bottom() + 1 + Twips::ToPixelsY(120));
            EXPECT_GE(w.lblCaption->height(), w.lblCaption->heightForWidth(w.lblCaption->width()));
        });
        QString r;
        GoodInputBox("One line?", "T", "", 0, r);
    }
    {
        Answering a([&](frmGoodInputBox& w) { manyLines = shapeOf(w, w.Text1); });
        QString r;
        GoodInputBox("First line\nSecond line\nThird line\nFourth line", "T", "", 0, r);
    }
    {
        Answering a([&](frmGoodInputBox& w) {
            list = shapeOf(w, w.listMultiNonSel);
            EXPECT_EQ(w.cmdOK->y(), w.listMultiNonSel->geometry().bottom() + 1 + Twips::ToPixelsY(120));
        });
        qint16 r = 0;
        GoodListBox("One line?", StringArray{1, {"a", "b"}}, r, "T", nullptr, true, 1);
    }
    EXPECT_GT(manyLines.height, oneLine.height);
    EXPECT_GT(manyLines.inputTop, oneLine.inputTop);
    EXPECT_GT(list.height, oneLine.height);
    EXPECT_EQ(list.inputTop, oneLine.inputTop);
}

// CancelL starts at 1, so a key that does nothing still reads as cancelled. What tells that from
// Escape in the other box is whether the window was hidden; only Return there turns the flag to 0.
TEST(InputBox, EnterAndEscapeDoNothingInTheProgramsBoxButAnswerInTheControlsLibrarysBox)
{
    bftest::TempDataRoot root;
    struct Case { bool controls; Qt::Key key; bool hidden; QString cancelled; };
    const Case cases[] = {
        {false, Qt::Key_Return, false, "1"}, {false, Qt::Key_Escape, false, "1"},
        {true, Qt::Key_Return, true, "0"},   {true, Qt::Key_Escape, true, "1"},
    };
    for (const Case& c : cases) {
        bool hidden = false;
        QString flag;
        Answering a([&](frmGoodInputBox& w) {
            EXPECT_EQ(w.Build(), c.controls ? ibControls : ibProgram);
            // The installed callback takes the place of showing, so the window is shown here;
            // otherwise hidden would be true whatever the key did.
            w.show();
            w.Text1->setText("Studio");
            QTest::keyClick(&w, c.key);
            hidden = !w.isVisible();
            flag = w.CancelL();
            w.hide();
        });
        QString r;
        if (c.controls)
            GraCtlInputBox::GoodInputBox("Name?", "Create New Profile", "", 20, r);
        else
            GoodInputBox("Name?", "T", "", 0, r);
        EXPECT_EQ(hidden, c.hidden) << c.controls << " " << c.key;
        EXPECT_EQ(flag, c.cancelled) << c.controls << " " << c.key;
    }
}

// The places are in twips and follow each other downwards: the prompt ends at 120 + 1035 = 1155,
// the text field runs from 1200 to 1515, and the button starts at 1620 in a window 2070 high.
TEST(InputBox, TheControlsLibrarysBoxIsNarrowAndKeepsItsPlaces)
{
    bftest::TempDataRoot root;
    Answering a([&](frmGoodInputBox& w) {
        EXPECT_EQ(w.size(), QSize(Twips::ToPixelsX(3450), Twips::ToPixelsY(2070)));
        EXPECT_EQ(w.Text1->geometry(), Twips::Rect(180, 1200, 3075, 315));
        EXPECT_EQ(w.cmdOK->y(), Twips::ToPixelsY(1620));
        EXPECT_EQ(w.lblCaption->geometry(), Twips::Rect(180, 120, 3075, 1035));
        bftest::Press(w.cmdOK);
    });
    QString r;
    EXPECT_FALSE(GraCtlInputBox::GoodInputBox("What is the name for the new Profile?", "Create New Profile", "", 20, r));
}

TEST(InputBox, NoCaptionIsCutInEitherBuild)
{
    bftest::TempDataRoot root;
    for (const bool controls : {false, true}) {
        QStringList cut;
        Answering a([&](frmGoodInputBox& w) {
            w.show();
            cut = bftest::CutCaptions(w);
            w.hide();
        });
        QString r;
        if (controls)
            GraCtlInputBox::GoodInputBox("What is the name for the new Profile?", "Create New Profile", "", 20, r);
        else
            GoodInputBox("What is the name for the new Profile?", "Create New Profile", "", 0, r);
        EXPECT_EQ(cut.join("; ").toStdString(), "") << controls;
    }
}

// The selection must come from the box itself: QLineEdit selects everything on its own when Tab
// brings the focus, but not for a mouse click or OtherFocusReason, the two ways used here.
TEST(InputBox, ComingBackToTheTextOrTheComboFieldSelectsAllOfIt)
{
    bftest::TempDataRoot root;
    QString textSelected, comboSelected;
    Answering a([&](frmGoodInputBox& w) {
        w.show();
        w.activateWindow();
        // A fatal assertion in a lambda leaves only the lambda, so the rest of the test still runs
        // after a failure.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.Text1->setCursorPosition(2);
        w.Text1->deselect();
        // The focus goes to the OK button and comes back by a click.
        w.cmdOK->setFocus();
        QTest::mouseClick(w.Text1, Qt::LeftButton, {}, QPoint(4, w.Text1->height() / 2));
        QTest::qWait(20);
        textSelected = w.Text1->selectedText();
        bftest::Press(w.cmdOK);
    });
    QString result;
    EXPECT_FALSE(GoodInputBox("Name?", "Rename Report", "Morning report", 0, result));
    EXPECT_EQ(textSelected, "Morning report");
    Answering b([&](frmGoodInputBox& w) {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.cmdOK->setFocus();
        w.comboCombo->lineEdit()->deselect();
        w.comboCombo->setFocus(Qt::OtherFocusReason);
        comboSelected = w.comboCombo->lineEdit()->selectedText();
        bftest::Press(w.cmdOK);
    });
    EXPECT_FALSE(GoodComboInputBox("Save as?", "Evening", result, "Hotlist", nullptr, true, std::nullopt));
    EXPECT_EQ(comboSelected, "Evening");
}
