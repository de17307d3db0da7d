/*
 * Runs parameterised SQL through libpq on the connection a QPSQL QSqlDatabase already holds, one
 * statement at a time or as savepoint-guarded groups in a pipeline. Exec and Query go through run,
 * which prepares a statement once per SQL text, sends its values in binary or text form and waits
 * for the result. SendGuarded queues a group and FinishGuarded answers the oldest one, so groups
 * are finished in the order sent. While a group is unanswered, run and ExecGuarded refuse to work;
 * finishing the last one leaves pipeline mode and undoes a failed group.
 */
#include "platform/stationdb/ServerWrites.h"

#include "platform/base/TraceHook.h"
#include "platform/stationdb/StationSqlDialect.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <cstring>

#include <QMetaType>
#include <QSqlDriver>
#include <libpq-fe.h>
#include <vector>

namespace platform {

// Borrows the PGconn of the Qt driver, so the handle is good only while that Qt connection stays
// open. A closed connection, another driver or an unknown handle type leaves mConn unassigned.
ServerWrites::ServerWrites(const QSqlDatabase& db)
{
    if (!db.isOpen() || db.driverName() != QLatin1String("QPSQL") || !db.driver())
        return;
    const QVariant handle = db.driver()->handle();
    // The driver names the type by the library's own struct name.
    if (handle.isValid() && (qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0))
        mConn = *static_cast<PGconn* const*>(handle.data());
    // The server's notices (its warning as it shuts down) go to the trace, not to standard
    // error, where an unattended run says only its own line.
    if (mConn)
        PQsetNoticeProcessor(
            mConn, [](void*, const char* message) { TraceHook::Write(QStringLiteral("PostgreSQL: ") + QString::fromUtf8(message).trimmed(), 5); },
            nullptr);
}

// Turns Qt's ? marks into the $1, $2 form libpq needs, leaving quoted text alone: "a = ? AND b =
// '?'" becomes "a = $1 AND b = '?'" with a count of 1.
QString ServerWrites::NumberedPlaceholders(const QString& sql, int* count)
{
    QString out;
    out.reserve(sql.size() + sql.size() / 4);
    int n = 0;
    QChar quote;
    for (QChar c : sql) {
        if (!quote.isNull()) {
            // A doubled quote inside a literal ends the quoted state and starts it again at once,
            // so 'it''s ?' stays quoted to its real end.
            if (c == quote)
                quote = QChar();
            out += c;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out += c;
        } else if (c == QLatin1Char('?')) {
            out += QLatin1Char('$') + QString::number(++n);
        } else {
            out += c;
        }
    }
    if (count)
        *count = n;
    return out;
}

// A null value sets isNull and returns no bytes; the caller must look at isNull, since an empty
// string also returns none.
QByteArray ServerWrites::ValueText(const QVariant& value, bool& isNull)
{
    isNull = !value.isValid() || value.isNull();
    if (isNull)
        return {};
    switch (value.metaType().id()) {
    case QMetaType::Double:
        // Shortest text that reads back as the same double.
        return QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Float:
        // Widened before printing, so the digits are those of the exact float value: 0.1f gives
        // 0.10000000149011612, not 0.1.
        return QByteArray::number(double(value.toFloat()), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Bool:
        // Digits rather than words, because the server reads 1 and 0 for boolean and integer
        // parameters alike.
        return value.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        return QByteArray::number(value.toInt());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return QByteArray::number(value.toUInt());
    case QMetaType::LongLong:
    case QMetaType::Long:
        return QByteArray::number(value.toLongLong());
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return QByteArray::number(value.toULongLong());
    case QMetaType::QByteArray:
        return value.toByteArray();
    default:
        return value.toString().toUtf8();
    }
}

namespace {

// Type numbers of the server's catalogue (pg_type) whose binary forms are sent.
constexpr unsigned int kBool = 16;
constexpr unsigned int kInt8 = 20;
constexpr unsigned int kInt2 = 21;
constexpr unsigned int kInt4 = 23;
constexpr unsigned int kFloat4 = 700;
constexpr unsigned int kFloat8 = 701;

// Highest byte first whatever the host's order, as the binary protocol wants: a quint32 of 258
// gives the bytes 0, 0, 1, 2. Callers pass unsigned types, so the shifts bring in no sign bits.
template <typename T>
QByteArray bigEndian(T value)
{
    QByteArray out(static_cast<qsizetype>(sizeof(T)), Qt::Uninitialized);
    for (size_t k = 0; k < sizeof(T); ++k)
        out[static_cast<qsizetype>(k)] = static_cast<char>((value >> (8 * (sizeof(T) - 1 - k))) & 0xFF);
    return out;
}

// A whole number held by the value exactly (a double only when whole and well inside the
// range where every whole number is one).
bool wholeNumber(const QVariant& value, qint64& out)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        out = value.toBool() ? 1 : 0;
        return true;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::LongLong:
    case QMetaType::Long:
        out = value.toLongLong();
        return true;
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        // A larger number would turn negative in a qint64; answering false lets it go as text.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return false;
        out = value.toLongLong();
        return true;
    case QMetaType::Double: {
        const double d = value.toDouble();
        // Whole numbers are exact in a double up to 2^53, the limit here. The negated comparison
        // also turns away NaN, which fails every comparison, and trunc turns away values such as
        // 2.5.
        if (!(std::fabs(d) <= 9007199254740992.0) || d != std::trunc(d))
            return false;
        out = static_cast<qint64>(d);
        return true;
    }
    default:
        return false;
    }
}

} // namespace

