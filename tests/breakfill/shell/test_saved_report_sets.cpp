// Report sets saved from their windows in the started program, as a user saves them: listed
// in the main window's tree at once, opened from there, and still there after a restart.
#include "tests/breakfill/shell/fixtures/StartedProgram.h"

#include "breakfill/playlog_reports/copyright/frmCopyrightReport.h"
#include "breakfill/reports/Report_FN.h"
#include "breakfill/reports/frmAdvertsReport.h"
#include "controls/render/uPanel.h"
#include "controls/render/uTabStrip.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "tests/support/Answering.h"
#include "tests/support/WideScreen.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

// Drives a started program by mouse clicks to prove that a report set saved from a report window
// can be found and opened again. Both tests show a tab's tree, find a node by its text, open it,
// save it under a queued name and close the window, then look for the new node after a restart.
// Only one report window may be open at a time, since the helper that opens one returns the first
// child window.
BF_TEST_WIDE_SCREEN(1280, 1024)

namespace {

// The first node in tree order whose first column is exactly this text, at any depth, or null when
// there is none.
QTreeWidgetItem* nodeNamed(QTreeWidget* tree, const QString& text)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == text)
            return *it;
    return nullptr;
}

// The tree of a tab (1 adverts, 3 audio), shown by a click on its tab.
QTreeWidget* showTree(frmMain& main, int tab)
{
    // The strip is taken as four tabs of equal height and the click lands in the middle of one:
    // tab 1 at h/8, tab 3 at 5h/8. A different number of tabs would move these points.
    const int h = main.tbsMain->height();
    QTest::mouseClick(main.tbsMain, Qt::LeftButton, {}, QPoint(8, h * (2 * tab - 1) / 8));
    QApplication::processEvents();
    return tab == 1 ? main.treeAdverts : main.treeAudio;
}

// Selects the node and presses "Open >" under its tree; the window it opened, if any.
QWidget* openNode(frmMain& main, QTreeWidget* tree, QTreeWidgetItem* node)
{
    // Scrolling comes first because visualItemRect is in viewport coordinates, and a node out of
    // view would put the click outside the viewport.
    tree->scrollToItem(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    uPanel* open = tree == main.treeAdverts ? main.cmdOpenAdverts : main.cmdOpenAudio;
    QTest::mouseClick(open, Qt::LeftButton, {}, open->rect().center());
    QApplication::processEvents();
    // value(0) gives null on an empty list, so a press that opened nothing fails the caller's
    // assertion.
    return main.ChildWindows().value(0);
}

// Counts every such file in the folder, whoever made it, so the checks need a folder with no
// leftovers.
QStringList tempFiles()
{
    return QDir(cFileFunctions::GetTempFolder()).entryList({"*.TMP"}, QDir::Files);
}

} // namespace

TEST(SavedReportSets, ACopyrightSetSavedFromItsWindowIsListedOpensAndSurvivesARestart)
{
    bftest::StartedProgram program;
    ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
    QTreeWidget* tree = showTree(*program.main, 3);
    QTreeWidgetItem* ppl = nodeNamed(tree, "UK PPL Return");
    ASSERT_NE(ppl, nullptr);
    auto* report = qobject_cast<frmCopyrightReport*>(openNode(*program.main, tree, ppl));
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(tempFiles().size(), 2) << "the window's play file and cart index";

    // The name is queued before the press, so that it is waiting when the save asks for one.
    program.root.Ui().QueueInput(QString("PPL Copy"));
    bftest::PressCommand(report->toolButtons, "save");
    QApplication::processEvents();
    EXPECT_EQ(report->windowTitle(), "Copyright Report - 'PPL Copy'");
    EXPECT_TRUE(QFile::exists(Report_FN::ReportSettingsFolder(Report_FN::rtCopyrightReport) + "/PPL Copy.xml"));
    ASSERT_TRUE(program.main->CloseDBWindows());
    QApplication::processEvents();
    EXPECT_EQ(tempFiles(), QStringList()) << "the closed window leaves no temporary file";

    // Looks up the tree and the node afresh through program.main, so no pointer from before the
    // restart is used. A failed ASSERT leaves only this lambda and not the test, so each message
    // carries the stage.
    const auto opens = [&](const char* when) {
        QTreeWidget* audio = showTree(*program.main, 3);
        QTreeWidgetItem* copy = nodeNamed(audio, "PPL Copy");
        ASSERT_NE(copy, nullptr) << when;
        auto* again = qobject_cast<frmCopyrightReport*>(openNode(*program.main, audio, copy));
        ASSERT_NE(again, nullptr) << when;
        EXPECT_EQ(again->windowTitle(), "Copyright Report - 'PPL Copy'") << when;
        EXPECT_EQ(again->lvwResults->columnCount(), 16) << when << ": the saved set brings its sixteen columns";
        ASSERT_TRUE(program.main->CloseDBWindows());
        QApplication::processEvents();
    };
    opens("listed at once");
    program.Restart();
    ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
    opens("after a restart");
    EXPECT_EQ(tempFiles(), QStringList());
}

TEST(SavedReportSets, EverySavedAdvertsReportSetIsShownWithAPictureAndOpens)
{
    bftest::StartedProgram program;
    ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
    QTreeWidget* tree = showTree(*program.main, 1);
    QTreeWidgetItem* all = nodeNamed(tree, "Show All Adverts");
    ASSERT_NE(all, nullptr);
    auto* report = qobject_cast<frmAdvertsReport*>(openNode(*program.main, tree, all));
    ASSERT_NE(report, nullptr);
    program.root.Ui().QueueInput(QString("Range Test"));
    bftest::PressCommand(report->toolButtons, "save");
    ASSERT_TRUE(program.main->CloseDBWindows());
    QApplication::processEvents();
    const Report_FN::ReportSettingsList sets = Report_FN::LoadReportSettingsList(Report_FN::rtAdvertReport);
    // A newly saved set is expected at the end of the list.
    ASSERT_EQ(sets.back().Name, "Range Test");
    EXPECT_EQ(sets.back().IconRef, "ear") << "the adverts report's own picture";

    // A set whose picture this program does not know, as another program may have stored it.
    QFile list(Report_FN::ReportSettingsListPath(Report_FN::rtAdvertReport));
    // Append keeps the sets already listed; the restart below makes the program read the list with
    // the added line.
    ASSERT_TRUE(list.open(QIODevice::Append));
    list.write("Odd Picture|nosuchpicture|AvailableFixed=\"1\"\r\n");
    list.close();
    program.Restart();
    ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
    // An unknown picture key must still give an icon and a node that opens, so both names go
    // through the same checks.
    for (const char* name : {"Range Test", "Odd Picture"}) {
        QTreeWidget* adverts = showTree(*program.main, 1);
        QTreeWidgetItem* node = nodeNamed(adverts, name);
        ASSERT_NE(node, nullptr) << name;
        EXPECT_FALSE(node->icon(0).isNull()) << name;
        QWidget* opened = openNode(*program.main, adverts, node);
        ASSERT_NE(opened, nullptr) << name;
        EXPECT_EQ(opened->windowTitle(), QString("Adverts Report - '%1'").arg(name));
        ASSERT_TRUE(program.main->CloseDBWindows());
        QApplication::processEvents();
    }
}
