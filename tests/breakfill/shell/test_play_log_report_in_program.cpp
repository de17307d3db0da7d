// The play-logs report in the started program, reached from the main window's audio tree.
#include "tests/breakfill/shell/fixtures/MainRoads.h"
#include "tests/breakfill/shell/fixtures/ReachedWindows.h"
#include "tests/breakfill/shell/fixtures/StartedProgram.h"
#include "tests/support/ColumnDrag.h"

#include "breakfill/playlog_reports/PlayLogGatherFN.h"
#include "breakfill/playlog_reports/frmPlayLogsReport.h"
#include "platform/audio/IAudioPlayers.h"
#include "platform/base/Clock.h"
#include "platform/playout/IPlayLogReader.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/vmfunctions/cTimeFunctions.h"
#include "services/Globals.h"
#include "tests/support/PlayLogLines.h"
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
        // Narrowed by hand, as a user does: only such a width is kept as the user's.
        bftest::DragColumnEdge(report->lvwHDItems, PlayLogGatherFN::colPlayDate,
                               narrowed - header->sectionSize(PlayLogGatherFN::colPlayDate));
        ASSERT_NEAR(header->sectionSize(PlayLogGatherFN::colPlayDate), narrowed, 2) << what;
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

// A play cut short by the program's end, by any road, is logged once at the length it played.
TEST(PlayLogReportInProgram, APlayCutShortByClosingTheProgramIsLoggedAtTheLengthItPlayed)
{
    using bftest::MainRoad;
    for (const MainRoad road : {MainRoad::CloseBox, MainRoad::FileExit, MainRoad::StopSignal}) {
        const char* what = bftest::NameOf(road);
        SCOPED_TRACE(what);
        bftest::StartedProgram program;
        ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
        const QString wave = bftest::WriteWave(program, "six.wav", 6);
        ASSERT_FALSE(wave.isEmpty());
        ASSERT_EQ(bftest::AddCart("1001", wave).toStdString(), "");
        const auto log = Globals().gPlayoutSystem->NewPlayLogReader();
        auto clock = std::make_shared<platform::FixedClock>(QDateTime::currentDateTime());
        platform::Clock::Install(clock);
        auto player = Globals().gPlayers->Player(1);
        ASSERT_TRUE(player->CueItem(Globals().gPlayoutSystemAudio->HardDiskItem("1001", 3)));
        ASSERT_TRUE(player->Play());
        clock->AdvanceMs(3500);
        bftest::Take(*program.main, road);
        QApplication::processEvents();
        ASSERT_TRUE(program.main->IsUnloaded());
        platform::Clock::Install(nullptr);
        const auto plays = bftest::PlayLogLines(*log, cTimeFunctions::DayFromDate(clock->Now().date()));
        ASSERT_EQ(plays.size(), 1);
        const QStringList& fields = plays.front();
        ASSERT_GE(fields.size(), 4);
        EXPECT_EQ(fields[2], "1001");
        EXPECT_NEAR(fields[3].toDouble(), 3.5, 0.01);
    }
}
