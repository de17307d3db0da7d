#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QToolBar;
class QTreeWidget;
class uStatusBar;

// The audio report: a search of the audiowall's carts by a criteria text, its finds in a
// list, and the criteria saved as a named audio report.
class frmAudioReport : public QWidget {
    Q_OBJECT
public:
    explicit frmAudioReport(QWidget* parent = nullptr);

    QString ReportName() const { return mReportName; }
    void SetReportName(const QString& name);
    // The criteria text the search runs on ("SearchString=... HDRangeStart=...").
    QString SettingsText() const;
    // Shows the criteria and runs the search.
    void RunSettings(const QString& settings);
    // The search options dialog on the criteria; True when the user confirmed them, which
    // then are the window's (not yet searched on). Also on a window never shown.
    bool DisplayOptions();
    void Search();
    bool Busy() const { return mBusy; }
    // Sends the selected carts to the pad; False (said) when they could not go.
    bool SendToPad();
    // The list's commands by key: "play", "edit", "pad", "importcd" and "importfiles", each
    // on the current row's cart.
    void RunCommand(const QString& key);

    QToolBar* toolButtons = nullptr;
    QLineEdit* txtSearch = nullptr;
    QPushButton* cmdSearch = nullptr;
    QTreeWidget* lvwCarts = nullptr;
    uStatusBar* StatusBar1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Save();
    QString CurrentCart() const;

    QString mReportName;
    QString mCriteria;
    bool mBusy = false;
};
