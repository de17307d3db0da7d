#pragma once

#include "breakfill/playlog_reports/PlayLogSettingsFN.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;
class uDateRange;

// The options of a play-logs or copyright report: cart range, played period, computers,
// collation and preview, the on-air filter with its hour grid and hotlists, and (for the
// copyright report) the default export format and file name.
class frmPlayLogsOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmPlayLogsOptions(QWidget* owner = nullptr);

    // Shows the dialog for the settings; after OK the settings are the new string and the
    // result is True; Cancel and the close box leave them and give False.
    static bool GetSettings(QString& settings, bool exportOptions, QWidget* owner = nullptr);

    QTabWidget* tbsOptions = nullptr;
    QWidget* fraGeneral = nullptr;
    QGroupBox* fraAudioRange = nullptr;
    QLabel* lblCartStart = nullptr;
    QLineEdit* txtStartCart = nullptr;
    QPushButton* cmdBrowseCartStart = nullptr;
    QLabel* lblEndCart = nullptr;
    QLineEdit* txtEndCart = nullptr;
    QPushButton* cmdBrowseCartEnd = nullptr;
    QGroupBox* fraDates = nullptr;
    QRadioButton* optPlayedRange = nullptr;
    uDateRange* ctlDateRange = nullptr;
    QRadioButton* optPlayedRecently = nullptr;
    QComboBox* comboPlayedRecently = nullptr;
    QGroupBox* fraComputers = nullptr;
    QListWidget* listComputers = nullptr;
    QPushButton* cmdAddComputer = nullptr;
    QPushButton* cmdRemoveComputer = nullptr;
    QGroupBox* fraMiscellaneous = nullptr;
    QCheckBox* chkCollate = nullptr;
    QCheckBox* chkIncludePreview = nullptr;
    QLabel* lblCSVFormatDesc = nullptr;
    QComboBox* comboCSVFormat = nullptr;
    QLabel* lblDefaultFilenameDesc = nullptr;
    QLineEdit* txtDefaultFilename = nullptr;
    QPushButton* cmdResetFilename = nullptr;
    QCheckBox* chkOnAirReference = nullptr;
    QGroupBox* fraOnAirReference = nullptr;
    std::array<QLabel*, 6> lblOnAirReferenceDesc{};
    std::array<QLineEdit*, 6> txtOnAirReference{};
    std::array<QPushButton*, 6> cmdSelectDB{};
    QLabel* lblOnAirGridDesc = nullptr;
    QTableWidget* gridWeek = nullptr;
    QLineEdit* txtHourAssignment = nullptr;
    QPushButton* cmdLoadHotlist = nullptr;
    QPushButton* cmdSaveHotlist = nullptr;
    QLabel* lblOnAirRefWildcardDesc = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Load(const QString& settings, bool exportOptions);
    PlayLogSettingsFN::Options Current() const;
    void Ok();
    void Cancel();
    void SetPlayedRange(bool range);
    void ApplyOnAirEnabling();
    void EditCell(int row, int column);
    void HourTextChanged(const QString& text);
    void HourEditorDone();
    QTableWidgetItem* EditedCell() const;
    void AddComputer();
    void RemoveComputer();
    void SelectDatabase(int i);
    void LoadHotlistCommand();
    void SaveHotlistCommand();
    void FormatChanged();
    void SetGrid(const PlayLogSettingsFN::HourGrid& grid);

    bool mCancelled = true;
    bool mFillingEditor = false;
    // The cell the hour editor lies over; whatever the grid's own current cell does meanwhile.
    int mEditRow = -1;
    int mEditColumn = -1;
    bool mExportOptions = false;
    QString mHotlistName;
    QString mHotlistFolder;
    QString mReportSpecific;
};