// False means "send it as text", not an error. A value is encoded only when it fits the
// parameter's type, so 70000 for a kInt2 parameter is left for the server to judge instead of
// being cut to 4464.
bool ServerWrites::ValueBinary(const QVariant& value, unsigned int type, QByteArray& out)
{
    if (!value.isValid() || value.isNull())
        return false;
    const int id = value.metaType().id();
    qint64 whole = 0;
    switch (type) {
    case kFloat8: {
        double d = 0;
        // Widening a float loses nothing, so this is the same double the server would read from
        // the float's ValueText form.
        if (id == QMetaType::Double || id == QMetaType::Float)
            d = value.toDouble();
        else if (id != QMetaType::Bool && wholeNumber(value, whole))
            d = static_cast<double>(whole); // rounded to the nearest, as the server reads the text
        else
            return false;
        out = bigEndian(std::bit_cast<quint64>(d));
        return true;
    }
    case kFloat4:
        // A double's shortest text read as a float may round apart from the double itself.
        if (id != QMetaType::Float)
            return false;
        out = bigEndian(std::bit_cast<quint32>(value.toFloat()));
        return true;
    case kInt8:
        if (!wholeNumber(value, whole))
            return false;
        out = bigEndian(static_cast<quint64>(whole));
        return true;
    case kInt4:
        if (!wholeNumber(value, whole) || whole < std::numeric_limits<qint32>::min() || whole > std::numeric_limits<qint32>::max())
            return false;
        // The range check above makes the narrowing exact, and the unsigned cast keeps the two's
        // complement bits: -2 is sent as FF FF FF FE.
        out = bigEndian(static_cast<quint32>(static_cast<qint32>(whole)));
        return true;
    case kInt2:
        if (!wholeNumber(value, whole) || whole < std::numeric_limits<qint16>::min() || whole > std::numeric_limits<qint16>::max())
            return false;
        out = bigEndian(static_cast<quint16>(static_cast<qint16>(whole)));
        return true;
    case kBool:
        // An integer for a boolean parameter goes as text, so the server decides whether it is
        // acceptable.
        if (id != QMetaType::Bool)
            return false;
        out = QByteArray(1, value.toBool() ? '\1' : '\0');
        return true;
    default:
        return false;
    }
}

namespace {

// Whether the server refused the statement for a lock another session held past the wait.
bool lockRefused(const PGresult* r)
{
    // Judged by the SQLSTATE code, as the message text changes with the server's language. No
    // result at all counts as not locked.
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    return state && qstrcmp(state, StationSqlDialect::ServerLockTimeoutState) == 0;
}

} // namespace

