#include "breakfill/shell/frmMainLayout.h"

namespace frmMainLayout {

Twips::Rect Place(const QString& name)
{
    for (const tyPlace& p : kPlaces)
        if (name == QLatin1String(p.Name))
            return p.Rect;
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
    const Twips::Rect label = Place("lblOpenStationDatabase");
    p.OpenStationDatabase = {(w - label.Width) / 2, (h - label.Height) / 2, label.Width, label.Height};
    const Twips::Rect open = Place("cmdOpenAdverts");
    p.OpenAdverts = {w - open.Width, h - open.Height, open.Width, open.Height};
    p.ScheduleAdverts = {0, p.OpenAdverts.Top, p.OpenAdverts.Left - ScheduleGap, Place("cmdScheduleAdverts").Height};
    p.Tree = {0, TreeTop, w, p.OpenAdverts.Top - TreeTop - Gap};
    return p;
}

tyAudioPage ComputeAudioPage(qint32 w, qint32 h)
{
    tyAudioPage p;
    const Twips::Rect open = Place("cmdOpenAudio");
    p.OpenAudio = {w - open.Width, h - Gap - open.Height, open.Width, open.Height};
    p.Tree = {0, TreeTop, w, p.OpenAudio.Top - TreeTop - Gap};
    return p;
}

Twips::Rect ComputeListPage(qint32 w, qint32 h)
{
    return {0, 0, w, h};
}

Twips::Rect ComputePlayers(qint32 w, qint32 h)
{
    return {0, 0, w, h};
}

} // namespace frmMainLayout
