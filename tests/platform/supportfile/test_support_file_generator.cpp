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
    for (const char* yes : {"Password", "ServerPASSWD", "pwd", "ApiToken", "LicenceKey", "client_secret", "PW", "DbPw",
                            "db_pw", "PWHash", "Credential", "UserCredentials", "Auth", "AuthHeader", "proxy-auth",
                            "Secrets"})
        EXPECT_TRUE(SupportFileGenerator::IsCredentialName(yes)) << yes;
    for (const char* no : {"DataPath", "DebugMode", "Server", "Name", "Author", "Upward", "Power", "PowerMode"})
        EXPECT_FALSE(SupportFileGenerator::IsCredentialName(no)) << no;
    // Names are read as words: a sort key, a hot key or a registry key is no secret; a licence
    // key, an API key or a key on its own is.
    for (const char* yes : {"ApiKey", "api_key", "privatekey", "licencekey", "Key", "DbPass", "Bearer", "SecretKeys"})
        EXPECT_TRUE(SupportFileGenerator::IsCredentialName(yes)) << yes;
    for (const char* no : {"SortKey", "sortkey", "HotKeys", "Registry key", "KeyboardLayout", "Monkey", "Compass",
                           "Passenger"})
        EXPECT_FALSE(SupportFileGenerator::IsCredentialName(no)) << no;
    for (const char* yes : {"Provider=SQLOLEDB;Data Source=db1;User ID=sa;Password=x", "host=db user=a password=b",
                            "https://example.org/?a=1&token=2", "Server=x; PWD = y"})
        EXPECT_TRUE(SupportFileGenerator::IsCredentialValue(yes)) << yes;
    for (const char* yes : {"host\\=db;password\\=x", "{\"user\":\"u\",\"password\":\"p\"}",
                            "10:00:01 secret: x", "https://u:p@example.org/", "postgres://u:p@db/x",
                            "db.example:5432:Station:u:p", "Authorization: Bearer abcdef123456",
                            "-----BEGIN RSA PRIVATE KEY-----", "mode=hot key=x"})
        EXPECT_TRUE(SupportFileGenerator::IsCredentialValue(yes)) << yes;
    for (const char* no : {"/srv/corvane", "Data Source=db1;User ID=sa", "a password is needed", "x=1 y=2",
                           "Sort key: 3", "10:00:01 Schedule: done", "https://example.org/x", "jo@station.example",
                           "10:00:01:Start:x", "C:\\Data"})
        EXPECT_FALSE(SupportFileGenerator::IsCredentialValue(no)) << no;
}

TEST_F(SupportFileGeneratorTest, TheRegistryExportSaysWhatTheKeyHoldsOrThatItIsMissing)
{
    ASSERT_TRUE(gen.InitialiseSupportFile());
    gen.ClearSupportFile();
    gen.AddRegistryKey(Hive::LocalMachine, "SOFTWARE\\Velmora");
    gen.AddRegistryKey(Hive::LocalMachine, "SOFTWARE\\Nobody");
    ASSERT_EQ(gen.CreateSupportFile(true), SupportFileGenerator::sfcMade);
    const auto entries = readZip(gen.FilePath());
    const QString held = QString::fromUtf8(entries.at("Registry/HKEY_LOCAL_MACHINE-SOFTWARE-Velmora.reg"));
    EXPECT_TRUE(held.startsWith("Windows Registry Editor Version 5.00\r\n")) << held.toStdString();
    EXPECT_TRUE(held.contains("\"DataPath\"=\"/srv/corvane\"")) << held.toStdString();
    const QString missing = QString::fromUtf8(entries.at("Registry/HKEY_LOCAL_MACHINE-SOFTWARE-Nobody.reg"));
    EXPECT_TRUE(missing.contains("HKEY_LOCAL_MACHINE\\SOFTWARE\\Nobody is not in the settings")) << missing.toStdString();
}