// Finds the statement by its exact SQL text, or prepares and keeps it. SendGuarded holds the
// returned pointers of several statements at once, so the container must not move its entries when
// it grows.
const ServerWrites::PreparedStatement* ServerWrites::prepared(const QString& sql, qsizetype valueCount, QString& error)
{
    const auto it = mPrepared.find(sql);
    if (it != mPrepared.end())
        return &it->second;
    int count = 0;
    const QByteArray text = NumberedPlaceholders(sql, &count).toUtf8();
    if (count != valueCount) {
        error = QStringLiteral("the statement takes %1 values, %2 were given").arg(count).arg(valueCount);
        return nullptr;
    }
    PreparedStatement st;
    // The number comes from how many statements are kept, so names stay distinct only as long as
    // entries are not taken out of mPrepared.
    st.Name = "bf_write_" + QByteArray::number(mPrepared.size() + 1);
    // Preparing takes the lock the statement will need: refused (another session holding
    // it), it would spoil the open transaction and so every hour already written in it.
    const bool inTransaction = PQtransactionStatus(mConn) == PQTRANS_INTRANS;
    const auto command = [this](const char* text) {
        PGresult* r = PQexec(mConn, text);
        const bool ok = r && PQresultStatus(r) == PGRES_COMMAND_OK;
        if (r)
            PQclear(r);
        return ok;
    };
    // The error text and lock state are read before the rollback, since the next PQexec overwrites
    // the connection's message and r is cleared. Going back to the savepoint makes the transaction
    // usable again after the refusal.
    auto failed = [&](PGresult* r) {
        error = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(mConn)).trimmed();
        mLastLocked = lockRefused(r);
        if (r)
            PQclear(r);
        if (inTransaction && command("ROLLBACK TO SAVEPOINT bf_prepare"))
            command("RELEASE SAVEPOINT bf_prepare");
        return nullptr;
    };
    // Outside a transaction the server accepts no SAVEPOINT, and there is no earlier work to
    // protect.
    if (inTransaction && !command("SAVEPOINT bf_prepare"))
        return failed(nullptr);
    // No parameter types are passed, so the server infers them from the statement; the describe
    // call below fetches what it chose.
    PGresult* r = PQprepare(mConn, st.Name.constData(), text.constData(), count, nullptr);
    if (!r || PQresultStatus(r) != PGRES_COMMAND_OK)
        return failed(r);
    PQclear(r);
    // The types the server gave the parameters, for the values that can go in binary form.
    r = PQdescribePrepared(mConn, st.Name.constData());
    if (!r || PQresultStatus(r) != PGRES_COMMAND_OK)
        return failed(r);
    for (int k = 0; k < PQnparams(r); ++k)
        st.Types.push_back(PQparamtype(r, k));
    PQclear(r);
    if (inTransaction && !command("RELEASE SAVEPOINT bf_prepare"))
        return failed(nullptr);
    // Stored last, so Prepared() says true only for a statement that is ready to run with its
    // types known.
    return &mPrepared.emplace(sql, std::move(st)).first->second;
}

namespace {

// A statement's values as they are sent, each in its type's binary form where it has one
// and as text otherwise, and pointers to them (null for NULL).
struct SentValues {
    // Owns the bytes that pointers refers to. It is sized once in the constructor and not grown,
    // so those addresses hold until the object goes.
    std::vector<QByteArray> texts;
    std::vector<const char*> pointers;
    std::vector<int> lengths;
    // libpq's format codes: 1 for binary, 0 for text.
    std::vector<int> formats;
    SentValues(const QVariantList& values, const std::vector<unsigned int>& types)
        : texts(static_cast<size_t>(values.size())), pointers(static_cast<size_t>(values.size()), nullptr),
          lengths(static_cast<size_t>(values.size()), 0), formats(static_cast<size_t>(values.size()), 0)
    {
        for (size_t i = 0; i < texts.size(); ++i) {
            const QVariant& value = values.at(static_cast<qsizetype>(i));
            // ValueBinary also refuses nulls, so they reach ValueText, whose isNull leaves the
            // pointer null.
            if (i < types.size() && ServerWrites::ValueBinary(value, types[i], texts[i])) {
                formats[i] = 1;
            } else {
                bool isNull = false;
                texts[i] = ServerWrites::ValueText(value, isNull);
                if (isNull)
                    continue;
            }
            pointers[i] = texts[i].constData();
            lengths[i] = static_cast<int>(texts[i].size());
        }
    }
};

} // namespace

