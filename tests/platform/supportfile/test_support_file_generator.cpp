#include "platform/supportfile/SupportFileGenerator.h"

#include "platform/registry/SettingsStore.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <map>
#include <zip.h>

using platform::Hive;
using platform::SettingsStore;

namespace {

std::map<QString, QByteArray> readZip(const QString& path)
{
    std::map<QString, QByteArray> out;
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        QByteArray bytes(qsizetype(st.size), '\0');
        zip_fread(f, bytes.data(), st.size);
        zip_fclose(f);
        out[QString::fromUtf8(st.name)] = bytes;
    }
    zip_close(z);
    return out;
}

class SupportFileGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SettingsStore::ResetInstance();
        auto& s = SettingsStore::Instance();
        s.SetString(Hive::LocalMachine, "SOFTWARE\\Velmora\\Corvane v3", "DataPath", "/srv/corvane");
        s.SetString(Hive::LocalMachine, "SOFTWARE\\Velmora\\Corvane v3", "ServerPassword", "hunter2-registry");
        s.SetString(Hive::LocalMachine, "SOFTWARE\\Velmora\\Corvane v3\\Net", "ApiToken", "tok-registry");
        s.SetString(Hive::LocalMachine, "SOFTWARE\\Velmora\\Corvane v3\\Net", "LicenceKey", "key-registry");
        s.SetDword(Hive::LocalMachine, "SOFTWARE\\Velmora", "DebugMode", 5);
        gen.PersonalDetails().SetName("Jo Bloggs");
        gen.PersonalDetails().SetEmail("jo@station.example");
    }
    void TearDown() override { SettingsStore::ResetInstance(); }

    void fill()
    {
        ASSERT_TRUE(gen.InitialiseSupportFile());
        gen.ClearSupportFile();
        gen.SetSupportID("[VMQ123]");
        gen.SetDescription("CorvaneBreakfill4 v4.0.26 Support File for Test FM");
        gen.SetReason("Adverts vanish\nafter the push");
        gen.AddRegistryKey(Hive::LocalMachine, "SOFTWARE\\Velmora");
        ini = root.File("Windows/CORVANE.INI");
        bftest::WriteFile(ini, "[Net]\nServer=host1\nPassword=hunter2-ini\nsecret_token = abc-ini\n");
        log = root.File("Logs/2024-01-01.log");
        bftest::WriteFile(log, "Schedule:done\n");
        db = root.File("Directory/Directory.mdb");
        QDir().mkpath(root.File("Directory"));
        QFile::remove(db);
        {
            QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", "fixture");
            d.setDatabaseName(db);
            ASSERT_TRUE(d.open());
            QSqlQuery q(d);
            ASSERT_TRUE(q.exec("CREATE TABLE Entries (Reference INTEGER, FullName TEXT, PasswordHash BLOB NOT NULL)"));
            ASSERT_TRUE(q.exec("INSERT INTO Entries VALUES (1, 'Jo', X'68756e746572322d6462')")); // "hunter2-db"
            ASSERT_TRUE(q.exec("CREATE TABLE EntrySettings (Reference INTEGER, Name TEXT, Value TEXT)"));
            ASSERT_TRUE(q.exec("INSERT INTO EntrySettings VALUES (1, 'AutoLogonPassword', 'hunter2-row')"));
            ASSERT_TRUE(q.exec("INSERT INTO EntrySettings VALUES (1, 'Colours', 'blue')"));
            d.close();
        }
        QSqlDatabase::removeDatabase("fixture");
        for (const QString& f : {ini, log, db})
            gen.AddFile(f);
        gen.AddFile(root.File("Logs/missing.log"));
    }

    bftest::TempDataRoot root;
    SupportFileGenerator gen;
    QString ini, log, db;
};

