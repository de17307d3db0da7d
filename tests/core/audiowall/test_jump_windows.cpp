/*
 * Drives the jump-button editor, the arithmetic that places a grid of buttons, and the grid
 * control itself with simulated keys and clicks, then compares what is shown with what is on disk.
 * Sets are written record by record into a temporary data root, loaded by giving the control a
 * file name, and parsed again from the file after an add, edit or delete. The control opens the
 * editor modally, so the script that answers it has to be in place before the press that opens it.
 * Message boxes are recorded by the same root.
 */
#include "controls/render/Twips.h"
#include "controls/render/uHoverButton.h"
#include "controls/render/uPanel.h"
#include "controls/render/cPropertyBag.h"
#include "core/audiowall/JumpPictures.h"
#include "core/audiowall/JumpSetFile.h"
#include "core/audiowall/frmJumpProperties.h"
#include "core/audiowall/frmJumpPropertiesLayout.h"
#include "core/audiowall/uJumpSet.h"
#include "core/audiowall/uJumpSetLayout.h"
#include "tests/support/Answering.h"
#include "tests/support/TestEnvironment.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A jump-set file of Count buttons: "Button n", destination n * 100, icon "pound".
QString WriteSet(bftest::TempDataRoot& root, int count, const QString& name = "Jumps.jmp")
{
    QByteArray bytes;
    // Buttons are numbered from 1 but the control's arrays start at 0, so in a set written here
    // hovJump[10] shows "Button 11" with destination 1100.
    for (int n = 1; n <= count; ++n)
        bytes += JumpSetFile::EncodeRecord({"Button " + QString::number(n), QString::number(n * 100), "pound", {}});
    const QString path = root.File(name);
    // The ASSERT macros need a function that returns void, so a failed write is only recorded here
    // and the path is returned all the same.
    EXPECT_TRUE(bftest::WriteFile(path, bytes));
    return path;
}

// Reads the set afresh from the file, so a test sees what was saved and not what the control holds
// in memory. A file that does not parse fails the test but still returns whatever was filled in,
// so check the size before indexing when the count is in doubt.
std::vector<tyJumpButton> OnDisk(const QString& path)
{
    std::vector<tyJumpButton> b;
    EXPECT_TRUE(JumpSetFile::ParseSet(bftest::ReadFile(path), 0, b));
    return b;
}

// Goes through key events instead of setText, so the box's own key handling takes part: that is
// how "12ab3" ends as "123" in the destination box. The selection is deleted first so that an
// empty text leaves an empty box and not the old text.
void TypeInto(QLineEdit* box, const QString& text)
{
    box->selectAll();
    box->del();
    QTest::keyClicks(box, text);
}

} // namespace

// The layout table and the widgets are tied together by object name: findChild looks up p.Name, so
// renaming a widget without its table row makes this test fail.
TEST(JumpPropertiesWindow, EveryNamedControlIsPlaced)
{
    bftest::TempDataRoot root;
    frmJumpProperties w;
    EXPECT_EQ(w.windowTitle(), "Jump Button Properties");
    for (const auto& p : frmJumpPropertiesLayout::Places) {
        QWidget* c = w.findChild<QWidget*>(p.Name);
        ASSERT_NE(c, nullptr) << p.Name;
        EXPECT_EQ(c->geometry(), Twips::Rect(p)) << p.Name;
        EXPECT_LE(c->geometry().right(), w.width()) << p.Name;
    }
    // "<No Icon>" takes index 0, which leaves 34 icon names from index 1 onwards.
    ASSERT_EQ(w.comboIcon->count(), 35);
    EXPECT_EQ(w.comboIcon->itemText(0), "<No Icon>");
    EXPECT_EQ(w.comboIcon->itemText(1), "waveform");
}

