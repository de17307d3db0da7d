/*
 * Runs searches over small stores of carts and compares the references found with an expected
 * list. The criteria are one text of name and value pairs, which decide the fields searched, the
 * cart range, the extro bounds and the audio checks. Results reach the test through a callback
 * object, either one at a time or all at the end, and the callback can stop the search. The search
 * is over when the call returns, so the results can be checked at once.
 */
#include "platform/playout/IHardDiskSearch.h"
#include "platform/playout/SqlitePlayoutSystemAudio.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ToneCart.h"

#include <gtest/gtest.h>

using platform::SqlitePlayoutSystemAudio;

namespace {

// Records what a search tells its callback. The references are gathered in the order of arrival,
// so joining them also checks the order. With stopAfterFirst set, it asks for a stop after storing
// the finds it was just given, so these are not lost.
class Finder : public IAudioCallback {
public:
    void HardDiskItemsFound(const IHardDiskItemList& items, bool& cancel) override
    {
        for (int i = 1; i <= items.Count(); ++i)
            found << items.Item(i).Item->ItemReference();
        cancel = stopAfterFirst;
    }
    void Progress2(qint32 code, const QString& text, qint16, bool&) override
    {
        // Other progress codes are passed over, so the list holds nothing but the texts told for
        // search progress.
        if (code == kSearchProgress)
            progressed << text;
    }
    void ProgressEnd(qint32, const QString& text) override { ended = text; }
    QStringList found, progressed;
    QString ended;
    bool stopAfterFirst = false;
};

struct Cart {
    const char* cart;
    const char* title;
    const char* artist;
    const char* notes;
    float length;
    float extro;
};

// Stores four carts whose fields overlap: "summer" stands in two titles and in the notes of a
// third cart, and Robert and Rupert share a sound code. Each extro differs from the length, so the
// time rule shows which of the two it uses.
void fill(SqlitePlayoutSystemAudio& store)
{
    const Cart carts[] = {
        {"10", "Summer Sale", "Robert Jones", "radio ad", 30, 28},
        {"11", "Winter Sale", "Rupert Smith", "", 20, 19},
        {"12", "Station Jingle", "", "summer version", 5, 4},
        {"200", "Summer Song", "Band", "", 180, 175},
    };
    for (const Cart& c : carts) {
        IHardDiskItem item;
        item.SetItemTitle(c.title);
        item.SetItemArtist(1, c.artist);
        item.SetItemNotes(c.notes);
        item.SetLength(c.length);
        item.SetExtro(1, c.extro);
        qint32 result = 0;
        ASSERT_TRUE(store.SaveItem(c.cart, item, 0, result));
    }
}

} // namespace

TEST(CartSearch, CriteriaSelectFieldsRangeLengthAndSound)
{
    bftest::TempDataRoot root;
    SqlitePlayoutSystemAudio store(root.File("wall"), true);
    ASSERT_TRUE(store.Open());
    fill(store);
    EXPECT_TRUE(store.CapabilityBits() & IPlayoutSystemAudio::pscBackgroundSearch);
    struct Case { QString criteria; QString want; };
    // Searching the notes too adds cart 12, and the range 1 to 100 drops cart 200. With bounds of
    // 19 and 31, the extro of 19 is left out and 28 is taken; with 18.5 and 175, cart 200 falls
    // out because its extro equals the upper bound. Where no field is switched on, the title is
    // still searched, and empty criteria find all four carts.
    const Case cases[] = {
        {"SearchTitle=\"1\" SearchString=\"summer\"", "10,200"},
        {"SearchTitle=\"1\" SearchNotes=1 SearchString=\"summer\"", "10,12,200"},
        {"SearchTitle=\"1\" HDRangeStart=\"1\" HDRangeEnd=\"100\" SearchString=\"summer\"", "10"},
        {"SearchTitle=\"1\" SearchString=\"summer sale\"", "10"},
        {"SearchArtists=\"1\" SearchString=\"robert\"", "10"},
        {"SearchArtists=\"1\" SearchString=\"robert\" SearchSoundEx=\"1\"", "10,11"},
        // The time rule: the extro strictly between the bounds.
        {"SearchTitle=\"1\" StLen=19 EndLen=31", "10"},
        {"StLen=18.5 EndLen=175", "10,11"},
        {"SearchTitle=\"0\" SearchString=\"jingle\"", "12"},
        {"", "10,11,12,200"},
    };
    for (const auto& c : cases) {
        auto search = store.NewHardDiskSearch();
        Finder finder;
        search->SetCallback(&finder);
        search->SetOption(1);
        const qint32 n = search->Search(c.criteria);
        EXPECT_EQ(finder.found.join(','), c.want) << c.criteria.toStdString();
        EXPECT_EQ(n, search->Results()->Count());
        EXPECT_FALSE(search->IsRunning());
        EXPECT_EQ(finder.ended, "Finished");
    }
}

