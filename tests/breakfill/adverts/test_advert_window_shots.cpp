// Pictures of the advert window's pages and of the settings window. Under ctest they go to
// a temporary folder; tests/screenshot-advert-windows.sh sets BREAKFILL_SHOT_DIR to keep them.
#include "breakfill/adverts/BreakfillFN.h"
#include "breakfill/adverts/cAdvertDatabase.h"
#include "breakfill/adverts/frmAdvert.h"
#include "breakfill/adverts/frmDatabaseSettings.h"
#include "breakfill/adverts/frmImportDatabase.h"
#include "controls/dialogs/DialogPresenter.h"
#include "fixtures/AdvertWindowFixture.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using advtest::AdvertWindowTest;
using advtest::Engine;

namespace {

// The caller owns the temporary folder, because QTemporaryDir deletes its folder when it is
// destroyed. It has to outlive every Save that uses the returned path.
QString ShotFolder(QTemporaryDir& fallback)
{
    const QString wanted = qEnvironmentVariable("BREAKFILL_SHOT_DIR");
    if (wanted.isEmpty())
        return fallback.path();
    QDir().mkpath(wanted);
    return wanted;
}

// The ASSERT inside leaves only this function, so after a null image the calling test carries on
// with its next picture. ASSERT also needs the function to return void.
void Save(QWidget& w, const QString& folder, const QString& name)
{
    // Pending layout and paint events run first, otherwise the grab could show the page as it was
    // before the last tab change.
    QApplication::processEvents();
    const QImage image = w.grab().toImage();
    ASSERT_FALSE(image.isNull()) << name.toStdString();
    // Holds only at a device pixel ratio of 1, since a grab on a scaled screen has more pixels
    // than the widget has units.
    EXPECT_EQ(image.size(), w.size()) << name.toStdString();
    EXPECT_TRUE(image.save(folder + "/" + name)) << name.toStdString();
    std::printf("saved %s\n", qPrintable(folder + "/" + name));
}

} // namespace

TEST_P(AdvertWindowTest, PicturesOfTheWindows)
{
    QTemporaryDir fallback;
    const QString folder = ShotFolder(fallback);
    AddCart("1001", "Bakery Spot", "Read the bread offer");
    cAdvert a;
    a.SetItemTitle("Bread Week");
    a.SetTheirRef("PO-77");
    a.SetContactReference(mContact);
    a.SetCategory(2);
    a.SetHDReference(1, "1001");
    a.SetNotes("Fresh every day.\nRead with the bakery jingle.");
    a.SetCollisions(1, 2);
    a.SetCollisions(3, 1);
    // Days 1 to 5 get three kinds of hour: blank for 0 to 5, "2" for 7 to 9 and "A" for 16 to 18.
    // Hours such as 6 and 10 to 15 are not set here.
    for (int d = 1; d <= 5; ++d) {
        for (int h = 0; h < 6; ++h)
            a.SetRequestedPlays(d, h, "");
        for (int h = 7; h <= 9; ++h)
            a.SetRequestedPlays(d, h, "2");
        for (int h = 16; h <= 18; ++h)
            a.SetRequestedPlays(d, h, "A");
        a.SetRequestedPlaysRange(d, 1, 4);
    }
    // The save has to come first, because the window is opened by the advert's reference.
    ASSERT_TRUE(Adverts().SaveAdvert(&a));
    frmAdvert* w = BreakfillFN::ShowAdvertWindowForKey(a.Reference());
    ASSERT_TRUE(w);
    // Listed in tab order, since the loop uses one index for both the tab and the file name.
    const char* const pages[] = {"schedule", "notes", "collisions", "plays"};
    for (int i = 0; i < 4; ++i) {
        w->tbsDetails->setCurrentIndex(i);
        Save(*w, folder, QStringLiteral("frmAdvert-%1.png").arg(QString::fromLatin1(pages[i])));
    }
    CloseAdvertWindows();
    Save(*BreakfillFN::ShowNewAdvertWindow(), folder, "frmAdvert-new.png");

    LogInUser(true);
    frmDatabaseSettings::Install();
    // The callback receives the settings window during DisplaySettings, so the pictures are taken
    // before that call returns. The cast throws if another kind of window is presented.
    DialogPresenter::Install([&](QWidget& window, bool) {
        auto& s = dynamic_cast<frmDatabaseSettings&>(window);
        s.show();
        for (int i = 0; i < 3; ++i) {
            s.tbsOptions->setCurrentIndex(i);
            Save(s, folder, QStringLiteral("frmDatabaseSettings-%1.png").arg(s.tbsOptions->tabText(i).toLower()));
        }
        // Cancel ends the dialog, which is why DisplaySettings is expected to return false.
        s.cmdCancel->click();
    });
    EXPECT_FALSE(Adverts().DisplaySettings());
    // The callback refers to this test's local folder, so it must be taken out before the test
    // returns.
    DialogPresenter::Install({});
    cAdvertDatabase::SetSettingsWindow({});

    auto* import = frmImportDatabase::ShowImportWindow();
    Save(*import, folder, "frmImportDatabase.png");
    import->close();
}

INSTANTIATE_TEST_SUITE_P(Windows, AdvertWindowTest, ::testing::Values(Engine::Sqlite), advtest::EngineName);
