/*
 * Writes the rows of a play-logs report as advert log lines, one file for each day found in them.
 * The run takes the open station database or opens one the user chooses, makes sure that database
 * names an advert log folder, groups the rows by day and hands the groups to the writer. A stage
 * that fails ends the run with false, and a database opened here is closed on the way out. The
 * settings dialog comes in as a callback, which must be set before the run to be of use.
 */
#include "breakfill/playlog_reports/ReconciliationFN.h"

#include "breakfill/scheduling/AdvertLog_FN.h"
#include "services/Globals.h"
#include "services/Tools4_DirectoryEvents.h"
#include "services/modErrors.h"
#include "platform/directory/IDirectory.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/stationdb/IStationDatabase.h"
#include "platform/stationdb/IStationDatabaseList.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>
#include <map>

namespace ReconciliationFN {

namespace {

SettingsEditor& Editor()
{
    // Made on the first call, so setting the editor does not depend on the order in which other
    // statics are built.
    static SettingsEditor editor;
    return editor;
}

// A station database this run opened itself is closed whatever way the run ends.
class cOwnedDatabase {
public:
    ~cOwnedDatabase()
    {
        // Empty unless Take was called, so the shared database from Globals is left open.
        if (mDb)
            mDb->Close();
    }
    void Take(IStationDatabasePtr db) { mDb = std::move(db); }

private:
    IStationDatabasePtr mDb;
};

void Waiting(bool on)
{
    platform::Ui().SetWaitCursor(on);
}

} // namespace

void SetSettingsEditor(SettingsEditor editor)
{
    Editor() = std::move(editor);
}

qint32 DayOf(const RecRow& row)
{
    // Half to even means 45000.5 gives 45000 and 45001.5 gives 45002.
    return static_cast<qint32>(cGeneralFunctions::RoundHalfEven(cGeneralFunctions::Val(row.PlayDateSort)));
}

QString LineOf(const RecRow& row, const QString& itemType)
{
    const double cart = cGeneralFunctions::Val(row.HdRef);
    // A cart text that gives no whole number is written as cart 0; the line is kept.
    const auto whole = cGeneralFunctions::WholeNumberOf<qint64>(cart);
    const QString cartText = whole ? QString::number(*whole) : QStringLiteral("0");
    const float length = static_cast<float>(cGeneralFunctions::Val(row.PlayLengthSecs));
    return AdvertLog_FN::FormatAdvertLogFields(row.PlayTime, itemType, cartText, row.Description, row.PlayReference,
                                               length, QString());
}

std::vector<DayLines> GroupByDay(const std::vector<RecRow>& rows, const QString& itemType)
{
    // A list sorted by another column than the date has a day's rows apart: each day is
    // gathered whole, so its file is written once with every line.
    std::map<qint32, QStringList> byDay;
    // The map keeps the days ascending and each list keeps row order: rows of days 10, 9, 10 give
    // day 9 with one line, then day 10 with two.
    for (const RecRow& r : rows)
        byDay[DayOf(r)] << LineOf(r, itemType);
    std::vector<DayLines> out;
    out.reserve(byDay.size());
    for (auto& [day, lines] : byDay)
        out.push_back({day, std::move(lines)});
    return out;
}

bool WriteDayFiles(const std::vector<DayLines>& days, const std::function<QString(qint32 day)>& fileOfDay,
                   QString* failedFile)
{
    for (const DayLines& d : days) {
        const QString path = fileOfDay(d.Day);
        QSaveFile file(path);
        // An empty path counts as a failure too, before anything is opened.
        bool ok = !path.isEmpty() && file.open(QIODevice::WriteOnly);
        if (ok) {
            QStringEncoder encoder(QStringEncoder::Latin1);
            QByteArray bytes;
            for (const QString& line : d.Lines)
                bytes += encoder.encode(line + QStringLiteral("\r\n"));
            // Only commit puts the new file in place of the old one; after a short write,
            // QSaveFile drops its temporary file when it goes out of scope.
            ok = file.write(bytes) == bytes.size() && file.commit();
        }
        if (!ok) {
            if (failedFile)
                *failedFile = path;
            return false;
        }
    }
    return true;
}

bool GenerateReconciliationFiles(const std::vector<RecRow>& rows)
{
    auto& g = Globals();
    IStationDatabasePtr db = g.gStationDatabase;
    cOwnedDatabase owned;
    if (!db || !db->IsOpen()) {
        // A database that is there but closed is let go, and the run continues with one it opens
        // itself.
        db.reset();
        if (!g.gPlayoutSystem)
            return false;
        auto list = g.gPlayoutSystem->NewStationDatabaseList();
        const QString folder = g.gPlayoutSystem->DataPath(IPlayoutSystem::pdpStationDatabases);
        const QString connection = g.gPlayoutSystem->DataPath(IPlayoutSystem::pdpServer);
        const QString name = list ? list->ChooseDatabase(IStationDatabaseLocator::KindStation, folder, connection, false, QString())
                                  : QString();
        if (name.isEmpty())
            return false;
        Waiting(true);
        auto opened = g.gPlayoutSystem->NewStationDatabase();
        // No database object counts as -1, so it fails the same test as an Open that returns
        // anything but 0.
        const qint32 result = opened ? opened->Open(folder, connection, name, 3) : -1;
        Waiting(false);
        if (result != 0)
            return false;
        db = opened;
        // Handed over straight after a good open, so each return below closes it.
        owned.Take(opened);
    }
    auto settings = db->Settings();
    if (!settings)
        return false;
    if (settings->AdvertsLogsDirectory().isEmpty()) {
        if (Tools4_Common::CurrentUserHasRight(Tools4_Common::StationDatabaseSettingsRights)) {
            const int answer = platform::Ui().MsgBox(
                QStringLiteral("You must enter a Path for the Advert Logs in Station Database Settings before you can "
                               "create Reconciliation files\n\nDo you want to do this now?"),
                platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2, QString());
            if (answer != platform::vbYes)
                return false;
            if (Editor())
                Editor()(*db);
        } else {
            platform::Ui().MsgBox(QStringLiteral("You must ask an Administrator to enter a Path for the Advert Logs in "
                                                 "Station Database Settings before you can create Reconciliation files"),
                                  platform::vbExclamation, QString());
            return false;
        }
        // Read again, since the editor may be unset or may have been closed with the path still
        // empty.
        if (settings->AdvertsLogsDirectory().isEmpty())
            return false;
    }
    const QString folder = settings->AdvertsLogsDirectory();
    Waiting(true);
    if (!rows.empty()) {
        // The result of mkpath is not used; the second isDir test decides, and it also catches a
        // path that is taken by a file.
        if (!QFileInfo(folder).isDir())
            QDir().mkpath(folder);
        if (!QFileInfo(folder).isDir()) {
            Waiting(false);
            platform::Ui().MsgBox("The location to create the REC files in could not be found.\n\nThe path was: " + folder,
                                  platform::vbExclamation, QString());
            return false;
        }
        const std::vector<DayLines> days = GroupByDay(rows, settings->AdvertItemType());
        QString failed;
        if (!WriteDayFiles(days, [&](qint32 day) { return db->AdvertLogFileName(day, 1); }, &failed)) {
            Waiting(false);
            // The days before stay written; this one kept its old file.
            ReportError("opening the Advert Log Rec File '" + failed + "'", 75, false);
            return false;
        }
    }
    platform::Ui().MsgBox("Your reconciliation file(s) have been generated in '" + settings->AdvertsLogsDirectory() + "'",
                          platform::vbInformation, QString());
    Waiting(false);
    return true;
}

} // namespace ReconciliationFN
