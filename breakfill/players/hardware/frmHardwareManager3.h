#pragma once

#include <QWidget>

class QLabel;
class QMenu;
class QAction;
class QSystemTrayIcon;
class QTreeWidget;
class QTreeWidgetItem;

// The hardware manager: lists every card and line with its state, lives behind an icon in
// the notification area, and owns the cards while the program runs (through
// cHardwareManager). Closing it from its close button only hides it again.
class frmHardwareManager3 : public QWidget {
    Q_OBJECT
public:
    // The one window, made and loaded (hidden) on first use.
    static frmHardwareManager3& Instance();
    static frmHardwareManager3* Existing();
    // Closes the cards, removes the icon and deletes the window.
    static void UnloadWindow();

    // Brings the window back from the notification area.
    void Restore();
    // What a click on the notification-area icon does (ignored until the window has loaded).
    void TrayClicked();

    QTreeWidget* lvwHardware = nullptr;
    QLabel* lblInput = nullptr;
    QLabel* lblOutput = nullptr;
    QMenu* mPopupSys = nullptr;
    QAction* mPopRestore = nullptr;
    QSystemTrayIcon* TrayIcon = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    frmHardwareManager3();
    ~frmHardwareManager3() override;
    void load();
    void layoutControls();
    void fillList();
    void updateRows();
    void itemChanged(QTreeWidgetItem* item, int column);
    void tellManager();

    bool mFilling = false;
    bool mUnloading = false;
    Qt::WindowStates mLastWindowState = Qt::WindowNoState;
};
