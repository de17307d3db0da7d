#pragma once

#include "breakfill/shell/cCustomiseModel.h"
#include "controls/render/cGraRendSvc.h"

#include <QDialog>
#include <QList>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class uHoverButton;
class uPanel;
class uTabStrip;

// The logged-in user's own look and preferences: colours and scheme, language, and the
// two preference pages. Changes stay in the window until OK.
class frmCustomise : public QDialog {
    Q_OBJECT
public:
    frmCustomise(IDirectory* directory, std::shared_ptr<IDirectoryEntry> user, QWidget* owner = nullptr);
    ~frmCustomise() override;

    // Shows the window modally over its owner for the directory's current user (the main
    // window's Customise menu); nothing is shown when no one is logged in.
    static void ShowCustomise(QWidget* parent);

    cCustomiseModel& Model() { return *mModel; }

    QWidget* Picture1 = nullptr;
    uPanel* pnlCorvane = nullptr;
    uPanel* pnlAudiowall = nullptr;
    uPanel* pnlAppearance = nullptr;
    QWidget* picCorvanePrefs = nullptr;
    QWidget* picAudioPrefs = nullptr;
    QWidget* picAppearance = nullptr;
    QCheckBox* chkSearchWholeWords = nullptr;
    QCheckBox* chkSearchMatchCase = nullptr;
    QCheckBox* chkEditorDescriptions = nullptr;
    uTabStrip* tbsSample = nullptr;
    uPanel* HDSample = nullptr;
    uPanel* pnlDarkText = nullptr;
    uPanel* pnlLightText = nullptr;
    QLabel* lblSample = nullptr;
    uHoverButton* cmdChangeColour = nullptr;
    uHoverButton* cmdDefaultColours = nullptr;
    uHoverButton* cmdTextColour = nullptr;
    uHoverButton* cmdInnerText = nullptr;
    QMenu* mnuPopupColours = nullptr;
    QList<QAction*> mnuColour;
    uHoverButton* cmdResetPreferences = nullptr;
    uHoverButton* cmdLanguage = nullptr;
    uHoverButton* cmdOK = nullptr;
    uHoverButton* cmdCancel = nullptr;

    // The page shown now.
    QWidget* CurrentPage() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildControls();
    void showSelectedPage();
    void recolour();
    void showSchemeMenu();
    void savePreferences();

    cGraRendSvc mRenderers;
    std::unique_ptr<cCustomiseModel> mModel;
};
