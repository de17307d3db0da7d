/*
 * Runs searches in an audiowall search pane and checks the rows, captions and status it shows. A
 * test fills a cart store in a temporary folder, opens it, hands it to the pane and starts a
 * search. StartSearching only tells whether a search began; rows and failures are read after Ended
 * has come in through the event loop. The store is declared ahead of the pane, so it outlives the
 * pane that points to it.
 */
#include "core/audiowall/SearchAudiowallPane.h"
#include "platform/playout/SqlitePlayoutSystemAudio.h"
#include "tests/core/audiowall/fixtures/CartStoreFixture.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

using platform::SqlitePlayoutSystemAudio;

namespace {

// FillCartStore is handed this function to make its carts; cart 2 gets "Title 2", so a test can
// work out the matching cart numbers.
IHardDiskItem Titled(int n)
{
    IHardDiskItem item;
    item.SetItemTitle("Title " + QString::number(n));
    item.SetLength(30);
    return item;
}

} // namespace

TEST(SearchPane, ASearchShowsRowsAndEndsIdle)
{
    bftest::TempDataRoot root;
    ASSERT_TRUE(bftest::FillCartStore(root.File("wall"), 300, Titled));
    SqlitePlayoutSystemAudio store(root.File("wall"));
    ASSERT_TRUE(store.Open());
    cSearchAudiowallPane pane;
    pane.SetPlayoutSystemAudio(&store);
    pane.SetUseFastSearch(false); // the walk matches the whole text; the engine each word
    QSignalSpy ended(&pane, &cSearchAudiowallPane::Ended);
    tySearchChoices choices;
    choices.SearchBoxText = "Title 2";
    ASSERT_TRUE(pane.StartSearching(choices));
    EXPECT_TRUE(pane.SearchRunning());
    EXPECT_EQ(pane.FindCaption(), "&Stop");
    // wait() counts only signals that arrive while it runs, so Ended has to come from the event
    // loop and not from inside StartSearching.
    ASSERT_TRUE(ended.wait(20000));
    EXPECT_FALSE(pane.SearchRunning());
    EXPECT_EQ(pane.FindCaption(), "&Find");
    // One, ten and a hundred carts make 111. "Title 12" is no hit, because the text "Title 2" does
    // not occur in it.
    ASSERT_EQ(pane.Rows().size(), 111u); // 2, 20-29, 200-299
    EXPECT_EQ(pane.Rows().front().Text, "2");
    EXPECT_EQ(pane.SelectedRow(), 0);

    choices.SearchBoxText = "nothing like it";
    ASSERT_TRUE(pane.StartSearching(choices));
    ASSERT_TRUE(ended.wait(20000));
    // An empty result still fills one row with a message, so the row count alone is not the number
    // of hits.
    ASSERT_EQ(pane.Rows().size(), 1u);
    EXPECT_EQ(pane.Rows().front().SubItems.value(1), "No carts found.");
}

TEST(SearchPane, AFailedSearchEndsTheBusyStateAndShowsTheFailure)
{
    bftest::TempDataRoot root;
    ASSERT_TRUE(bftest::FillCartStore(root.File("wall"), 10, Titled));
    SqlitePlayoutSystemAudio store(root.File("wall"));
    ASSERT_TRUE(store.Open());
    // The worker opens the store again: a store file that is no longer one makes that fail.
    QFile::remove(root.File("wall/Audiowall.db"));
    // The old file was removed first, so this creates a new one; opening the old one for writing
    // would have emptied the file that the store had opened.
    QFile bad(root.File("wall/Audiowall.db"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("this is not a database, only some text that fills the first page of it...........");
    bad.close();
    cSearchAudiowallPane pane;
    pane.SetPlayoutSystemAudio(&store);
    QSignalSpy ended(&pane, &cSearchAudiowallPane::Ended);
    ASSERT_TRUE(pane.StartSearching({}));
    ASSERT_TRUE(ended.wait(20000));
    EXPECT_FALSE(pane.SearchRunning());
    EXPECT_TRUE(pane.FindEnabled());
    EXPECT_EQ(pane.FindCaption(), "&Find");
    EXPECT_EQ(pane.StatusText(), "The search failed");
    ASSERT_EQ(root.Ui().Messages().size(), 1);
    EXPECT_TRUE(root.Ui().Messages()[0].startsWith("There was a problem searching the audiowall"));
}

TEST(SearchPane, ARefusedRangeStartsNothingAndStopLeavesNoEmptyRow)
{
    bftest::TempDataRoot root;
    ASSERT_TRUE(bftest::FillCartStore(root.File("wall"), 3000, Titled));
    SqlitePlayoutSystemAudio store(root.File("wall"));
    ASSERT_TRUE(store.Open());
    cSearchAudiowallPane pane;
    EXPECT_FALSE(pane.StartSearching({})); // no audio object
    pane.SetPlayoutSystemAudio(&store);
    tySearchChoices range;
    range.RangeEnabled = true;
    range.RangeStartText = "50";
    range.RangeEndText = "10";
    EXPECT_FALSE(pane.StartSearching(range));
    EXPECT_FALSE(pane.SearchRunning());
    ASSERT_EQ(root.Ui().Records().size(), 1u);
    EXPECT_EQ(root.Ui().Records()[0].style, platform::vbExclamation);

    QSignalSpy ended(&pane, &cSearchAudiowallPane::Ended);
    tySearchChoices none;
    none.SearchBoxText = "no such title";
    ASSERT_TRUE(pane.StartSearching(none));
    // No events are handled between the start and this call, so the stop comes before Ended is
    // delivered. Find stays disabled until then.
    pane.StopSearching();
    EXPECT_FALSE(pane.FindEnabled());
    ASSERT_TRUE(ended.wait(20000));
    EXPECT_TRUE(pane.FindEnabled());
    // A stopped search adds no "No carts found." row, unlike one that ran to its end, and without
    // rows the selection is -1.
    EXPECT_TRUE(pane.Rows().empty());
    EXPECT_EQ(pane.SelectedRow(), -1);
}

TEST(SearchPane, ProgressNamesTheCartReachedOnEitherPath)
{
    bftest::TempDataRoot root;
    ASSERT_TRUE(bftest::FillCartStore(root.File("wall"), 600, Titled));
    SqlitePlayoutSystemAudio store(root.File("wall"));
    ASSERT_TRUE(store.Open());
    for (const bool fast : {true, false}) {
        cSearchAudiowallPane pane;
        pane.SetPlayoutSystemAudio(&store);
        pane.SetUseFastSearch(fast);
        QStringList statuses;
        QObject::connect(&pane, &cSearchAudiowallPane::ProgressChanged, &pane,
                         [&] { statuses << pane.StatusText(); });
        QSignalSpy ended(&pane, &cSearchAudiowallPane::Ended);
        ASSERT_TRUE(pane.StartSearching({}));
        ASSERT_TRUE(ended.wait(20000));
        ASSERT_FALSE(statuses.isEmpty()) << fast;
        EXPECT_TRUE(statuses.last().startsWith(fast ? "Searching Cart " : "Searching ")) << fast;
        // Empty search text leaves nothing out: the 600 carts come back on both paths.
        EXPECT_EQ(pane.Rows().size(), 600u);
    }
}
