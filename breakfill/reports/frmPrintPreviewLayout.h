#pragma once

#include "controls/render/Twips.h"

#include <algorithm>
#include <array>

// Where the print preview's controls stand, in twips, at the size it opens with; it may be
// made larger or smaller (it holds a page preview), and ComputeLayout moves what follows.
namespace frmPrintPreviewLayout {

constexpr qint32 InnerWidth = 9600;
constexpr qint32 InnerHeight = 8400;
// Room for the toolbar's commands, some text and a page, and OK.
constexpr qint32 MinimumWidth = 4800;
constexpr qint32 MinimumHeight = 3600;

constexpr std::array<Twips::tyPlace, 3> Places{{
    {"toolButtons", 60, 60, 9480, 420},
    {"splPreview", 60, 540, 9480, 7290},
    {"cmdOK", 8325, 7950, 1215, 375},
}};

struct tyLayout {
    Twips::tyPlace Toolbar, Preview, OK;
};

// The toolbar spans the top, OK keeps its corner, the text and its pages take the rest.
constexpr tyLayout ComputeLayout(qint32 innerWidth, qint32 innerHeight)
{
    const qint32 w = std::max(innerWidth, MinimumWidth), h = std::max(innerHeight, MinimumHeight);
    const Twips::tyPlace& bar = Places[0];
    const Twips::tyPlace& preview = Places[1];
    const Twips::tyPlace& ok = Places[2];
    const qint32 right = InnerWidth - (ok.Left + ok.Width), below = InnerHeight - (ok.Top + ok.Height);
    const qint32 gap = ok.Top - (preview.Top + preview.Height);
    const qint32 okTop = h - below - ok.Height;
    return {{bar.Name, bar.Left, bar.Top, w - 2 * bar.Left, bar.Height},
            {preview.Name, preview.Left, preview.Top, w - 2 * preview.Left, okTop - gap - preview.Top},
            {ok.Name, w - right - ok.Width, okTop, ok.Width, ok.Height}};
}

} // namespace frmPrintPreviewLayout
