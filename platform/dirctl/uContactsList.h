#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <memory>

class IDirectory;
class IDirectoryEntry;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// The directory's contacts as a list to search and pick from. The host sets the presets
// before showing it and calls Refresh whenever it becomes active.
class uContactsList : public QWidget {
    Q_OBJECT
public:
    explicit uContactsList(QWidget* parent = nullptr);

    IDirectory* Directory() const { return mDirectory; }
    void SetDirectory(IDirectory* directory);
    QColor BackColour() const { return mBackColour; }
    void SetBackColour(const QColor& colour);
    // The selected entry's reference; 0 when none is selected. Setting it selects that row.
    qint32 SelectedReference() const;
    void SetSelectedReference(qint32 reference);

    // Presets: ListValue a contact category to list (-1 or 0 all), ListFlag users only,
    // ListText the search text to start with.
    qint32 ListValue() const { return mListValue; }
    void SetListValue(qint32 v) { mListValue = v; }
    bool ListFlag() const { return mListFlag; }
    void SetListFlag(bool v) { mListFlag = v; }
    QString ListText() const;
    void SetListText(const QString& text);
    // Whether the list offers a row for a new contact.
    bool DisplayNewContact() const { return mDisplayNewContact; }
    void SetDisplayNewContact(bool v) { mDisplayNewContact = v; }

    // Reads the entries again, keeping the selection where it can.
    void Refresh();

    QTreeWidget* lvwContacts() const { return mList; }
    QLineEdit* txtSearch() const { return mSearch; }
    QPushButton* cmdOpen() const { return mOpen; }
    QPushButton* cmdPrint() const { return mPrint; }

signals:
    void ContactOpen(std::shared_ptr<IDirectoryEntry> entry);
    void ContactChosen(std::shared_ptr<IDirectoryEntry> entry);
    void ContactPrint(std::shared_ptr<IDirectoryEntry> entry);

private:
    std::shared_ptr<IDirectoryEntry> selectedEntry() const;
    void applyFilter();

    IDirectory* mDirectory = nullptr;
    QColor mBackColour;
    qint32 mListValue = -1;
    bool mListFlag = false;
    bool mDisplayNewContact = false;
    QTreeWidget* mList = nullptr;
    QLineEdit* mSearch = nullptr;
    QPushButton* mOpen = nullptr;
    QPushButton* mPrint = nullptr;
};
