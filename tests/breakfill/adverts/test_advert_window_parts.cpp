/*
 * Checks the parts around the advert window: its layout table, grid models, schedule printing,
 * history page, import window, cart chooser and calendars. Printing goes into PDF files, and the
 * checks read the operations the printer device recorded, with their page, position and font. What
 * would need a user or another routine is replaced: DialogPresenter::Install answers the cart
 * chooser, and frmAdvert::SetHooks supplies the history and the audio import. Hooks are set before
 * the window is opened, because a saved advert's history is asked for while it is being shown. The
 * fixture tests are instantiated here for SQLite.
 */
#include "breakfill/adverts/AdvertHelpers.h"
#include "breakfill/adverts/AdvertSchedulePrint.h"
#include "breakfill/adverts/BreakfillFN.h"
#include "breakfill/adverts/cImportDatabase.h"
#include "breakfill/adverts/frmAdvert.h"
#include "breakfill/adverts/frmAdvertLayout.h"
#include "breakfill/adverts/frmCartChooser.h"
#include "breakfill/adverts/cDatabaseSettingsModel.h"
#include "breakfill/adverts/frmImportDatabase.h"
#include "fixtures/OldAdvertsDb.h"
#include "platform/stationdb/StationDatabaseNames.h"
#include "controls/dialogs/DialogPresenter.h"
#include "services/cPrinterDevice.h"
#include "controls/render/uDateRange.h"
#include "fixtures/AdvertWindowFixture.h"
#include "tests/support/GeometryCheck.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTableWidget>
#include <QTextBrowser>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QScrollBar>
#include <QStyle>
#include <gtest/gtest.h>
#include <map>

using advtest::AdvertWindowTest;
using advtest::Engine;

namespace {

// Builds a schedule grid with a heading row. Column 0 is the date, 1200 wide, and the others are
// 300 wide and headed from 0, so 25 columns give the hours 0 to 23. Below the heading every hour
// cell holds "1".
AdvertSchedulePrint::GridText History(int columns, int rows)
{
    AdvertSchedulePrint::GridText g;
    for (int c = 0; c < columns; ++c)
        g.widths << (c == 0 ? 1200 : 300);
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        for (int c = 0; c < columns; ++c)
            row << (r == 0 ? (c == 0 ? QStringLiteral("Date:") : QString::number(c - 1)) : (c == 0 ? QStringLiteral("Mon %1").arg(r) : QStringLiteral("1")));
        g.rows << row;
    }
    return g;
}

// A print into a PDF file of its own, on a started device.
struct PdfPrint {
    // The format and file name have to be set before Begin, which starts the document. A
    // constructor cannot use the ASSERT macros, so the tests check IsActive themselves before they
    // print.
    explicit PdfPrint(const char* name)
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QString::fromLatin1(name)));
        dev = std::make_unique<cPrinterDevice>(printer);
        EXPECT_TRUE(dev->Begin());
    }
    // The order of these members matters: they are destroyed from the last to the first, so the
    // device goes before the printer it draws on, and the printer before the folder that holds its
    // file.
    QTemporaryDir dir;
    QPrinter printer{QPrinter::HighResolution};
    std::unique_ptr<cPrinterDevice> dev;
};

// The scale from History's on-screen widths (the date column doubled) to the page.
double HistoryScale(const cPrinterDevice& dev)
{
    // Each column counts for its width plus 60: 1200 * 2 + 60 = 2460 for the date and 300 + 60 =
    // 360 for each of 24 hours, 11100 in all. The figures fit History with 25 columns and no other
    // grid.
    return (dev.ScaleWidth() - 20 * dev.TwipsPerPixelX() - (20 * dev.TwipsPerPixelX() + 10 * dev.TwipsPerPixelY())) /
           (2460.0 + 24 * 360.0);
}

} // namespace

// Goes through the layout table and looks each control up by its object name, so a row without a
// control fails as surely as a control in the wrong place.
TEST_P(AdvertWindowTest, EveryControlOfTheLayoutIsPlaced)
{
    frmAdvert* w = BreakfillFN::ShowNewAdvertWindow();
    for (const Twips::tyPlace& r : frmAdvertLayout::kControls) {
        if (QString(r.Name) == "ctlDateRange")
            continue; // kept on its line as it grows
        QWidget* c = w->findChild<QWidget*>(QString::fromLatin1(r.Name));
        ASSERT_TRUE(c) << r.Name;
        EXPECT_EQ(c->geometry(), Twips::Rect(r)) << r.Name;
    }
    // QRect::bottom() is the last row inside the rectangle, so one is added to reach the line that
    // touches it.
    EXPECT_EQ(w->ctlDateRange->geometry().bottom() + 1, w->lineDateRangeFoot->y());
    EXPECT_EQ(frmAdvertLayout::HistoryHourWidth(9540), 340);
    EXPECT_EQ(frmAdvertLayout::HistoryDateWidth(9540), 9540 - 30 - 285 - 24 * 340);
    // Dates that need more room take it from the hours; narrower ones keep the widths above.
    struct Case { qint32 dateWidth, hour, date; };
    // The columns share 9540 - 30 - 285 = 9225. A date of 1500 leaves 7725, which is 321 whole
    // units for each of 24 hours; the hours then take 7704 and the date gets the remaining 1521.
    // Asking for 1521 gives the same widths, so the result is stable when it is fed back in.
    for (const Case& c : {Case{0, 340, 1065}, Case{1065, 340, 1065}, Case{1500, 321, 1521}, Case{1521, 321, 1521}}) {
        EXPECT_EQ(frmAdvertLayout::HistoryHourWidth(9540, c.dateWidth), c.hour) << c.dateWidth;
        EXPECT_EQ(frmAdvertLayout::HistoryDateWidth(9540, c.dateWidth), c.date) << c.dateWidth;
        EXPECT_EQ(frmAdvertLayout::HistoryDateWidth(9540, c.dateWidth) + 24 * c.hour, 9540 - 30 - 285);
    }
}

