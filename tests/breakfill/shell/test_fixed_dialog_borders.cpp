// The dialogs with a fixed border carry a title, a system menu and a close box, and neither
// a minimise nor a maximise button: the flags their window hands the window manager say so
// (without customised buttons it adds both).
#include "breakfill/playlog_reports/frmPlayLogsOptions.h"
#include "breakfill/reports/frmAudioSearchOptions.h"
#include "breakfill/reports/frmPrintPreview.h"
#include "breakfill/reports/frmScheduledLogReportOptions.h"
#include "breakfill/shell/frmAbout.h"
#include "breakfill/shell/frmDatePicker.h"
#include "breakfill/shell/frmDateRangePicker.h"
#include "controls/dialogs/frmGoodInputBox.h"
#include "tests/support/TestEnvironment.h"

#include <QTest>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

TEST(FixedDialogBorders, FixedBorderDialogsOfferNoMinimiseOrMaximise)
{
    // Declared ahead of the dialogs, so it is destroyed after the last of them.
    bftest::TempDataRoot root;
    struct Case {
        const char* window;
        // Builds the dialog only when its turn comes, so just one of them exists at a time.
        std::function<std::unique_ptr<QWidget>()> make;
    };
    const Case cases[] = {
        {"Get Date Range", [] { return std::make_unique<frmDateRangePicker>(); }},
        {"Scheduled Logs Options", [] { return std::make_unique<frmScheduledLogReportOptions>(); }},
        {"Print Preview", [] { return std::make_unique<frmPrintPreview>(); }},
        {"Save Report's Settings (the input box)", [] { return std::make_unique<frmGoodInputBox>(); }},
        {"Play Logs Options", [] { return std::make_unique<frmPlayLogsOptions>(); }},
        {"Audio Search Options", [] { return std::make_unique<frmAudioSearchOptions>(); }},
        {"the date picker", [] { return std::make_unique<frmDatePicker>(); }},
        {"About", [] { return std::make_unique<frmAbout>(); }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QWidget> w = c.make();
        // A top-level widget has no QWindow until its native window is created, so the flags can
        // be read from the handle only after the show.
        w->show();
        // The ASSERTs end the whole test at the first dialog that gets no window, while the
        // EXPECTs further down let one run list each wrong flag of each dialog.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get())) << c.window;
        ASSERT_NE(w->windowHandle(), nullptr) << c.window;
        const Qt::WindowFlags flags = w->windowHandle()->flags();
        // This hint makes the two absent flags below meaningful: with it set, the window manager
        // is asked for just the buttons named.
        EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint)) << c.window << ": the window manager's own buttons";
        EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint)) << c.window;
        EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint)) << c.window;
        EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint)) << c.window;
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint)) << c.window;
        w->hide();
    }
}
