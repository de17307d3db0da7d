// Times the real program over a sample log on a SQLite station database: "/SCHEDULE" with
// both ends given (scheduling, day files, push, hour marks), then the preset range and the
// schedule window's log summary of that log in this process.
//
//   bench_push_run [days=7] [sqlite|postgresql] [program=CorvaneBreakfill4 beside this one]
//
// PostgreSQL runs on a private server of its own (as the tests do).
#include "breakfill/adverts/cAdvert.h"
#include "breakfill/adverts/cAdvertDatabase.h"
#include "breakfill/scheduling/ScheduleRun.h"
#include "breakfill/scheduling/ScheduledLogFN.h"
#include "services/Globals.h"
#include "platform/base/DataRoot.h"
#include "platform/directory/SqliteDirectory.h"
#include "platform/playout/LocalPlayoutSystem.h"
#include "platform/registry/SettingsStore.h"
#include "platform/stationdb/StationDatabaseList.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/tools/SampleWeek.h"
#include "platform/ui/UiService.h"
#include "tests/support/PgTestServer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

using namespace ScheduledLogFN;

namespace {

// Connection text of the PostgreSQL server. It stays empty for SQLite, and must be set before the
// first openStation, which passes it on.
QString gServer;

// Opens the playout system and then the station database into Globals, where the rest of the
// program looks for them. It runs twice: once to fill the station and again to read what the
// program left there. True only when the advert database opened and a station database is in
// place; after a failure there, Globals keeps what was already set.
bool openStation(const QString& folder)
{
    auto playout = std::make_shared<platform::LocalPlayoutSystem>(true);
    if (playout->OpenSystem("Profile1", 0) == 0)
        return false;
    Globals().gPlayoutSystem = playout;
    Globals().gAdvertDatabase = std::make_shared<cAdvertDatabase>();
    return Globals().gAdvertDatabase->OpenAdvertDatabase(folder, gServer, "Studio") && Globals().gStationDatabase;
}

void closeStation()
{
    // The database is closed explicitly while Globals still holds it; the check lets this run when
    // nothing was opened.
    if (Globals().gAdvertDatabase)
        Globals().gAdvertDatabase->CloseAdvertDatabase();
    ResetGlobals();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root;
    // Setting BENCH_KEEP_ROOT to anything not empty leaves the data folder on disk for a look
    // afterwards.
    root.setAutoRemove(qEnvironmentVariableIsEmpty("BENCH_KEEP_ROOT"));
    // Set in this process's own environment, which the started program later receives as a copy,
    // so both work on the same data root.
    qputenv(platform::DataRoot::EnvironmentVariable, root.path().toUtf8());
    QApplication app(argc, argv);
    platform::InstallUi(std::make_shared<platform::SilentUiService>());
    const int days = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const bool server = argc > 2 && QString::fromLocal8Bit(argv[2]).compare("postgresql", Qt::CaseInsensitive) == 0;
    const QString program = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QCoreApplication::applicationDirPath() + "/CorvaneBreakfill4";
    if (server) {
        bftest::PgTestServer& pg = bftest::PgTestServer::Shared();
        if (!pg.Available()) {
            std::fprintf(stderr, "no PostgreSQL server: %s\n", qPrintable(pg.SkipReason()));
            return 1;
        }
        gServer = pg.ConnectionText("bench_");
        // The program's command line names only the database and carries no connection text, so
        // the text is stored as a setting as well.
        platform::SettingsStore::Instance().SetString(platform::Hive::LocalMachine, platform::LocalPlayoutSystem::SettingsKey,
                                                      QString("DataPath%1").arg(IPlayoutSystem::pdpServer), gServer);
    }
    const QDate first(2024, 5, 6);
    // The last day is included: 7 days from 6 May end on 12 May.
    const QDate last = first.addDays(days - 1);

    platform::SqliteDirectory dir(platform::SqliteDirectory::DefaultFolder());
    if (dir.Open(true) != 0)
        return 1;
    auto e = dir.NewEntry();
    // The operating system user gets an entry with all rights before the program is started under
    // that same user.
    e->SetLoginName(dir.OperatingSystemUser());
    e->UserRights() = IUserRights(IUserRights::urAll);
    dir.SaveEntry(0, *e);
    dir.Close();

    const QString folder = server ? QString() : platform::LocalPlayoutSystem::DefaultDataPath(IPlayoutSystem::pdpStationDatabases);
    platform::StationDatabaseLocator locator;
    // The station is opened only when creating it returned 0, since || stops at the first failure.
    if (locator.CreateDatabase("Studio", "Benchmark", IStationDatabaseLocator::KindStation, folder, gServer) != 0 || !openStation(folder)) {
        std::fprintf(stderr, "cannot make the station database\n");
        return 1;
    }
    QElapsedTimer t;
    t.start();
    IStationDatabase& db = *Globals().gStationDatabase;
    // Filled in pieces of at most 31 days: 40 days become one call for 31 and one for 9, the
    // second starting 31 days after the first date.
    for (int d = 0; d < days; d += 31) {
        const auto r = platform::SampleWeek::Fill(db, *Globals().gPlayoutSystem->PlayoutSystemAudio(), first.addDays(d), std::min(31, days - d));
        if (!r.ok) {
            std::fprintf(stderr, "cannot fill the log: %s\n", qPrintable(r.error));
            return 1;
        }
    }
    // Four adverts an hour, two in one hard collision group.
    const std::pair<const char*, const char*> adverts[] = {{"Alpha Motors", "1"}, {"Beta Cars", "1"}, {"Gamma Bakery", "2"}};
    for (const auto& [title, plays] : adverts) {
        cAdvert a;
        a.SetItemTitle(title);
        a.SetCategory(1);
        a.SetStartDate(DayOf(first));
        // The end is 23:59:59 on the last day, so that day's late hours still fall inside the
        // advert's run.
        a.SetEndDate(DayOf(last) + 86399.0 / 86400.0);
        // Asks for the plays in all 168 hours of the week. The three adverts' 1, 1 and 2 plays
        // make the four an hour.
        for (int wd = 1; wd <= 7; ++wd)
            for (int h = 0; h < 24; ++h)
                a.SetRequestedPlays(wd, h, plays);
        a.SetCollisions(1, QString(title) == "Gamma Bakery" ? 0 : 2);
        Globals().gAdvertDatabase->SaveAdvert(&a);
    }
    // This process lets go of the station before another process schedules on it; openStation
    // takes it up again after the run.
    closeStation();
    std::printf("%d days of log and 3 adverts set up in %.2f s\n", days, t.elapsed() / 1000.0);

    const QString screen = root.path() + "/screen.json";
    QFile f(screen);
    f.open(QIODevice::WriteOnly);
    f.write(R"({"screens":[{"name":"t","x":0,"y":0,"width":1280,"height":1024,"logicalDpi":96,"logicalDpiX":96,"logicalDpiY":96}]})");
    // Closing writes out the buffered text, which has to be on disk before the program reads it as
    // its screen configuration.
    f.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("BREAKFILL_AUDIO_OUTPUT", "none");
    env.insert("QT_QPA_OFFSCREEN_NO_GLX", "1");
    // Replaces the plain "offscreen" copied from this process, so the program gets the one 1280 by
    // 1024 screen described in the file.
    env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + screen);
    QProcess p;
    p.setProcessEnvironment(env);
    // Restarted right before the launch, so the measured time includes the program's own start and
    // exit.
    t.restart();
    p.start(program, {"/SCHEDULE", "/start=" + first.toString(Qt::ISODate), "/end=" + last.toString(Qt::ISODate),
                      "/SILENT", "/QUIT", "/NOPREVCHECK", "/DATABASE=Studio"});
    // -1 waits without a time limit. A program that could not be started also ends up here; a
    // nonzero exit code does not, and is printed and returned at the end instead.
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit) {
        std::fprintf(stderr, "the program did not finish\n");
        return 1;
    }
    const double runSeconds = t.elapsed() / 1000.0;

    if (!openStation(folder))
        return 1;
    IStationDatabase& reopened = *Globals().gStationDatabase;
    int marked = 0;
    for (int d = 0; d < days; ++d)
        for (int h = 0; h < 24; ++h) {
            // An hour is addressed by its day and its first second: hour 23 is 82,800.
            const tyDateTime hour{DayOf(first.addDays(d)), static_cast<float>(h * 3600)};
            auto start = reopened.HourStartItem(reopened.HourReference(ToSerial(hour)));
            // The conditional covers the whole && expression, so an hour counts once when its
            // start item exists and carries the flag, and a missing start item counts as not
            // pushed.
            marked += start && (start->ItemStatus() & IScheduledLogItem::StatusHourHasAdverts) ? 1 : 0;
        }
    std::printf("%s program: exit status %d, %d of %d hours pushed, %.2f s (%.3f s a day)\n", server ? "PostgreSQL" : "SQLite", p.exitCode(), marked,
                days * 24, runSeconds, runSeconds / days);
    // Half the log pushed, so the preset range lies in its middle.
    reopened.RemoveScheduledAdverts(DayOf(first.addDays(days / 2)), DayOf(last) + 1);
    tyDateTime s{}, end{};
    t.restart();
    // Fills s and end from the log as it now stands: with 7 days, days / 2 is 3, so the adverts
    // were removed from the fourth day on.
    ScheduleRun::DefaultRange(reopened, s, end);
    const double range = t.elapsed() / 1000.0;
    t.restart();
    ScheduleRun::ReadLogDetails(reopened, nullptr);
    std::printf("preset range %s to %s in %.3f s; log summary in %.3f s\n", qPrintable(DateTimeText(s)),
                qPrintable(DateTimeText(end)), range, t.elapsed() / 1000.0);
    // The databases are closed while the server is still up; stopping it first would cut their
    // connections.
    closeStation();
    if (server)
        bftest::PgTestServer::Shared().Stop();
    // The program's own exit code becomes the result, even when fewer hours were pushed than
    // expected.
    return p.exitCode();
}
