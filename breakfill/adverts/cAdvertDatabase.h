#pragma once

#include "breakfill/adverts/cAdvert.h"
#include "platform/playout/cListItem.h"
#include "platform/stationdb/IStationDatabase.h"

#include <QObject>
#include <QSqlDatabase>
#include <QVariant>
#include <functional>
#include <memory>

class QTreeWidget;
// The adverts of the open station database. One instance is held in the program-wide
// gAdvertDatabase; opening it sets the program-wide gStationDatabase and its settings.
class cAdvertDatabase : public QObject {
    Q_OBJECT

public:
    explicit cAdvertDatabase(QObject* parent = nullptr);
    ~cAdvertDatabase() override;

    // Opens the station database named by the texts of the station database list (its
    // folder, or its server text, and its name) for the whole program.
    bool OpenAdvertDatabase(const QString& databaseFolder, const QString& databaseServer, const QString& databaseName);
    void CloseAdvertDatabase();
    // Why the last OpenAdvertDatabase failed (the station database's own reason).
    QString OpenError() const { return mOpenError; }
    // Stores the category and collision-group names, in a transaction of its own unless
    // the caller holds one on the connection; false (nothing stored) when the store refused.
    bool WriteDatabaseSettings(bool withinCallersTransaction = false);
    // Nothing while no station database is open.
    IStationDatabaseInfoPtr DatabaseInfo() const;
    qint32 DebugMode() const;
    void SetDebugMode(qint32 level);
    // Error reports of SaveAdvert are traced but not shown.
    bool SilentMode() const { return mSilentMode; }
    void SetSilentMode(bool v) { mSilentMode = v; }
    // When an advert was last saved (a day serial); 0 when never.
    double LastAdvertChanged() const;
    void SetLastAdvertChanged(double when);

    // A new advert read from the row with that key, or nothing.
    cAdvertPtr GetAdvert(qint32 reference) const;
    // Stores the advert, adding it when it is new; true when stored.
    bool SaveAdvert(cAdvert* advert);
    // A station settings item, or Default; an empty value while no station database is open.
    QVariant DatabaseSetting(const QString& item, const QVariant& defaultValue = {}) const;
    void SetDatabaseSetting(const QString& item, const QVariant& defaultValue, const QVariant& value);
    // Lets a user with the right edit the names in the settings window; true when saved.
    bool DisplaySettings();

    cListItem* Categories() { return mCategories.get(); }
    QString CategoryName(qint32 index) const;
    cListItem* Collisions() { return mCollisions.get(); }
    QString CollisionName(qint32 index) const;

    // Deletes the advert's row; with Ask it then offers to delete carts no other advert uses.
    bool DeleteAdvert(qint32 reference, bool ask);
    // The smallest key of the adverts that use the cart as main or tail cart, or 0.
    qint32 FindHDItemInDatabase(const QString& cart) const;

    // Fills a contact window's adverts list: the adverts of a contact (all for 0 or less)
    // under an availability code (see AdvertListRows).
    void FillAdvertsListView(QTreeWidget* listView, qint32 contactReference, qint32 availability);

    // The open station database's connection, lent to the scheduler, the reports and the
    // advert windows; invalid while closed.
    QSqlDatabase Connection() const { return mConnection; }
    bool IsServerDatabase() const;

    // The settings window, set by the window layer: shows the names for editing and returns
    // true when the user confirmed them.
    using SettingsWindow = std::function<bool(cAdvertDatabase&)>;
    static void SetSettingsWindow(SettingsWindow window);

signals:
    void AdvertSaved(bool wasEdited, cAdvert* advert);

private:
    friend class cImportDatabase;

    bool LogActionToDirectory(qint32 eventType, const QString& action, const QString& area, qint32 success);
    void ReadDatabaseSettings();

    QSqlDatabase mConnection;
    IStationDatabaseInfoPtr mInformation;
    bool mSilentMode = false;
    QString mOpenError;
    std::shared_ptr<cListItem> mCollisions;
    std::shared_ptr<cListItem> mCategories;
};
