/*
 * Lets the user enter a From and a To moment as a date and a whole hour, typed or picked from one
 * calendar that both rows share. The text boxes hold the working values; mStart and mEnd are what
 * CheckDates last read from them. Leaving a box tidies its text, then StartEdited or EndEdited
 * moves the other end if the order broke, stores the result and raises the changed signal. Setters
 * called from code take the same path with mSuppressEvents set, so the host isn't told of its own
 * changes. Layout places everything from the right edge and makes the control as high as its
 * frame.
 */
#include "controls/render/uDateRange.h"

#include "controls/render/GraphicFunctions.h"
#include "controls/render/Twips.h"
#include "controls/render/cPropertyBag.h"
#include "platform/base/Clock.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cControlFunctions.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QStyle>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace {

// Wide bounds: every date a host may meet lies inside until it sets its own.
constexpr qint32 DefaultEarliestDay = 2;       // 1 January 1900
constexpr qint32 DefaultLatestDay = 2958465;   // 31 December 9999
// Just under a full day. The latest end a row can hold, hour 23, is 23 * 3600 + 3599 = 86399
// seconds and so still lies within the bound on the last day.
constexpr float LastSecond = 86399.99f;

QRect TwipsRect(int left, int top, int width, int height)
{
    return {Twips::ToPixelsX(left), Twips::ToPixelsY(top), Twips::ToPixelsX(width), Twips::ToPixelsY(height)};
}

// Gives two digits within 00 to 23: 7 becomes "07", 25 becomes "23" and -3 becomes "00". Halves go
// to the even hour, so 6.5 gives "06" and 7.5 gives "08".
QString HourText(double value)
{
    // Clamped before it becomes an integer: a typed "1e99" is no int.
    const double rounded = cGeneralFunctions::RoundHalfEven(value);
    const int h = std::isnan(rounded) ? 0 : static_cast<int>(std::clamp(rounded, 0.0, 23.0));
    return QStringLiteral("%1").arg(h, 2, 10, QChar('0'));
}

} // namespace

// The date decides, and the time counts only on the same day. ClampToRange, the two bound setters
// and CheckDates rely on this order.
bool uDateRange::Earlier(const tyDateTime& a, const tyDateTime& b)
{
    return a.Date < b.Date || (a.Date == b.Date && a.Time < b.Time);
}

// Tries the user's language first and the C locale after it, so English month names are read too.
// The order of the forms matters: day comes before month, so "3/4/2024" is 3 April. The locale's
// own short and long formats are the last resort, and an empty or unreadable text gives no value.
std::optional<QDate> uDateRange::ParseDate(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QLocale locales[] = {QLocale(), QLocale::c()};
    const QStringList forms = {"dd MMMM yyyy", "d MMMM yyyy", "d MMM yyyy", "dd MMM yyyy", "d/M/yyyy",
                               "dd/MM/yyyy", "yyyy-MM-dd", "d-M-yyyy", "d.M.yyyy", "d MMMM yy", "d/M/yy"};
    for (const QLocale& locale : locales) {
        for (const QString& form : forms) {
            QDate d = locale.toDate(t, form);
            if (d.isValid()) {
                // Qt reads a two-digit year as 19xx. Years before 1930 move up a century, so "24"
                // becomes 2024 while "45" stays 1945.
                if (!form.contains("yyyy") && d.year() < 1930)
                    d = d.addYears(100);
                return d;
            }
        }
        const QDate d = locale.toDate(t, QLocale::ShortFormat);
        if (d.isValid())
            return d;
        const QDate l = locale.toDate(t, QLocale::LongFormat);
        if (l.isValid())
            return l;
    }
    return std::nullopt;
}

// Writes the first form ParseDate tries, in the same locale, so a text made here reads back as the
// same day.
QString uDateRange::DateText(qint32 day)
{
    return QLocale().toString(cTimeFunctions::DateFromDay(day), "dd MMMM yyyy");
}

