// A year of plays (200,000 over 365 days, 2,000 carts with copyright details) gathered by
// the copyright report, made into one row a play and written as a UK PPL return, timed
// against only reading the same days' play logs. Prints both times and their ratio; fails
// when gathering and export take 5 s or more.
//
//   bench_copyright_report [plays=200000]
#include "breakfill/playlog_reports/copyright/cCopyrightReport.h"
#include "platform/base/DataRoot.h"
#include "platform/playout/IHardDiskItem.h"
#include "platform/playout/LocalPlayoutSystem.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Notes when the gathering hands over to the rows.
class PhaseClock : public iCopyrightReportView {
public:
    // Keeps a reference to the caller's timer, not a copy, so the timer must outlive this object
    // and a restart of it also moves the zero that Gathered counts from.
    explicit PhaseClock(const QElapsedTimer& t) : mTimer(t) {}
    void DisplayStarted() override { Gathered = mTimer.nsecsElapsed() / 1e9; }
    // Seconds on the shared timer at the last DisplayStarted; stays 0 if the report never calls
    // it.
    double Gathered = 0;

private:
    const QElapsedTimer& mTimer;
};

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this has to be set before
    // that line.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root;
    qputenv(platform::DataRoot::EnvironmentVariable, root.path().toUtf8());
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    platform::InstallUi(std::make_shared<platform::SilentUiService>());
    const int plays = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200000;
    const int days = 365;
    const int carts = 2000;
    const qint32 firstDay = cTimeFunctions::DayFromDate(QDate(2025, 1, 6));

    auto system = std::make_shared<platform::LocalPlayoutSystem>(true);
    if (system->OpenSystem("Profile1", 0) == 0) {
        std::fprintf(stderr, "cannot open the playout system\n");
        return 1;
    }
    auto audio = system->PlayoutSystemAudio();
    system->AddComputer("Studio A", "on air");
    system->AddComputer("Studio B", "");
    for (int c = 1; c <= carts; ++c) {
        IHardDiskItem item;
        item.SetItemTitle(QString("Song %1").arg(c));
        // The comma inside the performer's name puts the CSV separator into the data, so the
        // export has to cope with it.
        item.SetPerformer(QString("Artist %1, and band").arg(c % 300));
        item.SetComposer(QString("Composer %1").arg(c % 500));
        item.SetPublisher("Publisher");
        item.SetRecordLabel("Label");
        item.SetRecordNumber(QString("CAT%1").arg(c));
        // Every tenth cart goes without an ISRC. The number is padded to seven digits: cart 7 gets
        // GBAAA0000007.
        if (c % 10)
            item.SetISRC(QString("GBAAA%1").arg(c, 7, 10, QChar('0')));
        item.SetCopyrightCode(c % 3 ? "D" : "C");
        item.SetLength(150 + c % 90);
        qint32 result = 0;
        audio->SaveItem(QString::number(c), item, 0, result);
    }
    // The play logs, written as the playout system writes them.
    {
        // The writer lives only in this block, so it is gone before the reading is timed.
        auto writer = system->NewPlayLogReader();
        const int perDay = plays / days;
        int left = plays;
        for (int d = 0; d < days && left > 0; ++d) {
            // The last day takes whatever the whole-number division left over: 200,000 plays give
            // 547 a day for 364 days and 892 on the last. With fewer plays than days perDay is 0
            // and the last day gets them all.
            const int today = d == days - 1 ? left : std::min(perDay, left);
            for (int i = 0; i < today; ++i) {
                IPlayLogEntry e;
                // 104729 shares no factor with the 2,000 carts, so a cart comes back within a day
                // only after 2,000 plays. Day 1, play 1 gives 112648 % 2000 + 1, cart 649.
                e.SetCartReference(QString::number(1 + (d * 7919 + i * 104729) % carts));
                e.SetPlayDate(firstDay + d);
                // Spreads the day's plays evenly from midnight to just under 86,000 s, so none
                // reaches the next day: 547 plays lie about 157 s apart.
                e.SetPlayTime(static_cast<float>(i * 86000.0 / today));
                e.SetPlayedLength(180.0f);
                e.SetLocationNumber(1 + i % 2);
                e.SetPlayFlags(IPlayLogEntry::plfOnAir);
                writer->AppendPlay(e);
            }
            left -= today;
        }
    }

    QElapsedTimer t;
    t.start();
    qint64 read = 0;
    for (int d = 0; d < days; ++d) {
        std::vector<IPlayLogEntryPtr> entries;
        read += system->NewPlayLogReader()->Entries({firstDay + d, 0}, {firstDay + d, 86399.99f}, QString(), entries);
    }
    const double readSeconds = t.nsecsElapsed() / 1e9;

    // Everything from here to totalSeconds is measured from this one start, so gatherSeconds is
    // contained in totalSeconds.
    t.restart();
    cCopyrightReport report(system, audio);
    PhaseClock clock(t);
    // Must come before UpdateDisplay, or the clock would miss the call and print 0 for the
    // gathering.
    report.SetView(&clock);
    report.Model.SetLegacySettings(QString(), true);
    report.Model.SetDateRange({firstDay, 0}, {firstDay + days - 1, 86399.99f});
    report.UpdateDisplay();
    const double gatherSeconds = t.nsecsElapsed() / 1e9;
    // Sized only after UpdateDisplay has filled the rows; the identity order exports them as they
    // were gathered.
    std::vector<size_t> order(report.Rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const QString out = root.path() + "/ppl.csv";
    if (!report.ExportToCSV("UKPPL", out, true, order, {})) {
        std::fprintf(stderr, "the export failed\n");
        return 1;
    }
    const double totalSeconds = t.nsecsElapsed() / 1e9;
    std::printf("plays read: %lld, rows: %zu, return: %lld bytes\n", static_cast<long long>(read), report.Rows.size(),
                static_cast<long long>(QFile(out).size()));
    std::printf("reading the play logs only: %.3f s\n", readSeconds);
    std::printf("gathering: %.3f s, ", clock.Gathered);
    std::printf("gathering and rows: %.3f s, with the UK PPL export: %.3f s (ratio %.2f to reading)\n", gatherSeconds,
                totalSeconds, totalSeconds / std::max(readSeconds, 1e-9));
    // Compared with the plays read back, not the number asked for, so a play lost by the report
    // cannot pass as a fast run.
    if (static_cast<qint64>(report.Rows.size()) != read) {
        std::fprintf(stderr, "rows and plays differ\n");
        return 1;
    }
    // 2 means too slow; 1 is kept for a failed setup, a failed export or differing counts.
    return totalSeconds < 5.0 ? 0 : 2;
}
