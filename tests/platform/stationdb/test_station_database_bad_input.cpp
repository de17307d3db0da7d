// Opening what is not a usable station database: a clear failure code and text, no crash,
// and nothing changed on disk.
#include "platform/stationdb/SqlStationDatabase.h"
#include "platform/stationdb/StationDatabaseList.h"
#include "platform/stationdb/StationDatabaseNames.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {

QStringList filesBelow(const QString& folder)
{
    QStringList out;
    QDir dir(folder);
    for (const QString& e : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        out << e;
        if (QFileInfo(dir.filePath(e)).isDir())
            for (const QString& inner : filesBelow(dir.filePath(e)))
                out << e + QLatin1Char('/') + inner;
    }
    return out;
}

class StationDbBadInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mTop.isValid());
        mFolder = mTop.path() + QStringLiteral("/Databases");
        ASSERT_TRUE(QDir().mkpath(mFolder));
        ASSERT_EQ(mLocator.CreateDatabase(QStringLiteral("Good"), QStringLiteral("d"), IStationDatabaseLocator::KindStation, mFolder, {}), 0)
            << mLocator.LastError().toStdString();
    }
    QTemporaryDir mTop;
    QString mFolder;
    StationDatabaseLocator mLocator;
    bftest::TempDataRoot mRoot;
};

} // namespace

TEST_F(StationDbBadInput, MissingFileFailsWithoutCreatingOne)
{
    SqlStationDatabase db;
    EXPECT_EQ(db.Open(mFolder, {}, QStringLiteral("Absent")), IStationDatabase::OpenMissing);
    EXPECT_TRUE(db.LastError().contains(QLatin1String("Absent")));
    EXPECT_FALSE(db.IsOpen());
    EXPECT_FALSE(db.Settings());
    EXPECT_FALSE(db.DatabaseInfo());
    EXPECT_FALSE(db.Connection().isValid());
    EXPECT_FALSE(QFileInfo::exists(StationDatabaseNames::FilePath(mFolder, QStringLiteral("Absent"))));
    // Nothing to read from a closed database; every call answers plainly.
    EXPECT_FALSE(db.FirstItem());
    EXPECT_FALSE(db.ItemsOfHour(2025120910));
    EXPECT_EQ(db.EarliestItemTime(), 0.0);
    EXPECT_FALSE(db.SaveItem(1, IScheduledLogItem()));
    EXPECT_EQ(db.SettingsItem(QStringLiteral("x"), 5).toInt(), 5);
    EXPECT_EQ(db.AdvertLogFileName(46000), QString());
}

TEST_F(StationDbBadInput, CorruptOrForeignFilesFailAndStayAsTheyWere)
{
    // A file of junk, a text file, an empty file, and an SQLite file without our tables.
    const QByteArray junk = QByteArray("Standard Jet DB\0\0\0", 18) + QByteArray(4000, '\x7f');
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {{"Junk", junk}, {"Text", "hello\n"}, {"Empty", QByteArray()},
                 {"Truncated", QByteArray("SQLite format 3\0", 16) + QByteArray(84, '\0')}};
    for (const auto& c : cases) {
        const QString path = StationDatabaseNames::FilePath(mFolder, QString::fromLatin1(c.name));
        ASSERT_TRUE(bftest::WriteFile(path, c.bytes));
        SqlStationDatabase db;
        EXPECT_EQ(db.Open(mFolder, {}, QString::fromLatin1(c.name)), IStationDatabase::OpenCorrupt) << c.name;
        EXPECT_FALSE(db.LastError().isEmpty());
        EXPECT_FALSE(db.IsOpen());
        EXPECT_EQ(bftest::ReadFile(path), c.bytes) << c.name;
    }
    const QString foreign = StationDatabaseNames::FilePath(mFolder, QStringLiteral("Foreign"));
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
        c.setDatabaseName(foreign);
        ASSERT_TRUE(c.open());
        QSqlQuery q(c);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE Other (a INTEGER)")));
        c.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
    const QByteArray before = bftest::ReadFile(foreign);
    SqlStationDatabase db;
    EXPECT_EQ(db.Open(mFolder, {}, QStringLiteral("Foreign")), IStationDatabase::OpenCorrupt);
    EXPECT_EQ(bftest::ReadFile(foreign), before);
    // Only files that are station databases' kind of file are listed.
    QString first;
    EXPECT_EQ(mLocator.DatabaseNames(IStationDatabaseLocator::KindStation, mFolder, {}),
              (QStringList{"Foreign", "Good", "Truncated"}));
    EXPECT_EQ(mLocator.CountDatabases(IStationDatabaseLocator::KindStation, mFolder, {}, first), 3);
    EXPECT_EQ(first, QStringLiteral("Foreign"));
}