uDateRange::uDateRange(QWidget* parent)
    : QWidget(parent)
{
    mFrame = new QGroupBox("Date and Time Range:", this);
    mFrame->setGeometry(TwipsRect(0, 0, 4275, 1095));
    // A button's checked state means that its row's calendar is open. Closing the calendar is
    // therefore done by unchecking the button, which runs CheckToggled.
    auto makeCheck = [this](const QString& caption, QRect r) {
        auto* b = new QPushButton(caption, mFrame);
        b->setCheckable(true);
        b->setGeometry(r);
        b->installEventFilter(this);
        return b;
    };
    mChkStart = makeCheck("From:", TwipsRect(120, 270, 615, 315));
    mChkEnd = makeCheck("To:", TwipsRect(120, 630, 615, 315));
    // They open the calendar by a click or the space bar; Enter is the host window's.
    for (auto* b : {mChkStart, mChkEnd}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    auto makeLabel = [this](QRect r) {
        auto* l = new QLabel(mFrame);
        l->setFrameShape(QFrame::Box);
        l->setAlignment(Qt::AlignCenter);
        l->setGeometry(r);
        return l;
    };
    mStartDay = makeLabel(TwipsRect(780, 270, 1035, 315));
    mEndDay = makeLabel(TwipsRect(780, 630, 1035, 315));
    auto makeBox = [this](QRect r, bool centred, int maxLength) {
        auto* e = new QLineEdit(mFrame);
        e->setGeometry(r);
        if (centred)
            e->setAlignment(Qt::AlignCenter);
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        // The filter is what notices that a box is left; without it, typed text would not be
        // tidied or stored on leaving.
        e->installEventFilter(this);
        cControlFunctions::SelectAllOnFocus(e);
        return e;
    };
    mStartDate = makeBox(TwipsRect(1860, 270, 1620, 315), true, 0);
    mEndDate = makeBox(TwipsRect(1860, 630, 1620, 315), true, 0);
    // The hour boxes take at most 2 typed characters (the key filter below); a host may
    // still put a longer text in, which leaving the box repairs.
    mStartHour = makeBox(TwipsRect(3540, 270, 315, 315), false, 0);
    mEndHour = makeBox(TwipsRect(3540, 630, 315, 315), false, 0);
    mStartMinutes = makeBox(TwipsRect(3840, 270, 315, 315), false, 0);
    mEndMinutes = makeBox(TwipsRect(3840, 630, 315, 315), false, 0);
    // Minutes are fixed, not entered: a range starts at the top of an hour and ends with the last
    // minute of one. The boxes only show this, so they take neither keys nor focus.
    for (auto* m : {mStartMinutes, mEndMinutes}) {
        m->setReadOnly(true);
        m->setFocusPolicy(Qt::NoFocus);
    }
    // Tab goes through the From row, then the To row, then on to the host's next control.
    QWidget::setTabOrder(mChkStart, mStartDate);
    QWidget::setTabOrder(mStartDate, mStartHour);
    QWidget::setTabOrder(mStartHour, mChkEnd);
    QWidget::setTabOrder(mChkEnd, mEndDate);
    QWidget::setTabOrder(mEndDate, mEndHour);
    mStartMinutes->setText("00");
    mEndMinutes->setText("59");
    mMonthPicker = new QCalendarWidget(mFrame);
    mMonthPicker->setGeometry(TwipsRect(780, 840, 2595, 2370));
    mMonthPicker->hide();
    mMonthPicker->installEventFilter(this);
    // Keys typed in the calendar reach its day table first.
    if (QWidget* days = mMonthPicker->focusProxy())
        days->installEventFilter(this);
    const std::pair<QWidget*, const char*> names[] = {
        {mFrame, "fraRange"},          {mChkStart, "chkStartDate"},     {mChkEnd, "chkEndDate"},
        {mStartDay, "lblStartDay"},    {mEndDay, "lblEndDay"},          {mStartDate, "txtStartDate"},
        {mEndDate, "txtEndDate"},      {mStartHour, "txtStartHour"},    {mEndHour, "txtEndHour"},
        {mStartMinutes, "txtStartMinutes"}, {mEndMinutes, "txtEndMinutes"}, {mMonthPicker, "monthPicker"}};
    for (const auto& [w, name] : names)
        w->setObjectName(name);

    connect(mStartDate, &QLineEdit::textChanged, this, [this] { DateTextChanged(true); });
    connect(mEndDate, &QLineEdit::textChanged, this, [this] { DateTextChanged(false); });
    // Typing an hour raises only Edited. The value is checked and stored once the box is left.
    for (auto* h : {mStartHour, mEndHour})
        connect(h, &QLineEdit::textChanged, this, [this] {
            if (!mSuppressEvents)
                emit Edited();
        });
    connect(mChkStart, &QPushButton::toggled, this, [this](bool on) { CheckToggled(true, on); });
    connect(mChkEnd, &QPushButton::toggled, this, [this](bool on) { CheckToggled(false, on); });
    connect(mMonthPicker, &QCalendarWidget::clicked, this, &uDateRange::CalendarClicked);
    connect(mMonthPicker, &QCalendarWidget::activated, this, [this](const QDate&) {
        (mCalendarRow == 0 ? mStartDate : mEndDate)->setFocus();
        mMonthPicker->hide();
    });

    // The boxes' design sizes hold a full date in the usual 8-point dialog font.
    QFont small = font();
    small.setPointSize(8);
    mFont = mFrameFont = small;
    SetFont(small);
    SetFrameFont(small);
    // A box without focus shows its text from the start, so a date too long for it loses its end
    // and not its day.
    for (auto* box : {mStartDate, mEndDate})
        connect(box, &QLineEdit::textChanged, box, [box] {
            if (!box->hasFocus())
                box->setCursorPosition(0);
        });

    // The bounds must be in place before the first dates are set, because SetStartDate and
    // SetEndDate clamp to them.
    mEarliest = {DefaultEarliestDay, 0.0f};
    mLatest = {DefaultLatestDay, LastSecond};
    const qint32 today = cTimeFunctions::DayFromDate(platform::Clock::Today());
    tyDateTime start{today, 0.0f};
    // The To box is still empty here, so StartEdited finds no end date to compare with and stores
    // only the start.
    SetStartDate(start);
    tyDateTime end{today, LastSecond};
    SetEndDate(end);
    mMonthPicker->setMinimumDate(cTimeFunctions::DateFromDay(mEarliest.Date));
    mMonthPicker->setMaximumDate(cTimeFunctions::DateFromDay(mLatest.Date));
    resize(MinimumLayoutWidth(), Twips::ToPixelsY(1095));
}

uDateRange::~uDateRange() = default;

void uDateRange::InitProperties()
{
    SetEnabled(true);
    SetCaption("Date and Time Range:");
}

// Changes the caller's value in place. It relies on mEarliest not being after mLatest, which the
// two setters below maintain by moving the other bound along.
void uDateRange::ClampToRange(tyDateTime& value) const
{
    if (Earlier(value, mEarliest))
        value = mEarliest;
    if (Earlier(mLatest, value))
        value = mLatest;
}

// A new earliest moment after the latest one drags the latest up to it, so the range never turns
// inside out. Dates already in the boxes aren't touched here; DateBoxLeft clamps a date when its
// box is next left.
void uDateRange::SetEarliestDate(const tyDateTime& sdNewValue)
{
    if (Earlier(mLatest, sdNewValue))
        mLatest = sdNewValue;
    mEarliest = sdNewValue;
    mMonthPicker->setMinimumDate(cTimeFunctions::DateFromDay(mEarliest.Date));
}

void uDateRange::SetLatestDate(const tyDateTime& sdNewValue)
{
    if (Earlier(sdNewValue, mEarliest))
        mEarliest = sdNewValue;
    mLatest = sdNewValue;
    mMonthPicker->setMaximumDate(cTimeFunctions::DateFromDay(mLatest.Date));
}

// Reads the requested rows from the boxes into mStart and mEnd. A row is stored only when both its
// date and its hour are good, so a failed check leaves the last good value of that row. The order
// of the two ends is tested only when both are asked for, and by then both are already stored. In
// silent mode the return value is the only sign of failure.
bool uDateRange::CheckDates(bool SilentMode, bool TestStart, bool TestEnd)
{
    auto say = [SilentMode](const QString& text) {
        if (!SilentMode)
            platform::Ui().MsgBox(text, platform::vbInformation | platform::vbOKOnly, QString());
    };
    if (TestStart) {
        const auto d = ParseDate(mStartDate->text());
        if (!d) {
            say("You must enter a valid Start Date");
            return false;
        }
        const double h = cGeneralFunctions::Val(mStartHour->text());
        if (h < 0 || h > 23) {
            say("You must enter a valid Start hour");
            return false;
        }
        mStart.Date = cTimeFunctions::DayFromDate(*d);
        mStart.Time = static_cast<float>(h * 3600);
    }
    if (TestEnd) {
        const auto d = ParseDate(mEndDate->text());
        if (!d) {
            say("You must enter a valid End Date");
            return false;
        }
        const double h = cGeneralFunctions::Val(mEndHour->text());
        if (h < 0 || h > 23) {
            say("You must enter a valid End hour");
            return false;
        }
        mEnd.Date = cTimeFunctions::DayFromDate(*d);
        // The end covers its whole hour: 9 gives 9 * 3600 + 3599 = 35999 seconds, or 09:59:59. The
        // same hour in both rows is thus a valid range of one hour.
        mEnd.Time = static_cast<float>(h * 3600 + 3599);
    }
    if (!TestStart || !TestEnd)
        return true;
    if (Earlier(mEnd, mStart)) {
        say("The start time must be before the end time");
        return false;
    }
    return true;
}

// Reads the box afresh, so a date that was typed but not yet left counts as well. A row that
// cannot be read gives day 0 and time 0, and mStart keeps its former value.
tyDateTime uDateRange::GetStartDate()
{
    return CheckDates(true, true, false) ? mStart : tyDateTime{0, 0.0f};
}

tyDateTime uDateRange::GetEndDate()
{
    return CheckDates(true, false, true) ? mEnd : tyDateTime{0, 0.0f};
}

// The argument is clamped in place, so the caller sees the moment that was really used. Only its
// hour reaches the box: 34200 seconds, half past nine, is stored as 32400. A start after the
// current end moves the end too, and no signal is raised for either.
void uDateRange::SetStartDate(tyDateTime& sdNewValue)
{
    ClampToRange(sdNewValue);
    mSuppressEvents = true;
    mStartDate->setText(DateText(sdNewValue.Date));
    mStartHour->setText(cTimeFunctions::FormatTime(std::min(sdNewValue.Time, 86399.0f), 12).left(2));
    StartEdited();
    mSuppressEvents = false;
}

// The stored end is the last second of the given hour: 50400 seconds shows as 14 and is kept as 14
// * 3600 + 3599 = 53999.
void uDateRange::SetEndDate(tyDateTime& sdNewValue)
{
    mSuppressEvents = true;
    ClampToRange(sdNewValue);
    mEndDate->setText(DateText(sdNewValue.Date));
    // A day's end given as 86,400 seconds is its last hour, not an hour 24 that no check passes.
    mEndHour->setText(cTimeFunctions::FormatTime(std::min(sdNewValue.Time, 86399.0f), 12).left(2));
    EndEdited();
    mSuppressEvents = false;
}

// Stores the From row after pushing the To row later if it would end first. With From on 10 May
// and To on 8 May, To becomes 10 May; if its hour is then lower than the From hour, it takes that
// hour as well. An unreadable From date ends the call with nothing changed.
void uDateRange::StartEdited()
{
    const auto start = ParseDate(mStartDate->text());
    if (!start)
        return;
    if (const auto end = ParseDate(mEndDate->text())) {
        bool pushed = false;
        if (*start > *end) {
            mEndDate->setText(mStartDate->text());
            pushed = true;
        }
        if (ParseDate(mEndDate->text()) == start &&
            cGeneralFunctions::Val(mEndHour->text()) < cGeneralFunctions::Val(mStartHour->text())) {
            mEndHour->setText(mStartHour->text());
            pushed = true;
        }
        // EndEdited calls back only if it has to push in its turn. The order has just been put
        // right, so it doesn't, and the two methods can't chase each other. EndChanged is raised
        // before StartChanged.
        if (pushed)
            EndEdited();
    }
    // The old value is kept to compare with, so leaving a box without a real change raises no
    // StartChanged.
    const tyDateTime old = mStart;
    CheckDates(true, true, false);
    if (mStart != old && !mSuppressEvents)
        emit StartChanged();
}

// The mirror of StartEdited: here the To row is the one that stands, and an end before the start
// pulls the start back to it.
void uDateRange::EndEdited()
{
    const auto end = ParseDate(mEndDate->text());
    if (!end)
        return;
    if (const auto start = ParseDate(mStartDate->text())) {
        bool pushed = false;
        if (*end < *start) {
            mStartDate->setText(mEndDate->text());
            pushed = true;
        }
        if (ParseDate(mStartDate->text()) == end &&
            cGeneralFunctions::Val(mStartHour->text()) > cGeneralFunctions::Val(mEndHour->text())) {
            mStartHour->setText(mEndHour->text());
            pushed = true;
        }
        if (pushed)
            StartEdited();
    }
    const tyDateTime old = mEnd;
    CheckDates(true, false, true);
    if (mEnd != old && !mSuppressEvents)
        emit EndChanged();
}

// Runs on every change of the text. The weekday follows as soon as the text reads as a date, and a
// half-typed one leaves the previous weekday showing. Nothing is stored in mStart or mEnd yet.
void uDateRange::DateTextChanged(bool start)
{
    QLineEdit* box = start ? mStartDate : mEndDate;
    if (const auto d = ParseDate(box->text()))
        (start ? mStartDay : mEndDay)->setText(QLocale().dayName(d->dayOfWeek(), QLocale::LongFormat));
    if (!mSuppressEvents)
        emit Edited();
}

// Rewrites whatever form was typed in the standard one, so "3/4/24" becomes 3 April 2024 in full,
// moved inside the allowed days. Text that is no date stays as it is, and the edit step that
// follows then stores nothing.
void uDateRange::DateBoxLeft(bool start)
{
    QLineEdit* box = start ? mStartDate : mEndDate;
    if (const auto d = ParseDate(box->text())) {
        const qint32 day = std::clamp(cTimeFunctions::DayFromDate(*d), mEarliest.Date, mLatest.Date);
        box->setText(DateText(day));
    }
    if (start)
        StartEdited();
    else
        EndEdited();
}

// Called before DateBoxLeft, which then works on the restored date instead of the refused text.
void uDateRange::DateRefused(bool start)
{
    platform::Ui().MsgBox(start ? "You must enter a valid Start Date" : "You must enter a valid End Date",
                          platform::vbInformation | platform::vbOKOnly, QString());
    // The row's last date that was read.
    (start ? mStartDate : mEndDate)->setText(DateText((start ? mStart : mEnd).Date));
}

// The hour is brought into 0 to 23 first, so the range test in CheckDates passes when the row is
// stored.
void uDateRange::HourBoxLeft(bool start)
{
    QLineEdit* box = start ? mStartHour : mEndHour;
    box->setText(HourText(cGeneralFunctions::Val(box->text())));
    if (start)
        StartEdited();
    else
        EndEdited();
}

void uDateRange::CheckToggled(bool start, bool on)
{
    if (on) {
        QPushButton* other = start ? mChkEnd : mChkStart;
        if (other->isChecked()) {
            // The other button is released silently. Its toggled signal would run the closing
            // branch, which hides the calendar and shrinks the frame that this call is about to
            // use.
            const QSignalBlocker block(other);
            other->setChecked(false);
        }
        mCalendarRow = start ? 0 : 1;
        QLabel* dayLabel = start ? mStartDay : mEndDay;
        const auto d = ParseDate((start ? mStartDate : mEndDate)->text());
        mMonthPicker->setSelectedDate(d ? *d : cTimeFunctions::DateFromDay(mEarliest.Date));
        // The last opening may have left the calendar as a popup window. It goes back into the
        // frame first, since opening in place is tried each time.
        if (mMonthPicker->isWindow()) {
            mMonthPicker->setParent(mFrame, Qt::Widget);
            mMonthPicker->setFocusPolicy(Qt::StrongFocus);
        }
        // At the day label, or further left where the whole calendar would not fit the frame.
        mMonthPicker->resize(CalendarSize());
        // With a frame 285 wide and a calendar 250 wide, the left edge may be at most 285 - 250 -
        // 2 = 33, so a day label at 52 still puts the calendar at 33.
        mMonthPicker->move(std::max(0, std::min(dayLabel->x(), mFrame->width() - mMonthPicker->width() - 2)), dayLabel->y());
        mFrame->resize(mFrame->width(), mMonthPicker->y() + mMonthPicker->height() + Twips::ToPixelsY(120));
        mMonthPicker->show();
        mMonthPicker->raise();
        // Makes the control as high as the grown frame and raises Resize, so a host that reacts to
        // it has had its chance to make room before ShownWhole measures.
        Layout();
        if (!ShownWhole(mMonthPicker)) {
            // The host has no room for it here: it drops down over the window instead, whole
            // and on the screen, and the control keeps its closed size.
            mMonthPicker->hide();
            mFrame->resize(mFrame->width(), mEndDay->y() + mEndDay->height() + Twips::ToPixelsY(120));
            Layout();
            const QScreen* on = screen() ? screen() : QGuiApplication::primaryScreen();
            const QRect area = on ? on->availableGeometry() : QRect();
            const QSize size = CalendarSize();
            QPoint at = dayLabel->mapToGlobal(QPoint(0, 0));
            if (on) {
                // QRect's right edge is one less than left plus width, hence the + 1. On an area
                // from 0 to 1919, a calendar 250 wide can start at 1670 at most. The inner max
                // keeps the upper limit from falling below the lower one, which std::clamp doesn't
                // allow, when the calendar is larger than the screen.
                at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
                at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
            }
            // As a popup it is a window of its own, so the control's edges no longer cut it off.
            // Qt closes it on a click outside, and eventFilter answers that Hide by unchecking the
            // button.
            mMonthPicker->setParent(this, Qt::Popup);
            mMonthPicker->setGeometry(QRect(at, size));
            mMonthPicker->show();
        }
        mMonthPicker->setFocus();
    } else {
        mMonthPicker->hide();
        // Back to the closed height, which ends just below the To row; Layout passes it on to the
        // control.
        mFrame->resize(mFrame->width(), mEndDay->y() + mEndDay->height() + Twips::ToPixelsY(120));
        Layout();
    }
}

bool uDateRange::ShownWhole(const QWidget* w)
{
    // Not cut off by any control it lies in, nor by the edges of the screen.
    QRect r = w->rect();
    const QWidget* inside = w;
    // Carries the rectangle up one parent at a time in that parent's coordinates and stops at the
    // first one that would clip it. At the window it is turned into screen coordinates for the
    // last test.
    for (; !inside->isWindow(); inside = inside->parentWidget()) {
        r.translate(inside->pos());
        if (!inside->parentWidget()->rect().contains(r))
            return false;
    }
    const QScreen* screen = inside->screen() ? inside->screen() : QGuiApplication::primaryScreen();
    return !screen || screen->availableGeometry().contains(QRect(inside->mapToGlobal(r.topLeft()), r.size()));
}

// The date is stored before the button is released, because mCalendarRow and the open calendar
// belong to the same row until then. Moving the focus may already have unchecked the button; doing
// it again has no effect, as toggled fires only on a change.
void uDateRange::CalendarClicked(const QDate& day)
{
    QLineEdit* box = mCalendarRow == 0 ? mStartDate : mEndDate;
    box->setText(DateText(cTimeFunctions::DayFromDate(day)));
    if (mCalendarRow == 0)
        StartEdited();
    else
        EndEdited();
    box->setFocus();
    (mCalendarRow == 0 ? mChkStart : mChkEnd)->setChecked(false);
}

// Watches the boxes, the two buttons, the calendar and the calendar's day table. Loss of focus
// completes an edit or closes the calendar, and key presses are screened for the hour boxes and
// for Escape. Events that aren't consumed go on to their widget.
bool uDateRange::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == mStartDate || watched == mEndDate) {
            const bool start = watched == mStartDate;
            // A text that is no date is refused when the user moves on in the window; another
            // application or a menu taking the focus leaves it as typed.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && window()->isVisible()
                && !ParseDate(static_cast<QLineEdit*>(watched)->text()))
                DateRefused(start);
            DateBoxLeft(start);
        }
        else if (watched == mStartHour || watched == mEndHour)
            HourBoxLeft(watched == mStartHour);
        else if (watched == mMonthPicker) {
            QPushButton* chk = mCalendarRow == 0 ? mChkStart : mChkEnd;
            // Focus that goes to the row's own button, or stays inside the calendar, as with its
            // month and year controls, doesn't close it here.
            if (QApplication::focusWidget() != chk && !mMonthPicker->isAncestorOf(QApplication::focusWidget()))
                chk->setChecked(false);
        }
    } else if (event->type() == QEvent::Hide && watched == mMonthPicker && mMonthPicker->isWindow()) {
        // A drop-down closed by a click elsewhere or by Escape.
        (mCalendarRow == 0 ? mChkStart : mChkEnd)->setChecked(false);
    } else if (event->type() == QEvent::FocusIn) {
        if (auto* chk = qobject_cast<QPushButton*>(watched); chk && chk->isChecked() && mMonthPicker->isVisible())
            chk->setChecked(false);
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((watched == mStartHour || watched == mEndHour) && !key->text().isEmpty()) {
            auto* box = static_cast<QLineEdit*>(watched);
            int code = key->text().at(0).unicode();
            // Codes below 32, such as backspace, skip both tests, so editing keys keep working in
            // a full box.
            if (code >= 32 && cGeneralFunctions::FilterNumericKey(code, 1) == 0) {
                cControlFunctions::RefuseTypedKey(box, 1);
                return true;
            }
            // Selected characters don't count, since the new one replaces them. With "12" fully
            // selected the count is 0 and a digit is let in; with nothing selected it is 2 and the
            // key is dropped.
            if (code >= 32 && box->text().size() - box->selectedText().size() >= 2)
                return true;
        } else if ((watched == mMonthPicker || watched == mMonthPicker->focusProxy()) && key->key() == Qt::Key_Escape) {
            (mCalendarRow == 0 ? mChkStart : mChkEnd)->setChecked(false);
            // Consumed here, so the same Escape doesn't also reach the host window and press its
            // cancel button.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QSize uDateRange::CalendarSize() const
{
    // The designed size, or what the calendar needs to show every day and weekday whole.
    return TwipsRect(0, 0, 2595, 2370).size().expandedTo(mMonthPicker->sizeHint());
}

// Uses the same sum as CheckToggled does for the To row, so the two have to change together. A
// host can ask for this height without opening the calendar.
int uDateRange::OpenHeight() const
{
    // The calendar opens below the top of the row it edits; the lower row is the taller case.
    return mEndDay->y() + CalendarSize().height() + Twips::ToPixelsY(120);
}

int uDateRange::DateBoxWidth() const
{
    // The widest "dd mmmm yyyy" of the language in the boxes' font, with the box's frame.
    const QFontMetrics fm(mStartDate->font());
    int widest = 0;
    // Day 28 exists in every month, so each month name is measured with a valid date of two
    // digits.
    for (int month = 1; month <= 12; ++month)
        widest = std::max(widest, fm.horizontalAdvance(QLocale().toString(QDate(2028, month, 28), "dd MMMM yyyy")));
    const int frame = 2 * mStartDate->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, mStartDate);
    return std::max(Twips::ToPixelsX(1620), widest + frame + 8);
}

int uDateRange::DayLabelWidth() const
{
    const QFontMetrics fm(mStartDay->font());
    int widest = 0;
    for (int day = 1; day <= 7; ++day)
        widest = std::max(widest, fm.horizontalAdvance(QLocale().dayName(day, QLocale::LongFormat)));
    return std::max(Twips::ToPixelsX(1035), widest + 2 * mStartDay->frameWidth() + 6);
}

// Neither extra can be negative, because both widths are at least their designed size. If the date
// box was designed at 108 pixels and the font needs 130, the control becomes 22 wider.
int uDateRange::MinimumLayoutWidth() const
{
    // The designed width, and more where the font needs wider date boxes or day labels.
    return Twips::ToPixelsX(4275) + (DateBoxWidth() - Twips::ToPixelsX(1620)) + (DayLabelWidth() - Twips::ToPixelsX(1035));
}

// Works from right to left: minutes, hours, date boxes, day labels, and the buttons take the width
// that is left. Each step reads the position set by the one before it, so the order can't be
// changed. The top positions stay as the constructor set them.
void uDateRange::Layout()
{
    // Never narrower than the boxes need; the height follows the frame. A hidden control
    // gets no resize event for this, so the layout goes on at the width it will have.
    const int w = std::max(width(), MinimumLayoutWidth());
    // This can enter Layout again through resizeEvent. The inner call finds the size already
    // settled and doesn't resize again, so the recursion ends there.
    if (w != width() || height() != mFrame->height())
        resize(w, mFrame->height());
    mFrame->resize(w, mFrame->height());
    const int gap30 = Twips::ToPixelsX(30), gap60 = Twips::ToPixelsX(60);
    const int minutesLeft = mFrame->width() - Twips::ToPixelsX(120) - mStartMinutes->width();
    for (auto* m : {mStartMinutes, mEndMinutes})
        m->move(minutesLeft, m->y());
    for (auto* h : {mStartHour, mEndHour})
        h->move(minutesLeft - gap30 - h->width(), h->y());
    const int dateWidth = DateBoxWidth(), dayWidth = DayLabelWidth();
    for (auto* d : {mStartDate, mEndDate})
        d->setGeometry(mStartHour->x() - gap60 - dateWidth, d->y(), dateWidth, d->height());
    for (auto* l : {mStartDay, mEndDay})
        l->setGeometry(mStartDate->x() - gap30 - dayWidth, l->y(), dayWidth, l->height());
    for (auto* c : {mChkStart, mChkEnd})
        c->resize(mStartDay->x() - gap30 - c->x(), c->height());
    emit Resize();
}

void uDateRange::resizeEvent(QResizeEvent*)
{
    Layout();
}

void uDateRange::SetEnabled(bool v)
{
    setEnabled(v);
    const QColor bg = GraphicFunctions::ToQColor(v ? 0x80000005 : 0x8000000F);
    // The minute boxes are left out because they can't be edited; SetBackColour and SetForeColour
    // treat them like the labels.
    for (auto* e : {mStartDate, mEndDate, mStartHour, mEndHour}) {
        QPalette pal = e->palette();
        pal.setColor(QPalette::Base, bg);
        e->setPalette(pal);
    }
}

// Covers the control, its frame, buttons, labels and minute boxes. The date and hour boxes keep
// the Base colour that SetEnabled gives them.
void uDateRange::SetBackColour(OLE_COLOR v)
{
    mBackColour = v;
    for (QWidget* w : std::initializer_list<QWidget*>{this, mFrame, mChkStart, mChkEnd, mStartDay, mEndDay,
                                                      mStartMinutes, mEndMinutes}) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, GraphicFunctions::ToQColor(v));
        pal.setColor(QPalette::Button, GraphicFunctions::ToQColor(v));
        w->setPalette(pal);
    }
    emit PropertyChanged("BackColour");
}

