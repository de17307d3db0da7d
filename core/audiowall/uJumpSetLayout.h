#pragma once

#include "controls/render/Twips.h"

#include <QString>

// Where the jump-set control puts its caption bar and buttons, in twips, and how its buttons
// fall into pages: every page uses the same places of the grid.
namespace uJumpSetLayout {

constexpr qint32 Gap = 60;
constexpr qint32 PageButtonSize = 315;  // cmdJumpsLeft and cmdJumpsRight
constexpr qint32 CaptionLeft = 360, CaptionHeight = 315;
constexpr qint32 AddTop = 45, SmallPanelSize = 225; // pnlAdd, pnlEdit and pnlDelete
constexpr qint32 EmptyLabelHeight = 240;
constexpr qint32 DesignWidth = 10000, DesignHeight = 2700;

struct tyGrid {
    qint32 Width = 0, Height = 0; // the control's inner size
    qint32 MaxColumns = 5, MaxRows = 2;
    bool DisplayCaption = true, DisplayIcons = true, CanEdit = false;
};

struct tyCaptionBar {
    Twips::tyPlace cmdJumpsLeft, pnlJumpCaption, cmdJumpsRight, pnlAdd;
};
tyCaptionBar CaptionBar(const tyGrid& g);

qint32 NumberPages(qint32 buttons, qint32 columns, qint32 rows);
// The page that shows button Index (from 1).
qint32 PageOf(qint32 index, qint32 columns, qint32 rows);
qint32 FirstTop(const tyGrid& g);
qint32 ButtonWidth(const tyGrid& g);
qint32 ButtonHeight(const tyGrid& g);

struct tyButtonPlace {
    Twips::tyPlace hovJump, pnlDelete, pnlEdit;
};
// Button Index's place on its page.
tyButtonPlace ButtonPlace(const tyGrid& g, qint32 index);
// The height the buttons need: the bottom of the last place used (a full page when there
// are pages, the first place for an empty set).
qint32 NeededHeight(const tyGrid& g, qint32 buttons);
// The caption bar's text: the set's caption and, with pages, " (Page n of m)".
QString CaptionText(const QString& caption, qint32 page, qint32 pages);
// The Add panel shows while editing is allowed and the set has room.
bool AddVisible(bool canEdit, qint32 maxButtons, qint32 buttons);

} // namespace uJumpSetLayout
