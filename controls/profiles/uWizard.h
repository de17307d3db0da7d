/*
 * Defines the wizard widget, the record of its computed geometry and the direction type passed
 * with page changes. A host adds its pages, calls StartWizard and then follows the events, whose
 * reference arguments let it redirect or stop a move. Pages are held by shared pointers, while
 * their frames are widgets that are moved, shown and hidden. Settings such as the registry key and
 * default icon are merely stored by their setters and take effect at a later StartWizard or
 * DisplayPage.
 */
#pragma once

#include "controls/profiles/cWizardPage.h"

#include <QPixmap>
#include <QWidget>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class cPropertyBag;
class uHoverButton;

enum enWizDirection : qint32 { Forward = 0, Backward = 1 };

// Placement of the wizard's parts for an inner size, in twips.
struct tyWizardLayout {
    // Top of the button bar, which is also the height of the wizard's own two frames as long as it
    // is not negative.
    qint32 NavTop = 0;
    // Measured from the left edge of the button bar.
    qint32 HelpLeft = 0, BackLeft = 0, NextLeft = 0, CancelLeft = 0;
    qint32 HeadlineLineEnd = 0;
    qint32 IconLeft = 0;
    qint32 HeadlineWidth = 0, SubHeadlineWidth = 0;
    qint32 FrameWidth = 0, FrameHeight = 0;
    // Measured from the top of the welcome frame, not of the wizard.
    qint32 SkipTop = 0;
    qint32 CapIntroductionWidth = 0, IntroductionWidth = 0, FinishedCapWidth = 0, FinishedDescWidth = 0;
};

// The frame of a classic wizard: a headline bar, the Help, Back, Next and Cancel buttons,
// its own welcome and finish pages, and between them the host's pages, whose frames it
// moves into view and pushes far to the left when they are left. It closes nothing itself:
// it tells the host through events.
class uWizard : public QWidget {
    Q_OBJECT
public:
    // Sizes in twips.
    static constexpr qint32 HeadlineHeight = 855;
    static constexpr qint32 NavHeight = 570;
    static constexpr qint32 ButtonWidth = 1200;
    static constexpr qint32 CancelWidth = 1195;
    static constexpr qint32 ButtonHeight = 375;
    static constexpr qint32 ButtonTop = 120;
    // Space at both outer ends of the bar and between Next and Cancel; Back and Next touch.
    static constexpr qint32 ButtonMargin = 108;
    static constexpr qint32 IconSize = 675;
    static constexpr qint32 IconTop = 90;
    // A wizard wider than this would still have part of a parked frame within its bounds, but such
    // frames are hidden as well as moved.
    static constexpr qint32 HiddenOffset = 10000;
    static constexpr qint32 DesignWidth = 7155;
    static constexpr qint32 DesignHeight = 5025;
    // Host pages should use other numbers than these two. FindPage returns the first match, so
    // with equal user data a host page numbered 0 is hidden behind the welcome page, while one
    // numbered 65535 is found before the finish page.
    static constexpr qint32 WelcomePageReference = 0;
    static constexpr qint32 FinishPageReference = 65535;

    // Static and free of widgets, so positions can be checked for a given size without building a
    // wizard.
    static tyWizardLayout ComputeLayout(qint32 innerWidth, qint32 innerHeight);

    explicit uWizard(QWidget* parent = nullptr);
    ~uWizard() override;

    // False means that the page was null, not at its listed place, or stopped by a handler.
    bool DisplayPage(cWizardPagePtr clsPage, enWizDirection Direction);
    bool AddPage(const cWizardPagePtr& clsPage);
    cWizardPagePtr FindPage(qint32 PageReference, const QString& UserData) const;
    void StartWizard();
    void MoveBackPage();
    void MoveNextPage();
    // Leaves the welcome and finish pages in the list.
    void ClearPages();

    QString WelcomeHeadline() const;
    void SetWelcomeHeadline(const QString& v);
    QString WelcomeSubHeadline() const;
    void SetWelcomeSubHeadline(const QString& v);
    QString FinishHeadline() const;
    void SetFinishHeadline(const QString& v);
    QString FinishSubHeadline() const;
    void SetFinishSubHeadline(const QString& v);
    QPixmap DefaultPageIcon() const { return mDefaultPageIcon; }
    // Shows at the next DisplayPage, and only for a page without an icon of its own.
    void SetDefaultPageIcon(const QPixmap& v) { mDefaultPageIcon = v; }
    cWizardPagePtr CurrentPage() const { return mCurrentPage; }
    cWizardPagePtr GetFirstPage() const { return mPages.front(); }
    cWizardPagePtr GetLastPage() const { return mPages.back(); }
    bool HelpVisible() const { return mHelpVisible; }
    void SetHelpVisible(bool v);
    QString SkipIntroRegKey() const { return mSkipIntroRegKey; }
    // Set it before StartWizard, which reads the stored choice. An empty key turns the skip
    // feature off.
    void SetSkipIntroRegKey(const QString& v) { mSkipIntroRegKey = v; }
    bool CancelEnabled() const;
    void SetCancelEnabled(bool v);
    bool NextEnabled() const;
    void SetNextEnabled(bool v);
    bool BackEnabled() const;
    void SetBackEnabled(bool v);
    QPixmap StartSideBanner() const { return mStartBanner; }
    void SetStartSideBanner(const QPixmap& v);
    QPixmap FinishSideBanner() const { return mFinishBanner; }
    void SetFinishSideBanner(const QPixmap& v);

