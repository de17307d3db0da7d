/*
 * Runs the date picker and the date range picker from their static Select calls and checks what
 * the caller gets back. An Answering object plays the user: it installs a callback in
 * DialogPresenter, the Select call hands its window to that callback, and the callback types,
 * presses buttons and checks the controls before the result returns. It therefore has to exist
 * before the Select call, and with none installed the pickers behave as if cancelled. Refusals
 * shown to the user are collected by the Ui of TempDataRoot and compared after or during the run.
 */
#include "controls/dialogs/DialogPresenter.h"
#include "breakfill/shell/frmDatePicker.h"
#include "breakfill/shell/frmDateRangePicker.h"
#include "controls/render/Twips.h"
#include "controls/render/uDateRange.h"
#include "platform/base/Clock.h"
#include "platform/vmfunctions/cTimeFunctions.h"
#include "controls/render/uHoverButton.h"
#include "controls/render/uPanel.h"
#include "tests/support/Answering.h"
#include "tests/support/CaptionCheck.h"
#include "tests/support/TestEnvironment.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <functional>

namespace {

// Answers the dialogs presented during its lifetime. The destructor installs an empty callback,
// not the previous one, so two of these must not overlap: the one ending first would take away the
// other's answer.
template <class Window>
class Answering {
public:
    explicit Answering(std::function<void(Window&)> answer)
    {
        // Keeps its own copy of the function. The cast to a reference throws std::bad_cast if a
        // window of another type is presented, so a wrong dialog cannot pass unnoticed.
        DialogPresenter::Install([answer](QWidget& w, bool) { answer(dynamic_cast<Window&>(w)); });
    }
    ~Answering() { DialogPresenter::Install({}); }
};

// The time is given in seconds since midnight: At(2026, 12, 19, 3600) is one o'clock in the
// morning of 19 December.
tyDateTime At(int y, int m, int d, double seconds)
{
    return cTimeFunctions::MakeDateTime(cTimeFunctions::DayFromDate(QDate(y, m, d)), seconds);
}

} // namespace

TEST(DatePicker, ResultFollowsTheOptions)
{
    bftest::TempDataRoot root;
    struct Case {
        qint32 options;
        QString hours, minutes;
        float seconds;
    };
    // The option bits decide how much of the typed time counts. With 1 the time is 0 although
    // 07:30 is typed; with 3 only the hour counts, 7 * 3600 = 25200; with 7 the minutes count too,
    // 23 * 3600 + 59 * 60 = 86340. The value 6 gives 60 for 00:01 and still returns the date.
    const Case cases[] = {{1, "07", "30", 0.0f}, {3, "07", "30", 7 * 3600.0f}, {7, "23", "59", 86340.0f},
                          {6, "00", "01", 60.0f}};
    for (const Case& c : cases) {
        Answering<frmDatePicker> a([&](frmDatePicker& w) {
            // isVisibleTo asks whether the control would show if the window did, so it works
            // although the window has not been shown here.
            EXPECT_EQ(w.picTime->isVisibleTo(&w), bool(c.options & 2)) << c.options;
            // Minutes can be edited only when bits 2 and 4 are both set; with 3 the box is there
            // but read-only.
            EXPECT_EQ(w.txtMinutes->isReadOnly(), (c.options & 6) != 6) << c.options;
            EXPECT_EQ(w.cmdMinuteUp->isVisibleTo(&w), (c.options & 6) == 6) << c.options;
            w.txtHours->setText(c.hours);
            w.txtMinutes->setText(c.minutes);
            bftest::Press(w.cmdOK);
        });
        const tyDateTime r = frmDatePicker::SelectDate(At(2026, 12, 19, 3600), c.options);
        EXPECT_EQ(r.Date, At(2026, 12, 19, 0).Date) << c.options;
        EXPECT_FLOAT_EQ(r.Time, c.seconds) << c.options;
    }
}

