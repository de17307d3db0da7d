/*
 * Checks the progress window through its setters, its Cancel button and the Escape key.
 * SetProgress and SetHiddenProgressCaption both feed the value that Progress() gives back, held
 * between 0 and 100. SetShowCancel changes the width and, when it brings the button back, also
 * resets BeenCancelled, so the cancel test depends on its order of showing, cancelling, hiding and
 * showing again.
 */
#include "controls/dialogs/frmProgress.h"
#include "tests/support/GeometryCheck.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>

#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

TEST(ProgressWindow, ProgressIsClampedToTheBarsRange)
{
    bftest::TempDataRoot root;
    frmProgress w;
    const std::pair<qint16, int> cases[] = {{-5, 0}, {0, 0}, {42, 42}, {100, 100}, {250, 100}, {-32768, 0}, {32767, 100}};
    for (const auto& [given, shown] : cases) {
        w.SetProgress(given);
        EXPECT_EQ(w.Progress(), shown) << given;
    }
    // Text is rounded to a whole number, with a half going to the even neighbour: 12.5 gives 12,
    // 13.5 gives 14 and 0.5 gives 0. Text that is no number counts as 0.
    const std::pair<const char*, int> captions[] = {{"37", 37},  {"36.6", 37}, {"abc", 0},      {"999", 100},
                                                     {"-1", 0},   {"12.5", 12}, {"13.5", 14},    {"0.5", 0},
                                                     {"1.5", 2},  {"99.5", 100}, {"70000", 100}, {"-70000", 0}};
    for (const auto& [caption, shown] : captions) {
        w.SetHiddenProgressCaption(caption);
        EXPECT_EQ(w.Progress(), shown) << caption;
    }
}

TEST(ProgressWindow, CancelButtonWidensTheWindowAndCancelsOnce)
{
    bftest::TempDataRoot root;
    frmProgress w;
    EXPECT_FALSE(w.ShowCancel());
    EXPECT_FALSE(w.BeenCancelled);
    EXPECT_EQ(w.Progress(), 0);
    const int narrow = w.width();
    w.SetShowCancel(true);
    EXPECT_GT(w.width(), narrow);
    EXPECT_TRUE(w.cmdCancel->isVisibleTo(&w));
    QSignalSpy cancelled(&w, &frmProgress::Cancelled);
    w.cmdCancel->click();
    // Calling the handler directly goes past the disabled button, so the count of one shows that
    // the handler itself ignores a repeat.
    w.cmdCancel_Click(); // a second click cannot happen: the button is disabled
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_TRUE(w.BeenCancelled);
    EXPECT_FALSE(w.cmdCancel->isEnabled());
    w.SetShowCancel(false);
    EXPECT_TRUE(w.BeenCancelled) << "hiding the button keeps the cancel";
    EXPECT_EQ(w.width(), narrow);
    w.SetShowCancel(true);
    EXPECT_FALSE(w.BeenCancelled);
    EXPECT_TRUE(w.cmdCancel->isEnabled());
    w.SetCurrentTaskCaption("Scanning a.wav");
    EXPECT_EQ(w.windowTitle(), "Progress");
}

TEST(ProgressWindow, EscapeCancelsOnlyWhileTheCancelButtonIsShown)
{
    bftest::TempDataRoot root;
    frmProgress w;
    QSignalSpy cancelled(&w, &frmProgress::Cancelled);
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.BeenCancelled) << "no Cancel button, nothing to cancel";
    w.SetShowCancel(true);
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.BeenCancelled);
    EXPECT_FALSE(w.cmdCancel->isEnabled());
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_EQ(cancelled.count(), 1) << "once, as the button";
}

TEST(ProgressWindow, TheTasksTextStandsBesideItsCaptionNotOverIt)
{
    bftest::TempDataRoot root;
    for (bool cancel : {false, true}) {
        frmProgress w;
        w.SetShowCancel(cancel);
        w.SetCurrentTaskCaption("Scanning Morning Jingle.wav");
        w.show();
        // Lets the pending show and layout events run, so that the geometry is settled when it is
        // checked.
        QApplication::processEvents();
        EXPECT_EQ(bftest::GeometryFaults(w), QStringList()) << (cancel ? "with Cancel" : "without Cancel");
    }
}
