/*
 * Checks the printing of a tree widget's rows as a table, from the arithmetic of margins and
 * columns up to the finished PDF. Most tests build a list, point a cPrinting at a file in a
 * temporary data root and call PrintListView. They then read the result from the operations the
 * device recorded, from the PDF's own text, or from the signals sent along the way. Handlers of
 * those signals can hide columns, force rows and change cell texts. The device and its layout stay
 * readable after the print, and the error text lasts beyond a call.
 */
#include "services/PrintLayout.h"
#include "services/cPrinterDevice.h"
#include "services/cPrinting.h"

#include "tests/support/CapturedStandardError.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QTimer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using Op = cPrinterDevice::Operation;

namespace {

// Cell texts carry their place counted from 1, so row 2, column 1 holds "R2C1". Columns beyond the
// given widths keep the widget's default width, and an empty list of widths leaves them all at it.
std::unique_ptr<QTreeWidget> MakeList(const QStringList& headers, const QList<int>& widthsPx, int rows)
{
    auto lvw = std::make_unique<QTreeWidget>();
    lvw->setColumnCount(headers.size());
    lvw->setHeaderLabels(headers);
    // Lets a test select several rows, which single selection would not allow.
    lvw->setSelectionMode(QAbstractItemView::MultiSelection);
    for (int c = 0; c < widthsPx.size(); ++c)
        lvw->setColumnWidth(c, widthsPx[c]);
    for (int r = 1; r <= rows; ++r) {
        QStringList cells;
        for (int c = 0; c < headers.size(); ++c)
            cells << QString("R%1C%2").arg(r).arg(c + 1);
        // The tree takes ownership of the item.
        lvw->addTopLevelItem(new QTreeWidgetItem(cells));
    }
    return lvw;
}

// Prints into a PDF file below the test's data root.
void PrintToPdf(cPrinting& printing, const QString& path)
{
    printing.Printer().setOutputFormat(QPrinter::PdfFormat);
    printing.Printer().setOutputFileName(path);
}

// Gives copies in the order they were drawn; page 0 means any page. The device must exist, so call
// this after a print.
std::vector<Op> OpsOf(const cPrinting& printing, Op::Kind kind, int page = 0)
{
    std::vector<Op> found;
    for (const Op& op : printing.Device()->Operations())
        if (op.kind == kind && (page == 0 || op.page == page))
            found.push_back(op);
    return found;
}

} // namespace

TEST(PrintLayout, PageMarginsFollowThePrinterResolution)
{
    struct Case {
        double width, tppx, tppy;
        qint32 left, right, textLeft, titleTop;
    };
    // The margins are counted in printer pixels and turned into twips: 20 pixels to the left
    // margin, 30 to the text and 10 down to the title. At 15 twips per pixel that is 300, 450 and
    // 150, and the right limit is the width less the left margin, 11000 - 300 = 10700.
    const Case cases[] = {
        {11000, 15, 15, 300, 10700, 450, 150},   // 96 dpi
        {11906, 1.2, 1.2, 24, 11882, 36, 12},    // 1200 dpi
        {11906, 2.4, 2.4, 48, 11858, 72, 24},    // 600 dpi
        {10000, 1.25, 1.25, 25, 9975, 38, 12},   // 1152 dpi: 12.5 rounds to 12, 37.5 to 38
    };
    for (const Case& c : cases) {
        const PrintLayout::tyPageLayout p = PrintLayout::PageLayout(c.width, c.tppx, c.tppy);
        EXPECT_EQ(p.leftMargin, c.left) << c.tppx;
        EXPECT_EQ(p.rightLimit, c.right) << c.tppx;
        EXPECT_EQ(p.textLeft, c.textLeft) << c.tppx;
        EXPECT_EQ(p.titleTop, c.titleTop) << c.tppx;
    }
    // Halves go to the even neighbour, so 2.5 goes down and 3.5 goes up.
    EXPECT_EQ(PrintLayout::RoundToLong(2.5), 2);
    EXPECT_EQ(PrintLayout::RoundToLong(3.5), 4);
    EXPECT_EQ(PrintLayout::RoundToLong(-2.5), -2);
}

