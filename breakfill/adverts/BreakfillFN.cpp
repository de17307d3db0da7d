#include "breakfill/adverts/BreakfillFN.h"

#include "breakfill/adverts/AdvertHelpers.h"
#include "breakfill/adverts/cAdvertDatabase.h"
#include "breakfill/adverts/frmAdvert.h"
#include "breakfill/services/Globals.h"
#include "platform/ui/UiService.h"

#include <QApplication>
#include <QPointer>

namespace BreakfillFN {

namespace {

QPointer<QWidget>& mainWindow()
{
    static QPointer<QWidget> w;
    return w;
}

QList<QPointer<frmAdvert>>& openWindows()
{
    static QList<QPointer<frmAdvert>> list;
    return list;
}

int loadedWindows()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += w->isWindow() && !w->testAttribute(Qt::WA_DontShowOnScreen) && w->windowType() != Qt::Popup &&
                     w->windowType() != Qt::ToolTip
                 ? 1
                 : 0;
    return n;
}

frmAdvert* openWindow(cAdvertPtr& advert)
{
    QWidget* owner = mainWindow();
    if (owner)
        owner->setCursor(Qt::WaitCursor);
    auto* w = new frmAdvert(owner);
    openWindows().append(w);
    QObject::connect(w, &frmAdvert::Closed, [](frmAdvert* closed) { openWindows().removeAll(closed); });
    QObject::connect(w, &QObject::destroyed, [w] { openWindows().removeAll(nullptr); Q_UNUSED(w); });
    w->LoadAdvert(advert);
    w->show();
    w->raise();
    w->activateWindow();
    if (owner)
        owner->unsetCursor();
    return w;
}

} // namespace

void SetMainWindow(QWidget* w) { mainWindow() = w; }

QList<frmAdvert*> AdvertWindows()
{
    QList<frmAdvert*> list;
    for (const auto& w : openWindows())
        if (w)
            list.append(w);
    return list;
}

frmAdvert* ShowNewAdvertWindow()
{
    cAdvertPtr none;
    return openWindow(none);
}

frmAdvert* ShowAdvertWindow(cAdvertPtr& Advert)
{
    if (!Advert)
        return nullptr;
    int count = 0;
    if (Advert->Reference() > 0) {
        for (frmAdvert* w : AdvertWindows()) {
            ++count;
            if (w->Advert() && w->Advert()->Reference() == Advert->Reference()) {
                w->show();
                w->raise();
                w->activateWindow();
                return w;
            }
        }
    }
    if (count >= kMaxAdvertWindows) {
        platform::Ui().MsgBox(QStringLiteral("You cannot have more than 10 Advert windows open simultaneously"),
                              platform::vbExclamation | platform::vbOKOnly, AdvertHelpers::AppTitle());
        return nullptr;
    }
    if (loadedWindows() > kMaxWindows) {
        platform::Ui().MsgBox(QStringLiteral("You must close some windows first"), platform::vbInformation | platform::vbOKOnly,
                              AdvertHelpers::AppTitle());
        return nullptr;
    }
    return openWindow(Advert);
}

frmAdvert* ShowAdvertWindowForKey(qint32 reference)
{
    const auto& db = Globals().gAdvertDatabase;
    if (!db)
        return nullptr;
    // An advert already open is shown without reading it again.
    for (frmAdvert* w : AdvertWindows())
        if (w->Advert() && w->Advert()->Reference() == reference && reference > 0) {
            w->show();
            w->raise();
            w->activateWindow();
            return w;
        }
    cAdvertPtr advert = db->GetAdvert(reference);
    return ShowAdvertWindow(advert);
}

} // namespace BreakfillFN