// Soft and hard are two views of one stored level: 0 for none, 1 for soft and 2 for hard. Grid
// rows count from 0 and groups from 1, so row 19 is group 20.
TEST_P(AdvertWindowTest, CollisionTicksMoveBetweenSoftAndHardAndUnnamedGroupsStayHidden)
{
    cAdvert a;
    a.SetCollisions(20, 2); // group 20 has no name
    cCollisionGridModel m;
    m.SetAdvert(&a);
    EXPECT_TRUE(m.RowShown(0));
    EXPECT_FALSE(m.RowShown(19));
    EXPECT_FALSE(m.Toggle(19, cCollisionGridModel::colSoft));
    EXPECT_EQ(a.Collisions(20), 2) << "the stored value of a hidden group stays";
    EXPECT_FALSE(m.Toggle(0, cCollisionGridModel::colName));
    // Each step starts from the level the one before left. Ticking the other column moves the
    // tick, as in 2 to 1, and ticking the same column again clears it, as in 1 to 0.
    const std::pair<int, int> steps[] = {{cCollisionGridModel::colHard, 2}, {cCollisionGridModel::colSoft, 1},
                                         {cCollisionGridModel::colSoft, 0}, {cCollisionGridModel::colSoft, 1},
                                         {cCollisionGridModel::colHard, 2}, {cCollisionGridModel::colHard, 0}};
    for (const auto& [column, level] : steps) {
        EXPECT_TRUE(m.Toggle(0, column));
        EXPECT_EQ(a.Collisions(1), level);
        EXPECT_EQ(m.index(0, 1).data(Qt::UserRole).toBool(), level == 1);
        EXPECT_EQ(m.index(0, 2).data(Qt::UserRole).toBool(), level == 2);
    }
}

// Loads three adverts into the same window, so the label has to follow each load. A contact
// without a company shows the name alone, and a reference that is not in the directory shows a
// fixed text, not an empty label.
TEST_P(AdvertWindowTest, ContactLabelShowsTheDirectoryName)
{
    const qint32 noCompany = AddContact("Sam Cole", "");
    frmAdvert* w = BreakfillFN::ShowNewAdvertWindow();
    EXPECT_EQ(w->lblContact->text(), "");
    EXPECT_FALSE(w->cmdOpenContact->isEnabled());
    EXPECT_FALSE(w->cmdAddNewContact->isEnabled()) << "no contact window yet";
    struct Case { qint32 reference; QString text; };
    for (const Case& c : {Case{noCompany, "Sam Cole"}, Case{mContact, "Jo Baker (Baker's Bakery)"}, Case{9999, "<Missing Contact>"}}) {
        cAdvertPtr a = std::make_shared<cAdvert>();
        a->SetContactReference(c.reference);
        w->LoadAdvert(a);
        EXPECT_EQ(w->lblContact->text(), c.text) << c.reference;
    }
}

// The 120 rows are there to run over the first page, which the page count confirms before the
// second page is looked at.
TEST(AdvertSchedulePrint, TheGridIsScaledToThePageWithItsHeaderOnEveryPage)
{
    PdfPrint pdf("history.pdf");
    cPrinterDevice& dev = *pdf.dev;
    ASSERT_TRUE(dev.IsActive());
    ASSERT_TRUE(AdvertSchedulePrint::PrintGrid(dev, History(25, 120), "Bread Week"));
    // PrintGrid draws on a device that is already started and leaves the document open, so the
    // caller ends it. PrintOnDevice, tested further down, does both itself.
    dev.EndDoc();
    EXPECT_GT(dev.Page(), 1);
    EXPECT_EQ(dev.TextsOnPage(1).value(0), "Bread Week");
    for (int p = 1; p <= dev.Page(); ++p) {
        const QStringList texts = dev.TextsOnPage(p);
        EXPECT_TRUE(texts.contains("Date:")) << "page " << p;
    }
    EXPECT_FALSE(dev.TextsOnPage(2).contains("Bread Week")) << "the title is on the first page only";
    // Column 0 has twice its share: the first hour column starts (1200*2+60)*k after the table's left.
    double dateX = -1, hourX = -1;
    // Positions come from the recorded text operations. Comparing the starts of two headings
    // leaves the page margin out of the sum.
    for (const auto& op : dev.Operations()) {
        if (op.kind == cPrinterDevice::Operation::Text && op.page == 1 && op.text == "Date:")
            dateX = op.x1;
        if (op.kind == cPrinterDevice::Operation::Text && op.page == 1 && op.text == "0" && hourX < 0)
            hourX = op.x1;
    }
    EXPECT_NEAR(hourX - dateX, 2460 * HistoryScale(dev), 2.0);
}