TEST(JumpPropertiesWindow, IconsShowOnlyWhenAllowedAndOkKeepsTheRecord)
{
    bftest::TempDataRoot root;
    const tyJumpButton pound{"Prices", "2500", "pound", {}};
    frmJumpProperties allowed;
    // Icons are off until this is called. The second window below leaves the call out and so shows
    // "<No Icon>" for the same record.
    allowed.SetIconsAllowed(true);
    allowed.SetJumpButton(pound);
    allowed.show();
    EXPECT_EQ(allowed.comboIcon->currentText(), "pound");
    EXPECT_FALSE(allowed.pnlJump->Picture().isNull());
    EXPECT_EQ(allowed.pnlJump->Caption(), "Prices");
    // Index 0 is "<No Icon>". The preview loses its picture at once, before OK, and the record
    // ends up with an empty icon name, not with the text of the entry.
    allowed.comboIcon->setCurrentIndex(0);
    EXPECT_TRUE(allowed.pnlJump->Picture().isNull());
    TypeInto(allowed.txtCaption, "Cheap Prices");
    EXPECT_EQ(allowed.pnlJump->Caption(), "Cheap Prices");
    bftest::Press(allowed.cmdOk);
    EXPECT_FALSE(allowed.isVisible());
    // The record is read after the window has gone from the screen. OK hides the window but the
    // object lives on, so its result stays readable until it goes out of scope.
    EXPECT_EQ(allowed.JumpButton(), (tyJumpButton{"Cheap Prices", "2500", "", {}}));

    frmJumpProperties notAllowed;
    notAllowed.SetJumpButton(pound);
    notAllowed.show();
    EXPECT_EQ(notAllowed.comboIcon->currentText(), "<No Icon>");
    EXPECT_FALSE(notAllowed.comboIcon->isEnabled());
    EXPECT_FALSE(notAllowed.lblIcon->isEnabled());
    // Only digits go into the destination.
    TypeInto(notAllowed.txtDestination, "12ab3");
    EXPECT_EQ(notAllowed.txtDestination->text(), "123");
    bftest::Press(notAllowed.cmdOk);
    // The combo showed "<No Icon>", yet "pound" is still in the record: when icons are not
    // allowed, OK hands back the icon that came in, so changing a text does not strip it.
    EXPECT_EQ(notAllowed.JumpButton(), (tyJumpButton{"Prices", "123", "pound", {}}));
}

TEST(JumpPropertiesWindow, BlankTextsAreRefusedAndCancelOrTheCloseBoxGiveNothingBack)
{
    bftest::TempDataRoot root;
    struct Case {
        const char* name;
        const char *caption, *destination;
    };
    // Three spaces count as blank, just as an empty text does. The messages are cleared for each
    // case so that exactly one is expected every time.
    for (const Case& c : {Case{"blank caption", "   ", "10"}, Case{"empty destination", "News", ""}}) {
        root.Ui().Clear();
        frmJumpProperties w;
        w.SetJumpButton({"Old", "1", "", {}});
        w.show();
        TypeInto(w.txtCaption, c.caption);
        TypeInto(w.txtDestination, c.destination);
        bftest::Press(w.cmdOk);
        EXPECT_TRUE(w.isVisible()) << c.name;
        ASSERT_EQ(root.Ui().Messages(), QStringList{"You must enter a Caption and a 'Jump To' for this Jump Button"})
            << c.name;
        EXPECT_EQ(root.Ui().Records().back().style, platform::vbExclamation);
    }
    // With "nobody" the window is still open and unconfirmed. All three ways give an empty record,
    // and because OK refuses a blank caption, an empty caption tells the caller that nothing was
    // confirmed.
    for (const char* way : {"cancel", "close box", "nobody"}) {
        frmJumpProperties w;
        w.SetJumpButton({"Old", "1", "cd", {}});
        w.show();
        TypeInto(w.txtCaption, "Edited but not kept");
        if (QString(way) == "cancel")
            bftest::Press(w.cmdCancel);
        else if (QString(way) == "close box")
            w.close();
        EXPECT_TRUE(w.JumpButton().Caption.isEmpty()) << way;
        EXPECT_TRUE(w.JumpButton().Destination.isEmpty()) << way;
    }
}

