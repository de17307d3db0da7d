// Writes bound straight to SQLite's statements store exactly what Qt's own binding stores,
// say why they fail, and leave the connection's transaction to it.
#include "platform/stationdb/FileStatements.h"

#include <QByteArray>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::FileStatements;

namespace {

class FileStatementsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        mDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("file-statements"));
        mDb.setDatabaseName(mDir.filePath(QStringLiteral("t.db")));
        ASSERT_TRUE(mDb.open());
        QSqlQuery q(mDb);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE t (k INTEGER PRIMARY KEY, a, b, c, d, e, f, g, h, i, j, l)")));
    }
    void TearDown() override
    {
        mDb.close();
        mDb = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("file-statements"));
    }

    // Each column of row k as the engine holds it: its storage class and its quoted value.
    QStringList row(int k)
    {
        QStringList out;
        QSqlQuery q(mDb);
        const QString cols = QStringLiteral("a,b,c,d,e,f,g,h,i,j,l");
        QString select;
        for (const QString& c : cols.split(QLatin1Char(',')))
            select += (select.isEmpty() ? QString() : QStringLiteral(",")) + QStringLiteral("typeof(%1)||':'||quote(%1)").arg(c);
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT ") + select + QStringLiteral(" FROM t WHERE k=%1").arg(k)));
        if (!q.next())
            return out;
        for (int c = 0; c < 11; ++c)
            out << q.value(c).toString();
        return out;
    }

    QTemporaryDir mDir;
    QSqlDatabase mDb;
};

const QString kInsert = QStringLiteral("INSERT INTO t (k,a,b,c,d,e,f,g,h,i,j,l) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)");

} // namespace

TEST_F(FileStatementsTest, StoresWhatQtsOwnBindingStores)
{
    // Null and empty text, whole numbers of each width, floating point, truth values, bytes,
    // a date-time and text beyond ASCII.
    const QVariantList values = {QVariant(QString()),
                                 QVariant(QStringLiteral("")),
                                 QVariant(qint32(-7)),
                                 QVariant(qint64(1) << 40),
                                 QVariant(2025120910LL),
                                 QVariant(45678.123456789012),
                                 QVariant(double(float(180.5f))),
                                 QVariant(true),
                                 QVariant(QByteArray("\x01\x02", 2)),
                                 QVariant(QDateTime(QDate(2025, 1, 6), QTime(7, 0, 1, 250))),
                                 QVariant(QStringLiteral("Café «Title»\r\nline"))};
    FileStatements writes(mDb);
    ASSERT_TRUE(writes.Available());
    QString error;
    qint64 rows = -1;
    ASSERT_TRUE(writes.Exec(kInsert, QVariantList{1} + values, error, &rows)) << error.toStdString();
    EXPECT_EQ(rows, 1);

    QSqlQuery q(mDb);
    ASSERT_TRUE(q.prepare(kInsert));
    q.bindValue(0, 2);
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i + 1, values.at(i));
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();

    const QStringList ours = row(1), qts = row(2);
    ASSERT_EQ(ours.size(), 11);
    EXPECT_EQ(ours, qts);
    EXPECT_EQ(ours.at(0), QStringLiteral("null:NULL"));
    EXPECT_EQ(ours.at(1), QStringLiteral("text:''"));
    EXPECT_TRUE(ours.at(5).startsWith(QStringLiteral("real:4.567812345678901"))) << ours.at(5).toStdString();
    EXPECT_EQ(ours.at(2), QStringLiteral("integer:-7"));
}

TEST_F(FileStatementsTest, AFailedStatementSaysWhyAndTheConnectionGoesOn)
{
    FileStatements writes(mDb);
    QString error;
    const QVariantList row1 = {1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    ASSERT_TRUE(writes.Exec(kInsert, row1, error));
    // The same key again: refused with the engine's reason, nothing written.
    EXPECT_FALSE(writes.Exec(kInsert, row1, error));
    EXPECT_TRUE(error.contains(QStringLiteral("UNIQUE"))) << error.toStdString();
    // The wrong number of values: refused before the engine runs it.
    error.clear();
    EXPECT_FALSE(writes.Exec(kInsert, {5, 1}, error));
    EXPECT_TRUE(error.contains(QStringLiteral("takes 12 values, 2 were given"))) << error.toStdString();
    EXPECT_FALSE(writes.Exec(QStringLiteral("INSERT INTO missing VALUES (?)"), {1}, error));
    EXPECT_TRUE(error.contains(QStringLiteral("missing"))) << error.toStdString();

    // The statements take part in the connection's transaction: undone with it, kept with it,
    // and never left part-run to keep a commit from going through.
    ASSERT_TRUE(mDb.transaction());
    ASSERT_TRUE(writes.Exec(kInsert, {2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, error)) << error.toStdString();
    ASSERT_TRUE(mDb.rollback());
    ASSERT_TRUE(mDb.transaction());
    ASSERT_TRUE(writes.Exec(kInsert, {3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, error)) << error.toStdString();
    qint64 rows = -1;
    ASSERT_TRUE(writes.Exec(QStringLiteral("UPDATE t SET a=? WHERE k<=?"), {42, 3}, error, &rows));
    EXPECT_EQ(rows, 2);
    ASSERT_TRUE(mDb.commit()) << mDb.lastError().text().toStdString();
    QSqlQuery q(mDb);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT group_concat(k) FROM (SELECT k FROM t WHERE a=42 ORDER BY k)")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("1,3"));
}

TEST_F(FileStatementsTest, OnlySqliteConnectionsAreServed)
{
    QSqlDatabase closed = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("file-statements-closed"));
    {
        FileStatements none(closed);
        EXPECT_FALSE(none.Available());
        QString error;
        EXPECT_FALSE(none.Exec(kInsert, {}, error));
        EXPECT_FALSE(error.isEmpty());
    }
    closed = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("file-statements-closed"));
}
