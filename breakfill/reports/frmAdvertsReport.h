#pragma once

#include "breakfill/reports/AdvertsReportFN.h"
#include "breakfill/reports/frmReportFrame.h"

#include <QStringList>

class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

// The adverts report: the adverts of an availability or a date range, in a list.
class frmAdvertsReport : public frmReportFrame {
    Q_OBJECT
public:
    explicit frmAdvertsReport(QWidget* parent = nullptr);

    void UpdateDisplay();
    QString Settings() const;
    void SetSettings(const QString& settings);
    // The options dialog, then a new run; True when the user confirmed the options.
    bool DisplayOptions();
    bool CanPrint() const;
    // Prints the selected rows (a PDF when the system has no printer).
    void PrintInfo();
    // The selected rows' carts, in list order: each advert's main cart and tail cart.
    QStringList GetSelectedCarts() const;
    // Sends the selected rows' carts to the pad; False (said) when they could not go. The
    // report's run state is left as it was.
    bool ExportAdvertsToPad();
    // The CSV export of every row; False (with the reason said) when nothing was written.
    bool ExportAdvertsCSV();

    // The text a dragged row carries: the main cart of the advert as a cart reference.
    static QString DragText(const QString& cartCell);

    QTreeWidget* lvwAdverts = nullptr;
    QTimer* tmrUpdateSelectedCount = nullptr;

protected:
    void OnCommand(const QString& key) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ItemClicked(QTreeWidgetItem* item);
    void UpdateSelectedCount();
    void EditAdvert();
    void PlaySelected();
    // The report run again as it stands: its sort and its selected rows kept.
    void refreshAfterSave();

    AdvertsReportFN::State mState;
    // The export dialog offers the file last chosen in this window.
    QString mCsvFileName;
    // The list's own sort: none until a column is clicked, then upwards until flipped.
    int mSortColumn = -1;
    Qt::SortOrder mSortOrder = Qt::AscendingOrder;
    bool mRan = false;
};
