#pragma once

#include <QAbstractTableModel>
#include <QStringList>

class cAdvertDatabase;
class cListItem;

// One two-column names grid of the advert database settings window: the number and the
// name of each category or collision group.
class cNameGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    cNameGridModel(int count, const QString& header, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Name of number n (1 based).
    QString Name(int n) const { return mNames.value(n - 1); }
    void SetName(int n, const QString& name);
    int Count() const { return int(mNames.size()); }

private:
    QString mHeader;
    QStringList mNames;
};

// The settings window's work: the 64 category and 32 collision-group names read from the
// advert database and written back into its lists on OK.
class cDatabaseSettingsModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kCategories = 64;
    static constexpr int kCollisions = 32;

    explicit cDatabaseSettingsModel(QObject* parent = nullptr);

    void Read(const cAdvertDatabase& database);
    // Writes the names into the database's lists: an empty name (blanks only) removes the
    // number, any other is stored as shown.
    void Apply(cAdvertDatabase& database) const;
    static void ApplyNames(const cNameGridModel& names, cListItem& list);

    cNameGridModel& Categories() { return mCategories; }
    cNameGridModel& Collisions() { return mCollisions; }

private:
    cNameGridModel mCategories;
    cNameGridModel mCollisions;
};
