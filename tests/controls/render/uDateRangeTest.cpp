/*
 * Tests a control that edits a start and an end, each made of a date box and an hour box, with a
 * calendar that opens for either row. Text is put in the boxes and DateBoxLeft or HourBoxLeft is
 * then called, with true for the start row, to run the repairs that follow leaving a box. The
 * setters and getters are tested against the same boxes, using day numbers with seconds since
 * midnight. The last tests show the control in a form and check where the calendar opens and that
 * the layout leaves room for the texts.
 */
#include "controls/render/Twips.h"
#include "controls/render/uDateRange.h"
#include "platform/base/Clock.h"
#include "platform/vmfunctions/cTimeFunctions.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QPushButton>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Fixes the present at Monday 21 December 2026, 10:00, so that the default range and the weekday
// are known. The root member gives access to the messages shown to the user, which the tests read
// back through Ui().
class uDateRangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::Clock::Install(std::make_shared<platform::FixedClock>(QDateTime(QDate(2026, 12, 21), QTime(10, 0))));
    }
    // Takes the fixed clock out again so that it does not carry over into later tests.
    void TearDown() override { platform::Clock::Install(nullptr); }
    static qint32 Day(int y, int m, int d) { return cTimeFunctions::DayFromDate(QDate(y, m, d)); }
    bftest::TempDataRoot root;
};

} // namespace

TEST_F(uDateRangeTest, DefaultBoundsLeaveTodayAlone)
{
    uDateRange r;
    const tyDateTime start = r.GetStartDate();
    const tyDateTime end = r.GetEndDate();
    EXPECT_EQ(start.Date, Day(2026, 12, 21));
    EXPECT_FLOAT_EQ(start.Time, 0.0f);
    EXPECT_EQ(end.Date, Day(2026, 12, 21));
    // An end hour stands for the whole of that hour: 23 x 3600 + 3599 = 86399, the last second of
    // the day. A start hour counts from its first second.
    EXPECT_FLOAT_EQ(end.Time, 23 * 3600 + 3599);
    EXPECT_LE(r.GetEarliestDate().Date, Day(1900, 1, 1));
    EXPECT_GE(r.GetLatestDate().Date, Day(9999, 12, 31));
    EXPECT_EQ(r.lblStartDay()->text(), "Monday");
    EXPECT_TRUE(root.Ui().Messages().isEmpty());
}

TEST_F(uDateRangeTest, CheckDatesMessages)
{
    struct Case { const char* startDate; const char* startHour; const char* endDate; const char* endHour; bool ok; const char* message; };
    // Each failing row has one fault, so the message tells which check caught it. Hours run from 0
    // to 23, a fraction or an empty hour box passes, and the same hour at both ends is a valid
    // range.
    const Case cases[] = {
        {"nonsense", "00", "21 December 2026", "23", false, "You must enter a valid Start Date"},
        {"21 December 2026", "24", "21 December 2026", "23", false, "You must enter a valid Start hour"},
        {"21 December 2026", "00", "", "23", false, "You must enter a valid End Date"},
        {"21 December 2026", "00", "21 December 2026", "-1", false, "You must enter a valid End hour"},
        {"21 December 2026", "10", "21 December 2026", "9", false, "The start time must be before the end time"},
        {"21 December 2026", "10", "21 December 2026", "10", true, ""},
        {"21 December 2026", "1.5", "22 December 2026", "", true, ""},
    };
    for (const auto& c : cases) {
        uDateRange r;
        r.txtStartDate()->setText(c.startDate);
        r.txtStartHour()->setText(c.startHour);
        r.txtEndDate()->setText(c.endDate);
        r.txtEndHour()->setText(c.endHour);
        // Cleared after the boxes are filled, so the messages counted below come from CheckDates
        // alone.
        root.Ui().Clear();
        // The first argument asks for silence: this call gives the same answer as the next one but
        // shows no message.
        EXPECT_EQ(r.CheckDates(true, true, true), c.ok) << c.message;
        EXPECT_TRUE(root.Ui().Messages().isEmpty()); // silent
        EXPECT_EQ(r.CheckDates(false, true, true), c.ok) << c.message;
        if (c.ok) {
            EXPECT_TRUE(root.Ui().Messages().isEmpty());
        } else {
            ASSERT_EQ(root.Ui().Messages().size(), 1);
            EXPECT_EQ(root.Ui().Messages().first(), c.message);
            EXPECT_EQ(root.Ui().Records().back().style, platform::vbInformation);
        }
    }
    uDateRange frac;
    frac.txtStartHour()->setText("1.5");
    // 1.5 x 3600 = 5400 seconds; the getter keeps the fraction as long as the box has not been
    // left and repaired.
    EXPECT_FLOAT_EQ(frac.GetStartDate().Time, 5400.0f);
}

