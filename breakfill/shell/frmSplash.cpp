/*
 * Draws the start-up splash and manages its one shared instance. frmSplash creates its labels in
 * the constructor, fills and places them in LoadWindow, then sizes itself again whenever the icon
 * count changes. The product name fades in on a timer that starts when the window is first
 * activated. frmSplashInstance creates the window on demand, forwards calls to it and remembers
 * across reloads that the fade has finished.
 */
#include "breakfill/shell/frmSplash.h"

#include "breakfill/shell/ShellProgram.h"

#include "breakfill/shell/SplashFN.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cSystemFunctions.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QHash>
#include <QPainter>
#include <QSysInfo>
#include <cmath>

namespace {
constexpr int kTpp = 15; // twips per pixel
// Rounds to the nearest pixel: 480 twips give 32, and 400 give 27 (26.67 rounded up).
int px(int twips) { return int(std::lround(twips / double(kTpp))); }
constexpr int kWidthTwips = 6600;
constexpr int kIconTwips = 480;
constexpr int kCaptionTwips = 255;

QLabel* label(QWidget* parent, const QString& text, int pt = 8)
{
    auto* l = new QLabel(text, parent);
    l->setFont(QFont("Tahoma", pt));
    return l;
}

void setTextColour(QLabel* l, quint32 bgr)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, cGeneralFunctions::ToQColor(bgr));
    l->setPalette(p);
}
} // namespace

frmSplash::frmSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName("frmSplash");
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    const QString folder = cGeneralFunctions::AppPath();
    // The first candidate that exists wins, so the order of the list is the order of preference.
    // With none found the path stays empty and LoadWindow goes on without a picture.
    for (const QString& candidate : SplashFN::LogoCandidates(folder, cGeneralFunctions::AppEXEName()))
        if (cFileFunctions::FileExists(candidate)) {
            mLogoPath = candidate;
            break;
        }
    imgLogo = new QLabel(this);
    lblProductName = label(this, "Breakfill", 20);
    setTextColour(lblProductName, mProductColour);
    lblVersion = label(this, {});
    lblCompany = label(this, {});
    lblCopyright = label(this, {});
    lblPlatform = label(this, "Platform");
    lblPlatformSP = label(this, {});
    lblStatus = label(this, "Loading");
    setFixedWidth(px(kWidthTwips));
    connect(&mFade, &QTimer::timeout, this, [this] { fadeStep(); });
    mFade.setInterval(10);
}

// Fills in texts and positions from top to bottom, each part relying on the logo's bottom edge.
// Whether the fade is already done must be settled before this call, because the starting colour
// is chosen here.
void frmSplash::LoadWindow()
{
    QPixmap logo;
    if (!mLogoPath.isEmpty() && cFileFunctions::FileExists(mLogoPath))
        logo.load(mLogoPath);
    const int logoTop = 120;
    // Height assumed when no logo loads, which puts the bottom edge at 120 + 1380 = 1500 twips. A
    // logo 120 pixels high gives 120 + 1800 = 1920 instead.
    int logoHeight = 1380;
    if (!logo.isNull()) {
        imgLogo->setPixmap(logo);
        imgLogo->resize(logo.size());
        logoHeight = logo.height() * kTpp;
        // Puts two thirds of the spare width to the left of the logo: the window is 440 pixels
        // wide, so a 200 pixel logo starts at 160.
        imgLogo->move((width() - logo.width()) * 2 / 3, px(logoTop));
    }
    mLogoBottom = logoTop + logoHeight;
    // White is the start of the fade; a window marked as faded goes straight to the resting
    // colour.
    mProductColour = mFaded ? RestingProductColour : 0xFFFFFF;
    setTextColour(lblProductName, mProductColour);
    lblProductName->setText("Breakfill");
    lblProductName->adjustSize();
    // Lines up the bottom of the name with the bottom of the logo, so the label must have its
    // final size before it is moved.
    lblProductName->move(px(120), px(mLogoBottom) - lblProductName->height());
    const QString version = QCoreApplication::applicationVersion().isEmpty() ? ShellProgram::Version()
                                                                              : QCoreApplication::applicationVersion();
    lblVersion->setText("Version " + version);
    lblCompany->setText(QCoreApplication::organizationName() + " ");
    lblCopyright->setText("Copyright " + QCoreApplication::organizationName());
    int y = px(mLogoBottom) + 6;
    for (QLabel* l : {lblVersion, lblCompany, lblCopyright}) {
        l->adjustSize();
        l->move(px(120), y);
        y += l->height();
    }
    const tyOSVersionInfo v = cSystemFunctions::GetWindowsVersion();
    QString platformName = SplashFN::PlatformName(v.PlatformId, v.MajorVersion, v.MinorVersion, 1);
    // Not Windows: say what the system is rather than keep the placeholder.
    if (platformName == "Platform")
        platformName = QSysInfo::prettyProductName();
    lblPlatform->setText(platformName);
    lblPlatform->adjustSize();
    lblPlatform->move(width() - lblPlatform->width() - px(120), px(mLogoBottom) + 6);
    lblPlatformSP->setText(SplashFN::ServicePackText(v.ServicePack));
    lblPlatformSP->adjustSize();
    lblPlatformSP->move(lblPlatform->x(), lblPlatform->y() + lblPlatform->height());
    // Comes last because it sets the window's height from mLogoBottom, which is known only by now.
    SetNumberIcons(0);
}

