/*
 * Checks the rules behind the jump button editor without opening its window: which icon is
 * selected, what Ok refuses and what is left after a cancel. Each test loads a button, changes it
 * as the user would and reads the record back.
 */
#include "core/audiowall/JumpPropertiesEdit.h"

#include <gtest/gtest.h>

namespace {

const QStringList kKeys{"waveform", "pound", "dollar", "euro"};

tyJumpButton Pound()
{
    return {" Prices ", " 2500 ", "pound", {}};
}

} // namespace

TEST(JumpPropertiesEdit, IconShownOnlyWhenIconsAreAllowed)
{
    cJumpPropertiesEdit allowed(kKeys);
    allowed.SetIconsAllowed(true);
    allowed.SetJumpButton(Pound());
    EXPECT_EQ(allowed.IconEntries().value(allowed.SelectedIcon()), "pound");
    EXPECT_EQ(allowed.CaptionText(), "Prices");
    EXPECT_EQ(allowed.DestinationText(), "2500");

    cJumpPropertiesEdit notAllowed(kKeys);
    notAllowed.SetJumpButton(Pound());
    EXPECT_EQ(notAllowed.SelectedIcon(), 0);
    notAllowed.IconChosen(3);
    // The choice of icon 3 is ignored while icons are not allowed, so the button keeps its own
    // picture.
    EXPECT_EQ(notAllowed.Ok(), QString());
    EXPECT_EQ(notAllowed.JumpButton().Icon, "pound");

    cJumpPropertiesEdit unknown(kKeys);
    unknown.SetIconsAllowed(true);
    unknown.SetJumpButton({"A", "1", "yen", {}});
    // An unknown key selects entry 0, the one for no icon.
    EXPECT_EQ(unknown.SelectedIcon(), 0);
    unknown.IconChosen(0);
    EXPECT_EQ(unknown.JumpButton().Icon, QString());
}

TEST(JumpPropertiesEdit, BlankCaptionOrDestinationIsRefused)
{
    cJumpPropertiesEdit edit(kKeys);
    edit.SetJumpButton(Pound());
    edit.CaptionChanged("    ");
    EXPECT_EQ(edit.Ok(), cJumpPropertiesEdit::BlankMessage);
    edit.CaptionChanged("New");
    edit.DestinationChanged("");
    EXPECT_EQ(edit.Ok(), cJumpPropertiesEdit::BlankMessage);
    edit.DestinationChanged("123456789");
    EXPECT_EQ(edit.Ok(), QString());
    // The destination is cut to eight characters, without a message.
    EXPECT_EQ(edit.JumpButton().Destination, "12345678");
}

TEST(JumpPropertiesEdit, CancelAndTheCloseBoxBlankTheRecord)
{
    for (bool closeBox : {false, true}) {
        cJumpPropertiesEdit edit(kKeys);
        edit.SetJumpButton(Pound());
        edit.CaptionChanged(""); // never checked by OK
        closeBox ? edit.CloseBox() : edit.Cancel();
        // A blank record tells the caller that the edit was dropped, since Ok never lets one
        // through.
        EXPECT_TRUE(edit.JumpButton().Caption.isEmpty());
        EXPECT_TRUE(edit.JumpButton().Destination.isEmpty());
    }
}
