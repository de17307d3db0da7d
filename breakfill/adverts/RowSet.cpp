/*
 * Runs SQL with bound values over a station database connection and keeps the result in memory, so
 * that callers can walk and edit rows without an open query. Opening on plain SQL gives rows to
 * read; opening on a table also records its name and key column, from which Update and Delete
 * build their statements. An edit gathers in a pending record with a flag per field, and Update
 * sends just the flagged fields. The database is changed first and the rows in memory after it, so
 * a refused statement leaves them as they were. Close resets everything but the error text.
 */
#include "breakfill/adverts/RowSet.h"

#include "platform/stationdb/StationSqlDialect.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

bool isTextType(const QMetaType& type)
{
    switch (type.id()) {
    case QMetaType::QString:
    case QMetaType::QChar:
    case QMetaType::Char:
    case QMetaType::QByteArray:
        return true;
    default:
        return false;
    }
}

// Prepares, binds and runs one statement; the error text on failure.
bool execute(QSqlQuery& query, const QString& sql, const QVariantList& values, QString& error, QString& code)
{
    // The && stops at a failed prepare, so nothing is bound or run and lastError still holds the
    // reason. Values bind by position, so their order must follow the '?' marks.
    const bool ok = query.prepare(sql) && [&] {
        for (const QVariant& v : values)
            query.addBindValue(v);
        return query.exec();
    }();
    if (!ok) {
        error = query.lastError().text();
        code = query.lastError().nativeErrorCode();
    }
    return ok;
}

} // namespace

QString RowSet::quoted(const QString& identifier) const
{
    // The dialect is looked up from mDb, so an opening method has to set mDb before it quotes a
    // name.
    return platform::StationSqlDialect::For(mDb).Quote(identifier);
}

bool RowSet::run(const QString& sql, const QVariantList& values, bool keepRows)
{
    QSqlQuery query(mDb);
    // Each row is read once, front to back, into mRows, so the driver need not keep the result for
    // moving backwards.
    query.setForwardOnly(true);
    if (!execute(query, sql, values, mLastError, mLastErrorCode))
        return false;
    // Empty here for plain SQL, since Close cleared it. OpenTable has already filled in the
    // table's own fields, and those stay unless that list came back empty.
    if (mFields.isEmpty())
        mFields = query.record();
    if (keepRows) {
        // The driver builds a record's field descriptions anew on every call: build them
        // once and fill a copy per row.
        const QSqlRecord shape = query.record();
        const int n = shape.count();
        while (query.next()) {
            QSqlRecord row = shape;
            for (int i = 0; i < n; ++i)
                row.setValue(i, query.value(i));
            mRows.push_back(std::move(row));
        }
    }
    return true;
}

bool RowSet::Open(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    Close();
    mDb = db;
    mLastError.clear();
    mLastErrorCode.clear();
    if (!run(platform::StationSqlDialect::For(db).Sql(sql), values, true)) {
        Close();
        return false;
    }
    mOpen = true;
    // Position 0 also suits an empty result: 0 is not below a row count of 0, so EndOfSet is true
    // at once.
    mPos = 0;
    return true;
}

bool RowSet::OpenTable(const QSqlDatabase& db, const QString& table, const QString& keyColumn,
                       const QString& where, const QVariantList& values)
{
    Close();
    mDb = db;
    mTable = table;
    mKeyColumn = keyColumn;
    mLastError.clear();
    mLastErrorCode.clear();
    // The table's own field list carries the defined sizes that a result may not.
    mFields = db.record(quoted(table));
    QString sql = "SELECT * FROM " + quoted(table);
    if (!where.isEmpty())
        sql += " WHERE " + platform::StationSqlDialect::For(db).Sql(where);
    if (!run(sql, values, true)) {
        Close();
        return false;
    }
    mOpen = true;
    mPos = 0;
    return true;
}

bool RowSet::OpenForAppend(const QSqlDatabase& db, const QString& table, const QString& keyColumn)
{
    // The condition matches no row, so the fields become known while mRows stays empty.
    return OpenTable(db, table, keyColumn, "1=0");
}

void RowSet::Close()
{
    mDb = QSqlDatabase();
    mTable.clear();
    mKeyColumn.clear();
    mFields.clear();
    mFieldIndex.clear();
    mRows.clear();
    mPos = -1;
    mOpen = false;
    CancelUpdate();
}

bool RowSet::IsTextField(const QString& name) const
{
    const int i = mFields.indexOf(name);
    return i >= 0 && isTextType(mFields.field(i).metaType());
}

int RowSet::FieldSize(const QString& name) const
{
    const int i = mFields.indexOf(name);
    return i >= 0 ? mFields.field(i).length() : -1;
}

QVariant RowSet::Value(const QString& name) const
{
    if (EndOfSet())
        return {};
    const QSqlRecord& row = mRows[static_cast<size_t>(mPos)];
    auto cached = mFieldIndex.constFind(name);
    // A missing field is remembered too, as -1, so asking again costs no second search. Close
    // empties the cache because another result may order its fields differently.
    if (cached == mFieldIndex.constEnd())
        cached = mFieldIndex.insert(name, row.indexOf(name));
    const int i = cached.value();
    if (i < 0 || i >= row.count())
        return {};
    return row.value(i);
}

