/*
 * Fills a flat tree widget with the directory's contacts or web sites and turns clicks and menu
 * choices into signals that carry the chosen entry. Rows and entries are tied by position alone:
 * row i shows element i of mContacts or mSites, so Load clears and fills them together. A change
 * in the directory reaches a visible list through reload, which keeps the current row, while
 * showing the list calls Load directly.
 */
#include "breakfill/shell/DirectoryLists.h"

#include "platform/directory/IDirectory.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QAction>
#include <QHeaderView>

uDirectoryList::uDirectoryList(enKind kind, QWidget* parent) : QTreeWidget(parent), mKind(kind)
{
    // The list has no child rows, so the space for expand arrows is left out.
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    if (kind == dlContacts)
        setHeaderLabels({"Name", "Company", "E-mail"});
    else
        setHeaderLabels({"Title", "Address"});
    header()->setStretchLastSection(true);
    if (kind == dlContacts) {
        mSendMail = new QAction("Send E-&mail", this);
        addAction(mSendMail);
        setContextMenuPolicy(Qt::ActionsContextMenu);
        // Emitted even when no contact is current, with a null pointer, so receivers have to
        // expect one; the print entry below stays silent instead.
        connect(mSendMail, &QAction::triggered, this, [this] { emit SendMail(currentContact()); });
        mPrint = new QAction("&Print Contact", this);
        addAction(mPrint);
        connect(mPrint, &QAction::triggered, this, [this] {
            if (auto contact = currentContact())
                emit PrintContact(contact);
        });
    }
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        const int i = indexOfTopLevelItem(item);
        // The bounds are tested as well as the row, since the entry is fetched by position.
        if (i < 0)
            return;
        if (mKind == dlContacts && size_t(i) < mContacts.size())
            emit OpenContact(mContacts[size_t(i)]);
        else if (mKind == dlWebsites && size_t(i) < mSites.size())
            emit OpenWebsite(mSites[size_t(i)]);
    });
}

std::shared_ptr<IDirectoryEntry> uDirectoryList::currentContact() const
{
    // With no current row the index is -1, which gives null.
    const int i = indexOfTopLevelItem(currentItem());
    return i >= 0 && size_t(i) < mContacts.size() ? mContacts[size_t(i)] : nullptr;
}

void uDirectoryList::SetDirectory(IDirectory* directory)
{
    // Drops the connections to the former directory, so that its changes no longer reload this
    // list. The guarded pointer turns null by itself when a directory is destroyed.
    if (mDirectory)
        disconnect(mDirectory, nullptr, this, nullptr);
    mDirectory = directory;
    if (!directory)
        return;
    // While updating is on, a shown list follows what is saved; a hidden one loads when shown.
    auto follow = [this] {
        if (mAutoUpdate && isVisible())
            reload();
    };
    if (mKind == dlContacts)
        connect(directory, &IDirectory::EntriesChanged, this, follow);
    else
        connect(directory, &IDirectory::WebsitesChanged, this, follow);
}

void uDirectoryList::reload()
{
    // The row that was current stays current when it is still there.
    qint32 reference = 0;
    // The row is remembered by its entry's reference, because Load destroys the items and
    // positions can shift: an entry at row 2 may come back at row 3.
    if (mKind == dlContacts) {
        if (const auto contact = currentContact())
            reference = contact->Reference();
    } else if (const int i = indexOfTopLevelItem(currentItem()); i >= 0 && size_t(i) < mSites.size()) {
        reference = mSites[size_t(i)].Reference();
    }
    Load();
    // 0 stands for no current row, so there is nothing to find again.
    if (reference <= 0)
        return;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const qint32 r = mKind == dlContacts ? (size_t(i) < mContacts.size() ? mContacts[size_t(i)]->Reference() : 0)
                                             : (size_t(i) < mSites.size() ? mSites[size_t(i)].Reference() : 0);
        if (r == reference) {
            setCurrentItem(topLevelItem(i));
            return;
        }
    }
}

void uDirectoryList::Load()
{
    clear();
    mContacts.clear();
    mSites.clear();
    // Checked after the clearing, so a missing or closed directory leaves an empty list and not
    // the old rows.
    if (!mDirectory || !mDirectory->IsOpen())
        return;
    if (mKind == dlContacts) {
        for (const auto& e : mDirectory->AllEntries()) {
            // Entry and row are added in the same pass to keep their positions equal; sorting or
            // filtering the rows alone would make clicks open the wrong contact.
            mContacts.push_back(e);
            addTopLevelItem(new QTreeWidgetItem({e->DisplayName(), e->Company(), DirectoryListsFN::MailAddress(e.get())}));
        }
    } else {
        mSites = mDirectory->Websites();
        for (const auto& s : mSites)
            addTopLevelItem(new QTreeWidgetItem({s.Title(), s.Address()}));
    }
    // The columns fit what they hold; the list scrolls sideways where the page is narrower.
    for (int c = 0; c < columnCount(); ++c)
        resizeColumnToContents(c);
}

void uDirectoryList::SetColours(quint32 back, quint32 text)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, cGeneralFunctions::ToQColor(back));
    p.setColor(QPalette::Text, cGeneralFunctions::ToQColor(text));
    setPalette(p);
}

void uDirectoryList::showEvent(QShowEvent* e)
{
    // A hidden list ignores the directory's change signals, so it catches up here. Unlike reload,
    // Load does not bring the current row back.
    QTreeWidget::showEvent(e);
    if (mAutoUpdate)
        Load();
}

namespace DirectoryListsFN {

QString MailAddress(const IDirectoryEntry* contact)
{
    if (!contact)
        return {};
    // The addresses count from 1: with the first empty and the second filled, the second is
    // returned.
    for (int i = 1; i <= 3; ++i)
        if (!contact->Email(i).isEmpty())
            return contact->Email(i);
    return {};
}

} // namespace DirectoryListsFN
