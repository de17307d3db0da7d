#pragma once

#include "controls/render/Twips.h"

#include <QRect>
#include <QString>
#include <array>

// Where the main window's docked parts go, in twips. The fixed places are the table; what
// follows a resize comes from ComputeLayout.
namespace frmMainLayout {

// A place in twips that the resize rules compute.
struct tyArea {
    qint32 Left = 0, Top = 0, Width = 0, Height = 0;
    constexpr qint32 Right() const { return Left + Width; }
    constexpr qint32 Bottom() const { return Top + Height; }
    constexpr bool operator==(const tyArea&) const = default;
    // In pixels; a window too small for the rules gives empty sizes, not negative ones.
    QRect ToPixels() const;
};

constexpr qint32 TabAreaWidth = 4140;
constexpr qint32 PlayersHeight = 1800;
constexpr qint32 PageLeft = 360;
constexpr qint32 PageTop = 60;
constexpr qint32 PageMargin = 90;
constexpr qint32 TreeTop = 300;
constexpr qint32 Gap = 60;
constexpr qint32 ScheduleGap = 120;

// Width or height 0: set by the resize rules.
constexpr std::array<Twips::tyPlace, 16> kPlaces{{
    {"picMainTabs", 0, 0, TabAreaWidth, 0},
    {"tbsMain", 0, 0, 0, 0},
    {"picAdverts", PageLeft, PageTop, 0, 0},
    {"picContacts", PageLeft, PageTop, 0, 0},
    {"picAudiowall", PageLeft, PageTop, 0, 0},
    {"picWebsites", PageLeft, PageTop, 0, 0},
    {"lblAdvertOptionsDesc", 0, 60, 3000, 225},
    {"treeAdverts", 0, TreeTop, 0, 0},
    {"cmdScheduleAdverts", 0, 0, 0, 1035},
    {"cmdOpenAdverts", 0, 0, 975, 1035},
    {"lblOpenStationDatabase", 0, 0, 2700, 495},
    {"lblAudioOptionsDesc", 0, 60, 3000, 225},
    {"treeAudio", 0, TreeTop, 0, 0},
    {"cmdOpenAudio", 0, 0, 975, 375},
    {"DirectoryContactsList", 0, 0, 0, 0},
    {"DirectoryWebsitesList", 0, 0, 0, 0},
}};

// The fixed place of a control of the table (an empty rectangle for other names).
tyArea Place(const QString& name);

// The tab area of a given inner size: the strip fills it, the pages end 90 twips inside it.
struct tyTabArea {
    tyArea Strip;
    tyArea Page; // every page panel
};
tyTabArea ComputeTabArea(qint32 innerWidth, qint32 innerHeight);

// The adverts page of a given inner size.
struct tyAdvertsPage {
    tyArea OpenStationDatabase, OpenAdverts, ScheduleAdverts, Tree;
};
tyAdvertsPage ComputeAdvertsPage(qint32 pageWidth, qint32 pageHeight);

// The audio page: its button sits 60 twips above the bottom edge.
struct tyAudioPage {
    tyArea OpenAudio, Tree;
};
tyAudioPage ComputeAudioPage(qint32 pageWidth, qint32 pageHeight);

// The contacts and web-sites pages: the list fills the page.
tyArea ComputeListPage(qint32 pageWidth, qint32 pageHeight);

// The players bar holds the players window at its full size.
tyArea ComputePlayers(qint32 barWidth, qint32 barHeight);

} // namespace frmMainLayout