// All ways of leaving without OK return day 0 and time 0, not the date that was passed in. Callers
// can therefore tell a cancel only by the zero day.
TEST(DatePicker, CancelCloseBoxAndNobodyToAskGiveZeros)
{
    bftest::TempDataRoot root;
    const std::function<void(frmDatePicker&)> endings[] = {
        [](frmDatePicker& w) { bftest::Press(w.cmdCancel); },
        [](frmDatePicker& w) { w.close(); },
        [](frmDatePicker& w) { w.reject(); }, // Escape
    };
    for (const auto& ending : endings) {
        Answering<frmDatePicker> a(ending);
        const tyDateTime r = frmDatePicker::SelectDate(At(2026, 12, 19, 0), 3);
        EXPECT_EQ(r.Date, 0);
        EXPECT_EQ(r.Time, 0.0f);
    }
    // The last Answering ended with the loop, so no callback is installed for this call.
    const tyDateTime unanswered = frmDatePicker::SelectDate(At(2026, 12, 19, 0), 3);
    EXPECT_EQ(unanswered.Date, 0);
}

TEST(DatePicker, ATextThatIsNoDateIsRefusedAndTheCalendarKeepsItsDate)
{
    bftest::TempDataRoot root;
    Answering<frmDatePicker> a([](frmDatePicker& w) {
        EXPECT_EQ(w.txtDate->text(), DatePickerFN::DateText(QDate(2026, 12, 19)));
        EXPECT_EQ(w.lblDay->text(), DatePickerFN::DayText(QDate(2026, 12, 19)));
        w.txtDate->setText("31 Foo 2026");
        // The day label follows each change of the text, so it empties at once while the calendar
        // stays on the last date that could be read.
        EXPECT_TRUE(w.lblDay->text().isEmpty());
        EXPECT_EQ(w.dtMonth->selectedDate(), QDate(2026, 12, 19));
        w.txtDate->setText("2027-01-04");
        EXPECT_EQ(w.dtMonth->selectedDate(), QDate(2027, 1, 4));
        // Well formed but not in the calendar. It is treated like unreadable text, so the
        // selection stays on 4 January 2027, and that is the date OK returns.
        w.txtDate->setText("30 February 2027");
        EXPECT_EQ(w.dtMonth->selectedDate(), QDate(2027, 1, 4));
        bftest::Press(w.cmdOK);
    });
    const tyDateTime r = frmDatePicker::SelectDate(At(2026, 12, 19, 0), 1);
    EXPECT_EQ(r.Date, At(2027, 1, 4, 0).Date);
}

TEST(DatePicker, HoursOutsideTheDayAreRefusedAtOK)
{
    bftest::TempDataRoot root;
    int okPresses = 0;
    Answering<frmDatePicker> a([&](frmDatePicker& w) {
        w.txtHours->setText("25");
        bftest::Press(w.cmdOK);
        ++okPresses;
        EXPECT_FALSE(w.Accepted()) << "the window stays open";
        // Called directly because the window is not shown here and gets no real focus events. It
        // brings 25 down to the limit of 23 and moves the scroll bar along with the text.
        w.txtHours_LostFocus();
        EXPECT_EQ(w.txtHours->text(), "23");
        EXPECT_EQ(w.scrollHours->value(), 23);
        bftest::Press(w.cmdOK);
    });
    const tyDateTime r = frmDatePicker::SelectDate(At(2026, 12, 19, 0), 3);
    // A single message for two presses of OK: the first was refused with 25 in the box, the second
    // accepted 23.
    EXPECT_EQ(root.Ui().Messages(), QStringList{"You must enter a time from 0 to 23"});
    EXPECT_FLOAT_EQ(r.Time, 23 * 3600.0f);
}

TEST(DatePicker, StepsAndLimitsDoNotWrap)
{
    // Each row holds text, step, highest value and result. The sum is kept within 0 and the
    // highest value and written with two digits: "00" less 1 stays "00", "23" plus 1 stays "23",
    // and "7" plus 1 gives "08". Text that is no number counts as 0, so "x" plus 1 gives "01".
    const std::tuple<const char*, int, int, const char*> steps[] = {
        {"00", -1, 23, "00"}, {"23", 1, 23, "23"}, {"59", 1, 59, "59"}, {"7", 1, 23, "08"}, {"x", 1, 59, "01"}};
    for (const auto& [text, step, highest, expected] : steps)
        EXPECT_EQ(DatePickerFN::SteppedText(text, step, highest), expected) << text;
    // The same limits without a step: 37 falls to 23, -4 rises to "00", and 9 is only padded to
    // "09".
    const std::tuple<const char*, int, const char*> limits[] = {{"37", 23, "23"}, {"-4", 59, "00"}, {"9", 23, "09"}};
    for (const auto& [text, highest, expected] : limits)
        EXPECT_EQ(DatePickerFN::LimitedText(text, highest), expected) << text;
}

