#pragma once

#include <QRect>
#include <QtGlobal>

// Placement numbers of the controls are in twips; drawing is in pixels. The screen is taken
// at 96 dpi, 15 twips per pixel, so layout is the same on every machine and in tests.
namespace Twips {

constexpr int TwipsPerPixelX = 15;
constexpr int TwipsPerPixelY = 15;

// Rounds to the nearest integer, halves to the even one.
qint32 RoundEven(double value);

qint32 ToPixelsX(double twips);
qint32 ToPixelsY(double twips);
qint32 FromPixelsX(double pixels);
qint32 FromPixelsY(double pixels);

// Pixels to twips as a drag or drop position is reported to a host whose scale is twips.
double PixelsToTwipsX(double pixels);
double PixelsToTwipsY(double pixels);

// A control's place in twips, as layout tables give it.
struct Rect {
    qint32 Left = 0, Top = 0, Width = 0, Height = 0;
    constexpr qint32 Right() const { return Left + Width; }
    constexpr qint32 Bottom() const { return Top + Height; }
    constexpr bool operator==(const Rect&) const = default;
    // In pixels; negative sizes become empty.
    QRect ToPixels() const;
};

} // namespace Twips
