/*
 * Drives the advert log viewer and the break finder as a user would, with clicks and keys, and
 * checks the rows, notes, messages and printed pages that result. Day files and log hours are
 * written to a temporary station first, and the windows then read them back. The clock stands
 * still at 07:40 on kDay, which fixes the date and hour the windows start with. Dialogs do not
 * open: root.Ui() gives the queued answers and records what was asked. Some tests swap global
 * state, such as the clock, the date picker or the station database.
 */
#include "breakfill/scheduling/AdLogViewerFN.h"
#include "breakfill/scheduling/AdvertLog_FN.h"
#include "breakfill/scheduling/frmAdLogViewer.h"
#include "breakfill/scheduling/frmBreakFinder.h"
#include "services/EmptyListNotice.h"
#include "services/Globals.h"
#include "controls/render/uHoverButton.h"
#include "fixtures/StationFixture.h"
#include "platform/base/Clock.h"
#include "platform/stationdb/IStationDatabaseSettings.h"
#include "platform/vmfunctions/cTimeFunctions.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QStandardPaths>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Wednesday 1 May 2024.
const QDate kDay(2024, 5, 1);

QString line(int h, int m, const QString& cart, const QString& title, const QString& ref = {}, const QString& notes = {})
{
    return AdvertLog_FN::BuildAdvertLogLine(static_cast<float>(h * 3600 + m * 60), "AD", cart, title, ref, 30.0f, notes);
}

class LogViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The viewer takes its starting hour from this clock, hence the "07" expected in a fresh
        // window.
        platform::Clock::Install(std::make_shared<platform::FixedClock>(QDateTime(kDay, QTime(7, 40))));
    }
    // The clock is global, so it is taken out again before another test runs.
    void TearDown() override { platform::Clock::Install(nullptr); }
    // Ends every line, the last included, with CR LF; an empty string in the list becomes a blank
    // line. A failed ASSERT leaves only this helper, not the test that called it.
    void writeDay(const QDate& day, const QStringList& lines)
    {
        ASSERT_TRUE(bftest::WriteFile(station.DayFile(day), (lines.join("\r\n") + "\r\n").toUtf8()));
    }
    bftest::TempDataRoot root;
    StationFixture station{root.Path()};
};

TEST_F(LogViewerTest, BreaksAreSetApartAndTheHourChoosesTheFirstRow)
{
    // Six lines give seven rows. The blank line already parts 07:00 from 07:30, while the viewer
    // adds a separator of its own before 08:00, where the file has none.
    writeDay(kDay, {line(7, 0, "101", "First"), line(7, 0, "102", "Second"), "", line(7, 30, "103", "Third"),
                    line(8, 0, "104", "Fourth"), line(7, 50, "105", "Earlier")});
    frmAdLogViewer w;
    EXPECT_EQ(w.txtStarthour->text(), "07");
    EXPECT_FALSE(w.cmdPrint->Enabled());
    EXPECT_EQ(w.lViewLog->topLevelItemCount(), 0) << "the menu opens an empty viewer";
    w.txtStarthour->setText("08");
    QTest::mouseClick(w.cmdView, Qt::LeftButton);
    QTreeWidget* list = w.lViewLog;
    ASSERT_EQ(list->topLevelItemCount(), 7);
    const auto cells = [list](int r) {
        const QTreeWidgetItem* i = list->topLevelItem(r);
        return QStringList{i->text(0), i->text(1).trimmed(), i->text(2).trimmed()};
    };
    EXPECT_EQ(cells(0), (QStringList{cTimeFunctions::FormatTime(7 * 3600, 4), "101", "First"}));
    EXPECT_EQ(cells(1), (QStringList{"", "102", "Second"}));
    EXPECT_EQ(cells(2), (QStringList{"", "", ""}));
    EXPECT_EQ(cells(3), (QStringList{cTimeFunctions::FormatTime(7 * 3600 + 1800, 4), "103", "Third"}));
    EXPECT_EQ(cells(4), (QStringList{"", "", ""}));
    EXPECT_EQ(cells(5), (QStringList{cTimeFunctions::FormatTime(8 * 3600, 4), "104", "Fourth"}));
    EXPECT_EQ(cells(6), (QStringList{"", "105", "Earlier"})) << "an earlier time gets no time and no separator";
    // The first row that reaches the chosen hour becomes current. For hour 23 below there is no
    // such row, so none is.
    EXPECT_EQ(list->currentItem(), list->topLevelItem(5));
    EXPECT_TRUE(w.cmdPrint->Enabled());
    EXPECT_TRUE(w.windowTitle().startsWith("View Advert Log : "));

    w.txtStarthour->setText("23");
    QTest::mouseClick(w.cmdView, Qt::LeftButton);
    EXPECT_EQ(list->currentItem(), nullptr);
}

