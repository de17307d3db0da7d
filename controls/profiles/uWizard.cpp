/*
 * Runs a wizard over a list of pages that keeps the welcome page first and the finish page last.
 * Page changes go through DisplayPage, which asks the host by event, hides the old frame, shows
 * the new one and then applies the page's button settings. Each listed page stores its own place,
 * and DisplayPage refuses a page whose stored place does not lead back to it, so code that edits
 * the list must renumber. Geometry is computed in twips and turned into pixels when it is applied.
 * Host handlers run inside a guard that swallows their exceptions.
 */
#include "controls/profiles/uWizard.h"

#include "controls/render/Twips.h"
#include "controls/render/cPropertyBag.h"
#include "controls/render/uHoverButton.h"
#include "platform/base/TraceHook.h"
#include "platform/registry/SettingsStore.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

namespace {

constexpr const char* DefaultWelcomeHeadline = "Introduction";
// Used only by InitProperties. Reading and writing stored settings take the empty string as the
// default for this text.
constexpr const char* DesignWelcomeSubHeadline = "An Introduction to Velmora Wizarding";
constexpr const char* DefaultFinishHeadline = "Finished";
constexpr const char* DefaultFinishSubHeadline = "You have completed the Velmora Wizard";
// StartWizard reads this value name and chkSkipIntro_Click writes it, so both must use the same
// one or a tick would not be found again.
constexpr const char* SkipValue = "SkipIntro";

int px(qint32 twips) { return Twips::ToPixelsX(twips); }
int pxY(qint32 twips) { return Twips::ToPixelsY(twips); }

// At 15 twips a pixel, 132 by 335 is 1980 by 5025 twips: the banner width used in layOut and the
// design height. The label scales the picture to the real frame height.
QPixmap makeBanner()
{
    QPixmap pm(132, 335);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, pm.height());
    g.setColorAt(0, QColor(0x30, 0x50, 0x90));
    g.setColorAt(1, QColor(0x90, 0xB0, 0xE0));
    p.fillRect(pm.rect(), g);
    return pm;
}

QPixmap makeIcon()
{
    QPixmap pm(45, 45);
    // A new QPixmap has undefined content, so it is cleared first. This must come before the
    // painter opens, because fill() is undefined while a painter is active.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x30, 0x50, 0x90), 2));
    p.setBrush(QColor(0xD0, 0xE0, 0xF8));
    p.drawEllipse(QRectF(4, 4, 37, 37));
    p.drawLine(QPointF(15, 30), QPointF(30, 15));
    return pm;
}

QFrame* line(QWidget* parent, const QColor& colour)
{
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::NoFrame);
    // A child widget does not paint its palette's window colour by itself; without this the line
    // would not show.
    f->setAutoFillBackground(true);
    QPalette pal = f->palette();
    pal.setColor(QPalette::Window, colour);
    f->setPalette(pal);
    return f;
}

QLabel* label(QWidget* parent, const char* name, const QFont& font, bool wrap)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setFont(font);
    l->setWordWrap(wrap);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

void whiteBackground(QWidget* w)
{
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    // Takes the theme's Base colour, usually white, at the moment of the call.
    pal.setColor(QPalette::Window, pal.color(QPalette::Base));
    w->setPalette(pal);
}

// Errors in a host's handler must not stop the wizard.
template <typename F> void guarded(F&& f)
{
    // An exception ends this emission, so handlers connected later miss it. What a handler wrote
    // into reference arguments before it threw stays in force, for example a cancel flag already
    // set.
    try {
        f();
    } catch (...) {
        platform::TraceHook::Write("uWizard: an event handler failed; ignored");
    }
}

} // namespace

