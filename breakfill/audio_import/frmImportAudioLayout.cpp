#include "breakfill/audio_import/frmImportAudioLayout.h"

namespace frmImportAudioLayout {

std::array<qint32, 10> ColumnWidths(ListKind kind, qint32 listWidth, bool useCategories)
{
    // The first two columns and the length are fixed; the rest share what is left once the
    // scroll bar and the borders (225, 90 and 15) are taken off too.
    qint32 first = 285, second = 1700;
    if (kind == CDTracks) {
        second = 450;
    } else if (kind == SummaryList) {
        first = 1000;
        second = 800;
    }
    constexpr qint32 length = 900, extra = 225 + 90 + 15;
    const qint32 w = Twips::RoundEven(double(listWidth - first - second - length - extra) / (useCategories ? 4 : 3));
    return {first, second, w, w, 0, 0, 0, w, useCategories ? w : 0, length};
}

} // namespace frmImportAudioLayout