// A merged row holds the same text in each hour cell and must be printed as one caption. The date
// column is given twice its share of the page, so a date may be wider than its on-screen column.
TEST(AdvertSchedulePrint, AWeekCaptionIsPrintedOnceAcrossTheHoursAndADateHasItsWholeRoom)
{
    PdfPrint pdf("weeks.pdf");
    cPrinterDevice& dev = *pdf.dev;
    ASSERT_TRUE(dev.IsActive());
    AdvertSchedulePrint::GridText g = History(25, 3);
    const QString caption = "Week beginning : Monday 4 January 2027";
    for (int c = 0; c < 25; ++c)
        g.rows[1][c] = c == 0 ? QString() : caption;
    // One flag for each row: the heading, the week caption and the date row. The caption row alone
    // is merged.
    g.merged = {false, true, false};
    // The header's font: a date wider than its on-screen share but within twice that share.
    dev.SetFontSize(12);
    QString date = "Mon";
    const double k = HistoryScale(dev);
    // Widens the text one digit at a time until it passes 1.8 shares, so it lies between one share
    // and the two that the column really has. TextWidth depends on the font, which is why the size
    // is set first.
    while (dev.TextWidth(date + "0") < 1.8 * 1200 * k)
        date += "0";
    ASSERT_GT(dev.TextWidth(date), 1200 * k);
    g.rows[2][0] = date;
    ASSERT_TRUE(AdvertSchedulePrint::PrintGrid(dev, g, "Weeks"));
    dev.EndDoc();
    const QStringList texts = dev.TextsOnPage(1);
    // Whole texts are compared, so a caption that was cut short counts as 0 and one printed in
    // each hour as 24.
    EXPECT_EQ(texts.count(caption), 1) << "the caption whole, once: " << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(date)) << "the date is not shortened: " << texts.join('|').toStdString();
}

// Every hour's caption is printed whole within its column, "10" to "23" too, as the screen
// shows them; the type is made smaller for them rather than the captions cut.
TEST(AdvertSchedulePrint, EveryHourCaptionIsPrintedWholeWithinItsColumn)
{
    PdfPrint pdf("hours.pdf");
    cPrinterDevice& dev = *pdf.dev;
    ASSERT_TRUE(dev.IsActive());
    ASSERT_TRUE(AdvertSchedulePrint::PrintGrid(dev, History(25, 3), "Hours"));
    dev.EndDoc();
    const double k = HistoryScale(dev);
    // Keeps the first bold text of each wording on page 1. Bold marks the heading, which matters
    // for "1": the cells below hold the same text and would otherwise be taken for hour 1. The map
    // points into the recorded operations, so nothing may be printed while it is in use.
    std::map<QString, const cPrinterDevice::Operation*> captions;
    for (const auto& op : dev.Operations())
        if (op.kind == cPrinterDevice::Operation::Text && op.page == 1 && op.bold && !captions.count(op.text))
            captions[op.text] = &op;
    for (int hour = 0; hour < 24; ++hour) {
        const QString caption = QString::number(hour);
        ASSERT_TRUE(captions.count(caption)) << "hour " << hour << " is not headed by " << caption.toStdString();
        const auto* op = captions[caption];
        // The caption has to fit the plain 300 share, without the 60 added to each column; the 1
        // allows for rounding.
        EXPECT_LE(op->x2 - op->x1, 300 * k + 1) << caption.toStdString() << " runs past its column";
        EXPECT_GE(op->fontSize, 6) << caption.toStdString();
    }
}

// Covers three ends of PrintOnDevice, which starts and ends the job itself: a grid too wide for
// the page, a good print, and a device that cannot start. Each must leave the device inactive or
// the pointer restored, with a single message.
TEST(AdvertSchedulePrint, AFailedPrintEndsTheJobAndSaysSoOnce)
{
    bftest::TempDataRoot root;
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("wide.pdf"));
    cPrinterDevice dev(printer);
    // With 51 columns the grid cannot be fitted to the page, so the failure comes after the
    // document has been started and has to be closed again.
    EXPECT_FALSE(AdvertSchedulePrint::PrintOnDevice(dev, History(51, 3), "Too wide", "PDF"));
    EXPECT_FALSE(dev.IsActive()) << "the job is ended";
    ASSERT_FALSE(dev.Operations().empty());
    EXPECT_EQ(dev.Operations().back().kind, cPrinterDevice::Operation::EndDoc);
    ASSERT_EQ(root.Ui().Messages().size(), 1);
    EXPECT_TRUE(root.Ui().Messages()[0].startsWith("Your Report could not be printed"));

    root.Ui().Clear();
    printer.setOutputFileName(dir.filePath("good.pdf"));
    // A new device on the same printer. It can start because the failed job before it was ended.
    cPrinterDevice good(printer);
    EXPECT_TRUE(AdvertSchedulePrint::PrintOnDevice(good, History(25, 3), "Fine", "the PDF file"));
    EXPECT_EQ(root.Ui().Messages(), QStringList{"Your Report has been printed on the PDF file"});
    // Each record keeps the state of the pointer at the moment of its message, which the check of
    // the present state below could not show.
    EXPECT_FALSE(root.Ui().Records().back().waitCursor) << "the pointer is back before the message";
    EXPECT_FALSE(root.Ui().WaitCursor());

    // A printer that cannot start: reported once, nothing left open.
    root.Ui().Clear();
    // The folder in this path does not exist, so the PDF cannot be opened and the print fails
    // before anything is drawn.
    printer.setOutputFileName(dir.filePath("missing/folder/x.pdf"));
    cPrinterDevice refused(printer);
    EXPECT_FALSE(AdvertSchedulePrint::PrintOnDevice(refused, History(25, 3), "Nowhere", "PDF"));
    EXPECT_FALSE(refused.IsActive());
    EXPECT_EQ(root.Ui().Messages().size(), 1);
}

