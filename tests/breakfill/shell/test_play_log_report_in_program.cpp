// The play-logs report in the started program, reached from the main window's audio tree.
#include "tests/breakfill/shell/fixtures/MainRoads.h"
#include "tests/breakfill/shell/fixtures/StartedProgram.h"

#include "breakfill/playlog_reports/PlayLogGatherFN.h"
#include "breakfill/playlog_reports/frmPlayLogsReport.h"
#include "tests/support/WideScreen.h"

#include <QApplication>
#include <QHeaderView>
#include <QTreeWidget>
#include <gtest/gtest.h>

BF_TEST_WIDE_SCREEN(1280, 1024)

namespace {

// The first saved set of the play-logs branch, opened as a user opens it.
frmPlayLogsReport* openSavedPlayLogReport(frmMain& main)
{
    bftest::OpenAudioNode(main, "PLAYLOGREPORT1");
    QApplication::processEvents();
    return bftest::OpenWindowOf<frmPlayLogsReport>(main);
}

} // namespace

// The user's layout of the list is kept when the program is closed with the report still
// open, as when the report's own window is closed.
TEST(PlayLogReportInProgram, TheListLayoutSurvivesClosingTheProgramWithTheReportOpen)
{
    for (const bftest::MainRoad road : {bftest::MainRoad::CloseBox, bftest::MainRoad::FileExit}) {
        const char* what = bftest::NameOf(road);
        bftest::StartedProgram program;
        ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
        frmPlayLogsReport* report = openSavedPlayLogReport(*program.main);
        ASSERT_NE(report, nullptr) << what;
        QHeaderView* header = report->lvwHDItems->header();
        const int narrowed = header->sectionSize(PlayLogGatherFN::colPlayDate) / 2;
        ASSERT_GT(narrowed, 20) << what;
        header->resizeSection(PlayLogGatherFN::colPlayDate, narrowed);
        bftest::Take(*program.main, road);
        QApplication::processEvents();
        ASSERT_TRUE(program.main->IsUnloaded()) << what;

        program.Restart();
        ASSERT_EQ(program.status, -1) << what;
        frmPlayLogsReport* again = openSavedPlayLogReport(*program.main);
        ASSERT_NE(again, nullptr) << what;
        EXPECT_NEAR(again->lvwHDItems->header()->sectionSize(PlayLogGatherFN::colPlayDate), narrowed, 2) << what;
    }
}