TEST(DatePicker, AnEmptyStartTakesTodayAndTheCurrentTime)
{
    bftest::TempDataRoot root;
    platform::Clock::Install(std::make_shared<platform::FixedClock>(QDateTime(QDate(2026, 3, 2), QTime(9, 41))));
    QDate day;
    QString hours, minutes;
    // Day 0 stands for no start given, so the day, hour and minute come from the fixed clock.
    DatePickerFN::StartingTexts(tyDateTime{0, 0.0f}, day, hours, minutes);
    // The fixed clock is removed before the second call, whose texts must come from the given
    // start alone.
    platform::Clock::Install(nullptr);
    EXPECT_EQ(day, QDate(2026, 3, 2));
    EXPECT_EQ(hours, "09");
    EXPECT_EQ(minutes, "41");
    // 13 * 3600 + 7 * 60 + 40 is 13:07:40. The seconds are cut off, not rounded, so the minutes
    // read "07".
    DatePickerFN::StartingTexts(At(2026, 5, 6, 13 * 3600 + 7 * 60 + 40), day, hours, minutes);
    EXPECT_EQ(day, QDate(2026, 5, 6));
    EXPECT_EQ(hours, "13");
    EXPECT_EQ(minutes, "07");
}

TEST(DateRangePicker, OKGivesTheControlsRangeAndCancelGivesNothing)
{
    bftest::TempDataRoot root;
    {
        Answering<frmDateRangePicker> a([](frmDateRangePicker& w) { bftest::Press(w.cmdOK); });
        // Both variables are input and output: they set the range shown and receive the one
        // chosen. 86399 is 23:59:59, the last second of the day.
        tyDateTime start = At(2026, 12, 9, 0), end = At(2026, 12, 24, 86399);
        EXPECT_TRUE(frmDateRangePicker::SelectDateRange(start, end, tyDateTime{0, 0}, tyDateTime{0, 0}));
        EXPECT_EQ(start.Date, At(2026, 12, 9, 0).Date);
        EXPECT_EQ(end.Date, At(2026, 12, 24, 0).Date);
    }
    const std::function<void(frmDateRangePicker&)> endings[] = {
        [](frmDateRangePicker& w) { bftest::Press(w.cmdCancel); },
        [](frmDateRangePicker& w) { w.close(); },
        [](frmDateRangePicker& w) { w.reject(); },
    };
    for (const auto& ending : endings) {
        Answering<frmDateRangePicker> a(ending);
        tyDateTime start = At(2026, 12, 9, 0), end = At(2026, 12, 24, 86399);
        // A copy is needed because the call may write to start; on a cancel it has to be left as
        // it was.
        const tyDateTime before = start;
        EXPECT_FALSE(frmDateRangePicker::SelectDateRange(start, end, tyDateTime{0, 0}, tyDateTime{0, 0}));
        EXPECT_EQ(start, before);
    }
    // No Answering is alive at this point, so the call returns false just as the Cancel button
    // makes it do.
    tyDateTime start = At(2026, 12, 9, 0), end = At(2026, 12, 24, 0);
    EXPECT_FALSE(frmDateRangePicker::SelectDateRange(start, end, tyDateTime{0, 0}, tyDateTime{0, 0}))
        << "nobody to answer reads as Cancel";
}

