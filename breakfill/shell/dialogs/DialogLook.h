#pragma once

#include "controls/render/GraCtlTypes.h"

class QWidget;
class cGraphicsRenderer;
class uHoverButton;

// The one look of the program's dialogs, from the renderer's colours.
namespace DialogLook {

// A window or page filled with a renderer colour (&HBBGGRR), its texts in another.
void Fill(QWidget* w, qint32 backColour);
void Fill(QWidget* w, qint32 backColour, OLE_COLOR textColour);
// A dialog's hover button: borders always shown, the renderer's main and text colours.
void SkinButton(uHoverButton* b, const cGraphicsRenderer& renderer);

} // namespace DialogLook
