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

// One row of a window's layout table: a control's name and its place in twips.
struct tyPlace {
    const char* Name;
    qint32 Left, Top, Width, Height;
};

// A place in twips as a pixel rectangle.
QRect Rect(qint32 left, qint32 top, qint32 width, qint32 height);
inline QRect Rect(const tyPlace& p) { return Rect(p.Left, p.Top, p.Width, p.Height); }

// The row of a layout table with the name, or nothing.
template <std::size_t N>
const tyPlace* Find(const tyPlace (&table)[N], const char* name)
{
    for (const tyPlace& p : table)
        if (std::strcmp(p.Name, name) == 0)
            return &p;
    return nullptr;
}

} // namespace Twips
