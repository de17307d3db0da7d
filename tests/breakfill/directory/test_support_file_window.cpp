#include "breakfill/directory/SupportFileFN.h"
#include "breakfill/directory/frmSupportFile.h"
#include "controls/dialogs/frmGoodInputBox.h"
#include "controls/render/uHoverButton.h"
#include "fixtures/StationFixture.h"
#include "platform/directory/IDirectory.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/directory/SqliteDirectory.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/registry/SettingsStore.h"
#include "platform/stationdb/IStationDatabase.h"
#include "platform/supportfile/SupportFileGenerator.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "tests/support/Answering.h"
#include "tests/support/LoopbackHttpServer.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <zip.h>

using advtest::AdvertDbTest;
using advtest::Engine;
using platform::Hive;
using platform::SettingsStore;
using platform::vbNo;
using platform::vbYes;

namespace {

std::map<QString, QByteArray> readZip(const QByteArray& bytes, const QString& scratch)
{
    bftest::WriteFile(scratch, bytes);
    std::map<QString, QByteArray> out;
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(scratch).constData(), ZIP_RDONLY, &err);
    if (!z)
        return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        QByteArray b(qsizetype(st.size), '\0');
        zip_fread(f, b.data(), st.size);
        zip_fclose(f);
        out[QString::fromUtf8(st.name)] = b;
    }
    zip_close(z);
    return out;
}

class SupportFileWindowTest : public AdvertDbTest {
protected:
    void SetUp() override
    {
        AdvertDbTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(OpenAdverts("Station"));
        SettingsStore::ResetInstance();
        auto& s = SettingsStore::Instance();
        s.SetString(Hive::LocalMachine, "SOFTWARE\\Velmora\\Corvane v3", "ServerPassword", "hunter2-registry");
        s.SetString(Hive::LocalMachine, "SOFTWARE\\Velmora\\Corvane v3", "Location", "Studio A");
        SupportPersonalDetails details(SupportFileFN::ConfigurationSection);
        details.SetName("Jo Bloggs");
        details.SetEmail("jo@station.example");
        // The station's advert logs and the program's application log.
        mLogs = mRoot.File("AdvertLogs");
        QDir().mkpath(mLogs);
        Globals().gStationDatabaseSettings->SetAdvertsLogsDirectory(mLogs);
        bftest::WriteFile(mLogs + "/20240101.log", "advert log day\n");
        const QString appLogs = Globals().gPlayoutSystem->DataPath(IPlayoutSystem::pdpData) + "/Breakfill v4";
        bftest::WriteFile(appLogs + "/2024-01-01.log", "Schedule:run\n");
        bftest::WriteFile(cFileFunctions::GetSpecialFolder(36) + "/CORVANE.INI", "[Net]\nPassword=hunter2-ini\nHost=a\n");
        // A directory in a file, with a user that has a password.
        Globals().gDirectory->Close();
        auto directory = std::make_shared<platform::SqliteDirectory>(mRoot.File("Directory"));
        ASSERT_EQ(directory->Open(true), 0);
        Globals().gDirectory = directory;
        bftest::WriteFile(directory->OwnFolder() + "/notes.txt", "own folder file\n");
        auto user = Globals().gDirectory->NewEntry();
        user->SetLoginName("jo");
        user->SetFullName("Jo Bloggs");
        ASSERT_TRUE(user->SetPassword("hunter2-directory"));
        ASSERT_TRUE(Globals().gDirectory->SaveEntry(0, *user));
    }
    void TearDown() override
    {
        SettingsStore::ResetInstance();
        AdvertDbTest::TearDown();
    }