void uDateRange::SetForeColour(OLE_COLOR v)
{
    mForeColour = v;
    for (QWidget* w : std::initializer_list<QWidget*>{this, mFrame, mChkStart, mChkEnd, mStartDay, mEndDay,
                                                      mStartMinutes, mEndMinutes}) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::WindowText, GraphicFunctions::ToQColor(v));
        pal.setColor(QPalette::ButtonText, GraphicFunctions::ToQColor(v));
        w->setPalette(pal);
    }
    emit PropertyChanged("ForeColour");
}

// The frame's title has its own font and is set apart in SetFrameFont. Layout comes last because
// the widths of the date boxes and day labels are measured in the new font.
void uDateRange::SetFont(const QFont& f)
{
    mFont = f;
    for (QWidget* w : std::initializer_list<QWidget*>{mMonthPicker, mChkStart, mChkEnd, mStartDay, mEndDay, mStartDate,
                                                      mEndDate, mStartHour, mEndHour, mStartMinutes, mEndMinutes})
        w->setFont(f);
    emit PropertyChanged("Font");
    Layout();
}

void uDateRange::SetFrameFont(const QFont& f)
{
    mFrameFont = f;
    mFrame->setFont(f);
    emit PropertyChanged("FrameFont");
}

QString uDateRange::Caption() const
{
    return mFrame->title();
}