// Pure arithmetic in twips. For the design size of 7155 by 5025 it gives NavTop 4455, CancelLeft
// 7155 - 1195 - 108 = 5852, NextLeft 5852 - 1200 - 108 = 4544 and BackLeft 3344, with no gap
// between Back and Next.
tyWizardLayout uWizard::ComputeLayout(qint32 innerWidth, qint32 innerHeight)
{
    tyWizardLayout l;
    // Widths and the frame height are held at 0 or more. Left positions, NavTop and SkipTop are
    // not, and may go negative in a small window.
    auto atLeast0 = [](qint32 v) { return std::max<qint32>(0, v); };
    l.NavTop = innerHeight - NavHeight;
    l.CancelLeft = innerWidth - CancelWidth - ButtonMargin;
    l.NextLeft = l.CancelLeft - ButtonWidth - ButtonMargin;
    l.BackLeft = l.NextLeft - ButtonWidth;
    l.HelpLeft = ButtonMargin;
    l.HeadlineLineEnd = innerWidth;
    // IconTop serves as the right margin as well, so the icon sits equally far from the top and
    // right edges.
    l.IconLeft = innerWidth - IconSize - IconTop;
    // 540 and 780 are the left edges that layOut gives the two labels, and 60 is the gap before
    // the icon. Change them in both places. At the design size the widths are 6390 - 600 = 5790
    // and 6390 - 840 = 5550.
    l.HeadlineWidth = atLeast0(l.IconLeft - 540 - 60);
    l.SubHeadlineWidth = atLeast0(l.IconLeft - 780 - 60);
    l.FrameWidth = atLeast0(innerWidth);
    l.FrameHeight = atLeast0(l.NavTop);
    // With the frame height at 0 this is -375, which is why layOut limits the text height above
    // the check box again.
    l.SkipTop = l.FrameHeight - 375;
    // 2100 is the left edge of the text beside the banner, 120 the right margin: 7155 - 2220 =
    // 4935 at the design size.
    l.CapIntroductionWidth = atLeast0(l.FrameWidth - 2100 - 120);
    l.IntroductionWidth = atLeast0(l.FrameWidth - 2100 - 120);
    l.FinishedCapWidth = atLeast0(l.FrameWidth - 2280 - 120);
    l.FinishedDescWidth = atLeast0(l.FrameWidth - 2280 - 120);
    return l;
}

// Creates the child widgets first, then the two built-in pages, then lays out and applies the
// defaults. The order matters: layOut touches nearly every child, and InitProperties displays a
// page, which needs the page list and the buttons.
uWizard::uWizard(QWidget* parent) : QWidget(parent)
{
    const QFont tahoma("Tahoma", 8);
    QFont bold = tahoma;
    bold.setBold(true);
    const QFont large("Tahoma", 14);
    setFont(tahoma);
    mDesignIcon = makeIcon();
    mStartBanner = makeBanner();
    mFinishBanner = mStartBanner;

    // The own pages come first, so later frames stack above them.
    mFirstFrame = new QFrame(this);
    mFirstFrame->setObjectName("fraFirstFrame");
    whiteBackground(mFirstFrame);
    mStart = new QLabel(mFirstFrame);
    mStart->setScaledContents(true);
    mStart->setPixmap(mStartBanner);
    mCapIntroduction = label(mFirstFrame, "lblCapIntroduction", large, true);
    mIntroduction = label(mFirstFrame, "lblIntroduction", tahoma, true);
    mSkipIntro = new QCheckBox("&Skip this page the next time the Wizard is started", mFirstFrame);
    mSkipIntro->setObjectName("chkSkipIntro");
    // Listens to clicked and not toggled, because clicked is not sent by setChecked. StartWizard
    // can thus load the stored state without writing it back.
    connect(mSkipIntro, &QCheckBox::clicked, this, [this] { chkSkipIntro_Click(); });

    mLastFrame = new QFrame(this);
    mLastFrame->setObjectName("fraLastFrame");
    whiteBackground(mLastFrame);
    mFinish = new QLabel(mLastFrame);
    mFinish->setScaledContents(true);
    mFinish->setPixmap(mFinishBanner);
    mFinishedCap = label(mLastFrame, "lblFinishedCap", large, true);
    mFinishedDesc = label(mLastFrame, "lblFinishedDesc", tahoma, true);

    mHeadline = new QWidget(this);
    mHeadline->setObjectName("picHeadline");
    whiteBackground(mHeadline);
    mCurrentHeadline = label(mHeadline, "lblCurrentHeadline", bold, false);
    mCurrentSubHeadline = label(mHeadline, "lblCurrentSubHeadline", tahoma, false);
    mPageIcon = new QLabel(mHeadline);
    mPageIcon->setObjectName("imgPageIcon");
    mPageIcon->setScaledContents(true);
    mLineTopDark = line(mHeadline, QColor(0x80, 0x80, 0x80));
    mLineTopLite = line(mHeadline, Qt::white);

    mNav = new QWidget(this);
    mNav->setObjectName("picNav");
    mLineBottomDark = line(mNav, QColor(0x80, 0x80, 0x80));
    mLineBottomLite = line(mNav, Qt::white);
    auto button = [this](const char* name, const QString& caption) {
        auto* b = new uHoverButton(mNav);
        b->setObjectName(name);
        b->SetCaption(caption);
        return b;
    };
    mHelp = button("cmdHelp", "Help");
    mBack = button("cmdBack", "< &Back");
    mNext = button("cmdNext", "&Next >");
    mCancel = button("cmdCancel", "&Cancel");
    mHelp->setVisible(false);
    connect(mHelp, &uHoverButton::Click, this, [this] { guarded([this] { emit HelpClicked(); }); });
    connect(mBack, &uHoverButton::Click, this, [this] { MoveBackPage(); });
    connect(mNext, &uHoverButton::Click, this, [this] { MoveNextPage(); });
    // Cancel only raises the event; the current page stays on display until the host acts.
    connect(mCancel, &uHoverButton::Click, this, [this] { raiseFinished(true); });

    auto welcome = std::make_shared<cWizardPage>();
    welcome->SetPageReference(WelcomePageReference);
    welcome->SetPageFrame(mFirstFrame);
    welcome->SetBackEnabled(false);
    welcome->SetPageIndex(0);
    auto finish = std::make_shared<cWizardPage>();
    finish->SetPageReference(FinishPageReference);
    finish->SetPageFrame(mLastFrame);
    finish->SetBackEnabled(false);
    finish->SetNextCaption("&Finish");
    finish->SetCancelEnabled(false);
    finish->SetPageIndex(1);
    // front() and back() are used without checks throughout, so these two entries must stay until
    // the destructor.
    mPages = {welcome, finish};
    hideFrame(mFirstFrame);
    hideFrame(mLastFrame);

    resize(px(DesignWidth), pxY(DesignHeight));
    // Qt holds back the resize event of a widget that is not yet shown, so the layout is done by
    // hand here.
    layOut();
    InitProperties();
}