TEST_F(StationDbBadInput, NamesThatAreNotPlainNamesAreRefused)
{
    // A copy of the good database one folder up, which a ".." name would reach.
    ASSERT_TRUE(QFile::copy(StationDatabaseNames::FilePath(mFolder, QStringLiteral("Good")),
                            StationDatabaseNames::FilePath(mTop.path(), QStringLiteral("Outside"))));
    const QStringList before = filesBelow(mTop.path());
    const struct {
        const char* name;
        qint32 result;
    } cases[] = {{"", IStationDatabase::OpenNoName},
                 {"   ", IStationDatabase::OpenNoName},
                 {"../Outside", IStationDatabase::OpenBadName},
                 {"..", IStationDatabase::OpenBadName},
                 {"sub/Good", IStationDatabase::OpenBadName},
                 {"..\\Outside", IStationDatabase::OpenBadName},
                 {"/etc/passwd", IStationDatabase::OpenBadName},
                 {"C:Good", IStationDatabase::OpenBadName},
                 {"Good'; DROP TABLE Log; --", IStationDatabase::OpenBadName},
                 {"Good\"x", IStationDatabase::OpenBadName},
                 {"Good\nx", IStationDatabase::OpenBadName},
                 {".hidden", IStationDatabase::OpenBadName},
                 {"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz", IStationDatabase::OpenBadName}};
    for (const auto& c : cases) {
        SqlStationDatabase db;
        EXPECT_EQ(db.Open(mFolder, {}, QString::fromUtf8(c.name)), c.result) << c.name;
        EXPECT_FALSE(db.IsOpen()) << c.name;
        EXPECT_NE(mLocator.CreateDatabase(QString::fromUtf8(c.name), {}, IStationDatabaseLocator::KindStation, mFolder, {}), 0) << c.name;
        EXPECT_NE(mLocator.CompactDatabase(mFolder, {}, QString::fromUtf8(c.name)), 0) << c.name;
        EXPECT_FALSE(mLocator.FindDatabase(mFolder, {}, QString::fromUtf8(c.name))) << c.name;
    }
    EXPECT_EQ(filesBelow(mTop.path()), before);
    // No folder and no server: nothing to open.
    SqlStationDatabase db;
    EXPECT_EQ(db.Open({}, {}, QStringLiteral("Good")), IStationDatabase::OpenNoName);
    // The extension, in any case, is not part of the name.
    EXPECT_EQ(db.Open(mFolder, {}, QStringLiteral("Good.MDB")), 0) << db.LastError().toStdString();
    EXPECT_EQ(db.DatabaseInfo()->ShortName(), QStringLiteral("Good"));
}

