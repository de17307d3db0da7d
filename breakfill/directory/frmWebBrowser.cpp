/*
 * Opens directory website records in child windows, bringing forward a window already on the same
 * address instead of making a second one, and refusing new ones beyond the window limits. Each
 * window wraps a uWebsite control, shows its caption in the title bar and stores websites added
 * there in the directory held by Globals().
 */
#include "breakfill/directory/frmWebBrowser.h"

#include "breakfill/adverts/HotKeyRoute.h"
#include "breakfill/directory/ContactWindowsFN.h"
#include "breakfill/directory/uWebsite.h"
#include "services/ChildWindows.h"
#include "services/Globals.h"
#include "controls/render/Twips.h"
#include "platform/directory/IDirectory.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/directory/IDirectoryWebsite.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

frmWebBrowser::frmWebBrowser(QWidget* parent) : QWidget(parent)
{
    setObjectName("frmWebBrowser");
    setWindowTitle("Web Browser");
    // The players' hot keys come first.
    HotKeyRoute::Attach(this, QStringLiteral("0"));
    ctlWebsite1 = new uWebsite(this);
    ctlWebsite1->setObjectName("ctlWebsite1");
    connect(ctlWebsite1, &uWebsite::AddWebsite, this, &frmWebBrowser::addWebsite);
    connect(ctlWebsite1, &uWebsite::CaptionChanged, this, &frmWebBrowser::captionChanged);
    const auto& dir = Globals().gDirectory;
    // Either right is enough to allow editing. With no directory or no current user the control
    // keeps its own default.
    if (dir && dir->CurrentUser()) {
        const auto& rights = dir->CurrentUser()->DirectoryRights();
        ctlWebsite1->SetAllowEdit(rights.CanAddWebsites() || rights.CanEditWebsites());
    }
    resize(Twips::ToPixelsX(9000), Twips::ToPixelsY(7000));
}

frmWebBrowser::~frmWebBrowser() = default;

void frmWebBrowser::addWebsite(const QString& address, const QString& title)
{
    const auto& dir = Globals().gDirectory;
    if (!dir)
        return;
    IDirectoryWebsite site;
    site.SetAddress(address);
    site.SetTitle(title);
    // The reference is read only after the directory has accepted the record; a refused one is not
    // reported as opened.
    if (dir->AddWebsite(site))
        ContactWindowsFN::ItemOpenedHook(site.Reference());
}

void frmWebBrowser::captionChanged(const QString& address, const QString& title)
{
    setWindowTitle("Web Browser - " + (title.isEmpty() ? address : title));
}

void frmWebBrowser::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (isMinimized())
        return;
    const int w = Twips::FromPixelsX(width());
    const int h = Twips::FromPixelsY(height());
    // Resizing brings a new resize event, which does the placing, hence the return. A window of
    // 5000 by 4000 twips first becomes 7995 by 4000, then 7995 by 6000, and only then is the
    // control laid out.
    if (w < 7995) {
        resize(Twips::ToPixelsX(7995), height());
        return;
    }
    if (h < 6000) {
        resize(width(), Twips::ToPixelsY(6000));
        return;
    }
    const int top = 60;
    ctlWebsite1->setGeometry(Twips::Rect(60, top, w - 120, h - 60 - top));
}

namespace WebWindowsFN {

QString ComparableAddress(const QString& address)
{
    QString a = address.toLower();
    if (a.startsWith("http://"))
        a = a.mid(7);
    if (!a.endsWith('/'))
        a += '/';
    return a;
}

frmWebBrowser* ShowWebsiteWindow(const IDirectoryWebsite& site)
{
    ContactWindowsFN::ItemOpenedHook(site.Reference());
    const QList<frmWebBrowser*> open = ChildWindows::OpenWindowsOf<frmWebBrowser>();
    // Searched before the limits are tested, so a page already open can still be reached when ten
    // windows are open.
    for (frmWebBrowser* w : open)
        if (ComparableAddress(w->ctlWebsite1->CurrentURL()) == ComparableAddress(site.Address())) {
            ChildWindows::ShowInFront(w);
            w->setFocus();
            return w;
        }
    if (open.size() >= MaxWebsiteWindows) {
        platform::Ui().MsgBox("You cannot have more than 10 website windows open simultaneously",
                              platform::vbExclamation, cGeneralFunctions::AppTitle());
        return nullptr;
    }
    if (ChildWindows::OpenWindows().size() > ChildWindows::MaxOpenWindows) {
        platform::Ui().MsgBox("You must close some windows first", platform::vbInformation, cGeneralFunctions::AppTitle());
        return nullptr;
    }
    if (!Globals().gDirectory)
        return nullptr;
    auto* w = new frmWebBrowser;
    // The window deletes itself when closed, so callers must not keep the returned pointer beyond
    // that.
    w->setAttribute(Qt::WA_DeleteOnClose);
    ChildWindows::Register(w);
    ChildWindows::Place(w, ChildWindows::ClientRect());
    ChildWindows::ShowInFront(w);
    w->ctlWebsite1->ShowWebsite(site);
    return w;
}

} // namespace WebWindowsFN