// Checks that visible columns, each with its gap, are scaled together to fill the room from 450 to
// 10700. For widths 1000, 2000 and 500 the total with gaps of 60 is 3680, so the scale is 10250 /
// 3680, about 2.785. The columns then start at 450, 3402 and 9140, and the first may hold text
// 2785 wide.
TEST(PrintLayout, ColumnsAlwaysSpanTheTable)
{
    struct Case {
        QList<qint32> widths;
        qint16 lastVisible;
    };
    const Case cases[] = {
        {{1000, 2000, 500}, 3},           // narrower than the page: widened
        {{9000, 9000, 9000, 9000}, 4},    // wider: narrowed
        {{0, 3000, 3000}, 3},             // first column hidden
        {{3000, 3000, -5}, 2},            // last column hidden
        {{3000}, 1},
    };
    for (const Case& c : cases) {
        PrintLayout::tyColumnLayout layout;
        ASSERT_EQ(PrintLayout::LayoutColumns(c.widths, 60, 450, 10700, layout), PrintLayout::LayoutError::None);
        EXPECT_EQ(layout.lastVisible, c.lastVisible);
        EXPECT_NEAR(layout.rightEnd, 10700, 0.5);
        qint32 total = 0;
        // Hidden columns, of width 0 or less, add neither their width nor a gap.
        for (qint32 w : c.widths)
            total += w > 0 ? w + 60 : 0;
        EXPECT_EQ(layout.totalWidth, total);
        // The running position stays unrounded and is rounded just for each comparison, so
        // rounding errors do not add up across the columns.
        double x = 450;
        // The layout's arrays count columns from 1, while the list of widths counts from 0.
        for (int col = 1; col <= c.widths.size(); ++col) {
            if (c.widths[col - 1] <= 0) {
                EXPECT_EQ(layout.starts[col], 0) << col; // takes no room
                continue;
            }
            EXPECT_EQ(layout.starts[col], PrintLayout::RoundToLong(x)) << col;
            // The room for text leaves out the gap, though the gap is scaled as well.
            EXPECT_EQ(layout.allowed[col], PrintLayout::RoundToLong(c.widths[col - 1] * double(layout.scale))) << col;
            x += (c.widths[col - 1] + 60) * double(layout.scale);
        }
    }
    PrintLayout::tyColumnLayout layout;
    // With no visible column the total would be 0 and no scale could be formed, so this case has
    // its own error.
    EXPECT_EQ(PrintLayout::LayoutColumns({0, -1}, 60, 450, 10700, layout), PrintLayout::LayoutError::NoVisibleColumn);
    // 99 columns is the most the layout takes; one more is refused.
    EXPECT_EQ(PrintLayout::LayoutColumns(QList<qint32>(99, 100), 60, 450, 10700, layout), PrintLayout::LayoutError::None);
    EXPECT_EQ(PrintLayout::LayoutColumns(QList<qint32>(100, 100), 60, 450, 10700, layout),
              PrintLayout::LayoutError::TooManyColumns);
    // A column's rule stands in the middle of the gap before it: 1000 - 60 / 2 = 970.
    EXPECT_EQ(PrintLayout::ColumnRuleX(1000, 60), 970);
    EXPECT_EQ(PrintLayout::ProgressPercent(1, 3), 33);
    EXPECT_EQ(PrintLayout::ProgressPercent(1, 8), 12); // 12.5 rounds to even
}