    void setAddress(const QString& address)
    {
        SettingsStore::Instance().SetString(Hive::LocalMachine, SupportFileGenerator::SettingsKey,
                                            SupportFileGenerator::UploadAddressValue, address);
    }
    static void type(QWidget* edit, const QString& text)
    {
        edit->setFocus();
        QTest::keySequence(edit, QKeySequence::SelectAll);
        QTest::keyClicks(edit, text);
    }
    // Reason and support ID typed, ready to make.
    void fill(frmSupportFile& w)
    {
        type(w.txtReason, "Adverts vanish after the push");
        type(w.txtSupportID, "0042");
    }
    QStringList leftovers() const
    {
        return QDir(cFileFunctions::GetTempFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    QString mLogs;
};

TEST_P(SupportFileWindowTest, OpensWithItsCaptionDatesAndOptions)
{
    frmSupportFile w;
    EXPECT_EQ(w.windowTitle(), "Create Velmora Support File");
    EXPECT_EQ(w.txtReason->toPlainText(), "<Enter the reason you are sending this file to Velmora>");
    EXPECT_EQ(w.dtpStartDate->date(), QDate(2023, 12, 31));
    EXPECT_EQ(w.dtpEndDate->date(), QDate(2024, 1, 1));
    EXPECT_TRUE(w.chkLogFiles->isChecked());
    EXPECT_TRUE(w.chkSendDirectory->isChecked());
    EXPECT_FALSE(w.chkSendLog->isChecked());
    EXPECT_FALSE(w.chkSendLog->isEnabled()) << "nothing turns the station database option on";
    EXPECT_FALSE(w.listCarts->isEnabled());
    EXPECT_FALSE(w.cmdRemoveCart->isEnabled());
    EXPECT_FALSE(w.pnlStatus->isVisible());
    EXPECT_EQ(w.SupportFileGenerator1->cfgfilesection(), "Corvanev4");
}

TEST_P(SupportFileWindowTest, MakingAFileSendsTheListedFilesWithoutCredentialsAndLeavesNothingBehind)
{
    bftest::LoopbackHttpServer server(200, "0");
    setAddress(server.Address("/support"));
    frmSupportFile w;
    w.show();
    fill(w);
    mRoot.Ui().QueueAnswer(vbYes); // upload
    QStringList statuses;
    QObject::connect(w.SupportFileGenerator1, &SupportFileGenerator::CreateStarted,
                     [&] { statuses << w.lblStatus->text(); });
    QObject::connect(w.SupportFileGenerator1, &SupportFileGenerator::UploadStarted,
                     [&] { statuses << w.lblStatus->text(); });
    w.cmdMakeFile->click();
    EXPECT_EQ(statuses, (QStringList{"Creating...", "Sending..."}));
    EXPECT_EQ(mRoot.Ui().Messages(),
              (QStringList{SupportFileFN::UploadQuestion(), "Your Support File has been successfully sent to Velmora"}));
    ASSERT_EQ(server.Requests().size(), 1u);
    const auto& req = server.Requests().front();
    EXPECT_EQ(req.fields.value("supportid"), "[VMQ0042]");
    EXPECT_EQ(req.fields.value("reason"), "Adverts vanish after the push");
    EXPECT_EQ(req.fields.value("stationdatabase"), "Station");
    EXPECT_TRUE(req.fields.value("description").contains(" Support File for ")) << req.fields.value("description").toStdString();
    const auto zip = readZip(req.files.value("supportfile"), mRoot.File("received.zip"));
    QStringList names;
    for (const auto& [n, b] : zip)
        names << n;
    for (const QString& expected : {QString("SupportInfo.txt"), QString("Registry/HKEY_LOCAL_MACHINE-SOFTWARE-Velmora.reg"),
                                    QString("Files/AdvertLogs/20240101.log"), QString("Files/Windows/CORVANE.INI")})
        EXPECT_TRUE(names.contains(expected)) << expected.toStdString() << " in " << names.join(' ').toStdString();
    auto has = [&](const QString& end) {
        return std::any_of(names.begin(), names.end(), [&](const QString& n) { return n.endsWith(end); });
    };
    EXPECT_TRUE(has("Breakfill v4/2024-01-01.log")) << names.join(' ').toStdString();
    EXPECT_TRUE(has("/Station.mdb") || has("/Station.db") || has("Station")) << names.join(' ').toStdString();
    EXPECT_TRUE(has("/Directory.mdb")) << names.join(' ').toStdString();
    EXPECT_TRUE(has("Directory/Files/notes.txt")) << names.join(' ').toStdString();
    for (const auto& [name, bytes] : zip)
        EXPECT_FALSE(bytes.contains("hunter2")) << name.toStdString();
    // The directory copy keeps its users but not their password hashes.
    for (const auto& [name, bytes] : zip) {
        if (!name.endsWith("/Directory.mdb"))
            continue;
        bftest::WriteFile(mRoot.File("dircheck.db"), bytes);
        {
            QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", "dircheck");
            d.setDatabaseName(mRoot.File("dircheck.db"));
            ASSERT_TRUE(d.open());
            QSqlQuery q(d);
            ASSERT_TRUE(q.exec("SELECT length(PasswordHash) FROM Entries WHERE LoginName = 'jo'") && q.next());
            EXPECT_EQ(q.value(0).toInt(), 0);
            d.close();
        }
        QSqlDatabase::removeDatabase("dircheck");
    }
    EXPECT_EQ(leftovers(), QStringList());
    EXPECT_FALSE(w.Busy());
    EXPECT_TRUE(w.cmdMakeFile->isEnabled());
}

TEST_P(SupportFileWindowTest, EachUploadResultGivesItsMessageAndTheLocalSaveWhereDue)
{
    const QString tail = "\n\nFor more information, please contact Velmora Technical Support\n\n"
                         "You will now be able to save the file to your local system";
    struct Case {
        const char* name;
        QByteArray answer; // empty: nobody listens
        QStringList messages;
        bool saveOffered;
    };
    for (const Case& c : {
             Case{"no connection", "", {"You can not upload a support file because a connection to the Internet could not be found." + tail}, true},
             Case{"destination unreadable", "6", {"You can not upload a support file because the information could not be read to determine where to upload the Support File to." + tail}, true},
             Case{"bad e-mail", "9", {"You must enter a valid email address to send the support file to Velmora"}, true},
             Case{"e-mail blocked", "13", {"You can not upload a support file because your email address has been blocked." + tail}, true},
             Case{"customer blocked", "14", {"You can not upload a support file because your VmqUID has been blocked." + tail}, true},
             Case{"result 5", "5", {}, false},
             Case{"unknown result", "2", {}, true},
         }) {
        std::unique_ptr<bftest::LoopbackHttpServer> server;
        quint16 port = 0;
        {
            bftest::LoopbackHttpServer probe(200, "0");
            port = probe.Port();
        }
        if (!c.answer.isEmpty()) {
            server = std::make_unique<bftest::LoopbackHttpServer>(200, c.answer);
            port = server->Port();
        }
        setAddress(QString("http://127.0.0.1:%1/support").arg(port));
        mRoot.Ui().Clear();
        frmSupportFile w;
        w.show();
        fill(w);
        mRoot.Ui().QueueAnswer(vbYes);
        w.cmdMakeFile->click();
        QStringList messages = mRoot.Ui().Messages();
        ASSERT_FALSE(messages.isEmpty()) << c.name;
        EXPECT_EQ(messages.takeFirst(), SupportFileFN::UploadQuestion()) << c.name;
        EXPECT_EQ(messages, c.messages) << c.name;
        bool saveOffered = false, detailsAsked = false;
        for (const auto& r : mRoot.Ui().Records()) {
            saveOffered = saveOffered || r.kind == "ChooseFiles";
            detailsAsked = detailsAsked || r.kind == "InputBox";
        }
        EXPECT_EQ(saveOffered, c.saveOffered) << c.name;
        EXPECT_EQ(detailsAsked, c.answer == "9" || c.answer == "13") << c.name;
        EXPECT_EQ(leftovers(), QStringList()) << c.name;
    }
}

TEST_P(SupportFileWindowTest, WithoutAnUploadAddressTheFileIsOnlySaved)
{
    setAddress("");
    frmSupportFile w;
    w.show();
    fill(w);
    const QString target = mRoot.File("Documents/support.zip");
    QDir().mkpath(mRoot.File("Documents"));
    mRoot.Ui().QueueFiles({target});
    w.cmdMakeFile->click();
    EXPECT_EQ(mRoot.Ui().Messages(), QStringList{"Your Support File has been successfully saved to " + target});
    const auto zip = readZip(bftest::ReadFile(target), mRoot.File("check.zip"));
    EXPECT_TRUE(zip.count("SupportInfo.txt"));
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_P(SupportFileWindowTest, ChecksRefuseBeforeAnythingIsMade)
{
    struct Case {
        const char* name;
        QString reason;
        bool carts;
        QString supportId;
        QString message;
    };
    for (const Case& c : {
             Case{"blank reason", "   ", false, "1", SupportFileFN::NoReasonMessage()},
             Case{"placeholder in another case", "<ENTER THE REASON YOU ARE SENDING THIS FILE TO VELMORA> x", false, "1",
                  SupportFileFN::NoReasonMessage()},
             Case{"cart option without carts", "Adverts vanish", true, "1", SupportFileFN::NoCartsMessage()},
             Case{"no support ID, answered No", "Adverts vanish", false, "", SupportFileFN::NoSupportIdQuestion()},
         }) {
        mRoot.Ui().Clear();
        frmSupportFile w;
        w.show();
        type(w.txtReason, c.reason);
        if (!c.supportId.isEmpty())
            type(w.txtSupportID, c.supportId);
        w.chkSendCart->setChecked(c.carts);
        mRoot.Ui().QueueAnswer(vbNo);
        w.cmdMakeFile->click();
        EXPECT_EQ(mRoot.Ui().Messages(), QStringList{c.message}) << c.name;
        EXPECT_FALSE(w.Busy()) << c.name;
        EXPECT_EQ(leftovers(), QStringList()) << c.name;
    }
    // A reason that only shares words with the placeholder is taken; the support ID only takes digits.
    EXPECT_FALSE(SupportFileFN::ReasonMissing("Enter the reason: logs"));
    frmSupportFile w;
    w.show();
    type(w.txtSupportID, "12ab3");
    EXPECT_EQ(w.txtSupportID->text(), "123");
    EXPECT_EQ(SupportFileFN::SupportIdText(" 12"), "[VMQ 12]");
    EXPECT_EQ(SupportFileFN::SupportIdText("  "), "");
}

TEST_P(SupportFileWindowTest, ClosingWhileBusyIsRefused)
{
    setAddress("");
    frmSupportFile w;
    w.show();
    fill(w);
    int refusedWhileBusy = 0;
    QObject::connect(&w, &frmSupportFile::BusyChanged, [&](bool busy) {
        if (!busy)
            return;
        QTest::keyClick(&w, Qt::Key_Escape);
        w.close();
        refusedWhileBusy = int(mRoot.Ui().Messages().count(SupportFileFN::CloseRefusal()));
        EXPECT_TRUE(w.isVisible());
    });
    w.cmdMakeFile->click();
    EXPECT_EQ(refusedWhileBusy, 2);
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

TEST_P(SupportFileWindowTest, CartsAreCheckedWhenAddedAndTheSelectionMovesWhenRemoved)
{
    AddCart("007", "Jingle");
    AddCart("008", "Sweeper");
    frmSupportFile w;
    w.show();
    w.chkSendCart->setChecked(true);
    EXPECT_TRUE(w.listCarts->isEnabled());
    auto add = [&](const QString& typed) {
        bftest::Answering<frmGoodInputBox> box([&](frmGoodInputBox& b) {
            b.Text1->setText(typed);
            bftest::Press(b.cmdOK);
        });
        w.cmdAddCart->click();
    };
    add("007");
    add("7");
    add("008");
    add("99999999");
    QStringList entries;
    for (int i = 0; i < w.listCarts->count(); ++i)
        entries << w.listCarts->item(i)->text();
    EXPECT_EQ(entries, (QStringList{"007-Jingle", "008-Sweeper"}));
    const QStringList said = mRoot.Ui().Messages();
    ASSERT_EQ(said.size(), 2);
    EXPECT_EQ(said[0], "Cart 7 is already added to the list");
    EXPECT_TRUE(said[1] == "You must enter a valid Cart to include in the Support File"
                || said[1].endsWith(" could not be read from the AudioWall"))
        << said[1].toStdString();
    EXPECT_EQ(w.listCarts->currentRow(), 1);
    w.cmdRemoveCart->click();
    EXPECT_EQ(w.listCarts->currentRow(), 0) << "the new last entry";
    w.cmdRemoveCart->click();
    EXPECT_EQ(w.listCarts->count(), 0);
    EXPECT_FALSE(w.cmdRemoveCart->isEnabled());
}

TEST_P(SupportFileWindowTest, ACartThatCannotBeExportedEndsTheRunAndAFailedDirectoryCopyIsLeftOut)
{
    bftest::LoopbackHttpServer server(200, "0");
    setAddress(server.Address("/support"));
    AddCart("007", "Jingle");
    {
        frmSupportFile w;
        w.show();
        fill(w);
        w.chkSendCart->setChecked(true);
        bftest::Answering<frmGoodInputBox> box([&](frmGoodInputBox& b) {
            b.Text1->setText("007");
            bftest::Press(b.cmdOK);
        });
        w.cmdAddCart->click();
        ASSERT_EQ(w.listCarts->count(), 1);
        // Deleted since it was listed: its transport file cannot be made.
        ASSERT_TRUE(Globals().gPlayoutSystemAudio->DeleteItem("007"));
        w.cmdMakeFile->click();
        EXPECT_EQ(mRoot.Ui().Messages(), QStringList{"Cart 007 could not be included"});
        EXPECT_TRUE(server.Requests().empty()) << "no file made, no upload question";
        EXPECT_FALSE(w.Busy());
        EXPECT_EQ(leftovers(), QStringList());
    }
    // The directory's file gone: said, left out, and the file is still made with its own folder.
    mRoot.Ui().Clear();
    auto* directory = static_cast<platform::SqliteDirectory*>(Globals().gDirectory.get());
    const QString own = directory->OwnFolder();
    directory->Close();
    QFile::remove(directory->DatabaseFolder() + "/Directory.mdb");
    frmSupportFile w;
    w.show();
    fill(w);
    mRoot.Ui().QueueAnswer(vbYes);
    w.cmdMakeFile->click();
    ASSERT_GE(mRoot.Ui().Messages().size(), 1);
    EXPECT_EQ(mRoot.Ui().Messages().front(),
              "The Velmora Directory could not be copied to include in this support file so it will not be sent");
    ASSERT_EQ(server.Requests().size(), 1u);
    const auto zip = readZip(server.Requests().front().files.value("supportfile"), mRoot.File("r.zip"));
    bool directoryFile = false, ownFile = false;
    for (const auto& [name, bytes] : zip) {
        directoryFile = directoryFile || name.endsWith("/Directory.mdb");
        ownFile = ownFile || name.endsWith("Files/notes.txt");
    }
    EXPECT_FALSE(directoryFile);
    EXPECT_TRUE(ownFile) << own.toStdString();
}

TEST_P(SupportFileWindowTest, WithTheGateOnTheOpenStationDatabaseIsOffered)
{
    frmSupportFile w(nullptr, true);
    EXPECT_TRUE(w.chkSendLog->isEnabled());
    EXPECT_TRUE(w.chkSendLog->isChecked());
    EXPECT_EQ(w.lblStationDBFileName->text(), "Station");
    EXPECT_TRUE(w.cmdSelectStationDatabase->isEnabled());
    w.chkSendLog->setChecked(false);
    EXPECT_FALSE(w.cmdSelectStationDatabase->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Engines, SupportFileWindowTest, ::testing::Values(Engine::Sqlite), advtest::EngineName);

} // namespace
