#pragma once

#include "controls/profiles/cProfileChooserModel.h"

#include <QDialog>
#include <vector>

class QPushButton;
class uHoverButton;
class QWidget;

// The profile chooser: one picture button per profile, five to a row. Shown only for two or
// more profiles; answers the chosen profile, or an empty name when cancelled.
class frmProfiles : public QDialog {
    Q_OBJECT
public:
    explicit frmProfiles(QWidget* parent = nullptr);

    // Lays out, shows the window (only for two or more profiles) and gives the answer.
    QString GetProfileName(const QString& DefaultProfile);

    void SetDataLocation(const QString& location) { mModel.DataLocation = location; }
    QString DataLocation() const { return mModel.DataLocation; }
    const cProfileChooserModel& Model() const { return mModel; }

    // Profile button j, 1-based; nullptr when there is none.
    uHoverButton* hovProfile(int j) const;
    QWidget* picProfiles() const { return mPicProfiles; }
    QPushButton* cmdOK() const { return mOK; }
    QPushButton* cmdCancel() const { return mCancel; }

public slots:
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOut(const QString& defaultProfile);
    void markSelected(bool focus);
    bool handleKey(int key);
    void cmdOK_Click();
    void hovProfile_Click(int j);

    cProfileChooserModel mModel;
    QWidget* mPicProfiles = nullptr;
    std::vector<uHoverButton*> mButtons;
    QPushButton* mOK = nullptr;
    QPushButton* mCancel = nullptr;
    bool mUnloading = false; // closes from here on are the program's own
};
