#pragma once

#include "controls/render/Twips.h"

#include <QString>

class QWidget;
class cGraRendSvc;

// What the advert database's windows share of their look: controls named and placed from a
// layout table, and the renderer's light colour behind them.
namespace AdvertWindowLook {

// Names the control, gives it its parent and, when the table has it, its place.
template <class W, std::size_t N>
W* Place(QWidget* parent, const Twips::tyPlace (&table)[N], const char* name, W* control)
{
    control->setParent(parent);
    control->setObjectName(QString::fromLatin1(name));
    if (const Twips::tyPlace* r = Twips::Find(table, name))
        control->setGeometry(Twips::Rect(*r));
    return control;
}

// The window and the given pages take the renderer's light colour and its text colour.
void Paint(cGraRendSvc& renderer, QWidget* window, std::initializer_list<QWidget*> pages = {});

} // namespace AdvertWindowLook
