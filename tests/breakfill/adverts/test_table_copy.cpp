/*
 * Copies rows from a scratch SQLite file into a [Target] table in the advert database, which is
 * SQLite or PostgreSQL, and checks how fields are matched, cut, filled and rolled back. Each test
 * makes its own source with just the columns it needs, runs the copy and reads the target with
 * SQL. The last test uses the same kind of source to look up single settings by name.
 */
#include "breakfill/adverts/ADO_DatabaseFunctions.h"
#include "fixtures/AdvertTables.h"
#include "fixtures/StationFixture.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <gtest/gtest.h>

using advtest::AdvertDbTest;
using advtest::Engine;
namespace ado = ADO_DatabaseFunctions;

namespace {

// A SQLite file with a [Source] table of the given definition, on a connection of its own.
class SourceDb {
public:
    // Qt keeps connections in one list by name, and a test may have two sources open at once, so
    // each gets a random name. EXPECT is used because the ASSERT macros contain a return that a
    // constructor does not allow.
    SourceDb(const QString& path, const QString& definition)
        : mName("src-" + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        mDb = QSqlDatabase::addDatabase("QSQLITE", mName);
        mDb.setDatabaseName(path);
        EXPECT_TRUE(mDb.open());
        Exec("CREATE TABLE Source (" + definition + ")");
        Exec("CREATE TABLE Settings (Item TEXT, Value TEXT)");
    }
    ~SourceDb()
    {
        mDb.close();
        // The member must let go of the connection before it is removed; Qt warns that a
        // connection is still in use if a copy of it remains.
        mDb = QSqlDatabase();
        QSqlDatabase::removeDatabase(mName);
    }
    // Values are bound in order to the question marks, so quotes and Nulls need no care in the SQL
    // text.
    void Exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(mDb);
        ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (const auto& v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    QSqlDatabase& Db() { return mDb; }

private:
    QString mName;
    QSqlDatabase mDb;
};

class TableCopy : public AdvertDbTest {
protected:
    void SetUp() override
    {
        AdvertDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(OpenAdverts());
        // The columns differ on purpose: a sized text, an unsized text, a number and one with a
        // default. The primary key is what makes a repeated Reference fail.
        Exec("CREATE TABLE [Target] ([Reference] INTEGER PRIMARY KEY, [Name] VARCHAR(50), [Notes] TEXT, "
             "[Amount] INTEGER, [Kept] TEXT DEFAULT 'given')");
    }
    QSqlDatabase mTarget;
};

TEST_P(TableCopy, TextIsCutToTheTargetSizeAndNullsHandled)
{
    // NAME has to find [Name] despite its case. Extra has no counterpart in the target and [Kept]
    // none in the source; neither may stop the copy.
    SourceDb src(mRoot.File("src.db"), "Reference INTEGER, NAME TEXT, Notes TEXT, Amount INTEGER, Extra TEXT");
    src.Exec("INSERT INTO Source VALUES (1, ?, NULL, NULL, 'dropped')", {QString(60, 'n')});
    src.Exec("INSERT INTO Source VALUES (2, NULL, 'note', 4, 'dropped')");
    QSqlDatabase target = Db();

    const auto result = ado::CopyRecordSetDataADO(src.Db(), target, "Source", "Target");
    ASSERT_EQ(result.error, 0) << result.errorText.toStdString();
    EXPECT_EQ(result.rowsCopied, 2);
    // PostgreSQL keeps the declared size and would refuse a longer text; SQLite keeps none
    // and takes the whole text.
    const int size = GetParam() == Engine::PostgreSql ? 50 : 60;
    EXPECT_EQ(Scalar("SELECT [Name] FROM [Target] WHERE [Reference]=1").toString(), QString(size, 'n'));
    EXPECT_EQ(Scalar("SELECT [Name] FROM [Target] WHERE [Reference]=2").toString(), "") << "Null into a sized text";
    EXPECT_TRUE(Scalar("SELECT [Notes] FROM [Target] WHERE [Reference]=1").isNull()) << "unsized text keeps Null";
    EXPECT_TRUE(Scalar("SELECT [Amount] FROM [Target] WHERE [Reference]=1").isNull());
    EXPECT_EQ(Scalar("SELECT [Kept] FROM [Target] WHERE [Reference]=2").toString(), "given") << "no source field: the store's value";
}

TEST_P(TableCopy, MappingMarkersAndDefaultFields)
{
    SourceDb src(mRoot.File("src.db"), "Reference INTEGER, OldName TEXT, Notes TEXT, Amount INTEGER");
    src.Exec("INSERT INTO Source VALUES (1, 'Ann', NULL, NULL)");
    src.Exec("INSERT INTO Source VALUES (2, 'Bob', 'x', 5)");
    QSqlDatabase target = Db();
    ado::CopyOptions options;
    // The two lists belong together by position: "oldname" becomes "name", and so on. A new name
    // between exclamation marks still means that field, but a Null in it is stored as an empty
    // text or as 0.
    options.fieldNameFind = {"oldname", "notes", "amount"};
    options.fieldNameReplace = {"name", "!notes!", "!amount!"};
    options.defaultFields = {"Kept"};
    std::vector<int> progress;
    // With two rows the calls are 50 and 100, the percentage done after each row. The vector is
    // captured by reference and so has to outlive the copy.
    options.progress = [&](int p) { progress.push_back(p); };

    const auto result = ado::CopyRecordSetDataADO(src.Db(), target, "Source", "Target", options);
    ASSERT_EQ(result.error, 0) << result.errorText.toStdString();
    EXPECT_EQ(Scalar("SELECT [Name] FROM [Target] WHERE [Reference]=2").toString(), "Bob");
    EXPECT_EQ(Scalar("SELECT [Notes] FROM [Target] WHERE [Reference]=1").toString(), "");
    // A Null would also read as "" or 0 through toString() and toInt(), so isNull() is needed to
    // tell them apart.
    EXPECT_FALSE(Scalar("SELECT [Notes] FROM [Target] WHERE [Reference]=1").isNull());
    EXPECT_EQ(Scalar("SELECT [Amount] FROM [Target] WHERE [Reference]=1").toInt(), 0);
    EXPECT_FALSE(Scalar("SELECT [Amount] FROM [Target] WHERE [Reference]=1").isNull());
    EXPECT_EQ(Scalar("SELECT [Amount] FROM [Target] WHERE [Reference]=2").toInt(), 5);
    // Being listed in defaultFields overrides the column's own default, so 'given' does not appear
    // here as it does in a copy without options.
    EXPECT_EQ(Scalar("SELECT [Kept] FROM [Target] WHERE [Reference]=2").toString(), "");
    EXPECT_EQ(progress, (std::vector<int>{50, 100}));
}

TEST_P(TableCopy, AFailingRowRollsEverythingBack)
{
    SourceDb src(mRoot.File("src.db"), "Reference INTEGER, Name TEXT");
    // The fifth row repeats Reference 1, which the source accepts because it has no key there.
    // Four good rows come before it, so a count of 0 shows that they were undone too.
    for (int r : {1, 2, 3, 4, 1, 6})
        src.Exec("INSERT INTO Source VALUES (?, 'x')", {r});
    QSqlDatabase target = Db();
    const auto failed = ado::CopyRecordSetDataADO(src.Db(), target, "Source", "Target");
    EXPECT_NE(failed.error, 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [Target]").toInt(), 0);

    // Nothing is left switched on: the next statements on the connection work as usual.
    Exec("INSERT INTO [Target] ([Reference],[Name]) VALUES (100, 'after')");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [Target]").toInt(), 1);

    SourceDb empty(mRoot.File("empty.db"), "Reference INTEGER");
    // A source table without rows is a success. So is MSysObjects, although this source has no
    // such table, while another missing table is an error.
    EXPECT_EQ(ado::CopyRecordSetDataADO(empty.Db(), target, "Source", "Target").error, 0);
    EXPECT_EQ(ado::CopyRecordSetDataADO(empty.Db(), target, "MSysObjects", "Target").error, 0);
    EXPECT_NE(ado::CopyRecordSetDataADO(empty.Db(), target, "NoSuchTable", "Target").error, 0);
}

TEST_P(TableCopy, SettingValuesAreLookedUpByBoundName)
{
    SourceDb src(mRoot.File("src.db"), "Reference INTEGER");
    src.Exec("INSERT INTO Settings VALUES ('Advert.HardCollision1', 'Beer')");
    src.Exec("INSERT INTO Settings VALUES ('O''Brien%', 'quoted')");
    // Blanks around the name are ignored in the lookup.
    EXPECT_EQ(ado::GetSettingValue(&src.Db(), "  Advert.HardCollision1 ", "d").toString(), "Beer");
    EXPECT_EQ(ado::GetSettingValue(&src.Db(), "O'Brien%").toString(), "quoted");
    // As a LIKE pattern, the underscore would match the stored percent sign and return "quoted".
    EXPECT_EQ(ado::GetSettingValue(&src.Db(), "O'Brien_", "none").toString(), "none") << "no pattern matching";
    EXPECT_EQ(ado::GetSettingValue(&src.Db(), "Missing", "dflt").toString(), "dflt");
    // With no database or an empty name the result is an invalid value, not the default passed in;
    // the default is for a name that was looked up and not found.
    EXPECT_FALSE(ado::GetSettingValue(nullptr, "Missing", "dflt").isValid());
    EXPECT_FALSE(ado::GetSettingValue(&src.Db(), "", "dflt").isValid());
    EXPECT_FALSE(ado::IsServerDatabase(&src.Db()));
    EXPECT_FALSE(ado::IsServerDatabase(nullptr));
    QSqlDatabase target = Db();
    EXPECT_EQ(ado::IsServerDatabase(&target), GetParam() == Engine::PostgreSql);
}

INSTANTIATE_TEST_SUITE_P(Engines, TableCopy, ::testing::Values(Engine::Sqlite, Engine::PostgreSql), advtest::EngineName);

} // namespace