TEST(JumpSetLayout, PagesPlacesAndHeights)
{
    using namespace uJumpSetLayout;
    // A control of 10000 by 2700 twips with five columns and two rows, captions and icons shown,
    // editing off. That makes ten buttons to a page.
    tyGrid g{10000, 2700, 5, 2, true, true, false};
    // The page count is rounded up and is at least one: 11 buttons need 2 pages, 10 need 1, and an
    // empty set still has 1.
    EXPECT_EQ(NumberPages(11, 5, 2), 2);
    EXPECT_EQ(NumberPages(0, 5, 2), 1);
    EXPECT_EQ(NumberPages(10, 5, 2), 1);
    EXPECT_EQ(PageOf(11, 5, 2), 2);
    // Five columns have four gaps of 60 twips between them, which is the 240 taken off: 9760 / 5 =
    // 1952.
    EXPECT_EQ(ButtonWidth(g), 1952); // (10000 - 240) / 5
    // Button numbers start at 1. Button 11 is the first on page 2, so it gets the same place as
    // button 1, directly under the caption bar of 360 twips.
    const auto first = ButtonPlace(g, 11);
    EXPECT_EQ(first.hovJump.Left, 0);
    EXPECT_EQ(first.hovJump.Top, 360);
    // Button 7 falls in the second column of the second row: left 2012, top 1455. Its edit panel
    // is measured back from the button's right edge, which puts it at 3679.
    const auto seventh = ButtonPlace(g, 7);
    EXPECT_EQ(seventh.hovJump.Left, 1952 + 60);
    EXPECT_EQ(seventh.hovJump.Top, 360 + 1035 + 60);
    EXPECT_EQ(seventh.pnlEdit.Left, seventh.hovJump.Left + 1952 - 60 - 225);
    EXPECT_EQ(seventh.pnlDelete.Top, seventh.hovJump.Top + 60);
    // The height follows the fullest page, not the current one, so turning to a nearly empty last
    // page does not shrink the control. Two rows need 2490 twips, one row needs 1395.
    EXPECT_EQ(NeededHeight(g, 11), 360 + 2 * 1035 + 60); // a full page
    EXPECT_EQ(NeededHeight(g, 7), 360 + 2 * 1035 + 60);  // the bottom of button 7
    EXPECT_EQ(NeededHeight(g, 3), 360 + 1035);
    EXPECT_EQ(NeededHeight(g, 0), 360 + 1035); // the first place
    struct Height {
        bool caption, icons, edit;
        qint32 h;
    };
    // With captions the height is fixed by whether icons and editing are on. Without captions the
    // button takes the whole height of the grid, 2700 here.
    for (const Height& c : {Height{true, true, false, 1035}, Height{true, false, true, 900},
                            Height{true, false, false, 500}, Height{false, true, true, 2700}}) {
        tyGrid h = g;
        h.DisplayCaption = c.caption;
        h.DisplayIcons = c.icons;
        h.CanEdit = c.edit;
        EXPECT_EQ(ButtonHeight(h), c.h);
    }
    EXPECT_EQ(CaptionText("Local Jumps", 2, 3), "Local Jumps (Page 2 of 3)");
    EXPECT_EQ(CaptionText("Local Jumps", 1, 1), "Local Jumps");
    // The second number is the count of buttons and the third the limit: four of four leaves no
    // room, and without editing the panel stays away whatever the numbers.
    EXPECT_FALSE(AddVisible(true, 4, 4));
    EXPECT_TRUE(AddVisible(true, 0, 400));
    EXPECT_FALSE(AddVisible(false, 0, 0));
    // The caption fills what is left between the 360 twips at the left and the right-hand arrow,
    // less a gap of 60: 9265 twips. The Add panel lies inside its right end, at 9340.
    const auto bar = CaptionBar(g);
    EXPECT_EQ(bar.cmdJumpsRight.Left, 10000 - 315);
    EXPECT_EQ(bar.pnlJumpCaption.Width, 10000 - 315 - 60 - 360);
    EXPECT_EQ(bar.pnlAdd.Left, 360 + bar.pnlJumpCaption.Width - 60 - 225);
}

