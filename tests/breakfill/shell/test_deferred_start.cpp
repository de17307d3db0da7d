// What the start-up leaves until the main window is up: the first audio editor, made ahead
// of its first use, is made once the program's events run, hidden, and not after an unload.
#include "tests/breakfill/shell/fixtures/StartedProgram.h"

#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/cart_editor/frmFluvoEdit.h"
#include "tests/support/WideScreen.h"

#include <QApplication>
#include <gtest/gtest.h>

BF_TEST_WIDE_SCREEN(1280, 1024)

TEST(DeferredStart, TheFirstEditorIsMadeHiddenOnceTheMainWindowIsUp)
{
    bftest::StartedProgram p("/NOPREVCHECK", false);
    ASSERT_LT(p.status, 0) << "the program runs on";
    EXPECT_TRUE(p.main->isVisible());
    EXPECT_EQ(AudioEditor_FN::Slot(1).Editor, nullptr) << "not made before the window shows";
    EXPECT_TRUE(AudioEditor_FN::Slot(1).TempFolder.endsWith("-FVEA")) << AudioEditor_FN::Slot(1).TempFolder.toStdString();
    EXPECT_TRUE(AudioEditor_FN::Slot(3).TempFolder.endsWith("-FVEC")) << AudioEditor_FN::Slot(3).TempFolder.toStdString();
    QApplication::processEvents();
    frmFluvoEdit* first = AudioEditor_FN::Slot(1).Editor;
    ASSERT_NE(first, nullptr) << "made once the events run";
    EXPECT_FALSE(AudioEditor_FN::Slot(1).InUse);
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(AudioEditor_FN::Slot(2).Editor, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(AudioEditor_FN::Slot(1).Editor, first) << "made only once";
}

TEST(DeferredStart, AProgramUnloadedBeforeItsEventsRunMakesNoEditor)
{
    bftest::StartedProgram p("/NOPREVCHECK", false);
    ASSERT_LT(p.status, 0);
    p.main->Unload();
    QApplication::processEvents();
    EXPECT_EQ(AudioEditor_FN::Slot(1).Editor, nullptr);
}
