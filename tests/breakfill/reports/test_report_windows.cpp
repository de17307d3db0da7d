#include "breakfill/reports/ReportWindowsFN.h"
#include "breakfill/reports/Report_FN.h"
#include "breakfill/reports/frmAdvertsReport.h"
#include "breakfill/reports/frmAdvertsReportOptions.h"
#include "breakfill/reports/frmAudioReport.h"
#include "breakfill/reports/frmPrintPreview.h"
#include "breakfill/reports/frmScheduledLogReport.h"
#include "breakfill/reports/frmScheduledLogReportOptions.h"

#include "controls/render/uDateRange.h"
#include "fixtures/ReportsFixture.h"
#include "platform/base/DataRoot.h"
#include "platform/playout/IHardDiskItemList.h"
#include "platform/commonctl/uStatusBar.h"
#include "platform/vmfunctions/cTimeFunctions.h"
#include "services/EmptyListNotice.h"
#include "services/WindowFonts.h"
#include "tests/support/Answering.h"
#include "tests/support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace {

const QDate kToday(2027, 3, 10);

// Presses a toolbar button as the user would.
void Press(QToolBar* bar, const QString& key)
{
    for (QAction* a : bar->actions())
        if (a->objectName() == key) {
            auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
            ASSERT_NE(button, nullptr) << key.toStdString();
            ASSERT_TRUE(button->isEnabled()) << key.toStdString();
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    FAIL() << "no button " << key.toStdString();
}

bool Enabled(QToolBar* bar, const QString& key)
{
    for (QAction* a : bar->actions())
        if (a->objectName() == key)
            return a->isEnabled();
    return false;
}

// Runs Script on every dialog of type D the presenter is asked to show, shown first as a
// user would see it, for as long as the result is kept.
template <class D>
std::unique_ptr<bftest::Answering<D>> WhenShown(std::function<void(D&)> script)
{
    return std::make_unique<bftest::Answering<D>>([script](D& d) {
        d.show();
        script(d);
    });
}

QStringList PdfsPrinted()
{
    return QDir(platform::DataRoot::SubFolder("Printouts")).entryList({"*.pdf"});
}

class ReportWindows : public ::testing::Test {
protected:
    ReportWindows() : mFx(QDateTime(kToday, QTime(12, 0)))
    {
        mFx.AddCart("101", "Spring Sale", 30);
        mFx.AddCart("102", "Spring Tag", 5);
        mFx.AddAdvert(1, "Spring Sale", 1, -1, "101", "102", kToday.addDays(-5), kToday.addDays(5));
        mFx.AddAdvert(2, "Summer", 2, -1, "", "", kToday.addDays(3), kToday.addDays(30));
        mFx.AddAdvert(3, "Winter", -1, -1, "", "", kToday.addDays(-60), kToday.addDays(-30));
    }
    bftest::TempDataRoot mRoot;
    ReportsFixture mFx;
};

} // namespace

TEST_F(ReportWindows, AdvertsReportRunsFromItsToolbarAndFollowsTheSelection)
{
    frmAdvertsReport w;
    w.SetSettings("AvailableFixed=\"-1\"");
    w.SetReportName("All");
    EXPECT_EQ(w.windowTitle(), "Adverts Report - 'All'");
    w.show();
    Press(w.toolButtons, "refresh");
    ASSERT_EQ(w.lvwAdverts->topLevelItemCount(), 3);
    EXPECT_EQ(w.lvwAdverts->topLevelItem(0)->text(4), "101 + 102");
    EXPECT_EQ(w.lvwAdverts->topLevelItem(0)->text(5), "00:00:30");
    EXPECT_TRUE(w.lvwAdverts->isVisible());
    EXPECT_FALSE(w.picLoading->isVisible());
    EXPECT_TRUE(Enabled(w.toolButtons, "refresh"));
    EXPECT_FALSE(Enabled(w.toolButtons, "stop"));
    EXPECT_FALSE(w.Run().Updating());
    // Players and the pad are not there: their commands stay off whatever is selected.
    EXPECT_FALSE(Enabled(w.toolButtons, "play"));

    QTreeWidget* list = w.lvwAdverts;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
    EXPECT_TRUE(Enabled(w.toolButtons, "print"));
    EXPECT_EQ(w.StatusBar1->PanelText(1), "");
    QTest::qWait(400);
    EXPECT_EQ(w.StatusBar1->PanelText(1), "1 play(s) selected.");
    EXPECT_EQ(w.GetSelectedCarts(), QStringList({"101", "102"}));
    QTest::keyClick(&w, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w.GetSelectedCarts(), QStringList({"101", "102"})) << "adverts without carts add none";
    QTest::qWait(400);
    EXPECT_EQ(w.StatusBar1->PanelText(1), "3 play(s) selected.");
}

