/*
 * Lists numbered carts one page at a time and turns clicks, drags and typed numbers into signals;
 * playing, editing and importing are left to whoever receives them. mCurrent decides the page:
 * SetCurrentCart and the list's highlight change it, and fill reads that page's carts from mAudio.
 * The audio system reports saves and deletions through Callback, which queues a single refill.
 * mFilling keeps the list's own signals from changing mCurrent while fill is at work.
 */
#include "breakfill/players/uAudioBrowser.h"

#include "breakfill/players/frmAudioBrowserLayout.h"
#include "breakfill/reports/frmReportFrame.h"
#include "controls/dialogs/DialogLook.h"
#include "controls/render/Twips.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/uHoverButton.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>
#include <vector>

uAudioBrowser::uAudioBrowser(QWidget* parent) : QWidget(parent)
{
    setObjectName("ctlBrowser");
    txtCart = new QLineEdit(this);
    txtCart->setObjectName("txtCart");
    cboDisplayMode = new QComboBox(this);
    cboDisplayMode->setObjectName("cboDisplayMode");
    // The order fixes the mode numbers, which are index + 1: Audiowall is 1, List 2 and Compact 3.
    cboDisplayMode->addItems({"Audiowall", "List", "Compact"});
    // A cart with audio can be dragged out, onto a player for one; an empty cart cannot.
    lvwCarts = new cReportDragList(
        [](const QTreeWidgetItem* row) {
            // fill() stores the flag in the row: true when the audio system returned an item for
            // the cart.
            return row->data(0, Qt::UserRole).toBool() ? cReportDragList::CartDragText(row->text(0)) : QString();
        },
        this);
    lvwCarts->setObjectName("lvwCarts");
    lvwCarts->setHeaderLabels({"Cart", "Title", "Artist", "Length"});
    lvwCarts->setRootIsDecorated(false);
    lvwCarts->setUniformRowHeights(true);
    lvwCarts->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwCarts->setDragEnabled(true);
    lvwCarts->setDragDropMode(QAbstractItemView::DragOnly);
    lvwCarts->header()->setStretchLastSection(false);
    lvwCarts->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    lvwCarts->header()->resizeSection(0, Twips::ToPixelsX(900));
    lvwCarts->header()->resizeSection(2, Twips::ToPixelsX(1200));
    lvwCarts->header()->resizeSection(3, Twips::ToPixelsX(1300));
    // Holds a reference to the member pointer, so the loop below stores each new button in its own
    // member. The names matter too, since layOut finds the controls by them.
    struct B { uHoverButton*& b; const char* name; const char* caption; };
    for (const B& b : {B{cmdChoose, "cmdChoose", "Select"}, B{cmdPlay, "cmdPlay", "Play"}, B{cmdEdit, "cmdEdit", "Edit"},
                       B{cmdPad, "cmdPad", "Pad"}, B{cmdImportFiles, "cmdImportFiles", "Files"},
                       B{cmdImportCD, "cmdImportCD", "CD"}}) {
        b.b = new uHoverButton(this);
        b.b->setObjectName(b.name);
        b.b->SetCaption(b.caption);
    }
    cmdPad->setToolTip("Send the selected carts to the pad");
    cmdImportFiles->setToolTip("Import files into the cart");
    cmdImportCD->setToolTip("Import from a CD into the cart");
    connect(txtCart, &QLineEdit::editingFinished, this, [this] { SetCurrentCart(txtCart->text()); });
    // activated fires only for the user's choice, so calling SetDisplayMode from code moves the
    // box without sending DisplayModeChanged.
    connect(cboDisplayMode, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        SetDisplayMode(i + 1);
        emit DisplayModeChanged(mDisplayMode);
    });
    connect(lvwCarts, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // The item is null when the list is cleared; mCurrent then keeps its cart. No refill is
        // needed for a real row, as it is already on the page shown.
        if (mFilling || !item)
            return;
        mCurrent = item->text(0);
        txtCart->setText(mCurrent);
        emit HighlightChanged(mCurrent);
    });
    connect(lvwCarts, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        if (item)
            emit CartChosen(item->text(0));
    });
    connect(cmdChoose, &uHoverButton::Click, this, [this] {
        if (!mCurrent.isEmpty())
            emit CartChosen(mCurrent);
    });
    // Unlike Select, these four send their signal even with no current cart, so a receiver must
    // expect an empty cart text.
    connect(cmdPlay, &uHoverButton::Click, this, [this] { emit PlayCart(selectedCart()); });
    connect(cmdEdit, &uHoverButton::Click, this, [this] { emit EditCart(selectedCart()); });
    connect(cmdImportFiles, &uHoverButton::Click, this, [this] { emit ImportFiles(selectedCart()); });
    connect(cmdImportCD, &uHoverButton::Click, this, [this] { emit ImportFromCD(selectedCart()); });
    // Takes every selected row, not just the current one. Without an audio system or a selection
    // no signal is sent.
    connect(cmdPad, &uHoverButton::Click, this, [this] {
        IHardDiskItemList items;
        if (mAudio)
            for (QTreeWidgetItem* row : lvwCarts->selectedItems())
                items.Add(mAudio->HardDiskItem(row->text(0), 3));
        if (items.Count() > 0)
            emit ItemsForPad(items);
    });
}