TEST_F(uDateRangeTest, EditsKeepStartBeforeEnd)
{
    uDateRange r;
    QSignalSpy endChanged(&r, &uDateRange::EndChanged);
    QSignalSpy edited(&r, &uDateRange::Edited);
    r.txtStartDate()->setText("25 December 2026");
    // The start moves past the end of 21 December, so the end is brought up to the same day. The
    // box being edited keeps its value and the other one gives way.
    r.DateBoxLeft(true);
    EXPECT_EQ(r.txtEndDate()->text(), "25 December 2026");
    EXPECT_GE(endChanged.count(), 1);
    EXPECT_GE(edited.count(), 1);

    r.txtEndHour()->setText("05");
    r.HourBoxLeft(false);
    // Both dates are now 25 December, so the hours decide: a start of 09 is later than the end of
    // 05 and pushes it to 09.
    r.txtStartHour()->setText("09");
    r.HourBoxLeft(true);
    EXPECT_EQ(r.txtEndHour()->text(), "09");

    r.txtEndDate()->setText("20 December 2026");
    r.DateBoxLeft(false);
    EXPECT_EQ(r.txtStartDate()->text(), "20 December 2026");
    // With both dates on 20 December, an end of 03 is before the start of 09 and pulls it back to
    // 03.
    r.txtEndHour()->setText("03");
    r.HourBoxLeft(false);
    EXPECT_EQ(r.txtStartHour()->text(), "03");
}

TEST_F(uDateRangeTest, HourBoxesRepairThemselves)
{
    struct Case { const char* typed; const char* shown; };
    // An empty box becomes 00, and a number is rounded and held between 0 and 23. Halves go to the
    // even hour, so 1.5 and 2.5 both give 02. The huge values check that the limit holds even for
    // numbers too large for an integer type.
    const Case cases[] = {{"", "00"},   {"7", "07"},     {"24", "23"},   {"1.5", "02"},
                          {"2.5", "02"}, {"1e99", "23"}, {"-1e99", "00"}, {"9e18", "23"}};
    for (const auto& c : cases) {
        uDateRange r;
        r.txtStartHour()->setText(c.typed);
        r.HourBoxLeft(true);
        EXPECT_EQ(r.txtStartHour()->text(), c.shown) << c.typed;
    }
}

TEST_F(uDateRangeTest, SettersClampAndRaiseNothing)
{
    uDateRange r;
    r.SetEarliestDate({Day(2026, 1, 1), 0});
    r.SetLatestDate({Day(2026, 12, 31), 86399.99f});
    // Created after the bounds are set, so that the final count of 0 covers the calls to
    // SetStartDate and SetEndDate.
    QSignalSpy s(&r, &uDateRange::StartChanged), e(&r, &uDateRange::EndChanged), ed(&r, &uDateRange::Edited);
    // The hour box has no place for minutes, so 14:30 is shown as 14 and read back as 14 x 3600 =
    // 50400 seconds.
    tyDateTime at{Day(2026, 6, 1), 14 * 3600 + 30 * 60};
    r.SetStartDate(at);
    EXPECT_EQ(r.txtStartHour()->text(), "14");
    EXPECT_FLOAT_EQ(r.GetStartDate().Time, 14 * 3600);
    // A named variable is needed because the setter writes the corrected date back through its
    // argument.
    tyDateTime early{Day(2020, 1, 1), 0};
    r.SetStartDate(early);
    EXPECT_EQ(early.Date, Day(2026, 1, 1)); // changed in the caller's variable
    tyDateTime late{Day(2030, 1, 1), 0};
    r.SetEndDate(late);
    EXPECT_EQ(r.GetEndDate().Date, Day(2026, 12, 31));
    EXPECT_EQ(s.count() + e.count() + ed.count(), 0);

    r.txtStartDate()->setText("1 March 2031");
    r.DateBoxLeft(true);
    EXPECT_EQ(r.txtStartDate()->text(), "31 December 2026"); // the nearer bound

    // A later earliest pushes the latest along.
    r.SetEarliestDate({Day(2027, 6, 1), 0});
    // The latest date was 31 December 2026, before the new earliest one, and a range with its
    // bounds crossed would have no valid date.
    EXPECT_EQ(r.GetLatestDate().Date, Day(2027, 6, 1));
}

