#pragma once

#include "core/audiowall/JumpPropertiesEdit.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class uHoverButton;
class uPanel;

// Sets one jump button's caption, destination and icon, with a preview of the button. Only
// OK hands the record back as edited: Cancel, the close box and a window nobody answered
// give it back with a blank caption and destination, which the caller takes as cancelled.
class frmJumpProperties : public QDialog {
    Q_OBJECT
public:
    explicit frmJumpProperties(QWidget* parent = nullptr);

    bool IconsAllowed() const { return mModel.IconsAllowed(); }
    void SetIconsAllowed(bool allowed) { mModel.SetIconsAllowed(allowed); }
    tyJumpButton JumpButton() const;
    void SetJumpButton(const tyJumpButton& button);

    QLabel* lblCaption = nullptr;
    QLineEdit* txtCaption = nullptr;
    QLabel* lblDestination = nullptr;
    QLineEdit* txtDestination = nullptr;
    QLabel* lblIcon = nullptr;
    QComboBox* comboIcon = nullptr;
    uPanel* pnlJump = nullptr;
    uHoverButton* cmdOk = nullptr;
    uHoverButton* cmdCancel = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void cmdOk_Click();
    void cmdCancel_Click();
    void showIcon();

    cJumpPropertiesEdit mModel;
    bool mAccepted = false;
    bool mLoading = false;
};
