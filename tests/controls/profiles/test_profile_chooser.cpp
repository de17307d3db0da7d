/*
 * Checks the profile chooser on two levels. The model is tested alone for its grid in twips, its
 * captions, the suggested choice and the arrow keys; the window is then run through its own
 * GetProfileName with a script that clicks and types in it. Profiles are stored in a temporary
 * data root before the model lays them out or the window opens, because both read them from there.
 * The marked button links the two levels: confirming returns its profile's name, while cancelling
 * or closing returns an empty text.
 */
#include "controls/profiles/ModalWindowFN.h"
#include "controls/profiles/cProfileChooserModel.h"
#include "controls/profiles/frmProfiles.h"
#include "controls/render/Twips.h"
#include "fixtures/ProfileFixtures.h"
#include "tests/support/TestEnvironment.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include "controls/render/uHoverButton.h"
#include <gtest/gtest.h>

using namespace profiletest;
using Key = cProfileChooserModel::enKeyResult;

namespace {

// Names are numbered from 1 and padded to two digits, so that they keep their numeric order when
// sorted as text, P02 before P10. Several tests rely on button n belonging to the profile with
// number n.
void addProfiles(int n)
{
    for (int i = 1; i <= n; ++i)
        AddProfile(QString("P%1").arg(i, 2, 10, QChar('0')), QString("Profile number %1").arg(i));
}

// Runs the chooser with a script acting on the shown window.
QString choose(const QString& suggestion, std::function<void(frmProfiles&)> act)
{
    // Installed before the chooser opens, since GetProfileName returns only after the window has
    // been answered. The cast to a reference throws if a dialog other than the chooser turns up.
    ModalWindowFN::InstallScript([&](QDialog& w) { act(dynamic_cast<frmProfiles&>(w)); });
    frmProfiles chooser;
    QString answer = chooser.GetProfileName(suggestion);
    // The script refers to this call's own parameters, so it must not stay installed after the
    // return.
    ModalWindowFN::InstallScript(nullptr);
    return answer;
}

} // namespace

TEST(ProfileChooser, GridPlacesFiveToARow)
{
    bftest::TempDataRoot root;
    addProfiles(6);
    cProfileChooserModel m;
    m.Layout("P01");
    ASSERT_EQ(m.NumberProfiles(), 6);
    // A button is 1335 wide and 1275 high with 60 between neighbours, so columns lie 1395 apart
    // and rows 1335. The sixth button starts the second row at 60, 1395.
    const qint32 lefts[] = {60, 1455, 2850, 4245, 5640, 60};
    const qint32 tops[] = {60, 60, 60, 60, 60, 1395};
    for (int j = 0; j < 6; ++j) {
        // The button list counts from 0, while the button numbers used elsewhere, as in
        // ButtonTop(11), count from 1. Button 11 opens the third row: 60 + 2 * 1335 = 2730.
        EXPECT_EQ(m.Buttons()[j].Left, lefts[j]) << j + 1;
        EXPECT_EQ(m.Buttons()[j].Top, tops[j]) << j + 1;
    }
    EXPECT_EQ(cProfileChooserModel::ButtonTop(11), 2730);
    // The area reaches from 0 to the far edge of the last column and row, plus 120: 7095 wide and
    // 2790 high here.
    EXPECT_EQ(m.AreaWidth(), 1335 + 5640 + 120);
    EXPECT_EQ(m.AreaHeight(), 1395 + 1275 + 120);
    // Window: area plus its margins; Cancel 150 from the right, OK 60 left of it.
    EXPECT_EQ(m.InnerWidth(), 7095 + 180);
    const tyPOSITION cancel = m.CancelPosition();
    const tyPOSITION ok = m.OkPosition();
    EXPECT_EQ(cancel.Left + cancel.Width, m.InnerWidth() - 150);
    // With an area height of 2790 this puts Cancel at 90 + 2790 + 120 = 3000.
    EXPECT_EQ(cancel.Top, 90 + m.AreaHeight() + 120);
    EXPECT_EQ(ok.Left + ok.Width, cancel.Left - 60);
    EXPECT_EQ(ok.Top, cancel.Top);
    EXPECT_EQ(m.InnerHeight(), ok.Top + ok.Height + 120);
}