// Reads the finished PDF back through pdftotext and compares it with the recorded operations. The
// 150 rows are enough for at least three pages, so the repeated header is tested on later pages as
// well as the first.
TEST(Printing, PdfPagesEachCarryTheHeaderRow)
{
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    bftest::TempDataRoot root;
    auto lvw = MakeList({"Cart", "Title", "Length"}, {60, 200, 80}, 150);
    const QString pdf = root.File("list.pdf");
    cPrinting printing;
    PrintToPdf(printing, pdf);
    printing.SetDrawVerticalLines(true);
    printing.SetDrawHorizontalLines(true);
    ASSERT_TRUE(printing.PrintListView(lvw.get(), "Audio Report", false)) << printing.GetLastError().toStdString();
    EXPECT_EQ(printing.GetLastError(), "");
    // When printing to a file, the printer's name is the path of that file.
    EXPECT_EQ(printing.PrinterName(), pdf);

    QProcess process;
    // The layout option keeps the columns side by side, so the three captions come out on one
    // line.
    process.start(pdftotext, {"-layout", pdf, "-"});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    // pdftotext ends each page with a form feed, so splitting leaves an empty last piece, which is
    // dropped before the pages are counted.
    QStringList pages = text.split(QChar('\f'));
    while (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    ASSERT_GE(pages.size(), 3);
    EXPECT_EQ(pages.size(), printing.Device()->Page());
    for (int p = 0; p < pages.size(); ++p) {
        const QString& page = pages[p];
        EXPECT_TRUE(page.contains(QRegularExpression("Cart\\s+Title\\s+Length"))) << "page " << p + 1;
        // The title belongs to the first page alone, while the captions return on each page.
        EXPECT_EQ(page.contains("Audio Report"), p == 0) << "page " << p + 1;
    }
    for (int r : {1, 75, 150})
        EXPECT_TRUE(text.contains(QString("R%1C2").arg(r))) << r;
    EXPECT_LT(text.indexOf("R1C1"), text.indexOf("R2C1"));

    // Later pages start with the header row at the very top, and no row is split.
    const std::vector<Op> texts = OpsOf(printing, Op::Text);
    const cPrinterDevice& dev = *printing.Device();
    for (int p = 2; p <= dev.Page(); ++p) {
        // Texts come in drawing order, so the first three on a later page must be the captions.
        const QStringList onPage = dev.TextsOnPage(p);
        ASSERT_GE(onPage.size(), 3);
        EXPECT_EQ(onPage.mid(0, 3), (QStringList{"Cart", "Title", "Length"}));
    }
    for (const Op& op : texts) {
        if (op.page > 1 && op.text == "Cart") {
            EXPECT_DOUBLE_EQ(op.y1, 0);
        }
        // A text that ends below the page's height would be cut by its lower edge.
        EXPECT_LE(op.y2, dev.ScaleHeight()) << op.text.toStdString();
    }
}

// Pins down the position, font and order of each text on a small page. Drawing order is the title,
// the two captions, then the cells row by row, which makes 1 + 2 + 4 = 7 texts, and the indexes
// below rely on it.
TEST(Printing, LayoutOfTheFirstPage)
{
    bftest::TempDataRoot root;
    auto lvw = MakeList({"A", "B"}, {100, 300}, 2);
    // The carriage return and the line feed each become a space, which is why the printed text has
    // two spaces between its words.
    lvw->topLevelItem(0)->setText(1, "two\r\nlines");
    cPrinting printing;
    PrintToPdf(printing, root.File("layout.pdf"));
    ASSERT_TRUE(printing.PrintListView(lvw.get(), "Title", false));
    const cPrinterDevice& dev = *printing.Device();
    const PrintLayout::tyPageLayout page = printing.PageLayout();
    const PrintLayout::tyColumnLayout& cols = printing.ColumnLayout();

    const std::vector<Op> texts = OpsOf(printing, Op::Text);
    ASSERT_EQ(texts.size(), 7u);
    const Op& title = texts[0];
    EXPECT_EQ(title.text, "Title");
    EXPECT_DOUBLE_EQ(title.x1, page.textLeft);
    EXPECT_DOUBLE_EQ(title.y1, 10 * dev.TwipsPerPixelY());
    EXPECT_DOUBLE_EQ(title.fontSize, 14);
    EXPECT_TRUE(title.bold);

    const Op& headerA = texts[1];
    EXPECT_EQ(headerA.text, "A");
    EXPECT_TRUE(headerA.bold);
    EXPECT_DOUBLE_EQ(headerA.fontSize, 12);
    // The distance below the title is 50 printer pixels, whereas the spacing around the rows below
    // is a fixed 60 twips.
    EXPECT_DOUBLE_EQ(headerA.y1, title.y2 + 50 * dev.TwipsPerPixelY());
    EXPECT_EQ(texts[2].text, "B");
    EXPECT_NEAR(texts[2].x1, cols.starts[2], 0.5);

    // The header rule, then each row one spacing below the line before.
    const std::vector<Op> lines = OpsOf(printing, Op::Line);
    // Column and row rules are off by default, which leaves the rule under the captions as the
    // only line.
    ASSERT_EQ(lines.size(), 1u);
    const double ruleY = headerA.y2 + 60;
    EXPECT_DOUBLE_EQ(lines[0].y1, ruleY);
    EXPECT_DOUBLE_EQ(lines[0].x1, page.leftMargin);
    EXPECT_DOUBLE_EQ(lines[0].x2, page.rightLimit);
    EXPECT_EQ(texts[3].text, "R1C1");
    EXPECT_FALSE(texts[3].bold);
    EXPECT_DOUBLE_EQ(texts[3].y1, ruleY + 60);
    EXPECT_DOUBLE_EQ(texts[3].x1, cols.starts[1]);
    EXPECT_EQ(texts[4].text, "two  lines");
    // The second row starts one spacing below the bottom of the first, just as the first starts
    // one spacing below the rule.
    EXPECT_DOUBLE_EQ(texts[5].y1, texts[3].y2 + 60);
    // Column widths are turned into twips at 15 to a screen pixel, so 100 pixels give 1500. The
    // margins use the printer's own pixel size instead, as the last check shows.
    EXPECT_EQ(cols.widths[1], 1500);
    EXPECT_EQ(cols.widths[2], 4500);
    EXPECT_EQ(page.leftMargin, PrintLayout::RoundToLong(20 * dev.TwipsPerPixelX()));
}

// Follows the progress signal and the choice of rows. Each printed row is preceded by a report,
// and a last one gives 100. The percentage sets the lines printed so far against all rows of the
// list and not against the selected ones: with two of four rows chosen it reads 0, then 1 / 4 =
// 25, then jumps to 100.
TEST(Printing, ProgressAndRowChoice)
{
    bftest::TempDataRoot root;
    auto lvw = MakeList({"A"}, {100}, 4);
    lvw->topLevelItem(1)->setSelected(true);
    lvw->topLevelItem(3)->setSelected(true);
    struct Case {
        bool selectedOnly;
        // Rows count from 1, so 0 forces none.
        int forcedRow; // a row the handler prints whatever its selection
        std::vector<int> percents;
        QStringList rows;
    };
    const Case cases[] = {
        {false, 0, {0, 25, 50, 75, 100}, {"R1C1", "R2C1", "R3C1", "R4C1"}},
        {true, 0, {0, 25, 100}, {"R2C1", "R4C1"}},
        {true, 1, {0, 25, 50, 100}, {"R1C1", "R2C1", "R4C1"}},
    };
    for (const Case& c : cases) {
        cPrinting printing;
        PrintToPdf(printing, root.File("p.pdf"));
        std::vector<int> percents;
        std::vector<qint32> linesSeen;
        QObject::connect(&printing, &cPrinting::PrintProgress, [&](QTreeWidget* l, qint16 percent, qint32 lines) {
            EXPECT_EQ(l, lvw.get());
            percents.push_back(percent);
            linesSeen.push_back(lines);
        });
        // printIt arrives by reference, already set by the selection. The signal is sent for
        // unselected rows too, which is how a handler can add row 1.
        QObject::connect(&printing, &cPrinting::CheckPrintRow, [&](QTreeWidget*, qint16 row, bool& printIt, qint32) {
            if (row == c.forcedRow)
                printIt = true;
        });
        ASSERT_TRUE(printing.PrintListView(lvw.get(), "T", c.selectedOnly));
        EXPECT_EQ(percents, c.percents) << c.selectedOnly << c.forcedRow;
        EXPECT_EQ(linesSeen.back(), c.rows.size());
        // The first two texts, the title and the caption, are skipped to leave the cells.
        EXPECT_EQ(printing.Device()->TextsOnPage(1).mid(2), c.rows);
    }
}

// A handler hides the outer columns of four by setting their width to 0. The rest are laid out as
// if the hidden ones were not there, so column 2 starts at the text margin and column 3 counts as
// the last visible one.
TEST(Printing, HiddenColumnsTakeNoRoomAndGetNoRules)
{
    bftest::TempDataRoot root;
    auto lvw = MakeList({"Hidden", "B", "C", "LastHidden"}, {100, 100, 100, 100}, 1);
    cPrinting printing;
    PrintToPdf(printing, root.File("h.pdf"));
    printing.SetPrintColumnLines(true);
    std::vector<int> cellColumns;
    QObject::connect(&printing, &cPrinting::CheckColWidth, [](QTreeWidget*, qint16 col, qint32& width) {
        // The width is offered in twips, 100 pixels * 15, before any scaling to the page.
        EXPECT_EQ(width, 1500);
        if (col == 1 || col == 4)
            width = 0;
    });
    QObject::connect(&printing, &cPrinting::CheckPrintCell,
                     [&](QTreeWidget*, qint16, qint16 col, QString& text, qint32) {
                         // Hidden columns are skipped before the cell signal is sent, so only 2
                         // and 3 are seen. The text is passed by reference, and what the handler
                         // leaves in it is printed.
                         cellColumns.push_back(col);
                         if (col == 3)
                             text = "changed";
                     });
    ASSERT_TRUE(printing.PrintListView(lvw.get(), "T", false));
    EXPECT_EQ(cellColumns, (std::vector<int>{2, 3}));
    EXPECT_EQ(printing.Device()->TextsOnPage(1), (QStringList{"T", "B", "C", "R1C2", "changed"}));
    const PrintLayout::tyPageLayout page = printing.PageLayout();
    const PrintLayout::tyColumnLayout& cols = printing.ColumnLayout();
    EXPECT_EQ(cols.starts[2], page.textLeft);
    EXPECT_EQ(cols.lastVisible, 3);

    // Vertical rules: one per visible column, and the right border with the last one.
    std::vector<double> verticals;
    // A vertical rule has equal x at both ends, which leaves out the rule under the captions.
    for (const Op& op : OpsOf(printing, Op::Line))
        if (op.x1 == op.x2)
            verticals.push_back(op.x1);
    // The 30 is half the column gap of 60. Three lines in all also show that a rule is not drawn
    // anew for each row.
    EXPECT_EQ(verticals, (std::vector<double>{cols.starts[2] - 30.0, cols.starts[3] - 30.0, double(page.rightLimit)}));
}

// Prints a list without rows and with both kinds of rules on. The header row is then framed by one
// box, and the vertical rules must share the box's top and bottom.
TEST(Printing, BothRulesFrameTheHeaderRow)
{
    bftest::TempDataRoot root;
    auto lvw = MakeList({"A", "B"}, {100, 100}, 0);
    cPrinting printing;
    PrintToPdf(printing, root.File("e.pdf"));
    printing.SetDrawVerticalLines(true);
    printing.SetDrawHorizontalLines(true);
    std::vector<int> percents;
    QObject::connect(&printing, &cPrinting::PrintProgress,
                     [&](QTreeWidget*, qint16 percent, qint32 lines) { percents.push_back(percent * 1000 + lines); });
    ASSERT_TRUE(printing.PrintListView(lvw.get(), "Empty", false));
    EXPECT_EQ(percents, std::vector<int>{100000}); // once, 100 with no rows
    const std::vector<Op> boxes = OpsOf(printing, Op::Box);
    ASSERT_EQ(boxes.size(), 1u);
    const std::vector<Op> lines = OpsOf(printing, Op::Line);
    ASSERT_EQ(lines.size(), 3u); // two column rules and the right border, down to the header rule
    for (const Op& l : lines) {
        EXPECT_DOUBLE_EQ(l.y1, boxes[0].y1);
        EXPECT_DOUBLE_EQ(l.y2, boxes[0].y2);
    }
    EXPECT_EQ(printing.Device()->Page(), 1);
}

// Checks that a cell of spaces alone draws no text and that the bold of the first cell does not
// reach the third. The title, three captions and two cells make the six texts expected.
TEST(Printing, BlankCellKeepsTheBoldOfThePreviousCell)
{
    bftest::TempDataRoot root;
    auto lvw = MakeList({"A", "B", "C"}, {100, 100, 100}, 1);
    QTreeWidgetItem* item = lvw->topLevelItem(0);
    QFont bold;
    bold.setBold(true);
    item->setFont(0, bold);
    // Spaces alone count as blank, so the cell leaves no entry among the recorded texts.
    item->setText(1, "   ");
    cPrinting printing;
    PrintToPdf(printing, root.File("b.pdf"));
    ASSERT_TRUE(printing.PrintListView(lvw.get(), "T", false));
    const std::vector<Op> texts = OpsOf(printing, Op::Text);
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[4].text, "R1C1");
    EXPECT_TRUE(texts[4].bold);
    EXPECT_EQ(texts[5].text, "R1C3");
    EXPECT_FALSE(texts[5].bold);
}