TEST_F(LogViewerTest, CartOffsetReferenceAndNotes)
{
    // The offset is added for display only: the file holds cart 123 and the list shows 1123.
    Globals().gStationDatabaseSettings->SetCartOffset(1000);
    // The notes contain the bar that also stands before the reference in a line, and must still
    // come back whole.
    writeDay(kDay, {line(9, 0, "123", "Offset", "CBF12", "Call now | 50% off")});
    frmAdLogViewer w;
    w.DisplayLog(StationFixture::At(kDay, 9));
    ASSERT_EQ(w.lViewLog->topLevelItemCount(), 1);
    const QTreeWidgetItem* r = w.lViewLog->topLevelItem(0);
    EXPECT_EQ(r->text(1).trimmed(), "1123");
    EXPECT_EQ(r->text(3).trimmed(), "CBF12");
    EXPECT_EQ(r->text(4), "Call now | 50% off");
}

TEST_F(LogViewerTest, AnEmptyViewerSaysWhyItIsEmpty)
{
    writeDay(kDay, {line(7, 0, "101", "First")});
    // A file of no bytes differs from a missing one, and the viewer has a separate note for each.
    ASSERT_TRUE(bftest::WriteFile(station.DayFile(kDay.addDays(2)), QByteArray()));
    frmAdLogViewer w;
    w.show();
    EXPECT_EQ(EmptyListNotice::Shown(w.lViewLog), AdLogViewerFN::NothingAskedYet) << "opened from the menu";
    struct Case {
        const char* name;
        QDate day;
        const char* says; // empty: rows, no note
    };
    // One window shows the three days in turn, so the note has to appear, go away once there are
    // rows, and come back with other words.
    for (const Case& c : {Case{"a day without a log", kDay.addDays(1), "There is no advert log for "},
                          Case{"a day with its log", kDay, ""},
                          Case{"a day whose log is empty", kDay.addDays(2), "holds no adverts"}}) {
        w.DisplayLog(StationFixture::At(c.day, 0));
        QApplication::processEvents();
        const QString shown = EmptyListNotice::Shown(w.lViewLog);
        if (*c.says)
            EXPECT_TRUE(shown.contains(c.says)) << c.name << ": " << shown.toStdString();
        else
            EXPECT_EQ(shown, QString()) << c.name;
    }
}

