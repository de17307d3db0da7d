#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

// Picks a cart of the audiowall for an advert: the carts that hold an item, by number and
// title, the current one preselected.
class frmCartChooser : public QDialog {
    Q_OBJECT
public:
    explicit frmCartChooser(QWidget* parent = nullptr);

    // The chosen cart number, empty when cancelled or when there is no cart store.
    static QString ChooseCart(const QString& current, QWidget* owner);

    void Fill(const QString& current);
    QString Chosen() const;
    bool Cancelled() const { return mCancelled; }

    QLabel* lblDescription = nullptr;
    QListWidget* lstCarts = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    bool mCancelled = true;
};