void uAudioBrowser::SetGraphicsRenderer(const cGraphicsRenderer& renderer)
{
    for (uHoverButton* b : {cmdChoose, cmdPlay, cmdEdit, cmdPad, cmdImportFiles, cmdImportCD})
        DialogLook::SkinButton(b, renderer);
}

QString uAudioBrowser::selectedCart() const
{
    return mCurrent;
}

// A valid number is rewritten in plain form, so that "0012", if the audio system accepts it,
// becomes "12" and matches the row texts. Anything else, or any text while no audio system is set,
// is kept trimmed. The box and the page then follow.
void uAudioBrowser::SetCurrentCart(const QString& cart)
{
    const QString plain = mAudio && mAudio->IsValidCartNumber(cart)
        ? QString::number(qint64(cGeneralFunctions::Val(cart)))
        : cart.trimmed();
    mCurrent = plain;
    txtCart->setText(plain);
    fill();
}

void uAudioBrowser::SetDisplayMode(qint32 mode)
{
    // A mode outside 1 to 3 is ignored and the present one stays.
    if (mode < 1 || mode > 3)
        return;
    mDisplayMode = mode;
    cboDisplayMode->setCurrentIndex(mode - 1);
    layOut();
}

// The audio system is shared and may outlive this control, so it must not keep a pointer to it.
uAudioBrowser::~uAudioBrowser()
{
    if (mAudio)
        mAudio->DetachCallback(this);
}

// Detaches from the old system before letting it go, then attaches to the new one. Null is allowed
// and leaves an empty list.
void uAudioBrowser::SetPlayoutAudio(std::shared_ptr<IPlayoutSystemAudio> audio)
{
    if (mAudio)
        mAudio->DetachCallback(this);
    mAudio = std::move(audio);
    if (mAudio)
        mAudio->AttachCallback(this);
    fill();
}

// Reports of carts off the page and reasons other than a save or deletion are dropped. Either cart
// being on the page is enough.
void uAudioBrowser::Callback(qint32 reason, const QString& cart1, const QString& cart2)
{
    if (reason != acrItemSaved && reason != acrItemDeleted)
        return;
    // Only a cart of the page shown changes it.
    const qint64 first = firstOnPage();
    bool shown = false;
    for (const QString& cart : {cart1, cart2}) {
        const qint64 n = qint64(cGeneralFunctions::Val(cart));
        // The page runs from first up to, but not including, first + PageSize. A number of 0 never
        // matches, since first is at least 1.
        shown = shown || (n >= first && n < first + PageSize);
    }
    if (!shown || mRefillQueued)
        return;
    // Told from inside the save: the page is read again once the saving is over, and once for
    // a run of saves.
    mRefillQueued = true;
    // With this as context, Qt drops the queued call if the control is destroyed before it runs.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before filling, so a change reported during the fill queues another one.
            mRefillQueued = false;
            fill();
        },
        Qt::QueuedConnection);
}

void uAudioBrowser::StartUp(const QString&, const QString&)
{
    fill();
}