// Puts a long text into a column only 30 pixels wide and checks that it runs over several lines in
// the same column. None of the lines may be shortened with dots.
TEST(Printing, LongTextWrapsWithinItsColumn)
{
    bftest::TempDataRoot root;
    auto lvw = MakeList({"Narrow", "Wide"}, {30, 600}, 1);
    const QString title = QString("A very long title that cannot fit ").repeated(3).trimmed();
    lvw->topLevelItem(0)->setText(0, title);
    cPrinting printing;
    PrintToPdf(printing, root.File("l.pdf"));
    ASSERT_TRUE(printing.PrintListView(lvw.get(), "T", false));
    const std::vector<Op> texts = OpsOf(printing, Op::Text);
    const PrintLayout::tyColumnLayout& cols = printing.ColumnLayout();
    // The title and the two captions, then the cell's lines and the second column's cell.
    ASSERT_GT(texts.size(), 5u);
    QStringList lines;
    // Starts after the title and both captions and stops before the last text, which is the second
    // column's cell.
    for (size_t i = 3; i + 1 < texts.size(); ++i) {
        const Op& line = texts[i];
        EXPECT_FALSE(line.text.endsWith("...")) << line.text.toStdString();
        // One twip of tolerance covers the rounding of the column's width.
        EXPECT_LE(line.x2 - line.x1, cols.allowed[1] + 1) << line.text.toStdString();
        EXPECT_NEAR(line.x1, cols.starts[1], 1) << line.text.toStdString();
        lines << line.text.trimmed();
    }
    EXPECT_GT(lines.size(), 1);
    // A word wider than the column is broken inside it: every character is there, in order.
    EXPECT_EQ(lines.join(QString()).remove(' ').toStdString(), QString(title).remove(' ').toStdString());
    EXPECT_EQ(texts.back().text, "R1C2");
}

