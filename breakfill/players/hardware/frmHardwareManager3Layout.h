#pragma once

#include "controls/render/Twips.h"

#include <array>

// Where the hardware manager's controls sit, in twips, and what moves when it is resized.
namespace frmHardwareManager3Layout {

constexpr qint32 InnerWidth = 7800;
constexpr qint32 InnerHeight = 4800;

constexpr std::array<Twips::tyPlace, 3> Places{{
    {"lvwHardware", 120, 120, 7560, 4365},
    {"lblInput", 120, 4485, 1500, 255},
    {"lblOutput", 1740, 4485, 1500, 255},
}};

// Fixed column widths: "Ref", "Status", "Assigned"; the description takes the rest.
constexpr qint32 RefWidth = 720;
constexpr qint32 StatusWidth = 795;
constexpr qint32 AssignedWidth = 900;
// Room the list keeps for its border and its scroll bar.
constexpr qint32 ListBorder = 90;
constexpr qint32 ScrollBar = 225;

struct tyLayout {
    Twips::tyPlace List, Input, Output;
    qint32 DescriptionWidth;
};

// The labels sit 60 twips above the bottom, the list fills the rest.
constexpr tyLayout ComputeLayout(qint32 innerWidth, qint32 innerHeight)
{
    tyLayout l{Places[0], Places[1], Places[2], 0};
    l.Input.Top = innerHeight - 60 - l.Input.Height;
    l.Output.Top = l.Input.Top;
    l.List.Left = 120;
    l.List.Top = 120;
    l.List.Width = innerWidth - 240 < 0 ? 0 : innerWidth - 240;
    l.List.Height = l.Input.Top - 180 < 0 ? 0 : l.Input.Top - 180;
    const qint32 rest = l.List.Width - ListBorder - ScrollBar - RefWidth - StatusWidth - AssignedWidth;
    l.DescriptionWidth = rest < 0 ? 0 : rest;
    return l;
}

} // namespace frmHardwareManager3Layout
