/*
 * Checks how statements with ? placeholders are renumbered, how values are encoded as text or
 * binary, and how both then reach a server database. The first three tests call static conversions
 * and need no database. The others open one through a fixture and run once per engine, where
 * SQLite either reports the path as unavailable or is skipped. Values are written through
 * ServerWrites but read back with an ordinary QSqlQuery on the same connection, so an encoding
 * error cannot cancel itself out. Transactions are begun and ended on that Qt connection, and the
 * writes take part because they share its session.
 */
#include "platform/stationdb/ServerWrites.h"
#include "tests/platform/stationdb/fixtures/StationDbEngines.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

using platform::ServerWrites;

// PostgreSQL wants $1, $2 and so on, so each ? is replaced by its running number unless it stands
// inside quotes. The doubled quote in 'it''s ?' does not end the literal: its ? stays, and the
// count for that statement is 1.
TEST(ServerWrites, PlaceholdersAreNumberedOutsideLiteralsAndNames)
{
    struct Case {
        const char* sql;
        const char* numbered;
        int count;
    } cases[] = {
        {"UPDATE t SET a=? WHERE b=?", "UPDATE t SET a=$1 WHERE b=$2", 2},
        {"SELECT 'why?' FROM t WHERE a=?", "SELECT 'why?' FROM t WHERE a=$1", 1},
        {"SELECT \"odd?name\" FROM t WHERE a=? AND b='it''s ?'", "SELECT \"odd?name\" FROM t WHERE a=$1 AND b='it''s ?'", 1},
        {"INSERT INTO t VALUES (?,?),(?,?)", "INSERT INTO t VALUES ($1,$2),($3,$4)", 4},
        {"DELETE FROM t", "DELETE FROM t", 0},
    };
    for (const Case& c : cases) {
        // Starts at -1 so that a statement without placeholders passes only if 0 is really written
        // to it.
        int count = -1;
        EXPECT_EQ(ServerWrites::NumberedPlaceholders(QString::fromUtf8(c.sql), &count).toStdString(), c.numbered);
        EXPECT_EQ(count, c.count) << c.sql;
    }
}

TEST(ServerWrites, NumbersTravelAsTextThatReadsBackExactlyUnderAnyLocale)
{
    // German writes a decimal comma, which would make 0.1 come out as "0,1" if the conversion
    // followed the default locale. The default is shared by the whole process, so it is put back
    // at the end; the checks between are all EXPECT, which never leave the test before that
    // happens.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const double doubles[] = {0.1, 1.0 / 3.0, 1.0e11 / 3.0, 45678.123456789012, -2.5e-300, 1.7976931348623157e308, 0.0};
    for (double d : doubles) {
        bool isNull = true;
        const QByteArray text = ServerWrites::ValueText(QVariant(d), isNull);
        EXPECT_FALSE(isNull);
        EXPECT_FALSE(text.contains(',')) << text.constData();
        // Compared for exact equality, not closeness: the text must carry enough digits to give
        // back the same double, up to 17 for a value such as 1.0e11 / 3.0.
        EXPECT_EQ(std::strtod(text.constData(), nullptr), d) << text.constData();
    }
    bool isNull = false;
    // This is -(2^53 + 1), which no double can hold. A conversion that went through double would
    // end in 992 instead of 993.
    EXPECT_EQ(ServerWrites::ValueText(QVariant(qint64(-9007199254740993LL)), isNull), QByteArray("-9007199254740993"));
    EXPECT_EQ(ServerWrites::ValueText(QVariant(36900.25f), isNull), QByteArray("36900.25"));
    EXPECT_EQ(ServerWrites::ValueText(QVariant(QStringLiteral("Café")), isNull), QStringLiteral("Café").toUtf8());
    // Null is told only through the flag, which the calls above must have left false; the returned
    // bytes are not looked at.
    ServerWrites::ValueText(QVariant(), isNull);
    EXPECT_TRUE(isNull);
    QLocale::setDefault(QLocale::c());
}

