// Pictures of each report window in a typical state, for a person to look at. Saved into
// the folder BREAKFILL_REPORT_SHOTS names (tests/screenshot-reports.sh sets it), else into
// the test's data root; either way each picture must come out whole.
#include "breakfill/reports/frmAdvertsReport.h"
#include "breakfill/reports/frmAdvertsReportOptions.h"
#include "breakfill/reports/frmAudioSearchOptions.h"
#include "breakfill/reports/frmAudioReport.h"
#include "breakfill/reports/frmPrintPreview.h"
#include "breakfill/reports/frmScheduledLogReport.h"
#include "breakfill/reports/frmScheduledLogReportOptions.h"

#include "fixtures/ReportsFixture.h"
#include "platform/vmfunctions/cTimeFunctions.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// A fixed day keeps the state of each advert, and the dates in the pictures, the same on every
// run.
const QDate kToday(2027, 3, 10);

class ReportScreenshots : public ::testing::Test {
protected:
    ReportScreenshots() : mFx(QDateTime(kToday, QTime(12, 0)))
    {
        const QByteArray dir = qgetenv("BREAKFILL_REPORT_SHOTS");
        mOut = dir.isEmpty() ? mRoot.File("shots") : QString::fromLocal8Bit(dir);
        // mkpath makes missing parents too and succeeds when the folder is already there, so a
        // repeat run can use the same folder.
        QDir().mkpath(mOut);
        mFx.AddCart("101", "Spring Sale", 30);
        mFx.AddCart("102", "Spring Tag", 5);
        mFx.AddCart("150", "Summer Sale", 40);
        mFx.AddCart("10", "Morning Song", 185);
        // Seen from today, adverts 1 and 4 are within their dates, 2 starts in three days and 3
        // ended thirty days ago, so the list shows running, coming and old adverts together.
        mFx.AddAdvert(1, "Spring Sale", 1, -1, "101", "102", kToday.addDays(-5), kToday.addDays(5));
        mFx.AddAdvert(2, "Summer Sale", 2, -1, "150", "", kToday.addDays(3), kToday.addDays(30));
        mFx.AddAdvert(3, "Winter Warmers", -1, -1, "", "", kToday.addDays(-60), kToday.addDays(-30));
        mFx.AddAdvert(4, "Garden Centre", 3, -1, "101", "", kToday.addDays(-2), kToday.addDays(12));
    }

    void Save(QWidget& w, const QString& name)
    {
        w.show();
        // The wait runs the event loop, so that pending layout and painting can be done before the
        // grab.
        QTest::qWait(30);
        const QImage image = w.grab().toImage();
        // An ASSERT leaves only this helper: a null picture fails the test, but the windows after
        // it are still taken.
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        EXPECT_GT(image.width(), 300);
        EXPECT_GT(image.height(), 150);
        EXPECT_TRUE(image.save(mOut + "/" + name, "PNG")) << name.toStdString();
    }

    // Members are built in this order and destroyed in reverse, so the data root is there before
    // the fixture and outlasts it.
    bftest::TempDataRoot mRoot;
    ReportsFixture mFx;
    QString mOut;
};

} // namespace

TEST_F(ReportScreenshots, EachReportWindow)
{
    {
        frmAdvertsReport w;
        w.SetSettings("AvailableFixed=\"-1\"");
        w.SetReportName("Show All Adverts");
        w.show();
        w.UpdateDisplay();
        // Needs the rows UpdateDisplay has just made, as topLevelItem(0) is null in an empty tree.
        w.lvwAdverts->topLevelItem(0)->setSelected(true);
        Save(w, "frmAdvertsReport.png");
    }
    {
        mFx.AddFullHour(kToday, 6, "10", 70);
        // Hour 7 gets 40 where hours 6 and 8 get 70, so it stands out in a report on underrunning
        // hours.
        mFx.AddFullHour(kToday, 7, "10", 40);
        mFx.AddFullHour(kToday, 8, "10", 70);
        // The constructor adds no cart 77 or 78, so both items name carts the fixture was never
        // given, one with a title and one without.
        mFx.AddLogItem(kToday, 8, 40, IScheduledLogItem::TypeSong, "77", "Lost Song");
        mFx.AddLogItem(kToday, 8, 41, IScheduledLogItem::TypeSong, "78");
        frmScheduledLogReport w;
        const qint32 day = cTimeFunctions::DayFromDate(kToday);
        w.SetSettings(QString("DateStartD=\"%1\" DateStartT=\"05:00:00\" DateEndD=\"%1\" DateEndT=\"10:59:59\"").arg(day));
        w.SetReportName("Underrunning Hours+Missing Items");
        w.show();
        w.UpdateDisplay();
        Save(w, "frmScheduledLogReport.png");
    }
    {
        frmAudioReport w;
        w.SetReportName("Spring carts");
        w.show();
        w.txtSearch->setText("sale");
        w.cmdSearch->click();
        Save(w, "frmAudioReport.png");
    }
    {
        frmAdvertsReportOptions d;
        d.Load("AvailableFixed=\"2\"");
        Save(d, "frmAdvertsReportOptions.png");
    }
    {
        frmAudioSearchOptions d;
        d.Load("SearchTitle=\"1\" SearchString=\"spring\" StLen=\"10\" EndLen=\"60\" AudFmtMode=\"0\" OvSizeExtro=\"20\"");
        Save(d, "frmAudioSearchOptions.png");
    }
    {
        frmScheduledLogReportOptions d;
        d.Load(QString("UnderrunMins=\"60\" DateStartD=\"%1\"").arg(cTimeFunctions::DayFromDate(kToday)));
        Save(d, "frmScheduledLogReportOptions.png");
    }
    {
        QStringList lines;
        for (int i = 1; i <= 90; ++i)
            lines << QString("%1  Break at %2:%3  Spring Sale (101), Garden Centre (101)")
                         .arg(i, 3)
                         .arg(6 + i / 4, 2, 10, QChar('0'))
                         .arg((i % 4) * 15, 2, 10, QChar('0'));
        const QString file = mRoot.File("report.txt");
        ASSERT_TRUE(bftest::WriteFile(file, lines.join("\n").toUtf8()));
        frmPrintPreview p;
        p.setWindowTitle("Advert Scheduling Log");
        ASSERT_TRUE(p.LoadFile(file));
        p.show();
        QTest::qWait(30);
        EXPECT_EQ(p.PageCount(), 2);
        Save(p, "frmPrintPreview.png");
        p.RunCommand("next");
        Save(p, "frmPrintPreview-page2.png");
    }
}