TEST(JumpSetControl, ElevenButtonsMakeTwoPagesAndAClickHandsOnTheDestination)
{
    bftest::TempDataRoot root;
    uJumpSet set;
    // The same size as the grid in the layout test, so the height expected further down is the one
    // worked out there.
    set.resize(Twips::ToPixelsX(10000), Twips::ToPixelsY(2700));
    QSignalSpy heights(&set, &uJumpSet::HeightChange);
    set.SetJumpSetFilename(WriteSet(root, 11));
    set.show();
    ASSERT_EQ(set.NumberButtons(), 11);
    EXPECT_EQ(set.NumberPages(), 2);
    EXPECT_EQ(set.pnlJumpCaption->Caption(), "Local Jumps (Page 1 of 2)");
    EXPECT_FALSE(set.cmdJumpsLeft->isEnabled());
    bftest::Press(set.cmdJumpsRight);
    EXPECT_EQ(set.CurrentPage(), 2);
    EXPECT_EQ(set.pnlJumpCaption->Caption(), "Local Jumps (Page 2 of 2)");
    EXPECT_TRUE(set.cmdJumpsLeft->isEnabled());
    EXPECT_FALSE(set.cmdJumpsRight->isEnabled());
    EXPECT_TRUE(set.hovJump[10]->isVisible());
    EXPECT_FALSE(set.hovJump[0]->isVisible());
    // Both buttons have the same place and only one of them is visible, so a page is turned by
    // showing and hiding buttons.
    EXPECT_EQ(set.hovJump[10]->geometry().topLeft(), set.hovJump[0]->geometry().topLeft());
    EXPECT_EQ(set.hovJump[10]->Caption(), "Button 11");
    EXPECT_EQ(set.hovJump[10]->toolTip(), "Jump to 1100");
    EXPECT_FALSE(set.hovJump[10]->Picture().isNull());
    EXPECT_EQ(set.HeightRequired(), 360 + 2 * 1035 + 60);
    EXPECT_FALSE(set.pnlEdit[10]->isVisible()); // editing not allowed
    EXPECT_FALSE(set.pnlAdd->isVisible());

    // The signal carries the destination and not the caption or the index: button 11 gives 11 *
    // 100.
    QSignalSpy clicked(&set, &uJumpSet::JumpClicked);
    bftest::Press(set.hovJump[10]);
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked[0][0].toString(), "1100");

    // An empty set shows its label and still asks for the first place's height.
    uJumpSet empty;
    empty.SetCanEdit(true);
    // No file of this name was written. The control takes that as an empty set.
    empty.SetJumpSetFilename(root.File("none.jmp"));
    empty.show();
    EXPECT_TRUE(empty.lblNoJumps->isVisible());
    EXPECT_EQ(empty.lblNoJumps->text(), "Click the 'Add' button above to add a new button.");
    EXPECT_FALSE(empty.hovJump[0]->isVisible());
    EXPECT_EQ(empty.HeightRequired(), 360 + 1035);

    uJumpSet limits;
    // The setters pull a value outside the range to the nearest limit: 0 columns become 1, 250
    // rows become 100, and -3 buttons become 0.
    limits.SetMaxColumns(0);
    EXPECT_EQ(limits.MaxColumns(), 1);
    limits.SetMaxRows(250);
    EXPECT_EQ(limits.MaxRows(), 100);
    limits.SetMaxButtons(-3);
    EXPECT_EQ(limits.MaxButtons(), 0);
}