TEST(CartSearch, BadCriteriaAndStopping)
{
    bftest::TempDataRoot root;
    SqlitePlayoutSystemAudio store(root.File("wall"), true);
    ASSERT_TRUE(store.Open());
    fill(store);
    auto search = store.NewHardDiskSearch();
    // An open quote, a value without a name and a bound that is no number give -1, which keeps
    // them apart from a search that finds nothing and returns 0.
    for (const QString& bad : {QString("SearchString=\"open"), QString("=x"), QString("StLen=abc")})
        EXPECT_EQ(search->Search(bad), -1) << bad.toStdString();
    Finder finder;
    finder.stopAfterFirst = true;
    search->SetCallback(&finder);
    search->SetOption(1);
    // A stopped search returns the number found so far, not -1. Cart 10 is also the only one in
    // the progress list, so cart 11 was not begun.
    EXPECT_EQ(search->Search("SearchTitle=1"), 1);
    EXPECT_EQ(finder.found, QStringList{"10"});
    EXPECT_EQ(finder.ended, "Stopped");
    EXPECT_EQ(finder.progressed, QStringList{"10"});

    // Without option 1 the finds come once, at the end.
    Finder all;
    // The same search object is used again with a new callback, so the earlier stop must not carry
    // over.
    search->SetCallback(&all);
    search->SetOption(0);
    EXPECT_EQ(search->Search("SearchString=\"Sale\""), 2);
    EXPECT_EQ(all.found, (QStringList{"10", "11"}));
    // A quote inside a value travels as {22}.
    IHardDiskItem quoted;
    quoted.SetItemTitle("The \"Big\" Show");
    qint32 result = 0;
    ASSERT_TRUE(store.SaveItem("300", quoted, 0, result));
    // 22 is the hexadecimal code of the quote character, which would otherwise end the value.
    EXPECT_EQ(search->Search("SearchTitle=\"1\" SearchString=\"{22}Big{22}\""), 1);
    // Criteria made by the helper library's writer, escapes and all, read back the same.
    IHardDiskItem braces;
    braces.SetItemTitle("Mix {Club Edit}");
    ASSERT_TRUE(store.SaveItem("301", braces, 0, result));
    QString criteria = cGeneralFunctions::SetNamedValue({}, "SearchTitle", "1", "=", true, " ");
    // Adds to the text made by the first call. The value holds an opening brace, the character
    // that begins an escape such as {22}, so it has to be escaped itself to be read back as a
    // brace.
    criteria = cGeneralFunctions::SetNamedValue(criteria, "SearchString", "{Club", "=", true, " ");
    EXPECT_EQ(search->Search(criteria), 1) << criteria.toStdString();
}

TEST(CartSearch, SoundCodes)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Robert", "R163"}, {"Rupert", "R163"}, {"Ashcraft", "A261"}, {"Tymczak", "T522"},
        {"Pfister", "P236"}, {"Lee", "L000"}, {"123", ""},
    };
    // Neighbouring letters of the same group count once: P and f merge in Pfister, giving P236,
    // and in Ashcraft the h does not part s from c, giving A261. Short codes are filled with
    // zeros, as in L000, and a word without letters has no code.
    for (const auto& [word, code] : cases)
        EXPECT_EQ(IHardDiskSearch::Soundex(word), code) << word;
}

TEST(CartSearch, TheAudioReportsPresetsFindWhatTheirNamesSay)
{
    bftest::TempDataRoot root;
    SqlitePlayoutSystemAudio store(root.File("wall"), true);
    ASSERT_TRUE(store.Open());
    qint32 result = 0;
    // 20 is right; 21 claims 10 s of a 2 s file; 22 is compressed and has no file; 23 ends
    // with 30 s after its extro point.
    ASSERT_TRUE(bftest::SaveToneCart(store, "20", "Right", 2));
    ASSERT_TRUE(bftest::SaveToneCart(store, "21", "Too long", 2));
    auto longer = store.HardDiskItem("21", 3);
    // Changes only the stored length; the file still holds 2 seconds, which makes the mismatch.
    longer->SetLength(10);
    ASSERT_TRUE(store.SaveItem("21", *longer, 0, result));
    IHardDiskItem compressed;
    compressed.SetItemTitle("Compressed");
    compressed.SetLength(5);
    compressed.AudioFormat().SetFormatType(afcMP3);
    ASSERT_TRUE(store.SaveItem("22", compressed, 0, result));
    IHardDiskItem extro;
    extro.SetExtro(1, 10);
    ASSERT_TRUE(bftest::SaveToneCart(store, "23", "Long extro", 40, extro));

    struct Case { QString criteria; QString want; };
    // The length check reports cart 21, with 10 s claimed against 2 s, and cart 22, which has no
    // file to measure. Mode 1 leaves out the compressed cart 22, mode 0 takes all. Cart 23 has 40
    // - 10 = 30 s after its extro, so a limit of 20 finds it, while a limit of 30 does not because
    // the rest must be longer than the limit.
    const Case cases[] = {
        {"AudFmtMode=\"0\" LenErr=\"1\"", "21,22"},
        {"AudFmtMode=\"1\"", "20,21,23"},
        {"AudFmtMode=\"0\" OvSizeExtro=20", "23"},
        {"AudFmtMode=\"0\" OvSizeExtro=30", ""},
        {"AudFmtMode=\"0\"", "20,21,22,23"},
    };
    for (const auto& c : cases) {
        auto search = store.NewHardDiskSearch();
        Finder finder;
        search->SetCallback(&finder);
        search->SetOption(1);
        search->Search(c.criteria);
        EXPECT_EQ(finder.found.join(','), c.want) << c.criteria.toStdString();
    }
    EXPECT_EQ(store.NewHardDiskSearch()->Search("OvSizeExtro=long"), -1);
}