TEST_F(SupportFileGeneratorTest, TheZipHoldsEveryAddedItemAndNoCredential)
{
    fill();
    QStringList events;
    QObject::connect(&gen, &SupportFileGenerator::CreateStarted, [&] { events << "started"; });
    QObject::connect(&gen, &SupportFileGenerator::CreateFinished, [&](const QString&) { events << "finished"; });
    ASSERT_EQ(gen.CreateSupportFile(true), SupportFileGenerator::sfcMade);
    EXPECT_EQ(events, (QStringList{"started", "finished"}));
    const auto entries = readZip(gen.FilePath());
    QStringList names;
    for (const auto& [n, b] : entries)
        names << n;
    EXPECT_EQ(names, (QStringList{"Files/Directory/Directory.mdb", "Files/Logs/2024-01-01.log",
                                  "Files/Windows/CORVANE.INI", "Registry/HKEY_LOCAL_MACHINE-SOFTWARE-Velmora.reg",
                                  "SupportInfo.txt"}));
    for (const auto& [name, bytes] : entries)
        for (const char* secret : {"hunter2", "tok-registry", "key-registry", "abc-ini"})
            EXPECT_FALSE(bytes.contains(secret)) << name.toStdString() << " holds " << secret;
    const QString reg = QString::fromUtf8(entries.at("Registry/HKEY_LOCAL_MACHINE-SOFTWARE-Velmora.reg"));
    EXPECT_TRUE(reg.contains("\"DataPath\"=\"/srv/corvane\"")) << reg.toStdString();
    EXPECT_TRUE(reg.contains("\"DebugMode\"=dword:00000005")) << reg.toStdString();
    EXPECT_TRUE(reg.contains("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora\\Corvane v3\\Net]")) << reg.toStdString();
    EXPECT_EQ(entries.at("Files/Windows/CORVANE.INI"), QByteArray("[Net]\nServer=host1\n"));
    EXPECT_EQ(entries.at("Files/Logs/2024-01-01.log"), QByteArray("Schedule:done\n"));
    const QString info = QString::fromUtf8(entries.at("SupportInfo.txt"));
    EXPECT_TRUE(info.startsWith("CorvaneBreakfill4 v4.0.26 Support File for Test FM\r\n")) << info.toStdString();
    EXPECT_TRUE(info.contains("Support ID: [VMQ123]\r\n"));
    EXPECT_TRUE(info.contains("Adverts vanish\r\nafter the push"));

    // The database copy still opens and keeps what is not a credential.
    const QString copy = root.File("check.db");
    bftest::WriteFile(copy, entries.at("Files/Directory/Directory.mdb"));
    {
        QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", "check");
        d.setDatabaseName(copy);
        ASSERT_TRUE(d.open());
        QSqlQuery q(d);
        ASSERT_TRUE(q.exec("SELECT FullName, PasswordHash FROM Entries") && q.next());
        EXPECT_EQ(q.value(0).toString(), "Jo");
        EXPECT_EQ(q.value(1).toString(), "");
        ASSERT_TRUE(q.exec("SELECT Name FROM EntrySettings") && q.next());
        EXPECT_EQ(q.value(0).toString(), "Colours");
        EXPECT_FALSE(q.next());
        d.close();
    }
    QSqlDatabase::removeDatabase("check");
    // The originals are untouched.
    EXPECT_TRUE(bftest::ReadFile(ini).contains("hunter2-ini"));
}

