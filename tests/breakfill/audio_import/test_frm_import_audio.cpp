#include "tests/breakfill/audio_import/fixtures/ImportFixtures.h"

#include "breakfill/audio_import/frmImportAudio.h"
#include "controls/render/uHoverButton.h"
#include "platform/directory/IDirectoryEntry.h"
#include "tests/support/Answering.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using importtest::TonePcm;
using importtest::Wall;

namespace {

class Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        in = root.File("in");
        QDir().mkpath(in);
        for (const char* n : {"Artist One - First Song.wav", "Artist Two - Second Song.wav"})
            ASSERT_TRUE(importtest::WriteWav(in + "/" + n, 8000, 1, TonePcm(8000, 1, 1.0, 300)));
        user = std::make_shared<IDirectoryEntry>();
    }
    void press(QWidget* w) { importtest::Press(w); }
    qint32 pageOf(frmImportAudio& f) { return f.ctlWizard->CurrentPage()->PageReference(); }
    void shot(frmImportAudio& f, const QString& name) { importtest::Shot(f, name); }
    bftest::TempDataRoot root;
    Wall w{root};
    std::shared_ptr<IDirectoryEntry> user;
    QString in;
};

} // namespace

TEST_F(Window, FilesFromAListThroughEveryPageIntoCarts)
{
    frmImportAudio f(*w.Audio, user);
    f.Wizard().CanEditCart = [](const QString&) { return true; };
    f.Wizard().LogEvent = [](qint32, qint32, const QString&, const QString&, qint32) {};
    ASSERT_TRUE(f.Prepare(0));
    f.show();
    QApplication::processEvents();
    EXPECT_EQ(pageOf(f), uWizard::WelcomePageReference);
    shot(f, "0-welcome");
    press(f.ctlWizard->cmdNext());
    ASSERT_EQ(pageOf(f), cImportAudioWizard::PageSource);
    EXPECT_TRUE(f.optImportFiles->isChecked());
    shot(f, "1-source");
    press(f.ctlWizard->cmdNext());
    ASSERT_EQ(pageOf(f), cImportAudioWizard::PageFiles);

    press(f.ctlWizard->cmdNext()); // nothing to import yet
    EXPECT_EQ(pageOf(f), cImportAudioWizard::PageFiles);
    EXPECT_EQ(root.Ui().Messages().value(0), "You must select at least one file to be imported");

    const QString list = root.File("list.txt");
    ASSERT_TRUE(bftest::WriteFile(list, ("\"" + in + "/Artist One - First Song.wav\"\r\n\"" + in +
                                         "/Artist Two - Second Song.wav\"\r\n").toUtf8()));
    root.Ui().QueueFiles({list});
    press(f.cmdFilesLoadList);
    ASSERT_EQ(f.lvwFiles->topLevelItemCount(), 2);
    EXPECT_EQ(f.windowTitle(), "Import Audio - 2 items");
    f.comboFilesTitleProcessing->setCurrentIndex(3);
    EXPECT_EQ(f.lvwFiles->topLevelItem(0)->text(2), "First Song");
    EXPECT_EQ(f.lvwFiles->topLevelItem(0)->text(3), "Artist One");
    shot(f, "2-files");

    press(f.ctlWizard->cmdNext());
    ASSERT_EQ(pageOf(f), cImportAudioWizard::PageCarts);
    f.txtInitialHDRef->setText("500");
    shot(f, "4-carts");
    press(f.ctlWizard->cmdNext());
    ASSERT_EQ(pageOf(f), cImportAudioWizard::PageFormat);
    shot(f, "5-format");
    press(f.ctlWizard->cmdNext());
    ASSERT_EQ(pageOf(f), cImportAudioWizard::PageSummary);
    ASSERT_EQ(f.lvwSummary->topLevelItemCount(), 2);
    EXPECT_EQ(f.lvwSummary->topLevelItem(0)->text(1), "500");
    EXPECT_EQ(f.lvwSummary->topLevelItem(1)->text(1), "501");
    shot(f, "6-summary");

    // Back from the summary goes to the format page; Next asks before importing.
    root.Ui().Clear();
    root.Ui().QueueAnswer(platform::vbYes);
    press(f.ctlWizard->cmdNext());
    EXPECT_EQ(root.Ui().Messages(), QStringList{"Are you sure you want to import this audio?"});
    EXPECT_EQ(pageOf(f), uWizard::FinishPageReference);
    EXPECT_EQ(f.Wizard().mlImportedCount, 2);
    auto item = w.Audio->HardDiskItem("500", 3);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->ItemTitle(), "First Song");
    shot(f, "8-finish");

    // The importing page as the run left it.
    f.ctlWizard->DisplayPage(f.ctlWizard->FindPage(cImportAudioWizard::PageImporting, {}), Backward);
    EXPECT_FALSE(f.txtResults->toPlainText().isEmpty()) << f.Wizard().txtResults.toStdString();
    EXPECT_EQ(f.txtResults->toPlainText(), QString(f.Wizard().txtResults).replace("\r\n", "\n"));
    shot(f, "7-importing");
}

