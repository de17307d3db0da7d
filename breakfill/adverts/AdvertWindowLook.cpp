/*
 * Gives an advert window and its pages the light and text colours of the default graphics
 * renderer, and leaves them unchanged when there is none.
 */
#include "breakfill/adverts/AdvertWindowLook.h"

#include "controls/render/cGraRendSvc.h"
#include "controls/render/cGraphicsRenderer.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QPalette>
#include <QWidget>

namespace AdvertWindowLook {

void Paint(cGraRendSvc& renderer, QWidget* window, std::initializer_list<QWidget*> pages)
{
    const auto shared = renderer.DefaultGraphicsRenderer();
    if (!shared || !window)
        return;
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, cGeneralFunctions::ToQColor(quint32(shared->LightColour())));
    pal.setColor(QPalette::WindowText, cGeneralFunctions::ToQColor(quint32(shared->TextColour())));
    window->setPalette(pal);
    window->setAutoFillBackground(true);
    for (QWidget* page : pages) {
        page->setPalette(pal);
        // A child widget does not fill its background by default, so the palette's window colour
        // would not show without this.
        page->setAutoFillBackground(true);
    }
}

} // namespace AdvertWindowLook
