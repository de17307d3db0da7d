#pragma once

#include <QDialog>
#include <QHash>
#include <QString>

class cSettingsPageModel;
class uHoverButton;

// A settings dialog of the playout family (audio settings, the audiowall's global settings,
// the file locations): one row a setting of its page, OK to store and Cancel.
class frmSettingsPage : public QDialog {
    Q_OBJECT
public:
    // Skinned: in the renderer's colours; else in the system's.
    frmSettingsPage(cSettingsPageModel& model, QWidget* parent = nullptr, bool skinned = true);

    // A row's box by its key: a check box, a spin box or a line edit; nothing for another key.
    QWidget* Field(const QString& key) const { return mFields.value(key); }
    // A folder row's Browse button.
    uHoverButton* Browse(const QString& key) const { return mBrowse.value(key); }

    uHoverButton* cmdOK = nullptr;
    uHoverButton* cmdCancel = nullptr;

    // Shows the page modally (through the dialog presenter); true when OK stored a change.
    static bool Display(cSettingsPageModel& model, QWidget* parent, bool skinned = true);

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    cSettingsPageModel& mModel;
    QHash<QString, QWidget*> mFields;
    QHash<QString, uHoverButton*> mBrowse;
};