void frmSplash::UnloadWindow()
{
    SetNumberIcons(0);
    mLastIcon = 0;
}

void frmSplash::SetCurrentAction(const QString& Text)
{
    lblStatus->setText(Text);
    lblStatus->adjustSize();
    // Shown at once even while the caller keeps the thread busy.
    if (lblStatus->isVisible())
        lblStatus->repaint();
}

void frmSplash::SetNumberIcons(qint16 n)
{
    n = std::max<qint16>(0, n);
    mNumberIcons = n;
    // Labels are added but not removed when the count drops; the surplus is hidden and used again
    // later. The three vectors grow together, so one index fits them all.
    while (qint16(imgIcon.size()) < n) {
        auto* icon = new QLabel(this);
        icon->setFixedSize(px(kIconTwips), px(kIconTwips));
        auto* caption = label(this, {}, 7);
        caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        imgIcon.push_back(icon);
        lblIconDescription.push_back(caption);
        mIconKeys.emplace_back();
    }
    for (size_t i = 0; i < imgIcon.size(); ++i) {
        const bool inRow = qint16(i) < n;
        if (!inRow) {
            imgIcon[i]->clear();
            mIconKeys[i].clear();
            // Going from 3 icons to 1 hides the other two and drops their pictures and keys but
            // keeps their captions; a count of 0 wipes the captions as well.
            if (n == 0)
                lblIconDescription[i]->clear();
        }
        // Needed for new labels too, since a child added to a window already on screen stays
        // hidden until it is shown explicitly.
        imgIcon[i]->setVisible(inRow);
        lblIconDescription[i]->setVisible(inRow);
    }
    layoutRow();
}

// Sets the height first, as the icon places and the status line are both measured against it.
// PlaceIcon counts icons from 1, the vectors from 0.
void frmSplash::layoutRow()
{
    const int heightTwips = SplashFN::WindowHeight(mLogoBottom, mNumberIcons);
    setFixedHeight(px(heightTwips));
    for (int i = 1; i <= mNumberIcons; ++i) {
        const auto p = SplashFN::PlaceIcon(i, mNumberIcons, kWidthTwips, heightTwips, kIconTwips, kCaptionTwips);
        imgIcon[size_t(i - 1)]->move(px(p.IconLeft), px(p.IconTop));
        lblIconDescription[size_t(i - 1)]->setGeometry(px(p.CaptionLeft), px(p.CaptionTop), px(p.CaptionWidth),
                                                       px(kCaptionTwips));
    }
    // The status line sits 67 pixels above the bottom edge when there are icons and 27 when there
    // are none.
    lblStatus->move(px(120), px(heightTwips) - px(mNumberIcons > 0 ? 1000 : 400));
}

void frmSplash::SetIconInfo(qint16 Index, const QString& ImageKey, const QString& Description)
{
    // Index counts from 1; anything outside the current row is ignored and does not become the
    // last changed icon.
    if (Index < 1 || Index > mNumberIcons)
        return;
    const size_t i = size_t(Index - 1);
    // An unknown key leaves the picture and key as they were, while the caption and the last index
    // below still change.
    if (SplashFN::IconKeys().contains(ImageKey)) {
        imgIcon[i]->setPixmap(IconPicture(ImageKey));
        mIconKeys[i] = ImageKey;
    }
    lblIconDescription[i]->setText(Description);
    mLastIcon = Index;
}

void frmSplash::SetFloating(bool on)
{
    mFloating = on;
    // Qt hides a window when its flags change, so one that is already on screen has to be shown
    // again afterwards.
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
}

QString frmSplash::IconKey(int i) const
{
    return i >= 1 && size_t(i) <= mIconKeys.size() ? mIconKeys[size_t(i - 1)] : QString();
}