    // Design-time settings, as a host's window stores them.
    void InitProperties();
    void ReadProperties(const cPropertyBag& bag);
    void WriteProperties(cPropertyBag& bag) const;

    // Constituent controls, for hosts and tests.
    qint16 CurrentPlace() const { return mCurrentPlace; }
    int PageCount() const { return static_cast<int>(mPages.size()); }
    uHoverButton* cmdHelp() const { return mHelp; }
    uHoverButton* cmdBack() const { return mBack; }
    uHoverButton* cmdNext() const { return mNext; }
    uHoverButton* cmdCancel() const { return mCancel; }
    // The buttons that Enter and Escape press while the current page is shown.
    uHoverButton* DefaultButton() const { return mDefaultButton; }
    uHoverButton* CancelButton() const { return mCancelButton; }
    QWidget* picHeadline() const { return mHeadline; }
    QLabel* lblCurrentHeadline() const { return mCurrentHeadline; }
    QLabel* lblCurrentSubHeadline() const { return mCurrentSubHeadline; }
    QLabel* imgPageIcon() const { return mPageIcon; }
    QCheckBox* chkSkipIntro() const { return mSkipIntro; }
    QFrame* fraFirstFrame() const { return mFirstFrame; }
    QFrame* fraLastFrame() const { return mLastFrame; }
    const tyWizardLayout& LastLayout() const { return mLayout; }

signals:
    void HelpClicked();
    // Raised before anything changes. The host may replace NextPage, alter Direction or set
    // Cancel; this needs a direct connection, because the wizard reads the answers as soon as the
    // signal returns.
    void PageChanging(cWizardPagePtr& CurrentPage, cWizardPagePtr& NextPage, enWizDirection& Direction, bool& Cancel);
    // Raised after the frame, buttons and focus are in place, with the direction a PageChanging
    // handler may have altered.
    void PageChanged(cWizardPagePtr& CurrentPage, enWizDirection& Direction);
    // True when Cancel was pressed, false when Next was used on the last page.
    void Finished(bool& CancelledEarly);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPoint basePosition(const QWidget* frame) const;
    void hideFrame(QWidget* frame);
    void applyButton(uHoverButton* button, bool isCancel, const QString& caption, bool isDefault, bool enabled,
                     bool visible);
    void chkSkipIntro_Click();
    void raiseFinished(bool cancelledEarly);
    void layOut();

    // Welcome first, finish last, host pages between them in the order they were added. Each
    // entry's PageIndex equals its position.
    std::vector<cWizardPagePtr> mPages;
    qint16 mCurrentPlace = 0;
    // Shares ownership, so the page remains valid after ClearPages has taken it out of the list.
    cWizardPagePtr mCurrentPage;
    QPixmap mDefaultPageIcon;
    // The built-in icon, kept so that InitProperties can restore it.
    QPixmap mDesignIcon;
    QPixmap mStartBanner;
    QPixmap mFinishBanner;
    QString mSkipIntroRegKey;
    bool mHelpVisible = false;
    bool mSettingSkip = false;
    // Twips from the latest layOut, replaced as a whole each time.
    tyWizardLayout mLayout;

    // The widgets from here on are children in the Qt tree, which deletes them with the wizard;
    // these pointers own nothing.
    QWidget* mHeadline = nullptr;
    QLabel* mCurrentHeadline = nullptr;
    QLabel* mCurrentSubHeadline = nullptr;
    QLabel* mPageIcon = nullptr;
    QFrame* mLineTopDark = nullptr;
    QFrame* mLineTopLite = nullptr;
    QWidget* mNav = nullptr;
    QFrame* mLineBottomDark = nullptr;
    QFrame* mLineBottomLite = nullptr;
    uHoverButton* mHelp = nullptr;
    uHoverButton* mBack = nullptr;
    uHoverButton* mNext = nullptr;
    uHoverButton* mCancel = nullptr;
    // Points at one of the four buttons above, or is null when the current page gives no button
    // this role; Enter then does nothing here.
    uHoverButton* mDefaultButton = nullptr;
    uHoverButton* mCancelButton = nullptr;
    QFrame* mFirstFrame = nullptr;
    QLabel* mStart = nullptr;
    QLabel* mCapIntroduction = nullptr;
    QLabel* mIntroduction = nullptr;
    QCheckBox* mSkipIntro = nullptr;
    QFrame* mLastFrame = nullptr;
    QLabel* mFinish = nullptr;
    QLabel* mFinishedCap = nullptr;
    QLabel* mFinishedDesc = nullptr;
};