// Runs failures and a success through one object to show how long an error text lasts. A missing
// list fails without touching the text, another failure replaces it, and a successful print clears
// it.
TEST(Printing, FailuresLeaveTheirReason)
{
    bftest::TempDataRoot root;
    cPrinting printing;
    PrintToPdf(printing, root.File("f.pdf"));
    EXPECT_FALSE(printing.PrintListView(nullptr, "T", false));
    EXPECT_EQ(printing.GetLastError(), "");

    auto hidden = MakeList({"A"}, {100}, 1);
    // Hiding the only column leaves nothing to scale, which is reported as a division by zero.
    hidden->setColumnHidden(0, true);
    EXPECT_FALSE(printing.PrintListView(hidden.get(), "T", false));
    EXPECT_EQ(printing.GetLastError(), "Division by zero");
    EXPECT_FALSE(printing.PrintListView(nullptr, "T", false));
    EXPECT_EQ(printing.GetLastError(), "Division by zero"); // kept from the earlier failure

    QStringList many;
    for (int c = 1; c <= 100; ++c)
        many << QString::number(c);
    auto wide = MakeList(many, {}, 1);
    // Starts as true so that the check shows the failing call itself setting it to false.
    bool printed = true;
    // A list of 100 columns is one beyond what the layout takes.
    EXPECT_FALSE(printing.PrintListView(wide.get(), "T", false, printed));
    EXPECT_FALSE(printed);
    EXPECT_EQ(printing.GetLastError(), "Subscript out of range");

    auto fine = MakeList({"A"}, {100}, 1);
    EXPECT_TRUE(printing.PrintListView(fine.get(), "T", false, printed));
    EXPECT_TRUE(printed);
    EXPECT_EQ(printing.GetLastError(), "");

    cPrinting unwritable;
    PrintToPdf(unwritable, root.File("no/such/folder/x.pdf"));
    EXPECT_FALSE(unwritable.PrintListView(fine.get(), "T", false));
    EXPECT_FALSE(unwritable.GetLastError().isEmpty());
}

