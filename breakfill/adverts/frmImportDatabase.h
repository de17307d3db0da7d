#pragma once

#include "breakfill/adverts/cImportDatabase.h"

#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class cGraRendSvc;
class uListSettings;

// "Import Advert Database": brings the adverts of an older advert database into the open
// one and shows a results page.
class frmImportDatabase : public QDialog {
    Q_OBJECT
public:
    explicit frmImportDatabase(QWidget* mainWindow = nullptr);
    ~frmImportDatabase() override;

    // Opens the window (modeless, owned by the main window); the one already open is brought
    // to the front instead.
    static frmImportDatabase* ShowImportWindow(QWidget* mainWindow = nullptr);
    // Shows the results page of the last import in a preview; the page's file is deleted
    // when the preview closes. The preview, or nothing when no file could be written.
    QWidget* DisplayResults();
    QString SourceDatabase() const { return mSourceName; }
    // The last results page shown.
    static QWidget* LastResultsPreview();
    // The program's HTML preview, which takes the file (deleting it when it closes) and
    // shows it owned by Owner; unset, a plain page window is shown.
    using ResultsViewer = std::function<QWidget*(const QString& file, QWidget* owner)>;
    static void SetResultsViewer(ResultsViewer viewer);

    QGroupBox* fraSourceDetails = nullptr;
    QLabel* lblImportFromTypeDesc = nullptr;
    QComboBox* comboSourceType = nullptr;
    QLabel* lblSourceLocationDesc = nullptr;
    QLabel* lblSourceLocation = nullptr;
    QPushButton* cmdSourceLocationSelect = nullptr;
    QGroupBox* fraImportOptions = nullptr;
    uListSettings* ctlImportOptions = nullptr;
    QLabel* lblCategoryDesc = nullptr;
    QComboBox* comboCategory = nullptr;
    QLabel* lblProgressDesc = nullptr;
    QProgressBar* prgProgress = nullptr;
    QPushButton* cmdImport = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void comboSourceType_Click();
    void cmdSourceLocationSelect_Click();
    void cmdImport_Click();

    cImportDatabase mImport;
    QString mSourceName;
    std::unique_ptr<cGraRendSvc> mRenderer;
};
