// The cart editor's detail boxes through the real window: what each stores, the multi-line
// notes boxes and the labels, and the intro mid the audiowall may hide.
#include "fixtures/CartEditorFixture.h"

#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/cart_editor/FluvoEditFN.h"
#include "breakfill/cart_editor/frmFluvoEdit.h"
#include "platform/playout/IPlayoutSystemAudio.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

using cetest::CartEditorTest;

// Drives the real editor window with mouse and key events and then compares what the widgets show,
// what the model's current item holds and what the cart has stored. Both tests add a cart, open it
// in mode 1, and show and activate the window before they rely on focus or visibility. Typed text
// is followed from the box to the current item and, after a save, to the stored cart. The
// audiowall setting is changed before the window opens, and a new window is opened for each value.
TEST_F(CartEditorTest, NotesAreStoredTrimmedAndBothNotesBoxesTakeLinesWithAScrollBar)
{
    AddCart("31", "Notes", 1.0);
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "31", 1);
    ASSERT_NE(w, nullptr);
    w->show();
    QApplication::setActiveWindow(w);
    w->tbsDetails->setCurrentIndex(1);
    struct Case {
        const char* name;
        QPlainTextEdit* box;
        QString (IHardDiskItem::*stored)() const;
        bool selectsOnEntry;
    };
    // The member pointer lets one loop read a different getter for each box; the last field
    // records that the two boxes differ in what entering by Tab selects.
    for (const Case& c : {Case{"studio notes", w->findChild<QPlainTextEdit*>("txtNotes"), &IHardDiskItem::ItemNotes, false},
                          Case{"web notes", w->findChild<QPlainTextEdit*>("txtWebNotes"), &IHardDiskItem::WebNotes, true}}) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.box, nullptr);
        // The click goes to the viewport because a scroll area takes its mouse events there, while
        // the keys below go to the box itself.
        QTest::mouseClick(c.box->viewport(), Qt::LeftButton);
        QApplication::processEvents();
        QTest::keyClicks(c.box, "  Talk over");
        QTest::keyClick(c.box, Qt::Key_Return);
        QTest::keyClicks(c.box, "the intro  ");
        // The box keeps what was typed, lines and blanks; the cart gets it without the blanks.
        EXPECT_EQ(c.box->toPlainText(), "  Talk over\nthe intro  ");
        // Nothing has been saved yet, so this shows that typing alone updates the open item. Only
        // the outer blanks go; the line break between the two lines stays.
        EXPECT_EQ(((*w->Model().CurrentItem).*c.stored)(), "Talk over\nthe intro");
        EXPECT_EQ(c.box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // Entered again by Tab: the web text is selected whole, the presenter's notes are not.
        w->txtURL->setFocus();
        // The focus was moved to another field first, since a box that already has it would get no
        // new focus event, and the reason given is what marks this entry as one by Tab.
        c.box->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(c.box->textCursor().hasSelection(), c.selectsOnEntry);
    }
    // Only after this save are the stored cart's notes compared; the checks in the loop read the
    // open item.
    cetest::PressMainTool(w, w->actSave);
    EXPECT_EQ(Stored("31")->WebNotes(), "Talk over\nthe intro");
    EXPECT_EQ(Stored("31")->ItemNotes(), "Talk over\nthe intro");
    auto* rights = w->findChild<QLabel*>("lblRightsDesc");
    ASSERT_NE(rights, nullptr);
    EXPECT_EQ(rights->text(), "Rights Manage Ref:");
}

TEST_F(CartEditorTest, AHiddenIntroMidTakesItsControlsAwayAndCoversTheLaterCommands)
{
    AddCart("33", "Intro Mid", 1.0);
    // Hidden runs first, so the loop ends with the setting back at 0.
    for (const bool hidden : {true, false}) {
        SCOPED_TRACE(hidden ? "hidden" : "shown");
        Audio().AudiowallSettings().SetIntroMidHidden(hidden ? 1 : 0);
        frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "33", 1);
        ASSERT_NE(w, nullptr);
        w->show();
        QApplication::setActiveWindow(w);
        QApplication::processEvents();
        for (QWidget* c : {static_cast<QWidget*>(w->hovSetIntroMid), static_cast<QWidget*>(w->mtxtIntroMid),
                           static_cast<QWidget*>(w->hovTimingPlay[3]), static_cast<QWidget*>(w->hovTimingNudgeLeft[3]),
                           static_cast<QWidget*>(w->hovTimingNudgeRight[3])}) {
            ASSERT_NE(c, nullptr);
            // isVisibleTo asks whether the control itself or a parent below the window is hidden,
            // so it does not depend on the window being on screen.
            EXPECT_EQ(c->isVisibleTo(w), !hidden) << c->objectName().toStdString();
        }
        // The other points keep theirs, and close up over the empty place.
        EXPECT_EQ(w->hovSetIntroEnd->x() < w->hovSetIntroStart->x() + w->hovSetIntroStart->width() + 10, hidden);
        EXPECT_TRUE(w->hovSetIntroEnd->isVisibleTo(w));
        EXPECT_TRUE(w->hovTimingPlay[4]->isVisibleTo(w));
        w->tbsDetails->setCurrentIndex(1);
        w->tbsOther->setCurrentWidget(w->picTimingCommands);
        QApplication::processEvents();
        auto* cover = w->findChild<QLabel*>("fraCommandCover");
        ASSERT_NE(cover, nullptr);
        // isVisible is true only when all parents are shown too, which is why both tabs are
        // switched to the timing commands first.
        EXPECT_EQ(cover->isVisible(), hidden);
        EXPECT_EQ(cover->text(),
                  "Additional Command options for Intro, Hook and Extro are only available if you are using an AudioWall "
                  "configured to use 'Individual List Files'");
        for (int i = 1; i < 6; ++i) {
            QComboBox* combo = w->comboPointCommand[i];
            // The cover's rectangle takes in combos 1 to 5 in both passes; what changes with the
            // setting is whether it is shown and whether the combos are enabled.
            EXPECT_EQ(cover->geometry().contains(combo->geometry()), true) << i;
            EXPECT_EQ(combo->isEnabled(), !hidden) << i;
        }
        EXPECT_TRUE(w->comboPointCommand[0]->isEnabled()); // the linked command stays
        AudioEditor_FN::CloseAudioEditors();
    }
}
