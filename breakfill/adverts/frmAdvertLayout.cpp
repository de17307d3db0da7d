/*
 * Splits a history grid's width, in twips, between 24 equal hour columns and a date column that
 * takes the remainder, rounding included.
 */
#include "breakfill/adverts/frmAdvertLayout.h"

namespace frmAdvertLayout {

qint32 HistoryHourWidth(qint32 gridWidth) { return Twips::RoundEven((gridWidth - 30 - 240 - 1100) / 24.0); }

qint32 HistoryDateWidth(qint32 gridWidth) { return gridWidth - 30 - 285 - 24 * HistoryHourWidth(gridWidth); }

qint32 HistoryHourWidth(qint32 gridWidth, qint32 dateWidth)
{
    const qint32 room = gridWidth - 30 - 285 - dateWidth;
    // A 9540 grid with 1500 for dates has 7725 left, so the hours shrink from 340 to 321 and the
    // dates get 1521.
    return qMax(qint32(0), qMin(HistoryHourWidth(gridWidth), room / 24));
}

qint32 HistoryDateWidth(qint32 gridWidth, qint32 dateWidth)
{
    return gridWidth - 30 - 285 - 24 * HistoryHourWidth(gridWidth, dateWidth);
}

} // namespace frmAdvertLayout
