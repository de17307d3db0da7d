#pragma once

#include <QtGlobal>

// Value types the skinned controls share with their hosts.

// A colour crossing a control's interface: red in the low byte; a set top bit names a
// system colour (its low byte is the system colour's number).
using OLE_COLOR = quint32;

// A Windows-style rectangle in pixels; Right and Bottom lie one past the last pixel.
struct tyRECT {
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Right = 0;
    qint32 Bottom = 0;
};

// A placement in the host's units (twips).
struct tyPOSITION {
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Width = 0;
    qint32 Height = 0;
};

// OLE Booleans: True is -1.
constexpr qint16 OleTrue = -1;
constexpr qint16 OleFalse = 0;
