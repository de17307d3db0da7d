#include "controls/render/Twips.h"

#include <cmath>

namespace Twips {

qint32 RoundEven(double value)
{
    // nearbyint follows the default rounding mode, which is to nearest with ties to even.
    return static_cast<qint32>(std::nearbyint(value));
}

qint32 ToPixelsX(double twips) { return RoundEven(twips / TwipsPerPixelX); }
qint32 ToPixelsY(double twips) { return RoundEven(twips / TwipsPerPixelY); }
qint32 FromPixelsX(double pixels) { return RoundEven(pixels * TwipsPerPixelX); }
qint32 FromPixelsY(double pixels) { return RoundEven(pixels * TwipsPerPixelY); }
double PixelsToTwipsX(double pixels) { return pixels * TwipsPerPixelX; }
double PixelsToTwipsY(double pixels) { return pixels * TwipsPerPixelY; }

} // namespace Twips