// A station's year of plays is longer than the older platform's 16-bit row counter: every
// row number is reached and the selected rows print, however far down the list they are.
TEST(Printing, AListOfAnyLengthPrints)
{
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    bftest::TempDataRoot root;
    // The list starts empty and gets its rows in one call below, which costs far less than adding
    // 33000 one at a time.
    auto lvw = MakeList({"Cart", "Name"}, {60, 200}, 0);
    QList<QTreeWidgetItem*> items;
    for (int r = 1; r <= 33000; ++r)
        items.append(new QTreeWidgetItem(QStringList{QString::number(r), QString("Row%1").arg(r)}));
    lvw->addTopLevelItems(items);
    // The largest signed 16-bit number is 32767, so row 32768 is the first beyond it; the others
    // lie near the start, in the middle and at the very end.
    const QList<int> selected = {2, 17000, 32768, 33000};
    for (int r : selected)
        lvw->topLevelItem(r - 1)->setSelected(true);
    cPrinting printing;
    qint32 lastRow = 0;
    QObject::connect(&printing, &cPrinting::CheckPrintRow, [&](QTreeWidget*, qint32 row, bool&, qint32) { lastRow = row; });
    ASSERT_TRUE(printing.PrintListView(lvw.get(), "Adverts Report", true)) << printing.GetLastError().toStdString();
    EXPECT_EQ(lastRow, 33000);
    QProcess process;
    process.start(pdftotext, {printing.PrinterName(), "-"});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    // The word boundaries keep a search for Row2 from being satisfied by a longer number that
    // begins with 2.
    for (int r : selected)
        EXPECT_TRUE(text.contains(QRegularExpression(QString("\\bRow%1\\b").arg(r)))) << r << "\n" << text.toStdString();
    // Neither the title nor the captions contain "Row", so the count is the number of printed
    // rows.
    EXPECT_EQ(text.count("Row"), selected.size()) << "only the selected rows:\n" << text.toStdString();
}

// A print that fails, before its first page or in its middle, leaves no file that would pass
// for the printout, and the message says why.
TEST(Printing, AFailedPrintLeavesNoFileAndSaysWhy)
{
    bftest::TempDataRoot root;
    QStringList many;
    for (int c = 1; c <= 100; ++c)
        many << QString::number(c);
    struct Case {
        const char* name;
        // An assertion inside such a function leaves the function alone and not the whole test.
        std::function<void()> setUp;
        std::unique_ptr<QTreeWidget> list;
        QString why; // in the message after the file's name
    };
    // The order matters: the first case puts a file where the folder should be, and the second
    // removes it so that the folder can be made.
    Case cases[] = {
        {"Printouts cannot be written (a file holds its name)",
         [&] { ASSERT_TRUE(bftest::WriteFile(root.File("Printouts"), "not a folder")); },
         MakeList({"A"}, {100}, 3), "cannot be written in the folder " + root.File("Printouts")},
        {"a list the print cannot lay out, found after the file was begun",
         [&] { QFile::remove(root.File("Printouts")); },
         MakeList(many, {}, 3), "Subscript out of range"},
    };
    // Taken by reference because a case owns its list through a unique_ptr and cannot be copied.
    for (Case& c : cases) {
        c.setUp();
        cPrinting printing;
        // Must exist before the print starts, so that it catches what is written during it.
        bftest::CapturedStandardError err;
        EXPECT_FALSE(printing.PrintListView(c.list.get(), "Adverts Report", false)) << c.name;
        // The message is the user's; the painter's own complaint does not reach standard error.
        const QByteArray written = err.Text();
        EXPECT_FALSE(written.contains("QPainter")) << c.name << ": " << written.toStdString();
        const QString file = printing.PrinterName();
        // With no output file set, the print names its own file, from the list's title, in the
        // Printouts folder.
        EXPECT_TRUE(file.startsWith(root.File("Printouts/Adverts Report "))) << c.name << ": " << file.toStdString();
        EXPECT_FALSE(QFileInfo::exists(file)) << c.name << ": the half-printed file is left";
        // In the first case Printouts is a plain file, so only the second has a folder whose
        // contents can be checked.
        if (QFileInfo(root.File("Printouts")).isDir()) {
            EXPECT_TRUE(QDir(root.File("Printouts")).entryList(QDir::Files).isEmpty()) << c.name;
        }
        const QString said = printing.ProblemText("Adverts Report");
        EXPECT_TRUE(said.startsWith("There was a problem printing your Adverts Report on " + file + ": ")) << c.name;
        EXPECT_TRUE(said.contains(c.why)) << c.name << ": " << said.toStdString();
    }
}

// Each setting has two names for one value: header and title font, text and main font, column gap
// and spacing, and the rules as print or draw settings. The defaults come first; then each value
// is set by one name and read by the other, which would fail if the two were stored apart.
TEST(Printing, BothNamesOfEachSetting)
{
    cPrinting printing;
    EXPECT_EQ(printing.HeaderFont().pointSize(), 14);
    EXPECT_TRUE(printing.TitleFont().bold());
    EXPECT_TRUE(printing.TitleFont().underline());
    EXPECT_EQ(printing.TextFont().pointSize(), 12);
    EXPECT_FALSE(printing.MainFont().bold());
    EXPECT_EQ(printing.ColumnGap(), 60);
    EXPECT_FALSE(printing.PrintColumnLines());
    EXPECT_FALSE(printing.PrintRowLines());

    QFont f;
    f.setPointSize(9);
    printing.SetTitleFont(f);
    printing.SetTextFont(f);
    printing.SetColumnGap(90);
    printing.SetPrintColumnLines(true);
    printing.SetPrintRowLines(true);
    EXPECT_EQ(printing.HeaderFont().pointSize(), 9);
    EXPECT_EQ(printing.MainFont().pointSize(), 9);
    EXPECT_EQ(printing.ColumnSpacing(), 90);
    EXPECT_TRUE(printing.DrawVerticalLines());
    EXPECT_TRUE(printing.DrawHorizontalLines());
}

