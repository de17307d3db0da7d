#pragma once

#include "breakfill/players/cMoveCopyCartModel.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class uHoverButton;
class uHDItem;
class uWaveform;

// "Move/Copy Cart": moves or copies one cart to another cart number. The opener sets the
// source (lblSourceCartNumber), MoveMode and the notify members, then shows it; Tag holds
// the destination after success.
class frmMoveCopyCart : public QWidget {
    Q_OBJECT
public:
    explicit frmMoveCopyCart(QWidget* parent = nullptr);
    ~frmMoveCopyCart() override;

    bool MoveMode() const { return mModel.MoveMode(); }
    void SetMoveMode(bool move);
    void SetSourceCart(const QString& cart);
    cMoveCopyCartModel& Model() { return mModel; }
    QString Tag() const { return mModel.Tag; }

    QLabel* lblSourceCartDesc = nullptr;
    QLabel* lblSourceCartNumber = nullptr;
    QWidget* picSource = nullptr;
    uHDItem* hdSource = nullptr;
    uWaveform* waveSource = nullptr;
    QLabel* lblDestinationCartDesc = nullptr;
    QLineEdit* txtDestinationCartNumber = nullptr;
    QWidget* picDestination = nullptr;
    uHDItem* hdDest = nullptr;
    uWaveform* waveDestination = nullptr;
    uHoverButton* cmdFindNextEmptyCart = nullptr;
    uHoverButton* cmdFindNextPersonal = nullptr;
    uHoverButton* optMove = nullptr;
    uHoverButton* optCopy = nullptr;
    uHoverButton* cmdOK = nullptr;
    uHoverButton* cmdCancel = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // Whether the audiowall shows waveforms.
    static bool waveformsShown();
    void showSource();
    void showDestination();
    void applyChoice();
    void ok();
    void cancel();

    cMoveCopyCartModel mModel;
};