TEST(ProfileChooser, NarrowGridWhenFewerThanFive)
{
    bftest::TempDataRoot root;
    addProfiles(2);
    cProfileChooserModel m;
    m.Layout("");
    // Only the columns in use count: the second button starts at 1455, so the area is 1455 + 1335
    // + 120 = 2910 wide, not the 7095 of a full row.
    EXPECT_EQ(m.AreaWidth(), 1335 + 1455 + 120);
    EXPECT_EQ(m.AreaHeight(), 60 + 1275 + 120);
}

TEST(ProfileChooser, ButtonsCarryTagCaptionAndToolTip)
{
    bftest::TempDataRoot root;
    AddProfile("Studio", "  Main studio ");
    AddProfile("Test", "");
    cProfileChooserModel m;
    m.Layout("");
    ASSERT_EQ(m.NumberProfiles(), 2);
    EXPECT_EQ(m.Buttons()[0].Name, "Studio");
    // The description becomes the caption with its outer blanks removed. An empty one is replaced
    // by the name and the word Profile, and the tip carries the stored name.
    EXPECT_EQ(m.Buttons()[0].Caption, "Main studio");
    EXPECT_EQ(m.Buttons()[0].ToolTip, "Profile Name: Studio");
    EXPECT_EQ(m.Buttons()[1].Caption, "Test Profile");
    EXPECT_EQ(m.Buttons()[1].Kind, "localdrive");
}

TEST(ProfileChooser, SuggestionMarksItsButtonOnlyWhenCaseMatches)
{
    bftest::TempDataRoot root;
    addProfiles(3);
    struct Case { const char* suggestion; int selected; const char* chosen; };
    // The suggestion is compared with regard to case, so "p02" does not find P02. Without a match,
    // or without a suggestion, the first button is marked and its profile is the choice.
    const Case cases[] = {{"P02", 2, "P02"}, {"p02", 1, "P01"}, {"Nope", 1, "P01"}, {"", 1, "P01"}};
    for (const Case& c : cases) {
        cProfileChooserModel m;
        m.Layout(c.suggestion);
        EXPECT_EQ(m.SelectedButton(), c.selected) << c.suggestion;
        EXPECT_EQ(m.ChosenProfile(), c.chosen) << c.suggestion;
    }
}

TEST(ProfileChooser, ArrowKeysMoveOneStepWithinTheGrid)
{
    bftest::TempDataRoot root;
    struct Case { int profiles; int start; int key; Key result; int after; };
    // A sideways step that would leave the row or pass the last profile is Consumed, while an up
    // or down step without a target is Ignored; the mark stays put in both cases. Down adds 5:
    // from button 3 it reaches 8 if there are 8 profiles, but with 7 the target does not exist.
    const Case cases[] = {
        {8, 1, Qt::Key_Left, Key::Consumed, 1},  {8, 6, Qt::Key_Left, Key::Consumed, 6},
        {8, 3, Qt::Key_Left, Key::Moved, 2},     {8, 5, Qt::Key_Right, Key::Consumed, 5},
        {8, 4, Qt::Key_Right, Key::Moved, 5},    {3, 3, Qt::Key_Right, Key::Consumed, 3},
        {7, 3, Qt::Key_Down, Key::Ignored, 3},   {8, 3, Qt::Key_Down, Key::Moved, 8},
        {8, 5, Qt::Key_Up, Key::Ignored, 5},     {8, 7, Qt::Key_Up, Key::Moved, 2},
        {12, 1, Qt::Key_Down, Key::Moved, 6},
    };
    for (const Case& c : cases) {
        // Each case gets its own root, otherwise the profiles of the earlier cases would add to
        // its count.
        bftest::TempDataRoot fresh;
        addProfiles(c.profiles);
        cProfileChooserModel m;
        m.Layout("");
        // The empty suggestion has marked button 1, so a click puts the mark where the case
        // starts.
        m.Click(c.start);
        Key r = c.key == Qt::Key_Left    ? m.KeyLeft()
                : c.key == Qt::Key_Right ? m.KeyRight()
                : c.key == Qt::Key_Up    ? m.KeyUp()
                                         : m.KeyDown();
        EXPECT_EQ(r, c.result) << c.profiles << " from " << c.start << " key " << c.key;
        EXPECT_EQ(m.SelectedButton(), c.after) << c.profiles << " from " << c.start << " key " << c.key;
        EXPECT_EQ(m.ChosenProfile(), QString("P%1").arg(c.after, 2, 10, QChar('0')));
    }
}