TEST_F(SupportFileGeneratorTest, TemporaryFilesHaveUniqueNamesAndGoOnEveryWayOut)
{
    const QString temp = cFileFunctions::GetTempFolder();
    auto leftovers = [&] { return QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); };
    {
        fill();
        SupportFileGenerator other;
        ASSERT_TRUE(other.InitialiseSupportFile());
        EXPECT_NE(other.WorkFolder(), gen.WorkFolder());
        EXPECT_TRUE(gen.WorkFolder().startsWith(temp + "/"));
        ASSERT_EQ(gen.CreateSupportFile(true), SupportFileGenerator::sfcMade);
        EXPECT_TRUE(QFileInfo(gen.FilePath()).isFile());
        gen.FinishSupportFile(); // the normal end
        EXPECT_EQ(leftovers(), QStringList{other.WorkFolder().section('/', -1)});
    } // the other one is destroyed without finishing
    EXPECT_EQ(leftovers(), QStringList());

    // A stopped run leaves nothing behind either.
    fill();
    QObject::connect(&gen, &SupportFileGenerator::CreateProgress, [](qint32, bool& cancel) { cancel = true; });
    qint32 failed = -1;
    QObject::connect(&gen, &SupportFileGenerator::CreateFailed, [&](qint32 n, const QString&) { failed = n; });
    EXPECT_EQ(gen.CreateSupportFile(true), SupportFileGenerator::sfcStopped);
    EXPECT_EQ(failed, SupportFileGenerator::sfcStopped);
    EXPECT_TRUE(gen.FilePath().isEmpty());
    gen.FinishSupportFile();
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(SupportFileGeneratorTest, MissingPersonalDetailsAreAskedFor)
{
    fill();
    gen.PersonalDetails().SetEmail("");
    EXPECT_EQ(gen.CreateSupportFile(true), SupportFileGenerator::sfcPersonalDetailsMissing);
    root.Ui().QueueInput(QString("Jo Bloggs"));
    root.Ui().QueueInput(QString("jo@station.example"));
    qint32 colour = 0;
    bool confirmed = false;
    gen.PersonalDetails().ShowDetails(true, colour, confirmed);
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(gen.CreateSupportFile(true), SupportFileGenerator::sfcMade);
}

TEST_F(SupportFileGeneratorTest, TheUploadPostsTheFileWithItsFieldsAndGivesTheServicesAnswer)
{
    struct Case {
        const char* name;
        int status;
        QByteArray answer;
        qint32 result;
        bool finishedEvent;
        bool failedEvent;
    };
    for (const Case& c : {Case{"sent", 200, "0\n", SupportFileGenerator::sfuSent, true, false},
                          Case{"email blocked", 200, "13", SupportFileGenerator::sfuEmailBlocked, false, false},
                          Case{"customer blocked", 200, "14", SupportFileGenerator::sfuCustomerBlocked, false, false},
                          Case{"bad email", 200, "9", SupportFileGenerator::sfuBadEmail, false, false},
                          Case{"gibberish", 200, "<html>", SupportFileGenerator::sfuNotSent, false, true},
                          Case{"server error", 500, "oops", SupportFileGenerator::sfuNotSent, false, true}}) {
        bftest::LoopbackHttpServer server(c.status, c.answer);
        SettingsStore::Instance().SetString(Hive::LocalMachine, SupportFileGenerator::SettingsKey,
                                            SupportFileGenerator::UploadAddressValue, server.Address("/upload"));
        fill();
        ASSERT_EQ(gen.CreateSupportFile(true), SupportFileGenerator::sfcMade);
        bool finished = false, failed = false;
        int progress = 0;
        auto f1 = QObject::connect(&gen, &SupportFileGenerator::UploadFinished, [&] { finished = true; });
        auto f2 = QObject::connect(&gen, &SupportFileGenerator::UploadFailed, [&](qint32, const QString&) { failed = true; });
        auto f3 = QObject::connect(&gen, &SupportFileGenerator::UploadProgress, [&](qint32, bool&) { ++progress; });
        EXPECT_EQ(gen.UploadSupportFile(gen.UploadText(), "UID-42", "Test FM", "Corvane4"), c.result) << c.name;
        EXPECT_EQ(finished, c.finishedEvent) << c.name;
        EXPECT_EQ(failed, c.failedEvent) << c.name;
        EXPECT_GT(progress, 0) << c.name;
        QObject::disconnect(f1);
        QObject::disconnect(f2);
        QObject::disconnect(f3);
        ASSERT_EQ(server.Requests().size(), 1u) << c.name;
        const auto& req = server.Requests().front();
        EXPECT_EQ(req.method, "POST");
        EXPECT_EQ(req.path, "/upload");
        EXPECT_EQ(req.fields.value("customerid"), "UID-42");
        EXPECT_EQ(req.fields.value("customername"), "Test FM");
        EXPECT_EQ(req.fields.value("stationdatabase"), "Corvane4");
        EXPECT_EQ(req.fields.value("supportid"), "[VMQ123]");
        EXPECT_EQ(req.fields.value("email"), "jo@station.example");
        EXPECT_EQ(req.fields.value("uploadtext"), "Corvanev4 support file");
        EXPECT_EQ(req.files.value("supportfile"), bftest::ReadFile(gen.FilePath())) << c.name;
        gen.FinishSupportFile();
    }
}

