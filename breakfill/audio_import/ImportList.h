#pragma once

#include <QMap>
#include <QString>
#include <vector>

// One row of the wizard's lists: its key, its text (the RAW column: the row's named
// values), its tick, its problem tag and its keyed cells.
struct tyImportRow {
    QString Key;
    QString Text;
    bool Checked = false;
    bool Selected = false; // highlighted
    QString Tag;
    bool Problem = false; // drawn red and bold
    QMap<QString, QString> Cells;
    QMap<QString, QString> Tips; // a cell's tool tip, by the cell's key
    QString Cell(const QString& key) const { return Cells.value(key); }
};

// A list of rows in list order, found by key.
class cImportList {
public:
    std::vector<tyImportRow>& Rows() { return mRows; }
    const std::vector<tyImportRow>& Rows() const { return mRows; }
    qsizetype Count() const { return qsizetype(mRows.size()); }
    void Clear() { mRows.clear(); }
    tyImportRow* Find(const QString& key)
    {
        for (auto& r : mRows)
            if (r.Key == key)
                return &r;
        return nullptr;
    }
    tyImportRow& Add(const QString& key, const QString& text)
    {
        tyImportRow& r = mRows.emplace_back();
        r.Key = key;
        r.Text = text;
        return r;
    }
    void RemoveAt(qsizetype i) { mRows.erase(mRows.begin() + i); }

private:
    std::vector<tyImportRow> mRows;
};
