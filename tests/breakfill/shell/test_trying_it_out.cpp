// The README's "Trying it out", walked through the real main window from an empty data root,
// with what is stored checked at each step: the first start, a contact and an advert with its
// plays, the sample week, scheduling from the schedule window, the adverts per hour to the
// day's advert log, audio imported into the advert's cart, the cart editor and a player.
#include "tests/breakfill/shell/fixtures/StartedProgram.h"

#include "breakfill/adverts/BreakfillFN.h"
#include "breakfill/adverts/cAdvert.h"
#include "breakfill/adverts/cAdvertDatabase.h"
#include "breakfill/adverts/frmAdvert.h"
#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/cart_editor/frmFluvoEdit.h"
#include "breakfill/directory/frmContact.h"
#include "breakfill/playlog_reports/copyright/frmCopyrightReport.h"
#include "breakfill/scheduling/frmAdLogViewer.h"
#include "breakfill/scheduling/frmBreakFinder.h"
#include "breakfill/scheduling/frmSchedule.h"
#include "breakfill/audio_files/MultimediaAPI.h"
#include "breakfill/shell/DatabaseSelectionFN.h"
#include "breakfill/shell/DirectoryLists.h"
#include "breakfill/shell/frmDateRangePicker.h"
#include "breakfill/shell/StartupFN.h"
#include "controls/render/uComboImageBox.h"
#include "controls/render/uDateRange.h"
#include "controls/render/uHoverButton.h"
#include "controls/render/uPanel.h"
#include "controls/render/uTabStrip.h"
#include "services/ChildWindows.h"
#include "services/Globals.h"
#include "platform/audio/IAudioPlayers.h"
#include "platform/audio/PcmWave.h"
#include "platform/directory/IDirectory.h"
#include "platform/directory/IUserPreferences.h"
#include "platform/dirctl/uContact.h"
#include "platform/commonctl/uStatusBar.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/stationdb/IStationDatabase.h"
#include "platform/stationdb/IStationDatabaseSettings.h"
#include "platform/tools/SampleWeek.h"
#include "platform/vmfunctions/cTimeFunctions.h"
#include "tests/support/Answering.h"
#include "tests/support/WideScreen.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cmath>
#include <gtest/gtest.h>

BF_TEST_WIDE_SCREEN(1280, 1024)

namespace {

const QDate kMonday(2027, 1, 4);

QTreeWidgetItem* node(QTreeWidget* tree, const QString& text)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == text)
            return *it;
    return nullptr;
}

void doubleClick(QAbstractItemView* view, const QRect& at)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at.center());
}

void doubleClickNode(QTreeWidget* tree, const QString& text)
{
    QTreeWidgetItem* item = node(tree, text);
    ASSERT_TRUE(item) << text.toStdString();
    tree->scrollToItem(item);
    doubleClick(tree, tree->visualItemRect(item));
}

void type(QWidget* w, const QString& text)
{
    w->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->selectAll();
    QTest::keyClicks(w, text);
}

template <class W>
QList<W*> open()
{
    QList<W*> found;
    if (frmMain* main = frmMain::Default())
        for (QMdiSubWindow* sub : main->MDIClient->subWindowList())
            if (auto* t = qobject_cast<W*>(sub->widget()); t && t->isVisible())
                found << t;
    for (QWidget* w : ChildWindows::OpenWindows())
        if (auto* t = qobject_cast<W*>(w); t && t->isVisible() && !found.contains(t))
            found << t;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<W*>(w); t && t->isVisible() && !found.contains(t))
            found << t;
    return found;
}

QVariant scalar(const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q(Globals().gAdvertDatabase->Connection());
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    return q.exec() && q.next() ? q.value(0) : QVariant();
}

} // namespace

