// Searches an audiowall of 100,000 carts on the worker and times the first page of finds
// (the 20 rows a results list shows) and the whole search, beside one pass that reads every cart's item, in the
// same run. Targets: first page within 100 ms; the whole search a few times the pass.
// Usage: bench_audiowall_search [cart count]
#include "core/audiowall/AudiowallSearch.h"
#include "platform/base/DataRoot.h"
#include "platform/playout/SqlitePlayoutSystemAudio.h"
#include "platform/ui/UiService.h"
#include "tests/core/audiowall/fixtures/CartStoreFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kPageRows = 20;

struct Timing {
    // Stays -1 when a search ends with fewer than 20 finds, which the caller counts as a missed
    // target.
    double firstPageMs = -1, allMs = 0;
    int found = 0;
};

// Runs one search to its end: the worker's signals fill in the timing while the event loop here
// holds the function open, and Finished, with or without an error, ends the loop.
Timing timeSearch(platform::SqlitePlayoutSystemAudio& wall, const tySearchChoices& choices, bool fast)
{
    Timing t;
    cAudiowallSearchWorker worker;
    QEventLoop loop;
    QElapsedTimer clock;
    QObject::connect(&worker, &cAudiowallSearchWorker::Found, [&](const cAudiowallSearchWorker::Items& items) {
        t.found += static_cast<int>(items.size());
        // Finds arrive in batches, so the time is that of the batch that reaches 20: with batches
        // of 8, the third. The test for a negative value keeps later batches from overwriting it.
        if (t.firstPageMs < 0 && t.found >= kPageRows)
            t.firstPageMs = clock.nsecsElapsed() / 1e6;
    });
    QObject::connect(&worker, &cAudiowallSearchWorker::Finished, [&](bool, const QString& error) {
        t.allMs = clock.nsecsElapsed() / 1e6;
        if (!error.isEmpty())
            std::fprintf(stderr, "search failed: %s\n", qPrintable(error));
        loop.quit();
    });
    // Started before the criteria are built, so that work counts towards both times.
    clock.start();
    worker.Start(cAudiowallSearchWorker::OpenerFor(wall), AudiowallSearch::BuildCriteria(wall, choices), fast);
    loop.exec();
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(100, atoi(argv[1])) : 100000;
    QTemporaryDir dir;
    // Set before the UI service and the audiowall are made, so that a data root looked up by them
    // lies in the temporary folder.
    qputenv(platform::DataRoot::EnvironmentVariable, dir.filePath("root").toUtf8());
    platform::InstallUi(std::make_shared<platform::SilentUiService>());
    const QString folder = dir.filePath("wall");
    {
        // This audiowall lives only for the block, so it is gone before the same folder is filled.
        // 100,000 carts give a highest cart of 101000.
        platform::SqlitePlayoutSystemAudio wall(folder);
        wall.Open();
        wall.AudiowallSettings().SetHighestCart(QString::number(count + 1000));
        wall.SaveAudiowallSettings();
    }
    std::printf("Filling an audiowall of %d carts...\n", count);
    const bool filled = bftest::FillCartStore(folder, count, [](int n) {
        IHardDiskItem item;
        item.SetItemTitle("Title " + QString::number(n));
        // One cart in seven matches the "robert" searches: 14 is by Robert Jones, 15 by Artist 15.
        item.SetItemArtist(1, n % 7 == 0 ? "Robert Jones" : "Artist " + QString::number(n % 97));
        item.SetItemDescription(1, "Description of cart " + QString::number(n));
        item.SetItemNotes(n % 100 == 42 ? "read live" : "");
        // Lengths run from 30 to 329, and the extro set below is always 30 less: cart 42 has 72
        // and 42.
        item.SetLength(30 + n % 300);
        item.SetExtro(1, static_cast<float>(n % 300));
        item.SetItemEndType(n % 3 ? 1 : 2);
        return item;
    });
    platform::SqlitePlayoutSystemAudio wall(folder);
    if (!filled || !wall.Open()) {
        std::fprintf(stderr, "the audiowall could not be made\n");
        return 1;
    }

    // One pass over the cart table: every cart's item read once.
    QElapsedTimer clock;
    // The yardstick for the searches: it includes listing the used carts, and counts only those
    // whose item came back.
    clock.start();
    int read = 0;
    for (const QString& cart : wall.UsedCarts(wall.FirstCart(), wall.LastCart()))
        read += wall.HardDiskItem(cart, 3) ? 1 : 0;
    const double passMs = clock.nsecsElapsed() / 1e6;
    std::printf("one pass over %d carts: %.1f ms\n", read, passMs);

    struct Case {
        const char* name;
        tySearchChoices choices;
        bool fast;
    };
    tySearchChoices all;
    tySearchChoices artist;
    artist.SearchBoxText = "robert";
    // Copied from the artist search, so the text "robert" still applies beside the notes and time
    // choices.
    tySearchChoices rules = artist;
    rules.SearchNotes = true;
    rules.TimeEnabled = true;
    rules.TimeText = "00:02:00";
    rules.Tolerance = tsf30Seconds;
    // The last field picks the walk (false) or the engine (true); the search with notes and time
    // is timed as a walk only.
    const Case cases[] = {{"all audio, walk", all, false},       {"all audio, engine", all, true},
                          {"artist text, walk", artist, false},  {"artist text, engine", artist, true},
                          {"text, notes and time, walk", rules, false}};
    bool met = true;
    for (const Case& c : cases) {
        const Timing t = timeSearch(wall, c.choices, c.fast);
        const double ratio = t.allMs / passMs;
        // The lower bound matters: a first page that never filled is -1 and would otherwise pass
        // as under 100 ms. With a pass of 400 ms, a search of 1000 ms is 2.5 passes and meets the
        // limit, while 1300 ms is 3.25 and misses it.
        const bool ok = t.firstPageMs >= 0 && t.firstPageMs <= 100 && ratio <= 3;
        // Combined after the search has run, so a miss does not stop the later cases from being
        // timed and printed.
        met = met && ok;
        std::printf("%-28s found %6d  first page %7.1f ms  all %8.1f ms  = %.2f x the pass  %s\n", c.name, t.found,
                    t.firstPageMs, t.allMs, ratio, ok ? "met" : "MISSED");
    }
    std::printf("%s\n", met ? "targets met" : "targets missed");
    // 2 tells missed targets apart from 1, an audiowall that could not be made.
    return met ? 0 : 2;
}
