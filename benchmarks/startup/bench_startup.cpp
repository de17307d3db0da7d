// The program's start-up to its main window (offscreen, "/QUIT" as an operator's job would
// end it) beside a bare Qt main window started the same way, taken in turn so both see the
// same load: the median of each and their ratio. Goal: the program within 3 times the bare
// window. The program runs on a data root of its own holding one empty station database.
//
//   bench_startup [runs=7]
#include "benchmarks/scheduling/BenchStation.h"
#include "platform/base/DataRoot.h"
#include "platform/playout/LocalPlayoutSystem.h"
#include "platform/registry/SettingsStore.h"
#include "platform/stationdb/StationDatabaseList.h"
#include "platform/ui/UiService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double kGoal = 3.0;

// One start of the program, in seconds; negative when it failed.
double runOnce(const QString& program, const QStringList& args, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished(5000);
        return -1;
    }
    const double seconds = t.nsecsElapsed() / 1e9;
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 ? seconds : -1;
}

struct Spread {
    double min = 0, median = 0, max = 0;
};

Spread spread(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    platform::InstallUi(std::make_shared<platform::SilentUiService>());
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const QString bin = QCoreApplication::applicationDirPath();
    const QString program = bin + "/CorvaneBreakfill4";
    const QString bare = bin + "/bench_bare_window";
    for (const QString& p : {program, bare}) {
        if (!QFile::exists(p)) {
            std::fprintf(stderr, "build %s first\n", qPrintable(p));
            return 2;
        }
    }

    // A data root with the OS account allowed everything and one empty station database.
    QTemporaryDir root;
    qputenv(platform::DataRoot::EnvironmentVariable, root.path().toUtf8());
    platform::DataRoot::Reset();
    platform::SettingsStore::ResetInstance();
    {
        if (!bench::AllowOperatingSystemUser())
            return 2;
        platform::StationDatabaseLocator locator;
        if (locator.CreateDatabase("Studio", "Start-up benchmark", IStationDatabaseLocator::KindStation,
                                   platform::LocalPlayoutSystem::DefaultDataPath(IPlayoutSystem::pdpStationDatabases),
                                   QString()) != 0) {
            std::fprintf(stderr, "cannot create the station database: %s\n", qPrintable(locator.LastError()));
            return 2;
        }
    }
    platform::SettingsStore::ResetInstance();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("BREAKFILL_DATA_ROOT", root.path());
    env.insert("BREAKFILL_AUDIO_OUTPUT", "none");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_QPA_OFFSCREEN_NO_GLX", "1");
    const QStringList args = {"/QUIT", "/NOPREVCHECK", "/DATABASE=Studio"};

    // One start of each first, untimed, so both find their files in the page cache.
    if (runOnce(program, args, env) < 0 || runOnce(bare, {}, env) < 0) {
        std::fprintf(stderr, "the program or the bare window did not start and end cleanly\n");
        return 2;
    }
    std::vector<double> ours, theirs;
    for (int i = 0; i < runs; ++i) {
        const double a = runOnce(program, args, env);
        const double b = runOnce(bare, {}, env);
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "a start failed\n");
            return 2;
        }
        ours.push_back(a);
        theirs.push_back(b);
    }
    const Spread o = spread(ours), t = spread(theirs);
    const double ratio = o.median / t.median;
    std::printf("bare Qt main window: median %.3f s (min %.3f, max %.3f) of %d\n", t.median, t.min, t.max, runs);
    std::printf("program to its main window: median %.3f s (min %.3f, max %.3f) of %d\n", o.median, o.min, o.max, runs);
    std::printf("start-up ratio, program / bare window: %.1f (goal: %.0f or less, %s)\n", ratio, kGoal,
                ratio <= kGoal ? "met" : "MISSED");
    return ratio <= kGoal ? 0 : 1;
}