// Hands back a result the caller must PQclear, or nullptr with error filled in.
PGresult* ServerWrites::run(const QString& sql, const QVariantList& values, QString& error)
{
    // Cleared on entry, so the flag speaks for the latest call and not for an earlier refusal.
    mLastLocked = false;
    // PQexecPrepared waits for its answer, which libpq does not allow in pipeline mode.
    if (!mGroups.empty()) {
        error = QStringLiteral("the answers of statements sent before are still awaited");
        return nullptr;
    }
    if (!mConn) {
        error = QStringLiteral("no server connection");
        return nullptr;
    }
    const PreparedStatement* st = prepared(sql, values.size(), error);
    if (!st)
        return nullptr;
    const SentValues v(values, st->Types);
    // The closing 0 asks for results as text, which Row's readers and PQcmdTuples callers parse;
    // values sent may still be binary.
    PGresult* r = PQexecPrepared(mConn, st->Name.constData(), static_cast<int>(values.size()), v.pointers.data(),
                                 v.lengths.data(), v.formats.data(), 0);
    const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    // Both outcomes are fine: PGRES_TUPLES_OK comes from a SELECT or a RETURNING clause, even with
    // no rows.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        error = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(mConn)).trimmed();
        mLastLocked = lockRefused(r);
        if (r)
            PQclear(r);
        return nullptr;
    }
    return r;
}

bool ServerWrites::Exec(const QString& sql, const QVariantList& values, QString& error, qint64* rows)
{
    PGresult* r = run(sql, values, error);
    if (!r)
        return false;
    // PQcmdTuples gives empty text for a command that counts no rows, which reads as 0.
    if (rows)
        *rows = QByteArray(PQcmdTuples(r)).toLongLong();
    PQclear(r);
    return true;
}

// Calls each once per row, in the server's order. A Row only points into the result, which is
// cleared after the loop, so it must not be kept beyond the callback.
bool ServerWrites::Query(const QString& sql, const QVariantList& values, const std::function<void(const Row&)>& each,
                         QString& error)
{
    PGresult* r = run(sql, values, error);
    if (!r)
        return false;
    const int rows = PQntuples(r);
    for (int k = 0; k < rows; ++k)
        each(Row(r, k));
    PQclear(r);
    return true;
}

// Non-null values come back as strings whatever the column's type; NULL and a column out of range
// both give an invalid QVariant.
QVariant ServerWrites::Row::value(int column) const
{
    const PGresult* r = mResult;
    if (column < 0 || column >= PQnfields(r) || PQgetisnull(r, mRow, column))
        return {};
    return QString::fromUtf8(PQgetvalue(r, mRow, column));
}

namespace {

// A value's text read as a number of that kind, whole or not at all: the server's shortest
// text that reads back as the same value (and "NaN", "Infinity"), whatever the locale.
template <typename Number>
bool numberOf(const PGresult* r, int row, int column, Number& out)
{
    if (column < 0 || column >= PQnfields(r) || PQgetisnull(r, row, column))
        return false;
    const char* text = PQgetvalue(r, row, column);
    const char* end = text + std::strlen(text);
    Number n{};
    const auto [at, ec] = std::from_chars(text, end, n);
    // The whole text must be used up: "12.5" read as a qint64 stops at the point and is refused.
    // On refusal out keeps its old value.
    if (ec != std::errc() || at != end)
        return false;
    out = n;
    return true;
}

} // namespace

bool ServerWrites::Row::Integer(int column, qint64& out) const
{
    return numberOf(mResult, mRow, column, out);
}

bool ServerWrites::Row::Real(int column, double& out) const
{
    return numberOf(mResult, mRow, column, out);
}

// NULL counts as success with a null QString, unlike Integer and Real, which return false for it.
bool ServerWrites::Row::Text(int column, QString& out) const
{
    const PGresult* r = mResult;
    if (column < 0 || column >= PQnfields(r))
        return false;
    out = PQgetisnull(r, mRow, column) ? QString() : QString::fromUtf8(PQgetvalue(r, mRow, column));
    return true;
}