TEST(ProfileChooser, WindowAnswersByClickKeysAndClose)
{
    bftest::TempDataRoot root;
    addProfiles(8);
    // Click and OK.
    EXPECT_EQ(choose("P01", [](frmProfiles& w) { QTest::mouseClick(w.hovProfile(4), Qt::LeftButton); w.cmdOK()->click(); }), "P04");
    // Down and Up on a focused button move one row per press; Enter confirms.
    EXPECT_EQ(choose("P02", [](frmProfiles& w) {
                  // From button 2 Down leads to 7 and Right to 8. Each key is sent to the button
                  // that has just been marked, as its focus would do, and Return then confirms
                  // P08.
                  QTest::keyClick(w.hovProfile(2), Qt::Key_Down);
                  EXPECT_TRUE(w.hovProfile(7)->Value());
                  EXPECT_FALSE(w.hovProfile(2)->Value());
                  QTest::keyClick(w.hovProfile(7), Qt::Key_Right);
                  QTest::keyClick(w.hovProfile(8), Qt::Key_Return);
              }),
              "P08");
    // Escape on a button and Cancel give an empty answer.
    EXPECT_EQ(choose("P03", [](frmProfiles& w) { QTest::keyClick(w.hovProfile(3), Qt::Key_Escape); }), "");
    EXPECT_EQ(choose("P03", [](frmProfiles& w) { w.cmdCancel()->click(); }), "");
    // A double click chooses that button.
    EXPECT_EQ(choose("P01", [](frmProfiles& w) { QTest::mouseDClick(w.hovProfile(6), Qt::LeftButton); }), "P06");
    // The close box: empty, and the window is only hidden.
    EXPECT_EQ(choose("P05", [](frmProfiles& w) {
                  // The close event is refused, so close() returns false although the window
                  // disappears. The mark is also cleared to 0, which goes with the empty answer.
                  EXPECT_FALSE(w.close()); // refused: the window stays loaded
                  EXPECT_FALSE(w.isVisible());
                  EXPECT_EQ(w.Model().SelectedButton(), 0);
              }),
              "");
}

// Profiles made by other programs or by hand keep their names: a hyphen, a blank or an
// accent is no reason to leave one out, and each is chosen by its own button.
TEST(ProfileChooser, EveryProfileIsOfferedWhateverItsLetters)
{
    const QStringList names{"Prod-1", "My Studio", QString::fromUtf8("Caf\u00e9")};
    // Each pass picks another of the names, so each one is both offered and chosen once.
    for (int pick = 0; pick < names.size(); ++pick) {
        bftest::TempDataRoot root;
        AddProfile("Studio", "Main studio");
        for (const QString& name : names)
            AddProfile(name, "");
        SetMultiple(1);
        // In the order the registry lists them.
        QStringList captions;
        // The expected order is taken from the stored list rather than from the order of adding.
        // Only Studio has a description; the others show their name followed by Profile.
        for (const QString& name : StoredProfiles())
            captions << (name == "Studio" ? QString("Main studio") : name + " Profile");
        ASSERT_EQ(captions.size(), 4);
        QStringList offered;
        const QString chosen = choose("Studio", [&](frmProfiles& w) {
            // Button numbers start at 1, and asking past the last button gives null, which ends
            // the loop.
            for (int j = 1; w.hovProfile(j); ++j)
                if (w.hovProfile(j)->isVisible())
                    offered << w.hovProfile(j)->Caption();
            const int button = static_cast<int>(offered.indexOf(names[pick] + " Profile")) + 1;
            // A missing caption gives index -1 and so button 0, which is caught here before the
            // click. ASSERT_GT leaves only this lambda, not the whole test.
            ASSERT_GT(button, 0);
            QTest::mouseClick(w.hovProfile(button), Qt::LeftButton);
            QTest::mouseClick(w.cmdOK(), Qt::LeftButton);
        });
        EXPECT_EQ(offered, captions);
        EXPECT_EQ(chosen, names[pick]);
    }
}