// Numbers go in the binary form of the parameter's type when they are exactly that type's
// values as their text would be read; anything else goes as text, for the server to take or
// refuse as before.
TEST(ServerWrites, NumbersTakeTheirTypesBinaryFormOnlyWhereItHoldsThemExactly)
{
    // PostgreSQL's own numbers for its built-in types, which decide the width and layout of the
    // binary form.
    constexpr unsigned kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kFloat4 = 700, kFloat8 = 701;
    // The hex is the value with its highest byte first, at the type's full width: -2 as a
    // four-byte integer is fffffffe, and 36900.25f is 47102440 as a four-byte float but
    // 40e2048800000000 as an eight-byte one. The kind of value matters as well as its size: true
    // is accepted for an integer column but not for a floating one, and 1 is not accepted for a
    // boolean.
    struct Case {
        QVariant value;
        unsigned type;
        const char* hex; // nullptr: sent as text
    } cases[] = {
        {QVariant(1.0 / 3.0), kFloat8, "3fd5555555555555"},
        {QVariant(-0.0), kFloat8, "8000000000000000"},
        {QVariant(36900.25f), kFloat8, "40e2048800000000"},
        {QVariant(qint64(9007199254740993LL)), kFloat8, "4340000000000000"}, // rounded as the text would be
        {QVariant(7), kFloat8, "401c000000000000"},
        {QVariant(true), kFloat8, nullptr},
        {QVariant(QStringLiteral("1.5")), kFloat8, nullptr},
        {QVariant(36900.25f), kFloat4, "47102440"},
        {QVariant(0.1), kFloat4, nullptr},
        {QVariant(-2), kInt4, "fffffffe"},
        {QVariant(qint64(2147483647)), kInt4, "7fffffff"},
        {QVariant(qint64(2147483648LL)), kInt4, nullptr},
        {QVariant(12.0), kInt4, "0000000c"},
        {QVariant(12.5), kInt4, nullptr},
        {QVariant(1e300), kInt8, nullptr},
        {QVariant(true), kInt4, "00000001"},
        {QVariant(-32768), kInt2, "8000"},
        {QVariant(32768), kInt2, nullptr},
        {QVariant(qint64(-9007199254740993LL)), kInt8, "ffdfffffffffffff"},
        {QVariant(quint64(18446744073709551615ULL)), kInt8, nullptr},
        {QVariant(false), kBool, "00"},
        {QVariant(1), kBool, nullptr},
        {QVariant(QStringLiteral("Café")), kText, nullptr},
        {QVariant(), kFloat8, nullptr},
        {QVariant(QMetaType::fromType<double>()), kFloat8, nullptr}, // a null double
    };
    for (const Case& c : cases) {
        // Filled beforehand to show that a value refused for binary leaves the caller's buffer as
        // it was.
        QByteArray out("untouched");
        const bool binary = ServerWrites::ValueBinary(c.value, c.type, out);
        const std::string at = c.value.toString().toStdString() + " as type " + std::to_string(c.type);
        EXPECT_EQ(binary, c.hex != nullptr) << at;
        EXPECT_EQ(out.toHex().toStdString(), c.hex ? c.hex : QByteArray("untouched").toHex().toStdString()) << at;
    }
}

namespace {

// Adds nothing to its base; a suite name of its own lets these tests be instantiated separately
// from others on the same fixture.
class ServerWritesOnServer : public bftest::StationDbTest {};

// Statements sent together, on a server's station database with a table of the test's own.
class PipelineOnServer : public bftest::StationDbTest {
protected:
    void SetUp() override
    {
        bftest::StationDbTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that call, so it has to be
        // asked for here before a database is opened.
        if (IsSkipped() || HasFatalFailure())
            return;
        if (GetParam() == bftest::Engine::Sqlite)
            GTEST_SKIP() << "only servers take this path";
        db = CreateAndOpen();
        conn = db->Connection();
        writes = std::make_unique<ServerWrites>(conn);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use writes
        // without checking it again.
        ASSERT_TRUE(writes->Available());
    }
    // A table of the test's own.
    void MakeTable(const QString& definition)
    {
        QSqlQuery q(conn);
        // The assertion leaves only this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_TRUE(q.exec("CREATE TABLE " + definition)) << q.lastError().text().toStdString();
    }

