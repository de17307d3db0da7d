#pragma once

#include "platform/vmfunctions/tyDateTime.h"

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class uHoverButton;

// One day's advert log as a list of its entries, breaks set apart; read only. Several may be
// open at once, each on its own day.
class frmAdLogViewer : public QWidget {
    Q_OBJECT
public:
    explicit frmAdLogViewer(QWidget* parent = nullptr);

    // Shows When's day and selects the first entry at or after When's time of day.
    void DisplayLog(const tyDateTime& When);
    // Prints the list after the user has chosen a printer.
    void PrintInfo();
    bool CanPrint() const;

    // How the "Display Log From:" button asks for a date and hour (the program's date
    // picker); an empty day means cancelled.
    using DatePicker = std::function<tyDateTime(const tyDateTime& start, qint32 options, QWidget* parent)>;
    static void SetDatePicker(DatePicker picker);

    QTabWidget* tbsView = nullptr;
    QWidget* picNavigation = nullptr;
    QPushButton* cmdStart = nullptr;
    QLabel* lblStartDay = nullptr;
    QLineEdit* txtStartDate = nullptr;
    QLineEdit* txtStarthour = nullptr;
    QLineEdit* txtStartMinutes = nullptr;
    uHoverButton* cmdView = nullptr;
    uHoverButton* cmdPrint = nullptr;
    QTreeWidget* lViewLog = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void cmdStart_Click();
    void cmdView_Click();
    void rewriteDate();
    void layoutControls();
    void layoutPage();
    void setNotesWidth();
};