// Drops the wizard's references to the pages while the child widgets still exist; QWidget's
// destructor deletes those afterwards. A page that the host also holds lives on.
uWizard::~uWizard()
{
    ClearPages();
    mCurrentPage.reset();
    mPages.clear();
}

// Origin for placing a frame in its own parent's coordinates. A child of the wizard starts at (0,
// 0); any other frame is taken to be a sibling, so the wizard's position is added.
QPoint uWizard::basePosition(const QWidget* frame) const
{
    if (!frame || frame->parentWidget() == this)
        return QPoint(0, 0);
    return pos();
}

void uWizard::hideFrame(QWidget* frame)
{
    if (!frame)
        return;
    // Only x changes. With 15 twips a pixel the offset is about 667 pixels to the left of the
    // wizard's origin.
    frame->move(basePosition(frame).x() - px(HiddenOffset), frame->y());
    frame->setVisible(false);
}

// Returns true only if the page was put on display. Until the checks on the page have passed
// nothing is changed, so a refusal leaves the current page as it was.
bool uWizard::DisplayPage(cWizardPagePtr clsPage, enWizDirection Direction)
{
    if (!clsPage)
        return false;
    // Local copies go to the handler. Replacing next redirects the move and clearing it stops the
    // move, while replacing current has no effect on the wizard.
    cWizardPagePtr current = mCurrentPage;
    cWizardPagePtr next = clsPage;
    bool cancel = false;
    guarded([&] { emit PageChanging(current, next, Direction, cancel); });
    if (!next || cancel)
        return false;
    // -1 marks a page that is in no list.
    if (next->PageIndex() == -1)
        return false;
    // A page cleared from the list keeps its old place, which may now be another page's.
    if (next->PageIndex() >= PageCount() || mPages[next->PageIndex()] != next)
        return false;

    // Must run before mCurrentPlace is overwritten, since the old place finds the frame to hide.
    // The range check covers a list that has become shorter.
    if (mCurrentPlace >= 0 && mCurrentPlace < PageCount())
        hideFrame(mPages[mCurrentPlace]->PageFrame());
    mCurrentPlace = static_cast<qint16>(next->PageIndex());
    mCurrentPage = next;

    if (QWidget* frame = next->PageFrame()) {
        const QPoint base = basePosition(frame);
        // Frames inside the wizard start at its top; a sibling frame starts below the headline
        // bar. With the wizard at (40, 30) and a bar of 57 pixels, the sibling goes to (40, 87).
        const int top = frame->parentWidget() == this ? 0 : base.y() + mHeadline->height();
        frame->move(base.x(), top);
        frame->setVisible(true);
        // A sibling frame would otherwise lie behind the wizard.
        frame->raise();
    }
    // The welcome and finish pages carry their own large titles, so the bar shows only for places
    // between them.
    mHeadline->setVisible(mCurrentPlace != 0 && mCurrentPlace != PageCount() - 1);

    // Roles are given out anew for each page. Next is applied last, so if Back and Next both ask
    // to be the default, Enter goes to Next.
    mDefaultButton = nullptr;
    mCancelButton = nullptr;
    applyButton(mCancel, next->CancelCancel(), next->CancelCaption(), next->CancelDefault(), next->CancelEnabled(),
                next->CancelVisible());
    applyButton(mBack, next->BackCancel(), next->BackCaption(), next->BackDefault(), next->BackEnabled(),
                next->BackVisible());
    applyButton(mNext, next->NextCancel(), next->NextCaption(), next->NextDefault(), next->NextEnabled(),
                next->NextVisible());

    mCurrentHeadline->setText(next->Headline());
    mCurrentSubHeadline->setText(next->SubHeadline());
    // The page's own icon wins, then the default; with neither, the label is emptied so the
    // previous page's icon does not linger.
    const QPixmap icon = !next->PageIcon().isNull() ? next->PageIcon() : mDefaultPageIcon;
    if (icon.isNull())
        mPageIcon->clear();
    else
        mPageIcon->setPixmap(icon);

    if (isVisible()) {
        // isVisibleTo asks whether the button itself is hidden, whatever the state of the windows
        // around it.
        auto usable = [](uHoverButton* b) { return b->isEnabled() && b->isVisibleTo(b->parentWidget()); };
        // Going back, focus goes to Back alone; on the welcome page Back is disabled by default,
        // so focus stays where it is. Otherwise Next is tried first, then Cancel.
        if (Direction == Backward) {
            if (usable(mBack))
                mBack->setFocus();
        } else if (usable(mNext)) {
            mNext->setFocus();
        } else if (usable(mCancel)) {
            mCancel->setFocus();
        }
    }

    // Passes the member itself, so a handler that assigns it changes what CurrentPage() returns.
    guarded([&] { emit PageChanged(mCurrentPage, Direction); });
    return true;
}

