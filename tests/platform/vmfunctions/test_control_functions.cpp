/*
 * Checks widget helpers that work directly on the Qt control they are given, and the export of a
 * tree list to a text file. The widgets are never shown; each test fills one, calls the helper and
 * reads the result back from the widget, the return value or the file.
 */
#include "platform/vmfunctions/cControlFunctions.h"
#include "tests/support/TestEnvironment.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

TEST(ControlFunctions, SelectAllAndEnable)
{
    QLineEdit box;
    box.setText("12345");
    cControlFunctions::SelectAllText(&box);
    EXPECT_EQ(box.selectedText(), "12345");
    cControlFunctions::EnableTextBox(&box, false);
    EXPECT_FALSE(box.isEnabled());
    // Read while the box is disabled, since enabling it changes the background again.
    const QColor disabled = box.palette().color(QPalette::Base);
    cControlFunctions::EnableTextBox(&box, true);
    EXPECT_TRUE(box.isEnabled());
    EXPECT_NE(box.palette().color(QPalette::Base), disabled);
    cControlFunctions::SelectAllText(nullptr); // no box, nothing happens
}

TEST(ControlFunctions, FindItemData)
{
    QComboBox combo;
    combo.addItem("<N/A>");
    combo.addItem("Music", 7);
    combo.addItem("Jingles", 9);
    // Neither a row nor the -1 of a failed search, so finding 2 here proves it was written.
    int index = -5;
    EXPECT_EQ(cControlFunctions::FindItemData(&combo, 9, index), 2);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(cControlFunctions::FindItemData(&combo, 4), -1);
    QListWidget list;
    auto* item = new QListWidgetItem("x", &list);
    item->setData(Qt::UserRole, 3);
    EXPECT_EQ(cControlFunctions::FindItemData(&list, 3), 0);
    EXPECT_EQ(cControlFunctions::FindItemData(&list, 4), -1);
}

TEST(ControlFunctions, ComboCompletionFillsFromTheList)
{
    QComboBox combo;
    combo.setEditable(true);
    combo.addItems({"<N/A>", "Line 1 In", "Line 2 Out"});
    combo.lineEdit()->clear();
    // The first entry beginning with L is filled in. Only the part after the typed letter is
    // selected, so the next key replaces it.
    EXPECT_EQ(cControlFunctions::ComboCompletion(&combo, 'L', true), 0);
    EXPECT_EQ(combo.lineEdit()->text(), "Line 1 In");
    EXPECT_EQ(combo.lineEdit()->selectedText(), "ine 1 In");
    // With no entry to match, the key comes back unchanged.
    EXPECT_EQ(cControlFunctions::ComboCompletion(&combo, 'z', false), 'z');
    EXPECT_EQ(cControlFunctions::ComboCompletion(&combo, 8, true), 8);
}

TEST(ControlFunctions, ListExportWritesRowsAndQuotes)
{
    bftest::TempDataRoot root;
    QTreeWidget list;
    list.setColumnCount(2);
    list.setHeaderLabels({"Cart", "Title"});
    list.addTopLevelItem(new QTreeWidgetItem(QStringList{"123", "Spring, Sale"}));
    list.addTopLevelItem(new QTreeWidgetItem(QStringList{"124", "Say \"hi\""}));
    list.addTopLevelItem(new QTreeWidgetItem(QStringList{"125", "Plain"}));
    // The folder out is not made here, so the export has to create it.
    const QString path = root.File("out/list.csv");
    ASSERT_TRUE(cControlFunctions::ExportListView(&list, path, ",", false));
    // Fields holding the separator or a quote are quoted, with inner quotes doubled; Plain stays
    // bare.
    EXPECT_EQ(bftest::ReadFile(path), "Cart,Title\r\n123,\"Spring, Sale\"\r\n124,\"Say \"\"hi\"\"\"\r\n125,Plain\r\n");
    list.topLevelItem(2)->setSelected(true);
    ASSERT_TRUE(cControlFunctions::ExportListView(&list, path, "\t", true));
    // Only the selected row is written, still under the header.
    EXPECT_EQ(bftest::ReadFile(path), "Cart\tTitle\r\n125\tPlain\r\n");
    EXPECT_FALSE(cControlFunctions::ExportListView(&list, "", ",", false));
}
