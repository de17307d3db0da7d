#pragma once

#include <QSqlDatabase>
#include <QSqlField>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QHash>
#include <QVariantList>
#include <vector>

// The rows of one query held in memory, with a current row, in the way the program's
// classes walk a result: open, test for the end, read fields by name, move on. Opened on a
// table with its key column it also adds, changes and deletes rows through bound statements,
// so callers never splice values into SQL. Field names are matched without regard to case.
// Knows nothing of any engine: identifiers are quoted by the station database dialect.
class RowSet {
public:
    RowSet() = default;

    // Runs a statement with bound values (one '?' each; names in brackets or bare) and keeps
    // its rows. False, with LastError, when the statement fails; the row set is then closed.
    bool Open(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});
    // Opens the rows of a table for change. Where (with its bound values, names in brackets
    // or bare) narrows the rows; empty takes them all. KeyColumn identifies a row for updates and deletes.
    bool OpenTable(const QSqlDatabase& db, const QString& table, const QString& keyColumn,
                   const QString& where = {}, const QVariantList& values = {});
    // A table opened only to add rows: no existing row is read.
    bool OpenForAppend(const QSqlDatabase& db, const QString& table, const QString& keyColumn);
    void Close();

    bool IsOpen() const { return mOpen; }
    // No current row: past the last row, or no rows at all.
    bool EndOfSet() const { return !mOpen || mPos < 0 || mPos >= static_cast<int>(mRows.size()); }
    int RecordCount() const { return static_cast<int>(mRows.size()); }
    void MoveFirst() { mPos = 0; }
    void MoveNext() { if (mPos < static_cast<int>(mRows.size())) ++mPos; }
    void MoveLast() { mPos = static_cast<int>(mRows.size()) - 1; }

    // Fields of the result, or of the table when opened on one (names, types, sizes).
    const QSqlRecord& Fields() const { return mFields; }
    bool HasField(const QString& name) const { return mFields.indexOf(name) >= 0; }
    // True for a text field; Size gives its defined size (below 1 when unbounded).
    bool IsTextField(const QString& name) const;
    int FieldSize(const QString& name) const;

    // A value of the current row; an invalid variant without a row or such a field, a null
    // one for a Null value.
    QVariant Value(const QString& name) const;
    QVariant Value(int index) const;

    // Starts a new row; SetValue then fills it and Update adds it.
    void AddNew();
    // Sets a field of the new row, or of the current row; false without such a field.
    bool SetValue(const QString& name, const QVariant& value);
    // Stores the new or changed row. False, with LastError, when the store refuses it.
    // A new row takes the key the store gave it and becomes the current row.
    bool Update();
    // Cancels a pending new row or change.
    void CancelUpdate();
    // Deletes the current row from the table; the next row becomes current.
    bool Delete();

    QString LastError() const { return mLastError; }
    // The store's own code of the last error (engine-specific text), empty when none.
    QString LastErrorCode() const { return mLastErrorCode; }
    const QSqlDatabase& Database() const { return mDb; }

private:
    bool run(const QString& sql, const QVariantList& values, bool keepRows);
    QString quoted(const QString& identifier) const;

    QSqlDatabase mDb;
    QString mTable;
    QString mKeyColumn;
    QSqlRecord mFields;
    // Field positions by the names callers ask for: a row is read field by field by name.
    mutable QHash<QString, int> mFieldIndex;
    std::vector<QSqlRecord> mRows;
    int mPos = -1;
    bool mOpen = false;
    // The row being added or changed, and which of its fields were set.
    bool mAdding = false;
    QSqlRecord mPending;
    std::vector<bool> mDirty;
    QString mLastError;
    QString mLastErrorCode;
};