// Moves one page's settings onto one button. The two key roles are independent, so the same button
// may answer both Enter and Escape.
void uWizard::applyButton(uHoverButton* button, bool isCancel, const QString& caption, bool isDefault, bool enabled,
                          bool visible)
{
    if (isCancel)
        mCancelButton = button;
    else if (mCancelButton == button)
        mCancelButton = nullptr;
    button->SetCaption(caption);
    if (isDefault)
        mDefaultButton = button;
    else if (mDefaultButton == button)
        mDefaultButton = nullptr;
    button->SetEnabled(enabled);
    button->setVisible(visible);
}

// Refuses a null page, a page without a frame, and a page whose index is not -1, so one object
// cannot be listed twice. The frame is parked to the left and hidden until its turn.
bool uWizard::AddPage(const cWizardPagePtr& clsPage)
{
    if (!clsPage || !clsPage->PageFrame() || clsPage->PageIndex() != -1)
        return false;
    QWidget* frame = clsPage->PageFrame();
    const QPoint base = basePosition(frame);
    frame->move(base.x() - px(HiddenOffset), base.y() + mHeadline->height());
    frame->setVisible(false);
    // New pages go just before the finish page. With welcome at 0 and finish at 1, the first host
    // page gets 1 and finish moves to 2.
    const int place = PageCount() - 1;
    mPages.insert(mPages.begin() + place, clsPage);
    clsPage->SetPageIndex(place);
    // Without this renumbering DisplayPage would refuse the finish page.
    mPages.back()->SetPageIndex(PageCount() - 1);
    return true;
}