    // Members are destroyed in reverse order: writes goes first, then conn, and last the database
    // that the connection came from.
    std::shared_ptr<platform::SqlStationDatabase> db;
    QSqlDatabase conn;
    std::unique_ptr<ServerWrites> writes;
};

} // namespace

TEST_P(ServerWritesOnServer, ValuesArriveAsGivenAndAFailureIsReportedInsideTheTransaction)
{
    auto db = CreateAndOpen();
    QSqlDatabase conn = db->Connection();
    ServerWrites writes(conn);
    if (GetParam() == bftest::Engine::Sqlite) {
        EXPECT_FALSE(writes.Available()); // only servers take the other path
        return;
    }
    ASSERT_TRUE(writes.Available());
    QSqlQuery q(conn);
    ASSERT_TRUE(q.exec("CREATE TABLE bf_writes (k INTEGER PRIMARY KEY, t TEXT, d DOUBLE PRECISION)"));
    QString error;
    qint64 rows = -1;
    // Holds a quote, a backslash, a statement end, a comment mark, a line break and letters beyond
    // ASCII. Sent as a parameter it is never parsed as SQL, so it must come back unchanged.
    const QString text = QStringLiteral("it's a \\ back'slash; DROP TABLE bf_writes; --\r\n«x»");
    ASSERT_TRUE(writes.Exec("INSERT INTO bf_writes (k,t,d) VALUES (?,?,?),(?,?,?)", {1, text, 1.0e11 / 3.0, 2, QVariant(), 0.1}, error, &rows))
        << error.toStdString();
    // Counts the rows of the one statement, which inserts keys 1 and 2 together.
    EXPECT_EQ(rows, 2);
    ASSERT_TRUE(q.exec("SELECT t, d FROM bf_writes ORDER BY k"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), text);
    EXPECT_EQ(q.value(1).toDouble(), 1.0e11 / 3.0);
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.value(0).isNull());
    q.finish();

    // The same prepared statement again, and a refused one: the server's reason comes back,
    // and the transaction it ran in can be undone through the connection.
    ASSERT_TRUE(conn.transaction());
    EXPECT_TRUE(writes.Exec("UPDATE bf_writes SET t=? WHERE k=?", {QStringLiteral("changed"), 1}, error, &rows));
    EXPECT_EQ(rows, 1);
    // Key 3 appears twice in one statement, so the primary key refuses it. PostgreSQL then rejects
    // further work in the transaction until it is rolled back, which also undoes the accepted
    // update of row 1.
    EXPECT_FALSE(writes.Exec("INSERT INTO bf_writes (k,t,d) VALUES (?,?,?),(?,?,?)", {3, "a", 1.0, 3, "b", 2.0}, error, &rows));
    EXPECT_TRUE(error.contains("duplicate", Qt::CaseInsensitive)) << error.toStdString();
    EXPECT_TRUE(conn.rollback());
    ASSERT_TRUE(q.exec("SELECT t FROM bf_writes WHERE k=1"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), text);
    q.finish();

    // One value for two placeholders must fail, with the 2 in the message.
    EXPECT_FALSE(writes.Exec("UPDATE bf_writes SET t=? WHERE k=?", {QStringLiteral("one value short")}, error));
    EXPECT_TRUE(error.contains("2")) << error.toStdString();
}