TEST(TryingItOut, FromAnEmptyDataRootToAScheduledWeekThroughTheMainWindow)
{
    // 1. The first start: the account's user with every right, and "Corvane4" made and opened.
    bftest::StartedProgram program;
    ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
    frmMain& main = *program.main;
    ASSERT_TRUE(main.isVisible());
    const auto user = Globals().gDirectory->CurrentUser();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->UserRights().Bits(), quint32(IUserRights::urAll));
    EXPECT_TRUE(user->CartRights().CanEditCart(QString("1001")));
    ASSERT_TRUE(Globals().gAdvertDatabase);
    EXPECT_EQ(Globals().gAdvertDatabase->DatabaseInfo()->ShortName(), "Corvane4");
    EXPECT_EQ(StartupFN::ReadIniString(StartupFN::SettingsFile(), "Databases", "LastDatabase", {}), "Corvane4");

    // The sample week, as breakfill-admin fill-sample-week writes it.
    ASSERT_TRUE(platform::SampleWeek::Fill(*Globals().gStationDatabase, *Globals().gPlayoutSystem->PlayoutSystemAudio(), kMonday, 7).ok);

    // 2. A new advert from the tree; a new contact from its window.
    doubleClickNode(main.treeAdverts, "Add a new Advert");
    ASSERT_EQ(open<frmAdvert>().size(), 1);
    frmAdvert* advert = open<frmAdvert>().front();
    type(advert->txtItemTitle, "Bread Week");
    {
        bftest::Answering<frmContact> fill([](frmContact& c) {
            type(c.ctlContact->txtFullName(), "Jane Gilroy");
            type(c.ctlContact->txtCompany(), "Market Town Bakery");
            c.cmdOK->click();
        });
        advert->cmdAddNewContact->click();
        ASSERT_EQ(fill.shown, 1);
    }
    EXPECT_EQ(advert->lblContact->text(), "Jane Gilroy (Market Town Bakery)");

    // 3. A category, the main cart, the sample week's dates and the plays per hour.
    ASSERT_GE(advert->comboCategory->ListCount(), 2);
    QComboBox* category = advert->comboCategory->cboItems();
    category->setFocus();
    QTest::keyClick(category, Qt::Key_Down); // the first category after "<Held>"
    type(advert->txtHDRef[1], "1001");
    advert->tbsDetails->setCurrentIndex(3);
    for (const auto& [box, day] : {std::pair{advert->ctlDateRange->txtStartDate(), kMonday},
                                   std::pair{advert->ctlDateRange->txtEndDate(), kMonday.addDays(6)}}) {
        type(box, QLocale().toString(day, "dd MMMM yyyy"));
        QTest::keyClick(box, Qt::Key_Tab);
    }
    const QPoint eight = advert->gridWeek->visualRect(advert->gridWeek->model()->index(0, 8)).center();
    QTest::mouseClick(advert->gridWeek->viewport(), Qt::LeftButton, {}, eight);
    ASSERT_TRUE(advert->txtAdvertplays->isVisible());
    QTest::keyClicks(advert->txtAdvertplays, "2"); // Monday 08:00, two plays
    QTest::keyClick(advert->txtAdvertplays, Qt::Key_Return);
    program.root.Ui().Clear();
    advert->cmdOK->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The cart holds no audio yet: a cart number the audiowall can hold is saved without a word.
    EXPECT_EQ(program.root.Ui().Messages(), QStringList());
    EXPECT_TRUE(open<frmAdvert>().isEmpty()) << program.root.Ui().Messages().join("|").toStdString();
    const qint32 key = scalar("SELECT MAX([Reference]) FROM [Adverts]").toInt();
    ASSERT_GT(key, 0);
    const std::shared_ptr<cAdvert> stored = Globals().gAdvertDatabase->GetAdvert(key);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->ItemTitle(), "Bread Week");
    EXPECT_EQ(stored->HDReference(1), "1001");
    EXPECT_GT(stored->Category(), 0);
    EXPECT_EQ(int(std::floor(stored->StartDate())), cTimeFunctions::DayFromDate(kMonday));
    EXPECT_EQ(int(std::floor(stored->EndDate())), cTimeFunctions::DayFromDate(kMonday.addDays(6)));
    EXPECT_EQ(stored->RequestedPlays(1, 8), "2");
    EXPECT_EQ(stored->RequestedPlays(2, 8), "1") << "every hour starts at one play";
    const auto contact = Globals().gDirectory->Entry(stored->ContactReference());
    ASSERT_TRUE(contact);
    EXPECT_EQ(contact->Company(), "Market Town Bakery");

    // 4. The schedule window from the picture button, over the sample week.
    uPanel* schedule = main.cmdScheduleAdverts;
    QTest::mouseClick(schedule, Qt::LeftButton, {}, schedule->rect().center());
    ASSERT_EQ(open<frmSchedule>().size(), 1);
    frmSchedule* window = open<frmSchedule>().front();
    tyDateTime start{cTimeFunctions::DayFromDate(kMonday), 0}, end{cTimeFunctions::DayFromDate(kMonday.addDays(6)), 86399};
    window->ctlDateRange->SetStartDate(start);
    window->ctlDateRange->SetEndDate(end);
    ASSERT_TRUE(window->cmdSchedule->isEnabled());
    QTest::mouseClick(window->cmdSchedule, Qt::LeftButton, {}, window->cmdSchedule->rect().center());
    const QString logs = Globals().gStationDatabaseSettings->AdvertsLogsDirectory();
    EXPECT_EQ(QDir(logs).entryList({"*.log"}, QDir::Files).size(), 7) << logs.toStdString();
    EXPECT_TRUE(logs.startsWith(program.root.Path())) << "inside the data root";
    // 24 hours a day, seven days, one play an hour and one more on Monday at 08:00.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM [Log] WHERE [ItemType]=4 AND [ItemNumber]=?", {key}).toLongLong(), 7 * 24 + 1);
    // The log the README's step 4 says opens, a line for each play of the cart without audio.
    {
        QFile runLog(Globals().gApplicationLogFile);
        ASSERT_TRUE(runLog.open(QIODevice::ReadOnly)) << Globals().gApplicationLogFile.toStdString();
        const QString lines = QString::fromUtf8(runLog.readAll());
        const QString said = "Cart 1001 ('') has been scheduled to play, but does not exist";
        EXPECT_EQ(lines.count(said), 7 * 24 + 1) << lines.left(400).toStdString();
        QFile readme(QStringLiteral(BF_SOURCE_DIR) + "/README.md");
        ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(readme.readAll()).simplified().contains("\"" + said + "\""));
    }

    // The adverts per hour, then a cell of it opens that day's advert log.
    doubleClickNode(main.treeAdverts, "Display number of Adverts in Log");
    ASSERT_EQ(open<frmBreakFinder>().size(), 1);
    frmBreakFinder* finder = open<frmBreakFinder>().front();
    QTableWidget* grid = finder->grdLog;
    int monday = -1;
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 0) && grid->item(r, 0)->data(Qt::UserRole).toInt() == cTimeFunctions::DayFromDate(kMonday))
            monday = r;
    ASSERT_GE(monday, 0);
    ASSERT_TRUE(grid->item(monday, 9));
    EXPECT_EQ(grid->item(monday, 9)->text(), "2") << "Monday 08:00";
    doubleClick(grid, grid->visualItemRect(grid->item(monday, 9)));
    ASSERT_EQ(open<frmAdLogViewer>().size(), 1);
    frmAdLogViewer* viewer = open<frmAdLogViewer>().front();
    EXPECT_GT(viewer->lViewLog->topLevelItemCount(), 0);
    EXPECT_EQ(viewer->txtStarthour->text(), "08");
    ASSERT_TRUE(viewer->lViewLog->currentItem());
    EXPECT_EQ(viewer->lViewLog->currentItem()->text(2).trimmed(), "Bread Week");

    // The plays the adverts ask for in each hour of the week chosen, shown by the first run.
    {
        bftest::Answering<frmDateRangePicker> range([&](frmDateRangePicker& picker) {
            tyDateTime from{cTimeFunctions::DayFromDate(kMonday), 0}, to{cTimeFunctions::DayFromDate(kMonday.addDays(6)), 86399};
            picker.ctlDateRange->SetStartDate(from);
            picker.ctlDateRange->SetEndDate(to);
            QTest::mouseClick(picker.cmdOK, Qt::LeftButton, {}, picker.cmdOK->rect().center());
        });
        doubleClickNode(main.treeAdverts, "Display number of Adverts per hour");
        ASSERT_EQ(range.shown, 1);
    }
    ASSERT_EQ(open<frmBreakFinder>().size(), 2);
    frmBreakFinder* due = open<frmBreakFinder>().back() == finder ? open<frmBreakFinder>().front()
                                                                   : open<frmBreakFinder>().back();
    int dueMonday = -1;
    for (int r = 0; r < due->grdLog->rowCount(); ++r)
        if (due->grdLog->item(r, 0) && due->grdLog->item(r, 0)->data(Qt::UserRole).toInt() == cTimeFunctions::DayFromDate(kMonday))
            dueMonday = r;
    ASSERT_GE(dueMonday, 0) << due->StatusBar1->currentMessage().toStdString();
    EXPECT_EQ(due->grdLog->item(dueMonday, 9)->text(), "2");

    // 5. The contact's window lists the advert on its Adverts page: it starts on the on-air
    // adverts, so the week still to come is under "Adverts 'On-Air' soon".
    main.tbsMain->SetSelectedTab(2);
    main.tbsMain_Click(0);
    main.DirectoryContactsList->Load();
    QTreeWidgetItem* row = nullptr;
    for (int i = 0; i < main.DirectoryContactsList->topLevelItemCount(); ++i)
        if (main.DirectoryContactsList->topLevelItem(i)->text(0) == "Jane Gilroy")
            row = main.DirectoryContactsList->topLevelItem(i);
    ASSERT_TRUE(row);
    doubleClick(main.DirectoryContactsList, main.DirectoryContactsList->visualItemRect(row));
    ASSERT_EQ(open<frmContact>().size(), 1);
    frmContact* card = open<frmContact>().front();
    card->ctlContact->tabPages()->setCurrentIndex(frmContact::AdvertsPage);
    QApplication::processEvents();
    EXPECT_EQ(card->comboAdvertsAvailable->currentText(), "Currently 'On-Air' Adverts");
    EXPECT_EQ(card->lvwContactAdverts->topLevelItemCount(), 0) << "not on air before the week starts";
    card->comboAdvertsAvailable->setCurrentIndex(card->comboAdvertsAvailable->findText("Adverts 'On-Air' soon"));
    ASSERT_EQ(card->lvwContactAdverts->topLevelItemCount(), 1);
    QTreeWidgetItem* listed = card->lvwContactAdverts->topLevelItem(0);
    doubleClick(card->lvwContactAdverts, card->lvwContactAdverts->visualItemRect(listed));
    ASSERT_EQ(open<frmAdvert>().size(), 1);
    advert = open<frmAdvert>().front();
    EXPECT_EQ(advert->Advert()->Reference(), key);
    // Its "Schedule" page shows the hours it was scheduled in.
    advert->tbsDetails->setCurrentIndex(0);
    QApplication::processEvents();
    int scheduledMonday = -1;
    for (int r = 1; r < advert->grdLog->rowCount(); ++r)
        if (advert->grdLog->item(r, 0) &&
            advert->grdLog->item(r, 0)->text().contains(QLocale().toString(kMonday, QLocale::ShortFormat)))
            scheduledMonday = r;
    ASSERT_GT(scheduledMonday, 0);
    EXPECT_EQ(advert->grdLog->item(scheduledMonday, 9)->text(), "2");
    EXPECT_EQ(advert->grdLog->item(scheduledMonday, 10)->text(), "1");

    // Audio imported into the advert's cart: a generated WAV of 30 seconds.
    const QString wav = program.root.File("bread-week.wav");
    platform::PcmWave wave;
    wave.Samples.resize(30 * wave.BytesPerSecond());
    for (qsizetype i = 0; i + 1 < wave.Samples.size(); i += 2) {
        const auto v = qint16(8000 * std::sin(double(i / 4) * 2 * M_PI * 440 / 44100));
        wave.Samples[i] = char(v & 0xff);
        wave.Samples[i + 1] = char((v >> 8) & 0xff);
    }
    ASSERT_TRUE(wave.Write(wav));
    program.root.Ui().QueueFiles({wav});
    program.root.Ui().QueueAnswer(platform::vbYes);
    advert->cmdImportAudio->click();
    const auto item = Globals().gPlayoutSystemAudio->HardDiskItem("1001", 3);
    ASSERT_TRUE(item) << program.root.Ui().Messages().join("|").toStdString();
    EXPECT_NEAR(item->Length(), 30.0, 0.5) << program.root.Ui().Messages().join("|").toStdString();
    EXPECT_TRUE(advert->cmdPlayCart[1]->isEnabled()) << "the cart has audio now";

    // A player plays it.
    advert->cmdPlayCart[1]->click();
    const auto player = Globals().gPlayers->Player(1);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->State(), IAudioPlayer::apsPlaying);
    ASSERT_TRUE(player->CurrentItem());
    EXPECT_EQ(player->CurrentItem()->ItemTitle(), item->ItemTitle());
    player->Stop();

    // The cart editor opens the cart.
    advert->cmdEditCart[1]->click();
    const AudioEditor_FN::tySlot slot = AudioEditor_FN::Slot(1);
    ASSERT_TRUE(slot.InUse);
    EXPECT_EQ(slot.CartReference, "1001");
    ASSERT_TRUE(slot.Editor);
    EXPECT_TRUE(slot.Editor->windowTitle().startsWith("Cart 1001")) << slot.Editor->windowTitle().toStdString();

    // 7. A copyright return: a play goes into the day's play log when its player stops, and the
    // UK PPL return from the Audio tab lists it and writes it out.
    advert->cmdPlayCart[1]->click();
    ASSERT_EQ(player->State(), IAudioPlayer::apsPlaying);
    QTest::qWait(1500);
    player->Stop();
    main.tbsMain->SetSelectedTab(3);
    main.tbsMain_Click(0);
    doubleClickNode(main.treeAudio, "UK PPL Return");
    ASSERT_EQ(open<frmCopyrightReport>().size(), 1);
    frmCopyrightReport* copyright = open<frmCopyrightReport>().front();
    // It runs on "Refresh the display".
    ASSERT_TRUE(copyright->Command("refresh")->isEnabled());
    copyright->Command("refresh")->trigger();
    for (int i = 0; i < 200 && (copyright->lvwResults->topLevelItemCount() == 0 || copyright->Run().Updating()); ++i)
        QTest::qWait(50);
    ASSERT_GT(copyright->lvwResults->topLevelItemCount(), 0) << copyright->StatusBar1->PanelText(1).toStdString();
    bool returned = false;
    for (int r = 0; r < copyright->lvwResults->topLevelItemCount(); ++r)
        for (int c = 0; c < copyright->lvwResults->columnCount(); ++c)
            returned = returned || copyright->lvwResults->topLevelItem(r)->text(c).trimmed() == "1001";
    EXPECT_TRUE(returned) << "the cart played is in the return";
    const QString returnFile = program.root.File("ppl-return.csv");
    program.root.Ui().QueueFiles({returnFile});
    ASSERT_TRUE(copyright->Command("exportcsv")->isEnabled());
    copyright->Command("exportcsv")->trigger();
    QFile written(returnFile);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << program.root.Ui().Messages().join("|").toStdString();
    EXPECT_GE(QString::fromUtf8(written.readAll()).count('\n'), 2) << "a heading and the play";
}