// The message ends with the place that was printed to, so a text ending in .pdf shows that a file
// took the printer's place.
TEST_P(AdvertWindowTest, PrintScheduleWritesAPdfWithoutAPrinter)
{
    frmAdvert* w = BreakfillFN::ShowNewAdvertWindow();
    w->txtItemTitle->setText("Bread Week");
    w->cmdPrintSchedule->click();
    ASSERT_EQ(mRoot.Ui().Messages().size(), 1);
    EXPECT_TRUE(mRoot.Ui().Messages()[0].startsWith("Your Report has been printed on ")) << mRoot.Ui().Messages()[0].toStdString();
    EXPECT_TRUE(mRoot.Ui().Messages()[0].endsWith(".pdf"));
    EXPECT_FALSE(mRoot.Ui().Records().back().waitCursor) << "the pointer is back before the message";
    EXPECT_FALSE(mRoot.Ui().WaitCursor());
}

// Takes the import window without a source first, then the results page built directly by
// cImportDatabase, and last the preview that shows such a page.
TEST_P(AdvertWindowTest, ImportWindowRefusesAnEmptySourceAndItsResultsPageIsUtf8)
{
    auto* w = frmImportDatabase::ShowImportWindow();
    EXPECT_EQ(w->windowTitle(), "Import Advert Database");
    EXPECT_EQ(w->comboSourceType->currentText(), "Corvane v3 Adverts Database");
    EXPECT_FALSE(w->comboCategory->isEnabled());
    EXPECT_TRUE(w->lblSourceLocation->isVisible());
    w->cmdImport->click();
    EXPECT_EQ(mRoot.Ui().Messages(), QStringList{"You must select a Database to import from!"});
    EXPECT_TRUE(w->isVisible());

    // The rows are added between BeginResults and ResultsPage. The accented letters matter: in
    // UTF-8 each takes two bytes, so a file written in another encoding would differ from the
    // page.
    cImportDatabase import;
    import.BeginResults();
    import.AddResultRow("Settings", "Caf\u00e9 Cr\u00e8me", 0);
    const QString page = import.ResultsPage();
    EXPECT_TRUE(page.contains("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"));
    const QString file = import.WriteResultsFile();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(bftest::ReadFile(file), page.toUtf8());
    // A file written directly belongs to the caller, who removes it. A preview removes its own
    // file when it goes, as checked below.
    QFile::remove(file);

    QWidget* preview = w->DisplayResults();
    ASSERT_TRUE(preview);
    // The file's name is read while the preview lives, since the property is lost with it.
    const QString shown = preview->property("resultsFile").toString();
    EXPECT_TRUE(QFile::exists(shown));
    preview->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(QFile::exists(shown)) << "the page's file goes with its preview";
    w->close();
}

// QPointer becomes null when the window is deleted. Comparing addresses would not do for the
// second window, because a new one may be given the address of the old.
TEST_P(AdvertWindowTest, TheImportWindowIsOneWindow)
{
    QPointer<frmImportDatabase> first = frmImportDatabase::ShowImportWindow();
    EXPECT_EQ(frmImportDatabase::ShowImportWindow(), first.data()) << "the open window is brought forward";
    first->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(first.isNull());
    QPointer<frmImportDatabase> second = frmImportDatabase::ShowImportWindow();
    EXPECT_FALSE(second.isNull()) << "a closed window is made anew";
    second->close();
}

