#pragma once

#include "controls/render/Twips.h"

#include <QWidget>
#include <algorithm>

// The twips rectangle the report windows' layout tables give, and its placing.
namespace ReportLayout {

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
};

inline void Place(QWidget* w, const Rect& r)
{
    if (w)
        w->setGeometry(Twips::ToPixelsX(r.left), Twips::ToPixelsY(r.top), Twips::ToPixelsX(std::max(0, r.width)),
                       Twips::ToPixelsY(std::max(0, r.height)));
}

} // namespace ReportLayout
