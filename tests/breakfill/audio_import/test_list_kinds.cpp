// One list of each kind, loaded and imported: the rows whose cart is fine are imported, every
// other row gives its "Couldn't import" line and takes nothing with it.
#include "tests/breakfill/audio_import/fixtures/ImportFixtures.h"
#include "tests/breakfill/audio_import/fixtures/XlsWriter.h"

#include <QDir>
#include <algorithm>
#include <gtest/gtest.h>

using importtest::TonePcm;

namespace {

// One row of the list under test. cart is text rather than a number so that an empty string can
// stand for a missing cut ID; the XLS branch of the first test tells the two apart by looking at
// its first character.
struct ListRow {
    const char* file;
    const char* cart;
    const char* title;
};
// A good row, a row without a cut ID, one whose cart holds audio already, one with cart 0.
const ListRow kRows[] = {
    {"a.wav", "12", "Good One"},
    {"b.wav", "", "No Cut"},
    {"song.wav", "50", "Cart Taken"},
    {"zero.wav", "0", "Cart Zero"},
};

// Nothing is quoted or escaped, so neither the titles nor the folder path may contain the
// separator. The first literal on each line is wrapped in QByteArray because adding a char to a
// plain literal would move the pointer instead of appending.
QByteArray delimited(const QString& in, char sep)
{
    QByteArray text = QByteArray("Title") + sep + "CutID" + sep + "FileName\r\n";
    for (const ListRow& r : kRows)
        text += QByteArray(r.title) + sep + r.cart + sep + (in + "/" + r.file).toUtf8() + "\r\n";
    return text;
}

// Here the folder and the file name travel separately: fileName holds "a.wav" and the Location
// path holds the folder, whereas the other kinds give one full path. A row without a cut ID still
// gets an ID attribute, but an empty one.
QByteArray selector(const QString& in)
{
    QByteArray text = "<?xml version=\"1.0\"?>\n<Selector>\n";
    for (const ListRow& r : kRows)
        text += QByteArray("<s:Song title=\"") + r.title + "\" ID=\"" + r.cart + "\"><m:Media fileName=\"" + r.file +
                "\"><m:Location path=\"" + in.toUtf8() + "\"/></m:Media></s:Song>\n";
    return text + "</Selector>\n";
}

} // namespace

TEST(ListKinds, EachKindImportsItsGoodRowsAndNamesEveryBadOne)
{
    struct Case {
        const char* name;
        const char* listName;
        int answers; // Yes to each question the list asks (the sheet, the XML locations)
    };
    for (const Case& c : {Case{"comma-separated", "list.csv", 0}, Case{"tab-separated", "list.tsv", 0},
                          Case{"workbook", "list.xls", 1}, Case{"music scheduler", "list.xml", 1}}) {
        SCOPED_TRACE(c.name);
        bftest::TempDataRoot root;
        // Declared after root, so it is destroyed before the temporary folder it was built on.
        importtest::Wall w{root};
        const QString in = root.File("in");
        QDir().mkpath(in);
        // Every row gets a real WAV file, the failing ones too, so that only the cart can be the
        // reason a row is refused.
        for (const ListRow& r : kRows)
            ASSERT_TRUE(importtest::WriteWav(in + "/" + r.file, 8000, 1, TonePcm(8000, 1, 1.0, 300)));
        // Made with 3.0 where the listed files use 1.0, so the length check at the end can tell
        // the old audio from song.wav.
        ASSERT_TRUE(importtest::WriteWav(root.File("old.wav"), 8000, 1, TonePcm(8000, 1, 3.0, 500)));
        w.PutCart("50", "Already Here", root.File("old.wav"));
        const qint32 oldLength = w.Audio->HardDiskItem("50", 3)->Length();
        w.Start(0);

        const QString list = root.File(c.listName);
        const QString kind = QString(c.listName).section('.', 1);
        if (kind == "csv" || kind == "tsv") {
            ASSERT_TRUE(bftest::WriteFile(list, delimited(in, kind == "csv" ? ',' : '\t')));
        } else if (kind == "xls") {
            std::vector<std::vector<QVariant>> rows{{QVariant("Title"), QVariant("Cut"), QVariant("Filename")}};
            // The cart goes in as a number, "12" as 12.0, and the summary must still show "12". An
            // empty cart becomes a null QVariant, not 0, which keeps "No Cut" distinct from "Cart
            // Zero".
            for (const ListRow& r : kRows)
                rows.push_back({QVariant(r.title), *r.cart ? QVariant(QString(r.cart).toDouble()) : QVariant(),
                                QVariant(in + "/" + r.file)});
            ASSERT_TRUE(importtest::WriteXls(list, {{"Carts", rows}}));
        } else {
            ASSERT_TRUE(bftest::WriteFile(list, selector(in)));
        }
        // The answers have to be queued before LoadListFile, which is where the questions come up.
        for (int i = 0; i < c.answers; ++i)
            root.Ui().QueueAnswer(platform::vbYes);
        cImportAudioWizard& z = *w.Wizard;
        z.LoadListFile(list);
        ASSERT_EQ(z.lvwFiles.Count(), 4);
        // The row's index comes from its distance to the first element, so Rows() must give the
        // same contiguous storage on each call. Rows are expected in kRows order.
        for (const tyImportRow& r : z.lvwFiles.Rows())
            EXPECT_EQ(r.Cell("TITLE"), QString(kRows[&r - &z.lvwFiles.Rows()[0]].title));

        z.HDRefs = cImportAudioWizard::UseCutIDs;
        z.chkHDRefOffset = false;
        // False is expected although row 0 is fine: the bad rows stay in the summary, and
        // StartImport is still run to import the good one.
        EXPECT_FALSE(z.BuildImportSummary(false));
        ASSERT_EQ(z.lvwSummary.Count(), 4);
        EXPECT_EQ(z.lvwSummary.Rows()[0].Cell("DEST"), "12");
        EXPECT_FALSE(z.lvwSummary.Rows()[0].Problem);
        z.StartImport();

        EXPECT_TRUE(z.txtResults.contains("Couldn't import " + in + "/b.wav because no cart number was specified"))
            << z.txtResults.toStdString();
        EXPECT_TRUE(z.txtResults.contains("Couldn't import '" + in + "/song.wav' into cart 50 because the cart is in use"));
        EXPECT_TRUE(z.txtResults.contains("Couldn't import " + in + "/zero.wav because the cart number '0' is not valid"));
        EXPECT_EQ(z.mlImportedCount, 1);
        auto good = w.Audio->HardDiskItem("12", 3);
        // Stops the test here if nothing was imported, before good is dereferenced below.
        ASSERT_TRUE(good);
        EXPECT_GT(good->Length(), 0);
        EXPECT_EQ(good->ItemTitle(), "Good One");
        EXPECT_EQ(w.Audio->HardDiskItem("50", 3)->ItemTitle(), "Already Here");
        EXPECT_EQ(w.Audio->HardDiskItem("50", 3)->Length(), oldLength);
    }
}

