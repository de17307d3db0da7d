#pragma once

#include "breakfill/playlog_reports/PlayLogSettingsFN.h"
#include "breakfill/reports/frmReportFrame.h"

#include <QList>
#include <QStringList>
#include <memory>
#include <vector>

class cPlayLogRows;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

// The play-logs report: what the playout system played over a period, one row a play or
// one row a cart with its play count, and the advert reconciliation files made from it.
class frmPlayLogsReport : public frmReportFrame {
    Q_OBJECT
public:
    explicit frmPlayLogsReport(QWidget* parent = nullptr);
    ~frmPlayLogsReport() override;

    QString Settings() const;
    void SetSettings(const QString& settings);
    // The options dialog for the current settings; True (settings kept) after OK. Does not run.
    bool DisplayOptions();
    // Reads the plays of the period into the list; returns at once while a run goes.
    void UpdateDisplay();

    bool CanPrint() const;
    void PrintInfo();
    // The CSV export (the selected rows when two or more are selected); False when nothing was written.
    bool ExportPlayLogsCSV();
    // Element 0 is "", then the carts of the selected rows in list order.
    QStringList GetSelectedPlayLogCarts() const;
    void ExportPlayLogsToPad();
    void ShowPlayLogsSelectionCount();
    void GenerateReconciliationFiles();

    const PlayLogSettingsFN::ReportState& State() const { return mState; }
    // The rows of the last run, which the list's items show, for as long as the window keeps
    // them (none before the first run; they go with the window).
    std::weak_ptr<const cPlayLogRows> Rows() const { return mRows; }
    // The text a dragged row carries.
    static QString DragText(const QString& cart);

    QTreeWidget* lvwHDItems = nullptr;
    QPushButton* cmdGenerateReconciliationFile = nullptr;
    QTimer* tmrUpdateSelectedCount = nullptr;

protected:
    void OnCommand(const QString& key) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SetupPlayLogColumns();
    // The list's widths and order for the logged-in user, once.
    void SaveLayout();
    void ItemClicked(QTreeWidgetItem* item);
    void Activate();
    // The selected row's cart in the cart editor (when one is installed).
    void editCurrentCart();
    void ColumnClicked(int column);
    void SortBy(int column, Qt::SortOrder order);

    PlayLogSettingsFN::ReportState mState;
    std::shared_ptr<cPlayLogRows> mRows;
    QList<QStringList> mLocations;
    int mSortColumn = -1;
    Qt::SortOrder mSortOrder = Qt::AscendingOrder;
    bool mLayoutSaved = false;
    // The export dialog offers the file last chosen in this window.
    QString mCsvFileName;
};