TEST_F(LogViewerTest, MissingEmptyAndForeignFiles)
{
    frmAdLogViewer w;
    w.DisplayLog(StationFixture::At(kDay.addDays(1), 0));
    EXPECT_EQ(w.lViewLog->topLevelItemCount(), 0);
    EXPECT_FALSE(w.cmdPrint->Enabled());
    EXPECT_TRUE(root.Ui().Messages().isEmpty()) << "a missing day asks for no answer";

    // Lines in none of the layouts are shown as their columns hold them, with no message,
    // at every View.
    const QString foreign = "not an advert line, written by another program for its own use";
    writeDay(kDay, {line(10, 0, "7", "Good"), foreign});
    w.txtStartDate->setText(QLocale().toString(kDay, "dd MMMM yyyy"));
    w.txtStarthour->setText("00");
    // The second View must replace the rows and not add to them, so the count stays at 2.
    for (int view = 0; view < 2; ++view) {
        QTest::mouseClick(w.cmdView, Qt::LeftButton);
        EXPECT_TRUE(root.Ui().Messages().isEmpty()) << root.Ui().Messages().join("\n").toStdString();
        ASSERT_EQ(w.lViewLog->topLevelItemCount(), 2) << view;
        EXPECT_EQ(w.lViewLog->topLevelItem(0)->text(2).trimmed(), "Good");
        const QTreeWidgetItem* shown = w.lViewLog->topLevelItem(1);
        EXPECT_EQ(shown->text(1), AdvertLog_FN::GetAdvertLogLineCart(foreign, 0));
        EXPECT_EQ(shown->text(2), AdvertLog_FN::GetAdvertLogLineTitle(foreign));
        // Without this, the comparison above would also hold if both texts were empty.
        EXPECT_FALSE(shown->text(2).isEmpty());
        EXPECT_EQ(shown->text(3), AdvertLog_FN::GetAdvertLogLineSchedulerRef(foreign));
    }
    EXPECT_TRUE(w.cmdPrint->Enabled());
}

TEST_F(LogViewerTest, ViewRefusesABadDateAndTheHourTakesDigitsOnly)
{
    frmAdLogViewer w;
    w.show();
    w.txtStartDate->setText("not a date");
    QTest::mouseClick(w.cmdView, Qt::LeftButton);
    EXPECT_EQ(root.Ui().Messages(), QStringList{"You must enter a valid Date to view"});
    w.txtStarthour->clear();
    w.txtStarthour->setFocus();
    // Typed key by key because setText passes by the checks a line edit makes on keyboard input.
    // The letter is dropped and the digits around it stay.
    QTest::keyClicks(w.txtStarthour, "1a2");
    EXPECT_EQ(w.txtStarthour->text(), "12");
}

TEST_F(LogViewerTest, TheDatePickerFillsTheBoxesWithoutShowingTheLog)
{
    // Receives the start the viewer hands to the picker. The box holds no valid date, so that
    // start must come from the fixed clock.
    tyDateTime asked;
    frmAdLogViewer::SetDatePicker([&](const tyDateTime& start, qint32 options, QWidget*) {
        asked = start;
        EXPECT_EQ(options, 3);
        return StationFixture::At(kDay.addDays(2), 14, 30);
    });
    frmAdLogViewer w;
    w.txtStartDate->setText("garbage");
    w.cmdStart->click();
    EXPECT_EQ(asked.Date, StationFixture::Day(kDay)) << "an invalid date starts the picker at now";
    // The picker answered 14:30, and only the hour goes into the box.
    EXPECT_EQ(w.txtStarthour->text(), "14");
    EXPECT_EQ(w.txtStartDate->text(), QLocale().toString(kDay.addDays(2), "dd MMMM yyyy"));
    EXPECT_EQ(w.lViewLog->topLevelItemCount(), 0);
    // The picker is shared by all viewers and holds a reference to the local variable asked, so it
    // must be gone before this test returns.
    frmAdLogViewer::SetDatePicker(nullptr);
}

TEST_F(LogViewerTest, TwoViewersKeepTheirOwnDays)
{
    writeDay(kDay, {line(6, 0, "1", "Today")});
    writeDay(kDay.addDays(1), {line(6, 0, "2", "Tomorrow"), line(7, 0, "3", "Later")});
    frmAdLogViewer a, b;
    a.DisplayLog(StationFixture::At(kDay, 0));
    // A start of -3600 seconds is hour -1. Every row is later than that, so the first becomes
    // current. The three rows are two adverts and the separator between their hours.
    b.DisplayLog(tyDateTime{StationFixture::Day(kDay.addDays(1)), -3600});
    EXPECT_EQ(a.lViewLog->topLevelItemCount(), 1);
    EXPECT_EQ(b.lViewLog->topLevelItemCount(), 3);
    EXPECT_EQ(b.txtStarthour->text(), "-01") << "the hour is written with two digits, also before the day";
    EXPECT_EQ(b.lViewLog->currentItem(), b.lViewLog->topLevelItem(0));
    EXPECT_NE(a.windowTitle(), b.windowTitle());
}

