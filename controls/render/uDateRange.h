#pragma once

#include "controls/render/GraCtlTypes.h"
#include "platform/vmfunctions/tyDateTime.h"

#include <QDate>
#include <QFont>
#include <QWidget>
#include <optional>

class QCalendarWidget;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class cPropertyBag;

// A range of whole hours: a start day and hour and an end day and hour in a captioned
// frame, with a drop-down month calendar for either day. Start and end are kept in order
// while the user types and kept within an earliest and a latest date.
class uDateRange : public QWidget {
    Q_OBJECT
public:
    explicit uDateRange(QWidget* parent = nullptr);
    ~uDateRange() override;

    bool CheckDates(bool SilentMode, bool TestStart, bool TestEnd);
    tyDateTime GetEarliestDate() const { return mEarliest; }
    void SetEarliestDate(const tyDateTime& sdNewValue);
    tyDateTime GetLatestDate() const { return mLatest; }
    void SetLatestDate(const tyDateTime& sdNewValue);
    tyDateTime GetStartDate();
    void SetStartDate(tyDateTime& sdNewValue);
    tyDateTime GetEndDate();
    void SetEndDate(tyDateTime& sdNewValue);
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool v);
    OLE_COLOR BackColour() const { return mBackColour; }
    void SetBackColour(OLE_COLOR v);
    OLE_COLOR ForeColour() const { return mForeColour; }
    void SetForeColour(OLE_COLOR v);
    QFont Font() const { return mFont; }
    void SetFont(const QFont& f);
    QFont FrameFont() const { return mFrameFont; }
    void SetFrameFont(const QFont& f);
    QString Caption() const;
    void SetCaption(const QString& v);

    // The constituent controls, for hosts' layout and for tests.
    QLineEdit* txtStartDate() const { return mStartDate; }
    QLineEdit* txtEndDate() const { return mEndDate; }
    QLineEdit* txtStartHour() const { return mStartHour; }
    QLineEdit* txtEndHour() const { return mEndHour; }
    QLabel* lblStartDay() const { return mStartDay; }
    QLabel* lblEndDay() const { return mEndDay; }
    QPushButton* chkStartDate() const { return mChkStart; }
    QPushButton* chkEndDate() const { return mChkEnd; }
    QCalendarWidget* monthPicker() const { return mMonthPicker; }

    // What the boxes do when they lose the focus (also run by the window's focus events).
    void DateBoxLeft(bool start);
    void HourBoxLeft(bool start);
    // A day clicked in the month calendar.
    void CalendarClicked(const QDate& day);
    // The date a text stands for, by the locale's usual forms; none when it is no date.
    static std::optional<QDate> ParseDate(const QString& text);
    static QString DateText(qint32 day);

    // The month calendar's size when it opens, and the control's height with it open.
    QSize CalendarSize() const;
    int OpenHeight() const;
    // The narrowest width at which the date boxes and day labels show every date whole.
    int MinimumLayoutWidth() const;
    int DateBoxWidth() const;
    int DayLabelWidth() const;

    void InitProperties();
    void ReadProperties(const cPropertyBag& bag);
    void WriteProperties(cPropertyBag& bag) const;

signals:
    void StartChanged();
    void EndChanged();
    void Edited();
    void Resize();
    void PropertyChanged(const QString& name);

protected:
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StartEdited();
    void EndEdited();
    void ClampToRange(tyDateTime& value) const;
    void DateTextChanged(bool start);
    // A date box left holding no date: says so and takes back the row's last date.
    void DateRefused(bool start);
    void CheckToggled(bool start, bool on);
    void Layout();
    static bool Earlier(const tyDateTime& a, const tyDateTime& b);
    static bool ShownWhole(const QWidget* w);

    tyDateTime mEarliest;
    tyDateTime mLatest;
    tyDateTime mStart{0, 0.0f};
    tyDateTime mEnd{0, 0.0f};
    QFont mFont;
    QFont mFrameFont;
    OLE_COLOR mBackColour = 0x8000000F;
    OLE_COLOR mForeColour = 0x80000012;
    bool mSuppressEvents = false;
    QGroupBox* mFrame = nullptr;
    QPushButton* mChkStart = nullptr;
    QPushButton* mChkEnd = nullptr;
    QLabel* mStartDay = nullptr;
    QLabel* mEndDay = nullptr;
    QLineEdit* mStartDate = nullptr;
    QLineEdit* mEndDate = nullptr;
    QLineEdit* mStartHour = nullptr;
    QLineEdit* mEndHour = nullptr;
    QLineEdit* mStartMinutes = nullptr;
    QLineEdit* mEndMinutes = nullptr;
    QCalendarWidget* mMonthPicker = nullptr;
    int mCalendarRow = 0; // 0 the start, 1 the end
};