// Cancels first and chooses second, so the box is known to be empty when the cancelled choice is
// checked. The chosen cart then also fills the title and the notes, both of which were empty.
TEST_P(AdvertWindowTest, ACartChosenFromTheCartStoreFillsTheBoxAndTheEmptyTitle)
{
    AddCart("1001", "First Spot");
    AddCart("1002", "Second Spot", "spot notes");
    frmAdvert* w = BreakfillFN::ShowNewAdvertWindow();
    EXPECT_FALSE(w->cmdBrowse[2]->isEnabled()) << "the tail cart follows its box";
    for (bool cancel : {true, false}) {
        // The function stands in for the user: it gets the dialog instead of the screen, picks row
        // 1, which is cart 1002, and presses a button. The cast to a reference throws if a
        // different dialog is opened.
        DialogPresenter::Install([cancel](QWidget& window, bool) {
            auto& c = dynamic_cast<frmCartChooser&>(window);
            EXPECT_EQ(c.lblDescription->text(), "Which Cart do you want to assign to this Advert?");
            ASSERT_EQ(c.lstCarts->count(), 2);
            c.lstCarts->setCurrentRow(1);
            (cancel ? c.cmdCancel : c.cmdOK)->click();
        });
        w->cmdBrowse[1]->click();
        DialogPresenter::Install({});
        EXPECT_EQ(w->txtHDRef[1]->text(), cancel ? "" : "1002");
    }
    EXPECT_EQ(w->txtItemTitle->text(), "Second Spot");
    EXPECT_EQ(w->Advert()->HDReference(1), "1002");
    EXPECT_EQ(w->txtNotes->toPlainText(), "spot notes");
}

TEST_P(AdvertWindowTest, AnOlderDatabaseIsImportedThroughTheWindowAndItsResultsShown)
{
    // The older database, holding one advert with reference 3, must be in the source folder before
    // the window is opened, because the window picks its default source as it opens.
    ASSERT_TRUE(advtest::MakeOldAdvertsDb(platform::StationDatabaseNames::FilePath(cImportDatabase::SourceFolder(), "Clients v3"),
                                          {}, {{3, "Three", QString("x")}}));
    auto* w = frmImportDatabase::ShowImportWindow();
    QPointer<frmImportDatabase> alive(w);
    EXPECT_EQ(w->lblSourceLocation->text(), " Clients v3") << "the default older database";
    // No comes first: nothing may be imported and the window must stay, so the same window can be
    // used for the Yes that follows.
    mRoot.Ui().QueueAnswer(platform::vbNo);
    w->cmdImport->click();
    EXPECT_TRUE(w->isVisible()) << "not confirmed: the window stays";
    EXPECT_FALSE(Adverts().GetAdvert(3));

    mRoot.Ui().QueueAnswer(platform::vbYes);
    w->cmdImport->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive) << "the window goes once the results are shown";
    ASSERT_TRUE(Adverts().GetAdvert(3));
    // The import window is gone by now, so the preview is reached through the class and not
    // through w.
    QWidget* preview = frmImportDatabase::LastResultsPreview();
    ASSERT_TRUE(preview);
    auto* text = preview->findChild<QTextBrowser*>("txtResults");
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->toPlainText().contains("Imported 1 adverts")) << text->toPlainText().toStdString();
    const QString file = preview->property("resultsFile").toString();
    EXPECT_TRUE(QFile::exists(file));
    preview->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(QFile::exists(file));
}

// An unchanged advert has its OK button disabled, yet Ctrl+Enter must still write it, which shows
// in a later LastModified. Delete is tried with No and then with Yes on the same advert.
TEST_P(AdvertWindowTest, CtrlEnterSavesEvenAnUnchangedAdvertAndDeleteAsksFirst)
{
    cAdvert a;
    a.SetItemTitle("Keep");
    a.SetContactReference(mContact);
    ASSERT_TRUE(Adverts().SaveAdvert(&a));
    const double firstSave = Scalar("SELECT [LastModified] FROM [Adverts] WHERE [Reference]=?", {a.Reference()}).toDouble();
    frmAdvert* w = BreakfillFN::ShowAdvertWindowForKey(a.Reference());
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->cmdOK->isEnabled());
    EXPECT_TRUE(w->cmdDelete->isEnabled());

    mRoot.Ui().QueueAnswer(platform::vbNo);
    w->cmdDelete->click();
    EXPECT_EQ(mRoot.Ui().Messages().value(0), "Are you sure you want to delete this Advert?");
    EXPECT_TRUE(Adverts().GetAdvert(a.Reference()));
    EXPECT_TRUE(w->isVisible());

    mRoot.Ui().Clear();
    // The clock is moved on so that the second save is stamped with a later time; with the clock
    // standing still the two stamps could not be told apart.
    mClock->Set(QDateTime(QDate(2024, 1, 2), QTime(9, 0)));
    mRoot.Ui().QueueAnswer(platform::vbYes); // no cart
    w->activateWindow();
    w->txtTheirRef->setFocus();
    QTest::keyClick(w->txtTheirRef, Qt::Key_Return, Qt::ControlModifier);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(BreakfillFN::AdvertWindows().isEmpty()) << mRoot.Ui().Messages().join("|").toStdString();
    EXPECT_GT(Scalar("SELECT [LastModified] FROM [Adverts] WHERE [Reference]=?", {a.Reference()}).toDouble(), firstSave);

    // The window was closed by the save, so w has to be set to a new one before it is used again.
    w = BreakfillFN::ShowAdvertWindowForKey(a.Reference());
    mRoot.Ui().Clear();
    mRoot.Ui().QueueAnswer(platform::vbYes);
    w->cmdDelete->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(Adverts().GetAdvert(a.Reference()));
    EXPECT_TRUE(BreakfillFN::AdvertWindows().isEmpty());
    // Deleting closes the window, and that must not ask whether to save the advert that has just
    // been removed.
    EXPECT_FALSE(mRoot.Ui().Messages().contains("Do you want to save this information?"));
}