// Both values must match exactly. The first match in list order is returned, or null if there is
// none.
cWizardPagePtr uWizard::FindPage(qint32 PageReference, const QString& UserData) const
{
    for (const auto& page : mPages)
        if (page->PageReference() == PageReference && page->UserData() == UserData)
            return page;
    return nullptr;
}

// Call it after the host's pages have been added, because their frames set the size.
void uWizard::StartWizard()
{
    int largestWidth = 0, largestHeight = 0;
    // Skips the first and last entries. Host frames of 400 by 250 and 420 by 240 pixels, with bars
    // of 38 and 57, give a wizard of 420 by 345.
    for (int i = 1; i < PageCount() - 1; ++i) {
        if (QWidget* frame = mPages[i]->PageFrame()) {
            largestWidth = std::max(largestWidth, frame->width());
            largestHeight = std::max(largestHeight, frame->height());
        }
    }
    resize(largestWidth, mNav->height() + mHeadline->height() + largestHeight);
    layOut();

    // Without a key the choice could not be stored, so the box is hidden and the welcome page is
    // shown.
    if (mSkipIntroRegKey.isEmpty()) {
        mSkipIntro->setVisible(false);
        DisplayPage(GetFirstPage(), Forward);
        return;
    }
    mSkipIntro->setVisible(true);
    const quint32 stored = platform::SettingsStore::Instance().GetDword(platform::Hive::LocalMachine,
                                                                         mSkipIntroRegKey, SkipValue, 0);
    // Only the wizard writes the value; anything but 1 shows the welcome page, unticked.
    mSkipIntro->setChecked(stored == 1);
    // Place 1 is the first host page, or the finish page if the host added none.
    if (stored == 1)
        DisplayPage(mPages[1], Forward);
}

void uWizard::MoveBackPage()
{
    if (mCurrentPlace > 0 && mCurrentPlace - 1 < PageCount())
        DisplayPage(mPages[mCurrentPlace - 1], Backward);
}

void uWizard::MoveNextPage()
{
    // With three pages, Next at place 1 shows place 2; at place 2 it raises Finished(false) and
    // stays there.
    if (mCurrentPlace >= PageCount() - 1) {
        raiseFinished(false);
        return;
    }
    DisplayPage(mPages[mCurrentPlace + 1], Forward);
}

void uWizard::ClearPages()
{
    while (PageCount() > 2) {
        // end() - 2 is the last host page. From four entries this removes place 2, then place 1,
        // and finish is renumbered to 2 and then to 1.
        mPages.erase(mPages.end() - 2);
        mPages.back()->SetPageIndex(PageCount() - 1);
    }
    // Nothing is displayed here, and mCurrentPage keeps its page until the next successful
    // DisplayPage.
    mCurrentPlace = 0;
}

// The event carries a reference to this local parameter, so a value written by a handler goes no
// further.
void uWizard::raiseFinished(bool cancelledEarly)
{
    guarded([&] { emit Finished(cancelledEarly); });
}

void uWizard::chkSkipIntro_Click()
{
    if (mSkipIntroRegKey.isEmpty())
        return;
    platform::SettingsStore::Instance().SetDword(platform::Hive::LocalMachine, mSkipIntroRegKey, SkipValue,
                                                 mSkipIntro->isChecked() ? 1 : 0);
}

QString uWizard::WelcomeHeadline() const { return mPages.front()->Headline(); }
QString uWizard::WelcomeSubHeadline() const { return mPages.front()->SubHeadline(); }
QString uWizard::FinishHeadline() const { return mPages.back()->Headline(); }
QString uWizard::FinishSubHeadline() const { return mPages.back()->SubHeadline(); }

// The page object holds the text that the getter returns; the label is a copy for display. Setting
// the headline on the page directly would leave the label unchanged.
void uWizard::SetWelcomeHeadline(const QString& v)
{
    mPages.front()->SetHeadline(v);
    mCapIntroduction->setText(v);
}

void uWizard::SetWelcomeSubHeadline(const QString& v)
{
    mPages.front()->SetSubHeadline(v);
    mIntroduction->setText(v);
}

