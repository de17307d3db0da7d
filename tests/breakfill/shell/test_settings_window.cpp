/*
 * Checks the windows that edit settings, from the stored value to the control and back. The first
 * group runs the startup settings window over a Settings.ini in a temporary folder, with a
 * directory whose event log shows whether a save was recorded as done or failed. The second group
 * puts audio, audiowall, file location and station settings into page models that share one window
 * class. Both groups also measure shown windows, so that controls and captions fit.
 */
#include "services/Globals.h"
#include "breakfill/shell/BFSettingsFN.h"
#include "breakfill/shell/frmBFSettings.h"
#include "platform/directory/SqliteDirectory.h"
#include "breakfill/shell/frmBFSettingsLayout.h"
#include "breakfill/shell/cSettingsPageModel.h"
#include "breakfill/shell/frmSettingsPage.h"
#include "platform/playout/IAudioSettings.h"
#include "platform/playout/LocalPlayoutSystem.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/playout/IAudiowallSettings.h"
#include "controls/render/uHoverButton.h"
#include "platform/commonctl/uListSettings.h"
#include "tests/support/Answering.h"
#include "tests/support/CaptionCheck.h"
#include "platform/stationdb/IStationDatabaseSettings.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Sets an opened directory as the global one, so that the code under test writes its events there.
// root is declared before dir because dir's path comes from it, and members are destroyed in
// reverse order, so dir is released first. The destructor resets the globals for the next test.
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
        // The span runs a day either side of now, so events written during the test fall inside
        // it. In the result, {1} means one good save and {0} one failed save.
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
    // A missing value counts as on. The number 2 is on and 0 is off, true and false are read in
    // upper or lower case, 12abc is on and abc is off.
    const Case cases[] = {{{}, true, true},
                          {"[Startup]\r\nAutoLogin=0\r\n", false, true},
                          {"[Startup]\r\nAutoLogin=2\r\nOpenPreviousDatabase=0\r\n", true, false},
                          {"[Startup]\r\nAutoLogin=True\r\nOpenPreviousDatabase=False\r\n", true, false},
                          {"[Startup]\r\nAutoLogin=false\r\nOpenPreviousDatabase=TRUE\r\n", false, true},
                          {"[Startup]\r\nAutoLogin=12abc\r\nOpenPreviousDatabase=abc\r\n", true, false}};
    for (const Case& c : cases) {
        const QString file = w.root.File("Settings.ini");
        // The previous case's file goes first. For the case with no text it then stays absent,
        // which tests a missing file and not an empty one.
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
    // AutoLogin=2 means on, which is the default, so OK drops the key though the test never
    // touches that option. OpenPreviousDatabase is turned off and must appear as 0, and the
    // unrelated key must survive the rewrite.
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
        // This window opens with the 0 saved above, so turning the option on is a real change that
        // Cancel has to discard.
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
    // Called without a window here: Save reports the failure by its return value and still writes
    // a record, with Success 0.
    EXPECT_FALSE(BFSettingsFN::Save(file, o));
    EXPECT_EQ(w.Records(), std::vector<qint32>{0});
}

