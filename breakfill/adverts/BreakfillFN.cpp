/*
 * Opens advert windows and keeps a shared list of them, so that a saved advert already on screen
 * is brought to the front instead of opened twice. New windows are made in openWindow, which lists
 * the window, loads its advert and shows it. An entry leaves the list when its window reports
 * Closed, and AdvertWindows drops those whose window was destroyed. CheckItemAvailable stands
 * apart and offers key presses to the audio players.
 */
#include "breakfill/adverts/BreakfillFN.h"

#include "breakfill/adverts/AdvertHelpers.h"
#include "breakfill/adverts/cAdvertDatabase.h"
#include "breakfill/adverts/frmAdvert.h"
#include "services/ChildWindows.h"
#include "services/Globals.h"
#include "platform/audio/IAudioPlayers.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/ui/UiService.h"

#include <QApplication>
#include <QPointer>

namespace BreakfillFN {

namespace {

// The guarded pointer turns null by itself when the main window is destroyed, which is why
// openWindow tests it before each use.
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

frmAdvert* openWindow(cAdvertPtr& advert)
{
    QWidget* owner = mainWindow();
    if (owner)
        owner->setCursor(Qt::WaitCursor);
    // In the main window's client area when there is one, so changing the database closes it.
    auto* w = new frmAdvert(ChildWindows::ClientArea() ? nullptr : owner);
    openWindows().append(w);
    ChildWindows::Register(w);
    QObject::connect(w, &frmAdvert::Closed, [](frmAdvert* closed) { openWindows().removeAll(closed); });
    w->LoadAdvert(advert);
    if (ChildWindows::ClientArea())
        ChildWindows::Place(w, QRect());
    ChildWindows::ShowInFront(w);
    if (owner)
        owner->unsetCursor();
    return w;
}

} // namespace

void SetMainWindow(QWidget* w) { mainWindow() = w; }

QList<frmAdvert*> AdvertWindows()
{
    // Windows that are gone left a null pointer behind.
    openWindows().removeIf([](const QPointer<frmAdvert>& w) { return w.isNull(); });
    QList<frmAdvert*> list;
    for (const auto& w : openWindows())
        if (w)
            list.append(w);
    return list;
}

frmAdvert* ShowNewAdvertWindow()
{
    // openWindow takes its advert by reference, so the empty one that stands for a new advert
    // needs a variable.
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
                ChildWindows::ShowInFront(w);
                return w;
            }
        }
    }
    // When no window matched a saved advert, count is the number of advert windows open: with 9
    // the next one opens, with 10 it is refused.
    if (count >= kMaxAdvertWindows) {
        platform::Ui().MsgBox(QStringLiteral("You cannot have more than 10 Advert windows open simultaneously"),
                              platform::vbExclamation | platform::vbOKOnly, AdvertHelpers::AppTitle());
        return nullptr;
    }
    if (ChildWindows::OpenWindows().size() > ChildWindows::MaxOpenWindows) {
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
            ChildWindows::ShowInFront(w);
            return w;
        }
    // An empty result needs no test here, as ShowAdvertWindow returns nothing for it.
    cAdvertPtr advert = db->GetAdvert(reference);
    return ShowAdvertWindow(advert);
}

qint16 CheckItemAvailable(qint16 KeyCode, qint16 Shift, const QString& Cart)
{
    const ProgramGlobals& g = Globals();
    bool passOn = false;
    std::shared_ptr<IHardDiskItem> item;
    if (!Cart.isEmpty() && g.gPlayoutSystemAudio)
        item = g.gPlayoutSystemAudio->HardDiskItem(Cart, 3);
    if (!g.gPlayers)
        return KeyCode;
    // passOn starts as false, so the key counts as taken unless the players set it. The item is
    // empty when there is no cart or no audio object.
    g.gPlayers->CheckKeyCommand(KeyCode, Shift, item, passOn);
    return passOn ? KeyCode : qint16(0);
}

} // namespace BreakfillFN
