/*
 * Lets the user choose a day, and optionally a time, in a modal window and hands the choice back
 * as a day number with seconds since midnight. The DatePickerFN functions do the text and number
 * work without touching widgets; the dialog keeps the calendar, date text, hour box and scroll bar
 * in step through signals. Two flags, mSettingDate and mSettingHours, stop those signals from
 * echoing back. Setup must run before the window is shown, and Answer is read after it hides. OK
 * sets mAccepted, while Cancel, Escape and closing the window clear it.
 */
#include "breakfill/shell/frmDatePicker.h"

#include "breakfill/shell/StartupFN.h"
#include "controls/dialogs/DialogLook.h"
#include "controls/dialogs/DialogPresenter.h"
#include "breakfill/shell/frmDatePickerLayout.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/uHoverButton.h"
#include "controls/render/uPanel.h"
#include "platform/base/Clock.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cControlFunctions.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace DatePickerFN {

namespace {
// Rounds to the nearest whole number, halves away from zero, so 7.5 gives 8. The limit of a
// million either way is applied while the value is still a double, because converting a double too
// large for an int is undefined.
int wholeValue(const QString& text)
{
    const double v = std::round(cGeneralFunctions::Val(text));
    return int(qBound(-1e6, v, 1e6));
}
// Pads to two digits with zeros, so 7 becomes "07"; a longer number is not cut.
QString two(int v)
{
    return QString("%1").arg(v, 2, 10, QChar('0'));
}
} // namespace

// With a highest of 59, "75" becomes "59" and "7" becomes "07".
QString LimitedText(const QString& text, int highest)
{
    return two(cGeneralFunctions::Clamp(qint32(wholeValue(text)), 0, highest));
}

// The step is added before limiting, so with a highest of 23 "23" plus one stays "23" and "00"
// minus one stays "00".
QString SteppedText(const QString& text, int step, int highest)
{
    return two(cGeneralFunctions::Clamp(qint32(wholeValue(text) + step), 0, highest));
}

// ParseDate tries this same locale and format first, so a text written here can be read back.
QString DateText(const QDate& d)
{
    return QLocale::system().toString(d, "dd MMM yyyy");
}

QString DayText(const QDate& d)
{
    return QLocale::system().toString(d, "ddd");
}

// Tries each format in the system's language, then again in the C locale, so English month names
// are also read on a system set to another language. The first match wins, and the slashed formats
// put the day first: "03/04/2024" is 3 April.
std::optional<QDate> ParseDate(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QLocale locales[] = {QLocale::system(), QLocale::c()};
    const char* formats[] = {"dd MMM yyyy", "d MMM yyyy", "yyyy-MM-dd", "dd/MM/yyyy", "d/M/yyyy", "dd MMMM yyyy"};
    for (const QLocale& l : locales)
        for (const char* f : formats) {
            const QDate d = l.toDate(t, f);
            if (d.isValid())
                return d;
        }
    return std::nullopt;
}

// Time is in seconds since midnight: "13" and "45" give 46800 + 2700 = 49500. Without dpTime it
// stays 0, and without dpMinutes the minutes text is ignored, even though the box still shows it.
tyDateTime Result(const QDate& chosen, qint32 options, const QString& hours, const QString& minutes)
{
    tyDateTime r;
    r.Date = cTimeFunctions::DayFromDate(chosen);
    r.Time = 0.0f;
    if (options & dpTime) {
        double seconds = cGeneralFunctions::Val(hours) * 3600.0;
        if (options & dpMinutes)
            seconds += cGeneralFunctions::Val(minutes) * 60.0;
        r.Time = float(seconds);
    }
    return r;
}

void StartingTexts(const tyDateTime& start, QDate& day, QString& hours, QString& minutes)
{
    // A day number below 1 means no starting date was given, so both the day and the time come
    // from the clock.
    if (start.Date < 1) {
        const QDateTime now = platform::Clock::Now();
        day = now.date();
        hours = two(now.time().hour());
        minutes = two(now.time().minute());
        return;
    }
    day = cTimeFunctions::DateFromDay(start.Date);
    // Rounding to whole seconds comes before the split, so 3599.6 shows as 01:00 and not 00:59. A
    // negative time counts as midnight, and 49500 gives "13" and "45".
    const qint64 seconds = qint64(std::llround(double(qMax(0.0f, start.Time))));
    hours = two(int(seconds / 3600));
    minutes = two(int((seconds % 3600) / 60));
}

} // namespace DatePickerFN