TEST(DateRangePicker, LimitsOfDayZeroKeepTheDialogsOwnAndOthersApply)
{
    bftest::TempDataRoot root;
    // One callback serves both calls below and overwrites these variables each time, so they have
    // to be checked between the calls.
    int earliest = 0, latest = 0;
    Answering<frmDateRangePicker> a([&](frmDateRangePicker& w) {
        earliest = w.ctlDateRange->GetEarliestDate().Date;
        latest = w.ctlDateRange->GetLatestDate().Date;
        bftest::Press(w.cmdOK);
    });
    tyDateTime start = At(2026, 12, 9, 0), end = At(2026, 12, 24, 0);
    // A limit whose day is 0 or negative counts as not given, so the control keeps its own limits,
    // days 1 and 55153.
    frmDateRangePicker::SelectDateRange(start, end, tyDateTime{0, 0}, tyDateTime{-3, 0});
    EXPECT_EQ(earliest, 1);
    EXPECT_EQ(latest, 55153);
    // Starts a year before the earliest date allowed in the next call, so 1 January 2000 comes
    // back as 1 January 2001.
    tyDateTime s2 = At(2000, 1, 1, 0), e2 = At(2026, 12, 24, 0);
    EXPECT_TRUE(frmDateRangePicker::SelectDateRange(s2, e2, At(2001, 1, 1, 0), At(2027, 1, 1, 0)));
    EXPECT_EQ(earliest, At(2001, 1, 1, 0).Date);
    EXPECT_EQ(s2.Date, At(2001, 1, 1, 0).Date) << "a start before the earliest date is moved into the limits";
}

TEST(DatePicker, SkinnedPanelsFrameTheMonthAndTimeAndTheButtonsKeepToTheRight)
{
    bftest::TempDataRoot root;
    int narrow = 0, wide = 0;
    for (const qint32 options : {1, 3, 7}) {
        bftest::Answering<frmDatePicker> a([&](frmDatePicker& w) {
            // A twip is 1/1440 of an inch, so the outer panel is a quarter of an inch wider than
            // the inner one. The next line demands equal margins to the left and right of the
            // outer panel.
            EXPECT_EQ(w.pnlOuter->width(), w.pnlInner->width() + Twips::ToPixelsX(360)) << options;
            EXPECT_EQ(w.width(), w.pnlOuter->width() + 2 * w.pnlOuter->x()) << options;
            // QRect::right() is the last pixel inside the rectangle, one less than x plus width,
            // hence the 1 added here and for the OK button.
            EXPECT_EQ(w.cmdCancel->geometry().right() + 1, w.width() - Twips::ToPixelsX(240)) << options;
            EXPECT_EQ(w.cmdOK->geometry().right() + 1, w.cmdCancel->x() - Twips::ToPixelsX(120)) << options;
            EXPECT_GT(w.cmdOK->y(), w.pnlOuter->geometry().bottom()) << options;
            if (options & 2) {
                EXPECT_TRUE(w.pnlInner->rect().contains(w.picTime->geometry())) << options;
            }
            (options == 1 ? narrow : wide) = w.width();
            bftest::Press(w.cmdCancel);
        });
        // Each option set needs its own call, because the layout depends on it. Options 3 and 7
        // both write to wide, so the comparison after the loop uses the width for 7.
        frmDatePicker::SelectDate(At(2026, 12, 19, 0), options);
    }
    EXPECT_LT(narrow, wide) << "the time panel widens the window";
}

TEST(DatePicker, StepButtonsAndEnterWorkThroughTheRealControls)
{
    bftest::TempDataRoot root;
    bftest::Answering<frmDatePicker> a([&](frmDatePicker& w) {
        // Shown, unlike in most of the tests above, so that keys and buttons work on a visible
        // window.
        w.show();
        w.txtHours->setText("00");
        bftest::Press(w.cmdHourDown);
        EXPECT_EQ(w.txtHours->text(), "00");
        bftest::Press(w.cmdHourUp);
        EXPECT_EQ(w.txtHours->text(), "01");
        w.txtMinutes->setText("59");
        bftest::Press(w.cmdMinuteUp);
        EXPECT_EQ(w.txtMinutes->text(), "59");
        bftest::Press(w.cmdMinuteDown);
        EXPECT_EQ(w.txtMinutes->text(), "58");
        w.txtHours->setText("25");
        // Sent to the window and not to a box, so Enter has to reach OK by itself. The hour is
        // still 25 and is refused.
        QTest::keyClick(&w, Qt::Key_Return);
        EXPECT_FALSE(w.Accepted()) << "25 is refused";
        w.txtHours->setText("23");
        QTest::keyClick(&w, Qt::Key_Return);
        EXPECT_TRUE(w.Accepted());
    });
    const tyDateTime r = frmDatePicker::SelectDate(At(2026, 12, 19, 0), 7);
    EXPECT_EQ(root.Ui().Messages(), QStringList{"You must enter a time from 0 to 23"});
    // The buttons left the minutes at 58 and the last typed hour was 23, which makes 82800 + 3480
    // = 86280 seconds.
    EXPECT_FLOAT_EQ(r.Time, 23 * 3600.0f + 58 * 60.0f);
}

