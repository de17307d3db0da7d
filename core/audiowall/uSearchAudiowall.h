#pragma once

#include "core/audiowall/SearchAudiowallPane.h"

#include <QWidget>
#include <memory>

class IDirectoryEntry;
class IPlayoutSystemAudio;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QProgressBar;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class cCrvCore4;
class cGraRendSvc;
class cGraphicsRenderer;
class cPropertyBag;
class uHoverButton;
class uListSettings;
class uStatusBar;

// Finds carts of the audiowall: a search text, the fields searched, a range of carts, a
// wanted extro time and an ending; the finds fill a list from which the host takes a cart by
// a click, a double click, a button press or a drag. The search runs on a worker, so the
// control stays responsive and Find turns into Stop while it runs. The host keeps the audio
// object, the user and the core object alive while they are set.
class uSearchAudiowall : public QWidget {
    Q_OBJECT
public:
    explicit uSearchAudiowall(QWidget* parent = nullptr);
    ~uSearchAudiowall() override;

    void UpdateSettings();
    void EnableControls();
    void DisableControls();
    void StoreContactPreferences();
    void StopSearching();
    void StartSearching();

    IPlayoutSystemAudio* PlayoutSystemAudio() const { return mAudio; }
    void SetPlayoutSystemAudio(IPlayoutSystemAudio* audio);
    IDirectoryEntry* CurrentUser() const { return mUser; }
    void SetCurrentUser(IDirectoryEntry* user);
    cCrvCore4* Corvane() const { return mCorvane; }
    void SetCorvane(cCrvCore4* core);

    QString StartHDReference() const;
    void SetStartHDReference(const QString& v);
    QString EndHDReference() const;
    void SetEndHDReference(const QString& v);
    QString SearchText() const;
    void SetSearchText(const QString& v);
    bool RangeSearchEnabled() const;
    void SetRangeSearchEnabled(bool v);
    bool TimeSearchEnabled() const;
    void SetTimeSearchEnabled(bool v);
    float TimeSearchTime() const;
    void SetTimeSearchTime(float seconds);
    qint32 TimeSearchFuzzy() const;
    void SetTimeSearchFuzzy(qint32 seconds);
    QString SelectedItemReference() const;
    std::shared_ptr<cGraphicsRenderer> GraphicsRenderer() const { return clsRenderer; }
    void SetGraphicsRenderer(std::shared_ptr<cGraphicsRenderer> renderer);
    bool UseFastSearch() const { return mUseFastSearch; }
    void SetUseFastSearch(bool v);

    bool SearchRunning() const { return mPane.SearchRunning(); }
    // The pane's state behind the widgets.
    const cSearchAudiowallPane& Pane() const { return mPane; }

    // The saved property.
    void ReadProperties(const cPropertyBag& bag);
    void WriteProperties(cPropertyBag& bag) const;

    // What a drag of the selected row carries: the cart's drag text, or nothing.
    QMimeData* DragData() const;

    QLabel* lblSearchDesc = nullptr;
    QComboBox* comboSearch = nullptr;
    uHoverButton* cmdFind = nullptr;
    QLabel* lblFindOptionsDesc = nullptr;
    uListSettings* ctlOptions = nullptr;
    QTabWidget* tbsFind = nullptr;
    QCheckBox* chkRange = nullptr;
    QLineEdit* txtRangeStart = nullptr;
    QLabel* lblRangeSepDesc = nullptr;
    QLineEdit* txtRangeEnd = nullptr;
    QWidget* picTimeRules = nullptr;
    QCheckBox* chkTimeSearch = nullptr;
    QLabel* lblTimeDesc = nullptr;
    QLineEdit* mskLength = nullptr;
    QLabel* lblTimeDesc2 = nullptr;
    QComboBox* comboLength = nullptr;
    QLabel* lblMinSec = nullptr;
    QCheckBox* chkEndingRules = nullptr;
    QComboBox* comboEnding = nullptr;
    QTreeWidget* lvwHDItems = nullptr;
    uStatusBar* StatusBar1 = nullptr;
    QProgressBar* prgProgress = nullptr;
    QWidget* picAnimation = nullptr;
    QLabel* animFind = nullptr;

signals:
    void ItemClick(const QString& HDReference);
    void DblClick(const QString& HDReference);
    void MouseDown(const QString& HDReference, qint16 Button);
    void MouseUp(const QString& HDReference, qint16 Button);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildControls();
    void InitialiseSearchPane();
    void applyColours();
    void createColumns();
    void SetDefaultColumnWidths();
    void fillOptions();
    void PlaceFindButton();
    void applyRuleChecks();
    void setRulesEnabled(bool on);
    tySearchChoices choices() const;
    void optionChanged(const QString& key, bool value);
    void cmdFind_Click();
    void rangeLeft(bool start);
    void showStarted();
    void addRows(qsizetype first);
    void searchEnded();
    void sortBy(int column);
    void itemClicked(bool dbl);
    QString selectedReference() const;
    void setFindDefault(bool isDefault);
    bool hasStoredLayout() const;
    QString firstCart() const;
    QString lastCart() const;

    cSearchAudiowallPane mPane;
    IPlayoutSystemAudio* mAudio = nullptr;
    IDirectoryEntry* mUser = nullptr;
    cCrvCore4* mCorvane = nullptr;
    std::unique_ptr<cGraRendSvc> mRendererService;
    std::shared_ptr<cGraphicsRenderer> clsRenderer;
    QMetaObject::Connection mRendererConnection;
    bool mUseFastSearch = true;
    bool mPaneHidden = false;
    bool mAnimationAvailable = false;
    bool mFindIsDefault = true, mFindIsCancel = false;
    bool mFilling = false;
    qsizetype mShownRows = 0;
    int mSortColumn = -1;
    Qt::SortOrder mSortOrder = Qt::AscendingOrder;
};
