#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

class IDirectory;
class IDirectoryEntry;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

// Shows one directory entry (a contact, or a user when it has a log-in name) on tab pages
// and edits it. Edits stay in the fields until StoreDetails copies them into the entry; the
// host saves the entry. Pages past the control's own four are empty: their host lays its
// own controls over the page area.
class uContact : public QWidget {
    Q_OBJECT
public:
    explicit uContact(QWidget* parent = nullptr);

    std::shared_ptr<IDirectoryEntry> Contact() const { return mContact; }
    // Shows the entry (nothing for none); the fields start unchanged.
    void SetContact(std::shared_ptr<IDirectoryEntry> entry);
    IDirectory* Directory() const { return mDirectory; }
    // The directory whose contact categories the category box offers.
    void SetDirectory(IDirectory* directory);
    QColor BackColour() const { return mBackColour; }
    void SetBackColour(const QColor& colour);

    int TabCount() const;
    // Adds empty pages or removes trailing ones; never fewer than the control's own pages.
    void SetTabCount(int count);
    QString TabCaption(int page) const;
    void SetTabCaption(int page, const QString& caption);
    int CurrentTab() const;
    void SetCurrentTab(int page);
    // True when a field was edited since the entry was shown.
    bool Changed() const { return mChanged; }

    // The area of the pages, in twips relative to the control.
    int PageLeft() const;
    int PageTop() const;
    int PageWidth() const;
    int PageHeight() const;

    // False when the fields cannot be stored, with a message unless ShowMessages is false.
    bool ValidateDetails(bool ShowMessages);
    // Copies the fields into the entry.
    void StoreDetails();
    // Copies the fields into another entry (a copy to print), leaving the shown one as it is.
    void StoreDetailsInto(IDirectoryEntry& entry) const;
    // The members the fields show, from one entry to another (a copy kept to put back).
    static void CopyDetails(const IDirectoryEntry& from, IDirectoryEntry& to);
    void EditCut();
    void EditCopy();
    void EditPaste();
    void EditDelete();

    static constexpr int OwnPages = 4;

    // The fields, for hosts and tests.
    QLineEdit* txtFullName() const { return mFullName; }
    QLineEdit* txtJobTitle() const { return mJobTitle; }
    QLineEdit* txtCompany() const { return mCompany; }
    QComboBox* cboCategory() const { return mCategory; }
    QPlainTextEdit* txtAddress() const { return mAddress; }
    QLineEdit* txtPhone(int i) const { return i >= 1 && i <= 2 ? mPhones[i - 1] : nullptr; }
    QLineEdit* txtFax() const { return mFax; }
    QLineEdit* txtMobile() const { return mMobile; }
    QLineEdit* txtEmail(int i) const { return i >= 1 && i <= 3 ? mEmails[i - 1] : nullptr; }
    QLineEdit* txtWebsite(int i) const { return i >= 1 && i <= 2 ? mWebsites[i - 1] : nullptr; }
    QLineEdit* txtLoginName() const { return mLoginName; }
    QCheckBox* chkUnattended() const { return mUnattended; }
    QPlainTextEdit* txtNotes() const { return mNotes; }
    QTabWidget* tabPages() const { return mTabs; }

signals:
    // Whether there are edits that could be saved.
    void SaveStateChanged(bool CanSave);
    // The key of the entry's activity history: its log-in name, "" for a contact.
    void HistoryKeyChanged(const QString& key);
    void TabChanged(qint16 page);

private:
    void load();
    void fillCategories();
    void setChanged(bool changed);
    QWidget* focusedEditor() const;

    std::shared_ptr<IDirectoryEntry> mContact;
    IDirectory* mDirectory = nullptr;
    QColor mBackColour;
    bool mChanged = false;
    bool mLoading = false;
    QTabWidget* mTabs = nullptr;
    QLineEdit* mFullName = nullptr;
    QLineEdit* mJobTitle = nullptr;
    QLineEdit* mCompany = nullptr;
    QComboBox* mCategory = nullptr;
    QPlainTextEdit* mAddress = nullptr;
    QLineEdit* mPhones[2] = {nullptr, nullptr};
    QLineEdit* mFax = nullptr;
    QLineEdit* mMobile = nullptr;
    QLineEdit* mEmails[3] = {nullptr, nullptr, nullptr};
    QLineEdit* mWebsites[2] = {nullptr, nullptr};
    QLineEdit* mLoginName = nullptr;
    QCheckBox* mUnattended = nullptr;
    QPlainTextEdit* mNotes = nullptr;
};