// Playing and saving are judged apart: the play button depends on there being audio, while a cart
// number is saved without a message whether or not there is any.
TEST_P(AdvertWindowTest, AMainCartWithAudioPlaysAndOneWithoutIsSavedAsItIs)
{
    AddCart("1001", "Bakery Spot"); // 30 seconds of audio
    {
        IHardDiskItem silent;
        silent.SetItemTitle("Not recorded yet");
        // The cart exists and has a title, but a length of -1 marks it as having no audio, which
        // differs from 1003, where there is no cart at all.
        silent.SetLength(-1);
        qint32 result = 0;
        ASSERT_TRUE(Globals().gPlayoutSystemAudio->SaveItem("1002", silent, 0, result));
    }
    cAdvert a;
    a.SetItemTitle("Bread Week");
    a.SetContactReference(mContact);
    // Dates are held as day numbers, so adding 30 gives the day thirty days from now.
    a.SetEndDate(cTimeFunctions::NowDateTime().Date + 30);
    ASSERT_TRUE(Adverts().SaveAdvert(&a));
    struct Case {
        const char* cart;
        bool plays;
    };
    // 1003: a cart number nothing was put into yet.
    for (const Case& c : {Case{"1001", true}, Case{"1002", false}, Case{"1003", false}}) {
        frmAdvert* w = BreakfillFN::ShowAdvertWindowForKey(a.Reference());
        ASSERT_TRUE(w) << c.cart;
        // The same advert is opened for each case and still holds the number saved by the one
        // before, so the box is emptied before typing.
        w->txtHDRef[1]->clear();
        QTest::keyClicks(w->txtHDRef[1], c.cart);
        // Playing a cart's file through a player is walked in the main window's walk test.
        EXPECT_EQ(w->cmdPlayCart[1]->isEnabled(), c.plays) << c.cart;
        mRoot.Ui().Clear();
        w->cmdOK->click();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A cart number the audiowall can hold is saved as it is, with or without audio.
        EXPECT_EQ(mRoot.Ui().Messages(), QStringList()) << c.cart;
        EXPECT_EQ(Adverts().GetAdvert(a.Reference())->HDReference(1), c.cart) << c.cart;
        CloseAdvertWindows();
    }
}

TEST_P(AdvertWindowTest, TheScheduleHistoryIsAskedForASavedAdvertOnly)
{
    QList<qint32> asked;
    // The present hooks are copied and one is replaced, so the others go on working as they were
    // set.
    frmAdvert::Hooks hooks = frmAdvert::CurrentHooks();
    // The lambda holds the list by reference, so it may be called only while this test is running.
    hooks.fillHistory = [&](qint32 reference, QTableWidget* grid, uStatusBar*) {
        asked << reference;
        grid->setRowCount(2);
    };
    frmAdvert::SetHooks(hooks);
    cAdvert a;
    a.SetItemTitle("History");
    a.SetContactReference(mContact);
    ASSERT_TRUE(Adverts().SaveAdvert(&a));
    BreakfillFN::ShowNewAdvertWindow();
    EXPECT_TRUE(asked.isEmpty());
    frmAdvert* w = BreakfillFN::ShowAdvertWindowForKey(a.Reference());
    EXPECT_EQ(asked, QList<qint32>{a.Reference()});
    EXPECT_EQ(w->grdLog->rowCount(), 2);
    // The hook sets the number of rows and writes no text, so these headings come from the window.
    // Row 0 is the heading and column 24 is hour 23.
    EXPECT_EQ(w->grdLog->item(0, 0)->text(), "Date:");
    EXPECT_EQ(w->grdLog->item(0, 24)->text(), "23");
}

// A long history's hours all lie in view beside the scroll bar, hour 23 too, as does an
// empty one's, which leaves the scroll bar its room.
TEST_P(AdvertWindowTest, EveryHourOfTheScheduleHistoryLiesBesideItsScrollBar)
{
    // One row is the heading alone, with no need to scroll; sixty rows are meant to overflow the
    // grid.
    for (const int rows : {1, 60}) {
        frmAdvert::Hooks hooks = frmAdvert::CurrentHooks();
        hooks.fillHistory = [&](qint32, QTableWidget* grid, uStatusBar*) {
            grid->setRowCount(rows);
            // Row 0 is left to the heading. The day runs from 1 to 28 and starts again, so row 27
            // gives 28 and row 28 gives 01, padded to two digits so that the dates are equally
            // wide.
            for (int r = 1; r < rows; ++r)
                grid->setItem(r, 0, new QTableWidgetItem(QString("Mon %1/01/2027").arg(r % 28 + 1, 2, 10, QChar('0'))));
        };
        frmAdvert::SetHooks(hooks);
        cAdvert a;
        a.SetItemTitle("History");
        a.SetContactReference(mContact);
        ASSERT_TRUE(Adverts().SaveAdvert(&a));
        frmAdvert* w = BreakfillFN::ShowAdvertWindowForKey(a.Reference());
        ASSERT_TRUE(w);
        w->tbsDetails->setCurrentIndex(0);
        w->show();
        // The sizes are measured below, so the layout has to be carried out first.
        QApplication::processEvents();
        QTableWidget* grid = w->grdLog;
        const int right = grid->columnViewportPosition(24) + grid->columnWidth(24);
        const int bar = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
        // A visible scroll bar has already narrowed the viewport. When it is hidden its width is
        // taken off here, so both cases are held to the same room.
        const int room = grid->viewport()->width() - (grid->verticalScrollBar()->isVisible() ? 0 : bar);
        EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0) << rows << " rows";
        EXPECT_LE(right, room) << rows << " rows: hour 23 lies under the scroll bar";
        CloseAdvertWindows();
    }
}

