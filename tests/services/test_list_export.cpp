/*
 * Checks the exact bytes written when a QTreeWidget is exported as separated text, and what
 * happens when the export cannot start or breaks off. MakeList builds a small list, and Export
 * writes it to a file, expects success without messages and returns the bytes for comparison.
 * Tests of refusals and errors call the export directly and look at the recorded messages and the
 * wait cursor. FullDevice takes the place of a file to make a write fail at a chosen byte.
 */
#include "services/modErrors.h"
#include "services/modListExport.h"
#include "tests/services/fixtures/ServicesEnvironment.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

using bftest::ServicesEnvironment;

namespace {

// At most five rows are available. The first has outer blanks and double quotes in its title and
// the second an empty title, so the default two rows cover the special cells.
std::unique_ptr<QTreeWidget> MakeList(int rows = 2)
{
    auto list = std::make_unique<QTreeWidget>();
    list->setColumnCount(3);
    list->setHeaderLabels({"Cart", "Title", " Len"});
    // Without this mode, selecting a second row would drop the first.
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    const QStringList cells[] = {{"12", " Song \"One\" ", "3:20"}, {"13", "", "1:00"}, {"14", "C", "0:30"},
                                 {"15", "D", "0:40"}, {"16", "E", "0:50"}};
    // The list owns each item through the parent passed to the constructor.
    for (int i = 0; i < rows; ++i)
        new QTreeWidgetItem(list.get(), cells[i]);
    return list;
}

QByteArray Export(const QTreeWidget* list, const QString& separator, bool selectedOnly = false, bool positions = false,
                  const QVariantList& options = {})
{
    ServicesEnvironment env;
    const QString file = env.File("out.csv");
    EXPECT_TRUE(ExportListViewReport(list, file, separator, selectedOnly, positions, options));
    EXPECT_TRUE(env.Ui().Records().empty());
    return bftest::ReadFile(file);
}

} // namespace

// Texts are put in double quotes, so quotes inside them become single ones. Outer blanks are cut
// from cells but kept in headings, as " Len" shows. An empty cell gets no quotes, and the last
// line also ends in CR LF.
TEST(ExportListViewReport, CommaSeparatedBytes)
{
    auto list = MakeList();
    EXPECT_EQ(Export(list.get(), ","),
              QByteArray("\"Cart\",\"Title\",\" Len\"\r\n"
                         "\"12\",\"Song 'One'\",\"3:20\"\r\n"
                         "\"13\",,\"1:00\"\r\n"));
}

// With a tab no quotes are put around the texts, but inner double quotes are still replaced.
TEST(ExportListViewReport, TabSeparatedBytes)
{
    auto list = MakeList();
    EXPECT_EQ(Export(list.get(), "\t"), QByteArray("Cart\tTitle\t Len\r\n"
                                                   "12\tSong 'One'\t3:20\r\n"
                                                   "13\t\t1:00\r\n"));
}

