#include "services/Globals.h"
#include "breakfill/shell/BFSettingsFN.h"
#include "breakfill/shell/frmBFSettings.h"
#include "platform/directory/SqliteDirectory.h"
#include "breakfill/shell/frmBFSettingsLayout.h"
#include "controls/render/uHoverButton.h"
#include "platform/commonctl/uListSettings.h"
#include "tests/support/Answering.h"
#include "tests/support/CaptionCheck.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

struct WithDirectory {
    bftest::TempDataRoot root;
    std::shared_ptr<platform::SqliteDirectory> dir = std::make_shared<platform::SqliteDirectory>(root.File("dir"));
    WithDirectory()
    {
        EXPECT_EQ(dir->Open(true), 0);
        Globals().gDirectory = dir;
    }
    ~WithDirectory() { ResetGlobals(); }
    // Success values of the settings records written so far.
    std::vector<qint32> Records() const
    {
        std::vector<qint32> out;
        for (const auto& e : dir->EventLog().Search(QDateTime::currentDateTime().addDays(-1),
                                                    QDateTime::currentDateTime().addDays(1), 4))
            if (e.ActionText == "Breakfill Settings Changed" && e.Notes == "Main Settings" && e.ActionCode == 15)
                out.push_back(e.Success);
        return out;
    }
};

} // namespace

TEST(SettingsWindow, ShowsStoredValuesAndOKIsOffUntilSomethingChanges)
{
    WithDirectory w;
    struct Case {
        QByteArray file;
        bool autoLogin, previous;
    };
    const Case cases[] = {{{}, true, true},
                          {"[Startup]\r\nAutoLogin=0\r\n", false, true},
                          {"[Startup]\r\nAutoLogin=2\r\nOpenPreviousDatabase=0\r\n", true, false}};
    for (const Case& c : cases) {
        const QString file = w.root.File("Settings.ini");
        QFile::remove(file);
        if (!c.file.isEmpty())
            bftest::WriteFile(file, c.file);
        frmBFSettings window(file);
        EXPECT_EQ(window.SettingValue("Startup.AutoLogin"), c.autoLogin);
        EXPECT_EQ(window.SettingValue("Startup.OpenPreviousDatabase"), c.previous);
        EXPECT_FALSE(window.cmdOK->isEnabled());
        window.SetSettingValue("Startup.AutoLogin", !c.autoLogin);
        EXPECT_TRUE(window.cmdOK->isEnabled());
    }
}

TEST(SettingsWindow, OKWritesOnlyValuesOtherThanTheDefaultAndRecordsTheChange)
{
    WithDirectory w;
    const QString file = w.root.File("Settings.ini");
    bftest::WriteFile(file, "[Startup]\r\nAutoLogin=2\r\nOther=keep\r\n");
    {
        frmBFSettings window(file);
        window.SetSettingValue("Startup.OpenPreviousDatabase", false);
        bftest::Press(window.cmdOK);
    }
    const QString text = QString::fromUtf8(bftest::ReadFile(file));
    EXPECT_FALSE(text.contains("AutoLogin")) << "on removes the key";
    EXPECT_TRUE(text.contains("OpenPreviousDatabase=0"));
    EXPECT_TRUE(text.contains("Other=keep"));
    EXPECT_EQ(w.Records(), std::vector<qint32>{1});
    {
        frmBFSettings window(file);
        window.SetSettingValue("Startup.OpenPreviousDatabase", true);
        bftest::Press(window.cmdCancel);
    }
    EXPECT_TRUE(QString::fromUtf8(bftest::ReadFile(file)).contains("OpenPreviousDatabase=0")) << "Cancel writes nothing";
    EXPECT_EQ(w.Records().size(), 1u);
}

TEST(SettingsWindow, AFailedWriteIsRecordedAsAFailure)
{
    WithDirectory w;
    // A folder where the settings file should be: it cannot be written.
    const QString file = w.root.File("Blocked/Settings.ini");
    QDir().mkpath(file);
    BFSettingsFN::StartupOptions o;
    o.AutoLogin = false;
    EXPECT_FALSE(BFSettingsFN::Save(file, o));
    EXPECT_EQ(w.Records(), std::vector<qint32>{0});
}

TEST(SettingsWindow, EveryControlSitsInItsPlaceAndNoCaptionIsCut)
{
    WithDirectory w;
    frmBFSettings window(w.root.File("Settings.ini"));
    window.show();
    for (const Twips::tyPlace& place : frmBFSettingsLayout::Places) {
        QWidget* control = window.findChild<QWidget*>(place.Name);
        ASSERT_NE(control, nullptr) << place.Name;
        EXPECT_EQ(control->geometry(), Twips::Rect(place)) << place.Name;
        EXPECT_LE(control->geometry().right(), control->parentWidget()->contentsRect().right()) << place.Name;
        EXPECT_LE(control->geometry().bottom(), control->parentWidget()->contentsRect().bottom()) << place.Name;
    }
    EXPECT_EQ(window.frmOtherOptions->title(), "Other Options:");
    EXPECT_EQ(window.tbsSettings->tabText(0), "General Options");
    QTreeWidget* tree = window.ctlGeneral->Tree();
    EXPECT_LE(static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(0), tree->viewport()->width()) << "the longest option is shown whole";
    const QFontMetrics fm(window.frmOtherOptions->font());
    EXPECT_LE(fm.horizontalAdvance(window.frmOtherOptions->title()), window.frmOtherOptions->width());
    for (uHoverButton* b : {window.cmdOK, window.cmdCancel})
        EXPECT_LE(QFontMetrics(b->Font()).horizontalAdvance(b->Caption()), b->width());
}

TEST(SettingsWindow, AFailedSaveSaysSoAndTheWindowStaysOpen)
{
    WithDirectory w;
    const QString file = w.root.File("Blocked/Settings.ini");
    QDir().mkpath(file);
    frmBFSettings window(file);
    window.show();
    window.SetSettingValue("Startup.AutoLogin", false);
    bftest::Press(window.cmdOK);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(w.root.Ui().Messages(), QStringList{BFSettingsFN::SaveFailed});
    EXPECT_FALSE(window.SettingValue("Startup.AutoLogin")) << "the choice is kept";
}

TEST(SettingsWindow, NoLabelOrButtonCaptionIsCut)
{
    WithDirectory w;
    frmBFSettings window(w.root.File("Settings.ini"));
    window.show();
    EXPECT_EQ(bftest::CutCaptions(window).join("; ").toStdString(), "");
}