// The new button is on disk before the editor opens, and OK then saves the edited texts over it.
// That is why closing the editor still leaves a button behind, and why Edited comes once for each
// add whichever way the editor ends.
TEST(JumpSetControl, AddingSavesFirstThenOpensTheEditor)
{
    bftest::TempDataRoot root;
    const QString path = WriteSet(root, 2);
    uJumpSet set;
    set.SetCanEdit(true);
    set.SetJumpSetFilename(path);
    set.show();
    ASSERT_TRUE(set.pnlAdd->isVisible());
    QSignalSpy edited(&set, &uJumpSet::Edited);
    {
        // The braces end this script before the next one for the same window type is set up. The
        // checks inside it run while the editor is open.
        bftest::Answering<frmJumpProperties> script([](frmJumpProperties& w) {
            EXPECT_EQ(w.txtCaption->text(), "Jump Button 3");
            EXPECT_EQ(w.comboIcon->currentText(), "waveform");
            TypeInto(w.txtCaption, "Top of the Hour");
            TypeInto(w.txtDestination, "4000");
            bftest::Press(w.cmdOk);
        });
        bftest::Press(set.pnlAdd);
        EXPECT_EQ(script.shown, 1);
        EXPECT_TRUE(script.wasModal);
    }
    EXPECT_EQ(edited.size(), 1);
    ASSERT_EQ(set.NumberButtons(), 3);
    EXPECT_EQ(set.hovJump[2]->Caption(), "Top of the Hour");
    std::vector<tyJumpButton> disk = OnDisk(path);
    ASSERT_EQ(disk.size(), 3u);
    EXPECT_EQ(disk[2], (tyJumpButton{"Top of the Hour", "4000", "waveform", {}}));

    // Cancelling the editor of a new button keeps the new button as it was made.
    {
        bftest::Answering<frmJumpProperties> script([](frmJumpProperties& w) { w.close(); });
        bftest::Press(set.pnlAdd);
    }
    EXPECT_EQ(edited.size(), 2);
    disk = OnDisk(path);
    ASSERT_EQ(disk.size(), 4u);
    // NewButton takes the position counted from 1, so the fourth button is compared with
    // NewButton(4).
    EXPECT_EQ(disk[3], JumpSetFile::NewButton(4));

    // With room for four buttons the Add panel goes.
    set.SetMaxButtons(4);
    set.RefreshDisplay();
    EXPECT_FALSE(set.pnlAdd->isVisible());
}

TEST(JumpSetControl, AButtonIsNotAddedWhenItCannotBeSaved)
{
    bftest::TempDataRoot root;
    // Not a jump set at all (bytes no text field has), so the file is refused and left alone.
    const QString path = root.File("Foreign.jmp");
    // 4 + 508 bytes make 512, exactly one record, so the length alone gives no ground to refuse
    // the file and the contents have to decide.
    const QByteArray torn = QByteArray("PK\x03\x04", 4) + QByteArray(508, '\0');
    ASSERT_TRUE(bftest::WriteFile(path, torn));
    uJumpSet set;
    set.SetCanEdit(true);
    set.SetJumpSetFilename(path);
    set.show();
    ASSERT_FALSE(root.Ui().Messages().isEmpty());
    // Loading has already reported the file. Clearing here makes the count of one at the end mean
    // the save message alone.
    root.Ui().Clear();
    QSignalSpy edited(&set, &uJumpSet::Edited);
    // No editor is expected. The script is there so that one opened by mistake would be closed and
    // counted, instead of blocking the test.
    bftest::Answering<frmJumpProperties> script([](frmJumpProperties& w) { bftest::Press(w.cmdOk); });
    bftest::Press(set.pnlAdd);
    EXPECT_EQ(script.shown, 0);
    EXPECT_EQ(edited.size(), 0);
    // The failed save leaves no trace: no button in the control, no signal, and the same bytes in
    // the file.
    EXPECT_EQ(set.NumberButtons(), 0);
    EXPECT_EQ(bftest::ReadFile(path), torn);
    ASSERT_EQ(root.Ui().Messages().size(), 1);
    EXPECT_TRUE(root.Ui().Messages()[0].startsWith("There was a problem saving the Jump Button to the file"));
}