// The printed text of a PDF, or nothing when the tool to read it is missing.
QString pdfText(const QString& pdf)
{
    const QString tool = QStandardPaths::findExecutable("pdftotext");
    if (tool.isEmpty())
        return {};
    QProcess process;
    // The last argument, a dash, sends the text to standard output, and -layout keeps words of a
    // column together on their line.
    process.start(tool, {"-layout", pdf, "-"});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST_F(LogViewerTest, PrintingOffersTheSelectionWhenSeveralRowsAreSelected)
{
    // Skipping here keeps the empty result of pdfText from looking like a blank printout.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    writeDay(kDay, {line(7, 0, "101", "Alpha Advert"), line(7, 0, "102", "Bravo Advert"), line(7, 0, "103", "Charlie Advert")});
    const struct {
        const char* name;
        QList<int> selected;     // rows clicked, the first alone and the others with Ctrl
        int picked;              // what the user picks in the dialog; -1 leaves its start
        int startsOn;            // the range the dialog opens with
        QStringList printed;
    } cases[] = {
        {"one row: all", {1}, -1, QPrinter::AllPages, {"Alpha", "Bravo", "Charlie"}},
        {"two rows: the selection", {0, 2}, -1, QPrinter::Selection, {"Alpha", "Charlie"}},
        {"two rows, the user picks all", {0, 2}, QPrinter::AllPages, QPrinter::Selection, {"Alpha", "Bravo", "Charlie"}},
    };
    for (const auto& c : cases) {
        frmAdLogViewer w;
        w.show();
        w.DisplayLog(StationFixture::At(kDay, 7));
        QTreeWidget* list = w.lViewLog;
        // DisplayLog makes a row current, so the selection is emptied and only the clicked rows
        // count.
        list->clearSelection();
        for (int i = 0; i < c.selected.size(); ++i) {
            const QRect r = list->visualItemRect(list->topLevelItem(c.selected[i]));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, i == 0 ? Qt::NoModifier : Qt::ControlModifier, r.center());
        }
        ASSERT_EQ(list->selectedItems().size(), c.selected.size()) << c.name;
        // Drops the records of the previous case, so that the first record and the single message
        // below belong to this print.
        root.Ui().Clear();
        root.Ui().QueuePrinter(true);
        // With no range queued, the dialog keeps the one it opened with, and that decides what is
        // printed.
        if (c.picked >= 0)
            root.Ui().QueuePrintRange(c.picked);
        QTest::mouseClick(w.cmdPrint, Qt::LeftButton);
        const auto& records = root.Ui().Records();
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records.front().kind, "ChoosePrinter");
        EXPECT_EQ(records.front().title, "Print Document");
        EXPECT_EQ(records.front().printRange, c.startsOn) << c.name << ": the range the dialog opens with";
        const QStringList said = root.Ui().Messages();
        ASSERT_EQ(said.size(), 1) << c.name;
        ASSERT_TRUE(said[0].startsWith("Your Advert Log has been printed on ")) << said[0].toStdString();
        // The message ends with the path of the PDF, so cutting off the fixed beginning leaves the
        // file to read.
        const QString text = pdfText(said[0].mid(QString("Your Advert Log has been printed on ").size()));
        EXPECT_TRUE(text.contains("Advert Log for " + w.txtStartDate->text())) << c.name;
        // Compares both ways: a chosen title must be on the page and an unchosen one must not.
        for (const char* title : {"Alpha", "Bravo", "Charlie"})
            EXPECT_EQ(text.contains(QString(title) + " Advert"), c.printed.contains(title)) << c.name << ": " << title;
    }
}