frmDatePicker::frmDatePicker(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmDatePicker");
    setWindowTitle("Select Date");
    setWindowFlags(DialogLook::FixedBorder);
    pnlOuter = new uPanel(this);
    pnlInner = new uPanel(pnlOuter);
    for (uPanel* p : {pnlOuter, pnlInner}) {
        p->SetOLEDropMode(0);
        p->SetCaption(QString());
    }
    pnlInner->SetValue(1);
    dtMonth = new QCalendarWidget(pnlInner);
    picTime = new QWidget(pnlInner);
    // The texts given to the boxes and the day label here are placeholders; Setup replaces them
    // before the window is shown. No handler is connected yet, so setting them triggers nothing.
    txtDate = new QLineEdit("12 Dec 2010", picTime);
    lblDay = new QLabel("Wed", picTime);
    lblDay->setAlignment(Qt::AlignCenter);
    txtHours = new QLineEdit("12", picTime);
    txtMinutes = new QLineEdit("00", picTime);
    for (QLineEdit* e : {txtHours, txtMinutes}) {
        e->setMaxLength(2);
        e->setAlignment(Qt::AlignCenter);
        e->setValidator(new QIntValidator(0, 99, e)); // digits only, as the numeric key filter lets through
    }
    lblColon = new QLabel(":", picTime);
    lblColon->setAlignment(Qt::AlignCenter);
    auto stepButton = [this](const char* caption) {
        auto* b = new uPanel(picTime);
        b->SetStyle(p3sButton);
        b->SetCaption(caption);
        b->SetOLEDropMode(0);
        return b;
    };
    cmdHourUp = stepButton("+");
    cmdHourDown = stepButton("-");
    cmdMinuteUp = stepButton("+");
    cmdMinuteDown = stepButton("-");
    lblBreakfast = new QLabel("Breakfast", picTime);
    lblDrive = new QLabel("DriveTime", picTime);
    lblDrive->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    scrollHours = new QScrollBar(Qt::Horizontal, picTime);
    scrollHours->setRange(0, 23);
    cmdOK = new uHoverButton(this);
    cmdOK->SetCaption("OK");
    cmdCancel = new uHoverButton(this);
    cmdCancel->SetCaption("Cancel");

    const std::pair<const char*, QWidget*> named[] = {
        {"pnlOuter", pnlOuter},       {"pnlInner", pnlInner},       {"dtMonth", dtMonth},
        {"picTime", picTime},         {"txtDate", txtDate},         {"lblDay", lblDay},
        {"cmdHourUp", cmdHourUp},     {"txtHours", txtHours},       {"lblColon", lblColon},
        {"txtMinutes", txtMinutes},   {"cmdMinuteUp", cmdMinuteUp}, {"cmdHourDown", cmdHourDown},
        {"cmdMinuteDown", cmdMinuteDown}, {"lblBreakfast", lblBreakfast}, {"lblDrive", lblDrive},
        {"scrollHours", scrollHours}, {"cmdOK", cmdOK},             {"cmdCancel", cmdCancel}};
    // The names have to be set before DialogLook::Place below, which receives only the time panel
    // and a table of places listed by name.
    for (const auto& [name, w] : named)
        w->setObjectName(name);
    DialogLook::Place(picTime, frmDatePickerLayout::TimePlaces);
    // The month view never smaller than it needs in the font of the day.
    QRect month = Twips::Rect(frmDatePickerLayout::Month);
    // A large font can make the calendar wider or taller than its planned place, so everything
    // beside and below it is worked out from this final size.
    month.setSize(month.size().expandedTo(dtMonth->sizeHint()));
    dtMonth->setGeometry(month);
    QRect time = Twips::Rect(frmDatePickerLayout::Time);
    // QRect::right() is the last pixel inside the rectangle, hence the + 1. At its planned width
    // the calendar ends at 120 + 4095 = 4215 twips, and the 120 gap gives the 4335 of the layout
    // table.
    time.moveLeft(month.right() + 1 + Twips::ToPixelsX(120));
    time.setHeight(std::max(time.height(), month.height()));
    picTime->setGeometry(time);
    for (uHoverButton* b : {cmdOK, cmdCancel})
        b->resize(Twips::ToPixelsX(frmDatePickerLayout::ButtonWidth), Twips::ToPixelsY(frmDatePickerLayout::ButtonHeight));

    // Colours from the outer panel's renderer.
    const auto renderer = pnlOuter->GraphicsRenderer();
    DialogLook::Fill(this, renderer->LightColour(), renderer->TextColour());
    DialogLook::Fill(picTime, renderer->InnerColour(), renderer->InnerTextColour());
    for (QLabel* l : {lblColon, lblBreakfast, lblDrive})
        DialogLook::Fill(l, renderer->InnerColour(), renderer->InnerTextColour());
    QPalette bar = scrollHours->palette();
    bar.setColor(QPalette::Button, cGeneralFunctions::ToQColor(cGeneralFunctions::OleColourToRGB(quint32(renderer->MainColour()))));
    scrollHours->setPalette(bar);
    for (uHoverButton* b : {cmdOK, cmdCancel})
        DialogLook::SkinButton(b, *renderer);

    connect(cmdOK, &uHoverButton::Click, this, &frmDatePicker::cmdOK_Click);
    connect(cmdCancel, &uHoverButton::Click, this, &frmDatePicker::cmdCancel_Click);
    connect(dtMonth, &QCalendarWidget::clicked, this, &frmDatePicker::dtMonth_DateClick);
    // Activating a day, as by a double click, accepts at once when only a date is asked for. The
    // test is for equality, so with the time part switched on the window stays open for the hours.
    // Plain Enter in the day grid is caught by eventFilter and does not get here.
    connect(dtMonth, &QCalendarWidget::activated, this, [this](const QDate& d) {
        dtMonth_DateClick(d);
        if (mOptions == DatePickerFN::dpDateOnly) {
            mAccepted = true;
            hide();
        }
    });
    // textChanged also fires for setText, unlike textEdited, so changes made by the program reach
    // the handler too and are filtered there by mSettingDate.
    connect(txtDate, &QLineEdit::textChanged, this, &frmDatePicker::txtDate_Change);
    // Focus in selects the whole text; only leaving a box tidies it, so Enter on the default
    // button judges the hour as it was typed.
    for (QLineEdit* box : {txtDate, txtHours, txtMinutes}) {
        box->installEventFilter(this);
        cControlFunctions::SelectAllOnFocus(box);
    }
    // The month's day grid takes Enter for itself; OK is the window's default button there too.
    if (auto* days = dtMonth->findChild<QAbstractItemView*>())
        days->installEventFilter(this);
    // The hour box and the scroll bar drive each other, and the shared flag breaks the loop.
    // Without it, typing the "1" of "14" would move the bar, which would write back "01" and fill
    // the two-character box. A typed "45" puts the bar at 23 but leaves the text alone until the
    // box loses focus.
    connect(txtHours, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (mSettingHours)
            return;
        mSettingHours = true;
        scrollHours->setValue(cGeneralFunctions::Clamp(qint32(cGeneralFunctions::Val(t)), 0, 23));
        mSettingHours = false;
    });
    connect(scrollHours, &QScrollBar::valueChanged, this, [this](int v) {
        if (mSettingHours)
            return;
        mSettingHours = true;
        txtHours->setText(QString("%1").arg(v, 2, 10, QChar('0')));
        mSettingHours = false;
    });
    // The step buttons change only the text; the hour box's textChanged handler then moves the
    // scroll bar to match.
    connect(cmdHourUp, &uPanel::Click, this,
            [this] { txtHours->setText(DatePickerFN::SteppedText(txtHours->text(), 1, 23)); });
    connect(cmdHourDown, &uPanel::Click, this,
            [this] { txtHours->setText(DatePickerFN::SteppedText(txtHours->text(), -1, 23)); });
    connect(cmdMinuteUp, &uPanel::Click, this,
            [this] { txtMinutes->setText(DatePickerFN::SteppedText(txtMinutes->text(), 1, 59)); });
    connect(cmdMinuteDown, &uPanel::Click, this,
            [this] { txtMinutes->setText(DatePickerFN::SteppedText(txtMinutes->text(), -1, 59)); });
}