void uWizard::SetFinishHeadline(const QString& v)
{
    mPages.back()->SetHeadline(v);
    mFinishedCap->setText(v);
}

void uWizard::SetFinishSubHeadline(const QString& v)
{
    mPages.back()->SetSubHeadline(v);
    mFinishedDesc->setText(v);
}

void uWizard::SetHelpVisible(bool v)
{
    // Kept apart from the button, since a widget's isVisible() is also false while its window is
    // hidden.
    mHelpVisible = v;
    mHelp->setVisible(v);
}

bool uWizard::CancelEnabled() const { return mCancel->isEnabled(); }
// Acts on the button alone. The next DisplayPage sets it again from the page's own flag, and the
// same holds for Next and Back.
void uWizard::SetCancelEnabled(bool v) { mCancel->SetEnabled(v); }
bool uWizard::NextEnabled() const { return mNext->isEnabled(); }
void uWizard::SetNextEnabled(bool v) { mNext->SetEnabled(v); }
bool uWizard::BackEnabled() const { return mBack->isEnabled(); }
void uWizard::SetBackEnabled(bool v) { mBack->SetEnabled(v); }

void uWizard::SetStartSideBanner(const QPixmap& v)
{
    mStartBanner = v;
    mStart->setPixmap(v);
}

void uWizard::SetFinishSideBanner(const QPixmap& v)
{
    mFinishBanner = v;
    mFinish->setPixmap(v);
}

void uWizard::InitProperties()
{
    SetWelcomeHeadline(DefaultWelcomeHeadline);
    SetWelcomeSubHeadline(DesignWelcomeSubHeadline);
    SetFinishHeadline(DefaultFinishHeadline);
    SetFinishSubHeadline(DefaultFinishSubHeadline);
    // Must be set before the page is displayed, because DisplayPage picks the icon.
    mDefaultPageIcon = mDesignIcon;
    DisplayPage(GetFirstPage(), Forward);
    SetHelpVisible(false);
}

void uWizard::ReadProperties(const cPropertyBag& bag)
{
    SetWelcomeHeadline(bag.ReadProperty("WelcomeHeadline", DefaultWelcomeHeadline).toString());
    SetWelcomeSubHeadline(bag.ReadProperty("WelcomeSubHeadline", QString()).toString());
    SetFinishHeadline(bag.ReadProperty("FinishHeadline", DefaultFinishHeadline).toString());
    SetFinishSubHeadline(bag.ReadProperty("FinishSubHeadline", DefaultFinishSubHeadline).toString());
    // The banner in use is the default, so a bag without one leaves it unchanged.
    SetStartSideBanner(bag.ReadProperty("StartSideBanner", mStartBanner).value<QPixmap>());
    SetFinishSideBanner(bag.ReadProperty("FinishSideBanner", mFinishBanner).value<QPixmap>());
    const QPixmap shown = mPageIcon->pixmap();
    mDefaultPageIcon = bag.ReadProperty("BannerIcon", shown).value<QPixmap>();
    SetHelpVisible(bag.ReadProperty("HelpVisible", false).toBool());
    // Comes last, so the page is displayed with the settings just read.
    DisplayPage(GetFirstPage(), Forward);
}

void uWizard::WriteProperties(cPropertyBag& bag) const
{
    bag.WriteProperty("WelcomeHeadline", WelcomeHeadline(), DefaultWelcomeHeadline);
    bag.WriteProperty("WelcomeSubHeadline", WelcomeSubHeadline(), QString());
    bag.WriteProperty("FinishHeadline", FinishHeadline(), DefaultFinishHeadline);
    bag.WriteProperty("FinishSubHeadline", FinishSubHeadline(), DefaultFinishSubHeadline);
    if (mDefaultPageIcon.cacheKey() != mPageIcon->pixmap().cacheKey() && !mDefaultPageIcon.isNull())
        bag.WriteAlways("BannerIcon", mDefaultPageIcon);
    // Written whenever there is a picture, with no comparison to a default, so the built-in
    // gradient is stored too.
    if (!mStartBanner.isNull())
        bag.WriteAlways("StartSideBanner", mStartBanner);
    if (!mFinishBanner.isNull())
        bag.WriteAlways("FinishSideBanner", mFinishBanner);
    bag.WriteProperty("HelpVisible", mHelpVisible, false);
}