TEST(SettingsWindow, EveryControlSitsInItsPlaceAndNoCaptionIsCut)
{
    WithDirectory w;
    frmBFSettings window(w.root.File("Settings.ini"));
    window.show();
    // Each entry's name must match a control's object name, and its place, converted by
    // Twips::Rect, must equal the geometry exactly. Moving a control therefore means changing the
    // layout table.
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
    // The cast reaches the public sizeHintForColumn of QAbstractItemView, as QTreeView declares
    // its own as protected; the virtual call still runs the tree's version.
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
    // The press runs the whole save: the write fails on the folder, one message is shown, and the
    // window neither closes nor drops the unsaved choice.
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

namespace {

// A station database's settings held in memory.
struct MemoryStationSettings : IStationDatabaseSettings {
    QString folder, dateForm = "yyyymmdd", prefix, itemType;
    qint32 offset = 0, minimumHour = 0;
    qint16 history = 28;
    QString AdvertsLogsDirectory() const override { return folder; }
    void SetAdvertsLogsDirectory(const QString& v) override { folder = v; }
    QString AdvertLogsTemplate() const override { return dateForm; }
    void SetAdvertLogsTemplate(const QString& v) override { dateForm = v; }
    QString AdvertLogsPrefix() const override { return prefix; }
    void SetAdvertLogsPrefix(const QString& v) override { prefix = v; }
    QString AdvertItemType() const override { return itemType; }
    void SetAdvertItemType(const QString& v) override { itemType = v; }
    qint32 CartOffset() const override { return offset; }
    void SetCartOffset(qint32 v) override { offset = v; }
    qint32 MinimumHourLength() const override { return minimumHour; }
    void SetMinimumHourLength(qint32 v) override { minimumHour = v; }
    qint16 HistorySpan() const override { return history; }
    void SetHistorySpan(qint16 v) override { history = v; }
    // Save and Reload report success without doing anything: the setters have already changed the
    // fields, and Reload does not bring earlier values back.
    bool Save() override { return true; }
    bool Reload() override { return true; }
};

} // namespace

TEST(SettingsPages, EveryRowFitsTheWindowNoneOverlapsAndNoCaptionIsCut)
{
    bftest::TempDataRoot root;
    IAudioSettings audio;
    platform::LocalPlayoutSystem system(true);
    // OpenSystem gives non-zero on success, unlike LoadProfile, which gives 0. It has to succeed
    // before PlayoutSystemAudio() is dereferenced below.
    ASSERT_NE(system.OpenSystem("Profile1", 0), 0);
    cAudioSettingsModel audioPage(audio);
    cAudiowallSettingsModel wallPage(*system.PlayoutSystemAudio());
    cFileLocationsModel locationsPage(system);
    MemoryStationSettings station;
    cStationDatabaseSettingsModel stationPage(station);
    for (cSettingsPageModel* model : {static_cast<cSettingsPageModel*>(&audioPage),
                                      static_cast<cSettingsPageModel*>(&wallPage),
                                      static_cast<cSettingsPageModel*>(&locationsPage),
                                      static_cast<cSettingsPageModel*>(&stationPage)}) {
        frmSettingsPage w(*model);
        w.show();
        QApplication::processEvents();
        const std::string page = model->Caption().toStdString();
        EXPECT_EQ(bftest::CutCaptions(w).join("; ").toStdString(), "") << page;
        std::vector<QRect> boxes;
        for (const tySettingRow& row : model->Rows()) {
            QWidget* field = w.Field(row.Key);
            ASSERT_NE(field, nullptr) << page << " " << row.Key.toStdString();
            // geometry() is relative to the parent widget, so the comparisons below hold for
            // fields and buttons placed directly in the window.
            boxes.push_back(field->geometry());
            if (row.Kind == tySettingRow::skFolder)
                boxes.push_back(w.Browse(row.Key)->geometry());
        }
        boxes.push_back(w.cmdOK->geometry());
        boxes.push_back(w.cmdCancel->geometry());
        // Each box is compared with later ones only, so a pair is tested once. Boxes that merely
        // touch pass: one covering x 0 to 9 and one starting at 10 do not intersect.
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_TRUE(w.rect().contains(boxes[i])) << page << " box " << i;
            for (size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(boxes[i].intersects(boxes[j])) << page << " boxes " << i << " and " << j;
        }
    }
}

TEST(SettingsPages, NumbersKeepTheirLimitsAndOnlyAChangeIsStored)
{
    bftest::TempDataRoot root;
    IAudioSettings audio;
    ASSERT_EQ(audio.LoadProfile("Profile1"), 0);
    cAudioSettingsModel page(audio);
    // The limits are 1 to 16: 0 and -5 become 1, 17 becomes 16 and 8 stays. SetValue returns true
    // even when it alters the number; an unknown key gives false.
    const struct {
        int typed, kept;
    } cases[] = {{0, 1}, {17, 16}, {-5, 1}, {8, 8}};
    for (const auto& c : cases) {
        ASSERT_TRUE(page.SetValue("NumberPlayers", c.typed));
        EXPECT_EQ(page.Row("NumberPlayers")->Value.toInt(), c.kept) << c.typed;
    }
    EXPECT_FALSE(page.SetValue("NoSuchRow", 1));
    EXPECT_TRUE(page.Changed());
    // The loop left 8 in the row, while audio still holds the number it was loaded with, because
    // nothing has been stored yet. Putting that number back must clear Changed.
    ASSERT_TRUE(page.SetValue("NumberPlayers", audio.NumberPlayers()));
    EXPECT_FALSE(page.Changed()) << "back to what it opened with";
    ASSERT_TRUE(page.SetValue("PlayerVolume", 55));
    // Store returns an empty text on success. A second object then loads the profile anew, so the
    // 55 must come from what was stored.
    EXPECT_EQ(page.Store(), "");
    IAudioSettings reread;
    ASSERT_EQ(reread.LoadProfile("Profile1"), 0);
    EXPECT_EQ(reread.PlayerVolume(), 55);
}

// The cart editor's web searches take their addresses from the global audiowall page: typed
// there and stored with OK, they are the audiowall settings the next opening reads.
TEST(SettingsPages, TheAudiowallPageSetsTheWebSearchAddresses)
{
    bftest::TempDataRoot root;
    platform::LocalPlayoutSystem system(true);
    ASSERT_NE(system.OpenSystem("Profile1", 0), 0);
    IPlayoutSystemAudio& audio = *system.PlayoutSystemAudio();
    // Each key is paired with the getter that should return it, so an address stored under the
    // wrong setting fails. The first text has a space at each end, which must be trimmed.
    const struct {
        const char* key;
        QString typed;
        std::function<QString(const IAudiowallSettings&)> stored;
    } cases[] = {
        {"TitleSearchURL", " https://search.test/?q=<TITLE> ", [](const IAudiowallSettings& s) { return s.TitleSearchURL(); }},
        {"ArtistSearchURL", "https://search.test/?a=<ARTIST>", [](const IAudiowallSettings& s) { return s.ArtistSearchURL(); }},
        {"ImageSearchURL", "https://images.test/?q=<ITEMTITLE>", [](const IAudiowallSettings& s) { return s.ImageSearchURL(); }},
        {"ISRCSearchURL", "https://isrc.test/?t=<MUSICTITLE>", [](const IAudiowallSettings& s) { return s.ISRCSearchURL(); }},
    };
    cAudiowallSettingsModel page(audio);
    frmSettingsPage w(page);
    w.show();
    QApplication::setActiveWindow(&w);
    for (const auto& c : cases) {
        auto* box = qobject_cast<QLineEdit*>(w.Field(c.key));
        ASSERT_NE(box, nullptr) << c.key;
        // Key clicks go into the box at its cursor, so selecting everything first makes the typed
        // address replace the old one.
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, c.typed);
    }
    ASSERT_NE(page.Row("ImageSearchWarning"), nullptr);
    bftest::Press(w.cmdOK);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // A second system opened on the same profile shows what OK stored, not the values held by the
    // first.
    platform::LocalPlayoutSystem reread(true);
    ASSERT_NE(reread.OpenSystem("Profile1", 0), 0);
    for (const auto& c : cases)
        EXPECT_EQ(c.stored(reread.PlayoutSystemAudio()->AudiowallSettings()), c.typed.trimmed()) << c.key;
}
