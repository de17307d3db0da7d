#pragma once

#include <QFont>
#include <QStringList>

// The fonts of the program's windows.
namespace WindowFonts {

// The windows' own font: an 8-point Tahoma where the machine has it, else a sans of the
// same narrow build; their twips were laid out for it.
QFont WindowFont();

// The narrow cut of a font, the same size and weight, for a text that a width given in twips
// must hold (a long date in a column of fixed width).
QFont NarrowFont(const QFont& like);

} // namespace WindowFonts
