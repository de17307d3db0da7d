/*
 * Fixes the position and size of the import window's controls in a constant table and looks one up
 * by its name; the numbers run left, top, width, height.
 */
#pragma once

#include "controls/render/Twips.h"

// Where the import window's controls sit, in twips, each inside its frame.
namespace frmImportDatabaseLayout {

// The outer frames start at 120 and are 6600 wide, which leaves 120 on the right: 120 + 6600 + 120
// = 6840.
constexpr qint32 kInnerWidth = 6840;
constexpr qint32 kInnerHeight = 5520;

constexpr Twips::tyPlace kControls[] = {
    {"fraSourceDetails", 120, 90, 6600, 1380},
    {"lblImportFromTypeDesc", 120, 345, 1500, 285},
    {"comboSourceType", 1680, 300, 4740, 330},
    {"lblSourceLocationDesc", 120, 825, 1500, 285},
    {"lblSourceLocation", 1680, 825, 4260, 285},
    {"cmdSourceLocationSelect", 6000, 780, 420, 330},
    {"fraImportOptions", 120, 1560, 6600, 2880},
    {"ctlImportOptions", 120, 300, 6360, 1980},
    {"lblCategoryDesc", 120, 2415, 2700, 285},
    {"comboCategory", 2880, 2370, 3600, 330},
    {"lblProgressDesc", 120, 4620, 900, 285},
    {"prgProgress", 1080, 4620, 2700, 285},
    {"cmdImport", 3960, 4560, 2760, 405},
};

inline const Twips::tyPlace* Find(const char* name) { return Twips::Find(kControls, name); }

} // namespace frmImportDatabaseLayout
