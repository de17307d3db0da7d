// The windows that list adverts, in the started program: an advert opened from the list,
// duplicated and saved in its own window, is listed at once, with the row the user had
// selected still selected.
#include "tests/breakfill/shell/fixtures/AdvertWeek.h"
#include "tests/breakfill/shell/fixtures/StartedProgram.h"

#include "breakfill/adverts/frmAdvert.h"
#include "breakfill/directory/frmContact.h"
#include "breakfill/reports/frmAdvertsReport.h"
#include "breakfill/shell/DirectoryLists.h"
#include "controls/render/uPanel.h"
#include "controls/render/uTabStrip.h"
#include "platform/dirctl/uContact.h"
#include "tests/support/Answering.h"
#include "tests/support/WideScreen.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>
#include <gtest/gtest.h>

BF_TEST_WIDE_SCREEN(1280, 1024)

namespace {

// Walks the tree at every depth, parents before children, and returns the first item whose first
// column matches exactly, or null when there is none.
QTreeWidgetItem* nodeNamed(QTreeWidget* tree, const QString& text)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == text)
            return *it;
    return nullptr;
}

// Reads the title from column 1 of the top-level rows, in display order, so the size of the result
// is also the row count.
QStringList titles(const QTreeWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(1);
    return out;
}

// The first row wins if two share a title. The list still owns the returned item, so the pointer
// is good only until the rows are rebuilt.
QTreeWidgetItem* rowTitled(const QTreeWidget* list, const QString& title)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(1) == title)
            return list->topLevelItem(i);
    return nullptr;
}

// The adverts report "Show All Adverts", opened from the adverts tree; its list.
QTreeWidget* openAdvertsReport(frmMain& main)
{
    // The tab is hit by position, 8 pixels in and an eighth of the way down: a strip 800 high is
    // clicked at y = 100. A change in the tabs' number or size can move the click to another tab.
    const int h = main.tbsMain->height();
    QTest::mouseClick(main.tbsMain, Qt::LeftButton, {}, QPoint(8, h / 8));
    QApplication::processEvents();
    QTreeWidgetItem* all = nodeNamed(main.treeAdverts, "Show All Adverts");
    // Null is handed back for the test to assert on, since ASSERT macros cannot be used in a
    // function that returns a value.
    if (!all)
        return nullptr;
    // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to the
    // tree itself. It selects the node that the open button then acts on.
    QTest::mouseClick(main.treeAdverts->viewport(), Qt::LeftButton, {}, main.treeAdverts->visualItemRect(all).center());
    QTest::mouseClick(main.cmdOpenAdverts, Qt::LeftButton, {}, main.cmdOpenAdverts->rect().center());
    QApplication::processEvents();
    auto* report = bftest::OpenWindowOf<frmAdvertsReport>(main);
    return report ? report->lvwAdverts : nullptr;
}

// The client's window from the contacts tab, on its Adverts page with every advert; its list.
QTreeWidget* openContactsAdverts(frmMain& main)
{
    // Here the tab is chosen by number and its click handler called directly, so no mouse position
    // matters. The list is then loaded before its rows are searched.
    main.tbsMain->SetSelectedTab(2);
    main.tbsMain_Click(0);
    main.DirectoryContactsList->Load();
    QTreeWidgetItem* row = nullptr;
    for (int i = 0; i < main.DirectoryContactsList->topLevelItemCount(); ++i)
        if (main.DirectoryContactsList->topLevelItem(i)->text(0) == "Jane Gilroy")
            row = main.DirectoryContactsList->topLevelItem(i);
    if (!row)
        return nullptr;
    const QPoint at = main.DirectoryContactsList->visualItemRect(row).center();
    QTest::mouseClick(main.DirectoryContactsList->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(main.DirectoryContactsList->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    auto* contact = bftest::OpenWindowOf<frmContact>(main);
    if (!contact)
        return nullptr;
    contact->ctlContact->tabPages()->setCurrentIndex(frmContact::AdvertsPage);
    QApplication::processEvents();
    // findText gives -1 when the entry is missing, which would leave the box with no choice, so
    // the text must match the entry exactly.
    contact->comboAdvertsAvailable->setCurrentIndex(contact->comboAdvertsAvailable->findText("All Adverts"));
    QApplication::processEvents();
    return contact->lvwContactAdverts;
}

} // namespace

// Runs the same steps against two windows through their open functions. Each pass builds its own
// StartedProgram, so an advert saved in the first cannot be counted in the second.
TEST(AdvertListsAfterASave, ADuplicateSavedFromAListedAdvertIsListedAtOnce)
{
    const struct {
        const char* window;
        std::function<QTreeWidget*(frmMain&)> open;
    } cases[] = {{"the adverts report", openAdvertsReport}, {"the contact's Adverts page", openContactsAdverts}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        bftest::StartedProgram program;
        // Has to hold before program.main is dereferenced below. On failure the program's messages
        // are printed to show why.
        ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
        ASSERT_EQ(bftest::AddAdvertWeek(program, QDate(2027, 1, 4), 1).size(), 1u);
        frmMain& main = *program.main;
        QTreeWidget* list = c.open(main);
        ASSERT_NE(list, nullptr);
        // The wait keeps events running while the list fills. Starting from exactly one row is
        // what lets two rows later prove that the duplicate arrived.
        ASSERT_TRUE(QTest::qWaitFor([&] { return titles(list).size() == 1; }, 5000)) << titles(list).join("|").toStdString();

        // The advert opened from its row as a user does, duplicated and saved.
        QTreeWidgetItem* first = rowTitled(list, "Bread Week 1");
        ASSERT_NE(first, nullptr);
        const QPoint at = list->visualItemRect(first).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
        auto* advert = bftest::OpenWindowOf<frmAdvert>(main);
        ASSERT_NE(advert, nullptr);
        QTest::mouseClick(advert->cmdDuplicate, Qt::LeftButton);
        QApplication::processEvents();
        // Checks that the window now holds the copy, its number moved from 1 to 2, before OK is
        // pressed. Otherwise the save could be of the original.
        ASSERT_EQ(advert->txtItemTitle->text(), "Bread Week 2");
        QTest::mouseClick(advert->cmdOK, Qt::LeftButton);
        QApplication::processEvents();

        // No reload is asked for here: the open list must pick up the save by itself within five
        // seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return titles(list).size() == 2; }, 5000))
            << titles(list).join("|").toStdString() << " " << program.root.Ui().Messages().join("|").toStdString();
        EXPECT_TRUE(titles(list).contains("Bread Week 2"));
        // The row is looked up afresh by title, because refilling a list can delete the item that
        // the earlier pointer refers to.
        QTreeWidgetItem* kept = rowTitled(list, "Bread Week 1");
        ASSERT_NE(kept, nullptr);
        EXPECT_TRUE(kept->isSelected()) << "the row selected before";
        // One selected row in all means the duplicate was not selected alongside the original.
        EXPECT_EQ(list->selectedItems().size(), 1);
    }
}