QVariant RowSet::Value(int index) const
{
    if (EndOfSet())
        return {};
    return mRows[static_cast<size_t>(mPos)].value(index);
}

void RowSet::AddNew()
{
    mAdding = true;
    // Fields that are not set afterwards stay out of the INSERT, which leaves them to the store's
    // defaults.
    mPending = mFields;
    mPending.clearValues();
    mDirty.assign(static_cast<size_t>(mPending.count()), false);
}

bool RowSet::SetValue(const QString& name, const QVariant& value)
{
    if (!mOpen)
        return false;
    // An empty mDirty means that no change is pending: the first SetValue copies the current row
    // and later ones add to that copy.
    if (!mAdding && mDirty.empty()) {
        if (EndOfSet())
            return false;
        mPending = mRows[static_cast<size_t>(mPos)];
        mDirty.assign(static_cast<size_t>(mPending.count()), false);
    }
    const int i = mPending.indexOf(name);
    if (i < 0)
        return false;
    mPending.setValue(i, value);
    mDirty[static_cast<size_t>(i)] = true;
    return true;
}

void RowSet::CancelUpdate()
{
    mAdding = false;
    mPending.clear();
    mDirty.clear();
}

bool RowSet::Update()
{
    mLastError.clear();
    mLastErrorCode.clear();
    if (!mOpen || mTable.isEmpty()) {
        mLastError = "The row set is not open on a table";
        return false;
    }
    if (!mAdding && mDirty.empty())
        return true;

    QStringList columns;
    QVariantList values;
    for (int i = 0; i < mPending.count(); ++i) {
        if (mDirty[static_cast<size_t>(i)]) {
            columns << quoted(mPending.fieldName(i));
            values << mPending.value(i);
        }
    }

    QSqlQuery query(mDb);
    QString sql;
    QStringList names;
    for (int i = 0; i < mPending.count(); ++i)
        if (mDirty[static_cast<size_t>(i)])
            names << mPending.fieldName(i);
    const int keyIndex = mPending.indexOf(mKeyColumn);
    // A key the caller set is stored like any other field; a key left unset is asked back from the
    // store and read from the first column of the answer.
    const bool returnKey = mAdding && keyIndex >= 0 && !mDirty[static_cast<size_t>(keyIndex)];
    if (mAdding) {
        if (returnKey) {
            sql = platform::StationSqlDialect::For(mDb).InsertReturning(mTable, names, mKeyColumn);
        } else {
            QStringList marks;
            for (qsizetype i = 0; i < columns.size(); ++i)
                marks << "?";
            sql = "INSERT INTO " + quoted(mTable) + " (" + columns.join(",") + ") VALUES (" +
                  marks.join(",") + ")";
        }
    } else {
        // The key comes from the row as held, not from mPending, so a change to the key column
        // itself still finds the old row. The current position must not move between the first
        // SetValue and Update.
        const QSqlRecord& row = mRows[static_cast<size_t>(mPos)];
        if (row.indexOf(mKeyColumn) < 0 || row.value(mKeyColumn).isNull()) {
            mLastError = "The row has no key to update it by";
            return false;
        }
        QStringList sets;
        for (const QString& c : columns)
            sets << c + "=?";
        sql = "UPDATE " + quoted(mTable) + " SET " + sets.join(",") + " WHERE " +
              quoted(mKeyColumn) + "=?";
        // Added last because the key's '?' follows those of the SET list.
        values << row.value(mKeyColumn);
    }
    // On failure the pending fields and flags stay, so the caller can correct them and call Update
    // again, or drop them with CancelUpdate.
    if (!execute(query, sql, values, mLastError, mLastErrorCode))
        return false;

    if (mAdding) {
        if (returnKey)
            mPending.setValue(keyIndex, query.next() ? query.value(0) : QVariant());
        mRows.push_back(mPending);
        mPos = static_cast<int>(mRows.size()) - 1;
    } else {
        mRows[static_cast<size_t>(mPos)] = mPending;
    }
    CancelUpdate();
    return true;
}

bool RowSet::Delete()
{
    mLastError.clear();
    mLastErrorCode.clear();
    if (EndOfSet() || mTable.isEmpty()) {
        mLastError = "No current row to delete";
        return false;
    }
    const QSqlRecord& row = mRows[static_cast<size_t>(mPos)];
    if (row.indexOf(mKeyColumn) < 0 || row.value(mKeyColumn).isNull()) {
        mLastError = "The row has no key to delete it by";
        return false;
    }
    QSqlQuery query(mDb);
    if (!execute(query, "DELETE FROM " + quoted(mTable) + " WHERE " + quoted(mKeyColumn) + "=?",
                 {row.value(mKeyColumn)}, mLastError, mLastErrorCode))
        return false;
    // mPos stays, so the following row slides into its place. Deleting the last of 3 rows leaves
    // mPos at 2 with 2 rows, which EndOfSet reports as the end.
    mRows.erase(mRows.begin() + mPos);
    CancelUpdate();
    return true;
}