TEST(DateRangePicker, TheDialogFollowsTheControlsWidthAndEnterAccepts)
{
    bftest::TempDataRoot root;
    bftest::Answering<frmDateRangePicker> a([&](frmDateRangePicker& w) {
        // A lower bound, not an exact width: the control may be narrower than the window needs,
        // but at least 120 twips must remain to its right.
        EXPECT_GE(w.width(), w.ctlDateRange->geometry().right() + 1 + Twips::ToPixelsX(120));
        EXPECT_LE(w.cmdCancel->geometry().right(), w.width());
        EXPECT_GT(w.cmdOK->y(), w.ctlDateRange->geometry().bottom());
        w.show();
        QTest::keyClick(&w, Qt::Key_Return);
    });
    tyDateTime start = At(2026, 12, 1, 0), end = At(2026, 12, 2, 86399);
    EXPECT_TRUE(frmDateRangePicker::SelectDateRange(start, end, tyDateTime{0, 0}, tyDateTime{0, 0}));
}

TEST(DatePicker, NoCaptionIsCutWithAnyOptions)
{
    bftest::TempDataRoot root;
    for (const qint32 options : {1, 3, 7}) {
        QStringList cut;
        bftest::Answering<frmDatePicker> a([&](frmDatePicker& w) {
            w.show();
            // The list is carried out of the callback and judged after the call, where the option
            // value can be printed with any cut captions.
            cut = bftest::CutCaptions(w);
            bftest::Press(w.cmdCancel);
        });
        // 30 September 2026 is a Wednesday, which gives the longest English names for both day and
        // month and so the tightest fit.
        frmDatePicker::SelectDate(At(2026, 9, 30, 0), options);
        EXPECT_EQ(cut.join("; ").toStdString(), "") << options;
    }
    // Built and shown directly, since nothing is chosen here and no answer is needed.
    frmDateRangePicker range;
    range.show();
    EXPECT_EQ(bftest::CutCaptions(range).join("; ").toStdString(), "");
}

TEST(DatePicker, EnterInTheHourBoxJudgesTheHourAsTypedAndLeavingTheBoxLimitsIt)
{
    bftest::TempDataRoot root;
    bftest::Answering<frmDatePicker> a([&](frmDatePicker& w) {
        w.show();
        w.activateWindow();
        // Focus in and focus out events need an active window; without one the selecting and
        // limiting checked below would not happen.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        // Focus given with the Tab reason makes a line edit select its text, so the keys typed
        // next replace the old hour instead of adding to it.
        w.txtHours->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(w.txtHours->selectedText(), w.txtHours->text()) << "focus selects the whole hour";
        QTest::keyClicks(w.txtHours, "25");
        EXPECT_EQ(w.txtHours->text(), "25");
        // Enter leaves the focus in the box, so the hour is not limited first: OK sees 25, refuses
        // it and leaves it there.
        QTest::keyClick(w.txtHours, Qt::Key_Return);
        EXPECT_FALSE(w.Accepted()) << "Enter presses OK with 25 still in the box";
        EXPECT_EQ(w.txtHours->text(), "25");
        // Leaving the box for the minutes limits the hour.
        w.txtMinutes->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(w.txtHours->text(), "23");
        EXPECT_EQ(w.txtMinutes->selectedText(), w.txtMinutes->text());
        // 75 stands until the focus moves on and then becomes 59. With the hour limited to 23, the
        // final Enter returns 23 * 3600 + 59 * 60 = 86340 seconds.
        QTest::keyClicks(w.txtMinutes, "75");
        w.txtHours->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(w.txtMinutes->text(), "59");
        QTest::keyClick(w.txtHours, Qt::Key_Return);
        EXPECT_TRUE(w.Accepted());
    });
    const tyDateTime r = frmDatePicker::SelectDate(At(2026, 12, 19, 7 * 3600), 7);
    EXPECT_EQ(root.Ui().Messages(), QStringList{"You must enter a time from 0 to 23"});
    EXPECT_FLOAT_EQ(r.Time, 23 * 3600.0f + 59 * 60.0f);
}

