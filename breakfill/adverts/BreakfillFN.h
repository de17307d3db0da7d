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

} // namespace BreakfillFN