// The README's way to edit audio in the cart editor: breakfill-admin sets the user's
// preference, and the editor then opens the cart in its audio editor.
TEST(TryingItOut, BreakfillAdminTurnsTheCartEditorsAudioEditorOn)
{
    bftest::StartedProgram program;
    ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
    frmMain& main = *program.main;
    const auto user = Globals().gDirectory->CurrentUser();
    ASSERT_TRUE(user);

    QProcess admin;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("BREAKFILL_DATA_ROOT", program.root.Path());
    admin.setProcessEnvironment(env);
    admin.start(QStringLiteral(BF_ADMIN_PATH), {"set-preference", user->LoginName(), "EditorUsesAudioEditor", "True"});
    ASSERT_TRUE(admin.waitForFinished(30000));
    ASSERT_EQ(admin.exitCode(), 0) << admin.readAllStandardError().toStdString();

    // A cart with audio, from the advert window, and its editor from the Edit button.
    doubleClickNode(main.treeAdverts, "Add a new Advert");
    ASSERT_EQ(open<frmAdvert>().size(), 1);
    frmAdvert* advert = open<frmAdvert>().front();
    type(advert->txtItemTitle, "Bread Week");
    type(advert->txtHDRef[1], "1001");
    const QString wav = program.root.File("bread-week.wav");
    platform::PcmWave wave;
    wave.Samples.resize(5 * wave.BytesPerSecond());
    for (qsizetype i = 0; i + 1 < wave.Samples.size(); i += 2) {
        const auto v = qint16(8000 * std::sin(double(i / 4) * 2 * M_PI * 440 / 44100));
        wave.Samples[i] = char(v & 0xff);
        wave.Samples[i + 1] = char((v >> 8) & 0xff);
    }
    ASSERT_TRUE(wave.Write(wav));
    program.root.Ui().QueueFiles({wav});
    program.root.Ui().QueueAnswer(platform::vbYes);
    advert->cmdImportAudio->click();
    ASSERT_TRUE(Globals().gPlayoutSystemAudio->HardDiskItem("1001", 3))
        << program.root.Ui().Messages().join("|").toStdString();
    advert->cmdEditCart[1]->click();
    const AudioEditor_FN::tySlot slot = AudioEditor_FN::Slot(1);
    ASSERT_TRUE(slot.InUse);
    ASSERT_TRUE(slot.Editor);
    EXPECT_EQ(slot.Editor->Model().AudioMode, 3) << "the audio editor, not the preview";
}

