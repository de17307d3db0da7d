#pragma once

#include "breakfill/adverts/cAdvert.h"

#include <QList>

class QWidget;
class frmAdvert;

// Opening the advert windows: a new advert, or an existing one, re-using the window that
// already shows it, with at most ten advert windows open.
namespace BreakfillFN {

constexpr int kMaxAdvertWindows = 10;

// The main window the advert windows belong to.
void SetMainWindow(QWidget* mainWindow);

frmAdvert* ShowNewAdvertWindow();
// The window showing the advert, or nothing (empty advert, limits reached).
frmAdvert* ShowAdvertWindow(cAdvertPtr& Advert);
// Reads the advert with the key from the advert database and shows it.
frmAdvert* ShowAdvertWindowForKey(qint32 reference);
// The advert windows open now.
QList<frmAdvert*> AdvertWindows();

// Offers a key press to the players' hot keys, with the item of Cart (looked up first when
// Cart is not empty): the key code to go on with, or 0 when the players took the key.
// Without a players object the key code comes back unchanged.
qint16 CheckItemAvailable(qint16 KeyCode, qint16 Shift, const QString& Cart);

} // namespace BreakfillFN
