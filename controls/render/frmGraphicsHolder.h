#pragma once

#include <QImage>
#include <array>

// Store of the skin's template bitmaps: each grey source (never changed) beside its
// rendered copy, which every colour change rewrites. All drawing reads the rendered copies.
class frmGraphicsHolder {
public:
    frmGraphicsHolder();

    QImage picOriginalPanels; // 60 x 60: the four box templates
    QImage picRenderPanels;
    QImage picOriginalWave; // 47 x 28: the clock strip's wave
    QImage picRenderWave;
    std::array<QImage, 4> picOriginalTabs; // 0: 68 x 127, 1: 127 x 68, 2: 100 x 127, 3: 127 x 100
    std::array<QImage, 4> picRenderTabs;
    // 39 x 39: the maker's logo, drawn on the key colour &H00D0A89F that is left transparent.
    QImage picLogo;

    // The grey templates, built from the geometry the skin is known by.
    static QImage MakePanels();
    static QImage MakeWave();
    static QImage MakeLogo();
    // Index 0 to 3 as picOriginalTabs.
    static QImage MakeTabs(int index);
};
