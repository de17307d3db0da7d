#pragma once

#include "controls/render/GraCtlTypes.h"
#include "controls/render/Twips.h"

#include <QtCore/qnamespace.h>

#include <array>
#include <cstddef>
#include <utility>

class QWidget;
class cGraphicsRenderer;
class uHoverButton;

// The one look of the program's dialogs, from the renderer's colours.
namespace DialogLook {

// The window flags of a dialog with a fixed single border: a title, its system menu and a
// close box, and no minimise or maximise buttons (which the window manager adds unless the
// buttons are customised).
inline constexpr Qt::WindowFlags FixedBorder = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                                               Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                               Qt::WindowCloseButtonHint;

// A window or page filled with a renderer colour (&HBBGGRR), its texts in another.
void Fill(QWidget* w, qint32 backColour);
void Fill(QWidget* w, qint32 backColour, OLE_COLOR textColour);
// A dialog's hover button: borders always shown, the renderer's main and text colours.
void SkinButton(uHoverButton* b, const cGraphicsRenderer& renderer);

// A control made on its parent under the name its layout table places it by.
template <class W, class... A>
W* Make(QWidget* parent, const char* name, A&&... args)
{
    W* w = new W(std::forward<A>(args)..., parent);
    w->setObjectName(name);
    return w;
}

// Puts each of parent's own children named in a layout table at its place.
void Place(QWidget* parent, const Twips::tyPlace* places, std::size_t count);
template <std::size_t N>
void Place(QWidget* parent, const std::array<Twips::tyPlace, N>& places)
{
    Place(parent, places.data(), N);
}

} // namespace DialogLook
