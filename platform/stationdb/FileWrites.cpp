/*
 * Runs SQL on the SQLite handle beneath a Qt connection and reports success and the number of
 * changed rows. Exec does the whole run: it finds or prepares the statement for the SQL text,
 * binds the values by position, steps to the end and resets, so the cached statement is ready for
 * the next call.
 */
#include "platform/stationdb/FileWrites.h"

#include <QByteArray>
#include <QDateTime>
#include <QMetaType>
#include <QSqlDriver>
#include <QTime>
#include <sqlite3.h>

namespace platform {

namespace {

// Null as Qt's drivers take it: no value, or a null string, byte array or date-time.
bool isNullValue(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return true;
    switch (v.metaType().id()) {
    case QMetaType::QString:
        return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDateTime:
        return static_cast<const QDateTime*>(v.constData())->isNull();
    case QMetaType::QDate:
        return static_cast<const QDate*>(v.constData())->isNull();
    case QMetaType::QTime:
        return static_cast<const QTime*>(v.constData())->isNull();
    default:
        return false;
    }
}

int bindText(sqlite3_stmt* s, int at, const QString& text)
{
    return sqlite3_bind_text16(s, at, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
}

int bind(sqlite3_stmt* s, int at, const QVariant& v)
{
    // Nulls are taken first, so a null string is stored as NULL, while an empty but non-null one
    // goes on to bindText and is stored as empty text.
    if (isNullValue(v))
        return sqlite3_bind_null(s, at);
    switch (v.metaType().id()) {
    case QMetaType::QByteArray: {
        const QByteArray* b = static_cast<const QByteArray*>(v.constData());
        return sqlite3_bind_blob(s, at, b->constData(), int(b->size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(s, at, v.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(s, at, v.toDouble());
    // An unsigned int is bound as 64 bits because its upper half, such as 4294967295, does not fit
    // the 32-bit bind above.
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(s, at, v.toLongLong());
    case QMetaType::QDateTime:
        return bindText(s, at, v.toDateTime().toString(Qt::ISODateWithMs));
    case QMetaType::QTime:
        return bindText(s, at, v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
    case QMetaType::QString:
        return bindText(s, at, *static_cast<const QString*>(v.constData()));
    default:
        return bindText(s, at, v.toString());
    }
}

} // namespace

FileWrites::FileWrites(const QSqlDatabase& db)
{
    if (!db.isOpen() || db.driverName() != QLatin1String("QSQLITE") || !db.driver())
        return;
    const QVariant handle = db.driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        mDb = *static_cast<sqlite3* const*>(handle.data());
}

FileWrites::~FileWrites()
{
    // Before the connection closes: an unfinished statement would keep it open.
    for (sqlite3_stmt* s : std::as_const(mPrepared))
        sqlite3_finalize(s);
}

bool FileWrites::Exec(const QString& sql, const QVariantList& values, QString& error, qint64* rows)
{
    if (!mDb) {
        error = QStringLiteral("no database connection");
        return false;
    }
    auto failed = [&] {
        error = QString::fromUtf8(sqlite3_errmsg(mDb));
        return false;
    };
    auto it = mPrepared.find(sql);
    if (it == mPrepared.end()) {
        sqlite3_stmt* s = nullptr;
        // SQL that is empty or only a comment prepares without an error code but gives no
        // statement; the null test keeps that out of the cache.
        if (sqlite3_prepare16_v2(mDb, sql.utf16(), int(sql.size() * sizeof(QChar)), &s, nullptr) != SQLITE_OK || !s) {
            sqlite3_finalize(s);
            return failed();
        }
        it = mPrepared.insert(sql, s);
    }
    sqlite3_stmt* s = it.value();
    // Checked before binding, because SQLite runs a placeholder that was given no value as NULL,
    // without an error.
    if (sqlite3_bind_parameter_count(s) != values.size()) {
        error = QStringLiteral("the statement takes %1 values, %2 were given").arg(sqlite3_bind_parameter_count(s)).arg(values.size());
        return false;
    }
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (bind(s, int(i + 1), values.at(i)) != SQLITE_OK) {
            // The message is taken before the reset, since later calls on the connection may
            // replace it.
            failed();
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
            return false;
        }
    }
    int step = sqlite3_step(s);
    // Rows, such as a RETURNING clause gives, are discarded; only SQLITE_DONE counts as success.
    while (step == SQLITE_ROW)
        step = sqlite3_step(s);
    const bool ok = step == SQLITE_DONE;
    if (!ok)
        failed();
    // Reset at once: a statement left part-run would hold the transaction open.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    // Left untouched on failure. SQLite gives the count of the latest INSERT, UPDATE or DELETE on
    // the connection, so it is read before another write can run.
    if (ok && rows)
        *rows = sqlite3_changes(mDb);
    return ok;
}

} // namespace platform