TEST(Printing, PrinterIsChosenThroughTheUiService)
{
    bftest::TempDataRoot root;
    // Queues the answer false for the next choice of a printer, so no dialog is needed and
    // ChoosePrinter hands back that refusal.
    root.Ui().QueuePrinter(false);
    cPrinting printing;
    EXPECT_FALSE(printing.ChoosePrinter("Print Report", "Report"));
    ASSERT_EQ(root.Ui().Records().size(), 1u);
    EXPECT_EQ(root.Ui().Records()[0].kind, "ChoosePrinter");
}

// Runs only where no printer is installed. The print then makes its own PDF, named after the
// title, with the colon turned into an underscore because some file systems do not allow it in a
// name.
TEST(Printing, WithoutAPrinterTheListBecomesAPdfFile)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "this system has a printer";
    bftest::TempDataRoot root;
    auto lvw = MakeList({"A"}, {100}, 3);
    cPrinting printing;
    ASSERT_TRUE(printing.PrintListView(lvw.get(), "Play Logs: Report", false)) << printing.GetLastError().toStdString();
    const QString file = printing.PrinterName();
    EXPECT_TRUE(file.startsWith(root.File("Printouts/Play Logs_ Report "))) << file.toStdString();
    EXPECT_TRUE(file.endsWith(".pdf"));
    EXPECT_GT(QFileInfo(file).size(), 0);
}

