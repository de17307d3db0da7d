#include "platform/stationdb/ServerWrites.h"

#include <charconv>
#include <cstring>

#include <QMetaType>
#include <QSqlDriver>
#include <libpq-fe.h>
#include <vector>

namespace platform {

ServerWrites::ServerWrites(const QSqlDatabase& db)
{
    if (!db.isOpen() || db.driverName() != QLatin1String("QPSQL") || !db.driver())
        return;
    const QVariant handle = db.driver()->handle();
    // The driver names the type by the library's own struct name.
    if (handle.isValid() && (qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0))
        mConn = *static_cast<PGconn* const*>(handle.data());
}

QString ServerWrites::NumberedPlaceholders(const QString& sql, int* count)
{
    QString out;
    out.reserve(sql.size() + sql.size() / 4);
    int n = 0;
    QChar quote;
    for (QChar c : sql) {
        if (!quote.isNull()) {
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
        return QByteArray::number(double(value.toFloat()), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Bool:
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

QByteArray ServerWrites::prepared(const QString& sql, qsizetype valueCount, QString& error)
{
    auto it = mPrepared.find(sql);
    if (it != mPrepared.end())
        return it.value();
    int count = 0;
    const QByteArray text = NumberedPlaceholders(sql, &count).toUtf8();
    if (count != valueCount) {
        error = QStringLiteral("the statement takes %1 values, %2 were given").arg(count).arg(valueCount);
        return {};
    }
    const QByteArray name = "bf_write_" + QByteArray::number(mPrepared.size() + 1);
    PGresult* r = PQprepare(mConn, name.constData(), text.constData(), count, nullptr);
    if (!r || PQresultStatus(r) != PGRES_COMMAND_OK) {
        error = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(mConn)).trimmed();
        if (r)
            PQclear(r);
        return {};
    }
    PQclear(r);
    mPrepared.insert(sql, name);
    return name;
}

namespace {

// A statement's values as the texts they are sent in, and pointers to them (null for NULL).
struct ValueTexts {
    std::vector<QByteArray> texts;
    std::vector<const char*> pointers;
    explicit ValueTexts(const QVariantList& values)
        : texts(static_cast<size_t>(values.size())), pointers(static_cast<size_t>(values.size()), nullptr)
    {
        for (qsizetype i = 0; i < values.size(); ++i) {
            bool isNull = false;
            texts[static_cast<size_t>(i)] = ServerWrites::ValueText(values.at(i), isNull);
            if (!isNull)
                pointers[static_cast<size_t>(i)] = texts[static_cast<size_t>(i)].constData();
        }
    }
};

} // namespace

PGresult* ServerWrites::run(const QString& sql, const QVariantList& values, QString& error)
{
    if (!mGroups.empty()) {
        error = QStringLiteral("the answers of statements sent before are still awaited");
        return nullptr;
    }
    if (!mConn) {
        error = QStringLiteral("no server connection");
        return nullptr;
    }
    const QByteArray name = prepared(sql, values.size(), error);
    if (name.isEmpty())
        return nullptr;
    const ValueTexts v(values);
    PGresult* r = PQexecPrepared(mConn, name.constData(), static_cast<int>(values.size()), v.pointers.data(), nullptr,
                                 nullptr, 0);
    const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        error = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(mConn)).trimmed();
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
    if (rows)
        *rows = QByteArray(PQcmdTuples(r)).toLongLong();
    PQclear(r);
    return true;
}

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

bool ServerWrites::Row::Text(int column, QString& out) const
{
    const PGresult* r = mResult;
    if (column < 0 || column >= PQnfields(r))
        return false;
    out = PQgetisnull(r, mRow, column) ? QString() : QString::fromUtf8(PQgetvalue(r, mRow, column));
    return true;
}

bool ServerWrites::ExecGuarded(const QString& savepoint, const std::vector<Statement>& statements, QString& error,
                               QByteArray* firstValue, int* failedStatement)
{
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

bool ServerWrites::Prepared(const QString& sql) const
{
    return mPrepared.contains(sql);
}

bool ServerWrites::SendGuarded(const QString& savepoint, const std::vector<Statement>& statements, QString& error)
{
    if (!mConn) {
        error = QStringLiteral("no server connection");
        return false;
    }
    // Prepared beforehand: a pipeline takes no waiting call.
    std::vector<QByteArray> names;
    for (const Statement& st : statements) {
        if (!mGroups.empty() && !mPrepared.contains(st.first)) {
            error = QStringLiteral("a statement not yet prepared cannot join statements still unanswered");
            return false;
        }
        names.push_back(prepared(st.first, st.second.size(), error));
        if (names.back().isEmpty())
            return false;
    }
    const QByteArray open = "SAVEPOINT " + savepoint.toUtf8();
    const QByteArray release = "RELEASE SAVEPOINT " + savepoint.toUtf8();
    if (mGroups.empty()) {
        // What a read left unanswered is let go first, as a waiting call would.
        while (PGresult* left = PQgetResult(mConn))
            PQclear(left);
        if (PQenterPipelineMode(mConn) != 1) {
            error = QString::fromUtf8(PQerrorMessage(mConn)).trimmed();
            return false;
        }
    }
    bool sent = PQsendQueryParams(mConn, open.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
    for (size_t k = 0; k < statements.size() && sent; ++k) {
        const ValueTexts v(statements[k].second);
        sent = PQsendQueryPrepared(mConn, names[k].constData(), static_cast<int>(statements[k].second.size()),
                                   v.pointers.data(), nullptr, nullptr, 0) == 1;
    }
    sent = sent && PQsendQueryParams(mConn, release.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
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

ServerWrites::Answer ServerWrites::FinishGuarded(QString& error, int* failedStatement, QByteArray* firstValue)
{
    if (failedStatement)
        *failedStatement = -1;
    if (firstValue)
        *firstValue = QByteArray();
    if (mGroups.empty()) {
        error = QStringLiteral("no statements were sent");
        return Answer::Failed;
    }
    const Group g = mGroups.front();
    mGroups.pop_front();
    // Every answer is read up to the group's end, whatever went wrong on the way.
    bool ok = g.Sent;
    QString why = g.Error;
    int failedAt = -1;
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
            if (ok && status != PGRES_PIPELINE_ABORTED) {
                why = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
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
    if (answer == Answer::Failed)
        mUndo = g.Savepoint;
    if (answer == Answer::Failed) {
        error = why.isEmpty() ? QStringLiteral("the statements could not be sent to the server") : why;
        if (failedStatement)
            *failedStatement = failedAt;
    } else if (answer == Answer::Skipped) {
        error = QStringLiteral("the statements were not run, as statements sent before them failed");
    }
    if (!mGroups.empty())
        return answer;
    while (PQexitPipelineMode(mConn) != 1) {
        PGresult* left = PQgetResult(mConn);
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
            PGresult* r = PQexec(mConn, undo.constData());
            if (r)
                PQclear(r);
        }
        mUndo.clear();
    }
    return answer;
}

} // namespace platform