TEST_F(uDateRangeTest, ADaysEndOf86400SecondsIsItsLastHour)
{
    // The adverts-per-hour range ends "5 days on at 86,400 seconds": the end of that day.
    uDateRange r;
    // 86400 / 3600 gives hour 24, which the hour box does not accept. It is shown as 23 on the
    // same day instead of becoming midnight of the next, so the end stays on 26 December.
    tyDateTime start{Day(2026, 12, 11), 0}, end{Day(2026, 12, 26), 86400};
    r.SetStartDate(start);
    r.SetEndDate(end);
    EXPECT_EQ(r.txtEndHour()->text(), "23");
    EXPECT_TRUE(r.CheckDates(true, true, true));
    EXPECT_EQ(r.GetEndDate().Date, Day(2026, 12, 26));
    EXPECT_FLOAT_EQ(r.GetEndDate().Time, 23 * 3600 + 3599);
    tyDateTime late{Day(2026, 12, 12), 86400};
    // The same limit applies to a start time.
    r.SetStartDate(late);
    EXPECT_EQ(r.txtStartHour()->text(), "23");
    EXPECT_TRUE(root.Ui().Messages().isEmpty());
}

TEST_F(uDateRangeTest, HourBoxesTakeTwoDigitsFromTheKeyboard)
{
    uDateRange r;
    // Emptied first so that the limit of two digits applies to the typed characters alone.
    r.txtStartHour()->clear();
    for (QChar c : QString("1x23")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(r.txtStartHour(), &press);
    }
    // The 1 is taken, the x is refused as no digit, the 2 fills the box and the 3 finds no room.
    EXPECT_EQ(r.txtStartHour()->text(), "12");
}

TEST_F(uDateRangeTest, CalendarPicksTheCheckedRow)
{
    QWidget form;
    uDateRange r(&form);
    // The form gets this height before the calendar opens, because the room in the window decides
    // whether it opens inside the control or as a window of its own.
    form.resize(r.width(), r.OpenHeight()); // room for the open calendar
    form.show();
    const int closedHeight = r.height();
    r.chkEndDate()->setChecked(true);
    EXPECT_TRUE(r.monthPicker()->isVisible());
    EXPECT_GT(r.height(), closedHeight); // the frame grows around the calendar
    EXPECT_EQ(r.monthPicker()->selectedDate(), QDate(2026, 12, 21));
    // A click goes to the row whose box is checked, then closes the calendar and clears the check.
    r.CalendarClicked(QDate(2027, 1, 5));
    EXPECT_EQ(r.txtEndDate()->text(), "05 January 2027");
    EXPECT_FALSE(r.monthPicker()->isVisible());
    EXPECT_FALSE(r.chkEndDate()->isChecked());
    // The closed height is 1065 twips, which is 71 pixels at 15 twips to the pixel.
    EXPECT_EQ(r.height(), Twips::ToPixelsY(1065));
    EXPECT_EQ(r.GetEndDate().Date, Day(2027, 1, 5));
}