// Takes over the fixed clock, the station and writeDay, so a count and the viewer it opens use the
// same data.
class BreakFinderWindowTest : public LogViewerTest {};

TEST_F(BreakFinderWindowTest, FreshGridThenBreaksAndAdvertsOfTheLog)
{
    frmBreakFinder w;
    EXPECT_EQ(w.grdLog->rowCount(), 1) << "a heading row and one empty row";
    EXPECT_EQ(w.grdLog->horizontalHeaderItem(0)->text(), "Date");
    EXPECT_EQ(w.grdLog->horizontalHeaderItem(24)->text(), "23");
    station.AddHour(kDay, 7, {10, 20, 40});
    station.AddHour(kDay, 8, {});
    w.FindBreaks(0);
    EXPECT_EQ(w.windowTitle(), "Display number of Breaks in Log");
    // The heading is the table's own header and is not part of rowCount, hence the + 1 here and
    // row numbers one lower than in the count grid.
    EXPECT_EQ(w.grdLog->rowCount() + 1, 9) << "one week: heading, week row, seven days";
    // Wednesday is the fourth day row, the fifth grid row (table row 3).
    ASSERT_NE(w.grdLog->item(3, 8), nullptr);
    EXPECT_EQ(w.grdLog->item(3, 8)->text(), "3");
    // Hour 8 has no breaks, and its cell stays blank instead of showing 0.
    EXPECT_EQ(w.grdLog->item(3, 9)->text(), "");
    EXPECT_FALSE(w.cmdStop->isVisible());
    EXPECT_FALSE(w.progProgress->isVisible());
    // The window has not been shown, so isVisible would be false in any case; isVisibleTo asks
    // about the box alone.
    EXPECT_TRUE(w.chkUseColours->isVisibleTo(&w));
}

TEST_F(BreakFinderWindowTest, HighlightingShadesByTheBusiestHour)
{
    frmBreakFinder w;
    station.AddHour(kDay, 6, {10, 20, 30, 40});
    station.AddHour(kDay, 7, {10, 20});
    station.AddHour(kDay, 8, {10});
    w.FindBreaks(0);
    w.chkUseColours->click();
    // The green follows the count as a share of the busiest hour: 4 of 4 gives 255, 2 of 4 gives
    // 128 and 1 of 4 gives 64.
    EXPECT_EQ(w.grdLog->item(3, 7)->background().color(), QColor(0, 255, 0));
    EXPECT_EQ(w.grdLog->item(3, 8)->background().color(), QColor(0, 128, 0));
    EXPECT_EQ(w.grdLog->item(3, 9)->background().color(), QColor(0, 64, 0));
    EXPECT_EQ(w.grdLog->item(3, 10)->background().color(), QColor(Qt::white)) << "empty cells keep their colour";
    w.chkUseColours->click();
    EXPECT_EQ(w.grdLog->item(3, 7)->background().color(), QApplication::palette().color(QPalette::Base));
}

