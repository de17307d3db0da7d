/*
 * Builds the windows' fonts as lists of families, from which Qt takes the first one that the
 * machine has.
 */
#include "services/WindowFonts.h"

namespace WindowFonts {

QFont WindowFont()
{
    QFont font("Tahoma", 8);
    font.setFamilies(QStringList{"Tahoma", "Liberation Sans", "Arial"});
    return font;
}

QFont NarrowFont(const QFont& like)
{
    QFont font(like);
    font.setFamilies(QStringList{"Liberation Sans Narrow", "Arial Narrow", "DejaVu Sans Condensed"});
    return font;
}

} // namespace WindowFonts
