/*
 * Tests a combo box with images whose items are numbered from 1, with 0 meaning that none is
 * selected. Items are added with a text, a tag and image numbers, then selected by index, by tag
 * or by typed keys, and the results are read from the control or from the inner QComboBox that
 * cboItems returns. Key handling is tested both by calling the handlers directly and by sending
 * real key events to the inner box.
 */
#include "controls/render/uComboImageBox.h"

#include <QComboBox>
#include <QTest>
#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(uComboImageBox, OneBasedIndicesAndTags)
{
    uComboImageBox c;
    c.AddItem("One", 1);
    // The tag is the text "3", yet the search for the number 3 further down finds it, so tags
    // match across types.
    c.AddItem("Three", QString("3"));
    EXPECT_EQ(c.NewIndex(), 2);
    EXPECT_EQ(c.ListIndex(), 0);
    QSignalSpy change(&c, &uComboImageBox::Change);
    c.SetListIndex(1);
    EXPECT_EQ(c.text(), "One");
    c.SetListIndex(0);
    EXPECT_EQ(c.ListIndex(), 0);
    EXPECT_EQ(c.text(), "");
    c.SetListIndex(9); // beyond the items: nothing changes, Change still raised
    // The three calls with 1, 0 and 9 raise Change once each, whether or not the selection moves.
    EXPECT_EQ(change.count(), 3);
    EXPECT_FALSE(c.ItemTag(0).isValid());
    EXPECT_EQ(c.ItemText(3), "");
    EXPECT_TRUE(c.SetByItemTag(3));
    EXPECT_EQ(c.ListIndex(), 2);
    EXPECT_FALSE(c.SetByItemTag(QString("nine")));
    // A tag holding a null object pointer matches no item and must simply fail.
    EXPECT_FALSE(c.SetByItemTag(QVariant::fromValue<QObject*>(nullptr)));
    // Removing an item resets NewIndex to 0, since the number of the last added item may no longer
    // fit. Removing item 5 below does nothing, as one item is left.
    c.RemoveItem(2);
    EXPECT_EQ(c.NewIndex(), 0);
    c.RemoveItem(5);
    EXPECT_EQ(c.ListCount(), 1);
}

TEST(uComboImageBox, TypeAheadCompletes)
{
    uComboImageBox c;
    for (const char* t : {"Travel", "Traffic", "News"})
        c.AddItem(t);
    c.SetKeySearching(true);
    c.HandleKeyPress('T');
    EXPECT_EQ(c.text(), "Travel");
    // One letter of "Travel" was typed, so the other 5 are selected and the next key replaces
    // them.
    EXPECT_EQ(c.SelLength(), 5);
    for (char k : {'r', 'a', 'f'})
        c.HandleKeyPress(k);
    EXPECT_EQ(c.text(), "Traffic");
    // "Tr" and "Tra" still fit "Travel"; "Traf" fits "Traffic" alone, which leaves 7 - 4 = 3
    // letters selected.
    EXPECT_EQ(c.SelLength(), 3);
    c.HandleKeyPress('z'); // matches nothing
    EXPECT_EQ(c.text(), "Traffic");
}

TEST(uComboImageBox, FirstLetterSearchWraps)
{
    uComboImageBox c;
    for (const char* t : {"News", "Notes", "Music"})
        c.AddItem(t);
    // Key searching is not turned on here, so a key picks the next item that begins with it, in
    // either case. The third press passes "Music" and comes round to item 1.
    c.HandleKeyPress('n');
    EXPECT_EQ(c.ListIndex(), 1);
    c.HandleKeyPress('n');
    EXPECT_EQ(c.ListIndex(), 2);
    c.HandleKeyPress('n');
    EXPECT_EQ(c.ListIndex(), 1);
}

