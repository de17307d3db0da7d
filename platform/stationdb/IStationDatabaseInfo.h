#pragma once

#include <QString>
#include <memory>

// What a station database is and where it lives.
class IStationDatabaseInfo {
public:
    virtual ~IStationDatabaseInfo() = default;

    // True for a database on the server (PostgreSQL), false for a database file.
    virtual bool IsServerDatabase() const = 0;
    // The server connection text; empty for a database file.
    virtual QString ServerText() const = 0;
    // The name the station database list knows it by ("Corvane4").
    virtual QString ShortName() const = 0;
    // The database file's path, or the server and database name.
    virtual QString Location() const = 0;
    // The text shown for the database.
    virtual QString DisplayName() const = 0;
    // The description given when it was created.
    virtual QString Description() const = 0;
};

using IStationDatabaseInfoPtr = std::shared_ptr<IStationDatabaseInfo>;