TEST(ProfileChooser, WindowIsSizedFromTheGrid)
{
    bftest::TempDataRoot root;
    addProfiles(6);
    choose("P01", [](frmProfiles& w) {
        EXPECT_EQ(w.windowTitle(), "Choose Profile:");
        // The model's twips divided by 15: left 60 gives 4, top 1395 gives 93, and 1335 by 1275
        // gives 89 by 85.
        EXPECT_EQ(w.hovProfile(6)->geometry(), QRect(4, 93, 89, 85));
        EXPECT_EQ(w.picProfiles()->width(), Twips::ToPixelsX(7095));
        EXPECT_EQ(w.hovProfile(1)->toolTip(), "Profile Name: P01");
        EXPECT_EQ(w.hovProfile(7), nullptr);
        // The script has to answer the window to end its run; the empty result is not used here.
        w.cmdCancel()->click();
    });
}

// A long description is never drawn over its button's picture: it is cut to the room under
// the picture and the tip gives it whole; the marked button stands out from the others by
// more than its sunken edge.
TEST(ProfileChooser, LongDescriptionsStayUnderThePictureAndTheMarkedButtonStandsOut)
{
    bftest::TempDataRoot root;
    const QString longText = "The breakfast show studio on the second floor, with its own audiowall and a network "
                             "share of the news desk";
    AddProfile("Long", longText);
    AddProfile("Short", "Production");
    choose("Short", [&](frmProfiles& w) {
        w.show();
        for (int j : {1, 2}) {
            uHoverButton* b = w.hovProfile(j);
            ASSERT_NE(b, nullptr);
            // Rendering comes first, because the layout read next is the one left by the last
            // drawing.
            b->RenderImage();
            const auto& laid = b->LastLayout();
            const int pictureBottom = laid.Picture.y() + b->Picture().height();
            EXPECT_GE(laid.Caption.y(), pictureBottom) << j << ": the caption is drawn over the picture";
        }
        // The caption itself is shortened, not just its drawing, so the full description can only
        // be read in the tip.
        EXPECT_NE(w.hovProfile(1)->Caption(), longText);
        EXPECT_TRUE(w.hovProfile(1)->toolTip().contains(longText));
        EXPECT_EQ(w.hovProfile(2)->Caption(), "Production") << "a caption that fits stays whole";
        // Marked and unmarked, as the user sees them: their faces differ.
        const auto face = [](uHoverButton* b) { return b->grab().toImage().pixel(b->width() / 2, b->height() - 4); };
        // Compares one pixel at half the width and 4 above the bottom edge, inside the button's
        // border, so a mark shown only by the edge would not pass. Short is marked first, as the
        // suggestion.
        EXPECT_NE(face(w.hovProfile(2)), face(w.hovProfile(1))) << "the marked button looks like the others";
        QTest::mouseClick(w.hovProfile(1), Qt::LeftButton);
        // After the click the marks have changed places, and the two faces must differ again.
        EXPECT_NE(face(w.hovProfile(1)), face(w.hovProfile(2))) << "the mark does not follow the click";
        w.cmdCancel()->click();
    });
}