TEST(JumpSetControl, ATornFileShowsItsButtonsAndTheNextAddWritesItWhole)
{
    bftest::TempDataRoot root;
    // 700 bytes: one whole record and part of a second, as a cut-off copy leaves it.
    const QString path = root.File("Torn.jmp");
    const QByteArray torn = JumpSetFile::EncodeRecord({"One", "1", "", {}})
                          + JumpSetFile::EncodeRecord({"Two", "2", "", {}}).left(188);
    ASSERT_TRUE(bftest::WriteFile(path, torn));
    uJumpSet set;
    set.SetCanEdit(true);
    set.SetJumpSetFilename(path);
    set.show();
    ASSERT_EQ(root.Ui().Messages().size(), 1);
    EXPECT_TRUE(root.Ui().Messages()[0].contains("is damaged")) << root.Ui().Messages()[0].toStdString();
    ASSERT_EQ(set.NumberButtons(), 1);
    EXPECT_EQ(set.hovJump[0]->Caption(), "One");
    // Drawing the control again does not repeat the report.
    set.RefreshDisplay();
    EXPECT_EQ(root.Ui().Messages().size(), 1) << "told once";

    QSignalSpy edited(&set, &uJumpSet::Edited);
    bftest::Answering<frmJumpProperties> script([](frmJumpProperties& w) { bftest::Press(w.cmdOk); });
    bftest::Press(set.pnlAdd);
    EXPECT_EQ(script.shown, 1);
    EXPECT_EQ(edited.size(), 1);
    ASSERT_EQ(set.NumberButtons(), 2);
    // Two whole records, 1024 bytes. The 188 leftover bytes are replaced; a record appended after
    // them would start at byte 700 and not on a record boundary.
    EXPECT_EQ(bftest::ReadFile(path).size(), 2 * JumpSetFile::RecordSize);
    const std::vector<tyJumpButton> disk = OnDisk(path);
    ASSERT_EQ(disk.size(), 2u);
    EXPECT_EQ(disk[0], (tyJumpButton{"One", "1", "", {}}));
    // The script presses OK without typing anything, so the texts of a new button have to pass the
    // editor's check for blank entries as they are.
    EXPECT_EQ(disk[1], JumpSetFile::NewButton(2));
    EXPECT_EQ(root.Ui().Messages().size(), 1);
}

TEST(JumpSetControl, EditAndDeleteChangeTheFileOnlyWhenConfirmed)
{
    bftest::TempDataRoot root;
    const QString path = WriteSet(root, 3);
    uJumpSet set;
    set.SetCanEdit(true);
    set.SetJumpSetFilename(path);
    set.show();
    ASSERT_TRUE(set.pnlEdit[1]->isVisible());
    QSignalSpy edited(&set, &uJumpSet::Edited);
    {
        // Editing differs from adding here: the button already exists, so closing the editor
        // changes nothing on disk and raises no signal.
        bftest::Answering<frmJumpProperties> script([](frmJumpProperties& w) {
            TypeInto(w.txtCaption, "Closed without OK");
            w.close();
        });
        bftest::Press(set.pnlEdit[1]);
    }
    EXPECT_EQ(edited.size(), 0);
    EXPECT_EQ(OnDisk(path)[1].Caption, "Button 2");
    {
        bftest::Answering<frmJumpProperties> script([](frmJumpProperties& w) {
            TypeInto(w.txtCaption, "Second");
            bftest::Press(w.cmdOk);
        });
        bftest::Press(set.pnlEdit[1]);
    }
    EXPECT_EQ(edited.size(), 1);
    EXPECT_EQ(OnDisk(path)[1].Caption, "Second");
    EXPECT_EQ(set.hovJump[1]->Caption(), "Second");

    // The answer is queued first because the question is asked during the press.
    root.Ui().QueueAnswer(platform::vbNo);
    bftest::Press(set.pnlDelete[0]);
    EXPECT_EQ(OnDisk(path).size(), 3u);
    root.Ui().QueueAnswer(platform::vbYes);
    bftest::Press(set.pnlDelete[0]);
    // One signal for the edit and one for the confirmed deletion; the answer "No" raised none.
    EXPECT_EQ(edited.size(), 2);
    const auto left = OnDisk(path);
    ASSERT_EQ(left.size(), 2u);
    // The buttons behind the deleted one move up, so "Second" is now at index 0. The widget at
    // index 2 still exists and is only hidden.
    EXPECT_EQ(left[0].Caption, "Second");
    EXPECT_EQ(set.NumberButtons(), 2);
    EXPECT_EQ(set.hovJump[0]->Caption(), "Second");
    EXPECT_FALSE(set.hovJump[2]->isVisible());
}