// Sends one group and waits for it. It refuses while other groups are outstanding, because
// FinishGuarded would answer the oldest of them instead of this one.
bool ServerWrites::ExecGuarded(const QString& savepoint, const std::vector<Statement>& statements, QString& error,
                               QByteArray* firstValue, int* failedStatement)
{
    mLastLocked = false;
    if (firstValue)
        *firstValue = QByteArray();
    if (failedStatement)
        *failedStatement = -1;
    if (!mGroups.empty()) {
        error = QStringLiteral("the answers of statements sent before are still awaited");
        return false;
    }
    if (!SendGuarded(savepoint, statements, error))
        return false;
    return FinishGuarded(error, failedStatement, firstValue) == Answer::Ok;
}

// Reads whatever has arrived without waiting for more, so that a connection the server has closed
// shows up in PQstatus.
void ServerWrites::Probe()
{
    if (mConn && PQstatus(mConn) == CONNECTION_OK)
        PQconsumeInput(mConn);
}

// Lets a caller find out whether a statement may join groups that are still unanswered.
bool ServerWrites::Prepared(const QString& sql) const
{
    return mPrepared.count(sql) > 0;
}

// False means no group was queued. After true, FinishGuarded must be called once for the group,
// even if sending broke off part way, as that failure is reported only there. A transaction must
// be open, since the server takes SAVEPOINT only inside one.
bool ServerWrites::SendGuarded(const QString& savepoint, const std::vector<Statement>& statements, QString& error)
{
    mLastLocked = false;
    if (!mConn) {
        error = QStringLiteral("no server connection");
        return false;
    }
    // Prepared beforehand: a pipeline takes no waiting call.
    std::vector<const PreparedStatement*> made;
    for (const Statement& st : statements) {
        if (!mGroups.empty() && !Prepared(st.first)) {
            error = QStringLiteral("a statement not yet prepared cannot join statements still unanswered");
            return false;
        }
        made.push_back(prepared(st.first, st.second.size(), error));
        if (!made.back())
            return false;
    }
    const QByteArray open = "SAVEPOINT " + savepoint.toUtf8();
    const QByteArray release = "RELEASE SAVEPOINT " + savepoint.toUtf8();
    if (mGroups.empty()) {
        // What a read left unanswered is let go first, as a waiting call would.
        while (PGresult* left = PQgetResult(mConn))
            PQclear(left);
        // Entered with the first group and kept until the last is finished; later groups join the
        // open pipeline.
        if (PQenterPipelineMode(mConn) != 1) {
            error = QString::fromUtf8(PQerrorMessage(mConn)).trimmed();
            return false;
        }
    }
    // FinishGuarded counts on this order when it turns answer numbers into statement numbers:
    // savepoint, statements, release, sync.
    bool sent = PQsendQueryParams(mConn, open.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
    for (size_t k = 0; k < statements.size() && sent; ++k) {
        const SentValues v(statements[k].second, made[k]->Types);
        sent = PQsendQueryPrepared(mConn, made[k]->Name.constData(), static_cast<int>(statements[k].second.size()),
                                   v.pointers.data(), v.lengths.data(), v.formats.data(), 0) == 1;
    }
    sent = sent && PQsendQueryParams(mConn, release.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
    // The sync bounds a failure: the server skips the rest of the group up to it, then takes
    // commands again. It also gives FinishGuarded the mark where this group's answers end.
    sent = sent && PQpipelineSync(mConn) == 1;
    // A group that could not be sent whole is answered as failed.
    Group g;
    g.Savepoint = savepoint.toUtf8();
    g.Statements = statements.size();
    g.Sent = sent;
    if (!sent)
        g.Error = QString::fromUtf8(PQerrorMessage(mConn)).trimmed();
    mGroups.push_back(g);
    return true;
}

// Reports the oldest group as Ok, as Failed if it broke first, or as Skipped if an earlier group's
// failure is not yet undone. The undo waits until no group is left in the queue.
ServerWrites::Answer ServerWrites::FinishGuarded(QString& error, int* failedStatement, QByteArray* firstValue)
{
    if (failedStatement)
        *failedStatement = -1;
    // Filled from the first row and column of the group's first statement only, such as the id
    // from an INSERT with RETURNING. It can be set even when a later statement fails, so check the
    // answer before using it.
    if (firstValue)
        *firstValue = QByteArray();
    mLastLocked = false;
    if (mGroups.empty()) {
        error = QStringLiteral("no statements were sent");
        return Answer::Failed;
    }
    // Copied, as pop_front destroys the queued one.
    const Group g = mGroups.front();
    mGroups.pop_front();
    // Every answer is read up to the group's end, whatever went wrong on the way.
    bool ok = g.Sent;
    QString why = g.Error;
    int failedAt = -1;
    // Each null from PQgetResult ends one answer. Two statements make four ends, with the
    // savepoint and the release; a further null where the sync should come is treated as a broken
    // connection.
    size_t answered = 0; // statements answered, the savepoint first
    for (;;) {
        PGresult* r = PQgetResult(mConn);
        if (!r) {
            // A connection gone away answers nothing more, not even the pipeline's end.
            if (PQstatus(mConn) == CONNECTION_BAD || answered >= g.Statements + 2) {
                if (ok)
                    why = QString::fromUtf8(PQerrorMessage(mConn)).trimmed();
                ok = false;
                break;
            }
            ++answered;
            continue; // the end of one statement's answer
        }
        const ExecStatusType status = PQresultStatus(r);
        if (status == PGRES_PIPELINE_SYNC) {
            PQclear(r);
            break;
        }
        if (status == PGRES_FATAL_ERROR || status == PGRES_PIPELINE_ABORTED || status == PGRES_NONFATAL_ERROR) {
            // Only the first error carries the cause; the entries skipped after it come back as
            // PGRES_PIPELINE_ABORTED and must not replace its text.
            if (ok && status != PGRES_PIPELINE_ABORTED) {
                why = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
                mLastLocked = lockRefused(r);
                // The savepoint is answer 0, so an error at answer 2 is statement index 1. Errors
                // in the savepoint or the release leave failedAt at -1.
                if (answered >= 1 && answered <= g.Statements)
                    failedAt = static_cast<int>(answered - 1);
            }
            ok = false;
        } else if (status == PGRES_TUPLES_OK && answered == 1 && firstValue && PQntuples(r) > 0 && PQnfields(r) > 0
                   && !PQgetisnull(r, 0, 0)) {
            *firstValue = QByteArray(PQgetvalue(r, 0, 0));
        }
        PQclear(r);
        if (!g.Sent)
            break;
    }
    // A group sent after one that failed ran nothing of its own: the transaction was refusing
    // every statement until the failed group is undone.
    const Answer answer = !mUndo.isEmpty() ? Answer::Skipped : ok ? Answer::Ok : Answer::Failed;
    // Set by the first failure alone, since later groups become Skipped while it is set. Rolling
    // back to this oldest savepoint covers them too.
    if (answer == Answer::Failed)
        mUndo = g.Savepoint;
    if (answer == Answer::Failed) {
        error = why.isEmpty() ? QStringLiteral("the statements could not be sent to the server") : why;
        if (failedStatement)
            *failedStatement = failedAt;
    } else if (answer == Answer::Skipped) {
        error = QStringLiteral("the statements were not run, as statements sent before them failed");
    }
    // PQexec cannot run while the pipeline is open, so leaving the mode and rolling back are put
    // off to the last group.
    if (!mGroups.empty())
        return answer;
    while (PQexitPipelineMode(mConn) != 1) {
        PGresult* left = PQgetResult(mConn);
        // Reading the null may be what lets the mode end, hence the second try. If even that
        // fails, an Ok group is reported as Failed.
        if (!left && PQexitPipelineMode(mConn) != 1) {
            if (answer == Answer::Ok) {
                error = QString::fromUtf8(PQerrorMessage(mConn)).trimmed();
                mUndo.clear();
                return Answer::Failed;
            }
            break;
        }
        if (left)
            PQclear(left);
        else
            break;
    }
    if (!mUndo.isEmpty()) {
        // Undone to the failed group's savepoint, the transaction goes on.
        for (const QByteArray& undo : {"ROLLBACK TO SAVEPOINT " + mUndo, "RELEASE SAVEPOINT " + mUndo}) {
            // ROLLBACK TO leaves the savepoint itself in place, so the second command removes it;
            // earlier work in the transaction is kept.
            PGresult* r = PQexec(mConn, undo.constData());
            if (r)
                PQclear(r);
        }
        mUndo.clear();
    }
    return answer;
}

} // namespace platform