TEST_F(ReportWindows, AnEmptyResultSaysWhyOnlyAfterARun)
{
    frmAdvertsReport w;
    w.SetSettings("HDStart=\"900\" HDEnd=\"901\" AvailableFixed=\"1\""); // on air now, carts nobody uses
    w.show();
    EXPECT_EQ(EmptyListNotice::Shown(w.lvwAdverts), QString()) << "nothing run yet";
    w.UpdateDisplay();
    QApplication::processEvents();
    ASSERT_EQ(w.lvwAdverts->topLevelItemCount(), 0);
    EXPECT_EQ(EmptyListNotice::Shown(w.lvwAdverts), "No advert matches this report's settings.");
    w.SetSettings("AvailableFixed=\"-1\"");
    w.UpdateDisplay();
    QApplication::processEvents();
    EXPECT_GT(w.lvwAdverts->topLevelItemCount(), 0);
    EXPECT_EQ(EmptyListNotice::Shown(w.lvwAdverts), QString());
}

TEST_F(ReportWindows, ARunIsNeverLeftMarkedAsUpdating)
{
    // Two presses run once; a failing run and a closed window leave no run behind.
    {
        frmAdvertsReport w;
        w.SetSettings("AvailableFixed=\"-1\"");
        w.show();
        int secondPresses = 0;
        QTimer::singleShot(0, &w, [&] {
            ++secondPresses;
            EXPECT_TRUE(w.Run().Updating());
            EXPECT_FALSE(Enabled(w.toolButtons, "refresh"));
            w.RunCommand("refresh");
        });
        Press(w.toolButtons, "refresh");
        EXPECT_EQ(secondPresses, 1);
        EXPECT_EQ(w.lvwAdverts->topLevelItemCount(), 3);
        EXPECT_FALSE(w.Run().Updating());
    }
    {
        frmAdvertsReport w;
        w.show();
        mFx.Db()->Close();
        Press(w.toolButtons, "refresh");
        EXPECT_FALSE(w.Run().Updating());
        EXPECT_FALSE(w.Run().KeepUpdating());
        EXPECT_TRUE(Enabled(w.toolButtons, "refresh"));
        ASSERT_FALSE(mRoot.Ui().Records().empty());
        EXPECT_TRUE(mRoot.Ui().Records().back().text.startsWith("The Adverts Report could not be run"));
    }
}

TEST_F(ReportWindows, ClosingDuringARunSkipsTheEndSteps)
{
    QPointer<frmAdvertsReport> w = new frmAdvertsReport();
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->SetSettings("AvailableFixed=\"-1\"");
    w->show();
    QTimer::singleShot(0, w, [&] { w->close(); });
    w->UpdateDisplay();
    EXPECT_FALSE(w->Run().Updating());
    EXPECT_TRUE(w->Run().Closing());
    EXPECT_TRUE(w->lvwAdverts->isHidden());
    delete w;
}

TEST_F(ReportWindows, EscapeStopsARunOrClosesTheWindow)
{
    QPointer<frmAdvertsReport> w = new frmAdvertsReport();
    w->SetSettings("AvailableFixed=\"-1\"");
    w->show();
    QTimer::singleShot(0, w, [&] { QTest::keyClick(w, Qt::Key_Escape); });
    w->UpdateDisplay();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->lvwAdverts->topLevelItemCount(), 0) << "stopped before its first row";
    QTest::keyClick(w, Qt::Key_Escape);
    QTest::qWait(10);
    EXPECT_TRUE(!w || !w->isVisible());
}

