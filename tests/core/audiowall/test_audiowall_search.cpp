/*
 * Checks the audiowall search from the user's choices to the finds, against a store of 10000 carts
 * whose contents follow from the cart number alone. Describe feeds both sides: the suite set-up
 * writes its values into the store and Expected filters the same values, so each store search is
 * compared with a computed list. Run takes one worker from Start to Finished and serves both the
 * walk through the carts and the engine's own search. The tests after the store ones need no
 * filled store and cover failures, range checks, derived criteria, text matching, result rows and
 * drag text.
 */
#include "core/audiowall/AudiowallSearch.h"
#include "platform/playout/SqlitePlayoutSystemAudio.h"
#include "tests/core/audiowall/fixtures/CartStoreFixture.h"
#include "tests/support/TestEnvironment.h"

#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

using namespace AudiowallSearch;
using platform::SqlitePlayoutSystemAudio;

namespace {

constexpr int kCarts = 10000;
// Picked by n modulo 3: cart 3 ends with 1, cart 4 with 2 and cart 5 with 8.
const qint32 kEndings[] = {1, 2, 8};

// Cart n of the fixture store, described once so the tests can work out what must be found.
struct FixtureCart {
    int n;
    QString title, artist, description, notes, performer;
    float extro, length;
    qint32 ending;
};

// The periods differ so that the rules cut across each other; cart 77, for one, has both Robert
// Jones and the Morning Jingle. Ten carts (999, 1999 and so on to 9999) have length -1. Changing a
// period here changes the store and the expected lists together, but not the cart numbers written
// out in the tests.
FixtureCart Describe(int n)
{
    return {n,
            "Title " + QString::number(n),
            n % 7 == 0 ? "Robert Jones" : "Artist " + QString::number(n % 7),
            n % 11 == 0 ? "Morning Jingle" : "Advert",
            n % 100 == 42 ? "read live" : "",
            n % 500 == 0 ? "Zed Performer" : "",
            static_cast<float>(n % 300),
            n % 1000 == 999 ? -1.0f : 30.0f,
            kEndings[n % 3]};
}

class SearchStore : public ::testing::Test {
protected:
    // googletest runs this once per suite, so the store is built for the plain SearchStore tests
    // and again for the parameterised ones. The ASSERTs need the void return type.
    static void SetUpTestSuite()
    {
        sRoot = std::make_unique<bftest::TempDataRoot>();
        ASSERT_TRUE(bftest::FillCartStore(sRoot->File("wall"), kCarts, [](int n) {
            const FixtureCart f = Describe(n);
            IHardDiskItem item;
            item.SetItemTitle(f.title);
            item.SetItemArtist(1, f.artist);
            item.SetItemDescription(1, f.description);
            item.SetItemNotes(f.notes);
            item.SetPerformer(f.performer);
            item.SetExtro(1, f.extro);
            item.SetLength(f.length);
            item.SetItemEndType(f.ending);
            return item;
        }));
        sStore = std::make_unique<SqlitePlayoutSystemAudio>(sRoot->File("wall"));
        ASSERT_TRUE(sStore->Open());
    }
    static void TearDownTestSuite()
    {
        // The store goes before the folder that holds its files.
        sStore.reset();
        sRoot.reset();
    }

    // The carts a finished search found, in the order they came.
    static QStringList Run(const tySearchChoices& choices, bool fast, bool* stopped = nullptr)
    {
        cAudiowallSearchWorker worker;
        QStringList found;
        // Connected without a context object, the lambda runs directly in whichever thread emits
        // Found. The list is returned only after Finished has arrived.
        QObject::connect(&worker, &cAudiowallSearchWorker::Found, [&](const cAudiowallSearchWorker::Items& items) {
            for (const auto& i : items)
                found << i->ItemReference();
        });
        // Made before Start, so that a very quick search cannot finish unseen.
        QSignalSpy finished(&worker, &cAudiowallSearchWorker::Finished);
        // The worker is handed a function that opens a store, not the store itself; the criteria
        // are worked out beforehand from the shared store.
        EXPECT_TRUE(worker.Start(cAudiowallSearchWorker::OpenerFor(*sStore), BuildCriteria(*sStore, choices), fast));
        EXPECT_TRUE(finished.wait(60000));
        EXPECT_EQ(finished.count(), 1);
        // Finished carries two values: whether the search was stopped, and the failure text, which
        // is empty after a normal end.
        EXPECT_EQ(finished.at(0).at(1).toString(), QString());
        if (stopped)
            *stopped = finished.at(0).at(0).toBool();
        return found;
    }

