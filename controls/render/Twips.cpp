/*
 * Converts between twips and pixels at 15 to 1, rounding to whole numbers except in the two
 * PixelsToTwips functions.
 */
#include "controls/render/Twips.h"

#include "platform/vmfunctions/cGeneralFunctions.h"

namespace Twips {

qint32 RoundEven(double value)
{
    return static_cast<qint32>(cGeneralFunctions::RoundHalfEven(value));
}

qint32 ToPixelsX(double twips) { return RoundEven(twips / TwipsPerPixelX); }
qint32 ToPixelsY(double twips) { return RoundEven(twips / TwipsPerPixelY); }
qint32 FromPixelsX(double pixels) { return RoundEven(pixels * TwipsPerPixelX); }
qint32 FromPixelsY(double pixels) { return RoundEven(pixels * TwipsPerPixelY); }
double PixelsToTwipsX(double pixels) { return pixels * TwipsPerPixelX; }
double PixelsToTwipsY(double pixels) { return pixels * TwipsPerPixelY; }

// Position and size round separately: left 8 and width 8 end at pixel 1 + 1 = 2, though 16 twips
// alone round to 1.
QRect Rect(qint32 left, qint32 top, qint32 width, qint32 height)
{
    return QRect(ToPixelsX(left), ToPixelsY(top), ToPixelsX(width), ToPixelsY(height));
}

} // namespace Twips