TEST_F(ReportWindows, SaveStoresTheSetAndTellsTheMainWindow)
{
    int told = 0;
    ReportWindowsFN::SetSettingsSavedHandler([&] { ++told; });
    frmAdvertsReport w;
    w.SetSettings("AvailableFixed=\"2\"");
    mRoot.Ui().QueueInput(QString("Soon"));
    Press(w.toolButtons, "save");
    EXPECT_EQ(w.windowTitle(), "Adverts Report - 'Soon'");
    EXPECT_TRUE(bftest::ReadFile(Report_FN::ReportSettingsListPath(Report_FN::rtAdvertReport)).endsWith("Soon|ear|AvailableFixed=\"2\"\r\n"));
    EXPECT_EQ(told, 1);
    // The same name again, cancelled: nothing changes.
    mRoot.Ui().QueueInput(QString("soon"));
    mRoot.Ui().QueueAnswer(platform::vbCancel);
    Press(w.toolButtons, "save");
    EXPECT_EQ(told, 1);
    EXPECT_EQ(Report_FN::LoadReportSettingsList(Report_FN::rtAdvertReport).size(), 6);
    mRoot.Ui().QueueInput(QString("a|b"));
    Press(w.toolButtons, "save");
    EXPECT_EQ(mRoot.Ui().Records().back().text, "You cannot include the | character in Report names");
    ReportWindowsFN::SetSettingsSavedHandler({});
    // The saved set runs from the main window's tree.
    QWidget* opened = ReportWindowsFN::RunSavedReport(Report_FN::rtAdvertReport, 5, nullptr);
    ASSERT_NE(opened, nullptr);
    auto* report = qobject_cast<frmAdvertsReport*>(opened);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->windowTitle(), "Adverts Report - 'Soon'");
    EXPECT_EQ(report->lvwAdverts->topLevelItemCount(), 1);
    delete report;
}

TEST_F(ReportWindows, CsvExportSaysWhenItFailsAndLeavesTheReportAlone)
{
    frmAdvertsReport w;
    w.SetSettings("AvailableFixed=\"-1\"");
    w.UpdateDisplay();
    const QString good = mRoot.File("out/adverts.csv");
    QDir().mkpath(mRoot.File("out"));
    mRoot.Ui().QueueFiles({good});
    Press(w.toolButtons, "exportcsv");
    EXPECT_TRUE(bftest::ReadFile(good).contains("Spring Sale"));
    EXPECT_EQ(mRoot.Ui().Records().back().text, "Your Adverts Report has been saved into " + QDir::toNativeSeparators(good));
    const size_t before = mRoot.Ui().Records().size();
    mRoot.Ui().QueueFiles({mRoot.File("missing/folder/x.csv")});
    Press(w.toolButtons, "exportcsv");
    ASSERT_GT(mRoot.Ui().Records().size(), before + 1);
    EXPECT_FALSE(mRoot.Ui().Records().back().text.startsWith("Your Adverts Report has been saved"));
    EXPECT_EQ(mRoot.Ui().Records().back().kind, "MsgBox");
    EXPECT_EQ(w.lvwAdverts->topLevelItemCount(), 3);
    EXPECT_FALSE(w.Run().KeepUpdating());
    EXPECT_TRUE(Enabled(w.toolButtons, "refresh"));
}

