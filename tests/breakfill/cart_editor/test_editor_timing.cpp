// Timing point commands, hardware lines and the order of timing points, over a cart whose
// points are known (intro 0.2 to 0.8, extro 1.5, end 2.0 of a 2-second tone).
#include "fixtures/CartEditorFixture.h"

#include "breakfill/cart_editor/FluvoEditFN.h"
#include "breakfill/cart_editor/cFluvoEditModel.h"
#include "platform/playout/IPlayoutSystemAudio.h"

using cetest::CartEditorTest;

namespace {

// Works on a cFluvoEditModel with no window: SetUp opens cart 30, the tests change commands,
// hardware lines or points on the open cart, and SaveHDItem carries them to the store. Stored
// reads the cart back, so a check sees what was saved and not what the model holds in memory. A
// save that is refused must leave one message and the stored cart as it was. The tests at the end
// call the text helpers of FluvoEditFN directly and need neither a cart nor a model.
class EditorTimingTest : public CartEditorTest {
protected:
    void SetUp() override
    {
        CartEditorTest::SetUp();
        // Set before the open, so the override is already in force when the cart is opened.
        mModel.SetTempLocationOverride(mRoot.File("EditorTemp/A"));
        AddCart("30", "Known Points", 2.0);
        // A failed assertion here keeps the test body from running on a model without an open
        // cart.
        ASSERT_TRUE(mModel.OpenHDItem("30", 1));
    }
    cFluvoEditModel mModel;
};

} // namespace

TEST_F(EditorTimingTest, EachPointsCommandListStoresTheNamedCommandTrimmed)
{
    using M = cFluvoEditModel;
    struct Case {
        int Point;
        const char* Text;
        const char* Stored;
    };
    // Text is trimmed first, so two blanks end up as no command. An angle bracket anywhere also
    // gives no command, which covers both the "<No Command>" entry and "Bad<Name".
    for (const Case& c : {Case{M::ptAtStart, " News ", "News"}, Case{M::ptIntroStart, "Jingle", "Jingle"},
                          Case{M::ptIntroEnd, "<No Command>", ""}, Case{M::ptHookStart, "Bad<Name", ""},
                          Case{M::ptHookEnd, "  ", ""}, Case{M::ptExtro, "Fade", "Fade"}}) {
        // Resets the edited flag between rounds, so the check below sees this call alone. The
        // commands themselves stay: "News" from the first round still reaches the store in the
        // save after the loop.
        mModel.ClearEdits();
        mModel.SetPointCommand(c.Point, c.Text);
        EXPECT_EQ(mModel.PointCommand(c.Point), QString(c.Stored)) << c.Text;
        EXPECT_TRUE(mModel.DetailsEdited) << c.Text;
    }
    ASSERT_TRUE(mModel.SaveHDItem());
    auto stored = Stored("30");
    // The command set for ptAtStart comes back as the linked command. The assertion stops the test
    // before a null command is dereferenced.
    ASSERT_TRUE(stored->LinkedCommand(1));
    EXPECT_EQ(stored->LinkedCommand(1)->CommandName(), "News");
    EXPECT_EQ(stored->IntroStartCommand(1)->CommandName(), "Jingle");
    EXPECT_EQ(stored->ExtroCommand(1)->CommandName(), "Fade");
    // The points themselves are untouched by the commands.
    EXPECT_FLOAT_EQ(stored->IntroStart(1), 0.2f);
    EXPECT_FLOAT_EQ(stored->IntroEnd(1), 0.8f);
    EXPECT_FLOAT_EQ(stored->Extro(1), 1.5f);
}

TEST_F(EditorTimingTest, WhileLoadingACommandChangeStoresNothing)
{
    // Filling the controls from a cart must not count as a user's edit, so the model drops both
    // the command and the edited mark while this is set.
    mModel.LoadingDetails = true;
    mModel.SetPointCommand(cFluvoEditModel::ptExtro, "Fade");
    mModel.LoadingDetails = false;
    EXPECT_EQ(mModel.PointCommand(cFluvoEditModel::ptExtro), "");
    EXPECT_FALSE(mModel.DetailsEdited);
}

