#pragma once

#include <QByteArray>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <deque>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

struct pg_conn;
struct pg_result;

namespace platform {

// Runs write statements on a PostgreSQL connection with their values sent apart from the
// statement text. Qt's driver writes every bound value into the text of an EXECUTE, which the
// server must parse again for each run: a push of a year of adverts spends most of its time
// there. The statements run on the connection's own session, so they take part in the
// transaction (and savepoints) opened through QSqlDatabase.
class ServerWrites {
public:
    // Available() is false for any other engine, or when the driver hands out no handle.
    explicit ServerWrites(const QSqlDatabase& db);

    bool Available() const { return mConn != nullptr; }
    // Runs a statement in the engine's form with "?" placeholders bound by position. False on
    // failure, with the server's message in error. rows gets the rows the statement changed.
    bool Exec(const QString& sql, const QVariantList& values, QString& error, qint64* rows = nullptr);

    // Whether the last statement that failed (by Exec, ExecGuarded or FinishGuarded) was
    // refused because another session held a lock it needed, after the session's lock wait.
    bool LastFailedLocked() const { return mLastLocked; }

    // One row of a query's answer, each value as the server sent it in its text form.
    class Row {
    public:
        // The value as text (a null QVariant for no value), as the fallback of the others.
        QVariant value(int column) const;
        // The column as that kind, when its text is one (false otherwise: the caller then
        // takes value()).
        bool Integer(int column, qint64& out) const;
        bool Real(int column, double& out) const;
        // Text, or no value as a null text.
        bool Text(int column, QString& out) const;

    private:
        friend class ServerWrites;
        Row(const pg_result* r, int row) : mResult(r), mRow(row) {}
        const pg_result* mResult;
        int mRow;
    };
    // Runs a query bound as Exec binds, handing each row to Each in the server's order. Qt's
    // driver turns every value into a variant of its own first, which a read of many rows
    // pays for more than for the server's work.
    bool Query(const QString& sql, const QVariantList& values, const std::function<void(const Row&)>& each, QString& error);

    using Statement = std::pair<QString, QVariantList>;
    // Runs the statements, in order, inside a savepoint of the open transaction, all sent at
    // once and answered at once (one round trip where each would take its own): they all
    // stand, or none does and the transaction goes on as before them. FirstValue gets the
    // first value the first statement returns (null when it returns none); failedStatement
    // the index of the statement that failed (-1 when none of them did).
    bool ExecGuarded(const QString& savepoint, const std::vector<Statement>& statements, QString& error,
                     QByteArray* firstValue = nullptr, int* failedStatement = nullptr);

    // ExecGuarded in two halves, so that the caller can go on while the server works: the
    // statements are sent as one group (false, with error, when none could be: nothing then
    // awaits an answer), and their answer is read later (a group not sent whole is answered
    // as failed). Several groups may be sent before the first is read; they
    // are answered in the order sent, and until the last is read the connection takes
    // nothing else. Skipped: the group ran nothing, as a group sent before it failed (its
    // writes are undone once the last group sent is read).
    enum class Answer { Ok, Failed, Skipped };
    bool SendGuarded(const QString& savepoint, const std::vector<Statement>& statements, QString& error);
    Answer FinishGuarded(QString& error, int* failedStatement = nullptr, QByteArray* firstValue = nullptr);
    // Groups sent whose answer is still to be read.
    bool Awaiting() const { return !mGroups.empty(); }
    // Reads what the server has sent so far without waiting, so that a connection the server
    // has closed is known to be gone (the driver's IsOpen then says so) and not only failing.
    void Probe();
    // Whether the statement is prepared on the connection (only those can join groups still
    // unanswered).
    bool Prepared(const QString& sql) const;

    // "?" placeholders (outside '...' literals and "..." names) numbered "$1", "$2", ...
    static QString NumberedPlaceholders(const QString& sql, int* count = nullptr);
    // The text form a value is sent in; a null value is sent as SQL NULL (isNull is set).
    static QByteArray ValueText(const QVariant& value, bool& isNull);
    // The server's binary form of a value for a parameter of the given type (a type number of
    // the server's catalogue), when the type holds the value exactly (a whole double goes into
    // a whole-number column as that number; a count too large for a double is rounded to the
    // nearest, as the server reads its text): a number needs no parsing then. False (out
    // untouched) otherwise: it is sent as text, for the server to take or refuse.
    static bool ValueBinary(const QVariant& value, unsigned int type, QByteArray& out);

private:
    // The prepared statement run with its values: its answer, or nothing (and error set)
    // when it failed.
    pg_result* run(const QString& sql, const QVariantList& values, QString& error);
    struct PreparedStatement {
        QByteArray Name;
        std::vector<unsigned int> Types; // of its parameters, as the server took them
    };
    // The statement prepared, preparing it first; null (and error set) on failure.
    const PreparedStatement* prepared(const QString& sql, qsizetype valueCount, QString& error);

    struct Group {
        QByteArray Savepoint;
        size_t Statements = 0;
        bool Sent = false;
        QString Error;
    };

    pg_conn* mConn = nullptr;
    // By statement text; its entries stay where they are as others are added.
    std::unordered_map<QString, PreparedStatement> mPrepared;
    std::deque<Group> mGroups;             // sent, answer not yet read
    QByteArray mUndo;                      // the savepoint of a failed group, undone once all are read
    bool mLastLocked = false;
};

} // namespace platform
