#include "platform/stationdb/ServerWrites.h"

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

bool ServerWrites::Exec(const QString& sql, const QVariantList& values, QString& error, qint64* rows)
{
    if (!mConn) {
        error = QStringLiteral("no server connection");
        return false;
    }
    auto failed = [&](PGresult* r) {
        error = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(mConn)).trimmed();
        if (r)
            PQclear(r);
        return false;
    };
    auto it = mPrepared.find(sql);
    if (it == mPrepared.end()) {
        int count = 0;
        const QByteArray text = NumberedPlaceholders(sql, &count).toUtf8();
        if (count != values.size()) {
            error = QStringLiteral("the statement takes %1 values, %2 were given").arg(count).arg(values.size());
            return false;
        }
        const QByteArray name = "bf_write_" + QByteArray::number(mPrepared.size() + 1);
        PGresult* r = PQprepare(mConn, name.constData(), text.constData(), count, nullptr);
        if (!r || PQresultStatus(r) != PGRES_COMMAND_OK)
            return failed(r);
        PQclear(r);
        it = mPrepared.insert(sql, name);
    }
    std::vector<QByteArray> texts(static_cast<size_t>(values.size()));
    std::vector<const char*> pointers(static_cast<size_t>(values.size()), nullptr);
    for (qsizetype i = 0; i < values.size(); ++i) {
        bool isNull = false;
        texts[static_cast<size_t>(i)] = ValueText(values.at(i), isNull);
        if (!isNull)
            pointers[static_cast<size_t>(i)] = texts[static_cast<size_t>(i)].constData();
    }
    PGresult* r = PQexecPrepared(mConn, it.value().constData(), static_cast<int>(values.size()), pointers.data(), nullptr,
                                 nullptr, 0);
    const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        return failed(r);
    if (rows)
        *rows = QByteArray(PQcmdTuples(r)).toLongLong();
    PQclear(r);
    return true;
}

} // namespace platform