TEST_F(SupportFileGeneratorTest, WithoutAUsableAddressOrConnectionNothingLeaves)
{
    fill();
    ASSERT_EQ(gen.CreateSupportFile(true), SupportFileGenerator::sfcMade);
    struct Case {
        const char* name;
        QString address;
        qint32 result;
    };
    quint16 closedPort = 0;
    {
        bftest::LoopbackHttpServer gone(200, "0");
        closedPort = gone.Port();
    }
    for (const Case& c : {Case{"no address", "", SupportFileGenerator::sfuNoDestination},
                          Case{"plain http elsewhere", "http://support.example/upload", SupportFileGenerator::sfuNoDestination},
                          Case{"not a web address", "ftp://127.0.0.1/x", SupportFileGenerator::sfuNoDestination},
                          Case{"nobody listening", QString("http://127.0.0.1:%1/u").arg(closedPort),
                               SupportFileGenerator::sfuNoConnection}}) {
        SettingsStore::Instance().SetString(Hive::LocalMachine, SupportFileGenerator::SettingsKey,
                                            SupportFileGenerator::UploadAddressValue, c.address);
        EXPECT_EQ(gen.UploadSupportFile(gen.UploadText(), "UID", "Name", ""), c.result) << c.name;
    }
    EXPECT_TRUE(SupportFileGenerator::IsAllowedAddress("https://support.example/upload"));
}

TEST_F(SupportFileGeneratorTest, SavingCopiesTheMadeFileWhereTheUserSays)
{
    fill();
    ASSERT_EQ(gen.CreateSupportFile(true), SupportFileGenerator::sfcMade);
    QString saved;
    QObject::connect(&gen, &SupportFileGenerator::SaveFinished, [&](const QString& p) { saved = p; });
    const QString target = root.File("Documents/mine.zip");
    QDir().mkpath(root.File("Documents"));
    root.Ui().QueueFiles({target});
    gen.SaveSupportFile();
    EXPECT_EQ(saved, target);
    EXPECT_EQ(bftest::ReadFile(target), bftest::ReadFile(gen.FilePath()));
    QString failedPath;
    QObject::connect(&gen, &SupportFileGenerator::SaveFailed, [&](const QString& p, const QString&) { failedPath = p; });
    root.Ui().QueueFiles({root.File("no/such/folder/x.zip")});
    gen.SaveSupportFile();
    EXPECT_EQ(failedPath, root.File("no/such/folder/x.zip"));
}

TEST(SupportFileCredentials, NamesThatSayCredentialAreKnown)
{
    for (const char* yes : {"Password", "ServerPASSWD", "pwd", "ApiToken", "LicenceKey", "client_secret"})
        EXPECT_TRUE(SupportFileGenerator::IsCredentialName(yes)) << yes;
    for (const char* no : {"DataPath", "DebugMode", "Server", "Name"})
        EXPECT_FALSE(SupportFileGenerator::IsCredentialName(no)) << no;
}

} // namespace
