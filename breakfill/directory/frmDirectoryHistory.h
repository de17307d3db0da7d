#pragma once

#include <QWidget>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// Searches the directory's event log by dates, application, action, event type, log-in,
// computer and notes; shows the chosen event, prints the list and exports it as CSV.
class frmDirectoryHistory : public QWidget {
    Q_OBJECT
public:
    explicit frmDirectoryHistory(QWidget* parent = nullptr);

    // A new window, shown without blocking.
    static frmDirectoryHistory* ShowDirectoryHistory();

    // Runs the search with the current filters and fills the list.
    void SearchHistory();

    QDateEdit* dtStart = nullptr;
    QDateEdit* dtEnd = nullptr;
    QComboBox* comboApplication = nullptr;
    QComboBox* comboAction = nullptr;
    QLabel* lblAction = nullptr;
    QComboBox* comboLoginName = nullptr;
    QLineEdit* txtComputer = nullptr;
    QComboBox* comboEventType = nullptr;
    QLineEdit* txtNotes = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdSave = nullptr;
    QTreeWidget* lvwResults = nullptr;
    QGroupBox* fraInformation = nullptr;
    QLabel* lblItemDateTime = nullptr;
    QLabel* lblItemApplication = nullptr;
    QLabel* lblItemAction = nullptr;
    QLabel* lblItemLoginName = nullptr;
    QLabel* lblItemComputer = nullptr;
    QLabel* lblItemWindowsLogin = nullptr;
    QLabel* lblItemNotes = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void applicationChosen();
    void showDetails();
    void printResults();
    void saveResults();
    int selectedCount() const;
    void layoutControls();
};
