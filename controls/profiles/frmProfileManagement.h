#pragma once

#include "controls/profiles/cProfileManagerModel.h"

#include <QDialog>

class QGroupBox;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// The profile manager: one profile or several, and the list in which profiles are added,
// deleted and described.
class frmProfileManagement : public QDialog {
    Q_OBJECT
public:
    // Designed inner size, twips.
    static constexpr qint32 DesignWidth = 6780;
    static constexpr qint32 DesignHeight = 4110;

    explicit frmProfileManagement(QWidget* parent = nullptr);

    // Refills the list from the registry.
    void UpdateDisplay();

    void SetDataLocation(const QString& location) { mModel.DataLocation = location; }
    QString DataLocation() const { return mModel.DataLocation; }
    void SetRunningProfile(const QString& profile) { mModel.RunningProfile = profile; }
    cProfileManagerModel& Model() { return mModel; }

    QRadioButton* optSingleProfiles() const { return mSingle; }
    QRadioButton* optAllowMultipleProfiles() const { return mMultiple; }
    QGroupBox* fraMultipleProfiles() const { return mFrame; }
    QTreeWidget* lvwProfiles() const { return mList; }
    QToolButton* cmdAddProfile() const { return mAdd; }
    QToolButton* cmdRename() const { return mRename; }
    QToolButton* cmdDeleteProfile() const { return mDelete; }
    QPushButton* cmdOK() const { return mOK; }
    QPushButton* cmdCancel() const { return mCancel; }

    // A mouse press in the list at a point of its viewport (pixels).
    void lvwProfiles_MouseDown(const QPoint& point);
    // Starts editing the selected row's description (Rename button, F2).
    void cmdRename_Click();
    void cmdAddProfile_Click();
    void cmdDeleteProfile_Click();
    void cmdOK_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void optionClicked();
    void applyEnabling();
    void fillList();
    void lvwProfiles_AfterLabelEdit(QTreeWidgetItem* item, int column);

    cProfileManagerModel mModel;
    QRadioButton* mSingle = nullptr;
    QRadioButton* mMultiple = nullptr;
    QGroupBox* mFrame = nullptr;
    QTreeWidget* mList = nullptr;
    QToolButton* mAdd = nullptr;
    QToolButton* mRename = nullptr;
    QToolButton* mDelete = nullptr;
    QPushButton* mOK = nullptr;
    QPushButton* mCancel = nullptr;
    bool mFilling = false; // write-back guard while the program sets the list's texts
};
