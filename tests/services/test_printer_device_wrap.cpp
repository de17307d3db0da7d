// Texts wrapped to a width on the printer: every line fits, nothing is lost or reordered.
#include "services/cPrinterDevice.h"

#include "tests/support/TestEnvironment.h"

#include <QPrinter>
#include <gtest/gtest.h>

// Wraps several texts on a real PDF printer and measures each line with the same device. The root
// comes first so that it outlives the printer whose file lies in it, and the font size is set
// before anything is measured.
TEST(PrinterDeviceWrap, EveryLineFitsAndTheWordsStayWholeAndInOrder)
{
    bftest::TempDataRoot root;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(root.File("wrap.pdf"));
    cPrinterDevice dev(printer);
    ASSERT_TRUE(dev.Begin()) << dev.ErrorText().toStdString();
    dev.SetFontSize(12);
    // Widths are multiples of a measured word, so the cases hold whatever font the system
    // supplies.
    const double word = dev.TextWidth("Underrunning");
    struct Case {
        const char* name;
        QString text;
        double width;
        // A range, because the exact number of breaks depends on the font's metrics.
        int atLeast; // lines
        int atMost;
    };
    const Case cases[] = {
        {"fits", "Hour is missing", word * 3, 1, 1},
        {"empty", "", word, 1, 1},
        {"between words", "Hour is missing from the Scheduled Log", word * 1.5, 3, 6},
        {"its own line feeds", "Hour is missing\nHour only has 00:30:00", word * 10, 2, 2},
        {"a word wider than the column", "Underrunning Hours+Missing Items", word / 3, 6, 40},
    };
    for (const Case& c : cases) {
        const QStringList lines = dev.WrapTextToWidth(c.text, c.width);
        EXPECT_GE(lines.size(), c.atLeast) << c.name;
        EXPECT_LE(lines.size(), c.atMost) << c.name << ": " << lines.join(" | ").toStdString();
        for (const QString& line : lines)
            EXPECT_LE(dev.TextWidth(line), c.width) << c.name << ": '" << line.toStdString() << "'";
        // What was printed, read back without its breaks, is the text.
        QString back = c.text;
        // A break may swallow the space it falls on, so spaces and line feeds are dropped on both
        // sides before comparing.
        back.remove(' ').remove('\n');
        EXPECT_EQ(lines.join(QString()).remove(' '), back) << c.name;
    }
    dev.EndDoc();
}
