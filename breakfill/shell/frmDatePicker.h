#pragma once

#include "platform/vmfunctions/tyDateTime.h"

#include <QDate>
#include <QDialog>
#include <optional>

class QCalendarWidget;
class QLabel;
class QLineEdit;
class uHoverButton;
class uPanel;
class QScrollBar;
class QWidget;

// The parts of the date and time picker that do no screen work.
namespace DatePickerFN {

// Option bits: 1 date only, 2 the time part, 4 (with 2) editable minutes.
constexpr qint32 dpDateOnly = 1;
constexpr qint32 dpTime = 2;
constexpr qint32 dpMinutes = 4;

// A text's numeric value as a whole number limited to 0..Highest, formatted "00".
QString LimitedText(const QString& text, int highest);
// One step up or down, without wrapping.
QString SteppedText(const QString& text, int step, int highest);
// "dd MMM yyyy" and "ddd" in the system's language.
QString DateText(const QDate& d);
QString DayText(const QDate& d);
// The date a typed text stands for; nothing when it is no date.
std::optional<QDate> ParseDate(const QString& text);
// The result of an accepted choice.
tyDateTime Result(const QDate& chosen, qint32 options, const QString& hours, const QString& minutes);
// The hour and minute texts of a starting record (today's time when its Date is below 1).
void StartingTexts(const tyDateTime& start, QDate& day, QString& hours, QString& minutes);

} // namespace DatePickerFN

// The modal "Select Date" dialog: a month calendar and, with option 2, hours and minutes.
class frmDatePicker : public QDialog {
    Q_OBJECT
public:
    explicit frmDatePicker(QWidget* parent = nullptr);

    // The chosen date and time; Date 0 and Time 0 when cancelled.
    static tyDateTime SelectDate(const tyDateTime& Start, qint32 Options, QWidget* parent = nullptr);

    uPanel* pnlOuter = nullptr;
    uPanel* pnlInner = nullptr;
    QCalendarWidget* dtMonth = nullptr;
    QWidget* picTime = nullptr;
    QLineEdit* txtDate = nullptr;
    QLabel* lblDay = nullptr;
    QLineEdit* txtHours = nullptr;
    QLabel* lblColon = nullptr;
    QLineEdit* txtMinutes = nullptr;
    uPanel* cmdHourUp = nullptr;
    uPanel* cmdHourDown = nullptr;
    uPanel* cmdMinuteUp = nullptr;
    uPanel* cmdMinuteDown = nullptr;
    QLabel* lblBreakfast = nullptr;
    QLabel* lblDrive = nullptr;
    QScrollBar* scrollHours = nullptr;
    uHoverButton* cmdOK = nullptr;
    uHoverButton* cmdCancel = nullptr;

    void Setup(const tyDateTime& start, qint32 options);
    tyDateTime Answer() const;
    bool Accepted() const { return mAccepted; }

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();
    // Escape: as Cancel.
    void reject() override;
    void txtDate_Change();
    void txtDate_LostFocus();
    void txtHours_LostFocus();
    void txtMinutes_LostFocus();
    void dtMonth_DateClick(const QDate& d);

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void layoutForOptions(bool time);
    qint32 mOptions = 0;
    bool mAccepted = false;
    bool mSettingDate = false;
    bool mSettingHours = false;
};