void uWizard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

// Turns the pixel size into twips, has the positions computed and converts them back: at 15 twips
// a pixel, a width of 477 becomes 7155. Safe to repeat, as it depends only on the current size.
void uWizard::layOut()
{
    const qint32 w = width() * Twips::TwipsPerPixelX;
    const qint32 h = height() * Twips::TwipsPerPixelY;
    mLayout = ComputeLayout(w, h);
    const tyWizardLayout& l = mLayout;
    mHeadline->setGeometry(0, 0, width(), pxY(HeadlineHeight));
    mNav->setGeometry(0, pxY(l.NavTop), width(), pxY(NavHeight));
    // A dark row directly above a light one looks like an engraved groove.
    mLineBottomDark->setGeometry(0, 0, width(), 1);
    mLineBottomLite->setGeometry(0, 1, width(), 1);
    mHelp->setGeometry(px(l.HelpLeft), pxY(ButtonTop), px(ButtonWidth), pxY(ButtonHeight));
    mBack->setGeometry(px(l.BackLeft), pxY(ButtonTop), px(ButtonWidth), pxY(ButtonHeight));
    mNext->setGeometry(px(l.NextLeft), pxY(ButtonTop), px(ButtonWidth), pxY(ButtonHeight));
    mCancel->setGeometry(px(l.CancelLeft), pxY(ButtonTop), px(CancelWidth), pxY(ButtonHeight));
    // At 15 twips a pixel these are rows 55 and 56, the last two of the 57-pixel bar.
    mLineTopDark->setGeometry(0, pxY(825), px(l.HeadlineLineEnd), 1);
    mLineTopLite->setGeometry(0, pxY(840), px(l.HeadlineLineEnd), 1);
    mPageIcon->setGeometry(px(l.IconLeft), pxY(IconTop), px(IconSize), pxY(IconSize));
    mCurrentHeadline->setGeometry(px(540), pxY(120), px(l.HeadlineWidth), pxY(255));
    mCurrentSubHeadline->setGeometry(px(780), pxY(390), px(l.SubHeadlineWidth), pxY(390));
    // Only the size is set. The position belongs to hideFrame and DisplayPage, so a resize does
    // not bring a parked frame back into view.
    for (QFrame* frame : {mFirstFrame, mLastFrame})
        frame->resize(px(l.FrameWidth), pxY(l.FrameHeight));
    mStart->setGeometry(0, 0, px(1980), pxY(l.FrameHeight));
    mFinish->setGeometry(0, 0, px(1980), pxY(l.FrameHeight));
    mCapIntroduction->setGeometry(px(2100), pxY(120), px(l.CapIntroductionWidth), pxY(450));
    // Starts at 600 and ends 60 twips above the check box: with SkipTop 4080 the height is 3420
    // and the lower edge 4020.
    mIntroduction->setGeometry(px(2100), pxY(600), px(l.IntroductionWidth), std::max(0, pxY(l.SkipTop - 660)));
    mSkipIntro->setGeometry(px(2100), pxY(l.SkipTop), px(l.IntroductionWidth), pxY(255));
    mFinishedCap->setGeometry(px(2280), pxY(120), px(l.FinishedCapWidth), pxY(450));
    // Leaves 120 twips free below: for a frame height of 4455, 660 + 3675 = 4335.
    mFinishedDesc->setGeometry(px(2280), pxY(660), px(l.FinishedDescWidth), std::max(0, pxY(l.FrameHeight - 780)));
}

// Receives keys that the focused child did not take. Return is the main key, Enter the one on the
// keypad.
void uWizard::keyPressEvent(QKeyEvent* event)
{
    uHoverButton* target = nullptr;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        target = mDefaultButton;
    else if (event->key() == Qt::Key_Escape)
        target = mCancelButton;
    if (target && target->isEnabled() && target->isVisibleTo(mNav)) {
        // Emits the button's own signal, so the key runs the same connections as a press of the
        // button.
        emit target->Click();
        return;
    }
    // The base class ignores the key, which lets it travel on to the parent.
    QWidget::keyPressEvent(event);
}
