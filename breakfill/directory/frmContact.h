#pragma once

#include "services/WindowClosing.h"

#include <QWidget>
#include <memory>

class IDirectoryEntry;
class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QPushButton;
class QToolBar;
class QTreeWidget;
class uContact;

// One directory entry (a contact or a user) to edit, save and print, with the adverts whose
// client it is on a page of its own. Opened through ContactWindowsFN::ShowContactWindow.
class frmContact : public QWidget, public WindowClosing::iCloseQuestion {
    Q_OBJECT
public:
    explicit frmContact(QWidget* parent = nullptr);

    // Checks and saves the shown entry; true when it was saved.
    bool SaveDetails();
    // The closing question without closing: false when the window stays.
    bool QueryClose() override;
    // Prints the shown entry after the printer dialog (also while the window is hidden).
    void PrintContact();

    // The toolbar's button with a key ("new", "save", "print"...), for hosts and tests.
    QAction* ToolbarButton(const QString& key) const;

    QToolBar* toolbarMain = nullptr;
    QFrame* lineLight = nullptr;
    QFrame* lineDark = nullptr;
    uContact* ctlContact = nullptr;
    QGroupBox* fraContactAdverts = nullptr;
    QComboBox* comboAdvertsAvailable = nullptr;
    QTreeWidget* lvwContactAdverts = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    static constexpr int AdvertsPage = 4;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The closing question: vbYes (saved), vbNo (nothing to save, or not to be saved) or
    // vbCancel (the window stays).
    int askToSave();
    void toolbarClick(const QString& key);
    void showAdvertsPage(int page);
    void fillAdverts();
    void sortAdverts(int column);
    void openSelectedAdvert();
    void layoutControls();
    void layoutAdvertsPage();
    bool eventFilter(QObject* watched, QEvent* event) override;

    int mSortColumn = -1;
    int mSortOrder = 0; // Qt::SortOrder
};