TEST_F(SupportFileGeneratorTest, EveryFormACredentialTakesIsLeftOut)
{
    ASSERT_TRUE(gen.InitialiseSupportFile());
    gen.ClearSupportFile();
    auto& store = SettingsStore::Instance();
    const QString key = "SOFTWARE\\Velmora\\Corvane v4";
    for (const char* name : {"PW", "DbPw", "Credential", "Auth"})
        store.SetString(Hive::LocalMachine, key, name, QString("hunter2-reg-") + name);
    store.SetString(Hive::LocalMachine, key, "ConnectionString",
                    "Provider=SQLOLEDB;Data Source=db1;User ID=sa;Password=hunter2-conn");
    store.SetString(Hive::LocalMachine, key, "Station", "Test FM");
    store.SetString(Hive::LocalMachine, key + "\\Secrets", "Address", "hunter2-under-secrets");
    store.SetString(Hive::LocalMachine, key + "\\Secrets\\Deeper", "Plain", "hunter2-deeper");
    gen.AddRegistryKey(Hive::LocalMachine, "SOFTWARE\\Velmora");

    const auto utf16 = [](const QString& text, bool bom) {
        QByteArray b = bom ? QByteArray("\xFF\xFE") : QByteArray();
        for (const QChar c : text)
            b.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        return b;
    };
    struct FileCase {
        const char* name;
        QByteArray bytes;
        const char* secret;
        QByteArray kept;
    };
    const FileCase files[] = {
        {"colon.ini", "[Net]\nServer=host1\ntoken: hunter2-colon\n", "hunter2-colon", "[Net]\nServer=host1\n"},
        {"station.conf", "server = host1\npassword = hunter2-conf\n", "hunter2-conf", "server = host1\n"},
        {"db.cfg", "Server=host1\nConnection=Data Source=x;Pwd=hunter2-cfg\n", "hunter2-cfg", "Server=host1\n"},
        {"sections.txt", "[General]\nServer=host1\n[Secrets]\nplain hunter2-section\n[Other]\nA=1\n",
         "hunter2-section", "[General]\nServer=host1\n[Secrets]\n[Other]\nA=1\n"},
        {"wide.ini", utf16("[Net]\r\nServer=host1\r\nPassword=hunter2-utf16\r\n", true), "hunter2-utf16",
         utf16("[Net]\r\nServer=host1\r\n", true)},
        {"wide-nobom.ini", utf16("Server=host1\nDbPw=hunter2-utf16b\n", false), "hunter2-utf16b",
         utf16("Server=host1\n", false)},
    };
    for (const FileCase& f : files) {
        ASSERT_TRUE(bftest::WriteFile(root.File("conf/") + f.name, f.bytes)) << f.name;
        gen.AddFile(root.File("conf/") + f.name);
    }
    // A name an unpacker on another system would read as folders.
    const QString evil = root.File("..\\..\\evil.txt");
    ASSERT_TRUE(bftest::WriteFile(evil, "harmless\n"));
    gen.AddFile(evil);
    // Audio is no text: it goes as it is, zero bytes and all.
    QByteArray wav("RIFF\x24\x00\x00\x00WAVEfmt ", 16);
    wav += QByteArray(40, '\0') + "password=in-audio";
    ASSERT_TRUE(bftest::WriteFile(root.File("conf/cart.wav"), wav));
    gen.AddFile(root.File("conf/cart.wav"));

    ASSERT_EQ(gen.CreateSupportFile(true), SupportFileGenerator::sfcMade);
    const auto entries = readZip(gen.FilePath());
    for (const auto& [name, bytes] : entries) {
        for (const char* secret : {"hunter2-reg-", "hunter2-conn", "hunter2-under-secrets", "hunter2-deeper"})
            EXPECT_FALSE(bytes.contains(secret)) << name.toStdString() << " holds " << secret;
        for (const FileCase& f : files) {
            EXPECT_FALSE(bytes.contains(f.secret)) << name.toStdString() << " holds " << f.secret;
            EXPECT_FALSE(bytes.contains(utf16(f.secret, false))) << name.toStdString() << " holds " << f.secret;
        }
        EXPECT_FALSE(name.contains('\\')) << name.toStdString();
        EXPECT_FALSE(name.split('/').contains("..")) << name.toStdString();
    }
    for (const FileCase& f : files) {
        const auto it = entries.find(QString("Files/conf/") + f.name);
        ASSERT_NE(it, entries.end()) << f.name;
        EXPECT_EQ(it->second, f.kept) << f.name;
    }
    EXPECT_EQ(entries.at("Files/.._.._evil.txt"), QByteArray("harmless\n"));
    EXPECT_EQ(entries.at("Files/conf/cart.wav"), wav);
    const QString reg = QString::fromUtf8(entries.at("Registry/HKEY_LOCAL_MACHINE-SOFTWARE-Velmora.reg"));
    EXPECT_TRUE(reg.contains("\"Station\"=\"Test FM\"")) << reg.toStdString();
    EXPECT_FALSE(reg.contains("Secrets")) << reg.toStdString();
    EXPECT_FALSE(reg.contains("ConnectionString")) << reg.toStdString();
}

} // namespace
