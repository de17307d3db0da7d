/*
 * Computes where the history window's controls go, from tables of fixed places and the window's
 * size. Controls are created at their table places; ComputeLayout then looks up the ones that move
 * or stretch by name and adjusts them. It first checks the minimum size and, if the window is too
 * small, returns a size to take instead of places, so the caller must test resizeOnly before using
 * any rectangle. Nothing here touches a widget, and the functions can be evaluated at compile
 * time.
 */
#pragma once

#include "controls/render/Twips.h"

#include <algorithm>
#include <string>
#include <string_view>

// Placement of the directory history window's controls, in twips.
namespace frmDirectoryHistoryLayout {

// At this width the information frame is 8340 wide, just enough for the notes label that ends at
// 8260 inside it.
constexpr int MinWidth = 8580;
constexpr int MinHeight = 6000;
constexpr int StartWidth = 10800;
constexpr int StartHeight = 7800;
// The last row of labels ends at 1125 + 255 = 1380, which leaves 180 below it.
constexpr int InformationHeight = 1560;

// Fixed places; the right-hand ones are moved by ComputeLayout.
constexpr Twips::tyPlace kFixed[] = {
    {"lblStart", 120, 165, 600, 255},        {"dtStart", 780, 120, 1500, 315},
    {"lblEnd", 2400, 165, 400, 255},         {"dtEnd", 2820, 120, 1500, 315},
    // The event type ends before the search button even at the window's smallest width.
    {"lblEventType", 4440, 165, 960, 255},   {"comboEventType", 5460, 120, 1680, 315},
    {"lblApplication", 120, 585, 1050, 255}, {"comboApplication", 1200, 540, 2400, 315},
    {"lblAction", 3720, 585, 700, 255},      {"comboAction", 4440, 540, 3060, 315},
    {"lblLoginName", 120, 1005, 1050, 255},  {"comboLoginName", 1200, 960, 6300, 315},
    {"lblComputer", 120, 1425, 1050, 255},   {"txtComputer", 1200, 1380, 6300, 315},
    {"lblNotes", 120, 1845, 1050, 255},      {"txtNotes", 1200, 1800, 6300, 315},
    {"cmdSearch", 7620, 120, 1095, 375},     {"cmdPrint", 7620, 540, 495, 375},
    {"cmdSave", 8220, 540, 495, 375},        {"lvwResults", 120, 2280, 8580, 2000},
    {"fraInformation", 120, 4400, 8580, InformationHeight},
};
// Inside the information frame.
constexpr Twips::tyPlace kInformation[] = {
    {"lblDateTimeCaption", 120, 270, 1100, 255},   {"lblItemDateTime", 1260, 270, 2700, 255},
    {"lblApplicationCaption", 120, 555, 1100, 255}, {"lblItemApplication", 1260, 555, 2700, 255},
    {"lblActionCaption", 120, 840, 1100, 255},     {"lblItemAction", 1260, 840, 2700, 255},
    {"lblNotesCaption", 120, 1125, 1100, 255},     {"lblItemNotes", 1260, 1125, 7000, 255},
    {"lblLoginNameCaption", 4200, 270, 1300, 255}, {"lblItemLoginName", 5520, 270, 2700, 255},
    {"lblComputerCaption", 4200, 555, 1300, 255},  {"lblItemComputer", 5520, 555, 2700, 255},
    {"lblWindowsLoginCaption", 4200, 840, 1300, 255}, {"lblItemWindowsLogin", 5520, 840, 2700, 255},
};

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
};
struct Layout {
    bool resizeOnly = false; // the window is to be resized first
    int width = 0, height = 0;
    Rect cmdSearch, cmdPrint, cmdSave, comboAction, comboLoginName, txtComputer, txtNotes, fraInformation, lvwResults;
};

// An unknown name gives an all-zero rectangle rather than an error, so a misspelt one would make
// its control vanish.
constexpr Rect place(const char* name)
{
    for (const Twips::tyPlace& p : kFixed)
        // Whole names: comparing a fixed length would read past a shorter one.
        if (std::string_view(p.Name) == std::string_view(name))
            return {p.Left, p.Top, p.Width, p.Height};
    return {};
}

constexpr Layout ComputeLayout(int width, int height)
{
    Layout l;
    if (width < MinWidth || height < MinHeight) {
        l.resizeOnly = true;
        l.width = width < MinWidth ? MinWidth : width;
        // A narrow window is widened first with its height untouched, and a low one is dealt with
        // on the next call: 5000 by 4000 becomes 8580 by 4000, then 8580 by 6000.
        l.height = width < MinWidth ? height : MinHeight;
        return l;
    }
    l.width = width;
    l.height = height;
    l.cmdSearch = place("cmdSearch");
    // At a width of 10800 the search button starts at 10800 - 120 - 1095 = 9585. Print shares that
    // left edge, and save ends at the same right edge as search.
    l.cmdSearch.left = width - 120 - l.cmdSearch.width;
    l.cmdPrint = place("cmdPrint");
    l.cmdPrint.left = l.cmdSearch.left;
    l.cmdSave = place("cmdSave");
    l.cmdSave.left = width - 120 - l.cmdSave.width;
    l.comboAction = place("comboAction");
    l.comboLoginName = place("comboLoginName");
    l.txtComputer = place("txtComputer");
    l.txtNotes = place("txtNotes");
    // The boxes keep their left edges and stretch to 120 before the search button, so its place
    // must be known by now. With the button at 9585, the notes box is 9585 - 120 - 1200 = 8265
    // wide.
    for (Rect* r : {&l.comboAction, &l.comboLoginName, &l.txtComputer, &l.txtNotes})
        r->width = std::max(0, l.cmdSearch.left - 120 - r->left);
    const Rect fra = place("fraInformation");
    // The frame is fixed to the bottom edge and has to be placed before the list, which fills what
    // remains above it. At 10800 by 7800 its top is 6120, and the list is 6120 - 60 - 2280 = 3780
    // high.
    l.fraInformation = {fra.left, height - 120 - fra.height, width - 2 * fra.left, fra.height};
    const Rect list = place("lvwResults");
    l.lvwResults = {list.left, list.top, l.fraInformation.width,
                    std::max(0, l.fraInformation.top - 60 - list.top)};
    return l;
}

} // namespace frmDirectoryHistoryLayout