TEST_P(AdvertWindowTest, AnAdvertShownAfterAScheduledOneKeepsNoneOfItsHistoryFigures)
{
    // The schedule page of a saved advert shows its figures; the same window then showing a
    // copy or a new advert (never scheduled) shows neither the rows nor the figures.
    frmAdvert::Hooks hooks = frmAdvert::CurrentHooks();
    hooks.fillHistory = [&](qint32, QTableWidget* grid, uStatusBar*) { grid->setRowCount(3); };
    frmAdvert::SetHooks(hooks);
    cAdvert a;
    a.SetItemTitle("Scheduled");
    a.SetContactReference(mContact);
    ASSERT_TRUE(Adverts().SaveAdvert(&a));
    const QStringList designed{"Time Range: ", "Play Count: ", "Average Interval : "};
    // Each button gets a window of its own, opened on the saved advert, because pressing it
    // replaces the advert the window shows.
    for (const char* button : {"cmdDuplicate", "cmdClear"}) {
        frmAdvert* w = BreakfillFN::ShowAdvertWindowForKey(a.Reference());
        ASSERT_TRUE(w);
        w->tbsDetails->setCurrentIndex(0);
        // What the history routine writes for a scheduled advert.
        w->StatusPanel[1]->setText("Time Range : 6 days");
        w->StatusPanel[2]->setText("Play Count : 168");
        w->StatusPanel[3]->setText("Average Interval : 0.99 hours (0.04 days)");
        // Makes sure the hook's three rows are there before the button is pressed, so that the
        // single heading row afterwards is a real change.
        ASSERT_EQ(w->grdLog->rowCount(), 3);
        auto* press = w->findChild<QAbstractButton*>(button);
        ASSERT_TRUE(press) << button;
        QTest::mouseClick(press, Qt::LeftButton);
        EXPECT_EQ(w->grdLog->rowCount(), 1) << button;
        EXPECT_EQ((QStringList{w->StatusPanel[1]->text(), w->StatusPanel[2]->text(), w->StatusPanel[3]->text()}), designed)
            << button;
        CloseAdvertWindows();
    }
}

TEST_P(AdvertWindowTest, ImportAudioAsksBeforeReplacingACartsAudio)
{
    AddCart("1001", "Spot");
    QStringList imported;
    frmAdvert::Hooks hooks = frmAdvert::CurrentHooks();
    // The hook notes the cart and reports success, so no audio is touched and the list shows how
    // often an import was started.
    hooks.importIntoCart = [&](const QString& cart, QWidget*) {
        imported << cart;
        return true;
    };
    frmAdvert::SetHooks(hooks);
    frmAdvert* w = BreakfillFN::ShowNewAdvertWindow();
    ASSERT_TRUE(w->cmdImportAudio->isEnabled());
    w->txtHDRef[1]->setText("1001");
    // Both answers run on one window, No first. The list must hold the cart once at the end, from
    // the Yes.
    for (const int answer : {platform::vbNo, platform::vbYes}) {
        mRoot.Ui().Clear();
        mRoot.Ui().QueueAnswer(answer);
        w->cmdImportAudio->click();
        ASSERT_EQ(mRoot.Ui().Records().size(), 1u);
        const auto& asked = mRoot.Ui().Records()[0];
        EXPECT_EQ(asked.text, "That cart already contains 'Spot'.\n\nAre you sure you want to replace it?");
        // The second button of a Yes/No box is No, so pressing Enter without reading leaves the
        // audio in place.
        EXPECT_EQ(asked.style, platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2);
        EXPECT_EQ(asked.title, AdvertHelpers::AppTitle()) << "titled like every message of the program";
    }
    EXPECT_EQ(imported, QStringList{"1001"}) << "No leaves the cart alone";
}