TEST(JumpSetControl, SmallControlsUseTheSmallPictures)
{
    bftest::TempDataRoot root;
    QByteArray bytes = JumpSetFile::EncodeRecord({"Cash", "5", "pound", {}}) +
                       JumpSetFile::EncodeRecord({"Disc", "6", "cd", {}});
    ASSERT_TRUE(bftest::WriteFile(root.File("Small.jmp"), bytes));
    uJumpSet set;
    set.SetDisplayCaption(false);
    // Without captions a button is as high as the control, and 300 twips is low enough for the
    // small pictures to be used.
    set.resize(Twips::ToPixelsX(6000), Twips::ToPixelsY(300));
    set.SetJumpSetFilename(root.File("Small.jmp"));
    EXPECT_TRUE(set.hovJump[0]->Picture().isNull()); // only the large list has "pound"
    ASSERT_FALSE(set.hovJump[1]->Picture().isNull());
    EXPECT_EQ(set.hovJump[1]->Picture().width(), 16);
    // Neither list stands in for the other. An icon name found only among the large pictures, such
    // as "pound", leaves a small button without a picture.
    EXPECT_EQ(JumpPictures::LargeKeys().size(), 34);
    EXPECT_EQ(JumpPictures::SmallKeys().size(), 35);
}

TEST(JumpSetControl, SavedPropertiesComeBackWithTheFileReadLast)
{
    bftest::TempDataRoot root;
    const QString path = WriteSet(root, 12);
    uJumpSet set;
    set.SetJumpSetCaption("Studio Jumps");
    set.SetCanEdit(true);
    set.SetFontBold(true);
    set.SetMaxButtons(10);
    set.SetMaxColumns(4);
    set.SetOrientation(0);
    set.SetJumpSetFilename(path);
    cPropertyBag bag;
    set.WriteProperties(bag);
    EXPECT_FALSE(bag.Contains("DisplayIcons")); // defaults are left out
    uJumpSet loaded;
    loaded.ReadProperties(bag);
    EXPECT_EQ(loaded.JumpSetCaption(), "Studio Jumps");
    EXPECT_TRUE(loaded.CanEdit());
    EXPECT_EQ(loaded.MaxColumns(), 4);
    // The file was read with the limit of ten buttons already in place.
    EXPECT_EQ(loaded.NumberButtons(), 10);
    // Four columns and two rows hold eight buttons, so ten need two pages. Twelve would need two
    // as well, so only the button count above shows that the limit was applied.
    EXPECT_EQ(loaded.NumberPages(), 2);
    EXPECT_EQ(loaded.hovJump[0]->Orientation(), hcoHorizontal);
    EXPECT_EQ(loaded.hovJump[0]->AlignTextH(), hcaLeft);
    EXPECT_TRUE(loaded.hovJump[9]->Font().bold());
}