// Prepares the window for one use: the options and the cleared answer first, then the starting
// texts, and the layout last.
void frmDatePicker::Setup(const tyDateTime& start, qint32 options)
{
    mOptions = options;
    mAccepted = false;
    const bool time = options & DatePickerFN::dpTime;
    picTime->setVisible(time);
    // Minutes can be edited only when both dpTime and dpMinutes are set (2 + 4 = 6); dpMinutes
    // alone has no effect.
    const bool minutes = (options & 6) == 6;
    cmdMinuteUp->setVisible(minutes);
    cmdMinuteDown->setVisible(minutes);
    txtMinutes->setReadOnly(!minutes);
    QPalette minutePalette = txtMinutes->palette();
    // Read-only minutes take the button colour as background, so the box does not look as if it
    // could be typed in.
    minutePalette.setColor(QPalette::Base, QApplication::palette().color(minutes ? QPalette::Base : QPalette::Button));
    txtMinutes->setPalette(minutePalette);
    QDate day;
    QString hours, mins;
    DatePickerFN::StartingTexts(start, day, hours, mins);
    // With an invalid day the calendar keeps the date it already had.
    if (day.isValid())
        dtMonth->setSelectedDate(day);
    txtHours->setText(hours);
    txtMinutes->setText(mins);
    // Selecting a date in code does not emit clicked, so the date text and day name are filled in
    // here. They are taken from the calendar, not from the starting day, so they match what it
    // really holds.
    dtMonth_DateClick(dtMonth->selectedDate());
    layoutForOptions(time);
}