QString frmSplash::IconCaption(int i) const
{
    return i >= 1 && size_t(i) <= lblIconDescription.size() ? lblIconDescription[size_t(i - 1)]->text() : QString();
}

bool frmSplash::IconVisible(int i) const
{
    return i >= 1 && i <= mNumberIcons;
}

QString frmSplash::StatusText() const
{
    return lblStatus->text();
}

QString frmSplash::PlatformText() const
{
    return lblPlatform->text();
}

QPixmap frmSplash::IconPicture(const QString& key)
{
    // Each picture is painted once: the icons are set again at every step of the start.
    static QHash<QString, QPixmap> painted;
    // Pixmaps must not outlive the application object, so the cache is emptied when that is
    // destroyed. The static initialiser registers the routine once, on the first call.
    static const bool cleared = (qAddPostRoutine([] { painted.clear(); }), true);
    Q_UNUSED(cleared);
    // The size is part of the cache key, with a null character keeping the two parts apart.
    const QString sized = key + QChar(0) + QString::number(px(kIconTwips));
    if (const auto it = painted.constFind(sized); it != painted.constEnd())
        return *it;
    QPixmap pm(px(kIconTwips), px(kIconTwips));
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A key ending in "on" gets a green disc, any other a grey one, with the key's first letter in
    // capitals on top.
    const bool done = key.endsWith("on");
    p.setBrush(done ? QColor(60, 170, 80) : QColor(150, 150, 150));
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.drawEllipse(pm.rect().adjusted(2, 2, -3, -3));
    p.setPen(Qt::white);
    p.setFont(QFont("Tahoma", 10, QFont::Bold));
    p.drawText(pm.rect(), Qt::AlignCenter, key.left(1).toUpper());
    p.end();
    return painted[sized] = pm;
}

// Starts the fade once the window becomes active. The checks keep a finished fade from running
// again and a running timer from being restarted.
void frmSplash::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !mFaded && !mFade.isActive())
        mFade.start();
}

void frmSplash::fadeStep()
{
    if (SplashFN::FadeStep(mProductColour))
        setTextColour(lblProductName, mProductColour);
    // Done as soon as the name reaches its target, not one tick later: an
    // unload in between would otherwise fade it again at the next load.
    quint32 next = mProductColour;
    // Tries the next step on a copy, so looking ahead does not alter the colour on show.
    if (!SplashFN::FadeStep(next)) {
        mFaded = true;
        mFade.stop();
    }
}

std::shared_ptr<frmSplashInstance> frmSplashInstance::Default()
{
    static auto instance = std::make_shared<frmSplashInstance>();
    return instance;
}

// Does nothing when a window exists. MarkFaded has to come before LoadWindow, which picks the
// name's colour from that flag.
void frmSplashInstance::Load()
{
    if (!mWindow) {
        mWindow = std::make_unique<frmSplash>();
        if (mFadeDone)
            mWindow->MarkFaded();
        mWindow->LoadWindow();
    }
}

void frmSplashInstance::Unload()
{
    if (mWindow) {
        // Read before the window is destroyed, and once true it stays true; a fade cut short by
        // unloading starts afresh in the next window.
        mFadeDone = mFadeDone || mWindow->Faded();
        mWindow->UnloadWindow();
        mWindow->hide();
        mWindow.reset();
    }
}

void frmSplashInstance::Show()
{
    Load();
    // The window is loaded even in an unattended run, so its texts and icons can still be set and
    // read; it is just not put on screen.
    if (platform::Ui().IsInteractive())
        mWindow->show();
}

void frmSplashInstance::SetNumberIcons(qint16 count)
{
    Load();
    mWindow->SetNumberIcons(count);
}

void frmSplashInstance::SetIconInfo(qint16 index, const QString& imageKey, const QString& description)
{
    Load();
    mWindow->SetIconInfo(index, imageKey, description);
}

void frmSplashInstance::SetCurrentAction(const QString& text)
{
    // Setting the action loads the window again.
    Load();
    mWindow->SetCurrentAction(text);
}

qint16 frmSplashInstance::NumberIcons() const
{
    // Reading does not load the window, unlike the setters: without one the answer is 0.
    return mWindow ? mWindow->NumberIcons() : 0;
}

qint16 frmSplashInstance::LastIconChangedIndex() const
{
    return mWindow ? mWindow->LastIconChangedIndex() : 0;
}

void frmSplashInstance::SetLastIconChangedIndex(qint16 index)
{
    Load();
    mWindow->SetLastIconChangedIndex(index);
}