TEST_F(ReportWindows, AdvertOptionsDialogWritesWhatItShows)
{
    frmAdvertsReport w;
    w.SetSettings("AvailableFixed=\"2\"");
    auto first = WhenShown<frmAdvertsReportOptions>([](frmAdvertsReportOptions& d) {
        EXPECT_TRUE(d.optFixed->isChecked());
        EXPECT_EQ(d.comboFixed->currentText(), "Adverts 'On-Air' soon");
        d.comboFixed->setCurrentIndex(3);
        d.txtStartCart->setText("100");
        d.txtEndCart->setText("200");
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    Press(w.toolButtons, "advanced");
    first.reset();
    EXPECT_EQ(w.Settings(), "HDStart=\"100\" HDEnd=\"200\" AvailableFixed=\"-1\"");
    EXPECT_EQ(w.lvwAdverts->topLevelItemCount(), 3);

    // Carts out of order keep the dialog open; Cancel leaves the settings as they were.
    auto second = WhenShown<frmAdvertsReportOptions>([this](frmAdvertsReportOptions& d) {
        d.txtStartCart->setText("500");
        d.txtEndCart->setText("20");
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(mRoot.Ui().Records().back().text, "Your 'End Cart' is before your 'Start Cart'");
        QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
    });
    Press(w.toolButtons, "advanced");
    EXPECT_EQ(w.Settings(), "HDStart=\"100\" HDEnd=\"200\" AvailableFixed=\"-1\"");
}

TEST_F(ReportWindows, ScheduledLogOptionsDialogRoundTrip)
{
    frmScheduledLogReport w;
    w.SetSettings("UnderrunMins=\"50\" DateSelection=\"168\"");
    auto first = WhenShown<frmScheduledLogReportOptions>([](frmScheduledLogReportOptions& d) {
        EXPECT_EQ(d.comboFixed->currentText(), "in the next week");
        EXPECT_EQ(d.txtReportUnderrunMins->text(), "50");
        EXPECT_FALSE(d.ctlDateRange->isEnabled());
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    EXPECT_TRUE(w.DisplayOptions());
    first.reset();
    EXPECT_EQ(w.Settings(), "UnderrunMins=\"50\" DateSelection=\"168\"");
    auto second = WhenShown<frmScheduledLogReportOptions>([](frmScheduledLogReportOptions& d) {
        d.optRange->click();
        EXPECT_TRUE(d.ctlDateRange->isEnabled());
        d.txtReportUnderrunMins->setText("40");
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    EXPECT_TRUE(w.DisplayOptions());
    const qint32 yesterday = cTimeFunctions::DayFromDate(kToday) - 1;
    EXPECT_EQ(w.Settings(), QString("UnderrunMins=\"40\" DateStartD=\"%1\" DateStartT=\"00:00:00\" DateEndD=\"%1\" "
                                    "DateEndT=\"23:59:59\"")
                                .arg(yesterday));
}

TEST_F(ReportWindows, ScheduledLogWindowChecksAndPrintsToPdf)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "a printer is installed: the print would go to it";
    mFx.AddFullHour(kToday, 6, "101", 390); // 130 plays of 30 seconds
    frmScheduledLogReport w;
    w.SetSettings(QString("DateStartD=\"%1\" DateStartT=\"05:00:00\" DateEndD=\"%1\" DateEndT=\"07:59:59\"")
                      .arg(cTimeFunctions::DayFromDate(kToday)));
    w.SetReportName("Morning");
    w.show();
    Press(w.toolButtons, "print");
    EXPECT_TRUE(PdfsPrinted().isEmpty()) << "nothing is printed before a check has run";
    Press(w.toolButtons, "refresh");
    ASSERT_EQ(w.grdResults->rowCount(), 2);
    EXPECT_EQ(w.grdResults->item(0, 2)->text(), "05:00");
    EXPECT_EQ(w.grdResults->item(1, 3)->text(), "Hour is missing from the Scheduled Log");
    EXPECT_TRUE(w.grdResults->isColumnHidden(0));
    // The system's long date in its column of fixed width: the narrow font, the whole date as tip.
    EXPECT_EQ(w.grdResults->item(0, 1)->toolTip(), w.grdResults->item(0, 1)->text());
    EXPECT_EQ(QFontInfo(w.grdResults->item(0, 1)->font()).family(),
              QFontInfo(WindowFonts::NarrowFont(w.grdResults->font())).family());
    EXPECT_TRUE(w.CanPrint());
    Press(w.toolButtons, "print");
    EXPECT_EQ(mRoot.Ui().Records().back().text, "Your Schedule has been sent to the printer");
    EXPECT_EQ(PdfsPrinted().size(), 1);
}

TEST_F(ReportWindows, AudioReportSearchesAndSavesItsCriteria)
{
    frmAudioReport w;
    w.show();
    w.txtSearch->setText("spring");
    QTest::mouseClick(w.cmdSearch, Qt::LeftButton);
    EXPECT_EQ(w.lvwCarts->topLevelItemCount(), 2);
    mRoot.Ui().QueueInput(QString("Spring carts"));
    Press(w.toolButtons, "save");
    EXPECT_EQ(w.windowTitle(), "Audio Report - 'Spring carts'");
    const auto list = Report_FN::LoadReportSettingsList(Report_FN::rtAudioReport);
    ASSERT_EQ(list.size(), 5);
    EXPECT_EQ(list[4].IconRef, "hditems");
    auto* again = ReportWindowsFN::ShowAudioReport(nullptr, list[4].Name, list[4].LegacySettings);
    EXPECT_EQ(again->txtSearch->text(), "spring");
    EXPECT_EQ(again->lvwCarts->topLevelItemCount(), 2);
    delete again;
}

TEST_F(ReportWindows, PrintPreviewPagesZoomsAndPrints)
{
    QStringList lines;
    for (int i = 1; i <= 140; ++i)
        lines << QString("Line %1 of the advert scheduling log").arg(i);
    const QString file = mRoot.File("log.txt");
    ASSERT_TRUE(bftest::WriteFile(file, lines.join("\r\n").toUtf8()));
    int shown = 0;
    frmPrintPreview::SetShowFunction([&](frmPrintPreview& p, bool modal) {
        ++shown;
        EXPECT_TRUE(modal);
        p.show();
        QTest::qWait(20);
        EXPECT_GE(p.PageCount(), 2);
        EXPECT_EQ(p.CurrentPage(), 1);
        Press(p.toolButtons, "next");
        EXPECT_EQ(p.CurrentPage(), 2);
        const double zoom = p.Zoom();
        Press(p.toolButtons, "zoomin");
        EXPECT_GT(p.Zoom(), zoom);
        if (QPrinterInfo::availablePrinterNames().isEmpty()) {
            Press(p.toolButtons, "print");
            EXPECT_EQ(PdfsPrinted().size(), 1);
        }
        const QString saved = mRoot.File("saved.txt");
        mRoot.Ui().QueueFiles({saved});
        Press(p.toolButtons, "save");
        EXPECT_TRUE(bftest::ReadFile(saved).startsWith("Line 1 of"));
        QTest::mouseClick(p.cmdOK, Qt::LeftButton);
    });
    frmPrintPreview::DisplayFile(file, "Advert Scheduling Log", 1, false);
    frmPrintPreview::SetShowFunction({});
    EXPECT_EQ(shown, 1);
}

TEST_F(ReportWindows, PreviewSavesRichTextByExtensionAndReadsItBack)
{
    frmPrintPreview p;
    p.SetText("Break at 06:15 {main}\nCaf\u00e9 \\ tag");
    struct Case {
        const char* name;
        bool rich;
    };
    for (const Case& c : {Case{"a.rtf", true}, Case{"b.RTF", true}, Case{"c.log", false}, Case{"d.txt", false}, Case{"e", false}}) {
        const QString path = mRoot.File(c.name);
        ASSERT_TRUE(p.SaveTo(path)) << c.name;
        const QByteArray bytes = bftest::ReadFile(path);
        EXPECT_EQ(bytes.startsWith("{\\rtf1"), c.rich) << c.name;
        frmPrintPreview back;
        ASSERT_TRUE(back.LoadFile(path));
        EXPECT_EQ(back.Text(), "Break at 06:15 {main}\nCaf\u00e9 \\ tag") << c.name;
    }
    EXPECT_FALSE(p.SaveTo(mRoot.File("no/such/folder/x.txt")));
    EXPECT_EQ(mRoot.Ui().Records().back().kind, "MsgBox");
}

TEST_F(ReportWindows, ADraggedRowCarriesItsMainCart)
{
    EXPECT_EQ(frmAdvertsReport::DragText("101 + 102"), "!VMHardDiskItem Reference=\"101\"");
    EXPECT_EQ(frmAdvertsReport::DragText(" 7 "), "!VMHardDiskItem Reference=\"7\"");
    EXPECT_EQ(frmAdvertsReport::DragText(""), "");
    frmAdvertsReport w;
    w.SetSettings("AvailableFixed=\"-1\"");
    w.UpdateDisplay();
    EXPECT_TRUE(w.lvwAdverts->dragEnabled());
    QTreeWidget* list = w.lvwAdverts;
    std::unique_ptr<QMimeData> data(list->model()->mimeData({list->model()->index(0, 0)}));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), "!VMHardDiskItem Reference=\"101\"");
}

TEST_F(ReportWindows, PadTakesBothCartsAndAFailureLeavesTheReportAsItWas)
{
    {
        frmAdvertsReport w;
        EXPECT_FALSE(w.Command("pad")->isEnabled()) << "no pad to take the carts";
    }
    QStringList taken;
    bool accept = true;
    ReportWindowsFN::SetPadSink([&](const IHardDiskItemList& items, QString& error) {
        for (qint32 i = 1; i <= items.Count(); ++i)
            taken << items.Item(i).Item->ItemReference();
        if (!accept)
            error = "the pad is full";
        return accept;
    });
    frmAdvertsReport w;
    w.SetSettings("AvailableFixed=\"-1\"");
    w.show();
    w.UpdateDisplay();
    QTreeWidget* list = w.lvwAdverts;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
    ASSERT_TRUE(w.Command("pad")->isEnabled());
    w.Command("pad")->trigger();
    EXPECT_EQ(taken, QStringList({"101", "102"}));
    EXPECT_FALSE(w.Run().KeepUpdating());
    accept = false;
    const size_t before = mRoot.Ui().Records().size();
    w.Command("pad")->trigger();
    ASSERT_EQ(mRoot.Ui().Records().size(), before + 1);
    EXPECT_EQ(mRoot.Ui().Records().back().text, "The selected Cart(s) could not be added to a Pad Run: the pad is full");
    EXPECT_FALSE(w.Run().KeepUpdating());
    EXPECT_FALSE(w.Run().Updating());
    EXPECT_EQ(w.lvwAdverts->topLevelItemCount(), 3);
    EXPECT_TRUE(w.prgProgress->isHidden());
    ReportWindowsFN::SetPadSink({});
}

TEST_F(ReportWindows, EveryNamedControlIsPlacedAndShown)
{
    struct Case {
        std::function<QWidget*()> make;
        QStringList names;
    };
    const Case cases[] = {
        {[] { return new frmAdvertsReport(); }, {"toolButtons", "lvwAdverts", "StatusBar1"}},
        {[] { return new frmScheduledLogReport(); }, {"toolButtons", "grdResults", "StatusBar1"}},
        {[] { return new frmAudioReport(); }, {"toolButtons", "txtSearch", "cmdSearch", "lvwCarts", "StatusBar1"}},
        {[] { return new frmAdvertsReportOptions(); },
         {"tbsOptions", "fraGeneral", "fraDates", "optAvailableFixed", "comboAvailableFixed", "optAvailableDateRange",
          "ctlDateRange", "fraAudioRange", "lblCartStart", "txtStartCart", "cmdBrowseCartStart", "lblEndCart",
          "txtEndCart", "cmdBrowseCartEnd", "cmdOK", "cmdCancel"}},
        {[] { return new frmScheduledLogReportOptions(); },
         {"tbsOptions", "fraGeneral", "fraDates", "optDateSelection", "comboDateSelection", "optDateRange",
          "ctlDateRange", "fraOtherOptions", "lblReportUnderrunDesc", "txtReportUnderrunMins",
          "lblReportUnderrunMinsDesc", "cmdOK", "cmdCancel"}},
        {[] { return new frmPrintPreview(); }, {"toolButtons", "pvwPages", "cmdOK"}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QWidget> w(c.make());
        w->show();
        QTest::qWait(10);
        for (const QString& name : c.names) {
            auto* child = w->findChild<QWidget*>(name);
            ASSERT_NE(child, nullptr) << w->objectName().toStdString() << " " << name.toStdString();
            EXPECT_TRUE(child->isVisible()) << name.toStdString();
            EXPECT_GT(child->width(), 0) << name.toStdString();
            EXPECT_GT(child->height(), 0) << name.toStdString();
            const QRect inWindow(child->mapTo(w.get(), QPoint(0, 0)), child->size());
            EXPECT_TRUE(w->rect().contains(inWindow)) << w->objectName().toStdString() << " " << name.toStdString();
        }
    }
}

TEST_F(ReportWindows, EditOpensTheClickedAdvertWhenTheProgramCan)
{
    QList<qint32> opened;
    ReportWindowsFN::SetAdvertOpener([&](qint32 reference, QWidget*) { opened << reference; });
    frmAdvertsReport w;
    w.SetSettings("AvailableFixed=\"-1\"");
    w.show();
    w.UpdateDisplay();
    QTreeWidget* list = w.lvwAdverts;
    const QPoint second = list->visualItemRect(list->topLevelItem(1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(opened, QList<qint32>({2}));
    QTest::keyClick(&w, Qt::Key_Return);
    EXPECT_EQ(opened, QList<qint32>({2, 2}));
    ReportWindowsFN::SetAdvertOpener({});
}
