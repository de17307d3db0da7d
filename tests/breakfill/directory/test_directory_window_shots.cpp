// Pictures of the support file window (idle and making a file), the directory history, the
// quick web browser (with its engine and without), the website window and the HTML print
// preview. Under ctest they go to a temporary folder; tests/screenshot-directory-windows.sh
// sets BREAKFILL_SHOT_DIR to keep them.
#include "breakfill/directory/frmDirectoryHistory.h"
#include "breakfill/directory/frmHTMLPrintPreview.h"
#include "breakfill/directory/frmQuickWebBrowser.h"
#include "breakfill/directory/frmSupportFile.h"
#include "breakfill/directory/frmWebBrowser.h"
#include "breakfill/directory/uWebBrowser.h"
#include "breakfill/directory/uWebsite.h"
#include "controls/render/uHoverButton.h"
#include "fixtures/StationFixture.h"
#include "platform/directory/IDirectory.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/supportfile/SupportFileGenerator.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using advtest::AdvertDbTest;
using advtest::Engine;

namespace {

QString ShotFolder(QTemporaryDir& fallback)
{
    const QString wanted = qEnvironmentVariable("BREAKFILL_SHOT_DIR");
    if (wanted.isEmpty())
        return fallback.path();
    QDir().mkpath(wanted);
    return wanted;
}

void Save(QWidget& w, const QString& folder, const QString& name, int settleMs = 0)
{
    w.show();
    QApplication::processEvents();
    if (settleMs > 0)
        QTest::qWait(settleMs);
    const QImage image = w.grab().toImage();
    ASSERT_FALSE(image.isNull()) << name.toStdString();
    EXPECT_TRUE(image.save(folder + "/" + name)) << name.toStdString();
    std::printf("saved %s\n", qPrintable(folder + "/" + name));
}

const QByteArray kPage = "<!DOCTYPE html><html><head><title>Bakery Spot - notes</title></head><body>"
                         "<h1>Bakery Spot</h1><p>Read by Jo, 30 seconds, breakfast breaks only.</p>"
                         "<ul><li>Cart 1001</li><li>Client: Corner Bakery</li></ul></body></html>";

class DirectoryWindowShots : public AdvertDbTest {};

TEST_P(DirectoryWindowShots, PicturesOfTheWindows)
{
    QTemporaryDir fallback;
    const QString folder = ShotFolder(fallback);
    ASSERT_TRUE(OpenAdverts("Station"));
    AddCart("1001", "Bakery Spot");

    {
        frmSupportFile w;
        w.chkSendCart->setChecked(true);
        w.listCarts->addItem("1001-Bakery Spot");
        w.listCarts->setCurrentRow(0);
        Save(w, folder, "frmSupportFile.png");
        w.txtSupportID->setText("0042");
        SupportPersonalDetails details("Corvanev4");
        details.SetName("Jo Bloggs");
        details.SetEmail("jo@station.example");
        QObject::connect(w.SupportFileGenerator1, &SupportFileGenerator::CreateStarted,
                         [&] { Save(w, folder, "frmSupportFile-busy.png"); });
        w.chkSendCart->setChecked(false);
        w.txtReason->setPlainText("Adverts vanish after the push");
        w.cmdMakeFile->click();
    }
    {
        auto& log = Globals().gDirectory->EventLog();
        log.WriteRecord(4, 7, "Schedule Adverts", "2024-01-01 to 2024-01-07, 42 adverts", 1);
        log.WriteRecord(4, 8, "Push Advert Log", "Hour 2024010107, \"Breakfast\"", 0);
        log.WriteRecord(2, 3, "Edit Cart", "Cart 1001", 1);
        frmDirectoryHistory w;
        w.resize(w.size());
        w.cmdSearch->click();
        w.lvwResults->setCurrentItem(w.lvwResults->topLevelItem(1));
        Save(w, folder, "frmDirectoryHistory.png");
    }
    const QString page = mRoot.File("pages/notes.htm");
    bftest::WriteFile(page, kPage);
    {
        frmQuickWebBrowser w;
        w.SetEditable(true);
        w.SetPrintable(true);
        w.SetEmailable(true);
        QSignalSpy loaded(&w, &frmQuickWebBrowser::PageLoaded);
        w.show();
        w.Navigate("Bakery Spot", page, "");
        for (int i = 0; i < 200 && loaded.isEmpty(); ++i)
            QTest::qWait(25);
        Save(w, folder, "frmQuickWebBrowser.png", 500);
    }
    {
        qputenv("BREAKFILL_NO_WEBENGINE", "1");
        frmQuickWebBrowser w;
        qunsetenv("BREAKFILL_NO_WEBENGINE");
        w.Navigate("Bakery Spot", "https://www.example.org/search?q=bakery", "");
        Save(w, folder, "frmQuickWebBrowser-noengine.png");
    }
    {
        frmWebBrowser w;
        IDirectoryWebsite site;
        site.SetAddress(QUrl::fromLocalFile(page).toString());
        w.show();
        QSignalSpy caption(w.ctlWebsite1, &uWebsite::CaptionChanged);
        w.ctlWebsite1->ShowWebsite(site);
        for (int i = 0; i < 200 && caption.isEmpty(); ++i)
            QTest::qWait(25);
        Save(w, folder, "frmWebBrowser.png", 500);
    }
    {
        QString html = "<html><body><h1>Import results</h1><table border=1 cellpadding=3>"
                       "<tr><th>Advert</th><th>Title</th><th>Result</th></tr>";
        for (int i = 1; i <= 60; ++i)
            html += QString("<tr><td>%1</td><td>Spot %1</td><td>Imported</td></tr>").arg(i);
        html += "</table></body></html>";
        const QString report = mRoot.File("report.HTM");
        bftest::WriteFile(report, html.toUtf8());
        frmHTMLPrintPreview w;
        w.PrintPreviewFile(report, nullptr, false);
        Save(w, folder, "frmHTMLPrintPreview.png");
        QTest::mouseClick(w.cmdPreview, Qt::LeftButton, {}, w.cmdPreview->rect().center());
        Save(w, folder, "frmHTMLPrintPreview-preview.png");
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DirectoryWindowShots, ::testing::Values(Engine::Sqlite), advtest::EngineName);

} // namespace
