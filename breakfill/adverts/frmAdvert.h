#pragma once

#include "breakfill/adverts/cAdvertWindowModel.h"
#include "services/WindowClosing.h"

#include <QDialog>
#include <QTableView>
#include <functional>
#include <memory>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class uStatusBar;
class QTabWidget;
class QTableWidget;
class cGraRendSvc;
class uComboImageBox;
class uDateRange;

// A table view that tells its window about presses and releases after it has moved its
// current cell and selection.
class uAdvertGrid : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
    // The cell the last press began on.
    QModelIndex PressedIndex() const { return mPressed; }
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
signals:
    void Pressed(Qt::MouseButtons buttons);
    void Released(const QPoint& position);
    // The user scrolled the grid (its bars, the wheel); the grid bringing a cell into view
    // by itself is no such scroll.
    void Scrolled();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QPersistentModelIndex mPressed;
    bool mScrollingToCell = false;
};

// The advert window: one advert, created, edited, saved, duplicated or deleted.
class frmAdvert : public QDialog, public WindowClosing::iCloseQuestion {
    Q_OBJECT
public:
    // What the contacts and history windows lend this window; an unset hook leaves its
    // button disabled (or the history empty).
    struct Hooks {
        // A contact chosen by the user: its reference, 0 when none was chosen.
        std::function<qint32(QWidget* owner)> chooseContact;
        // A contact added by the user: its reference, 0 when none was stored.
        std::function<qint32(QWidget* owner)> addNewContact;
        std::function<void(qint32 reference, QWidget* owner)> openContact;
        // Fills the schedule history of an advert into the grid and the status bar.
        std::function<void(qint32 reference, QTableWidget* grid, uStatusBar* status)> fillHistory;
        // A cart chosen by the user (Current preselected), empty when cancelled; unset, the
        // cart store's own chooser is shown.
        std::function<QString(const QString& current, QWidget* owner)> chooseCart;
        // Opens the cart in the cart editor; unset, the Edit buttons stay disabled.
        std::function<void(const QString& cart, QWidget* owner)> editCart;
        // The plays of the main cart over a period the user chooses (the play-logs report).
        std::function<void(const QString& cart, QWidget* owner)> showPlayHistory;
        // Puts an audio file the user chooses into the cart; true when the cart took it.
        // Unset, "Import Audio" stays disabled.
        std::function<bool(const QString& cart, QWidget* owner)> importIntoCart;
    };
    static void SetHooks(Hooks hooks);
    static const Hooks& CurrentHooks();

    explicit frmAdvert(QWidget* mainWindow = nullptr);
    ~frmAdvert() override;

    // Shows the advert; an empty one becomes a new advert (and the caller's pointer too).
    bool LoadAdvert(cAdvertPtr& advert);
    // Checks and saves the advert; true when it was saved.
    bool SaveAdvert();
    // The closing question without closing ("Do you want to save this information?" while
    // edited): false when the window stays.
    bool QueryClose() override;
    cAdvertPtr Advert() const { return mModel.Advert(); }
    void BeenEdited(bool edited) { mModel.BeenEdited(edited); }
    bool Edited() const { return mModel.Edited(); }
    const cAdvertWindowModel& Model() const { return mModel; }

    // Prints the grid with the advert's title above it (the schedule history's print).
    void PrintGrid(QTableWidget* grid);

