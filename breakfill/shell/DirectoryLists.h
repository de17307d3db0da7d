#pragma once

#include "platform/directory/IDirectoryWebsite.h"

#include <QPointer>
#include <QTreeWidget>
#include <memory>

class QAction;
class IDirectory;
class IDirectoryEntry;

// The directory's contacts list or web-sites list on the main window's side pages. It
// loads its entries when asked and, while its updating is on, again each time it is shown.
class uDirectoryList : public QTreeWidget {
    Q_OBJECT
public:
    enum enKind { dlContacts, dlWebsites };
    explicit uDirectoryList(enKind kind, QWidget* parent = nullptr);

    void SetDirectory(IDirectory* directory);
    bool AutoUpdate() const { return mAutoUpdate; }
    void SetAutoUpdate(bool on) { mAutoUpdate = on; }
    void Load();
    int ListCount() const { return topLevelItemCount(); }
    // Background and text as &HBBGGRR.
    void SetColours(quint32 back, quint32 text);
    // The contacts list's right-click entries that mail and print the selected contact.
    QAction* SendMailEntry() const { return mSendMail; }
    QAction* PrintEntry() const { return mPrint; }

signals:
    void OpenContact(std::shared_ptr<IDirectoryEntry> contact);
    void PrintContact(std::shared_ptr<IDirectoryEntry> contact);
    void SendMail(std::shared_ptr<IDirectoryEntry> contact);
    void OpenWebsite(IDirectoryWebsite site);

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::shared_ptr<IDirectoryEntry> currentContact() const;
    void reload();

    enKind mKind;
    QAction* mSendMail = nullptr;
    QAction* mPrint = nullptr;
    QPointer<IDirectory> mDirectory;
    bool mAutoUpdate = false;
    std::vector<std::shared_ptr<IDirectoryEntry>> mContacts;
    std::vector<IDirectoryWebsite> mSites;
};

namespace DirectoryListsFN {
// The address a contact is mailed at: its first non-empty e-mail address, else empty.
QString MailAddress(const IDirectoryEntry* contact);
} // namespace DirectoryListsFN
