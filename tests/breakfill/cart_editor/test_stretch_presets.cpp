// The time-stretch presets: their stored text, under any locale, and the logged-in user.
#include "fixtures/CartEditorFixture.h"

#include "breakfill/cart_editor/StretchPresets.h"
#include "platform/directory/IDirectory.h"
#include "platform/directory/IDirectoryEntry.h"

#include <QLocale>

using cetest::CartEditorTest;

namespace {

// Sets the program's locale for a test and puts the old one back.
struct LocaleScope {
    // The member is filled before the body runs, so it takes the old default locale and not the
    // new one.
    explicit LocaleScope(const QLocale& l) : previous(QLocale()) { QLocale::setDefault(l); }
    ~LocaleScope() { QLocale::setDefault(previous); }
    QLocale previous;
};

} // namespace

TEST(StretchPresets, TheStoredTextReadsAndWritesInTheSameForm)
{
    struct Case {
        const char* stored;
        QList<tyStretchPreset> presets;
        const char* written;
    };
    const Case cases[] = {
        {StretchPresets::kDefaultText,
         {{"10 Seconds", 10, false}, {"20 Seconds", 20, false}, {"30 Seconds", 30, false}, {"40 Seconds", 40, false},
          {"60 Seconds", 60, false}},
         StretchPresets::kDefaultText},
        {"Short,12.5,1|Tiny,0.1,0", {{"Short", 12.5f, true}, {"Tiny", 0.1f, false}}, "Short,12.5,1|Tiny,0.1,0"},
        // Two bars in a row end the reading.
        {"A,1,0||B,2,0", {{"A", 1, false}}, "A,1,0"},
        // An entry of two fields is skipped, the next one read.
        {"A,1|B,2,1", {{"B", 2, true}}, "B,2,1"},
        {"  Padded  ,3.25,2", {{"Padded", 3.25f, true}}, "Padded,3.25,1"},
        {"", {}, ""},
    };
    // Reading and writing are checked as a pair, and the written text may differ from the stored
    // one. "  Padded  ,3.25,2" loses its blanks, and its flag 2 reads as true, so it is written as
    // "Padded,3.25,1".
    for (const Case& c : cases) {
        const QList<tyStretchPreset> read = StretchPresets::Parse(c.stored);
        EXPECT_EQ(read, c.presets) << c.stored;
        EXPECT_EQ(StretchPresets::Format(read), c.written) << c.stored;
    }
}

TEST(StretchPresets, NumbersUseThePointAndTheShortestFormUnderAGermanLocaleToo)
{
    for (const bool german : {false, true}) {
        // The optional lets the locale change in one round only, and its end restores the old
        // locale before the next.
        std::optional<LocaleScope> scope;
        if (german)
            scope.emplace(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(StretchPresets::NumberText(12.5f), "12.5") << german;
        EXPECT_EQ(StretchPresets::NumberText(0.1f), "0.1") << german;
        EXPECT_EQ(StretchPresets::NumberText(48.0f), "48") << german;
        // Eight digits are the fewest that read back as exactly this float, which the round trip
        // below relies on.
        EXPECT_EQ(StretchPresets::NumberText(1.0f / 3.0f), "0.33333334") << german;
        const QList<tyStretchPreset> in{{"Third", 1.0f / 3.0f, true}, {"Half", 7.25f, false}};
        EXPECT_EQ(StretchPresets::Format(in), "Third,0.33333334,1|Half,7.25,0") << german;
        EXPECT_EQ(StretchPresets::Parse(StretchPresets::Format(in)), in) << german;
        // Reading stops at the comma even where the locale uses it as the decimal sign. The comma
        // separates the fields of a preset, so it can never belong to a number.
        EXPECT_DOUBLE_EQ(StretchPresets::NumberOf("12,5"), 12.0) << german;
    }
}

TEST_F(CartEditorTest, PresetsAreTheUsersAndNoneWithoutAUser)
{
    // A user who has stored nothing gets the five default presets.
    EXPECT_EQ(StretchPresets::Load().size(), 5);
    const QList<tyStretchPreset> mine{{"Spot", 29.5f, true}};
    ASSERT_TRUE(StretchPresets::Save(mine));
    EXPECT_EQ(User()->Preferences().ReadSetting(StretchPresets::kSettingName), "Spot,29.5,1");
    // The float and the flag survive storing: 29.5 and true come back equal.
    EXPECT_EQ(StretchPresets::Load(), mine);
    // Logged out: no presets, nothing stored, no message.
    Globals().gDirectory->LogOut();
    EXPECT_TRUE(StretchPresets::Load().isEmpty());
    // Without a user saving reports failure through its result alone.
    EXPECT_FALSE(StretchPresets::Save({{"Lost", 1, false}}));
    EXPECT_TRUE(mRoot.Ui().Records().empty());
}
