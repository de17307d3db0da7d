// Pictures of the playout settings window's pages and its tool windows, drawn offscreen,
// with every caption whole. They go to a temporary folder; tests/screenshot-playout-settings.sh
// sets BREAKFILL_SHOT_DIR to keep them.
#include "core/settings/cCrvCore4Settings.h"
#include "core/settings/frmCorvaneSettings.h"
#include "core/settings/frmRadioClockTester.h"
#include "core/settings/frmSignOnHelper.h"
#include "core/settings/frmViewItemDetails.h"
#include "core/settings/CorvaneCore4.h"
#include "fixtures/CoreFixtures.h"
#include "tests/support/CaptionCheck.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The returned path is only good while fallback lives, since QTemporaryDir removes its folder when
// destroyed. A variable that is unset or empty selects that folder.
QString ShotFolder(QTemporaryDir& fallback)
{
    const QString wanted = qEnvironmentVariable("BREAKFILL_SHOT_DIR");
    if (wanted.isEmpty())
        return fallback.path();
    // mkpath also creates missing parents and accepts a folder that exists; QImage::save creates
    // no folders itself.
    QDir().mkpath(wanted);
    return wanted;
}

void Save(QWidget& w, const QString& folder, const QString& name)
{
    // Layout happens on showing and in the event loop, so both come before the captions are
    // measured and the window is grabbed.
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(bftest::CutCaptions(w), QStringList()) << name.toStdString();
    const QImage image = w.grab().toImage();
    // A failed ASSERT leaves only this function, so the caller goes on to its next window.
    ASSERT_FALSE(image.isNull()) << name.toStdString();
    EXPECT_TRUE(image.save(folder + "/" + name)) << name.toStdString();
    std::printf("saved %s\n", qPrintable(folder + "/" + name));
}

} // namespace

TEST(PlayoutSettingsShots, PicturesOfThePagesAndTools)
{
    bftest::TempDataRoot root;
    QTemporaryDir fallback;
    const QString folder = ShotFolder(fallback);
    auto playout = std::make_shared<coretest::FakePlayoutSystem>();
    playout->MainPath = root.File("data");
    QDir().mkpath(playout->MainPath);
    CorvaneCore4::SaveViewItems(playout->MainPath, {{},
                                                    {vitLocation, "Station Information", playout->MainPath + "/HTMLDocs/StationInfo.htm"},
                                                    {vitSeparator, {}, {}},
                                                    {vitLocation, "Velmora Website", "https://www.velmora.example/"}});
    // The window receives a pointer to these settings, so they are declared before it and
    // destroyed after it.
    cCrvCore4Settings settings;
    settings.LoadProfile("Studio");
    settings.SetNPXAddress("npx-studio");
    settings.SetMixerType(mitMXA);
    settings.SetMixerConfiguration("Port=\"1\"");
    frmCorvaneSettings w;
    w.SetPlayoutSystem(playout);
    w.SetSettings(&settings);
    // One name for each tab, in tab order, because the loop runs to the tab count and indexes this
    // array. A new or moved tab needs the same change here.
    const char* names[] = {"general", "audiowall", "station-database", "npx", "tabs-view", "on-air", "computers",
                           "advanced", "mixer"};
    for (int page = 0; page < w.tbsSettings->count(); ++page) {
        w.tbsSettings->setCurrentIndex(page);
        // File names count from 1 while the index counts from 0: page 0 gives
        // frmCorvaneSettings-1-general.png.
        Save(w, folder, QString("frmCorvaneSettings-%1-%2.png").arg(page + 1).arg(names[page]));
    }
    w.hide();

    frmViewItemDetails editor;
    editor.SetViewItemInfo({vitLocation, "Traffic", "https://traffic.example/"});
    Save(editor, folder, "frmViewItemDetails.png");
    frmSignOnHelper helper;
    Save(helper, folder, "frmSignOnHelper.png");
    frmRadioClockTester tester;
    tester.SetPort(16);
    Save(tester, folder, "frmRadioClockTester.png");
}