TEST(ExportListViewReport, ColumnOptionsLeaveOutOrEmptyAColumn)
{
    auto list = MakeList();
    struct Case {
        QVariantList options;
        QByteArray expected;
    };
    // Options go by column, and missing ones count as 0. A 1 drops the column with the separator
    // after it, so leaving out the last column keeps the separator behind "Title". A 2 empties the
    // column but keeps its place, giving "Cart",," Len".
    const Case cases[] = {
        {{0, 0, 1}, "\"Cart\",\"Title\",\r\n\"12\",\"Song 'One'\",\r\n\"13\",,\r\n"},
        {{0, 2}, "\"Cart\",,\" Len\"\r\n\"12\",,\"3:20\"\r\n\"13\",,\"1:00\"\r\n"},
        {{1}, "\"Title\",\" Len\"\r\n\"Song 'One'\",\"3:20\"\r\n,\"1:00\"\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Export(list.get(), ",", false, false, c.options), c.expected);
}

TEST(ExportListViewReport, SelectedRowsAndDisplayOrder)
{
    auto list = MakeList(5);
    list->topLevelItem(1)->setSelected(true);
    list->topLevelItem(3)->setSelected(true);
    EXPECT_EQ(Export(list.get(), "\t", true), QByteArray("Cart\tTitle\t Len\r\n13\t\t1:00\r\n15\tD\t0:40\r\n"));

    // Moving the header section changes only the display order; the column numbers stay. With
    // positions on, Title comes last, so row 13 ends in a tab before its line end.
    list->header()->moveSection(2, 0);
    EXPECT_EQ(Export(list.get(), "\t", true, true), QByteArray(" Len\tCart\tTitle\r\n1:00\t13\t\r\n0:40\t15\tD\r\n"));
    EXPECT_EQ(Export(list.get(), "\t", true, false), QByteArray("Cart\tTitle\t Len\r\n13\t\t1:00\r\n15\tD\t0:40\r\n"))
        << "without positions the list order holds";
}

TEST(ExportListViewReport, NothingToExportWritesNothing)
{
    ServicesEnvironment env;
    auto list = MakeList(5);
    const QString file = env.File("out.csv");
    // Nothing is selected, so a list with five rows still has nothing to export.
    EXPECT_FALSE(ExportListViewReport(list.get(), file, ",", true));
    EXPECT_FALSE(ExportListViewReport(nullptr, file, ",", false));
    EXPECT_FALSE(ExportListViewReport(list.get(), QString(), ",", false));
    QTreeWidget empty;
    empty.setColumnCount(2);
    EXPECT_FALSE(ExportListViewReport(&empty, file, ",", false));
    // The checks have to come before the file is opened, or an empty file would be left behind.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(env.Ui().Records().empty());
}

TEST(ExportListViewReport, UnopenableFileIsReportedOnce)
{
    ServicesEnvironment env;
    auto list = MakeList();
    // The folders do not exist, so opening fails before a row is written.
    const QString file = env.File("no/such/folder/out.csv");
    EXPECT_FALSE(ExportListViewReport(list.get(), file, ",", false));
    ASSERT_EQ(env.Ui().Messages().size(), 1);
    EXPECT_TRUE(env.Ui().Messages()[0].startsWith("There was a problem opening the file " + file + " to export to"))
        << env.Ui().Messages()[0].toStdString();
    // The wait cursor has to be taken back on the error path too.
    EXPECT_FALSE(env.Ui().WaitCursor());
}

namespace {
// A device that takes a number of bytes and then fails every write.
class FullDevice : public QIODevice {
public:
    // Opens itself, because a QIODevice refuses writes until it is open.
    explicit FullDevice(qint64 room) : mRoom(room) { open(QIODevice::WriteOnly); }
    QByteArray written;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        // A write that does not fit is refused whole, so no part of a cell gets stored.
        if (size > mRoom) {
            setErrorString("No space left on device");
            return -1;
        }
        mRoom -= size;
        written.append(data, size);
        return size;
    }

private:
    qint64 mRoom;
};
} // namespace

TEST(ExportListViewReport, StopsAtTheFirstFailedWriteAndReportsOnce)
{
    ServicesEnvironment env;
    auto list = MakeList(5);
    // Room for the header line and the first cell of row 1.
    FullDevice device(QByteArray("\"Cart\",\"Title\",\" Len\"\r\n\"12\",").size());
    // The first cell and its separator use up the room exactly, so the next text, the title in
    // column 2, is the first to fail.
    EXPECT_FALSE(modListExport::ExportListViewReportTo(list.get(), device, ",", false));
    ASSERT_EQ(env.Ui().Messages().size(), 1);
    // The message carries this general error text and not the string that the device sets.
    EXPECT_EQ(env.Ui().Messages()[0], "There was a problem writing Column 2 from the Report to the file and the error's "
                                      "description was reported as : \n\n\"Device I/O error\"");
    EXPECT_EQ(device.written, QByteArray("\"Cart\",\"Title\",\" Len\"\r\n\"12\","));
    EXPECT_FALSE(env.Ui().WaitCursor());
    // The error state must be cleared once the failure is reported.
    EXPECT_EQ(Err().Number, 0);
}

TEST(ExportListViewReport, ReplacesAnOlderFileWhole)
{
    ServicesEnvironment env;
    auto list = MakeList();
    const QString file = env.File("out.csv");
    // The old content is longer than the new, so anything not cut off would show at the end.
    bftest::WriteFile(file, QByteArray(1000, 'x'));
    EXPECT_TRUE(ExportListViewReport(list.get(), file, "\t", false));
    EXPECT_EQ(bftest::ReadFile(file), QByteArray("Cart\tTitle\t Len\r\n12\tSong 'One'\t3:20\r\n13\t\t1:00\r\n"));
}
