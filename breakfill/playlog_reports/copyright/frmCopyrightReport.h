#pragma once

#include "breakfill/playlog_reports/copyright/cCopyrightReport.h"
#include "breakfill/reports/frmReportFrame.h"
#include "platform/playout/IAudioCallback.h"

#include <functional>
#include <memory>

class QTreeWidget;
class QTreeWidgetItem;

// The copyright report's window: one report, its toolbar of commands, the result list and
// the run's progress. The work is done by cCopyrightReport beside it.
class frmCopyrightReport : public frmReportFrame, public iCopyrightReportView, public IAudioCallback {
    Q_OBJECT
public:
    explicit frmCopyrightReport(QWidget* parent = nullptr);
    ~frmCopyrightReport() override;

    cCopyrightReport& Report() { return mReport; }

    QDomDocument SettingsXML() const { return mReport.Model.SettingsXML(); }
    void SetSettingsXML(const QDomElement& settings);
    QString GetLegacySettings(bool IncludeColumnWidths) const { return mReport.Model.GetLegacySettings(IncludeColumnWidths); }
    void SetLegacySettings(const QString& settings, bool ApplyColumns);
    void SetDateRange(const tyDateTime& start, const tyDateTime& end) { mReport.Model.SetDateRange(start, end); }
    // The options dialog on the current settings; True when the user confirmed.
    bool DisplayOptions();
    void UpdateDisplay();
    void ExportToCSV(const QString& format, const QString& fileName, bool silent);

    // The options dialog the "advanced" command shows (the play-log reports' dialog with
    // its export options; tests put their own): it edits a settings string and is True
    // when confirmed.
    using OptionsDialog = std::function<bool(QString& settings, QWidget* owner)>;
    static void SetOptionsDialog(OptionsDialog dialog);

    QTreeWidget* lvwResults = nullptr;

    // iCopyrightReportView
    void GatherStarted() override;
    void GatherEnded() override;
    void DisplayStarted() override;
    void DisplayEnded() override;
    void SetStatusText(const QString& text) override;
    void SetProgress(int percent) override;

    // IAudioCallback: a saved cart fills the empty cells of its first row.
    void Callback(qint32 reason, const QString& cart1, const QString& cart2) override;

protected:
    void OnCommand(const QString& key) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Save();
    void Print();
    void DeleteItem();
    // The selected row's cart: its advert when one uses it, else the cart in the cart editor.
    void editAudio();
    void ItemClicked();
    void RebuildColumns();
    // The settings' columns take the widths and places the list shows.
    void KeepListLayout();
    void FillList();
    void ShowRowTexts(QTreeWidgetItem* item, const tyCopyrightRow& row);
    std::vector<size_t> ListOrder() const;

    cCopyrightReport mReport;
    bool mFilling = false;
    // The list's own sort: none until a column is clicked, then upwards until flipped.
    int mSortColumn = -1;
    Qt::SortOrder mSortOrder = Qt::AscendingOrder;
};
