// The adverts report in the started program, opened from the adverts tree.
#include "tests/breakfill/shell/fixtures/AdvertWeek.h"
#include "tests/breakfill/shell/fixtures/StartedProgram.h"

#include "breakfill/adverts/frmAdvert.h"
#include "breakfill/reports/frmAdvertsReport.h"
#include "controls/render/uPanel.h"
#include "controls/render/uTabStrip.h"
#include "tests/support/Answering.h"
#include "tests/support/WideScreen.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

BF_TEST_WIDE_SCREEN(1280, 1024)

namespace {

// Searches all levels, since the wanted node may sit below a group, and returns null if no first
// column matches exactly.
QTreeWidgetItem* nodeNamed(QTreeWidget* tree, const QString& text)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == text)
            return *it;
    return nullptr;
}

// Takes the report and not its list, and reads column 1 of each top-level row in display order.
QStringList titles(const frmAdvertsReport& report)
{
    QStringList out;
    for (int i = 0; i < report.lvwAdverts->topLevelItemCount(); ++i)
        out << report.lvwAdverts->topLevelItem(i)->text(1);
    return out;
}

// Gives the first match or null. The pointer should not be kept across a refresh of the report,
// which may replace its rows.
QTreeWidgetItem* rowTitled(const frmAdvertsReport& report, const QString& title)
{
    for (int i = 0; i < report.lvwAdverts->topLevelItemCount(); ++i)
        if (report.lvwAdverts->topLevelItem(i)->text(1) == title)
            return report.lvwAdverts->topLevelItem(i);
    return nullptr;
}

} // namespace

// An advert opened from the report, duplicated and saved: the report lists the duplicate
// at once, with the row the user had selected still selected.
TEST(AdvertsReportInProgram, ADuplicateSavedFromTheReportsAdvertIsListedAtOnce)
{
    bftest::StartedProgram program;
    // Guards the use of program.main below, and prints the program's own messages if the start
    // went otherwise.
    ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
    ASSERT_EQ(bftest::AddAdvertWeek(program, QDate(2027, 1, 4), 1).size(), 1u);
    frmMain& main = *program.main;
    const int h = main.tbsMain->height();
    // Clicks by position, an eighth of the way down the strip, so it depends on how the tabs are
    // laid out.
    QTest::mouseClick(main.tbsMain, Qt::LeftButton, {}, QPoint(8, h / 8));
    QApplication::processEvents();
    QTreeWidgetItem* all = nodeNamed(main.treeAdverts, "Show All Adverts");
    ASSERT_NE(all, nullptr);
    QTest::mouseClick(main.treeAdverts->viewport(), Qt::LeftButton, {}, main.treeAdverts->visualItemRect(all).center());
    QTest::mouseClick(main.cmdOpenAdverts, Qt::LeftButton, {}, main.cmdOpenAdverts->rect().center());
    QApplication::processEvents();
    auto* report = bftest::OpenWindowOf<frmAdvertsReport>(main);
    ASSERT_NE(report, nullptr);
    // Waits for the run to end as well as for the row, because a count taken while the report is
    // still updating could be a passing state.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !report->Run().Updating() && titles(*report).size() == 1; }, 5000))
        << titles(*report).join("|").toStdString();

    QTreeWidgetItem* first = rowTitled(*report, "Bread Week 1");
    ASSERT_NE(first, nullptr);
    // The row must be selected first, as the edit command that follows is given no advert of its
    // own to open.
    QTest::mouseClick(report->lvwAdverts->viewport(), Qt::LeftButton, {},
                      report->lvwAdverts->visualItemRect(first).center());
    bftest::PressCommand(report->toolButtons, "edit");
    QApplication::processEvents();
    auto* advert = bftest::OpenWindowOf<frmAdvert>(main);
    ASSERT_NE(advert, nullptr);
    QTest::mouseClick(advert->cmdDuplicate, Qt::LeftButton);
    QApplication::processEvents();
    // Makes sure that the copy, now numbered 2, is what OK will save.
    ASSERT_EQ(advert->txtItemTitle->text(), "Bread Week 2");
    QTest::mouseClick(advert->cmdOK, Qt::LeftButton);
    QApplication::processEvents();

    // The same double condition as before, now with two rows. The report is not rerun by the test,
    // so the save itself has to bring the new row in.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !report->Run().Updating() && titles(*report).size() == 2; }, 5000))
        << titles(*report).join("|").toStdString() << " " << program.root.Ui().Messages().join("|").toStdString();
    EXPECT_TRUE(titles(*report).contains("Bread Week 2"));
    // Found again by title, since the update may have replaced the item clicked earlier.
    QTreeWidgetItem* kept = rowTitled(*report, "Bread Week 1");
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->isSelected()) << "the row selected before";
    EXPECT_EQ(report->lvwAdverts->selectedItems().size(), 1);
}
