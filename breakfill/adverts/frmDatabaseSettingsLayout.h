#pragma once

#include "controls/render/Twips.h"

// Where the advert database settings window's controls sit, in twips, each inside its page
// or frame.
namespace frmDatabaseSettingsLayout {

constexpr qint32 kInnerWidth = 6240;
constexpr qint32 kInnerHeight = 6060;
constexpr qint32 kNumberColumn = 500;

constexpr Twips::tyPlace kControls[] = {
    {"tbsOptions", 120, 120, 6000, 5280},
    {"cmdOK", 3600, 5550, 1200, 375},
    {"cmdCancel", 4920, 5550, 1200, 375},
    {"fraOptions", 120, 120, 5640, 4560},
    {"ctlGeneral", 120, 300, 5400, 3720},
    {"lblNoOptionsDesc", 120, 4140, 5400, 285},
    {"fraCategories", 120, 120, 5640, 4560},
    {"picCategories", 120, 300, 5400, 4140},
    {"grdCategories", 0, 0, 5400, 4140},
    {"fraCollisions", 120, 120, 5640, 4560},
    {"picCollisions", 120, 300, 5400, 4140},
    {"grdCollisions", 0, 0, 5400, 4140},
};

inline const Twips::tyPlace* Find(const char* name) { return Twips::Find(kControls, name); }

// The name column fills the grid less the number column and the scroll bar's room.
constexpr qint32 NameColumnWidth(qint32 gridWidth) { return gridWidth - 225 - kNumberColumn; }

} // namespace frmDatabaseSettingsLayout