// Each column type's values at its limits arrive as given, whichever form they travel in; a
// value the column cannot hold is refused by the server as its text would be.
TEST_P(ServerWritesOnServer, ValuesOfEveryColumnTypeArriveExactlyAtTheirLimits)
{
    auto db = CreateAndOpen();
    QSqlDatabase conn = db->Connection();
    ServerWrites writes(conn);
    if (GetParam() == bftest::Engine::Sqlite)
        GTEST_SKIP() << "only servers take this path";
    ASSERT_TRUE(writes.Available());
    QSqlQuery q(conn);
    ASSERT_TRUE(q.exec("CREATE TABLE bf_limits (n INTEGER, s SMALLINT, b BIGINT, d DOUBLE PRECISION, f REAL, t TEXT)"));
    const QString insert = QStringLiteral("INSERT INTO bf_limits (n,s,b,d,f,t) VALUES (?,?,?,?,?,?)");
    QString error;
    // Smallest values, largest values, then values of another kind than their column: 12.0 for an
    // INTEGER and true for a SMALLINT, which must arrive as 12 and 1.
    const QVariantList rows[] = {
        {std::numeric_limits<qint32>::min(), qint16(-32768), std::numeric_limits<qint64>::min(), 4.9406564584124654e-324,
         36900.25f, QStringLiteral("«x»")},
        {std::numeric_limits<qint32>::max(), 32767, std::numeric_limits<qint64>::max(), 1.7976931348623157e308, 0.1f,
         QString()},
        {12.0, true, qint64(9007199254740993LL), 1.0 / 3.0, QVariant(), QStringLiteral("12")},
    };
    for (const QVariantList& row : rows)
        ASSERT_TRUE(writes.Exec(insert, row, error)) << error.toStdString();
    ASSERT_TRUE(q.exec("SELECT n, s, b, d, f, t FROM bf_limits ORDER BY n"));
    // In order of n, not of insertion, so the row with 12 comes second. The smallest double,
    // written above as 4.9406564584124654e-324, has 5e-324 as its shortest form.
    const char* expected[][6] = {
        {"-2147483648", "-32768", "-9223372036854775808", "5e-324", "36900.25", "«x»"},
        {"12", "1", "9007199254740993", "0.3333333333333333", "", "12"},
        {"2147483647", "32767", "9223372036854775807", "1.7976931348623157e+308", "0.1", ""},
    };
    for (const auto& e : expected) {
        ASSERT_TRUE(q.next());
        for (int c = 0; c < 6; ++c) {
            const QVariant v = q.value(c);
            // A REAL is compared as float, because 0.1f widened to double is no longer 0.1 and
            // would print differently.
            if (c == 4 && !v.isNull()) {
                EXPECT_EQ(v.toFloat(), QString::fromUtf8(e[c]).toFloat()) << "column " << c;
                continue;
            }
            // A null and an empty text both become "" here, so this comparison does not tell them
            // apart.
            const QString got = v.isNull() ? QString()
                                : c == 3  ? QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest)
                                          : v.toString();
            EXPECT_EQ(got.toStdString(), e[c]) << "column " << c;
        }
    }
    q.finish();
    // 12.5 has no exact integer form, so it travels as text and the server itself refuses it. The
    // next value, 2147483648, is one above the INTEGER maximum and takes the same way.
    EXPECT_FALSE(writes.Exec(insert, {12.5, 0, 0, 0.0, 0.0f, "x"}, error));
    EXPECT_TRUE(error.contains("integer", Qt::CaseInsensitive)) << error.toStdString();
    EXPECT_FALSE(writes.Exec(insert, {qint64(2147483648LL), 0, 0, 0.0, 0.0f, "x"}, error));
    EXPECT_TRUE(error.contains("range", Qt::CaseInsensitive)) << error.toStdString();
}