TEST_F(EditorTimingTest, ACommandNameLongerThanTheStoreHoldsIsRefusedOnSave)
{
    // Thirteen characters, one more than the store takes. SetPointCommand accepts the name; the
    // length is checked when saving.
    mModel.SetPointCommand(cFluvoEditModel::ptHookEnd, "ThirteenChars");
    mRoot.Ui().Clear();
    EXPECT_FALSE(mModel.SaveHDItem());
    EXPECT_EQ(mRoot.Ui().Messages(),
              QStringList{"You cannot select a 'Hook End Command' with a name that is more than 12 characters long"});
    EXPECT_FALSE(Stored("30")->HookEndCommand(1));
}

TEST_F(EditorTimingTest, HardwareLinesAndActionsReachTheStoreOnSave)
{
    // The number that leads the text becomes the stored line, 12 here; the words after it are only
    // for display. Slot 4 with "<N/A>" creates no extro command.
    mModel.Controls.HardwareLineText[0] = "12 Studio Light";
    mModel.Controls.HardwareAction[0] = 2;
    mModel.Controls.HardwareLineText[4] = "<N/A>";
    // The control values are written directly, so the model has to be told that there is something
    // to save.
    mModel.SetTextEdited();
    ASSERT_TRUE(mModel.SaveHDItem());
    auto stored = Stored("30");
    ASSERT_TRUE(stored->IntroStartCommand(1));
    EXPECT_EQ(stored->IntroStartCommand(1)->HardwareLine(), 12);
    EXPECT_EQ(stored->IntroStartCommand(1)->HardwareAction(), 2);
    EXPECT_FALSE(stored->ExtroCommand(1));

    // A hardware action makes sense only with a line number above zero in front: "7" is enough, "0
    // Off" is not.
    EXPECT_TRUE(FluvoEditFN::HardwareActionEnabled("12 Studio Light"));
    EXPECT_TRUE(FluvoEditFN::HardwareActionEnabled("7"));
    EXPECT_FALSE(FluvoEditFN::HardwareActionEnabled("<N/A>"));
    EXPECT_FALSE(FluvoEditFN::HardwareActionEnabled(""));
    EXPECT_FALSE(FluvoEditFN::HardwareActionEnabled("0 Off"));
}

TEST_F(EditorTimingTest, AnIntroTypedEndFirstIsRefusedAndNothingIsStored)
{
    IHardDiskItem& item = *mModel.CurrentItem;
    // Setting the points on the item bypasses the timing fields and their ordering rules, so the
    // check made by the save is what gets tested.
    item.SetIntroStart(1, 1.0f);
    item.SetIntroEnd(1, 0.5f);
    mModel.SetTextEdited();
    mRoot.Ui().Clear();
    EXPECT_FALSE(mModel.SaveHDItem());
    EXPECT_EQ(mRoot.Ui().Messages(), QStringList{"Your Intro Start cannot be greater than the Intro End"});
    EXPECT_FLOAT_EQ(Stored("30")->IntroStart(1), 0.2f);
    EXPECT_FLOAT_EQ(Stored("30")->IntroEnd(1), 0.8f);
    // The refusal must also take back the saving state, not just return false.
    EXPECT_FALSE(mModel.SavingCart);
}

TEST_F(EditorTimingTest, AnExtroBeforeTheIntroAndAHookEndFirstAreOrdered)
{
    IHardDiskItem& item = *mModel.CurrentItem;
    // Unlike a reversed intro, these are repaired. The extro at 0.3 is raised to the intro end at
    // 0.8, and the hook from 1.6 to 1.2 has its two ends swapped.
    item.SetExtro(1, 0.3f);
    item.SetHookStart(1, 1.6f);
    item.SetHookEnd(1, 1.2f);
    mModel.SetTextEdited();
    ASSERT_TRUE(mModel.SaveHDItem()) << mRoot.Ui().Messages().join("|").toStdString();
    auto stored = Stored("30");
    EXPECT_FLOAT_EQ(stored->IntroEnd(1), 0.8f);
    EXPECT_FLOAT_EQ(stored->Extro(1), 0.8f);
    EXPECT_FLOAT_EQ(stored->HookStart(1), 1.2f);
    EXPECT_FLOAT_EQ(stored->HookEnd(1), 1.6f);
    EXPECT_LE(stored->Extro(1), stored->EndPoint(1));
}

