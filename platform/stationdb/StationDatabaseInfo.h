/*
 * Carries five values from the constructor to read-only getters, so a database can be described
 * without holding a connection to it. There are no setters; a changed description needs a new
 * object.
 */
#pragma once

#include "platform/stationdb/IStationDatabaseInfo.h"

namespace platform {

// The description of one station database, as found or opened.
class StationDatabaseInfo : public IStationDatabaseInfo {
public:
    StationDatabaseInfo(bool server, QString serverText, QString shortName, QString location, QString description)
        : mServer(server), mServerText(std::move(serverText)), mShortName(std::move(shortName)),
          mLocation(std::move(location)), mDescription(std::move(description)) {}

    bool IsServerDatabase() const override { return mServer; }
    QString ServerText() const override { return mServerText; }
    QString ShortName() const override { return mShortName; }
    QString Location() const override { return mLocation; }
    // Returns the short name, so this and ShortName give the same text.
    QString DisplayName() const override { return mShortName; }
    QString Description() const override { return mDescription; }

private:
    bool mServer;
    QString mServerText;
    QString mShortName;
    QString mLocation;
    QString mDescription;
};

} // namespace platform
