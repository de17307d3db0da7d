#pragma once

#include "breakfill/adverts/cDatabaseSettingsModel.h"

#include <QDialog>
#include <QHash>
#include <memory>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class cAdvertDatabase;
class cGraRendSvc;
class uAdvertGrid;
class uListSettings;

// The modal window in which the names of the advert categories and collision groups are
// edited; it changes the advert database's lists only when OK is pressed.
class frmDatabaseSettings : public QDialog {
    Q_OBJECT
public:
    explicit frmDatabaseSettings(QWidget* parent = nullptr);
    ~frmDatabaseSettings() override;

    // Shows the window over the database's names; true when OK updated its lists.
    static bool DisplaySettings(cAdvertDatabase& database);
    // Hands the window to the advert database, which opens it after its rights check.
    static void Install();

    void Fill(const cAdvertDatabase& database);
    bool Cancelled() const { return mCancelled; }
    const cDatabaseSettingsModel& Model() const { return mModel; }

    QTabWidget* tbsOptions = nullptr;
    QGroupBox* fraOptions = nullptr;
    uListSettings* ctlGeneral = nullptr;
    QLabel* lblNoOptionsDesc = nullptr;
    QGroupBox* fraCategories = nullptr;
    QFrame* picCategories = nullptr;
    uAdvertGrid* grdCategories = nullptr;
    QLineEdit* txtCategoryName = nullptr;
    QGroupBox* fraCollisions = nullptr;
    QFrame* picCollisions = nullptr;
    uAdvertGrid* grdCollisions = nullptr;
    QLineEdit* txtCollisionName = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void reject() override;

private:
    void buildControls();
    void setUpGrid(uAdvertGrid* grid);
    void fitNameColumn(uAdvertGrid* grid);
    void openEditor(uAdvertGrid* grid, QLineEdit* editor);
    void editorChanged(uAdvertGrid* grid, QLineEdit* editor);

    cDatabaseSettingsModel mModel;
    std::unique_ptr<cGraRendSvc> mRenderer;
    bool mCancelled = true;
    bool mFilling = false;
    // The row each editor was opened on: what is typed belongs to that name, wherever the
    // grid's current cell goes meanwhile.
    QHash<const QLineEdit*, int> mEditRow;
};