namespace {

// Has to run before TypeKey or any use of QApplication::focusWidget(), which is null while no
// window of the program is active.
void ShowActive(QWidget& w)
{
    w.show();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
}

// Sends the key to whichever widget holds the focus, so the tests notice when focus is in the
// wrong place. The events are then processed, so that work queued by the key is done before the
// next check.
void TypeKey(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key);
    QApplication::processEvents();
}

} // namespace

TEST(DateRangePicker, DatesTypedAfterAClickReplaceTheBoxesTextAsTheMainWindowAsksForThem)
{
    // As the main window asks before the adverts due per hour: ten days back to five days on.
    bftest::TempDataRoot root;
    Answering<frmDateRangePicker> a([](frmDateRangePicker& w) {
        ShowActive(w);
        QLineEdit* from = w.ctlDateRange->txtStartDate();
        QLineEdit* to = w.ctlDateRange->txtEndDate();
        ASSERT_EQ(to->text(), "02 January 2027");
        QTest::mouseClick(from, Qt::LeftButton, {}, from->rect().center());
        // Typed into the focus widget and not straight into the box, so the test fails if the
        // click leaves the focus elsewhere. The click must also leave the old date selected, or
        // the new text would be mixed into it.
        QTest::keyClicks(QApplication::focusWidget(), "20 December 2026");
        TypeKey(Qt::Key_Tab);
        QTest::mouseClick(to, Qt::LeftButton, {}, to->rect().center());
        QApplication::processEvents();
        QTest::keyClicks(QApplication::focusWidget(), "10 January 2027");
        EXPECT_EQ(to->text(), "10 January 2027");
        bftest::Press(w.cmdOK);
    });
    tyDateTime start = At(2026, 12, 18, 0), end = At(2027, 1, 2, 86399);
    ASSERT_TRUE(frmDateRangePicker::SelectDateRange(start, end, tyDateTime{0, 0}, tyDateTime{0, 0}));
    EXPECT_EQ(start.Date, At(2026, 12, 20, 0).Date);
    EXPECT_EQ(end.Date, At(2027, 1, 10, 0).Date);
    // Only the date was typed, so the end keeps its time of 23:59:59: 82800 + 3599 = 86399.
    EXPECT_FLOAT_EQ(end.Time, 23 * 3600 + 3599);
    // Text that is incomplete while being typed must not be refused; the date is judged only when
    // the box is left or OK is pressed.
    EXPECT_TRUE(root.Ui().Messages().isEmpty()) << root.Ui().Messages().join("|").toStdString();
}