// The testers are attached before the models get their advert, so they also watch the change from
// empty to filled. In Fatal mode a broken model rule ends the program at once.
TEST(AdvertWindowModels, PassTheItemModelChecks)
{
    bftest::TempDataRoot root;
    // Declared before the models that are given its address, so it outlives them.
    cAdvert a;
    cWeekGridModel week;
    QAbstractItemModelTester weekCheck(&week, QAbstractItemModelTester::FailureReportingMode::Fatal);
    week.SetAdvert(&a);
    // The first four numbers are the two corners of a block, here ranges A and B of Monday. The
    // advert counts both day and range from 1, so its (1, 2) is column 25.
    EXPECT_EQ(week.ApplyText(0, 24, 0, 25, "7"), "7");
    EXPECT_EQ(a.RequestedPlaysRange(1, 2), 7);
    EXPECT_EQ(week.index(0, 24).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 0));
    EXPECT_FALSE(week.index(1, 24).data(Qt::BackgroundRole).isValid()) << "an untouched range cell keeps the grid's colour";
    EXPECT_EQ(week.index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(0, 255, 0));
    EXPECT_EQ(week.headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), "Mon");
    EXPECT_EQ(week.headerData(27, Qt::Horizontal, Qt::DisplayRole).toString(), "D");
    // Keys are filtered by column: an hour takes the letter c and makes it a capital, a range
    // refuses it, and x is refused even for an hour. 0 means that the key is dropped.
    EXPECT_EQ(cWeekGridModel::FilterKey(3, 'c'), 'C');
    EXPECT_EQ(cWeekGridModel::FilterKey(25, 'c'), 0);
    EXPECT_EQ(cWeekGridModel::FilterKey(3, 'x'), 0);
    cCollisionGridModel collisions;
    QAbstractItemModelTester collisionCheck(&collisions, QAbstractItemModelTester::FailureReportingMode::Fatal);
    collisions.SetAdvert(&a);
    cNameGridModel names(64, "Category Name");
    QAbstractItemModelTester namesCheck(&names, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Names are numbered from 1, so the last of 64 lands in row 63, and column 0 shows the number.
    names.SetName(64, "Last");
    EXPECT_EQ(names.index(63, 1).data().toString(), "Last");
    EXPECT_EQ(names.index(63, 0).data().toString(), "64");
}

// GoogleTest expands the suite when the program starts, so the fixture test defined below this
// line is run as well.
INSTANTIATE_TEST_SUITE_P(Windows, AdvertWindowTest, ::testing::Values(Engine::Sqlite), advtest::EngineName);

namespace {
// Not cut off by any control it lies in, nor by the screen's edges.
bool WholeOnScreen(const QWidget* w)
{
    const QWidget* window = w->window();
    const QRect inWindow(w->mapTo(window, QPoint(0, 0)), w->size());
    // The part left after clipping by the parents must equal the whole rectangle. A window has no
    // parent to clip it, so for a window just the screen counts.
    if (w != window && bftest::geometry_detail::visiblePart(w, window) != inWindow)
        return false;
    // The available area leaves out what the desktop keeps for itself, such as a task bar, so a
    // control behind one counts as cut off.
    return w->screen()->availableGeometry().contains(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
}
} // namespace

// One calendar serves both date boxes. It is opened and left by Escape for each, and then a day is
// picked for the start date.
TEST_P(AdvertWindowTest, ThePlaysPagesCalendarsOpenWholeOnTheScreenAndEscapeClosesThem)
{
    frmAdvert* w = BreakfillFN::ShowNewAdvertWindow();
    ASSERT_TRUE(w);
    QApplication::setActiveWindow(w->window());
    w->tbsDetails->setCurrentIndex(3);
    QApplication::processEvents();
    uDateRange* range = w->ctlDateRange;
    // Taken while the calendar is shut, to show later that the control shrinks back to its height
    // after Escape.
    const QRect closed = range->geometry();
    QCalendarWidget* calendar = range->monthPicker();
    for (QPushButton* check : {range->chkStartDate(), range->chkEndDate()}) {
        QTest::mouseClick(check, Qt::LeftButton, {}, check->rect().center());
        QApplication::processEvents();
        ASSERT_TRUE(calendar->isVisible()) << check->text().toStdString();
        // A calendar squeezed into too little room would still count as visible, so it must also
        // have at least the size it asks for.
        EXPECT_GE(calendar->width(), calendar->sizeHint().width());
        EXPECT_GE(calendar->height(), calendar->sizeHint().height());
        EXPECT_TRUE(WholeOnScreen(calendar)) << check->text().toStdString();
        // Escape goes to the calendar's day table, which has the focus.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus && (focus == calendar || calendar->isAncestorOf(focus))) << check->text().toStdString();
        QTest::keyClick(focus, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_FALSE(calendar->isVisible()) << check->text().toStdString();
        // The click that opened the calendar ticked the box; leaving without a day has to take the
        // tick back.
        EXPECT_FALSE(check->isChecked()) << check->text().toStdString();
        EXPECT_TRUE(w->isVisible()) << "Escape closes the calendar, not the window";
        EXPECT_LE(range->height(), closed.height()) << check->text().toStdString();
        EXPECT_EQ(range->geometry().bottom() + 1, w->lineDateRangeFoot->y()) << "kept on its line";
    }
    // A day clicked in the calendar goes into its box.
    QTest::mouseClick(range->chkStartDate(), Qt::LeftButton, {}, range->chkStartDate()->rect().center());
    QApplication::processEvents();
    ASSERT_TRUE(calendar->isVisible());
    // Setting the date only moves the calendar's selection to that day. The table's current cell
    // follows it, which tells where to click, and the click is what makes the choice.
    calendar->setSelectedDate(QDate(2027, 3, 10));
    auto* days = calendar->findChild<QAbstractItemView*>();
    ASSERT_TRUE(days);
    const QModelIndex day = days->currentIndex();
    QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, days->visualRect(day).center());
    QApplication::processEvents();
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(range->txtStartDate()->text(), "10 March 2027");
    CloseAdvertWindows();
}