TEST_F(Window, TheCdAndCartPagesFollowTheirOptions)
{
    frmImportAudio f(*w.Audio, user);
    f.Wizard().CDDrivePath = root.File("no-such-drive.cue");
    ASSERT_TRUE(f.Prepare(1));
    f.show();
    QApplication::processEvents();
    ASSERT_EQ(pageOf(f), cImportAudioWizard::PageCD);
    // A drive that cannot be opened is reported and leaves the page without a disc.
    ASSERT_EQ(root.Ui().Messages().size(), 1);
    EXPECT_TRUE(root.Ui().Messages()[0].startsWith("There was a problem opening the CD Drive "));
    EXPECT_FALSE(f.Wizard().Grabber());
    press(f.ctlWizard->cmdNext()); // no tracks
    EXPECT_EQ(root.Ui().Messages().value(1), "You must select at least one track to be 'ripped'");
    press(f.ctlWizard->cmdBack());
    EXPECT_EQ(pageOf(f), cImportAudioWizard::PageSource);

    // Cart numbering: with numbers from the cut ID the offset can be set.
    f.optImportFiles->setChecked(true);
    f.ctlWizard->DisplayPage(f.ctlWizard->FindPage(cImportAudioWizard::PageCarts, {}), Backward);
    EXPECT_FALSE(f.chkHDRefOffset->isEnabled());
    press(f.optUseCutIDs);
    EXPECT_TRUE(f.chkHDRefOffset->isEnabled());
    EXPECT_FALSE(f.txtInitialHDRef->isEnabled());
    press(f.chkHDRefOffset);
    press(f.ctlWizard->cmdNext());
    EXPECT_EQ(pageOf(f), cImportAudioWizard::PageCarts);
    EXPECT_EQ(root.Ui().Messages().last(), "You must enter an amount to add or subtract from the cart number");
}

TEST_F(Window, ChoicesAreStoredWhenTheUserChangesThemOnly)
{
    user->SaveSetting("ImportAudio.SkipFileSteps", "-1");
    frmImportAudio f(*w.Audio, user);
    ASSERT_TRUE(f.Prepare(0));
    f.show();
    QApplication::processEvents();
    EXPECT_TRUE(f.chkFileSkipSteps->isChecked());
    // Setting the controls while loading stored nothing.
    EXPECT_EQ(user->ReadSetting("ImportAudio.AssignHDRefs", "none"), "none");
    EXPECT_EQ(user->ReadSetting("ImportAudio.OverwriteHDItems", "none"), "none");
    f.ctlWizard->DisplayPage(f.ctlWizard->FindPage(cImportAudioWizard::PageCarts, {}), Forward);
    press(f.chkOverwriteHDItems);
    EXPECT_EQ(user->ReadSetting("ImportAudio.OverwriteHDItems", "none"), "-1");
    press(f.optUseCutIDs);
    EXPECT_EQ(user->ReadSetting("ImportAudio.AssignHDRefs", "none"), "3");
}