TEST(DateRangePicker, EnterAnswersOKWhereverTheFocusIsAndTabGoesThroughTheRowsInOrder)
{
    bftest::TempDataRoot root;
    // The null entry leaves the focus where the window puts it. The others are object names looked
    // up with findChild, whose result is used unchecked, so they must match the names set in the
    // control.
    const char* focused[] = {nullptr, "chkStartDate", "txtStartDate", "txtStartHour", "chkEndDate", "txtEndDate", "txtEndHour"};
    for (const char* name : focused) {
        SCOPED_TRACE(name ? name : "where the window opens");
        Answering<frmDateRangePicker> a([&](frmDateRangePicker& w) {
            ShowActive(w);
            if (name)
                w.ctlDateRange->findChild<QWidget*>(name)->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            EXPECT_TRUE(w.isAncestorOf(QApplication::focusWidget()));
            TypeKey(Qt::Key_Return);
            // Enter in a date box must go to OK and not open the month picker.
            EXPECT_FALSE(w.ctlDateRange->monthPicker()->isVisible());
            EXPECT_FALSE(w.isVisible()) << "Enter answers OK";
            w.hide();
        });
        tyDateTime start = At(2026, 12, 18, 0), end = At(2027, 1, 2, 86399);
        EXPECT_TRUE(frmDateRangePicker::SelectDateRange(start, end, tyDateTime{0, 0}, tyDateTime{0, 0}));
        EXPECT_EQ(end.Date, At(2027, 1, 2, 0).Date);
    }
    Answering<frmDateRangePicker> a([](frmDateRangePicker& w) {
        ShowActive(w);
        uDateRange* r = w.ctlDateRange;
        r->txtStartDate()->setFocus(Qt::TabFocusReason);
        // Starting from the From date, four presses of Tab visit the From hour and then the To row
        // from its check box to its hour; the fifth has to leave the control.
        const QWidget* expected[] = {r->txtStartHour(), r->chkEndDate(), r->txtEndDate(), r->txtEndHour()};
        for (const QWidget* next : expected) {
            TypeKey(Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
        }
        TypeKey(Qt::Key_Tab);
        EXPECT_FALSE(r->isAncestorOf(QApplication::focusWidget())) << "from the To hour on out of the control";
        bftest::Press(w.cmdCancel);
    });
    tyDateTime start = At(2026, 12, 18, 0), end = At(2027, 1, 2, 86399);
    EXPECT_FALSE(frmDateRangePicker::SelectDateRange(start, end, tyDateTime{0, 0}, tyDateTime{0, 0}));
}

TEST(DateRangePicker, ADateThatDoesNotReadIsRefusedWhereItIsTypedAndNeverComesBackAsDayZero)
{
    bftest::TempDataRoot root;
    struct Case {
        const char* name;
        bool start;
        bool leave; // Tab out of the box before OK, or OK straight from it
        QString message;
    };
    const Case cases[] = {
        {"From, left by Tab", true, true, "You must enter a valid Start Date"},
        {"To, left by Tab", false, true, "You must enter a valid End Date"},
        {"From, Enter in the box", true, false, "You must enter a valid Start Date"},
        {"To, Enter in the box", false, false, "You must enter a valid End Date"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one TempDataRoot, so messages of the case before would spoil the exact
        // comparisons below.
        root.Ui().Clear();
        bool stayedOpen = false;
        Answering<frmDateRangePicker> a([&](frmDateRangePicker& w) {
            ShowActive(w);
            QLineEdit* box = c.start ? w.ctlDateRange->txtStartDate() : w.ctlDateRange->txtEndDate();
            const QString before = box->text();
            QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
            QTest::keyClicks(QApplication::focusWidget(), "31 Smarch 2026");
            if (c.leave) {
                TypeKey(Qt::Key_Tab);
                // Leaving the box is enough to bring the message, before OK is pressed, and the
                // box then returns to its earlier date by itself.
                EXPECT_EQ(root.Ui().Messages(), QStringList{c.message});
                EXPECT_EQ(box->text(), before) << "the box takes back the date it held";
            } else {
                TypeKey(Qt::Key_Return);
                EXPECT_EQ(root.Ui().Messages(), QStringList{c.message});
                // Carried out of the callback because the window is gone when the call returns.
                stayedOpen = w.isVisible();
                // Here the unreadable text is still in the box, so the test puts the date back to
                // let the Enter below succeed.
                box->setText(before);
            }
            TypeKey(Qt::Key_Return);
        });
        tyDateTime start = At(2026, 12, 18, 0), end = At(2027, 1, 2, 86399);
        // Both paths end in an accepted range with the days passed in, which shows that the
        // refused text never reached the result as day 0.
        EXPECT_TRUE(frmDateRangePicker::SelectDateRange(start, end, tyDateTime{0, 0}, tyDateTime{0, 0}));
        EXPECT_EQ(start.Date, At(2026, 12, 18, 0).Date);
        EXPECT_EQ(end.Date, At(2027, 1, 2, 0).Date);
        if (!c.leave) {
            EXPECT_TRUE(stayedOpen) << "OK refused the range";
        }
    }
}