TEST_F(BreakFinderWindowTest, PlaysDueAndADoubleClickOpensTheDaysLog)
{
    station.AddAdvert("Every hour", kDay, kDay, "2");
    frmBreakFinder w;
    w.FindAdvertsPerHour(StationFixture::At(kDay, 6), StationFixture::At(kDay, 9));
    EXPECT_EQ(w.grdLog->item(3, 7)->text(), "2");
    EXPECT_EQ(w.grdLog->item(3, 10)->text(), "2");
    EXPECT_EQ(w.grdLog->item(3, 11)->text(), "") << "outside the range";
    writeDay(kDay, {line(14, 0, "1", "Afternoon")});
    const auto viewers = [] {
        int n = 0;
        for (QWidget* top : QApplication::topLevelWidgets())
            n += qobject_cast<frmAdLogViewer*>(top) != nullptr && top->isVisible();
        return n;
    };
    w.show();
    // Row 0 is the week row, which belongs to no single day. The plain click comes first, as it
    // does with a real mouse.
    QTest::mouseClick(w.grdLog->viewport(), Qt::LeftButton, {}, w.grdLog->visualItemRect(w.grdLog->item(0, 5)).center());
    QTest::mouseDClick(w.grdLog->viewport(), Qt::LeftButton, {}, w.grdLog->visualItemRect(w.grdLog->item(0, 5)).center());
    EXPECT_EQ(viewers(), 0) << "a week row opens nothing";
    // Row 3 is Wednesday and column 15 is hour 14, and the viewer must open with both.
    QTest::mouseClick(w.grdLog->viewport(), Qt::LeftButton, {}, w.grdLog->visualItemRect(w.grdLog->item(3, 15)).center());
    QTest::mouseDClick(w.grdLog->viewport(), Qt::LeftButton, {}, w.grdLog->visualItemRect(w.grdLog->item(3, 15)).center());
    ASSERT_EQ(viewers(), 1);
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<frmAdLogViewer*>(top)) {
            EXPECT_EQ(v->txtStarthour->text(), "14");
            EXPECT_EQ(v->lViewLog->topLevelItemCount(), 1);
            // The double click created this viewer and the test holds no other pointer to it. Left
            // alive, it would be found among the top-level windows later on.
            delete v;
        }
}

TEST_F(BreakFinderWindowTest, ACountThatFindsNothingSaysWhy)
{
    frmBreakFinder w;
    w.show();
    w.FindAdvertsPerHour(StationFixture::At(kDay, 6), StationFixture::At(kDay, 9));
    QApplication::processEvents();
    EXPECT_TRUE(EmptyListNotice::Shown(w.grdLog).startsWith("No advert asks for plays between "))
        << EmptyListNotice::Shown(w.grdLog).toStdString();
    EXPECT_EQ(w.StatusBar1->currentMessage(), QString()) << "the note is in the grid, the status bar stays empty";
    w.FindBreaks(0);
    QApplication::processEvents();
    EXPECT_EQ(EmptyListNotice::Shown(w.grdLog), "The scheduled log holds no advert breaks to count.");
    // Added after two counts in the same window, so the next one has to read the database again
    // and remove the note.
    station.AddAdvert("Every hour", kDay, kDay, "2");
    w.FindAdvertsPerHour(StationFixture::At(kDay, 6), StationFixture::At(kDay, 9));
    QApplication::processEvents();
    EXPECT_EQ(w.grdLog->item(3, 7)->text(), "2");
    EXPECT_EQ(EmptyListNotice::Shown(w.grdLog), QString()) << "counts shown, no note";
}

