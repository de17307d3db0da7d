// The pad as the started program loads it, shown again from the main window's Display Pad
// entry in each state a user can leave it in.
#include "tests/breakfill/shell/fixtures/StartedProgram.h"

#include "tests/support/WideScreen.h"

#include <QAction>
#include <QApplication>
#include <functional>
#include <gtest/gtest.h>

BF_TEST_WIDE_SCREEN(1280, 1024)

namespace {

struct Case {
    const char* name;
    std::function<void(QWidget&)> leave; // what the user did to the pad before
    bool maximised;                      // the state the entry leaves it in
};

TEST(DisplayPad, TheEntryRestoresOnlyAMinimisedPadAndLeavesAMaximisedOneMaximised)
{
    const Case cases[] = {
        {"never shown", [](QWidget&) {}, false},
        {"shown", [](QWidget& pad) { pad.show(); }, false},
        {"minimised", [](QWidget& pad) { pad.showMinimized(); }, false},
        {"maximised", [](QWidget& pad) { pad.showMaximized(); }, true},
        {"maximised, then hidden", [](QWidget& pad) { pad.showMaximized(); pad.hide(); }, true},
    };
    for (const Case& c : cases) {
        bftest::StartedProgram program;
        ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
        QWidget* pad = program.main->frmPadWindow();
        ASSERT_NE(pad, nullptr);
        EXPECT_FALSE(pad->isVisible()) << "start-up loads the pad without showing it";
        c.leave(*pad);
        QApplication::processEvents();
        QAction* entry = program.main->Entry("mnuDisplayPad");
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->isEnabled()) << c.name;
        entry->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(pad->isVisible()) << c.name;
        EXPECT_FALSE(pad->isMinimized()) << c.name;
        EXPECT_EQ(pad->isMaximized(), c.maximised) << c.name;
        // Asked to go, the pad is out of sight and says it is not displayed.
        bool display = false;
        EXPECT_FALSE(program.main->DisplayDockedPad(display)) << c.name;
        EXPECT_FALSE(pad->isVisible()) << c.name;
    }
}

} // namespace