void uAudioBrowser::ShutDown(const QString&, const QString&)
{
    mPreviewing = false;
}

void uAudioBrowser::Refresh()
{
    fill();
}

// Empties the rows but leaves mCurrent alone, so the next fill brings back the same page.
void uAudioBrowser::Closing()
{
    lvwCarts->clear();
}

// Rounds the current cart down to a multiple of PageSize. With a page size of 100, cart 250 would
// give 250 - 50 = 200, and cart 42 would give 0, which is raised to 1. Text without a positive
// number also gives 1.
qint64 uAudioBrowser::firstOnPage() const
{
    const qint64 current = qint64(cGeneralFunctions::Val(mCurrent));
    return qMax<qint64>(1, current > 0 ? current - current % PageSize : 1);
}

// Works in three steps: gather the page's carts, rebuild the rows only if the cart numbers differ,
// then write flags and texts into the rows by position. After the second step row i of the list
// always belongs to rows[i].
void uAudioBrowser::fill()
{
    mFilling = true;
    struct Row {
        QString cart;
        std::shared_ptr<IHardDiskItem> item;
    };
    std::vector<Row> rows;
    const qint64 current = qint64(cGeneralFunctions::Val(mCurrent));
    if (mAudio) {
        const qint64 first = firstOnPage();
        for (qint64 n = first; n < first + PageSize; ++n) {
            const QString cart = QString::number(n);
            // The first number the audio system refuses ends the page; later ones are not tried.
            if (!mAudio->IsValidCartNumber(cart))
                break;
            auto item = mAudio->HardDiskItem(cart, 3);
            // A null item means an empty cart, listed only when ShowEmptyCarts is set. Its row
            // gets blank texts and a false drag flag below.
            if (item || ShowEmptyCarts)
                rows.push_back({cart, std::move(item)});
        }
    }
    // The same page is brought up to date in place, so a refresh (each activation) keeps the
    // user's selection and a press that is about to become a drag.
    bool samePage = lvwCarts->topLevelItemCount() == int(rows.size());
    for (int i = 0; samePage && i < int(rows.size()); ++i)
        samePage = lvwCarts->topLevelItem(i)->text(0) == rows[size_t(i)].cart;
    if (!samePage) {
        lvwCarts->clear();
        for (const Row& r : rows)
            new QTreeWidgetItem(lvwCarts, QStringList{r.cart});
    }
    QTreeWidgetItem* at = nullptr;
    for (int i = 0; i < int(rows.size()); ++i) {
        const Row& r = rows[size_t(i)];
        QTreeWidgetItem* row = lvwCarts->topLevelItem(i);
        row->setData(0, Qt::UserRole, bool(r.item));
        row->setText(1, r.item ? r.item->ItemTitle() : QString());
        row->setText(2, r.item ? r.item->ItemArtist(1) : QString());
        // A negative length is shown as zero.
        row->setText(3, r.item ? cTimeFunctions::FormatTime(qMax(0.0f, r.item->Length()), 1) : QString());
        // Compared as numbers, so the form in which mCurrent was typed does not matter.
        if (qint64(cGeneralFunctions::Val(r.cart)) == current)
            at = row;
    }
    if (!at) {
        // No current cart on the page: nothing stays highlighted for it.
        lvwCarts->setCurrentItem(nullptr);
        lvwCarts->clearSelection();
    } else if (lvwCarts->currentItem() != at) {
        // Done only when the row differs, because setting the current item would reduce a
        // selection of several carts to one.
        lvwCarts->setCurrentItem(at);
    }
    mFilling = false;
}

void uAudioBrowser::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layOut();
}

// Matches each place to a direct child by object name. A place with no such child is skipped, and
// a child that has no place keeps its geometry.
void uAudioBrowser::layOut()
{
    const auto places = frmAudioBrowserLayout::ComputeBrowser(Twips::FromPixelsX(width()), Twips::FromPixelsY(height()));
    for (const Twips::tyPlace& p : places)
        if (auto* w = findChild<QWidget*>(p.Name, Qt::FindDirectChildrenOnly))
            w->setGeometry(Twips::Rect(p));
}