TEST_F(BreakFinderWindowTest, TheWeekBlocksStandBeforeTheCountAndCellsFillAsItGoes)
{
    // Wednesday to Friday: one week block, filled hour by hour.
    for (int d = 0; d < 3; ++d)
        station.AddHour(kDay.addDays(d), 7, {10});
    station.AddAdvert("Every hour", kDay, kDay.addDays(2), "1");
    struct Case {
        const char* name;
        std::function<void(frmBreakFinder&)> run;
        const char* caption;
        const char* description;
    };
    const Case cases[] = {
        {"breaks", [](frmBreakFinder& w) { w.FindBreaks(0); }, "Display number of Breaks in Log",
         "This displays the number of Breaks per hour as read from the Scheduled Log:"},
        {"plays due",
         [](frmBreakFinder& w) {
             w.FindAdvertsPerHour(StationFixture::At(kDay, 0), StationFixture::At(kDay.addDays(2), 23));
         },
         "Display number of Adverts per hour",
         "This displays the number of Adverts due to play each hour (inludes 'Tails') :"},
    };
    for (const Case& c : cases) {
        frmBreakFinder w;
        std::vector<int> rowsSeen, filledSeen;
        // The count finishes before the call returns, so its course can only be seen by sampling
        // the grid at each signal.
        QObject::connect(&w, &frmBreakFinder::ProgressChanged, [&] {
            rowsSeen.push_back(w.grdLog->rowCount() + 1);
            int filled = 0;
            for (int r = 0; r < w.grdLog->rowCount(); ++r)
                for (int col = 1; col <= 24; ++col)
                    filled += w.grdLog->item(r, col) && !w.grdLog->item(r, col)->text().isEmpty();
            filledSeen.push_back(filled);
        });
        w.show();
        c.run(w);
        EXPECT_EQ(w.windowTitle(), c.caption) << c.name;
        EXPECT_EQ(w.lblDescriptionDesc->text(), c.description) << c.name;
        ASSERT_GE(rowsSeen.size(), 2u) << c.name;
        EXPECT_EQ(rowsSeen.front(), 9) << c.name << ": the whole week block before the first count";
        EXPECT_EQ(filledSeen.front(), 0) << c.name;
        EXPECT_GT(filledSeen.back(), 0) << c.name << ": cells filled while the count ran";
        // The number of filled cells may stay the same or grow between signals; a drop would mean
        // the grid was emptied halfway.
        EXPECT_TRUE(std::is_sorted(filledSeen.begin(), filledSeen.end())) << c.name;
        // Painting must be on once the count is over, or the finished grid would not show.
        EXPECT_TRUE(w.grdLog->updatesEnabled()) << c.name;
        EXPECT_EQ(w.grdLog->item(3, 8)->text(), "1") << c.name;
    }
}

TEST_F(BreakFinderWindowTest, StopKeepsTheCountsAndCloseEndsQuietly)
{
    for (int d = 0; d < 21; ++d)
        station.AddHour(kDay.addDays(d), 7, {10});
    {
        frmBreakFinder w;
        int steps = 0;
        // Stop can only be pressed from within the count, as FindBreaks does not return before it
        // ends. The third signal leaves days uncounted.
        QObject::connect(&w, &frmBreakFinder::ProgressChanged, [&] {
            if (++steps == 3) {
                QTest::mouseClick(w.cmdStop, Qt::LeftButton);
                EXPECT_FALSE(w.cmdStop->Enabled()) << "Stop is disabled at once";
            }
        });
        w.show();
        w.FindBreaks(0);
        EXPECT_FALSE(w.Running());
        EXPECT_FALSE(w.cmdStop->isVisible());
        EXPECT_TRUE(w.chkUseColours->isVisible());
    }
    // Made with new because the window deletes itself after closing; the guarded pointer turns
    // null when that happens.
    auto* closing = new frmBreakFinder;
    QPointer<frmBreakFinder> guard(closing);
    // Closes the window in the middle of its own count. It has to live until FindBreaks has
    // returned, so the deletion must wait.
    QObject::connect(closing, &frmBreakFinder::ProgressChanged, closing, [closing] { closing->close(); });
    closing->show();
    closing->FindBreaks(1);
    // A deferred deletion normally waits for the event loop, which does not run here, so it is
    // carried out by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull()) << "the closed window is let go after its count";
}

TEST_F(BreakFinderWindowTest, WithoutAStationDatabaseItSaysSoAndShowsAFreshGrid)
{
    station.AddHour(kDay, 7, {10});
    frmBreakFinder w;
    w.FindBreaks(0);
    // Makes sure there are rows to lose, as the next count must clear them and not leave old
    // figures on show.
    ASSERT_GT(w.grdLog->rowCount(), 1);
    Globals().gStationDatabase.reset();
    w.FindBreaks(0);
    EXPECT_EQ(w.grdLog->rowCount(), 1);
    EXPECT_TRUE(w.StatusBar1->currentMessage().contains("no station database"));
    w.FindAdvertsPerHour(StationFixture::At(kDay, 0), StationFixture::At(kDay, 23));
    // Both kinds of count report the missing database in the status bar, whereas a count that
    // finds nothing puts its note in the grid.
    EXPECT_TRUE(w.StatusBar1->currentMessage().contains("no station database"));
}

} // namespace