void uDateRange::SetCaption(const QString& v)
{
    mFrame->setTitle(v);
    emit PropertyChanged("Caption");
}

void uDateRange::ReadProperties(const cPropertyBag& bag)
{
    SetEnabled(bag.ReadProperty("Enabled", true).toBool());
    SetBackColour(bag.ReadProperty("BackColour", 0x8000000Fu).toUInt());
    SetForeColour(bag.ReadProperty("ForeColour", 0x80000012u).toUInt());
    SetCaption(bag.ReadProperty("Caption", "Date and Time Range:").toString());
    // The current font serves as the default, so a bag without one leaves the font as it is.
    if (const QVariant f = bag.ReadProperty("Font", mFont); f.canConvert<QFont>())
        SetFont(f.value<QFont>());
    if (const QVariant f = bag.ReadProperty("FrameFont", mFrameFont); f.canConvert<QFont>())
        SetFrameFont(f.value<QFont>());
}

// The defaults for Enabled and Caption must match those in ReadProperties. Colours and fonts are
// written through WriteAlways and need no such pair.
void uDateRange::WriteProperties(cPropertyBag& bag) const
{
    bag.WriteProperty("Enabled", isEnabled(), true);
    bag.WriteAlways("BackColour", mBackColour);
    bag.WriteAlways("ForeColour", mForeColour);
    bag.WriteAlways("Font", mFont);
    bag.WriteAlways("FrameFont", mFrameFont);
    bag.WriteProperty("Caption", Caption(), "Date and Time Range:");
}