TEST(uComboImageBox, DeleteIsSwallowedAndDisablingTints)
{
    uComboImageBox c;
    QSignalSpy downs(&c, &uComboImageBox::KeyDown);
    // Code 46 is the Delete key. True means the key was dealt with, and the host gets no KeyDown
    // for it.
    EXPECT_TRUE(c.HandleKeyDown(46, 0));
    EXPECT_EQ(downs.count(), 0);
    c.SetBackColor(0x0000FF);
    c.SetEnabled(false);
    // The disabled box takes the button colour of the control's palette as its background and
    // returns to the base colour once enabled.
    EXPECT_EQ(c.cboItems()->palette().color(QPalette::Base), c.palette().color(QPalette::Button));
    c.SetEnabled(true);
    EXPECT_EQ(c.cboItems()->palette().color(QPalette::Base), c.palette().color(QPalette::Base));
}

TEST(uComboImageBox, TheSelectedItemShowsItsSelectedImage)
{
    uComboImageBox c;
    QList<QIcon> images;
    for (const QColor& colour : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)}) {
        QPixmap p(8, 8);
        p.fill(colour);
        images << QIcon(p);
    }
    c.SetImageList(images);
    c.AddItem("Plain", 1, 1);      // no selected image of its own
    c.AddItem("Lit", 2, 2, 3);     // image 2, image 3 while selected
    QComboBox* combo = c.cboItems();
    ASSERT_TRUE(combo);
    // Reads the middle pixel of a row's icon. Rows of the inner box count from 0, so item 2 is row
    // 1.
    const auto shown = [combo](int row) { return combo->itemIcon(row).pixmap(8, 8).toImage().pixelColor(4, 4); };
    EXPECT_EQ(shown(0), QColor(Qt::red));
    EXPECT_EQ(shown(1), QColor(Qt::green));
    c.SetListIndex(2);
    EXPECT_EQ(shown(1), QColor(Qt::blue));
    c.SetListIndex(1);
    EXPECT_EQ(shown(0), QColor(Qt::red));
    EXPECT_EQ(shown(1), QColor(Qt::green)) << "back to its own image once another is selected";
}

TEST(uComboImageBox, KeysReachTheHostWithTheirKeyCodes)
{
    // Keys pressed in the box: KeyDown carries the key's code and shift state; Esc and
    // Enter then go on to the window (its cancel and default buttons) as the keys the box
    // has no use for do, while the arrows stay with the box.
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int code, shift;
        // Whether the key press goes on from the box to its parent window.
        bool reachesWindow;
    };
    const Case cases[] = {
        {Qt::Key_Escape, Qt::NoModifier, 27, 0, true},
        {Qt::Key_Return, Qt::NoModifier, 13, 0, true},
        {Qt::Key_Enter, Qt::KeypadModifier, 13, 0, true},
        {Qt::Key_F5, Qt::ShiftModifier, 116, 1, true},
        {Qt::Key_Down, Qt::NoModifier, 40, 0, false},
    };
    // A new window and box for each case keep the recorded keys of one case out of the next.
    for (const Case& c : cases) {
        QWidget window;
        auto* box = new uComboImageBox(&window);
        box->AddItem("One", 1);
        box->AddItem("Two", 2);
        // Counts the key presses that arrive at the window itself. Qt passes a key press on to the
        // parent when the child leaves it unaccepted, and returning false lets the window handle
        // it as usual.
        struct Catcher : QObject {
            int keys = 0;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::KeyPress)
                    ++keys;
                return false;
            }
        } catcher;
        window.installEventFilter(&catcher);
        QList<int> codes, shifts;
        QObject::connect(box, &uComboImageBox::KeyDown, [&](qint16& code, qint16 shift) {
            codes << code;
            shifts << shift;
        });
        QTest::keyClick(box->cboItems(), c.key, c.modifiers);
        // A key held with Shift comes after the Shift key's own KeyDown (16).
        ASSERT_FALSE(codes.isEmpty()) << c.code;
        EXPECT_EQ(codes.last(), c.code);
        EXPECT_EQ(shifts.last(), c.shift) << c.code;
        EXPECT_EQ(catcher.keys > 0, c.reachesWindow) << c.code;
    }
}
