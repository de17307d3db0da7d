#pragma once

#include "platform/stationdb/IStationDatabaseList.h"

namespace platform {

// Station databases as files "<name>.mdb" in the database folder, or as databases on the
// PostgreSQL server of the connection text.
class StationDatabaseLocator : public IStationDatabaseLocator {
public:
    QStringList DatabaseNames(qint32 kind, const QString& folder, const QString& connection) override;
    IStationDatabaseInfoPtr FindDatabase(const QString& folder, const QString& connection, const QString& name) override;
    qint32 CountDatabases(qint32 kind, const QString& folder, const QString& connection, QString& firstName) override;
    QString DefaultDatabase(qint32 kind, const QString& folder, const QString& connection, bool& found) override;
    qint32 CreateDatabase(const QString& name, const QString& description, qint32 kind,
                          const QString& folder, const QString& connection) override;
    qint32 CompactDatabase(const QString& folder, const QString& connection, const QString& name) override;
    QString LastError() const override { return mLastError; }
    qint32 LastFindResult() const override { return mLastFind; }

    static constexpr const char* DefaultName = "Corvane4";

private:
    qint32 fail(qint32 code, const QString& text);
    qint32 createFile(const QString& name, const QString& description, const QString& folder);
    qint32 createServer(const QString& name, const QString& description, const QString& connection);

    QString mLastError;
    qint32 mLastFind = Done;
};

// The list of station databases and its chooser. The chooser asks through the UI service:
// the known names are listed in the question and the answer must name one of them (or,
// with the settings right, a new database, after a confirmation).
class StationDatabaseList : public IStationDatabaseList {
public:
    StationDatabaseList();
    QString ChooseDatabase(qint32 kind, const QString& folder, const QString& connection,
                           bool settingsRight, const QString& preselected) override;
    IStationDatabaseLocatorPtr Locator() override { return mLocator; }

private:
    std::shared_ptr<StationDatabaseLocator> mLocator;
};

} // namespace platform
