/*
 * Drives the view item dialog the way a user would. Each test loads an item with SetViewItemInfo,
 * shows the window, changes its boxes or presses its buttons, and reads the outcome back through
 * ViewItemInfo. Messages raised on the way are collected by the test root's Ui(), where the tests
 * look them up. One dialog object can be loaded and shown again, and a load replaces what the last
 * one left.
 */
#include "controls/render/uHoverButton.h"
#include "core/settings/frmViewItemDetails.h"
#include "fixtures/CoreFixtures.h"
#include "tests/support/Answering.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

TEST(frmViewItemDetails, LocationsOfThisSystemAreAccepted)
{
    bftest::TempDataRoot root;
    ASSERT_TRUE(bftest::WriteFile(root.File("docs/a.htm"), "<p>"));
    struct Case { QString location; bool accepted; QString message; };
    // A missing file only warns and the item is still accepted, while a relative path, another
    // scheme or plain blanks keep the dialog open. The doubled backslashes are C++ escapes for a
    // network share path.
    const Case cases[] = {
        {"http://example.org/", true, {}},
        {"HTTPS://example.org/", true, {}},
        {"https://example.org/", true, {}},
        {root.File("docs/a.htm"), true, {}},
        {root.File("docs/missing.htm"), true, "Warning: The file '" + root.File("docs/missing.htm") + "' does not exist!"},
        {"\\\\server\\share\\a.htm", true, "Warning: The file '\\\\server\\share\\a.htm' does not exist!"},
        {"docs/a.htm", false, "You must prefix the location for websites with http:// or https://"},
        {"ftp://example.org/", false, "You must prefix the location for websites with http:// or https://"},
        {"   ", false, "You must enter a Location for this View Menu Item"},
    };
    for (const Case& c : cases) {
        // The messages belong to the root and outlive each dialog, so without this value(0) would
        // return the text of an earlier case.
        root.Ui().Clear();
        frmViewItemDetails w;
        w.SetViewItemInfo({vitLocation, "Item", "http://"});
        w.show();
        w.txtLocation->setText(c.location);
        bftest::Press(w.cmdOk);
        EXPECT_EQ(!w.isVisible(), c.accepted) << c.location.toStdString();
        EXPECT_EQ(root.Ui().Messages().value(0), c.message) << c.location.toStdString();
        if (c.accepted) {
            EXPECT_EQ(w.ViewItemInfo().ViewType, vitLocation);
            EXPECT_EQ(w.ViewItemInfo().Location, c.location.trimmed());
        }
    }
}

TEST(frmViewItemDetails, SeparatorCancelAndAnEmptyName)
{
    bftest::TempDataRoot root;
    frmViewItemDetails w;
    w.SetViewItemInfo({vitSeparator, "x", "y"});
    w.show();
    EXPECT_TRUE(w.optSeparator->isChecked());
    EXPECT_FALSE(w.cmdOk->isEnabled());
    w.txtViewName->setText("typed");
    bftest::Press(w.cmdOk);
    // The item was loaded as "x" and "y" and a name was typed, yet both fields come back empty: a
    // separator carries neither.
    EXPECT_EQ(w.ViewItemInfo(), (tyViewItemInfo{vitSeparator, {}, {}}));

    w.SetViewItemInfo({vitLocation, "", "https://a"});
    w.show();
    coretest::Tick(w.optLocation);
    bftest::Press(w.cmdOk);
    ASSERT_FALSE(root.Ui().Messages().isEmpty());
    // The list still holds whatever came before, so the newest message is read with back(), which
    // needs the non-empty list asserted above.
    EXPECT_EQ(root.Ui().Messages().back(), "You must enter a Name for this View Menu Item");
    bftest::Press(w.cmdCancel);
    // Cancelling is told to the caller through the type: vitNone means that there is no item to
    // take over.
    EXPECT_EQ(w.ViewItemInfo().ViewType, vitNone);
}

TEST(frmViewItemDetails, ANoneItemOpensAsANewLocationAndEnteringABoxSelectsItsText)
{
    bftest::TempDataRoot root;
    frmViewItemDetails w;
    w.SetViewItemInfo({vitNone, "Kept name", "ignored"});
    w.show();
    // Keyboard focus goes to a widget of the active window only, and the selection checked below
    // depends on a box being entered.
    QApplication::setActiveWindow(&w);
    EXPECT_TRUE(w.optLocation->isChecked());
    EXPECT_EQ(w.txtViewName->text(), "Kept name");
    EXPECT_EQ(w.txtLocation->text(), "http://");
    for (QLineEdit* box : {w.txtViewName, w.txtLocation}) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(2, box->height() / 2));
        QApplication::processEvents();
        EXPECT_EQ(box->selectedText(), box->text()) << box->objectName().toStdString();
    }
    // Choosing the separating line leaves the location fields unusable.
    QTest::mouseClick(w.optSeparator, Qt::LeftButton, {}, QPoint(6, w.optSeparator->height() / 2));
    EXPECT_FALSE(w.txtViewName->isEnabled());
    EXPECT_FALSE(w.txtLocation->isEnabled());
    // Choosing the separator by hand leaves OK enabled, unlike opening an item that already is
    // one.
    EXPECT_TRUE(w.cmdOk->isEnabled());
}