    // The walk skips carts of negative length; the engine's own search does not.
    static QStringList Expected(const std::function<bool(const FixtureCart&)>& want, int first = 1, int last = kCarts,
                                bool skipNegative = true)
    {
        QStringList out;
        for (int n = first; n <= last; ++n) {
            const FixtureCart f = Describe(n);
            if ((f.length >= 0 || !skipNegative) && want(f))
                out << QString::number(n);
        }
        return out;
    }

    static std::unique_ptr<bftest::TempDataRoot> sRoot;
    static std::unique_ptr<SqlitePlayoutSystemAudio> sStore;
};

std::unique_ptr<bftest::TempDataRoot> SearchStore::sRoot;
std::unique_ptr<SqlitePlayoutSystemAudio> SearchStore::sStore;

// One search rule stated twice: set puts it into default choices, and want says which fixture
// carts it must find. The name becomes part of the test's name, so it must be unique and hold only
// letters, digits and underscores.
struct CriterionCase {
    const char* name;
    std::function<void(tySearchChoices&)> set;
    // Need not deal with negative lengths, since Expected drops those carts itself.
    std::function<bool(const FixtureCart&)> want;
    int first = 1, last = kCarts;
};

// Takes WithParamInterface rather than TestWithParam, which would bring in a second Test base
// beside the one from SearchStore.
class SearchCriterion : public SearchStore, public ::testing::WithParamInterface<CriterionCase> {};

} // namespace

// Comparing whole lists catches a missing cart, an extra one, a duplicate and a wrong order alike.
TEST_P(SearchCriterion, WalkFindsExactlyTheMatchingCartsInCartOrder)
{
    tySearchChoices choices;
    GetParam().set(choices);
    EXPECT_EQ(Run(choices, false), Expected(GetParam().want, GetParam().first, GetParam().last));
}