    // Controls, by their names.
    QTabWidget* tbsGeneral = nullptr;
    QTabWidget* tbsDetails = nullptr;
    QLabel* lblIDDesc = nullptr;
    QLabel* lblID = nullptr;
    QLabel* lblEnteredDesc = nullptr;
    QLabel* lblOriginallyAdded = nullptr;
    QLabel* lblLastEditedDesc = nullptr;
    QLabel* lblLastEdited = nullptr;
    QLabel* lblItemTitle = nullptr;
    QLineEdit* txtItemTitle = nullptr;
    QLabel* lblTheirRefDesc = nullptr;
    QLineEdit* txtTheirRef = nullptr;
    QLabel* lblCategory = nullptr;
    uComboImageBox* comboCategory = nullptr;
    QLabel* lblContactDesc = nullptr;
    QLabel* lblContact = nullptr;
    QPushButton* cmdChooseContact = nullptr;
    QPushButton* cmdOpenContact = nullptr;
    QPushButton* cmdAddNewContact = nullptr;
    QLabel* lblHDRef = nullptr;
    QLineEdit* txtHDRef[3] = {nullptr, nullptr, nullptr}; // 1 main, 2 tail
    QLineEdit* mskExtro[3] = {nullptr, nullptr, nullptr};
    QCheckBox* chkTailAdvert = nullptr;
    QPushButton* cmdBrowse[3] = {nullptr, nullptr, nullptr};
    QPushButton* cmdPlayCart[3] = {nullptr, nullptr, nullptr};
    QPushButton* cmdEditCart[3] = {nullptr, nullptr, nullptr};
    QPushButton* cmdReReadCartInfo = nullptr;
    QPushButton* cmdImportAudio = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdDuplicate = nullptr;
    QTableWidget* grdLog = nullptr;
    uStatusBar* StatusBar1 = nullptr;
    QLabel* StatusPanel[4] = {nullptr, nullptr, nullptr, nullptr}; // panels 1 to 3
    QFrame* pnlOptions = nullptr;
    QPushButton* cmdPrintSchedule = nullptr;
    QPushButton* cmdViewPlayHistory = nullptr;
    QPushButton* cmdMoreHistory = nullptr;
    QPushButton* cmdPreviousItem = nullptr;
    QPushButton* cmdNextItem = nullptr;
    QLabel* lblListCount = nullptr;
    QGroupBox* fraNotes = nullptr;
    QPlainTextEdit* txtNotes = nullptr;
    QGroupBox* fraOtherCollisions = nullptr;
    QCheckBox* chkContactCollisions = nullptr;
    QCheckBox* chkAdvertCollisions = nullptr;
    QGroupBox* fraCollisions = nullptr;
    uAdvertGrid* grdCollisions = nullptr;
    uDateRange* ctlDateRange = nullptr;
    QFrame* lineDateRangeFoot = nullptr;
    uAdvertGrid* gridWeek = nullptr;
    QLineEdit* txtAdvertplays = nullptr;

    cWeekGridModel& WeekModel() { return mWeek; }
    cCollisionGridModel& CollisionModel() { return mCollisions; }

signals:
    // The window has closed (after its question).
    void Closed(frmAdvert* window);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void reject() override;

private:
    void buildControls();
    void applyColours();
    void applyEnabling(bool edited);
    void layOutGrids();
    void sizeHistoryColumns(qint32 dateWidth);
    void fitHistoryDates();
    void showFirstHistoryWeek();
    void fillCategories();
    void displayContact();
    void cartChanged(int index);
    void tailClicked();
    void titleChanged(const QString& text);
    void datesToAdvert(bool start);
    void keepDateRangeOnLine();
    void openWeekEditor();
    void weekEditorChanged(const QString& text);
    void weekEditorLeft();
    void collisionReleased(const QPoint& position);
    void fillHistory();
    cAdvertWindowModel::SaveRequest saveRequest();
    void afterRefusal(cAdvertWindowModel::SaveOutcome outcome);
    void cmdOK_Click();
    void cmdClear_Click();
    void cmdDelete_Click();
    void cmdDuplicate_Click();
    void cmdChooseContact_Click();
    void cmdAddNewContact_Click();
    void cmdOpenContact_Click();
    void cmdBrowse_Click(int index);
    void cmdReReadCartInfo_Click();
    void cmdEditCart_Click(int index);
    void cmdPlayCart_Click(int index);
    void cmdImportAudio_Click();

    cAdvertWindowModel mModel;
    cWeekGridModel mWeek;
    cCollisionGridModel mCollisions;
    std::unique_ptr<cGraRendSvc> mRenderer;
    bool mGridMouseDown = false;
    bool mHistoryToFirstWeek = false;
    bool mEditorFilling = false;
    int mEditRow = 0, mEditColumn = 0, mEditEndRow = 0, mEditEndColumn = 0;
    bool mClosing = false;
};