TEST_F(Window, CancelAsksFirstAndNoAudiowallIsRefusedAtOnce)
{
    {
        frmImportAudio f(*w.Audio, user);
        ASSERT_TRUE(f.Prepare(0));
        f.show();
        QApplication::processEvents();
        root.Ui().QueueAnswer(platform::vbNo);
        press(f.ctlWizard->cmdCancel());
        EXPECT_EQ(root.Ui().Messages(), QStringList{"Are you sure you want to close the Import Audio Wizard?"});
        EXPECT_TRUE(f.isVisible());
        root.Ui().QueueAnswer(platform::vbYes);
        press(f.ctlWizard->cmdCancel());
        EXPECT_FALSE(f.isVisible());
    }
    root.Ui().Clear();
    EXPECT_EQ(frmImportAudio::DisplayWizard(nullptr, user, nullptr), 0);
    ASSERT_EQ(root.Ui().Records().size(), 1u);
    EXPECT_EQ(root.Ui().Records()[0].style, platform::vbCritical);
    EXPECT_TRUE(root.Ui().Messages()[0].startsWith("The AudioWall Settings Information has not been correctly initialised"));
}

TEST_F(Window, TheEntryAsksForAUserWhoMayAddCarts)
{
    auto allowed = std::make_shared<IDirectoryEntry>();
    allowed->CartRights().AddRange(100, 199);
    const QString refusal = "You do not have the correct permissions to add carts to the AudioWall - you will need to "
                            "contact your System Administrator to have the correct permissions granted to you";
    const struct {
        const char* name;
        std::shared_ptr<IDirectoryEntry> who;
        int shown;
        QStringList messages;
    } cases[] = {
        {"nobody logged in", nullptr, 0, {}},
        {"no audiowall rights", user, 0, {refusal}},
        {"a range of carts", allowed, 1, {}},
    };
    for (const auto& c : cases) {
        root.Ui().Clear();
        bftest::Answering<frmImportAudio> script([](frmImportAudio& f) { f.Wizard().mbClosing = true; });
        EXPECT_EQ(frmImportAudio::DisplayWizard(w.Audio.get(), c.who, nullptr, 2), 0) << c.name;
        EXPECT_EQ(script.shown, c.shown) << c.name;
        EXPECT_EQ(root.Ui().Messages(), c.messages) << c.name;
        if (!c.messages.isEmpty()) {
            EXPECT_EQ(root.Ui().Records().back().style, platform::vbExclamation) << c.name;
        }
    }
}

TEST_F(Window, SelectionKeysWorkOnTheFilesPageOnly)
{
    frmImportAudio f(*w.Audio, user);
    ASSERT_TRUE(f.Prepare(2, in + "/Artist One - First Song.wav"));
    f.Wizard().AddFileToImportList(in + "/Artist Two - Second Song.wav", "77");
    f.show();
    QApplication::processEvents();
    ASSERT_EQ(pageOf(f), cImportAudioWizard::PageFiles);
    f.ctlWizard->cmdNext()->setFocus();
    QTest::keyClick(&f, Qt::Key_H, Qt::ControlModifier);
    ASSERT_EQ(f.lvwFiles->topLevelItemCount(), 2);
    EXPECT_FALSE(f.lvwFiles->topLevelItem(0)->isSelected());
    EXPECT_TRUE(f.lvwFiles->topLevelItem(1)->isSelected());
    EXPECT_EQ(f.windowTitle(), "Import Audio - 2 items (1 selected)");
    QTest::keyClick(&f, Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(f.lvwFiles->topLevelItem(0)->isSelected());
    EXPECT_FALSE(f.lvwFiles->topLevelItem(1)->isSelected());

    press(f.ctlWizard->cmdBack());
    ASSERT_EQ(pageOf(f), cImportAudioWizard::PageSource);
    QTest::keyClick(&f, Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(f.Wizard().lvwFiles.Rows()[0].Selected); // another page: nothing changes
    EXPECT_FALSE(f.Wizard().lvwFiles.Rows()[1].Selected);

    // The menu holds the same commands.
    const QStringList names = {"mnuSelectAll", "mnuSelectInvert", "mnuSelectCutID", "mnuSelectSameCutID",
                               "mnuSelectSameCutIDNewest", "mnuSelectSameCutIDOldest", "mnuSelectNumericCutID",
                               "mnuSelectNumericCutIDExistingCarts", "mnuSelectNumericCutIDOlderCarts"};
    for (const QString& n : names)
        EXPECT_TRUE(f.mnuSelect->findChild<QAction*>(n)) << n.toStdString();
}
