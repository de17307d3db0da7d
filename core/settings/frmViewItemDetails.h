#pragma once

#include "core/settings/CrvCoreTypes.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class uHoverButton;

// Defines one View-menu item: a separating line or a named file or web page.
class frmViewItemDetails : public QDialog {
    Q_OBJECT

public:
    explicit frmViewItemDetails(QWidget* parent = nullptr);

    // The item as the controls hold it; of type vitNone after Cancel.
    tyViewItemInfo ViewItemInfo() const;
    void SetViewItemInfo(const tyViewItemInfo& item);

    // A web address (http or https) or an absolute path of this system (or a share).
    static bool IsWebAddress(const QString& location);
    static bool IsFilePath(const QString& location);

    QRadioButton* optLocation = nullptr;
    QRadioButton* optSeparator = nullptr;
    QGroupBox* fraLocation = nullptr;
    QLabel* lblViewNameDesc = nullptr;
    QLineEdit* txtViewName = nullptr;
    QLabel* lblLocationDesc = nullptr;
    QLineEdit* txtLocation = nullptr;
    uHoverButton* cmdSelectLocation = nullptr;
    QLabel* lblLocationNotes = nullptr;
    uHoverButton* cmdOk = nullptr;
    uHoverButton* cmdCancel = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void applyOption();
    void cmdOk_Click();
    void cmdSelectLocation_Click();

    bool mCancelled = true;
};
