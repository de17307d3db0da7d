#pragma once

#include "controls/render/GraCtlTypes.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <memory>

class QPainter;
class cGraphicsRenderer;
class frmGraphicsHolder;

// Recolouring of the skin, the count of users of the shared renderer, colour and font helpers.
namespace GraphicFunctions {

// The three channel factors (each 0 to 2) and the colours derived from them.
struct tyFactors {
    float RedCustomFactor = 1.311765f;
    float GreenCustomFactor = 1.311765f;
    float BlueCustomFactor = 1.311765f;
    qint32 MainColour = 0;
    qint32 InnerColour = 0;
    qint32 LightColour = 0;
};

// A Windows colour value from its channels (red in the low byte).
constexpr qint32 RGB(int red, int green, int blue)
{
    return static_cast<qint32>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int RedOf(quint32 colour) { return colour & 0xFF; }
constexpr int GreenOf(quint32 colour) { return (colour >> 8) & 0xFF; }
constexpr int BlueOf(quint32 colour) { return (colour >> 16) & 0xFF; }

// A colour value for drawing; a system colour (top bit set) becomes the palette's colour.
QColor ToQColor(OLE_COLOR colour);
// The colour value of a pixel colour.
qint32 FromQColor(const QColor& colour);
// A system colour translated to its current value; other colours unchanged.
qint32 TranslateColour(OLE_COLOR colour);

// Each channel times its factor, rounded half to even; above 255 is taken as 255.
qint32 ApplyFactors(qint32 colour, const tyFactors& factors);

// Per-pixel recolouring copy of a width x height picture into dest (made that size when
// smaller). A null source does nothing.
void RecolourPicture(const QImage& source, QImage& dest, int width, int height, const tyFactors& factors);

// A picture as a disabled control shows it: its ink (every pixel not transparent and not near
// white) embossed in the button-shadow colour over a highlight one pixel down and right, the
// rest transparent. Grey pictures stay recognisable and never look enabled.
QImage DisabledPicture(const QImage& source);
// The icon with that disabled look for each of its sizes (16 pixels when it names none), for
// the tool buttons and push buttons that draw a picture.
QIcon WithDisabledLook(const QIcon& icon);

// Derives the three colours and re-renders every template of the holder.
void RenderGraphics(frmGraphicsHolder* holder, tyFactors& factors);

// The shared renderer, created on first use; counts one more user.
std::shared_ptr<cGraphicsRenderer> AcquireDefaultRenderer();
// One user less; at zero the shared renderer is dropped (holders keep theirs alive).
void ReleaseDefaultRenderer();
// The shared renderer without counting a use; null while nobody holds it.
std::shared_ptr<cGraphicsRenderer> CurrentDefaultRenderer();
int DefaultRendererUsers();

// The drawing font of a font: its face, weight and flags, sized in pixels from points at
// the screen's twips per pixel. Selects it into the painter and hands back the previous font.
void SelectStdFont(QPainter& dc, const QFont& font, QFont& newFont, QFont& previousFont);
QFont StdFont(const QFont& font);

} // namespace GraphicFunctions
