#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class cAdvertDatabase;

// The work of the "Import Advert Database" window without the window: bringing the adverts
// of an older advert database into the open advert database, and the results page.
class cImportDatabase {
public:
    // Results page row colours.
    enum Status : qint32 { StatusDone = 0, StatusWarning = 1, StatusNote = 2, StatusFailed = 3 };

    // The folder of the older advert databases: playout data path 1 and "Adverts".
    static QString SourceFolder();

    // The older advert database offered when the window opens (the only one in the folder,
    // or the one with the default name); empty when there is none.
    static QString DefaultSourceDatabase();
    // The text shown for a chosen older database: " " and its name, or " (Missing: " and
    // the name and ")" when it is not there.
    static QString SourceLabel(const QString& sourceName);
    // The import button's work: refuses an empty name, asks for confirmation, imports and
    // writes the results page. The page's file to show, empty when the user did not
    // confirm; Imported tells whether the import ran to its end.
    QString RunImport(const QString& sourceName, const QStringList& options, cAdvertDatabase& target, bool& imported);
    // Its first half: refuses an empty name and asks for confirmation; True to go on.
    static bool ConfirmImport(const QString& sourceName);
    // Its second half, once confirmed: imports and writes the results page.
    QString ImportConfirmed(const QString& sourceName, const QStringList& options, cAdvertDatabase& target, bool& imported);

    // Empties the page and begins its head and tail.
    void BeginResults();
    // Adds the options block to the head; nothing for an empty list.
    void AddOptions(const QStringList& entries);
    void AddResultRow(const QString& area, const QString& detail, qint32 status);
    // Head, LF, table, LF, tail.
    QString ResultsPage() const;
    // Writes the page into a new temporary ".htm" file; its path, empty when it failed.
    QString WriteResultsFile() const;

    // Imports the older database Name (in SourceFolder) into Target: the collision-group
    // names, every advert with its key, then each advert's collisions in the new form and
    // category 1, all in one transaction. False, with nothing changed, when it stops.
    bool ImportV3AdvertsDatabase(const QString& sourceName, cAdvertDatabase& target);
    // Same, from a database file given by its path.
    bool ImportV3AdvertsFile(const QString& path, const QString& sourceName, cAdvertDatabase& target);

    // Reports the copy's progress (whole percent).
    void SetProgress(std::function<void(int)> progress) { mProgress = std::move(progress); }

    // The new collision text of an old one (16 positions: hard 1 to 8, soft 1 to 8).
    static QString ConvertCollisions(const QString& oldText);

private:
    static QString sourcePath(const QString& sourceName);

    QString mHead;
    QString mTable;
    QString mTail;
    bool mTableStarted = false;
    std::function<void(int)> mProgress;
};
