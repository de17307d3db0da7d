/*
 * Works out, in twips, where the main window's docked parts go. Place reads the fixed table, while
 * the Compute functions combine its sizes with the inner size they are given and keep nothing
 * between calls. Their results can turn negative in a small window; ToPixels cuts widths and
 * heights to zero when converting.
 */
#include "breakfill/shell/frmMainLayout.h"

namespace frmMainLayout {

QRect tyArea::ToPixels() const
{
    return Twips::Rect(Left, Top, qMax(0, Width), qMax(0, Height));
}

tyArea Place(const QString& name)
{
    for (const Twips::tyPlace& p : kPlaces)
        if (name == QLatin1String(p.Name))
            return {p.Left, p.Top, p.Width, p.Height};
    return {};
}

tyTabArea ComputeTabArea(qint32 innerWidth, qint32 innerHeight)
{
    tyTabArea a;
    a.Strip = {0, 0, innerWidth, innerHeight};
    a.Page = {PageLeft, PageTop, innerWidth - PageMargin - PageLeft, innerHeight - PageMargin - PageTop};
    return a;
}

tyAdvertsPage ComputeAdvertsPage(qint32 w, qint32 h)
{
    tyAdvertsPage p;
    const tyArea label = Place("lblOpenStationDatabase");
    p.OpenStationDatabase = {(w - label.Width) / 2, (h - label.Height) / 2, label.Width, label.Height};
    const tyArea open = Place("cmdOpenAdverts");
    p.OpenAdverts = {w - open.Width, h - open.Height, open.Width, open.Height};
    // Needs OpenAdverts first, as it takes the row's top and the width left over from it: with w
    // 3690 that button starts at 2715, leaving 2595 here.
    p.ScheduleAdverts = {0, p.OpenAdverts.Top, p.OpenAdverts.Left - ScheduleGap, Place("cmdScheduleAdverts").Height};
    p.Tree = {0, TreeTop, w, p.OpenAdverts.Top - TreeTop - Gap};
    return p;
}

tyAudioPage ComputeAudioPage(qint32 w, qint32 h)
{
    tyAudioPage p;
    const tyArea open = Place("cmdOpenAudio");
    p.OpenAudio = {w - open.Width, h - Gap - open.Height, open.Width, open.Height};
    p.Tree = {0, TreeTop, w, p.OpenAudio.Top - TreeTop - Gap};
    return p;
}

tyArea ComputeListPage(qint32 w, qint32 h)
{
    return {0, 0, w, h};
}

tyArea ComputePlayers(qint32 w, qint32 h)
{
    return {0, 0, w, h};
}

} // namespace frmMainLayout