// AllAudio leaves the choices at their defaults and so expects 9990 carts: all 10000 less the ten
// of length -1.
INSTANTIATE_TEST_SUITE_P(
    AudiowallSearch, SearchCriterion,
    ::testing::Values(
        CriterionCase{"AllAudio", [](tySearchChoices&) {}, [](const FixtureCart&) { return true; }},
        CriterionCase{"Title", [](tySearchChoices& c) { c.SearchBoxText = "  title 12  "; },
                      [](const FixtureCart& f) { return f.title.contains("Title 12"); }},
        CriterionCase{"TitleOnly",
                      [](tySearchChoices& c) {
                          // The word stands only in descriptions, so with descriptions switched
                          // off nothing may be found.
                          c.SearchBoxText = "Jingle";
                          c.SearchDescription = false;
                      },
                      [](const FixtureCart&) { return false; }},
        CriterionCase{"Description", [](tySearchChoices& c) { c.SearchBoxText = "jingle"; },
                      [](const FixtureCart& f) { return f.n % 11 == 0; }},
        CriterionCase{"Artist", [](tySearchChoices& c) { c.SearchBoxText = "robert"; },
                      [](const FixtureCart& f) { return f.n % 7 == 0; }},
        CriterionCase{"SoundsLike",
                      [](tySearchChoices& c) {
                          // No cart holds this text. Rupert and Robert share the Soundex code
                          // R163, so only the match by sound can find Robert Jones.
                          c.SearchBoxText = "Rupert Jones";
                          c.SearchSoundex = true;
                      },
                      [](const FixtureCart& f) { return f.n % 7 == 0; }},
        CriterionCase{"NotesOnlyWhenAsked", [](tySearchChoices& c) { c.SearchBoxText = "read live"; },
                      [](const FixtureCart&) { return false; }},
        CriterionCase{"Notes",
                      [](tySearchChoices& c) {
                          c.SearchBoxText = "read live";
                          // The one difference from the case before, where the same text finds
                          // nothing because notes are left out by default.
                          c.SearchNotes = true;
                      },
                      [](const FixtureCart& f) { return f.n % 100 == 42; }},
        CriterionCase{"Copyright",
                      [](tySearchChoices& c) {
                          c.SearchBoxText = "zed";
                          c.SearchCopyright = true;
                      },
                      [](const FixtureCart& f) { return f.n % 500 == 0; }},
        CriterionCase{"Range",
                      [](tySearchChoices& c) {
                          c.RangeEnabled = true;
                          // The leading zero must not matter, and both ends belong to the range.
                          // Of the sixteen carts from 995 to 1010, cart 999 drops out for its
                          // negative length.
                          c.RangeStartText = "0995";
                          c.RangeEndText = "1010";
                      },
                      [](const FixtureCart&) { return true; }, 995, 1010},
        CriterionCase{"Time",
                      [](tySearchChoices& c) {
                          c.TimeEnabled = true;
                          // Three minutes are 180 seconds; the tolerance of 3 and one more second
                          // give the bounds 176 and 184.
                          c.TimeText = "00:03:00";
                          c.Tolerance = tsf3Seconds;
                      },
                      // Strictly between 176 and 184 seconds.
                      [](const FixtureCart& f) { return f.extro > 176 && f.extro < 184; }},
        CriterionCase{"Ending",
                      [](tySearchChoices& c) {
                          c.EndingEnabled = true;
                          c.EndingType = 8;
                      },
                      [](const FixtureCart& f) { return f.ending == 8; }},
        CriterionCase{"AllRulesTogether",
                      [](tySearchChoices& c) {
                          c.SearchBoxText = "Robert";
                          c.TimeEnabled = true;
                          c.TimeText = "00:01:00";
                          c.Tolerance = tsf30Seconds;
                          c.EndingEnabled = true;
                          c.EndingType = 2;
                      },
                      [](const FixtureCart& f) {
                          // Cart 49 passes all three rules: it is 7 times 7, its extro is 49 and
                          // 49 modulo 3 is 1, which gives ending 2. Cart 42 fails on its ending
                          // alone.
                          return f.n % 7 == 0 && f.extro > 29 && f.extro < 91 && f.ending == 2;
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SearchStore, EngineSearchGivesItsFindsInCartOrder)
{
    tySearchChoices choices;
    choices.SearchBoxText = "Robert";
    const QStringList found = Run(choices, true);
    // The last argument keeps carts of negative length in the list. Here that matters for cart
    // 5999, which is 7 times 857 and has length -1: the engine finds it, the walk would not.
    EXPECT_EQ(found, Expected([](const FixtureCart& f) { return f.n % 7 == 0; }, 1, kCarts, false));
}

// The engine's search keeps the walk's time rule: the extro strictly between the wanted time
// less and plus the tolerance and a second.
TEST_F(SearchStore, EngineSearchKeepsTheTimeRuleOfTheWalk)
{
    // The bounds are worked out by hand: 180 - 10 - 1 = 169 and 180 + 10 + 1 = 191, while the last
    // row gives 2 - 5 - 1 = -4 and 2 + 5 + 1 = 8.
    const struct {
        const char* time;
        qint32 tolerance;
        float lo, hi;
    } cases[] = {{"00:03:00", tsf10Seconds, 169, 191}, {"00:03:00", tsf3Seconds, 176, 184}, {"00:01:00", tsf30Seconds, 29, 91},
                 // Below the tolerance and a second the range starts before the audio: an extro
                 // at 0 lies inside it.
                 {"00:00:02", tsf5Seconds, -4, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.time) + " +- " + std::to_string(c.tolerance));
        tySearchChoices choices;
        choices.TimeEnabled = true;
        choices.TimeText = c.time;
        choices.Tolerance = c.tolerance;
        const auto want = [&c](const FixtureCart& f) { return f.extro > c.lo && f.extro < c.hi; };
        const QStringList fast = Run(choices, true);
        // Two empty lists would compare equal, so the case must find something first.
        EXPECT_FALSE(fast.isEmpty());
        EXPECT_EQ(fast, Expected(want, 1, kCarts, false));
        EXPECT_EQ(Run(choices, false), Expected(want));
        // Carts 300 and 600 have an extro of 0, since 300 divides both. A lower bound raised to 0
        // and still compared strictly would lose them.
        if (c.lo < 0) {
            EXPECT_TRUE(fast.contains("300") && fast.contains("600")) << "carts whose extro is 0";
        }
        // Carts 169 and 191 have an extro exactly on a bound and must stay out; 170 and 190 are
        // the outermost ones inside.
        if (c.lo == 169) {
            EXPECT_TRUE(fast.contains("170") && fast.contains("190"));
            EXPECT_FALSE(fast.contains("169") || fast.contains("191"));
        }
    }
}

TEST_F(SearchStore, StopDuringASearchEndsItEarly)
{
    cAudiowallSearchWorker worker;
    int found = 0;
    QObject::connect(&worker, &cAudiowallSearchWorker::Found, [&](const cAudiowallSearchWorker::Items& items) {
        found += static_cast<int>(items.size());
        // Asks for the stop from within the first batch, so the search is certain to be under way.
        // Further batches may still arrive and are counted as well.
        worker.Stop();
    });
    QSignalSpy finished(&worker, &cAudiowallSearchWorker::Finished);
    ASSERT_TRUE(worker.Start(cAudiowallSearchWorker::OpenerFor(*sStore), BuildCriteria(*sStore, {}), false));
    // A second Start while the worker is busy is refused and must not disturb the running search.
    EXPECT_FALSE(worker.Start(cAudiowallSearchWorker::OpenerFor(*sStore), BuildCriteria(*sStore, {}), false));
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_GT(found, 0);
    // Half the store is a generous limit, leaving room for batches already on their way when the
    // stop was asked for.
    EXPECT_LT(found, kCarts / 2);
}

TEST(AudiowallSearchWorker, AFailureStillEndsTheSearchWithItsText)
{
    bftest::TempDataRoot root;
    cAudiowallSearchWorker worker;
    QSignalSpy finished(&worker, &cAudiowallSearchWorker::Finished);
    // Start still succeeds, because the opener's exception is not thrown back at the caller: its
    // text arrives as the second value of Finished.
    ASSERT_TRUE(worker.Start([]() -> std::shared_ptr<IPlayoutSystemAudio> { throw std::runtime_error("disk gone"); },
                             {}, false));
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(finished.at(0).at(1).toString(), "disk gone");
    // An in-memory store cannot be read from the worker: refused, not read unsafely.
    SqlitePlayoutSystemAudio memory(root.File("m"), true);
    ASSERT_TRUE(memory.Open());
    // Start is refused while the worker still counts as running, so using it again has to wait for
    // this and not just for Finished.
    QTRY_VERIFY(!worker.IsRunning());
    ASSERT_TRUE(worker.Start(cAudiowallSearchWorker::OpenerFor(memory), {}, false));
    ASSERT_TRUE(finished.wait(10000));
    // The spy keeps both searches, so the second one is at index 1. The count below shows exactly
    // one Finished for each Start.
    EXPECT_FALSE(finished.at(1).at(1).toString().isEmpty());
    EXPECT_EQ(finished.count(), 2);
}

TEST(AudiowallSearchCriteria, RangeChecksRefuseBadRanges)
{
    bftest::TempDataRoot root;
    SqlitePlayoutSystemAudio store(root.File("w"), true);
    ASSERT_TRUE(store.Open());
    struct Case {
        const char* start;
        const char* end;
        const char* message;
    };
    // An empty message means the range is accepted. A missing end is refused with the same text as
    // one that is no number.
    const Case cases[] = {
        {"10", "20", ""},
        {"x", "20", "You must enter valid Start and End Cart numbers to search within a Range"},
        {"10", "", "You must enter valid Start and End Cart numbers to search within a Range"},
        {"30", "20", "You must enter a Start Cart numbers that is before the End Cart when searching within a Range"},
    };
    for (const Case& c : cases) {
        tySearchChoices choices;
        choices.RangeEnabled = true;
        choices.RangeStartText = c.start;
        choices.RangeEndText = c.end;
        EXPECT_EQ(CheckRange(store, choices), QString(c.message)) << c.start << "-" << c.end;
        // With the range switched off the same texts are ignored, even the bad ones.
        choices.RangeEnabled = false;
        EXPECT_EQ(CheckRange(store, choices), QString());
    }
}

TEST(AudiowallSearchCriteria, WorkingValuesFollowTheChoices)
{
    bftest::TempDataRoot root;
    SqlitePlayoutSystemAudio store(root.File("w"), true);
    ASSERT_TRUE(store.Open());
    tySearchChoices choices;
    choices.SearchBoxText = " <all AUDIO> ";
    choices.SearchNotes = choices.SearchCopyright = true;
    tySearchCriteria c = BuildCriteria(store, choices);
    EXPECT_EQ(c.SearchText, QString());
    EXPECT_FALSE(c.SearchTitle || c.SearchNotes || c.SearchCopyright);
    EXPECT_EQ(c.LoadFlags, 3);
    // A length or ending of -1 stands for a rule that is switched off.
    EXPECT_EQ(c.Length, -1);
    EXPECT_EQ(c.Tolerance, 0);
    EXPECT_EQ(c.EndingType, -1);
    // With no range chosen, the limits still get values that span the cart numbers.
    EXPECT_EQ(c.RangeStart, "1");
    EXPECT_EQ(c.RangeEnd, "99999");
    choices.SearchBoxText = "robert";
    EXPECT_EQ(BuildCriteria(store, choices).LoadFlags, 31);
    choices.SearchCopyright = false;
    EXPECT_EQ(BuildCriteria(store, choices).LoadFlags, 15);
    choices.SearchNotes = false;
    choices.SearchCopyright = true;
    EXPECT_EQ(BuildCriteria(store, choices).LoadFlags, 19);
    choices.SearchSoundex = true;
    // The key is a wildcard pattern around the Soundex code of Robert: R, then 1 for b, 6 for r
    // and 3 for t.
    EXPECT_EQ(BuildCriteria(store, choices).SoundexKey, "*R163*");
}

TEST(AudiowallSearchCriteria, CriteriaTextWritesNumbersWithAPointInAnyLocale)
{
    const QLocale saved;
    // German writes a decimal comma, so any number formatted with the default locale would show up
    // as 181,5.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    tySearchCriteria c;
    c.RangeStart = "1";
    c.RangeEnd = "500";
    c.SearchText = "Sale";
    c.SoundexKey = "*S400*";
    c.SearchTitle = true;
    c.SearchCopyright = c.SearchNotes = true;
    // With the tolerance of 3 and the extra second this gives 181.5 and 189.5.
    c.Length = 185.5f;
    c.Tolerance = 3;
    c.EndingType = 8;
    const QString text = CriteriaText(c);
    // Put back before the checks, since a failed ASSERT leaves the test at once and the German
    // locale would carry over into later tests.
    QLocale::setDefault(saved);
    EXPECT_EQ(text, "SearchTitle=\"1\" SearchArtists=\"0\" SearchDescriptions=\"0\" HDRangeStart=\"1\" "
                    "HDRangeEnd=\"500\" SearchString=\"Sale\" SearchSoundEx=\"1\" SearchCopyright=\"1\" "
                    "SearchNotes=\"1\" StLen=\"181.5\" EndLen=\"189.5\" EndingType=\"8\"");
    // The text must also be readable by the engine's own parser, not just look right.
    const auto parsed = IHardDiskSearch::ParseCriteria(text);
    ASSERT_TRUE(parsed);
    EXPECT_FLOAT_EQ(*parsed->minLength, 181.5f);
    // 1 - 3 - 1 would be -3, so the lower bound is raised to 0; the upper one is 1 + 3 + 1 = 5.
    c.Length = 1;
    c.SearchText.clear();
    EXPECT_TRUE(CriteriaText(c).contains("StLen=\"0\" EndLen=\"5\""));
}

TEST(AudiowallSearchCriteria, TextMatchesBySubstringOrSound)
{
    struct Case {
        const char* field;
        const char* text;
        const char* key;
        bool want;
    };
    // An empty field matches nothing, not even an empty text. The last row shows the key's pattern
    // language: ? takes one character, # one digit and [0-9] one of a set, which fits T500, the
    // code of Tom.
    const Case cases[] = {
        {"", "", "", false},         {"Summer Sale", "SALE", "", true}, {"Summer Sale", "winter", "", false},
        {"Rupert", "Robert", "*R163*", true}, {"Rupert", "Robert", "", false}, {"Smith", "Robert", "*R163*", false},
        {"Tom", "x", "T?#[0-9]", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchSearchText(c.field, c.text, c.key), c.want) << c.field << "/" << c.text << "/" << c.key;
}

TEST(AudiowallSearchResults, RowOfACartAndTheEmptyRow)
{
    IHardDiskItem item;
    item.SetItemTitle(" Sale ");
    item.SetIntroEnd(1, 8.5f);
    item.SetExtro(1, 185);
    const tySearchResultRow row = ResultRow("12", item);
    EXPECT_EQ(row.Key, "c12");
    EXPECT_EQ(row.Text, "12");
    ASSERT_EQ(row.SubItems.size(), 11);
    EXPECT_EQ(row.SubItems[0], "Sale");
    // Fields the cart leaves blank come out as a single space, not as an empty string.
    EXPECT_EQ(row.SubItems[1], " ");
    EXPECT_EQ(row.SubItems[5], " ");
    EXPECT_EQ(row.SubItems[6], " ");
    // The cart number is padded on the left to 16 characters, so that sorting as text puts 9
    // before 12.
    EXPECT_EQ(row.SubItems[8], QString(14, ' ') + "12");
    // Times get eight digits before the point for the same reason. A whole number keeps its bare
    // point, as in the row below.
    EXPECT_EQ(row.SubItems[9], "00000008.5");
    EXPECT_EQ(row.SubItems[10], "00000185.");
    const tySearchResultRow none = EmptyResultRow();
    EXPECT_EQ(none.Text, "0");
    // The empty row has just two sub-items, not eleven, so code that reads the later columns must
    // not count on them.
    EXPECT_EQ(none.SubItems, (QStringList{QString(), "No carts found."}));
}

TEST(AudiowallSearchResults, DragTextCarriesTheCart)
{
    EXPECT_EQ(DragText("12"), "!VMHardDiskItem Reference=\"12\"");
    EXPECT_EQ(CartOfDragText(DragText("12")), "12");
    // Text of another kind gives no cart, and neither does a reference whose closing quote is
    // missing.
    EXPECT_EQ(CartOfDragText("!Other Reference=\"12\""), QString());
    EXPECT_EQ(CartOfDragText("!VMHardDiskItem Reference=\"12"), QString());
}
