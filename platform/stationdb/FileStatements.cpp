/*
 * Runs SQL on the SQLite handle beneath a Qt connection and hands result rows to a callback. Exec
 * and Query share one path: bound() finds or prepares the statement and fills in its values, then
 * runToEnd() steps it and leaves it reset for its next use. Prepared statements are kept by SQL
 * text for the life of the object. A Row reads the statement's current position, so it is good
 * only during the callback that receives it.
 */
#include "platform/stationdb/FileStatements.h"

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
    // In Qt 6 QVariant::isNull() does not ask the value inside, so a variant holding a null
    // QString gets past this test and is caught by the switch. The casts there rely on the type id
    // just matched.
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
    // The length is in bytes, two for each UTF-16 unit: 5 units give 10. SQLITE_TRANSIENT makes
    // the engine take its own copy, needed because bind() passes temporaries that are gone before
    // the statement is stepped.
    return sqlite3_bind_text16(s, at, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
}

int bind(sqlite3_stmt* s, int at, const QVariant& v)
{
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

FileStatements::FileStatements(const QSqlDatabase& db)
{
    if (!db.isOpen() || db.driverName() != QLatin1String("QSQLITE") || !db.driver())
        return;
    const QVariant handle = db.driver()->handle();
    // data() points at the stored handle, hence the extra indirection. The type name is compared
    // first because the cast itself checks nothing. The handle still belongs to the connection and
    // is not closed here.
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        mDb = *static_cast<sqlite3* const*>(handle.data());
}

FileStatements::~FileStatements()
{
    // Before the connection closes: an unfinished statement would keep it open.
    for (sqlite3_stmt* s : std::as_const(mPrepared))
        sqlite3_finalize(s);
}

sqlite3_stmt* FileStatements::bound(const QString& sql, const QVariantList& values, QString& error)
{
    // Cleared before anything can fail, so that LastFailedBusy() does not report an earlier
    // statement's lock after a failure in this function.
    mLastBusy = false;
    if (!mDb) {
        error = QStringLiteral("no database connection");
        return nullptr;
    }
    // The SQL text is the key, and each distinct text stays prepared until the destructor, so
    // changing values belong in placeholders rather than in the text.
    auto it = mPrepared.find(sql);
    if (it == mPrepared.end()) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare16_v2(mDb, sql.utf16(), int(sql.size() * sizeof(QChar)), &s, nullptr) != SQLITE_OK || !s) {
            error = QString::fromUtf8(sqlite3_errmsg(mDb));
            sqlite3_finalize(s);
            return nullptr;
        }
        it = mPrepared.insert(sql, s);
    }
    sqlite3_stmt* s = it.value();
    if (sqlite3_bind_parameter_count(s) != values.size()) {
        error = QStringLiteral("the statement takes %1 values, %2 were given").arg(sqlite3_bind_parameter_count(s)).arg(values.size());
        return nullptr;
    }
    for (qsizetype i = 0; i < values.size(); ++i) {
        // SQLite numbers parameters from 1, so values.at(0) goes to position 1. On failure the
        // values already bound are dropped, and the statement stays cached for another try.
        if (bind(s, int(i + 1), values.at(i)) != SQLITE_OK) {
            error = QString::fromUtf8(sqlite3_errmsg(mDb));
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
            return nullptr;
        }
    }
    return s;
}

bool FileStatements::Exec(const QString& sql, const QVariantList& values, QString& error, qint64* rows)
{
    sqlite3_stmt* s = bound(sql, values, error);
    if (!s || !runToEnd(s, nullptr, error))
        return false;
    if (rows)
        *rows = sqlite3_changes(mDb);
    return true;
}

bool FileStatements::Query(const QString& sql, const QVariantList& values, const std::function<void(const Row&)>& each,
                           QString& error)
{
    sqlite3_stmt* s = bound(sql, values, error);
    // The callback must not run the same SQL through this object: it would be given this very
    // statement while it is still being stepped.
    return s && runToEnd(s, &each, error);
}

bool FileStatements::runToEnd(sqlite3_stmt* s, const std::function<void(const Row&)>* each, QString& error)
{
    const Row row(s);
    int step = sqlite3_step(s);
    while (step == SQLITE_ROW) {
        if (each)
            (*each)(row);
        step = sqlite3_step(s);
    }
    const bool ok = step == SQLITE_DONE;
    // The low byte is the primary result code, so extended codes count too: SQLITE_BUSY_SNAPSHOT
    // is 517, and 517 & 0xff is 5, SQLITE_BUSY.
    mLastBusy = (step & 0xff) == SQLITE_BUSY || (step & 0xff) == SQLITE_LOCKED;
    if (!ok)
        error = QString::fromUtf8(sqlite3_errmsg(mDb));
    // Reset at once: a statement left part-run would hold the transaction open.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return ok;
}

bool FileStatements::Row::Integer(int column, qint64& out) const
{
    // The type is asked first because SQLite would otherwise convert, reading text such as abc as
    // 0. On false, out is untouched and the column unconverted, so value() can still read it.
    if (sqlite3_column_type(mStatement, column) != SQLITE_INTEGER)
        return false;
    out = sqlite3_column_int64(mStatement, column);
    return true;
}

bool FileStatements::Row::Real(int column, double& out) const
{
    if (sqlite3_column_type(mStatement, column) != SQLITE_FLOAT)
        return false;
    out = sqlite3_column_double(mStatement, column);
    return true;
}

bool FileStatements::Row::Text(int column, QString& out) const
{
    switch (sqlite3_column_type(mStatement, column)) {
    case SQLITE_NULL:
        out = QString();
        return true;
    case SQLITE_TEXT: {
        // The pointer is fetched before the size, as fetching may convert the text to UTF-16 and
        // change its byte count. 10 bytes then make 5 units, which QString copies, so the result
        // outlives the next step.
        const void* text = sqlite3_column_text16(mStatement, column);
        out = QString(static_cast<const QChar*>(text), sqlite3_column_bytes16(mStatement, column) / int(sizeof(QChar)));
        return true;
    }
    default:
        return false;
    }
}

QVariant FileStatements::Row::value(int column) const
{
    // As Qt's driver reads a column: whole numbers as 64 bits, text as UTF-16.
    switch (sqlite3_column_type(mStatement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(mStatement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(mStatement, column));
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(mStatement, column)),
                                   sqlite3_column_bytes(mStatement, column)));
    default: {
        const void* text = sqlite3_column_text16(mStatement, column);
        const int bytes = sqlite3_column_bytes16(mStatement, column);
        return QVariant(QString(static_cast<const QChar*>(text), bytes / int(sizeof(QChar))));
    }
    }
}

} // namespace platform
