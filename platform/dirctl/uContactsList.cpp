/*
 * Fills a three-column list from the directory and turns double clicks and button clicks into
 * signals that carry an entry. Each row keeps only its entry's reference, in the user data of the
 * first column, so the entry itself is fetched again from the directory when a signal is due.
 * Searching hides rows and never removes them, so typing does not read the directory. A changed
 * category or users-only preset shows only after the next Refresh.
 */
#include "platform/dirctl/uContactsList.h"

#include "platform/directory/IDirectory.h"
#include "platform/directory/IDirectoryEntry.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

uContactsList::uContactsList(QWidget* parent) : QWidget(parent)
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    mSearch = new QLineEdit(this);
    mSearch->setObjectName("txtSearch");
    mSearch->setPlaceholderText("Search for a name or company");
    mSearch->setClearButtonEnabled(true);
    mList = new QTreeWidget(this);
    mList->setObjectName("lvwContacts");
    mList->setRootIsDecorated(false);
    mList->setHeaderLabels({"Name", "Company", "Phone"});
    mList->header()->setStretchLastSection(true);
    mList->setColumnWidth(0, 180);
    mList->setColumnWidth(1, 160);
    mList->setSortingEnabled(true);
    mList->sortByColumn(0, Qt::AscendingOrder);
    auto* buttons = new QHBoxLayout;
    mOpen = new QPushButton("Open...", this);
    mOpen->setObjectName("cmdOpen");
    mPrint = new QPushButton("Print", this);
    mPrint->setObjectName("cmdPrint");
    buttons->addWidget(mOpen);
    buttons->addWidget(mPrint);
    buttons->addStretch();
    v->addWidget(mSearch);
    v->addWidget(mList, 1);
    v->addLayout(buttons);

    connect(mSearch, &QLineEdit::textChanged, this, [this] { applyFilter(); });
    connect(mList, &QTreeWidget::itemDoubleClicked, this, [this] {
        // An entry deleted since the last Refresh comes back as nothing, and then no signal goes
        // out.
        if (auto e = selectedEntry())
            emit ContactChosen(e);
    });
    connect(mList, &QTreeWidget::itemSelectionChanged, this, [this] {
        mOpen->setEnabled(mList->currentItem() != nullptr);
        mPrint->setEnabled(mList->currentItem() != nullptr);
    });
    connect(mOpen, &QPushButton::clicked, this, [this] {
        if (auto e = selectedEntry())
            emit ContactOpen(e);
    });
    connect(mPrint, &QPushButton::clicked, this, [this] {
        if (auto e = selectedEntry())
            emit ContactPrint(e);
    });
    // The selection handler runs only on a change, so the empty list needs its buttons switched
    // off here.
    mOpen->setEnabled(false);
    mPrint->setEnabled(false);
}

void uContactsList::SetDirectory(IDirectory* directory)
{
    mDirectory = directory;
    Refresh();
}

void uContactsList::SetBackColour(const QColor& colour)
{
    mBackColour = colour;
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p);
    // A child widget does not paint its own Window colour unless this is on.
    setAutoFillBackground(true);
}

QString uContactsList::ListText() const { return mSearch->text(); }
void uContactsList::SetListText(const QString& text) { mSearch->setText(text); }

qint32 uContactsList::SelectedReference() const
{
    const QTreeWidgetItem* i = mList->currentItem();
    // A row can stay current after it is deselected, so both are checked.
    return i && i->isSelected() ? i->data(0, Qt::UserRole).toInt() : 0;
}

void uContactsList::SetSelectedReference(qint32 reference)
{
    for (int r = 0; r < mList->topLevelItemCount(); ++r) {
        QTreeWidgetItem* i = mList->topLevelItem(r);
        if (i->data(0, Qt::UserRole).toInt() == reference) {
            // The search may have hidden this row; it is shown so that the selection can be seen.
            i->setHidden(false);
            mList->setCurrentItem(i);
            i->setSelected(true);
            mList->scrollToItem(i);
            return;
        }
    }
}

void uContactsList::Refresh()
{
    // Must be read before clear(), which deletes the rows.
    const qint32 selected = SelectedReference();
    // With sorting on, rows would move while they are added; switching it back on sorts them all
    // once.
    mList->setSortingEnabled(false);
    mList->clear();
    if (mDirectory && mDirectory->IsOpen()) {
        for (const auto& e : mDirectory->AllEntries()) {
            // With ListValue 3 an entry of category 5 is left out; 0 and -1 let every category
            // through.
            if (!e || (mListFlag && !e->IsUser()) || (mListValue > 0 && e->Category() != mListValue))
                continue;
            auto* item = new QTreeWidgetItem(mList, {e->DisplayName(), e->Company(), e->Phone(1)});
            item->setData(0, Qt::UserRole, e->Reference());
        }
    }
    mList->setSortingEnabled(true);
    // New rows start visible, so the search is applied again. Reselecting comes afterwards, which
    // keeps the selected row in view even when it does not match the search.
    applyFilter();
    if (selected > 0)
        SetSelectedReference(selected);
}

void uContactsList::applyFilter()
{
    const QString text = mSearch->text().trimmed();
    for (int r = 0; r < mList->topLevelItemCount(); ++r) {
        QTreeWidgetItem* i = mList->topLevelItem(r);
        // Name and company are searched, the phone is not: "smi" finds "Smith", and an empty
        // search shows all rows.
        i->setHidden(!text.isEmpty() && !i->text(0).contains(text, Qt::CaseInsensitive)
                     && !i->text(1).contains(text, Qt::CaseInsensitive));
    }
}

std::shared_ptr<IDirectoryEntry> uContactsList::selectedEntry() const
{
    const qint32 reference = SelectedReference();
    return reference > 0 && mDirectory ? mDirectory->Entry(reference) : nullptr;
}