// Works from the inside out: the inner panel fits the calendar or the time panel, the outer panel
// fits the inner, and the window fits the outer plus the buttons. With the calendar at its planned
// width, the time part gives 6750 + 180 = 6930 twips inside, 7290 for the outer panel and 7530 for
// the window.
void frmDatePicker::layoutForOptions(bool time)
{
    const QRect month = dtMonth->geometry();
    // This right edge is measured within the inner panel, so it also serves as the panel's width.
    // Without the time part, the calendar's left margin is repeated on its right.
    const int right = time ? picTime->geometry().right() + 1 + Twips::ToPixelsX(180)
                           : month.width() + 2 * month.left();
    const int innerHeight = month.bottom() + 1 + Twips::ToPixelsY(120);
    pnlInner->setGeometry(Twips::Rect(frmDatePickerLayout::Inner).left(), Twips::Rect(frmDatePickerLayout::Inner).top(),
                          right, innerHeight);
    const QRect outer(Twips::Rect(frmDatePickerLayout::Outer).topLeft(),
                      QSize(pnlInner->width() + Twips::ToPixelsX(360), pnlInner->height() + Twips::ToPixelsY(360)));
    pnlOuter->setGeometry(outer);
    const int width = outer.width() + 2 * outer.left();
    const int top = outer.bottom() + 1 + Twips::ToPixelsY(120);
    // The buttons are placed from the right edge leftwards, since the window's width depends on
    // the options and the font.
    cmdCancel->move(width - Twips::ToPixelsX(240) - cmdCancel->width(), top);
    cmdOK->move(cmdCancel->x() - Twips::ToPixelsX(120) - cmdOK->width(), top);
    setFixedSize(width, top + cmdOK->height() + Twips::ToPixelsY(120));
}

// The day comes from the calendar and not from the date text, so a half-typed date yields the last
// one that could be read.
tyDateTime frmDatePicker::Answer() const
{
    if (!mAccepted)
        return tyDateTime{0, 0.0f};
    return DatePickerFN::Result(dtMonth->selectedDate(), mOptions, txtHours->text(), txtMinutes->text());
}

