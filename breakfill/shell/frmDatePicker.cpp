#include "breakfill/shell/frmDatePicker.h"

#include "breakfill/shell/StartupFN.h"
#include "breakfill/shell/dialogs/DialogPresenter.h"
#include "platform/base/Clock.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

namespace DatePickerFN {

namespace {
int wholeValue(const QString& text)
{
    const double v = std::round(cGeneralFunctions::Val(text));
    return int(qBound(-1e6, v, 1e6));
}
QString two(int v)
{
    return QString("%1").arg(v, 2, 10, QChar('0'));
}
} // namespace

QString LimitedText(const QString& text, int highest)
{
    return two(cGeneralFunctions::Clamp(qint32(wholeValue(text)), 0, highest));
}

QString SteppedText(const QString& text, int step, int highest)
{
    return two(cGeneralFunctions::Clamp(qint32(wholeValue(text) + step), 0, highest));
}

QString DateText(const QDate& d)
{
    return QLocale::system().toString(d, "dd MMM yyyy");
}

QString DayText(const QDate& d)
{
    return QLocale::system().toString(d, "ddd");
}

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
    if (start.Date < 1) {
        const QDateTime now = platform::Clock::Now();
        day = now.date();
        hours = two(now.time().hour());
        minutes = two(now.time().minute());
        return;
    }
    day = cTimeFunctions::DateFromDay(start.Date);
    const qint64 seconds = qint64(std::llround(double(qMax(0.0f, start.Time))));
    hours = two(int(seconds / 3600));
    minutes = two(int((seconds % 3600) / 60));
}

} // namespace DatePickerFN

frmDatePicker::frmDatePicker(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmDatePicker");
    setWindowTitle("Select Date");
    auto* outer = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    dtMonth = new QCalendarWidget(this);
    row->addWidget(dtMonth);
    picTime = new QWidget(this);
    auto* grid = new QGridLayout(picTime);
    txtDate = new QLineEdit("12 Dec 2010", picTime);
    lblDay = new QLabel("Wed", picTime);
    txtHours = new QLineEdit("12", picTime);
    txtMinutes = new QLineEdit("00", picTime);
    for (QLineEdit* e : {txtHours, txtMinutes}) {
        e->setMaxLength(2);
        e->setAlignment(Qt::AlignCenter);
        e->setValidator(new QIntValidator(0, 99, e)); // digits only, as the numeric key filter lets through
    }
    cmdHourUp = new QPushButton("+", picTime);
    cmdHourDown = new QPushButton("-", picTime);
    cmdMinuteUp = new QPushButton("+", picTime);
    cmdMinuteDown = new QPushButton("-", picTime);
    scrollHours = new QScrollBar(Qt::Horizontal, picTime);
    scrollHours->setRange(0, 23);
    grid->addWidget(txtDate, 0, 0, 1, 4);
    grid->addWidget(lblDay, 0, 4);
    grid->addWidget(cmdHourDown, 1, 0);
    grid->addWidget(txtHours, 1, 1);
    grid->addWidget(new QLabel(":", picTime), 1, 2);
    grid->addWidget(txtMinutes, 1, 3);
    grid->addWidget(cmdMinuteDown, 1, 4);
    grid->addWidget(cmdHourUp, 2, 0);
    grid->addWidget(cmdMinuteUp, 2, 4);
    grid->addWidget(new QLabel("Breakfast", picTime), 3, 0, 1, 2);
    grid->addWidget(new QLabel("DriveTime", picTime), 3, 3, 1, 2);
    grid->addWidget(scrollHours, 4, 0, 1, 5);
    row->addWidget(picTime);
    outer->addLayout(row);
    auto* buttons = new QHBoxLayout;
    cmdOK = new QPushButton("OK", this);
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton("Cancel", this);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    outer->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &frmDatePicker::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmDatePicker::cmdCancel_Click);
    connect(dtMonth, &QCalendarWidget::clicked, this, &frmDatePicker::dtMonth_DateClick);
    connect(dtMonth, &QCalendarWidget::activated, this, [this](const QDate& d) {
        dtMonth_DateClick(d);
        if (mOptions == DatePickerFN::dpDateOnly) {
            mAccepted = true;
            hide();
        }
    });
    connect(txtDate, &QLineEdit::textChanged, this, &frmDatePicker::txtDate_Change);
    connect(txtDate, &QLineEdit::editingFinished, this, &frmDatePicker::txtDate_LostFocus);
    connect(txtHours, &QLineEdit::editingFinished, this, &frmDatePicker::txtHours_LostFocus);
    connect(txtMinutes, &QLineEdit::editingFinished, this, &frmDatePicker::txtMinutes_LostFocus);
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
    connect(cmdHourUp, &QPushButton::clicked, this,
            [this] { txtHours->setText(DatePickerFN::SteppedText(txtHours->text(), 1, 23)); });
    connect(cmdHourDown, &QPushButton::clicked, this,
            [this] { txtHours->setText(DatePickerFN::SteppedText(txtHours->text(), -1, 23)); });
    connect(cmdMinuteUp, &QPushButton::clicked, this,
            [this] { txtMinutes->setText(DatePickerFN::SteppedText(txtMinutes->text(), 1, 59)); });
    connect(cmdMinuteDown, &QPushButton::clicked, this,
            [this] { txtMinutes->setText(DatePickerFN::SteppedText(txtMinutes->text(), -1, 59)); });
}

void frmDatePicker::Setup(const tyDateTime& start, qint32 options)
{
    mOptions = options;
    mAccepted = false;
    const bool time = options & DatePickerFN::dpTime;
    picTime->setVisible(time);
    const bool minutes = (options & 6) == 6;
    cmdMinuteUp->setVisible(minutes);
    cmdMinuteDown->setVisible(minutes);
    txtMinutes->setReadOnly(!minutes);
    QDate day;
    QString hours, mins;
    DatePickerFN::StartingTexts(start, day, hours, mins);
    if (day.isValid())
        dtMonth->setSelectedDate(day);
    txtHours->setText(hours);
    txtMinutes->setText(mins);
    dtMonth_DateClick(dtMonth->selectedDate());
    adjustSize();
}

tyDateTime frmDatePicker::Answer() const
{
    if (!mAccepted)
        return tyDateTime{0, 0.0f};
    return DatePickerFN::Result(dtMonth->selectedDate(), mOptions, txtHours->text(), txtMinutes->text());
}

void frmDatePicker::dtMonth_DateClick(const QDate& d)
{
    mSettingDate = true;
    txtDate->setText(DatePickerFN::DateText(d));
    lblDay->setText(DatePickerFN::DayText(d));
    mSettingDate = false;
}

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

void frmDatePicker::closeEvent(QCloseEvent* e)
{
    e->ignore();
    cmdCancel_Click();
}

tyDateTime frmDatePicker::SelectDate(const tyDateTime& Start, qint32 Options, QWidget* parent)
{
    frmDatePicker w(parent);
    w.Setup(Start, Options);
    DialogPresenter::Present(w, true);
    return w.Answer();
}