TEST_F(StationDbBadInput, CreatingTwiceOrInAnUnusableFolderFails)
{
    const QStringList before = filesBelow(mTop.path());
    EXPECT_EQ(mLocator.CreateDatabase(QStringLiteral("good"), {}, IStationDatabaseLocator::KindStation, mFolder, {}),
              IStationDatabaseLocator::AlreadyExists);
    EXPECT_EQ(mLocator.CreateDatabase(QStringLiteral("Other"), {}, IStationDatabaseLocator::KindOldAdverts, mFolder, {}),
              IStationDatabaseLocator::Failed);
    // A folder path that runs through a file cannot be made.
    const QString blocker = mTop.path() + QStringLiteral("/file");
    ASSERT_TRUE(bftest::WriteFile(blocker, "x"));
    EXPECT_EQ(mLocator.CreateDatabase(QStringLiteral("Other"), {}, IStationDatabaseLocator::KindStation, blocker + QStringLiteral("/sub"), {}),
              IStationDatabaseLocator::Failed);
    EXPECT_FALSE(mLocator.LastError().isEmpty());
    QStringList after = filesBelow(mTop.path());
    after.removeAll(QStringLiteral("file"));
    EXPECT_EQ(after, before);
}

TEST_F(StationDbBadInput, ServerConnectionTextsThatCannotBeUsed)
{
    const struct {
        const char* text;
        const char* mentions;
    } cases[] = {{"host=127.0.0.1 password=secret", "PGPASSWORD"},
                 {"host=127.0.0.1 port=99999", "port"},
                 {"host=127.0.0.1 nonsense=1", "nonsense"},
                 {"host=127.0.0.1 user=a'b", "user"},
                 {"justtext", "without a value"}};
    for (const auto& c : cases) {
        SqlStationDatabase db;
        EXPECT_EQ(db.Open({}, QString::fromLatin1(c.text), QStringLiteral("Good")), IStationDatabase::OpenServerFailed) << c.text;
        EXPECT_TRUE(db.LastError().contains(QLatin1String(c.mentions))) << db.LastError().toStdString();
        EXPECT_FALSE(db.LastError().contains(QLatin1String("secret")));
    }
    // A server that is not there: a failure, not a hang or a crash.
    SqlStationDatabase db;
    EXPECT_EQ(db.Open({}, QStringLiteral("host=127.0.0.1 port=1 connect_timeout=2"), QStringLiteral("Good")), IStationDatabase::OpenServerFailed);
    EXPECT_TRUE(mLocator.DatabaseNames(IStationDatabaseLocator::KindStation, {}, QStringLiteral("host=127.0.0.1 port=1 connect_timeout=2")).isEmpty());
}

TEST_F(StationDbBadInput, EachOpenDatabaseHasItsOwnConnectionUntilItCloses)
{
    const QStringList before = QSqlDatabase::connectionNames();
    {
        SqlStationDatabase a;
        SqlStationDatabase b;
        ASSERT_EQ(a.Open(mFolder, {}, QStringLiteral("Good")), 0);
        ASSERT_EQ(b.Open(mFolder, {}, QStringLiteral("Good")), 0);
        EXPECT_NE(a.Connection().connectionName(), b.Connection().connectionName());
        EXPECT_EQ(QSqlDatabase::connectionNames().size(), before.size() + 2);
        a.Close();
        EXPECT_EQ(QSqlDatabase::connectionNames().size(), before.size() + 1);
        EXPECT_TRUE(b.SetSettingsItem(QStringLiteral("Still"), QStringLiteral("open")));
        // Opening again on the same object replaces its connection.
        ASSERT_EQ(b.Open(mFolder, {}, QStringLiteral("Good")), 0);
        EXPECT_EQ(b.SettingsItem(QStringLiteral("Still")).toString(), QStringLiteral("open"));
        EXPECT_EQ(QSqlDatabase::connectionNames().size(), before.size() + 1);
        // A failed open leaves the object closed.
        EXPECT_EQ(b.Open(mFolder, {}, QStringLiteral("Absent")), IStationDatabase::OpenMissing);
        EXPECT_FALSE(b.IsOpen());
    }
    EXPECT_EQ(QSqlDatabase::connectionNames(), before);

    // The in-memory database serves callers' tests without files.
    auto memory = SqlStationDatabase::CreateInMemory();
    ASSERT_TRUE(memory->IsOpen()) << memory->LastError().toStdString();
    EXPECT_TRUE(memory->SaveItem(100, IScheduledLogItem()));
    EXPECT_EQ(memory->FirstItem()->Reference(), 100.0);
}
