#pragma once

#include "platform/stationdb/IStationDatabaseInfo.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>

// Finds, counts, creates and compacts station databases in a folder (file databases) or
// on a server (when the connection text is not empty).
class IStationDatabaseLocator {
public:
    // Kinds of database the callers ask for.
    static constexpr qint32 KindOldAdverts = 12;
    static constexpr qint32 KindStation = 22;
    // Result codes of CreateDatabase and CompactDatabase.
    enum Result : qint32 { Done = 0, BadName = 1, AlreadyExists = 2, NotFound = 3, Failed = 4 };

    virtual ~IStationDatabaseLocator() = default;

    // The databases there, sorted without regard to case.
    virtual QStringList DatabaseNames(qint32 kind, const QString& folder, const QString& connection) = 0;
    // The database Name's description, or nothing when there is no such database or it
    // cannot be opened; LastFindResult() tells which and LastError() says why.
    virtual IStationDatabaseInfoPtr FindDatabase(const QString& folder, const QString& connection, const QString& name) = 0;
    // After a FindDatabase that found nothing: NotFound when no database has the name, Failed
    // when the list could not be read or the database named cannot be opened.
    virtual qint32 LastFindResult() const = 0;
    // How many databases of the kind are there; FirstName gets the first of them.
    virtual qint32 CountDatabases(qint32 kind, const QString& folder, const QString& connection, QString& firstName) = 0;
    // The default database of a kind: the only one, or the one named "Corvane4"; Found tells.
    virtual QString DefaultDatabase(qint32 kind, const QString& folder, const QString& connection, bool& found) = 0;
    // An empty station database with every table and the defaults. 0 when created.
    virtual qint32 CreateDatabase(const QString& name, const QString& description, qint32 kind,
                                  const QString& folder, const QString& connection) = 0;
    // Reclaims the free space of a database (VACUUM). 0 when done.
    virtual qint32 CompactDatabase(const QString& folder, const QString& connection, const QString& name) = 0;
    // Text of the last failure.
    virtual QString LastError() const = 0;
};

using IStationDatabaseLocatorPtr = std::shared_ptr<IStationDatabaseLocator>;

class IStationDatabaseList {
public:
    virtual ~IStationDatabaseList() = default;

    // Lets the user choose a database of the kind (through the UI service); SettingsRight
    // also allows a new name, which is created. The chosen name, empty when cancelled or
    // when the answer names no database.
    virtual QString ChooseDatabase(qint32 kind, const QString& folder, const QString& connection,
                                   bool settingsRight, const QString& preselected) = 0;
    // The database utility object.
    virtual IStationDatabaseLocatorPtr Locator() = 0;
};

using IStationDatabaseListPtr = std::shared_ptr<IStationDatabaseList>;