TEST(ListKinds, ANameWithoutExtensionTakesTheFirstMatchInNameOrder)
{
    // Several files share the name; the first by name decides, whatever order the folder
    // lists them in. A delimited list takes it only when it is audio; a workbook takes its
    // extension whatever it is.
    struct Case {
        const char* list;
        const char* stem;
        QStringList files;
        const char* added; // "" when the row is skipped
    };
    // Files are listed out of name order on purpose. For "song" the sorted order is song.txt,
    // song.wav, song.zzz, so the text file comes first and the row is skipped even though a WAV
    // exists. For "spot" it is mp3, ogg, wav, wma, so spot.mp3 is taken.
    const Case cases[] = {
        {"l.csv", "song", {"song.wav", "song.txt", "song.zzz"}, ""},
        {"l.csv", "tune", {"tune.zzz", "tune.txt", "TUNE.mp3", "tune.wav"}, "TUNE.mp3"},
        {"l.csv", "jingle", {"jingle.wav", "jingle.wma", "jingle.zz"}, "jingle.wav"},
        {"l.xls", "spot", {"spot.wma", "spot.wav", "spot.ogg", "spot.mp3"}, "spot.mp3"},
        {"l.xls", "drop", {"drop.wav", "drop.ogg", "drop.mp2"}, "drop.mp2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stem);
        bftest::TempDataRoot root;
        importtest::Wall w{root};
        w.Start(0);
        const QString in = root.File("in");
        QDir().mkpath(in);
        // Made in name order: a folder that lists its newest files first gives them backwards.
        QStringList made = c.files;
        std::sort(made.begin(), made.end(), [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        // All the files hold WAV data, even .txt and .zzz, so only the extension tells them apart.
        for (const QString& f : made)
            ASSERT_TRUE(importtest::WriteWav(in + "/" + f, 8000, 1, TonePcm(8000, 1, 0.5, 300)));
        const QString list = root.File(c.list);
        if (QString(c.list).endsWith(".csv"))
            ASSERT_TRUE(bftest::WriteFile(list, QByteArray("FileName\r\n") + c.stem + "\r\n"));
        else
            ASSERT_TRUE(importtest::WriteXls(list, {{"S", {{QVariant("Filename")}, {QVariant(c.stem)}}}}));
        root.Ui().QueueAnswer(platform::vbYes); // the sheet, when there is one
        // The list holds a bare name with no folder, so the folder to search is supplied as a
        // queued file choice.
        root.Ui().QueueFiles({in});
        w.Wizard->LoadListFile(list);
        QStringList names;
        for (const auto& r : w.Wizard->lvwFiles.Rows())
            names << r.Cell("FILENAME");
        // Comparing whole lists also fails on an extra row, not just on a wrong name.
        EXPECT_EQ(names, *c.added ? QStringList{c.added} : QStringList{});
    }
}
