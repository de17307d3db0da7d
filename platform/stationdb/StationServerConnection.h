#pragma once

#include <QString>

namespace platform {

// The server connection text of station databases (the playout system's data path 8):
// blank- or ";"-separated key=value items:
//   host=127.0.0.1 port=5432 user=breakfill prefix=station_ dbname=postgres sslmode=prefer
// "prefix" goes in front of each station database's name to make the server database's
// name; "dbname" is the database used to list, create and drop station databases.
// A password is never taken from this text (it would sit in clear in the settings): the
// server's own means supply it (PGPASSWORD, ~/.pgpass, peer or trust log-in).
struct StationServerConnection {
    QString host = QStringLiteral("127.0.0.1");
    int port = 5432;
    QString user;
    QString prefix = QStringLiteral("station_");
    QString maintenanceDatabase = QStringLiteral("postgres");
    QString options; // further libpq options: sslmode, connect_timeout, application_name
    bool valid = false;
    QString error;

    // Parses a connection text; on failure valid is false and error says why.
    static StationServerConnection Parse(const QString& text);
    // The server database's name of a station database name (the prefix and the name, in
    // the name's own case; the list keeps names unique without regard to case).
    QString ServerDatabaseName(const QString& stationName) const;
    // The text without anything secret, for traces and display.
    QString Describe() const;
};

} // namespace platform
