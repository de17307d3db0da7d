#pragma once

#include "breakfill/adverts/cAdvert.h"
#include "platform/vmfunctions/tyDateTime.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <set>

// The advert window's state without the window: the advert shown, the edited and loading
// marks, the checks and messages of a save, the close question and the duplicate's title.
class cAdvertWindowModel : public QObject {
    Q_OBJECT
public:
    // Why a save stopped; Saved when it went through.
    enum class SaveOutcome {
        Saved,
        NoAdvert,
        MissingTitle,
        MissingContact,
        CartDeclined,
        BadTailCart,
        BadDates,
        ContactNotFound,
        DatabaseRefused
    };
    // What the window lends a save: the tail box, its date check and the chosen end.
    struct SaveRequest {
        bool tailChecked = false;
        std::function<bool()> checkDates;
        tyDateTime end{-1, -1.0f};
    };

    explicit cAdvertWindowModel(QObject* parent = nullptr);

    cAdvertPtr Advert() const { return mAdvert; }
    // Shows the advert (a new one when empty; the caller's pointer is set to it too).
    void BeginLoad(cAdvertPtr& advert);
    void EndLoad();
    bool Loading() const { return mLoading; }
    bool Edited() const { return mEdited; }
    void BeenEdited(bool edited);

    // Whether an edit handler may write into the advert.
    bool MayWrite() const { return mAdvert && !mLoading; }

    SaveOutcome Save(const SaveRequest& request);
    // The close question when edited: true when the window may close (saving on Yes).
    bool QueryClose(const SaveRequest& request);
    // The record becomes its own copy: no key, no dates, the next title.
    void Duplicate();

    // The highest cart text of the audiowall and whether a text is a usable cart.
    static QString HighestCart();
    static bool ValidCart(const QString& text);
    // The contact's text for the label: name and " (company)", "<Missing Contact>" when the
    // directory does not know it, empty without a contact. Found tells which.
    static QString ContactText(qint32 reference, bool& found);

    // The title a duplicate gets: an all-digit last word above 0 counts up; anything else
    // gets " 2".
    static QString DuplicateTitle(const QString& title);

signals:
    void EditedStateChanged(bool edited);

private:
    cAdvertPtr mAdvert;
    bool mEdited = false;
    bool mLoading = false;
};

// The week grid: rows are Monday to Sunday, columns the hours 0 to 23 and then the four
// range totals A to D. Edits land at once in the advert's stored values.
class cWeekGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kHourColumns = 24;
    static constexpr int kColumns = 28;
    static constexpr int kMaxHourPlays = 9;
    static constexpr int kMaxRangePlays = 216;

    explicit cWeekGridModel(QObject* parent = nullptr);

    // Fills the grid from the advert (nothing painted on the range cells).
    void SetAdvert(cAdvert* advert);
    cAdvert* AdvertShown() const { return mAdvert; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    static bool IsRangeColumn(int column) { return column >= kHourColumns; }
    // The end of a selection begun on Current, kept on the same kind of cell.
    static int ClampEndColumn(int currentColumn, int endColumn);
    // Longest text the editor takes over the column.
    static int EditorLength(int column) { return IsRangeColumn(column) ? 3 : 1; }
    // The key a keystroke becomes in the editor over the column; 0 swallows it.
    static int FilterKey(int column, int key);

    // The editor's text changed: the current cell's new text, written into every cell from
    // (row, column) to (endRow, endColumn) in the advert. Returns the current cell's text.
    QString ApplyText(int row, int column, int endRow, int endColumn, const QString& text);
    // The editor left: a correction and its message when the text is above the limit.
    struct Correction {
        QString message;
        QString text;
    };
    static std::optional<Correction> LimitOnLeave(int column, const QString& text);

    QString CellText(int row, int column) const;

private:
    QString hourText(int day, int hour) const;
    cAdvert* mAdvert = nullptr;
    std::set<std::pair<int, int>> mPaintedRanges;
};

// The collision grid: one row per group 1 to 32 with its name, a Soft and a Hard tick.
// Unnamed groups are kept but not shown.
class cCollisionGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { colName = 0, colSoft = 1, colHard = 2 };
    explicit cCollisionGridModel(QObject* parent = nullptr);

    // The group names, read from the program's advert database.
    void ReadNames();
    void SetAdvert(cAdvert* advert);
    bool RowShown(int row) const { return !mNames.value(row).isEmpty(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // A release on a tick cell: moves or clears the tick; false when nothing could change.
    bool Toggle(int row, int column);

private:
    cAdvert* mAdvert = nullptr;
    QStringList mNames;
};