// Statements sent together inside a savepoint: all stand, or a refused one undoes the others
// sent with it while the transaction goes on and can still be committed.
TEST_P(PipelineOnServer, StatementsSentTogetherStandOrFallTogether)
{
    ASSERT_NO_FATAL_FAILURE(MakeTable("bf_together (k INTEGER PRIMARY KEY, n INTEGER)"));
    ServerWrites& writes = *this->writes;
    QSqlQuery q(conn);
    ASSERT_TRUE(conn.transaction());
    QString error;
    QByteArray first;
    const QString insert = QStringLiteral("INSERT INTO bf_together (k,n) VALUES (?,?)");
    // The table is still empty, so the update matches nothing and its RETURNING gives no row; that
    // is not a failure, and the two insertions after it still stand.
    ASSERT_TRUE(writes.ExecGuarded("bf_sp", {{"UPDATE bf_together SET n=n+? WHERE k=? RETURNING n", {1, 9}}, {insert, {1, 10}}, {insert, {2, 20}}},
                                   error, &first))
        << error.toStdString();
    EXPECT_TRUE(first.isNull()) << "no row was there to change";
    // Row 1 holds 10, so adding 5 returns 15, handed back as text. The savepoint name can be used
    // again within the same transaction.
    ASSERT_TRUE(writes.ExecGuarded("bf_sp", {{"UPDATE bf_together SET n=n+? WHERE k=? RETURNING n", {5, 1}}}, error, &first));
    EXPECT_EQ(first, QByteArray("15"));
    // The second insertion is refused: the first one sent with it is undone too, and the
    // refused one is named.
    int failed = -1;
    EXPECT_FALSE(writes.ExecGuarded("bf_sp", {{insert, {3, 30}}, {insert, {2, 99}}, {insert, {4, 40}}}, error, nullptr, &failed));
    EXPECT_TRUE(error.contains("duplicate", Qt::CaseInsensitive)) << error.toStdString();
    // The index counts from 0: {3,30} was accepted, {2,99} met the existing key 2, and {4,40} came
    // after it.
    EXPECT_EQ(failed, 1);
    // The connection and its transaction go on.
    EXPECT_TRUE(writes.Exec(insert, {5, 50}, error)) << error.toStdString();
    ASSERT_TRUE(conn.commit()) << conn.lastError().text().toStdString();
    // Keys 3 and 4 must be missing: the first was undone with its group and the second came after
    // the refusal.
    ASSERT_TRUE(q.exec("SELECT string_agg(k || '=' || n, ',' ORDER BY k) FROM bf_together"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("1=15,2=20,5=50"));
}

// The server ends the session while statements are on their way: the failure comes back at
// once with the server's reason, and the connection is seen as lost, instead of waiting for
// answers that never come.
TEST_P(PipelineOnServer, StatementsSentToASessionTheServerEndedFail)
{
    ASSERT_NO_FATAL_FAILURE(MakeTable("bf_ended (k INTEGER PRIMARY KEY)"));
    ServerWrites& writes = *this->writes;
    QSqlQuery q(conn);
    ASSERT_TRUE(q.exec("SELECT pg_backend_pid()") && q.next());
    // The session's own process number, taken while it still answers, so that a second connection
    // can end it.
    const int pid = q.value(0).toInt();
    q.finish();
    ASSERT_TRUE(conn.transaction());
    {
        // The inner block destroys the query and this handle before removeDatabase, which Qt
        // requires to be called with no use of the connection left.
        QSqlDatabase other = QSqlDatabase::cloneDatabase(conn, "bf_ender");
        ASSERT_TRUE(other.open()) << other.lastError().text().toStdString();
        QSqlQuery end(other);
        ASSERT_TRUE(end.exec(QString("SELECT pg_terminate_backend(%1)").arg(pid)) && end.next());
        EXPECT_TRUE(end.value(0).toBool());
    }
    QSqlDatabase::removeDatabase("bf_ender");
    const QString insert = QStringLiteral("INSERT INTO bf_ended (k) VALUES (?)");
    QString error;
    // The second round shows that a connection already known to be lost fails again with a reason,
    // rather than hanging or reporting success.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(writes.ExecGuarded("bf_sp", {{insert, {1}}, {insert, {2}}}, error)) << attempt;
        EXPECT_FALSE(error.isEmpty()) << attempt;
    }
    EXPECT_FALSE(conn.isOpen()) << "the connection is seen as lost";
}

// SQLite is included on purpose: the first of these tests checks there that Available() is false.
INSTANTIATE_TEST_SUITE_P(Engines, ServerWritesOnServer, ::testing::Values(bftest::Engine::Sqlite, bftest::Engine::PostgreSql),
                         bftest::EngineName);
// With SQLite the fixture's SetUp skips each test before a database is created.
INSTANTIATE_TEST_SUITE_P(Engines, PipelineOnServer, ::testing::Values(bftest::Engine::Sqlite, bftest::Engine::PostgreSql),
                         bftest::EngineName);