TEST_F(uDateRangeTest, WithoutRoomInItsWindowTheCalendarDropsDownWholeOverIt)
{
    QWidget form;
    uDateRange r(&form);
    form.resize(r.size()); // no room below the boxes
    form.show();
    // Qt gives keyboard focus to widgets in the active window, and the focus check below depends
    // on it.
    QApplication::setActiveWindow(&form);
    const int closedHeight = r.height();
    QTest::mouseClick(r.chkStartDate(), Qt::LeftButton, {}, r.chkStartDate()->rect().center());
    QCalendarWidget* calendar = r.monthPicker();
    ASSERT_TRUE(calendar->isVisible());
    EXPECT_TRUE(calendar->isWindow()) << "a window of its own over the form";
    EXPECT_LE(r.height(), closedHeight) << "the control grows no taller";
    EXPECT_GE(calendar->width(), calendar->sizeHint().width());
    EXPECT_GE(calendar->height(), calendar->sizeHint().height());
    EXPECT_TRUE(calendar->screen()->availableGeometry().contains(calendar->frameGeometry()));
    QWidget* focus = QApplication::focusWidget();
    // The focus may be on a widget inside the calendar, such as its grid of days, so a descendant
    // counts too.
    ASSERT_TRUE(focus && (focus == calendar || calendar->isAncestorOf(focus)));
    // Escape has to clear the check box as well as hide the calendar, or the row would still look
    // open.
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_FALSE(r.chkStartDate()->isChecked());
    // Given room again, it opens inside the control.
    form.resize(r.width(), r.OpenHeight());
    r.chkEndDate()->setChecked(true);
    ASSERT_TRUE(calendar->isVisible());
    // The same calendar object changes from a window of its own to a child widget, so code that
    // uses it cannot rely on either state.
    EXPECT_FALSE(calendar->isWindow());
    EXPECT_EQ(calendar->parentWidget()->height(), r.height());
    r.CalendarClicked(QDate(2027, 1, 5));
    EXPECT_EQ(r.txtEndDate()->text(), "05 January 2027");
    EXPECT_FALSE(calendar->isVisible());
}

TEST_F(uDateRangeTest, NeverNarrowerThanItsLaidOutWidth)
{
    QWidget form;
    uDateRange r(&form);
    form.show();
    r.resize(100, 10);
    // The requested width of 100 is raised to the larger of 285 pixels and the width that the
    // laid-out boxes need.
    EXPECT_EQ(r.width(), std::max(285, r.MinimumLayoutWidth()));
    EXPECT_GE(r.MinimumLayoutWidth(), 285);
    EXPECT_EQ(r.height(), r.findChild<QWidget*>()->height());
    // Delivers the events posted during the resize while the form and the control still exist.
    QApplication::sendPostedEvents();
}

TEST_F(uDateRangeTest, EveryDateAndWeekdayIsShownWholeAtAnyFontSize)
{
    for (int points : {8, 9, 10, 12}) {
        QWidget form;
        uDateRange r(&form);
        QFont f = r.font();
        f.setPointSize(points);
        r.SetFont(f);
        form.show();
        // Asks for far too little, so that the control falls back to its least width, the tightest
        // case for the texts.
        r.resize(100, 10);
        // Lets pending layout work finish before the widths are measured.
        QApplication::processEvents();
        auto* start = r.findChild<QLineEdit*>("txtStartDate");
        auto* day = r.findChild<QLabel*>("lblStartDay");
        ASSERT_NE(start, nullptr);
        ASSERT_NE(day, nullptr);
        const QFontMetrics fm(start->font());
        for (int month = 1; month <= 12; ++month) {
            // The 28th exists in every month and has two digits. Over the twelve months of 2026 it
            // falls on all seven weekdays, so the loop covers each month name and each day name.
            const QDate d(2026, month, 28);
            const QString text = uDateRange::DateText(cTimeFunctions::DayFromDate(d));
            // The 4 extra pixels allow for the space a line edit keeps beside its text.
            EXPECT_LE(fm.horizontalAdvance(text) + 4, start->contentsRect().width()) << points << " " << text.toStdString();
            EXPECT_LE(QFontMetrics(day->font()).horizontalAdvance(QLocale().dayName(d.dayOfWeek())),
                      day->contentsRect().width()) << points;
        }
        // Nothing overlaps: the boxes stay in their order left to right.
        auto* hour = r.findChild<QLineEdit*>("txtStartHour");
        ASSERT_NE(hour, nullptr);
        // QRect::right() is the last column inside the rectangle, so neighbours that touch still
        // pass and an overlap of one pixel fails.
        EXPECT_LT(day->geometry().right(), start->geometry().left());
        EXPECT_LT(start->geometry().right(), hour->geometry().left());
    }
}