// What the README tells a newcomer matches what the program does.
TEST(TryingItOut, TheReadmeQuotesTheProgramAsItIs)
{
    QFile file(QStringLiteral(BF_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString readme = QString::fromUtf8(file.readAll());
    const QString flowing = readme.simplified();
    // The first start's question, word for word.
    EXPECT_TRUE(flowing.contains(QString("\"%1\"").arg(DatabaseSelectionFN::CreateQuestion)));
    // How the cart editor edits audio, in "Trying it out".
    const QString trying = readme.section("## Trying it out", 1).section("\n## ", 0, 0);
    EXPECT_TRUE(trying.contains("breakfill-admin set-preference \"$(id -un)\" EditorUsesAudioEditor True"));
    EXPECT_TRUE(trying.contains("--personal-carts 1000-1099"));
    // Step 6's files are those the advert window's Import Audio offers.
    const QString step6 = trying.section("\n6. ", 1).section("\n\n", 0, 0).simplified();
    const QString filter = MultimediaAPI::ImportFileFilter().toLower();
    EXPECT_FALSE(step6.contains("FFmpeg")) << step6.toStdString();
    for (const auto& [named, pattern] : {std::pair{"WAV", "*.wav"}, std::pair{"MP3", "*.mp3"}, std::pair{"MP2", "*.mp2"},
                                         std::pair{"Ogg Vorbis", "*.ogg"}, std::pair{"WMA", "*.wma"},
                                         std::pair{"AAC", "*.aac"}, std::pair{"MP4", "*.mp4"}, std::pair{"3GP", "*.3g*"},
                                         std::pair{"ZIP", "*.zip"}}) {
        EXPECT_TRUE(step6.contains(named)) << named;
        EXPECT_TRUE(filter.contains(pattern)) << pattern;
    }
    EXPECT_FALSE(filter.contains("flac"));
    EXPECT_FALSE(step6.contains("FLAC"));
    // The screenshot scripts say what they need built.
    EXPECT_TRUE(flowing.contains("stop with \"missing build/bin/…\"")) << "the scripts' own words";
    EXPECT_TRUE(flowing.contains("The screenshot scripts (`tests/screenshot-*.sh`) start the test programs that "
                                 "`scripts/test.sh` builds"));
}

// The README's breakfill-admin commands, run as its "Trying it out" gives them, in a shell
// without $USER (a root shell in a container): each works and does what its comment says.
TEST(TryingItOut, TheReadmesAdminCommandsWorkInAShellWithoutUser)
{
    QFile file(QStringLiteral(BF_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString trying = QString::fromUtf8(file.readAll()).section("## Trying it out", 1).section("\n## ", 0, 0);
    const QString block = trying.section("```sh\n", 1).section("```", 0, 0);
    QStringList commands;
    for (const QString& line : block.split('\n'))
        if (line.startsWith("build/bin/breakfill-admin "))
            commands << line.section(" # ", 0, 0).trimmed().mid(QString("build/bin/breakfill-admin").size());
    ASSERT_EQ(commands.size(), 3) << block.toStdString();
    for (const QString& c : commands)
        EXPECT_FALSE(c.contains("$USER")) << c.toStdString();

    bftest::StartedProgram program;
    ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
    const auto user = Globals().gDirectory->CurrentUser();
    ASSERT_TRUE(user);
    for (const QString& c : commands) {
        QProcess shell;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("BREAKFILL_DATA_ROOT", program.root.Path());
        env.insert("BF_ADMIN", QStringLiteral(BF_ADMIN_PATH));
        env.remove("USER");
        env.remove("LOGNAME");
        shell.setProcessEnvironment(env);
        shell.start("/bin/sh", {"-c", "\"$BF_ADMIN\"" + c});
        ASSERT_TRUE(shell.waitForFinished(60000)) << c.toStdString();
        EXPECT_EQ(shell.exitCode(), 0) << c.toStdString() << "\n" << shell.readAllStandardError().toStdString()
                                       << shell.readAllStandardOutput().toStdString();
    }
    // What the commands did, read back from the program's own stores.
    const auto reread = Globals().gDirectory->Entry(user->Reference());
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->Preferences().ReadSetting(IUserPreferences::PersonalCartFirst), "1000");
    EXPECT_EQ(reread->Preferences().ReadSetting(IUserPreferences::PersonalCartLast), "1099");
    EXPECT_TRUE(reread->Preferences().ReadFlag("EditorUsesAudioEditor"));
    EXPECT_GT(scalar("SELECT COUNT(*) FROM [Log] WHERE [ScheduledHour]=?", {qint64(2027010408)}).toLongLong(), 0);
}
