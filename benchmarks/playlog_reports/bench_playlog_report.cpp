// Writes a year of play logs (1,000,000 plays by default over 365 days, four computers, 400
// carts), then times the play-logs report gathering and listing them in its window, and
// times only reading the same play-log files. Prints both times and their ratio, and the
// process's resident memory: its peak while the report runs, and what is left once the
// report's window is closed, each against its goal.
//
//   bench_playlog_report [plays=1000000] [days=365]
#include "breakfill/playlog_reports/frmPlayLogsReport.h"
#include "services/Globals.h"
#include "platform/base/DataRoot.h"
#include "platform/playout/IHardDiskItem.h"
#include "platform/playout/LocalPlayoutSystem.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>

namespace {

// A figure of /proc/self/status in megabytes ("VmRSS", "VmHWM"); -1 when it cannot be read.
double statusMegabytes(const char* name)
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(name) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// The peak is counted again from here on (where the kernel allows it).
bool resetPeak()
{
    QFile f("/proc/self/clear_refs");
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

constexpr double kPeakGoalMegabytes = 400;
constexpr double kLeftGoalMegabytes = 50;
constexpr double kTimeGoalSeconds = 12;

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root;
    qputenv(platform::DataRoot::EnvironmentVariable, root.path().toUtf8());
    QApplication app(argc, argv);
    platform::InstallUi(std::make_shared<platform::SilentUiService>());
    const int plays = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000000;
    const int days = argc > 2 ? std::max(1, std::atoi(argv[2])) : 365;
    const qint32 firstDay = cTimeFunctions::DayFromDate(QDate(2025, 1, 6));

    auto system = std::make_shared<platform::LocalPlayoutSystem>(false);
    if (system->OpenSystem("Profile1", 65535, true, true) == 0) {
        std::fprintf(stderr, "cannot open the playout system: %s\n", qPrintable(system->LastError()));
        return 1;
    }
    for (int c = 1; c <= 4; ++c)
        system->AddComputer(QString("Studio %1").arg(c), QString());
    auto audio = system->PlayoutSystemAudio();
    for (int c = 1; c <= 400; ++c) {
        IHardDiskItem item;
        item.SetItemTitle(QString("Cart %1").arg(c));
        item.SetItemArtist(1, QString("Artist %1").arg(c % 37));
        item.SetLength(30 + c % 200);
        qint32 result = 0;
        audio->SaveItem(QString::number(c), item, 0, result);
    }
    Globals().gPlayoutSystem = system;
    Globals().gPlayoutSystemAudio = audio;

    QElapsedTimer t;
    t.start();
    auto writer = system->NewPlayLogReader();
    for (int i = 0; i < plays; ++i) {
        IPlayLogEntry e;
        e.SetPlayDate(firstDay + int(qint64(i) * days / plays));
        e.SetPlayTime(float((qint64(i) * 86400 * days / plays) % 86400));
        e.SetCartReference(QString::number(1 + (i * 7919) % 400));
        e.SetPlayedLength(float(25 + i % 200));
        e.SetLogin(QString("user%1").arg(i % 9));
        e.SetLocationNumber(1 + i % 4);
        e.SetComputer(QString("PC%1").arg(1 + i % 4));
        e.SetPlayerNumber(1 + i % 6);
        e.SetPlayReference(QString("R%1").arg(i));
        e.SetLogReference(i % 3 ? 1024.0 + i : 0);
        e.SetHardwareLines(QString(QChar(1 + i % 200)));
        e.SetPlayFlags(i % 5 ? 9 : 25);
        writer->AppendPlay(e);
    }
    std::printf("wrote %d plays over %d days in %.2f s\n", plays, days, t.elapsed() / 1000.0);

    // Reading alone: every play-log file of the period, whole.
    const QStringList files = writer->PlayLogFiles(firstDay, firstDay + days - 1);
    t.restart();
    qint64 bytes = 0;
    for (const QString& f : files) {
        QFile file(f);
        if (file.open(QIODevice::ReadOnly))
            bytes += file.readAll().size();
    }
    const double readSeconds = t.nsecsElapsed() / 1e9;
    // The play-log reader alone, a day at a time as the report asks.
    t.restart();
    qint64 parsed = 0;
    std::vector<IPlayLogEntryPtr> entries;
    for (int d = 0; d < days; ++d)
        parsed += system->NewPlayLogReader()->Entries({firstDay + d, 0}, {firstDay + d, 86399.9921875f}, QString(), entries);
    const double parseSeconds = t.nsecsElapsed() / 1e9;
    entries.clear();

    // Where the process stands before the report's window opens.
    QApplication::processEvents();
    const double startMegabytes = statusMegabytes("VmRSS");
    const bool peakFromHere = resetPeak();

    auto* w = new frmPlayLogsReport();
    w->SetSettings(QString("PlayedStartD=\"%1\" PlayedStartT=\"00:00:00\" PlayedEndD=\"%2\" PlayedEndT=\"23:59:59\"")
                       .arg(firstDay)
                       .arg(firstDay + days - 1));
    w->show();
    t.restart();
    w->UpdateDisplay();
    const double reportSeconds = t.nsecsElapsed() / 1e9;
    const int rows = w->lvwHDItems->topLevelItemCount();

    const double peakMegabytes = statusMegabytes("VmHWM");
    // Closed as a user closes it: the window goes, and with it every row.
    QPointer<frmPlayLogsReport> open(w);
    w->close();
    for (int i = 0; i < 10 && open; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    const bool closed = !open;
    if (!closed)
        delete w;
    const double leftMegabytes = statusMegabytes("VmRSS") - startMegabytes;

    std::printf("read %lld files (%lld bytes) in %.3f s\n", static_cast<long long>(files.size()),
                static_cast<long long>(bytes), readSeconds);
    std::printf("the reader gave %lld plays in %.2f s\n", static_cast<long long>(parsed), parseSeconds);
    std::printf("report gathered and listed %d rows in %.2f s (goal %.0f s: %s)\n", rows, reportSeconds,
                kTimeGoalSeconds, reportSeconds <= kTimeGoalSeconds ? "met" : "NOT met");
    std::printf("ratio report / reading the files: %.1f; report / the reader alone: %.1f\n",
                readSeconds > 0 ? reportSeconds / readSeconds : 0.0, parseSeconds > 0 ? reportSeconds / parseSeconds : 0.0);
    const bool peakMet = peakMegabytes >= 0 && peakMegabytes <= kPeakGoalMegabytes;
    const bool leftMet = closed && leftMegabytes <= kLeftGoalMegabytes;
    std::printf("resident memory before the report: %.0f MB\n", startMegabytes);
    std::printf("peak resident memory %s: %.0f MB (goal at most %.0f MB: %s)\n",
                peakFromHere ? "while the report ran" : "of the whole process", peakMegabytes, kPeakGoalMegabytes,
                peakMet ? "met" : "NOT met");
    std::printf("after its window was closed%s: %+.0f MB against before the report (goal within %.0f MB: %s)\n",
                closed ? "" : " (it was not deleted by closing)", leftMegabytes, kLeftGoalMegabytes,
                leftMet ? "met" : "NOT met");
    ResetGlobals();
    return rows == plays && reportSeconds <= kTimeGoalSeconds && peakMet && leftMet ? 0 : 2;
}
