/*
 * Lays out the support file window as tables, one per container, whose entries name a control and
 * give its left, top, width and height. Moving a frame in kPage takes the controls of its own
 * table along unchanged.
 */
#pragma once

#include "controls/render/Twips.h"

// Placement of the support file window's controls, in twips: the window's own, then those of
// the tab page and of the two frames (each relative to its container).
namespace frmSupportFileLayout {

// The tab control's 6600 plus 120 on both sides makes 6840.
constexpr int InnerWidth = 6840;
constexpr int InnerHeight = 7140;

// pnlStatus spans 6540 to 7080 and so lies over the whole button row at 6630 to 7005.
constexpr Twips::tyPlace kWindow[] = {
    {"tbsOptions", 120, 120, 6600, 6360},   {"cmdHelp", 120, 6630, 375, 375},
    {"cmdEditPerson", 2640, 6630, 2040, 375}, {"cmdMakeFile", 4800, 6630, 1920, 375},
    {"pnlStatus", 120, 6540, 6600, 540},
};
constexpr Twips::tyPlace kPage[] = {
    {"fraReason", 120, 90, 6300, 1500},       {"lblSupportIDDesc", 120, 1720, 1800, 255},
    {"lblSupportIDPrefix", 1980, 1700, 480, 285}, {"txtSupportID", 2460, 1680, 1200, 315},
    {"Label1", 3690, 1700, 200, 285},         {"fraInformation", 120, 2100, 6300, 3780},
};
constexpr Twips::tyPlace kReason[] = {
    {"txtReason", 120, 300, 6060, 1080},
};
// The right-hand buttons end at 5340 + 840 = 6180 of the frame's 6300, and the list at 2250 + 1380
// = 3630 of its 3780.
constexpr Twips::tyPlace kInformation[] = {
    {"chkLogFiles", 120, 300, 3600, 255},
    {"lblStartDate", 360, 630, 1020, 255},    {"dtpStartDate", 1380, 600, 1560, 315},
    {"lblEndDate", 3120, 630, 900, 255},      {"dtpEndDate", 4020, 600, 1560, 315},
    {"chkAudiowall", 120, 990, 3600, 255},    {"chkSendDirectory", 120, 1290, 3600, 255},
    {"chkSendLog", 120, 1590, 2640, 255},     {"lblStationDBFileName", 2790, 1590, 1200, 255},
    {"lblStationDatabaseDescription", 3990, 1590, 1290, 255}, {"cmdSelectStationDatabase", 5340, 1545, 840, 345},
    {"chkSendCart", 120, 1950, 3600, 255},    {"listCarts", 360, 2250, 4860, 1380},
    {"cmdAddCart", 5340, 2250, 840, 345},     {"cmdRemoveCart", 5340, 2655, 840, 345},
};
constexpr Twips::tyPlace kStatus[] = {
    {"lblStatus", 60, 30, 5000, 240}, {"prgProgress", 60, 285, 5700, 210}, {"cmdStop", 5880, 60, 420, 420},
};

} // namespace frmSupportFileLayout
