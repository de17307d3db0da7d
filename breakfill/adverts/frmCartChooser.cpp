/*
 * Runs a modal pick from a list of carts and hands back the chosen number as a string. ChooseCart
 * builds the window on the stack, fills it, presents it, then reads the outcome from the cancelled
 * flag and the list's current row. The buttons hide the window rather than destroy it, so the list
 * can still be read afterwards.
 */
#include "breakfill/adverts/frmCartChooser.h"

#include "services/Globals.h"
#include "controls/dialogs/DialogPresenter.h"
#include "controls/render/Twips.h"
#include "platform/playout/IHardDiskItem.h"
#include "platform/playout/IPlayoutSystemAudio.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

constexpr Twips::tyPlace kControls[] = {
    {"lblDescription", 120, 120, 5280, 285},
    {"lstCarts", 120, 480, 5280, 3600},
    {"cmdOK", 2880, 4200, 1200, 375},
    {"cmdCancel", 4200, 4200, 1200, 375},
};

} // namespace

frmCartChooser::frmCartChooser(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCartChooser"));
    setWindowTitle(QStringLiteral("Choose a Cart"));
    setFixedSize(Twips::ToPixelsX(5520), Twips::ToPixelsY(4695));
    lblDescription = new QLabel(QStringLiteral("Which Cart do you want to assign to this Advert?"), this);
    lstCarts = new QListWidget(this);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Must keep the order of kControls: names and places are paired with the widgets by index.
    QWidget* controls[] = {lblDescription, lstCarts, cmdOK, cmdCancel};
    for (int i = 0; i < 4; ++i) {
        controls[i]->setObjectName(QString::fromLatin1(kControls[i].Name));
        controls[i]->setGeometry(Twips::Rect(kControls[i]));
    }
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        // OK with no current row counts as a cancel.
        mCancelled = Chosen().isEmpty();
        hide();
    });
    connect(lstCarts, &QListWidget::itemDoubleClicked, cmdOK, &QPushButton::click);
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        mCancelled = true;
        hide();
    });
}

void frmCartChooser::Fill(const QString& current)
{
    lstCarts->clear();
    const auto& audio = Globals().gPlayoutSystemAudio;
    // Without a cart store the list stays empty.
    if (!audio)
        return;
    for (const QString& cart : audio->UsedCarts()) {
        qint32 flag = 0;
        const auto item = audio->HardDiskItem(cart, 3, flag);
        auto* row = new QListWidgetItem(cart + QStringLiteral("  ") + (item ? item->ItemTitle() : QString()), lstCarts);
        // The row's text also carries the title, so the bare number is kept as data for Chosen.
        row->setData(Qt::UserRole, cart);
        if (cart == current)
            lstCarts->setCurrentItem(row);
    }
}

QString frmCartChooser::Chosen() const
{
    const QListWidgetItem* row = lstCarts->currentItem();
    return row ? row->data(Qt::UserRole).toString() : QString();
}

QString frmCartChooser::ChooseCart(const QString& current, QWidget* owner)
{
    if (!Globals().gPlayoutSystemAudio)
        return {};
    frmCartChooser window(owner);
    window.Fill(current);
    DialogPresenter::Present(window, true);
    // Escape and the close box run neither lambda; the flag then keeps its initial true and the
    // result is empty.
    return window.Cancelled() ? QString() : window.Chosen();
}