TEST_F(EditorTimingTest, AHookPastTheEndIsBroughtInsideTheAudio)
{
    mModel.CurrentItem->SetHookStart(1, 1.8f);
    // Only the end lies outside the 2-second audio, so it comes down to 2.0 and the start at 1.8
    // stays.
    mModel.CurrentItem->SetHookEnd(1, 9.0f);
    mModel.SetTextEdited();
    ASSERT_TRUE(mModel.SaveHDItem());
    auto stored = Stored("30");
    EXPECT_FLOAT_EQ(stored->HookStart(1), 1.8f);
    EXPECT_FLOAT_EQ(stored->HookEnd(1), 2.0f);
}

TEST(FluvoEditFN, APasteLongerThanTheBoxHoldsIsCutToFit)
{
    bool cut = false;
    const QString fifty(50, 'a');
    EXPECT_EQ(FluvoEditFN::FitPastedText("Hello", 5, 0, " World", 50, cut), "Hello World");
    EXPECT_FALSE(cut);
    // Two of the 50 places are taken, so 48 pasted characters fit between "a" and "b". The pasted
    // text is shortened, never the text already in the box.
    const QString result = FluvoEditFN::FitPastedText("ab", 1, 0, fifty, 50, cut);
    EXPECT_TRUE(cut);
    EXPECT_EQ(result.size(), 50);
    EXPECT_TRUE(result.startsWith("a") && result.endsWith("b"));
    // pasting over a selection frees its room first
    EXPECT_EQ(FluvoEditFN::FitPastedText("xxxx", 0, 4, "1234", 4, cut), "1234");
    // The flag was true from the call before, so this shows that it is written on a paste that
    // fits too.
    EXPECT_FALSE(cut);
    EXPECT_EQ(FluvoEditFN::FitPastedText("abc", 3, 0, "defg", 5, cut), "abcde");
    EXPECT_TRUE(cut);
}

TEST(FluvoEditFN, KeyFiltersKeepWhatEachBoxTakes)
{
    using namespace FluvoEditFN;
    struct Case {
        enKeyFilter Filter;
        QChar Typed;
        bool Kept;
    };
    // Backspace passes the restricted filters, or a typed mistake could not be erased. A minus is
    // refused for whole numbers but kept for ISRC.
    for (const Case& c : {Case{kfNoAngles, '<', false}, Case{kfNoAngles, '>', false}, Case{kfNoAngles, 'a', true},
                          Case{kfNoAngles, ' ', true}, Case{kfIsrc, ' ', false}, Case{kfIsrc, '-', true},
                          Case{kfIsrc, 'G', true}, Case{kfIsrc, '7', true}, Case{kfIsrc, '/', false},
                          Case{kfIsrc, '\b', true}, Case{kfIsrc, 'g', true}, Case{kfWhole, '4', true},
                          Case{kfWhole, 'a', false}, Case{kfWhole, '-', false}, Case{kfWhole, '\b', true},
                          Case{kfAll, '<', true}})
        EXPECT_EQ(KeepsTypedChar(c.Filter, c.Typed), c.Kept) << c.Filter << " " << int(c.Typed.unicode());
    // The filter accepts a lower-case letter and this separate step raises it, so a key handler
    // needs both calls.
    EXPECT_EQ(TypedChar(kfIsrc, 'g'), QChar('G'));
    EXPECT_EQ(TypedChar(kfWhole, '7'), QChar('7'));
    EXPECT_EQ(EndTypeOfKey("e8"), 8);
    EXPECT_EQ(EndTypeOfKey("e4"), 4);
    EXPECT_EQ(EndTypeOfKey("e0"), 0);
}