// Writes the date text and day name but does not move the calendar; callers pass a date it already
// holds. The flag keeps txtDate_Change from parsing the text just written.
void frmDatePicker::dtMonth_DateClick(const QDate& d)
{
    mSettingDate = true;
    txtDate->setText(DatePickerFN::DateText(d));
    lblDay->setText(DatePickerFN::DayText(d));
    mSettingDate = false;
}

// Runs at each keystroke. Moving the calendar from here does not emit clicked, so the text is not
// reformatted under the user's cursor; that waits until the box loses focus.
void frmDatePicker::txtDate_Change()
{
    if (mSettingDate)
        return;
    if (const auto d = DatePickerFN::ParseDate(txtDate->text())) {
        lblDay->setText(DatePickerFN::DayText(*d));
        dtMonth->setSelectedDate(*d);
    } else {
        // Not a date: the calendar keeps the date it shows.
        lblDay->clear();
    }
}

// Rewrites a readable date in the standard form, so "3/4/2024" becomes "03 Apr 2024" on an English
// system. Unreadable text is left as typed.
void frmDatePicker::txtDate_LostFocus()
{
    if (const auto d = DatePickerFN::ParseDate(txtDate->text()))
        dtMonth_DateClick(*d);
}

void frmDatePicker::txtHours_LostFocus()
{
    txtHours->setText(DatePickerFN::LimitedText(txtHours->text(), 23));
}

void frmDatePicker::txtMinutes_LostFocus()
{
    txtMinutes->setText(DatePickerFN::LimitedText(txtMinutes->text(), 59));
}

// An hour outside 0 to 23 shows the message and leaves the window open with mAccepted unchanged.
// Otherwise the window is only hidden, so its controls can still be read by Answer.
void frmDatePicker::cmdOK_Click()
{
    const double hours = cGeneralFunctions::Val(txtHours->text());
    if ((mOptions & DatePickerFN::dpTime) && (hours < 0 || hours > 23)) {
        platform::Ui().MsgBox("You must enter a time from 0 to 23", platform::vbExclamation, StartupFN::ProgramTitle);
        return;
    }
    mAccepted = true;
    hide();
}

void frmDatePicker::cmdCancel_Click()
{
    mAccepted = false;
    hide();
}

void frmDatePicker::reject()
{
    cmdCancel_Click();
}

// Ignoring the event stops Qt from closing the window itself; it is hidden through Cancel instead.
void frmDatePicker::closeEvent(QCloseEvent* e)
{
    e->ignore();
    cmdCancel_Click();
}

bool frmDatePicker::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && qobject_cast<QAbstractItemView*>(watched) && dtMonth->isAncestorOf(static_cast<QWidget*>(watched))) {
        const auto* k = static_cast<QKeyEvent*>(e);
        // The keypad modifier is masked out so that the keypad's Enter counts as well; Enter with
        // Ctrl, Shift or Alt goes on to the grid.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // The arrow keys move the selection without emitting clicked, so the text and day name
            // are brought up to date before OK is pressed.
            dtMonth_DateClick(dtMonth->selectedDate());
            cmdOK->AccessKeyPress(13);
            return true;
        }
    }
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && (box == txtDate || box == txtHours || box == txtMinutes)) {
        // Focus is also lost when the user switches to another window, so the text is tidied then
        // too. The event is not swallowed, as the box needs it for its own focus handling.
        if (e->type() == QEvent::FocusOut) {
            if (box == txtDate)
                txtDate_LostFocus();
            else if (box == txtHours)
                txtHours_LostFocus();
            else
                txtMinutes_LostFocus();
        }
    }
    return QDialog::eventFilter(watched, e);
}

void frmDatePicker::keyPressEvent(QKeyEvent* e)
{
    // OK is the default button; Escape cancels through reject().
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        cmdOK->AccessKeyPress(13);
        return;
    }
    QDialog::keyPressEvent(e);
}

// When the window is never accepted, including when it is not shown at all, mAccepted is still
// false from Setup and the result is Date 0 and Time 0.
tyDateTime frmDatePicker::SelectDate(const tyDateTime& Start, qint32 Options, QWidget* parent)
{
    frmDatePicker w(parent);
    w.Setup(Start, Options);
    DialogPresenter::Present(w, true);
    return w.Answer();
}
