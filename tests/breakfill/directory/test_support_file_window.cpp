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

TEST_P(SupportFileWindowTest, EveryFormOfACredentialInTheDataRootStaysOutAndSortKeysAndTheRegistryGoIn)
{
    auto& store = SettingsStore::Instance();
    // The settings hive: a connection string (written "\=" in the hive file), a URL with a
    // password, a sort key, a value named Bearer and the hot keys' key.
    const QString key = "SOFTWARE\\Velmora\\Corvane v3";
    store.SetString(Hive::LocalMachine, key, "ConnectionString", "sz:host=db;password=hunter2-hive");
    store.SetString(Hive::LocalMachine, key, "MirrorAddress", "https://u:hunter2-regurl@mirror.example/up");
    store.SetString(Hive::LocalMachine, key, "Bearer", "hunter2-regbearer");
    store.SetDword(Hive::LocalMachine, key, "SortKey", 3);
    store.SetString(Hive::LocalMachine, key + "\\Profiles\\Profile1\\Audio Settings\\HotKeys", "F1", "None");
    // A hive the program set aside as unreadable beside it.
    const QString settings = QFileInfo(store.HiveFile(Hive::LocalMachine)).path();
    ASSERT_TRUE(bftest::WriteFile(settings + "/HKEY_LOCAL_MACHINE.ini.unreadable-20240101-000000",
                                  QByteArray("[SOFTWARE\\\\Velmora]\nPassword=sz:hunter2-aside\n") + QByteArray(1, '\0')));
    // Contact categories, whose sort keys must arrive.
    ASSERT_TRUE(Globals().gDirectory->SetContactCategory(1, "Clients"));
    ASSERT_TRUE(Globals().gDirectory->SetContactCategory(2, "Suppliers"));
    // The station's advert logs folder holds a file of each form.
    struct Case {
        const char* file;
        QByteArray bytes;
        const char* secret;
        QByteArray kept;
    };
    const Case cases[] = {
        {"one-line.json", "{\"user\":\"u\",\"password\":\"hunter2-json\"}\n{\"user\":\"u\"}\n", "hunter2-json",
         "{\"user\":\"u\"}\n"},
        {"element.xml", "<Config>\n<Server>db1</Server>\n<Password>hunter2-xml</Password>\n</Config>\n", "hunter2-xml",
         "<Config>\n<Server>db1</Server>\n</Config>\n"},
        {"block.xml", "<Config>\n<Password>\nhunter2-xmlblock\n</Password>\n<Sort>1</Sort>\n</Config>\n",
         "hunter2-xmlblock", "<Config>\n<Sort>1</Sort>\n</Config>\n"},
        {"stamped.log", "2024-01-01 10:00:01 secret: hunter2-stamp\r\n2024-01-01 10:00:02 Schedule: done\r\n",
         "hunter2-stamp", "2024-01-01 10:00:02 Schedule: done\r\n"},
        {"cr-only.txt", "Server=host1\rPassword: hunter2-cr\rDone\r", "hunter2-cr", "Server=host1\rDone\r"},
        {"address.txt", "Sent to https://u:hunter2-url@upload.example/in\nSent\n", "hunter2-url", "Sent\n"},
        {"pgpass", "db.example:5432:Station:breakfill:hunter2-pgpass\n10:00:01:Start\n", "hunter2-pgpass",
         "10:00:01:Start\n"},
        {"server.txt", "Server postgres://u:hunter2-pgurl@db.example/Station\nServer up\n", "hunter2-pgurl",
         "Server up\n"},
        {"key.pem", "before\n-----BEGIN PRIVATE KEY-----\nMIIhunter2pem\n-----END PRIVATE KEY-----\nafter\n",
         "hunter2pem", "before\nafter\n"},
        {"bearer.log", "Sent Bearer hunter2bearer to the service\n{\"Bearer\":\"hunter2-named\"}\nSent\n",
         "hunter2", "Sent\n"},
        // A "key" that is a sort key, a hot key or a registry key is no secret.
        {"keys.ini", "[HotKeys]\nF1=None\nSortKey=3\nRegistry key: SOFTWARE\\Velmora\nLicenceKey=hunter2-licence\n",
         "hunter2-licence", "[HotKeys]\nF1=None\nSortKey=3\nRegistry key: SOFTWARE\\Velmora\n"},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(bftest::WriteFile(mLogs + "/" + c.file, c.bytes)) << c.file;

    bftest::LoopbackHttpServer server(200, "0");
    setAddress(server.Address("/support"));
    frmSupportFile w(nullptr, true); // the open station database goes too
    w.show();
    fill(w);
    mRoot.Ui().QueueAnswer(vbYes);
    w.cmdMakeFile->click();
    ASSERT_EQ(server.Requests().size(), 1u);
    const auto zip = readZip(server.Requests().front().files.value("supportfile"), mRoot.File("received.zip"));
    for (const auto& [name, bytes] : zip) {
        EXPECT_FALSE(bytes.contains("hunter2")) << name.toStdString() << ": " << bytes.toStdString();
        EXPECT_FALSE(name.contains(".unreadable-")) << name.toStdString();
    }
    for (const Case& c : cases) {
        const auto it = zip.find(QString("Files/AdvertLogs/") + c.file);
        ASSERT_NE(it, zip.end()) << c.file;
        EXPECT_EQ(it->second, c.kept) << c.file;
    }
    EXPECT_TRUE(QString::fromUtf8(zip.at("SupportInfo.txt")).contains("HKEY_LOCAL_MACHINE.ini.unreadable-20240101-000000"))
        << "named as left out";
    // The registry: what the key holds, sort key and hot keys included.
    const QString reg = QString::fromUtf8(zip.at("Registry/HKEY_LOCAL_MACHINE-SOFTWARE-Velmora.reg"));
    EXPECT_TRUE(reg.contains("\"SortKey\"=dword:00000003")) << reg.toStdString();
    EXPECT_TRUE(reg.contains("\\HotKeys]")) << reg.toStdString();
    EXPECT_TRUE(reg.contains("\"F1\"=\"None\"")) << reg.toStdString();
    EXPECT_TRUE(reg.contains("\"Location\"=\"Studio A\"")) << reg.toStdString();
    // The hive file itself goes without its credentials.
    const QString hive = QString::fromUtf8(zip.at("Files/Settings/HKEY_LOCAL_MACHINE.ini"));
    EXPECT_TRUE(hive.contains("SortKey=dword:3")) << hive.toStdString();
    EXPECT_FALSE(hive.contains("ConnectionString")) << hive.toStdString();
    // The copies of the station database and the directory keep their sort keys.
    for (const auto& [name, table] : {std::pair{QString("Station"), QString("AdvertCategories")},
                                      std::pair{QString("Directory.mdb"), QString("ContactCategories")}}) {
        const QString wanted = name; // clang 14 lets no lambda capture a structured binding
        auto found = std::find_if(zip.begin(), zip.end(), [&](const auto& e) {
            return e.first.contains(wanted) && e.second.startsWith("SQLite format 3");
        });
        ASSERT_NE(found, zip.end()) << name.toStdString();
        const QString copy = mRoot.File("copy-" + table + ".db");
        ASSERT_TRUE(bftest::WriteFile(copy, found->second));
        {
            QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", "sortkeys");
            d.setDatabaseName(copy);
            ASSERT_TRUE(d.open());
            QSqlQuery q(d);
            ASSERT_TRUE(q.exec("SELECT count(*), sum(SortKey <> 0) FROM " + table + " WHERE ItemNumber > 0") && q.next()) << table.toStdString();
            EXPECT_GT(q.value(0).toInt(), 0) << table.toStdString();
            EXPECT_EQ(q.value(1).toInt(), q.value(0).toInt()) << table.toStdString() << ": every sort key kept";
            d.close();
        }
        QSqlDatabase::removeDatabase("sortkeys");
    }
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