namespace {

// A row that holds no texts of its own and gives them through data(), as a long list's
// rows do that read their cells from elsewhere.
class DataOnlyRow : public QTreeWidgetItem {
public:
    // The base class is given no texts, so whatever is shown or printed has to come through
    // data().
    explicit DataOnlyRow(QStringList cells, bool bold = false)
        : QTreeWidgetItem(UserType), mCells(std::move(cells)), mBold(bold)
    {
    }
    // Other roles, columns outside the list and the font of a row that is not bold fall through to
    // the base class, which holds nothing for them here.
    QVariant data(int column, int role) const override
    {
        if (column >= 0 && column < mCells.size()) {
            if (role == Qt::DisplayRole)
                return mCells[column];
            if (role == Qt::FontRole && mBold) {
                QFont font;
                font.setBold(true);
                return font;
            }
        }
        return QTreeWidgetItem::data(column, role);
    }

private:
    QStringList mCells;
    bool mBold;
};

// Gives the text of a PDF, or an empty string when the converter could not be started. Callers
// notice this because the texts they look for are then absent.
QString PdfText(const QString& pdftotext, const QString& file)
{
    QProcess process;
    process.start(pdftotext, {file, "-"});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// Whatever kind of row holds a list's texts, the print shows what the list shows.
TEST(Printing, EveryKindOfRowPrintsWhatTheListShows)
{
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    bftest::TempDataRoot root;
    struct Case {
        const char* kind;
        // Makes a new row on each call; the caller hands it to a tree, which then owns it.
        std::function<QTreeWidgetItem*()> make;
        QStringList printed;
        bool bold;
    };
    const Case cases[] = {
        {"texts of its own", [] { return new QTreeWidgetItem(QStringList{"101", "Spring Sale", "0:30"}); },
         {"101", "Spring Sale", "0:30"}, false},
        {"fewer texts than columns", [] { return new QTreeWidgetItem(QStringList{"102"}); }, {"102"}, false},
        {"texts given through data()", [] { return new DataOnlyRow({"103", "Summer Sale", "0:20"}); },
         {"103", "Summer Sale", "0:20"}, false},
        {"bold given through data()", [] { return new DataOnlyRow({"104", "Autumn Sale", "0:10"}, true); },
         {"104", "Autumn Sale", "0:10"}, true},
    };
    for (const Case& c : cases) {
        auto lvw = MakeList({"Cart", "Title", "Length"}, {60, 200, 80}, 0);
        lvw->addTopLevelItem(c.make());
        cPrinting printing;
        ASSERT_TRUE(printing.PrintListView(lvw.get(), "Play Logs Report", false)) << c.kind;
        const QString text = PdfText(pdftotext, printing.PrinterName());
        for (const QString& cell : c.printed)
            EXPECT_TRUE(text.contains(cell)) << c.kind << ": " << cell.toStdString() << " in\n" << text.toStdString();
        // Looks at texts that match a whole cell. The captions are left out because they are bold
        // in every case.
        for (const Op& op : OpsOf(printing, Op::Text))
            if (c.printed.contains(op.text) && op.text != "Cart" && op.text != "Title" && op.text != "Length") {
                EXPECT_EQ(op.bold, c.bold) << c.kind << ": " << op.text.toStdString();
            }
    }
}

// A cell wider than its column, even at the smallest type, is printed whole over several
// lines of its row rather than cut short; the next row starts below its last line.
TEST(Printing, ACellTooLongForItsColumnWrapsWhole)
{
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    bftest::TempDataRoot root;
    auto lvw = MakeList({"Time", "Notes", "Computer"}, {80, 120, 80}, 0);
    const QString notes = "Scheduled the adverts of the whole week for the breakfast show and the drive time "
                          "breaks, with the spring campaign moved to the mornings";
    lvw->addTopLevelItem(new QTreeWidgetItem(QStringList{"09:00", notes, "STUDIO1"}));
    lvw->addTopLevelItem(new QTreeWidgetItem(QStringList{"09:05", "short", "STUDIO2"}));
    cPrinting printing;
    ASSERT_TRUE(printing.PrintListView(lvw.get(), "Velmora Directory - History", false));
    const QString text = PdfText(pdftotext, printing.PrinterName());
    EXPECT_FALSE(text.contains("...")) << text.toStdString();
    // simplified() turns line breaks and runs of spaces into single spaces, so the wrapped lines
    // join up to the original sentence again.
    EXPECT_TRUE(text.simplified().contains(notes)) << text.toStdString();
    // Every line of the cell stays in its column, and the next row is below them all.
    const auto& cols = printing.ColumnLayout();
    double lowest = 0;
    int lines = 0;
    double nextRow = 0;
    for (const Op& op : OpsOf(printing, Op::Text)) {
        // A line of the wrapped cell is known by being part of the sentence. Very short texts are
        // left out, since they could match by chance.
        if (notes.contains(op.text) && op.text.size() > 3) {
            ++lines;
            EXPECT_LE(op.x2 - op.x1, cols.allowed[2] + 1) << op.text.toStdString();
            lowest = std::max(lowest, op.y2);
        }
        if (op.text == "09:05")
            nextRow = op.y1;
    }
    EXPECT_GT(lines, 1);
    // nextRow stays 0 if the second row is never drawn, and this check then fails as well.
    EXPECT_GE(nextRow, lowest);
}

// The print dialog shows as its output file the file the print writes, and that file is
// the one written and named.
TEST(Printing, ThePrintDialogShowsTheFileThePrintWrites)
{
    bftest::TempDataRoot root;
    auto previous = platform::CurrentUi();
    platform::InstallUi(std::make_shared<platform::QtUiService>());
    auto lvw = MakeList({"A"}, {100}, 3);
    QString shown;
    bool readOnly = false;
    bool found = false;
    // Tries again every 20 milliseconds until a print dialog is the active modal window.
    std::function<void()> answer = [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(20, answer);
            return;
        }
        // "filename" is the object name of the output file field in Qt's own print dialog.
        if (auto* file = dialog->findChild<QLineEdit*>("filename")) {
            found = true;
            shown = file->text();
            readOnly = file->isReadOnly();
        }
        // Accepts even when the field was not found, or the dialog would stay open and the test
        // would hang.
        dialog->accept();
    };
    QTimer::singleShot(0, answer);
    cPrinting printing;
    const bool chosen = printing.ChoosePrinter("Print Play Logs Report", "Play Logs Report");
    // Put back before the assertions, which leave the test at once and would keep the real dialogs
    // installed for later tests.
    platform::InstallUi(previous);
    ASSERT_TRUE(chosen);
    ASSERT_TRUE(found) << "the dialog has no output file field";
    EXPECT_TRUE(shown.startsWith(root.File("Printouts/Play Logs Report "))) << shown.toStdString();
    EXPECT_TRUE(readOnly);
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        return; // the dialog chose a printer: nothing is written to a file
    ASSERT_TRUE(printing.PrintListView(lvw.get(), "Play Logs Report", false)) << printing.GetLastError().toStdString();
    EXPECT_EQ(printing.PrinterName(), shown);
    EXPECT_GT(QFileInfo(shown).size(), 0);
}

// Where the print's file cannot be written, the print dialog is not shown to refuse it and ask
// for a file that cannot be typed there: the print goes on, fails and says why.
TEST(Printing, AFileThatCannotBeWrittenIsNotOfferedByTheDialog)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "a printer is installed: the dialog starts on it";
    bftest::TempDataRoot root;
    // A plain file with the folder's name keeps the folder from being made, so the print has
    // nowhere to write.
    ASSERT_TRUE(bftest::WriteFile(root.File("Printouts"), "not a folder"));
    auto previous = platform::CurrentUi();
    platform::InstallUi(std::make_shared<platform::QtUiService>());
    bool shown = false;
    QTimer watch;
    // Closes any modal window it finds, so an unwanted dialog fails the test instead of blocking
    // it. The timer fires only while events are processed, as they are inside an open dialog.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* dialog = QApplication::activeModalWidget()) {
            shown = true;
            dialog->close();
        }
    });
    watch.start(20);
    cPrinting printing;
    // Gives true without showing anything, which leaves it to the print itself to fail and give
    // the reason.
    const bool chosen = printing.ChoosePrinter("Print Play Logs Report", "Play Logs Report");
    auto lvw = MakeList({"A"}, {100}, 3);
    const bool printed = printing.PrintListView(lvw.get(), "Play Logs Report", false);
    watch.stop();
    platform::InstallUi(previous);
    EXPECT_TRUE(chosen);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(printed);
    EXPECT_TRUE(printing.ProblemText("Play Logs Report").contains("cannot be written in the folder " + root.File("Printouts")))
        << printing.ProblemText("Play Logs Report").toStdString();
}
