#pragma once

#include <QRect>
#include <QtGlobal>
#include <cstddef>
#include <cstring>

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

// One placed control of a window's layout table: its name and its place in twips.
struct Rect {
    const char* name;
    qint32 left, top, width, height;
};

// The place of a layout entry in pixels.
QRect ToPixels(const Rect& r);

// The entry of a layout table with the name, or nothing.
template <std::size_t N>
const Rect* Find(const Rect (&table)[N], const char* name)
{
    for (const Rect& r : table)
        if (std::strcmp(r.name, name) == 0)
            return &r;
    return nullptr;
}

} // namespace Twips
